#pragma once
// Invariants of faces that should close a solid, for the tests of builders
// and booleans: the enclosed volume, and whether every edge is run exactly
// once in each direction (a closed surface wound one way round).

#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/math/Vec.h"
#include "geometry/mesh/Polys.h"

namespace mesh_test {

using Face = std::vector<Vec3<double>>;

// The corner positions of every polygon of the set (empty slots skipped).
inline std::vector<Face> FacesOf(const Polys& s) {
  std::vector<Face> out;
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol* p = s.pols.items[i];
    if (!p) continue;
    Face f;
    for (int k = 0; k < p->corners.count; ++k) f.push_back(s.pnts.pnt[p->corners.items[k]].pos);
    out.push_back(f);
  }
  return out;
}

// The signed volume the faces enclose, by fans from each face's first corner
// (exact for planar faces, bridged holes included): positive when they face
// out by the right-hand rule.
inline double EnclosedVolume(const std::vector<Face>& faces) {
  double v = 0;
  for (const Face& f : faces)
    for (std::size_t k = 1; k + 1 < f.size(); ++k) {
      const Vec3<double>&a = f[0], &b = f[k], &c = f[k + 1];
      v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
  return v / 6;
}

// Every edge between two distinct positions (rounded to 1e-6) is run exactly
// once in each direction; an edge of zero length fails, and so do no edges.
inline bool EdgesOnceEachWay(const std::vector<Face>& faces) {
  using Key = std::tuple<long long, long long, long long>;
  const auto key = [](const Vec3<double>& p) {
    return Key(std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6));
  };
  std::map<std::pair<Key, Key>, int> runs;
  for (const Face& f : faces)
    for (std::size_t k = 0; k < f.size(); ++k) {
      const Key a = key(f[k]), b = key(f[(k + 1) % f.size()]);
      if (a == b) return false;
      ++runs[{a, b}];
    }
  for (const auto& [e, n] : runs) {
    const auto back = runs.find({e.second, e.first});
    if (n != 1 || back == runs.end() || back->second != 1) return false;
  }
  return !runs.empty();
}

}  // namespace mesh_test
