/*
 * Solves how far a rounding of size R cuts into each face. Two flat faces have a closed formula;
 * otherwise a solver fills a prototype sample, copies it three times and lets Search bisect along
 * the iso line that crosses the edge at its middle. Each sample's Alloc turns a line parameter
 * into a length to compare with R, and its Copy carries along the side results the solver reads
 * afterwards. The blend needs no search: it converts an arc length straight into a parameter. The
 * prototype must be complete before it is copied, and the cell arrays it points to must outlive
 * the search.
 */
#include "tools/legacy/RoundSurface.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/math/CSys.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/Range.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LenArc.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurFoot.h"
#include "geometry/surfaces/SurfaceSearch.h"

namespace {

template <class T>
T MidOf(const BKnot<T>& k) {
  return (k.StartT() + k.EndT()) / 2;
}

// The knot vector the search of edge e runs in: u for an odd edge, v for
// an even one.
template <class T>
const BKnot<T>& SearchKnot(const NurbsSurface<T>& s, int e) {
  return e % 2 == 1 ? s.knotU : s.knotV;
}

// The edge's own parameter at its middle: u for an even edge, v for an odd.
template <class T>
T EdgeMidT(const NurbsSurface<T>& s, int e) {
  return MidOf(e % 2 == 0 ? s.knotU : s.knotV);
}

// The cells of the other surface: the iso parameters of each direction,
// each value once.
template <class T>
void IsoCells(DynamicArray<T>& out, const BKnot<T>& k) {
  // n distinct parameters bound n - 1 cells. With fewer than two knots the result stays empty, the
  // samples' cell loops never run and the samples stay invalid.
  out.Reset();
  if (k.count < 2) return;
  DynamicArray<T> iso;
  // A clamped knot vector repeats its first knot, so the first and the degree-th knot are equal; a
  // difference marks an open start.
  const bool unclamped = k.items[0] != k.items[k.degree];
  k.CalcIsoT(iso, 1, unclamped, IsoRangeEndIfOpen);
  // Takes a value only if it exceeds the last one kept, so 0, 0, 0.5, 1, 1 becomes 0, 0.5, 1 and
  // no cell has zero width.
  for (int i = 0; i < iso.count; ++i)
    if (out.count == 0 || iso.items[i] > out.items[out.count - 1]) out.Add(iso.items[i], iso.count);
}

template <class T, class F>
void Setup(F& f, const NurbsSurface<T>& s, int e) {
  f.surf = &s;
  f.edge = e;
  // The same value EdgeMidT gives, so the chamfer's edge frame and the search line belong to the
  // same point of the edge.
  f.fixed = MidOf(e % 2 == 1 ? s.knotV : s.knotU);
}

// Runs the bisection over every search range until one gives a sample
// accept takes; that sample.
template <class T, class F, class Accept>
const F* Search(Container<F>& fs, const NurbsSurface<T>& s, int e, bool reversed, T R, T tol, Accept accept) {
  DynamicArray<Range<T>> ranges;
  // The order of the ranges decides the answer when several would do, because the first accepted
  // one ends the search.
  SearchKnot(s, e).LegacyIsoRangesT(ranges, reversed);
  for (const Range<T>& r : ranges) {
    // Bisection may end without reaching R, so its result is only a candidate until accept has
    // checked it.
    const F& got = Iterator<T>::Iterate3Value(fs, r.lo, r.hi, R, tol, tol);
    if (accept(got)) return &got;
  }
  return nullptr;
}

template <class F>
void Three(Container<F>& fs, const F& proto) {
  // Separate copies, because the bisection needs several samples at once, each with its own
  // parameter and results.
  for (int i = 0; i < 3; ++i) {
    F* f = new F(proto);
    fs.items = MoveItemToCont(fs.items, fs.count, fs.capacity, f, 3);
  }
}

template <class T>
bool DistToEdge(T& out, const BaseSegment<T>& edge, const Vec3<T>& p, T tol) {
  SegCutLeg<T> cut;
  // No distance limit: the foot may lie anywhere along the edge, and only a failed search or a
  // non-finite length is refused.
  if (!edge.IteratePnt(cut, p, std::numeric_limits<T>::max(), tol)) return false;
  Vec3<T> q;
  edge.CalcPnt(q, cut.t);
  out = (q - p).Len();
  return std::isfinite(out);
}

}  // namespace

