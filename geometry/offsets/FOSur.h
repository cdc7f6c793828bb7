#pragma once
// The offset surface of a flat surface (type codes 2 to 5).

#include "geometry/offsets/OSur.h"

template <class T>
class FOSur : public OSur<T> {
 public:
  using OSur<T>::OSur;
  bool IsFlatOSur() const override { return true; }
};

extern template class FOSur<double>;
extern template class FOSur<float>;
