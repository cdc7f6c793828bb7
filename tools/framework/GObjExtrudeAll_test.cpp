// GObj::Extrude: the object's curves, groups, polygons and surfaces
// extruded along a vector in place of what they were.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/math/VectorArray_testutil.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/framework/GObj.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;
using math_test::Pts;
// Given to Extrude as tol, which ends the call when it exceeds the vector's length.
constexpr double kTol = 1e-6;

// The volume the faces enclose, by the divergence theorem.
double Volume(const std::vector<std::vector<V3>>& faces) {
  double v = 0;
  // Each face is fanned from its first corner, and each triangle adds six times a signed
  // tetrahedron volume. For the 1 x 1 x 2 box the faces through the origin add 0 and the other
  // three 4 each: 12 / 6 = 2.
  for (const auto& f : faces)
    for (std::size_t i = 1; i + 1 < f.size(); ++i) v += f[0].Dot(CrossRight(f[i], f[i + 1]));
  // The absolute value accepts faces wound all outward or all inward; faces wound against each
  // other would partly cancel.
  return std::fabs(v) / 6;
}

// removedLast also stays true when nothing was removed, so the tests check removed beside it.
struct Written {
  std::vector<std::vector<V3>> polygons;
  std::size_t surfaces = 0;
  std::vector<int> removed;
  bool removedLast = true;  // no write after a removal
};

Written Calls(const FakeElements& e) {
  Written w;
  bool removing = false;
  for (const auto& c : e.calls) {
    if (c.kind == 'R') {
      removing = true;
      w.removed.push_back(c.elem);
      continue;
    }
    // Extrude writes walls, faces and solid even when a set is empty; an empty record counts
    // neither as output nor against the order.
    if (c.items.empty()) continue;
    if (removing) w.removedLast = false;
    if (c.kind == 'P') w.polygons.insert(w.polygons.end(), c.items.begin(), c.items.end());
    if (c.kind == 'S') w.surfaces += c.items.size();
  }
  return w;
}

// A unit square polygon of host element 100 on z = 0.
void Square(GObj& o) {
  Polys& p = *o.polys;
  const int base = p.pnts.pnt.count;
  for (const V3& q : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) p.pnts.AddNewPoint(q, 4);
  const int idx[] = {base, base + 1, base + 2, base + 3};
  p.AddPol(idx, 4, 4);
  p.pols.items[p.pols.count - 1]->elemI = 100;
}

TEST(GObjExtrudeAll, ASquareBecomesABoxOrWithExtendModeAnOpenOne) {
  struct Case {
    int extend;
    std::size_t faces;
  };
  // The extend mode reaches ExtrudeUV as removeBase: two caps and four walls make 6, and dropping
  // the base leaves 5.
  for (const Case c : {Case{0, 6}, Case{1, 5}}) {
    SCOPED_TRACE(c.extend);
    FakeElements e;
    GObj o(e);
    Square(o);
    o.Extrude(0, V3(0, 0, 2), 0.01, kTol, c.extend, nullptr);
    const Written w = Calls(e);
    ASSERT_EQ(w.polygons.size(), c.faces);
    if (c.extend == 0) {
      EXPECT_NEAR(Volume(w.polygons), 2, 1e-12);
    }
    int top = 0, bottom = 0;
    // A wall has corners at both heights, so it counts as neither top nor bottom.
    for (const auto& f : w.polygons) {
      bool up = true, down = true;
      for (const V3& p : f) up = up && p.z == 2, down = down && p.z == 0;
      top += up, bottom += down;
    }
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, c.extend ? 0 : 1);
    EXPECT_EQ(w.removed, std::vector<int>{100});
    EXPECT_TRUE(w.removedLast);
  }
}

TEST(GObjExtrudeAll, AClosedLoopGivesACappedSolidAndAnOpenCurveWallsOnly) {
  struct Case {
    const char* name;
    bool closed;
    int type;
    std::size_t polygons, surfaces;
  };
  // Four points give four segments when closed, so 4 walls + 2 caps = 6, but three when open.
  const Case cases[] = {{"closed polygons", true, 0, 6, 0},
                        {"open polygons", false, 0, 3, 0},
                        {"open nurbs", false, 1, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    GObj o(e);
    const int k = o.curs.AddPolyLine(Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), c.closed, 1, 4);
    o.curs.curs.items[k]->srcElem = 7;
    // Extrude takes curve geometry from the groups but the elements to remove from curs, so the
    // curve must be grouped before the call.
    o.groups.Alloc(PAXIS_PZ, 1e-10);
    o.Extrude(c.type, V3(0, 0, 1), 0.01, kTol, 0, nullptr);
    const Written w = Calls(e);
    EXPECT_EQ(w.polygons.size(), c.polygons);
    EXPECT_EQ(w.surfaces, c.surfaces);
    if (c.closed) {
      EXPECT_NEAR(Volume(w.polygons), 1, 1e-12);
    }
    EXPECT_EQ(w.removed, std::vector<int>{7});
    EXPECT_TRUE(w.removedLast);
  }
}

TEST(GObjExtrudeAll, AVectorShorterThanTheToleranceOrNotANumberChangesNothing) {
  // NaN needs its own check in Extrude, since tol > NaN is false and would let it through.
  for (const V3& v : {V3(0, 0, kTol / 2), V3(0, 0, std::nan(""))}) {
    FakeElements e;
    GObj o(e);
    Square(o);
    o.Extrude(0, v, 0.01, kTol, 0, nullptr);
    EXPECT_TRUE(e.calls.empty());
  }
}

}  // namespace
