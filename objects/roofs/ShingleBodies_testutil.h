#pragma once
// Closed roof bodies for the shingle builder's tests and benchmark: gable,
// hip, pyramid, an L with two valleys and boxes, built face by face over
// shared points, every face turned to look out of the body (by the
// right-hand rule, as the builder reads normals).

#include <initializer_list>

#include "geometry/mesh/Polys.h"

namespace shingle_test {

using V3 = Vec3<double>;

// A point of p at pos, shared with an earlier one at the same place.
inline int PointAt(Polys& p, const V3& pos) {
  for (int i = 0; i < p.pnts.pnt.count; ++i)
    if ((p.pnts.pnt[i].pos - pos).Len() < 1e-12) return i;
  return p.pnts.AddNewPoint(pos, 16);
}

// A face through the corners, turned so that its plane's normal (Newell's)
// points along outward.
inline int Face(Polys& p, std::initializer_list<V3> corners, const V3& outward) {
  int idx[32];
  int n = 0;
  V3 newell;
  const V3* c = corners.begin();
  const int m = static_cast<int>(corners.size());
  for (int k = 0; k < m; ++k) {
    const V3& a = c[k];
    const V3& b = c[(k + 1) % m];
    newell.x += (a.y - b.y) * (a.z + b.z);
    newell.y += (a.z - b.z) * (a.x + b.x);
    newell.z += (a.x - b.x) * (a.y + b.y);
  }
  const bool flip = newell.Dot(outward) < 0;
  for (int k = 0; k < m; ++k) idx[n++] = PointAt(p, c[flip ? (m - k) % m : k]);
  auto* pol = new Pol(p.pnts, idx, n);
  p.pols.items = MoveItemToCont(p.pols.items, p.pols.count, p.pols.capacity, pol, 16);
  return p.pols.count - 1;
}

// Gable of length len along x over y in [0, 4], ridge at y = 2, height h.
inline void Gable(Polys& p, double len = 4, double h = 1.5) {
  Face(p, {V3(0, 0, 0), V3(len, 0, 0), V3(len, 2, h), V3(0, 2, h)}, V3(0, -1, 1));
  Face(p, {V3(0, 2, h), V3(len, 2, h), V3(len, 4, 0), V3(0, 4, 0)}, V3(0, 1, 1));
  Face(p, {V3(0, 0, 0), V3(0, 2, h), V3(0, 4, 0)}, V3(-1, 0, 0));
  Face(p, {V3(len, 0, 0), V3(len, 4, 0), V3(len, 2, h)}, V3(1, 0, 0));
  Face(p, {V3(0, 0, 0), V3(len, 0, 0), V3(len, 4, 0), V3(0, 4, 0)}, V3(0, 0, -1));
}

// Hip over [0, 6] x [0, 4], ridge from (2, 2, h) to (4, 2, h).
inline void Hip(Polys& p, double h = 1.5) {
  Face(p, {V3(0, 0, 0), V3(6, 0, 0), V3(4, 2, h), V3(2, 2, h)}, V3(0, -1, 1));
  Face(p, {V3(6, 4, 0), V3(0, 4, 0), V3(2, 2, h), V3(4, 2, h)}, V3(0, 1, 1));
  Face(p, {V3(0, 4, 0), V3(0, 0, 0), V3(2, 2, h)}, V3(-1, 0, 1));
  Face(p, {V3(6, 0, 0), V3(6, 4, 0), V3(4, 2, h)}, V3(1, 0, 1));
  Face(p, {V3(0, 0, 0), V3(6, 0, 0), V3(6, 4, 0), V3(0, 4, 0)}, V3(0, 0, -1));
}

// Pyramid over [0, 4]^2 with its apex at (2, 2, 1.5).
inline void Pyramid(Polys& p) {
  const V3 t(2, 2, 1.5);
  Face(p, {V3(0, 0, 0), V3(4, 0, 0), t}, V3(0, -1, 1));
  Face(p, {V3(4, 0, 0), V3(4, 4, 0), t}, V3(1, 0, 1));
  Face(p, {V3(4, 4, 0), V3(0, 4, 0), t}, V3(0, 1, 1));
  Face(p, {V3(0, 4, 0), V3(0, 0, 0), t}, V3(-1, 0, 1));
  Face(p, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}, V3(0, 0, -1));
}

