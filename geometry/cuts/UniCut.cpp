/*
 * Defines the constructors and destructor out of line and instantiates them for double and float;
 * another T would not link.
 */
#include "geometry/cuts/UniCut.h"

template <class T>
UniCut<T>::UniCut(T param, SrcObj* src) : master(this), t(param) {
  if (src) srcs.items = MoveItemToCont(srcs.items, srcs.count, srcs.capacity, src, 1);
}

template <class T>
UniCut<T>::UniCut(T param, const Container<SrcObj>& sources) : master(this), t(param), srcs(sources) {}

template <class T>
UniCut<T>::~UniCut() = default;

template class UniCut<double>;
template class UniCut<float>;
