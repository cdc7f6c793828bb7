// Pol: the snap candidates a polygon offers to a tool event, and its cuts by
// a segment and by a plane, with the line and open-segment tests.

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/BaseViewport.h"
#include "geometry/EventPick.h"
#include "geometry/mesh/Pol.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
constexpr f_SnapMask kSnapPolPnt = 0x8000;
constexpr f_SnapMask kSnapPolEdg = 0x4000;
constexpr f_SnapMask kSnapPolFace = 0x1000;

// The test is made per axis and is strict: points 0.9 tol apart on all three axes are near, though
// about 1.56 tol apart in all, and with tol 0 not even equal points are near.
bool Near3(const Vec3<double>& a, const Vec3<double>& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// Parameter of p projected on the line a + t (b - a); 0 when a = b.
double LineParam(const Vec3<double>& p, const Vec3<double>& a, const Vec3<double>& b) {
  const Vec3<double> d = b - a;
  const double l2 = d.LenSq();
  // Not clamped: values below 0 or above 1 tell the callers that p lies beyond a or b.
  return l2 > 0 ? (p - a).Dot(d) / l2 : 0.0;
}

// The planar form, or null when there is none, it is empty, or its corner count differs from the
// polygon's. Callers index both corner lists with one index, so the counts must agree.
const PolPlane* Form(const Pol& p) {
  const PolPlane* f = p.Plane();
  return f && !f->IsEmpty() && f->corners.count == p.corners.count ? f : nullptr;
}

}  // namespace

// Solves a + s d = p + t e by crossing both sides with e, then with d. For a (2,-1), b (2,5), p
// (0,0), q (4,0) this gives s = 1/6 and t = 1/2. The slacks u and v are fractions of each
// segment's length. On a result out of range s and t are still written; on parallel lines they are
// left alone.
bool intersectLines2D_inside(double& s, double& t, Vec2<double>& a, Vec2<double>& b, Vec2<double>& p,
                             Vec2<double>& q, double u, double v) {
  const Vec2<double> d = b - a, e = q - p;
  const double D = d.Cross2D(e);
  if (D == 0 || !std::isfinite(D)) return false;
  const Vec2<double> r = p - a;
  s = r.Cross2D(e) / D;
  t = r.Cross2D(d) / D;
  if (!std::isfinite(s) || !std::isfinite(t)) return false;
  return s >= -u && s <= 1 + u && t >= -v && t <= 1 + v;
}

void intersectPolygonEdge_template_addCut(Points<double>& pts, const int* corners, int n,
                                          DynamicArray<PNTEDGPARAMPARAM>& cuts, int edge, const Vec3<double>&,
                                          double s, double t, double relTolAB, double relTolEdge) {
  if (s < -relTolAB || s > 1 + relTolAB || t < -relTolEdge || t > 1 + relTolEdge) return;
  // A NaN passes the range test above, since each of its comparisons is false, and is stopped
  // here.
  if (!(s == s) || !(t == t)) return;
  PNTEDGPARAMPARAM r;
  int corner = -1;
  // A cut within the tolerance of an edge's end becomes that corner; the modulo turns the end of
  // the last edge into corner 0.
  if (-relTolEdge < t && t < relTolEdge)
    corner = edge;
  else if (1 - relTolEdge < t && t < 1 + relTolEdge)
    corner = (edge + 1) % n;
  const Vec3<double>& P = pts.pnt.items[corners[edge]].pos;
  const Vec3<double>& Q = pts.pnt.items[corners[(edge + 1) % n]].pos;
  if (corner >= 0) {
    // A corner is met by two edges, so the first record stands and keeps that edge's parameters.
    // The match is by place in the ring, not by point number: a point visited twice can be
    // recorded at each visit.
    for (const PNTEDGPARAMPARAM& c : cuts)
      if (c.corner == corner) return;
    r.pnt = corners[corner];
    r.corner = corner;
    // The stored point itself, so that the position is exactly the corner's, while tEdge and tCut
    // keep the values passed in.
    r.pos = pts.pnt.items[corners[corner]].pos;
  } else {
    r.pos = P + (Q - P) * t;
  }
  r.edge = edge;
  r.tEdge = t;
  r.tCut = s;
  cuts.Add(r, n);
}

