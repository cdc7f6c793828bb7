// Shape3D: the placement rules on top of the plain fitting: elements hung
// on one or two pivots, windows and doors fitted into an opening with
// slanted sides, and fences built from a start piece, repeats and an end
// piece along a run.

#include <cfloat>
#include <cmath>

#include "geometry/mesh/ShpInst.h"
#include "tools/library/Shape3D.h"

namespace {

// The first-axis extent of a set of points.
void ExtendX(double& lo, double& hi, double x) {
  // Callers start from lo = DBL_MAX and hi = -DBL_MAX, so the first value must set both ends; that
  // is why the second test is not an else.
  if (x < lo) lo = x;
  if (x > hi) hi = x;
}

// Drops the scale from the axes but keeps the origin, for records and side normals that carry the
// size separately.
CSys<double> UnitAxes(const CSys<double>& m) {
  CSys<double> u = m;
  u.I.Normalize();
  u.J.Normalize();
  u.K.Normalize();
  return u;
}

}  // namespace

// ------------------------------------------------------------- elements

void Shape3D::TransfElement1P(Polys& out, const Vec3<double>& p, const CSys<double>& cs, int mode) {
  CSys<double> m = cs;
  m.Scale2(size);
  m.origin = p;
  // The pivot is a fraction of the size, so it is measured in the scaled frame. Pivot (0.5, 0.5,
  // 0) at size (0.4, 0.6, 1.2) is offset by (0.2, 0.3, 0), and p = (10, 20, 30) gives the origin
  // (9.8, 19.7, 30). Without a pivot the origin itself lands on p.
  if (pivots.count > 0) {
    Vec3<double> q;
    m.CalcVectorCsToWorld(q, pivots.items[0]);
    m.origin = p - q;
  }
  if (WritesRecord(mode)) {
    VectorArray<Vec3<double>, double> at;
    at.Add(p, 1);
    AddInstRecord(out, UnitAxes(m), size, &at, nullptr);
  }
  const int nested = NestedMode(mode);
  if (nested < 0) return;
  CalculateSrcIntervals();
  AxisRanges dest[3];
  CalculateDestIntervals(dest, size, nullptr);
  FreezeShapePolys(out, m, srcSegs, dest, nested, nullptr, nullptr);
}

// Finds the size at which the two pivots lie as far apart as p1 and p2, keeping marked stretches
// at natural length. Without exactly two pivots target is left untouched; otherwise it starts as
// the natural size, and the third axis keeps that.
void Shape3D::CalculateDestDim2Pivots(Vec3<double>& target, const Vec3<double>& p1, const Vec3<double>& p2) {
  if (pivots.count != 2) return;
  CalculateSrcIntervals();
  target = size;
  const Vec3<double>& q1 = pivots.items[0];
  const Vec3<double>& q2 = pivots.items[1];
  const Vec3<double> d = q1 - q2;
  const double ell = d.Len();
  // Coincident pivots give no direction to spread the distance along.
  if (ell == 0.0) return;
  const double L = (p1 - p2).Len();
  for (int a = 0; a < 2; ++a) {
    if (std::fabs(d[a]) < 1e-10) continue;
    // The axis's share of the distance: pivots on the unit diagonal with L = 10 give 10 / sqrt 2
    // on both axes.
    const double T = L * std::fabs(d[a]) / ell;
    const double lo = std::fmin(q1[a], q2[a]), hi = std::fmax(q1[a], q2[a]);
    // M sums marked and F free lengths, i between the pivots and o outside them, all as fractions
    // of the source.
    double Mi = 0.0, Mo = 0.0, Fi = 0.0, Fo = 0.0;
    for (int s = 0; s < srcSegs[a].count; ++s) {
      if (segMarked[a].items[s])
        srcSegs[a].items[s].CalculatePivotsIntervals(Mi, Mo, lo, hi);
      else
        srcSegs[a].items[s].CalculatePivotsIntervals(Fi, Fo, lo, hi);
    }
    const double N = size[a];
    const double R = T - Mi * N;
    // R is what the free stretch between the pivots must fill, and free stretches outside grow by
    // the same ratio. With natural length 2, pivots at 0.25 and 0.75, both ends marked and T = 3:
    // Mo = 0.5, R = 3, so the result is 1 + 3 = 4.
    target[a] = Mi * N + Mo * N + R + (Fi != 0.0 ? R * Fo / Fi : 0.0);
  }
}

