/*
 * Joins element edges into loops and sorts these into open loops, islands and holes. Each edge
 * becomes a branch, the branch ends at each shared point are put in rotational order, and a walk
 * leaves each unused end and turns into the neighbouring entry at each point it reaches. Order
 * around a point comes from linked element corners on a surface, or from tangent angles in a
 * plane. The steps share thread-local tables, so loops must be built on the same thread directly
 * after the branches, before another build overwrites those tables. Grouping and orientation come
 * last, because they read the finished loops and pieces.
 */
#include "geometry/surfaces/Loops.h"

#include <cmath>
#include <limits>

#include "foundation/containers/ArrayViews.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/sorting/SortArray.h"
#include "geometry/cuts/Loop2d.h"
#include "geometry/surfaces/Element.h"

namespace {

// The tables one build hands from its first step to the next: per
// point-topology record the branch ending at that corner, and per point the
// run of its branch-point entries.
template <class T>
struct BuildTables {
  // Indexed like the topology records of Points; -1 means that no branch ends at the corner. Only
  // the corners of branch end points are reset for a build, so other slots must not be relied on.
  DynamicArray<int> branchOfCorner;
  // Indexed by point; a count of zero means that the point's entries have not been collected yet.
  DynamicArray<Interval> pointEntries;
};

template <class T>
BuildTables<T>& Tables() {
  // One instance per thread and scalar type, reused by successive builds. A second build on the
  // same thread replaces what the first left here.
  thread_local BuildTables<T> tables;
  return tables;
}

template <class T>
const Element<T>* At(const Container<Element<T>>& elems, int i) {
  // An index out of range gives null, and so does an empty slot, so callers need a single test for
  // both.
  return i >= 0 && i < elems.count ? elems.items[i] : nullptr;
}

// Whether edge e names an edge elem has.
template <class T>
bool HasEdge(const Element<T>& elem, const EdgTopo& e) {
  // The order of the tests matters: ih is verified before it is passed to EdgCount.
  return e.ih >= 0 && e.ih < elem.IhCount() && e.edg >= 0 && e.edg < elem.EdgCount(e.ih);
}

// The run of point p's topology records, or none when p or its run lies
// outside the container.
template <class T>
Interval CornerRun(const Points<T>& pts, int p) {
  if (p < 0 || p >= pts.pnt.count) return Interval();
  const Interval run = pts.pnt.items[p].topo;
  // Compares against count minus run length, because start + count could overflow for a corrupt
  // run.
  if (run.start < 0 || run.count <= 0 || run.start > pts.topo.count - run.count) return Interval();
  return run;
}

// Which end of branch b departs from point p at the corner: 0 its start, 1
// its end, -1 neither. A branch whose two ends are one point departs from it
// twice; the corner's place on the edge tells the two apart.
template <class T>
int EndAtCorner(const Branch<T>& b, int p, const PntTopo& corner) {
  const bool start = b.startPoint == p;
  const bool end = b.endPoint == p;
  // For an edge that leaves point 7 and returns to it, the corner at place 0 yields the start and
  // the other corner yields the end.
  if (start && end) return corner.pnt == 0 ? 0 : 1;
  if (start) return 0;
  if (end) return 1;
  return -1;
}

// Each call empties the one buffer of this thread, so the caller must finish with the previous
// contents first.
template <class T>
DynamicArray<T>& IsoBuffer() {
  thread_local DynamicArray<T> buffer;
  buffer.Reset();
  return buffer;
}

}  // namespace

// ------------------------------------------------------------------ Branch

template <class T>
void Branch<T>::Alloc(DynamicArray<int>& table, DynamicArray<Interval>& intervals, const Element<T>& elem,
                      const SurfEdgTopo& e, int branchId) {
  id = branchId;
  edge = EdgTopo{e.elem, e.ih, e.edg};
  reversed = 0;
  group = -1;
  closed = false;
  pointCount = 0;
  // -1 stands for no end. Such a branch gets no entries at a point, so no walk starts from it or
  // enters it there.
  startPoint = endPoint = -1;
  length = 0;
  // An edge the element does not have becomes a branch without ends: it
  // keeps its id, so the branches still match the list, but no loop runs it.
  if (!HasEdge(elem, edge)) return;
  closed = elem.IsEdgClosedLocked(edge);
  pointCount = elem.EdgPntCount(edge);
  length = elem.CalcEdgLengthRaw(edge);
  // A closed branch keeps its length but no end points; AllocLoops turns it into loops by itself,
  // without the point tables.
  if (closed || pointCount <= 0 || !elem.points) return;
  const Points<T>& pts = *elem.points;
  PntTopo first = elem.FreshPT();
  elem.CalcPT(first, edge.elem, edge.ih, edge.edg, 0);
  const int s = elem.Pnt(first);
  const int t = elem.EdgEndPnt(edge);
  startPoint = s >= 0 && s < pts.pnt.count ? s : -1;
  endPoint = t >= 0 && t < pts.pnt.count ? t : -1;
  // Clears the corner slots and the entry run of both end points. This must be done for all
  // branches before CalcPtBranchI runs for any of them, or a later branch sharing a point would
  // erase what an earlier one had registered.
  for (const int p : {startPoint, endPoint}) {
    if (p < 0) continue;
    const Interval run = CornerRun(pts, p);
    for (int k = 0; k < run.count; ++k)
      if (run.start + k < table.count) table.items[run.start + k] = -1;
    if (p < intervals.count) intervals.items[p] = Interval();
  }
}