// For each edge whose box comes near the segment, measures how the two lie to each other and
// records an overlap, a touching end or a plain crossing, in that order of preference. The records
// follow the order of the edges, not tCut.
bool Pol::intersectPolygonEdge(DynamicArray<PNTEDGPARAMPARAM>& cuts, const Vec3<double>& a, const Vec3<double>& b,
                               double tol) const {
  cuts.Reset();
  const PolPlane* f = Form(*this);
  const int n = corners.count;
  if (!f || n < 2 || !a.IsFinite() || !b.IsFinite()) return false;
  Vec2<double> a2, b2;
  f->frame.CalcPntWorldToCs(a2, a);
  f->frame.CalcPntWorldToCs(b2, b);
  const double lenAB = (b - a).Len();
  // tol is a length while s and t are fractions, so it is divided by each length. For a segment
  // without length the slack is infinite, which leaves the decision to the distance tests.
  const double eAB = lenAB > 0 ? tol / lenAB : std::numeric_limits<double>::infinity();
  BBox2D<double> segBox;
  segBox.Set2Pnt(a2, b2);
  // The margin has to stay above tol, or the box test would drop edges that the tests below
  // accept.
  const double gap = 11 * tol;
  const Vec3<double> dAB = lenAB > 0 ? (b - a) / lenAB : Vec3<double>();

  for (int j = 0; j < n; ++j) {
    const Vec2<double>& P2 = f->corners.items[j];
    const Vec2<double>& Q2 = f->corners.items[(j + 1) % n];
    BBox2D<double> eb;
    eb.Set2Pnt(P2, Q2);
    if (eb.min.x - gap > segBox.max.x || segBox.min.x - gap > eb.max.x || eb.min.y - gap > segBox.max.y ||
        segBox.min.y - gap > eb.max.y)
      continue;
    const Vec3<double>& Pj = P(j);
    const Vec3<double>& Qj = P((j + 1) % n);
    const double lenPQ = (Qj - Pj).Len();
    // A zero-length edge has no direction; its corner is met on its
    // neighbours.
    if (!(lenPQ > 0)) continue;
    // Each end's place along the other's line: tA and tB put a and b on the edge, sP and sQ put
    // the edge's corners on the segment.
    const double tA = LineParam(a, Pj, Qj), tB = LineParam(b, Pj, Qj);
    const double sP = LineParam(Pj, a, b), sQ = LineParam(Qj, a, b);
    const double eE = tol / lenPQ;
    const bool aOver = -eE <= tA && tA <= 1 + eE;
    const bool bOver = -eE <= tB && tB <= 1 + eE;
    const double theta = ((Qj - Pj) / lenPQ).Angle(dAB);
    const bool aAtP = Near3(a, Pj, tol), aAtQ = Near3(a, Qj, tol), bAtP = Near3(b, Pj, tol), bAtQ = Near3(b, Qj, tol);

    double dA, dB;
    // Where the directions clearly differ, the distances of a and b to the edge's line are enough.
    // Nearly parallel lines are measured at the ends of the stretch they share instead, because a
    // tiny tilt carried far past a short edge would grow into a large distance.
    if (0.01 < theta && theta < std::numbers::pi - 0.01) {
      dA = a.DistLine(Pj, Qj);
      dB = b.DistLine(Pj, Qj);
    } else if (aOver) {
      dA = a.DistLine(Pj, Qj);
      dB = bOver ? b.DistLine(Pj, Qj) : (tB < 0 ? Pj.DistLine(a, b) : Qj.DistLine(a, b));
    } else if (bOver) {
      dB = b.DistLine(Pj, Qj);
      dA = tA < 0 ? Pj.DistLine(a, b) : Qj.DistLine(a, b);
    } else {
      dA = Pj.DistLine(a, b);
      dB = Qj.DistLine(a, b);
    }

    auto add = [&](double s, double t) {
      intersectPolygonEdge_template_addCut(*points, corners.items, n, cuts, j, a, s, t, eAB, eE);
    };
    // Both distances small means the segment runs along the edge, and the cuts are the ends of
    // their overlap. From (-2,0) to (6,0) on an edge from (0,0) to (4,0), tA is -0.5 and tB 1.5,
    // so both corners are recorded, at s 0.25 and 0.75.
    if (dA <= tol && dB <= tol) {
      if (aOver && bOver) {
        add(0, tA);
        add(1, tB);
      } else if (!aOver && !bOver) {
        // The ends must lie beyond opposite corners; both beyond the same one means the two are in
        // line but apart.
        if ((tA < -eE && tB > 1 + eE) || (tA > 1 + eE && tB < -eE)) {
          add(sP, 0);
          add(sQ, 1);
        }
      } else if (bOver) {
        // When b sits on the very corner that a lies beyond, there is no overlap and nothing is
        // added here. For (-2,0) to (0,0) on the square, edge 0 stays silent and edge 3, which
        // ends at that corner, records it.
        if (tA < -eE && !bAtP) {
          add(1, tB);
          add(sP, 0);
        } else if (tA > 1 + eE && !bAtQ) {
          add(1, tB);
          add(sQ, 1);
        }
      } else {
        if (tB < -eE && !aAtP) {
          add(0, tA);
          add(sP, 0);
        } else if (tB > 1 + eE && !aAtQ) {
          add(0, tA);
          add(sQ, 1);
        }
      }
    } else if (dA <= tol && aAtP) {
      // From here on just one end touches the edge. The corners are tried first and given an exact
      // 0 or 1, so the record lands on the corner.
      add(0, 0);
    } else if (dA <= tol && aAtQ) {
      add(0, 1);
    } else if (dA <= tol && aOver) {
      add(0, tA);
    } else if (dB <= tol && bAtP) {
      add(1, 0);
    } else if (dB <= tol && bAtQ) {
      add(1, 1);
    } else if (dB <= tol && bOver) {
      add(1, tB);
    } else {
      double s = 0, t = 0;
      Vec2<double> p2 = P2, q2 = Q2;
      // Neither end touches, so only a crossing is left. From (1,-1) to (1,1) over an edge from
      // (0,0) to (4,0) gives s 0.5 and t 0.25.
      if (intersectLines2D_inside(s, t, a2, b2, p2, q2, eAB, eE)) add(s, t);
    }
  }
  return cuts.count > 0;
}

