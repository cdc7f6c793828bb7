/*
 * Solves the straight-line cases directly, without iteration. Projecting onto the line through a
 * and b gives the parameter, position and distance, and a result counts only when its distance is
 * within maxDist. The SegCut point searches share LinePnt, while the SegCutLeg one repeats its
 * steps to store through Set. The plane search finds the crossing first and then projects it to
 * get t. A miss leaves the record alone in the point searches but marks it failed in the plane
 * search.
 */
#include "geometry/curves/SegIterate.h"

#include <limits>

#include "foundation/math/BRay.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/cuts/SegCut.h"

namespace {

// s = ((x - a) . (b - a)) / |b - a|^2, 0 for a == b.
template <class V, class T>
T FootParam(const V& x, const V& a, const V& b) {
  const V d = b - a;
  const T dd = d.Dot(d);
  return dd == T(0) ? T(0) : (x - a).Dot(d) / dd;
}

template <class T, class V>
bool LinePnt(SegCut<T, V>& cut, const V& x, const V& a, const V& b, T maxDist) {
  // With a = (0, 0), b = (4, 0), x = (6, 3), s is 24 / 16 = 1.5, so the foot (6, 0) lies past b,
  // at distance 3.
  const T s = FootParam<V, T>(x, a, b);
  const V f = a + (b - a) * s;
  const T d = (f - x).Len();
  // The negated test also rejects a NaN distance, before cut is written.
  if (!(maxDist >= d)) return false;
  cut.pos = f;
  cut.t = s;
  if (d != std::numeric_limits<T>::max()) cut.dist = d;
  return true;
}

}  // namespace

template <class T>
bool IterateLinePntFnc(SegCut<T, Vec3<T>>& cut, const Vec3<T>& x, const Vec3<T>& a, const Vec3<T>& b,
                       T maxDist) {
  return LinePnt(cut, x, a, b, maxDist);
}

template <class T>
bool IterateLinePntFnc(SegCut<T, Vec2<T>>& cut, const Vec2<T>& x, const Vec2<T>& a, const Vec2<T>& b,
                       T maxDist) {
  return LinePnt(cut, x, a, b, maxDist);
}

template <class T>
bool IterateLinePntFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Vec3<T>& a, const Vec3<T>& b,
                       T maxDist) {
  const T s = FootParam<Vec3<T>, T>(x, a, b);
  const Vec3<T> f = a + (b - a) * s;
  const T d = (f - x).Len();
  if (!(maxDist >= d)) return false;
  // Unlike LinePnt, this hands over the distance even when it is the largest T.
  leg.Set(f, s, d);
  return true;
}

template <class T>
bool IterateLinePlaneFnc(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, const Vec3<T>& a,
                         const Vec3<T>& b, T maxDist) {
  Vec3<T> x;
  if (BRay<T>(a, b - a).IntersectRayPlane(x, plane.origin, plane.dir)) {
    // Zero for a crossing between a and b. For a = (0, 0, 0), b = (2, 0, 0) and the plane x = 5, d
    // is 3 and t becomes 2.5.
    const T d = x.DistEdg(a, b);
    if (maxDist >= d) {
      cut.pos = x;
      cut.t = FootParam<Vec3<T>, T>(x, a, b);
      if (d != std::numeric_limits<T>::max()) cut.dist = d;
      return true;
    }
  }
  cut.SetFailed();
  return false;
}

// The template bodies are visible only in this .cpp, so other files can link only the forms listed
// here.
#define SEG_ITERATE_LINE_FORMS(T)                                                                        \
  template bool IterateLinePntFnc<T>(SegCut<T, Vec3<T>>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, \
                                     T);                                                                  \
  template bool IterateLinePntFnc<T>(SegCut<T, Vec2<T>>&, const Vec2<T>&, const Vec2<T>&, const Vec2<T>&, \
                                     T);                                                                  \
  template bool IterateLinePntFnc<T>(SegCutLeg<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, T);   \
  template bool IterateLinePlaneFnc<T>(SegCut<T, Vec3<T>>&, const BRay<T>&, const Vec3<T>&,              \
                                       const Vec3<T>&, T);

SEG_ITERATE_LINE_FORMS(double)
SEG_ITERATE_LINE_FORMS(float)

// The curved kinds instantiate the numerical searches (SegIterateImpl.h)
// beside their own code.