// Registers this branch at the corner records of its two ends, so that a corner met while circling
// a point leads back to the branch. Relies on Alloc having set the ends and reset the slots.
template <class T>
void Branch<T>::CalcPtBranchI(DynamicArray<int>& table, const Container<Element<T>>& elements) const {
  const Element<T>* el = At(elements, edge.elem);
  if (!el || !el->points || pointCount <= 0) return;
  const Points<T>& pts = *el->points;
  const int places[2] = {0, pointCount - 1};
  const int ends[2] = {startPoint, endPoint};
  for (int k = 0; k < 2; ++k) {
    if (ends[k] < 0 || CornerRun(pts, ends[k]).count == 0) continue;
    PntTopo corner = el->FreshPT();
    el->CalcPT(corner, edge.elem, edge.ih, edge.edg, places[k]);
    // Finds the topology record that matches this edge's corner at the point. If two branches
    // share a record, the one written last stays.
    const int i = pts.FindPntPtI(ends[k], corner);
    if (i >= 0 && i < table.count) table.items[i] = id;
  }
}

template <class T>
void Branch<T>::Reverse() {
  // Swaps the ends and flips the flag but leaves edge as it is, so code that reads geometry has to
  // consult reversed to run the parameters backwards.
  const int p = startPoint;
  startPoint = endPoint;
  endPoint = p;
  reversed = reversed ? 0 : 1;
}

// ----------------------------------------------------------------- BranchP

template <class T>
bool BranchP<T>::operator<(const BranchP& o) const {
  // Angles within 1e-10 count as equal and the second angle decides: with first angles 0.5 and 0.5
  // + 1e-11 and second angles 2 and 1, the second entry comes first.
  if (std::abs(angle1 - o.angle1) <= T(1e-10)) return angle2 < o.angle2;
  return angle1 < o.angle1;
}

// Appends the entries of point p in the order in which its corners are linked around it, and
// returns their run in out. Nothing is sorted here: the walk from corner to corner supplies the
// rotational order.
template <class T>
Interval BranchP<T>::AllocSurf(DynamicArray<BranchP>& out, const DynamicArray<int>& table,
                               const DynamicArray<Branch<T>>& branches, const Container<Element<T>>& elements,
                               const Points<T>& points, int p) {
  // The list is shared by the whole thread and emptied here, so the corner indices below start at
  // zero.
  ObjectArray<SurfPntTopo>& corners = Pnt<T>::SurfPtM_Reset();
  SurfPntTopo::CalcPntPtConnectedAcw(corners, points, elements, p);
  const int first = out.count;
  const int n = corners.count;
  auto visit = [&](const SurfPntTopo& c) {
    // incidence is the index of the corner's topology record, which is also the index into the
    // branch table. Corners without a branch are passed over.
    const int b = c.incidence >= 0 && c.incidence < table.count ? table.items[c.incidence] : -1;
    if (b < 0 || b >= branches.count) return;
    const int end = EndAtCorner(branches.items[b], p, c.pt);
    if (end < 0) return;
    BranchP entry;
    entry.branch = b;
    entry.atEnd = end;
    out.Add(entry, n);
  };
  // The links come from the corners' own elements; a bad element could
  // make them cycle, so no walk takes more steps than there are corners.
  for (int h = 0; h < n; ++h) {
    // A corner without predecessor opens a chain; one point can have several, and their entries
    // follow one another in out.
    if (corners.items[h].predecessor != -1) continue;
    for (int c = h, steps = 0; c >= 0 && c < n && steps < n; c = corners.items[c].successor, ++steps)
      visit(corners.items[c]);
  }
  // No chain produced an entry, and corner 0 has a successor, so the corners may form a ring with
  // no first corner. The walk then starts at corner 0 and ends on returning to it, on a missing
  // successor, or after n steps.
  if (out.count == first && n > 0 && corners.items[0].successor != -1) {
    int c = 0;
    int steps = 0;
    do {
      visit(corners.items[c]);
      c = corners.items[c].successor;
    } while (c > 0 && c < n && ++steps < n);
  }
  return Interval(first, out.count - first);
}

