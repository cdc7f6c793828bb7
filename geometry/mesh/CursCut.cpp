// Curs: cutting curves against each other and dividing them at the cuts,
// trimming, equal-length subdivision, the whole-set offset, freezing NURBS
// curves into polylines, and moving one curve out of a frame or onto a
// chord.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/CGroups.h"
#include "geometry/mesh/Curs.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Remap.h"

namespace {

// The principal plane nearest to the normal k.
e_PAxis NearestAxis(const Vec3<double>& k) {
  const double x = std::fabs(k.x), y = std::fabs(k.y), z = std::fabs(k.z);
  // Ties go to the later axis: (1, 1, 0) gives 1, and when z equals the largest component the
  // result is 2. The signs were dropped above, so k and -k pick the same plane.
  if (x > y && x > z) return static_cast<e_PAxis>(0);
  if (y >= x && y > z) return static_cast<e_PAxis>(1);
  return static_cast<e_PAxis>(2);
}

// Each point a curve names once: the control points of every segment but
// its last (shared with the next segment), and an open curve's last point.
void DistinctPnts(const Cur& c, std::vector<int>& out) {
  out.clear();
  for (int j = 0; j < c.segs.count; ++j) {
    const BaseSegment<double>* s = c.segs.items[j];
    if (!s || s->Count() < 2) continue;
    // Stopping one short leaves the shared joint to the next segment: segments over points 0 1 2
    // and 2 3 4 add 0 1 here and then 2 3.
    for (int k = 0; k + 1 < s->Count(); ++k) out.push_back(s->Pnt(k));
  }
  // No next segment supplies the end of an open curve, so point 4 of that example is added here.
  if (!c.closed && c.segs.count > 0 && c.segs.items[c.segs.count - 1]) {
    const BaseSegment<double>& l = *c.segs.items[c.segs.count - 1];
    if (l.Count() > 0) out.push_back(l.Pnt(l.Count() - 1));
  }
  // A closed segment or a locked chain names some points twice.
  std::vector<int> seen(out);
  std::sort(seen.begin(), seen.end());
  std::vector<int> unique;
  for (int p : out)
    if (p >= 0) {
      auto it = std::lower_bound(seen.begin(), seen.end(), p);
      if (*it == p) {
        unique.push_back(p);
        *it = -2;  // taken: later copies of p find -2 and are skipped
      }
    }
  out.swap(unique);
}

void RefreshCurve(Cur& c, const Points<double>& pts) {
  for (int j = 0; j < c.segs.count; ++j)
    if (c.segs.items[j]) c.segs.items[j]->RefreshP(pts);
  // The box comes last, so that it is built from the refreshed segments.
  c.RefreshBoxRecur();
}

// Half the length of the cross product of the two edges leaving b. It is zero when the points lie
// on one line, which makes it a flatness measure: (0,0,0), (1,1,0), (2,0,0) gives a cross product
// of length 2 and an area of 1.
double TriArea(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c) {
  const Vec3<double> u = a - b;
  const Vec3<double> v = c - b;
  const Vec3<double> x(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
  return 0.5 * std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
}

}  // namespace

// ================================================== cutting and dividing

int Curs::CutCurs(Container<Index>& scratch, double tol, e_PAxis axis) {
  // Sweep and prune: only pairs whose boxes overlap along the plane's first
  // component (grown by tol) are handed to the curve cut, which tests the
  // full boxes itself; the pair j <= k is always cut with j as the caller.
  const int c0 = IsPrincipalAxis(axis) ? xpaxis[axis] : 0;
  struct Span {
    double lo, hi;
    int i;
  };
  std::vector<Span> spans;
  std::vector<int> unboxed;
  spans.reserve(static_cast<std::size_t>(curs.count));
  for (int i = 0; i < curs.count; ++i) {
    Cur* c = curs.items[i];
    if (!c) continue;
    // A curve may arrive without a current box; it is built here, and a curve that still has none
    // goes to the unboxed list.
    if (!c->box.isSet) c->RefreshBoxRecur();
    if (c->box.isSet)
      spans.push_back({c->box.min[c0] - tol, c->box.max[c0] + tol, i});
    else
      unboxed.push_back(i);
  }
  // The order by lower end lets the inner loop below stop at the first span that starts beyond the
  // current one. With 0..2, 1..3 and 5..6, the first is cut with the second and stops at the
  // third.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
  auto cut = [&](int a, int b) {
    const int j = std::min(a, b), k = std::max(a, b);
    curs.items[j]->CutCurveBB(scratch, *curs.items[k], axis, tol);
  };
  for (std::size_t a = 0; a < spans.size(); ++a) {
    // A curve is also cut with itself before it meets its neighbours.
    cut(spans[a].i, spans[a].i);
    for (std::size_t b = a + 1; b < spans.size() && spans[b].lo <= spans[a].hi; ++b) cut(spans[a].i, spans[b].i);
  }
  // Curves without a box (no segment) still get their caches.
  for (int u : unboxed)
    for (int i = 0; i < curs.count; ++i)
      if (curs.items[i] && (i >= u || std::find(unboxed.begin(), unboxed.end(), i) == unboxed.end())) cut(u, i);
  // This is the number of curve slots in the set, not the number of cuts found.
  return curs.count;
}

bool Curs::CutCurveCursUCS(Container<Index>& scratch, Cur& cur, CSys<double>& cs, double tol) {
  // False means that cur itself is off the frame. True says nothing about cuts: set curves off the
  // frame are skipped, and there may be none left.
  if (!cur.IsCurveOnCS(cs, tol)) return false;
  // The curve cut works in a principal plane, so the frame is reduced to the axis closest to its
  // normal.
  const e_PAxis axis = NearestAxis(cs.K);
  for (int i = 0; i < curs.count; ++i) {
    Cur* c = curs.items[i];
    if (c && c->IsCurveOnCS(cs, tol)) cur.CutCurveBB(scratch, *c, axis, tol);
  }
  return true;
}

void Curs::CutSubdivide(int n) {
  if (n < 2) return;
  DynamicArray<double> ts;
  for (int i = 0; i < curs.count; ++i) {
    Cur* c = curs.items[i];
    if (!c) continue;
    for (int j = 0; j < c->segs.count; ++j) {
      if (!c->segs.items[j]) continue;
      ts.Reset();
      c->segs.items[j]->CalculateSegLengthSubDivT(ts, n);
      // The parameters are only recorded as cuts here; splitting the curves is left to a later
      // division such as DivideCutCurs.
      for (int k = 0; k < ts.count; ++k) c->AddCutThreshold(ts[k], j, 1e-10);
    }
  }
}

void Curs::DivideCutCurs(Curs& out, bool onlyCut, f_CutCurFlag flag, double tol) {
  // One remap serves the whole call, so pieces of different curves that met in a point of this set
  // can still share it in out.
  Remap<double> remap(*out.pnts, *pnts, 0);
  for (int i = 0; i < curs.count; ++i) {
    Cur* c = curs.items[i];
    if (!c) continue;
    if (onlyCut && !HasCut(*c)) continue;
    c->DivideFromCuts(remap, out.curs, flag, tol);
  }
  // The cuts are used up by the division: a second call with onlyCut set finds nothing to divide
  // until new cuts are made.
  ResetCuts();
}

void Curs::ResetCuts() {
  for (int i = 0; i < curs.count; ++i) {
    Cur* c = curs.items[i];
    if (!c || !c->cut.Obj()) continue;
    // Only the lists are emptied; the cut record and its entries per segment stay, so the presence
    // of c->cut does not mean that a curve is cut.
    for (int j = 0; j < c->cut->segCuts.count; ++j)
      if (c->cut->segCuts.items[j]) c->cut->segCuts.items[j]->cuts.Reset();
  }
}

bool Curs::HasCut(const Cur& c) {
  if (!c.cut.Obj()) return false;
  for (int j = 0; j < c.cut->segCuts.count; ++j)
    if (c.cut->segCuts.items[j] && c.cut->segCuts.items[j]->cuts.count > 0) return true;
  return false;
}

void Curs::Trim(Curs& out, const CurPick<double>& pick, e_PAxis axis, double tol) {
  Cur* picked = CurAt(pick.item);
  if (!picked) return;
  // Segment ids become segment indices, which lets the search below match a piece's id against
  // pick.edg. Ids given to this curve earlier are overwritten.
  picked->SetSegId123(0);
  Container<Index> scratch;
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) curs.items[i]->CutCurveBB(scratch, *picked, axis, tol);
  // The piece to drop is found by its ends on the picked segment: the
  // nearest cuts around the pick (or the segment's ends). Division may
  // re-parameterise the pieces, so positions are compared, not parameters.
  const BaseSegment<double>* ps = pick.edg >= 0 && pick.edg < picked->segs.count ? picked->segs.items[pick.edg] : nullptr;
  // The range starts as the whole segment and shrinks to the cuts around the pick: on 0..1 with
  // cuts at 0.2, 0.6 and 0.9 and a pick at 0.5, it ends as 0.2..0.6.
  double ta = ps ? ps->StartT() : 0, tb = ps ? ps->EndT() : 0;
  if (ps && picked->cut.Obj() && pick.edg < picked->cut->segCuts.count && picked->cut->segCuts.items[pick.edg]) {
    const Container<SegCutLeg<double>>& cuts = picked->cut->segCuts.items[pick.edg]->cuts;
    for (int k = 0; k < cuts.count; ++k) {
      const double t = cuts.items[k]->t;
      if (t <= pick.edgT && t > ta) ta = t;
      if (t >= pick.edgT && t < tb) tb = t;
    }
  }
  Vec3<double> pa, pb;
  if (ps) {
    ps->CalcPnt(pa, ta);
    ps->CalcPnt(pb, tb);
  }
  auto near = [tol](const Vec3<double>& u, const Vec3<double>& v) {
    return std::fabs(u.x - v.x) <= tol && std::fabs(u.y - v.y) <= tol && std::fabs(u.z - v.z) <= tol;
  };
  // out may already hold curves; only those from this index on are candidates for removal.
  const int first = out.curs.count;
  Remap<double> remap(*out.pnts, *pnts, 0);
  picked->DivideFromCuts(remap, out.curs, CutCurFlag_Pieces, tol);
  // Without a valid picked segment the search is skipped and all the pieces stay in out.
  for (int i = first; i < out.curs.count && ps; ++i) {
    Cur* c = out.curs.items[i];
    if (!c) continue;
    bool holds = false;
    for (int j = 0; j < c->segs.count && !holds; ++j) {
      const BaseSegment<double>* s = c->segs.items[j];
      if (!s || s->id != pick.edg) continue;
      Vec3<double> a, b;
      s->CalcPnt(a, s->StartT());
      s->CalcPnt(b, s->EndT());
      holds = near(a, pa) && near(b, pb);
    }
    if (holds) {
      delete c;
      // The slot is only emptied here; the loop after the search closes the gap and keeps the
      // order of the other curves.
      out.curs.items[i] = nullptr;
      break;
    }
  }
  int kept = 0;
  for (int i = 0; i < out.curs.count; ++i)
    if (out.curs.items[i]) out.curs.items[kept++] = out.curs.items[i];
  out.curs.count = kept;
  // The join works on the whole of out, so curves that were there before the call take part too.
  out.Join(tol);
  ResetCuts();
}

