#pragma once
// CornerSurface<T, N>: what triangles (N = 3) and quads (N = 4) share. The
// surface is N corner references, one loop of N straight edges, edge e from
// corner e to corner (e + 1) mod N, and the point (edg, pnt) of the walks is
// corner (edg + pnt) mod N. Orient() is clockwise (0) for both. A record
// holds the element header and per corner the point index and the UV
// interval (three int32); positions come from the point container.
//
// Topology records are taken modulo N, so a record outside the element
// names some corner rather than memory past the corners.

#include "foundation/containers/StaticArray.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/Element.h"

template <class T, int N>
class CornerSurface : public LinearSurface<T> {
 public:
  StaticArray<PntP<T>, N, N> corners;

  explicit CornerSurface(const Points<T>& pts, st_GCorePolygon* hostPol = nullptr)
      : LinearSurface<T>(pts, hostPol) {}

  // Corner of the walk point (edg, pnt).
  static int Corner(int edg, int pnt) { return ((edg + pnt) % N + N) % N; }
  const PntP<T>& C(int k) const { return corners.items[((k % N) + N) % N]; }
  PntP<T>& CM(int k) { return corners.items[((k % N) + N) % N]; }

  // ----------------------------------------------------- element slots
  void Copy(const Element<T>& src) override;
  void RefreshBox() override;
  void RemapPntLegacy(Remap<T>& remap) override;
  bool IterElemP(PntTopo& pt) const override;
  bool IterElemPnt(PntTopo& pt) const override { return IterElemLpEdgPnt(pt); }
  bool IterTpEdgPnt(PntTopo& pt) const override { return IterEdgPnt(pt); }
  bool IterTpEdgPntRev(PntTopo& pt) const override { return IterEdgPntRev(pt); }
  bool IterEdgPnt(PntTopo& pt) const override;
  bool IterEdgPntRev(PntTopo& pt) const override;
  bool IterElemEdgPnt(PntTopo& pt) const override;
  using Element<T>::IterElemEdgPnt;
  bool IterElemEdgPntRev(PntTopo& pt) const override;
  bool IterElemTpEdgPnt(PntTopo& pt) const override { return IterElemEdgPnt(pt); }
  bool IterElemLpEdgPnt(PntTopo& pt) const override { return IterElemP(pt); }
  bool IterElemUV(PntTopo& pt) const override { return IterElemLpEdgPnt(pt); }
  bool IterElemEdgFwd(EdgTopo& e) const override;
  bool IterElemEdgRev(EdgTopo& e) const override;
  int CalcPRefCount() const override { return N; }
  void CalcIsoPnt(Vec3<T>& out, const PntTopo& pt) const override { out = C(Corner(pt.edg, pt.pnt)).cp; }
  BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const override;
  BaseSegment<T>* CalcSEdgSeg(const SurfEdgTopo& e) const override;
  // Null for a pick that names no edge of this element.
  BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const override;
  T CalcEdgIsoT(const PntTopo& pt) const override { return pt.pnt == 0 ? T(0) : T(1); }
  Range<T> CalcEdgRangeT(const EdgTopo&) const override { return Range<T>(T(0), T(1)); }
  using Element<T>::CalcEdgTan;
  void CalcEdgTan(BRay<T>& out, const EdgTopo& e, e_TanPos pos) const override;
  bool CalcEdgIsoTan(BRay<T>& out, const PntTopo& pt) const override;
  void CalcMid(Vec3<T>& out) const override;
  bool CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elem,
                T thresh) const override;
  GeomPick<T>* CalcSurfPick(int elem) const override;
  GeomPick<T>* CalcSurfEdgPick(const EdgTopo& e) const override;
  bool IsEdgClosed(const EdgTopo&) const override { return false; }
  bool IsEdgClosedLocked(const EdgTopo&) const override { return false; }
  bool IsEqual(const Element<T>& o) const override;
  // Header, then per corner point index, UV start, UV count.
  bool Export(MemBlockW& out) const override;
  // Fails, leaving the element as it was, on a short stream, a point index
  // outside the point container, or a UV interval outside its UV entries.
  bool Import(MemBlockR& in, double version) override;
  void Draw(BaseViewport<T>& vp, e_Col col) const override;
  void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, e_Col col, const char* text) const override;
  void Log(const char*, int) const override {}
  e_CwAcw Orient() const override { return CwAcw_Cw; }
  int Pnt(const PntTopo& pt) const override { return C(Corner(pt.edg, pt.pnt)).pnt; }
  const PRef<T>& PC(const PntTopo& pt) const override { return C(Corner(pt.edg, pt.pnt)); }
  PRef<T>& PM(const PntTopo& pt) override { return CM(Corner(pt.edg, pt.pnt)); }
  const Interval& Uv(const PntTopo& pt) const override { return C(Corner(pt.edg, pt.pnt)).uv; }
  int EdgCount(int) const override { return N; }
  int EdgPntCount(const EdgTopo&) const override { return 2; }
  int EdgPntTpCount(const EdgTopo&) const override { return 2; }
  int EdgDegree(const EdgTopo&) const override { return 1; }

  // ----------------------------------------------------- surface slots
  void RefreshNoPnt(NewPntCnt& cnt) override;
  void RefreshNoPnt(Points<T>& pts) override;
  // Corners 1..N-1 in reverse order; corner 0 stays first.
  void FlipNorm() override;
  // The last corner becomes corner 0 (the argument is not used).
  void ShiftEdg(int) override;
  // CalcSurfNormFnc of corners 0, 1 and the third corner (2 for a
  // triangle, 3 for a quad), angle tolerance 0.001.
  bool CalcSurfNorm(Vec3<T>& n) const override;
  // Corner 0 towards corner 1; false only for an exactly zero direction.
  bool CalcSurfRayI(BRay<T>& ray) const override;
  // Where the ray line meets the surface. Seen along the ray (the frame of
  // CalcProjCSys), an edge passing within tol of the ray answers its point
  // nearest the ray (the first such edge for a triangle; for a quad the
  // vertex or edge IsZeroPntInPol2dFnc names); otherwise a ray through the
  // inside answers its crossing with the plane, from either side. The foot
  // gets that point and its distance from the ray's origin; its (u, v) are
  // left as they were. False, the foot untouched, when the ray passes
  // further than tol from the corners' bounding sphere, misses the surface,
  // meets it only behind its origin (by more than tol: a pick ray is a half
  // line), the surface has no normal or no reference ray, the ray has no
  // direction, or the ray, tol (which must be 0 or more) or a corner is not
  // a number.
  bool IterateRay(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, T tol) const override;

 protected:
  // c on point index of pts: its position (the origin for an index outside
  // pts), state -1, no UV.
  static void SetCornerOnPoint(PntP<T>& c, const Points<T>& pts, int index) {
    c.pnt = index;
    c.state = -1;
    c.uv = Interval();
    c.cp = index >= 0 && index < pts.pnt.count ? pts.pnt.items[index].pos : Vec3<T>();
  }
  // The corner whose leg from corner 0 spans the normal with corner 1.
  static constexpr int kThird = N == 3 ? 2 : 3;
  // Whether the event's viewport point lies on the projected face.
  virtual bool IsVptInFace(const Vec2<T>& p, const Vec2<T> (&corner)[N], T thresh) const = 0;
  // The face bits of the snap mask.
  static constexpr f_SnapMask kFaceMask = N == 3 ? 0x1000 : 0x3000;
};
