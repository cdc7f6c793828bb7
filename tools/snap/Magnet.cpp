// GObj::Magnet: the point pulls of the "UCS Magnet" and "Line Magnet"
// tools. They live with the snapping code that owns the work plane; GObj
// declares them.

#include <cmath>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Elements.h"
#include "tools/framework/GObj.h"

namespace {

// Every input point of e closer than threshold (strictly) to the plane
// through o with normal k is projected onto it: t = (p - o).k / (k.k), the
// point moved to p - t k. A zero k measures every point as lying on the
// plane. moved lists the pulled points, at their new positions or, with
// listBefore, where the mirror holds them.
void PullOntoPlane(Elements& e, VectorArray<Vec3<double>, double>& moved, const Vec3<double>& o,
                   const Vec3<double>& k, double threshold, bool listBefore) {
  const double kk = k.Dot(k);
  VectorArray<Vec3<double>, double>& pts = e.inPnts;
  for (int j = 0; j < pts.count; ++j) {
    const Vec3<double> p = pts.items[j];
    const double t = kk > 0 ? (p - o).Dot(k) / kk : 0.0;
    if (!(std::fabs(t) < threshold)) continue;
    Vec3<double> q = p - k * t;
    e.MovePnt(j, q);
    moved.Add(listBefore ? p : q, 64);
  }
}

}  // namespace

void GObj::Magnet(VectorArray<Vec3<double>, double>& moved, double threshold, const CSys<double>& plane) {
  moved.Reset();
  if (elements) PullOntoPlane(*elements, moved, plane.origin, plane.K, threshold, false);
}

void GObj::Magnet(VectorArray<Vec3<double>, double>& moved, const Vec3<double>& p0, const Vec3<double>& p1,
                  double threshold, const CSys<double>& system) {
  moved.Reset();
  if (!elements) return;
  Vec3<double> n;
  n.Cross(p1 - p0, system.K);
  const double len = n.Len();
  n = len > 0 ? n * (1.0 / len) : Vec3<double>();
  PullOntoPlane(*elements, moved, p0, n, threshold, true);
}
