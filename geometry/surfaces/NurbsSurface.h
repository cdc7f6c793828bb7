#pragma once
// NurbsSurface<T>: the rational tensor-product B-spline surface element
// (type 7) over a net of weighted control-point references. Rows run along
// U (the first grid index), columns along V. A closed direction of degree p
// stores its first p rows (columns) again at its end, and its knot vector
// is the periodic extension; evaluation relies on those copies and never
// wraps an index. Degrees are at most 3 each way (the evaluation records
// hold four values per direction).
//
// The homogeneous coordinates of each reference are w times the position
// of its point in the object's Points<T>; they are what evaluation reads, so
// CalcPnt, CalcDer, Cp and WangSumF32 never look a point up through the
// container except where stated. The readers take only what the net can
// evaluate: see Import.
//
// Evaluation (CalcPnt, CalcDer, CalcAcc, CalcRayNorm), the accessors and
// WangSumF32 only read the surface and keep their tables on the stack, so
// any number of threads may call them at once. The builders and editors
// need the surface to themselves.

#include <cstdint>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/ownership/SObject.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/GP.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/SurFoot.h"
#include "geometry/surfaces/SurfN.h"

template <class T>
class NurbsSegment;
template <class T>
class SegCutLeg;
template <class T>
class EdgSpot;
template <class V, class S>
class VectorArray;
struct SIEP;

template <class T>
class NurbsSurface : public GridSurface<T> {
 public:
  ObjectGrid<PntPw<T>> net;  // [i][j]: CountU rows of CountV references

  // An empty net, both directions open, no knots.
  explicit NurbsSurface(const Points<T>& pts);
  ~NurbsSurface() override = default;

  // ------------------------------------------------------ element slots

  // A new surface over pts with this one's element data, flags, knots and
  // net; the caller owns it.
  Element<T>* Clone(const Points<T>& pts) const override;
  // Element and grid-surface data, then the net; nothing from another kind.
  void Copy(const Element<T>& src) override;
  // The bounds of the Cartesian control points, set; the bubble stale. An
  // empty net leaves the inverted box (min the largest T, max its
  // negative), still marked set.
  void RefreshBox() override;
  void RemapPntLegacy(Remap<T>& remap) override;
  // The grid-surface comparison, then equal nets.
  bool IsEqual(const Element<T>& o) const override;
  // Header, CountU, CountV, per reference (U outer, V inner) int32 point,
  // float64 weight, int32 UV start, int32 UV count, then the U and the V
  // knot record. False on a failed write.
  bool Export(MemBlockW& out) const override;
  // Reads the record above. False, with the net left empty and the header
  // fields kept, on a short stream or on a record the net could not
  // evaluate: a negative count, a net whose entries the rest of the stream
  // cannot hold, a point index outside the container, a UV run (count not
  // 0) outside the container's UV entries, or (for a non-empty net) a knot
  // vector whose degree lies outside 1..3 or whose count is not the net's
  // count + degree + 1 (the knot reader itself refuses values that are not
  // finite or decrease, and empty end spans). A weight that is not finite
  // and positive reads as 1. A count of 0 reads as the empty net (0 x 0,
  // written back so), whatever the other count and the bytes after it.
  bool Import(MemBlockR& in, double version) override;
  // The dump is written to the debug log, which this build does not keep.
  void Log(const char* name, int level) const override;
  int Type() const override { return ElemType_NurbsSurface; }
  f_Elem Flag() const override { return 0x80; }
  f_SnapMask SurfSNapMask() const override { return 0x180; }
  // The reference at the record's grid position (u, v).
  int Pnt(const PntTopo& pt) const override;
  const PRef<T>& PC(const PntTopo& pt) const override;
  PRef<T>& PM(const PntTopo& pt) override;
  // The reference at (u mod nU', v mod nV'): the source of a repeat.
  const PRef<T>& TpPC(const PntTopo& pt) const override;
  PRef<T>& TpPM(const PntTopo& pt) override;
  const Interval& Uv(const PntTopo& pt) const override;
  // Every reference without a point gets a new point at its position; the
  // repeat rows (columns) of a closed direction follow their sources.
  void RefreshNoPnt(Points<T>& pts) override;
  using GridSurface<T>::RefreshNoPnt;

