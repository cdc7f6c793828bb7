#pragma once
// Triangle arrays (TriMesh) as our polygon sets, and the volume a closed
// polygon set encloses, for the benchmarks that compare our volume boolean
// with CGAL's on the same arrays.

#include "bench/VolumeBooleanCgal.h"
#include "geometry/mesh/Polys.h"

// The points and triangles of m appended to s.
inline void ToPolys(Polys& s, const TriMesh& m) {
  for (const auto& p : m.points) s.pnts.AddNewPoint(Vec3<double>(p[0], p[1], p[2]), static_cast<int>(m.points.size()));
  for (const auto& t : m.tris) s.AddPol(t.data(), 3, static_cast<int>(m.tris.size()));
}

// The signed volume of the polygons (fans from each first corner), positive
// for faces that look out by the right-hand rule.
inline double Volume(const Polys& s) {
  double v = 0;
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol* p = s.pols.items[i];
    if (p == nullptr) continue;
    const Vec3<double>& a = s.pnts.pnt[p->corners[0]].pos;
    for (int k = 1; k + 1 < p->corners.count; ++k)
      v += a.Dot(CrossRight(s.pnts.pnt[p->corners[k]].pos, s.pnts.pnt[p->corners[k + 1]].pos)) / 6.0;
  }
  return v;
}
