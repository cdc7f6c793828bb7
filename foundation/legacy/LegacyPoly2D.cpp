#include "foundation/legacy/LegacyPoly2D.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <limits>

#include "foundation/containers/ElementPool.h"
#include "foundation/math/PAxis.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kParallel = 1e-10;
constexpr double kZeroLen = 1e-10;
constexpr double kSnap = 1e-4;

bool Parallel(double cross) { return cross > -kParallel && cross < kParallel; }

// The point reduced to the view plane.
V2 InPlane(const V3& p, int axis) { return V2(p[xaxis[axis]], p[yaxis[axis]]); }

V2 UnitOrZero(const V2& v) {
  const double len = v.Len();
  return len <= kZeroLen ? V2() : V2(v.x / len, v.y / len);
}

// A parameter within 1e-4 of 0 becomes 0, then one within 1e-4 of 1 becomes 1.
double SnapParam(double t) {
  if (t > -kSnap && t < kSnap) return 0.0;
  if (t > 1.0 - kSnap && t < 1.0 + kSnap) return 1.0;
  return t;
}

bool NearEnd(double t) { return (t > -kSnap && t < kSnap) || (t > 1.0 - kSnap && t < 1.0 + kSnap); }

// Sign of the loop's turn: the signed angles at the corners 1..n-2, where
// corner k-1 turns from e1 = P(k-1) - P(k-2) to e2 = P(k) - P(k-1). A corner
// whose angle is undefined (a zero-length leg at a repeated point) adds
// nothing; letting its -1 through would count as a left turn.
template <class At>
double Orientation(At at, int n) {
  if (n < 3) return -1.0;
  double sum = 0.0;
  for (int k = 2; k < n; ++k) {
    const V2 e1 = at(k - 1) - at(k - 2);
    const V2 e2 = at(k) - at(k - 1);
    const double angle = e1.Angle(e2);
    if (angle < 0.0) continue;
    if (e1.Cross2D(e2) > 0.0)
      sum += angle;
    else
      sum -= angle;
  }
  return sum > 0.0 ? 1.0 : -1.0;
}

// The crossings of p->q with the loop's edges. A crossing within 1e-4 of an
// edge's start is not counted again when the previous edge already counted
// it at its end; vertex 0 is matched against the last edge as well, so a
// crossing through any vertex counts once.
template <class At>
int CrossingCount(const V2& p, const V2& q, At at, int n) {
  if (n < 1) return 0;
  const V2 r = q - p;
  int count = 0;
  int endEdge = -2;  // the edge whose crossing was last found at its end
  bool firstAtStart = false;
  for (int j = 0; j < n; ++j) {
    const V2 v0 = at(j);
    const V2 f = at(j + 1 == n ? 0 : j + 1) - v0;
    const double den = f.x * r.y - f.y * r.x;
    if (Parallel(den)) continue;
    // p + t r = v0 + s f, with r x f = -den.
    const V2 w = v0 - p;
    const double t = -w.Cross2D(f) / den;
    const double s = -w.Cross2D(r) / den;
    if (!(t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0)) continue;
    if (s < kSnap) {
      if (j - 1 != endEdge) {
        ++count;
        if (j == 0) firstAtStart = true;
      }
    } else {
      ++count;
      if (s > 1.0 - kSnap) endEdge = j;
    }
  }
  if (n > 1 && firstAtStart && endEdge == n - 1) --count;
  return count;
}

template <class At>
int InsideTest(const V2& p, At at, int n) {
  if (n <= 0) return 0;
  double maxX = at(0).x;
  for (int i = 1; i < n; ++i) {
    if (at(i).x > maxX) maxX = at(i).x;
  }
  // The far point lies beyond the largest x, raised by a little against
  // horizontal edges and vertices at p's height. A polygon whose largest x
  // is 0 would put it on the polygon with no tilt, so it takes a span of 1.
  double span = std::abs(maxX);
  if (span == 0.0) span = 1.0;
  const V2 q(maxX + span, p.y + span / kPi);
  if (CrossingCount(p, q, at, n) % 2 == 0) return 0;
  for (int i = 0; i < n; ++i) {
    if (at(i).x == p.x && at(i).y == p.y) return 0;
  }
  return 1;
}

}  // namespace

// ---------------------------------------------------------------- angles

double angle2VectorAxis(const V3& u, const V3& v, int axis) {
  if (!IsPrincipalAxis(axis)) return -1.0;
  return InPlane(u, axis).Angle(InPlane(v, axis));
}

double angle3pnt2D(const V2& a, const V2& b, const V2& c) {
  return UnitOrZero(a - b).Angle(UnitOrZero(c - b));
}

