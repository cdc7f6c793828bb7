/*
 * Checks GObj's polygon trimming and its rescale by intervals on small scenes with results worked
 * out by hand. The trim tests build a floor and a wall in the object's polygon set, run
 * TrimPolygon and judge it by the removals and writes that the fake elements recorded. The rescale
 * tests place points along x, transform them in place and compare them with listed positions.
 * Cases of one trim test share a single object and recorder, so both are emptied before each
 * build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Range.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;
constexpr double kTol = 1e-6;

// Reuses a point that lies exactly on a corner, so quads added with a common edge share its two
// points and count as connected. A corner that is off by even a rounding error would get its own
// point.
int AddQuad(Polys& p, std::initializer_list<V3> corners, int elem) {
  DynamicArray<int> idx;
  for (const V3& c : corners) {
    int found = -1;
    for (int i = 0; i < p.pnts.pnt.count; ++i)
      if ((p.pnts.pnt[i].pos - c).Len() == 0) found = i;
    idx.Add(found >= 0 ? found : p.pnts.AddNewPoint(c, 8), 8);
  }
  p.AddPol(idx, 4);
  // AddPol appends, so the new polygon is the last one. Its elemI ties it to a mesh element, and
  // -1 means it has none.
  p.pols.items[p.pols.count - 1]->elemI = elem;
  return p.pols.count - 1;
}

// A floor of two quads sharing the edge x = 1.5 (A: x 0..1.5, element 10;
// B: x 1.5..3, element 11) and a wall standing across A at x = wallX
// (element 20).
struct Floor : ::testing::Test {
  // Declared before the object because members are built in order and the object is constructed
  // from it.
  FakeElements e;
  GObj o{e};
  int a = -1, b = -1;
  // The wall overshoots the floor on both sides in y and reaches above and below it, so at x = 1
  // it cuts right across A. It shares no corner with the floor, which keeps it out of the picked
  // group and makes it a cutter.
  void Build(double wallX, int elemA = 10) {
    Polys& p = *o.polys;
    a = AddQuad(p, {{0, 0, 0}, {1.5, 0, 0}, {1.5, 2, 0}, {0, 2, 0}}, elemA);
    b = AddQuad(p, {{1.5, 0, 0}, {3, 0, 0}, {3, 2, 0}, {1.5, 2, 0}}, 11);
    AddQuad(p, {{wallX, -1, -1}, {wallX, 3, -1}, {wallX, 3, 1}, {wallX, -1, 1}}, 20);
  }
  // TrimPolygon reads only the item and the foot of a pick, so the other arguments are fillers.
  PolPick<double> Pick(int item, const V3& at) {
    PolPick<double> k(item, 0, -1, -1, PolPick<double>::kUnsetT);
    k.foot = at;
    return k;
  }
};

TEST_F(Floor, TrimRemovesThePickedRegionAndKeepsTheRest) {
  struct Case {
    const char* name;
    bool pickA;
    V3 at;
    std::vector<int> removed;
    double keptLo, keptHi;  // x extent of the one face written
  };
  // With the wall at x = 1, A splits into 0..1 and 1..1.5, and element 10 goes in every case
  // because its pieces replace it. The right piece reaches B across the uncut edge at 1.5, so
  // picking either of them also removes element 11 and writes back only 0..1. Picking the left
  // piece leaves B in the mesh untouched, and just 1..1.5 is written.
  const Case cases[] = {
      {"left of the wall, on the cut quad", true, {0.5, 1, 0}, {10}, 1, 1.5},
      {"right of the wall, on the cut quad", true, {1.25, 1, 0}, {10, 11}, 0, 1},
      {"on the uncut quad beside it", false, {2, 1, 0}, {10, 11}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.calls.clear();
    o.polys->Reset();
    Build(1);
    LwScene scene;
    Wrap node(scene);
    o.TrimPolygon(node, Pick(c.pickA ? a : b, c.at), kTol);
    std::vector<int> removed;
    std::vector<const FakeElements::Call*> writes;
    for (const auto& call : e.calls) {
      if (call.kind == 'R') {
        EXPECT_TRUE(writes.empty()) << "removed after a write";
        removed.push_back(call.elem);
      } else {
        writes.push_back(&call);
      }
    }
    // Sorted so that the check does not depend on the order in which pieces are visited.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, c.removed);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]->kind, 'P');
    ASSERT_EQ(writes[0]->items.size(), 1u);
    // Start values outside the floor's 0..3, so the first corner replaces both.
    double lo = 9, hi = -9;
    for (const V3& p : writes[0]->items[0]) {
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
      EXPECT_EQ(p.z, 0);
    }
    EXPECT_NEAR(lo, c.keptLo, 1e-9);
    EXPECT_NEAR(hi, c.keptHi, 1e-9);
  }
}

TEST_F(Floor, TrimChangesNothingWithoutARegionToTellOrACut) {
  struct Case {
    const char* name;
    double wallX;
    int elemA;
    int item;
  };
  // Item 0 is A, and a build makes three polygons, so 7 and -1 are both out of range. The wall at
  // x = 5 misses the floor, which ends at 3, so nothing is split and the trim returns before its
  // first removal.
  const Case cases[] = {
      {"picked polygon not in the mesh", 1, -1, 0},
      {"pick naming no polygon", 1, 10, 7},
      {"negative pick", 1, 10, -1},
      {"wall beside the floor", 5, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.calls.clear();
    o.polys->Reset();
    Build(c.wallX, c.elemA);
    LwScene scene;
    Wrap node(scene);
    o.TrimPolygon(node, Pick(c.item, {0.5, 1, 0}), kTol);
    EXPECT_TRUE(e.calls.empty());
  }
}

// ------------------------------------------------------------- rescale

TEST(GObjRescale, FixedPartsKeepTheirScaledLengthAndStretchPartsFillTheRest) {
  using R = Range<double>;
  struct Case {
    const char* name;
    std::vector<R> xIntervals;
    double fixedScale, width;  // the fixed parts' scale, the length of I
    double lo, hi;             // the box along x
    std::vector<std::pair<double, double>> map;  // x -> x'
  };
  // In the first case the box of 10 must become 10 x 2 = 20 long. The interval keeps 2 x 1 = 2,
  // leaving 18 for the other 8, a stretch of 2.25, so 2 maps to 4.5, 4 to 6.5 and 10 to 20. When
  // all is fixed nothing can absorb the difference, and the box 2..10 grows to 2..26.
  const Case cases[] = {
      {"one interval", {{2, 4}}, 1, 2, 0, 10, {{0, 0}, {2, 4.5}, {3, 5.5}, {4, 6.5}, {10, 20}}},
      {"no interval", {}, 1, 2, 0, 10, {{0, 0}, {3, 6}, {10, 20}}},
      {"two intervals at half scale", {{1, 2}, {5, 6}}, 0.5, 1, 0, 10,
       {{1, 1.125}, {2, 1.625}, {5.5, 5.25}, {10, 10}}},
      {"interval reaching past the box is clipped", {{-5, 2}}, 1, 1, 0, 10, {{1, 1}, {2, 2}, {6, 6}, {10, 10}}},
      {"all fixed: no stretch", {{-1, 11}}, 3, 1, 2, 10, {{2, 2}, {3, 5}, {10, 26}}},
      {"interval missing the box", {{20, 30}}, 1, 2, 0, 10, {{5, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    GObj o(e);
    VectorArray<V3, double> line;
    for (const auto& [x, mapped] : c.map) {
      o.polys->pnts.AddNewPoint(V3(x, 0.5, 0.25), 8);
      line.Add(V3(x, 0.5, 0.25), 8);
    }
    // A case with a single mapped point cannot form a line, so only the polygon points are checked
    // there.
    if (line.count >= 2) o.curs.AddPolyLine(line, false, 1, 4);
    CSys<double> placement;
    placement.I = V3(c.width, 0, 0);
    placement.J = V3(0, 1, 0);
    placement.K = V3(0, 0, 1);
    placement.origin = V3(100, 0, 0);
    V3 scale(c.fixedScale, 1, 1);
    DynamicArray<R> intervals[3];
    for (const R& r : c.xIntervals) intervals[0].Add(r, 4);
    BBox<double> box;
    box.Set2Pnt(V3(c.lo, 0, 0), V3(c.hi, 1, 1));
    o.TransfShape3D_DimIntervals(placement, scale, intervals, box);
    for (std::size_t k = 0; k < c.map.size(); ++k) {
      const V3& p = o.polys->pnts.pnt[int(k)].pos;
      EXPECT_NEAR(p.x, 100 + c.map[k].second, 1e-9) << "x = " << c.map[k].first;
      EXPECT_NEAR(p.y, 0.5, 1e-12);
      EXPECT_NEAR(p.z, 0.25, 1e-12);
      if (line.count >= 2) {
        EXPECT_NEAR(o.curs.pnts->pnt[int(k)].pos.x, 100 + c.map[k].second, 1e-9);
      }
    }
  }
}

// A point at 1 is halfway along 0..2 and maps halfway along 10..14. A value in a gap, outside all
// parts or not a number fails each range test and gives 0.
TEST(GObjRescale, EvaluateOutsideEveryPartAndOnAPartOfNoLength) {
  DynamicArray<Range<double>> in, out;
  in.Add(Range<double>(0, 2), 4);
  in.Add(Range<double>(2, 2), 4);
  in.Add(Range<double>(3, 3), 4);
  out.Add(Range<double>(10, 14), 4);
  out.Add(Range<double>(14, 15), 4);
  out.Add(Range<double>(20, 21), 4);
  EXPECT_EQ(GObj::TransfShape3D_DimIntervals_Evaluate(in, out, 1), 12);
  EXPECT_EQ(GObj::TransfShape3D_DimIntervals_Evaluate(in, out, 2), 14);  // the first part holding it
  EXPECT_EQ(GObj::TransfShape3D_DimIntervals_Evaluate(in, out, 3), 20);  // no division by its length
  EXPECT_EQ(GObj::TransfShape3D_DimIntervals_Evaluate(in, out, 2.5), 0);
  EXPECT_EQ(GObj::TransfShape3D_DimIntervals_Evaluate(in, out, -1), 0);
  EXPECT_EQ(GObj::TransfShape3D_DimIntervals_Evaluate(in, out, std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(GObjRescale, UnsetBoxChangesNothing) {
  FakeElements e;
  GObj o(e);
  o.polys->pnts.AddNewPoint(V3(3, 4, 5), 8);
  CSys<double> placement;
  V3 scale(1, 1, 1);
  BBox<double> box;
  o.TransfShape3D_DimIntervals(placement, scale, nullptr, box);
  EXPECT_EQ(o.polys->pnts.pnt[0].pos.x, 3);
  EXPECT_EQ(o.polys->pnts.pnt[0].pos.z, 5);
}

}  // namespace