template <class T>
Interval BranchP<T>::AllocFlat(DynamicArray<BranchP>& out, const DynamicArray<int>& table,
                               const DynamicArray<Branch<T>>& branches, const Container<Element<T>>& elements,
                               const Points<T>& points, const CSys<T>& cs, int p) {
  const int first = out.count;
  const Interval run = CornerRun(points, p);
  for (int k = run.start; k < run.start + run.count; ++k) {
    const int b = k < table.count ? table.items[k] : -1;
    if (b < 0 || b >= branches.count) continue;
    const Branch<T>& br = branches.items[b];
    if (br.closed) continue;
    const Element<T>* el = At(elements, br.edge.elem);
    if (!el) continue;
    const int end = EndAtCorner(br, p, points.topo.items[k]);
    if (end < 0) continue;
    // The ends of a reversed branch are the other ends of its edge.
    const e_StartEnd edgeEnd = (end != 0) != (br.reversed != 0) ? StartEnd_End : StartEnd_Start;
    BranchP entry;
    entry.branch = b;
    entry.atEnd = end;
    T angles[2];
    // Level 0 gives the main sorting angle; level 1 separates branches that leave in the same
    // direction.
    for (int level = 0; level < 2; ++level) {
      Vec3<T> t;
      el->CalcEdgLevTan(t, br.edge, edgeEnd, level);
      // Both tangents point from p into the branch.
      if (edgeEnd == StartEnd_End) t = t * T(-1);
      angles[level] = Vec2<T>(t.Dot(cs.I), t.Dot(cs.J)).AngleAcw();
    }
    entry.angle1 = angles[0];
    entry.angle2 = angles[1];
    out.Add(entry, run.count);
  }
  // Sorts this point's run alone; the entries of earlier points, before first, must keep their
  // places because their intervals already refer to them.
  if (out.count - first >= 2) SortArray(out.items, first, out.count - 1);
  return Interval(first, out.count - first);
}

// -------------------------------------------------------------- SurfPntTopo

template <class T>
void SurfPntTopo::CalcPntPtConnectedAcw(ObjectArray<SurfPntTopo>& out, const Points<T>& points,
                                        const Container<Element<T>>& elements, int p) {
  const int base = out.count;
  const Interval run = CornerRun(points, p);
  for (int k = run.start; k < run.start + run.count; ++k) {
    SurfPntTopo* c = out.AddEmptyM(run.count);
    c->pt = points.topo.items[k];
    // The index is the position in out itself, not within this point's run, because links are
    // followed through out.items.
    c->index = out.count - 1;
    c->incidence = k;
  }
  const int n = out.count;
  auto link = [&](bool sameElemOnly, bool (*acw)(const Container<Element<T>>&, const PntTopo&, const PntTopo&)) {
    for (int i = base; i < n; ++i) {
      for (int j = i + 1; j < n; ++j) {
        SurfPntTopo& a = out.items[i];
        SurfPntTopo& b = out.items[j];
        // Once a has both neighbours, no further j can change it; a complete b is merely skipped.
        if (a.predecessor != -1 && a.successor != -1) break;
        if (b.predecessor != -1 && b.successor != -1) continue;
        if (sameElemOnly && a.pt.elem != b.pt.elem) continue;
        if (a.successor == -1 && b.predecessor == -1 && acw(elements, a.pt, b.pt)) {
          a.successor = b.index;
          b.predecessor = a.index;
        }
        // Tested separately from the case above, so two corners can follow each other in both
        // directions and form a ring of two.
        if (b.successor == -1 && a.predecessor == -1 && acw(elements, b.pt, a.pt)) {
          b.successor = a.index;
          a.predecessor = b.index;
        }
      }
    }
  };
  // Links inside one element are made first; corners of elements sharing an edge then fill only
  // the places still free.
  link(true, &Element<T>::IsPtCornAcw);
  link(false, &Element<T>::IsPtCornShaEdgAcw);
}

// -------------------------------------------------------------------- Loop

template <class T>
Loop<T>::Loop() {
  // An inverted range, so the first measured level replaces both limits. The negated maximum is
  // needed because min() of a floating type is its smallest positive value.
  lowestLevel = std::numeric_limits<T>::max();
  highestLevel = -std::numeric_limits<T>::max();
}

