#include "objects/roofs/RoofSlope.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/mesh/Polys.h"

namespace {

// Appends an observer of s to a face's list.
void AddToList(RoofSlopeList& list, const RoofSlope& s) {
  list.items = MoveItemToCont(list.items, list.count, list.capacity, new SSlave<RoofSlope>(RoofSl(s)), 2);
}

// Distance of plane point q from the slope's line, measured with its unit
// direction (0 for a slope without a direction).
double LineDist(const BRay2<double>& ray, const Vec2<double>& q) {
  return std::fabs(ray.dir.Cross2D(q - ray.origin));
}

}  // namespace

RoofSlope::RoofSlope(int slopeId, Container<RoofPnt>& nodes, RoofSurf& first, RoofSurf& second,
                     const CSys<double>& cs)
    : master(this), id(slopeId), kind(0) {
  acwSurf = &first;
  cwSurf = &second;
  const BaseSegment<double>* edge = first.segment.Obj();
  Vec3<double> p;
  int pnt = -1;
  if (edge && edge->Count() > 0) {
    p = edge->PC(edge->Count() - 1).CalcCp();
    pnt = edge->Pnt(edge->Count() - 1);
  }
  Vec2<double> p2;
  cs.CalcPntWorldToCs(p2, p);
  RoofPnt::AddToNodes(nodes, new RoofPnt(p, p2, pnt, *this));
  const Vec3<double> d = first.inNormal + second.inNormal;
  const Vec2<double> d2(d.Dot(cs.I), d.Dot(cs.J));
  const double len = d2.Len();
  ray.dir = len > 1e-10 ? d2 / len : Vec2<double>();
  ray.origin = p2;
  AddToList(first.rightSlopes, *this);
  AddToList(second.leftSlopes, *this);
}

RoofSlope::RoofSlope(int slopeId, RoofSurf* acw, RoofSurf* cw, const BRay2<double>& r)
    : master(this), id(slopeId), ray(r) {
  acwSurf = acw;
  cwSurf = cw;
}

RoofSlope::~RoofSlope() = default;

double RoofSlope::CalcT(const Vec2<double>& q) const {
  const double dd = ray.dir.Dot(ray.dir);
  return dd == 0 ? 0.0 : (q - ray.origin).Dot(ray.dir) / dd;
}

SSlave<RoofSurf> RoofSlope::CalcPntSurfAcw(const SSlave<RoofPnt>& p) const {
  const RoofPnt* n = p.Obj();
  if (n && n == start.Obj()) return acwSurf;
  if (n && n == end.Obj()) return cwSurf;
  return SSlave<RoofSurf>();
}

SSlave<RoofSurf> RoofSlope::CalcPntSurfCw(const SSlave<RoofPnt>& p) const {
  const RoofPnt* n = p.Obj();
  if (n && n == start.Obj()) return cwSurf;
  if (n && n == end.Obj()) return acwSurf;
  return SSlave<RoofSurf>();
}

SSlave<RoofSlope> RoofSlope::FindLastSlopeFwd() const {
  // A mark that moves to the current slope at steps 1, 2, 4, 8, ...: a walk
  // that runs in a circle meets it within twice the circle's length.
  const RoofSlope* cur = this;
  const RoofSlope* mark = this;
  long steps = 0;
  long nextMark = 1;
  while (const RoofPnt* e = cur->end.Obj()) {
    const SSlave<RoofSlope> fwd = e->FindSlopeFwd();
    const RoofSlope* next = fwd.Obj();
    if (!next || next == mark) break;
    cur = next;
    if (++steps == nextMark) {
      mark = cur;
      nextMark *= 2;
    }
  }
  return RoofSl(*cur);
}

bool RoofSlope::IsPntTouchingInside(const SSlave<RoofPnt>& p, double tol) const {
  const RoofPnt* q = p.Obj();
  const RoofPnt* e = end.Obj();
  if (!q || !e || q == e || q == start.Obj()) return false;
  if (!(LineDist(ray, q->pos2) <= tol)) return false;
  const double t = CalcT(q->pos2);
  return tol < t && t < CalcT(e->pos2) - tol;
}

bool RoofSlope::IsPntTouchingInside(const SSlave<RoofPnt>& a, const Vec2<double>& q, double tol) const {
  const RoofPnt* n = a.Obj();
  if (!n || n == start.Obj()) return false;
  if (!(LineDist(ray, n->pos2) <= tol)) return false;
  const double t = CalcT(n->pos2);
  return 0 < t && t < CalcT(q);
}

bool RoofSlope::IsRayIntersectingInside(double tMax, const SSlave<RoofSlope>& c, double tol) const {
  const RoofSlope* o = c.Obj();
  const RoofPnt* oe = o ? o->end.Obj() : nullptr;
  if (!oe) return false;
  double ts = 0;
  double tc = 0;
  if (!BRay2<double>::IntersectRayRay(ts, tc, ray, o->ray)) return false;
  return tol < ts && ts < tMax - tol && tol < tc && tc < o->CalcT(oe->pos2) - tol;
}

void RoofSkeleton::Build(const Container<BaseSegment<double>>& loop, double pitch, e_CwAcw orientation,
                         const CSys<double>& cs) {
  slopes.Reset();
  nodes.Reset();
  faces.Reset();
  const int n = loop.count;
  for (int j = 0; j < n; ++j) {
    const BaseSegment<double>* edge = loop.items[orientation == CwAcw_Cw ? n - 1 - j : j];
    if (!edge) continue;
    faces.items = MoveItemToCont(faces.items, faces.count, faces.capacity,
                                 new RoofSurf(faces.count, *edge, pitch, orientation, cs.K), n);
  }
  const int m = faces.count;
  for (int j = 0; j < m; ++j) {
    auto* s = new RoofSlope(slopes.count, nodes, *faces.items[j], *faces.items[(j + 1) % m], cs);
    slopes.items = MoveItemToCont(slopes.items, slopes.count, slopes.capacity, s, 64);
  }
}

