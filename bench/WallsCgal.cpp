// CGAL's corefinement difference applied opening after opening (each into
// a fresh mesh that then becomes the wall), in its
// fastest documented set-up (Surface_mesh over the exact-predicates,
// inexact-constructions kernel, default named parameters).

#include "bench/WallsCgal.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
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

double CgalDrillInTurn(const TriMesh& wall, const std::vector<TriMesh>& drills) {
  try {
    Mesh m;
    Build(m, wall);
    for (const TriMesh& d : drills) {
      Mesh cut, out;
      Build(cut, d);
      if (!PMP::corefine_and_compute_difference(m, cut, out)) return -1;
      m = std::move(out);
    }
    return CGAL::to_double(PMP::volume(m));
  } catch (...) {
    return -1;
  }
}
#endif
