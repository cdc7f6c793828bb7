// CGAL's corefinement booleans and clip (Polygon_mesh_processing), in their
// fastest documented set-up: Surface_mesh over the exact-predicates,
// inexact-constructions kernel, default named parameters (the clip on the
// surface only: clip_volume false).

#include "bench/VolumeBooleanCgal.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

void Build(Mesh& m, const TriMesh& t) {
  std::vector<Mesh::Vertex_index> v;
  v.reserve(t.points.size());
  for (const auto& p : t.points) v.push_back(m.add_vertex(K::Point_3(p[0], p[1], p[2])));
  for (const auto& f : t.tris) m.add_face(v[f[0]], v[f[1]], v[f[2]]);
}

}  // namespace

double CgalBooleanVolume(const TriMesh& a, const TriMesh& b, int mode) {
  try {
    Mesh ma, mb, out;
    Build(ma, a);
    Build(mb, b);
    bool ok = false;
    if (mode == 1) ok = PMP::corefine_and_compute_union(ma, mb, out);
    if (mode == 2) ok = PMP::corefine_and_compute_difference(ma, mb, out);
    if (mode == 3) ok = PMP::corefine_and_compute_intersection(ma, mb, out);
    if (!ok) return -1;
    return out.number_of_faces() == 0 ? 0.0 : CGAL::to_double(PMP::volume(out));
  } catch (...) {
    return -1;
  }
}

double CgalClipEach(const std::vector<TriMesh>& meshes, const TriMesh& clipper, bool measure) {
  try {
    Mesh c;
    Build(c, clipper);
    double area = 0;
    for (const TriMesh& mesh : meshes) {
      Mesh m;
      Build(m, mesh);
      if (!PMP::clip(m, c, CGAL::parameters::clip_volume(false), CGAL::parameters::do_not_modify(true))) return -1;
      if (measure && m.number_of_faces() > 0) area += CGAL::to_double(PMP::area(m));
    }
    return area;
  } catch (...) {
    return -1;
  }
}

double CgalSubtractInTurn(const TriMesh& mesh, const std::vector<TriMesh>& cutters) {
  try {
    Mesh m;
    Build(m, mesh);
    for (const TriMesh& c : cutters) {
      // In place (the result into the first operand) CGAL crashed on the
      // hundredth cut of a long wall.
      Mesh cut, out;
      Build(cut, c);
      if (!PMP::corefine_and_compute_difference(m, cut, out)) return -1;
      m = std::move(out);
    }
    return CGAL::to_double(PMP::volume(m));
  } catch (...) {
    return -1;
  }
}
#endif
