#pragma once
// ShpInst: one placed library shape as a polygon set carries it: the host
// polygon it was read from, its placement frame and size, the points that
// travel with it and the world box of its placed size box [0, size] in the
// placement frame. The shape library gives it the rest of its life.

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

class ShpInst {
 public:
  int hostIndex = -1;
  CSys<double> placement;
  Vec3<double> size;
  VectorArray<Vec3<double>, double> pnts;
  BBox<double> box;

  ShpInst() = default;
  ShpInst(const ShpInst& other) = default;
  ShpInst& operator=(const ShpInst& other) = default;
  virtual ~ShpInst() = default;
  ShpInst* Clone() const { return new ShpInst(*this); }

  // The world box from the eight corners of the size box.
  void CalcBox();
  // Placement and points taken from cs into world; the box recomputed.
  void TransfCStoWorld(const CSys<double>& cs);
};