// Works on the 3D corners, so it needs no planar form to find cuts; the form only supplies the
// normal. One pass finds each corner's side of the plane, the next records the cuts, and the last
// fills in tCut.
bool Pol::intersectPolygonPlanePrecise(DynamicArray<PNTEDGPARAMPARAM>& cuts, const CSys<double>& plane,
                                       double tol) const {
  cuts.Reset();
  const int n = corners.count;
  if (n < 2) return false;
  const Vec3<double>& O = plane.origin;
  const Vec3<double>& Z = plane.K;
  const double z2 = Z.LenSq();
  DynamicArray<double> d(n);
  for (int k = 0; k < n; ++k) d.items[k] = z2 > 0 ? (P(k) - O).Dot(Z) / z2 : 0.0;
  for (int k = 0; k < n; ++k) {
    const int k1 = (k + 1) % n;
    const double dk = d.items[k], dk1 = d.items[k1];
    PNTEDGPARAMPARAM r;
    // A corner on the plane is recorded only by the edge that starts there. The branch after this
    // one skips the edge that ends there, which would record it again.
    if (std::fabs(dk) < tol) {
      r.pnt = corners.items[k];
      r.corner = k;
      r.pos = P(k);
      r.edge = k;
      r.tEdge = 0;
      r.tCut = -1;
      cuts.Add(r, n);
    } else if (std::fabs(dk1) < tol) {
      // Recorded at its own turn.
    } else if (dk * dk1 < 0) {
      const Vec3<double> e = P(k1) - P(k);
      // The two ends lie on opposite sides, so the divisor is not zero, and the length of Z
      // cancels. With the origin at x = 1 and an edge from x = 0 to 4, u is 0.25.
      const double u = (O - P(k)).Dot(Z) / e.Dot(Z);
      r.pos = P(k) + e * u;
      r.edge = k;
      r.tEdge = u;
      r.tCut = -1;
      cuts.Add(r, n);
    }
  }
  if (cuts.count == 0) return false;
  Vec3<double> N;
  if (const PolPlane* f = Form(*this))
    N = f->frame.K;
  else if (n >= 3)
    CalcSurfNormFnc(N, P(0), P(1), P(n - 1), 0.001);
  // Perpendicular to both normals, so it runs along the line in which the two planes meet.
  const Vec3<double> L = CrossRight(N, Z);
  const double l2 = L.LenSq();
  const Vec3<double> first = cuts.items[0].pos;
  // The signed length along that line from the first cut, not a fraction as in the segment cut;
  // its sign follows L. It replaces the -1 set above and is 0 throughout when L has no length.
  for (PNTEDGPARAMPARAM& c : cuts) c.tCut = l2 > 0 ? (c.pos - first).Dot(L) / l2 * std::sqrt(l2) : 0.0;
  return true;
}

