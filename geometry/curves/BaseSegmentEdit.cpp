// In-place edits of segments and chains: prolonging ends, shearing and
// mapping control points, aligning directions, welding onto nearby points,
// smoothing and blending, removing a segment from a chain, dragging a curve
// point, merging collinear lines, and the equality tests of matching.
#include <cmath>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PntTopo.h"
#include "geometry/DragEdg.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/curves/SegN.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

// Segments singular within this are dropped before lines are merged.
constexpr double kSingularTol = 1e-10;

// Compares each coordinate by itself, so the tolerance describes a cube and not a ball: an offset
// of 0.9 in both x and y passes with a tolerance of 1, although the distance is about 1.27. The
// comparison is strict, so a tolerance of 0 matches nothing, not even equal points.
template <class T>
bool NearPerCoord(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

template <class T>
Vec3<T> Cp(const BaseSegment<T>& s, int i) {
  Vec3<T> p;
  s.CalcCp(p, i);
  return p;
}

// Closes the gaps left by null items and keeps the order of the rest. It can work in place because
// the write index never overtakes the read index. Nothing is deleted here, so an item has to be
// deleted before its slot is set to null.
template <class T>
void Compact(Container<BaseSegment<T>>& chain) {
  int w = 0;
  for (int r = 0; r < chain.count; ++r)
    if (chain.items[r]) chain.items[w++] = chain.items[r];
  chain.count = w;
}

}  // namespace

// Moves the first or last control point along the tangent at that end. The other control points
// stay, so a line simply gets longer. A negative length pulls the end back.
template <class T>
void BaseSegment<T>::Extend(T len, e_FwdRev end) {
  if (Count() < 1) return;
  BRay<T> ray;
  Vec3<T> p;
  if (end == e_Rev) {
    CalcTan(ray, StartT());
    // The tangent points along the segment, so the start has to move against it: a line from x = 0
    // to x = 2 extended by 1 at its start begins at x = -1.
    p = ray.origin - ray.dir * len;
    PM(0).ChangeCp(p);
  } else if (end == e_Fwd) {
    CalcTan(ray, EndT());
    p = ray.origin + ray.dir * len;
    PM(Count() - 1).ChangeCp(p);
  } else {
    // For any other value of end nothing has moved, so the cached bounds are left alone too.
    return;
  }
  bubble.axis = -1;
  box.AddPnt(p);
}

// Appends copies of the chain's segments to out and lengthens the two outer ends; the source chain
// is not changed. An end segment with two control points is stretched itself, while a curve keeps
// its shape and gets an extra segment from CloneExtendLine before or after it. False means that
// there was nothing to copy.
template <class T>
bool BaseSegment<T>::Extend(Chain& out, const Chain& chain, T lenStart, T lenEnd) {
  if (chain.count == 0) return false;
  // The list may already hold other items, so the index of the first copy is remembered.
  const int n0 = out.count;
  for (int j = 0; j < chain.count; ++j)
    if (chain.items[j]) out.items = MoveItemToCont(out.items, out.count, out.capacity, chain.items[j]->CloneNoPnt(), chain.count + 2);
  if (out.count == n0) return false;
  BaseSegment* first = out.items[n0];
  if (first->Count() == 2) {
    first->Extend(lenStart, e_Rev);
  } else if (BaseSegment* e = chain.items[0]->CloneExtendLine(lenStart, e_Rev)) {
    out.items = InsertItemToCont(out.items, out.count, out.capacity, e, n0, 1);
  }
  // Looked up only after the start is done, since an inserted segment shifts the copies by one
  // place. With a single segment this is the same object as first, and both of its ends get
  // extended.
  BaseSegment* last = out.items[out.count - 1];
  const BaseSegment* srcLast = chain.items[chain.count - 1];
  if (last->Count() == 2) {
    last->Extend(lenEnd, e_Fwd);
  } else if (srcLast) {
    if (BaseSegment* e = srcLast->CloneExtendLine(lenEnd, e_Fwd))
      out.items = MoveItemToCont(out.items, out.count, out.capacity, e, 1);
  }
  return true;
}

