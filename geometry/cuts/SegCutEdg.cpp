#include "geometry/cuts/SegCutEdg.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "geometry/cuts/BubblePieces.h"
#include "geometry/cuts/CutEdgAdd.h"
#include "geometry/cuts/CutSearchImpl.h"
#include "geometry/cuts/SegCutEdgOrient.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/curves/PRef.h"
#include "geometry/offsets/IntersectLines.h"
#include "geometry/offsets/IntersectLinesImpl.h"

using namespace cutsearch;

namespace {

template <class T>
SegCut<T, Vec3<T>> MakeCut(const Vec3<T>& p, T t) {
  SegCut<T, Vec3<T>> c;
  c.t = t;
  c.pos = p;
  return c;
}

// Both unnumbered: a new number for both; one unnumbered: it takes the
// other's. False when both carry different numbers (they stay).
template <class T>
bool TieNumbers(NewPntCnt& cnt, SegCut<T, Vec3<T>>& a, SegCut<T, Vec3<T>>& b) {
  if (a.pnt < 0 && b.pnt < 0) {
    a.pnt = b.pnt = cnt.count++;
  } else if (a.pnt < 0) {
    a.pnt = b.pnt;
  } else if (b.pnt < 0) {
    b.pnt = a.pnt;
  }
  return a.pnt == b.pnt;
}

// The end references of two chain neighbours name one point.
template <class T>
bool SameJoint(const PRef<T>& a, const PRef<T>& b) {
  return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
}

// a.Angle(b) >= pi / 2 (false where either is zero, whose angle is -1),
// read from the angle's cosine: the arc cosine is taken only where the
// cosine is so near 0 that its rounding could decide.
template <class T>
bool AtLeastRightAngle(const Vec2<T>& a, const Vec2<T>& b) {
  // The cosine as Vec2::AngleCos works it out.
  const T p = a.Len() * b.Len();
  if (p == T(0)) return false;
  const T c = std::clamp(a.Dot(b) / p, T(-1), T(1));
  if (c < T(-1e-6)) return true;
  if (c > T(1e-6)) return false;
  return a.Angle(b) >= T(std::numbers::pi / 2);
}

template <class T>
thread_local DynamicArray<Bubble2Pnt<T>> B2PBuffAM;
template <class T>
thread_local DynamicArray<Bubble2Pnt<T>> B2PBuffBM;

}  // namespace

template <class T>
bool SegCutEdg<T>::IsEdgOpen() const {
  return !seg->closed;
}
template <class T>
PRef<T>* SegCutEdg<T>::StartP() const {
  return const_cast<PRef<T>*>(&seg->PC(0));
}
template <class T>
PRef<T>* SegCutEdg<T>::EndP() const {
  return const_cast<PRef<T>*>(&seg->PC(seg->Count() - 1));
}
template <class T>
T SegCutEdg<T>::StartT() const {
  return seg->StartT();
}
template <class T>
T SegCutEdg<T>::EndT() const {
  return seg->EndT();
}
template <class T>
Vec3<T> SegCutEdg<T>::StartPos() const {
  return StartP()->CalcCp();
}
template <class T>
Vec3<T> SegCutEdg<T>::EndPos() const {
  return EndP()->CalcCp();
}

template <class T>
void SegCutEdg<T>::InitializeBubles(Pieces& list, T& minRadius, const BaseSegment<T>& s, T a, T b, e_PAxis axis) {
  ::InitializeBubbles(list, minRadius, s, a, b, axis);
}
template <class T>
void SegCutEdg<T>::DivideBubbles(Pieces& list, T& minRadius, const BaseSegment<T>& s) {
  ::DivideBubbles(list, minRadius, s);
}
template <class T>
void SegCutEdg<T>::ReduceBubbles(Pieces& a, Pieces& b, e_PAxis axis) {
  ::ReduceBubbles<T>(a, b, axis == PAXIS_FREE);
}
template <class T>
void SegCutEdg<T>::SortBubbles(Pieces& list) {
  ::SortBubbles<T>(list);
}

template <class T>
int SegCutEdg<T>::IntersectSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool chain, e_PAxis axis, T tol,
                               T cutTol) {
  if (!a.seg || !b.seg) return 0;
  if (a.seg->Count() == 2 && b.seg->Count() == 2) return IntersectLineSeg(cnt, a, b, chain, axis, tol, cutTol);
  return IntersectCurSeg(cnt, a, b, chain, axis, tol, cutTol);
}

