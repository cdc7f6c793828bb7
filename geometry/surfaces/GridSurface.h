#pragma once
// GridSurface<T>: the abstract base of the tensor-product surface elements
// (BezierSurface, NurbsSurface). It owns what every U x V control net shares:
// the closed (periodic) flags, both knot vectors with their degrees, the iso
// parameters used for display, snapping and searches, and the four boundary
// curves; it addresses grid positions, edges and edge points through the
// element topology records. The control-point references live in the
// subclass; this class reaches them only through the pure slots at the end.
//
// Grid position (i, j): i the U index (row, 0 <= i < CountU()), j the V index
// (column). A closed direction stores its first degree rows (columns) again
// at its end; nU' = CountU() - degU when closedU, CountU() otherwise, and
// likewise nV'. The four edges run anticlockwise around the (i, j) domain:
//   edge 0: j = 0,            point k at (k, 0),                 U ascending
//   edge 1: i = CountU() - 1, point k at (CountU() - 1, k),      V ascending
//   edge 2: j = CountV() - 1, point k at (CountU() - 1 - k, ...), U descending
//   edge 3: i = 0,            point k at (0, CountV() - 1 - k),   V descending
// An even edge is a seam (inner) when closedV, an odd one when closedU.
// PntTopo.u and .v hold the grid indices (i, j) of a walk record.
//
// Evaluation runs on several threads at once: CalcPnt, CalcDer, Cp and
// WangSumF32 only read, and every scratch buffer is thread-local.

#include <cstdint>

#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/math/Interval.h"
#include "foundation/ownership/SObject.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GP.h"
#include "geometry/surfaces/PntUv.h"
#include "geometry/surfaces/SurFoot.h"

template <class T>
struct ReposSurfN;
template <class T>
class SegRef;

// The foot value of a search that found nothing.
inline constexpr double kNoFootDist = 1.7976931348623157e308;

template <class T>
class GridSurface : public Surface<T> {
 public:
  using Foot = SurFoot<T, Vec3<T>>;
  using Surface<T>::CalcEdgTan;
  using Surface<T>::IterElemEdgPnt;

  bool closedU = false;
  bool closedV = false;
  BKnot<T> knotU;  // degree degU = knotU.degree
  BKnot<T> knotV;
  KnotIso<T> isoU;  // one U parameter per distinct row (AllocIso(1))
  KnotIso<T> isoV;
  Container<BaseSegment<T>> edgSegs;  // the four boundary curves; owned; empty until AllocEdg

  explicit GridSurface(const Points<T>& pts, st_GCorePolygon* hostPol = nullptr);
  ~GridSurface() override;

  // ------------------------------------------------------- counts

  int DegU() const { return knotU.degree; }
  int DegV() const { return knotV.degree; }
  // Distinct (topological) counts: the repeat rows (columns) of a closed
  // direction left out.
  int TpCountU() const;
  int TpCountV() const;

  // ---------------------------------------------------- element slots