void Shape3D::TransfElement2P(Polys& out, const Vec3<double>& p1, const Vec3<double>& p2, const CSys<double>& cs,
                              int mode) {
  if (pivots.count != 2) return;
  CalculateSrcIntervals();
  Vec3<double> D = size;
  CalculateDestDim2Pivots(D, p1, p2);
  AxisRanges dest[3];
  CalculateDestIntervals(dest, D, nullptr);
  Vec3<double> r1 = pivots.items[0], r2 = pivots.items[1];
  // Stretching moves the pivots' fractions, so they are remapped before the angle and the shift
  // are taken from them: 0.25 of length 2 becomes 0.125 of length 4.
  TransfPntsSrcDest(srcSegs, dest, r1);
  TransfPntsSrcDest(srcSegs, dest, r2);
  // Pivots on one vertical have no direction in the plane: no turn.
  double alpha = CSys<double>().AngleAcwVectorWorld(r2 - r1);
  if (alpha < 0.0) alpha = 0.0;
  CSys<double> m;
  m.K = cs.K;
  m.K.Normalize();
  m.I = p2 - p1;
  m.I.Normalize();
  // The order of the product keeps the handedness of cs. K need not be perpendicular to the run,
  // so the result is normalized again.
  m.J = cs.IsRight() ? CrossRight(m.K, m.I) : CrossRight(m.I, m.K);
  m.J.Normalize();
  m.origin = p1;
  m.RotateCSys(-alpha);
  // Kept before scaling, because the record takes unit axes and D apart.
  const CSys<double> unit = m;
  m.Scale2(D);
  Vec3<double> shift;
  m.CalcVectorCsToWorld(shift, r1);
  m.origin = p1 - shift;
  if (WritesRecord(mode)) {
    VectorArray<Vec3<double>, double> at;
    at.Add(p1, 2);
    at.Add(p2, 2);
    CSys<double> placed = unit;
    placed.origin = m.origin;
    AddInstRecord(out, placed, D, &at, nullptr);
  }
  const int nested = NestedMode(mode);
  if (nested < 0) return;
  Freeze(out, m, srcSegs, dest, nested, nullptr, nullptr, true);
}

// ------------------------------------------------------ windows and doors

Interval Shape3D::TransfWinDoor(Polys& out, const CSys<double>& cs, const Vec4<double>* corners,
                                const Vec3<double>& target, int mode, double tol) {
  // out may already hold other shapes; these counts limit the corner adjustment and the returned
  // interval (start, count) to what is appended here.
  const int polBefore = out.pols.count;
  const int pntBefore = out.pnts.pnt.count;
  if (WritesRecord(mode)) AddInstRecord(out, cs, target, nullptr, corners);
  const int nested = NestedMode(mode);
  if (nested >= 0) {
    CalculateSrcIntervals();
    AxisRanges dest[3];
    CalculateDestIntervals(dest, target, nullptr);
    CSys<double> m = cs;
    m.Scale2(target);
    FreezeShapePolys(out, m, srcSegs, dest, nested, nullptr, nullptr);
  }
  AdjustCorners(out, pntBefore, cs, corners, target, tol);
  // The points moved after their polygons were built, so the boxes have to be taken again.
  if (corners && *corners != Vec4<double>())
    for (int k = polBefore; k < out.pols.count; ++k)
      if (out.pols.items[k]) out.pols.items[k]->RefreshBox();
  return Interval(polBefore, out.pols.count - polBefore);
}

