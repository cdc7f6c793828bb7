// GObj::Scale: the scaling of "Scale snap". It lives with the modify tools
// that use it; GObj declares it.

#include <cmath>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Elements.h"
#include "tools/framework/GObj.h"

void GObj::Scale(const Vec3<double>& pivot, const Vec3<double>& direction, int type, double factor,
                 const CSys<double>& system) {
  if (!elements || type < 0 || type > 2 || !std::isfinite(factor)) return;
  const Vec3<double> d = direction - pivot;
  const double dd = d.Dot(d);
  const Vec3<double>& u = system.I;
  const Vec3<double>& v = system.J;
  const Vec3<double>& w = system.K;
  // Along the third axis the three-dimensional scale keeps the sign: a
  // negative factor turns the shape instead of turning it inside out.
  const double sw = type == 2 ? std::fabs(factor) : 1.0;
  VectorArray<Vec3<double>, double>& pts = elements->inPnts;
  for (int j = 0; j < pts.count; ++j) {
    const Vec3<double> x = pts.items[j];
    const Vec3<double> r = x - pivot;
    Vec3<double> to = x;
    if (type == 0) {
      if (d.x != 0 || d.y != 0 || d.z != 0) {
        const double t = dd != 0 ? r.Dot(d) / dd : 0.0;
        to = pivot + d * (factor * t) + (r - d * t);
      }
    } else {
      to = pivot + u * (factor * r.Dot(u)) + v * (factor * r.Dot(v)) + w * (sw * r.Dot(w));
    }
    elements->MovePnt(j, to);
  }
}