// Shears the segment: each control point moves by v times a factor that runs linearly from a at
// the start to b at the end, according to where the point projects onto the chord. With a = 0 and
// b = 1 a point above the middle of the chord moves by half of v.
template <class T>
void BaseSegment<T>::MoveK(const Vec3<T>& v, T a, T b) {
  const int n = Count();
  if (n < 2) return;
  // Both ends are read before anything moves, and they are written last, so every factor refers to
  // the old chord.
  const Vec3<T> p0 = Cp(*this, 0);
  const Vec3<T> pn = Cp(*this, n - 1);
  const Vec3<T> chord = pn - p0;
  const T len2 = chord.LenSq();
  for (int j = 1; j + 1 < n; ++j) {
    // When the ends coincide there is no chord to project onto, and the inner points move by v * a
    // like the start. A point that projects beyond an end gets a factor outside the span from a to
    // b.
    const T s = len2 > T(0) ? (Cp(*this, j) - p0).Dot(chord) / len2 : T(0);
    PM(j).ChangeCp(Cp(*this, j) + v * (a + (b - a) * s));
  }
  PM(0).ChangeCp(p0 + v * a);
  PM(n - 1).ChangeCp(pn + v * b);
}

// Carries each control point over from one coordinate system to the other: it is expressed in src,
// divided by scale and placed with dst. With a scale of 2, local (2, 0, 0) in src becomes local
// (1, 0, 0) in dst. The scale must not be 0.
template <class T>
BaseSegment<T>* BaseSegment<T>::Teleport(const CSys<T>& dst, const CSys<T>& src, T scale) {
  ClearPnt();
  // The box is emptied first and then gathered anew from the moved control points, so nothing of
  // the old place stays in it.
  box.SetEmpty();
  for (int j = 0; j < Count(); ++j) {
    Vec3<T> l, w;
    src.CalcPntWorldToCs(l, Cp(*this, j));
    dst.CalcPntCsToWorld(w, l / scale);
    PM(j).ChangeCp(w);
    box.AddPnt(w);
  }
  // Without control points no point went into the box, so it must not count as set.
  box.isSet = Count() > 0;
  bubble.axis = -1;
  return this;
}

// Maps the segment so that its ends land on a and b, scaled evenly in all directions. kSrc and
// kDst fix the turn about the chord in the source and in the target.
template <class T>
BaseSegment<T>* BaseSegment<T>::Teleport2Pnt(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& kDst,
                                            const Vec3<T>& kSrc) {
  const int n = Count();
  if (n < 2) return this;
  const Vec3<T> S = Cp(*this, 0);
  const Vec3<T> E = Cp(*this, n - 1);
  const T srcLen = (S - E).Len();
  // Ends that coincide give no scale (1 / 0): nothing to map.
  if (!(srcLen > T(0))) return this;
  CSys<T> src, dst;
  src.Alloc2PntIK(S, E, kSrc);
  dst.Alloc2PntIK(a, b, kDst);
  const T d = (a - b).Len();
  // Teleport divides by the old chord length and the stretched axes multiply by the new one. With
  // chords of 4 and 2, a point 4 along the source becomes 1 and lands 2 along the target. All
  // three axes are stretched alike to keep the proportions.
  dst.I *= d;
  dst.J *= d;
  dst.K *= d;
  Teleport(dst, src, srcLen);
  // Sets the ends to the exact targets, since the mapping may miss them by a rounding error.
  PM(0).ChangeCp(a);
  PM(n - 1).ChangeCp(b);
  return this;
}

