#include "geometry/surfaces/GeomPick.h"

template <class T>
void CurPick<T>::Copy(const GeomPick<T>& o) {
  item = o.ItemI();
  edg = o.EdgI();
  edgPnt = o.EdgPntI();
  edgT = o.EdgT();
}

template <class T>
bool CurPick<T>::IsEqualItem(const GeomPick<T>& o) const {
  return o.IsCurPick() && o.ItemI() == item;
}

template <class T>
bool CurPick<T>::IsEqualItemEdg(const GeomPick<T>& o) const {
  return IsEqualItem(o) && o.EdgI() == edg;
}

template <class T>
void ESurPick<T>::Copy(const GeomPick<T>& o) {
  item = o.ItemI();
  ih = o.Ih();
  edg = o.EdgI();
  edgPnt = o.EdgPntI();
  edgT = o.EdgT();
}

template <class T>
bool ESurPick<T>::IsEqualItemEdg(const GeomPick<T>& o) const {
  return IsEqualItem(o) && o.Ih() == ih && o.EdgI() == edg;
}

template <class T>
void PolPick<T>::Copy(const GeomPick<T>& o) {
  if (o.IsPolPick()) {
    *this = static_cast<const PolPick&>(o);
    return;
  }
  item = o.ItemI();
  ih = o.Ih();
  edg = o.EdgI();
  edgPnt = o.EdgPntI();
  edgT = o.EdgT();
}

template class CurPick<double>;
template class CurPick<float>;
template class ESurPick<double>;
template class ESurPick<float>;
template class PolPick<double>;
template class PolPick<float>;