  // ------------------------------------------------- grid-surface slots

  // The net becomes the block of src's net of ru.count rows and rv.count
  // columns from (ru.start, rv.start), references copied whole; knots are
  // the caller's. Nothing when src is of another kind or the block does
  // not lie inside its net.
  void AllocPIntr(const GridSurface<T>& src, const Interval& ru, const Interval& rv) override;
  // Ruled surfaces between segments a and b: Alloc2SegU puts them in
  // columns 0 and 1 (U knots from a, V degree 1), Alloc2SegV in rows 0 and
  // 1 (V knots from a, U degree 1). Nothing when b has fewer control points
  // than a, or a has none.
  void Alloc2SegU(const BaseSegment<T>& a, const BaseSegment<T>& b) override;
  void Alloc2SegV(const BaseSegment<T>& a, const BaseSegment<T>& b) override;
  // Gordon patches through a network of U and V curves meeting at cross
  // (SurfacePatch.h): over the first curves' knots as they stand, or
  // snapped, raised and refined to a common net within tol (snap: boundary
  // control points take over the curves' references). The closed flags
  // follow the new knots. False, the surface unchanged, when the network
  // does not fit.
  bool AllocPatchIso(const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
                     const DynamicGrid<Vec3<T>>& cross) override;
  bool AllocPatchRefine(const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
                        const DynamicGrid<Vec3<T>>& cross, T tol, bool snap) override;
  GridSurface<T>* CloneEmptyGSur() const override;
  // A clone raised to the given degree in U (V); the other direction as it
  // was. A degree not above the current one, or above 3, clones unchanged.
  GridSurface<T>* CloneDegElevateU(int degree) const override;
  GridSurface<T>* CloneDegElevateV(int degree) const override;
  // A clone with every value of us inserted along U, then every value of
  // vs along V (null: none; values outside the range are skipped).
  GridSurface<T>* CloneInsertKnot(const DynamicArray<T>* us, const DynamicArray<T>* vs) const override;
  // A clone with the listed knot indices removed along U (even edge) or V
  // (odd edge), the last entry first so earlier indices stay valid.
  // Indices that could not be removed (outside the removable interior)
  // are skipped.
  GridSurface<T>* CloneRemoveKnot(const EdgTopo& e, const DynamicArray<int>& idx) const override;
  // Refines U (V) towards the knot vector x: own knots within 1e-10 of
  // x's snap onto them, a lower degree is raised to x's first, then x's
  // missing knots are inserted. Nothing for an x of another range.
  void RefineU(const BKnot<T>& x) override;
  void RefineV(const BKnot<T>& x) override;
  // Moves the active control points so that the surface point at the
  // foot's (u, v) reaches the foot's point; returns the gap before the
  // move, 0 (nothing moved) below 1e-10.
  T ReposFP(SurFoot<T, Vec3<T>>& foot) override;
  T ReposIsoPnt(const ReposSurfN<T>& r) override;
  // Rotates a closed direction by s spans: knots and distinct rows
  // (columns) turn together, the repeat copies follow. Nothing on an
  // open direction.
  void ShiftClosedU(int s) override;
  void ShiftClosedV(int s) override;

