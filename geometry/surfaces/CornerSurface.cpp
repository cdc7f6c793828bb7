#include "geometry/surfaces/CornerSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/math/CSys.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/streams/MemBlock.h"
#include "foundation/text/DynamicString.h"
#include "geometry/BaseViewport.h"
#include "geometry/EventPick.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Remap.h"
#include "geometry/surfaces/SurFoot.h"

template <class T, int N>
void CornerSurface<T, N>::Copy(const Element<T>& src) {
  this->CopyElem(src);
  if (src.Type() != this->Type()) return;
  corners = static_cast<const CornerSurface&>(src).corners;
}

template <class T, int N>
void CornerSurface<T, N>::RefreshBox() {
  BBox<T>& b = this->box;
  b.min = b.max = corners.items[0].cp;
  for (int k = 1; k < N; ++k) {
    const Vec3<T>& p = corners.items[k].cp;
    for (int i = 0; i < 3; ++i) {
      if (p[i] < b.min[i]) b.min[i] = p[i];
      if (p[i] > b.max[i]) b.max[i] = p[i];
    }
  }
  b.isSet = true;
  this->bubble.axis = -1;
}

template <class T, int N>
void CornerSurface<T, N>::RemapPntLegacy(Remap<T>& remap) {
  if (!remap.dst || !remap.src) return;
  for (int k = 0; k < N; ++k) remap.dst->RemapP(corners.items[k], remap.table, *remap.src, N);
}

template <class T, int N>
bool CornerSurface<T, N>::IterElemP(PntTopo& pt) const {
  if (++pt.edg < N) return true;
  pt.edg = 0;
  return false;
}

template <class T, int N>
bool CornerSurface<T, N>::IterEdgPnt(PntTopo& pt) const {
  if (pt.pnt == 0) {
    pt.pnt = 1;
    return true;
  }
  pt.pnt = 0;
  return false;
}

template <class T, int N>
bool CornerSurface<T, N>::IterEdgPntRev(PntTopo& pt) const {
  if (pt.pnt == 1) {
    pt.pnt = 0;
    return true;
  }
  pt.pnt = 1;
  return false;
}

template <class T, int N>
bool CornerSurface<T, N>::IterElemEdgPnt(PntTopo& pt) const {
  if (++pt.pnt < 2) return true;
  pt.pnt = 0;
  if (++pt.edg < N) return true;
  pt.edg = 0;
  return false;
}

template <class T, int N>
bool CornerSurface<T, N>::IterElemEdgPntRev(PntTopo& pt) const {
  if (pt.pnt > 0) {
    --pt.pnt;
    return true;
  }
  pt.pnt = 1;
  if (pt.edg > 0) {
    --pt.edg;
    return true;
  }
  pt.edg = N - 1;
  return false;
}

template <class T, int N>
bool CornerSurface<T, N>::IterElemEdgFwd(EdgTopo& e) const {
  if (++e.edg < N) return true;
  e.edg = 0;
  return false;
}

template <class T, int N>
bool CornerSurface<T, N>::IterElemEdgRev(EdgTopo& e) const {
  if (e.edg > 0) {
    --e.edg;
    return true;
  }
  e.edg = N - 1;
  return false;
}

template <class T, int N>
BaseSegment<T>* CornerSurface<T, N>::CalcEdgSeg(const EdgTopo& e) const {
  return new LineSegment<T>(C(e.edg), C(e.edg + 1));
}

template <class T, int N>
BaseSegment<T>* CornerSurface<T, N>::CalcSEdgSeg(const SurfEdgTopo& e) const {
  const bool rev = e.dir != CwAcw_None && e.dir != Orient();
  return rev ? new LineSegment<T>(C(e.edg + 1), C(e.edg)) : new LineSegment<T>(C(e.edg), C(e.edg + 1));
}

template <class T, int N>
BaseSegment<T>* CornerSurface<T, N>::CalcEdgSeg(const GeomPick<T>& pick) const {
  const int e = pick.EdgI();
  if (e < 0 || e >= N) return nullptr;
  return new LineSegment<T>(C(e), C(e + 1));
}

template <class T, int N>
void CornerSurface<T, N>::CalcEdgTan(BRay<T>& out, const EdgTopo& e, e_TanPos pos) const {
  out.AlocEdgeTan(C(e.edg).cp, C(e.edg + 1).cp, pos);
}