// Walks from the entry at start, appends a piece per branch run and marks each entry it leaves by
// as used. A start out of range returns false with no pieces, but firstPiece is already set, which
// the caller uses to tell an empty walk apart.
template <class T>
bool Loop<T>::AllocFromOpenBranches(DynamicArray<Branch<T>>& pieces, const DynamicArray<Branch<T>>& branches,
                                    const DynamicArray<Interval>& intervals, DynamicArray<BranchP<T>>& branchPoints,
                                    int start) {
  open = false;
  firstPiece = pieces.count;
  pieceCount = 0;
  length = 0;
  if (start < 0 || start >= branchPoints.count) return false;
  BranchP<T>& s = branchPoints.items[start];
  if (s.branch < 0 || s.branch >= branches.count) return false;
  Branch<T> piece = branches.items[s.branch];
  // Leaving from the branch's end means running it backwards. The copy is reversed; the entry in
  // branches stays as it is.
  if (s.atEnd == 1) piece.Reverse();
  pieces.Add(piece, branches.count);
  s.used = true;
  pieceCount = 1;
  // Each branch can be run once from each of its ends, so no valid walk is longer than this.
  const int limit = 2 * branches.count;
  for (int step = 0; step < limit; ++step) {
    const Branch<T> last = pieces.items[pieces.count - 1];
    const int q = last.endPoint;
    if (q < 0 || q >= intervals.count) break;
    const Interval run = intervals.items[q];
    if (run.count < 1 || run.start < 0 || run.start > branchPoints.count - run.count) break;
    // The entry the walk arrives by; of a branch whose ends are one point,
    // the one of the end it arrives at.
    const int arriving = last.reversed ? 0 : 1;
    int k = -1;
    for (int i = 0; i < run.count; ++i) {
      const BranchP<T>& e = branchPoints.items[run.start + i];
      if (e.branch != last.id) continue;
      // Keeps the first entry of the branch as a fallback if none matches the arriving end.
      if (k < 0) k = i;
      if (e.atEnd == arriving) {
        k = i;
        break;
      }
    }
    if (k < 0) break;
    // Takes the entry before the arrival in rotational order, wrapping at the front: arriving by
    // entry 0 of three leaves by entry 2. At a dead end the run has one entry, so the walk turns
    // round and goes back along the same branch.
    BranchP<T>& nextEntry = branchPoints.items[run.start + (k == 0 ? run.count - 1 : k - 1)];
    // Reaching a used entry is the normal end of a walk: the loop has closed.
    if (nextEntry.used || nextEntry.branch < 0 || nextEntry.branch >= branches.count) break;
    piece = branches.items[nextEntry.branch];
    if (nextEntry.atEnd == 1) piece.Reverse();
    pieces.Add(piece, branches.count);
    nextEntry.used = true;
    ++pieceCount;
  }
  for (int i = 0; i < pieceCount; ++i) length += pieces.items[firstPiece + i].length;
  return firstPiece >= 0 && pieceCount > 0;
}

// Makes a loop of a single piece. The caller asks for each closed branch once per direction, so
// its two sides become separate loops.
template <class T>
void Loop<T>::AllocFromClosedBranch(DynamicArray<Branch<T>>& pieces, const Branch<T>& b, e_FwdRev dir) {
  open = false;
  firstPiece = pieces.count;
  pieceCount = 1;
  Branch<T> piece = b;
  if (dir == e_Rev) piece.Reverse();
  pieces.Add(piece, 2);
  length = b.length;
}

// Removes neighbouring pieces of the same branch, the traces of walks into a dead end and back.
// The loop must be the last one in pieces, as it is in AllocLoops: deleting shifts whatever
// follows, and the firstPiece of later loops would not be adjusted.
template <class T>
void Loop<T>::RemScratches(DynamicArray<Branch<T>>& pieces) {
  int i = 0;
  // A single piece is no way out and back: it is kept.
  while (pieceCount >= 2 && i < pieceCount) {
    const int a = firstPiece + i;
    // The last piece is compared with the first, because the loop is cyclic.
    const int b = firstPiece + (i + 1) % pieceCount;
    if (pieces.items[a].id != pieces.items[b].id) {
      ++i;
      continue;
    }
    // Deleting a moves its neighbour into the same index, hence the same call twice. In the
    // wrapped case a is the last piece and b the first, so removing a leaves b where it was.
    if (a < b) {
      pieces.Delete(a);
      pieces.Delete(a);
    } else {
      pieces.Delete(a);
      pieces.Delete(b);
    }
    pieceCount -= 2;
    if (pieceCount <= 0) {
      pieceCount = 0;
      break;
    }
    // Steps back one place, since a removal can bring a new pair together: in A B C C B, removing
    // C C leaves B B.
    i = i > 0 ? i - 1 : 0;
  }
}

// Recognises a loop that runs along a path and back the same way, such as A B C C B A, and rotates
// it so that one full pass comes first. A loop of any other form is left unchanged. All pieces
// remain, both passes included.
template <class T>
void Loop<T>::ConvertToOpenLoop(DynamicArray<Branch<T>>& pieces) {
  const int n = pieceCount;
  if (n < 2 || n % 2 != 0) return;
  Branch<T>* p = pieces.items + firstPiece;
  // Cyclic access that also accepts negative positions: at(-1) is the last piece.
  auto at = [&](int k) -> const Branch<T>& { return p[((k % n) + n) % n]; };
  int turns[2] = {-1, -1};
  int found = 0;
  for (int k = 0; k < n; ++k) {
    // A turn is a place where a piece repeats the branch before it; A B C C B A has turns at 0 and
    // 3.
    if (at(k - 1).id != at(k).id) continue;
    if (found < 2) turns[found] = k;
    ++found;
  }
  if (found != 2) return;
  const int k0 = turns[0];
  const int k1 = turns[1];
  // The two turns must lie half a loop apart, so that both passes have the same number of pieces.
  if (2 * (k1 - k0) != n) return;
  // Compares the pass forwards from the first turn with the one backwards from it; each pair must
  // be the same branch.
  for (int t = 0; t < n / 2; ++t)
    if (at(k0 + t).id != at(k0 - 1 - t).id) return;
  // Rotate in place by three reversals, so that k0 comes first.
  auto reverse = [&](int from, int to) {
    for (--to; from < to; ++from, --to) {
      const Branch<T> x = p[from];
      p[from] = p[to];
      p[to] = x;
    }
  };
  // Example: C C B A A B has its first turn at 1 and becomes C B A A B C.
  reverse(0, k0);
  reverse(k0, n);
  reverse(0, n);
  open = true;
}

