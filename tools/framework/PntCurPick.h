#pragma once
// The point picks of curves and of surfaces: a point pick whose item index
// is a point of a curve (PntCurPick), respectively of a surface
// (PntSurPick). Two point picks are of one type only when both name points
// of the same kind of geometry.

#include "tools/snap/PntPick.h"

template <class T>
class PntCurPick : public PntPick<T> {
 public:
  PntCurPick() = default;
  explicit PntCurPick(int pnt) : PntPick<T>(pnt) {}

  GeomPick<T>* Clone() const override { return new PntCurPick(*this); }
  bool IsPntCurPick() const override { return true; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsPntCurPick(); }
  bool IsEqualItem(const GeomPick<T>& o) const override { return IsEqualType(o) && o.ItemI() == this->item; }
};

template <class T>
class PntSurPick : public PntPick<T> {
 public:
  PntSurPick() = default;
  explicit PntSurPick(int pnt) : PntPick<T>(pnt) {}

  GeomPick<T>* Clone() const override { return new PntSurPick(*this); }
  bool IsPntSurfPick() const override { return true; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsPntSurfPick(); }
  bool IsEqualItem(const GeomPick<T>& o) const override { return IsEqualType(o) && o.ItemI() == this->item; }
};

extern template class PntCurPick<double>;
extern template class PntCurPick<float>;
extern template class PntSurPick<double>;
extern template class PntSurPick<float>;
