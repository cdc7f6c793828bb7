#pragma once
// The point and ray searches of the tensor-product surfaces, and the normals
// and UVs built on them.
//
// NSurfPntDistF and NSurfRayDistF are the samples the 25-point grid search
// of Iterator evaluates; IterateSurfPntFnc and IterateSurfRayFnc run that
// search over one parameter box. The Grid* routines are the bodies of the
// grid-surface queries (nearest point, first hit along a ray, normal rays,
// UV of a new point); they walk the parameter cells of a surface S and read
// only what every grid surface has:
//
//   CalcPnt(Vec3<T>&, u, v) const        the surface point
//   CalcDer(BRay<T>& du, BRay<T>& dv, u, v) const
//                                        first derivatives (foot polish)
//   CalcRayNorm(BRay<T>&, u, v) const    the normal ray (GridCalcSurfNorm
//                                        and the iso normals go through it)
//   knotU, knotV (BKnot<T>)              knot vectors with their degrees
//   closedU, closedV (bool)              periodic directions
//   isoU, isoV (DynamicArray<T>)         one parameter per distinct row/column
//   CountU(), CountV()                   stored rows and columns of the net
//   IsPGridEdgSingularFnc(e) const       net edge e collapsed onto one point
//   KnotTUBuffM_Reset(), KnotTVBuffM_Reset()   (static) per-thread arrays
//   Cp(Vec3<T>&, GP) const               control point position
//   GridPC(i, j) const                   control point reference (for UVs)
//   points (Points<T> const*)            the shared points (for UVs)
//
// S is GridSurface<T> (whose CalcPnt and CalcRayNorm are virtual, so one
// instantiation serves every kind) or a concrete surface class. Nothing here
// allocates per query: the ray divisions live in per-thread buffers.

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/Range.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BKnot.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/GP.h"
#include "geometry/surfaces/Iterator.h"
#include "geometry/surfaces/PntUv.h"
#include "geometry/surfaces/SurFoot.h"

// ------------------------------------------------------------ the samples

// Centre and half diagonal of the axis-aligned box around four sample
// points: the bubble that IsInRange tests for the patch they span.
template <class T>
void CalcPatchBubble(Vec3<T>& centre, T& radius, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c,
                     const Vec3<T>& d);

// Distance of the surface point at (u, v) to a target point. dist is the
// Euclidean distance; a patch is in range when its bubble reaches into the
// window [lo, hi] of distances. All samples of one search share surf,
// target and window; the window belongs to the caller's search.
template <class T, class S>
class NSurfPntDistF : public IterPosDistFunctor2<T> {
 public:
  const S* surf = nullptr;
  const Vec3<T>* target = nullptr;
  Range<T>* window = nullptr;

  NSurfPntDistF() = default;
  NSurfPntDistF(const NSurfPntDistF&) = default;
  // Result fields only, as every sample of a search shares its set-up.
  NSurfPntDistF& operator=(const NSurfPntDistF& o) {
    IterPosDistFunctor2<T>::operator=(o);
    return *this;
  }
  using IterPosDistFunctor2<T>::operator=;

  void Calculate(T u, T v) override {
    this->u = u;
    this->v = v;
    surf->CalcPnt(this->position, u, v);
    this->dist = (*target - this->position).Len();
  }
  T CalculateEdgDist(const IterPosDistFunctor2<T>& other) const override {
    return target->DistEdg(this->position, other.position);
  }
  bool IsInRange(const IterPosDistFunctor2<T>& a, const IterPosDistFunctor2<T>& b,
                 const IterPosDistFunctor2<T>& c, const IterPosDistFunctor2<T>& d) const override {
    Vec3<T> m;
    T r;
    CalcPatchBubble(m, r, a.position, b.position, c.position, d.position);
    const T o = (*target - m).Len();
    return r + o >= window->lo && o - r <= window->hi;
  }
};