  void AllocIso(int n) override;
  void AllocEdg() override;
  void Copy(const Element<T>& src) override;
  void RefreshClosed() override;
  void RefreshOverlapP() override;
  void QuantizeIso() override;
  void NormalizeKnot() override;
  void NormalizeKnot(const EdgTopo& e) override;
  void CalcPT(PntTopo& out, int elem, int ih, int edg, int pnt) const override;
  void CalcOverlapPT(PntTopo& out, const PntTopo& in) const override;
  bool IterElemP(PntTopo& pt) const override;
  bool IterElemPnt(PntTopo& pt) const override;
  bool IterTpEdgPnt(PntTopo& pt) const override;
  bool IterTpEdgPntRev(PntTopo& pt) const override;
  bool IterEdgPnt(PntTopo& pt) const override;
  bool IterEdgPntRev(PntTopo& pt) const override;
  bool IterElemEdgPnt(PntTopo& pt) const override;
  bool IterElemEdgPntRev(PntTopo& pt) const override;
  bool IterElemTpEdgPnt(PntTopo& pt) const override;
  bool IterElemLpEdgPnt(PntTopo& pt) const override;
  bool IterElemUV(PntTopo& pt) const override { return IterElemP(pt); }
  bool IterElemEdgFwd(EdgTopo& e) const override;
  bool IterElemEdgRev(EdgTopo& e) const override;
  int CalcPRefCount() const override { return CountU() * CountV(); }
  void CalcIsoPnt(Vec3<T>& out, const PntTopo& pt) const override;
  BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const override;
  BaseSegment<T>* CalcSEdgSeg(const SurfEdgTopo& e) const override;
  BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const override;
  T CalcEdgIsoT(const PntTopo& pt) const override;
  Range<T> CalcEdgRangeT(const EdgTopo& e) const override;
  void CalcEdgTan(BRay<T>& out, const EdgTopo& e, e_TanPos pos) const override;
  bool CalcEdgIsoTan(BRay<T>& out, const PntTopo& pt) const override;
  bool CalcEdgMidPerpIn(BRay<T>& out, const EdgTopo& e) const override;
  void CalcMid(Vec3<T>& out) const override;
  PntUv<T> CalcNewPntUv(const Vec3<T>& pos, int map) const override;
  bool CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elem,
                T thresh) const override;
  GeomPick<T>* CalcSurfPick(int elem) const override;
  GeomPick<T>* CalcSurfEdgPick(const EdgTopo& e) const override;
  bool IsPtOverlap(const PntTopo& pt) const override;
  bool IsEdgClosed(const EdgTopo& e) const override;
  bool IsEdgClosedLocked(const EdgTopo& e) const override;
  bool IsEdgSeg(const EdgTopo&) const override { return true; }
  bool IsEdgKnot(const EdgTopo&) const override { return true; }
  bool IsEdgNone(const EdgTopo& e) const override;
  bool IsEdgInner(const EdgTopo& e) const override;
  bool IsEqual(const Element<T>& o) const override;
  void Draw(BaseViewport<T>& vp, e_Col col) const override;
  void DrawIso(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const override;
  void DrawCp(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const override;
  void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, e_Col col, const char* text) const override;
  void DrawEdgCp(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize brush, e_Col col) const override;
  void DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const override;
  void DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int side, e_Col col) const override;
  void DrawNorm(BaseViewport<T>& vp, int size, e_Col col) const override;
  e_CwAcw Orient() const override { return CwAcw_Acw; }
  int EdgCount(int) const override { return 4; }
  int EdgPntCount(const EdgTopo& e) const override;
  int EdgPntTpCount(const EdgTopo& e) const override;
  int EdgDegree(const EdgTopo& e) const override;
  const BaseSegment<T>* EdgSeg(const PntTopo& pt) const override;
  const BaseSegment<T>* EdgSeg(const EdgTopo& e) const override;

  // ---------------------------------------------------- surface slots

  using Surface<T>::RefreshNoPnt;
  void RefreshNoPnt(NewPntCnt& cnt) override;
  // The edges of a net are fixed by its rows and columns: nothing to renumber.
  void ShiftEdg(int) override {}
  bool IterEdgAcw(EdgTopo& e) const override;
  SurfEdgTopo CalcEdg(const Container<Element<T>>& elems, int elem, int p0, int p1) const override;
  GridUV CalcGridCountUV(const EdgTopo& e) const override;
  PntTopo CalcGridPT(const EdgTopo& e, int a, int b) const override;
  bool CalcSurfNorm(Vec3<T>& n) const override;
  bool CalcSurfRayI(BRay<T>& ray) const override;
  bool CalcIsoNorm(Vec3<T>& n, const PntTopo& pt) const override;
  bool CalcEdgIsoNorm(BRay<T>& ray, const PntTopo& pt) const override;
  bool IteratePnt(Foot& foot, const Vec3<T>& p, Range<T> range) const override;
  bool IterateRay(Foot& foot, const BRay<T>& ray, T maxDist) const override;

  // ------------------------------------------------ grid-surface slots

  // Makes the net a copy of a sub-net of src (same class); nothing here.
  virtual void AllocPIntr(const GridSurface& src, const Interval& rangeU, const Interval& rangeV);
  // Ruled surface between a and b, U along the segments (V: transposed).
  virtual void Alloc2SegU(const BaseSegment<T>& a, const BaseSegment<T>& b) = 0;
  virtual void Alloc2SegV(const BaseSegment<T>& a, const BaseSegment<T>& b) = 0;
  // Patches through a curve network; cross[i][j] where V curve i meets U
  // curve j. False, the surface unchanged, when the network does not fit.
  virtual bool AllocPatchIso(const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
                             const DynamicGrid<Vec3<T>>& cross) = 0;
  virtual bool AllocPatchRefine(const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
                                const DynamicGrid<Vec3<T>>& cross, T tol, bool snap) = 0;
  // New surfaces the caller owns.
  virtual GridSurface* CloneEmptyGSur() const = 0;
  virtual GridSurface* CloneDegElevateU(int degree) const = 0;
  virtual GridSurface* CloneDegElevateV(int degree) const = 0;
  // Each listed value inserted once (null: none), U first.
  virtual GridSurface* CloneInsertKnot(const DynamicArray<T>* u, const DynamicArray<T>* v) const = 0;
  // The listed knot indices removed, last first; U for an even edge.
  virtual GridSurface* CloneRemoveKnot(const EdgTopo& e, const DynamicArray<int>& knots) const = 0;
  virtual void RefineU(const BKnot<T>& target) = 0;
  virtual void RefineV(const BKnot<T>& target) = 0;
  // Distance from the surface point at the foot's (u, v) to its point before
  // the move.
  virtual T ReposFP(Foot& foot) = 0;
  virtual T ReposIsoPnt(const ReposSurfN<T>& rec) = 0;
  // Re-seams a closed direction by s spans; nothing here.
  virtual void ShiftClosedU(int s);
  virtual void ShiftClosedV(int s);
  virtual void CalcPnt(Vec3<T>& out, T u, T v) const = 0;
  // out.rows[a][b] gets (AllocCp) CalcPnt's point at (us[a], vs[b]); out
  // must hold us.count x vs.count items. Here: one CalcPnt per pair; the
  // kinds evaluate the grid as a tensor product, with the same results.
  virtual void CalcPntGrid(ObjectGrid<PntP<T>>& out, const DynamicArray<T>& us, const DynamicArray<T>& vs) const;
  virtual bool CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const = 0;
  virtual bool CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const = 0;
  // Here: the normal at a collapsed (singular) boundary edge of an open
  // surface, false elsewhere. The kinds try it first, then the derivatives.
  virtual bool CalcRayNorm(BRay<T>& out, T u, T v) const;
  virtual void WangSumF32(std::uint32_t& hash) const = 0;
  virtual int CountU() const = 0;
  virtual int CountV() const = 0;
  virtual int operator[](const GP& gp) const = 0;
  virtual int PntLegacy(int i, int j) const = 0;
  virtual const PRef<T>& GridPC(int i, int j) const = 0;
  virtual PRef<T>& GridPM(int i, int j) = 0;
  virtual const PRef<T>& CornPC(e_Corn4 c) const = 0;
  virtual PRef<T>& CornPM(e_Corn4 c) = 0;
  virtual const PRef<T>& EdgUvPC(const e_Edg4& e, int a, int b) const = 0;
  virtual void Cp(Vec3<T>& out, const GP& gp) const = 0;
  virtual void Pw(PntPw<T>& out, const GP& gp) const = 0;
  virtual T Weight(const GP& gp) const = 0;

  // ------------------------------------ pieces, crops and iso segments
  // New surfaces and segments below are owned by the caller.

  // The pieces between full-multiplicity knots; their number, 0 (pieces
  // left alone) when neither direction has an interior break.
  int CloneExplodeKinks(ObjectGrid<SObject<GridSurface<T>>>& pieces) const;
  // A clone broken at every listed parameter.
  GridSurface* CloneInsertKinks(const DynamicArray<T>& tU, const DynamicArray<T>& tV) const;
  // The part between existing breaks at the range ends (a direction is
  // cropped when given with max > min); null when an end is not a knot.
  GridSurface* CloneCropKinks(const Range<T>* rU, const Range<T>* rV) const;
  // The part within the parameter ranges.
  GridSurface* CloneCrop(const Range<T>* rU, const Range<T>* rV) const;
  // The curve of control row j (U) or column i (V); null under two points.
  BaseSegment<T>* CalcCpSegU(int j) const;
  BaseSegment<T>* CalcCpSegV(int i) const;
  // The exact iso curves at every V (U) iso parameter, appended.
  void CalcIsoSegU(Container<BaseSegment<T>>& out) const;
  void CalcIsoSegV(Container<BaseSegment<T>>& out) const;
  // The iso curve through iso point k of edge e, away from the edge when
  // forward; null for an edge outside 0..3.
  BaseSegment<T>* CalcIsoSeg(int e, int k, e_FwdRev dir) const;
  // Control indices along the edge where some row of the net turns by more
  // than maxAngle (radians); true when any was added.
  bool CalcCpMaxAngleIsoI(DynamicArray<int>& out, const SurfEdgTopo& etp, T maxAngle) const;
  // The surface points to freeze into polygons, n divisions per iso span.
  void CalcFreezeGrid(ObjectGrid<PntP<T>>& out, int n) const;
  // Passes of single moves until the average gap stops improving below tol
  // (at most 64); the best average, the largest double when none came
  // below tol.
  T ReposIsoPnt(const DynamicArray<ReposSurfN<T>>& recs, T tol);

  // ------------------------------------------------ grid members

  // Flags and both knot vectors of src; not the net, iso sets or edges.
  void CopyGSur(const GridSurface& src);
  // Flags, degrees and default knots for a net of point indices: closed in U
  // when the first and last rows match, in V when every row's ends match;
  // degree 1, 2, 3 for 2, 3, more rows (columns). Nothing for a grid of
  // fewer than 2 rows or columns (false).
  bool AllocKnots(const DynamicGrid<int>& idx);
  // The curve of net edge e (weighted references along the edge, the edge's
  // knot vector, reversed for edges 2 and 3); null for fewer than two points
  // or e outside 0..3. The caller owns it.
  BaseSegment<T>* CalcGridEdg(e_Edg4 e) const;
  // Surface parameters of edge parameter t on edge e.
  void CalcEdgTtUV(T& u, T& v, int e, T t) const;
  // Not a seam and its stored curve not collapsed to one point.
  bool IsEdgOuterNotSing(int e) const;
  // Grid position of point p of edge e, and the inverse (an interior
  // position leaves e and p as passed in).
  void GridEdgPntToUV(int& u, int& v, int e, int p) const;
  void GridUvToEdgPnt(int& e, int& p, int u, int v) const;
  // Every control point of edge e at the position of its first one; an edge
  // of fewer than two points counts.
  bool IsPGridEdgSingularFnc(int e) const;
  // Distinct points along / across edge e.
  int EdgPntTpCountU(const e_Edg4& e) const;
  int EdgPntTpCountV(const e_Edg4& e) const;
  // Every control point of edge e (repeats included) made a copy of ref.
  void MergeEdgP(const e_Edg4& e, const PRef<T>& ref);
  // Feet at every pair of iso parameters, u fastest; dist the no-foot value.
  void CalcIsoFP(DynamicArray<Foot>& feet) const;
  // Appends every local ray foot of the surface, cell by cell over the span
  // divisions; whether feet holds any item afterwards.
  bool IterateRay(DynamicArray<Foot>& feet, const BRay<T>& ray, T tol) const;
  // Edge-use values to surface values: mirrored within the valid range when
  // the edge is used against its own sense, then sorted ascending; the
  // direction of the edge.
  e_UV ConvertEtpToSurKnotI(DynamicArray<int>& out, const SurfEdgTopo& e,
                            const IntrArr<int, DynamicArray<int>>& in) const;
  e_UV ConvertEtpToSurT(DynamicArray<T>& out, const SurfEdgTopo& e, const DynamicArray<T>& in) const;
  e_UV ConvertEtpToSurT(DynamicArray<T>& out, const SurfEdgTopo& e, const IntrArr<T, DynamicArray<T>>& in) const;
  // The iso line at v = isoV[k] (U runs along it), cut into one piece per
  // iso span (across the seam too when closed), with an optional label
  // beside it; DrawSegV the line at u = isoU[k].
  void DrawSegU(BaseViewport<T>& vp, int k, e_Col col, const char* label) const;
  void DrawSegV(BaseViewport<T>& vp, int k, e_Col col, const char* label) const;
  // Every iso line: DrawSegU for each V iso index, then DrawSegV.
  void DrawIso(BaseViewport<T>& vp, e_Col col) const;
  // The tangent handles of edge e: each distinct edge point joined to its
  // neighbour one row inwards (both drawn as points with drawPoints).
  void DrawEdgTan(BaseViewport<T>& vp, const EdgTopo& e, bool drawPoints, e_Col col) const;

  // The calling thread's scratch buffers, emptied (memory kept).
  static DynamicArray<T>& KnotTUBuffM_Reset();
  static DynamicArray<T>& KnotTVBuffM_Reset();
  static Container<BaseSegment<T>>& SegUBuffM_Reset();
  static Container<BaseSegment<T>>& SegVBuffM_Reset();
  static DynamicGrid<Vec3<T>>& IsoBuffM_Reset();
  static DynamicArray<ReposSurfN<T>>& ReposBuffM_ReAllocMemReset(int n);

  // ------------------------------------------------ rounded patches
  //
  // New surfaces on pts that the caller owns, or null. They leave their curve
  // network in the thread's U, V and iso buffers (also after a failure); the
  // corner stage reads the sweep's inner sections from the U buffer.
  // The corner builders reach the options' section rounding, which runs on
  // one thread at a time.

  // The strip along a rounded edge: the rails run along U, every round is a
  // V section from railR to railL. Null unless every round has the same 2 to
  // 4 distinct points, the rails have equal point counts and there is one
  // round per distinct rail point.
  static GridSurface* CreateEdgPatch(const Points<T>& pts, const BaseSegment<T>& railR,
                                     const BaseSegment<T>& railL,
                                     const IntrArr<BaseSegment<T>, Container<BaseSegment<T>>>& rounds);
  // Corner patches bounded by a closed loop of sides (each ends where the
  // next starts); the three-sided one is a four-sided sweep collapsed at its
  // sharpest corner.
  template <class Opt>
  static GridSurface* RoundQuadPatch(const Points<T>& pts, SegRef<T>& r0, SegRef<T>& r1, SegRef<T>& r2,
                                     SegRef<T>& r3, const Opt& opt);
  template <class Opt>
  static GridSurface* RoundTriPatch(const Points<T>& pts, SegRef<T>& r0, SegRef<T>& r1, SegRef<T>& r2,
                                    const Opt& opt);
  // The sweep: e0 and e1 the end sections, e2 (joining their starts) and e3
  // (joining their ends) the rails; one rounded section per inner point of
  // e2. Null unless e3 has at least as many distinct points as e2.
  template <class Opt>
  static GridSurface* RoundQuadPatchIsoU(const Points<T>& pts, SegRef<T>& e0, SegRef<T>& e1, SegRef<T>& e2,
                                         SegRef<T>& e3, const Opt& opt);
  // The thread's U buffer as the last build left it (the sweep's sections
  // are items 1 .. n - 2).
  static Container<BaseSegment<T>>& SegUBuffM();

 protected:
  // Normalised edge number (e + 4) mod 4.
  static int Edg4(int e) { return ((e % 4) + 4) % 4; }
};

