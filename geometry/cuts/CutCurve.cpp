/*
 * Finds where curves cross, decides whether a point lies inside a closed curve, and splits a curve
 * at its cuts. The cuts sit in lists made on demand, one slot per segment, which the intersection
 * and add methods fill and the division reads, so cuts must be in before dividing. The inside test
 * runs on the same machinery: it intersects a temporary probe line with the curve and counts the
 * probe's cuts. The loop test builds on that, with a fresh state per loop.
 */
#include "geometry/cuts/CutCurve.h"

#include <cmath>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"

namespace {

// The union of the segment boxes (the curve's own box may not be set yet).
template <class T>
BBox<T> CurveBox(const BaseCurve<T>& c) {
  BBox<T> box;
  box.SetEmpty();
  const Container<BaseSegment<T>>& segs = c.Seg();
  for (int i = 0; i < segs.count; ++i)
    if (segs.items[i] && segs.items[i]->box.isSet) box.AddBox(segs.items[i]->box);
  return box;
}

template <class T>
bool BoxesTouch(const BBox<T>& a, const BBox<T>& b, e_PAxis axis, T tol) {
  // An unset box touches nothing. The comparisons below are strict, so with tol 0.001 a box ending
  // at 1 touches one starting at 1.0005, since 1.0005 - 0.001 = 0.9995 is not above 1.
  if (!a.isSet || !b.isSet) return false;
  const int ax = axis >= 0 && axis <= 7 ? axis : PAXIS_FREE;
  for (int c : {xpaxis[ax], ypaxis[ax]})
    if (a.min[c] - tol > b.max[c] || b.min[c] - tol > a.max[c]) return false;
  return true;
}

}  // namespace

template <class T>
CutCurve<T>::CutCurve(const BaseCurve<T>& c) : curve(&c) {
  // Null slots are appended until there is one per segment, so slot numbers equal segment numbers
  // from the start.
  for (int i = 0; i < c.SegCount(); ++i)
    segCuts.items = MoveItemToCont(segCuts.items, segCuts.count, segCuts.capacity,
                                   static_cast<CutSegLeg<T>*>(nullptr), c.SegCount());
}

template <class T>
CutSegLeg<T>* CutCurve<T>::CutSegDefer(int i) {
  if (i < 0 || i >= segCuts.count || i >= curve->SegCount() || !curve->Seg().items[i]) return nullptr;
  if (!segCuts.items[i]) segCuts.items[i] = new CutSegLeg<T>(*curve->Seg().items[i]);
  return segCuts.items[i];
}

template <class T>
CutSegLeg<T>* CutCurve<T>::PrevNCutSegP(int i) const {
  const int n = segCuts.count;
  if (n == 0 || i < 0 || i >= n) return nullptr;
  // Adding n keeps the remainder non-negative: with n = 4, i = 0 gives slot 3. A closed curve of
  // one segment is its own neighbour.
  if (curve->closed) return segCuts.items[(i + n - 1) % n];
  return i > 0 ? segCuts.items[i - 1] : nullptr;
}

template <class T>
CutSegLeg<T>* CutCurve<T>::NextNCutSegP(int i) const {
  const int n = segCuts.count;
  if (n == 0 || i < 0 || i >= n) return nullptr;
  if (curve->closed) return segCuts.items[(i + n + 1) % n];
  return i < n - 1 ? segCuts.items[i + 1] : nullptr;
}

template <class T>
void CutCurve<T>::AddCutThreshold(const SegCutLeg<T>& cut, int i, T tol) {
  CutSegLeg<T>* l = CutSegDefer(i);
  if (!l) return;
  l->AddCutThresh(cut, tol);
  l->ReduceDupliciteStartEndCuts(PrevNCutSegP(i), NextNCutSegP(i));
}

