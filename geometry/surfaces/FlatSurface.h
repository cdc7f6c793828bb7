#pragma once
// FlatSurface<T>: the planar surface bounded by curve loops (element type 5):
// loop 0 the outer boundary, loops 1.. the holes, each a closed curve over
// the object's shared points, owned by the surface. Island h is loop h, edge
// e of it is segment e of that curve, and a walk point names a control point
// of that segment. Almost every element operation forwards to the loops.
//
// Record: element header, int32 orientation (from 2018.4947 on), int32 loop
// count, then per loop int32 element type (always 1) and the curve record.
// The reader fails on a short stream, a negative loop count or one beyond
// the bytes left, a loop type other than 1 and a curve record its reader
// refuses; the loops read before the failure stay in the surface.
//
// Queries that need loop 0 answer false or do nothing on a surface without
// loops; walk records name loops and edges modulo their counts.

#include "foundation/containers/Container.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/Interval.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/Element.h"

template <class T>
class BaseCurve;

template <class T>
class FlatSurface : public Surface<T> {
 public:
  std::int32_t orientation = CwAcw_None;
  Container<BaseCurve<T>> loops;  // owned

  // No loops, orientation -1.
  explicit FlatSurface(const Points<T>& pts, st_GCorePolygon* hostPol = nullptr);
  // Takes ownership of outer (null for none) as loop 0; box set.
  FlatSurface(const Points<T>& pts, BaseCurve<T>* outer, const e_CwAcw& orient);
  // One closed curve of line segments per loop of s; orientation s.Orient().
  FlatSurface(const Points<T>& pts, const LinearSurface<T>& s);
  ~FlatSurface() override;

  // Loop ih (modulo the loop count) and its segment e (modulo its count);
  // null when there is none.
  const BaseCurve<T>* Loop(int ih) const;
  const BaseSegment<T>* Seg(int ih, int e) const;
  BaseSegment<T>* SegM(int ih, int e);