// ============================================================ offsetting

void Curs::OffsetCurs(Curs& out, double dist, double value, OffsetMode mode, bool flag, e_PAxis axis, double tol) {
  // The sign of dist is kept and only its size is tested. Written as a negation, the test also
  // turns away a NaN.
  if (!(std::fabs(dist) > 1e-10)) return;
  CGroups groups(*this, axis, tol);
  int total = 0;
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) total += curs.items[i]->segs.count;
  // The offset takes one distance for each segment, counted through all the curves, so the single
  // value is repeated.
  DynamicArray<double> distances(total);
  for (int i = 0; i < total; ++i) distances[i] = dist;
  groups.MassOffset(out, nullptr, mode, flag, distances, value, tol);
}

// ============================================================== freezing

void Curs::FreezeCurs(double tol) {
  DynamicArray<double> params;
  for (int j = 0; j < curs.count; ++j) {
    Cur* src = curs.items[j];
    if (!src || src->segs.count == 0) continue;
    // The replacement grows in an extra slot at the end while the original stays readable in slot
    // j. src remains usable if the append moves the slots, since they hold pointers.
    AppendCur(src->CloneEmpty(*pnts));
    const int k = curs.count - 1;
    for (int l = 0; l < src->segs.count; ++l) {
      const BaseSegment<double>* s = src->segs.items[l];
      if (!s) continue;
      // Two control points already make a straight piece, so the segment is copied rather than
      // sampled.
      if (s->Count() == 2) {
        curs.items[k]->AddExCurSeg(*src, l, src->segs.count);
        continue;
      }
      params.Reset();
      if (s->Knot()) {
        s->Knot()->CalcSpanDivT(params, 2, false);
      } else {
        params.Add(s->StartT(), 3);
        // Without a knot vector the segment is still halved first, so that the flatness test does
        // not begin with the whole range.
        params.Add(0.5 * (s->StartT() + s->EndT()), 3);
        params.Add(s->EndT(), 3);
      }
      // The tolerance is squared because FreezeCurSeg compares triangle areas: a tol of 0.01
      // becomes 0.0001.
      for (int m = 0; m + 1 < params.count; ++m) FreezeCurSeg(k, j, l, params[m], params[m + 1], tol * tol);
    }
    Cur* frozen = curs.items[k];
    if (src->closed) frozen->LockCurve();
    // The two curves change places only if something was built. Either way slot k then holds the
    // one to discard: the original after a swap, the empty replacement otherwise.
    if (frozen->segs.count > 0) {
      curs.items[k] = src;
      curs.items[j] = frozen;
    }
    delete curs.items[k];
    curs.items[k] = nullptr;
    // Dropping the extra slot restores the count, so the outer loop never reaches a replacement as
    // if it were another source curve.
    --curs.count;
  }
}

