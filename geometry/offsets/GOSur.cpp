/*
 * Turns the offset distances of a grid surface's surrounding edges into cut lines that cross the
 * surface. The constructor fetches the two families of iso segments; AllocIsoCutsFromOffset,
 * AddSharedCuts, AllocISoCutsFromOEdg, AllocCutSeg and AllocDivCutSeg then work in that order,
 * each on what the earlier ones left in the members. Cut lists run parallel to the iso segments by
 * index, and the k-th cuts of a family's lists together form cut line k. Steps that cannot keep
 * this pairing drop the cut lines of both directions at once.
 */
#include "geometry/offsets/GOSur.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "foundation/containers/ArraySearch.h"
#include "foundation/math/VectorArray.h"
#include "geometry/cuts/SegCutEdg.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/OIso.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GridSurface.h"

namespace {

// Null for a null surface as well as for one of another kind, so callers need only the one test.
template <class T>
const GridSurface<T>* AsGrid(const Surface<T>* s) {
  return dynamic_cast<const GridSurface<T>*>(s);
}

// An index outside the list gives null, just like an empty slot, so callers test the result
// instead of the index.
template <class T>
BaseSegment<T>* SegAt(const Container<BaseSegment<T>>& segs, int i) {
  return i >= 0 && i < segs.count ? segs.items[i] : nullptr;
}

// Cut lists by parameter; they are short, so a stable insertion sort.
template <class C>
void SortCutsT(ObjectArray<C>& cuts) {
  for (int i = 1; i < cuts.count; ++i) {
    C c = cuts.items[i];
    int j = i - 1;
    // The strict comparison stops at an equal t, which keeps cuts with the same parameter in the
    // order they were added.
    while (j >= 0 && c.t < cuts.items[j].t) {
      cuts.items[j + 1] = cuts.items[j];
      --j;
    }
    cuts.items[j + 1] = c;
  }
}

// One empty cut list per iso segment, lists beyond the segments dropped.
template <class T, class L>
void SizeCutLists(Container<L>& lists, const Container<BaseSegment<T>>& segs) {
  // Lists are dropped and added at the tail only, so those that remain keep their index and their
  // cuts. AllocISoCutsFromOEdg relies on this when it calls again with filled lists.
  while (lists.count > segs.count) {
    delete lists.items[lists.count - 1];
    --lists.count;
  }
  while (lists.count < segs.count) lists.AddEmptyM(segs.count);
}

// A new merge group entry for point p: the group array reaches p first.
void SetPntGroup(NewPntCnt& cnt, int p, int group) {
  // Gaps are filled with -1: with 3 entries and p = 5, entries 3 to 5 are added as -1 and entry 5
  // then gets the group. A negative p has no entry.
  if (p < 0) return;
  while (cnt.groups.count <= p) cnt.groups.Add(-1, 16);
  cnt.groups.items[p] = group;
}

template <class T, class U>
Vec3<T> ToVec(const Vec3<U>& p) {
  return Vec3<T>(static_cast<T>(p.x), static_cast<T>(p.y), static_cast<T>(p.z));
}

// One cut record in another precision: t, pos and dist converted, the rest
// copied. The largest value of one type (the failure mark) becomes the
// largest of the other, and a value beyond the narrower range is held at
// its end rather than overflowing.
template <class T, class U>
void CopyCut(SegCut<T, Vec3<T>>& to, const SegCut<U, Vec3<U>>& from) {
  const auto conv = [](U v) {
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    const double d = static_cast<double>(v);
    // The mark is tested in the source type before the range, so a float maximum becomes the
    // double maximum and not merely the same number widened. Going from double to float, 1e300
    // gives the float maximum and -1e300 the lowest float. A NaN fails both tests and stays NaN.
    if (v >= std::numeric_limits<U>::max() || d >= hi) return std::numeric_limits<T>::max();
    if (d <= -hi) return std::numeric_limits<T>::lowest();
    return static_cast<T>(v);
  };
  to.t = conv(from.t);
  to.pos = Vec3<T>(conv(from.pos.x), conv(from.pos.y), conv(from.pos.z));
  to.side = from.side;
  to.dist = conv(from.dist);
  to.pnt = from.pnt;
  to.mult = from.mult;
  to.index = from.index;
  to.count = from.count;
}

// A double copy of a float iso segment (a Bezier or NURBS curve through
// the same control points and knots); null when s has too few points.
BaseSegment<double>* SegToDouble(const BaseSegment<float>& s) {
  const int n = s.Count();
  if (n < 2) return nullptr;
  ObjectArray<PntPw<double>> cps;
  cps.Alloc(n);
  for (int i = 0; i < n; ++i) {
    Vec4<float> w;
    s.CalcPw4(w, i);
    cps[i].pw = Vec4<double>(w.x, w.y, w.z, w.w);
  }
  BKnot<float> kf;
  s.CalcKnot(kf);
  BKnot<double> kd;
  // The knots go over one by one together with the degree, and their count must fit the points: 4
  // points of degree 3 need 4 + 3 + 1 = 8 knots.
  kd.ReAlloc(kf.count);
  for (int i = 0; i < kf.count; ++i) kd.items[i] = kf.items[i];
  kd.degree = kf.degree;
  // A knot vector that does not match the points would read past them.
  if (kd.count != n + kd.degree + 1) return nullptr;
  BaseSegment<double>* d = CreateBNSegFnc(cps, kd, -1);
  if (d) d->AllocLength(1e-10);
  return d;
}

template <class C>
bool HasPnt(const ObjectArray<C>& cuts, int pnt) {
  // Cuts without a point index never count as the same point, even when the list holds others with
  // a negative index.
  if (pnt < 0) return false;
  for (int i = 0; i < cuts.count; ++i)
    if (cuts.items[i].pnt == pnt) return true;
  return false;
}

}  // namespace

