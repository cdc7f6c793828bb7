#pragma once
// ShpInst: one placed library shape as a polygon set carries it: the host
// polygon it was read from, its placement frame and size, the points that
// travel with it and the world box of its placed size box [0, size] in the
// placement frame. The shape library gives it the rest of its life.

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

#include <cstdint>

class ShpInst {
 public:
  int hostIndex = -1;
  CSys<double> placement;
  Vec3<double> size;
  VectorArray<Vec3<double>, double> pnts;
  BBox<double> box;
  // The collision shape: 0 none, 1 bubble, 2 box, 3 cylinder; scaled about
  // the centre of the size box by colScale.
  std::int32_t colType = 0;
  double colScale = 1.0;

  ShpInst() = default;
  ShpInst(const ShpInst& other) = default;
  ShpInst& operator=(const ShpInst& other) = default;
  virtual ~ShpInst() = default;
  ShpInst* Clone() const { return new ShpInst(*this); }

  // The world box from the eight corners of the size box.
  void CalcBox();
  // Placement and points taken from cs into world; the box recomputed.
  void TransfCStoWorld(const CSys<double>& cs);
  // The bottom centre of the collision cylinder: the placement point of
  // (size.x / 2, size.y / 2, 0).
  void CalcCylCentDown(Vec3<double>& out) const;
  // The centre of the collision bubble: the placement point of size / 2.
  void CalcBubCent(Vec3<double>& out) const;
};
