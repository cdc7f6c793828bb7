#pragma once
// PntPick: a pick of a single mesh point, and the base of the point picks of
// curves and surfaces (PntCurPick, PntSurPick). Its item index is the point
// index; it names no island, edge or parameter.

#include <cstdint>

#include "geometry/surfaces/GeomPick.h"

template <class T>
class PntPick : public GeomPick<T> {
 public:
  std::int32_t item = -1;  // the point index; -1 none

  PntPick() = default;
  explicit PntPick(int pnt) : item(pnt) {}

  // Takes o's item index.
  void Copy(const GeomPick<T>& o) override { item = o.ItemI(); }
  GeomPick<T>* Clone() const override { return new PntPick(*this); }
  bool IsPntPick() const override { return true; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsPntPick(); }
  bool IsEqualItem(const GeomPick<T>& o) const override { return IsEqualType(o) && o.ItemI() == item; }
  int ItemI() const override { return item; }
};

extern template class PntPick<double>;
extern template class PntPick<float>;
