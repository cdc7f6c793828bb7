/*
 * Finds points, edges and surfaces that coincide among the edit elements and builds a result in
 * which each group is reduced to one representative. The groupings run in that order, because
 * edges and surfaces are compared through the point groups. They only read the input; afterwards
 * curves are rebuilt without their merged segments, surfaces are cloned unless they duplicate an
 * earlier one, and point references are moved to the first point of their group. Each grouping has
 * the same form: runs over one member list, with an array from item to group where -1 means none.
 * Drawing reads these groups again, together with the input.
 */
#include "geometry/nurbs/MergeNurbs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "cells/values/EnumCells.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/ExplodeNurbs.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Remap.h"

namespace {

// Kinds above the curve: every surface kind.
constexpr f_Elem kSurfMask = ~f_Elem(0x3);

// Returns null for a bad index, an empty slot and an element without point references. Callers
// rely on the last case, since their do-while loops read one reference before testing for the end.
template <class T>
const Element<T>* ElemAt(const Container<Element<T>>& elems, int i) {
  const Element<T>* e = i >= 0 && i < elems.count ? elems.items[i] : nullptr;
  return e && e->CalcPRefCount() > 0 ? e : nullptr;
}

inline const DynamicArray<EtpI>* StatesAt(const Container<DynamicArray<EtpI>>& states, int i) {
  return i >= 0 && i < states.count ? states.items[i] : nullptr;
}

// The edge of flat index k of element elem: false when el has no such edge.
template <class T>
bool FlatEdg(const Element<T>& el, int elem, int k, EdgTopo& out) {
  // The flat index counts through the edge rings one after another. With rings of 4 and 3 edges, k
  // = 5 is past the first ring, becomes 1, and names edge 1 of ring 1.
  if (k < 0) return false;
  for (int ih = 0; ih < el.IhCount(); ++ih) {
    const int n = el.EdgCount(ih);
    if (k < n) {
      out = EdgTopo{elem, ih, k};
      return true;
    }
    k -= n;
  }
  return false;
}

// The box of the positions of the points the element names (its own cached
// position where a reference names no point of pts): the positions the
// coincidence test reads.
template <class T>
BBox<T> PntBox(const Points<T>& pts, const Element<T>& el) {
  BBox<T> box;
  box.SetEmpty();
  PntTopo c = el.FreshPT();
  do {
    const PRef<T>& r = el.PC(c);
    box.AddPnt(r.pnt >= 0 && r.pnt < pts.pnt.count ? pts.pnt.items[r.pnt].pos : r.CalcCp());
  } while (el.IterElemP(c));
  return box;
}

// The point boxes of the listed elements, by list position; unset for a
// position naming no element.
template <class T>
std::vector<BBox<T>> ListBoxes(const Points<T>& pts, const Container<Element<T>>& elems,
                               const DynamicArray<int>& list) {
  std::vector<BBox<T>> boxes(static_cast<std::size_t>(list.count));
  for (int j = 0; j < list.count; ++j)
    if (const Element<T>* e = ElemAt(elems, list.items[j])) boxes[j] = PntBox(pts, *e);
  return boxes;
}

// Here i and j are positions in the edit list, not element indices. A position without a usable
// element has an unset box and never overlaps.
template <class T>
bool Overlap(const std::vector<BBox<T>>& boxes, int i, int j, T tol) {
  const BBox<T>& a = boxes[i];
  const BBox<T>& b = boxes[j];
  return a.isSet && b.isSet && a.IsBoxOverlap(b, tol);
}

// Visits the points along every selected edge (state 1) of element elem,
// each edge from its first point.
template <class T, class F>
void ForSelEdgPnts(const Element<T>& el, int elem, const DynamicArray<EtpI>& states, F&& visit) {
  // The position in states is the edge's flat index. Neighbouring edges share their corner, so
  // visit can get the same point more than once and has to cope with repeats.
  for (int k = 0; k < states.count; ++k) {
    if (states.items[k].state != 1) continue;
    EdgTopo e;
    if (!FlatEdg(el, elem, k, e)) continue;
    PntTopo c = el.FreshPT();
    el.CalcPT(c, elem, e.ih, e.edg, 0);
    do {
      visit(el.Pnt(c));
    } while (el.IterTpEdgPnt(c));
  }
}

template <class T>
void Append(Nurbs<T>& n, Element<T>* e, int step) {
  n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity, e, step);
}

