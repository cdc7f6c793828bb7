#pragma once
// Test support: 3D library shapes built in code (boxes and quads in
// normalised shape space, nested instances, files in a test library), and
// the boxes and point checks the fitting and preview tests read back.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/mesh/ShpInst.h"
#include "tools/library/Shape3D.h"

namespace shape_test {

using V3 = Vec3<double>;

// A polygon over new points at the given positions.
inline void AddFace(Polys& p, std::initializer_list<V3> corners) {
  int idx[16];
  int n = 0;
  for (const V3& c : corners) idx[n++] = p.pnts.AddNewPoint(c, 16);
  auto* pol = new Pol(p.pnts, idx, n);
  p.pols.items = MoveItemToCont(p.pols.items, p.pols.count, p.pols.capacity, pol, 16);
}

// One quad between each pair of consecutive cuts along the first axis,
// from (x0, 0, 0) to (x1, 1, z1), each on points of its own.
inline void AddStrip(Polys& p, std::initializer_list<double> cuts, double z1) {
  const double* c = cuts.begin();
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k)
    AddFace(p, {V3(c[k], 0, 0), V3(c[k + 1], 0, 0), V3(c[k + 1], 1, z1), V3(c[k], 1, z1)});
}

// The six faces of the box [lo, hi], outward, sharing its eight corners.
inline void AddBox(Polys& p, const V3& lo, const V3& hi) {
  int c[8];
  for (int k = 0; k < 8; ++k)
    c[k] = p.pnts.AddNewPoint(V3((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z), 16);
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    const int idx[4] = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
    auto* pol = new Pol(p.pnts, idx, 4);
    p.pols.items = MoveItemToCont(p.pols.items, p.pols.count, p.pols.capacity, pol, 16);
  }
}

// A nested instance of (type, dir, file) at origin o with axes i, j, k and
// the size, with optional points.
inline ShpInst* AddNested(Shape3D& s, int type, const char* dir, const char* file, const V3& o,
                          const V3& size, const V3& i = V3(1, 0, 0), const V3& j = V3(0, 1, 0),
                          const V3& k = V3(0, 0, 1), std::initializer_list<V3> pnts = {}) {
  CSys<double> cs;
  cs.origin = o;
  cs.I = i;
  cs.J = j;
  cs.K = k;
  VectorArray<V3, double> pts;
  for (const V3& q : pnts) pts.Add(q, 4);
  auto* inst = new ShpInst(cs, size, pnts.size() ? &pts : nullptr, nullptr, e_LibType(type), dir, file);
  s.polys.insts.items = MoveItemToCont(s.polys.insts.items, s.polys.insts.count, s.polys.insts.capacity, inst, 4);
  return inst;
}

// The box and loaded flag a load would give: after the shape's geometry
// has been built in code.
inline void Finish(Shape3D& s) {
  s.polys.RefreshBB();
  s.polys.CalcBox(s.box);
  s.isLoaded = true;
  s.state = 1;
}

// The box of the points of polygons [first, first + count) of p.
inline BBox<double> PolBox(const Polys& p, int first, int count) {
  BBox<double> b;
  b.SetEmpty();
  for (int i = first; i < first + count; ++i) {
    const Pol* pol = p.pols.items[i];
    if (!pol) continue;
    for (int c = 0; c < pol->corners.count; ++c) b.AddPnt(p.pnts.pnt.items[pol->corners.items[c]].pos);
  }
  return b;
}
inline BBox<double> PolBox(const Polys& p) { return PolBox(p, 0, p.pols.count); }

inline void ExpectNearV(const V3& a, const V3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

inline void ExpectBox(const BBox<double>& b, const V3& lo, const V3& hi, double tol = 1e-9) {
  ExpectNearV(b.min, lo, tol);
  ExpectNearV(b.max, hi, tol);
}

inline bool AllFinite(const Polys& p) {
  for (int i = 0; i < p.pnts.pnt.count; ++i) {
    const V3& q = p.pnts.pnt.items[i].pos;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return false;
  }
  return true;
}

}  // namespace shape_test
