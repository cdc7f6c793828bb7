#pragma once
// Axis-aligned boxes: BBox in 3D and BBox2D in the plane, with the test of an
// axis-aligned box against a box placed in a frame and the nine anchor points
// of a 2D box.
//
// Nothing keeps min <= max by itself: AddPnt and AddBox only widen, and the
// set flag is written only by the operations that say so. A user that needs a
// valid box tests the flag and min <= max on every axis. The empty box
// (SetEmpty) is min = (M, M, M), max = (-M, -M, -M) with M the largest finite
// double (converted to T), flag set: adding one point makes it that point.
//
// Point sets of the mesh model and control-point references are read through
// functions their types answer (argument-dependent lookup):
// PointCount(points), PointPosition(points, i) and PointIndex(ref), the
// index of the point a reference names.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/math/Vec.h"

template <class T>
class BBox {
 public:
  Vec3<T> min;
  Vec3<T> max;
  bool isSet = false;

  BBox() = default;
  BBox(const BBox&) = default;
  BBox& operator=(const BBox&) = default;
  virtual ~BBox() = default;

  // The empty box, flag set.
  void SetEmpty();
  // n <= 0 leaves the box unchanged, flag included; otherwise the box of the
  // n points, flag set.
  void Set(const Vec3<T>* points, int n);
  // Flag set; corners the componentwise min and max of a and b.
  void Set2Pnt(const Vec3<T>& a, const Vec3<T>& b);
  // Widens each axis to p (both tests made); the flag is not touched.
  void AddPnt(const Vec3<T>& p) {
    max.x = p.x > max.x ? p.x : max.x;
    min.x = p.x < min.x ? p.x : min.x;
    max.y = p.y > max.y ? p.y : max.y;
    min.y = p.y < min.y ? p.y : min.y;
    max.z = p.z > max.z ? p.z : max.z;
    min.z = p.z < min.z ? p.z : min.z;
  }
  // Box of every point position of a point set, flag set; an empty set
  // leaves the box unchanged.
  template <class Points>
  void Set(const Points& points);
  // Box of the listed points (by index, or the points that references name),
  // flag set. An empty list leaves the box unchanged.
  template <class Points>
  void Set(const Points& points, const DynamicArray<int>& indices);
  template <class Points, class Ref>
  void Set(const Points& points, const ObjectArray<Ref>& refs);
  // The empty box widened by every referenced point, row by row; an empty
  // grid leaves the empty box.
  template <class Points, class Ref>
  void Set(const Points& points, const ObjectGrid<Ref>& refs);
  // Widens to the corners of b; neither flag is consulted or changed.
  void AddBox(const BBox& b);
  // Both corners += v.
  void Move(const Vec3<T>& v);

  // False when p lies beyond a face widened by tol on any axis; points on a
  // widened face are inside.
  bool IsPntInside(const Vec3<T>& p, T tol) const;
  // False when the boxes, one widened by tol, are apart on any axis;
  // touching boxes overlap.
  bool IsBoxOverlap(const BBox& b, T tol) const;
  // Exact equality of the corners; the flags are not compared.
  bool IsBoxEqual(const BBox& b) const;

  // Box A = [aMin, aMax] in world axes against box B = [bMin, bMax] given in
  // the frame (origin, i, j, k), whose points are origin + x i + y j + z k.
  // Separates along the six face directions of the two boxes only (so some
  // apart boxes are reported colliding); touching boxes collide.
  static bool IsBoxColl(const Vec3<T>& aMin, const Vec3<T>& aMax, const Vec3<T>& origin,
                        const Vec3<T>& i, const Vec3<T>& j, const Vec3<T>& k, const Vec3<T>& bMin,
                        const Vec3<T>& bMax);
};

