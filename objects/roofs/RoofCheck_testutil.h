#pragma once
// The invariants a solved roof must meet, for the tests and the fuzz
// target: every face a closed loop on the plane of its footprint edge at the
// pitch, facing up; the faces and the footprint together closed (every edge
// twice, once each way); the faces' plan areas of one sign, summing to the
// footprint's.

#include <string>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/mesh/Polys.h"

namespace roof_check {

// outline: the footprint's point indices in polys, anticlockwise in plan.
// tol: the allowed error in heights and plan distances, times the
// footprint's size (at least 1), and of the area sum, relative. The first
// broken invariant, or an empty text.
std::string CheckRoof(const Polys& polys, const std::vector<int>& outline, double pitch, const CSys<double>& cs,
                      double tol);

}  // namespace roof_check