double angle3pntACWportAxis(const V3& a, const V3& b, const V3& c, int axis) {
  if (!IsPrincipalAxis(axis)) return -1.0;
  const V2 u = UnitOrZero(InPlane(b, axis) - InPlane(a, axis));
  const V2 v = UnitOrZero(InPlane(c, axis) - InPlane(b, axis));
  const double angle = u.Angle(v);
  if (u.Cross2D(v) < 0.0) return 2.0 * kPi - angle;
  return angle;
}

double checkACWarray2D(const V3* points, int n) {
  return Orientation([points](int i) { return V2(points[i].x, points[i].y); }, n);
}

double checkACWarray2DI(const V3* points, const int* index, int n) {
  return Orientation([points, index](int i) { return V2(points[index[i]].x, points[index[i]].y); }, n);
}

double checkACWarrayportAxis(const V3* points, int n, int axis) {
  if (!IsPrincipalAxis(axis)) return -1.0;
  return Orientation([points, axis](int i) { return InPlane(points[i], axis); }, n);
}

double checkACWarrayportAxisI(const V3* points, const int* index, int n, int axis) {
  if (!IsPrincipalAxis(axis)) return -1.0;
  return Orientation([points, index, axis](int i) { return InPlane(points[index[i]], axis); }, n);
}

// ------------------------------------------------ parameters, distances

double projectionPntToLineParam2D(const V2& p, const V2& a, const V2& b) {
  const V2 d = b - a;
  const double dd = d.Dot(d);
  if (dd == 0.0) return 0.0;
  return (p - a).Dot(d) / dd;
}

double DistPntEdgAxis(const V3& p, const V3& a, const V3& b, int axis) {
  if (!IsPrincipalAxis(axis)) return std::numeric_limits<double>::max();
  const V2 p2 = InPlane(p, axis);
  const V2 a2 = InPlane(a, axis);
  const V2 b2 = InPlane(b, axis);
  const double t = projectionPntToLineParam2D(p2, a2, b2);
  if (a2 == b2 || t >= 1.0) return (p2 - b2).Len();
  if (t <= 0.0) return (p2 - a2).Len();
  return (p2 - (a2 + (b2 - a2) * t)).Len();
}

// ------------------------------------- point in polygon, segment crossings

int intersectEdgePoly2D(const V2& p, const V2& q, const V2* points, const int* index, int n) {
  if (n < 1 || !points || !index) return 0;
  return CrossingCount(p, q, [points, index](int i) { return points[index[i]]; }, n);
}

int isPntInsidePoly2D(const V2& p, const V2* points, const int* index, int n) {
  if (n <= 0 || !points || !index) return 0;
  return InsideTest(p, [points, index](int i) { return points[index[i]]; }, n);
}

int isPntInsidePoly2DLite(const V2& p, const V2* points, int n) {
  if (n <= 0 || !points) return 0;
  return InsideTest(p, [points](int i) { return points[i]; }, n);
}

int whichPolyInsidePoly2D(const V2* points, const int* indexA, const int* indexB, int nA, int nB) {
  if (nA <= 0 || nB <= 0 || !points || !indexA || !indexB) return 2;
  const auto allInside = [points](const int* inner, int nInner, const int* outer, int nOuter) {
    for (int i = 0; i < nInner; ++i) {
      if (!isPntInsidePoly2D(points[inner[i]], points, outer, nOuter)) return false;
    }
    return true;
  };
  if (isPntInsidePoly2D(points[indexA[0]], points, indexB, nB)) return allInside(indexA, nA, indexB, nB) ? 0 : 2;
  if (!isPntInsidePoly2D(points[indexB[0]], points, indexA, nA)) return 2;
  return allInside(indexB, nB, indexA, nA) ? 1 : 2;
}

int isConectionEdgePoly2D(const V2& a, const V2& b, const V2* points, const int* index, int n) {
  if (n <= 0 || !points || !index) return 0;
  const V2 d = b - a;
  for (int j = 0; j < n; ++j) {
    const V2 v0 = points[index[j]];
    const V2 f = points[index[j + 1 == n ? 0 : j + 1]] - v0;
    const double den = d.Cross2D(f);
    if (Parallel(den)) continue;
    // a + t d = v0 + s f.
    const V2 w = v0 - a;
    const double t = w.Cross2D(f) / den;
    const double s = w.Cross2D(d) / den;
    if (t > kSnap && t < 1.0 - kSnap && s > -kSnap && s < 1.0 + kSnap) return 1;
  }
  return 0;
}

namespace {

// Parameters t on a1->a2 and s on b1->b2 of the crossing of the two lines;
// false when they are parallel.
bool LineParams(const V2& a1, const V2& a2, const V2& b1, const V2& b2, double& t, double& s) {
  const V2 d = a2 - a1;
  const V2 e = b2 - b1;
  const double den = d.Cross2D(e);
  if (Parallel(den)) return false;
  const V2 w = b1 - a1;
  t = w.Cross2D(e) / den;
  s = w.Cross2D(d) / den;
  return true;
}

bool InUnit(double t) { return t >= 0.0 && t <= 1.0; }

}  // namespace

