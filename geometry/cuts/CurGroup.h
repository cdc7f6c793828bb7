#pragma once
// CurGroup: one group of a network of curves seen in a principal view. From
// a list of curves it gathers those connected (end to end, within tol) to
// the first listed one, and finds either the group's one open curve, or the
// outer outline loop of the network and the loops of the regions it divides
// the view plane into. The curve-group list of a curve set builds one group
// after another until every curve is used.
//
// Contracts:
// - The view is one of the principal views 0..5 (e_PAxis); positions are
//   compared in the two world components xpaxis[view] and ypaxis[view], no
//   sign applied, and "anticlockwise" means anticlockwise in those
//   coordinates. A view outside 0..7 gathers nothing (the first listed
//   curve only leaves the list).
// - Alloc always takes at least the first entry out of a non-empty list.
//   An entry naming no curve of the container, or a curve that is not valid
//   (no segment, or a segment of fewer than two control points), leaves the
//   group empty and is only removed from the list.
// - Every walk is bounded: the outline stops at twice the working-curve
//   count of segments or the square of that count of queued starts, an
//   inner loop at twice the count of segments and the inner loops at twice
//   the count of loops. A bad network (zero-length curves, curves seen
//   edge-on, NaN positions) therefore still ends, with loops that may be
//   incomplete; an inner walk that does not close is dropped.
// - The results are copies over each result set's own points; the input
//   container is not changed.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BRay.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "geometry/mesh/Curs.h"

// A curve end: working curve index, end 0 (start) or 1 (end).
struct st_CURPNT {
  std::int32_t cur = -1;
  std::int32_t end = 0;

  bool operator==(const st_CURPNT& o) const { return cur == o.cur && end == o.end; }
  bool operator!=(const st_CURPNT& o) const { return !(*this == o); }
};

// The start entry of the outline and the queue of inner-loop starts.
struct st_StartSeg {
  st_CURPNT start;
  DynamicArray<st_CURPNT> queue;
};

// Per working curve: its ends, the ends of other curves meeting them and the
// walk flags.
struct st_CGCUR {
  // Flag bits.
  static constexpr std::int32_t kOutlineOnce = 1 << 0;
  static constexpr std::int32_t kOutlineTwice = 1 << 1;
  static constexpr std::int32_t kInner = 1 << 2;
  static constexpr std::int32_t kInnerFwd = 1 << 3;  // walked start to end
  static constexpr std::int32_t kInnerRev = 1 << 4;  // walked end to start
  static constexpr std::int32_t kQueued = 1 << 5;

  // Both rays start at the end and point into the curve.
  BRay<double> sRay;
  BRay<double> eRay;
  // Towards the point at the first (last) inner control point's iso
  // parameter; zero for a segment of fewer than three control points.
  Vec3<double> sInner;
  Vec3<double> eInner;
  // Other ends at this start (end); anticlockwise from this end's own
  // direction once sorted.
  DynamicArray<st_CURPNT> sInc;
  DynamicArray<st_CURPNT> eInc;
  std::int32_t flags = 0;

  const BRay<double>& Ray(int end) const { return end == 0 ? sRay : eRay; }
  const Vec3<double>& Inner(int end) const { return end == 0 ? sInner : eInner; }
  DynamicArray<st_CURPNT>& Inc(int end) { return end == 0 ? sInc : eInc; }
  const DynamicArray<st_CURPNT>& Inc(int end) const { return end == 0 ? sInc : eInc; }
};

class CurGroup {
 public:
  Curs openCurs;   // the group's curve when it is one open curve
  Curs oloops;     // one curve: the outer loop of the network
  Curs iloops;     // one closed curve per region loop
  bool allocated = false;
  std::int32_t view = -1;
  BBox<double> box;                // of the gathered curves
  Curs work;                       // gathered, joined, then one-segment curves
  Container<st_CGCUR> cgcur;       // one record per working curve
  st_StartSeg start;
  std::int32_t queuePos = 0;       // next queue entry for an inner loop

  CurGroup() = default;
  // The allocated flag, the three result sets, the view and the box.
  CurGroup(const CurGroup& src);
  CurGroup& operator=(const CurGroup&) = delete;
  ~CurGroup();

  // Gathers the curves connected to the curve list[0] names, removing
  // their entries from list (the last entry taking each freed place), and
  // computes the results. See the contracts above.
  void Alloc(DynamicArray<int>& list, Container<Cur>& curves, e_PAxis view, double tol);
  // Empties the results and the working state when allocated.
  void Reset();

  // ------------------------------------------------------ steps of Alloc

  void cgcurSEGInitialize(double tol);
  void sortSEGnormsACW();
  void findStartSegPnt();
  void findOutlineLoop(double unused);
  void findInlineLoops(double unused);
  void setSEGinidenceItself(int i, double tol);
  void setSEGinidence(int i, int k, double tol);

 private:
  // The working-curve count as the walks' bounds read it.
  int WorkCount() const { return cgcur.count; }
};
