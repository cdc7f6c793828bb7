#pragma once
// Plain functions on a closed 2-D loop of points (the last point joins the
// first), used to tell the winding of curve loops laid into a plane.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/Vec.h"

// The winding from the summed signed turning angles at every point: 1
// (anticlockwise) for a positive sum, 0 (clockwise) for a negative one, -1
// for fewer than 3 points or no turning at all. A step of length 1e-10 or
// less does not turn.
template <class T>
e_CwAcw CalcAcwLoopOrient2dFnc(const DynamicArray<Vec2<T>>& loop);

// Removes, in place, repeated points and spikes that run out to a point and
// straight back. A loop that shrinks to two points or fewer ends empty (its
// second point counts as a spike back to the first); fewer than two points
// are left as they are.
template <class T>
void ShrinkArrayScratchLoop(DynamicArray<Vec2<T>>& loop);