// Chains the loops in array order, with -1 at both ends; AllocGroups starts from this list and
// relinks it.
template <class T>
void Loop<T>::AllocArrayOpen(DynamicArray<Loop>& loops) {
  const int n = loops.count;
  for (int i = 0; i < n; ++i) {
    loops.items[i].id = i;
    loops.items[i].previous = i - 1;
    loops.items[i].next = i + 1 < n ? i + 1 : -1;
  }
}

// Gives loops that share a branch, directly or through other loops, the same group. Loops move one
// at a time from a list of waiting ones to a list of grouped ones, and each passes its group on to
// its branches. Afterwards the next links run from loop 0 through the groups in ascending order,
// which AllocOrient depends on.
template <class T>
void Loop<T>::AllocGroups(DynamicArray<Loop>& loops, DynamicArray<Branch<T>>& branches,
                          const DynamicArray<Branch<T>>& pieces) {
  const int n = loops.count;
  if (n == 0) return;
  AllocArrayOpen(loops);
  auto giveGroup = [&](Loop& l, int g) {
    l.group = g;
    for (int i = 0; i < l.pieceCount; ++i) {
      // Pieces are copies, so the group is recorded on the original branch, where other loops
      // running it can find it.
      const int b = pieces.items[l.firstPiece + i].id;
      if (b >= 0 && b < branches.count && branches.items[b].group < 0) branches.items[b].group = g;
    }
  };
  auto groupOf = [&](const Loop& l) {
    for (int i = 0; i < l.pieceCount; ++i) {
      const int b = pieces.items[l.firstPiece + i].id;
      if (b >= 0 && b < branches.count && branches.items[b].group >= 0) return branches.items[b].group;
    }
    return -1;
  };
  giveGroup(loops.items[0], 0);
  // Loop 0 forms the grouped list; the remaining loops, starting at 1, form the waiting list.
  int head = n > 1 ? 1 : -1;
  if (head >= 0) loops.items[head].previous = -1;
  loops.items[0].previous = loops.items[0].next = -1;
  int lastGrouped = 0;
  while (head >= 0) {
    int chosen = -1;
    int g = -1;
    int tail = head;
    for (int r = head; r >= 0; r = loops.items[r].next) {
      tail = r;
      g = groupOf(loops.items[r]);
      if (g >= 0) {
        chosen = r;
        break;
      }
    }
    // No waiting loop touches a grouped branch, so the current group is complete and the last
    // waiting loop opens the next. If, of four loops, only 0 and 2 share a branch, the order
    // becomes 0, 2, 3, 1 with groups 0, 0, 1, 2.
    if (chosen < 0) {
      chosen = tail;
      g = loops.items[lastGrouped].group + 1;
    }
    Loop& c = loops.items[chosen];
    // Unlinks the loop from the waiting list, moving the head if needed, before its links are
    // rewritten for the grouped list.
    if (c.previous >= 0) loops.items[c.previous].next = c.next;
    if (c.next >= 0) loops.items[c.next].previous = c.previous;
    if (head == chosen) head = c.next;
    c.previous = lastGrouped;
    c.next = -1;
    loops.items[lastGrouped].next = chosen;
    giveGroup(c, g);
    lastGrouped = chosen;
  }
}

// Orients loops by length, not by geometry: the longest closed loop found for a group becomes
// clockwise and the other closed ones anticlockwise. It follows the next links, so AllocGroups
// must have run.
template <class T>
void Loop<T>::AllocOrient(DynamicArray<Loop>& loops) {
  const int n = loops.count;
  if (n == 0) return;
  int g = loops.items[0].group;
  // -1 until a closed loop is met; of equally long loops the earlier in the list is kept.
  int longest = -1;
  for (int i = 0, steps = 0; i >= 0 && i < n && steps < n; i = loops.items[i].next, ++steps) {
    const Loop& l = loops.items[i];
    if (l.open) {
      ++g;
    } else if (longest < 0 || l.length > loops.items[longest].length) {
      longest = i;
    }
    const int next = l.next;
    if (next < 0 || next >= n || loops.items[next].group > g) {
      if (longest >= 0) loops.items[longest].orientation = CwAcw_Cw;
      ++g;
      longest = -1;
    }
  }
  // Only loops still without orientation are filled in, so the clockwise ones set above survive.
  // Open loops keep none.
  for (int i = 0; i < n; ++i) {
    Loop& l = loops.items[i];
    if (!l.open && l.orientation == CwAcw_None) l.orientation = CwAcw_Acw;
  }
}

