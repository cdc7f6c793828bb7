// Polys: object normals at picks, points, polygons and edges.

#include <cmath>
#include <numbers>

#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

// Finds normals for polygons, edges and points whose length counts as well as their direction:
// where faces meet, the result is sought so that its component along each face normal equals that
// normal's length. FaceNormal supplies the single normals; objectNormal collects those around a
// pick and hands two to EdgeNormal, three to Solve3, and more to MeanRule. Several paths leave n
// as it came in, so a caller should preset it. Neighbours come from the polygon topology:
// pointNormal builds it when it is out of date, while the const methods then do without
// neighbours.
constexpr double kAngleTol = 0.001;
// Below this a 3 x 3 determinant (of unit rows) has no usable solution.
constexpr double kSingular = 1e-10;

// The handedness of CrossRight does not matter here: Solve3 divides one Det3 by another and
// otherwise looks only at the magnitude.
double Det3(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c) {
  return a.Dot(CrossRight(b, c));
}

// n with a.n = ra, b.n = rb, c.n = rc, by Cramer's rule; false when the
// rows are (nearly) dependent.
bool Solve3(Vec3<double>& n, const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c, double ra,
            double rb, double rc) {
  const double d = Det3(a, b, c);
  // The product of the lengths is the largest value |d| can reach, so the test does not depend on
  // the size of the rows. Written as a negated comparison, it also turns away NaN.
  const double scale = a.Len() * b.Len() * c.Len();
  if (!(std::fabs(d) > kSingular * scale) || !std::isfinite(d)) return false;
  // The columns of the system are the x, y and z components of the rows.
  const Vec3<double> r(ra, rb, rc);
  const Vec3<double> cx(a.x, b.x, c.x), cy(a.y, b.y, c.y), cz(a.z, b.z, c.z);
  n = Vec3<double>(Det3(r, cy, cz), Det3(cx, r, cz), Det3(cx, cy, r)) / Det3(cx, cy, cz);
  return std::isfinite(n.x + n.y + n.z);
}

// unit(mean of the normals) / cos(mean angle between it and them); false
// when the mean has no direction or the angle reaches 90 degrees.
bool MeanRule(Vec3<double>& n, const VectorArray<Vec3<double>, double>& normals) {
  Vec3<double> m;
  for (const Vec3<double>& v : normals) m += v;
  if (!m.Normalize()) return false;
  double a = 0;
  for (const Vec3<double>& v : normals) a += m.Angle(v);
  // Three normals along x, y and z have the mean direction (1, 1, 1) / sqrt(3), 54.7 degrees from
  // each. Dividing by cos = 0.577 gives (1, 1, 1), one unit along every face normal.
  const double c = std::cos(a / normals.count);
  if (!(c > kSingular)) return false;
  n = m / c;
  return true;
}

bool Uses(const Pol& p, int pnt) {
  for (int c : p.corners)
    if (c == pnt) return true;
  return false;
}

}  // namespace

bool Polys::FaceNormal(Vec3<double>& n, int i) const {
  const Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  return p && CalcSurfNormFnc<double>(*p->points, p->corners, n, kAngleTol);
}

void Polys::EdgeNormal(Vec3<double>& n, const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>* side) const {
  const double ab = a.Angle(b);
  // Nearly parallel normals need no mitre. The test ab >= 0 keeps a NaN angle out of this branch.
  if (ab >= 0 && ab < kAngleTol) {
    n = a;
    return;
  }
  // The third equation makes n perpendicular to side. If side lies in the plane of a and b there
  // is no solution, and the half-angle rule below takes over.
  if (side && Solve3(n, a, b, *side, a.Dot(a), b.Dot(b), 0)) return;
  Vec3<double> u = a + b;
  if (!u.Normalize()) return;
  // For (0, 0, 1) and (1, 0, 0) the half angle is 45 degrees, so u / 0.7071 gives (1, 0, 1).
  // Opposite normals have no u, and n stays as it was.
  const double c = std::cos(b.Angle(u));
  if (c > kSingular) n = u / c;
}

