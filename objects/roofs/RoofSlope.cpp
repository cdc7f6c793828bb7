#include "objects/roofs/RoofSlope.h"

#include <cmath>

#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"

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