// Distance of the surface point at (u, v) to the infinite line of a ray; a
// patch is in range when its bubble comes within tol of the line.
template <class T, class S>
class NSurfRayDistF : public IterPosDistFunctor2<T> {
 public:
  const S* surf = nullptr;
  const BRay<T>* ray = nullptr;
  T tol = T(0);

  NSurfRayDistF() = default;
  NSurfRayDistF(const NSurfRayDistF&) = default;
  NSurfRayDistF& operator=(const NSurfRayDistF& o) {
    IterPosDistFunctor2<T>::operator=(o);
    return *this;
  }
  using IterPosDistFunctor2<T>::operator=;

  void Calculate(T u, T v) override {
    this->u = u;
    this->v = v;
    surf->CalcPnt(this->position, u, v);
    this->dist = ray->Dist(this->position);
  }
  T CalculateEdgDist(const IterPosDistFunctor2<T>& other) const override {
    return ray->DistEdge(this->position, other.position);
  }
  bool IsInRange(const IterPosDistFunctor2<T>& a, const IterPosDistFunctor2<T>& b,
                 const IterPosDistFunctor2<T>& c, const IterPosDistFunctor2<T>& d) const override {
    Vec3<T> m;
    T r;
    CalcPatchBubble(m, r, a.position, b.position, c.position, d.position);
    return ray->Dist(m) - r <= tol;
  }
};

// ------------------------------------------------- one box of parameters

// The surface point nearest p inside the box [lo, hi] whose distance lies
// in window: the grid search's answer. The foot takes the centre sample
// whatever the answer, so read it only on true.
template <class T, class S>
bool IterateSurfPntFnc(SurFoot<T, Vec3<T>>& foot, const Vec3<T>& p, const S& surf, const Vec2<T>& lo,
                       const Vec2<T>& hi, Range<T>& window) {
  NSurfPntDistF<T, S> f[25];
  for (NSurfPntDistF<T, S>& s : f) {
    s.surf = &surf;
    s.target = &p;
    s.window = &window;
  }
  const bool found = Iterator<T>::IterateGrid25PntMin(f, lo, hi);
  foot.uv = Vec2<T>(f[12].u, f[12].v);
  foot.dist = f[12].dist;
  foot.pos = f[12].position;
  return found;
}

// The surface point nearest the ray's line inside the box, within tol of
// it; the foot's dist is that distance. Same reading rule as above.
template <class T, class S>
bool IterateSurfRayFnc(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, const S& surf, const Vec2<T>& lo,
                       const Vec2<T>& hi, T tol) {
  NSurfRayDistF<T, S> f[25];
  for (NSurfRayDistF<T, S>& s : f) {
    s.surf = &surf;
    s.ray = &ray;
    s.tol = tol;
  }
  const bool found = Iterator<T>::IterateGrid25PntMin(f, lo, hi);
  foot.uv = Vec2<T>(f[12].u, f[12].v);
  foot.dist = f[12].dist;
  foot.pos = f[12].position;
  return found;
}

// ------------------------------------------------------ scratch and helpers

// The calling thread's cell bounds of the point search (U and V), emptied;
// each thread gets its own on first use, freed at thread exit.
template <class T>
DynamicArray<T>& IsoCellUBuffM();
template <class T>
DynamicArray<T>& IsoCellVBuffM();

// out = the cell bounds of a point search in one direction: the iso
// parameters as they stand; for a closed direction sorted, with the range
// ends added so that the cell across the seam is searched too. Empty when
// there are fewer than two parameters or a closed direction's knots are not
// valid.
template <class T>
void CalcIsoCells(DynamicArray<T>& out, const DynamicArray<T>& iso, const BKnot<T>& knot, bool closed);

// Ray parameter of p along ray: ((p - origin) . dir) / (dir . dir), 0 for a
// zero direction.
template <class T>
T CalcRayParam(const BRay<T>& ray, const Vec3<T>& p);