template <class T>
int SegCutEdg<T>::IntersectCurSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool chain, e_PAxis axis, T tol,
                                  T cutTol) {
  const int na = a.seg->IsoSpanCount(), nb = b.seg->IsoSpanCount();
  int n = 0;
  if (&a == &b && chain) {
    for (int i = 0; i < na; ++i)
      for (int k = i + 2; k < na; ++k) n += IntersectCurSeg(cnt, a, i, a, k, true, axis, tol, cutTol);
    return n;
  }
  if (BaseSegment<T>::IsEqualCpFwd(*a.seg, *b.seg, tol) || BaseSegment<T>::IsEqualCpRev(*a.seg, *b.seg, tol))
    return 0;
  for (int i = 0; i < na; ++i)
    for (int k = 0; k < nb; ++k) n += IntersectCurSeg(cnt, a, i, b, k, chain, axis, tol, cutTol);
  return n;
}

namespace {

// Piece pairs of one span pair up to which the pair loop meets them all.
constexpr long kIndexedPiecePairs = 4096;

}  // namespace

template <class T>
int SegCutEdg<T>::IntersectCurSeg(NewPntCnt& cnt, SegCutEdg& a, int spanA, SegCutEdg& b, int spanB, bool chain,
                                  e_PAxis axis, T tol, T cutTol) {
  const BaseSegment<T>& sa = *a.seg;
  const BaseSegment<T>& sb = *b.seg;
  const int na = sa.IsoSpanCount(), nb = sb.IsoSpanCount();
  if (spanA < 0 || spanA >= na || spanB < 0 || spanB >= nb) return 0;
  if (chain) {
    if (sa.closed) return 0;
    if (&a != &b) {
      if (spanA == 0 && spanB == nb - 1 && SameJoint(sa.PC(0), sb.PC(sb.Count() - 1))) return 0;
      if (spanB == 0 && spanA == na - 1 && SameJoint(sa.PC(sa.Count() - 1), sb.PC(0))) return 0;
    }
  }
  Pieces& la = B2PBuffAM<T>;
  Pieces& lb = B2PBuffBM<T>;
  T ra = 0, rb = 0;
  InitializeBubles(la, ra, sa, sa.FastIsoT(spanA), sa.FastIsoT(spanA + 1), axis);
  InitializeBubles(lb, rb, sb, sb.FastIsoT(spanB), sb.FastIsoT(spanB + 1), axis);
  if (la.count == 0 || lb.count == 0) return 0;
  // From here on the search works to tol, or to the rounding of the
  // coordinates of curves enormous against it.
  const T searchTol = SearchTol(tol, la[0], lb[0]);
  if (searchTol > tol && cutTol < searchTol) cutTol = searchTol;
  tol = searchTol;
  ReduceBubbles(la, lb, axis);
  StallWatch stall;
  bool capped = false;
  for (int round = 0; la.count > 0 && lb.count > 0 && round < MaxDivideRounds<T>(); ++round) {
    if (!(tol <= ra) || !(tol <= rb)) break;
    const int na = la.count, nb = lb.count;
    const bool divA = !(rb > 2 * ra), divB = !(ra > 2 * rb);
    if (divA) DivideBubbles(la, ra, sa);
    if (divB) DivideBubbles(lb, rb, sb);
    ReduceBubbles(la, lb, axis);
    // Either list alone may double round after round: each has the cap.
    if (la.count > kPieceCap || lb.count > kPieceCap) {
      capped = true;
      break;
    }
    if (la.count == 0) break;
    if (stall.Stalled(na, divA, la.count, nb, divB, lb.count)) break;
  }
  if (capped) {
    // Stopped by the cap, the pieces are still coarse: merging neighbours
    // would fuse a run of them spanning two crossings (near a touch) into
    // one piece whose chord crosses nothing, losing both. Each piece is
    // crossed on its own instead, and a crossing found from two
    // neighbouring pieces counts once.
    auto byStart = [](const Bubble2Pnt<T>& x, const Bubble2Pnt<T>& y) { return x.t0 < y.t0; };
    std::sort(la.items, la.items + la.count, byStart);
    std::sort(lb.items, lb.items + lb.count, byStart);
  } else {
    SortBubbles(la);
    SortBubbles(lb);
  }
  if (la.count == 0) return 0;

  const T sta = sa.StartT(), eta = sa.EndT(), stb = sb.StartT(), etb = sb.EndT();
  int n = 0;
  int refinements = 0;
  // One pair of pieces: true when it gave the crossing of piece i (the
  // other pieces are then not tried for it).
  auto tryPair = [&](int i, int k) {
    const Bubble2Pnt<T>& pa = la[i];
    const Bubble2Pnt<T>& pb = lb[k];
    T a0 = pa.t0, a1 = pa.t1, b0 = pb.t0, b1 = pb.t1;
    // An unset estimate has a flag of its own: any value may be a
    // parameter of the segment.
    T s = 0, t = 0;
    bool sSet = false, tSet = false;
    T fa, fb;
    if (IntersectLines(fa, fb, pa.p0, pa.p1, pb.p0, pb.p1, tol, axis)) {
      s = a0 + (a1 - a0) * fa;
      t = b0 + (b1 - b0) * fb;
      sSet = tSet = true;
    }
    if (!sa.closed) {
      if (a0 == sta) {
        a1 = a0;
        s = sta;
        sSet = true;
      } else if (a1 == eta) {
        a0 = a1;
        s = eta;
        sSet = true;
      }
    }
    if (!sb.closed) {
      if (b0 == stb) {
        b1 = b0;
        t = stb;
        tSet = true;
      } else if (b1 == etb) {
        b0 = b1;
        t = etb;
        tSet = true;
      }
    }
    if (!sSet || !tSet) return false;
    Vec3<T> PA, PB;
    sa.CalcPnt(PA, s);
    sb.CalcPnt(PB, t);
    ++refinements;
    RefineClosest(s, t, PA, PB, sa, a0, a1, sb, b0, b1, [] { return true; });
    if (!PA.IsFinite() || !PB.IsFinite()) return false;
    if (!(Dist(PA, PB, axis) < 10 * tol)) return false;
    if ((PA - PB).Len() < tol) PA = PB = (PA + PB) * T(0.5);
    const int before = a.cuts.count;
    const int ia = a.AddCutThresh(MakeCut(PA, s), cutTol);
    Cut* ca = ia >= 0 ? a.cuts.items[ia] : nullptr;
    const int ib = b.AddCutThresh(MakeCut(PB, t), cutTol);
    Cut* cb = ib >= 0 ? b.cuts.items[ib] : nullptr;
    if (ca && cb) TieNumbers(cnt, *ca, *cb);
    if (!capped || a.cuts.count > before) ++n;
    return true;
  };
  // Every pair in order, a's pieces outside, b's inside. Where the lists are
  // long, only the pairs that can reach the refinement are met, in the same
  // order: those whose chords' boxes meet, and those with both pieces at an
  // end of an open segment (no crossing needed).
  if (static_cast<long>(la.count) * lb.count <= kIndexedPiecePairs) {
    for (int i = 0; i < la.count && refinements < kPieceCap; ++i)
      for (int k = 0; k < lb.count && refinements < kPieceCap; ++k)
        if (tryPair(i, k)) break;
    return n;
  }
  auto atEnd = [](const Bubble2Pnt<T>& p, const BaseSegment<T>& s, T st, T et) {
    return !s.closed && (p.t0 == st || p.t1 == et);
  };
  const ChordIndex<T> chords(lb, la, axis, tol);
  std::vector<int> ends, near, merged;
  for (int k = 0; k < lb.count; ++k)
    if (atEnd(lb[k], sb, stb, etb)) ends.push_back(k);
  for (int i = 0; i < la.count && refinements < kPieceCap; ++i) {
    chords.Candidates(la[i], near);
    const std::vector<int>* pairs = &near;
    if (!ends.empty() && atEnd(la[i], sa, sta, eta)) {
      merged.clear();
      std::merge(near.begin(), near.end(), ends.begin(), ends.end(), std::back_inserter(merged));
      merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
      pairs = &merged;
    }
    for (std::size_t j = 0; j < pairs->size() && refinements < kPieceCap; ++j)
      if (tryPair(i, (*pairs)[j])) break;
  }
  return n;
}

