#include "geometry/cuts/CutSegLeg.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/cuts/BubblePieces.h"
#include "geometry/cuts/CutSearchImpl.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/offsets/IntersectLines.h"

using namespace cutsearch;

namespace {

constexpr double kParamMerge = 0.0001;
// Pairs up to which a search meets them all: of pieces in one range pair,
// of ranges in one pair of segments. Past it, only the pairs that can find
// something (the answer is the same).
constexpr long kIndexedPairs = 4096;

Index* NewIndex(Container<Index>& indices) {
  auto* idx = new Index(-1);
  indices.items = MoveItemToCont(indices.items, indices.count, indices.capacity, idx, 16);
  return idx;
}

// The first piece of every iso range of a segment, as a range search
// starts it: the bubble of the chord between the range's ends. Sorted by
// one centre coordinate, so that the ranges touching a given bubble are
// found among those whose coordinate lies within the two radii.
template <class T>
class RangeBubbles {
 public:
  std::vector<Bubble2Pnt<T>> bubbles;  // by range

  RangeBubbles(const BaseSegment<T>& seg, const DynamicArray<Range<T>>& ranges, e_PAxis axis) {
    bubbles.resize(static_cast<std::size_t>(ranges.count));
    comp_ = IsFreeAxis(axis) || !IsPrincipalAxis(axis) ? 0 : xpaxis[axis];
    for (int r = 0; r < ranges.count; ++r) {
      Bubble2Pnt<T>& p = bubbles[static_cast<std::size_t>(r)];
      p.t0 = ranges[r].lo;
      p.t1 = ranges[r].hi;
      seg.CalcPnt(p.p0, p.t0);
      seg.CalcPnt(p.p1, p.t1);
      p.Set2Pnt(p.p0, p.p1, axis);
      const T key = p.centre[comp_];
      if (std::isfinite(key) && std::isfinite(p.radius) && IsPrincipalAxis(p.axis) == IsPrincipalAxis(axis)) {
        keys_.emplace_back(key, r);
        maxRadius_ = std::max(maxRadius_, p.radius);
      } else {
        odd_.push_back(r);
      }
    }
    std::sort(keys_.begin(), keys_.end());
  }

  // The ranges whose bubble touches p, in increasing order.
  void Touching(const Bubble2Pnt<T>& p, bool inSpace, std::vector<int>& out) const {
    out.clear();
    const T kp = p.centre[comp_];
    const T reach = (p.radius + maxRadius_) * T(1 + 1e-6) + std::sqrt(std::numeric_limits<T>::min());
    if (!std::isfinite(kp) || !std::isfinite(reach)) {
      for (std::size_t r = 0; r < bubbles.size(); ++r)
        if (BubblesTouch(p, bubbles[r], inSpace)) out.push_back(static_cast<int>(r));
      return;
    }
    auto it = std::lower_bound(keys_.begin(), keys_.end(), std::make_pair(kp - reach, -1));
    for (; it != keys_.end() && it->first <= kp + reach; ++it)
      if (BubblesTouch(p, bubbles[static_cast<std::size_t>(it->second)], inSpace)) out.push_back(it->second);
    for (int r : odd_)
      if (BubblesTouch(p, bubbles[static_cast<std::size_t>(r)], inSpace)) out.push_back(r);
    std::sort(out.begin(), out.end());
  }

 private:
  int comp_ = 0;
  std::vector<std::pair<T, int>> keys_;
  std::vector<int> odd_;  // centre or radius not finite: always tried
  T maxRadius_ = T(0);
};

}  // namespace

template <class T>
CutSegLeg<T>::CutSegLeg(const BaseSegment<T>& s) : seg(const_cast<BaseSegment<T>*>(&s)) {
  Alloc();
}

template <class T>
CutSegLeg<T>::CutSegLeg(BaseSegment<T>& s, e_PAxis axis) : seg(&s) {
  Alloc();
  if (seg->bubble.axis != axis) seg->bubble.SetBox(seg->box, axis);
}