template <class T>
GOSur<T>::GOSur(const Surface<T>* s) : OSur<T>(s) {
  AllocIsoSeg();
}

// Null when the surface has no edge g, when its map entry points outside edges, or when that edge
// is no offset edge. A non-null result therefore also proves that g is a valid index into edgMap,
// which the callers use to read the entry's rev without a further check.
template <class T>
const OEdge<T>* GOSur<T>::OEdgAt(const Container<Edge<T>>& edges, int g) const {
  if (g < 0 || g >= this->edgMap.count) return nullptr;
  const int f = this->edgMap.items[g].edge;
  if (f < 0 || f >= edges.count) return nullptr;
  return dynamic_cast<const OEdge<T>*>(edges.items[f]);
}

template <class T>
void GOSur<T>::AllocIsoSeg() {
  isoSegU.Reset();
  isoSegV.Reset();
  const GridSurface<T>* g = AsGrid(this->surf);
  if (!g) return;
  g->CalcIsoSegU(isoSegU);
  g->CalcIsoSegV(isoSegV);
  // AllocLength runs here on both families, ahead of the CalcLength and CalcLengthT calls
  // AllocIsoCutsFromOffset makes on them. Empty slots are passed over but kept, since the cut
  // lists are matched by index.
  for (Container<BaseSegment<T>>* fam : {&isoSegU, &isoSegV}) {
    for (int i = 0; i < fam->count; ++i) {
      if (!fam->items[i]) continue;
      fam->items[i]->DirtyOldPnt();
      fam->items[i]->AllocLength(T(1e-10));
    }
  }
}

