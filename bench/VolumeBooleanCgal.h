#pragma once
// The peer side of the volume boolean benchmark: CGAL's corefinement
// booleans on triangle meshes given as flat arrays, in their own
// translation unit (bench/VolumeBooleanCgal.cpp) so the corefinement's
// templates are compiled once. Without CGAL the functions are not built.

#include <array>
#include <vector>

struct TriMesh {
  std::vector<std::array<double, 3>> points;
  std::vector<std::array<int, 3>> tris;
};

// 1 union, 2 a minus b, 3 intersection. The result's volume, or a negative
// value when CGAL reports a failure (or throws).
double CgalBooleanVolume(const TriMesh& a, const TriMesh& b, int mode);

// The mesh with every cutter subtracted in turn, each result into a fresh
// mesh that then stands for the mesh; the last one's volume, or a negative
// value when CGAL fails.
double CgalSubtractInTurn(const TriMesh& mesh, const std::vector<TriMesh>& cutters);
