#pragma once
// BBox2DCell<T>: a 2D box held as a cell, the unregistered base of the
// widget toolkit's box cell FltBox2 (cells/values/VectorCells.h). It adds
// only the box and its stream form; copying, messages and comparison keep
// Cell's behaviour. Compiled for float.
//
// Stream form: the set flag as one byte (any non-zero byte reads as set),
// then min x, min y, max x, max y as raw T. Import fails when the stream
// ends first, leaving the box as it was; the version is not used.

#include "cells/Cell.h"
#include "foundation/math/BBox.h"

template <class T>
class BBox2DCell : public Cell {
 public:
  BBox2D<T> value;

  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

extern template class BBox2DCell<float>;
