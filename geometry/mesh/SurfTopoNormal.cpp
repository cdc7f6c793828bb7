// SurfTopo: the object normal at a point of a set of NURBS surfaces.

#include <cmath>

#include "foundation/containers/Pair.h"
#include "foundation/math/BRay.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Surf.h"
#include "geometry/mesh/SurfTopo.h"

namespace {

// Serves as an angle in radians for equal directions and as the lower bound for cosines and the
// determinant before they are divided by or relied on.
constexpr double kSameDir = 1e-10;

// For unit directions at 0, 45 and 90 degrees in a plane, the mean is (0.569, 0.569), the mean
// angle 30 degrees, and the result (0.657, 0.657). out is written only on success.
template <class T>
bool MeanRule(Vec3<T>& out, const VectorArray<Vec3<T>, T>& dirs) {
  Vec3<T> m;
  for (const Vec3<T>& d : dirs) m += d;
  m /= T(dirs.count);
  T a = 0;
  for (const Vec3<T>& d : dirs) a += m.Angle(d);
  const T c = std::cos(a / T(dirs.count));
  // Written as a negation so that a NaN cosine is refused too.
  if (!(c > T(kSameDir))) return false;
  const Vec3<T> r = m / c;
  if (!std::isfinite(r.x + r.y + r.z)) return false;
  out = r;
  return true;
}

}  // namespace

template <class T, class S, class B>
void SurfTopo<T, S, B>::CalcPntObjNorm(BRay<T>& out, const Container<Pair<SIEP, BRay<T>>>& uses, int) const {
  VectorArray<Vec3<T>, T> dirs;
  const BRay<T>* first = nullptr;
  for (int k = 0; k < uses.count; ++k) {
    if (!uses.items[k]) continue;
    Vec3<T> d = uses.items[k]->value.dir;
    if (!d.Normalize() || !std::isfinite(d.x + d.y + d.z)) continue;
    if (!first) first = &uses.items[k]->value;
    bool known = false;
    for (const Vec3<T>& e : dirs) known = known || d.Angle(e) < T(kSameDir);
    if (!known) dirs.Add(d, uses.count);
  }
  if (dirs.count == 0) return;
  // Set before the direction is worked out, so the origin changes even when the direction is left
  // alone.
  out.origin = first->origin;
  Vec3<T> r;
  switch (dirs.count) {
    case 1:
      out.dir = dirs.items[0];
      return;
    case 2: {
      Vec3<T> u = dirs.items[0] + dirs.items[1];
      // Opposite directions cancel to a zero sum, which has no bisector.
      if (!u.Normalize()) return;
      const T c = std::cos(dirs.items[1].Angle(u));
      // At 90 degrees the half angle is 45, and dividing by 0.707 gives (1, 0, 1) for the z and x
      // axes.
      if (c > T(kSameDir)) out.dir = u / c;
      return;
    }
    case 3: {
      // Each plane passes through the tip of its unit direction, so the common point lies at
      // distance 1 along all three.
      const BRay<T> p0{dirs.items[0], dirs.items[0]}, p1{dirs.items[1], dirs.items[1]}, p2{dirs.items[2], dirs.items[2]};
      // Nearly dependent normals meet far away or not at all: as for many.
      const T det = dirs.items[0].Dot(CrossRight(dirs.items[1], dirs.items[2]));
      if (std::fabs(det) > T(kSameDir) && BRay<T>::Intersect3Plane(r, p0, p1, p2) && std::isfinite(r.x + r.y + r.z)) {
        out.dir = r;
        return;
      }
      [[fallthrough]];
    }
    default:
      if (MeanRule(r, dirs)) out.dir = r;
      return;
  }
}

template void SurfTopo<double, Surf<double>, BaseSegment<double>>::CalcPntObjNorm(
    BRay<double>&, const Container<Pair<SIEP, BRay<double>>>&, int) const;
