#pragma once
// NSurf<T>: the NURBS surface of the mesh model: a Surf that solely owns
// one NurbsSurface and answers by forwarding to it. A surface that owns
// none answers the neutral value of each operation (false, 0, -1, null,
// nothing changed); only IsValid tells the two apart. Its one loop is the
// four boundary edges of the net (the surface's edge curves, which the
// edge queries need built). The operations that need the mesh model itself
// (flatness, picks of control points) answer neutrally here.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/math/BBox.h"
#include "foundation/math/PAxis.h"
#include "foundation/ownership/SObject.h"
#include "geometry/mesh/Surf.h"

template <class T>
class BaseSegment;
template <class T>
class NurbsSurface;
template <class T>
class BRay;

template <class T>
class NSurf : public Surf<T> {
 public:
  SObject<NurbsSurface<T>> surf;  // owned; may be empty

  // Owns nothing yet.
  explicit NSurf(const Points<T>& pts);
  // Takes over s (made with new, or null).
  NSurf(const Points<T>& pts, NurbsSurface<T>* s);
  ~NSurf() override;

  NSurf* Clone(const Points<T>& pts) const override;
  NSurf* CloneNoPnt(const Points<T>& pts) const override;
  void RefreshNoPnt(Points<T>& pts) override;
  void RefreshP() override;
  void RefreshBoxRecur() override;
  void RemapPntLegacy(Remap<T>& remap) override;
  // Each point index i of the net becomes the link index point i of pts
  // carries; indices that name no point of pts are left alone.
  void RemapElmPntToPnt(const Points<T>& pts) override;
  void DirtyOldPnt() override;
  // Every point index of the net moved on by n, the repeat references of a
  // closed direction included; references without a point keep none.
  void PntAddLegacy(int n) override;
  // The net transposed (NurbsSurface::FlipNormal); edge curves that were
  // built are built again for the new net.
  void FlipSurf() override;
  // Flipped when the surface normal makes more than 90 degrees with dir;
  // nothing without a normal.
  void AlignSurf(const Vec3<T>& dir) override;
  // Every control point moved by v (cached positions), the box refreshed.
  void Move(const Vec3<T>& v) override;
  bool CalcNorm(Vec3<T>& n) const override;
  // The frame at the middle of the parameter range.
  bool CalcCSys(CSys<T>& cs) const override;
  // Point and tangent ray of edge curve e.edg at e.t (the loop is not
  // read); false without the built edge.
  bool CalcEdgPnt(Vec3<T>& out, const IhEdgT<T>& e) const override;
  bool CalcEdgTan(BRay<T>& out, const IhEdgT<T>& e) const override;
  // The surface normal (CalcRayNorm) where edge e.edg's parameter e.t lies.
  bool CalcEdgNorm(Vec3<T>& n, const IhEdgT<T>& e) const override;
  // unit(n x t) of that normal and tangent; orient is not read, the edges
  // of a net always run one way round.
  bool CalcEdgPerpOut(BRay<T>& out, e_CwAcw orient, const IhEdgT<T>& e) const override;
  bool IsValid() const override { return surf.Obj() != nullptr; }
  // Some homogeneous coordinate of the net is not finite.
  bool IsNaN() const override;
  bool IsEdgAlloc(int) const override;
  bool IsFlat(T) const override { return false; }
  bool IsFSurf() const override { return false; }
  bool IsNSurf() const override { return true; }
  int EdgCount(int) const override { return surf.Obj() ? 4 : 0; }
  int PickPnt(const GeomPick<T>&) const override { return -1; }
  T PickPntWght(const GeomPick<T>&) const override { return T(0); }

  // The edge references of edge edg take the segment's control points
  // (NurbsSurface::MergeEdg); the island is not used.
  void MergeEdg(const BaseSegment<T>& seg, int ih, int edg);
  // out = every reference names the first one's point (or the net is
  // empty); the same value.
  bool FixSingular(bool& out) const;
  int CalcOrient(int) const override { return 1; }
  // The middle of the control net; false (out untouched) without a surface.
  bool CalcCenter(Vec3<T>& out) const;
  bool IsEdgOuterNotSing(int ih, int e) const override;
  bool IsLinear() const;
  int IhCount() const override { return 1; }
  // The surface's edge curves, whatever the island (empty until built, and
  // without a surface).
  const Container<BaseSegment<T>>& operator[](int ih) const override;
  // The surface's box; an unset box without a surface.
  BBox<T> Box() const;
  // The surface's bubble rebuilt for axis; null without a surface.
  const BBubble<T>* BubbleDEFER(e_PAxis axis);
  // The bubble of edge e (the edges built first when there are none),
  // re-set from its box when built for another axis; null for an edge
  // outside 0..3 or without a surface.
  const BBubble<T>* BubbleDEFER(int ih, int e, e_PAxis axis);

  // Appends one NSurf (attributes -1, over pts) per cell of grid, row by
  // row, the container growing by the cell count: each takes over its
  // cell's surface and leaves the cell empty; an empty cell gives an NSurf
  // without a surface.
  static void MoveNSurfGrid(Container<Surf<T>>& out, const Points<T>& pts,
                            ObjectGrid<SObject<NurbsSurface<T>>>& grid);

  // Point merging within tol (per axis): true when some reference changed.
  // The net merges within itself; with another surface, a box or a segment
  // only when the boxes overlap within tol, this surface taking the other's
  // points.
  bool MergeSurfPoints(T tol);
  bool MergeSurfPointsBB(const Surf<T>& other, T tol);
  bool MergeSurfPointsBB(const BBox<T>& box, const DynamicArray<int>& idx, T tol);
  bool MergeSurfPointsBB(const BaseSegment<T>& s, T tol);
  bool MergeSurfPointsBB(const NurbsSurface<T>& a, T tol);
};
