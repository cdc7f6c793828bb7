#pragma once
// CutCurve<T>: the cut state of one curve, a cut list per segment made on
// first use: curve-against-curve cuts, the point-in-region test of a closed
// curve, and the division of the curve at its cuts into new curves.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/math/PAxis.h"
#include "geometry/cuts/CutSegLeg.h"

template <class T>
class BaseCurve;
template <class T>
class Points;

// Bits of the division flags.
enum f_CutCurFlag : std::int32_t {
  CutCurFlag_None = 0,
  CutCurFlag_Pieces = 1,  // every piece between two cuts becomes a curve of its own
  CutCurFlag_SegId = 2,   // output segments take their source segment's index as id
};

// Box tests compare the two components xpaxis/ypaxis of the axis (X only
// for the free views 6 and 7); boxes within tol count as touching.
template <class T>
class CutCurve {
 public:
  const BaseCurve<T>* curve = nullptr;  // not owned; outlives the state
  Container<CutSegLeg<T>> segCuts;      // slot i: list of segment i, made on first use

  explicit CutCurve(const BaseCurve<T>& c);
  CutCurve(const CutCurve&) = delete;
  CutCurve& operator=(const CutCurve&) = delete;

  // The list of segment i, made when missing; null for i outside the curve.
  CutSegLeg<T>* CutSegDefer(int i);
  // The neighbours' lists as they stand (closed curves wrap around).
  CutSegLeg<T>* PrevNCutSegP(int i) const;
  CutSegLeg<T>* NextNCutSegP(int i) const;

  // Adds cut to segment i's list and drops end cuts its neighbours repeat.
  void AddCutThreshold(const SegCutLeg<T>& cut, int i, T tol);
  // Every segment pair whose boxes touch is intersected; a state against
  // itself searches its own curve (joints are no crossings).
  void CutCurveBB(Container<Index>& indices, CutCurve& other, e_PAxis axis, T tol);
  // P strictly inside the closed curve seen along axis (odd crossings of a
  // probe from P beyond the box). Open curves, points outside the box and
  // points on the boundary (within tol) give false. This state keeps the
  // probe's cuts: use a fresh one per test.
  bool IsPntInsideBB(const Vec3<T>& p, e_PAxis axis, T tol);
  // The start of c's first segment inside; false for no segment.
  bool IsCurveInsideBB(const BaseCurve<T>& c, e_PAxis axis, T tol);
  // Appends the pieces as new open curves over points; out must be empty.
  // Without CutCurFlag_Pieces a closed curve's piece through its closing
  // joint comes first and whole.
  void Divide(Points<T>& points, Container<BaseCurve<T>>& out, int flags, T tol);
};

// Whether p lies inside the region of loops seen along axis: loop 0 the
// outline (p within its box widened by tol, and inside it), every further
// loop a hole that must not hold p. No loops: false.
template <class T>
bool IsPntInsideCurLoopsFnc(const Vec3<T>& p, const Container<BaseCurve<T>>& loops, e_PAxis axis, T tol);
