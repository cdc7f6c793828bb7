#pragma once
// PolygonIsland<T>: the planar straight-edged face with holes (element type
// 4). Loops are runs {start, count} of one corner array: loop 0 the outer
// contour, loops 1.. the holes, running against it. Edge e of loop h goes
// from corner start + e to corner start + (e + 1) mod count; the walk point
// (h, e, p) is corner start + (e + p) mod count. Only loop 0 decides the
// box, the normal and the reference ray.
//
// Records: element header, int32 orientation (from 2018.4947 on), int32 loop
// count, per loop int32 start and count, int32 corner count, per corner
// int32 point index, UV start and UV count. The reader fails, leaving the
// island as it was, on a short stream, a negative count or one beyond the
// bytes left, loops that do not tile the corners, a point index outside the
// point container or a UV run outside its UV entries.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/Interval.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/Element.h"

template <class T>
class PolygonIsland : public LinearSurface<T> {
 public:
  std::int32_t orientation = CwAcw_None;
  DynamicArray<Interval> loops;
  ObjectArray<PntP<T>> corners;

  // No loops, no corners, orientation -1.
  explicit PolygonIsland(const Points<T>& pts, st_GCorePolygon* hostPol = nullptr);
  // One loop over copies of refs (state, point, UV, position); box set.
  PolygonIsland(const Points<T>& pts, st_GCorePolygon* pol, const Container<PRef<T>>& refs,
                e_CwAcw orient);

  // The corner of walk point (ih, edg, pnt); loops and places are taken
  // modulo their counts, so a record outside the island names some corner.
  int Corner(int ih, int edg, int pnt) const;
  const PntP<T>& C(int ih, int edg, int pnt) const { return corners.items[Corner(ih, edg, pnt)]; }

