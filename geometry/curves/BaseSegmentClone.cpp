// New segments from old ones: clones of other kinds, crops between
// parameters and arc lengths, pieces between kinks, prolongations, sheared
// copies and polyline approximations (freezing).
#include <cmath>
#include <limits>
#include <memory>

#include "foundation/containers/ArraySearch.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/PRef.h"

namespace {

// A shear whose factor is this close to 0 moves an end by nothing.
constexpr double kShearTol = 1e-10;

// The container's item pointer is replaced by what MoveItemToCont returns, so a pointer to
// out.items taken before this call must not be used after it.
template <class T>
void Append(Container<BaseSegment<T>>& out, BaseSegment<T>* seg, int step) {
  out.items = MoveItemToCont(out.items, out.count, out.capacity, seg, step);
}

// The first index of the first run of n equal values in k, or -1.
template <class T>
int FirstFullRun(const BKnot<T>& k, int n) {
  const Interval run = ArrayFindChunkEqualItem(k, n, 0);
  return run.count > 0 ? run.start : -1;
}

// The end reference of a crop: a new point, the source's end, or none.
template <class T>
void CropEnd(PRef<T>& r, int index, bool onSourceEnd, const PRef<T>& src) {
  // The reference that came with the copied control points is dropped first. It names a point of
  // the source, which need not lie at the cut, and it would otherwise survive when neither case
  // below applies.
  if (r.pnt >= 0) {
    r.state = -1;
    r.pnt = -1;
  }
  // A point index given by the caller wins over the source's own end, even when the crop reaches
  // that end.
  if (index >= 0) {
    r.pnt = index;
    r.state = 3;
  } else if (onSourceEnd) {
    r.state = src.state;
    r.pnt = src.pnt;
    r.uv = src.uv;
  }
}

}  // namespace

// Crops in two steps: CloneInsertKinks turns t0 and t1 into full knots on a temporary copy, then
// CloneCropKinks cuts between them. Parameters outside the range are clamped to it, and i0 and i1
// are point indices for the new ends, with -1 for none.
template <class T>
BaseSegment<T>* BaseSegment<T>::CloneCrop(T t0, T t1, int i0, int i1) const {
  // Written as a negation so that a NaN parameter is rejected too.
  if (!(t0 <= t1)) return nullptr;
  const T s = StartT();
  const T e = EndT();
  if (t0 < s) t0 = s;
  if (t1 > e) t1 = e;
  // Clamping can turn the range around. With a segment over 0 to 1, a crop from 2 to 3 becomes 2
  // to 1 and ends here with null.
  if (!(t0 < t1)) return nullptr;
  const Vec2<T> params(t0, t1);
  std::unique_ptr<BaseSegment> kinked(CloneInsertKinks(params));
  if (!kinked) return nullptr;
  BaseSegment* crop = kinked->CloneCropKinks(t0, t1, i0, i1);
  if (!crop) return nullptr;
  // The kinked copy's ends are this segment's ends; the crop restores them
  // from there, so take them from this segment instead.
  if (i0 < 0 && t0 == s && crop->Count() > 0) {
    crop->PM(0).state = PC(0).state;
    crop->PM(0).pnt = PC(0).pnt;
    crop->PM(0).uv = PC(0).uv;
  }
  if (i1 < 0 && t1 == e && crop->Count() > 0) {
    PRef<T>& r = crop->PM(crop->Count() - 1);
    r.state = PC(Count() - 1).state;
    r.pnt = PC(Count() - 1).pnt;
    r.uv = PC(Count() - 1).uv;
  }
  return crop;
}

template <class T>
BaseSegment<T>* BaseSegment<T>::Clone(const BaseSegment& src, const e_SegType& kind, const e_FwdRev& dir) {
  // The Bezier kind keeps no knots of a NURBS source: its copy would be
  // empty.
  if (kind == SegType_Bezier && src.SegType() == SegType_Nurbs) return nullptr;
  BaseSegment* c = CreateEmptySeg(kind);
  if (!c) return nullptr;
  c->Copy(src, false);
  // Only the new copy is reversed, and src stays as it is.
  if (dir == e_Rev) c->Reverse();
  return c;
}

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneDirtyPnt(e_FwdRev dir) const {
  if (dir != e_Fwd && dir != e_Rev) return nullptr;
  BaseSegment* c = Clone();
  if (!c) return nullptr;
  if (dir == e_Rev) c->Reverse();
  c->DirtyOldPnt();
  return c;
}

