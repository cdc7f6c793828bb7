#pragma once
// The curve of the line server's build: whether the clicked chain is
// closed, and the polyline, weighted NURBS curve or interpolating cubic
// spline made from its exported positions. Kept apart from the server's
// host callbacks so the geometry can be checked on its own.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/VectorArray.h"

class Curs;

// The output kinds of the option "Mode".
enum : int { kLineModeLine = 0, kLineModeCurve = 1, kLineModeSpline = 2 };

// Whether the curve is closed: a locked chain always; an unlocked one when
// the boolean needs an area (curves with add, sub in either geometry, or
// polygons with int) and it has at least 3 points; otherwise not. Only the
// flag changes: closing adds the segment back to the first point itself,
// so no copy of the first point is appended (it would make a closing
// segment of length 0).
bool LineIsClosed(bool locked, int curPolBoolean, int curBoolean, int pointCount);

// Appends the curve of mode to out, with the sketch colour: a polyline
// (Line), a NURBS curve of the positions as control points with their
// weights and degree (Curve; weights of 0 or less read as 1), or a cubic
// spline through the positions at chord-length parameters (Spline; with
// smoothEnds on an open chain of more than 3 points first gets an extra
// point next to each end). iso receives, for a Curve whose first curve in
// out has exactly one segment, the curve point at the iso parameter of each
// of its control points; it is not emptied here. Nothing is appended for
// an unknown mode, for fewer than 2 positions, for coordinates that are
// not finite, or for a spline whose chord-length parameters cannot be
// computed (all positions at one place). The index of the new curve, or -1.
int LineMakeCurve(Curs& out, const VectorArray<Vec3<double>, double>& pos, DynamicArray<double>& weights,
                  bool closed, int mode, int degree, bool smoothEnds, int colour,
                  VectorArray<Vec3<double>, double>& iso);
