#pragma once
// Test support for the shingle builder: closed roof bodies (gable, hip,
// pyramid, an L with two valleys, flat and wall boxes, unconnected faces)
// built face by face over shared points with outward faces, and the shape
// set the builder places: a box shingle 0.75 x 0.5 x 0.02 with its left and
// right variants, ridge, ridge start and end, slope, slope end and barge
// pieces, and connectors of 3, 4 and 5 anchors.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"
#include "objects/roofs/ShingleRoof.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild_testutil.h"

namespace shingle_test {

using V3 = Vec3<double>;

constexpr double kTol = 1.5873015873015873e-6;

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

// The fixture's shapes, owned here, on elements of their own.
struct ShapeSet {
  mesh_test::FakeElements el;
  Container<Shape3D> owned;

  // A unit box shape of the sub-type and size, with anchors when given.
  Shape3D* Add(int subType, const V3& size, std::initializer_list<V3> anchors = {}) {
    auto* s = new Shape3D(el, e_LibType(7));
    s->subType = subType;
    s->size = size;
    shape_test::AddBox(s->polys, V3(0, 0, 0), V3(1, 1, 1));
    for (const V3& a : anchors) s->pivots.Add(a, 8);
    shape_test::Finish(*s);
    owned.items = MoveItemToCont(owned.items, owned.count, owned.capacity, s, 16);
    return s;
  }
  static void Finish(Shape3D* s) { shape_test::Finish(*s); }

  Shape3D* shingle = Add(0, V3(0.75, 0.5, 0.02));
  Shape3D* left = Add(1, V3(0.75, 0.5, 0.02));
  Shape3D* right = Add(2, V3(0.75, 0.5, 0.02));
  Shape3D* top = Add(3, V3(0.3, 1, 0.05));
  Shape3D* topStart = Add(4, V3(0.3, 0.4, 0.05));
  Shape3D* topEnd = Add(5, V3(0.3, 0.4, 0.05));
  Shape3D* slope = Add(6, V3(0.3, 1, 0.05));
  Shape3D* slopeEnd = Add(7, V3(0.3, 0.4, 0.05));
  Shape3D* bargeLeft = Add(8, V3(0.2, 1, 0.05));
  Shape3D* bargeRight = Add(9, V3(0.2, 1, 0.05));
  // Anchors in shape space, the first the centre: three arms in a T, four
  // in a cross, two opposite.
  Shape3D* connect3 = Add(10, V3(1, 1, 0.1), {V3(0.5, 0.5, 0), V3(1, 0.5, 0), V3(0.5, 1, 0), V3(0, 0.5, 0)});
  Shape3D* connect4 =
      Add(10, V3(1, 1, 0.1), {V3(0.5, 0.5, 0), V3(1, 0.5, 0), V3(0.5, 1, 0), V3(0, 0.5, 0), V3(0.5, 0, 0)});
  Shape3D* connect2 = Add(10, V3(1, 1, 0.1), {V3(0.5, 0.5, 0), V3(1, 0.5, 0), V3(0, 0.5, 0)});

  // Every part in its slot and the three connectors.
  void Fill(RoofShapes& r) const {
    Shape3D* parts[] = {shingle, left, right, top, topStart, topEnd, slope, slopeEnd, bargeLeft, bargeRight};
    for (int k = 0; k < RoofShapes::kSlots; ++k) r.shapes[k] = parts[k];
    r.connectors.Add(connect2, 4);
    r.connectors.Add(connect3, 4);
    r.connectors.Add(connect4, 4);
  }
};

// A preset with the overlays and offsets the tests use.
inline void SetValues(ShinglesPreset& p, std::initializer_list<std::pair<int, double>> values) {
  for (const auto& v : values) p.values[v.first] = v.second;
}

// Preset value indices.
enum : int {
  kOverlayX = 0,
  kDriftX,
  kOverhangX,
  kOverlayY,
  kOverhangY,
  kOverlayTop,
  kOverhangTop,
  kOffsetTop,
  kOverlaySlope,
  kOffsetSlope,
  kOverlayBarge,
  kOverhangBarge,
  kOffsetBarge,
  kInnerOffset,
};

}  // namespace shingle_test
