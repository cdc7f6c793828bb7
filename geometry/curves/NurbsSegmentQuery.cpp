// The perpendicular-foot and tangent-point searches of NurbsSegment<T>, and
// the per-interval collections built on them.
#include <cmath>
#include <limits>

#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/SegCutLeg.h"

namespace {

// A sample matches when |cos| (perpendicular) or |tan| (tangent) of its
// angle falls below the single-precision 1e-5.
constexpr double kMatch = 9.999999747378752e-6;
// Like every search of the kernel, and so a NaN cannot keep it going.
constexpr int kMaxRounds = 64;

// Perp asks for the foot where the line to p meets the curve at a right angle, Tan for the point
// whose tangent line passes through p.
enum class Want { Perp, Tan };

// The angle between the tangent and the direction to p: in space, or over
// the two components a principal view shows.
template <class T>
T AngleTo(const Vec3<T>& tan, const Vec3<T>& v, int axis) {
  // The axis indexes the component tables, so it is checked first; any other value measures the
  // angle in space.
  if (IsPrincipalAxis(axis)) return tan.Angle2D(v, xaxis[axis], yaxis[axis]);
  return tan.Angle(v);
}

// Narrows [a, b] around the best of five evenly spaced samples, so it yields at most one point
// even where the interval holds several. On [0, 1] a best sample at 0.5 leaves [0.25, 0.75], one
// at 0 leaves [0, 0.25]. res.t and res.pos are written only on success, and dist is left to the
// caller.
template <class T>
bool Search(const NurbsSegment<T>& s, SegCutLeg<T>& res, const Vec3<T>& p, int axis, T a, T b, Want want) {
  if (a < s.StartT()) a = s.StartT();
  if (b > s.EndT()) b = s.EndT();
  // An interval wholly outside the segment is reversed by now: 2 to 3 on a segment ending at 1
  // becomes 2 to 1. The negated test also turns away NaN limits.
  if (!(b > a)) return false;
  T prevStep = std::numeric_limits<T>::max();
  T bestT = a;
  T bestF = std::numeric_limits<T>::max();
  for (int round = 0; round < kMaxRounds; ++round) {
    const T q = (b - a) * T(0.25);
    // The last sample is b itself rather than a + 4q, so a match at the end of the segment comes
    // back with its exact parameter.
    const T t[5] = {a, a + q, a + q + q, a + q + q + q, b};
    T f[5];
    for (int i = 0; i < 5; ++i) {
      Vec3<T> tan, c;
      s.CalcTan(tan, t[i]);
      s.CalcPnt(c, t[i]);
      const T g = AngleTo(tan, p - c, axis);
      // Both measures accept either direction along the line: |tan| is near 0 at the angles 0 and
      // pi alike.
      f[i] = want == Want::Perp ? std::fabs(std::cos(g)) : std::fabs(std::tan(g));
    }
    int best = 0;
    // On equal values the lower parameter wins. A NaN in f[0] is never replaced, and the final
    // test then rejects it.
    for (int i = 1; i < 5; ++i)
      if (f[i] < f[best]) best = i;
    bestT = t[best];
    bestF = f[best];
    switch (best) {
      case 0: b = t[1]; break;
      case 1: b = t[2]; break;
      case 2: a = t[1]; b = t[3]; break;
      case 3: a = t[2]; break;
      default: a = t[3]; break;
    }
    // The interval no longer shrinks in floating point: this round's best
    // stands.
    if (q == prevStep) break;
    prevStep = q;
  }
  if (!(bestF < static_cast<T>(kMatch))) return false;
  res.t = bestT;
  s.CalcPnt(*res.pos.ObjDefer(), bestT);
  return true;
}

// Runs one search per interval and appends each hit. Neighbouring intervals share an end, so a
// match on the knot between them can appear twice. The return value counts entries already in out:
// with one present and no new hit it is still true.
template <class T>
bool Collect(const NurbsSegment<T>& s, Container<SegCutLeg<T>>& out, const Vec3<T>& p, e_PAxis axis,
             Want want) {
  const int m = s.IsoSpanCount();
  for (int j = 0; j < m; ++j) {
    const T a = s.knot.CalcFastIsoT(j, s.closed);
    const T b = s.knot.CalcFastIsoT(j + 1, s.closed);
    SegCutLeg<T> res;
    const int ax = IsPrincipalAxis(axis) ? axis : -1;
    if (!Search(s, res, p, ax, a, b, want)) continue;
    out.items = MoveItemToCont(out.items, out.count, out.capacity, new SegCutLeg<T>(res), m);
  }
  return out.count > 0;
}

}  // namespace

template <class T>
bool NurbsSegment<T>::IteratePerpPnt(SegCutLeg<T>& res, const Vec3<T>& p, T a, T b) const {
  return Search(*this, res, p, -1, a, b, Want::Perp);
}

template <class T>
bool NurbsSegment<T>::IteratePerpPntAxis(SegCutLeg<T>& res, const Vec3<T>& p, e_PAxis axis, T a, T b) const {
  return Search(*this, res, p, IsPrincipalAxis(axis) ? axis : -1, a, b, Want::Perp);
}

template <class T>
bool NurbsSegment<T>::IterateTanPnt(SegCutLeg<T>& res, const Vec3<T>& p, T a, T b) const {
  return Search(*this, res, p, -1, a, b, Want::Tan);
}

template <class T>
bool NurbsSegment<T>::IterateTanPntAxis(SegCutLeg<T>& res, const Vec3<T>& p, e_PAxis axis, T a, T b) const {
  return Search(*this, res, p, IsPrincipalAxis(axis) ? axis : -1, a, b, Want::Tan);
}

template <class T>
bool NurbsSegment<T>::CalcNearPerp(Container<SegCutLeg<T>>& out, const Vec3<T>& p, const BRay<T>&,
                                   e_PAxis axis) const {
  return Collect(*this, out, p, axis, Want::Perp);
}

template <class T>
bool NurbsSegment<T>::CalcNearTan(Container<SegCutLeg<T>>& out, const Vec3<T>& p, const BRay<T>&,
                                  e_PAxis axis) const {
  return Collect(*this, out, p, axis, Want::Tan);
}

// The template bodies live in this source, so each method needs its line here, or callers in other
// sources fail to link.
#define ZARVO_NURBS_QUERY(T)                                                                              \
  template bool NurbsSegment<T>::IteratePerpPnt(SegCutLeg<T>&, const Vec3<T>&, T, T) const;               \
  template bool NurbsSegment<T>::IteratePerpPntAxis(SegCutLeg<T>&, const Vec3<T>&, e_PAxis, T, T) const;  \
  template bool NurbsSegment<T>::IterateTanPnt(SegCutLeg<T>&, const Vec3<T>&, T, T) const;                \
  template bool NurbsSegment<T>::IterateTanPntAxis(SegCutLeg<T>&, const Vec3<T>&, e_PAxis, T, T) const;   \
  template bool NurbsSegment<T>::CalcNearPerp(Container<SegCutLeg<T>>&, const Vec3<T>&, const BRay<T>&,  \
                                              e_PAxis) const;                                             \
  template bool NurbsSegment<T>::CalcNearTan(Container<SegCutLeg<T>>&, const Vec3<T>&, const BRay<T>&,   \
                                             e_PAxis) const;

ZARVO_NURBS_QUERY(double)
ZARVO_NURBS_QUERY(float)
