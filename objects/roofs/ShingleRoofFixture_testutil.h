#pragma once
// Test support for the shingle builder: the roof bodies of
// ShingleBodies_testutil.h and the shape set the builder places: a box shingle 0.75 x 0.5 x 0.02 with its left and
// right variants, ridge, ridge start and end, slope, slope end and barge
// pieces, and connectors of 3, 4 and 5 anchors.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/roofs/ShingleBodies_testutil.h"
#include "geometry/mesh/Polys.h"
#include "objects/roofs/ShingleRoof.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild_testutil.h"

namespace shingle_test {

constexpr double kTol = 1.5873015873015873e-6;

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
using PV = ShinglesPreset::Value;
constexpr int kOverlayX = PV::kOverlayX, kDriftX = PV::kDriftX, kOverhangX = PV::kOverhangX,
              kOverlayY = PV::kOverlayY, kOverhangY = PV::kOverhangY, kOverlayTop = PV::kOverlayTop,
              kOverhangTop = PV::kOverhangTop, kOffsetTop = PV::kOffsetTop, kOverlaySlope = PV::kOverlaySlope,
              kOffsetSlope = PV::kOffsetSlope, kOverlayBarge = PV::kOverlayBarge,
              kOverhangBarge = PV::kOverhangBarge, kOffsetBarge = PV::kOffsetBarge,
              kInnerOffset = PV::kInnerOffset;

}  // namespace shingle_test
