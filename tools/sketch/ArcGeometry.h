#pragma once
// The apex of the two tangents of an arc: the point where the tangent at one
// end meets the tangent at the other end of the circle that touches a given
// line at one end.

#include "foundation/math/Vec.h"

// apex := the point of the line through a with direction b - a that is as far
// from a as from c. False, apex untouched, when two of a, b, c are exactly
// equal, or when the direction is square to c - a (the two tangents are
// parallel and never meet).
bool completeIsoscelesTriangleC_AC(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c,
                                   Vec3<double>& apex);
// The same along the direction a - b (on the side of a away from b).
bool completeIsoscelesTriangleC_CA(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c,
                                   Vec3<double>& apex);

// Whether a, b, c lie on one line: |(b - a) x (c - a)| is at most 1e-12 of
// |b - a| |c - a| (true when two of them coincide). Points a hair off a
// line are taken as on it: the circle through them would be 1e12 times
// their spread.
bool IsOnOneLine(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c);