// An L: a gable along x over [0, 8] x [0, 4] (ridge z = 2 at y = 2) and a
// lower wing along y over [4, 6] x [4, 7] (ridge z = 1 at x = 5) running
// into the gable's north face, with valleys from (4, 4, 0) and (6, 4, 0) to
// (5, 3, 1). The north face is listed from `northStart` on (its corner 4 is
// the reflex corner (5, 3, 1)); answers its index.
inline int LRoof(Polys& p, int northStart = 0) {
  Face(p, {V3(0, 0, 0), V3(8, 0, 0), V3(8, 2, 2), V3(0, 2, 2)}, V3(0, -1, 1));
  const V3 north[] = {V3(0, 2, 2), V3(8, 2, 2), V3(8, 4, 0), V3(6, 4, 0), V3(5, 3, 1), V3(4, 4, 0), V3(0, 4, 0)};
  V3 n[7];
  for (int k = 0; k < 7; ++k) n[k] = north[(k + northStart) % 7];
  const int northFace = Face(p, {n[0], n[1], n[2], n[3], n[4], n[5], n[6]}, V3(0, 1, 1));
  Face(p, {V3(4, 4, 0), V3(5, 3, 1), V3(5, 7, 1), V3(4, 7, 0)}, V3(-1, 0, 1));
  Face(p, {V3(6, 4, 0), V3(6, 7, 0), V3(5, 7, 1), V3(5, 3, 1)}, V3(1, 0, 1));
  Face(p, {V3(0, 0, 0), V3(0, 2, 2), V3(0, 4, 0)}, V3(-1, 0, 0));
  Face(p, {V3(8, 0, 0), V3(8, 4, 0), V3(8, 2, 2)}, V3(1, 0, 0));
  Face(p, {V3(4, 7, 0), V3(5, 7, 1), V3(6, 7, 0)}, V3(0, 1, 0));
  Face(p, {V3(0, 0, 0), V3(8, 0, 0), V3(8, 4, 0), V3(6, 4, 0), V3(6, 7, 0), V3(4, 7, 0), V3(4, 4, 0), V3(0, 4, 0)},
       V3(0, 0, -1));
  return northFace;
}

// The box [lo, hi] as six outward faces.
inline void Box(Polys& p, const V3& lo, const V3& hi) {
  Face(p, {V3(lo.x, lo.y, lo.z), V3(hi.x, lo.y, lo.z), V3(hi.x, hi.y, lo.z), V3(lo.x, hi.y, lo.z)}, V3(0, 0, -1));
  Face(p, {V3(lo.x, lo.y, hi.z), V3(hi.x, lo.y, hi.z), V3(hi.x, hi.y, hi.z), V3(lo.x, hi.y, hi.z)}, V3(0, 0, 1));
  Face(p, {V3(lo.x, lo.y, lo.z), V3(hi.x, lo.y, lo.z), V3(hi.x, lo.y, hi.z), V3(lo.x, lo.y, hi.z)}, V3(0, -1, 0));
  Face(p, {V3(lo.x, hi.y, lo.z), V3(hi.x, hi.y, lo.z), V3(hi.x, hi.y, hi.z), V3(lo.x, hi.y, hi.z)}, V3(0, 1, 0));
  Face(p, {V3(lo.x, lo.y, lo.z), V3(lo.x, hi.y, lo.z), V3(lo.x, hi.y, hi.z), V3(lo.x, lo.y, hi.z)}, V3(-1, 0, 0));
  Face(p, {V3(hi.x, lo.y, lo.z), V3(hi.x, hi.y, lo.z), V3(hi.x, hi.y, hi.z), V3(hi.x, lo.y, hi.z)}, V3(1, 0, 0));
}

// Every point of p scaled by s about the origin.
inline void ScaleBody(Polys& p, double s) {
  for (int i = 0; i < p.pnts.pnt.count; ++i) p.pnts.pnt[i].pos = p.pnts.pnt[i].pos * s;
  p.RefreshBB();
}

}  // namespace shingle_test