namespace {

// The crossing of a and b at the fractions fa along a's chord and fb along
// b's, their segments' parameters running over [sta, eta] and [stb, etb]
// (lines: both are LineSegments): the rest of IntersectLineSeg once the
// fractions are known. Inlined into its callers, it keeps them in registers.
template <class T>
[[gnu::always_inline]] inline int CrossAtFractions(NewPntCnt& cnt, SegCutEdg<T>& a, SegCutEdg<T>& b, T fa, T fb,
                                                   T sta, T eta, T stb, T etb, bool lines, T tol, T cutTol) {
  using Cut = typename SegCutEdg<T>::Cut;
  const BaseSegment<T>& sa = *a.seg;
  const BaseSegment<T>& sb = *b.seg;
  const T s = sta + (eta - sta) * fa;
  const T t = stb + (etb - stb) * fb;
  const PRef<T>* rs = s == sta ? &sa.PC(0) : (s == eta ? &sa.PC(sa.Count() - 1) : nullptr);
  const PRef<T>* rt = t == stb ? &sb.PC(0) : (t == etb ? &sb.PC(sb.Count() - 1) : nullptr);
  if (rs && rt && rs->pnt >= 0 && rs->IsEqualCp(*rt)) return 0;
  Vec3<T> PA, PB;
  int ia, ib;
  if (lines) {
    // Two lines: their points and ends read as they are.
    const auto& la = static_cast<const LineSegment<T>&>(sa);
    const auto& lb = static_cast<const LineSegment<T>&>(sb);
    la.LineSegment<T>::CalcPnt(PA, s);
    lb.LineSegment<T>::CalcPnt(PB, t);
    if ((PA - PB).Len() < tol) PA = PB = (PA + PB) * T(0.5);
    using Ends = typename CutEdg<T>::Ends;
    ia = a.AddCutThreshInline(MakeCut(PA, s), cutTol, Ends{!la.closed, la.cp.items[0].cp, la.cp.items[1].cp, T(0), T(1)});
    ib = b.AddCutThreshInline(MakeCut(PB, t), cutTol, Ends{!lb.closed, lb.cp.items[0].cp, lb.cp.items[1].cp, T(0), T(1)});
  } else {
    sa.CalcPnt(PA, s);
    sb.CalcPnt(PB, t);
    if ((PA - PB).Len() < tol) PA = PB = (PA + PB) * T(0.5);
    ia = a.AddCutThresh(MakeCut(PA, s), cutTol);
    ib = b.AddCutThresh(MakeCut(PB, t), cutTol);
  }
  Cut* ca = ia >= 0 ? a.cuts.items[ia] : nullptr;
  Cut* cb = ib >= 0 ? b.cuts.items[ib] : nullptr;
  if (!ca || !cb) return 0;
  return TieNumbers(cnt, *ca, *cb) ? 1 : 0;
}

// The crossing of a and b once their pair is set up: the rest of
// IntersectLineSeg. Inlined into its callers, it reads the pair where they
// set it up (an outline's loop crosses some hundred pairs of lines).
template <class T>
[[gnu::always_inline]] inline int CrossLinePair(NewPntCnt& cnt, SegCutEdg<T>& a, SegCutEdg<T>& b, const LinePair<T>& pair, e_PAxis axis, T tol,
                  T cutTol) {
  const T sta = pair.sta, eta = pair.eta, stb = pair.stb, etb = pair.etb;
  const Vec3<T>& A0 = pair.A0, &A1 = pair.A1, &B0 = pair.B0, &B1 = pair.B1;
  if (pair.parallel) {
    int made = 0;
    auto probe = [&](const Vec3<T>& p, SegCutEdg<T>& onto, const Vec3<T>& q0, const Vec3<T>& q1) {
      T lam;
      const Vec3<T> proj = ProjectClamped(p, q0, q1, lam);
      if (!((p - proj).Len() < tol) || Near(p, q0, tol) || Near(p, q1, tol)) return;
      const T st = onto.StartT(), et = onto.EndT();
      if (onto.AddCutThresh(MakeCut(proj, st + (et - st) * lam), cutTol) >= 0) ++made;
    };
    probe(A0, b, B0, B1);
    probe(A1, b, B0, B1);
    probe(B0, a, A0, A1);
    probe(B1, a, A0, A1);
    if (made > 0) return 1;
  }
  T fa, fb;
  if (pair.parallel) {
    // Nearly parallel chords that still cross (each one's ends strictly on
    // both sides of the other's line) are crossed through the ends' signed
    // distances, which stay exact where the determinant of the two
    // directions has cancelled away; dense offsets cross this way.
    if (!StraddleCross(fa, fb, pair, axis)) return 0;
  } else if (!intersectlines::IntersectLinesInline(fa, fb, A0, A1, B0, B1, tol, axis)) {
    return 0;
  }
  return CrossAtFractions(cnt, a, b, fa, fb, sta, eta, stb, etb, pair.lines, tol, cutTol);
}

// CrossLineEnds through the pair's set-up, for pairs near parallel: out of
// line, so that the common case keeps its registers.
template <class T>
[[gnu::noinline]] int CrossLineEndsSetUp(NewPntCnt& cnt, SegCutEdg<T>& a, const typename SegCutEdg<T>::LineEnds& ea,
                                         SegCutEdg<T>& b, const typename SegCutEdg<T>::LineEnds& eb, e_PAxis axis,
                                         T tol, T cutTol) {
  LinePair<T> pair;
  if (!SetUpLinePairFromEnds(pair, ea.p0, ea.p1, true, eb.p0, eb.p1, true, false)) return 0;
  return CrossLinePair(cnt, a, b, pair, axis, tol, cutTol);
}

}  // namespace

