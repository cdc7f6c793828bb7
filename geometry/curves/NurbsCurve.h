#pragma once
// The curve element: BaseCurve<T>, the abstract chain of segments, and
// NurbsCurve<T>, the one concrete curve, which owns its segments. Every
// segment is one edge (edge index = segment index, island 0); consecutive
// segments share their joint point. Control points name points of the
// object's shared Points<T> by index; a curve owns no points.
//
// The curve record: the element header, int32 segment count, then per
// segment its int32 type code (0 line, 1 Bezier, 2 NURBS) and its record.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Element.h"

template <class T>
class BBox2D;
template <class V, class S>
class VectorArray;

template <class T>
class BaseCurve : public Element<T> {
 public:
  // The chain is closed: its last control point is its first one's point,
  // or it is one segment that is itself periodic or locked.
  bool closed = false;

  using Element<T>::Element;

  // ------------------------------------------ slots added after the element's

  virtual void RefreshBoxRecur() = 0;
  // Takes ownership of s, grows the box by its box, appends it (a full
  // container grows by step); answers its index. closed is not touched.
  virtual int MoveSegBB(BaseSegment<T>* s, int step) = 0;
  virtual void Reverse() = 0;
  virtual void FlipNorm() = 0;
  virtual bool CalcPrevShaPnt(PntEdgI& out, int seg, int k, bool closedChain) const = 0;
  virtual bool CalcClosedLocked() const = 0;
  virtual void CalcPnt(Vec3<T>& out, int seg, T t) const = 0;
  virtual bool CalcSurfNorm(Vec3<T>& out) const = 0;
  virtual bool CalcCSys(CSys<T>& out) const = 0;
  virtual int SegCount() const = 0;
  virtual const Container<BaseSegment<T>>& Seg() const = 0;
  virtual Container<BaseSegment<T>>& SegM() = 0;

  // The last control-point reference of the last segment; needs a segment.
  const PRef<T>& LastP() const;
};

template <class T>
class NurbsCurve : public BaseCurve<T> {
 public:
  Container<BaseSegment<T>> segs;  // the chain, owned

  // Empty and open.
  explicit NurbsCurve(const Points<T>& pts, st_GCorePolygon* hostPol = nullptr);
  // first (owned; may be null for none) then closed = closedCur.
  NurbsCurve(const Points<T>& pts, BaseSegment<T>* first, bool closedCur);
  // AllocPolyLine(idx, closedCur).
  NurbsCurve(const Points<T>& pts, const DynamicArray<int>& idx, bool closedCur);
  // Moves every segment of src in (src's slots emptied), closed =
  // closedCur, the box recomputed.
  NurbsCurve(const Points<T>& pts, Container<BaseSegment<T>>& src, bool closedCur);

  // ------------------------------------------------------- element slots