namespace {

// Turns the two segments so that s1 ends where s2 starts. The four pairings of ends are tried in a
// fixed order and the first match wins, so segments that already follow each other are left as
// they are even if their other ends meet too. If nothing matches, neither is reversed.
template <class T, class Eq>
bool AlignBy(BaseSegment<T>& s1, BaseSegment<T>& s2, Eq eq) {
  if (s1.Count() < 1 || s2.Count() < 1) return false;
  // 0 start, 1 end of s1; 2 start, 3 end of s2.
  if (eq(s1, true, s2, false)) return true;
  if (eq(s1, true, s2, true)) {
    s2.Reverse();
    return true;
  }
  if (eq(s1, false, s2, false)) {
    s1.Reverse();
    return true;
  }
  if (eq(s1, false, s2, true)) {
    s1.Reverse();
    s2.Reverse();
    return true;
  }
  return false;
}

}  // namespace

template <class T>
bool BaseSegment<T>::Align(BaseSegment& s1, BaseSegment& s2) {
  return AlignBy<T>(s1, s2, [](const BaseSegment& a, bool aEnd, const BaseSegment& b, bool bEnd) {
    const int pa = a.Pnt(aEnd ? a.Count() - 1 : 0);
    const int pb = b.Pnt(bEnd ? b.Count() - 1 : 0);
    // An index of -1 means no point, so two ends without one do not count as joined.
    return pa != -1 && pa == pb;
  });
}

// Goes by place instead of by point index: the ends are evaluated on the curve and compared
// coordinate by coordinate.
template <class T>
bool BaseSegment<T>::Align(BaseSegment& s1, BaseSegment& s2, T tol) {
  return AlignBy<T>(s1, s2, [tol](const BaseSegment& a, bool aEnd, const BaseSegment& b, bool bEnd) {
    Vec3<T> pa, pb;
    a.CalcPnt(pa, aEnd ? a.EndT() : a.StartT());
    b.CalcPnt(pb, bEnd ? b.EndT() : b.StartT());
    return NearPerCoord(pa, pb, tol);
  });
}

// Makes control points of seg use the listed points wherever their present point lies within the
// tolerance. The positions compared are those stored in pts, and indices outside pts are skipped.
// The result counts replacements, not control points.
template <class T>
int BaseSegment<T>::Merge(const Points<T>& pts, BaseSegment& seg, const DynamicArray<int>& idx, T tol) {
  int changes = 0;
  for (int i = 0; i < idx.count; ++i) {
    const int p = idx[i];
    if (p < 0 || p >= pts.pnt.count) continue;
    const Vec3<T> pp = pts.pnt[p].pos;
    for (int k = 0; k < seg.Count(); ++k) {
      const int q = seg.Pnt(k);
      // Read anew for each listed point, as an earlier one may have replaced it. If points 3 and 5
      // both lie near the present one, the list 3, 5 leads first to 3 and then, when 3 and 5 are
      // close to each other, to 5, which counts as two changes.
      if (q == p || q < 0 || q >= pts.pnt.count) continue;
      if (!NearPerCoord(pts.pnt[q].pos, pp, tol)) continue;
      seg.PM(k).ChangeCpPnt(pp, p);
      ++changes;
    }
  }
  return changes;
}

// Does the same between two segments: s1 takes over the control points of s2 that lie near its
// own, while s2 stays as it is. Points that already have the same index are not counted.
template <class T>
int BaseSegment<T>::Merge(const Points<T>& pts, BaseSegment& s1, const BaseSegment& s2, T tol) {
  int changes = 0;
  for (int c = 0; c < s2.Count(); ++c) {
    const int pc = s2.Pnt(c);
    if (pc < 0 || pc >= pts.pnt.count) continue;
    for (int j = 0; j < s1.Count(); ++j) {
      const int pj = s1.Pnt(j);
      if (pj == pc || pj < 0 || pj >= pts.pnt.count) continue;
      if (!NearPerCoord(pts.pnt[pj].pos, pts.pnt[pc].pos, tol)) continue;
      s1.ChangeP(j, s2.PC(c));
      ++changes;
    }
  }
  return changes;
}

