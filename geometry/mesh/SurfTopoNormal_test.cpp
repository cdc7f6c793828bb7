/*
 * Feeds hand-made normals to CalcPntObjNorm and checks the resulting direction and origin for each
 * count of distinct directions, including none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "foundation/containers/Pair.h"
#include "foundation/math/BRay.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Surf.h"
#include "geometry/mesh/SurfTopo.h"

TEST(SurfTopoNormal, PointNormalOfSurfaceUses) {
  Container<Surf<double>> surfs;
  Points<double> pts;
  // Both containers stay empty, since the method works from the uses passed to it.
  SurfTopo<double, Surf<double>, BaseSegment<double>> topo(surfs, pts);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double r = std::sqrt(0.5);
  // The mean of (1, 0), (r, r) and (0, 1) is (1 + r) / 3 in each coordinate; their angles to it
  // are 45, 0 and 45 degrees, on average 30, so it is divided by cos(pi / 6).
  const double m = (1 + r) / 3 / std::cos(std::numbers::pi / 6);
  struct Case {
    const char* what;
    std::vector<Vec3<double>> dirs;
    Vec3<double> expect;
  };
  const Case cases[] = {
      {"none", {}, {7, 7, 7}},
      {"only zero and NaN directions", {{0, 0, 0}, {nan, 0, 0}}, {7, 7, 7}},
      {"one, repeated", {{0, 0, 2}, {0, 0, 1}}, {0, 0, 1}},
      {"two at 90 degrees", {{0, 0, 1}, {1, 0, 0}}, {1, 0, 1}},
      {"a cube corner", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 1, 1}},
      // Three normals in one plane: no common point, the mean rule instead
      // (the mean is not made unit; the mean angle is 30 degrees).
      {"three in one plane", {{1, 0, 0}, {r, r, 0}, {0, 1, 0}}, {m, m, 0}},
      {"four around a ridge", {{1, 0, 0}, {1, 0, 0.001}, {0, 0, 1}, {0, 0.001, 1}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Container<Pair<SIEP, BRay<double>>> uses;
    for (const Vec3<double>& d : c.dirs) uses.AddEmptyM(4)->value = BRay<double>({1, 2, 3}, d);
    // The starting values 9 and 7 differ from the use origin and the computed directions, so an
    // untouched result shows up.
    BRay<double> out({9, 9, 9}, {7, 7, 7});
    topo.CalcPntObjNorm(out, uses, 0);
    // An expected zero vector stands for a case where just a finite direction is required.
    if (c.expect.x == 0 && c.expect.y == 0 && c.expect.z == 0) {
      EXPECT_TRUE(std::isfinite(out.dir.x + out.dir.y + out.dir.z));
      continue;
    }
    EXPECT_NEAR(out.dir.x, c.expect.x, 1e-9);
    EXPECT_NEAR(out.dir.y, c.expect.y, 1e-9);
    EXPECT_NEAR(out.dir.z, c.expect.z, 1e-9);
    // An expected 7 means no usable direction, so the origin must still be 9; otherwise it comes
    // from the first use.
    EXPECT_EQ(out.origin.x, c.dirs.empty() || c.expect.x == 7 ? 9.0 : 1.0);
  }
}
