#pragma once
// What the railing builder's sources share: small chain helpers and the
// keeper of the first fault met.

#include "foundation/math/Vec.h"
#include "objects/railings/RailingObj.h"

namespace railing_detail {

// One degree: straight runs that continue each other within it become one
// rail piece; joints that turn by no more than it are not corners.
inline constexpr double kOneDeg = 0.017453292519943295;

// Appends s (owned from now on; null appends nothing).
void Append(Container<BaseSegment<double>>& c, BaseSegment<double>* s);
// Control point i's position.
Vec3<double> Cp(const BaseSegment<double>& s, int i);
// Every control point and weight finite.
bool IsFiniteSeg(const BaseSegment<double>& s);
// The diagonal of the box of the control points (0 for none).
double CpExtent(const BaseSegment<double>& s);
// The summed lengths of the segments (their arc-length tables built).
double ChainLength(const Container<BaseSegment<double>>& c);
// Some joint of the group (the closing one too when it closes within tol)
// turns back by more than 179 degrees, in space or in the plane across up.
// A joint where a tangent is zero is not judged.
bool IsFolded(const Container<BaseSegment<double>>& group, const Vec3<double>& up, double tol);

struct Faults {
  e_RailingFault first = RailingFault_None;
  void Keep(e_RailingFault f) {
    if (first == RailingFault_None) first = f;
  }
};

}  // namespace railing_detail
