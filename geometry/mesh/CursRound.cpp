// Curs: the corner and end operations: rounding, chamfering or blending
// every corner, a fillet or chamfer between two free ends, a cubic blend and
// extending a free end to the next curve.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cells/values/EnumCells.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/Index.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/mesh/IntersectStraightLinesAxis.h"
#include "geometry/mesh/Curs.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Remap.h"

namespace {

using V3 = Vec3<double>;

// The index is passed on unchecked, so callers test Count() or the segment pointer first.
V3 CpOf(const BaseSegment<double>& s, int k) {
  V3 p;
  s.CalcCp(p, k);
  return p;
}

double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Compares axis by axis, limits included, so the region is a cube: points 0.9 tol apart on all
// three axes are near although their distance is about 1.56 tol. A NaN coordinate makes them not
// near.
bool Near(const V3& a, const V3& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

e_PAxis NearestAxisOf(const V3& k) { return CrossingAxis(k.x, k.y, k.z); }

// The free end a pick names: at the curve's start for segment 0, position
// 0, else at the end of its last segment; the ray points away from the
// curve.
bool EndRay(const Curs& set, const CurPick<double>& pick, BRay<double>& ray) {
  // Fillet indexes curs.items with the same pick after this succeeds, so the range and null tests
  // here cover its later reads as well.
  if (pick.item < 0 || pick.item >= set.curs.count || !set.curs.items[pick.item]) return false;
  const Cur& c = *set.curs.items[pick.item];
  if (c.segs.count == 0 || !c.segs.items[0] || !c.segs.items[c.segs.count - 1]) return false;
  if (pick.edg == 0 && pick.edgPnt == 0) {
    const BaseSegment<double>& s = *c.segs.items[0];
    // The tangent runs with the parameter, hence into the curve at its start; it is negated to
    // point outwards. At the far end it already points outwards.
    s.CalcTan(ray, s.StartT());
    ray.dir = ray.dir * -1.0;
  } else {
    c.CalcEndTan(ray);
  }
  return true;
}

}  // namespace

// ================================================================ corners

void Curs::RoundCorn(Curs& out, DynamicArray<int>* rounded, Container<DynamicArray<double>>& values,
                     const ec_RoundMode& mode, double tol) {
  // Mode 0 puts in an arc, 1 a straight chamfer and 2 a quadratic blend with the old corner as its
  // middle control point.
  const int m = mode.Int();
  // One remap serves all the curves copied unrounded in this call; each rounded curve gets its own
  // further down, into the points of tmp.
  Remap<double> copyRemap(*out.pnts, *pnts, 0);
  for (int i = 0; i < curs.count; ++i) {
    Cur* c = curs.items[i];
    if (!c) continue;
    // The cut record must be ready before any corner adds thresholds through c->cut.
    c->IniCutCur();
    Curs tmp;
    const int n = c->segs.count;
    const int step = 2 * n;
    std::vector<V3> corners;  // the corner points given a corner curve
    const DynamicArray<double>* vals = i < values.count ? values.items[i] : nullptr;
    for (int k = 0; k < n && n >= 2; ++k) {
      // The last segment of an open curve has no successor. On a closed one the index wraps: with
      // three segments, k = 2 pairs with segment 0.
      if (!c->closed && k == n - 1) continue;
      const int k1 = (k + 1) % n;
      const BaseSegment<double>* a = c->segs.items[k];
      const BaseSegment<double>* b = c->segs.items[k1];
      // No value: the corner stays.
      if (!vals || k >= vals->count || !a || !b || a->Count() < 2 || b->Count() < 2) continue;
      // Value k belongs to the joint at the end of segment k, not to the one at its start.
      const double r = (*vals)[k];
      if (a->Count() != 2 || b->Count() != 2) {
        // The corner is recorded only on success, since the recorded points decide below which
        // pieces are thrown away.
        if (RoundCurvedCorn(*c, tmp, k, k1, r, m, step, tol)) corners.push_back(CpOf(*b, 0));
        continue;
      }
      const V3 C = CpOf(*b, 0);
      V3 u = CpOf(*a, 0) - C;
      V3 w = CpOf(*b, 1) - C;
      const double L = u.Len(), L1 = w.Len();
      // Written as negated comparisons so that a NaN length is skipped along with a zero one; the
      // divisions below need both lengths positive.
      if (!(L > 0) || !(L1 > 0)) continue;
      u = u * (1.0 / L);
      w = w * (1.0 / L1);
      // The angle between the legs as seen from the corner: pi for a straight run, 0 for a fold
      // back. Rounding can push the product of two unit vectors just past 1, where acos gives NaN,
      // hence the clamp.
      const double theta = std::acos(std::clamp(Dot(u, w), -1.0, 1.0));
      double d = 0;
      // The distance d from the corner to each cut depends on what r means: the radius in mode 0,
      // the chamfer's length in mode 1, d itself in mode 2. For a right angle and r = 0.25 this
      // gives 0.25, about 0.177 and 0.25.
      if (m == 0)
        d = r / std::tan(theta / 2);
      else if (m == 1)
        d = r / (2 * std::sin(theta / 2));
      else if (m == 2)
        d = r;
      // A fold back has theta 0, so modes 0 and 1 divide by zero; such a corner stays as it is.
      if (!std::isfinite(d)) continue;
      const V3 A = C + u * d, B = C + w * d;
      // A two-point segment is cut by proportion of length. With L = 1 and d = 0.25 the first leg
      // is cut at 0.75 of its parameter range, and a second leg of length 1 at 0.25 of its own.
      const double ta = a->CalcLimitT(a->StartT() + (a->EndT() - a->StartT()) * (L - d) / L);
      const double tb = b->CalcLimitT(b->StartT() + (b->EndT() - b->StartT()) * d / L1);
      // Both legs are cut, so the stretch between the two cuts, which holds the old corner, comes
      // away as a piece of its own.
      c->cut->CutSegDefer(k)->AddCutThresh(ta, tol);
      c->cut->CutSegDefer(k1)->AddCutThresh(tb, tol);
      if (m == 0) {
        tmp.AddArc(A, C, B, c->sketchColor, step);
      } else if (m == 1) {
        tmp.AddLine(A, B, c->sketchColor, step);
      } else if (m == 2) {
        const int q = tmp.AddEmptyCur(c->sketchColor, -1, step);
        VectorArray<V3, double> cps;
        cps.Add(A, 3);
        cps.Add(C, 3);
        cps.Add(B, 3);
        tmp.AddNCur2Seg(q, cps, nullptr, 2, false, 1);
      }
      corners.push_back(C);
    }
    // Nothing was rounded. The curve is copied only when the caller gave no list; with a list, out
    // receives rounded curves alone.
    if (corners.empty()) {
      ResetCuts();
      if (!rounded) out.AddCurEx(copyRemap, *c, curs.count);
      continue;
    }
    // Must precede the division only in meaning: i is the index in this set, whereas the result's
    // place in out can differ once curves are skipped.
    if (rounded) rounded->Add(i, curs.count);
    Container<Cur> pieces;
    Remap<double> remap(*tmp.pnts, *pnts, 0);
    // The thresholds are used up here, so the reset has to come after this call; it leaves the
    // source set without cuts.
    c->DivideFromCuts(remap, pieces, CutCurFlag_Pieces, tol);
    ResetCuts();
    for (int p = 0; p < pieces.count; ++p) {
      Cur* piece = pieces.items[p];
      if (!piece) continue;
      bool remnant = false;
      // The piece to drop is the tail of one leg plus the head of the next: two segments whose
      // joint is a replaced corner. Corners that were left alone are not in the list, so a
      // two-segment piece around one of them survives.
      if (piece->segs.count == 2 && piece->segs.items[0] && piece->segs.items[0]->Count() > 0) {
        const V3 joint = CpOf(*piece->segs.items[0], piece->segs.items[0]->Count() - 1);
        for (const V3& k : corners) remnant = remnant || Near(joint, k, 1e-9);
      }
      if (remnant) continue;
      piece->sketchColor = c->sketchColor;
      piece->srcElem = -1;
      tmp.AppendCur(piece);
      // tmp now holds the piece; clearing the slot keeps it from having two owners.
      pieces.items[p] = nullptr;
    }
    // Until now tmp holds the corner curves and the trimmed legs as separate curves. Joining them
    // end to end restores one chain before it is added to out.
    tmp.Join(tol);
    out.AddCurs(*out.pnts, tmp);
  }
}

// Handles a corner where at least one leg has more than two control points. Here r is the offset
// distance in all modes, so a chamfer or blend spans the contact points of the fillet of radius r.
// Cuts are added only after the last test, so a false return leaves the corner untouched.
bool Curs::RoundCurvedCorn(Cur& c, Curs& tmp, int k, int k1, double r, int mode, int step, double tol) {
  const BaseSegment<double>& a = *c.segs.items[k];
  const BaseSegment<double>& b = *c.segs.items[k1];
  const V3 C = CpOf(b, 0);
  CSys<double> plane;
  // The plane is spanned by the corner and the control points next to it on both legs, which give
  // the directions in which the legs leave it.
  plane.AllocPol(C, CpOf(b, 1), CpOf(a, a.Count() - 2));
  const e_PAxis axis = NearestAxisOf(plane.K);
  // The two legs offset by r to the inside of the turn; where the offsets
  // meet is the centre of the fillet.
  Cur legs(*pnts);
  legs.sketchColor = -1;
  legs.srcElem = -1;
  legs.AddExCurSeg(c, k, 2);
  legs.AddExCurSeg(c, k1, 2);
  BRay<double> ta, tb;
  a.CalcTan(ta, a.EndT());
  b.CalcTan(tb, b.StartT());
  const int turn = plane.CalcAcwWorld(ta.dir, tb.dir);
  if (turn < 0 || !std::isfinite(r)) return false;
  Container<Cur> offs;
  Points<double> offPts;
  legs.OffsetCurve(offs, offPts, r, nullptr, static_cast<e_CwAcw>(turn), plane, tol, tol);
  // Two segments are required because the joint between the offset legs is what is read next.
  if (offs.count == 0 || !offs.items[offs.count - 1] || offs.items[offs.count - 1]->segs.count != 2) return false;
  const BaseSegment<double>& first = *offs.items[offs.count - 1]->segs.items[0];
  const V3 M = CpOf(first, first.Count() - 1);
  SegCutLeg<double> fa, fb;
  const double far = std::numeric_limits<double>::max();
  // Finds the parameter on each leg that belongs to the centre M. For a line along y = 0 meeting a
  // unit circle about the origin at (1,0), r = 0.1 gives M near (0.894, 0.1) and the contact on
  // the line near (0.894, 0).
  if (!a.IteratePnt(fa, M, far, tol) || !b.IteratePnt(fb, M, far, tol)) return false;
  V3 A, B;
  a.CalcPnt(A, fa.t);
  b.CalcPnt(B, fb.t);
  BRay<double> da, db;
  a.CalcTan(da, fa.t);
  b.CalcTan(db, fb.t);
  V3 E;
  // E, where the tangents at A and B cross, becomes the middle control point, which makes the new
  // piece tangent to both legs. Without a crossing there is no such piece.
  if (!intersectStraightLinesNormAxis(E, A, da.dir, B, db.dir, axis)) return false;
  c.cut->CutSegDefer(k)->AddCutThresh(fa.t, tol);
  c.cut->CutSegDefer(k1)->AddCutThresh(fb.t, tol);
  if (mode == 0) {
    tmp.AddArc(A, E, B, c.sketchColor, step);
  } else if (mode == 1) {
    tmp.AddLine(A, B, c.sketchColor, step);
  } else {
    const int q = tmp.AddEmptyCur(c.sketchColor, -1, step);
    VectorArray<V3, double> cps;
    cps.Add(A, 3);
    cps.Add(E, 3);
    cps.Add(B, 3);
    tmp.AddNCur2Seg(q, cps, nullptr, 2, false, 1);
  }
  return true;
}

// ================================================================== ends

bool Curs::Fillet(Curs& out, Vec3<double>& corner, double& t1, double& t2, CurPick<double>& pick1,
                  CurPick<double>& pick2, double r, const ec_RoundMode& mode) {
  BRay<double> r1, r2;
  if (!EndRay(*this, pick1, r1) || !EndRay(*this, pick2, r2)) return false;
  const double big = std::numeric_limits<double>::max();
  const double e = r1.ProjectRayToRay(r2);
  const double f = r2.ProjectRayToRay(r1);
  // A negative value means the rays would meet behind a free end; the largest double marks rays
  // with no meeting point. Both are refused before out is touched.
  if (e == big || f == big || !std::isfinite(e) || !std::isfinite(f) || e < 0 || f < 0) return false;
  // Averages the point reached along each ray. They coincide when the rays cross; for skew rays
  // this is the middle of the gap.
  corner = (r1.origin + r1.dir * e + r2.origin + r2.dir * f) * 0.5;
  const double l1 = r1.dir.Len(), l2 = r2.dir.Len();
  if (!(l1 > 0) || !(l2 > 0)) return false;
  const V3 u1 = r1.dir * (1.0 / l1), u2 = r2.dir * (1.0 / l2);
  // The directions are reversed to look from the corner back to the curves, giving the same angle
  // as in RoundCorn.
  const double theta = std::acos(std::clamp(Dot(u1 * -1.0, u2 * -1.0), -1.0, 1.0));
  // Any mode other than 0 is treated as a chamfer here, with r as its length.
  const double d = mode.Int() == 0 ? r / std::tan(theta / 2) : r / (2 * std::sin(theta / 2));
  if (!std::isfinite(d)) return false;
  const V3 A = corner - u1 * d, G = corner - u2 * d;
  const int col1 = curs.items[pick1.item]->sketchColor;
  const int col2 = curs.items[pick2.item]->sketchColor;
  if (mode.Int() == 0)
    out.AddArc(A, corner, G, col1, 1);
  else
    out.AddLine(A, G, col1, 1);
  // e and f are in units of the ray directions; d is a length.
  if (d >= 0) {
    // A bridge is needed only where the contact point lies beyond the curve's end. With the end 1
    // from the corner and d = 0.5, it is 0.5 long.
    if (d < e * l1) out.AddLine(A, r1.origin, col1, 1);
    if (d < f * l2) out.AddLine(G, r2.origin, col2, 1);
  }
  // The position of A along the ray in units of its direction, hence the squared length: with a
  // direction of length 2 and A one unit out, 2 / 4 = 0.5. It is negative when A falls back behind
  // the end.
  t1 = Dot(A - r1.origin, r1.dir) / (l1 * l1);
  t2 = Dot(G - r2.origin, r2.dir) / (l2 * l2);
  return true;
}

bool Curs::Blend(Curs& out, CurPick<double>& pick1, CurPick<double>& pick2, const Vec3<double>& c1,
                 const Vec3<double>& c2) {
  auto endPnt = [this](const CurPick<double>& pk, V3& p) {
    const Cur* c = CurAt(pk.item);
    if (!c || pk.edg < 0 || pk.edg >= c->segs.count || !c->segs.items[pk.edg]) return false;
    const BaseSegment<double>& s = *c->segs.items[pk.edg];
    // Only position 0 of segment 0 names a start; any other pick takes the end of the picked
    // segment.
    s.CalcPnt(p, pk.edg == 0 && pk.edgPnt == 0 ? s.StartT() : s.EndT());
    return true;
  };
  V3 p1, p2;
  // Picks naming nothing give no blend (there is no end to start from).
  if (!endPnt(pick1, p1) || !endPnt(pick2, p2)) return false;
  VectorArray<V3, double> cps;
  cps.Add(p1, 4);
  cps.Add(c1, 4);
  cps.Add(c2, 4);
  cps.Add(p2, 4);
  // Four control points at degree 3 make a single cubic that leaves p1 towards c1 and reaches p2
  // from c2.
  out.AddNCur2(cps, nullptr, 3, false, curs.items[pick1.item]->sketchColor, 1);
  return true;
}

bool Curs::Extend(Curs& out, bool moveEnd, const CurPick<double>& pick, const CSys<double>& cs, double tol) {
  if (!pick.IsCurPick()) return false;
  Cur* c = CurAt(pick.item);
  if (!c || pick.edg < 0 || pick.edg >= c->segs.count || !c->segs.items[pick.edg]) return false;
  BBox<double> box;
  CalcBox(box);
  // The diagonal of the box round the whole set is long enough for a probe from a point in it to
  // cross the box in any direction.
  const double probe = box.isSet ? (box.max - box.min).Len() : 0;
  if (!(probe > 0) || !std::isfinite(probe)) return false;
  const BaseSegment<double>& s = *c->segs.items[pick.edg];
  BRay<double> ray;
  bool atStart;
  if (IsSegStartPick(pick)) {
    s.CalcTan(ray, s.StartT());
    ray.dir = ray.dir * -1.0;
    atStart = true;
  } else if (IsSegEndPick(pick)) {
    s.CalcTan(ray, s.EndT());
    atStart = false;
  } else {
    return false;
  }
  const double dl = ray.dir.Len();
  if (!(dl > 0)) return false;
  Curs probeSet;
  // Dividing by dl makes the probe's length independent of how long the tangent vector is.
  const int pc = probeSet.AddLine(ray.origin, ray.origin + ray.dir * (probe / dl), c->sketchColor, 1);
  if (pc < 0) return false;
  const e_PAxis axis = NearestAxisOf(cs.K);
  Container<Index> scratch;
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) probeSet.curs.items[pc]->CutCurveBB(scratch, *curs.items[i], axis, tol);
  // Clears cuts on this set only; those on the probe are still needed by the division below.
  ResetCuts();
  Curs pieces;
  probeSet.DivideCutCurs(pieces, true, CutCurFlag_Pieces, tol);
  // An uncut probe stays in one piece, meaning no curve was met.
  if (pieces.curs.count < 2) return false;
  if (!moveEnd) {
    out.AddCurEx(*out.pnts, *pieces.curs.items[0], 1);
    return true;
  }
  const int k = out.AddCurEx(*out.pnts, *c, 1);
  if (k < 0) return false;
  Cur& copy = *out.curs.items[k];
  BaseSegment<double>& es = atStart ? *copy.segs.items[0] : *copy.segs.items[copy.segs.count - 1];
  // Segments name their points by index, so the end is moved by editing the point in out; the
  // source set keeps its own.
  const int endPnt = atStart ? es.Pnt(0) : es.Pnt(es.Count() - 1);
  if (endPnt < 0 || endPnt >= out.pnts->pnt.count) return false;
  const V3 e = out.pnts->pnt[endPnt].pos;
  // The last piece is left out because it runs to the probe's arbitrary far end, not to a curve.
  for (int i = 0; i + 1 < pieces.curs.count; ++i) {
    const Cur* p = pieces.curs.items[i];
    if (!p || p->segs.count == 0) continue;
    const BaseSegment<double>& f = *p->segs.items[0];
    const BaseSegment<double>& l = *p->segs.items[p->segs.count - 1];
    const V3 ps = CpOf(f, 0), pe = CpOf(l, l.Count() - 1);
    // A piece without length would move the end nowhere, so the search goes on to the one that
    // starts at the end and leads away.
    if (Near(ps, pe, tol)) continue;
    if (!Near(ps, e, tol)) continue;
    out.pnts->pnt[endPnt].pos = pe;
    out.pnts->pnt[endPnt].state = 2;
    // Needed after the position is edited, so that the curves in out follow their moved point.
    out.RefreshP();
    return true;
  }
  return false;
}
