#pragma once
// Refs: a working copy of some points and of element point lists over them,
// transformed in place and written back through an element model as new
// points and copies of the elements. The copy writers of Elements (move,
// rotate, array clone) use it; the parametric objects extend it.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/IntLists.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

class Elements;

class Refs {
 public:
  Elements& el;
  VectorArray<Vec3<double>, double> pnts;
  Container<DynamicArray<int>> elems;  // the index of an entry is its element index in el

  Refs(Elements& e, const VectorArray<Vec3<double>, double>& points, const IntLists& elements);

  void Move(const Vec3<double>& v);
  // Writes every point (WritePnt), then every element on its corners'
  // handles (WriteElem), then, with at least one element, the vertex maps
  // of the copies (WriteOldPntMaps). A corner naming no point of the copy
  // gets a null handle; an empty element slot is skipped.
  void Write();
};