template <class T>
void CutCurve<T>::CutCurveBB(Container<Index>& indices, CutCurve& other, e_PAxis axis, T tol) {
  if (curve->SegCount() == 0) return;
  if (!BoxesTouch(CurveBox(*curve), CurveBox(*other.curve), axis, tol)) return;
  // Identity of the curve decides, not of the state: two states over one curve also count as a
  // self-search.
  const bool chain = curve == other.curve;
  const Container<BaseSegment<T>>& sa = curve->Seg();
  const Container<BaseSegment<T>>& sb = other.curve->Seg();
  for (int j = 0; j < sa.count; ++j)
    for (int k = 0; k < sb.count; ++k) {
      if (!sa.items[j] || !sb.items[k]) continue;
      // Tested before the lists are made, so a segment without a touching partner gets no list
      // here.
      if (!BoxesTouch(sa.items[j]->box, sb.items[k]->box, axis, tol)) continue;
      CutSegLeg<T>* lj = CutSegDefer(j);
      CutSegLeg<T>* lk = other.CutSegDefer(k);
      if (!lj || !lk) continue;
      lj->IntersectSeg(indices, *lk, chain, axis, tol);
      lj->ReduceDupliciteStartEndCuts(PrevNCutSegP(j), NextNCutSegP(j));
      lk->ReduceDupliciteStartEndCuts(other.PrevNCutSegP(k), other.NextNCutSegP(k));
    }
}

template <class T>
bool CutCurve<T>::IsPntInsideBB(const Vec3<T>& p, e_PAxis axis, T tol) {
  if (!curve->closed) return false;
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  const BBox<T> box = CurveBox(*curve);
  if (!box.isSet) return false;
  const int ax = axis >= 0 && axis <= 7 ? axis : PAXIS_FREE;
  // Written as a negated "within" test, so that a comparison with NaN also rejects the point.
  for (int c : {xpaxis[ax], ypaxis[ax]})
    if (!(p[c] - tol <= box.max[c] && p[c] >= box.min[c] - tol)) return false;
  // The far end lies a tenth of the box's extent beyond its maximum corner, hence outside the
  // curve: for the unit square it is (1.1, 1.1, 0). Odd crossings on the way there then mean that
  // p is inside.
  const Vec3<T> q = box.max + (box.max - box.min) * T(0.1);
  Points<T> pts;
  // The probe is declared before its cut state, which keeps a bare pointer to it and so must be
  // destroyed first.
  NurbsCurve<T> probe(pts, new LineSegment<T>(p, q), false);
  CutCurve probeCuts(probe);
  Container<Index> indices;
  CutCurveBB(indices, probeCuts, axis, tol);
  int n = 0;
  const CutSegLeg<T>* first = nullptr;
  for (int i = 0; i < probeCuts.segCuts.count; ++i)
    if (const CutSegLeg<T>* l = probeCuts.segCuts.items[i]) {
      // List entries are added up, not their count fields, so a crossing held as one entry counts
      // once however often it was hit.
      n += l->cuts.count;
      if (!first && l->cuts.count > 0) first = l;
    }
  if (n % 2 == 0) return false;
  // An odd n means at least one cut, so first is not null here. The distance from p to this cut
  // tells whether p sits on the boundary.
  const Vec3<T>& hit = *first->cuts.items[0]->pos;
  T d;
  // Along a principal axis only the two view components count; otherwise a point at another depth
  // would seem further from the boundary than it looks.
  if (IsPrincipalAxis(axis)) {
    const int x = xpaxis[axis], y = ypaxis[axis];
    d = std::hypot(hit[x] - p[x], hit[y] - p[y]);
  } else {
    d = (hit - p).Len();
  }
  return !(d < tol);
}

// Only one point is tested, so the answer holds for the whole of c only if the two curves do not
// cross. A start on the boundary gives false.
template <class T>
bool CutCurve<T>::IsCurveInsideBB(const BaseCurve<T>& c, e_PAxis axis, T tol) {
  if (c.SegCount() == 0 || !c.Seg().items[0]) return false;
  Vec3<T> start;
  c.Seg().items[0]->CalcPnt(start, c.Seg().items[0]->StartT());
  return IsPntInsideBB(start, axis, tol);
}

