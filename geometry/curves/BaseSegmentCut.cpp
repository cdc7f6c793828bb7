// Division of a segment at cut lists into new pieces: the legacy division at
// SegCutLeg cuts, the crop division at SegCut cuts with side flags and
// multiplicities, equal arc lengths, and the parameter helpers of knot
// refinement. Pieces meeting at a cut carry the cut's point index there, so
// that neighbours can be locked onto one point afterwards.
#include <cmath>
#include <memory>
#include <type_traits>

#include "foundation/containers/ArraySearch.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/BRay.h"
#include "foundation/ownership/Index.h"
#include "foundation/sorting/SortArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/cuts/SegCutEdg.h"

namespace {

// Hands seg over to out. MoveItemToCont may replace the item array, so its result has to be stored
// back. A null seg still takes a slot, which DivideCuts uses to reserve places; step is the number
// of pieces the caller expects.
template <class T>
void Append(Container<BaseSegment<T>>& out, BaseSegment<T>* seg, int step) {
  out.items = MoveItemToCont(out.items, out.count, out.capacity, seg, step);
}

// The point index a legacy cut names through its link: -1 when unlinked or
// when the linked record has gone.
template <class T>
int CutPnt(const SegCutLeg<T>& c) {
  const Index* i = c.link.Obj();
  if (!i) return -1;
  return i->value < -1 ? -1 : i->value;
}

template <class T>
PntP<T> CutRef(const BaseSegment<T>& seg, const SegCutLeg<T>& c) {
  PntP<T> r;
  Vec3<T> p;
  seg.CalcPnt(p, c.t);
  r.AllocCp(p);
  r.pnt = CutPnt(c);
  return r;
}

// Pieces [first, out.count) of one division, with the source parameter at
// which each ends: where piece k meets piece k + 1 lies the cut at ends[k].
template <class T>
void StampJoints(const BaseSegment<T>& src, Container<BaseSegment<T>>& out, int first,
                 const DynamicArray<T>& ends, const Container<SegCutLeg<T>>& cuts) {
  const int made = out.count - first;
  DynamicArray<T> ts;
  ts.ReAlloc(cuts.count);
  for (int j = 0; j < cuts.count; ++j) ts[j] = cuts.items[j]->t;
  // The pieces of a closed segment start at a cut and may run on past the
  // end of its range by up to a period: such a parameter is the cut's one
  // period on, equal up to rounding.
  const T period = src.EndT() - src.StartT();
  auto find = [&](T at) {
    // The exact lookup comes first and relies on the cuts being in ascending order. The wrapped
    // search applies to closed segments past their end: with range 0..1 and one cut at 0.4 the
    // piece ends at 1.4, and in floating point 1.4 - 1 matches 0.4 only within the tolerance.
    int c = ts.FindBinTree(at);
    if (c >= 0 || !src.closed || !(at > src.EndT())) return c;
    const T back = at - period;
    const T tol = T(1e-9) * (period > T(0) ? period : T(1));
    for (int j = 0; j < ts.count; ++j)
      if (std::abs(ts[j] - back) <= tol) return j;
    return -1;
  };
  // Writes one cut's index to the last reference of a and the first of b and resets state and uv,
  // so both sides of the joint agree. An unlinked cut writes -1 over whatever stood there.
  auto stamp = [&](BaseSegment<T>* a, BaseSegment<T>* b, T at) {
    const int c = find(at);
    if (c < 0) return;
    const int pnt = CutPnt(*cuts.items[c]);
    for (PRef<T>* r : {&a->PM(a->Count() - 1), &b->PM(0)}) {
      r->pnt = pnt;
      r->state = -1;
      r->uv = Interval();
    }
  };
  for (int k = 0; k + 1 < made; ++k) {
    BaseSegment<T>* a = out.items[first + k];
    BaseSegment<T>* b = out.items[first + k + 1];
    if (a && b && a->Count() > 0 && b->Count() > 0) stamp(a, b, ends[k]);
  }
  // One cut opens a closed segment into a single piece whose two ends are the same cut. The loop
  // above sees no pair then, so the piece is stamped against itself.
  if (src.closed && made == 1) {
    BaseSegment<T>* a = out.items[first];
    if (a && a->Count() > 0) stamp(a, a, ends[0]);
  }
}

// Gives a cut by reference whether the container stores pointers or values. The choice is made at
// compile time because dereferencing the item would not compile for an array of values.
template <class C>
const auto& CutAt(const C& cuts, int k) {
  if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(cuts.items[0])>>)
    return *cuts.items[k];
  else
    return cuts.items[k];
}