// Appends item to the run of group g when g is the last run of groups;
// false otherwise (members of a group stay contiguous).
bool AppendToLastGroup(DynamicArray<Interval>& groups, DynamicArray<int>& members, int g, int item, int step) {
  // A run can grow only while it ends where the member list ends. With runs (0,3) and (3,2) over
  // five members, group 1 ends at 5 and accepts the item, while group 0 ends at 3 and is refused,
  // as the item would land inside group 1's range.
  if (g < 0 || g >= groups.count) return false;
  Interval& run = groups.items[g];
  if (run.start + run.count != members.count) return false;
  members.Add(item, step);
  ++run.count;
  return true;
}

}  // namespace

// -------------------------------------------------------------- MergePnts

template <class T>
int MergePnts<T>::First(int p) const {
  // A point without a group is its own representative, so callers can redirect every reference
  // without asking first.
  const int g = Group(p);
  if (g < 0 || g >= groups.count) return p;
  const Interval& run = groups.items[g];
  return run.count > 0 && run.start >= 0 && run.start < members.count ? members.items[run.start] : p;
}

// Point a may already have a group, but b must not. The distance is measured from a to b, not from
// b to the other members. If nothing merges, no group is opened, so a group made here starts with
// two members, a being the first.
template <class T>
bool MergePnts<T>::Merge2Pnt(const Points<T>& pts, int a, int b, T tol) {
  const int n = pts.pnt.count;
  if (a == b || a < 0 || b < 0 || a >= n || b >= n) return false;
  while (pntGroup.count < n) pntGroup.Add(-1, n);
  if (pntGroup.items[b] >= 0 || !pts.Within(a, b, tol)) return false;
  int g = pntGroup.items[a];
  if (g < 0) {
    g = groups.count;
    groups.Add(Interval(members.count, 1), 16);
    members.Add(a, 16);
    pntGroup.items[a] = g;
  }
  // The append must succeed before b is marked, so that pntGroup and the runs agree. It does as
  // long as all partners of one a are tried in a row, as TryPairs does.
  if (!AppendToLastGroup(groups, members, g, b, 16)) return false;
  pntGroup.items[b] = g;
  return true;
}

// For each edit element, collects the points of its own selected edges first and those of later,
// overlapping elements after them, then pairs the own points with everything behind them in the
// list. Each pair of elements is handled once, when the earlier one has its turn, so the inner
// loop can start at i + 1.
template <class T>
void MergePnts<T>::Alloc(const Points<T>& pts, const Container<Element<T>>& elems, const DynamicArray<int>& edit,
                         const Container<DynamicArray<EtpI>>& states, T tol) {
  const int n = pts.pnt.count;
  groups.Reset();
  members.Reset();
  pntGroup.ReAlloc(n);
  for (int& g : pntGroup) g = -1;
  DynamicArray<bool> taken;
  taken.ReAlloc(n);
  for (bool& t : taken) t = false;
  const std::vector<BBox<T>> boxes = ListBoxes(pts, elems, edit);
  DynamicArray<int> cand;
  // Keeps each point once per round, however many edges pass through it, and leaves out points
  // that an earlier round has already grouped.
  auto add = [&](int p) {
    if (p < 0 || p >= n || taken.items[p] || pntGroup.items[p] >= 0) return;
    taken.items[p] = true;
    cand.Add(p, 64);
  };
  for (int i = 0; i < edit.count; ++i) {
    const Element<T>* a = ElemAt(elems, edit.items[i]);
    const DynamicArray<EtpI>* sa = StatesAt(states, edit.items[i]);
    if (!a || !sa) continue;
    cand.Reset();
    ForSelEdgPnts(*a, edit.items[i], *sa, add);
    // The boundary between own and foreign candidates; it has to be taken before the other
    // elements add theirs.
    const int own = cand.count;
    for (int j = i + 1; j < edit.count; ++j) {
      const Element<T>* b = ElemAt(elems, edit.items[j]);
      const DynamicArray<EtpI>* sb = StatesAt(states, edit.items[j]);
      if (!b || !sb || !Overlap(boxes, i, j, tol)) continue;
      ForSelEdgPnts(*b, edit.items[j], *sb, add);
    }
    // Clears only the flags set in this round instead of the whole array. Without this, points
    // gathered as partners here would be missing when their own element has its turn.
    for (int p : cand) taken.items[p] = false;
    TryPairs(pts, cand, own, tol);
  }
}

