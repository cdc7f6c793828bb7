#pragma once
// CutSegLeg<T>: the cuts of one segment, sorted by parameter, with the
// bubble-piece lists of its iso ranges and the intersection searches that
// tie the cuts of two segments together through a shared Index.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/Bubble2Pnt.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Range.h"
#include "foundation/ownership/Index.h"
#include "geometry/curves/SegCutLeg.h"

template <class T>
class BaseSegment;

// A bound on the work of the curve searches that share it (the pieces of
// curves multiply with every division round; two lines cost one test and
// spend nothing). A search spends a unit for every range pair it meets,
// every piece of every division round, every piece pair it tries and every
// refinement step, and stops once the bound is spent: its caller must then
// take the crossings it has as incomplete.
struct SearchBudget {
  long left = 0;
  explicit SearchBudget(long units) : left(units) {}
  bool Spent() const { return left <= 0; }
  // False once the units leave nothing.
  bool Spend(long units) {
    left -= units;
    return left > 0;
  }
};

// Proximity of positions is per component and strict (|d| < tol on x, y and
// z); parameters count as one when they differ by less than 0.0001. End
// parameters are compared exactly: the end snap writes them exactly.
template <class T>
class CutSegLeg {
 public:
  BaseSegment<T>* seg = nullptr;          // not owned; outlives the list
  DynamicArray<Range<T>> isoRanges;       // the segment's iso parameter ranges
  DynamicArray<T> minRadius;              // per range: smallest piece radius
  Container<SegCutLeg<T>> cuts;           // sorted by t
  Container<Container<Bubble2Pnt<T>>> pieces;  // per range: its pieces
  // Not owned; null: the searches of this list are bounded only by their
  // own caps. The searches this list runs (as the one whose member is
  // called) spend from it.
  SearchBudget* budget = nullptr;

  explicit CutSegLeg(const BaseSegment<T>& s);
  // As above; the segment's bubble is rebuilt from its box for axis when it
  // was built for another axis.
  CutSegLeg(BaseSegment<T>& s, e_PAxis axis);
  CutSegLeg(const CutSegLeg&) = delete;
  CutSegLeg& operator=(const CutSegLeg&) = delete;

  void Alloc();

  // Snaps a cut near the start or end onto the exact end (no link), merges
  // it into an existing cut at the same place (within tol, parameter within
  // 0.0001), else inserts a copy sharing its link in front of the first cut
  // with a parameter not below its own. Answers the index of the cut that
  // stands for it; -1 (nothing added) for a non-finite parameter or position.
  int AddCutThresh(const SegCutLeg<T>& cut, T tol);
  // A cut at t with the segment's point there, no link.
  int AddCutThresh(T t, T tol);
  // Appends a copy unchecked and unsorted.
  void AddCutRaw(const SegCutLeg<T>& cut, int growth);
  // Drops the start and end cuts that duplicate the neighbours' joint cuts
  // (a null neighbour counts as a duplicate); nothing for locked or closed
  // segments.
  void ReduceDupliciteStartEndCuts(const CutSegLeg* prev, const CutSegLeg* next);
  // Keeps the cuts whose Index is shared with at least one other cut.
  void RemoveNotSharedCuts();
  // Follows a reversal of the segment: order and parameters mirrored.
  void Reverse();
  void CalcUk(DynamicArray<T>& out) const;

  // Intersections with other; each new crossing appends one Index to
  // indices. chain: both segments belong to one chain, so their joints are
  // no crossings. Axis 0..5 compares in that view's plane, 6 and 7 in space.
  // Answer: the number of crossings recorded.
  int IntersectSeg(Container<Index>& indices, CutSegLeg& other, bool chain, e_PAxis axis, T tol);
  int IntersectCurSeg(Container<Index>& indices, CutSegLeg& other, bool chain, e_PAxis axis, T tol);
  int IntersectCurSegRange(Container<Index>& indices, CutSegLeg& other, bool chain, int rangeA,
                           int rangeB, e_PAxis axis, T tol);
  int IntersectLineSeg(Container<Index>& indices, CutSegLeg& other, bool chain, e_PAxis axis, T tol);

  // Whether the ray crosses the segment, as seen along axis, and on the
  // given side: hit = the crossing nearest the ray's origin. side None takes
  // any crossing; Cw / Acw only one where the segment, followed forward,
  // passes the ray's origin on that side. The segment's bubble is built for
  // axis first when it is not built. This list keeps the cut made at the
  // crossing. The ray's direction scales the probe: pass a unit one.
  bool IntersectRay2D(Vec3<T>& hit, BRay<T>& ray, e_CwAcw side, e_PAxis axis, T tol);

  // Piece lists of range r (see BubblePieces.h).
  void InitializeBubles(int r, e_PAxis axis);
  void DivideBubbles(int r);
  static void ReduceBubbles(CutSegLeg& a, int ra, CutSegLeg& b, int rb, e_PAxis axis);
  void SortBubbles(int r);

 private:
  // Ties the cuts ia of this list and ib of other to one Index.
  static void Tie(Container<Index>& indices, SegCutLeg<T>& a, SegCutLeg<T>& b);
};