// -------------------------------------------------------------- samples

template <class T>
long& IterRoundF<T>::Evaluations() {
  // One counter per thread, shared by the sample types of the same T; comparing it before and
  // after a call shows whether the call evaluated anything.
  thread_local long n = 0;
  return n;
}

template <class T>
Vec2<T> IterRoundF<T>::UV(T t) const {
  // For edge 0 with fixed = 0.5, t = 0.25 gives (0.5, 0.25); for edge 1 it gives (0.25, 0.5).
  return edge % 2 == 1 ? Vec2<T>(t, fixed) : Vec2<T>(fixed, t);
}

template <class T>
void IterRoundF<T>::Copy(const IterValF<T>& other) {
  IterValF<T>::Copy(other);
  // Only results are copied. The surface, edge and fixed parameter are already equal in samples
  // made from one prototype.
  if (const auto* o = dynamic_cast<const IterRoundF*>(&other)) uv = o->uv;
}

template <class T>
void IterChamFlatF<T>::Alloc(T t) {
  ++this->Evaluations();
  this->x = t;
  this->uv = this->UV(t);
  Vec3<T> p;
  this->surf->CalcPnt(p, this->uv.x, this->uv.y);
  // Zero when the chord runs parallel to the plane. The sample then gets the largest number as its
  // value, which keeps it valid for the bisection but far from R.
  const T den = dir.Dot(plane.dir);
  this->valid = true;
  // dir has unit length, so the ray parameter is a signed length. A 45 degree chord from height v
  // above a floor gives v times the square root of 2, and R = 0.25 is met at v = 0.177.
  this->value = den != T(0) ? (plane.origin - p).Dot(plane.dir) / den : std::numeric_limits<T>::max();
}

template <class T>
void IterFilletFlatF<T>::Alloc(T t) {
  ++this->Evaluations();
  this->x = t;
  this->uv = this->UV(t);
  BRay<T> n;
  this->valid = true;
  if (!this->surf->CalcRayNorm(n, this->uv.x, this->uv.y)) {
    // Without a normal there is no ball centre; the huge value makes accept turn the sample down.
    this->value = std::numeric_limits<T>::max();
    return;
  }
  centre = n.origin - n.dir * radius;
  // The absolute value makes the side of the plane irrelevant. With a wall upright on a floor, the
  // centre's height equals the sample's, so R = 0.25 is met 0.25 up the wall.
  this->value = std::abs((centre - plane.origin).Dot(plane.dir));
}

template <class T>
void IterFilletFlatF<T>::Copy(const IterValF<T>& other) {
  IterRoundF<T>::Copy(other);
  // The centre must travel with uv and the value, because the solver returns it and projects it
  // onto the plane.
  if (const auto* o = dynamic_cast<const IterFilletFlatF*>(&other)) centre = o->centre;
}