// Treats p + t d as a line without ends, so a hit behind p counts too. Once the plane is met, out
// holds that point even if it lies outside the polygon and the result is false.
bool Pol::IntersectPolygonAxis(Vec3<double>& out, const Vec3<double>& p, const Vec3<double>& d, double tol) const {
  const PolPlane* f = Form(*this);
  if (!f || corners.count < 1 || !p.IsFinite() || !d.IsFinite()) return false;
  const Vec3<double>& N = f->frame.K;
  const double ang = N.Angle(d);
  // Within 0.001 radians of running along the plane the hit would be ill-defined, so it is
  // refused.
  if (ang < 0 || std::fabs(ang - kHalfPi) <= 0.001) return false;
  const double dn = d.Dot(N);
  if (dn == 0) return false;
  const double e = (P(0) - p).Dot(N) / dn;
  out = p + d * e;
  Vec2<double> q;
  f->frame.CalcPntWorldToCs(q, out);
  return f->IsPntInsidePolygon2D(q, tol);
}

bool Pol::intersectPolygonAbscissa(Vec3<double>& out, const Vec3<double>& a, const Vec3<double>& b,
                                   double tol) const {
  const PolPlane* f = Form(*this);
  if (!f || corners.count < 1 || !a.IsFinite() || !b.IsFinite()) return false;
  const Vec3<double>& N = f->frame.K;
  const Vec3<double> d = b - a;
  const double ang = N.Angle(d.Unit());
  if (ang < 0 || std::fabs(ang - kHalfPi) <= 0.001) return false;
  const double dn = d.Dot(N);
  if (dn == 0) return false;
  const double e = (P(0) - a).Dot(N) / dn;
  out = a + d * e;
  // d spans the whole segment, so e is the fraction travelled. The start is left out and the end
  // counts, so two segments joined on the plane do not both report the joint. From z = 3 to z = 1,
  // e is 1.5: out is set, but the answer is false.
  if (!(1e-10 < e && e <= 1)) return false;
  Vec2<double> q;
  f->frame.CalcPntWorldToCs(q, out);
  return f->IsPntInsidePolygon2D(q, tol);
}

int Pol::intersectPolygonOpenEdge2D(const Vec2<double>& a, const Vec2<double>& b, double relTol, double tol) const {
  const PolPlane* f = Form(*this);
  const int n = corners.count;
  if (!f || n < 2) return 0;
  DynamicArray<double> lens(n);
  for (int j = 0; j < n; ++j) lens.items[j] = (P((j + 1) % n) - P(j)).Len();
  DynamicArray<BBox2D<double>> boxes;
  const DynamicArray<BBox2D<double>>* eb = &f->edgeBoxes;
  // Missing edge boxes are built into the local array, which must outlive the count below because
  // eb points at it.
  if (f->edgeBoxes.count < n) {
    for (int j = 0; j < n; ++j) {
      BBox2D<double> x;
      x.Set2Pnt(f->corners.items[j], f->corners.items[(j + 1) % n]);
      boxes.Add(x, n);
    }
    eb = &boxes;
  }
  return CountOpenEdgeCrossings2D<double>(f->corners, *eb, a, b, tol, relTol, 2 * tol, lens.items);
}

// Returns 0 for unusable input too, so a caller can't tell that from no crossing. The length check
// must come before tol / len.
int Pol::intersectPolygonOpenEdge(const Vec3<double>& a, const Vec3<double>& b, double tol) const {
  const PolPlane* f = Form(*this);
  const double len = (a - b).Len();
  if (!f || !(len > 0) || !a.IsFinite() || !b.IsFinite()) return 0;
  Vec2<double> a2, b2;
  f->frame.CalcPntWorldToCs(a2, a);
  f->frame.CalcPntWorldToCs(b2, b);
  return intersectPolygonOpenEdge2D(a2, b2, tol / len, tol);
}