  // ----------------------------------------------------- element slots
  Element<T>* Clone(const Points<T>& pts) const override;
  void Copy(const Element<T>& src) override;
  void RefreshOverlapP() override;
  void RefreshBox() override;
  void RemapPntLegacy(Remap<T>& remap) override;
  bool EditEdg(const RemEdgTopo& rem) override;
  void ShrinkEdg() override;
  void NormalizeKnot() override;
  void NormalizeKnot(const EdgTopo& e) override;
  void CalcOverlapPT(PntTopo& out, const PntTopo& in) const override;
  bool IterElemP(PntTopo& pt) const override;
  bool IterElemPnt(PntTopo& pt) const override { return IterElemLpEdgPnt(pt); }
  bool IterTpEdgPnt(PntTopo& pt) const override;
  bool IterTpEdgPntRev(PntTopo& pt) const override;
  bool IterEdgPnt(PntTopo& pt) const override;
  bool IterEdgPntRev(PntTopo& pt) const override;
  bool IterElemEdgPnt(PntTopo& pt) const override { return IterElemP(pt); }
  using Element<T>::IterElemEdgPnt;
  bool IterElemEdgPntRev(PntTopo& pt) const override;
  bool IterElemTpEdgPnt(PntTopo& pt) const override;
  bool IterElemLpEdgPnt(PntTopo& pt) const override;
  bool IterElemUV(PntTopo& pt) const override { return IterElemLpEdgPnt(pt); }
  bool IterElemEdgFwd(EdgTopo& e) const override;
  bool IterElemEdgRev(EdgTopo& e) const override;
  bool IterIhEdgFwd(EdgTopo& e) const override;
  bool IterIhEdgRev(EdgTopo& e) const override;
  int CalcPRefCount() const override;
  void CalcIsoPnt(Vec3<T>& out, const PntTopo& pt) const override;
  BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const override;
  BaseSegment<T>* CalcSEdgSeg(const SurfEdgTopo& e) const override;
  BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const override;
  T CalcEdgIsoT(const PntTopo& pt) const override;
  Range<T> CalcEdgRangeT(const EdgTopo& e) const override;
  // At t, or, on an edge seen against Orient(), at end - (t - start) with
  // the direction negated.
  void CalcEdgTan(BRay<T>& out, const SurfEdgTopo& e, T t) const override;
  void CalcEdgTan(BRay<T>& out, const EdgTopo& e, e_TanPos pos) const override;
  bool CalcEdgIsoTan(BRay<T>& out, const PntTopo& pt) const override;
  // Control points within thresh pixels (mask 0x800), else edge feet
  // within reach (0x400), else, in a free view only, the face (0x80) where
  // the event ray meets the plane inside the outer loop and outside every
  // hole.
  bool CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elem,
                T thresh) const override;
  GeomPick<T>* CalcSurfPick(int elem) const override;
  GeomPick<T>* CalcSurfEdgPick(const EdgTopo& e) const override;
  bool IsPtOverlap(const PntTopo& pt) const override;
  bool IsEdgClosed(const EdgTopo& e) const override;
  bool IsEdgClosedLocked(const EdgTopo& e) const override;
  bool IsEdgSeg(const EdgTopo&) const override { return true; }
  bool IsEdgKnot(const EdgTopo& e) const override;
  bool IsEqual(const Element<T>& o) const override;
  bool Import(MemBlockR& in, double version) override;
  bool Export(MemBlockW& out) const override;
  void Draw(BaseViewport<T>& vp, e_Col col) const override;
  void DrawIso(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const override;
  void DrawCp(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const override;
  void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, e_Col col, const char* text) const override;
  void DrawEdgCp(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize brush, e_Col col) const override;
  // At each span boundary of a curved edge, a tick size pixels long
  // pointing into the surface; nothing for a line or without a normal.
  void DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const override;
  // The knot values of a curved edge, each beside its knot on the inner
  // side, side pixels away; a periodic edge's closing knot once.
  void DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int side, e_Col col) const override;
  void Log(const char* name, int i) const override;
  int Type() const override { return ElemType_FlatSurface; }
  f_Elem Flag() const override { return 0x20; }
  f_SnapMask SurfSNapMask() const override { return 0x80; }
  e_CwAcw Orient() const override { return static_cast<e_CwAcw>(orientation); }
  int Pnt(const PntTopo& pt) const override;
  const PRef<T>& PC(const PntTopo& pt) const override;
  PRef<T>& PM(const PntTopo& pt) override;
  const Interval& Uv(const PntTopo& pt) const override;
  int EdgCount(int ih) const override;
  int EdgPntCount(const EdgTopo& e) const override;
  int EdgPntTpCount(const EdgTopo& e) const override;
  int EdgDegree(const EdgTopo& e) const override;
  const BaseSegment<T>* EdgSeg(const PntTopo& pt) const override { return Seg(pt.ih, pt.edg); }
  const BaseSegment<T>* EdgSeg(const EdgTopo& e) const override { return Seg(e.ih, e.edg); }
  int IhCount() const override { return loops.count; }

  // ----------------------------------------------------- surface slots
  void RefreshNoPnt(NewPntCnt& cnt) override;
  void RefreshNoPnt(Points<T>& pts) override;
  // Every loop reversed; the stored orientation stays as it is.
  void FlipNorm() override;
  // The segments of loop 0 rotate by one (the last becomes the first); the
  // argument is not used.
  void ShiftEdg(int) override;
  // The outer curve's plane normal; false without loops.
  bool CalcSurfNorm(Vec3<T>& n) const override;
  // Control point 0 of the outer curve's first segment towards its control
  // point 1; false without loops or for an exactly zero direction.
  bool CalcSurfRayI(BRay<T>& ray) const override;

  // ------------------------------------------------------- its own

  // Takes src's orientation and appends a clone of each of src's loops over
  // this surface's points; fields and loops already here stay.
  void CopyFSur(const FlatSurface& src);
  // Fills the thread's 2-D buffer with the outer loop's loop points in
  // order, its closing point last, in the 2-D system of the first two
  // control points and the normal; untouched without loops or normal.
  void AllocIslandCp2dBuff() const;
  // The boundary sampled for freezing: per loop an interval of pts, per
  // edge the interval of its n points a span (1 for a segment of fewer than
  // 3 control points), each segment's last point left out; an open
  // segment's interval reaches one further, onto the next edge's first
  // point. A loop that gets no points has no interval.
  void CalcFreezeLoop(DynamicArray<Interval>& loopIv, DynamicArray<Interval>& edgeIv, ObjectArray<PntP<T>>& pts,
                      int n) const;
  // One loop of exactly four edges, each a segment of two control points.
  bool IsQuad() const;
  // seg (owned from now on; reversed when se runs against Orient()) takes
  // the place of the segment at (se.ih, se.edg). False, seg deleted, for a
  // place the surface does not have.
  bool ReplaceEdg(BaseSegment<T>* seg, const SurfEdgTopo& se);
};
