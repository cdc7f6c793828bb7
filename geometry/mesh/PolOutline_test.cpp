#include "geometry/mesh/PolOutline.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Points.h"

namespace {

using V3 = Vec3<double>;

DynamicArray<int> List(const std::vector<int>& v) {
  DynamicArray<int> l;
  for (int i : v) l.Add(i, 8);
  return l;
}

std::vector<int> Vec(const DynamicArray<int>& l) {
  return std::vector<int>(l.items, l.items + l.count);
}

TEST(FixPolygonCrack, RepeatsAndSpikesGoAndTheirPositionsAreReported) {
  struct Case {
    const char* name;
    std::vector<int> in, want, removed;
    int repairs;
  };
  const Case cases[] = {
      {"one repeat", {1, 2, 2, 3, 4}, {1, 2, 3, 4}, {1}, 1},
      {"last repeats the first", {1, 2, 3, 4, 1}, {1, 2, 3, 4}, {4}, 1},
      {"a run of repeats", {1, 2, 2, 2, 3}, {1, 2, 3}, {2, 1}, 2},
      {"clean", {1, 2, 3, 4}, {1, 2, 3, 4}, {}, 0},
      // 5 -> 9 -> 5: the tip 9 and one 5 go.
      {"spike", {1, 2, 5, 9, 5, 3}, {1, 2, 5, 3}, {3, 2}, 1},
      // A spike two wide: 5 -> 8 -> 9 -> 8 -> 5.
      {"wide spike", {1, 5, 8, 9, 8, 5, 3}, {1, 5, 3}, {4, 3, 2, 1}, 1},
      // What is left of a folded ring is nothing.
      {"collapse", {1, 2, 1, 2}, {}, {3, 2, 1, 0}, 2},
      {"two corners", {1, 2}, {}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicArray<int> l = List(c.in);
    DynamicArray<int> removed;
    EXPECT_EQ(FixPolygonCrack<int>(&removed, l), c.repairs);
    EXPECT_EQ(Vec(l), c.want);
    EXPECT_EQ(Vec(removed), c.removed);
    // Replaying the removals on a parallel list keeps it in step.
    std::vector<int> parallel = c.in;
    for (int pos : c.removed)
      if (pos < static_cast<int>(parallel.size())) parallel.erase(parallel.begin() + pos);
    if (!c.want.empty()) {
      EXPECT_EQ(parallel, c.want);
    }
  }
}

TEST(AlignPolNorm, TurnsUntilACornerHasANormalThenFlipsAgainstTheReference) {
  Points<double> pts;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(-2, 0, 0), V3(-1, 0, 0),
                      V3(2, 0, 0)})
    pts.AddNewPoint(p, 8);
  // In 0 1 2 3 4 the corners 0 (with 1 and 4) and 4 (with 0 and 3) lie on
  // the x axis; after two turns corner 3 (with 4 and 2) qualifies.
  struct Case {
    std::vector<int> in;
    V3 ref;
    bool flipped;
    int rotations;
  };
  const Case cases[] = {
      {{0, 1, 2}, V3(0, 0, 1), false, 0},
      {{0, 1, 2}, V3(0, 0, -1), true, 0},
      {{0, 1, 2, 3, 4}, V3(0, 0, 1), false, 2},
      {{0, 1, 5, 4}, V3(0, 0, 1), false, -1},  // all on one line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    DynamicArray<int> l = List(c.in);
    int rot = 99;
    EXPECT_EQ(AlignPolNorm<double>(rot, pts, l, c.ref), c.flipped);
    EXPECT_EQ(rot, c.rotations);
    if (c.rotations < 0) {
      EXPECT_EQ(Vec(l), c.in);  // back where it was
      continue;
    }
    V3 n;
    ASSERT_TRUE(CalcSurfNormFnc<double>(pts, l, n, 0.001));
    EXPECT_GT(n.Dot(c.ref), 0.99);
  }
}

}  // namespace