// Samples the loop's pieces, appends their coordinates in cs to positions, and measures the box
// and the range of levels along the third axis. A loop without usable pieces keeps an inverted box
// and a position count of zero.
template <class T>
void Loop<T>::AllocPosBB(DynamicArray<Vec2<T>>& positions, const DynamicArray<Branch<T>>& pieces,
                         const Container<Element<T>>& elements, const CSys<T>& cs) {
  firstPosition = positions.count;
  positionCount = 0;
  lowestLevel = std::numeric_limits<T>::max();
  highestLevel = -std::numeric_limits<T>::max();
  box.isSet = true;
  box.min = Vec2<T>(std::numeric_limits<T>::max(), std::numeric_limits<T>::max());
  box.max = Vec2<T>(-std::numeric_limits<T>::max(), -std::numeric_limits<T>::max());
  for (int i = 0; i < pieceCount; ++i) {
    const Branch<T>& piece = pieces.items[firstPiece + i];
    const Element<T>* el = At(elements, piece.edge.elem);
    if (!el || !HasEdge(*el, piece.edge)) continue;
    DynamicArray<T>& ts = IsoBuffer<T>();
    el->CalcIsoDivT(ts, piece.edge, 4, false);
    const int m = ts.count;
    const SurfEdgTopo se{piece.edge.elem, piece.edge.ih, piece.edge.edg, el->Orient()};
    // The last parameter is left out because the next piece begins at that point. With five
    // parameters, a forward piece takes 0 to 3 and a reversed one 4 down to 1.
    for (int j = 0; j + 1 < m; ++j) {
      const T t = piece.reversed ? ts.items[m - 1 - j] : ts.items[j];
      Vec3<T> world;
      el->CalcEdgPnt(world, se, t);
      Vec3<T> local;
      cs.CalcPntWorldToCs(local, world);
      const Vec2<T> q(local.x, local.y);
      positions.Add(q, 4 * pieceCount);
      ++positionCount;
      box.AddPnt(q);
      // Two separate tests, since the first point has to set both limits.
      if (local.z < lowestLevel) lowestLevel = local.z;
      if (local.z > highestLevel) highestLevel = local.z;
    }
  }
}

// Derives the direction from the sampled outline, so AllocPosBB must have filled this loop's
// positions.
template <class T>
void Loop<T>::AllocOrientFlat(const DynamicArray<Vec2<T>>& positions) {
  if (open) {
    orientation = CwAcw_None;
    return;
  }
  DynamicArray<Vec2<T>>& buf = Pos2dBuffM_ReAllocMemReset(positionCount);
  // Works on a copy: the shrinking step takes the buffer itself, while positions must keep the
  // full outline for later containment tests.
  for (int i = 0; i < positionCount; ++i) buf.AddFast(positions.items[firstPosition + i]);
  ShrinkArrayScratchLoop(buf);
  const e_CwAcw o = CalcAcwLoopOrient2dFnc(buf);
  // A closed loop for which no direction is found is treated as clockwise, so AllocLists puts it
  // among the holes.
  orientation = o == CwAcw_None ? CwAcw_Cw : o;
}

// Compares boxes and level ranges only, both set by AllocPosBB. With tol 0.1, levels 0 to 1 and
// 1.05 to 2 still meet, because 1.05 <= 1.1.
template <class T>
bool Loop<T>::IsLoopOverlapBox(const Loop& other, T tol) const {
  // Each box is widened by tol, so the boxes may stand up to 2 tol apart
  // (the box test itself widens once).
  return box.IsBoxOverlap(other.box, tol + tol) && other.lowestLevel <= highestLevel + tol &&
         other.highestLevel >= lowestLevel - tol;
}

// Tests the sampled points of other against this loop's polygon, not the stretches between
// samples. edgeInside decides whether a point on the outline counts as inside.
template <class T>
bool Loop<T>::IsLoopInsideBB(const DynamicArray<Vec2<T>>& positions, const Loop& other, bool edgeInside,
                             T tol) const {
  // A loop without sampled points counts as inside.
  if (other.positionCount <= 0) return true;
  // The box test runs over all points first, so a loop reaching outside is rejected before any
  // polygon test.
  for (int i = 0; i < other.positionCount; ++i) {
    const Vec2<T>& q = positions.items[other.firstPosition + i];
    // Written so that a coordinate that is not a number lies outside.
    if (!(q.x >= box.min.x - tol && q.x <= box.max.x + tol && q.y >= box.min.y - tol && q.y <= box.max.y + tol))
      return false;
  }
  const IntrArr<Vec2<T>, DynamicArray<Vec2<T>>> poly(Interval(firstPosition, positionCount), positions);
  for (int i = 0; i < other.positionCount; ++i) {
    const e_InOutEdge where = IsPntInPolygonFnc(positions.items[other.firstPosition + i], poly, tol);
    if (where == InOutEdge_Out) return false;
    if (where == InOutEdge_Edge && !edgeInside) return false;
  }
  return true;
}

// One scratch buffer per thread: a second call discards what the first caller put in it.
template <class T>
DynamicArray<Vec2<T>>& Loop<T>::Pos2dBuffM_ReAllocMemReset(int n) {
  thread_local DynamicArray<Vec2<T>> buffer;
  buffer.Reset();
  buffer.ReAllocMem(n);
  return buffer;
}