template <class T>
void GOSur<T>::AllocIsoCutsFromOffset(NewPntCnt& cnt, const Container<Edge<T>>& edges, T tol) {
  isoCutsU.Reset();
  isoCutsV.Reset();
  SizeCutLists(isoCutsU, isoSegU);
  SizeCutLists(isoCutsV, isoSegV);
  const int nU = isoSegU.count, nV = isoSegV.count;
  for (int g = 0; g < 4; ++g) {
    const OEdge<T>* e = OEdgAt(edges, g);
    if (!e) continue;
    const FwdEdgI f = this->edgMap.items[g];
    const Interval iv = f.rev == 0 ? e->fwdOff : e->revOff;
    // An interval that is unset, empty or runs past offVals skips the edge before a group number
    // is used up: start 4 and count 3 need 7 values.
    if (iv.start < 0 || iv.count <= 0 || iv.start + iv.count > e->offVals.count) continue;
    // The values run along the edge's stored direction, and the table
    // below already walks every edge in the surface's own direction: a
    // forward edge is read forward on all four sides.
    const int dir = f.rev;
    // All points created along one edge share one group number.
    const int group = cnt.group++;
    for (int k = 0; k < iv.count; ++k) {
      // Only the size of the offset counts here. With start 4, count 3 and dir 1, the values are
      // read from 6, 5 and 4.
      const T o = std::fabs(e->offVals.items[dir == 0 ? iv.start + k : iv.start + iv.count - 1 - k]);
      if (std::isnan(o)) continue;
      int idx = 0, end = 0;
      bool inU = false;
      // Picks the iso segment that starts or ends at crossing k. Edges 2 and 3 run backwards, so
      // their crossings count down: with 5 V iso segments, k = 0 on edge 2 is segment 4. end tells
      // which end of the segment lies on the edge, 0 for its start and 1 for its end.
      switch (g) {
        case 0: idx = k; end = 0; break;
        case 1: idx = k; end = 1; inU = true; break;
        case 2: idx = nV - 1 - k; end = 1; break;
        default: idx = nU - 1 - k; end = 0; inU = true; break;
      }
      // An edge may have more points than the surface has iso segments.
      BaseSegment<T>* s = SegAt(inU ? isoSegU : isoSegV, idx);
      if (!s) continue;
      Cuts& list = *(inU ? isoCutsU : isoCutsV).items[idx];
      const T len = s->CalcLength();
      // Keeps the distance within the segment: on a length of 10, an offset of 12 becomes 10 and
      // one not above tol becomes 0. From the end side, a distance of 3 is then looked up at
      // length 7.
      T d = o < len ? o : len;
      if (!(d > T(0)) || d <= tol) d = T(0);
      const T t = s->CalcLengthT(end == 0 ? d : len - d);
      Vec3<T> p;
      s->CalcPnt(p, t);
      Cut* c = list.AddEmptyM(4);
      c->t = t;
      c->pos = p;
      c->side = end;
      c->dist = d;
      c->pnt = cnt.Next();
      SetPntGroup(cnt, c->pnt, group);
    }
  }
  // This waits until all four edges are done, because the two ends of an iso segment are cut by
  // opposite edges.
  for (int i = 0; i < isoCutsU.count; ++i)
    if (isoSegU.items[i]) Cut::SortLimitOffsetCuts(*isoCutsU.items[i], *isoSegU.items[i], tol);
  for (int i = 0; i < isoCutsV.count; ++i)
    if (isoSegV.items[i]) Cut::SortLimitOffsetCuts(*isoCutsV.items[i], *isoSegV.items[i], tol);
}

template <class T>
void GOSur<T>::AddSharedCuts(NewPntCnt& cnt, Container<Edge<T>>& edges, T tol) {
  sharedCuts.Reset();
  sharedSegs.Reset();
  // -1 marks a slot with nothing to take back, so copies from an earlier run are never read into
  // the new lists.
  for (int& i : sharedIdx) i = -1;
  {
    struct Side {
      Container<BaseSegment<T>>* segs;
      Container<Cuts>* cuts;
      bool last;
      int edg;
      bool invert;
    };
    // Pairs each border iso segment with the edge it lies on. Edges 2 and 3 run against the
    // direction of their iso segments, hence invert.
    const Side sides[4] = {{&isoSegU, &isoCutsU, false, 0, false},
                           {&isoSegU, &isoCutsU, true, 2, true},
                           {&isoSegV, &isoCutsV, false, 3, true},
                           {&isoSegV, &isoCutsV, true, 1, false}};
    for (int si = 0; si < 4; ++si) {
      const Side& sd = sides[si];
      const int n = sd.segs->count;
      if (n == 0 || sd.cuts->count != n) continue;
      const int i = sd.last ? n - 1 : 0;
      BaseSegment<T>* s = sd.segs->items[i];
      if (!s) continue;
      auto* e = const_cast<OEdge<T>*>(OEdgAt(edges, sd.edg));
      if (!e) continue;
      const int rev = this->edgMap.items[sd.edg].rev;
      // The direction flips when exactly one of invert and rev is set: edge 2 with rev 0 gives
      // e_Rev, and with rev 1 e_Fwd.
      const e_FwdRev dir = (sd.invert ? !rev : rev) ? e_Rev : e_Fwd;
      Cuts& list = *sd.cuts->items[i];
      if constexpr (std::is_same_v<T, double>) {
        // A double surface hands over its own list, so sharedIdx stays -1 and TakeSharedCuts has
        // nothing to do.
        for (int k = 0; k < list.count; ++k) e->AddCuts_GOSUR(cnt, list, k, *s, dir, tol);
      } else {
        if (list.count == 0) continue;
        BaseSegment<double>* ds = SegToDouble(*s);
        if (!ds) continue;
        sharedSegs.items = MoveItemToCont(sharedSegs.items, sharedSegs.count, sharedSegs.capacity, ds, 4);
        while (sharedCuts.count < 4) sharedCuts.AddEmptyM(4);
        // The edges keep this list and their cuts' indices in it.
        ObjectArray<SegCut<double, Vec3<double>>>& copy = *sharedCuts.items[si];
        // The copy gets its full size and contents before the first cut is handed over, as the
        // edges hold on to positions in it.
        copy.Alloc(list.count);
        for (int k = 0; k < list.count; ++k) CopyCut(copy[k], list.items[k]);
        sharedInU[si] = sd.segs == &isoSegU;
        sharedIdx[si] = i;
        for (int k = 0; k < copy.count; ++k) e->AddCuts_GOSUR(cnt, copy, k, *ds, dir, tol);
      }
    }
  }
}