// Positions 0 to own - 1 of cand are the points to merge into; any later position can be merged
// away. A tolerance of zero, a negative one or NaN merges nothing, not even points at equal
// positions.
template <class T>
void MergePnts<T>::TryPairs(const Points<T>& pts, const DynamicArray<int>& cand, int own, T tol) {
  // Merge2Pnt changes nothing for points that do not coincide, so only the
  // coinciding later candidates of each own one need trying, in list order:
  // they are found in a window of the candidates sorted by x.
  if (own <= 0 || cand.count < 2 || !(tol > 0)) return;
  auto x = [&](int q) { return pts.pnt.items[cand.items[q]].pos.x; };
  std::vector<int> byX;
  byX.reserve(static_cast<std::size_t>(cand.count));
  // Points whose x is NaN stay out, because they would break the strict ordering std::sort needs.
  // Their rank stays -1, so they are skipped as starting points too.
  for (int q = 0; q < cand.count; ++q)
    if (!std::isnan(x(q))) byX.push_back(q);
  std::sort(byX.begin(), byX.end(), [&](int a, int b) { return x(a) < x(b) || (x(a) == x(b) && a < b); });
  std::vector<int> rank(static_cast<std::size_t>(cand.count), -1);
  for (std::size_t r = 0; r < byX.size(); ++r) rank[byX[r]] = static_cast<int>(r);
  std::vector<int> hits;
  // A point that already joined a group does not gather partners of its own, so every member lies
  // near the group's first point and groups do not creep along a row. For points at 0, 0.8 and 1.6
  // tolerances, in that order, the first takes the second, and the third stays separate.
  for (int e = 0; e < own; ++e) {
    const int r = rank[e];
    if (r < 0 || Group(cand.items[e]) >= 0) continue;
    const T xe = x(e);
    hits.clear();
    // Walks outward from e in both directions until the x distance alone reaches the tolerance.
    // Candidates before e are ignored, since that pair was already tried when the earlier one was
    // e.
    for (int i = r - 1; i >= 0 && xe - x(byX[i]) < tol; --i)
      if (byX[i] > e) hits.push_back(byX[i]);
    for (int i = r + 1; i < static_cast<int>(byX.size()) && x(byX[i]) - xe < tol; ++i)
      if (byX[i] > e) hits.push_back(byX[i]);
    // The hits were found in order of x; sorting them by list position makes the member order
    // follow the candidate list.
    std::sort(hits.begin(), hits.end());
    for (int c : hits) Merge2Pnt(pts, cand.items[e], cand.items[c], tol);
  }
}

// ------------------------------------------------------------- MergeNurbs

template <class T>
MergeNurbs<T>::MergeNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges, std::int32_t mergeFlags,
                          T tol)
    : EtpNurbs<T>(in, edges), flags(mergeFlags) {
  Alloc(tol);
}

template <class T>
MergeNurbs<T>::MergeNurbs(const Nurbs<T>& in, f_Elem mask, std::int32_t mergeFlags, T tol)
    : EtpNurbs<T>(in, mask), flags(mergeFlags) {
  Alloc(tol);
}

template <class T>
MergeNurbs<T>::~MergeNurbs() = default;

// Returns 0 when the edge cannot be traced to a usable element, so tests against kSurfMask then
// treat it as not belonging to a surface.
template <class T>
f_Elem MergeNurbs<T>::FlagOfEtp(int e) const {
  const Nurbs<T>* in = this->In();
  if (!in || e < 0 || e >= this->etps.count) return 0;
  const Element<T>* el = ElemAt(in->elements, this->etps.items[e].elem);
  return el ? el->Flag() : 0;
}

