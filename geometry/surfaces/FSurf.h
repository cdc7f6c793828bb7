#pragma once
// FSurf<T>: the flat surface of the mesh model: a Surf that owns its loop
// curves directly (loop 0 the outer boundary, loops 1.. the holes) and
// answers by delegating to them loop by loop. Queries that need loop 0
// answer false (or nothing) on a surface without loops; places are checked,
// so a pick or record naming no segment answers the neutral value.

#include "foundation/containers/Container.h"
#include "foundation/containers/ItemObj.h"
#include "geometry/surfaces/GeomPick.h"
#include "foundation/math/PAxis.h"
#include "geometry/mesh/Surf.h"

template <class T>
class BaseSegment;
template <class T>
class NurbsCurve;
template <class T>
class NurbsSurface;
template <class T>
class BBox;
template <class T>
class BRay;
template <class T>
class DynamicArray;
struct EdgTopo;
template <class V, class S>
class VectorArray;

template <class T>
class FSurf : public Surf<T> {
 public:
  Container<NurbsCurve<T>> loops;  // owned

  // No loops.
  explicit FSurf(const Points<T>& pts);
  // src's attributes and a clone of each of its loops over pts; with noPnt
  // the clones forget their points.
  FSurf(const Points<T>& pts, const FSurf& src, bool noPnt);
  // One closed loop of copies of segs.
  FSurf(const Points<T>& pts, const Container<BaseSegment<T>>& segs);
  ~FSurf() override;

  const BaseSegment<T>* SegAt(int ih, int edg) const;
  // Appends a new empty, open loop curve on the surface's points (the loop
  // container growing by growth) and returns it.
  NurbsCurve<T>* AddEmptyCurM(int growth);
  // A new loop of copies of chain's segments (a hole); it is closed by the
  // next RefreshNoPnt.
  NurbsCurve<T>* AddHole(const Container<BaseSegment<T>>& chain, int growth);
  // The prism of the planar region loops (the first the outline, the
  // others holes) for windows and drills: the bottom moved by offset along
  // dir; with a depth other than 0 also the top at depth + offset along
  // dir, over new points, with the side walls between them, both caps
  // facing out of the solid. A bottom moved away from its chain's points
  // gets new points too. Appends nothing without loops.
  static void Extrude(Container<Surf<T>>& out, Points<T>& pts, const Container<Container<BaseSegment<T>>>& loops,
                      const Vec3<T>& dir, T depth, T offset, int material);

