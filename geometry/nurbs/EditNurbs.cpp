#include "geometry/nurbs/EditNurbs.h"

#include "cells/CellRegistry.h"
#include "geometry/surfaces/Element.h"

template <class T>
Cell* EditNurbs<T>::Create() {
  return new EditNurbs<T>;
}

template <class T>
EditNurbs<T>::EditNurbs(const Nurbs<T>& in) {
  SetIn(&in);
}

template <class T>
EditNurbs<T>::~EditNurbs() = default;

template <class T>
void EditNurbs<T>::SetIn(const Nurbs<T>* in) {
  input = static_cast<const Cell*>(in);
}

template <class T>
SSlave<Cell> EditNurbs<T>::Processing(const Cell& msg) {
  // The registered chain decides (an operation that holds a result is an
  // input too when its chain reaches the object); the C++ type must agree,
  // so a class registered under a foreign base is never taken.
  if (IsInheritedKey(msg.CellSKey(), Nurbs<T>::kCellSKey)) {
    if (const auto* n = dynamic_cast<const Nurbs<T>*>(&msg)) SetIn(n);
  }
  return SSlave<Cell>();
}

template <class T>
void EditNurbs<T>::MoveEditElem(Element<T>* e, int src, int step) {
  if (e) this->elements.items = MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity, e, step);
  editElemI.Add(src, step);
}

template <class T>
void EditNurbs<T>::ShrinkNullElem() {
  Container<Element<T>>& c = this->elements;
  int n = 0;
  for (int i = 0; i < c.count; ++i) {
    if (!c.items[i]) continue;
    c.items[n] = c.items[i];
    c.items[n]->elemI = n;
    ++n;
  }
  c.count = n;
}

template class EditNurbs<double>;
template class EditNurbs<float>;
