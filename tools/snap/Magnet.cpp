// GObj::Magnet: the point pull of the "UCS Magnet" tool. It lives with the
// snapping code that owns the work plane; GObj declares it.

#include <cmath>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Elements.h"
#include "tools/framework/GObj.h"

void GObj::Magnet(VectorArray<Vec3<double>, double>& moved, double threshold, const CSys<double>& plane) {
  moved.Reset();
  if (!elements) return;
  const Vec3<double>& o = plane.origin;
  const Vec3<double>& k = plane.K;
  const double kk = k.x * k.x + k.y * k.y + k.z * k.z;
  VectorArray<Vec3<double>, double>& pts = elements->inPnts;
  for (int j = 0; j < pts.count; ++j) {
    const Vec3<double> p = pts.items[j];
    // t: the multiple of K that leads from the plane to p; with a unit K its
    // signed distance. A zero K measures every point as lying on the plane.
    const double t = kk > 0 ? ((p.x - o.x) * k.x + (p.y - o.y) * k.y + (p.z - o.z) * k.z) / kk : 0.0;
    if (!(std::fabs(t) < threshold)) continue;
    Vec3<double> q(p.x - t * k.x, p.y - t * k.y, p.z - t * k.z);
    elements->MovePnt(j, q);
    moved.Add(q, 64);
  }
}