// ray = {origin, unit(n)} for a normal built from two legs of a collapsed
// edge; false, ray untouched, when n has no length or is not finite (the
// legs run parallel or a point is not a number).
template <class T>
bool SetCollapsedNorm(BRay<T>& ray, const Vec3<T>& origin, const Vec3<T>& n);

// The blend of the UVs of the four control points around a point, by its
// relative distances s along U and t along V; a span whose both ends lie at
// the point (a collapsed span) blends its two ends equally.
template <class T>
Vec2<T> BlendCornerUv(const Vec2<T>& uv00, const Vec2<T>& uv01, const Vec2<T>& uv10, const Vec2<T>& uv11,
                      T da, T db, T dc, T dd);

// A few units in the last place of the largest coordinate of p and x: how
// much farther a polished foot may be than the search's own.
template <class T>
T CalcPolishSlack(const Vec3<T>& p, const Vec3<T>& x);

// The iso span holding u, as BKnot::CalcIsoSpan finds it, except that an
// open direction's last parameter belongs to its last span: spans hold
// their start and not their end, and a point on the far edge still lies on
// the surface. -1 when no span holds u.
template <class T>
int CalcIsoSpanIn(const BKnot<T>& knot, const DynamicArray<T>& iso, bool closed, T u);

// Gauss-Newton steps on the foot of p: the grid search compares distances
// only, and the distance is flat at its minimum (a foot off by e is about
// e^2 / 2d farther), so it places the foot only to about the square root of
// the precision. Each step solves the 2 x 2 normal equations of the first
// derivatives (CalcDer), whose fixed point is exactly the foot of the
// perpendicular; a step that leaves an open direction's range keeps that
// parameter at the range end and steps along the other alone, and a closed
// direction wraps. A step is taken only when it moves the point no farther
// from p than the evaluation's rounding, so the answer never gets worse;
// the steps stop at a degenerate frame, a step that changes nothing, or
// after eight.
template <class T, class S>
void PolishSurfFoot(const S& surf, SurFoot<T, Vec3<T>>& foot, const Vec3<T>& p) {
  const BKnot<T>& ku = surf.knotU;
  const BKnot<T>& kv = surf.knotV;
  if (!ku.IsValid() || !kv.IsValid()) return;
  const T u0 = ku.StartT();
  const T u1 = ku.EndT();
  const T v0 = kv.StartT();
  const T v1 = kv.EndT();
  const T limit = foot.dist + CalcPolishSlack(foot.pos, p);
  for (int it = 0; it < 8; ++it) {
    BRay<T> du;
    BRay<T> dv;
    if (!surf.CalcDer(du, dv, foot.uv.x, foot.uv.y)) return;
    const Vec3<T> e = du.origin - p;
    const T a = du.dir.Dot(du.dir);
    const T b = du.dir.Dot(dv.dir);
    const T c = dv.dir.Dot(dv.dir);
    const T gu = e.Dot(du.dir);
    const T gv = e.Dot(dv.dir);
    const T det = a * c - b * b;
    if (!(det > T(0))) return;
    T u = foot.uv.x - (c * gu - b * gv) / det;
    T v = foot.uv.y - (a * gv - b * gu) / det;
    if (surf.closedU) u = ku.CalcValidT(u, true);
    if (surf.closedV) v = kv.CalcValidT(v, true);
    const bool uOut = !(u >= u0 && u <= u1);
    const bool vOut = !(v >= v0 && v <= v1);
    if (uOut && vOut) return;
    if (uOut) {
      u = u < u0 ? u0 : u1;
      v = std::clamp(foot.uv.y - gv / c, v0, v1);
    } else if (vOut) {
      v = v < v0 ? v0 : v1;
      u = std::clamp(foot.uv.x - gu / a, u0, u1);
    }
    if (!(u >= u0 && u <= u1 && v >= v0 && v <= v1)) return;  // a NaN step
    if (u == foot.uv.x && v == foot.uv.y) return;
    Vec3<T> q;
    surf.CalcPnt(q, u, v);
    const T dist = (q - p).Len();
    if (!(dist <= limit)) return;
    const T step = std::max(std::fabs(u - foot.uv.x), std::fabs(v - foot.uv.y));
    foot.uv = Vec2<T>(u, v);
    foot.pos = q;
    foot.dist = dist;
    if (step <= std::numeric_limits<T>::epsilon() * (std::fabs(u) + std::fabs(v) + T(1))) return;
  }
}