template <class T>
void IterFilletUVF<T>::Alloc(T t) {
  ++this->Evaluations();
  this->x = t;
  this->uv = this->UV(t);
  // Starts invalid and becomes valid only through a foot, so a missing normal or a search without
  // a foot cannot pass for a distance.
  this->valid = false;
  this->value = std::numeric_limits<T>::max();
  BRay<T> n;
  if (!this->surf->CalcRayNorm(n, this->uv.x, this->uv.y)) return;
  centre = n.origin - n.dir * radius;
  const DynamicArray<T>& cu = *cellsU;
  const DynamicArray<T>& cv = *cellsV;
  // The nearest point of any cell at any distance: the bisection needs the
  // distance on both sides of R, and a window of R +- tol would find a foot
  // only at the answer itself. Only a cell whose search found a foot says
  // anything: without one the sample stays invalid.
  for (int i = 1; i < cu.count; ++i) {
    for (int k = 1; k < cv.count; ++k) {
      SurFoot<T, Vec3<T>> foot;
      Range<T> window(T(0), std::numeric_limits<T>::max());
      if (!IterateSurfPntFnc(foot, centre, *other, Vec2<T>(cu.items[i - 1], cv.items[k - 1]),
                             Vec2<T>(cu.items[i], cv.items[k]), window))
        continue;
      const T d = (centre - foot.pos).Len();
      // The first foot is taken whatever its distance; later ones must be strictly nearer, so a
      // tie keeps the earlier cell.
      if (this->valid && !(d < this->value)) continue;
      this->valid = true;
      this->value = d;
      footUV = foot.uv;
    }
  }
}

template <class T>
void IterFilletUVF<T>::Copy(const IterValF<T>& o) {
  IterRoundF<T>::Copy(o);
  if (const auto* f = dynamic_cast<const IterFilletUVF*>(&o)) {
    // Keeps the centre and its foot in step with the copied distance.
    centre = f->centre;
    footUV = f->footUV;
  }
}

template <class T>
void IterChamUVF<T>::Alloc(T t) {
  ++this->Evaluations();
  this->x = t;
  this->uv = this->UV(t);
  this->valid = false;
  this->value = std::numeric_limits<T>::max();
  Vec3<T> p;
  this->surf->CalcPnt(p, this->uv.x, this->uv.y);
  BRay<T> ray;
  ray.origin = p;
  ray.dir = dir;
  const DynamicArray<T>& cu = *cellsU;
  const DynamicArray<T>& cv = *cellsV;
  for (int i = 1; i < cu.count; ++i) {
    for (int k = 1; k < cv.count; ++k) {
      SurFoot<T, Vec3<T>> hit;
      if (!IterateSurfRayFnc(hit, ray, *other, Vec2<T>(cu.items[i - 1], cv.items[k - 1]),
                             Vec2<T>(cu.items[i], cv.items[k]), tol))
        continue;
      this->valid = true;
      this->value = (hit.pos - p).Len();
      hitUV = hit.uv;
      // Stops at the first cell with a hit, in order of u and then v; unlike the fillet sample, it
      // does not compare cells for the nearest.
      return;
    }
  }
}

template <class T>
void IterChamUVF<T>::Copy(const IterValF<T>& o) {
  IterRoundF<T>::Copy(o);
  // The solver reads the chord's far end from here, so it has to follow the sample.
  if (const auto* f = dynamic_cast<const IterChamUVF*>(&o)) hitUV = f->hitUV;
}

// ---------------------------------------------------------------- solves

template <class T>
T RoundSurface<T>::CalculateFilletFlat(const Vec3<T>& normalA, const Vec3<T>& normalB, T R) {
  const T a = normalA.Angle(normalB);
  // Written as a negation so that an angle that is not a number also gives 0.
  if (!(a >= T(0.001))) return T(0);
  // Opposite normals (faces folded onto each other) leave no room for a
  // ball: the tangent length would be infinite, and 0 keeps the faces.
  const T d = R / std::tan(std::numbers::pi_v<T> / 2 - a / 2);
  // Rounding can turn the infinite length into a huge finite one, hence the limit relative to R.
  // An ordinary case: 60 degrees and R = 2 give 2 / tan(60 degrees) = 1.155.
  return std::isfinite(d) && d < T(1e15) * std::abs(R) ? d : T(0);
}