template <class T, int N>
bool CornerSurface<T, N>::CalcEdgIsoTan(BRay<T>& out, const PntTopo& pt) const {
  CalcIsoPnt(out.origin, pt);
  out.dir = (C(pt.edg + 1).cp - C(pt.edg).cp).Unit();
  return true;
}

template <class T, int N>
void CornerSurface<T, N>::CalcMid(Vec3<T>& out) const {
  Vec3<T> sum;
  for (int k = 0; k < N; ++k) sum += corners.items[k].cp;
  out = sum / static_cast<T>(N);
}

// Corners, then edges, then the face: each stage runs only when the
// stages before it found nothing.
template <class T, int N>
bool CornerSurface<T, N>::CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask,
                                   int elem, T thresh) const {
  Vec3<T> n;
  if (!CalcSurfNorm(n)) return false;
  Vec3<T> vpt[N];
  for (int k = 0; k < N; ++k) ev.CalcPntVpt(vpt[k], corners.items[k].cp);
  const Vec3<T> at = ev.EventVpt();
  const T r2 = thresh * thresh;
  const auto near = [&](const Vec3<T>& v) {
    const T dx = v.x - at.x;
    const T dy = v.y - at.y;
    return dx * dx + dy * dy <= r2;
  };
  int added = 0;
  const auto add = [&](PolPick<T>* pick, const Vec3<T>& point, const Vec3<T>& v) {
    EventPick<T>* ep = ev.CalcGeomEventPick(pick, mask, point, v, n);
    out.items = MoveItemToCont(out.items, out.count, out.capacity, ep, 7);
    ++added;
  };
  if (mask & 0x8000) {
    for (int k = 0; k < N; ++k)
      if (near(vpt[k])) add(new PolPick<T>(elem, 0, k, 0, GeomPick<T>::kUnsetT), corners.items[k].cp, vpt[k]);
  }
  if (added == 0 && (mask & 0x4000)) {
    const BRay<T> ray = ev.EventRay();
    for (int k = 0; k < N; ++k) {
      const Vec3<T>& a = corners.items[k].cp;
      const Vec3<T>& b = C(k + 1).cp;
      const T t = ray.ProjectRayToEdge(a, b);
      if (!(t >= T(0) && t <= T(1))) continue;
      const Vec3<T> p = a + (b - a) * t;
      Vec3<T> v;
      ev.CalcPntVpt(v, p);
      if (near(v)) add(new PolPick<T>(elem, 0, k, -1, t), p, v);
    }
  }
  if (added == 0 && (mask & kFaceMask)) {
    if (!CalcSurfNorm(n)) return false;
    Vec2<T> flat[N];
    for (int k = 0; k < N; ++k) flat[k] = Vec2<T>(vpt[k].x, vpt[k].y);
    if (!IsVptInFace(Vec2<T>(at.x, at.y), flat, thresh)) return false;
    Vec3<T> hit;
    if (!ev.EventRay().IntersectRayPlane(hit, corners.items[0].cp, n)) return false;
    PolPick<T>* pick = new PolPick<T>(elem, -1, -1, -1, GeomPick<T>::kUnsetT);
    pick->foot = hit;
    Vec3<T> v;
    ev.CalcPntVpt(v, hit);
    add(pick, hit, v);
  }
  return added > 0;
}

namespace {

// Distance from the 2-D origin to the segment a-b (a point for a zero-length
// segment).
template <class T>
T DistZeroToSeg(const Vec2<T>& a, const Vec2<T>& b) {
  const Vec2<T> d = b - a;
  const T len2 = d.LenSq();
  const T s = len2 > T(0) ? std::clamp(-a.Dot(d) / len2, T(0), T(1)) : T(0);
  return (a + d * s).Len();
}

}  // namespace