template <class T>
void GOSur<T>::TakeSharedCuts() {
  for (int si = 0; si < 4; ++si) {
    const int i = sharedIdx[si];
    // Cleared before any check, so each copy is taken back at most once and a second call changes
    // nothing.
    sharedIdx[si] = -1;
    if (i < 0 || si >= sharedCuts.count || !sharedCuts.items[si]) continue;
    Container<Cuts>& fam = sharedInU[si] ? isoCutsU : isoCutsV;
    if (i >= fam.count || !fam.items[i]) continue;
    Cuts& list = *fam.items[i];
    const ObjectArray<SegCut<double, Vec3<double>>>& copy = *sharedCuts.items[si];
    // The list changed since it was handed out: its own cuts stand.
    if (copy.count != list.count) continue;
    for (int k = 0; k < list.count; ++k) CopyCut(list.items[k], copy[k]);
  }
}

template <class T>
void GOSur<T>::CarryCuts(NewPntCnt& cnt, Container<BaseSegment<T>>& segs, Container<Cuts>& cuts,
                         const OEdge<T>* ea, const OEdge<T>* eb, int ra, int rb, bool mirrorA, bool mirrorB) {
  const int m = segs.count;
  if (!ea || !eb || m == 0 || cuts.count != m) return;
  const int n = ea->cuts.count;
  if (n <= 0 || eb->cuts.count != n) return;
  BaseSegment<T>* first = segs.items[0];
  BaseSegment<T>* last = segs.items[m - 1];
  if (!first || !last) return;
  for (int a = 0; a < n; ++a) {
    const auto& ca = ea->cuts.items[a];
    // The border list already has this point, for instance because this surface handed the cut to
    // the edge itself. Carrying it again would double the cut line.
    if (HasPnt(*cuts.items[0], ca.pnt)) continue;
    // Opposite edges run in opposite directions, so with equal rev flags their cut lists are in
    // opposite order: of 3 cuts, number 0 pairs with number 2. With different flags the orders
    // agree.
    const auto& cb = eb->cuts.items[ra == rb ? n - 1 - a : a];
    T t0 = static_cast<T>(ca.t);
    // The edge runs against the iso segment, so its parameter is reflected within the segment's
    // range: on 0 to 10, t = 3 becomes 7.
    if (mirrorA) t0 = first->EndT() - (t0 - first->StartT());
    T t2 = static_cast<T>(cb.t);
    if (mirrorB) t2 = last->EndT() - (t2 - last->StartT());
    Cut* c = cuts.items[0]->AddEmptyM(n);
    c->t = t0;
    c->pos = ToVec<T>(ca.pos);
    c->pnt = ca.pnt;
    c = cuts.items[m - 1]->AddEmptyM(n);
    c->t = t2;
    c->pos = ToVec<T>(cb.pos);
    c->pnt = cb.pnt;
    if (m < 3) continue;
    // The step divides by m, so the inner cuts stop short of t2 by one step.
    const T step = (t2 - t0) / static_cast<T>(m);
    for (int j = 1; j <= m - 2; ++j) {
      BaseSegment<T>* s = segs.items[j];
      // An empty slot gets no cut, which leaves its list shorter than the others; AllocCutSegFam
      // answers unequal counts with no cut lines.
      if (!s) continue;
      const T t = t0 + static_cast<T>(j) * step;
      Vec3<T> p;
      s->CalcPnt(p, t);
      c = cuts.items[j]->AddEmptyM(n);
      c->t = t;
      c->pos = p;
      // Inner cuts get new points, while the border cuts above reuse the point indices of the
      // edges.
      c->pnt = cnt.Next();
    }
  }
}