// Offers corners first, then edges, then the face, each kind only if its bit is in mask. Corners
// found near the cursor hold back their edges, and either holds back the face. r2 is a squared
// distance in viewport coordinates.
void Pol::CalcNearSnap(Event<double>& ev, const SSlave<Hnd>& hnd, SSlave<Wrap>& obj, const CSys<double>& cs,
                       int item, f_SnapMask mask, double r2) const {
  const int n = corners.count;
  if (n < 1) return;
  const e_PAxis axis = ev.PAxis();
  const BaseViewport<double>* vp = ev.EventViewport();
  const Vec3<double> cursor = ev.EventVpt();
  auto toVpt = [&](const Vec3<double>& w) {
    Vec3<double> v;
    if (axis == 6) {
      ev.CalcPerspPntVpt(v, w);
    } else if (vp && axis == 7) {
      vp->CSysC().CalcPntWorldToCs(v, w);
    } else if (vp && IsPrincipalAxis(axis)) {
      const Vec3<double>& O = vp->CSysC().origin;
      // A principal view just picks two world coordinates and signs them. In the -Y view with the
      // frame origin at (1,5,2), the point (4,1,4) lands at (3,-2).
      v = Vec3<double>(xpsign[axis] * (w[xaxis[axis]] - O[xaxis[axis]]),
                       ypsign[axis] * (w[yaxis[axis]] - O[yaxis[axis]]), 0);
    } else {
      ev.CalcPntVpt(v, w);
    }
    return Vec2<double>(v.x, v.y);
  };
  auto within = [&](const Vec2<double>& v) { return (v - Vec2<double>(cursor.x, cursor.y)).LenSq() <= r2; };

  DynamicArray<Vec3<double>> world(n);
  DynamicArray<Vec2<double>> vpts(n);
  for (int k = 0; k < n; ++k) {
    cs.CalcPntCsToWorld(world.items[k], P(k));
    vpts.items[k] = toVpt(world.items[k]);
  }

  const BRay<double> ray = ev.EventRay();
  Vec3<double> normal;
  if (n >= 3) {
    Vec3<double> local;
    if (CalcSurfNormFnc(local, P(0), P(1), P(n - 1), 0.001)) cs.CalcVectorCsToWorld(normal, local);
  }
  if (normal.Angle(ray.dir) < 2 / std::numbers::pi) normal = -normal;

  DynamicArray<bool> candidate(n);
  bool anyCorner = false;
  // Cleared even when corners are not asked for, since the edge pass reads these flags.
  for (int k = 0; k < n; ++k) candidate.items[k] = false;
  if (mask & kSnapPolPnt) {
    for (int k = 0; k < n; ++k) {
      candidate.items[k] = within(vpts.items[k]);
      anyCorner = anyCorner || candidate.items[k];
    }
    for (int k = 0; k < n; ++k) {
      if (!candidate.items[k] || corners.items[k] < 0) continue;
      bool later = false;
      // A point the ring visits more than once is offered at its last candidate corner only: in
      // the ring 0 1 4 1 2 3, point 1 is offered as corner 3. This needs all flags set first,
      // hence the separate loop.
      for (int m = k + 1; m < n && !later; ++m) later = candidate.items[m] && corners.items[m] == corners.items[k];
      if (later) continue;
      ev.AddSnapPnt(hnd, kSnapPolPnt, new PolPick<double>(item, 0, k, 0, GeomPick<double>::kUnsetT), &obj,
                    world.items[k], normal);
    }
  }

  bool anyEdge = false;
  if (mask & kSnapPolEdg) {
    for (int j = 0; j < n; ++j) {
      const int j1 = (j + 1) % n;
      const double t = ray.ProjectRayToEdge(world.items[j], world.items[j1]);
      if (!(0 < t && t < 1)) continue;
      const Vec3<double> w = world.items[j] + (world.items[j1] - world.items[j]) * t;
      Vec3<double> v;
      ev.CalcPntVpt(v, w);
      // An edge with a candidate corner at either end gives way to that corner.
      if (!within(Vec2<double>(v.x, v.y)) || candidate.items[j] || candidate.items[j1]) continue;
      anyEdge = true;
      ev.AddSnapPnt(hnd, kSnapPolEdg, new PolPick<double>(item, 0, j, -1, t), &obj, w, normal);
    }
  }

  // The flags are set only by kinds that were asked for, so with the face bit alone the face is
  // offered even close to a corner, if the cursor is inside.
  if ((mask & kSnapPolFace) && !anyEdge && !anyCorner && n >= 3) {
    if (IsPntInPolygonFnc(Vec2<double>(cursor.x, cursor.y), vpts,
                          1e-10) != InOutEdge_In)
      return;
    Vec3<double> hit;
    if (!ray.IntersectRayPlane(hit, world.items[0], normal)) return;
    auto* pick = new PolPick<double>(item, -1, -1, -1, GeomPick<double>::kUnsetT);
    pick->foot = hit;
    ev.AddSnapPnt(hnd, kSnapPolFace, pick, &obj, hit, normal);
  }
}