  // Appends clones of other's loops (other an FSurf; otherwise nothing
  // changes) over this surface's points, forgetting their points with
  // noPnt, then copies other's attributes; the loops present stay.
  void Copy(const Surf<T>& other, bool noPnt) override;
  FSurf* Clone(const Points<T>& pts) const override;
  FSurf* CloneNoPnt(const Points<T>& pts) const override;
  // Each loop closed, then its segments' references without a point given
  // new points of pts.
  // Nothing: the loops' segments are the edges.
  void ReAllocEdgSeg() override {}
  void RefreshNoPnt(Points<T>& pts) override;
  void RefreshP() override;
  void RefreshBoxRecur() override;
  void RemapPntLegacy(Remap<T>& remap) override;
  void RemapElmPntToPnt(const Points<T>& pts) override;
  void DirtyOldPnt() override;
  void PntAddLegacy(int n) override;
  // Every loop reversed.
  void FlipSurf() override;
  // Without a normal the outer loop is turned to start one segment later,
  // until a normal is found or every start was tried (which leaves the
  // loop as it was); then flipped when the normal makes more than 90
  // degrees with dir.
  void AlignSurf(const Vec3<T>& dir) override;
  void Move(const Vec3<T>& v) override;
  bool CalcNorm(Vec3<T>& n) const override;
  bool CalcCSys(CSys<T>& cs) const override;
  // Point and tangent of segment e.edg of loop e.ih at e.t; false, out
  // untouched, for a place the surface does not have.
  bool CalcEdgPnt(Vec3<T>& out, const IhEdgT<T>& e) const override;
  bool CalcEdgTan(BRay<T>& out, const IhEdgT<T>& e) const override;
  // The surface normal: a flat surface's edges share it.
  bool CalcEdgNorm(Vec3<T>& n, const IhEdgT<T>&) const override { return CalcNorm(n); }
  // The tangent ray, negated for orient 0 (clockwise), turned to
  // unit(n x t): out of an anticlockwise loop's region.
  bool CalcEdgPerpOut(BRay<T>& out, e_CwAcw orient, const IhEdgT<T>& e) const override;
  // Loop ih sampled (four points per span) in the frame of the outer loop
  // (CalcCSys); the sign of its turning there: 1 anticlockwise, 0
  // clockwise, -1 for no turning, no frame or no such loop. Frames are
  // left-handed (Cross(I, J) = K), so a loop that turns anticlockwise about
  // CalcNorm by the right-hand rule reads clockwise.
  int CalcOrient(int ih) const override;
  // At least one loop, and loop 0 has segments.
  bool IsValid() const override;
  bool IsNaN() const override;
  bool IsEdgAlloc(int) const override { return true; }
  bool IsFlat(T) const override { return false; }
  // Every loop a polyline (true without loops).
  bool IsLinear() const override;
  // The outer loop's box; an unset box without loops.
  BBox<T> Box() const override;
  // The centre of the box, moved onto the outer loop's plane (CalcCSys);
  // false without a frame.
  bool CalcCenter(Vec3<T>& c) const override;
  // Loop ih's point indices, each shared end once (nothing for a loop the
  // surface does not have); out gets one list per loop.
  void ExportPnt(DynamicArray<int>& out, int ih) const override;
  void ExportPnt(Container<DynamicArray<int>>& out) const;
  // p lies within the outer loop's box widened by tol, inside the outer
  // loop and outside every hole seen along axis; false without loops.
  bool IsPntInsideFSurf(const Vec3<double>& p, e_PAxis axis, double tol) const;
  // Per segment the points at its span starts (one division per span, the
  // end left out), each with the surface normal, filed under the control
  // point of the same place; nothing without a normal.
  void CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<T>>>>& perPoint, int surfI) const override;
  // The thickness copy: a new FSurf whose loops are the segments' offset
  // copies (CloneExtrude by rays and dist), or the curves a neighbouring
  // copy left in sharedEdges, oriented as the source's loops; walls as for
  // NSurf::Extrude, each turned by the loop's orientation.
  bool Extrude(Container<Surf<double>>& out, Remap<double>& remap, Container<BaseSegment<double>>& sharedEdges,
               const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo, const DynamicArray<bool>& selected,
               const DynamicArray<BRay<double>>& rays, double dist, int growth) const override;
  bool IsFSurf() const override { return true; }
  int IhCount() const override { return loops.count; }
  int EdgCount(int ih) const override;
  // Control point EdgPntI of segment EdgI of loop Ih, for any pick kind;
  // -1 (and -1.0) when that loop, segment or control point does not exist.
  int PickPnt(const GeomPick<T>& pick) const override;
  T PickPntWght(const GeomPick<T>& pick) const override;
  // False also for a segment kind without weights (a line).
  bool ChangeWeight(const GeomPick<T>& pick, T w) override;
  // An edge-parameter pick: the point of its segment at EdgT; with
  // CalcPntNorm also a flat-surface pick's foot. The ray runs along the
  // surface normal.
  bool CalcPnt(Vec3<T>& p, const GeomPick<T>& pick) const override;
  bool CalcPntNorm(BRay<T>& ray, const GeomPick<T>& pick) const override;
  // Segment at.corner of loop at.loop is replaced by a copy of seg (turned
  // to run the same way) when seg has the same end points; always -1, a
  // flat surface has no opposite edge.
  int RefineEdge(Points<T>& pts, const BaseSegment<T>& seg, const IhPntI& at) override;
  // other is an FSurf whose outer loop has the same segments (by point
  // indices) in the same cyclic order, started anywhere and run either
  // way; the holes are not compared.
  bool IsEqual(const Surf<T>& other) const override;
  void Log(const char* name, int i) const override;
  bool CalculateOppositeEdgPick(ESurPick<T>&, const ESurPick<T>&) const override { return false; }
  // Splits loop segments at picked points: one list per loop of {segment,
  // {point index, edge pick}} items (the points already in pts). A pick at
  // a segment's start or end keeps it whole; the pieces of a split segment
  // meet on the picked points (on a closed segment the pieces close round
  // through them).
  void IncludePicks(Points<T>& pts, const Container<Container<ItemObj<int, ItemObj<int, ESurPick<T>>>>>& picks);
  // One polygon with holes, its boundary points along edges found in topo
  // shared through edgePts with the neighbours (density divisions per span,
  // at least 2); a segment topo does not know contributes nothing.
  void Freeze(Container<Pol>& pols, Points<double>& pts, Container<DynamicArray<int>>& edgePts,
              const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo, int density) const override;
  // Loop ih's segments; the loop must exist.
  const Container<BaseSegment<T>>& operator[](int ih) const override;
  Container<BaseSegment<T>>& operator[](int ih);
  // Loop 0's bubble (rebuilt for axis first by BubbleDEFER; Bubble does not
  // read the axis); null without loops.
  const BBubble<T>* Bubble(e_PAxis axis) const override;
  const BBubble<T>* BubbleDEFER(e_PAxis axis) override;
  // Segment edg of loop ih: its bubble, rebuilt from its box first when it
  // was built for another axis; null for a place the surface does not have.
  const BBubble<T>* BubbleDEFER(int ih, int edg, e_PAxis axis) override;
  // Welds the segment at (ih, edg) onto seg's points (BaseSegment::MergeP
  // with this surface's points); false for a place the surface does not
  // have or when nothing changed.
  bool MergeEdg(const BaseSegment<T>& seg, int ih, int edg) override;
  // Every loop's control points, each shared end once and each closed
  // loop's closing point left out.
  void ExportCP(VectorArray<Vec3<T>, T>& out) const override;
  // Whether segment edg of loop ih collapses to one point (and the
  // negation); false for a place the surface does not have.
  bool IsEdgSingular(int ih, int edg) const override;
  bool IsEdgOuterNotSing(int ih, int edg) const override;

  // Point merging within tol (per axis): true when some reference changed.
  // Every loop merges within itself, then each later loop takes the points
  // of each earlier one. With other geometry, only the loops whose box meets
  // it within tol take its points.
  bool MergeSurfPoints(T tol) override;
  bool MergeSurfPointsBB(const Surf<T>& other, T tol) override;
  bool MergeSurfPointsBB(const BBox<T>& box, const DynamicArray<int>& idx, T tol) override;
  bool MergeSurfPointsBB(const BaseSegment<T>& s, T tol) override;
  bool MergeSurfPointsBB(const NurbsSurface<T>& a, T tol) override;

  // ------------------------------------ polygons and repair
  // (FSurfRepair.cpp)

  // Appends one closed loop per outline and hole of pol (its planar form
  // tells holes from outlines where a point repeats). An edge the topology
  // knows (a two-point edge of a neighbour) becomes a copy of that edge run
  // the polygon's way, any other edge a line between its two points.
  void AllocPolygon(const Pol& pol, const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo);
  // Every loop drops its segments that collapsed to one point, and a loop
  // left empty goes; the others close up again. remove: no loop left or the
  // outer one went. Whether a segment was deleted.
  bool FixSingular(bool& remove) override;
  // remove = false and false when the outer loop has a normal; otherwise
  // its segments are turned one place at a time until one start gives a
  // normal (true), and remove = true (true) when none does.
  bool FixDegeneratedNorm(bool& remove) override;
};