// ------------------------------------------------------ grid-surface queries

// The nearest surface point to p whose distance lies in range, searched
// cell by cell between consecutive iso parameters (U outer, V inner); each
// point found lowers the window's maximum for the later cells, and the best
// is polished by PolishSurfFoot. False, the foot's dist the largest finite
// T, when none was found or U has fewer than two iso parameters.
template <class T, class S>
bool GridIteratePnt(const S& surf, SurFoot<T, Vec3<T>>& foot, const Vec3<T>& p, Range<T> range) {
  foot.dist = std::numeric_limits<T>::max();
  if (surf.isoU.count < 2) return false;
  DynamicArray<T>& cu = IsoCellUBuffM<T>();
  DynamicArray<T>& cv = IsoCellVBuffM<T>();
  CalcIsoCells(cu, surf.isoU, surf.knotU, surf.closedU);
  CalcIsoCells(cv, surf.isoV, surf.knotV, surf.closedV);
  for (int j = 1; j < cu.count; ++j) {
    for (int k = 1; k < cv.count; ++k) {
      SurFoot<T, Vec3<T>> cell;
      if (!IterateSurfPntFnc(cell, p, surf, Vec2<T>(cu.items[j - 1], cv.items[k - 1]),
                             Vec2<T>(cu.items[j], cv.items[k]), range))
        continue;
      if (cell.dist < foot.dist) foot = cell;
      if (cell.dist < range.hi) range.hi = cell.dist;
    }
  }
  if (foot.dist == std::numeric_limits<T>::max()) return false;
  PolishSurfFoot(surf, foot, p);
  return true;
}

// The surface point within maxDist of the ray's line with the smallest ray
// parameter, behind the origin too: each knot span is cut into degree
// cells per direction and searched. The foot's dist holds that ray
// parameter (not a distance). False, the foot's dist the largest finite T,
// when no cell holds such a point.
template <class T, class S>
bool GridIterateRay(const S& surf, SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, T maxDist) {
  foot.dist = std::numeric_limits<T>::max();
  DynamicArray<T>& du = S::KnotTUBuffM_Reset();
  DynamicArray<T>& dv = S::KnotTVBuffM_Reset();
  surf.knotU.CalcSpanDivT(du, surf.knotU.degree, false);
  surf.knotV.CalcSpanDivT(dv, surf.knotV.degree, false);
  bool found = false;
  for (int j = 1; j < du.count; ++j) {
    // An empty knot span divides into cells of no width; its neighbours
    // cover its one iso line.
    if (!(du.items[j - 1] < du.items[j])) continue;
    for (int k = 1; k < dv.count; ++k) {
      if (!(dv.items[k - 1] < dv.items[k])) continue;
      SurFoot<T, Vec3<T>> cell;
      if (!IterateSurfRayFnc(cell, ray, surf, Vec2<T>(du.items[j - 1], dv.items[k - 1]),
                             Vec2<T>(du.items[j], dv.items[k]), maxDist))
        continue;
      cell.dist = CalcRayParam(ray, cell.pos);
      if (!found || cell.dist < foot.dist) foot = cell;
      found = true;
    }
  }
  return found;
}