  // ----------------------------------------------------- element slots
  Element<T>* Clone(const Points<T>& pts) const override;
  void Copy(const Element<T>& src) override;
  // Box of the outer loop's cached positions; with fewer than 3 corners a
  // box that overlaps nothing (min the largest double, max its negative).
  void RefreshBox() override;
  void RemapPntLegacy(Remap<T>& remap) override;
  bool IterElemP(PntTopo& pt) const override;
  bool IterElemPnt(PntTopo& pt) const override { return IterElemP(pt); }
  bool IterElemLpEdgPnt(PntTopo& pt) const override { return IterElemP(pt); }
  bool IterElemUV(PntTopo& pt) const override { return IterElemP(pt); }
  bool IterTpEdgPnt(PntTopo& pt) const override { return IterEdgPnt(pt); }
  bool IterTpEdgPntRev(PntTopo& pt) const override { return IterEdgPntRev(pt); }
  bool IterEdgPnt(PntTopo& pt) const override;
  bool IterEdgPntRev(PntTopo& pt) const override;
  bool IterElemEdgPnt(PntTopo& pt) const override;
  using Element<T>::IterElemEdgPnt;
  bool IterElemEdgPntRev(PntTopo& pt) const override;
  bool IterElemTpEdgPnt(PntTopo& pt) const override { return IterElemEdgPnt(pt); }
  bool IterElemEdgFwd(EdgTopo& e) const override;
  bool IterElemEdgRev(EdgTopo& e) const override;
  bool IterIhEdgFwd(EdgTopo& e) const override;
  bool IterIhEdgRev(EdgTopo& e) const override;
  int CalcPRefCount() const override { return corners.count; }
  void CalcIsoPnt(Vec3<T>& out, const PntTopo& pt) const override { out = C(pt.ih, pt.edg, pt.pnt).cp; }
  BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const override;
  BaseSegment<T>* CalcSEdgSeg(const SurfEdgTopo& e) const override;
  // Null for a pick that names no edge of this island.
  BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const override;
  T CalcEdgIsoT(const PntTopo& pt) const override { return pt.pnt == 0 ? T(0) : T(1); }
  Range<T> CalcEdgRangeT(const EdgTopo&) const override { return Range<T>(T(0), T(1)); }
  using Element<T>::CalcEdgTan;
  void CalcEdgTan(BRay<T>& out, const EdgTopo& e, e_TanPos pos) const override;
  bool CalcEdgIsoTan(BRay<T>& out, const PntTopo& pt) const override;
  // Corners within thresh pixels (mask 0x8000), else edges (0x4000), loop
  // by loop, else the face (0x1000): the event inside an odd number of the
  // projected loops (a loop whose edge is within thresh does not count) and
  // its ray meeting the plane through corner 0. A corner pick names the
  // corner's own loop and its edge in that loop.
  bool CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elem,
                T thresh) const override;
  GeomPick<T>* CalcSurfPick(int elem) const override;
  GeomPick<T>* CalcSurfEdgPick(const EdgTopo& e) const override;
  bool IsEdgClosed(const EdgTopo&) const override { return false; }
  bool IsEdgClosedLocked(const EdgTopo&) const override { return false; }
  bool IsEqual(const Element<T>& o) const override;
  bool Export(MemBlockW& out) const override;
  bool Import(MemBlockR& in, double version) override;
  void Draw(BaseViewport<T>& vp, e_Col col) const override;
  void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, e_Col col, const char* text) const override;
  void Log(const char*, int) const override {}
  int Type() const override { return ElemType_PolygonIsland; }
  f_Elem Flag() const override { return 0x10; }
  f_SnapMask SurfSNapMask() const override { return 0x1000; }
  e_CwAcw Orient() const override { return static_cast<e_CwAcw>(orientation); }
  int Pnt(const PntTopo& pt) const override { return C(pt.ih, pt.edg, pt.pnt).pnt; }
  const PRef<T>& PC(const PntTopo& pt) const override { return C(pt.ih, pt.edg, pt.pnt); }
  PRef<T>& PM(const PntTopo& pt) override { return corners.items[Corner(pt.ih, pt.edg, pt.pnt)]; }
  const Interval& Uv(const PntTopo& pt) const override { return C(pt.ih, pt.edg, pt.pnt).uv; }
  int EdgCount(int ih) const override;
  int EdgPntCount(const EdgTopo&) const override { return 2; }
  int EdgPntTpCount(const EdgTopo&) const override { return 2; }
  int EdgDegree(const EdgTopo&) const override { return 1; }
  int IhCount() const override { return loops.count; }

  // ----------------------------------------------------- surface slots
  void RefreshNoPnt(NewPntCnt& cnt) override;
  void RefreshNoPnt(Points<T>& pts) override;
  // Orientation 0 <-> 1 (-1 becomes 0); the outer loop's corners after its
  // first reversed, every hole reversed whole. Nothing without loops.
  void FlipNorm() override;
  // The corners of loop ih rotate by one: its last corner becomes its first.
  void ShiftEdg(int ih) override;
  // CalcSurfNormFnc of the outer loop's first, second and last corners
  // (0.001); false with fewer than 3 outer corners.
  bool CalcSurfNorm(Vec3<T>& n) const override;
  // First towards second outer corner; false only for an exactly zero
  // direction (or fewer than 2 outer corners).
  bool CalcSurfRayI(BRay<T>& ray) const override;
  // pts indexed like the corner array: inside the outer loop and outside
  // every hole (a point within tol of a hole's edge is not outside it).
  bool IsPntInSurface(const DynamicArray<Vec2<T>>& pts, const Vec2<T>& p, T tol) const override;

  // ------------------------------------------------------- its own

  // Fills the thread's 2-D buffer (Element::Pnt2dBuffM) with the loop
  // points' positions in the island's 2-D system, indexed by point index:
  // origin the first outer point, x towards the second, y = unit(x x n).
  // Corners whose point index lies outside the point container are skipped.
  // Emptied when there is no outer loop of 3 corners or no normal.
  DynamicArray<Vec2<T>>& AllocPolPnt2dBuff() const;
  // The same for the listed point indices with a given normal; the buffer
  // is sized to the point container but not emptied. Fewer than 3 indices,
  // or a first or second index outside the container, empty it.
  DynamicArray<Vec2<T>>& AllocPolPnt2dBuff(const DynamicArray<int>& indices, const Vec3<T>& n) const;
  // The buffer entry of a corner's point: of the outer loop, of hole h
  // (loop h + 1), of loop ih. (0, 0) for a corner, loop or point index the
  // buffer does not hold.
  Vec2<T> IslandPos2d(int k) const { return IhPos2d(0, k); }
  Vec2<T> HolePos2d(int h, int k) const { return IhPos2d(h + 1, k); }
  Vec2<T> IhPos2d(int ih, int k) const;
  // Appends every corner's point index in corner order.
  void ExportPnt(DynamicArray<int>& out) const;
  // Splits a single-loop island of more than 3 corners into convex quads
  // and triangles appended to out (the caller owns them); false with holes,
  // 3 corners or fewer, no surface frame, or no piece made. tol is unused.
  bool CalcQuad(const Points<T>& pts, Container<Element<T>>& out, T tol) const;
};
