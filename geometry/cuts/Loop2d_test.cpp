/*
 * Checks the winding and the shrinking of closed point loops, first on hand-made tables and then,
 * for shrinking, on many generated loops whose results are tested by property rather than against
 * a fixed answer.
 */
#include "geometry/cuts/Loop2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace {

using V2 = Vec2<double>;

DynamicArray<V2> Make(std::initializer_list<V2> pts) {
  DynamicArray<V2> a;
  for (const V2& p : pts) a.Add(p, 4);
  return a;
}

// Copies into a vector so that EXPECT_EQ compares the points themselves.
std::vector<V2> Items(const DynamicArray<V2>& a) { return std::vector<V2>(a.begin(), a.end()); }

TEST(CalcAcwLoopOrient2dFnc, WindingOfLoops) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The concave L makes five left turns and one right turn of 90 degrees, a net 360. The collinear
  // row turns back on itself by 180 degrees, but with a zero cross product, so nothing is added.
  // NaN steps fail the length test and count as zero steps.
  struct Case {
    const char* name;
    DynamicArray<V2> loop;
    e_CwAcw want;
  } cases[] = {
      {"square anticlockwise", Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), CwAcw_Acw},
      {"square clockwise", Make({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), CwAcw_Cw},
      {"two points", Make({{0, 0}, {1, 0}}), CwAcw_None},
      {"empty", Make({}), CwAcw_None},
      {"collinear points do not turn", Make({{0, 0}, {1, 0}, {2, 0}}), CwAcw_None},
      // A concave L still winds once anticlockwise.
      {"concave L", Make({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), CwAcw_Acw},
      // Repeated points give zero steps, which add nothing.
      {"repeated points", Make({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}}), CwAcw_Acw},
      {"steps below 1e-10 vanish", Make({{0, 0}, {1e-11, 0}, {0, 1e-11}}), CwAcw_None},
      {"not a number", Make({{nan, 0}, {nan, 1}, {nan, 2}}), CwAcw_None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CalcAcwLoopOrient2dFnc(c.loop), c.want);
  }
}

// Going up, then down to the right, then back left turns right by 135, 135 and 90 degrees, which
// sums to -360.
TEST(CalcAcwLoopOrient2dFnc, FloatTriangle) {
  DynamicArray<Vec2<float>> tri;
  tri.Add({0, 0}, 3);
  tri.Add({0, 1}, 3);
  tri.Add({1, 0}, 3);
  EXPECT_EQ(CalcAcwLoopOrient2dFnc(tri), CwAcw_Cw);
}

TEST(ShrinkArrayScratchLoop, RemovesRepeatsAndSpikes) {
  const V2 A{0, 0}, B{1, 0}, C{1, 1}, D{0, 1}, E{2, 2};
  // In A, B, C, B, D the walk at the first B finds B again two places on and removes C and the
  // second B. In a loop of two points, two places on is the point itself, which is why A, B ends
  // empty.
  struct Case {
    const char* name;
    DynamicArray<V2> loop;
    std::vector<V2> want;
  } cases[] = {
      {"spike out to C", Make({A, B, C, B, D}), {A, B, D}},
      {"repeated B", Make({A, B, B, C}), {A, B, C}},
      {"clean loop stays", Make({A, B, C, D}), {A, B, C, D}},
      {"repeat across the closing edge", Make({A, B, C, A}), {A, B, C}},
      {"spike across the end of the array", Make({B, C, D, E, D}), {B, C, D}},
      {"spike through the first point", Make({E, A, B, C, A}), {B, C, A}},
      {"two points end empty", Make({A, B}), {}},
      {"out and back ends empty", Make({A, B, C, B}), {}},
      // Removing the closing repeat leaves A, B behind the walk: a spike.
      {"repeats that leave two points end empty", Make({A, B, B, A}), {}},
      {"all one point ends empty", Make({A, A, A}), {}},
      {"one point stays", Make({A}), {A}},
      {"empty stays", Make({}), {}},
  };
  // Not const, because the loop is shrunk in place.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShrinkArrayScratchLoop(c.loop);
    EXPECT_EQ(Items(c.loop), c.want);
  }
}

// The shrunk loop never keeps a repeat or a spike, whatever the start, also
// where a removal near the end of the array brings together points the walk
// has already passed.
TEST(ShrinkArrayScratchLoop, ResultHasNoRepeatOrSpikeLeft) {
  // With so few distinct points, repeats and spikes turn up often.
  const V2 pts[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}};
  for (unsigned seed = 1; seed < 200; ++seed) {
    DynamicArray<V2> loop;
    unsigned s = seed;
    // Lengths run from 2 to 10; starting at 2 leaves out the single point, which would be kept as
    // it is.
    const int n = 2 + static_cast<int>(seed % 9);
    for (int i = 0; i < n; ++i) {
      // Unsigned arithmetic wraps without undefined behaviour, so a seed gives the same loop on
      // every run.
      s = s * 1103515245u + 12345u;
      loop.Add(pts[(s >> 16) % 5], 8);
    }
    ShrinkArrayScratchLoop(loop);
    SCOPED_TRACE(seed);
    ASSERT_NE(loop.count, 1);
    // Must be fatal and come before the loop below: with two points, (i + 2) % m is i itself and
    // the comparison could not hold.
    ASSERT_NE(loop.count, 2);
    for (int i = 0; i < loop.count; ++i) {
      const int m = loop.count;
      // The indices wrap, so the closing edge is checked as well.
      EXPECT_NE(loop[i], loop[(i + 1) % m]);
      EXPECT_NE(loop[i], loop[(i + 2) % m]);
    }
  }
}

}  // namespace