// ------------------------------------------------------------------- Loops

template <class T>
Loops<T>::Loops(const Container<Element<T>>& elems, e_LoopsMode mode, const CSys<T>& cs) : elements(&elems) {
  // Each step reads what the previous one left: branches and point entries, then loops and pieces,
  // then positions and lists. The null argument takes all edges of all elements. Only the address
  // of elems is kept, so the container must outlive this object.
  AllocBranchBPFlat(cs, nullptr);
  AllocLoops(mode);
  AllocIhFlat(cs);
}

// Takes the points of the first element for all of them, so the elements are expected to share one
// Points object. Null when there is no first element.
template <class T>
const Points<T>* Loops<T>::Pts() const {
  if (!elements || elements->count <= 0 || !elements->items[0]) return nullptr;
  return elements->items[0]->points;
}

template <class T>
void Loops<T>::AllocBranchBP(const DynamicArray<SurfEdgTopo>& edges) {
  // Cleared before the early return, so a build without points or edges leaves both lists empty.
  branches.Reset();
  branchPoints.Reset();
  const Points<T>* pts = Pts();
  const int n = edges.count;
  if (!pts || n <= 0) return;
  branches.ReAllocMem(n);
  branchPoints.ReAllocMem(2 * n);
  BuildTables<T>& tables = Tables<T>();
  tables.branchOfCorner.ReAlloc(pts->topo.count);
  tables.pointEntries.ReAlloc(pts->pnt.count);
  for (int j = 0; j < n; ++j) {
    Branch<T> b;
    const Element<T>* el = At(*elements, edges.items[j].elem);
    if (el) {
      b.Alloc(tables.branchOfCorner, tables.pointEntries, *el, edges.items[j], j);
    } else {
      // The branch is added even without an element, so that branches[j] still belongs to
      // edges[j].
      b.id = j;
      b.edge = EdgTopo{edges.items[j].elem, edges.items[j].ih, edges.items[j].edg};
    }
    branches.Add(b, n);
  }
  // A separate pass, because creating a branch clears the table slots of its end points.
  for (int j = 0; j < n; ++j) branches.items[j].CalcPtBranchI(tables.branchOfCorner, *elements);
  for (int j = 0; j < n; ++j) {
    for (const int p : {branches.items[j].startPoint, branches.items[j].endPoint}) {
      // A point shared by several branches is collected once; a non-zero count shows that it is
      // done.
      if (p < 0 || p >= tables.pointEntries.count || tables.pointEntries.items[p].count != 0) continue;
      tables.pointEntries.items[p] =
          BranchP<T>::AllocSurf(branchPoints, tables.branchOfCorner, branches, *elements, *pts, p);
    }
  }
}

template <class T>
void Loops<T>::AllocBranchBPFlat(const CSys<T>& cs, const DynamicArray<SurfEdgTopo>* edges) {
  branches.Reset();
  branchPoints.Reset();
  const Points<T>* pts = Pts();
  if (!pts) return;
  int n = 0;
  if (edges) {
    n = edges->count;
  } else {
    // Counts the edges first, as n both sizes the arrays and limits the loop that creates the
    // branches.
    for (int k = 0; k < elements->count; ++k)
      if (elements->items[k]) n += elements->items[k]->CalcElemEdgCount();
  }
  if (n <= 0) return;
  branches.ReAllocMem(n);
  branchPoints.ReAllocMem(2 * n);
  BuildTables<T>& tables = Tables<T>();
  tables.branchOfCorner.ReAlloc(pts->topo.count);
  tables.pointEntries.ReAlloc(pts->pnt.count);
  if (edges) {
    for (int j = 0; j < n; ++j) {
      Branch<T> b;
      const SurfEdgTopo& e = edges->items[j];
      const Element<T>* el = At(*elements, e.elem);
      if (el) {
        b.Alloc(tables.branchOfCorner, tables.pointEntries, *el, e, j);
      } else {
        b.id = j;
        b.edge = EdgTopo{e.elem, e.ih, e.edg};
      }
      branches.Add(b, n);
    }
  } else {
    for (int k = 0; k < elements->count; ++k) {
      const Element<T>* el = elements->items[k];
      // The loop below visits edge 0 before asking for the next, so an element without edges has
      // to be skipped here.
      if (!el || el->CalcElemEdgCount() <= 0) continue;
      EdgTopo e{k, 0, 0};
      do {
        Branch<T> b;
        b.Alloc(tables.branchOfCorner, tables.pointEntries, *el, SurfEdgTopo{k, e.ih, e.edg, CwAcw_None},
                branches.count);
        branches.Add(b, n);
      } while (el->IterElemEdgFwd(e) && branches.count < n);
    }
  }
  // As in AllocBranchBP, all branches must exist before any is registered at its corners.
  for (int j = 0; j < branches.count; ++j) branches.items[j].CalcPtBranchI(tables.branchOfCorner, *elements);
  for (int j = 0; j < branches.count; ++j) {
    for (const int p : {branches.items[j].startPoint, branches.items[j].endPoint}) {
      if (p < 0 || p >= tables.pointEntries.count || tables.pointEntries.items[p].count != 0) continue;
      tables.pointEntries.items[p] =
          BranchP<T>::AllocFlat(branchPoints, tables.branchOfCorner, branches, *elements, *pts, cs, p);
    }
  }
}