// Seen along the ray, the distance of a surface point from the ray line is
// its 2-D distance from the origin of the projected frame, so the edge and
// inside tests run on the projected corners. The ray-to-edge parameter is
// clamped to the edge, so the answer stays on the edge when the ray passes
// nearest to a corner; an edge running along the ray answers the end the ray
// meets first.
template <class T, int N>
bool CornerSurface<T, N>::IterateRay(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, T tol) const {
  if (!(tol >= T(0)) || !ray.origin.IsFinite() || !ray.dir.IsFinite()) return false;
  const BRay<T> r(ray.origin, ray.dir.Unit());
  if (r.dir.LenSq() == T(0)) return false;
  // The bubble is taken from the corners themselves: the stored one may be
  // stale or a view circle whose radius ignores depth.
  Vec3<T> lo = corners.items[0].cp;
  Vec3<T> hi = lo;
  for (int k = 1; k < N; ++k) {
    const Vec3<T>& p = corners.items[k].cp;
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  }
  if (!lo.IsFinite() || !hi.IsFinite()) return false;
  const Vec3<T> centre = (lo + hi) * T(0.5);
  const T radius = (hi - lo).Len() * T(0.5);
  if (!(r.Dist(centre) - radius <= tol)) return false;

  CSys<T> cs;
  if (!this->CalcProjCSys(cs, r)) return false;
  Vec2<T> c[N];
  for (int k = 0; k < N; ++k) {
    const Vec3<T> d = corners.items[k].cp - cs.origin;
    c[k] = Vec2<T>(d.Dot(cs.I), d.Dot(cs.J));
  }
  // A pick ray is a half line: a foot behind its origin (beyond tol) is no
  // hit.
  const auto inFront = [&r, tol](const Vec3<T>& p) { return (p - r.origin).Dot(r.dir) >= -tol; };
  // The point of edge j nearest the ray; an edge running along the ray
  // answers the end the ray meets first.
  const auto edgeFoot = [this, &r](int j) {
    const Vec3<T>& a = C(j).cp;
    const Vec3<T>& b = C(j + 1).cp;
    T t = r.ProjectRayToEdge(a, b);
    if (t == std::numeric_limits<T>::max()) t = (b - a).Dot(r.dir) < T(0) ? T(1) : T(0);
    t = std::clamp(t, T(0), T(1));
    return a + (b - a) * t;
  };
  int edge = -1;
  bool inside = false;
  if constexpr (N == 3) {
    // An edge near the ray whose foot lies behind the origin does not stop
    // the search: another edge, or the inside, may still lie in front.
    for (int j = 0; j < 3 && edge < 0; ++j)
      if (DistZeroToSeg(c[j], c[(j + 1) % 3]) < tol && inFront(edgeFoot(j))) edge = j;
    if (edge < 0) {
      // Either orientation: a ray from behind sees the corners turn the
      // other way and must hit all the same.
      const bool acw = CalcAcwOrient2dFnc(Vec3<Vec2<T>>(c[0], c[1], c[2]));
      inside = IsPntInTriangleFnc(Vec2<T>(), c[0], c[1], c[2], acw);
    }
  } else {
    int pnt = -1;
    if (!IsZeroPntInPol2dFnc(edge, pnt, Vec4<Vec2<T>>(c[0], c[1], c[2], c[3]), tol * tol)) return false;
    inside = edge < 0;
  }

  Vec3<T> at;
  if (edge >= 0) {
    at = edgeFoot(edge);
  } else {
    if (!inside) return false;
    Vec3<T> n;
    if (!CalcSurfNorm(n)) return false;
    if (!r.IntersectRayPlane(at, corners.items[0].cp, n)) return false;
  }
  if (!inFront(at)) return false;
  foot.pos = at;
  foot.dist = (at - r.origin).Len();
  return true;
}

template <class T, int N>
GeomPick<T>* CornerSurface<T, N>::CalcSurfPick(int elem) const {
  return new PolPick<T>(elem, -1, -1, -1, GeomPick<T>::kUnsetT);
}

template <class T, int N>
GeomPick<T>* CornerSurface<T, N>::CalcSurfEdgPick(const EdgTopo& e) const {
  return new PolPick<T>(e.elem, e.ih, e.edg, 0, GeomPick<T>::kUnsetT);
}

template <class T, int N>
bool CornerSurface<T, N>::IsEqual(const Element<T>& o) const {
  if (o.Type() != this->Type() || o.attr != this->attr) return false;
  const CornerSurface& other = static_cast<const CornerSurface&>(o);
  for (int k = 0; k < N; ++k)
    if (!corners.items[k].IsEqual(other.corners.items[k])) return false;
  return true;
}