// With e_Rev the part before t is kept, otherwise the part after it. Over 0 to 1 with t = 0.3 that
// is 0 to 0.3 or 0.3 to 1. The direction of the curve does not change. Index i goes to the cut,
// and the -1 at the other end lets it keep the source's reference.
template <class T>
BaseSegment<T>* BaseSegment<T>::CloneCrop(T t, int i, const e_FwdRev& dir) const {
  if (dir == e_Rev) return CloneCrop(StartT(), t, -1, i);
  return CloneCrop(t, EndT(), i, -1);
}

namespace {

template <class T, class C>
BaseSegment<T>* InsertKinks(const BaseSegment<T>& seg, const C& params) {
  const BKnot<T>* k = seg.Knot();
  if (!k || !k->IsValid()) return nullptr;
  BaseSegment<T>* result;
  {
    auto knots = BaseSegment<T>::KnotTBuffM_Reset();
    k->CalcKinksKnots(*knots, params);
    result = seg.CloneInsertKnot(*knots);
  }
  if (!result) return nullptr;
  // A closed copy has to begin at a full run of degree + 1 equal knots, 4 for a cubic, before it
  // can be cut there. Without such a run the copy is given up and null is returned.
  if (seg.closed) {
    const BKnot<T>* rk = result->Knot();
    const int a = rk ? FirstFullRun(*rk, seg.Degree() + 1) : -1;
    if (a < 0) {
      delete result;
      return nullptr;
    }
    result->ShiftClosed(a);
  }
  return result;
}

}  // namespace

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneInsertKinks(const Vec2<T>& params) const {
  return InsertKinks(*this, params);
}

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneInsertKinks(const DynamicArray<T>& params) const {
  return InsertKinks(*this, params);
}

// Cuts without inserting anything, so t0 and t1 must already be knots repeated degree + 1 times,
// as CloneInsertKinks provides. Example for degree 3 with knots 0 0 0 0 .5 .5 .5 .5 1 1 1 1 and 8
// points: from .5 to 1, s is 4 and e is 8, which takes points 4 to 7 and knots 4 to 11.
template <class T>
BaseSegment<T>* BaseSegment<T>::CloneCropKinks(T t0, T t1, int i0, int i1) const {
  if (t0 == t1) return nullptr;
  const BKnot<T>* k = Knot();
  if (!k || !k->IsValid()) return nullptr;
  const int p = k->degree;
  const int f0 = k->FindBinTree(t0);
  const int f1 = k->FindBinTree(t1);
  // A parameter that is no knot has no run: the literal search would read
  // before the knots.
  if (f0 < 0 || f1 < 0) return nullptr;
  const Interval r0 = ArrayFindNeighbourRedundantIntr(*k, f0);
  int s = r0.start;
  // A run longer than p + 1 is entered late so that just its last p + 1 knots are kept. For p = 3,
  // a run of 5 starting at 4 gives s = 5.
  if (r0.count > p + 1) s = r0.start + r0.count - 1 - p;
  const int e = ArrayFindNeighbourRedundantIntr(*k, f1).start;
  // Refuses an empty span and any span whose knots or control points would run past the source's
  // arrays.
  if (e - s <= 0 || e + p >= k->count || s + (e - s) > Count()) return nullptr;
  BaseSegment* crop = CloneEmpty();
  crop->id = id;
  BKnot<T> ck;
  ck.degree = p;
  ck.ReAlloc(e + p - s + 1);
  // Knot values are copied unshifted, so a parameter means the same place on the crop as on the
  // source.
  for (int j = 0; j < ck.count; ++j) ck[j] = k->items[s + j];
    crop->AllocPIntr(*this, Interval(s, e - s));
  if (BKnot<T>* own = crop->KnotM()) *own = ck;
  // Checked before the ends are touched, because PM below indexes by this count.
  if (crop->Count() != e - s) {
    delete crop;
    return nullptr;
  }
  CropEnd(crop->PM(0), i0, t0 == StartT(), PC(0));
  CropEnd(crop->PM(crop->Count() - 1), i1, t1 == EndT(), PC(Count() - 1));
  crop->RefreshBox();
  return crop;
}

