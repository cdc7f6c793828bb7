#include "cells/values/BBox2DCell.h"

#include <cstdint>

#include "foundation/streams/MemBlock.h"

template <class T>
bool BBox2DCell<T>::Export(MemBlockW& w) const {
  const std::uint8_t set = value.isSet ? 1 : 0;
  w.WriteNext(set);
  w.WriteNext(value.min.x);
  w.WriteNext(value.min.y);
  w.WriteNext(value.max.x);
  w.WriteNext(value.max.y);
  return true;
}

template <class T>
bool BBox2DCell<T>::Import(MemBlockR& r, double /*version*/) {
  std::uint8_t set = 0;
  BBox2D<T> b;
  if (!r.ReadNext(set) || !r.ReadNext(b.min.x) || !r.ReadNext(b.min.y) || !r.ReadNext(b.max.x) ||
      !r.ReadNext(b.max.y))
    return false;
  b.isSet = set != 0;
  value = b;
  return true;
}

template class BBox2DCell<float>;
