#pragma once
// What the railing builder's sources share: small chain helpers and the
// keeper of the first fault met.

#include "foundation/math/Vec.h"
#include "objects/railings/RailingObj.h"
#include "tools/legacy/SectionSweep.h"

namespace railing_detail {

// One degree: straight runs that continue each other within it become one
// rail piece; joints that turn by no more than it are not corners.
inline constexpr double kOneDeg = 0.017453292519943295;

// Appends s (owned from now on; null appends nothing).
void Append(Container<BaseSegment<double>>& c, BaseSegment<double>* s);
// Control point i's position.
Vec3<double> Cp(const BaseSegment<double>& s, int i);
// The sweeps' segment checks.
using ::CpExtent;
using ::IsFiniteSeg;
// The summed lengths of the segments (their arc-length tables built).
double ChainLength(const Container<BaseSegment<double>>& c);

// Lifts a piece made in plan back to the heights of its source segment:
// its first and last control points to the source's first and last along
// k, the inner ones in proportion (MoveK); the box refreshed.
void LiftToSource(BaseSegment<double>& piece, const BaseSegment<double>& src, const Vec3<double>& k);

struct Faults {
  e_RailingFault first = RailingFault_None;
  void Keep(e_RailingFault f) {
    if (first == RailingFault_None) first = f;
  }
};

}  // namespace railing_detail