// Compares two edges as lists of point indices, first in the same direction and then in the
// opposite one. Two points match when they are the same index or lie in one point group, so
// without point groups only edges over identical points match.
template <class T>
e_MergeEdgRes MergeNurbs<T>::Is2EdgMerged(const DynamicArray<int>& a, const DynamicArray<int>& b,
                                          bool closed) const {
  const int n = a.count;
  if (n != b.count || n == 0) return MergeEdgRes_Different;
  auto grouped = [&](int pa, int pb) {
    const int g = pnts.Group(pa);
    return g >= 0 && g == pnts.Group(pb);
  };
  // Position k of a against position at(k) of b: 2 at the first mismatch,
  // else 1 when every pair was the same point, 0 when some were merged.
  auto compare = [&](auto at) {
    bool same = true;
    for (int k = 0; k < n; ++k) {
      const int pa = a.items[k];
      const int pb = b.items[at(k)];
      if (pa == pb) continue;
      if (!grouped(pa, pb)) return MergeEdgRes_Different;
      same = false;
    }
    return same ? MergeEdgRes_Same : MergeEdgRes_Merge;
  };
  int s = 0;
  int r = 0;
  // Closed edges may start at different points, so s is where a's first point sits in b. For a =
  // 5,6,7,8 and b = 7,8,5,6, s is 2 and the forward order 2,3,0,1 lines them up. For b = 6,5,8,7,
  // s is 1, r is 2, and the backward order 1,0,3,2 does. Open edges keep both at 0, which gives
  // plain forward and plain reversed order.
  if (closed) {
    for (int k = 0; k < n; ++k)
      if (a.items[0] == b.items[k] || grouped(a.items[0], b.items[k])) {
        s = k;
        break;
      }
    r = n - s - 1;
  }
  const e_MergeEdgRes fwd = compare([&](int k) { return (k + s) % n; });
  if (fwd != MergeEdgRes_Different) return fwd;
  return compare([&](int k) { return n - 1 - ((k + r) % n); });
}

template <class T>
void MergeNurbs<T>::MergeEdgeBtoA(int a, f_Elem flagA, int b, f_Elem flagB, e_MergeEdgRes res) {
  if (res == MergeEdgRes_Different || a == b) return;
  if (a < 0 || b < 0 || a >= edgGroup.count || b >= edgGroup.count) return;
  if (edgGroup.items[b] >= 0) return;
  // Two surfaces whose edges already run over identical points share that edge as it is, so there
  // is nothing to merge. Curve segments over identical points do go on, since one of them is
  // redundant.
  if (res == MergeEdgRes_Same && (flagA & kSurfMask) && (flagB & kSurfMask)) return;
  const int step = this->etps.count;
  int g = edgGroup.items[a];
  if (g < 0) {
    g = edgGroups.count;
    edgGroups.Add(Interval(edgMembers.count, 1), step);
    edgMembers.Add(a, step);
    edgGroup.items[a] = g;
  }
  if (AppendToLastGroup(edgGroups, edgMembers, g, b, step)) edgGroup.items[b] = g;
}