int intersectClosedEdges(const V2& a1, const V2& a2, const V2& b1, const V2& b2) {
  double t = 0.0;
  double s = 0.0;
  if (!LineParams(a1, a2, b1, b2, t, s)) return 0;
  return InUnit(SnapParam(t)) && InUnit(SnapParam(s)) ? 1 : 0;
}

int intersectOpenEdges(const V2& a1, const V2& a2, const V2& b1, const V2& b2) {
  double t = 0.0;
  double s = 0.0;
  if (!LineParams(a1, a2, b1, b2, t, s)) return 0;
  if (NearEnd(t) || NearEnd(s)) return 0;
  return InUnit(t) && InUnit(s) ? 1 : 0;
}

int intersectEdgesPnt2D3D(V3** planar, V3** spatial, st_GCoreVertex*** ids, int* count, int* edgeA, int* edgeB,
                          const st_MeshEditOp* edit) {
  if (!planar || !spatial || !ids || !count || !edgeA || !edgeB) return -1;
  V3* pl = *planar;
  V3* sp = *spatial;
  const int n = *count;
  const int a = edgeA[0], e = edgeA[1], m = edgeB[0], u = edgeB[1];
  for (int i : {a, e, m, u}) {
    if (i < 0 || i >= n) return -1;
  }
  if (!pl || !sp || !*ids) return -1;

  const double fx = pl[e].x - pl[a].x, fy = pl[e].y - pl[a].y;
  const double gx = pl[u].x - pl[m].x, gy = pl[u].y - pl[m].y;
  const double den = fy * gx - fx * gy;  // g x f
  if (Parallel(den)) return -1;
  // pl[a] + O f = pl[m] + K g, with w = pl[m] - pl[a] and f x g = -den.
  const double wx = pl[m].x - pl[a].x, wy = pl[m].y - pl[a].y;
  const double K = SnapParam(-(wx * fy - wy * fx) / den);
  if (!InUnit(K)) return -1;
  const double O = SnapParam(-(wx * gy - wy * gx) / den);
  if (!InUnit(O)) return -1;
  if (O == 0.0) return a;
  if (O == 1.0) return e;
  if (K == 0.0) return m;
  if (K == 1.0) return u;

  if (!edit || !edit->addPoint) return -1;
  const V3 onA = pl[a] + (pl[e] - pl[a]) * O;
  const V3 onB = pl[m] + (pl[u] - pl[m]) * K;
  const V3 spA = sp[a] + (sp[e] - sp[a]) * O;
  const V3 spB = sp[m] + (sp[u] - sp[m]) * K;
  V3 newPlanar = (onA + onB) * 0.5;
  const V3 newSpatial = (spA + spB) * 0.5;

  const std::size_t grown = static_cast<std::size_t>(n) + 1;
  auto* pl2 = static_cast<V3*>(ElementPool::ArrayRealloc(static_cast<void*>(pl), grown * sizeof(V3)));
  if (!pl2) return -1;
  *planar = pl2;
  auto* sp2 = static_cast<V3*>(ElementPool::ArrayRealloc(static_cast<void*>(sp), grown * sizeof(V3)));
  if (!sp2) return -1;
  *spatial = sp2;
  auto* id2 = static_cast<st_GCoreVertex**>(ElementPool::ArrayRealloc(static_cast<void*>(*ids), grown * sizeof(st_GCoreVertex*)));
  if (!id2) return -1;
  *ids = id2;

  const double xyz[3] = {newSpatial.x, newSpatial.y, newSpatial.z};
  pl2[n] = newPlanar;
  sp2[n] = newSpatial;
  id2[n] = edit->addPoint(edit->state, xyz);
  *count = n + 1;
  return n;
}

// ------------------------------------------------------------- snapping

void quantizePntDist(V3& p, const V3& origin, double step) {
  if (!(step > 0.0)) return;
  const V3 d = p - origin;
  const double len = d.Len();
  if (!(len > 0.0) || !std::isfinite(len)) {
    if (len == 0.0) p = origin;
    return;
  }
  const double half = step / 2.0;
  // k stays a double: the whole-number result of floor cannot overflow here.
  double dist = std::floor((len + half) / step) * step;
  if (len - dist > half) dist += step;
  if (len - dist < -half) dist -= step;
  p = origin + d / len * dist;
}

void quantizeToCross(V3& p, const V3& a, const V3& b, int axis) {
  if (!IsPrincipalAxis(axis)) return;
  p[zaxis[axis]] = b[zaxis[axis]];
  for (int i : {xaxis[axis], yaxis[axis]}) p[i] = b[i] > a[i] ? a[i] + 1.0 : a[i] - 1.0;
}
