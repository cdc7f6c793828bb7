#pragma once
// CurTopo: which segment ends of which curves lie on each point of a curve
// set, and what that makes of the point (a free end, a joint of one curve,
// the meeting of two curves, a branch). Joining builds one over the set's
// curves to find where curves must split and where two curves can become
// one, and keeps it current as it removes and adds curves.
//
// Only the first and last control points of segments are recorded; interior
// control points of NURBS segments stay PntCurTopo_None. A segment end
// naming a point outside the point count given to Alloc is left out (it has
// no list to live in), so the answers only ever index the lists they have.
// The container of curves is not owned; empty slots are skipped.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "geometry/curves/Cur.h"

// What meets at a point of the set.
enum e_PntCurTopo : int {
  PntCurTopo_None = 0,          // no segment end
  PntCurTopo_Free = 1,          // one end: a free end
  PntCurTopo_TwoCurs = 2,       // two ends of different curves
  PntCurTopo_Joint = 3,         // two ends of the same curve
  PntCurTopo_JointLoop = 4,     // two ends of the same curve whose other ends are one point too
  PntCurTopo_Branch = 5,        // three or more ends
};

template <class C, class S>
class CurTopo {
 public:
  Container<C>* curves;                  // not owned
  Container<DynamicArray<CSP>> ends;     // one list per point
  DynamicArray<e_PntCurTopo> flags;      // one per point

  // Records every curve of curves over pointCount points.
  CurTopo(Container<C>& curves, int pointCount);
  CurTopo(const CurTopo&) = delete;
  CurTopo& operator=(const CurTopo&) = delete;
  virtual ~CurTopo();

  // One empty list per point, every curve recorded, every flag computed.
  // A negative count counts as 0.
  void Alloc(int pointCount);
  // The first and last ends of every segment of the curve recorded; flags
  // are not refreshed. Nothing for an index naming no curve.
  void AddCur(int curve);
  // Every entry naming the curve removed from the lists of its segments'
  // end points; with refresh, the flags of those points recomputed.
  void RemoveCur(int curve, bool refresh);
  // The flags of every control point of every segment of the curve.
  void RefreshCurPntsFlag(int curve);
  // The flag of one point from its list; nothing for a point outside.
  void RefreshPntFlag(int point);
  // The point at the other end of the segment the entry names; -1 when the
  // entry names no segment.
  int CalculateOppositeSegPnt(const CSP& end) const;
  // Where the curve must split into separate curves: before every interior
  // joint whose two segments name different points, or whose point is a
  // loop joint or a branch. True, with one interval per run appended to
  // paths, when there is at least one split; false, paths untouched,
  // otherwise (a closed curve's closing joint is never examined).
  bool CalculatePaths(DynamicArray<Interval>& paths, int curve);

 private:
  const S* SegAt(int curve, int seg) const;
  void AddEnd(int point, const CSP& end);
};