void Curs::FreezeCurSeg(int dst, int src, int seg, double t0, double t1, double areaTol) {
  const Cur* s = CurAt(src);
  if (!CurAt(dst) || !s || seg < 0 || seg >= s->segs.count || !s->segs.items[seg]) return;
  // This also bounds the recursion, which halves the interval each time: from a length of 1, the
  // seventeenth halving gives about 7.6e-6 and returns here without adding a line.
  if (!(t1 - t0 >= 9.999999747378752e-6)) return;
  const double d = t1 - t0;
  const double tm = t0 + d / 2;
  auto at = [&](double t) {
    Vec3<double> p;
    s->CalcPnt(p, seg, t);
    return p;
  };
  const Vec3<double> p0 = at(t0), pm = at(tm), p1 = at(t1);
  // The cheapest answer is tried first: one line, then two, then three, and only then recursion.
  if (TriArea(p0, pm, p1) < areaTol) {
    AddLineSeg(dst, p0, p1, 16);
    return;
  }
  const Vec3<double> q1 = at(t0 + d / 4), q3 = at(t0 + 3 * d / 4);
  const double a1 = TriArea(p0, q1, pm);
  const double a2 = TriArea(pm, q3, p1);
  if (a1 < areaTol && a2 < areaTol) {
    AddLineSeg(dst, p0, pm, 16);
    AddLineSeg(dst, pm, p1, 16);
    return;
  }
  // Sampling at sixths tests three equal pieces, each with its own midpoint; pm serves as the
  // midpoint of the middle one.
  const Vec3<double> s1 = at(t0 + d / 6), s2 = at(t0 + 2 * d / 6), s4 = at(t0 + 4 * d / 6), s5 = at(t0 + 5 * d / 6);
  if (TriArea(p0, s1, s2) < areaTol && TriArea(s2, pm, s4) < areaTol && TriArea(s4, s5, p1) < areaTol) {
    AddLineSeg(dst, p0, s2, 16);
    AddLineSeg(dst, s2, s4, 16);
    AddLineSeg(dst, s4, p1, 16);
    return;
  }
  // At least one half is too curved here, as two flat halves returned above. The first half is
  // finished before the second, so the lines are added in order along the curve.
  if (a1 < areaTol)
    AddLineSeg(dst, p0, pm, 16);
  else
    FreezeCurSeg(dst, src, seg, t0, tm, areaTol);
  if (a2 < areaTol)
    AddLineSeg(dst, pm, p1, 16);
  else
    FreezeCurSeg(dst, src, seg, tm, t1, areaTol);
}

