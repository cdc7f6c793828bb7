#pragma once
// Surf<T>: the surface of the mesh model, the common base of its flat and
// NURBS surfaces. It keeps the element index, sketch colour and material
// it stands for, and the object's shared points (not owned); every further
// operation is answered by the kind.

#include <cstdint>

#include "foundation/math/CwAcw.h"
#include "foundation/math/IhEdgT.h"
#include "foundation/math/Vec.h"

template <class T>
class Points;
template <class T>
class CSys;
template <class T>
class BBubble;
template <class T>
class BRay;
template <class T>
class Remap;
template <class T>
class PRef;
template <class T>
class GeomPick;
template <class T>
class BaseSegment;
template <class T>
class Container;

template <class T>
class Surf {
 public:
  std::int32_t elemI = -1;
  std::int32_t sketchColor = -1;
  std::int32_t material = -1;
  const Points<T>* points = nullptr;  // not owned

  explicit Surf(const Points<T>& pts) : points(&pts) {}
  Surf(const Surf&) = delete;
  Surf& operator=(const Surf&) = delete;
  virtual ~Surf() = default;

  // The element index, sketch colour and material of other.
  void CopyAttributes(const Surf& other) {
    elemI = other.elemI;
    sketchColor = other.sketchColor;
    material = other.material;
  }
  void SetElemSketchMat(int elem, int sketch, int mat) {
    elemI = elem;
    sketchColor = sketch;
    material = mat;
  }

  // ------------------------------------------------------ the kinds' slots

  // The caller owns the copies.
  virtual Surf* Clone(const Points<T>& pts) const = 0;
  virtual Surf* CloneNoPnt(const Points<T>& pts) const = 0;
  // References without a point get new points of pts.
  virtual void RefreshNoPnt(Points<T>& pts) = 0;
  // Cached positions refreshed from the points.
  virtual void RefreshP() = 0;
  virtual void RefreshBoxRecur() = 0;
  virtual void RemapPntLegacy(Remap<T>& remap) = 0;
  // Every control point's index i becomes the link index point i of pts
  // carries (the element point it stands for); indices that name no point
  // of pts are left alone.
  virtual void RemapElmPntToPnt(const Points<T>& pts) = 0;
  // Every reference with a point becomes an old point awaiting a remap.
  virtual void DirtyOldPnt() = 0;
  // Every point index moved on by n.
  virtual void PntAddLegacy(int n) = 0;
  virtual void FlipSurf() = 0;
  // Flipped when the normal makes more than 90 degrees with dir; a surface
  // without a normal stays as it is.
  virtual void AlignSurf(const Vec3<T>& dir) = 0;
  virtual void Move(const Vec3<T>& v) = 0;
  // False when the surface has no normal or frame.
  virtual bool CalcNorm(Vec3<T>& n) const = 0;
  virtual bool CalcCSys(CSys<T>& cs) const = 0;
  // At edge e.edg of loop e.ih, at the edge segment's own parameter e.t:
  // the point, the tangent ray (origin the point, unit direction along the
  // segment), the surface normal, and the ray from the point along unit(n x
  // t) (the mathematical product; for a flat surface t is first negated
  // when orient is clockwise (0)), which leaves the surface across the
  // edge. False, out untouched, for an edge the surface does not have or
  // where there is no normal.
  virtual bool CalcEdgPnt(Vec3<T>& out, const IhEdgT<T>& e) const = 0;
  virtual bool CalcEdgTan(BRay<T>& out, const IhEdgT<T>& e) const = 0;
  virtual bool CalcEdgNorm(Vec3<T>& n, const IhEdgT<T>& e) const = 0;
  virtual bool CalcEdgPerpOut(BRay<T>& out, e_CwAcw orient, const IhEdgT<T>& e) const = 0;
  // The turn of loop ih in the surface's plane: 1 anticlockwise, 0
  // clockwise, -1 undefined.
  virtual int CalcOrient(int ih) const = 0;
  virtual bool IsValid() const = 0;
  virtual bool IsNaN() const = 0;
  virtual bool IsEdgAlloc(int) const = 0;
  // Whether an edge takes part in the boundary (false for a singular edge
  // or a place the surface does not have).
  virtual bool IsEdgOuterNotSing(int ih, int edg) const = 0;
  virtual bool IsFSurf() const { return false; }
  virtual bool IsNSurf() const { return false; }
  virtual bool IsFlat(T tol) const = 0;
  virtual const Points<T>* PointsOf() const { return points; }
  // The point index and the weight of the control point a pick names; -1
  // and 0 for a pick naming no control point of this surface.
  virtual int PickPnt(const GeomPick<T>& pick) const = 0;
  virtual T PickPntWght(const GeomPick<T>& pick) const = 0;
  // Loops (0 the outer one), edges per loop (0 for a loop the surface does
  // not have), and a loop's edge segments (the loop must exist).
  virtual int IhCount() const = 0;
  virtual int EdgCount(int ih) const = 0;
  virtual const Container<BaseSegment<T>>& operator[](int ih) const = 0;
};
