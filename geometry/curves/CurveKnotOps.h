#pragma once
// Knot insertion into and knot removal from a control-point array and its
// knot vector, without changing the curve (insertion) or by the removal
// formulas of The NURBS Book (Piegl and Tiller, 2nd ed.): A5.1 with one
// insertion, and the control-point update of A5.8 without its tolerance
// test. Closed (periodic) vectors stay periodic: the repeated points at the
// end of the array and the outer knots are rewritten where an operation
// touches them.
//
// Only coordinates take part in the arithmetic (positions, or homogeneous
// coordinates for weighted points); a recomputed point loses its point
// reference, points moved or copied whole keep theirs. Neither operation
// reports failure: callers keep insertion parameters inside the range
// (U[p], U[K-1-p]) (closed: [U[p], U[K-1-p]]) and below full multiplicity,
// and removal indexes strictly inside the vector. Reentrant; scratch on the
// stack.

#include <cstdint>

#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/ObjectGrid.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"

// What knot removal changes.
using f_RemKnotFlag = std::int32_t;
enum : std::int32_t {
  RemKnotPoints = 1,  // control points rewritten and compacted
  RemKnotKnots = 2,   // the knot taken out of the vector
};

// For i from count - 1 down to at + by: a[i] = a[i - by] (whole points); the
// `by` places from `at` keep their old contents. Nothing when the count is
// not above at + by. The caller appends the `by` new items first.
template <class P>
void ArrayShiftRightEnd(ObjectArray<P>& a, int at, int by);

// Inserts u once into U and the matching control point into pts (one more of
// each); growth is the growth step of both arrays (callers pass the number
// of knots they are about to insert). Inserting a value equal to a knot
// raises its multiplicity. pts holds PntP or PntPw references.
template <class T, class P>
void InsertCurKnotFnc(ObjectArray<P>& pts, BKnot<T>& U, bool closed, const T& u, int growth);

// Removes the knot U[r] of multiplicity s num times (every caller removes one
// simple knot: s = num = 1) and returns num; num <= 0 returns 0 and changes
// nothing. No distance test: a knot that was not removable changes the
// shape; which knots may go is the caller's choice. A is a control-point
// array (ObjectArray of PntP or PntPw; its count drops by num) or a grid
// view (GridMArrayU/GridMArrayV over an ObjectGrid; the grid keeps its
// dimensions and the caller drops the stale last line after all lines are
// done). On a closed vector the repeated points are rewritten within the
// lines the caller keeps: the view counts as num shorter than its grid.
template <class T, class A>
int RemoveCurvKnotFnc(A& pts, BKnot<T>& U, int r, int s, int num, f_RemKnotFlag flags);

// Shared with the surface knot operations, which run the same steps per
// line of a net.

// The repeated points of a closed line of M points (its last p repeat the
// first p) after points c0 .. c1 changed: each changed point is copied whole
// onto its twin. Indexes outside 0 .. M - 1 are skipped.
template <class A>
void WrapClosedCopies(A& line, int c0, int c1, int p, int M) {
  const int n = M - p;
  if (n <= 0) return;
  for (int c = c0; c <= c1; ++c) {
    if (c < 0 || c >= M) continue;
    if (c < p) line[n + c] = line[c];
    if (c >= n) line[c % n] = line[c];
  }
}

// Whether a change from knot span c on lies within the first or the last p
// spans of a closed vector of K knots, where the outer knots depend on it.
inline bool TouchesPeriodicEnds(int c, int p, int K) { return c < p || K - 3 - c - 2 * p < p; }

// The 2p outer knots of a closed vector continued from its interior with the
// period U[K-1-p] - U[p].
template <class T>
void RefreshPeriodicKnots(BKnot<T>& U);