// Moves points onto slanted side planes. Each plane passes through its side's edge at the frame's
// origin level, so points there stay put while deeper ones shift along the side's normal.
void Shape3D::AdjustCorners(Polys& out, int firstPoint, const CSys<double>& cs, const Vec4<double>* corners,
                            const Vec3<double>& target, double tol) const {
  if (!corners) return;
  const CSys<double> u = UnitAxes(cs);
  const Vec3<double> O = cs.origin, i = u.I * target.x, j = u.J * target.y;
  struct Side {
    double angle;
    Vec3<double> C, N;
  };
  // Bottom, right, top and left as seen in the I-J plane: the angle, a point on the side and its
  // outward normal.
  const Side sides[4] = {
      {corners->x, O, -u.J},
      {corners->y, O + i, u.I},
      {corners->z, O + i + j, u.J},
      {corners->w, O + j, -u.I},
  };
  for (const Side& s : sides) {
    if (s.angle == 0.0) continue;
    // V is the normal of the slanted plane, turned from K towards N by half the angle.
    const Vec3<double> V = u.K * std::cos(s.angle / 2) + s.N * std::sin(s.angle / 2);
    const double nn = s.N.Dot(s.N);
    const double o = s.N.Dot(V);
    if (o == 0.0) continue;
    for (int k = firstPoint < 0 ? 0 : firstPoint; k < out.pnts.pnt.count; ++k) {
      Vec3<double>& p = out.pnts.pnt.items[k].pos;
      const Vec3<double> cp = s.C - p;
      const double h = nn != 0.0 ? s.N.Dot(cp) / nn : -DBL_MAX;
      // The distance along N to the slanted plane. For the right side at a quarter turn, a point
      // on the edge 0.2 behind the front gets t = 0.2.
      const double t = V.Dot(cp) / o;
      // Only points at or beyond the upright side or the slanted plane move; those further inside
      // stay. A point on two slanted sides is moved once for each.
      if (h < tol || t < tol) p = p + s.N * t;
    }
  }
}

// ---------------------------------------------------------------- fences

void Shape3D::SortPatternGroups(double tol) {
  // The groups are cached, so whoever changes the polygons, instances or patternRange must clear
  // patternSorted first.
  if (patternSorted) return;
  for (DynamicArray<int>& g : patternGroups) g.Reset();
  if (!polys.IsPolTopoCurrent()) polys.polTopo.AllocPntPolI();
  const double d = patternRange.lo, f = patternRange.hi;
  // The group of a part by its first-axis extent: 0 start, 1 end, 2 repeat,
  // 3 spanning (list 2g for polygons, 2g + 1 for instances).
  auto group = [&](double lo, double hi) {
    // Tested first, so a part within tolerance of both limits counts as a repeat. So does a part
    // without a usable corner, whose extent is still inverted.
    if (lo > d - tol && hi < f + tol) return 2;
    if (hi < d + tol) return 0;
    if (lo > f - tol) return 1;
    return 3;
  };
  const int n = polys.pols.count;
  DynamicArray<bool> taken(n);
  for (int i = 0; i < n; ++i) taken.items[i] = false;
  DynamicArray<int> part;
  for (int start = 0; start < n; ++start) {
    if (taken.items[start] || !polys.pols.items[start]) continue;
    part.Reset();
    part.Add(start, 16);
    taken.items[start] = true;
    double lo = DBL_MAX, hi = -DBL_MAX;
    // The list grows while it is walked, gathering every polygon connected through shared points;
    // marking on adding keeps each from being listed twice. The whole part then goes into one
    // group.
    for (int k = 0; k < part.count; ++k) {
      const Pol& p = *polys.pols.items[part.items[k]];
      for (int c = 0; c < p.corners.count; ++c) {
        const int pnt = p.corners.items[c];
        if (pnt < 0 || pnt >= polys.pnts.pnt.count) continue;
        ExtendX(lo, hi, polys.pnts.pnt.items[pnt].pos.x);
        if (pnt >= polys.polTopo.pntPol.count) continue;
        for (const PPI& use : polys.polTopo.pntPol[pnt]) {
          if (use.pol < 0 || use.pol >= n || taken.items[use.pol] || !polys.pols.items[use.pol]) continue;
          taken.items[use.pol] = true;
          part.Add(use.pol, 16);
        }
      }
    }
    DynamicArray<int>& list = patternGroups[2 * group(lo, hi)];
    for (int k = 0; k < part.count; ++k) list.Add(part.items[k], 16);
  }
  for (int k = 0; k < polys.insts.count; ++k) {
    const ShpInst* inst = polys.insts.items[k];
    if (!inst) continue;
    double lo = DBL_MAX, hi = -DBL_MAX;
    // The pivots decide even against the box: an element lying in the repeats with its pivot in
    // the end range belongs to the end.
    if (inst->pnts.count == 1 || inst->pnts.count == 2) {
      for (int q = 0; q < inst->pnts.count; ++q) ExtendX(lo, hi, inst->pnts.items[q].x);
    } else {
      // Without pivots, and with more points than an element has, the
      // placed size box tells where the instance lies.
      lo = inst->box.min.x;
      hi = inst->box.max.x;
    }
    patternGroups[2 * group(lo, hi) + 1].Add(k, 16);
  }
  patternSorted = true;
}