namespace {

using V2 = Vec2<double>;

// Distance from q to the segment a-b.
double SegDist(const V2& q, const V2& a, const V2& b) {
  const V2 d = b - a;
  const double dd = d.Dot(d);
  double t = dd > 0 ? (q - a).Dot(d) / dd : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return (a + d * t - q).Len();
}

// Whether the segments a-b and c-d come within tol of each other.
bool SegsMeet(const V2& a, const V2& b, const V2& c, const V2& d, double tol) {
  const double d1 = (b - a).Cross2D(c - a);
  const double d2 = (b - a).Cross2D(d - a);
  const double d3 = (d - c).Cross2D(a - c);
  const double d4 = (d - c).Cross2D(b - c);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return SegDist(a, c, d) <= tol || SegDist(b, c, d) <= tol || SegDist(c, a, b) <= tol || SegDist(d, a, b) <= tol;
}

// A footprint the solver can roof: at least three edges, finite corners,
// every edge longer than tol and ending where the next one starts, no two
// edges meeting but neighbours at their common corner, and anticlockwise in
// plane coordinates once the orientation is applied. The edges are taken
// from their first to their last control point. Sweeps the edges in x, so
// a footprint without many edges side by side costs O(n log n).
bool FootprintOk(const Container<BaseSegment<double>>& loop, e_CwAcw orientation, const CSys<double>& cs,
                 double tol) {
  const int n = loop.count;
  if (n < 3) return false;
  std::vector<V2> a(n);
  std::vector<V2> b(n);
  for (int j = 0; j < n; ++j) {
    const BaseSegment<double>* e = loop.items[orientation == CwAcw_Cw ? n - 1 - j : j];
    if (!e || e->Count() < 2) return false;
    Vec3<double> p = e->PC(0).CalcCp();
    Vec3<double> q = e->PC(e->Count() - 1).CalcCp();
    if (!p.IsFinite() || !q.IsFinite()) return false;
    if (orientation == CwAcw_Cw) std::swap(p, q);
    cs.CalcPntWorldToCs(a[j], p);
    cs.CalcPntWorldToCs(b[j], q);
    if (!a[j].IsFinite() || !b[j].IsFinite() || !((b[j] - a[j]).Len() > tol)) return false;
  }
  double area = 0;
  for (int j = 0; j < n; ++j) {
    const int k = (j + 1) % n;
    if (!((b[j] - a[k]).Len() <= tol)) return false;
    // Neighbours share their corner and nothing else: neither doubles
    // back onto the other.
    if (SegDist(a[j], a[k], b[k]) <= tol || SegDist(b[k], a[j], b[j]) <= tol) return false;
    area += a[j].Cross2D(b[j]);
  }
  if (!(area > 0)) return false;
  std::vector<int> order(n);
  for (int j = 0; j < n; ++j) order[j] = j;
  const auto lo = [&](int j) { return std::min(a[j].x, b[j].x) - tol; };
  const auto hi = [&](int j) { return std::max(a[j].x, b[j].x) + tol; };
  std::sort(order.begin(), order.end(), [&](int i, int j) { return lo(i) < lo(j); });
  for (int u = 0; u < n; ++u) {
    const int i = order[u];
    const double top = hi(i);
    const double ylo = std::min(a[i].y, b[i].y) - tol;
    const double yhi = std::max(a[i].y, b[i].y) + tol;
    for (int v = u + 1; v < n && lo(order[v]) <= top; ++v) {
      const int j = order[v];
      if ((i + 1) % n == j || (j + 1) % n == i) continue;
      if (std::max(a[j].y, b[j].y) < ylo || std::min(a[j].y, b[j].y) > yhi) continue;
      if (SegsMeet(a[i], b[i], a[j], b[j], tol)) return false;
    }
  }
  return true;
}

}  // namespace

bool RoofSkeleton::Solve(Polys& polys, const Container<BaseSegment<double>>& loop, double pitch,
                         e_CwAcw orientation, const CSys<double>& cs, double tol, int maxIter) {
  slopes.Reset();
  nodes.Reset();
  faces.Reset();
  calls = 0;
  // At 0 every face plane is the ground, at pi/2 every one stands upright:
  // no meeting point is defined.
  if (!(pitch > 0 && pitch < std::numbers::pi / 2)) {
    status = RoofSolve_BadPitch;
    return false;
  }
  if (!FootprintOk(loop, orientation, cs, tol)) {
    status = RoofSolve_BadFootprint;
    return false;
  }
  Build(loop, pitch, orientation, cs);
  while (calls < maxIter && RoofSlope::Eliminate(slopes, nodes, polys.pnts, cs, tol)) ++calls;
  for (int i = 0; i < nodes.count; ++i) {
    RoofPnt* p = nodes.items[i];
    if (p && p->pointIndex == -1) p->pointIndex = polys.pnts.AddNewPoint(p->pos, nodes.count);
  }
  bool all = true;
  for (int j = 0; j < faces.count; ++j) {
    faces.items[j]->ExportSurface(polys, cs.K);
    all = all && faces.items[j]->exported;
  }
  status = all ? RoofSolve_Complete : RoofSolve_Incomplete;
  return all;
}