// Here start and end are arc lengths measured along the whole chain, not parameters. True means
// that the range was accepted: a crop that comes back null is skipped without changing the result.
template <class T>
bool BaseSegment<T>::CloneCropCur(Chain& out, const Chain& chain, T start, T end, T tol) {
  T total = T(0);
  for (int j = 0; j < chain.count; ++j)
    if (chain.items[j]) total += chain.items[j]->CalcLength();
  // The range must be longer than tol and must overlap the chain by more than tol at both ends.
  // With a total of 10 and tol 0.01, a start of 9.995 is refused.
  if (!(end > tol && start < end - tol && total != T(0) && start < total - tol)) return false;
  int i0 = 0, i1 = 0;
  T u0 = T(0), u1 = T(0);
  // Each length becomes a segment index and a parameter on that segment.
  CalcTLength(chain, i0, u0, start);
  CalcTLength(chain, i1, u1, end);
  if (i0 == i1) {
    BaseSegment* c = chain.items[i0]->CloneCrop(u0, u1, -1, -1);
    if (c) Append(out, c, 1);
    return true;
  }
  const BaseSegment* a = chain.items[i0];
  // The tail of the first segment, the whole segments between and the head of the last are
  // appended in chain order. For i0 = 1 and i1 = 4 that is the tail of 1, copies of 2 and 3, and
  // the head of 4. If u0 is already the segment's end, CloneCrop returns null and no empty piece
  // is added.
  if (BaseSegment* c = a->CloneCrop(u0, a->EndT(), -1, -1)) Append(out, c, i1 - i0 + 1);
  for (int j = i0 + 1; j < i1; ++j)
    if (chain.items[j]) Append(out, chain.items[j]->CloneNoPnt(), i1 - i0 + 1);
  const BaseSegment* b = chain.items[i1];
  if (BaseSegment* c = b->CloneCrop(b->StartT(), u1, -1, -1)) Append(out, c, 1);
  return true;
}

// Splits at each run of p + 1 equal knots and returns the number of pieces appended. For degree 3,
// run starts 0, 4 and 8 give two pieces, with points 0 to 3 and 4 to 7 and 8 knots each. Unlike
// CloneCropKinks, no end references are set here.
template <class T>
int BaseSegment<T>::CloneExplodeKinks(Chain& out) const {
  const BKnot<T>* k = Knot();
  if (!k || !k->IsValid()) return 0;
  const int p = k->degree;
  DynamicArray<int> bounds;
  ArrayFindChunksSorted(*k, bounds, p + 1);
  if (bounds.count < 2) return 0;
  int made = 0;
  for (int j = 0; j + 1 < bounds.count; ++j) {
    const int c = bounds[j];
    const int d = bounds[j + 1];
    if (d - c <= 0 || d + p >= k->count || d > Count()) continue;
    BaseSegment* piece = CloneEmpty();
    if (id >= 0) piece->id = id;
    BKnot<T> pk;
    pk.degree = p;
    pk.ReAlloc(d + p - c + 1);
    for (int m = 0; m < pk.count; ++m) pk[m] = k->items[c + m];
    piece->AllocPIntr(*this, Interval(c, d - c));
    if (BKnot<T>* own = piece->KnotM()) *own = pk;
    piece->RefreshBox();
    Append(out, piece, bounds.count - 1);
    ++made;
  }
  return made;
}

// Returns just the added straight part, not the segment joined to it. In both directions the line
// runs the way the curve does: for e_Rev it ends at the curve's start. With the start at the
// origin, tangent (1, 0, 0) and len 2, it goes from (-2, 0, 0) to the origin.
template <class T>
BaseSegment<T>* BaseSegment<T>::CloneExtendLine(T len, e_FwdRev dir) const {
  if (dir != e_Fwd && dir != e_Rev) return nullptr;
  BRay<T> ray;
  Vec3<T> a, b;
  if (dir == e_Fwd) {
    CalcTan(ray, EndT());
    a = ray.origin;
    b = ray.origin + ray.dir * len;
  } else {
    CalcTan(ray, StartT());
    a = ray.origin - ray.dir * len;
    b = ray.origin;
  }
  BaseSegment* c = CloneEmpty();
  c->AllocLine(a, b);
  return c;
}

// Finds where the ends land when the start moves by v * a and the end by v * b, then projects the
// curve along v using a frame through the new chord. Ends (0, 0, 0) and (4, 0, 0) with v = (0, 1,
// 0), a = 1 and b = 3 give the chord (4, 2, 0) from (0, 1, 0).
template <class T>
BaseSegment<T>* BaseSegment<T>::CloneMove(const Vec3<T>& v, T a, T b) const {
  if (std::abs(a) < T(kShearTol) || std::abs(b) < T(kShearTol) || Count() < 1) return Clone();
  Vec3<T> s0, e0;
  CalcCp(s0, 0);
  CalcCp(e0, Count() - 1);
  const Vec3<T> S = s0 + v * a;
  const Vec3<T> E = e0 + v * b;
  const Vec3<T> w = E - S;
  const T ang = w.Angle(v);
  // A chord parallel to v spans no plane with it, so there is nothing to project onto and a plain
  // clone is returned.
  if (ang > T(kShearTol)) {
    CSys<T> cs;
    cs.AllocI(S, w, v);
    if (!cs.IsNaN() && cs.IsActive()) return CloneProjectNoPnt(v, cs);
  }
  return Clone();
}