template <class T>
bool BaseSegment<T>::MergeP(const Points<T>&, const BaseSegment& src) {
  // Control points are taken over in pairs by index, so the counts must agree; otherwise nothing
  // is changed.
  if (Count() != src.Count()) return false;
  for (int j = 0; j < Count(); ++j) ChangeP(j, src.PC(j));
  return true;
}

// Joins control points of the same segment that lie close together. The one with the lower index
// wins and is copied over the later one.
template <class T>
int BaseSegment<T>::MergeSelfP(const Points<T>& pts, T tol) {
  const int n = Count();
  if (n < 2) return 0;
  int changes = 0;
  for (int j = 0; j < n; ++j) {
    for (int l = j + 1; l < n; ++l) {
      // Both indices are read inside the inner loop because earlier rounds may have replaced them.
      // If points 0, 1 and 2 are all close, 1 and 2 take over 0, and the pair 1, 2 is then already
      // equal, so the result is 2.
      const int pj = Pnt(j);
      const int pl = Pnt(l);
      if (pj == pl || pj < 0 || pl < 0 || pj >= pts.pnt.count || pl >= pts.pnt.count) continue;
      if (!NearPerCoord(pts.pnt[pj].pos, pts.pnt[pl].pos, tol)) continue;
      ChangeP(l, PC(j));
      ++changes;
    }
  }
  if (changes > 0 && box.isSet) RefreshBox(pts);
  return changes;
}

// Joins the end of s1 to the start of s2 without a kink. Both ends go to the midpoint between
// them, and the control point next to each end is projected onto one line through that midpoint
// along the mean direction.
template <class T>
bool BaseSegment<T>::ConnectPosTan(BaseSegment& s1, BaseSegment& s2) {
  // With four or more control points, the two that move at this joint are not the two that set the
  // place and direction at the far end.
  if (s1.Count() < 4 || s2.Count() < 4) return false;
  BRay<T> r1, r2;
  // Both rays have to be read before any control point moves, since moving one changes the
  // tangent.
  s1.CalcTan(r1, s1.EndT());
  s2.CalcTan(r2, s2.StartT());
  const Vec3<T> M = (r1.origin + r2.origin) * T(0.5);
  const Vec3<T> D = (r1.dir + r2.dir).Unit();
  const T dd = D.LenSq();
  // Foot of the perpendicular on the common line. If the two tangents cancel out and D has no
  // length, the result is the midpoint itself and no division by zero takes place.
  auto foot = [&](const Vec3<T>& p) { return M + D * (dd > T(0) ? (p - M).Dot(D) / dd : T(0)); };
  const int n1 = s1.Count();
  s1.PM(n1 - 1).ChangeCp(M);
  s2.PM(0).ChangeCp(M);
  s1.PM(n1 - 2).ChangeCp(foot(Cp(s1, n1 - 2)));
  s2.PM(1).ChangeCp(foot(Cp(s2, 1)));
  return true;
}

// Replaces each control point of s1 by w1 times its own position plus w2 times that of s2. The
// factors are used as given: 0.5 and 0.5 give the middle, while factors that do not add up to 1
// also scale the result about the origin.
template <class T>
bool BaseSegment<T>::AverageCP(BaseSegment& s1, const BaseSegment& s2, T w1, T w2) {
  s1.ClearPnt();
  if (s1.Count() != s2.Count()) return false;
  for (int j = 0; j < s1.Count(); ++j) s1.PM(j).ChangeCp(Cp(s1, j) * w1 + Cp(s2, j) * w2);
  s1.RefreshBox();
  return true;
}

