#pragma once
// ShpInst: one placed library shape: a reference to a shape file of a 3D
// library (library type, folder, file name) with the frame and size it is
// placed at. In the scene it stands for an "SHP3" host polygon, inside a 3D
// shape for a nested shape. Besides its placement it carries the points
// that travel with it (element pivots in world space), the wall's corner
// angles at a window's or door's sides, the world box of its placed size
// box [0, size] in the placement frame, and the collision volume that keeps
// clones apart.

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
  CSys<double> placement;  // unit axes i, j, k and the origin O
  Vec3<double> size;
  VectorArray<Vec3<double>, double> pnts;
  BBox<double> box;
  // The collision volume (ec_CollType in option trees): 0 none, 1 sphere,
  // 2 box, 3 cylinder, scaled by colScale about the centre of the size box
  // (the cylinder in its radius only).
  std::int32_t colType = 0;
  double colScale = 1.0;
  Vec4<double> corners;  // kept for library types 3 and 4 only, else zero
  e_LibType libType = e_LibType(0);
  DynamicString<char> libDir;   // library folder
  DynamicString<char> libPart;  // shape file
  double height = 0.0;

  ShpInst() = default;
  // Placed at placement with size: the points copied when given, the corner
  // angles taken only for window and door types; host index -1, no
  // collision volume (ratio 1); the box built.
  ShpInst(const CSys<double>& placement, const Vec3<double>& size, const VectorArray<Vec3<double>, double>* points,
          const Vec4<double>* corners, e_LibType type, const char* dir, const char* part);
  // From element elem's point list over pos: point 0 the origin, points 1 to
  // 3 end the three axes (their lengths the size, their directions the
  // axes; an axis of no length keeps its default direction), points 4 on
  // the extra points. With three points or fewer, or an index outside pos,
  // the instance stays empty: type -1, no box, every other default.
  ShpInst(const VectorArray<Vec3<double>, double>& pos, const DynamicArray<int>& pts, int elem,
          const Vec4<double>* corners, e_LibType type, const char* dir, const char* part);
  // True for the window and door types, the ones that keep corner angles.
  static bool UsesCorners(e_LibType t) { return t == 3 || t == 4; }
  ShpInst(const ShpInst& other) = default;
  ShpInst& operator=(const ShpInst& other) = default;
  virtual ~ShpInst() = default;
  ShpInst* Clone() const { return new ShpInst(*this); }

  // The world box of the eight corners of the size box.
  void AllocBox();
  // Placement and points taken from cs into world; the box recomputed from
  // the placed size box (it holds the eight mapped corners exactly).
  void TransfCStoWorld(const CSys<double>& cs);
  // The bottom centre of the collision cylinder: the placement point of
  // (size.x / 2, size.y / 2, 0).
  void CalcCylCentDown(Vec3<double>& out) const;
  // The centre of the collision sphere: the placement point of size / 2.
  void CalcBubCent(Vec3<double>& out) const;
  // Appends the snap points of the instance's library type: windows,
  // doors, shingles and furniture their four base corners (O, O + sy j,
  // O + sx i, O + sx i + sy j), fences their two ends on i, columns the
  // middle of their i side, elements their points (O without any); other
  // types none.
  virtual void CalcSnapPnt(VectorArray<Vec3<double>, double>& out) const;
  // Appends the instance points, or O when there are none.
  void CalcPivots(VectorArray<Vec3<double>, double>& out) const;
  // Whether the collision volumes of the two instances meet (touching
  // counts); false when either has collision type 0 or a type outside 1 to
  // 3. Symmetric: each pair of volumes is tested the same way whichever
  // instance asks. The cylinder is its axis segment grown by its radius
  // (foundation/math/BCyl.h); the box against box test separates along
  // face directions only (BBox::IsBoxColl).
  bool CalcCollision(const ShpInst& other) const;
  // The same library type, folder and file name (placement not compared);
  // unset and empty names are equal.
  bool IsEqual(const ShpInst& other) const;

  // The collision volumes, as CalcCollision measures them.
  double BubRadius() const;
  double CylRadius() const;
  // The collision box in the placement frame.
  void ColBox(Vec3<double>& min, Vec3<double>& max) const;
};
