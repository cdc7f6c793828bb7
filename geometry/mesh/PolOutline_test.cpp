#include "geometry/mesh/PolOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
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

// AlignPolNorm as defined: per rotation the corner normal of the first,
// second and last corner, and its angle to the reference.
bool AlignByTheAngle(int& rotations, const Points<double>& pts, DynamicArray<int>& list, const V3& ref) {
  for (int r = 0; r < list.count; ++r) {
    rotations = r;
    V3 n;
    if (CalcSurfNormFnc<double>(pts, list, n, 0.001)) {
      if (n.Angle(ref) > std::numbers::pi / 2) {
        FlipPolNorm<double>(list);
        return true;
      }
      return false;
    }
    std::rotate(list.items, list.items + list.count - 1, list.items + list.count);
  }
  rotations = -1;
  return false;
}

// Rings whose first corners open at angles about the corner limit, and
// references about square to the ring's plane, at several scales, with a
// degenerate, a zero or a non-finite reference among them: the turn, the
// flip and the list are those of the angles themselves.
TEST(AlignPolNorm, AgreesWithTheAnglesNearTheLimitsAndSquareReferences) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  const double offsets[] = {0, 3e-17, -3e-17, 1e-16, -1e-16, 1e-13, -1e-13, 1e-10, -1e-10, 1e-7, -1e-7, 0.3};
  int flips = 0, keeps = 0;
  for (const double scale : {1.0, 1e-140, 1e140})
    for (const double cornerOff : offsets)
      for (const double refOff : offsets)
        for (int round = 0; round < 3; ++round) {
          // Corner 0 at the origin, corner 1 along x, the last corner at
          // the corner limit plus cornerOff from x; corner 2 off the plane
          // a little. The reference lies in the plane along +-x, tilted
          // refOff out of it, or is degenerate.
          const double g = 0.001 + cornerOff;
          Points<double> pts;
          pts.AddNewPoint(V3(0, 0, 0), 4);
          pts.AddNewPoint(V3(scale, 0, 0), 4);
          pts.AddNewPoint(V3(scale, scale, scale * 1e-3 * unit(rng)), 4);
          pts.AddNewPoint(V3(std::cos(g) * scale, std::sin(g) * scale, 0), 4);
          const double side = round == 1 ? -1 : 1;
          V3 ref(std::cos(refOff) * side, 0, std::sin(refOff) * side);
          if (round == 2) ref = refOff == 0 ? V3(0, 0, 0) : refOff > 0.1 ? V3(nan, 0, 1) : ref * 1e-300;
          DynamicArray<int> got = List({0, 1, 2, 3}), want = List({0, 1, 2, 3});
          int rg = 99, rw = 99;
          const bool fg = AlignPolNorm<double>(rg, pts, got, ref);
          const bool fw = AlignByTheAngle(rw, pts, want, ref);
          SCOPED_TRACE(testing::Message() << "scale " << scale << " corner " << cornerOff << " ref " << refOff
                                          << " round " << round);
          EXPECT_EQ(fg, fw);
          EXPECT_EQ(rg, rw);
          EXPECT_EQ(Vec(got), Vec(want));
          if (rw >= 0) (fw ? flips : keeps)++;
        }
  // The draw reaches every answer.
  EXPECT_GT(flips, 0);
  EXPECT_GT(keeps, 0);
}

}  // namespace