template <class T>
bool GOSur<T>::AllocISoCutsFromOEdg(NewPntCnt& cnt, const Container<Edge<T>>& edges) {
  const GridSurface<T>* g = AsGrid(this->surf);
  if (!g) return true;
  // This must come before the carrying. CarryCuts adds to the border lists, after which their
  // counts would no longer match the copies, and it looks for the settled point indices in them.
  TakeSharedCuts();
  SizeCutLists(isoCutsU, isoSegU);
  SizeCutLists(isoCutsV, isoSegV);
  auto rev = [this](int e) { return e < this->edgMap.count ? this->edgMap.items[e].rev : 0; };
  if (!g->closedV)
    CarryCuts(cnt, isoSegU, isoCutsU, OEdgAt(edges, 0), OEdgAt(edges, 2), rev(0), rev(2), rev(0) == 1,
              rev(2) == 0);
  if (!g->closedU)
    CarryCuts(cnt, isoSegV, isoCutsV, OEdgAt(edges, 3), OEdgAt(edges, 1), rev(3), rev(1), rev(3) == 0,
              rev(1) == 1);
  // Carried cuts were appended at the end, so each list is sorted again. AllocCutSegFam joins cuts
  // by position and needs cut k to belong to the same line in every list.
  for (Container<Cuts>* fam : {&isoCutsU, &isoCutsV})
    for (int i = 0; i < fam->count; ++i)
      if (fam->items[i]->count >= 2) SortCutsT(*fam->items[i]);
  return true;
}

// Both directions go together, with their ranges and divided pieces; the iso segments and their
// cuts stay.
template <class T>
void GOSur<T>::ClearCutLines() {
  cutRangeU.count = 0;
  cutRangeV.count = 0;
  cutSegU.Reset();
  cutSegV.Reset();
  divCutSegU.Reset();
  divCutSegV.Reset();
}

template <class T>
bool GOSur<T>::AllocCutSegFam(DynamicArray<Range<T>>& ranges, Container<BaseSegment<T>>& out,
                              const Container<Cuts>& cuts, const Container<BaseSegment<T>>& across,
                              const KnotIso<T>& isoAcross, const KnotIso<T>& isoAlong) {
  ranges.count = 0;
  out.Reset();
  // A family without iso segments is no failure: it yields no cut lines and leaves the other
  // direction usable.
  if (cuts.count == 0) return true;
  const int n = cuts.items[0]->count;
  for (int i = 1; i < cuts.count; ++i)
    if (cuts.items[i]->count != n) return false;
  DynamicArray<T> params;
  params.ReAlloc(isoAlong.count);
  for (int i = 0; i < isoAlong.count; ++i) params.items[i] = isoAlong.items[i];
  for (int k = 0; k < n; ++k) {
    VectorArray<Vec3<T>, T> pts;
    constexpr T big = std::numeric_limits<T>::max();
    // Starts inverted so that the first cut sets both ends. Cuts at 0.3, 0.5 and 0.4 give the
    // range 0.3 to 0.5.
    Range<T> r(big, -big);
    for (int i = 0; i < cuts.count; ++i) {
      const Cut& c = cuts.items[i]->items[k];
      pts.Add(c.pos, cuts.count);
      const T t = c.t;
      if (t < r.lo) r.lo = t;
      if (t > r.hi) r.hi = t;
    }
    ranges.Add(r, n);
    // The iso segment of the other family nearest the middle of the range serves as the base curve
    // for the cut line. With iso values 0, 0.25, 0.5 and 1 and a middle of 0.4, that is the one at
    // 0.5.
    const T mid = (r.lo + r.hi) * T(0.5);
    BaseSegment<T>* base = SegAt(across, ArrayFindNearest(isoAcross, mid));
    BaseSegment<T>* s = base ? OIso<T>::TransferSegIso(*base, pts, &params) : nullptr;
    // AllocDivCutSeg reads this box to limit how far it widens its search.
    if (s) s->RefreshBox();
    // A failed curve is stored as null too, so that index k still means the same cut line here and
    // in ranges.
    out.items = MoveItemToCont(out.items, out.count, out.capacity, s, n);
  }
  return true;
}