template <class T>
void CutSegLeg<T>::Alloc() {
  seg->CalcIsoRangesT(isoRanges, false);
  pieces.Reset();
  pieces.ReAlloc(isoRanges.count);
  minRadius.ReAlloc(isoRanges.count);
  for (int i = 0; i < minRadius.count; ++i) minRadius[i] = std::numeric_limits<T>::max();
}

template <class T>
int CutSegLeg<T>::AddCutThresh(const SegCutLeg<T>& cut, T tol) {
  const Vec3<T>* p = cut.pos.Obj();
  if (!p || !p->IsFinite() || !std::isfinite(cut.t)) return -1;
  const T st = seg->StartT(), et = seg->EndT();
  Vec3<T> s, e;
  seg->CalcPnt(s, st);
  if (Near(*p, s, tol)) {
    if (cuts.count > 0 && cuts.items[0]->t == st) return 0;
    cuts.items = InsertItemToCont(cuts.items, cuts.count, cuts.capacity, new SegCutLeg<T>(s, st), 0, 16);
    return 0;
  }
  seg->CalcPnt(e, et);
  if (Near(*p, e, tol)) {
    if (cuts.count > 0 && cuts.items[cuts.count - 1]->t == et) return cuts.count - 1;
    cuts.items = MoveItemToCont(cuts.items, cuts.count, cuts.capacity, new SegCutLeg<T>(e, et), 16);
    return cuts.count - 1;
  }
  for (int i = 0; i < cuts.count; ++i) {
    const SegCutLeg<T>& c = *cuts.items[i];
    if (c.pos.Obj() && Near(*c.pos, *p, tol) && std::abs(c.t - cut.t) < T(kParamMerge)) return i;
  }
  int at = 0;
  while (at < cuts.count && cuts.items[at]->t < cut.t) ++at;
  cuts.items = InsertItemToCont(cuts.items, cuts.count, cuts.capacity, new SegCutLeg<T>(cut), at, 16);
  return at;
}

template <class T>
int CutSegLeg<T>::AddCutThresh(T t, T tol) {
  Vec3<T> p;
  seg->CalcPnt(p, t);
  return AddCutThresh(SegCutLeg<T>(p, t), tol);
}

template <class T>
void CutSegLeg<T>::AddCutRaw(const SegCutLeg<T>& cut, int growth) {
  cuts.items = MoveItemToCont(cuts.items, cuts.count, cuts.capacity, new SegCutLeg<T>(cut), growth);
}

template <class T>
void CutSegLeg<T>::ReduceDupliciteStartEndCuts(const CutSegLeg* prev, const CutSegLeg* next) {
  if (cuts.count == 0 || seg->IsLocked() || seg->closed) return;
  if (cuts.items[0]->t == seg->StartT()) {
    if (!prev || (prev->cuts.count > 0 && prev->cuts.items[prev->cuts.count - 1]->t == prev->seg->EndT()))
      DeleteItemInCont(cuts.items, cuts.count, 0);
  }
  if (cuts.count > 0 && cuts.items[cuts.count - 1]->t == seg->EndT()) {
    if (!next || (next->cuts.count > 0 && next->cuts.items[0]->t == next->seg->StartT()))
      cuts.DeleteLast();
  }
}

template <class T>
void CutSegLeg<T>::RemoveNotSharedCuts() {
  int kept = 0;
  for (int i = 0; i < cuts.count; ++i) {
    const SMasterBlock* b = cuts.items[i]->link.Block();
    if (!b || b->count <= 2) {
      delete cuts.items[i];
      continue;
    }
    cuts.items[kept++] = cuts.items[i];
  }
  cuts.count = kept;
}

template <class T>
void CutSegLeg<T>::Reverse() {
  seg->CalcIsoRangesT(isoRanges, false);
  cuts.Reverse();
  const T sum = seg->StartT() + seg->EndT();
  for (int i = 0; i < cuts.count; ++i) cuts.items[i]->t = sum - cuts.items[i]->t;
}

template <class T>
void CutSegLeg<T>::CalcUk(DynamicArray<T>& out) const {
  out.Reset();
  for (int i = 0; i < cuts.count; ++i) out.Add(cuts.items[i]->t, cuts.count);
}

// ------------------------------------------------------------ piece lists

