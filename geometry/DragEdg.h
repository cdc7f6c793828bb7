#pragma once
// Dragging a straight edge by one of its points: the whole edge along, or one
// end turned about the other. What a drag of a line or a two-point curve
// segment does to its ends.

#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"

// d = target - (p0 + t (p1 - p0)); both points move by d: in a free or
// perspective view (axis 6, 7) in space, in an axis view only in the view's
// two in-plane coordinates.
template <class T>
void DragEdgDualPnt(Vec3<T>& p0, Vec3<T>& p1, T t, const Vec3<T>& target, e_PAxis axis);

// The end nearer t (p1 for t > 0.5, else p0) turns about the other towards
// target, keeping the edge's length; in an axis view the direction's depth
// component (coordinate axis mod 3) is first the edge's own. Answers the
// index of the moved end (1 or 0). A zero direction leaves the end where the
// unit direction puts it (at the fixed end).
template <class T>
int DragEdgSinglePnt(Vec3<T>& p0, Vec3<T>& p1, T t, const Vec3<T>& target, e_PAxis axis);
