/*
 * Intersects a ray, or the whole line through it, with polygons and answers questions about the
 * edges it met. One private routine does the cutting for both modes and appends to a hit list that
 * is not cleared between calls, so hits from several objects gather there. The edge queries read
 * that list, so the cuts have to run first.
 */
#include "geometry/cuts/CRay.h"

#include <cmath>
#include <limits>

#include "foundation/math/VectorArray.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/mesh/Polys.h"

namespace {

// Distance from p to the line o + s d (d need not be of unit length).
double DistToLine(const Vec3<double>& p, const Vec3<double>& o, const Vec3<double>& d) {
  const Vec3<double> w = p - o;
  const double dd = d.Dot(d);
  // A zero direction, or one holding NaN, fails this test and gives the plain distance from p to o
  // instead of a division by zero.
  if (!(dd > 0.0)) return std::sqrt(w.Dot(w));
  const Vec3<double> q = w - d * (w.Dot(d) / dd);
  return std::sqrt(q.Dot(q));
}

}  // namespace

int CRay::Cut(int obj, Polys& polys, double tol, bool axis) {
  constexpr double kLowest = -std::numeric_limits<double>::max();
  // A quarter turn give or take 0.0001 radians: in axis mode a polygon whose normal is this near
  // to square with the line counts as parallel and is skipped.
  constexpr double kParLo = 1.5706963267948966, kParHi = 1.5708963267948965;
  bool planesBuilt = false;
  for (int j = 0; j < polys.pols.count; ++j) {
    Pol* p = polys.pols.items[j];
    if (p == nullptr || p->corners.count < 3) continue;
    const double reach = axis ? p->bubble.radius : p->bubble.radius + tol;
    if (!(DistToLine(p->bubble.centre, origin, dir) < reach)) continue;
    Vec3<double> n;
    if (!CalcSurfNormFnc(polys.pnts, p->corners, n, 0.001)) continue;
    if (axis) {
      const double a = n.Angle(dir);
      if (a > kParLo && a < kParHi) continue;
    }
    const double nd = n.Dot(dir);
    double t = kLowest;
    Vec3<double> hit;
    // With n = (0,0,1), a corner at z = 2, the origin at z = 5 and dir = (0,0,-1), nd is -1 and t
    // is -3 / -1 = 3. When nd is zero, t keeps its lowest finite value, which the -tol test of a
    // ray rejects.
    if (nd != 0.0) {
      t = n.Dot(polys.pnts.pnt.items[p->corners[0]].pos - origin) / nd;
      hit = origin + dir * t;
    }
    if (!std::isfinite(t)) continue;
    if (!axis && !(t > -tol)) continue;
    if (p->Plane() == nullptr && !planesBuilt) {
      polys.AllocMissing2D();
      planesBuilt = true;
    }
    RayObjCut c;
    c.obj = axis ? -1 : obj;
    c.pol = j;
    c.elem = p->elemI;
    c.normal = n;
    c.dist = t;
    int edge = -1;
    double et = -1.0;
    // The outline is tried first, so a hit on the border keeps its edge and parameter; the inside
    // test alone would lose them.
    if (p->IsPntOnEdgePolygon(hit, edge, et, tol)) {
      c.edge = edge;
      c.edgeT = et;
    } else if (!p->IsPntInsidePolygon(hit, tol)) {
      continue;
    }
    cuts.Add(c, 8);
  }
  return cuts.count;
}

int CRay::CutRay(int obj, Polys& polys, double tol) { return Cut(obj, polys, tol, false); }

int CRay::CutAxis(Polys& polys, double tol) { return Cut(-1, polys, tol, true); }

int CRay::CutRay(CVolumes& volumes, double tol) {
  for (int i = 0; i < volumes.objects.count; ++i)
    if (volumes.objects.items[i] != nullptr) CutRay(i, *volumes.objects.items[i], tol);
  return cuts.count;
}

bool CRay::FindPolEdge(TEdgI<double>& out, int obj, int pol) const {
  if (obj == -1 || pol == -1) return false;
  for (int i = 0; i < cuts.count; ++i) {
    const RayObjCut& c = cuts[i];
    if (c.obj == obj && c.pol == pol && c.edge != -1) {
      out.edge = c.edge;
      out.t = c.edgeT;
      return true;
    }
  }
  return false;
}

bool CRay::CalcEdgeNorm(Vec3<double>& out, const CVolumes& volumes, int obj, int pol, int other,
                        const CRay& /*r1*/, const CRay& r2, const CRay& /*r3*/) {
  if (obj < 0 || pol < 0 || obj >= volumes.objects.count) return false;
  const CutEdgLeg* o = volumes.objects.items[obj];
  if (o == nullptr || pol >= o->pols.count) return false;
  TEdgI<double> e{-1, std::numeric_limits<double>::max()};
  if (!r2.FindPolEdge(e, obj, pol)) return false;
  if (!o->IsPolTopoCurrent()) return false;
  const int across = o->polTopo.PolEdgIncidPol(PE{pol, e.edge});
  if (across == -1) return false;
  // The polygon across the edge is passed on only when it is connected to other; otherwise -1
  // takes its place.
  const int nb = (other >= 0 && o->polTopo.IsPolConnectedPol(across, other)) ? across : -1;
  return o->CalcEdgeScaleNormal(out, pol, e.edge, nb);
}