void Curs::FreezeCurs(int n) {
  for (int j = 0; j < curs.count; ++j) {
    Cur* c = curs.items[j];
    if (!c) continue;
    Container<Cur> made;
    // If nothing usable comes back, the original curve stays in its slot.
    if (!c->Freeze(made, *pnts, n, 1) || made.count == 0 || !made.items[0]) continue;
    delete c;
    curs.items[j] = made.items[0];
    // The set has taken over the curve, so the temporary container must no longer name it.
    made.items[0] = nullptr;
  }
}

void Curs::FreezeCurs(Curs& out, DynamicArray<int>& frozen, int n) {
  for (int j = 0; j < curs.count; ++j) {
    Cur* c = curs.items[j];
    // The originals stay in this set. frozen collects the indices of the curves that were
    // converted, added after whatever it already holds.
    if (c && c->Freeze(out.curs, *out.pnts, n, curs.count)) frozen.Add(j, curs.count);
  }
}

// ============================================================ transforms

void Curs::TransfCurve(const CSys<double>& cs, int curve) {
  Cur* c = CurAt(curve);
  if (!c) return;
  std::vector<int> idx;
  DistinctPnts(*c, idx);
  for (int p : idx) {
    if (p < 0 || p >= pnts->pnt.count) continue;
    Vec3<double> w;
    // The result goes through a separate vector, so the position being read is not overwritten
    // during the conversion.
    cs.CalcPntCsToWorld(w, pnts->pnt[p].pos);
    pnts->pnt[p].pos = w;
  }
  // Only this curve is refreshed. Another curve that names one of the moved points needs a refresh
  // of its own, for instance through RefreshP.
  RefreshCurve(*c, *pnts);
}

