#include "tools/snap/Ucs.h"

ZARVO_CELL_CREATE(Ucs)

void Ucs::ProjectEventToCSys(Vec3<double>& out, const BRay<double>& ray, e_PAxis axis) const {
  if (!IsPrincipalAxis(axis) || axis != pAxis) {
    cs.IntersectEventCSys(out, ray);
    return;
  }
  out = ray.origin;
  const int depth = axis % 3;
  out[depth] = cs.origin[depth];
}
