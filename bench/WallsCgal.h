#pragma once
// The peer side of the wall drilling benchmark, in its own translation unit
// (bench/WallsCgal.cpp) so that CGAL's corefinement is compiled once more
// only here. Without CGAL the function is not built.

#include <vector>

#include "bench/VolumeBooleanCgal.h"

// The wall with every drill subtracted in turn, in place
// (corefine_and_compute_difference); the result's volume, or a negative
// value when CGAL fails.
double CgalDrillInTurn(const TriMesh& wall, const std::vector<TriMesh>& drills);