  // The surface point at (u, v); outside the range the end span's
  // polynomial continues. The origin for an empty or invalid surface.
  void CalcPnt(Vec3<T>& out, T u, T v) const override;
  void CalcPntGrid(ObjectGrid<PntP<T>>& out, const DynamicArray<T>& us, const DynamicArray<T>& vs) const override;
  // du = {S, Su}, dv = {S, Sv}, not normalised; true.
  bool CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const override;
  // The point, and the point with both first derivatives, for parameters
  // met in order (SurfHint): bit for bit what the forms without a hint
  // give, in any order of parameters.
  void CalcPnt(Vec3<T>& out, T u, T v, SurfHint<T>& hint) const;
  bool CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v, SurfHint<T>& hint) const;
  // duu = {S, Suu}, dvv = {S, Svv}; answers false like every grid surface
  // (callers read the rays).
  bool CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const override;
  // The grid surface's normal at a collapsed edge; otherwise origin S(u, v)
  // and direction unit(Sv x Su); false when that product is not longer
  // than 1e-10.
  bool CalcRayNorm(BRay<T>& out, T u, T v) const override;
  // Folds every homogeneous control point (x, y, z, w), row by row, into
  // the running hash; nets equal at single precision hash equal.
  void WangSumF32(std::uint32_t& sum) const override;

  int CountU() const override { return net.nU; }
  int CountV() const override { return net.nV; }
  int operator[](const GP& g) const override { return net.rows[g.u][g.v].pnt; }
  int PntLegacy(int i, int j) const override { return net.rows[i][j].pnt; }
  const PRef<T>& GridPC(int i, int j) const override { return net.rows[i][j]; }
  PRef<T>& GridPM(int i, int j) override { return net.rows[i][j]; }
  const PRef<T>& CornPC(e_Corn4 c) const override { return *net.Corn(c); }
  PRef<T>& CornPM(e_Corn4 c) override { return *net.CornM(c); }
  const PRef<T>& EdgUvPC(const e_Edg4& e, int a, int b) const override { return *net.EdgUVPnt(e, a, b); }
  // The stored position of the reference's point (the container's, not
  // the homogeneous form); the homogeneous position for a reference
  // without a point.
  void Cp(Vec3<T>& out, const GP& g) const override;
  void Pw(PntPw<T>& out, const GP& g) const override { out = net.rows[g.u][g.v]; }
  T Weight(const GP& g) const override { return net.rows[g.u][g.v].pw.w; }

  // ----------------------------------------------------------- builders

  // Knots and net from a grid of point indices (weights from the weight
  // grid where given and of the same shape, else 1): a direction whose
  // first and last lines hold the same indices is closed and gets the
  // periodic knots and repeat lines. Nothing for fewer than 2 rows or
  // columns, or for an index naming no point.
  void AllocGrid(const DynamicGrid<int>& idx, const DynamicGrid<double>* weights = nullptr);

  // -------------------------------------------------------------- edits

  // Transposes the net and exchanges the U and V knots and closed flags;
  // the edge segments are dropped for the owner to rebuild.
  void FlipNormal();
  // Every surface of the grid flipped.
  static void FlipNormal(ObjectGrid<SObject<GridSurface<T>>>& grid);
  // The references of edge e (0..3) take the segment's control points in
  // order (point, state and position; the UV stays). Nothing on a seam
  // edge, for a segment without control points, or for one whose count
  // differs from the edge's (part of the edge would stay behind, or the
  // walk would run past its end).
  void MergeEdg(int e, const BaseSegment<T>& seg);
  // Moves the point of reference g to target: all three components, or
  // only the two of view axis 0..5. Points in state 3 move; state 0 moves
  // and becomes 2; any other state, a reference without a point or a
  // target that is not finite refuses (false). The reference follows its
  // point.
  bool DragCP(Points<T>& pts, const GP& g, const Vec3<T>& target, e_PAxis axis);
  // Moves up to four control points so that S(u, v) reaches target;
  // appends the four grid positions (repeats included). Nothing moves when
  // the move cannot be formed (a zero denominator, an empty surface, a
  // target that is not finite).
  void DragFootPnt(DynamicArray<GP>& out, const Vec3<T>& target, T u, T v, bool singleU, bool singleV);
  // Every homogeneous point recomputed from its point's position and its
  // weight; references without a point keep theirs.
  void RefreshP();
  // Appends the Cartesian control points, U outer, V inner.
  void ExportCP(DynamicArray<Vec3<T>>& out) const;
  // ------------------------------------ construction, knots, edges, iso
  // Builders and editors below change the surface in place but leave the
  // refresh chain (closed flags, overlap rows, box, edges, iso sets) to the
  // owner unless stated.

  using GridSurface<T>::CalcEdgIsoT;
  using GridSurface<T>::CalcIsoSeg;
  using GridSurface<T>::ReposIsoPnt;

  // An interpolating surface through the grid of point indices of pts
  // (a closed direction repeats its first row or column at its end). The
  // four corners of an open grid keep the grid's own point indices; every
  // other control point gets a new point. Nothing for a grid closed both
  // ways, or when the interpolation fails.
  void AddInterp(Points<T>& pts, const DynamicGrid<int>& idx);
  // The loft through the sections (U curves), closed in V when asked;
  // optional per-row start and end legs. False, nothing changed, when the
  // loft cannot be built.
  bool AllocLoftSegU(const Container<BaseSegment<T>>& sections, bool closedV,
                     const VectorArray<Vec3<T>, T>* startTan, const VectorArray<Vec3<T>, T>* endTan);
  // The four-sided patch: a and b the U boundaries, c joining their starts
  // and d their ends.
  bool PatchLegacy(const NurbsSegment<T>& a, const NurbsSegment<T>& b, const NurbsSegment<T>& c,
                   const NurbsSegment<T>& d);
  // This surface becomes src moved along the rays (one per point index) by
  // d, fitted by moving control points; it is left without point indices.
  void AddExtruded(const DynamicArray<BRay<T>>& rays, const NurbsSurface& src, T d);
  // Moves the control point dominating (a, b) so that the surface point
  // there approaches target; the gap before the move.
  T ReposCP(const Vec3<T>& target, const IdxItem<T>& a, const IdxItem<T>& b, const Vec2<int>& wrap);
  // False, nothing changed, when the degree is already at least p.
  bool DegreeElevateU(int p);
  bool DegreeElevateV(int p);
  // False, nothing changed, for an empty list.
  bool InsertKnotU(const KnotInsert<T>& x);
  bool InsertKnotV(const KnotInsert<T>& x);
  bool InsertKnotU(ObjectGrid<PntPw<T>>& outNet, BKnot<T>& outKnot, const KnotInsert<T>& x) const;
  bool InsertKnotV(ObjectGrid<PntPw<T>>& outNet, BKnot<T>& outKnot, const KnotInsert<T>& x) const;
  // Edge e1 of s1 and edge e2 of s2 share their control points (e1 read
  // backwards when reverse); nothing when their counts differ.
  static void ConnectSurfToSurfLegacy(Points<T>& pts, NurbsSurface& s1, int e1, NurbsSurface& s2, int e2,
                                      bool reverse);
  // Edge e and the segment share point indices; nothing when the segment
  // has fewer control points than the edge.
  void ConnectSegToSurfLegacy(Points<T>& pts, int e, BaseSegment<T>& seg, bool reverse);

  // Edge parameter t of edge e to u (v); -1 for an edge outside 0..3.
  T CalcEdgT_tU(int e, T t) const;
  T CalcEdgT_tV(int e, T t) const;
  // The edge parameter of (u, v) on edge e; 0 for an edge outside 0..3.
  T CalcSurCutUV_EdgT(int e, const Vec2<T>& uv) const;
  // The parameter on the opposite edge; -1 for an edge outside 0..3.
  T CalcOpposEdgT(int e, T t) const;
  // The iso parameters along edge e (end included when open).
  void CalcEdgIsoT(DynamicArray<T>& out, int e) const;
  void CalcPnt_SurfPntI(SIEP& out, int i, int j, int elem) const;
  // The iso curve crossing edge e at t; the fixed direction (0 U, 1 V) or
  // -1 for an edge outside 0..3. The segment is not refreshed.
  int CalcIsoSeg(NurbsSegment<T>& out, int e, T t) const;
  void CalcIsoSeg_tUfix(NurbsSegment<T>& out, T u) const;
  void CalcIsoSeg_tVfix(NurbsSegment<T>& out, T v) const;
  // Frame at S(u, v): I along Su, J along Sv, K the normal; false, K zero,
  // where no normal exists.
  bool CalcPntCSys(CSys<T>& cs, T u, T v) const;
  // The same at an edge point, I along the edge and J into the surface.
  bool CalcEdgCSys(CSys<T>& cs, int e, T t) const;
  void CalcEdgStartTan(Vec3<T>& out, int e) const;
  void CalcEdgEndTan(Vec3<T>& out, int e) const;
  void CalcEdgSpots(Container<EdgSpot<T>>& spots, int e, const NurbsSurface* other) const;
  // Points (and normals) at the iso parameters with n divisions, V outer;
  // the U and V counts.
  Vec2<int> EvalIsoPntsNorms(VectorArray<Vec3<T>, T>& pnts, VectorArray<Vec3<T>, T>* norms, int n,
                             e_IsoRange range) const;
  // The same with n.x divisions along U and n.y along V.
  Vec2<int> EvalIsoPntsNorms(VectorArray<Vec3<T>, T>& pnts, VectorArray<Vec3<T>, T>* norms, Vec2<int> n,
                             e_IsoRange range) const;
  // The same at the parameters us (U) and vs (V) as given.
  Vec2<int> EvalIsoPntsNorms(VectorArray<Vec3<T>, T>& pnts, VectorArray<Vec3<T>, T>* norms, const DynamicArray<T>& us,
                             const DynamicArray<T>& vs) const;
  // The divisions along U and V (for EvalIsoPntsNorms) whose grid follows
  // the surface within the chord tolerance tol: the surface point halfway
  // along every grid edge lies within tol of the edge's midpoint, and the
  // point at every cell's centre within tol of the mean of its corners and
  // of the middle of its diagonal from its first corner (least u and v) to
  // its last, along which a display splits the cell into two triangles (a
  // closed direction's seam cells included). Each direction starts from a
  // bound of the net's second differences across it, is measured on the
  // surface and rescaled, then raised until the grid holds; it comes out
  // close to the least that holds, never below. At most kMaxChordDensity
  // each way and about kMaxChordCells cells (a tolerance too fine for that
  // gives the largest); (1, 1) for a surface that cannot be evaluated or a
  // tol that is not a positive number.
  Vec2<int> CalcChordDensity(T tol) const;
  // The largest gaps of that grid from the surface: along U, along V and at
  // the cell centres (0 for a surface that cannot be evaluated).
  Vec3<T> CalcChordGaps(Vec2<int> n) const;
  // Iso parameters along U and V (with their end values, a closed
  // direction's seam repeated) whose grid follows the surface within tol as
  // CalcChordDensity's does, but each interval between neighbouring
  // control-point peaks has divisions of its own: it starts from a bound of
  // the second differences of the control points around it, is measured on
  // the surface and rescaled, then raised where the grid misses. A surface
  // that bends in a few places is not divided everywhere as finely as
  // there. Same limits as CalcChordDensity; empty for a surface that cannot
  // be evaluated.
  void CalcChordIsoT(DynamicArray<T>& us, DynamicArray<T>& vs, T tol) const;
  // The largest gaps of the grid of us x vs (ends included, as
  // CalcChordIsoT gives them): along U, along V and at the cell centres.
  Vec3<T> CalcChordGaps(const DynamicArray<T>& us, const DynamicArray<T>& vs) const;
  static constexpr int kMaxChordDensity = 1024;
  static constexpr long kMaxChordCells = 1L << 20;
  // Foot of a ray (a point seen along a view axis) on the iso curve at
  // fixed u (v), searched over [a, b]; true within tol.
  bool IterateFootPntIsoU(SegCutLeg<T>& leg, const BRay<T>& ray, T a, T b, T u, T tol) const;
  bool IterateFootPntIsoV(SegCutLeg<T>& leg, const BRay<T>& ray, T a, T b, T v, T tol) const;
  bool IterateFootPntAxisIsoU(SegCutLeg<T>& leg, const Vec3<T>& p, e_PAxis axis, T a, T b, T u, T tol) const;
  bool IterateFootPntAxisIsoV(SegCutLeg<T>& leg, const Vec3<T>& p, e_PAxis axis, T a, T b, T v, T tol) const;
};