// Deletes one segment and, depending on the mode, closes the gap. Mode 0 leaves the gap, mode 1
// gives the start of the removed segment to the next one, and mode 2 gives its end to the previous
// one. The slot stays in the chain as null, so the indices of the other segments remain valid.
template <class T>
bool BaseSegment<T>::EditEdg(Chain& chain, bool closedChain, const RemEdgTopo& rem) {
  const int n = chain.count;
  const int i = rem.edg;
  if (rem.mode < 0 || rem.mode > 2 || i < 0 || i >= n) return false;
  BaseSegment* s = chain.items[i];
  if (s && s->Count() > 0) {
    // Only a closed chain has a neighbour beyond its last segment; in an open one the last segment
    // is simply removed.
    if (rem.mode == 1 && (i < n - 1 || closedChain)) {
      BaseSegment* next = chain.items[(i + 1) % n];
      // A closed chain of one segment is its own neighbour, which the test against s rules out.
      if (next && next != s && next->Count() > 0) next->ChangeP(0, s->PC(0));
    } else if (rem.mode == 2 && (i > 0 || closedChain)) {
      // Adding n keeps the index from going negative: for i = 0 and n = 4 it is 3.
      BaseSegment* prev = chain.items[(i - 1 + n) % n];
      if (prev && prev != s && prev->Count() > 0) prev->ChangeP(prev->Count() - 1, s->PC(s->Count() - 1));
    }
  }
  // Only now may the segment go, because the neighbour has just taken its control point from it.
  delete s;
  chain.items[i] = nullptr;
  return true;
}

// Moves one or two control points so that the point at parameter t goes to the target, and reports
// which ones moved. Segments with two control points are left to the drag helpers. For a curve the
// shift is worked out from the basis values at t. When no shift can be computed, the result is
// returned as it was created and nothing has moved.
template <class T>
DragFootRes BaseSegment<T>::DragFootPnt(Vec3<T> target, T t, e_PAxis axis, bool dual) {
  DragFootRes res;
  if (Count() == 2) {
    // The helpers work on copies of the ends, which are written back afterwards. The single
    // variant returns the index of the end it moved, 0 or 1.
    Vec3<T> p0 = Cp(*this, 0);
    Vec3<T> p1 = Cp(*this, 1);
    if (dual) {
      DragEdgDualPnt(p0, p1, t, target, axis);
      PM(0).ChangeCpLegacy(p0);
      PM(1).ChangeCpLegacy(p1);
      res.count = 2;
      res.idx[0] = 0;
      res.idx[1] = 1;
      return res;
    }
    const int moved = DragEdgSinglePnt(p0, p1, t, target, axis);
    PM(moved).ChangeCpLegacy(moved == 1 ? p1 : p0);
    res.count = 1;
    res.idx[0] = moved;
    return res;
  }
  const BKnot<T>* k = Knot();
  if (!k || !k->IsValid()) return res;
  Vec3<T> c;
  CalcPnt(c, t);
  const Vec3<T> diff = target - c;
  const T dist = diff.Len();
  const Vec3<T> dir = diff.Unit();
  SegN<T> sn;
  sn.Alloc(*k, t, closed);
  Vec4<T> r4;
  sn.CalcRk(r4, *this);
  // R[i] is the share of control point f + i in the curve point at t. Moving that control point by
  // a distance moves the curve point by R[i] times as much, and the divisions below invert this.
  const T R[4] = {r4.x, r4.y, r4.z, r4.w};
  const int p = k->degree;
  const int f = sn.span - p;
  auto valid = [&](int i) { return i >= 0 && i < Count(); };
  if (dual && p > 2) {
    const T du = k->items[sn.span + 1] - k->items[sn.span];
    // Position of t within its knot span, from 0 to 1. A span of no length counts as 0.
    const T H = du != T(0) ? (t - k->items[sn.span]) / du : T(0);
    // The shift is split between two control points in the ratio 1 - H to H, and den is what both
    // together pass on to the curve. With H = 0.5 and both basis values 0.4, den is 0.4. A
    // distance of 1 then moves each point by 0.5 * 2.5 = 1.25, and 0.4 * 1.25 taken twice is 1
    // again.
    const T den = R[2] * H + R[1] * (T(1) - H);
    if (den == T(0) || !valid(f + 2) || !valid(f + 1)) return res;
    const T I = dist / den;
    PM(f + 1).MoveCpLegacy(dir * ((T(1) - H) * I));
    PM(f + 2).MoveCpLegacy(dir * (H * I));
    res.count = 2;
    res.idx[0] = f + 1;
    res.idx[1] = f + 2;
    return res;
  }
  // A cubic uses whichever of its two middle control points has the greater share at t, which
  // keeps the shift small; on a tie it is the second. Other degrees use index 1.
  const int h = (p == 3 && R[2] >= R[1]) ? 2 : 1;
  // A basis value of 0 would move the point infinitely far.
  if (R[h] == T(0) || !valid(f + h)) return res;
  PM(f + h).MoveCpLegacy(dir * (dist / R[h]));
  res.count = 1;
  res.idx[0] = f + h;
  return res;
}