template <class T>
void CutCurve<T>::Divide(Points<T>& points, Container<BaseCurve<T>>& out, int flags, T /*tol*/) {
  const Container<BaseSegment<T>>& segs = curve->Seg();
  const int n = segs.count;
  const bool pieces = (flags & CutCurFlag_Pieces) != 0;
  // Exact equality is meant: a cut merely close to the end parameter lies within the segment and
  // splits it there.
  auto lastAtEnd = [&](int j) {
    const CutSegLeg<T>* l = j >= 0 && j < segCuts.count ? segCuts.items[j] : nullptr;
    return l && l->cuts.count > 0 && l->cuts.items[l->cuts.count - 1]->t == segs.items[j]->EndT();
  };
  auto firstAtStart = [&](int j) {
    const CutSegLeg<T>* l = j >= 0 && j < segCuts.count ? segCuts.items[j] : nullptr;
    return l && l->cuts.count > 0 && l->cuts.items[0]->t == segs.items[j]->StartT();
  };
  // Whether the closing joint is itself a cut. If so, the first and last output curves really end
  // there and must stay apart.
  const bool joint = curve->closed && n > 0 && (lastAtEnd(n - 1) || firstAtStart(0));
  const int firstOut = out.count;
  bool due = false;
  for (int j = 0; j < n; ++j) {
    if (!segs.items[j]) continue;
    CutSegLeg<T>* l = CutSegDefer(j);
    if (!l) continue;
    // A cut on the joint may be held by either neighbour's list, so both are asked. It has to be
    // checked here because due is reset after each segment.
    if (j == 0 || (pieces && (lastAtEnd(j - 1) || firstAtStart(j)))) due = true;
    Container<BaseSegment<T>> chain;
    segs.items[j]->Divide(chain, l->cuts, SegDivType_Exact);
    for (int k = 0; k < chain.count; ++k) {
      BaseSegment<T>* piece = chain.items[k];
      if (!piece) continue;
      // The slot is cleared because the piece now passes to an output curve; it must not have two
      // owners.
      chain.items[k] = nullptr;
      if (flags & CutCurFlag_SegId) piece->id = j;
      // The second condition gives the first piece a curve even when segment 0 is null and due was
      // never set.
      if (due || out.count == firstOut) {
        auto* c = new NurbsCurve<T>(points, curve->pol);
        c->attr = -1;
        c->sketchColor = -1;
        out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<BaseCurve<T>*>(c), n);
        due = false;
      }
      out.items[out.count - 1]->MoveSegBB(piece, n);
      piece->DirtyOldPnt();
      if (pieces) due = true;
    }
    // Only pieces of one segment are due by the piece rule; the next
    // segment continues the curve unless a joint cut starts a new one.
    due = false;
  }
  // The walk began at segment 0, so an uncut closing joint has left one piece split between the
  // first and last curves. The head's segments go to the end of the tail, and the tail takes the
  // head's place: curves of 1, 3 and 2 segments become 3 and 3.
  if (curve->closed && !joint && out.count - firstOut >= 2) {
    BaseCurve<T>* head = out.items[firstOut];
    BaseCurve<T>* tail = out.items[out.count - 1];
    Container<BaseSegment<T>>& hs = head->SegM();
    for (int i = 0; i < hs.count; ++i) {
      if (!hs.items[i]) continue;
      tail->MoveSegBB(hs.items[i], hs.count);
      hs.items[i] = nullptr;
    }
    delete head;
    out.items[firstOut] = tail;
    --out.count;
  }
}

template <class T>
bool IsPntInsideCurLoopsFnc(const Vec3<T>& p, const Container<BaseCurve<T>>& loops, e_PAxis axis, T tol) {
  if (loops.count == 0 || !loops.items[0]) return false;
  const BBox<T> box = CurveBox(*loops.items[0]);
  if (!box.isSet || !box.IsPntInside(p, tol)) return false;
  {
    CutCurve<T> outer(*loops.items[0]);
    if (!outer.IsPntInsideBB(p, axis, tol)) return false;
  }
  for (int i = 1; i < loops.count; ++i) {
    if (!loops.items[i]) continue;
    CutCurve<T> hole(*loops.items[i]);
    // A point on a hole's boundary is not inside the hole and so stays in the region, while one on
    // the outline was already refused above.
    if (hole.IsPntInsideBB(p, axis, tol)) return false;
  }
  return true;
}

// The member definitions are in this source only, so other sources can link just the types
// instantiated here.
template class CutCurve<double>;
template class CutCurve<float>;
template bool IsPntInsideCurLoopsFnc(const Vec3<double>&, const Container<BaseCurve<double>>&, e_PAxis, double);
template bool IsPntInsideCurLoopsFnc(const Vec3<float>&, const Container<BaseCurve<float>>&, e_PAxis, float);