template <class C>
int CutCount(const C& cuts) {
  return cuts.count;
}

template <class T>
int CutCount(const SegCutEdg<T>& e) {
  return e.cuts.count;
}

template <class T>
const Container<SegCut<T, Vec3<T>>>& CutList(const SegCutEdg<T>& e) {
  return e.cuts;
}

template <class C>
const C& CutList(const C& c) {
  return c;
}

}  // namespace

template <class T>
void BaseSegment<T>::Divide(Chain& out, const Container<SegCutLeg<T>>& cuts, e_SegDivType type) const {
  if (Count() == 2)
    DivideLine(out, cuts);
  else
    DivideCurve(out, cuts, type);
}

template <class T>
void BaseSegment<T>::DivideLine(Chain& out, const Container<SegCutLeg<T>>& cuts) const {
  const int m = cuts.count;
  if (m == 0) {
    Append(out, Clone(), 1);
    return;
  }
  const T s = StartT();
  const T e = EndT();
  const int first = out.count;
  DynamicArray<T> ends;
  // The reference at cut k, or the segment's own end when the cut lies on
  // or beyond it.
  auto at = [&](int k, PntP<T>& buf) -> const PRef<T>& {
    const T t = cuts.items[k]->t;
    if (t <= s) return PC(0);
    if (t >= e) return PC(Count() - 1);
    // The reference lives in the caller's buffer, since the lambda returns a reference to it. A
    // piece between two cuts needs both ends at once, hence the two buffers b0 and b1.
    buf = CutRef(*this, *cuts.items[k]);
    return buf;
  };
  // ends records t1 in the source's parameters because StampJoints looks the joint up among the
  // cuts, while the piece may run over a range of its own. The id is passed on when the source has
  // one.
  auto piece = [&](const PRef<T>& a, const PRef<T>& b, T t0, T t1) {
    BaseSegment* p = CloneEmpty();
    p->AllocLine(a, b, t0, t1);
    if (id >= 0) p->id = id;
    Append(out, p, m + 1);
    ends.Add(t1, m + 1);
  };
  PntP<T> b0, b1;
  const T t0 = cuts.items[0]->t;
  // The strict comparisons drop zero-length pieces: on 0..1 the cuts 0, 0.5, 0.5 give no head, one
  // piece 0..0.5, nothing between the equal cuts, and a tail 0.5..1.
  if (s < t0) piece(PC(0), at(0, b0), s, t0);
  for (int k = 1; k < m; ++k) {
    const T ta = cuts.items[k - 1]->t;
    const T tb = cuts.items[k]->t;
    if (tb > ta) piece(at(k - 1, b0), at(k, b1), ta, tb);
  }
  const T tl = cuts.items[m - 1]->t;
  if (e > tl) piece(at(m - 1, b0), PC(Count() - 1), tl, e);
  StampJoints(*this, out, first, ends, cuts);
}