// False means that the set has no such polygon. True does not promise that n was written: a
// degenerate face or stale topology leaves it alone.
bool Polys::objectNormal(Vec3<double>& n, const PolPick<double>& pick) const {
  const int item = pick.item;
  const Pol* pol = item >= 0 && item < pols.count ? pols.items[item] : nullptr;
  if (!pol) return false;
  const double t = pick.edgT;
  if (!pick.IsPolEdgPntI() && t != 0 && t != 1) {
    Vec3<double> a, b;
    if (!pick.IsPolEdgI()) {
      if (FaceNormal(a, item)) n = a;
      return true;
    }
    if (!IsPolTopoCurrent()) return true;
    DynamicArray<int> across;
    polTopo.PolEdgIncidPolys(PE{item, pick.edg}, across);
    if (across.count == 1 && FaceNormal(a, across.items[0])) n = a;
    if (across.count == 2 && FaceNormal(a, across.items[0]) && FaceNormal(b, across.items[1])) EdgeNormal(n, a, b, nullptr);
    return true;
  }

  const int nc = pol->corners.count;
  if (nc == 0 || pick.edg < 0 || pick.edg >= nc) return true;
  int corner = -1;
  if (pick.edgPnt == 0 || t == 0)
    corner = pick.edg;
  else if (pick.edgPnt == 1 || t == 1)
    corner = (pick.edg + 1) % nc;
  else
    return true;
  const int pnt = pol->corners.items[corner];
  if (pnt < 0 || !IsPolTopoCurrent()) return true;

  DynamicArray<int> users;
  polTopo.PntIncidPolys(pnt, users);
  VectorArray<Vec3<double>, double> all;
  DynamicArray<int> from;  // the polygon of each normal
  for (int u : users) {
    Vec3<double> f;
    // Faces without a normal are dropped from both lists, so all and from stay parallel.
    if (!FaceNormal(f, u)) continue;
    all.Add(f, users.count);
    from.Add(u, users.count);
  }
  VectorArray<Vec3<double>, double> normals;
  DynamicArray<int> owners;
  if (all.count == 3) {
    DynamicArray<int> pick3;
    all.Find3DifferentNormals(pick3);
    for (int k : pick3) {
      normals.Add(all.items[k], 3);
      owners.Add(from.items[k], 3);
    }
  } else {
    normals.AddArray(all);
    owners.AddArray(from);
  }

  switch (normals.count) {
    case 0:
      return true;
    case 1:
      n = normals.items[0];
      return true;
    case 2: {
      const Vec3<double>& na = normals.items[0];
      const Vec3<double>& nb = normals.items[1];
      const Pol& pa = *pols.items[owners.items[0]];
      const Pol& pb = *pols.items[owners.items[1]];
      // A side vector pins the combined normal into the plane of the two
      // edges that leave the point on either face.
      DynamicArray<int> near;
      polTopo.PntIncidPnts(pnt, near);
      const Vec3<double>& o = pnts.pnt.items[pnt].pos;
      int qa = -1, qb = -1;
      for (int q : near) {
        // The far end of the edge shared by both faces is used by both, so it is passed over; qa
        // and qb lie on one face each.
        if (qa < 0 && Uses(pa, q) && !Uses(pb, q)) qa = q;
        if (qb < 0 && Uses(pb, q) && !Uses(pa, q)) qb = q;
      }
      Vec3<double> side;
      bool hasSide = false;
      if (qa >= 0 && qb >= 0) {
        const Vec3<double> e1 = pnts.pnt.items[qa].pos - o;
        const Vec3<double> e2 = pnts.pnt.items[qb].pos - o;
        const double a12 = e1.Angle(e2);
        // Opposite edges span no plane, so their cross product would have no direction.
        if (a12 >= 0 && a12 < std::numbers::pi - kAngleTol) {
          const Vec3<double> w = CrossRight(e1, e2).Unit();
          side = CrossRight(na, e1).Unit();
          hasSide = std::fabs(w.Angle(na) - w.Angle(nb)) < kAngleTol;
        }
      }
      EdgeNormal(n, na, nb, hasSide ? &side : nullptr);
      return true;
    }
    case 3: {
      const Vec3<double>& a = normals.items[0];
      const Vec3<double>& b = normals.items[1];
      const Vec3<double>& c = normals.items[2];
      if (Solve3(n, a, b, c, a.Dot(a), b.Dot(b), c.Dot(c))) return true;
      // Three planes without one common point: as for many faces.
      MeanRule(n, normals);
      return true;
    }
    default:
      MeanRule(n, normals);
      return true;
  }
}

// Points outside the topology or without a polygon get the zero vector. Any incident polygon will
// do as a way in, since objectNormal gathers all users of the corner's point itself.
void Polys::pointNormal(Vec3<double>& n, int pnt) {
  n = Vec3<double>();
  if (!IsPolTopoCurrent()) polTopo.AllocPntPolI();
  if (pnt < 0 || pnt >= polTopo.pntPol.count || polTopo.pntPol.Count(pnt) == 0) return;
  const PPI& first = polTopo.pntPol.Items(pnt)[0];
  objectNormal(n, PolPick<double>(first.pol, 0, first.corner, 0, GeomPick<double>::kUnsetT));
}

void Polys::CalculatePointsNormals(VectorArray<Vec3<double>, double>& out) {
  const int n = pnts.pnt.count;
  // Results are appended to what out already holds, unlike CalculatePolysNormals, which clears it
  // first.
  out.ReAllocMem(out.count + n);
  for (int i = 0; i < n; ++i) {
    Vec3<double> v;
    pointNormal(v, i);
    out.Add(v, n);
  }
}

int Polys::CalculatePolysNormals(VectorArray<Vec3<double>, double>& out, DynamicArray<int>& sel) const {
  out.Reset();
  for (int i : sel) {
    Vec3<double> v;
    // A failed polygon still gets an entry, so out stays parallel to sel.
    if (!FaceNormal(v, i)) v = Vec3<double>();
    out.Add(v, sel.count);
  }
  return out.count;
}

bool Polys::CalcEdgeScaleNormal(Vec3<double>& n, int pol, int edge, int other) const {
  Vec3<double> np, nq;
  if (!FaceNormal(np, pol)) return true;
  const int q = IsPolTopoCurrent() ? polTopo.PolEdgIncidPol(PE{pol, edge}) : -1;
  if (q < 0 || !FaceNormal(nq, q)) {
    n = np;
    return true;
  }
  if (q != other) {
    Vec3<double> m;
    m.MeanVecScale(np, nq);
    if (std::isfinite(m.x + m.y + m.z) && m.LenSq() > 0) n = m;
    return true;
  }
  const Vec3<double> f = CrossRight(nq, np).Unit();
  // With np = (0, 0, 1) and nq = (1, 0, 0), f runs along y and d along z, in the neighbour's plane
  // and across the edge. Align then turns d to the side of np, giving (0, 0, 1).
  Vec3<double> d = CrossRight(nq, f).Unit();
  if (d.LenSq() == 0) return true;  // coplanar faces: no direction across the edge
  d.Align(np);
  n = d;
  return true;
}