namespace {

// Without a list, or for a point index outside it, such as -1 for no point, the joint is not
// protected.
template <class T>
bool KeepJoint(const DynamicArray<bool>* keep, int pnt) {
  return keep && pnt >= 0 && pnt < keep->count && keep->items[pnt];
}

// The angle between the direction in which a ends and the one in which b starts; 0 means that the
// chain runs straight on.
template <class T>
T JointAngle(const BaseSegment<T>& a, const BaseSegment<T>& b) {
  Vec3<T> ta, tb;
  a.CalcTan(ta, a.EndT());
  b.CalcTan(tb, b.StartT());
  return ta.Angle(tb);
}

}  // namespace

// Merges neighbouring lines that run on in nearly the same direction, except at joints marked in
// keep. Null and singular segments are removed from the chain first. The result counts merges
// only, so it can be 0 although the chain got shorter.
template <class T>
int BaseSegment<T>::ReduceLines(Chain& chain, const DynamicArray<bool>* keep, bool closedChain, T angleTol) {
  // The loop below uses the items without a null test, so the gaps have to be closed first.
  Compact(chain);
  for (int j = 0; j < chain.count; ++j) {
    if (chain.items[j]->IsSingularP(T(kSingularTol))) {
      delete chain.items[j];
      chain.items[j] = nullptr;
    }
  }
  Compact(chain);
  const int n = chain.count;
  if (n < 2) return 0;
  int c = 0;
  // A closed chain may begin in the middle of a straight run. The walk therefore starts behind a
  // joint that must stay, either a protected one or a real corner. If a square is stored from the
  // middle of its bottom side, it starts at the right side and joins the two bottom halves near
  // its end.
  if (closedChain) {
    bool found = false;
    for (int j = 0; j < n && !found; ++j) {
      // The joint tested here lies before segment j, so the walk starts at j. The corner below
      // lies behind it, so the walk starts one further on.
      if (KeepJoint<T>(keep, chain.items[j]->Pnt(0))) {
        c = j;
        found = true;
      } else if (JointAngle(*chain.items[j], *chain.items[(j + 1) % n]) > angleTol) {
        c = (j + 1) % n;
        found = true;
      }
    }
    if (!found) c = 0;
  }
  int merges = 0;
  // A closed chain has one more joint, from the last segment back to the first.
  const int pairs = closedChain ? n : n - 1;
  for (int j = 0; j < pairs; ++j) {
    const int i = (c + j) % n;
    const int i2 = (c + j + 1) % n;
    BaseSegment* a = chain.items[i];
    BaseSegment* b = chain.items[i2];
    if (!a || !b || a->Count() != 2 || b->Count() != 2) continue;
    if (KeepJoint<T>(keep, a->Pnt(1))) continue;
    // Negated so that an angle that is not a number leaves the lines apart.
    if (!(JointAngle(*a, *b) < angleTol)) continue;
    // The later line takes over the start of the earlier one and stays in its slot, ready to be
    // merged with its own successor. Lines from 0 to 1, 1 to 2 and 2 to 3 thus become 0 to 2 and
    // then 0 to 3 in the last slot, which makes two merges.
    PRef<T>& f = b->PM(0);
    // The state belongs to this control point of b, so it is kept across the change.
    const int state = f.state;
    f.ChangeP(a->PC(0));
    f.state = state;
    b->bubble.axis = -1;
    // The start and the box of a must both be taken over before a is deleted.
    b->box.AddBox(a->box);
    delete a;
    chain.items[i] = nullptr;
    ++merges;
  }
  if (merges > 0) Compact(chain);
  return merges;
}