template <class T>
void BaseSegment<T>::DivideCurve(Chain& out, const Container<SegCutLeg<T>>& cuts, e_SegDivType type) const {
  const int m = cuts.count;
  if (m == 0) {
    Append(out, Clone(), 1);
    return;
  }
  const int first = out.count;
  DynamicArray<T> ends;
  if (type == SegDivType_Exact) {
    DynamicArray<T> ts;
    ts.ReAlloc(m);
    for (int j = 0; j < m; ++j) ts[j] = cuts.items[j]->t;
    // Kinks at the cuts let the curve be split without changing its shape; the kinked copy is
    // needed just until its pieces have been appended to out. If no copy can be made, the whole
    // segment is appended uncut.
    std::unique_ptr<BaseSegment> kinked(CloneInsertKinks(ts));
    if (!kinked) {
      Append(out, Clone(), 1);
      return;
    }
    kinked->CloneExplodeKinks(out);
  } else if (type == SegDivType_IsoBezier) {
    DynamicArray<T> ts;
    ts.Add(StartT(), m + 2);
    for (int j = 0; j < m; ++j) ts.Add(cuts.items[j]->t, m + 2);
    ts.Add(EndT(), m + 2);
    for (int j = 0; j + 1 < ts.count; ++j) {
      const T a = ts[j];
      const T b = ts[j + 1];
      // A cubic is fixed by the tangent rays at both ends and two source points at one and two
      // thirds of its range: for a = 0 and b = 0.6 these lie at 0.2 and 0.4. With m cuts this
      // makes m + 1 cubics.
      const T h = (b - a) / T(3);
      BRay<T> ra, rb;
      CalcTan(ra, a);
      CalcTan(rb, b);
      Vec3<T> p1, p2;
      CalcPnt(p1, a + h);
      CalcPnt(p2, a + h + h);
      BaseSegment* p = CloneEmpty();
      p->AllocIsoBezier(ra, p1, p2, rb);
      Append(out, p, ts.count - 1);
    }
  } else {
    return;
  }
  // The pieces' own parameters: exact pieces keep the source's knots, the
  // cubics run over their own range, so take the cut parameters in order.
  for (int k = first; k < out.count; ++k) {
    if (type == SegDivType_Exact)
      ends.Add(out.items[k]->EndT(), out.count - first);
    else
      ends.Add(k - first < m ? cuts.items[k - first]->t : EndT(), out.count - first);
  }
  StampJoints(*this, out, first, ends, cuts);
}

template <class T>
void BaseSegment<T>::SubDivide(Chain& out, int n, e_SegDivType type) const {
  // For n below 2 the list stays empty and Divide appends a plain copy. No link is set on these
  // cuts, so the joints are stamped with -1.
  Container<SegCutLeg<T>> cuts;
  CalculateSegLengthSubDivDCUT(cuts, n);
  Divide(out, cuts, type);
}

template <class T>
void BaseSegment<T>::CalculateSegLengthSubDivDCUT(Container<SegCutLeg<T>>& cuts, int n) const {
  if (n < 2) return;
  const T step = CalcLength() / T(n);
  for (int j = 1; j < n; ++j) {
    // The spacing is equal in arc length, not in parameter: a length of 3 with n = 3 puts cuts at
    // lengths 1 and 2. For a zero length all cuts sit at the start.
    const T t = step > T(0) ? CalcLengthT(T(j) * step) : StartT();
    Vec3<T> p;
    CalcPnt(p, t);
    cuts.items = MoveItemToCont(cuts.items, cuts.count, cuts.capacity, new SegCutLeg<T>(p, t), n);
  }
}

template <class T>
void BaseSegment<T>::CalculateSegLengthSubDivT(DynamicArray<T>& ts, int n) const {
  if (n < 2) return;
  const T L = CalcLength();
  for (int j = 1; j < n; ++j) ts.Add(CalcLengthT(L / T(n) * T(j)), n);
}