void Curs::FitCurveToLine(CSys<double>& cs, int curve, const Vec3<double>& a, const Vec3<double>& b) {
  Cur* c = CurAt(curve);
  if (!c || c->segs.count == 0) return;
  const BaseSegment<double>* s0 = c->segs.items[0];
  const BaseSegment<double>* sl = c->segs.items[c->segs.count - 1];
  if (!s0 || !sl || s0->Count() < 1 || sl->Count() < 1) return;
  Vec3<double> f, e;
  s0->CalcCp(f, 0);
  sl->CalcCp(e, sl->Count() - 1);
  const Vec3<double> ch = e - f;
  const Vec3<double> t = b - a;
  const double lc = ch.Len();
  // The scale divides by the chord: a curve whose ends (nearly) meet has no
  // chord to fit and is left alone.
  if (!(lc >= 1e-10)) return;
  const double lt = t.Len();
  // If a and b coincide there is no direction to turn to: the angle becomes 0 and the scale below
  // 0, which gathers the points at a.
  double cosA = lt > 0 ? (t.x * ch.x + t.y * ch.y + t.z * ch.z) / (lt * lc) : 1;
  // Rounding can push the quotient just past 1, where acos would return NaN.
  cosA = std::clamp(cosA, -1.0, 1.0);
  double theta = std::acos(cosA);
  // acos gives only the size of the angle, from 0 to pi; the frame decides which way to turn.
  if (cs.CalcAcwWorld(t, ch) == 1) theta = -theta;
  const double sc = lt / lc;
  const double cr = std::cos(theta), sr = std::sin(theta);
  std::vector<int> idx;
  DistinctPnts(*c, idx);
  for (int p : idx) {
    if (p < 0 || p >= pnts->pnt.count) continue;
    // Measuring from the old start f makes that point the fixed centre, so it lands exactly on a.
    const Vec3<double> q = pnts->pnt[p].pos - f;
    const double qi = q.x * cs.I.x + q.y * cs.I.y + q.z * cs.I.z;
    const double qj = q.x * cs.J.x + q.y * cs.J.y + q.z * cs.J.z;
    // Scaling and turning happen in the I, J plane, and any part along the frame's normal is
    // dropped. With a chord of 2 along I, a target of 4 along J and an angle of 90 degrees, sc is
    // 2 and the end (2, 0) goes to (0, 4).
    const double ri = sc * (cr * qi - sr * qj);
    const double rj = sc * (sr * qi + cr * qj);
    pnts->pnt[p].pos = a + cs.I * ri + cs.J * rj;
  }
  const int last = sl->Pnt(sl->Count() - 1);
  // The end is set to b directly, which removes what rounding left over; it has to come before the
  // refresh to reach the segments.
  if (last >= 0 && last < pnts->pnt.count) pnts->pnt[last].pos = b;
  RefreshCurve(*c, *pnts);
}
