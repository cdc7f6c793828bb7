/*
 * Supplies the small numeric steps of a surface search: a sphere about four corners, ordered cell
 * bounds, ray parameters, a rounding allowance and a blend of corner parameters. The functions do
 * not call one another. The only state that outlives a call is one scratch array per thread and
 * scalar type behind each of the two buffer accessors.
 */
#include "geometry/surfaces/SurfaceSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

template <class T>
void CalcPatchBubble(Vec3<T>& centre, T& radius, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c,
                     const Vec3<T>& d) {
  Vec3<T> lo = a;
  Vec3<T> hi = a;
  for (const Vec3<T>* p : {&b, &c, &d}) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], (*p)[i]);
      hi[i] = std::max(hi[i], (*p)[i]);
    }
  }
  // Half the diagonal of the corners' bounding box is the radius, so the sphere holds all four
  // points but need not be the smallest that does.
  centre = (lo + hi) * T(0.5);
  radius = (centre - lo).Len();
}

template <class T>
DynamicArray<T>& IsoCellUBuffM() {
  // Each call hands out the same array and resets it, so finish with one result before asking
  // again on that thread. U and V have separate arrays and can be held together.
  thread_local DynamicArray<T> buffer;
  buffer.Reset();
  return buffer;
}

template <class T>
DynamicArray<T>& IsoCellVBuffM() {
  thread_local DynamicArray<T> buffer;
  buffer.Reset();
  return buffer;
}

// The iso parameters of a closed direction are one per distinct control
// point and need not start at the range start, so the cells between them
// leave out the stretch across the seam; evaluation does not wrap, so that
// stretch is searched as two cells, one at either end of the range.
template <class T>
void CalcIsoCells(DynamicArray<T>& out, const DynamicArray<T>& iso, const BKnot<T>& knot, bool closed) {
  // Cleared before iso is read, so out must be a different array.
  out.Reset();
  if (iso.count < 2) return;
  if (!closed) {
    out.AddArray(iso);
    return;
  }
  if (!knot.IsValid()) return;
  const T start = knot.StartT();
  const T end = knot.EndT();
  out.ReAllocMem(iso.count + 2);
  out.Add(start, 1);
  for (int k = 0; k < iso.count; ++k) {
    const T t = iso.items[k];
    if (!(t > start && t < end)) continue;  // the ends are in, a NaN stays out
    int at = out.count;
    out.Add(t, 1);
    // Insertion sort behind the range start, which stays in slot 0: over 0 to 1, the parameters
    // 0.9, 0.1, 0.5 give 0, 0.1, 0.5, 0.9, 1.
    while (at > 1 && out.items[at - 1] > t) {
      out.items[at] = out.items[at - 1];
      --at;
    }
    out.items[at] = t;
  }
  out.Add(end, 1);
}

// Measured in lengths of dir, which need not be a unit vector: dir (2,0,0) from the origin and p
// (6,1,0) give 12 / 4 = 3.
template <class T>
T CalcRayParam(const BRay<T>& ray, const Vec3<T>& p) {
  const T dd = ray.dir.Dot(ray.dir);
  if (dd == T(0)) return T(0);
  return (p - ray.origin).Dot(ray.dir) / dd;
}

template <class T>
bool SetCollapsedNorm(BRay<T>& ray, const Vec3<T>& origin, const Vec3<T>& n) {
  const Vec3<T> d = n.Unit();
  // On failure the ray keeps its old values.
  if (d.LenSq() == T(0)) return false;
  ray.origin = origin;
  ray.dir = d;
  return true;
}

template <class T>
T CalcPolishSlack(const Vec3<T>& p, const Vec3<T>& x) {
  const T big = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z), std::fabs(x.x), std::fabs(x.y),
                          std::fabs(x.z)});
  // Grows with the largest coordinate, as rounding does: about 3.6e-12 for doubles near 1000.
  return T(16) * std::numeric_limits<T>::epsilon() * big;
}

template <class T>
int CalcIsoSpanIn(const BKnot<T>& knot, const DynamicArray<T>& iso, bool closed, T u) {
  const int g = knot.CalcIsoSpan(iso, closed, u);
  // The end of an open range belongs to the last cell: with 5 parameters, u equal to the last
  // gives 3.
  if (g < 0 && !closed && iso.count >= 2 && u == iso.items[iso.count - 1]) return iso.count - 2;
  return g;
}

template <class T>
Vec2<T> BlendCornerUv(const Vec2<T>& uv00, const Vec2<T>& uv01, const Vec2<T>& uv10, const Vec2<T>& uv11, T da,
                      T db, T dc, T dd) {
  // With da = 1 and db = 3, s is 0.25, nearer the uv0x corners; two zero distances give the
  // middle.
  const T s = da + db > T(0) ? da / (da + db) : T(0.5);
  const T t = dc + dd > T(0) ? dc / (dc + dd) : T(0.5);
  return uv00 * ((T(1) - s) * (T(1) - t)) + uv01 * ((T(1) - s) * t) + uv10 * (s * (T(1) - t)) + uv11 * (s * t);
}

// The template bodies live in this source file, so a new function must be listed here to link from
// elsewhere.
#define ZARVO_SURFACE_SEARCH(T)                                                                                 \
  template void CalcPatchBubble<T>(Vec3<T>&, T&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&,              \
                                   const Vec3<T>&);                                                           \
  template DynamicArray<T>& IsoCellUBuffM<T>();                                                               \
  template DynamicArray<T>& IsoCellVBuffM<T>();                                                               \
  template void CalcIsoCells<T>(DynamicArray<T>&, const DynamicArray<T>&, const BKnot<T>&, bool);             \
  template T CalcRayParam<T>(const BRay<T>&, const Vec3<T>&);                                                 \
  template bool SetCollapsedNorm<T>(BRay<T>&, const Vec3<T>&, const Vec3<T>&);                                \
  template T CalcPolishSlack<T>(const Vec3<T>&, const Vec3<T>&);                                            \
  template int CalcIsoSpanIn<T>(const BKnot<T>&, const DynamicArray<T>&, bool, T);                         \
  template Vec2<T> BlendCornerUv<T>(const Vec2<T>&, const Vec2<T>&, const Vec2<T>&, const Vec2<T>&, T, T, T, T);

ZARVO_SURFACE_SEARCH(double)
ZARVO_SURFACE_SEARCH(float)
