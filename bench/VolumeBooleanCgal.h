#pragma once
// The peer side of the volume boolean and clone area benchmarks: CGAL's
// corefinement booleans and its clip on triangle meshes given as flat
// arrays, in their own translation unit (bench/VolumeBooleanCgal.cpp) so the
// corefinement's templates are compiled once. Without CGAL the functions
// are not built.

#include <array>
#include <vector>

struct TriMesh {
  std::vector<std::array<double, 3>> points;
  std::vector<std::array<int, 3>> tris;
};

// 1 union, 2 a minus b, 3 intersection. The result's volume, or a negative
// value when CGAL reports a failure (or throws).
double CgalBooleanVolume(const TriMesh& a, const TriMesh& b, int mode);

// Every mesh clipped by the closed clipper (Polygon_mesh_processing::clip
// with clip_volume off), the clipper built once and left as it is, as a
// clone builds its slab once for all its copies; with measure, the sum of
// the kept areas (0 without). A negative value when CGAL reports a failure
// (or throws).
double CgalClipEach(const std::vector<TriMesh>& meshes, const TriMesh& clipper, bool measure);
// The mesh with every cutter subtracted in turn, each result into a fresh
// mesh that then stands for the mesh; the last one's volume, or a negative
// value when CGAL fails.
double CgalSubtractInTurn(const TriMesh& mesh, const std::vector<TriMesh>& cutters);
