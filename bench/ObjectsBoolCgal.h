#pragma once
// The peer side of the object write-back and curve boolean benchmarks, in
// its own translation unit (bench/ObjectsBoolCgal.cpp) so that CGAL's
// corefinement and planar Boolean templates are compiled once. Without
// CGAL the functions are not built.

#include <array>
#include <memory>
#include <vector>

#include "bench/VolumeBooleanCgal.h"

// The base (a flat triangle mesh) extruded along dir (extrude_mesh, turned
// to face out), then subtracted from the volume (corefine_and_compute_
// difference). The result's volume, or a negative value when CGAL fails.
double CgalExtrudeSubtractVolume(const TriMesh& volume, const TriMesh& base, const double dir[3]);
// The same prism intersected with the volume
// (corefine_and_compute_intersection).
double CgalExtrudeIntersectVolume(const TriMesh& volume, const TriMesh& base, const double dir[3]);

// The mesh split along its crossings with the splitter mesh
// (Polygon_mesh_processing::split, which leaves the pieces as separate
// components); the number of faces of the result, or a negative value when
// CGAL fails. With out given, the result's points and triangles.
long CgalSplit(const TriMesh& mesh, const TriMesh& splitter, TriMesh* out);

// A planar polygon set holding axis rectangles, for the union of one more.
class CgalRectSet {
 public:
  // Each rectangle {x0, y0, x1, y1}.
  explicit CgalRectSet(const std::vector<std::array<double, 4>>& rects);
  ~CgalRectSet();
  // A copy of the set joined with r; the total length of the result's
  // outer and hole boundaries (computed only when asked).
  double JoinCopy(const std::array<double, 4>& r, bool measure) const;
  // The edit as it costs what it touches: a set of only the rectangles
  // whose boxes meet r's (found by a plain scan), joined with r and its
  // outlines taken out; with measure the result's boundary length plus the
  // perimeters of the others, else the number of outlines; in touched the
  // number joined.
  double JoinTouched(const std::array<double, 4>& r, bool measure, int* touched) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};