template <class T>
bool RoundSurface<T>::CalculateChamferIsoFlat(Vec2<T>& uv, T& flatDistance, const NurbsSurface<T>& surface, int e,
                                              const BRay<T>& plane, const BaseSegment<T>& flatEdge, T R, T tol) {
  // Rejects a radius that is not a number too, and comes before any sample is evaluated.
  if (!(R >= tol) || e < 0 || e > 3) return false;
  CSys<T> frame;
  if (!surface.CalcEdgCSys(frame, e, EdgeMidT(surface, e))) return false;
  IterChamFlatF<T> proto;
  Setup(proto, surface, e);
  proto.plane = plane;
  proto.radius = R;
  // The signs of both normals matter: reversing either one turns the chord's direction.
  proto.dir = (plane.dir - frame.K).Unit();
  Container<IterChamFlatF<T>> fs;
  Three(fs, proto);
  T dist = 0;
  const IterChamFlatF<T>* got = Search<T>(fs, surface, e, e == 1, R, tol, [&](const IterChamFlatF<T>& f) {
    if (!f.valid) return false;
    uv = f.uv;
    if (!(std::abs(f.value - R) < tol)) return false;
    Vec3<T> p;
    surface.CalcPnt(p, f.uv.x, f.uv.y);
    // The far end of the chord must also have a foot on the flat edge; if it has none, the sample
    // is refused and the search goes on with the next interval.
    return DistToEdge(dist, flatEdge, p + proto.dir * f.value, tol);
  });
  if (!got) return false;
  flatDistance = dist;
  return true;
}

template <class T>
bool RoundSurface<T>::CalculateFilletIsoFlat(Vec3<T>& centre, Vec2<T>& uv, T& flatDistance,
                                             const NurbsSurface<T>& surface, int e, const BRay<T>& plane, T R, T tol,
                                             const BaseSegment<T>& flatEdge) {
  if (!(R >= tol) || e < 0 || e > 3) return false;
  IterFilletFlatF<T> proto;
  Setup(proto, surface, e);
  proto.plane = plane;
  proto.radius = R;
  Container<IterFilletFlatF<T>> fs;
  Three(fs, proto);
  T dist = 0;
  const IterFilletFlatF<T>* got = Search<T>(fs, surface, e, e == 1, R, tol, [&](const IterFilletFlatF<T>& f) {
    if (!f.valid) return false;
    centre = f.centre;
    uv = f.uv;
    if (!(std::abs(f.value - R) < tol)) return false;
    // h is the centre's height along the plane's normal, so subtracting it gives the point where
    // the ball touches the flat face.
    const T h = ProjPntToLineNorm<T, Vec3<T>>(f.centre, plane.origin, plane.dir);
    return DistToEdge(dist, flatEdge, f.centre - plane.dir * h, tol);
  });
  if (!got) return false;
  flatDistance = dist;
  return true;
}

template <class T>
bool RoundSurface<T>::CalcIsoArcT(T& out, const NurbsSurface<T>& surface, int e, T edgeT, T dist, T tol) {
  if (e < 0 || e > 3 || !std::isfinite(dist)) return false;
  NurbsSegment<T> iso;
  if (surface.CalcIsoSeg(iso, e, edgeT) < 0 || !iso.Knot()) return false;
  using Arc = LenArc<T, BaseSegment<T>>;
  typename Arc::Table table;
  Arc::AllocLen(table, iso, *iso.Knot(), tol);
  // A line with more than two points cannot be measured without its length table; a two-point line
  // may pass with an empty one.
  if (iso.Count() > 2 && table.count == 0) return false;
  const T total = Arc::CalcLength(table, iso);
  const T s = iso.StartT(), t1 = iso.EndT();
  // Edges 0 and 3 start their crossing lines, edges 1 and 2 end them: those
  // measure from the far end and mirror the result, so that every edge's
  // parameter counts from the edge itself.
  T t;
  // Too long a distance gives the end parameter for each edge, the mirrored ones included.
  // Otherwise, on a line of length 2 with parameters 0 to 1, a distance of 0.25 from edge 1 looks
  // up length 1.75, gets 0.875 and returns 1 - 0.875 = 0.125.
  if (!(dist < total))
    t = t1;
  else if (e == 0 || e == 3)
    t = Arc::CalcLengthT(table, iso, dist);
  else
    t = s + t1 - Arc::CalcLengthT(table, iso, total - dist);
  if (!std::isfinite(t)) return false;
  out = t;
  return true;
}

