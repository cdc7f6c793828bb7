#include "geometry/mesh/HoleWalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V2 = Vec2<double>;

// The edges of a chain of points (ids from 100 on), each edge's neighbours
// those before and after it, the last closing on the first.
std::vector<HoleEdge> Chain(const std::vector<V2>& pts) {
  std::vector<HoleEdge> e;
  const int n = static_cast<int>(pts.size()) - 1;
  for (int i = 0; i < n; ++i) {
    HoleEdge d{};
    d.p = pts[static_cast<std::size_t>(i)];
    d.q = pts[static_cast<std::size_t>(i) + 1];
    d.pj = 100 + i;
    d.pk = 101 + i;
    d.next = i + 1 < n ? i + 1 : 0;
    d.prev = i > 0 ? i - 1 : n - 1;
    e.push_back(d);
  }
  return e;
}

// Margins of a layout some ten units across, as the search sets them.
const SureMargins kMargins{4e-15 * 20 * 20 + 1e-290, 1e-14 * 40 * 20 + 1e-290};

TEST(HoleWalls, RunsEndAtTheFirstCornerNotSurelyWalledOff) {
  // Corners 0..5 along y = 0 (points 0..5), the try from corner 0 already
  // made; a wall along y = 5; targets above it.
  std::vector<V2> corners;
  std::vector<int> points;
  for (int i = 0; i <= 5; ++i) {
    corners.push_back(V2(i, 0));
    points.push_back(i);
  }
  struct Case {
    std::string what;
    std::vector<V2> wall;
    int edge;  // the one that stopped the first try
    std::vector<V2> target;
    std::vector<int> targetPnt;
    int sharedCorner = -1;  // a corner whose point is the wall's first
    int want;
  };
  const std::vector<Case> cases = {
      {"one wide edge walls off every corner", {V2(-10, 5), V2(14, 5)}, 0, {V2(2, 10)}, {50}, -1, 5},
      {"two targets behind one edge", {V2(-10, 5), V2(14, 5)}, 0, {V2(2, 10), V2(3, 11)}, {50, 51}, -1, 5},
      // From corner 4 the segment to (2, 10) runs through (3, 5), the end
      // the two edges share: neither crosses it surely.
      {"a segment through the wall's corner ends the run", {V2(-10, 5), V2(3, 5), V2(14, 5)}, 0, {V2(2, 10)}, {50}, -1,
       3},
      // Short edges: the crossing moves along the wall corner by corner.
      {"the wall is followed along its loop",
       {V2(-2, 5), V2(-0.5, 5.2), V2(0.8, 4.9), V2(1.9, 5.1), V2(3.2, 5), V2(4.4, 5.2), V2(6, 5)},
       1,
       {V2(2, 10)},
       {50},
       -1,
       5},
      {"a target beyond the wall's end is not walled off", {V2(-10, 5), V2(14, 5)}, 0, {V2(30, 10)}, {50}, -1, 0},
      {"a wall with an end at the target's point walls off nothing", {V2(-10, 5), V2(14, 5)}, 0, {V2(2, 10)}, {100}, -1, 0},
      {"a wall with an end at a corner's point ends the run there", {V2(-10, 5), V2(14, 5)}, 0, {V2(2, 10)}, {50}, 3, 2},
      {"no targets, no run", {V2(-10, 5), V2(14, 5)}, 0, {}, {}, -1, 0},
      // A wall a hair from the corners' line: the sides of the corners
      // against it lie inside the margins.
      {"a wall grazing the corners walls off nothing", {V2(-10, 1e-13), V2(14, 1e-13)}, 0, {V2(2, 10)}, {50}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<HoleEdge> edges = Chain(c.wall);
    std::vector<int> pnt = points;
    if (c.sharedCorner >= 0) pnt[static_cast<std::size_t>(c.sharedCorner)] = 100;
    const int got = WalledUpTo(corners.data(), pnt.data(), 0, 5, c.target.data(), c.targetPnt.data(),
                               static_cast<int>(c.target.size()), edges.data(), c.edge, kMargins);
    EXPECT_EQ(got, c.want);
  }
}

TEST(HoleWalls, SureCrossingIsSoughtAsManyPlacesEitherWayAsAsked) {
  // A wall of unit edges along y = 5 (edge i from x = i to i + 1); the
  // segment straight up through x = k + 0.5 crosses edge k alone.
  std::vector<V2> wall;
  for (int i = 0; i <= 20; ++i) wall.push_back(V2(i, 5));
  const std::vector<HoleEdge> edges = Chain(wall);
  struct Case {
    std::string what;
    int start, step, places, crossed;
    bool want;
    int wantEdge, wantStep;
  };
  const std::vector<Case> cases = {
      {"the edge itself", 4, 1, 2, 4, true, 4, 1},
      {"two places on, the way it moved", 2, 1, 2, 4, true, 4, 1},
      {"two places back turns the way round", 6, 1, 2, 4, true, 4, -1},
      {"three places on is beyond the usual look", 2, 1, 2, 5, false, 2, 1},
      {"three places on within a wider look", 2, 1, 3, 5, true, 5, 1},
      {"three places back within a wider look", 5, 1, 3, 2, true, 2, -1},
      {"six places back within a look of six", 1, -1, 6, 7, true, 7, 1},
      {"six places back beyond a look of five", 1, -1, 5, 7, false, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int edge = c.start, step = c.step;
    const V2 a(c.crossed + 0.5, 0), b(c.crossed + 0.5, 10);
    EXPECT_EQ(SurelyCrossedAround(a, 1, b, 2, edges.data(), edge, step, kMargins, c.places), c.want);
    EXPECT_EQ(edge, c.wantEdge);
    EXPECT_EQ(step, c.wantStep);
  }
}

}  // namespace
