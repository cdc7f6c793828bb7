#pragma once
// ShpInst: one placed library shape as a polygon set carries it: the host
// polygon it was read from, its placement frame and size, the points that
// travel with it and the world box of its placed size box [0, size] in the
// placement frame. The shape library gives it the rest of its life.

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"
#include "foundation/text/DynamicString.h"
#include "options/sets/library/OldLibFile.h"

#include <cstdint>

template <class T>
class DynamicArray;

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
  Vec4<double> corners;  // kept for library kinds 3 and 4 only
  e_LibType libType = e_LibType(0);
  DynamicString<char> libDir;   // library folder
  DynamicString<char> libPart;  // shape file
  double height = 0.0;

  ShpInst() = default;
  // From element elem's point list over pos: point 0 the origin, points 1 to
  // 3 end the three axes (their lengths the size, their directions the
  // axes; an axis of no length keeps its default direction), points 4 on
  // the extra points. With three points or fewer, or an index outside pos,
  // every default is kept (elem and type included).
  ShpInst(const VectorArray<Vec3<double>, double>& pos, const DynamicArray<int>& pts, int elem,
          const Vec4<double>* corners, e_LibType type, const char* dir, const char* part);
  // True for the window and door kinds, the ones that keep corner angles.
  static bool UsesCorners(e_LibType t) { return t == 3 || t == 4; }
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
  // Appends the instance's snap points to out. The shape kinds that offer
  // any override it; a plain instance offers none.
  virtual void CalcSnapPnt(VectorArray<Vec3<double>, double>& out) const;
};
