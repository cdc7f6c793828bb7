/*
 * Checks a path of segments, computes frames along it and lofts a closed section through them into
 * NURBS surfaces. The sweep checks the segments before the rail is built and the frames before the
 * loft, the one step that is handed geom, so a fault leaves the geometry untouched. The fold test
 * stands apart: the sweep does not run it, so a caller that must refuse sharp reversals calls it
 * first.
 */
#include "tools/legacy/SectionSweep.h"

#include <cmath>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kOneDeg = 0.017453292519943295;
// Axes shorter than this (squared) have no direction.
constexpr double kMinAxisSq = 1e-20;

V3 Cp(const Seg& s, int i) {
  V3 p;
  s.CalcCp(p, i);
  return p;
}

}  // namespace

// A segment without control points passes, so the sweep tests the count as well.
bool IsFiniteSeg(const Seg& s) {
  for (int i = 0; i < s.Count(); ++i) {
    Vec4<double> pw;
    s.CalcPw4(pw, i);
    if (!std::isfinite(pw.x) || !std::isfinite(pw.y) || !std::isfinite(pw.z) || !std::isfinite(pw.w)) return false;
  }
  return true;
}

double CpExtent(const Seg& s) {
  const int n = s.Count();
  if (n < 1) return 0.0;
  V3 lo = Cp(s, 0), hi = lo;
  for (int i = 1; i < n; ++i) {
    const V3 p = Cp(s, i);
    // fmin and fmax drop a NaN operand, so a NaN coordinate can go unseen here; the sweep runs
    // IsFiniteSeg first. Points (0,0,0), (3,0,0), (3,4,0) give 5.
    lo = V3(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
    hi = V3(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
  }
  return (hi - lo).Len();
}

bool IsChainFolded(const Container<Seg>& chain, const V3& up, double tol) {
  const int n = chain.count;
  const double uu = up.Dot(up);
  const double limit = kPi - kOneDeg;
  const auto turn = [](const V3& a, const V3& b) { return std::acos(V3::AngleCos(a, b)); };
  // Dividing by uu lets up have any length: for up (0,0,2), the vector (1,0,3) loses 6/4 of up and
  // becomes (1,0,0).
  const auto plan = [&](const V3& v) { return uu > 0.0 ? v - up * (v.Dot(up) / uu) : v; };
  const bool closed = Seg::IsClosedLocked(chain, tol);
  // On a closed chain j = 0 pairs the last segment with the first.
  for (int j = closed ? 0 : 1; j < n; ++j) {
    const Seg* a = chain.items[(j - 1 + n) % n];
    const Seg* b = chain.items[j];
    if (!a || !b) continue;
    V3 ta, tb;
    a->CalcTan(ta, a->EndT());
    b->CalcTan(tb, b->StartT());
    // Written negated so that a NaN length is skipped too.
    if (!(ta.LenSq() > 0.0) || !(tb.LenSq() > 0.0)) continue;
    if (turn(ta, tb) > limit) return true;
    // A climbing hairpin shows in plan alone: (1,0,5) to (-1,0,5) turns about 23 degrees in space,
    // but 180 across a vertical up.
    const V3 pa = plan(ta), pb = plan(tb);
    // A tangent along up has no direction in plan.
    if (pa.LenSq() > 1e-18 && pb.LenSq() > 1e-18 && turn(pa, pb) > limit) return true;
  }
  return false;
}

bool IsUsableFrame(const CSys<double>& c) {
  return c.I.IsFinite() && c.J.IsFinite() && c.K.IsFinite() && c.origin.IsFinite() && c.I.LenSq() >= kMinAxisSq &&
         c.J.LenSq() >= kMinAxisSq && c.K.LenSq() >= kMinAxisSq;
}

e_SweepFault SweepSectionNurbs(Polys& geom, const Container<Seg>& path, bool closed, int divisions, const V3& up,
                               const V3& side, const Container<Seg>& section, bool caps, double tol) {
  if (path.count == 0) return SweepFault_None;
  for (int j = 0; j < path.count; ++j) {
    const Seg* s = path.items[j];
    if (!s || !IsFiniteSeg(*s) || s->Count() < 2 || CpExtent(*s) <= tol) return SweepFault_Path;
  }
  Container<DynamicArray<CSys<double>>> frames;
  NurbsSegment<double>::CreateRail(frames, path, up, side, false, divisions, closed, tol);
  for (int j = 0; j < frames.count; ++j) {
    const DynamicArray<CSys<double>>* f = frames.items[j];
    if (!f || f->count < 2) return SweepFault_Frames;
    for (int k = 0; k < f->count; ++k)
      if (!IsUsableFrame(f->items[k])) return SweepFault_Frames;
  }
  const VectorArray<Vec2<double>, double> noScales;
  Surf<double>::CreateRailLoft(geom.surfs, geom.pnts, frames, noScales, closed, section, true, 1.0, Vec2<double>(0, 0),
                               caps);
  return SweepFault_None;
}