// The normal ray at a collapsed edge, from the control net: at u at the
// start (end) of U with the net's first (last) row collapsed onto one point,
// or at v at the start (end) of V with the first (last) column collapsed,
// the normal spanned by the legs leaving the collapsed point at both ends
// of it, turned like the regular normals beside it. Parameters must match
// the range ends exactly. False for a closed surface, a net under 2 x 2,
// any other (u, v), or legs that span no normal.
template <class T, class S>
bool GridCalcRayNorm(const S& surf, BRay<T>& ray, std::type_identity_t<T> u, std::type_identity_t<T> v) {
  if (surf.closedU || surf.closedV) return false;
  const int nU = surf.CountU();
  const int nV = surf.CountV();
  if (nU < 2 || nV < 2 || !surf.knotU.IsValid() || !surf.knotV.IsValid()) return false;
  const auto P = [&surf](int i, int j) {
    Vec3<T> out;
    surf.Cp(out, GP{i, j});
    return out;
  };
  const BKnot<T>& ku = surf.knotU;
  const BKnot<T>& kv = surf.knotV;
  // Edge 3 is the first row, 1 the last, 0 the first column, 2 the last.
  if (u == ku.items[ku.degree] && surf.IsPGridEdgSingularFnc(3)) {
    const Vec3<T> d1 = P(1, 0) - P(0, 0);
    const Vec3<T> d2 = P(1, nV - 1) - P(0, nV - 1);
    return SetCollapsedNorm(ray, P(0, 0), CrossRight(d2, d1));
  }
  if (u == ku.items[ku.count - ku.degree - 1] && surf.IsPGridEdgSingularFnc(1)) {
    const Vec3<T> d1 = P(nU - 1, 0) - P(nU - 2, 0);
    const Vec3<T> d2 = P(nU - 1, nV - 1) - P(nU - 2, nV - 1);
    return SetCollapsedNorm(ray, P(nU - 1, 0), CrossRight(d1, d2));
  }
  if (v == kv.items[kv.degree] && surf.IsPGridEdgSingularFnc(0)) {
    const Vec3<T> d1 = P(nU - 1, 1) - P(nU - 1, 0);
    const Vec3<T> d2 = P(0, 1) - P(0, 0);
    return SetCollapsedNorm(ray, P(0, 0), CrossRight(d2, d1));
  }
  if (v == kv.items[kv.count - kv.degree - 1] && surf.IsPGridEdgSingularFnc(2)) {
    const Vec3<T> d1 = P(nU - 1, nV - 1) - P(nU - 1, nV - 2);
    const Vec3<T> d2 = P(0, nV - 1) - P(0, nV - 2);
    return SetCollapsedNorm(ray, P(0, nV - 1), CrossRight(d1, d2));
  }
  return false;
}

// The unit normal at the middle of both parameter ranges (CalcRayNorm's
// direction); false when the knots are not valid or no normal forms there.
template <class T, class S>
bool GridCalcSurfNorm(const S& surf, Vec3<T>& n) {
  if (!surf.knotU.IsValid() || !surf.knotV.IsValid()) return false;
  BRay<T> ray;
  const T u = (surf.knotU.StartT() + surf.knotU.EndT()) * T(0.5);
  const T v = (surf.knotV.StartT() + surf.knotV.EndT()) * T(0.5);
  if (!surf.CalcRayNorm(ray, u, v)) return false;
  n = ray.dir;
  return true;
}

// The normal ray at the iso point of grid position (gu, gv); a repeat
// position of a closed direction names the distinct one it repeats. False
// for a position outside the iso sets.
template <class T, class S>
bool GridCalcEdgIsoNorm(const S& surf, BRay<T>& ray, int gu, int gv) {
  const int nu = surf.isoU.count;
  const int nv = surf.isoV.count;
  if (nu <= 0 || nv <= 0 || gu < 0 || gv < 0) return false;
  if (surf.closedU) gu %= nu;
  if (surf.closedV) gv %= nv;
  if (gu >= nu || gv >= nv) return false;
  return surf.CalcRayNorm(ray, surf.isoU.items[gu], surf.isoV.items[gv]);
}