// Compares each edge with the edges of later overlapping elements, and a curve's segments with
// each other as well. It reads the point groups, which must already be complete.
template <class T>
void MergeNurbs<T>::MergeEdges(T tol) {
  const Nurbs<T>* in = this->In();
  const int ne = this->etps.count;
  edgGroup.ReAlloc(ne);
  for (int& g : edgGroup) g = -1;
  edgMembers.Reset();
  edgMembers.ReAllocMem(ne);
  edgGroups.Reset();
  edgGroups.ReAllocMem(ne);
  if (!in) return;
  const DynamicArray<int>& edit = this->editElemI;
  const std::vector<BBox<T>> boxes = ListBoxes(in->points, in->elements, edit);
  DynamicArray<int> pa;
  DynamicArray<int> pb;
  // Every selected edge of element b (from item `from` on) against edge
  // ea of element a (n points, closed as c).
  auto against = [&](int ea, f_Elem fa, int n, bool c, int bi, const Element<T>& b, int from) {
    const DynamicArray<EtpI>* sb = this->States(bi);
    if (!sb) return;
    for (int l = from; l < sb->count; ++l) {
      const int eb = sb->items[l].etpI;
      if (eb < 0 || eb >= ne) continue;
      EdgTopo e;
      // FlatEdg fills e, so it has to come first in this condition. Differing point counts or
      // closedness rule a pair out before its point list is built.
      if (!FlatEdg(b, bi, l, e) || b.EdgPntTpCount(e) != n || b.IsEdgClosed(e) != c) continue;
      b.CalcEdgPnt(pb, e);
      MergeEdgeBtoA(ea, fa, eb, b.Flag(), Is2EdgMerged(pa, pb, c));
    }
  };
  for (int i = 0; i < edit.count; ++i) {
    const int ai = edit.items[i];
    const Element<T>* a = ElemAt(in->elements, ai);
    const DynamicArray<EtpI>* sa = this->States(ai);
    if (!a || !sa) continue;
    const f_Elem fa = a->Flag();
    for (int k = 0; k < sa->count; ++k) {
      const int ea = sa->items[k].etpI;
      if (ea < 0 || ea >= ne) continue;
      EdgTopo e;
      if (!FlatEdg(*a, ai, k, e)) continue;
      const int n = a->EdgPntTpCount(e);
      const bool c = a->IsEdgClosed(e);
      // The lambda reads pa by reference, so the points of edge ea must be in place before either
      // call to against below.
      a->CalcEdgPnt(pa, e);
      // A curve can run over the same points twice, so its segments are also compared with one
      // another; starting at k + 1 takes each pair once.
      if (a->Type() == ElemType_Curve) against(ea, fa, n, c, ai, *a, k + 1);
      for (int j = i + 1; j < edit.count; ++j) {
        const Element<T>* b = ElemAt(in->elements, edit.items[j]);
        if (b && Overlap(boxes, i, j, tol)) against(ea, fa, n, c, edit.items[j], *b, 0);
      }
    }
  }
}

// Decides whether a curve segment is left out of the result. If any member of its group belongs to
// a surface, the segment goes, because the surface keeps that edge; otherwise only the group's
// first edge stays. In a group of edges 4 and 9, both from curves, 4 stays and 9 goes; if 9
// belongs to a surface, 4 goes as well.
template <class T>
bool MergeNurbs<T>::IsEtpMergedDel(const EtpI& item) const {
  if (item.state != 1 || item.etpI < 0 || item.etpI >= edgGroup.count) return false;
  const int g = edgGroup.items[item.etpI];
  if (g < 0 || g >= edgGroups.count) return false;
  const Interval run = edgGroups.items[g];
  if (run.count < 1 || run.start < 0 || run.start + run.count > edgMembers.count) return false;
  for (int m = run.start; m < run.start + run.count; ++m)
    if (FlagOfEtp(edgMembers.items[m]) & kSurfMask) return true;
  return edgMembers.items[run.start] != item.etpI;
}

