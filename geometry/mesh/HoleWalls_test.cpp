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