  NurbsCurve* Clone(const Points<T>& pts) const override;
  // src must be a curve (Type() 1); anything else is ignored.
  void Copy(const Element<T>& src) override;
  // Box not set, bubble stale, every segment deleted; closed stays.
  void Reset() override;
  void RefreshClosed() override;
  void RefreshOverlapP() override;
  // The union of the segment boxes as they stand; nothing for no segment.
  void RefreshBox() override;
  // The curve bubble from the box, then every segment's from its own box.
  void RefreshBubble(const e_PAxis& axis) override;
  void RemapPntLegacy(Remap<T>& remap) override;
  bool EditEdg(const RemEdgTopo& rem) override;
  // Drops the empty slots, keeping the order.
  void ShrinkEdg() override;
  void NormalizeKnot() override;
  void NormalizeKnot(const EdgTopo& e) override;
  void CalcOverlapPT(PntTopo& out, const PntTopo& in) const override;
  bool IterElemP(PntTopo& pt) const override;
  bool IterElemPnt(PntTopo& pt) const override;
  bool IterTpEdgPnt(PntTopo& pt) const override;
  bool IterTpEdgPntRev(PntTopo& pt) const override;
  bool IterEdgPnt(PntTopo& pt) const override;
  bool IterEdgPntRev(PntTopo& pt) const override;
  bool IterElemEdgPnt(PntTopo& pt) const override;
  bool IterElemEdgPntRev(PntTopo& pt) const override;
  using Element<T>::IterElemEdgPnt;
  bool IterElemTpEdgPnt(PntTopo& pt) const override;
  // Each joint once; an open curve's last point too, a closed curve's start
  // once.
  bool IterElemLpEdgPnt(PntTopo& pt) const override;
  // A curve has no UV points: false at once.
  bool IterElemUV(PntTopo& pt) const override;
  bool IterElemEdgFwd(EdgTopo& e) const override;
  bool IterElemEdgRev(EdgTopo& e) const override;
  int CalcPRefCount() const override;
  void CalcIsoPnt(Vec3<T>& out, const PntTopo& pt) const override;
  BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const override;
  BaseSegment<T>* CalcSEdgSeg(const SurfEdgTopo& e) const override;
  BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const override;
  T CalcEdgIsoT(const PntTopo& pt) const override;
  Range<T> CalcEdgRangeT(const EdgTopo& e) const override;
  // At t of the segment, or, when Orient() differs from e's sense, at the
  // mirrored parameter with the direction negated.
  void CalcEdgTan(BRay<T>& out, const SurfEdgTopo& e, T t) const override;
  void CalcEdgTan(BRay<T>& out, const EdgTopo& e, e_TanPos pos) const override;
  bool CalcEdgIsoTan(BRay<T>& out, const PntTopo& pt) const override;
  // Origin the segment's middle point, zero direction; true.
  bool CalcEdgMidPerpIn(BRay<T>& out, const EdgTopo& e) const override;
  // The first segment's middle point; nothing for an empty curve.
  void CalcMid(Vec3<T>& out) const override;
  bool CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elem,
                T thresh) const override;
  GeomPick<T>* CalcSurfPick(int) const override { return nullptr; }
  GeomPick<T>* CalcSurfEdgPick(const EdgTopo&) const override { return nullptr; }
  bool IsPtOverlap(const PntTopo& pt) const override;
  bool IsEdgClosed(const EdgTopo& e) const override;
  bool IsEdgClosedLocked(const EdgTopo& e) const override;
  bool IsEdgSeg(const EdgTopo&) const override { return true; }
  bool IsEdgKnot(const EdgTopo& e) const override;
  bool IsIhClosedLocked() const override { return this->closed; }
  bool IsEqual(const Element<T>& o) const override;
  // The curve record. The reader refuses a segment count that is negative
  // or needs more bytes than are left, an unknown type code, a segment
  // record its kind refuses, a segment without control points and a
  // control point that names no point of the set (-1 included, which a
  // lone segment record allows); the segments read before a failure stay,
  // closed and the box then are not refreshed.
  bool Import(MemBlockR& in, double version) override;
  bool Export(MemBlockW& out) const override;
  void Draw(BaseViewport<T>& vp, e_Col col) const override;
  void DrawIso(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const override;
  void DrawCp(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const override;
  void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, e_Col col, const char* text) const override;
  void DrawEdgCp(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize brush, e_Col col) const override;
  void DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const override;
  void DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int side, e_Col col) const override;
  void Log(const char* name, int i) const override;
  int Type() const override { return ElemType_Curve; }
  f_Elem Flag() const override { return f_Elem(1) << ElemType_Curve; }
  f_SnapMask SurfSNapMask() const override { return 0; }
  int Pnt(const PntTopo& pt) const override;
  const PRef<T>& PC(const PntTopo& pt) const override;
  PRef<T>& PM(const PntTopo& pt) override;
  // The point index taken modulo the segment's TpCount().
  const PRef<T>& TpPC(const PntTopo& pt) const override;
  PRef<T>& TpPM(const PntTopo& pt) override;
  const Interval& Uv(const PntTopo& pt) const override;
  int EdgCount(int) const override { return segs.count; }
  int EdgPntCount(const EdgTopo& e) const override;
  int EdgPntTpCount(const EdgTopo& e) const override;
  int EdgDegree(const EdgTopo& e) const override;
  const BaseSegment<T>* EdgSeg(const PntTopo& pt) const override;
  const BaseSegment<T>* EdgSeg(const EdgTopo& e) const override;

  // --------------------------------------------------------- curve slots

  void RefreshBoxRecur() override;
  int MoveSegBB(BaseSegment<T>* s, int step) override;
  void Reverse() override;
  void FlipNorm() override { Reverse(); }
  bool CalcPrevShaPnt(PntEdgI& out, int seg, int k, bool closedChain) const override;
  bool CalcClosedLocked() const override;
  void CalcPnt(Vec3<T>& out, int seg, T t) const override;
  bool CalcSurfNorm(Vec3<T>& out) const override;
  bool CalcCSys(CSys<T>& out) const override;
  int SegCount() const override { return segs.count; }
  const Container<BaseSegment<T>>& Seg() const override { return segs; }
  Container<BaseSegment<T>>& SegM() override { return segs; }

  // ------------------------------------------------------ building

  void MoveSegBB(Container<BaseSegment<T>>& src, bool closedCur);
  // A line from point a to point b (of the curve's points) appended; from
  // the second segment on closed = CalcClosedLocked(). Answers its index.
  int AddLineSeg(int a, int b, int step);
  // Lines idx[j] -> idx[j + 1], and idx[m - 1] -> idx[0] when closed.
  void AllocPolyLine(const DynamicArray<int>& idx, bool closedCur);
  // One NURBS segment interpolating pts at chord-length parameters, its
  // control points given new points of p; nothing appended when the
  // interpolation fails.
  void AllocInterp(Points<T>& p, const VectorArray<Vec3<T>, T>& pts, int degree, bool closedCur);
  // A new curve over p of src's segments frozen into n lines per span, its
  // points numbered by cnt; the caller owns it.
  static NurbsCurve* CreateFreezeCur(const Points<T>& p, NewPntCnt& cnt, const BaseCurve<T>& src, int n);
  // Closes an open chain with a line back to its start; false when closed
  // already, empty, or one segment of two control points.
  bool CloseCurve();
  // Makes the last segment end on the first one's start point.
  bool LockCurve();
  // closed, one segment, and that segment periodic.
  bool IsClosed() const;

  // ---------------------------------------------- whole-curve visits

  bool IsNaN() const;
  void ClearPnt();
  void PntAddLegacy(int d);
  void ReAllocLength();
  void WangSumF32_Pw(std::uint32_t& hash) const;
  void CopyNCur(const NurbsCurve& src);

  // ---------------------------------------------- boxes and edits

  // Every segment's tight box; the union from the empty box, set even
  // without segments.
  void RefreshBoxFit();
  void Box2DFit(BBox2D<T>& out, const CSys<T>& cs) const;
  void Move(const Vec3<T>& v);
  void TransfCsToWorld(const CSys<T>& cs);
  void Flatten2D();
  void MirrorX(T x0);
  void MirrorY(T y0);
  bool DeleteSingularSeg();
  void SetSegId123(int first);
  int FindSegI(int id) const;
  bool MergeCurPnts(T tol);
  bool MergeCurPnts(const NurbsCurve& other, T tol);
  // n copies of an open curve along its own chord; false for n < 2 or a
  // closed curve. The result names no points.
  bool Multiply(int n);
  // Moves the point that control point k of segment seg names (new: its
  // position; unchanged: its position and state 2); false for a point
  // already merged or modified, or an index outside pts or the curve.
  bool DragCP(Points<T>& pts, int seg, int k, const Vec3<T>& pos, e_PAxis axis);

  // ---------------------------------------------------------- queries

  bool IsValidCount() const;
  bool IsPolyLine() const;
  int CalculateMaxPntCount() const;
  // Each distinct point index once, in chain order (a closed curve lists
  // its start once).
  void ExportPnt(DynamicArray<int>& out) const;
  // -1 for an empty curve.
  int CalcLastPntI(e_FwdRev dir) const;
  void CalcEndTan(BRay<T>& out) const;
  bool IsCurveEqual(const NurbsCurve& other, T tol) const;

 private:
  void DeleteSegs();
};
