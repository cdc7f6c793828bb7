// GObj::Scale over the element model's input points: a table over the
// three types, negative factors, a degenerate direction and unknown types,
// and the distance invariant of the three-dimensional scale.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/framework/GObj.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

std::vector<V3> Scaled(const std::vector<V3>& pts, const V3& pivot, const V3& dir, int type, double factor,
                       const CSys<double>& cs, int& moves) {
  FakeElements e;
  for (const V3& p : pts) e.inPnts.Add(p, 4);
  GObj obj(e);
  obj.Scale(pivot, dir, type, factor, cs);
  moves = static_cast<int>(e.moved.size());
  std::vector<V3> out = pts;
  for (const auto& [i, at] : e.moved) out[i] = at;
  return out;
}

TEST(GObjScale, TypesAndFactors) {
  const V3 pivot(1, 1, 1);
  const std::vector<V3> pts = {{2, 3, 4}, {1, 1, 1}, {0, -1, 2}};
  const CSys<double> cs;  // U, V, W along X, Y, Z
  const struct {
    const char* what;
    V3 dir;
    int type;
    double factor;
    int moves;
    V3 first;  // where (2, 3, 4) goes
  } cases[] = {
      {"1D along X by 3", {2, 1, 1}, 0, 3, 3, {4, 3, 4}},
      {"1D, pivot on the direction point", {1, 1, 1}, 0, 3, 3, {2, 3, 4}},
      {"1D by -2 along a diagonal", {2, 2, 1}, 0, -2, 3, {-2.5, -1.5, 4}},
      {"2D by -2: the third axis kept", {5, 5, 5}, 1, -2, 3, {-1, -3, 4}},
      {"3D by -2: the third axis keeps its sign", {5, 5, 5}, 2, -2, 3, {-1, -3, 7}},
      {"3D by 0.5", {5, 5, 5}, 2, 0.5, 3, {1.5, 2, 2.5}},
      {"an unknown type", {2, 1, 1}, 3, 2, 0, {2, 3, 4}},
      {"a negative type", {2, 1, 1}, -1, 2, 0, {2, 3, 4}},
      {"a factor that is no number", {2, 1, 1}, 2, std::nan(""), 0, {2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int moves = -1;
    const std::vector<V3> out = Scaled(pts, pivot, c.dir, c.type, c.factor, cs, moves);
    EXPECT_EQ(moves, c.moves);
    EXPECT_NEAR((out[0] - c.first).Len(), 0.0, 1e-12);
    EXPECT_NEAR((out[1] - pivot).Len(), 0.0, 1e-12);  // the pivot never moves
  }
}

// In a turned system the three-dimensional scale by s > 0 multiplies every
// distance from the pivot by s; the one-dimensional one keeps each point's
// offset from the line through pivot and direction.
TEST(GObjScale, DistancesFromThePivotFollowTheFactor) {
  CSys<double> cs;
  const double h = std::sqrt(0.5);
  cs.I = V3(h, h, 0);
  cs.J = V3(-h, h, 0);
  cs.K = V3(0, 0, 1);
  const V3 pivot(0.5, -1, 2);
  const std::vector<V3> pts = {{2, 3, 4}, {-1, 0.25, 2}, {0, -1, -3}, {7, 1, 0}};
  int moves = 0;
  const std::vector<V3> out = Scaled(pts, pivot, V3(3, 3, 3), 2, 1.75, cs, moves);
  for (size_t i = 0; i < pts.size(); ++i) EXPECT_NEAR((out[i] - pivot).Len(), 1.75 * (pts[i] - pivot).Len(), 1e-12);

  const V3 dir(1.5, 0, 2);
  const V3 d = dir - pivot;
  const std::vector<V3> line = Scaled(pts, pivot, dir, 0, 4, cs, moves);
  for (size_t i = 0; i < pts.size(); ++i) {
    const V3 r = pts[i] - pivot, q = line[i] - pivot;
    const double t = r.Dot(d) / d.Dot(d);
    EXPECT_NEAR(q.Dot(d) / d.Dot(d), 4 * t, 1e-12);
    EXPECT_NEAR(((q - d * (4 * t)) - (r - d * t)).Len(), 0.0, 1e-12);
  }
}

}  // namespace