void Shape3D::TransfFence(Polys& out, const CSys<double>& cs, const Vec3<double>& target, int mode) {
  const int nested = NestedMode(mode);
  if (nested < 0 && !WritesRecord(mode)) return;
  const double N = size.x, L = target.x, d = patternRange.lo, f = patternRange.hi;
  // Natural lengths of the start, one repeat and the end.
  const double S0 = d * N, P = (f - d) * N, E = (1 - f) * N;
  // No pattern length, no repeats: the count would divide by it.
  int n = 0;
  if (P > 0.0) {
    const double r = (L - S0 - E) / P;
    if (r >= 0.0) {
      // Rounds to the nearest whole repeat: for L = 2 with lengths 0.2, 0.6 and 0.2, r is about
      // 2.67 and n is 3. The limit is applied before the cast, since a double too large for int
      // has no defined conversion.
      const double c = std::floor(0.5 + r);
      n = c < kMaxFenceRepeats ? static_cast<int>(c) : kMaxFenceRepeats;
    }
  }
  const double total = n * P + S0 + E;
  // The negated test also refuses NaN. It comes before the record, so a fence without length
  // leaves nothing behind.
  if (!(total > 0.0) || !std::isfinite(total)) return;
  if (WritesRecord(mode)) AddInstRecord(out, cs, target, nullptr, nullptr);
  if (nested < 0) return;
  CalculateSrcIntervals();
  AxisRanges dest[3];
  CalculateDestIntervals(dest, target, nullptr);
  SortPatternGroups(static_cast<double>(1e-5f));
  CSys<double> m = cs;
  m.Scale2(target);
  // Spanning parts are fitted once over the whole run, and come first in the output.
  FreezeShapePolys(out, m, srcSegs, dest, nested, &patternGroups[6], &patternGroups[7]);
  // Scales the pieces to fill the run exactly: 3 * 0.6 + 0.2 + 0.2 = 2.2 becomes 2 with t = 2 /
  // 2.2.
  const double t = L / total;
  // Fits the source range p to q of group g into a stretch of the given length, starting at the
  // given distance along the run. Only the first axis differs from the whole fence's frame.
  auto piece = [&](double length, double at, double p, double q, int g) {
    CSys<double> frame = m;
    frame.I = cs.I * length;
    frame.origin = cs.origin + cs.I * at;
    const Range<double> pv[3] = {Range<double>(std::fmin(p, q), std::fmax(p, q)), Range<double>(0, 1),
                                 Range<double>(0, 1)};
    AxisRanges pieceDest[3];
    CalculateDestIntervals(pieceDest, Vec3<double>(length, target.y, target.z), pv);
    FreezeShapePolys(out, frame, srcSegs, pieceDest, nested, &patternGroups[2 * g], &patternGroups[2 * g + 1]);
  };
  if (S0 * t != 0.0) piece(S0 * t, 0.0, 0.0, d, 0);
  if (E * t != 0.0) piece(E * t, n * P * t + S0 * t, f, 1.0, 1);
  // Repeat k follows the start piece and k earlier repeats; for k = 1 above it begins at 0.8 * t.
  for (int k = 0; k < n; ++k) piece(P * t, k * P * t + S0 * t, d, f, 2);
}