template <class T>
void Loops<T>::AllocLoops(e_LoopsMode mode) {
  loops.Reset();
  pieces.Reset();
  // A branch can be run at most once from each end, so twice the number of branches bounds the
  // pieces and therefore the loops.
  const int cap = 2 * branches.count;
  if (cap <= 0) return;
  loops.ReAllocMem(cap);
  pieces.ReAllocMem(cap);
  // Reads the tables this thread's last build left, so nothing may rebuild them between the branch
  // step and this one.
  const DynamicArray<Interval>& intervals = Tables<T>().pointEntries;
  // A walk marks the entries it leaves by, so each entry belongs to one walk and those still
  // unused start new loops.
  for (int s = 0; s < branchPoints.count; ++s) {
    if (branchPoints.items[s].used) continue;
    Loop<T> l;
    l.AllocFromOpenBranches(pieces, branches, intervals, branchPoints, s);
    // Cleaning happens right after the walk, while the loop's pieces are still the last in the
    // array. In any other mode the loop stays as walked.
    if (mode == LoopsMode_Open) {
      l.ConvertToOpenLoop(pieces);
    } else if (mode == LoopsMode_Remove) {
      l.RemScratches(pieces);
    }
    if (l.firstPiece >= 0 && l.pieceCount > 0) {
      loops.Add(l, cap);
    } else if (l.firstPiece >= 0) {
      // Nothing of the walk is kept: its pieces go with it.
      pieces.ReAlloc(l.firstPiece);
    }
  }
  // Closed branches have no point entries, so the walks above cannot reach them. Each adds two
  // loops, one per direction.
  for (int j = 0; j < branches.count; ++j) {
    if (!branches.items[j].closed) continue;
    for (const e_FwdRev dir : {e_Fwd, e_Rev}) {
      Loop<T> l;
      l.AllocFromClosedBranch(pieces, branches.items[j], dir);
      loops.Add(l, cap);
    }
  }
}

// Stores indices into loops, so the lists must be rebuilt whenever loops change. A loop that is
// neither open nor anticlockwise goes into the hole list.
template <class T>
void Loops<T>::AllocLists() {
  openList.Reset();
  islandList.Reset();
  holeList.Reset();
  for (int i = 0; i < loops.count; ++i) {
    const Loop<T>& l = loops.items[i];
    if (l.open) {
      openList.Add(i, loops.count);
    } else if (l.orientation == CwAcw_Acw) {
      islandList.Add(i, loops.count);
    } else {
      holeList.Add(i, loops.count);
    }
  }
}

// Orientation by group and length, for builds without a plane. Grouping comes first because
// AllocOrient follows its links.
template <class T>
void Loops<T>::AllocIh() {
  Loop<T>::AllocGroups(loops, branches, pieces);
  Loop<T>::AllocOrient(loops);
  AllocLists();
}

template <class T>
void Loops<T>::AllocIhFlat(const CSys<T>& cs) {
  positions.Reset();
  if (elements) {
    int total = 0;
    for (int i = 0; i < pieces.count; ++i) total += pieces.items[i].pointCount;
    // Reserves four positions per edge point as a starting size.
    if (total > 0) positions.ReAllocMem(4 * total);
    for (int i = 0; i < loops.count; ++i) {
      // Fills this loop's positions immediately before the next call reads them to find the
      // direction.
      loops.items[i].AllocPosBB(positions, pieces, *elements, cs);
      loops.items[i].AllocOrientFlat(positions);
    }
  }
  AllocLists();
}

// ---------------------------------------------------------- point records

template <class T>
ObjectArray<SurfPntTopo>& Pnt<T>::SurfPtM_Reset() {
  thread_local ObjectArray<SurfPntTopo> list;
  // Only the count is reset, so the list keeps its storage. Whoever still holds corners from an
  // earlier call on this thread loses them.
  list.count = 0;
  return list;
}

// The template bodies live in this source file, so other sources can link only against the scalar
// types instantiated with this macro.
#define ZARVO_LOOPS(T)                                                                                     \
  template struct Branch<T>;                                                                              \
  template struct BranchP<T>;                                                                             \
  template struct Loop<T>;                                                                                \
  template class Loops<T>;                                                                                \
  template void SurfPntTopo::CalcPntPtConnectedAcw<T>(ObjectArray<SurfPntTopo>&, const Points<T>&,        \
                                                      const Container<Element<T>>&, int);                 \
  template ObjectArray<SurfPntTopo>& Pnt<T>::SurfPtM_Reset();

ZARVO_LOOPS(double)
ZARVO_LOOPS(float)