template <class T>
void CutSegLeg<T>::InitializeBubles(int r, e_PAxis axis) {
  ::InitializeBubbles(*pieces.items[r], minRadius[r], *seg, isoRanges[r].lo, isoRanges[r].hi, axis);
}

template <class T>
void CutSegLeg<T>::DivideBubbles(int r) {
  ::DivideBubbles(*pieces.items[r], minRadius[r], *seg);
}

template <class T>
void CutSegLeg<T>::ReduceBubbles(CutSegLeg& a, int ra, CutSegLeg& b, int rb, e_PAxis axis) {
  ::ReduceBubbles<T>(*a.pieces.items[ra], *b.pieces.items[rb], IsFreeAxis(axis));
}

template <class T>
void CutSegLeg<T>::SortBubbles(int r) {
  ::SortBubbles<T>(*pieces.items[r]);
}

// ---------------------------------------------------------- intersections

template <class T>
void CutSegLeg<T>::Tie(Container<Index>& indices, SegCutLeg<T>& a, SegCutLeg<T>& b) {
  if (!SSlave<Index>::Unify(a.link, b.link)) return;
  if (a.link.Obj()) return;
  Index* idx = NewIndex(indices);
  a.link = *idx;
  b.link = *idx;
}

template <class T>
int CutSegLeg<T>::IntersectSeg(Container<Index>& indices, CutSegLeg& other, bool chain, e_PAxis axis,
                               T tol) {
  if (seg->Count() == 2 && other.seg->Count() == 2)
    return IntersectLineSeg(indices, other, chain, axis, tol);
  return IntersectCurSeg(indices, other, chain, axis, tol);
}

template <class T>
int CutSegLeg<T>::IntersectCurSeg(Container<Index>& indices, CutSegLeg& other, bool chain, e_PAxis axis,
                                  T tol) {
  int n = 0;
  const bool self = &other == this && chain;
  if (!self &&
      (BaseSegment<T>::IsEqualCpFwd(*seg, *other.seg, tol) || BaseSegment<T>::IsEqualCpRev(*seg, *other.seg, tol)))
    return 0;
  auto spent = [&] { return budget && budget->Spent(); };
  const int na = isoRanges.count, nb = other.isoRanges.count;
  if (static_cast<long>(na) * nb <= kIndexedPairs) {
    for (int i = 0; i < na && !spent(); ++i)
      for (int k = self ? i + 2 : 0; k < nb && !spent(); ++k)
        n += IntersectCurSegRange(indices, other, chain, i, k, axis, tol);
    return n;
  }
  // Many ranges (a long curve's spans): a range pair starts from one piece a
  // side, the chord bubble of each range, and the pairs whose two bubbles do
  // not touch are pruned to nothing there and find nothing. Only the others
  // are searched, in the same order.
  const RangeBubbles<T> ra(*seg, isoRanges, axis), rb(*other.seg, other.isoRanges, axis);
  const bool inSpace = IsFreeAxis(axis);
  std::vector<int> near;
  for (int i = 0; i < na && !spent(); ++i) {
    rb.Touching(ra.bubbles[static_cast<std::size_t>(i)], inSpace, near);
    for (std::size_t j = 0; j < near.size() && !spent(); ++j)
      if (!self || near[j] >= i + 2) n += IntersectCurSegRange(indices, other, chain, i, near[j], axis, tol);
  }
  return n;
}