template <class T>
int SegCutEdg<T>::IntersectLineSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool chain, e_PAxis axis, T tol,
                                   T cutTol) {
  if (&a == &b) return 0;
  LinePair<T> pair;
  if (!SetUpLinePair(pair, *a.seg, *b.seg, chain)) return 0;
  return CrossLinePair(cnt, a, b, pair, axis, tol, cutTol);
}

template <class T>
int SegCutEdg<T>::IntersectLineEnds(NewPntCnt& cnt, SegCutEdg& a, const LineEnds& ea, SegCutEdg& b,
                                    const LineEnds& eb, bool chain, e_PAxis axis, T tol, T cutTol) {
  if (&a == &b) return 0;
  // The set-up's first answers, told before a pair is set up: an end that
  // is not finite, or chain neighbours that share an end (most pairs of an
  // offset loop's neighbours), cross nowhere.
  if (!ea.finite || !eb.finite) return 0;
  if (chain && (ea.p0 == eb.p1 || ea.p1 == eb.p0)) return 0;
  return CrossLineEnds(cnt, a, ea, b, eb, axis, tol, cutTol);
}

template <class T>
int SegCutEdg<T>::CrossLineEnds(NewPntCnt& cnt, SegCutEdg& a, const LineEnds& ea, SegCutEdg& b, const LineEnds& eb,
                                e_PAxis axis, T tol, T cutTol) {
  // Most pairs lie clear of parallel, as the set-up would find first: they
  // are crossed from the ends where they lie, without a pair set up. The
  // set-up's directions run the other way: negated, they give the same dot
  // product (but for the sign of a zero) and the same squares, which is all
  // the test reads, and the crossing takes these as they are.
  const Vec3<T> da = ea.p1 - ea.p0, db = eb.p1 - eb.p0;
  if (ClearOfParallel(da, db)) {
    T fa, fb;
    if (!intersectlines::IntersectChords(fa, fb, ea.p0, da, eb.p0, db, tol, axis)) return 0;
    return CrossAtFractions(cnt, a, b, fa, fb, T(0), T(1), T(0), T(1), true, tol, cutTol);
  }
  return CrossLineEndsSetUp(cnt, a, ea, b, eb, axis, tol, cutTol);
}