// A Bezier segment for exactly two points or when every weight is 1, a NURBS
// segment otherwise; null for fewer than two points. The caller owns it.
template <class T>
BaseSegment<T>* CreateBNSegFnc(const ObjectArray<PntPw<T>>& cps, const BKnot<T>& knot, int id);

// Same sizes and every item equal, row by row.
template <class T>
bool IsEqualGrid(const ObjectGrid<PntPw<T>>& a, const ObjectGrid<PntPw<T>>& b);
template <class T>
bool IsEqualGrid(const ObjectGrid<PntP<T>>& a, const ObjectGrid<PntP<T>>& b);
// Keeps rows (columns) start .. start + count - 1. Nothing for a range
// outside the grid.
template <class T>
void GridCropU(ObjectGrid<PntPw<T>>& grid, int start, int count);
template <class T>
void GridCropV(ObjectGrid<PntPw<T>>& grid, int start, int count);
// Every control point of net edge e has the point index of its first one;
// true also for fewer than two points.
template <class T>
bool IsGridEdgSingularFnc(const ObjectGrid<PntPw<T>>& grid, e_Edg4 e);
// Cumulative chord lengths over a grid of point indices: x down the rows,
// y along each row. An index outside pts counts as the origin.
template <class T>
void CalculateDistancesFromPntGrid(DynamicGrid<Vec2<T>>& out, const Points<T>& pnts, const DynamicGrid<int>& idx);