// The unit normal at the iso point of grid position (gu, gv), wrapped over
// the distinct counts.
template <class T, class S>
bool GridCalcIsoNorm(const S& surf, Vec3<T>& n, int gu, int gv) {
  const int nu = surf.isoU.count;
  const int nv = surf.isoV.count;
  if (nu <= 0 || nv <= 0 || gu < 0 || gv < 0) return false;
  BRay<T> ray;
  if (!surf.CalcRayNorm(ray, surf.isoU.items[gu % nu], surf.isoV.items[gv % nv])) return false;
  n = ray.dir;
  return true;
}

// The ray from control point (0, 0) towards control point (1, 0), unit;
// false for a net of fewer than two rows or a zero direction.
template <class T, class S>
bool GridCalcSurfRayI(const S& surf, BRay<T>& ray) {
  if (surf.CountU() < 2 || surf.CountV() < 1) return false;
  Vec3<T> a;
  Vec3<T> b;
  surf.Cp(a, GP{0, 0});
  surf.Cp(b, GP{1, 0});
  const Vec3<T> d = (b - a).Unit();
  if (d.LenSq() == T(0)) return false;
  ray.origin = a;
  ray.dir = d;
  return true;
}

// The UV in map of a point lying on the surface (within 1e-10): the UVs of
// the four control points around its foot, blended by where the point sits
// between the iso lines of its cell. {-1, (0, 0)} when the point is off the
// surface, its foot lies in no iso cell, or one of the four control points
// has no UV in map.
template <class T, class S>
PntUv<T> GridCalcNewPntUv(const S& surf, const Vec3<T>& p, int map) {
  PntUv<T> none;
  none.map = -1;
  none.uv = Vec2<T>();
  if (!surf.points) return none;
  SurFoot<T, Vec3<T>> fp;
  if (!GridIteratePnt(surf, fp, p, Range<T>(T(0), T(1e-10)))) return none;
  const int g = CalcIsoSpanIn(surf.knotU, surf.isoU, surf.closedU, fp.uv.x);
  const int h = CalcIsoSpanIn(surf.knotV, surf.isoV, surf.closedV, fp.uv.y);
  if (g < 0 || h < 0 || g + 1 >= surf.CountU() || h + 1 >= surf.CountV()) return none;
  PntUv<T> c[4];
  const int at[4][2] = {{g, h}, {g, h + 1}, {g + 1, h}, {g + 1, h + 1}};
  for (int k = 0; k < 4; ++k) {
    c[k] = surf.points->FindP_Pnt_Uv(surf.GridPC(at[k][0], at[k][1]), map);
    if (c[k].map < 0) return none;
  }
  Vec2<T> ru;
  Vec2<T> rv;
  surf.knotU.CalcIsoRange(ru, surf.isoU, g);
  surf.knotV.CalcIsoRange(rv, surf.isoV, h);
  // A cell across a closed seam starts a period early; evaluate its start
  // where the surface stores it.
  const T ua = surf.knotU.CalcValidT(ru.x, surf.closedU);
  const T va = surf.knotV.CalcValidT(rv.x, surf.closedV);
  Vec3<T> a;
  Vec3<T> b;
  Vec3<T> cc;
  Vec3<T> d;
  surf.CalcPnt(a, ua, fp.uv.y);
  surf.CalcPnt(b, ru.y, fp.uv.y);
  surf.CalcPnt(cc, fp.uv.x, va);
  surf.CalcPnt(d, fp.uv.x, rv.y);
  PntUv<T> out;
  out.map = map;
  out.uv = BlendCornerUv(c[0].uv, c[1].uv, c[2].uv, c[3].uv, (a - p).Len(), (b - p).Len(), (cc - p).Len(),
                         (d - p).Len());
  return out;
}
