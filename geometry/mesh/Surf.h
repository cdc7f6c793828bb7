#pragma once
// Surf<T>: the surface of the mesh model, the common base of its flat and
// NURBS surfaces. It keeps the element index, sketch colour and material
// it stands for, and the object's shared points (not owned); every further
// operation is answered by the kind. The static constructions add surfaces
// to a container over a shared point container: between two segments, between
// the matching edges of two surfaces, swept along rail frames
// (SurfCreate.cpp), and the four-sided patch (SurfPatch.cpp).

#include <cstdint>

#include "foundation/math/CwAcw.h"
#include "foundation/math/IhEdgT.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"

template <class T>
class Points;
template <class T>
class CSys;
template <class T>
class BBox;
template <class T>
class NurbsSurface;
template <class K, class V>
struct Pair;
struct SIEP;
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
class ESurPick;
template <class T>
class BaseSegment;
template <class T>
class Container;
template <class T>
class DynamicArray;
template <class V, class S>
class VectorArray;
template <class C>
struct Edg4;
struct SIEO;
struct IhPntI;
class Pol;
template <class T, class S, class B>
class SurfTopo;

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
  // and -1 for a pick naming no control point of this surface.
  virtual int PickPnt(const GeomPick<T>& pick) const = 0;
  virtual T PickPntWght(const GeomPick<T>& pick) const = 0;
  // Loops (0 the outer one), edges per loop (0 for a loop the surface does
  // not have), and a loop's edge segments (the loop must exist).
  virtual int IhCount() const = 0;
  virtual int EdgCount(int ih) const = 0;
  virtual const Container<BaseSegment<T>>& operator[](int ih) const = 0;
  // The control point a pick names takes weight w, keeping its position.
  // False, nothing changed, for a pick naming no control point, a weight
  // that is not finite and positive, or an old weight of 0.
  virtual bool ChangeWeight(const GeomPick<T>& pick, T w) = 0;
  // The point (and the ray along the normal there) a pick names; false for
  // a pick the surface cannot place.
  virtual bool CalcPnt(Vec3<T>& p, const GeomPick<T>& pick) const = 0;
  virtual bool CalcPntNorm(BRay<T>& ray, const GeomPick<T>& pick) const = 0;
  // Edge at.corner of loop at.loop follows seg, a refined copy of the same
  // edge; the opposite edge's number, -1 when there is none or seg is not
  // that edge.
  virtual int RefineEdge(Points<T>& pts, const BaseSegment<T>& seg, const IhPntI& at) = 0;
  // The same kind over the same points, whatever corner or segment the
  // boundary starts at.
  virtual bool IsEqual(const Surf& other) const = 0;
  // The pick on the opposite edge on the same iso line as in (an edge
  // pick with its parameter); false for a flat surface, a closed direction
  // across the pair or a collapsed opposite edge.
  virtual bool CalculateOppositeEdgPick(ESurPick<T>& out, const ESurPick<T>& in) const = 0;
  // Writes nothing in this build.
  virtual void Log(const char* name, int i) const = 0;
  // Appends polygons covering the surface to pols (over pts). edgePts holds
  // one point list per edge of topo, shared by every surface of one
  // freeze: an edge frozen once is reused by its neighbours, so the
  // polygons of neighbouring surfaces meet on common points. A density
  // below 2 counts as 2 for flat surfaces. Only double surfaces freeze.
  virtual void Freeze(Container<Pol>& pols, Points<double>& pts, Container<DynamicArray<int>>& edgePts,
                      const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo, int density) const = 0;

  // Copies other's geometry (other must be of the same kind; another kind
  // changes nothing) and then its attributes; with noPnt the copies forget
  // their points. A flat surface appends other's loops to its own.
  virtual void Copy(const Surf& other, bool noPnt) = 0;
  // The edge curves rebuilt from the geometry (nothing for kinds whose
  // loops are their edges).
  virtual void ReAllocEdgSeg() = 0;
  // Edge edg of loop ih takes seg's control points; false for an edge the
  // surface does not have (or, flat, when nothing changed).
  virtual bool MergeEdg(const BaseSegment<T>& seg, int ih, int edg) = 0;
  // Removes what collapsed to single points; remove says whether the
  // surface is left with nothing to stand on (the caller deletes it then).
  // Whether something changed or is to be removed.
  virtual bool FixSingular(bool& remove) = 0;
  // Makes the surface start where a normal can be computed; remove says
  // that no start gives one. Whether something changed or is to be removed.
  virtual bool FixDegeneratedNorm(bool& remove) = 0;
  // Point merging within tol (per axis): true when some reference changed.
  virtual bool MergeSurfPoints(T tol) = 0;
  virtual bool MergeSurfPointsBB(const Surf& other, T tol) = 0;
  virtual bool MergeSurfPointsBB(const BBox<T>& box, const DynamicArray<int>& idx, T tol) = 0;
  virtual bool MergeSurfPointsBB(const BaseSegment<T>& s, T tol) = 0;
  virtual bool MergeSurfPointsBB(const NurbsSurface<T>& a, T tol) = 0;
  // The thickness copy of this surface, offset by dist along rays (one ray
  // per point of the source points), appended to out over remap's
  // destination points, with side walls along the selection's boundary.
  // sharedEdges: one slot per edge of topo (filled with empty slots when it
  // has fewer), shared by every selected surface of one thickening, so
  // neighbouring copies meet on common edges. selected flags the selected
  // surfaces by index. True when every wall stands on an open edge of the
  // model (or no wall was built); false when one stands on an edge an
  // unselected surface shares. Only double surfaces thicken.
  virtual bool Extrude(Container<Surf<double>>& out, Remap<double>& remap,
                       Container<BaseSegment<double>>& sharedEdges,
                       const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo,
                       const DynamicArray<bool>& selected, const DynamicArray<BRay<double>>& rays, double dist,
                       int growth) const = 0;
  // Appends the subdivision of this surface at level to out (over pts);
  // edgeTable holds one slot per edge of topo, shared by every surface of
  // one subdivision so that neighbours divide a common edge once and alike.
  // Whether the surface was subdivided. Neither kind subdivides in this
  // build: both answer false and change nothing.
  virtual bool SubDivide(Container<Surf<double>>& /*out*/, Points<double>& /*pts*/,
                         Container<Container<BaseSegment<double>>>& /*edgeTable*/,
                         const SurfTopo<double, Surf<double>, BaseSegment<double>>& /*topo*/, int /*level*/,
                         double /*tol*/, int /*growth*/) {
    return false;
  }
  // A surface point with its normal ray for the control points, filed under
  // each control point's point index in perPoint (one list per point; an
  // index outside it is skipped), tagged {surfI, loop, edge, place}.
  virtual void CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<T>>>>& perPoint, int surfI) const = 0;
  // False, c untouched, for a surface without geometry or frame.
  virtual bool CalcCenter(Vec3<T>& c) const = 0;
  // Appends loop ih's point indices, each shared end once.
  virtual void ExportPnt(DynamicArray<int>& out, int ih) const = 0;
  virtual void ExportCP(VectorArray<Vec3<T>, T>& out) const = 0;
  // Edge edg of loop ih collapses to one point; false for a place the
  // surface does not have.
  virtual bool IsEdgSingular(int ih, int edg) const = 0;
  // Every edge straight (a bilinear net, or loops of lines only).
  virtual bool IsLinear() const = 0;
  virtual BBox<T> Box() const = 0;
  // The surface's bubble as it stands (not refreshed); null without one.
  virtual const BBubble<T>* Bubble(e_PAxis axis) const = 0;
  // The bubble rebuilt for axis; the bubble of one edge, re-set for axis
  // when built for another. Null for a place the surface does not have.
  virtual const BBubble<T>* BubbleDEFER(e_PAxis axis) = 0;
  virtual const BBubble<T>* BubbleDEFER(int ih, int edg, e_PAxis axis) = 0;

  // ------------------------------------------------------- edges and picks

  // The edges of all loops together.
  int CalcEdgCount() const;
  // Appends a copy of every edge that takes part in the boundary, loop by
  // loop; with noPoints the copies keep their positions and forget their
  // points. The container grows by CalcEdgCount() at a time.
  void ExportEdges(Container<BaseSegment<T>>& edges, bool noPoints) const;
  // A surface-edge pick of this surface gets the middle parameter of its
  // edge; any other pick, or one naming no edge, is left as it is.
  void SnapPickToCenter(GeomPick<T>& pick) const;

  // --------------------------------------------- constructions (static)
  //
  // Each appends new surfaces to surfs (their points in points, which the
  // container's surfaces share) and reports nothing; a new surface's index
  // is its place in surfs. Segments handed in must name points of points.

  // The candidate edge whose surface normal makes the smallest angle with
  // dir (the first of equal ones); candidates naming no surface, or one
  // without a normal, are passed over. All four fields -1 without any.
  static SIEO FindMostAlignedSurfI(const Vec3<T>& dir, const Container<Surf>& surfs,
                                   DynamicArray<SIEO> candidates);
  // The surface spanned between two segments: two lines give a flat quad
  // bounded s1 first, s2 first, s2 last, s1 last; two curved segments with
  // the same control-point count the ruled NURBS surface between them. Its
  // index; -1, nothing added, for a line with a curve, curves of different
  // counts, or a control point naming no point of points.
  static int CreateExtrude2Seg(Container<Surf>& surfs, Points<T>& points, const BaseSegment<T>& s1,
                               const BaseSegment<T>& s2);
  // The walls between the matching edges of two surfaces of the same loop
  // count whose outer loops turn the same defined way: edge e of loop ih of
  // a with edge e of loop ih of b, where both loops have the same edge
  // count and both edges take part in the boundary with the same
  // control-point count. Each wall takes a's attributes and faces out of a
  // across a's edge.
  static void CreateBridge2Surf(Container<Surf>& surfs, Points<T>& points, const Surf& a, const Surf& b);
  // Sweeps the profile (segments in the XY plane of a frame; anchor is the
  // profile point placed on the frame origin, ratio the Y scale against the
  // X one) along the rail frames, one frame list per rail piece. scales
  // holds per piece boundary (scale, anticlockwise angle), read with
  // wrap-around and interpolated along each piece; empty: the profile is
  // placed as it is. A piece's sections stand at its frames but the last;
  // an open rail gets one more at the last piece's last frame, a closed one
  // ends on the first. Appends one NURBS surface per piece and profile
  // segment, row by row (profile segments) of columns (pieces), rows of a
  // column sharing their common edges, and, with caps, a closed profile
  // and an open rail, two flat caps facing out of the ends. Pieces of fewer
  // than two frames give nothing, a cell whose loft fails is left out, and
  // nothing is added without sections.
  static void CreateRailLoft(Container<Surf>& surfs, Points<T>& points,
                             const Container<DynamicArray<CSys<T>>>& frames,
                             const VectorArray<Vec2<T>, T>& scales, bool railClosed,
                             const Container<BaseSegment<T>>& profile, bool profileClosed, T ratio,
                             const Vec2<T>& anchor, bool caps = true);
  // Fills the region bounded by the four chains (edges 0, 1, 2, 3 head to
  // tail around it): one flat surface when all their control points lie
  // in a plane within tol (segments shorter than tol left out); otherwise,
  // when edges 1 and 3 (or else 0 and 2) are single segments, a strip of
  // patches, one per segment of the other two chains (equal counts, or one
  // of them empty), each a NURBS patch, or a flat surface where its own
  // boundary is planar. Appends the index of every surface added to
  // indices; nothing for other layouts or degenerate patches.
  static void CreatePatch(Container<Surf>& surfs, Points<T>& points, DynamicArray<int>& indices,
                          const Edg4<Container<BaseSegment<T>>>& edges, T tol);
};