template <class T>
void BaseSegment<T>::FreezeFixed(Chain& out, int n) const {
  if (IsSingularPnt()) return;
  if (IsLSEG()) {
    BaseSegment* c = Clone();
    c->DirtyOldPnt();
    Append(out, c, 1);
    return;
  }
  auto params = KnotTBuffM_Reset();
  CalcIsoDivT(*params, n, false);
  const int m = params->count;
  if (m < 2) return;
  // Neighbouring parameters share a point, so m parameters make m - 1 lines.
  for (int j = 0; j + 1 < m; ++j) {
    PntP<T> a, b;
    Vec3<T> pa, pb;
    CalcPnt(pa, (*params)[j]);
    CalcPnt(pb, (*params)[j + 1]);
    a.AllocCp(pa);
    b.AllocCp(pb);
    // Only the two ends of an open curve lie on points of the source, so only they take its point
    // indices. With m = 5 the end is set at j = 3; with m = 2 the single line gets both.
    if (!closed) {
      if (j == 0) {
        a.pnt = Pnt(0);
        if (a.pnt >= 0) a.state = 0;
      }
      if (j + 2 == m) {
        b.pnt = Pnt(Count() - 1);
        if (b.pnt >= 0) b.state = 0;
      }
    }
    Append(out, new LineSegment<T>(a, b), m - 1);
  }
}

// Appends points instead of lines and returns the range they fill in out. With noLast the final
// point is left out, so a following segment can supply the shared point itself.
template <class T>
Interval BaseSegment<T>::FreezeFixed(ObjectArray<PntP<T>>& out, int n, bool noLast) const {
  const int first = out.count;
  auto add = [&out](const PRef<T>& r, int step) {
    PntP<T>* q = out.AddEmptyM(step);
    q->Copy(r);
    if (q->pnt >= 0) q->state = 0;
  };
  if (IsSingularPnt()) return Interval(first, 0);
  if (IsLSEG()) {
    add(PC(0), 2);
    if (!noLast) add(PC(Count() - 1), 2);
    return Interval(first, out.count - first);
  }
  auto params = KnotTBuffM_Reset();
  CalcIsoDivT(*params, n, false);
  const int total = params->count;
  // The end test in the loop compares with total, not m, so with noLast the last point written is
  // not mistaken for the curve's end.
  const int m = noLast ? total - 1 : total;
  if (m < 1) return Interval(first, 0);
  for (int j = 0; j < m; ++j) {
    Vec3<T> p;
    CalcPnt(p, (*params)[j]);
    PntP<T>* q = out.AddEmptyM(m);
    q->AllocCp(p);
    if (!closed) {
      int idx = -1;
      if (j == 0)
        idx = Pnt(0);
      else if (j == total - 1)
        idx = Pnt(Count() - 1);
      if (j == 0 || j == total - 1) {
        q->pnt = idx;
        if (idx >= 0) q->state = 0;
      }
    }
  }
  return Interval(first, out.count - first);
}

// The template bodies are in this .cpp, so other units can link only to what is instantiated here.
// A new public template member needs its line in this list.
#define ZARVO_SEGMENT_CLONE(T)                                                                      \
  template BaseSegment<T>* BaseSegment<T>::CloneCrop(T, T, int, int) const;                         \
  template BaseSegment<T>* BaseSegment<T>::Clone(const BaseSegment&, const e_SegType&,              \
                                                 const e_FwdRev&);                                  \
  template BaseSegment<T>* BaseSegment<T>::CloneDirtyPnt(e_FwdRev) const;                           \
  template BaseSegment<T>* BaseSegment<T>::CloneCrop(T, int, const e_FwdRev&) const;                \
  template BaseSegment<T>* BaseSegment<T>::CloneInsertKinks(const Vec2<T>&) const;                  \
  template BaseSegment<T>* BaseSegment<T>::CloneInsertKinks(const DynamicArray<T>&) const;          \
  template BaseSegment<T>* BaseSegment<T>::CloneCropKinks(T, T, int, int) const;                    \
  template bool BaseSegment<T>::CloneCropCur(Chain&, const Chain&, T, T, T);                        \
  template int BaseSegment<T>::CloneExplodeKinks(Chain&) const;                                     \
  template BaseSegment<T>* BaseSegment<T>::CloneExtendLine(T, e_FwdRev) const;                      \
  template BaseSegment<T>* BaseSegment<T>::CloneMove(const Vec3<T>&, T, T) const;                   \
  template void BaseSegment<T>::FreezeFixed(Chain&, int) const;                                     \
  template Interval BaseSegment<T>::FreezeFixed(ObjectArray<PntP<T>>&, int, bool) const;

ZARVO_SEGMENT_CLONE(double)
ZARVO_SEGMENT_CLONE(float)