template <class T>
int CutSegLeg<T>::IntersectCurSegRange(Container<Index>& indices, CutSegLeg& other, bool chain, int rangeA,
                                       int rangeB, e_PAxis axis, T tol) {
  if (rangeA < 0 || rangeA >= isoRanges.count || rangeB < 0 || rangeB >= other.isoRanges.count) return 0;
  if (budget && !budget->Spend(1)) return 0;
  const BaseSegment<T>& sa = *seg;
  const BaseSegment<T>& sb = *other.seg;
  if (chain) {
    if (sa.closed) return 0;
    if (&other != this) {
      const int lastB = other.isoRanges.count - 1, lastA = isoRanges.count - 1;
      if (rangeA == 0 && rangeB == lastB && sa.Pnt(0) == sb.Pnt(sb.Count() - 1)) return 0;
      if (rangeB == 0 && rangeA == lastA && sa.Pnt(sa.Count() - 1) == sb.Pnt(0)) return 0;
    }
  }
  // A self search uses two ranges of one list; each has its own pieces.
  InitializeBubles(rangeA, axis);
  other.InitializeBubles(rangeB, axis);
  Container<Bubble2Pnt<T>>& la = *pieces.items[rangeA];
  Container<Bubble2Pnt<T>>& lb = *other.pieces.items[rangeB];
  if (la.count == 0 || lb.count == 0) return 0;
  // From here on the search works to tol, or to the rounding of the
  // coordinates of curves enormous against it.
  tol = SearchTol(tol, *la.items[0], *lb.items[0]);
  ReduceBubbles(*this, rangeA, other, rangeB, axis);
  StallWatch stall;
  bool capped = false;
  for (int round = 0; la.count > 0 && lb.count > 0 && round < MaxDivideRounds<T>(); ++round) {
    const T ra = minRadius[rangeA], rb = other.minRadius[rangeB];
    // A radius that is not a number never falls below tol: stop on it too.
    if (!(tol <= ra) || !(tol <= rb)) break;
    const int na = la.count, nb = lb.count;
    const bool divA = !(rb > 2 * ra), divB = !(ra > 2 * rb);
    if (divA) DivideBubbles(rangeA);
    if (divB) other.DivideBubbles(rangeB);
    ReduceBubbles(*this, rangeA, other, rangeB, axis);
    if (budget && !budget->Spend(static_cast<long>(na) + nb)) return 0;
    if (la.count > kPieceCap || lb.count > kPieceCap) {
      capped = true;
      break;
    }
    if (la.count == 0) break;
    if (stall.Stalled(na, divA, la.count, nb, divB, lb.count)) break;
  }
  if (capped) {
    // Stopped by the cap, the pieces are still coarse: merging neighbours
    // would fuse a run of them spanning two crossings (near a dip) into one
    // piece whose chord crosses nothing, losing both. Each piece is crossed
    // on its own instead, and a crossing found from two neighbouring pieces
    // counts once.
    auto byStart = [](const Bubble2Pnt<T>* x, const Bubble2Pnt<T>* y) { return x->t0 < y->t0; };
    std::sort(la.items, la.items + la.count, byStart);
    std::sort(lb.items, lb.items + lb.count, byStart);
  } else {
    SortBubbles(rangeA);
    other.SortBubbles(rangeB);
  }
  if (la.count == 0) return 0;

  const T sta = sa.StartT(), eta = sa.EndT(), stb = sb.StartT(), etb = sb.EndT();
  int n = 0;
  int refinements = 0;
  auto spent = [&] { return budget && budget->Spent(); };
  // One pair of pieces: true when it gave the crossing of piece i (the
  // other pieces are then not tried for it), or when the budget ran out.
  auto tryPair = [&](int i, int k) {
    if (budget && !budget->Spend(1)) return true;
    const Bubble2Pnt<T>& pa = *la.items[i];
    const Bubble2Pnt<T>& pb = *lb.items[k];
    T a0 = pa.t0, a1 = pa.t1, b0 = pb.t0, b1 = pb.t1;
    T s = 0, t = 0;
    if (a0 == sta) {
      a1 = a0;
    } else if (a1 == eta) {
      a0 = a1;
    } else if (b0 == stb) {
      b1 = b0;
    } else if (b1 == etb) {
      b0 = b1;
    } else {
      T fa, fb;
      if (!IntersectLines(fa, fb, pa.p0, pa.p1, pb.p0, pb.p1, tol, axis)) return false;
      s = a0 + (a1 - a0) * fa;
      t = b0 + (b1 - b0) * fb;
    }
    Vec3<T> PA, PB;
    sa.CalcPnt(PA, a0);
    sb.CalcPnt(PB, b0);
    ++refinements;
    if (!RefineClosest(s, t, PA, PB, sa, a0, a1, sb, b0, b1, [&] { return !budget || budget->Spend(1); }))
      return true;
    if (!PA.IsFinite() || !PB.IsFinite()) return false;
    if (!(Dist(PA, PB, axis) < 10 * tol)) return false;
    if ((PA - PB).Len() < tol) PB = PA;
    const int before = cuts.count;
    const int ia = AddCutThresh(SegCutLeg<T>(PA, s), tol);
    SegCutLeg<T>* ca = ia >= 0 ? cuts.items[ia] : nullptr;
    const int ib = other.AddCutThresh(SegCutLeg<T>(PB, t), tol);
    SegCutLeg<T>* cb = ib >= 0 ? other.cuts.items[ib] : nullptr;
    if (ca && cb) Tie(indices, *ca, *cb);
    if (!capped || cuts.count > before) ++n;
    return true;
  };
  // Every pair in order, a's pieces outside, b's inside. Where the lists are
  // long, only the pairs that can reach the refinement are met, in the same
  // order: those at a segment's end (no chord test), and those whose chords'
  // boxes meet.
  if (static_cast<long>(la.count) * lb.count <= kIndexedPairs) {
    for (int i = 0; i < la.count && refinements < kPieceCap && !spent(); ++i)
      for (int k = 0; k < lb.count && refinements < kPieceCap; ++k)
        if (tryPair(i, k)) break;
    return n;
  }
  // By their chords' boxes alone: chords on one line and farther apart
  // than the boxes' margin, whose rounded fractions may land anywhere, are
  // passed over.
  const ChordIndex<T> boxes(lb, la, axis, tol, false);
  std::vector<int> ends, near, merged;
  for (int k = 0; k < lb.count; ++k)
    if (lb.items[k]->t0 == stb || lb.items[k]->t1 == etb) ends.push_back(k);
  for (int i = 0; i < la.count && refinements < kPieceCap && !spent(); ++i) {
    const Bubble2Pnt<T>& pa = *la.items[i];
    if (pa.t0 == sta || pa.t1 == eta) {
      for (int k = 0; k < lb.count && refinements < kPieceCap; ++k)
        if (tryPair(i, k)) break;
      continue;
    }
    boxes.Candidates(pa, near);
    merged.clear();
    std::merge(near.begin(), near.end(), ends.begin(), ends.end(), std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    for (std::size_t j = 0; j < merged.size() && refinements < kPieceCap; ++j)
      if (tryPair(i, merged[j])) break;
  }
  return n;
}

template <class T>
int CutSegLeg<T>::IntersectLineSeg(Container<Index>& indices, CutSegLeg& other, bool chain, e_PAxis axis,
                                   T tol) {
  if (&other == this) return 0;
  const BaseSegment<T>& sa = *seg;
  const BaseSegment<T>& sb = *other.seg;
  LinePair<T> pair;
  if (!SetUpLinePair(pair, sa, sb, chain)) return 0;
  const T sta = pair.sta, eta = pair.eta, stb = pair.stb, etb = pair.etb;
  const Vec3<T>& A0 = pair.A0, &A1 = pair.A1, &B0 = pair.B0, &B1 = pair.B1;
  if (pair.parallel) {
    // Overlap: each end lying on the other segment, away from its ends,
    // cuts the other segment there.
    int made = 0;
    auto probe = [&](const Vec3<T>& p, CutSegLeg& onto, const Vec3<T>& q0, const Vec3<T>& q1) {
      T lam;
      const Vec3<T> proj = ProjectClamped(p, q0, q1, lam);
      if (!((p - proj).Len() < tol) || Near(p, q0, tol) || Near(p, q1, tol)) return;
      Index* idx = NewIndex(indices);
      const T st = onto.seg->StartT(), et = onto.seg->EndT();
      const int at = onto.AddCutThresh(SegCutLeg<T>(proj, st + (et - st) * lam), tol);
      if (at >= 0) onto.cuts.items[at]->link = *idx;
      ++made;
    };
    probe(A0, other, B0, B1);
    probe(A1, other, B0, B1);
    probe(B0, *this, A0, A1);
    probe(B1, *this, A0, A1);
    if (made > 0) return 1;
  }
  T fa, fb;
  if (pair.parallel) {
    // Nearly parallel chords may still cross: found from their ends' signed
    // distances, where the directions' determinant has cancelled away.
    if (!StraddleCross(fa, fb, pair, axis)) return 0;
  } else if (!IntersectLines(fa, fb, A0, A1, B0, B1, tol, axis)) {
    return 0;
  }
  const T s = sta + (eta - sta) * fa;
  const T t = stb + (etb - stb) * fb;
  const int ps = s == sta ? sa.Pnt(0) : (s == eta ? sa.Pnt(sa.Count() - 1) : -1);
  const int pt = t == stb ? sb.Pnt(0) : (t == etb ? sb.Pnt(sb.Count() - 1) : -1);
  if (ps != -1 && ps == pt) return 0;
  Vec3<T> PA, PB;
  sa.CalcPnt(PA, s);
  sb.CalcPnt(PB, t);
  if ((PA - PB).Len() < tol) PB = PA;
  const int ia = AddCutThresh(SegCutLeg<T>(PA, s), tol);
  SegCutLeg<T>* ca = ia >= 0 ? cuts.items[ia] : nullptr;
  const int ib = other.AddCutThresh(SegCutLeg<T>(PB, t), tol);
  SegCutLeg<T>* cb = ib >= 0 ? other.cuts.items[ib] : nullptr;
  if (ca && cb) Tie(indices, *ca, *cb);
  return 1;
}

template <class T>
bool CutSegLeg<T>::IntersectRay2D(Vec3<T>& hit, BRay<T>& ray, e_CwAcw side, e_PAxis axis, T tol) {
  BBubble<T>& bub = seg->bubble;
  if (bub.axis < 0) bub.SetBox(seg->box, axis);
  if (!ray.origin.IsFinite() || !ray.dir.IsFinite() || !bub.centre.IsFinite()) return false;
  // Distance of the bubble centre from the ray's line, in the bubble's view
  // plane, or in space for a sphere.
  const Vec3<T> oc = bub.centre - ray.origin;
  T lineDist;
  if (IsPrincipalAxis(bub.axis)) {
    const int x = xpaxis[bub.axis], y = ypaxis[bub.axis];
    const T dx = ray.dir[x], dy = ray.dir[y];
    const T len = std::sqrt(dx * dx + dy * dy);
    lineDist = len > T(0) ? std::abs(oc[x] * dy - oc[y] * dx) / len : std::sqrt(oc[x] * oc[x] + oc[y] * oc[y]);
  } else {
    const T len2 = ray.dir.LenSq();
    const Vec3<T> foot = len2 > T(0) ? ray.origin + ray.dir * (oc.Dot(ray.dir) / len2) : ray.origin;
    lineDist = (bub.centre - foot).Len();
  }
  if (lineDist - bub.radius > tol) return false;

  const T L = bub.radius + oc.Len();
  LineSegment<T> probe(ray.origin, ray.origin + ray.dir * L);
  CutSegLeg probeCuts(probe, axis);
  Container<Index> scratch;
  IntersectSeg(scratch, probeCuts, false, axis, tol);
  if (probeCuts.cuts.count == 0 || !probeCuts.cuts.items[0]->pos.Obj()) return false;
  hit = *probeCuts.cuts.items[0]->pos;
  Vec3<T> dir = ray.origin - hit;
  if (!dir.Normalize()) dir = Vec3<T>();

  const int x = IsPrincipalAxis(axis) ? xpaxis[axis] : 0;
  const int y = IsPrincipalAxis(axis) ? ypaxis[axis] : 1;
  for (int i = 0; i < cuts.count; ++i) {
    const SegCutLeg<T>& c = *cuts.items[i];
    if (!c.pos.Obj()) continue;
    if (!(std::abs((*c.pos)[x] - hit[x]) < tol && std::abs((*c.pos)[y] - hit[y]) < tol)) continue;
    if (side == CwAcw_None) return true;
    Vec3<T> tan;
    seg->CalcTan(tan, c.t);
    const T cross = dir[x] * tan[y] - dir[y] * tan[x];
    if (side == CwAcw_Cw) return cross < T(0);
    if (side == CwAcw_Acw) return cross > T(0);
    return false;
  }
  return false;
}

template class CutSegLeg<double>;
template class CutSegLeg<float>;