// Anchor points of a 2D box with min (x0, y0), max (x1, y1) and centre
// (cx, cy): 0 (x0,y0), 1 (x1,y0), 2 (x1,y1), 3 (x0,y1), 4 (cx,y0), 5 (x1,cy),
// 6 (cx,y1), 7 (x0,cy), 8 (cx,cy).
enum e_Cage9 : std::int32_t {
  CAGE_X0Y0 = 0,
  CAGE_X1Y0 = 1,
  CAGE_X1Y1 = 2,
  CAGE_X0Y1 = 3,
  CAGE_CXY0 = 4,
  CAGE_X1CY = 5,
  CAGE_CXY1 = 6,
  CAGE_X0CY = 7,
  CAGE_CENTRE = 8,
};

template <class T>
class BBox2D {
 public:
  Vec2<T> min;
  Vec2<T> max;
  bool isSet = false;

  BBox2D() = default;
  // Flag set; the box of all slots of the fixed array, whatever count it
  // records.
  explicit BBox2D(const StaticArray<Vec2<T>, 8, 8>& corners) { SetSlots(corners.items, 8); }
  explicit BBox2D(const StaticArray<Vec2<T>, 5, 5>& corners) { SetSlots(corners.items, 5); }
  BBox2D(const BBox2D&) = default;
  BBox2D& operator=(const BBox2D&) = default;
  virtual ~BBox2D() = default;

  // The box of n points, flag set. With no points (n <= 0) the box is marked
  // unset and its corners are left as they were: there is nothing to bound.
  void SetPntArray(const Vec2<T>* points, int n);
  // Flag set; corners the componentwise min and max of a and b.
  void Set2Pnt(const Vec2<T>& a, const Vec2<T>& b);
  // Widens x and y to p; the flag is not touched.
  void AddPnt(const Vec2<T>& p) {
    max.x = p.x > max.x ? p.x : max.x;
    min.x = p.x < min.x ? p.x : min.x;
    max.y = p.y > max.y ? p.y : max.y;
    min.y = p.y < min.y ? p.y : min.y;
  }

  // As BBox::IsBoxOverlap on x and y.
  bool IsBoxOverlap(const BBox2D& b, T tol) const;
  // The anchor point c; values outside 0..8 give the centre.
  Vec2<T> CalcCagePnt(e_Cage9 c) const;
  // Grows the box by d while anchor c stays in place (8: every side moves by
  // the full d). Values outside 0..8 change nothing.
  void ExpandPivot(const Vec2<T>& d, e_Cage9 c);

  // Index of the outermost box of a nest: r = 0, then r = i for each later
  // box i that encloses box r (equality included). 0 for fewer than two.
  static int FindIsland(const DynamicArray<BBox2D>& boxes);

 private:
  void SetSlots(const Vec2<T>* p, int n) {
    isSet = true;
    min = max = p[0];
    for (int i = 1; i < n; ++i) AddPnt(p[i]);
  }
};

template <class T>
template <class Points>
void BBox<T>::Set(const Points& points) {
  const int n = PointCount(points);
  if (n <= 0) return;
  isSet = true;
  min = max = PointPosition(points, 0);
  for (int i = 1; i < n; ++i) AddPnt(PointPosition(points, i));
}

template <class T>
template <class Points>
void BBox<T>::Set(const Points& points, const DynamicArray<int>& indices) {
  if (indices.count <= 0) return;
  isSet = true;
  min = max = PointPosition(points, indices[0]);
  for (int i = 1; i < indices.count; ++i) AddPnt(PointPosition(points, indices[i]));
}

template <class T>
template <class Points, class Ref>
void BBox<T>::Set(const Points& points, const ObjectArray<Ref>& refs) {
  if (refs.count <= 0) return;
  isSet = true;
  min = max = PointPosition(points, PointIndex(refs[0]));
  for (int i = 1; i < refs.count; ++i) AddPnt(PointPosition(points, PointIndex(refs[i])));
}

template <class T>
template <class Points, class Ref>
void BBox<T>::Set(const Points& points, const ObjectGrid<Ref>& refs) {
  SetEmpty();
  for (int u = 0; u < refs.nU; ++u)
    for (int v = 0; v < refs.nV; ++v) AddPnt(PointPosition(points, PointIndex(refs(u, v))));
}