// Tells whether at least one pair of lines could be merged, without changing the chain. Null items
// are passed over where they stand.
template <class T>
bool BaseSegment<T>::CheckReduceLines(const Chain& chain, const DynamicArray<bool>* keep, bool closedChain,
                                      T angleTol) {
  const int n = chain.count;
  const int pairs = closedChain ? n : n - 1;
  for (int j = 0; j < pairs; ++j) {
    const BaseSegment* a = chain.items[j];
    const BaseSegment* b = chain.items[(j + 1) % n];
    // A closed chain of one segment would otherwise be compared with itself.
    if (!a || !b || a == b) continue;
    if (KeepJoint<T>(keep, a->Pnt(a->Count() - 1))) continue;
    if (a->Count() == 2 && b->Count() == 2 && JointAngle(*a, *b) < angleTol) return true;
  }
  return false;
}

namespace {

// Compares control points in order, or the first with the last when rev is set: of five points,
// index 1 is then matched with index 3. Two-point segments are compared by position alone, longer
// ones with their fourth coordinate as well, so curves with the same positions but different
// weights are not equal. Knots are not looked at.
template <class T>
bool IsEqualCp(const BaseSegment<T>& s1, const BaseSegment<T>& s2, T tol, bool rev) {
  const int n = s1.Count();
  if (n != s2.Count()) return false;
  if (n == 2)
    return NearPerCoord(Cp(s1, 0), Cp(s2, rev ? 1 : 0), tol) && NearPerCoord(Cp(s1, 1), Cp(s2, rev ? 0 : 1), tol);
  for (int j = 0; j < n; ++j) {
    Vec4<T> a, b;
    s1.CalcPw4(a, j);
    s2.CalcPw4(b, rev ? n - 1 - j : j);
    if (std::abs(a.x - b.x) > tol || std::abs(a.y - b.y) > tol || std::abs(a.z - b.z) > tol ||
        std::abs(a.w - b.w) > tol)
      return false;
  }
  return true;
}

}  // namespace

template <class T>
bool BaseSegment<T>::IsEqualCpFwd(const BaseSegment& s1, const BaseSegment& s2, T tol) {
  return IsEqualCp(s1, s2, tol, false);
}

template <class T>
bool BaseSegment<T>::IsEqualCpRev(const BaseSegment& s1, const BaseSegment& s2, T tol) {
  return IsEqualCp(s1, s2, tol, true);
}

// Returns 0 when the segment runs from a to b, 1 when it runs from b to a, and -1 when it fits
// neither way. The forward case is tested first, so ends that fit both ways give 0.
template <class T>
int BaseSegment<T>::IsEqualEndCP(const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis, T tol) const {
  if (Count() < 1) return -1;
  const Vec3<T> s = Cp(*this, 0);
  const Vec3<T> e = Cp(*this, Count() - 1);
  const int ax = static_cast<int>(axis);
  auto eq = [&](const Vec3<T>& p, const Vec3<T>& q) {
    // For an axis from 0 to 5 only the two coordinates picked from the tables are compared, so
    // points that differ merely in depth count as equal. Any other value compares all three and
    // keeps the table lookup within bounds.
    if (ax < 0 || ax > 5) return NearPerCoord(p, q, tol);
    const int x = xpaxis[ax];
    const int y = ypaxis[ax];
    return std::abs(p[x] - q[x]) < tol && std::abs(p[y] - q[y]) < tol;
  };
  if (eq(s, a) && eq(e, b)) return 0;
  if (eq(s, b) && eq(e, a)) return 1;
  return -1;
}

