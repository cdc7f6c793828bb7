#pragma once
// The offset surface of a grid surface (type codes 6 and 7). It takes part
// in the runs as a grid surface, so that rows of grid surfaces are
// gathered, but builds no output yet.

#include "geometry/offsets/OSur.h"

template <class T>
class GOSur : public OSur<T> {
 public:
  using OSur<T>::OSur;
  bool IsGridOSur() const override { return true; }
};

extern template class GOSur<double>;
extern template class GOSur<float>;