template <class T>
T RoundSurface<T>::CalculateBlend(const NurbsSurface<T>& surface, int e, T R) {
  T t = T(0);
  if (e < 0 || e > 3) return t;
  // A failed measurement gives 0, the same answer as no cut at all.
  return CalcIsoArcT(t, surface, e, EdgeMidT(surface, e), R, T(1e-10)) ? t : T(0);
}

template <class T>
bool RoundSurface<T>::CalculateFilletIsoNurbs(Vec2<T>& uvA, const NurbsSurface<T>& A, int e, const NurbsSurface<T>& B,
                                              T R, T tol) {
  if (!(R >= tol) || e < 0 || e > 3) return false;
  // The cells divide B, the surface searched for the foot, while the bisection itself runs on A.
  DynamicArray<T> cu, cv;
  IsoCells(cu, B.knotU);
  IsoCells(cv, B.knotV);
  IterFilletUVF<T> proto;
  Setup(proto, A, e);
  proto.other = &B;
  proto.radius = R;
  proto.tol = tol;
  proto.cellsU = &cu;
  proto.cellsV = &cv;
  Container<IterFilletUVF<T>> fs;
  Three(fs, proto);
  const IterFilletUVF<T>* got = Search<T>(fs, A, e, false, R, tol, [&](const IterFilletUVF<T>& f) {
    return f.valid && std::abs(f.value - R) < tol;
  });
  if (!got) return false;
  // Written only after success, so a failed solve leaves the caller's value alone.
  uvA = got->uv;
  return true;
}

template <class T>
bool RoundSurface<T>::CalculateChamferIsoNurbs(Vec2<T>& uvA, Vec2<T>& uvB, const NurbsSurface<T>& A,
                                               const NurbsSurface<T>& B, int eA, int eB, T R, T tol) {
  if (!(R >= tol) || eA < 0 || eA > 3 || eB < 0 || eB > 3) return false;
  CSys<T> fa, fb;
  if (!A.CalcEdgCSys(fa, eA, EdgeMidT(A, eA)) || !B.CalcEdgCSys(fb, eB, EdgeMidT(B, eB))) return false;
  DynamicArray<T> cu, cv;
  IsoCells(cu, B.knotU);
  IsoCells(cv, B.knotV);
  IterChamUVF<T> proto;
  Setup(proto, A, eA);
  proto.other = &B;
  proto.tol = tol;
  // Built from the J axes of the two edge frames, each taken at the middle of its own edge, where
  // the flat chamfer uses normals.
  proto.dir = (fb.J - fa.J).Unit();
  proto.cellsU = &cu;
  proto.cellsV = &cv;
  Container<IterChamUVF<T>> fs;
  Three(fs, proto);
  const IterChamUVF<T>* got = Search<T>(fs, A, eA, false, R, tol, [&](const IterChamUVF<T>& f) {
    return f.valid && std::abs(f.value - R) < tol;
  });
  if (!got) return false;
  uvA = got->uv;
  // Both ends come from the same sample, so they belong to one chord whose length is within tol of
  // R.
  uvB = got->hitUV;
  return true;
}

// The member templates are defined in this source file, so another scalar type needs its own
// instantiations here to link.
template class IterRoundF<double>;
template class IterChamFlatF<double>;
template class IterFilletFlatF<double>;
template class IterFilletUVF<double>;
template class IterChamUVF<double>;
template class RoundSurface<double>;
