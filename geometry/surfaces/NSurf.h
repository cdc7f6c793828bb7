#pragma once
// NSurf<T>: the NURBS surface of the mesh model: a Surf that solely owns
// one NurbsSurface and answers by forwarding to it. A surface that owns
// none answers the neutral value of each operation (false, 0, -1, null,
// nothing changed); only IsValid tells the two apart. Its one loop is the
// four boundary edges of the net (the surface's edge curves, which the
// edge queries need built).

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ItemObj.h"
#include "geometry/surfaces/GeomPick.h"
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

  // The surface copies other's surface (other an NSurf; otherwise nothing
  // changes), forgetting its points with noPnt, then other's attributes.
  void Copy(const Surf<T>& other, bool noPnt) override;
  NSurf* Clone(const Points<T>& pts) const override;
  NSurf* CloneNoPnt(const Points<T>& pts) const override;
  // The edge curves emptied and built again from the net.
  void ReAllocEdgSeg() override;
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
  // Nothing: a NURBS surface of the mesh model moves with its points.
  void Move(const Vec3<T>&) override {}
  bool CalcNorm(Vec3<T>& n) const override;
  // The frame at the start corner of the parameter range (both ranges'
  // first values).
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
  // Every control point lies within tol of the tangent plane at the start
  // corner (CalcCSys); false where that frame has no normal.
  bool IsFlat(T tol) const override;
  bool IsFSurf() const override { return false; }
  bool IsNSurf() const override { return true; }
  int EdgCount(int) const override { return surf.Obj() ? 4 : 0; }
  // A grid pick names control point (cpU, cpV); a surface-edge pick control
  // point EdgPntI of edge EdgI. -1 (and -1.0) for any other pick.
  int PickPnt(const GeomPick<T>& pick) const override;
  T PickPntWght(const GeomPick<T>& pick) const override;
  // The named control point keeps its position and takes weight w (the
  // wrapped repeats of a closed net with it); built edge curves follow.
  bool ChangeWeight(const GeomPick<T>& pick, T w) override;
  // A grid pick with both parameters set: the surface point at (u, v); else
  // a surface-edge pick with its parameter set: the point of edge EdgI at
  // EdgT. The ray runs along the surface normal there.
  bool CalcPnt(Vec3<T>& p, const GeomPick<T>& pick) const override;
  bool CalcPntNorm(BRay<T>& ray, const GeomPick<T>& pick) const override;
  // at.corner is the edge number; seg must run between the first and the
  // last distinct control point of that net line (either way round). The
  // surface takes seg's degree and knots across that direction (elevated
  // and refined, its shape kept) and the line takes seg's control points.
  int RefineEdge(Points<T>& pts, const BaseSegment<T>& seg, const IhPntI& at) override;
  // other is an NSurf over the same point indices, its net read from some
  // corner in the same turning sense (a mirrored net is another surface).
  bool IsEqual(const Surf<T>& other) const override;
  void Log(const char* name, int i) const override;
  // out: item of in, loop 0, edge (e + 2) mod 4, no edge point, the
  // mirrored parameter.
  bool CalculateOppositeEdgPick(ESurPick<T>& out, const ESurPick<T>& in) const override;
  // Quads (triangles along a collapsed edge) over the iso grid of density
  // divisions per span (one for a direction of two rows). The grid's
  // points along an edge found in topo come from edgePts when a neighbour
  // froze it before (with as many points; otherwise the grid keeps its
  // own), and are stored there otherwise. Over the surface's own points
  // the corners are the net's corner points; a closed direction wraps.
  void Freeze(Container<Pol>& pols, Points<double>& pts, Container<DynamicArray<int>>& edgePts,
              const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo, int density) const override;

  // The edge references of edge edg take the segment's control points
  // (NurbsSurface::MergeEdg); the island is not used.
  // False for an edge outside 0..3 or without a surface.
  bool MergeEdg(const BaseSegment<T>& seg, int ih, int edg) override;
  // out = every reference names the first one's point (or the net is
  // empty); the same value. Nothing is changed.
  bool FixSingular(bool& out) override;
  // A net always has its normal where it has one: out = false, false.
  bool FixDegeneratedNorm(bool& out) override;
  int CalcOrient(int) const override { return 1; }
  // The middle of the control net; false (out untouched) without a surface.
  bool CalcCenter(Vec3<T>& out) const override;
  bool IsEdgOuterNotSing(int ih, int e) const override;
  // Edge (e + 4) mod 4 of the net collapses to one point.
  bool IsEdgSingular(int ih, int e) const override;
  bool IsLinear() const override;
  int IhCount() const override { return 1; }
  // The surface's edge curves, whatever the island (empty until built, and
  // without a surface).
  const Container<BaseSegment<T>>& operator[](int ih) const override;
  // The surface's box; an unset box without a surface.
  BBox<T> Box() const override;
  // The surface's bubble as it stands (the axis is not read).
  const BBubble<T>* Bubble(e_PAxis axis) const override;
  // The surface's bubble rebuilt for axis; null without a surface.
  const BBubble<T>* BubbleDEFER(e_PAxis axis) override;
  // The bubble of edge e (the edges built first when there are none),
  // re-set from its box when built for another axis; null for an edge
  // outside 0..3 or without a surface.
  const BBubble<T>* BubbleDEFER(int ih, int e, e_PAxis axis) override;

  // The boundary's point indices (ih is not read): of edges 0 to 3 that
  // take part (not inner, not collapsed) and have two or more control
  // points, every control point but the edge's last.
  void ExportPnt(DynamicArray<int>& out, int ih) const override;
  // The net's control points, row by row.
  void ExportCP(VectorArray<Vec3<T>, T>& out) const override;
  // One pair per distinct control point: the surface point at its iso
  // parameters (the Greville abscissae, or a closed direction's iso
  // parameters) and the unit normal there, tagged with its place on the
  // boundary (NurbsSurface::CalcPnt_SurfPntI).
  void CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<T>>>>& perPoint, int surfI) const override;
  // The thickness copy: an NSurf through the Greville points moved by dist
  // along their points' rays; its edges on edges topo knows take the
  // curves a neighbouring copy left in sharedEdges, or leave theirs there.
  // A wall (CreateExtrude2Seg) stands on every taking-part edge that
  // exactly one selected surface has; every wall is built, the answer
  // says whether all of them stand on open edges.
  bool Extrude(Container<Surf<double>>& out, Remap<double>& remap, Container<BaseSegment<double>>& sharedEdges,
               const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo, const DynamicArray<bool>& selected,
               const DynamicArray<BRay<double>>& rays, double dist, int growth) const override;

  // Appends one NSurf (attributes -1, over pts) per cell of grid, row by
  // row, the container growing by the cell count: each takes over its
  // cell's surface and leaves the cell empty; an empty cell gives an NSurf
  // without a surface.
  // Splits the surface at picked edge points (items {edge, {point index,
  // edge pick}}, the points already in pts) into pieces appended to out,
  // row by row: each pick cuts the whole iso line through it, unless it
  // lies within 1e-10 of its edge's ends or closer than tol to another cut
  // of that direction; the picked points become the pieces' corners on
  // their edges, and neighbouring pieces share their common edges.
  void IncludePicks(Points<T>& pts, Container<NurbsSurface<T>>& out,
                    const Container<ItemObj<int, ItemObj<int, ESurPick<T>>>>& picks, T tol) const;

  static void MoveNSurfGrid(Container<Surf<T>>& out, const Points<T>& pts,
                            ObjectGrid<SObject<NurbsSurface<T>>>& grid);

  // Point merging within tol (per axis): true when some reference changed.
  // The net merges within itself; with another surface, a box or a segment
  // only when the boxes overlap within tol, this surface taking the other's
  // points.
  bool MergeSurfPoints(T tol) override;
  bool MergeSurfPointsBB(const Surf<T>& other, T tol) override;
  bool MergeSurfPointsBB(const BBox<T>& box, const DynamicArray<int>& idx, T tol) override;
  bool MergeSurfPointsBB(const BaseSegment<T>& s, T tol) override;
  bool MergeSurfPointsBB(const NurbsSurface<T>& a, T tol) override;
};