template <class T>
void GOSur<T>::AllocCutSeg() {
  ClearCutLines();
  const GridSurface<T>* g = AsGrid(this->surf);
  if (!g) return;
  // Iso segments with unequal cut counts leave no cut lines at all: the
  // surface is then output unchanged.
  if (!AllocCutSegFam(cutRangeU, cutSegU, isoCutsU, isoSegV, g->isoU, g->isoV) ||
      !AllocCutSegFam(cutRangeV, cutSegV, isoCutsV, isoSegU, g->isoV, g->isoU))
    ClearCutLines();
}

template <class T>
bool GOSur<T>::AllocDivCutSeg(NewPntCnt& cnt, T tol) {
  divCutSegU.Reset();
  divCutSegV.Reset();
  Container<SegCutEdg<T>> a, b;
  // a and b follow the order of cutSegV and cutSegU, which ties the crossings gathered in them to
  // the segments divided at the end.
  for (int i = 0; i < cutSegV.count; ++i)
    a.items = MoveItemToCont(a.items, a.count, a.capacity, new SegCutEdg<T>(cutSegV.items[i]), cutSegV.count);
  for (int i = 0; i < cutSegU.count; ++i)
    b.items = MoveItemToCont(b.items, b.count, b.capacity, new SegCutEdg<T>(cutSegU.items[i]), cutSegU.count);
  const bool growTol = tol > T(0) && std::isfinite(tol);
  for (int i = 0; i < a.count; ++i) {
    for (int j = 0; j < b.count; ++j) {
      if (!a.items[i]->seg || !b.items[j]->seg) {
        ClearCutLines();
        return false;
      }
      const BBox<T>& box = a.items[i]->seg->box;
      const Vec3<T> dg = box.max - box.min;
      // The box diagonal of the V cut segment is the upper limit for the widened tolerance.
      const T diag = std::sqrt(dg.x * dg.x + dg.y * dg.y + dg.z * dg.z);
      T k = T(1);
      int found = 0;
      // Any crossing found ends the widening. With tol 0.01 and a diagonal of 0.05, the search
      // runs at 0.01, 0.02 and 0.04 and stops before 0.08.
      for (int doubling = 0;; ++doubling) {
        found = SegCutEdg<T>::IntersectSeg(cnt, *a.items[i], *b.items[j], false, PAXIS_FREE, k * tol, tol);
        if (found != 0) break;
        k *= T(2);
        if (!growTol || doubling >= 64 || k * tol > diag) break;
      }
      // No crossing and several crossings are treated alike, because cells in rows and columns
      // need each pair of lines to meet in one point.
      if (found != 1) {
        ClearCutLines();
        return false;
      }
    }
  }
  // Welding and dividing wait until all pairs are crossed, since a segment collects one crossing
  // from each line of the other direction. With lines in one direction only, the loops above find
  // no pairs and that direction still reaches the division.
  SegCutEdg<T>::WeldCutsShaPnt(a, b);
  if (cutSegV.count > 0) BaseSegment<T>::DivideGSurIsoCuts(divCutSegV, cutSegV, a);
  if (cutSegU.count > 0) BaseSegment<T>::DivideGSurIsoCuts(divCutSegU, cutSegU, b);
  return true;
}

// The method bodies are here and not in the header, so another precision needs its own line here
// and a matching extern declaration there.
template class GOSur<double>;
template class GOSur<float>;
