#pragma once
// Triangle meshes the benchmarks share as input of both sides.

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/VolumeBooleanCgal.h"

// The box lo..hi with every face cut into k x k squares of two triangles,
// facing out; the points of the box's edges are shared.
inline TriMesh Box(const double lo[3], const double hi[3], int k) {
  TriMesh m;
  auto idx = [&](int i, int j, int l) { return (i * (k + 1) + j) * (k + 1) + l; };
  for (int i = 0; i <= k; ++i)
    for (int j = 0; j <= k; ++j)
      for (int l = 0; l <= k; ++l)
        m.points.push_back({lo[0] + (hi[0] - lo[0]) * i / k, lo[1] + (hi[1] - lo[1]) * j / k,
                            lo[2] + (hi[2] - lo[2]) * l / k});
  // Each face: fixed axis a at side s, running u and v over the other two.
  for (int a = 0; a < 3; ++a)
    for (int s = 0; s < 2; ++s) {
      const int u = (a + 1) % 3, v = (a + 2) % 3;
      for (int p = 0; p < k; ++p)
        for (int q = 0; q < k; ++q) {
          int c[4];
          const int uv[4][2] = {{p, q}, {p + 1, q}, {p + 1, q + 1}, {p, q + 1}};
          for (int n = 0; n < 4; ++n) {
            int g[3];
            g[a] = s * k;
            g[u] = uv[n][0];
            g[v] = uv[n][1];
            c[n] = idx(g[0], g[1], g[2]);
          }
          // u x v = a: anticlockwise seen from +a faces +a.
          if (s == 1) {
            m.tris.push_back({c[0], c[1], c[2]});
            m.tris.push_back({c[0], c[2], c[3]});
          } else {
            m.tris.push_back({c[0], c[2], c[1]});
            m.tris.push_back({c[0], c[3], c[2]});
          }
        }
    }
  // Only the surface points stay.
  std::vector<int> map(m.points.size(), -1);
  TriMesh c;
  for (auto t : m.tris) {
    for (int& n : t) {
      if (map[n] < 0) {
        map[n] = static_cast<int>(c.points.size());
        c.points.push_back(m.points[n]);
      }
      n = map[n];
    }
    c.tris.push_back(t);
  }
  return c;
}


// The sphere of radius r about (cx, cy, cz): a fan at each pole and
// stacks - 2 bands of slices quads of two triangles, facing out.
inline TriMesh Sphere(double cx, double cy, double cz, double r, int slices, int stacks) {
  TriMesh m;
  m.points.push_back({cx, cy, cz - r});
  for (int i = 1; i < stacks; ++i) {
    const double phi = std::numbers::pi * i / stacks - std::numbers::pi / 2;
    for (int j = 0; j < slices; ++j) {
      const double th = 2 * std::numbers::pi * j / slices;
      m.points.push_back({cx + r * std::cos(phi) * std::cos(th), cy + r * std::cos(phi) * std::sin(th),
                          cz + r * std::sin(phi)});
    }
  }
  const int top = static_cast<int>(m.points.size());
  m.points.push_back({cx, cy, cz + r});
  auto at = [&](int ring, int j) { return 1 + ring * slices + (j % slices); };
  for (int j = 0; j < slices; ++j) m.tris.push_back({0, at(0, j + 1), at(0, j)});
  for (int i = 0; i + 1 < stacks - 1; ++i)
    for (int j = 0; j < slices; ++j) {
      m.tris.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
      m.tris.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
  for (int j = 0; j < slices; ++j) m.tris.push_back({top, at(stacks - 2, j), at(stacks - 2, j + 1)});
  return m;
}