template <class T>
void SegCutEdg<T>::WeldCutsShaPnt(Container<SegCutEdg>& listsA, Container<SegCutEdg>& listsB) {
  auto renumber = [&](int from, int to) {
    for (Container<SegCutEdg>* set : {&listsA, &listsB})
      for (int i = 0; i < set->count; ++i) {
        if (!set->items[i]) continue;
        Container<Cut>& cs = set->items[i]->cuts;
        for (int k = 0; k < cs.count; ++k)
          if (cs.items[k]->pnt == from) cs.items[k]->pnt = to;
      }
  };
  for (Container<SegCutEdg>* set : {&listsA, &listsB})
    for (int i = 0; i < set->count; ++i) {
      if (!set->items[i]) continue;
      Container<Cut>& cs = set->items[i]->cuts;
      for (int k = 0; k < cs.count; ++k)
        for (int l = k + 1; l < cs.count; ++l) {
          Cut& ck = *cs.items[k];
          Cut& cl = *cs.items[l];
          if (!(ck.pos == cl.pos) || ck.pnt == cl.pnt) continue;
          // An unnumbered cut joins the other's number; renumbering every
          // unnumbered cut, or dropping a number, would tie unrelated
          // points or untie related ones.
          if (cl.pnt < 0) {
            cl.pnt = ck.pnt;
          } else if (ck.pnt < 0) {
            ck.pnt = cl.pnt;
          } else {
            renumber(cl.pnt, ck.pnt);
          }
        }
    }
}

