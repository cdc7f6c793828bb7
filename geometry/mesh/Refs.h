#pragma once
// Refs: copies of input elements written into the host mesh in one go. It
// holds new point positions, batch after batch, and per new polygon its
// corners (indices into those positions) and the input element it copies, so
// that each written polygon takes over that element's type and surface and
// the new points take over the vertex-map values of the input points. The
// copy writers of Elements (move, rotate, array clone) and the clone object
// build one, add batches, optionally transform them, and write them.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/IntLists.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

class Elements;
template <class T>
class CSys;

// One new polygon of a Refs.
struct Ref {
  // The positions of the owning Refs, into which `points` index.
  const VectorArray<Vec3<double>, double>* positions = nullptr;
  // The input element whose attributes the polygon copies, counted from 0
  // within the batch that added it.
  int element = -1;
  DynamicArray<int> points;
};

// Where AddRefs put a batch: the number of entries held before it and the
// number of point lists the batch had.
struct RefsBatch {
  int first = 0;
  int count = 0;
};

class Refs {
 public:
  Elements& el;  // written into; not owned
  VectorArray<Vec3<double>, double> pnts;
  Container<Ref> refs;

  // Keeps the elements and adds the first batch (AddRefs).
  Refs(Elements& e, const VectorArray<Vec3<double>, double>& points, const Container<DynamicArray<int>>& elements);
  Refs(Elements& e, const VectorArray<Vec3<double>, double>& points, const IntLists& elements);
  // Entries point into this object's positions: it is never copied.
  Refs(const Refs&) = delete;
  Refs& operator=(const Refs&) = delete;
  virtual ~Refs();

  // Appends the positions, then one entry per point list j with element
  // index j and the list's indices shifted by the number of positions held
  // before. An empty slot of the container adds no entry but still counts
  // as list j.
  RefsBatch AddRefs(const VectorArray<Vec3<double>, double>& points, const Container<DynamicArray<int>>& elements);
  RefsBatch AddRefs(const VectorArray<Vec3<double>, double>& points, const IntLists& elements);

  void Move(const Vec3<double>& v);
  // Every position taken from cs's coordinates to world coordinates.
  void TransfCStoWORLD(const CSys<double>& cs);
  // Writes every position as a host point (WritePnt), then one polygon per
  // entry over its corners' points copying the entry's input element
  // (WriteElem), then, when there was an entry and the element model has
  // input points, the vertex maps of the new points (WriteOldPntMaps). A
  // corner naming no position gets a null handle.
  void Write();

 private:
  Ref* NewRef(int element, int shift, const int* corners, int n, int growth);
};