// Returns the slots of out that were filled. A start of -1 means the cut list was refused, and as
// both checks run before the first Append, out is then unchanged. In side mode a cut with side 0
// opens a kept piece and one with side 1 closes it; all mode ignores the sides.
template <class T>
template <class C>
Interval BaseSegment<T>::DivideCuts(Chain& out, const C& cutsIn, e_SegDivMode mode) const {
  const auto& cuts = CutList(cutsIn);
  const int n0 = out.count;
  const int m = CutCount(cuts);
  for (int k = 1; k < m; ++k)
    if (CutAt(cuts, k - 1).t > CutAt(cuts, k).t) return Interval(-1, 0);
  if (mode == SegDivMode_Side)
    for (int k = 0; k < m; ++k)
      if (CutAt(cuts, k).side == -1) return Interval(-1, 0);
  if (m == 0) {
    Append(out, Clone(), 1);
    return Interval(n0, 1);
  }
  if (mode != SegDivMode_Side && mode != SegDivMode_All) return Interval(n0, 0);
  const bool all = mode == SegDivMode_All;
  const int step = m + 1;
  auto reserve = [&](int k) {
    // A cut of multiplicity mult stands for mult - 1 extra empty pieces, reserved as null slots
    // and filled at the end. Two cuts with mult 3 and 1 give 3 + 2 = 5 slots.
    const int mult = CutAt(cuts, k).mult;
    for (int j = 1; all && j < mult; ++j) Append(out, static_cast<BaseSegment*>(nullptr), step);
  };
  const auto& c0 = CutAt(cuts, 0);
  if (all || (c0.t > StartT() && c0.side == 1)) {
    // The segment's own end index is handed on when its state is 3; otherwise the crop gets -1.
    const int i0 = PC(0).state == 3 ? PC(0).pnt : -1;
    Append(out, CloneCrop(StartT(), c0.t, i0, c0.pnt), step);
    reserve(0);
  }
  for (int j = 0; j + 1 < m; ++j) {
    const auto& a = CutAt(cuts, j);
    const auto& b = CutAt(cuts, j + 1);
    if (all || (a.side == 0 && b.side == 1)) {
      Append(out, CloneCrop(a.t, b.t, a.pnt, b.pnt), step);
      reserve(j + 1);
    }
  }
  const auto& cl = CutAt(cuts, m - 1);
  if (all || (cl.t < EndT() && cl.side == 0)) {
    const PRef<T>& last = PC(Count() - 1);
    Append(out, CloneCrop(cl.t, EndT(), cl.pnt, last.state == 3 ? last.pnt : -1), step);
  }
  if (all) {
    // Null slots, whether reserved or left by a crop that gave nothing, become zero-length lines.
    // Going upwards matters: an inner slot takes the end reference of the piece before it, which
    // has been filled by then, so runs of nulls work. The outermost slots use the segment's own
    // ends.
    for (int k = n0; k < out.count; ++k) {
      if (out.items[k]) continue;
      const PRef<T>* r;
      if (k == out.count - 1)
        r = &PC(Count() - 1);
      else if (k == n0)
        r = &PC(0);
      else
        r = &out.items[k - 1]->PC(out.items[k - 1]->Count() - 1);
      BaseSegment* z = CloneEmpty();
      z->AllocLine(*r, *r);
      out.items[k] = z;
    }
  }
  return Interval(n0, out.count - n0);
}

template <class T>
template <class C>
void BaseSegment<T>::DivideGSurIsoCuts(Container<Chain>& out, const Chain& chain, const Container<C>& cuts) {
  if (chain.count == 0 || cuts.count != chain.count) return;
  for (int i = 1; i < cuts.count; ++i)
    if (CutCount(*cuts.items[i]) != CutCount(*cuts.items[0])) return;
  for (int i = 0; i < chain.count; ++i) {
    Chain* c = out.AddEmptyM(chain.count);
    // The row was added before this null test, so row i belongs to segment i even where the
    // segment is missing.
    if (chain.items[i]) chain.items[i]->DivideCuts(*c, *cuts.items[i], SegDivMode_All);
  }
}