template <class T>
void SegCutEdg<T>::SetCutsOrientLoop(Container<SegCutEdg>& lists, const StaticArray<Vec2<int>, 0, 2>& refs, bool) {
  if (refs.count != 2) return;
  Cut* c[2];
  SegCutEdg* l[2];
  for (int i = 0; i < 2; ++i) {
    const int li = refs.items[i].x, ci = refs.items[i].y;
    if (li < 0 || li >= lists.count || !lists.items[li] || !lists.items[li]->seg) return;
    l[i] = lists.items[li];
    if (ci < 0 || ci >= l[i]->cuts.count) return;
    c[i] = l[i]->cuts.items[ci];
  }
  SetCutsOrientPair(*l[0], *c[0], l[0]->seg->SegType() == SegType_Line, *l[1], *c[1],
                    l[1]->seg->SegType() == SegType_Line);
}

template <class T>
bool SegCutEdg<T>::SetCutsOrientPair(SegCutEdg& l0, Cut& c0, bool line0, SegCutEdg& l1, Cut& c1, bool line1) {
  SegCutEdg* const l[2] = {&l0, &l1};
  Cut* const c[2] = {&c0, &c1};
  const bool line[2] = {line0, line1};
  constexpr int kInterior = 2;
  // A line's parameters run over [0, 1]: its ends need no call.
  int cls[2];
  for (int i = 0; i < 2; ++i) {
    const T st = line[i] ? T(0) : l[i]->StartT();
    const T et = line[i] ? T(1) : l[i]->EndT();
    cls[i] = c[i]->t == st ? 0 : (c[i]->t == et ? 1 : kInterior);
  }
  const bool atEnd = cls[0] != kInterior || cls[1] != kInterior;
  int o[2] = {l[0]->orient, l[1]->orient};
  if (o[0] == -1 && o[1] == -1) return atEnd;
  if (o[0] == -1) o[0] = o[1];
  if (o[1] == -1) o[1] = o[0];
  if (!atEnd) {
    if (line[0] && line[1] &&
        segcutedg_detail::CrossingLineSides(static_cast<const LineSegment<T>&>(*l[0]->seg),
                          static_cast<const LineSegment<T>&>(*l[1]->seg), o[0], o[1], *c[0], *c[1]))
      return false;
    Vec2<T> tan[2], nrm[2];
    for (int i = 0; i < 2; ++i) {
      Vec3<T> t3;
      l[i]->seg->CalcTan(t3, c[i]->t);
      tan[i] = Vec2<T>(t3.x, t3.y);
      const T len = tan[i].Len();
      tan[i] = len < T(1e-10) ? Vec2<T>() : Vec2<T>(tan[i].x / len, tan[i].y / len);
      nrm[i] = o[i] == 1 ? Vec2<T>(-tan[i].y, tan[i].x) : Vec2<T>(tan[i].y, -tan[i].x);
    }
    c[0]->side = AtLeastRightAngle(tan[0], nrm[1]) ? 1 : 0;
    c[1]->side = AtLeastRightAngle(tan[1], nrm[0]) ? 1 : 0;
    return false;
  }
  if (cls[0] == kInterior) cls[0] = 1 - cls[1];
  if (cls[1] == kInterior) cls[1] = 1 - cls[0];
  c[0]->side = cls[0];
  c[1]->side = cls[1];
  return true;
}

template class SegCutEdg<double>;
template class SegCutEdg<float>;
