#pragma once
// Degree elevation of a B-spline curve without changing its shape: The NURBS
// Book (Piegl and Tiller, 2nd ed.) A5.9, Bezier extraction, elevation of
// every Bezier piece and knot removal back to the input continuity. Segments
// call it on a clone, surfaces once per row or column of their net.
//
// Q and Uh receive the same curve at degree ph (the new degree itself, not
// the increment; p < ph <= 3, and U a valid vector of degree p); Pw and U are
// not changed. Q and Uh are filled by growing and never truncated, so they
// must be empty or already hold the result's size (a surface reuses them for
// every line). Only coordinates take part in the arithmetic; new points are
// references without a point. The first point is a whole copy of the
// input's first point, and on an open (clamped) vector so is the last, so
// the end point is bit-identical and keeps its reference. A closed
// (unclamped) vector is elevated as if clamped at U[0] and at the end of its
// range U[K-1-p]: the output starts and ends clamped there, and its last
// point is not copied. Knots are compared exactly.
// Reentrant; fixed scratch on the stack.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"

template <class T>
void DegreeElevateSeg(ObjectArray<PntP<T>>& Q, BKnot<T>& Uh, const ObjectArray<PntP<T>>& Pw,
                      const BKnot<T>& U, int ph);
template <class T>
void DegreeElevateSeg(ObjectArray<PntPw<T>>& Q, BKnot<T>& Uh, const ObjectArray<PntPw<T>>& Pw,
                      const BKnot<T>& U, int ph);
template <class T>
void DegreeElevateSeg(DynamicArray<PntP<T>>& Q, BKnot<T>& Uh, const DynamicArray<PntP<T>>& Pw,
                      const BKnot<T>& U, int ph);
template <class T>
void DegreeElevateSeg(DynamicArray<PntPw<T>>& Q, BKnot<T>& Uh, const DynamicArray<PntPw<T>>& Pw,
                      const BKnot<T>& U, int ph);
template <class T>
void DegreeElevateSeg(DynamicArray<Vec3<T>>& Q, BKnot<T>& Uh, const DynamicArray<Vec3<T>>& Pw,
                      const BKnot<T>& U, int ph);
template <class T>
void DegreeElevateSeg(DynamicArray<Vec4<T>>& Q, BKnot<T>& Uh, const DynamicArray<Vec4<T>>& Pw,
                      const BKnot<T>& U, int ph);