template <class T>
Interval BaseSegment<T>::FindChunk(const Chain& chain, const Interval& range, const PRef<T>& first,
                                   const PRef<T>& last) {
  if (range.count <= 0 || range.start < 0 || range.start + range.count > chain.count) return Interval(-1, 0);
  auto match = [](const PRef<T>& a, const PRef<T>& b) {
    // An index of -1 names no point, so two such references do not match; the states must agree as
    // well.
    return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
  };
  int a = -1, b = -1;
  for (int j = 0; j < range.count; ++j) {
    const BaseSegment* s = chain.items[range.start + j];
    // Emptied slots (pieces already taken elsewhere) are stepped over.
    if (!s || s->Count() == 0) continue;
    if (match(s->PC(0), first)) a = j;
    if (match(s->PC(s->Count() - 1), last)) b = j;
  }
  if (a < 0 || b < 0 || b < a) return Interval(-1, 0);
  return Interval(range.start + a, b - a + 1);
}

template <class T>
DynamicArray<T>& BaseSegment<T>::CalcKnotInsert(DynamicArray<T>& out, const DynamicArray<T>& ts, bool reverse) const {
  out.ReAlloc(ts.count);
  const T s = StartT();
  const T e = EndT();
  // Mirroring turns ascending values into descending ones, hence the sort below: on 0..1 the
  // values 0.1 and 0.25 become 0.9 and 0.75 and leave as 0.75, 0.9.
  for (int j = 0; j < ts.count; ++j) out[j] = reverse ? e - (ts[j] - s) : ts[j];
  if (out.count > 1) SortArray(out.items, 0, out.count - 1);
  return out;
}

// The templates are defined in this source file, so other files can link only against the
// instantiations made here. A new cut container for DivideCuts or a new coordinate type needs an
// entry.
#define ZARVO_SEGMENT_CUT(T)                                                                              \
  template void BaseSegment<T>::Divide(Chain&, const Container<SegCutLeg<T>>&, e_SegDivType) const;       \
  template void BaseSegment<T>::DivideLine(Chain&, const Container<SegCutLeg<T>>&) const;                 \
  template void BaseSegment<T>::DivideCurve(Chain&, const Container<SegCutLeg<T>>&, e_SegDivType) const;  \
  template void BaseSegment<T>::SubDivide(Chain&, int, e_SegDivType) const;                               \
  template void BaseSegment<T>::CalculateSegLengthSubDivDCUT(Container<SegCutLeg<T>>&, int) const;        \
  template void BaseSegment<T>::CalculateSegLengthSubDivT(DynamicArray<T>&, int) const;                   \
  template Interval BaseSegment<T>::DivideCuts(Chain&, const Container<SegCut<T, Vec3<T>>>&,              \
                                               e_SegDivMode) const;                                       \
  template Interval BaseSegment<T>::DivideCuts(Chain&, const ObjectArray<SegCut<T, Vec3<T>>>&,            \
                                               e_SegDivMode) const;                                       \
  template Interval BaseSegment<T>::DivideCuts(Chain&, const DynamicArray<SegCut<T, Vec2<T>>>&,           \
                                               e_SegDivMode) const;                                       \
  template Interval BaseSegment<T>::DivideCuts(Chain&, const SegCutEdg<T>&, e_SegDivMode) const;          \
  template void BaseSegment<T>::DivideGSurIsoCuts(Container<Chain>&, const Chain&,                        \
                                                  const Container<SegCutEdg<T>>&);                        \
  template void BaseSegment<T>::DivideGSurIsoCuts(Container<Chain>&, const Chain&,                        \
                                                  const Container<ObjectArray<SegCut<T, Vec3<T>>>>&);     \
  template Interval BaseSegment<T>::FindChunk(const Chain&, const Interval&, const PRef<T>&,              \
                                              const PRef<T>&);                                            \
  template DynamicArray<T>& BaseSegment<T>::CalcKnotInsert(DynamicArray<T>&, const DynamicArray<T>&, bool) \
      const;

ZARVO_SEGMENT_CUT(double)
ZARVO_SEGMENT_CUT(float)

// The offset edges keep their cut records in double whatever the coordinate
// type.
template Interval BaseSegment<float>::DivideCuts(Chain&, const ObjectArray<SegCut<double, Vec3<double>>>&,
                                                 e_SegDivMode) const;