// Groups surfaces that lie on the same points, without comparing the order of those points.
// Surface s writes its index on all its points and on everything grouped with them; q is a
// duplicate when all its points carry that index and both have the same number of references. A
// quad over 4,5,6,7 matches one over 0,1,2,3 if the points are grouped pairwise, while a triangle
// over 0,1,2 has only 3 references against 4.
template <class T>
void MergeNurbs<T>::MergeSur(T tol) {
  const Nurbs<T>* in = this->In();
  const DynamicArray<int>& edit = this->editElemI;
  surGroup.ReAlloc(in ? in->elements.count : 0);
  for (int& g : surGroup) g = -1;
  surMembers.Reset();
  surMembers.ReAllocMem(edit.count);
  surGroups.Reset();
  surGroups.ReAllocMem(edit.count);
  if (!in) return;
  const Points<T>& pts = in->points;
  const int np = pts.pnt.count;
  // Holds the index of the last surface that claimed each point. Since the comparison asks for
  // exactly si, claims left by earlier surfaces do no harm and need no clearing.
  DynamicArray<int> owner;
  owner.ReAlloc(np);
  for (int& o : owner) o = -1;
  const std::vector<BBox<T>> boxes = ListBoxes(pts, in->elements, edit);
  auto isSurf = [&](const Element<T>* e) { return e && (e->Flag() & kSurfMask); };
  auto own = [&](int p, int s) {
    if (p < 0 || p >= np) return;
    const int g = pnts.Group(p);
    if (g < 0 || g >= pnts.groups.count) {
      owner.items[p] = s;
      return;
    }
    const Interval run = pnts.groups.items[g];
    // Claims the whole group, because another surface may refer to any of its members and not just
    // the first.
    for (int m = run.start; m < run.start + run.count && m < pnts.members.count; ++m) {
      const int q = pnts.members.items[m];
      if (q >= 0 && q < np) owner.items[q] = s;
    }
  };
  for (int i = 0; i < edit.count; ++i) {
    const int si = edit.items[i];
    const Element<T>* s = ElemAt(in->elements, si);
    if (!isSurf(s)) continue;
    int countS = -1;
    for (int j = i + 1; j < edit.count; ++j) {
      const int qi = edit.items[j];
      const Element<T>* q = ElemAt(in->elements, qi);
      if (!isSurf(q) || qi == si || !Overlap(boxes, i, j, tol)) continue;
      // Claims and counts the points of s once, and only when a first overlapping partner turns
      // up, so isolated surfaces cost little more than the box tests.
      if (countS < 0) {
        countS = 0;
        PntTopo c = s->FreshPT();
        do {
          own(s->Pnt(c), si);
          ++countS;
        } while (s->IterElemPnt(c));
      }
      int countQ = 0;
      bool owned = true;
      PntTopo c = q->FreshPT();
      do {
        const int p = q->Pnt(c);
        owned = owned && p >= 0 && p < np && owner.items[p] == si;
        ++countQ;
      } while (q->IterElemPnt(c));
      if (!owned || countQ != countS || surGroup.items[qi] >= 0) continue;
      int g = surGroup.items[si];
      if (g < 0) {
        g = surGroups.count;
        surGroups.Add(Interval(surMembers.count, 1), edit.count);
        surMembers.Add(si, edit.count);
        surGroup.items[si] = g;
      }
      if (AppendToLastGroup(surGroups, surMembers, g, qi, edit.count)) surGroup.items[qi] = g;
    }
  }
}

// Works on the result's elements while their references still hold input point indices, hence the
// range checks against the input's points. It therefore has to run before the remap.
template <class T>
void MergeNurbs<T>::MergeMergedP() {
  const Nurbs<T>* in = this->In();
  if (!in || pnts.pntGroup.count == 0) return;
  const Points<T>& src = in->points;
  for (int i = 0; i < this->elements.count; ++i) {
    Element<T>* el = this->elements.items[i];
    if (!el || el->CalcPRefCount() <= 0) continue;
    bool moved = false;
    PntTopo c = el->FreshPT();
    do {
      PRef<T>& r = el->PM(c);
      if (r.state != 0 || r.pnt < 0 || r.pnt >= src.pnt.count) continue;
      const int f = pnts.First(r.pnt);
      if (f == r.pnt || f < 0 || f >= src.pnt.count) continue;
      // The reference keeps its own weight and UV entries; its cached
      // position follows the survivor so the shape agrees with its point.
      r.pnt = f;
      r.ChangeCpLegacy(src.pnt.items[f].pos);
      moved = true;
    } while (el->IterElemP(c));
    // The cached positions have changed, so the boxes built from them are stale; untouched
    // elements keep theirs.
    if (!moved) continue;
    if (el->Type() == ElemType_Curve)
      static_cast<BaseCurve<T>*>(el)->RefreshBoxRecur();
    else
      el->RefreshBox();
  }
}

template <class T>
void MergeNurbs<T>::Alloc(T tol) {
  Run(tol);
}