template <class T, int N>
bool CornerSurface<T, N>::Export(MemBlockW& out) const {
  if (!Element<T>::Export(out)) return false;
  for (int k = 0; k < N; ++k) {
    const PntP<T>& c = corners.items[k];
    if (!out.WriteNext(c.pnt) || !out.WriteNext(c.uv.start) || !out.WriteNext(c.uv.count)) return false;
  }
  return true;
}

template <class T, int N>
bool CornerSurface<T, N>::Import(MemBlockR& in, double version) {
  const std::int32_t attr = this->attr;
  const std::int32_t sketch = this->sketchColor;
  const auto fail = [&] {
    this->attr = attr;
    this->sketchColor = sketch;
    return false;
  };
  if (!Element<T>::Import(in, version)) return fail();
  const Points<T>& pts = *this->points;
  std::int32_t v[N][3];
  for (int k = 0; k < N; ++k) {
    if (!in.ReadNext(v[k][0]) || !in.ReadNext(v[k][1]) || !in.ReadNext(v[k][2])) return fail();
    const std::int32_t p = v[k][0];
    if (p < 0 || p >= pts.pnt.count) return fail();
    const std::int32_t start = v[k][1];
    const std::int32_t count = v[k][2];
    if (count != 0 && (count < 0 || start < 0 || count > pts.uv.count - start)) return fail();
  }
  for (int k = 0; k < N; ++k) {
    PntP<T>& c = corners.items[k];
    c.pnt = v[k][0];
    c.uv = Interval(v[k][1], v[k][2]);
    c.state = -1;
    c.cp = pts.pnt.items[c.pnt].pos;
  }
  RefreshBox();
  return true;
}

template <class T, int N>
void CornerSurface<T, N>::Draw(BaseViewport<T>& vp, e_Col col) const {
  for (int k = 0; k < N; ++k) vp.DRAW_LINE(corners.items[k].cp, C(k + 1).cp, col);
}

template <class T, int N>
void CornerSurface<T, N>::DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, e_Col col, const char* text) const {
  const Vec3<T>& a = C(e.edg).cp;
  const Vec3<T>& b = C(e.edg + 1).cp;
  vp.DRAW_LINE(a, b, col);
  if (!text) return;
  const BRay<T> ray((a + b) * T(0.5), (b - a).Unit());
  Vec3<T> pos;
  vp.CalcEdgSidePos(pos, ray, 20);
  DynamicString<char>& buf = BaseViewport<T>::TCharBuffM();
  buf.SetString(text);
  vp.DRAW_TEXT(pos, buf.Text(), col);
}

template <class T, int N>
void CornerSurface<T, N>::RefreshNoPnt(NewPntCnt& cnt) {
  for (int k = 0; k < N; ++k) {
    PntP<T>& c = corners.items[k];
    if (c.pnt != -1) continue;
    c.pnt = cnt.count++;
    if (c.pnt >= 0) c.state = 3;
  }
}

template <class T, int N>
void CornerSurface<T, N>::RefreshNoPnt(Points<T>& pts) {
  for (int k = 0; k < N; ++k) pts.RefreshNoPnt(corners.items[k], N);
}

template <class T, int N>
void CornerSurface<T, N>::FlipNorm() {
  for (int i = 1, j = N - 1; i < j; ++i, --j) {
    const PntP<T> t = corners.items[i];
    corners.items[i] = corners.items[j];
    corners.items[j] = t;
  }
}

template <class T, int N>
void CornerSurface<T, N>::ShiftEdg(int) {
  const PntP<T> last = corners.items[N - 1];
  for (int k = N - 1; k > 0; --k) corners.items[k] = corners.items[k - 1];
  corners.items[0] = last;
}

template <class T, int N>
bool CornerSurface<T, N>::CalcSurfNorm(Vec3<T>& n) const {
  return CalcSurfNormFnc(n, corners.items[0].cp, corners.items[1].cp, corners.items[kThird].cp, T(0.001));
}

template <class T, int N>
bool CornerSurface<T, N>::CalcSurfRayI(BRay<T>& ray) const {
  ray.AllocLineNorm(corners.items[0].cp, corners.items[1].cp);
  return !(ray.dir.x == T(0) && ray.dir.y == T(0) && ray.dir.z == T(0));
}

template class CornerSurface<double, 3>;
template class CornerSurface<float, 3>;
template class CornerSurface<double, 4>;
template class CornerSurface<float, 4>;
