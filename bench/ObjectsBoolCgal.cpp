// CGAL's peers of the object operations, in their fastest documented
// set-ups: corefinement on Surface_mesh over the exact-predicates,
// inexact-constructions kernel; the planar Boolean set operations on
// Polygon_set_2 over the exact-constructions kernel they require.

#include "bench/ObjectsBoolCgal.h"

#ifdef ZARVO_HAVE_CGAL
#include <cmath>

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/extrude.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_set_2.h>
#include <CGAL/Surface_mesh.h>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

using EK = CGAL::Exact_predicates_exact_constructions_kernel;
using Polygon = CGAL::Polygon_2<EK>;
using PolygonSet = CGAL::Polygon_set_2<EK>;

// Copies the flat arrays into a mesh. Triangles refer to points by position, so v turns each
// position into the handle add_vertex gave. Points with equal coordinates stay separate vertices,
// so triangles are joined only where they share an index.
void Build(Mesh& m, const TriMesh& t) {
  std::vector<Mesh::Vertex_index> v;
  v.reserve(t.points.size());
  for (const auto& p : t.points) v.push_back(m.add_vertex(K::Point_3(p[0], p[1], p[2])));
  for (const auto& f : t.tris) m.add_face(v[f[0]], v[f[1]], v[f[2]]);
}

// Corners run counterclockwise when x0 < x1 and y0 < y1, the orientation the set operations
// require of an outer boundary: {0, 0, 2, 1} gives (0,0), (2,0), (2,1), (0,1).
Polygon Rect(const std::array<double, 4>& r) {
  Polygon p;
  p.push_back(EK::Point_2(r[0], r[1]));
  p.push_back(EK::Point_2(r[2], r[1]));
  p.push_back(EK::Point_2(r[2], r[3]));
  p.push_back(EK::Point_2(r[0], r[3]));
  return p;
}

// Squared lengths are exact; the root is taken in double, because the exact kernel's number type
// has no square root.
double Perimeter(const Polygon& p) {
  double l = 0;
  for (auto e = p.edges_begin(); e != p.edges_end(); ++e) l += std::sqrt(CGAL::to_double(e->squared_length()));
  return l;
}

}  // namespace

namespace {

// Corefinement refines both operands in place, so it works on local meshes and the caller's arrays
// stay unchanged. Any exception becomes -1, as does a result CGAL cannot build.
double ExtrudeBoolean(const TriMesh& volume, const TriMesh& base, const double dir[3], bool subtract) {
  try {
    Mesh mv, mb, prism, out;
    Build(mv, volume);
    Build(mb, base);
    PMP::extrude_mesh(mb, prism, K::Vector_3(dir[0], dir[1], dir[2]));
    // Which way the prism faces depends on dir against the base's winding. An inward-facing prism
    // would stand for the space outside it and swap the meaning of the boolean.
    if (!PMP::is_outward_oriented(prism)) PMP::reverse_face_orientations(prism);
    const bool ok = subtract ? PMP::corefine_and_compute_difference(mv, prism, out)
                             : PMP::corefine_and_compute_intersection(mv, prism, out);
    if (!ok) return -1;
    // An empty result is a valid answer of 0, kept apart from the failure value.
    return out.number_of_faces() == 0 ? 0.0 : CGAL::to_double(PMP::volume(out));
  } catch (...) {
    return -1;
  }
}

}  // namespace

double CgalExtrudeSubtractVolume(const TriMesh& volume, const TriMesh& base, const double dir[3]) {
  return ExtrudeBoolean(volume, base, dir, true);
}

double CgalExtrudeIntersectVolume(const TriMesh& volume, const TriMesh& base, const double dir[3]) {
  return ExtrudeBoolean(volume, base, dir, false);
}

long CgalSplit(const TriMesh& mesh, const TriMesh& splitter, TriMesh* out) {
  try {
    Mesh m, s;
    Build(m, mesh);
    Build(s, splitter);
    PMP::split(m, s);
    if (out) {
      out->points.clear();
      out->tris.clear();
      // Indices of removed vertices may leave gaps, so the table spans live and removed slots;
      // idx() can exceed the live count. With slots 0, 2 and 3 live, they map to 0, 1 and 2.
      std::vector<int> at(m.number_of_vertices() + m.number_of_removed_vertices(), -1);
      for (const auto v : m.vertices()) {
        at[v.idx()] = static_cast<int>(out->points.size());
        const auto& p = m.point(v);
        out->points.push_back({CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())});
      }
      for (const auto f : m.faces()) {
        std::array<int, 3> t{};
        int k = 0;
        for (const auto v : CGAL::vertices_around_face(m.halfedge(f), m))
          if (k < 3) t[k++] = at[v.idx()];
        out->tris.push_back(t);
      }
    }
    return static_cast<long>(m.number_of_faces());
  } catch (...) {
    return -1;
  }
}

// Holds the joined set, which JoinCopy copies, and the plain rectangles, which JoinTouched scans.
struct CgalRectSet::Impl {
  PolygonSet set;
  std::vector<std::array<double, 4>> rects;
};

CgalRectSet::CgalRectSet(const std::vector<std::array<double, 4>>& rects) : impl(new Impl) {
  std::vector<Polygon> pols;
  pols.reserve(rects.size());
  for (const auto& r : rects) pols.push_back(Rect(r));
  impl->set.join(pols.begin(), pols.end());
  impl->rects = rects;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
CgalRectSet::~CgalRectSet() = default;

double CgalRectSet::JoinCopy(const std::array<double, 4>& r, bool measure) const {
  // Joining changes the set, so a copy keeps each call starting from the same state.
  PolygonSet s(impl->set);
  s.join(Rect(r));
  if (!measure) return 0;
  std::vector<CGAL::Polygon_with_holes_2<EK>> out;
  s.polygons_with_holes(std::back_inserter(out));
  double l = 0;
  for (const auto& p : out) {
    l += Perimeter(p.outer_boundary());
    for (auto h = p.holes_begin(); h != p.holes_end(); ++h) l += Perimeter(*h);
  }
  return l;
}

// The measured sum equals the whole union's boundary only if the rectangles left out overlap or
// touch no other one, since their perimeters are added whole.
double CgalRectSet::JoinTouched(const std::array<double, 4>& r, bool measure, int* touched) const {
  std::vector<Polygon> pols;
  double untouched = 0;
  for (const auto& q : impl->rects) {
    // The comparisons include equality, so a shared edge counts as touching: {0, 0, 2, 1} and {2,
    // 0, 3, 1} merge into one outline of length 8, not 6 + 4.
    if (q[0] <= r[2] && r[0] <= q[2] && q[1] <= r[3] && r[1] <= q[3])
      pols.push_back(Rect(q));
    else if (measure)
      untouched += 2 * ((q[2] - q[0]) + (q[3] - q[1]));
  }
  // Counted before r is added, so r itself is not included.
  if (touched) *touched = static_cast<int>(pols.size());
  pols.push_back(Rect(r));
  PolygonSet s;
  s.join(pols.begin(), pols.end());
  // The outlines are taken out either way, as ours builds its result curves;
  // only their lengths are left out of a timed call.
  std::vector<CGAL::Polygon_with_holes_2<EK>> out;
  s.polygons_with_holes(std::back_inserter(out));
  if (!measure) return static_cast<double>(out.size());
  double l = untouched;
  for (const auto& p : out) {
    l += Perimeter(p.outer_boundary());
    for (auto h = p.holes_begin(); h != p.holes_end(); ++h) l += Perimeter(*h);
  }
  return l;
}
#endif