template <class T>
void MergeNurbs<T>::Run(T tol) {
  const Nurbs<T>* in = this->In();
  if (!in) return;
  this->tol = tol;
  // Cleared even when point merging is off, because the edge and surface steps and the drawing
  // read these groups and would otherwise see those of an earlier run.
  pnts.groups.Reset();
  pnts.members.Reset();
  pnts.pntGroup.Reset();
  if (flags & MergeFlag_Pnt) pnts.Alloc(in->points, in->elements, this->editElemI, this->etpI, tol);
  if (flags & MergeFlag_Edg) MergeEdges(tol);
  if (flags & MergeFlag_Sur) MergeSur(tol);
  ec_ExplCurTo mode;
  *mode.IntM() = 3;
  const int step = this->editElemI.count;
  for (int j = 0; j < this->editElemI.count; ++j) {
    const int a = this->editElemI.items[j];
    const Element<T>* el = ElemAt(in->elements, a);
    const DynamicArray<EtpI>* states = this->States(a);
    if (!el || !states) continue;
    if (el->Type() == ElemType_Curve) {
      // A copy, so that marking merged segments with state 2 for the rebuild leaves the stored
      // selection unchanged.
      DynamicArray<EtpI> items = *states;
      if (flags & MergeFlag_Edg)
        for (EtpI& it : items)
          if (IsEtpMergedDel(it)) it.state = 2;
      ExplodeCurveFnc(*this, this->outEtps, static_cast<ExplRemap<T>*>(nullptr),
                      *static_cast<const BaseCurve<T>*>(el), a, items, mode, step);
      continue;
    }
    if ((flags & MergeFlag_Sur) && a < surGroup.count) {
      // Only the first member of a surface group is cloned; the others are dropped, and a surface
      // without a group is always kept.
      const int g = surGroup.items[a];
      if (g >= 0 && g < surGroups.count && surMembers.items[surGroups.items[g].start] != a) continue;
    }
    Element<T>* clone = el->CloneDirtyPnt(this->points);
    if (!clone) continue;
    Append(*this, clone, step);
    // Names the clone by the last index, so it has to follow the append directly.
    this->AddElemOutEtp(this->elements.count - 1, a, step);
  }
  // The references must point at the surviving points before the remap translates them from the
  // input's points to the result's own.
  MergeMergedP();
  Remap<T> remap(this->points, in->points, 2);
  remap.AllocRemapFast(this->elements, 0, in->elements, in->uvNames.count);
  for (int i = 0; i < this->elements.count; ++i)
    if (this->elements.items[i]) this->elements.items[i]->AllocIso(1);
  for (int i = 0; i < this->elements.count; ++i)
    if (this->elements.items[i]) this->elements.items[i]->AllocEdg();
  this->uvNames = in->uvNames;
}

// Draws over the input, not the result: each count stands at its group's first member. The input
// must therefore still exist, and each index is checked again before use.
template <class T>
void MergeNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const Nurbs<T>* in = this->In();
  if (!in) return;
  // Sixteen characters are enough for any 32-bit count, which needs at most eleven and the
  // terminator.
  char text[16];
  const Points<T>& pts = in->points;
  for (const Interval& run : pnts.groups) {
    if (run.count < 1 || run.start < 0 || run.start >= pnts.members.count) continue;
    const int p = pnts.members.items[run.start];
    if (p < 0 || p >= pts.pnt.count) continue;
    const Vec3<T>& pos = pts.pnt.items[p].pos;
    vp.DRAW_PNT(pos, 2, 1);
    if (run.count < 2) continue;
    std::snprintf(text, sizeof text, "%d", run.count);
    vp.DRAW_TEXT_UP(pos, 10, text, 1);
  }
  for (const Interval& run : edgGroups) {
    if (run.count < 2 || run.start < 0 || run.start >= edgMembers.count) continue;
    const int e = edgMembers.items[run.start];
    if (e < 0 || e >= this->etps.count) continue;
    const SurfEdgTopo& se = this->etps.items[e];
    const Element<T>* el = ElemAt(in->elements, se.elem);
    if (!el || se.ih < 0 || se.ih >= el->IhCount() || se.edg < 0 || se.edg >= el->EdgCount(se.ih)) continue;
    std::snprintf(text, sizeof text, "%d", run.count);
    el->DrawEdg(vp, EdgTopo{se.elem, se.ih, se.edg}, 1, text);
  }
  for (const Interval& run : surGroups) {
    if (run.count < 2 || run.start < 0 || run.start >= surMembers.count) continue;
    const Element<T>* el = ElemAt(in->elements, surMembers.items[run.start]);
    if (!el) continue;
    // The number at the middle of the surface counts the coinciding surfaces, including the one
    // that is kept.
    Vec3<T> mid;
    el->CalcMid(mid);
    std::snprintf(text, sizeof text, "%d", run.count);
    vp.DRAW_TEXT(mid, text, 1);
  }
}

// The member bodies are defined in this source file, so other sources can link only against the
// two instances named here.
template class MergePnts<double>;
template class MergePnts<float>;
template class MergeNurbs<double>;
template class MergeNurbs<float>;