template <class T>
void BaseSegment<T>::CalcPickFlipEnd(GeomPick<T>& pick) const {
  // Any index other than 0 goes to the start and 0 goes to the last control point. With five
  // points, 0 becomes 4, while 4 and 2 both become 0.
  pick.SetEdgPntI(pick.EdgPntI() != 0 ? 0 : Count() - 1);
}

// Moves the pick to the nearer end, judged by parameter and not by length. A pick exactly at the
// middle parameter goes to the last control point, and one without a parameter goes to the start.
template <class T>
void BaseSegment<T>::CalcPickAlignToEnd(GeomPick<T>& pick) const {
  if (!pick.IsEdgT())
    pick.SetEdgPntI(0);
  else
    pick.SetEdgPntI(pick.EdgT() < MidT() ? 0 : Count() - 1);
}

// Makes the methods of this source file available to the linker. The file-local helpers need no
// entry because they are instantiated through the methods that call them, but a new public method
// has to be added.
#define ZARVO_SEGMENT_EDIT(T)                                                                             \
  template void BaseSegment<T>::Extend(T, e_FwdRev);                                                      \
  template bool BaseSegment<T>::Extend(Chain&, const Chain&, T, T);                                       \
  template void BaseSegment<T>::MoveK(const Vec3<T>&, T, T);                                              \
  template BaseSegment<T>* BaseSegment<T>::Teleport(const CSys<T>&, const CSys<T>&, T);                   \
  template BaseSegment<T>* BaseSegment<T>::Teleport2Pnt(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&,   \
                                                        const Vec3<T>&);                                  \
  template bool BaseSegment<T>::Align(BaseSegment&, BaseSegment&);                                        \
  template bool BaseSegment<T>::Align(BaseSegment&, BaseSegment&, T);                                     \
  template int BaseSegment<T>::Merge(const Points<T>&, BaseSegment&, const DynamicArray<int>&, T);        \
  template int BaseSegment<T>::Merge(const Points<T>&, BaseSegment&, const BaseSegment&, T);              \
  template bool BaseSegment<T>::MergeP(const Points<T>&, const BaseSegment&);                             \
  template int BaseSegment<T>::MergeSelfP(const Points<T>&, T);                                           \
  template bool BaseSegment<T>::ConnectPosTan(BaseSegment&, BaseSegment&);                                \
  template bool BaseSegment<T>::AverageCP(BaseSegment&, const BaseSegment&, T, T);                        \
  template bool BaseSegment<T>::EditEdg(Chain&, bool, const RemEdgTopo&);                                 \
  template DragFootRes BaseSegment<T>::DragFootPnt(Vec3<T>, T, e_PAxis, bool);                            \
  template int BaseSegment<T>::ReduceLines(Chain&, const DynamicArray<bool>*, bool, T);                   \
  template bool BaseSegment<T>::CheckReduceLines(const Chain&, const DynamicArray<bool>*, bool, T);       \
  template bool BaseSegment<T>::IsEqualCpFwd(const BaseSegment&, const BaseSegment&, T);                  \
  template bool BaseSegment<T>::IsEqualCpRev(const BaseSegment&, const BaseSegment&, T);                  \
  template int BaseSegment<T>::IsEqualEndCP(const Vec3<T>&, const Vec3<T>&, e_PAxis, T) const;            \
  template void BaseSegment<T>::CalcPickFlipEnd(GeomPick<T>&) const;                                      \
  template void BaseSegment<T>::CalcPickAlignToEnd(GeomPick<T>&) const;

ZARVO_SEGMENT_EDIT(double)
ZARVO_SEGMENT_EDIT(float)
