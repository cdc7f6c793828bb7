/*
 * Computes two candidate points, one from each station's cross ray, and lets the aligned flags and
 * alignment parameters decide which output gets which.
 */
#include "geometry/curves/EdgSpot.h"

#include "foundation/math/BRay.h"

namespace {

template <class T>
BRay<T> CrossRay(const EdgSpot<T>& s) {
  BRay<T> r;
  r.origin = s.pos;
  r.dir = s.hasTan && !s.aligned ? s.endTan : s.side;
  return r;
}

template <class T>
BRay<T> NormalRay(const EdgSpot<T>& s) {
  BRay<T> r;
  r.origin = s.pos;
  r.dir = s.norm;
  return r;
}

}  // namespace

template <class T>
void EdgSpot<T>::CalcProjPoints(Vec3<T>& onA, Vec3<T>& onB, const EdgSpot& spotB, const EdgSpot& spotA) {
  Vec3<T> p1, p2;
  CrossRay(spotB).ProjectRayToPlaneOrRay(p1, NormalRay(spotA), CrossRay(spotA));
  CrossRay(spotA).ProjectRayToPlaneOrRay(p2, NormalRay(spotB), CrossRay(spotB));
  onA = p1;
  onB = p2;
  if (spotB.aligned && !spotA.aligned) {
    onA = onB = p2;
  } else if (spotA.aligned && !spotB.aligned) {
    onA = onB = p1;
  } else if (spotA.aligned && spotB.aligned) {
    const T t = spotB.alignT, u = spotA.alignT;
    // A negative u switches off the t > u test: t = 1 with u = -1 falls through to p1, while t = 2
    // with u = 1 takes p2.
    if (t < T(0) || (u >= T(0) && t > u)) {
      onA = onB = p2;
    } else if (t == u) {
      onA = p1;
      onB = p2;
    } else {
      onA = onB = p1;
    }
  }
}

template class EdgSpot<double>;
template class EdgSpot<float>;
