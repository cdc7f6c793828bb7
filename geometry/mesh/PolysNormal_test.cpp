#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/GeomPick.h"

using mesh_test::FakeElements;

namespace {

constexpr double kNone = std::numeric_limits<double>::max();

void ExpectVec(const Vec3<double>& v, const Vec3<double>& want) {
  EXPECT_NEAR(v.x, want.x, 1e-9);
  EXPECT_NEAR(v.y, want.y, 1e-9);
  EXPECT_NEAR(v.z, want.z, 1e-9);
}

// Quads over the listed points, each turned to face away from `inside`.
void Faces(Polys& s, std::vector<std::vector<int>> faces, const Vec3<double>& inside) {
  for (const std::vector<int>& f : faces) {
    ASSERT_TRUE(s.AddPol(f.data(), static_cast<int>(f.size()), 8));
    const int i = s.pols.count - 1;
    Vec3<double> c;
    s.pols.items[i]->CalculatePolCenter(c);
    s.AlignPolygonUV(i, c - inside);
  }
}

// The unit cube: point k at (k & 1, k >> 1 & 1, k >> 2 & 1).
void Cube(Polys& s) {
  for (int k = 0; k < 8; ++k) s.pnts.AddNewPoint({double(k & 1), double(k >> 1 & 1), double(k >> 2 & 1)}, 8);
  Faces(s, {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}}, {0.5, 0.5, 0.5});
}

}  // namespace

TEST(PolysNormal, CubeCornersMoveEveryFaceByOne) {
  FakeElements e;
  Polys s(e);
  Cube(s);
  Vec3<double> n;
  s.pointNormal(n, 7);
  ExpectVec(n, {1, 1, 1});
  s.pointNormal(n, 0);
  ExpectVec(n, {-1, -1, -1});

  VectorArray<Vec3<double>, double> all;
  s.pnts.AddNewPoint({5, 5, 5}, 1);  // used by no polygon
  s.CalculatePointsNormals(all);
  ASSERT_EQ(all.count, 9);
  ExpectVec(all.items[3], {1, 1, -1});
  ExpectVec(all.items[8], {0, 0, 0});

  // A face pick gives the face normal, an edge pick the mitre of its two
  // faces, without the topology too for a face.
  Vec3<double> f(7, 7, 7);
  EXPECT_TRUE(s.objectNormal(f, PolPick<double>(1, -1, -1, -1, kNone)));
  ExpectVec(f, {0, 0, 1});
  const Pol& top = *s.pols.items[1];
  int edge = -1;
  for (int k = 0; k < 4; ++k)
    if (top.corners.items[k] == 5 && top.corners.items[(k + 1) % 4] == 7) edge = k;
  if (edge < 0)
    for (int k = 0; k < 4; ++k)
      if (top.corners.items[k] == 7 && top.corners.items[(k + 1) % 4] == 5) edge = k;
  ASSERT_GE(edge, 0);
  EXPECT_TRUE(s.objectNormal(f, PolPick<double>(1, 0, edge, -1, 0.5)));
  ExpectVec(f, {1, 0, 1});
  EXPECT_FALSE(s.objectNormal(f, PolPick<double>(17, 0, 0, -1, 0.5)));
}

TEST(PolysNormal, FlatAreasAndFolds) {
  FakeElements e;
  Polys flat(e);
  for (int k = 0; k < 9; ++k) flat.pnts.AddNewPoint({double(k % 3), double(k / 3), 0}, 9);
  Faces(flat, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}}, {1, 1, -1});
  Vec3<double> n;
  flat.pointNormal(n, 4);  // four equal normals: the face normal itself
  ExpectVec(n, {0, 0, 1});
  flat.pointNormal(n, 1);  // two equal normals
  ExpectVec(n, {0, 0, 1});

  // A fold of 90 degrees: the point normal at the fold has component 1
  // along both faces.
  Polys fold(e);
  for (Vec3<double> p : {Vec3<double>(0, 0, 1), Vec3<double>(1, 0, 1), Vec3<double>(1, 1, 1), Vec3<double>(0, 1, 1),
                         Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0)})
    fold.pnts.AddNewPoint(p, 6);
  Faces(fold, {{0, 1, 2, 3}, {1, 4, 5, 2}}, {0, 0.5, 0});
  fold.pointNormal(n, 1);
  ExpectVec(n, {1, 0, 1});
}

TEST(PolysNormal, EdgeNormalOfTwoFaces) {
  FakeElements e;
  Polys s(e);
  struct Case {
    const char* what;
    Vec3<double> a, b;
    bool side;
    Vec3<double> s;
    Vec3<double> expect;
  };
  const double r = std::sqrt(0.5);
  const Case cases[] = {
      {"90 degrees", {0, 0, 1}, {1, 0, 0}, false, {}, {1, 0, 1}},
      {"90 degrees with a side", {0, 0, 1}, {1, 0, 0}, true, {0, 1, 0}, {1, 0, 1}},
      {"nearly equal", {0, 0, 1}, {0, 0.0001, 1}, false, {}, {0, 0, 1}},
      {"45 degrees", {0, 0, 1}, {r, 0, r}, false, {}, {std::tan(std::numbers::pi / 8), 0, 1}},
      {"a side in the plane of both: no solution", {0, 0, 1}, {1, 0, 0}, true, {1, 0, 1}, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3<double> n(9, 9, 9);
    s.EdgeNormal(n, c.a, c.b, c.side ? &c.s : nullptr);
    ExpectVec(n, c.expect);
  }
  Vec3<double> n(9, 9, 9);
  s.EdgeNormal(n, {0, 0, 1}, {0, 0, -1}, nullptr);  // faces back to back
  ExpectVec(n, {9, 9, 9});
  s.EdgeNormal(n, {0, 0, 1}, {1, 0, 0}, nullptr);
  EXPECT_NEAR(n.Len(), std::sqrt(2.0), 1e-12);
}

TEST(PolysNormal, PolygonNormalsAndEdgeScaleNormals) {
  FakeElements e;
  Polys s(e);
  Cube(s);
  s.pnts.AddNewPoint({2, 0, 0}, 1);
  const int collinear[] = {0, 1, 2, 8};  // corners 0, 1 and the last (8) on one line
  s.AddPol(collinear, 4, 1);
  DynamicArray<int> sel;
  for (int i : {1, 6, 99}) sel.Add(i, 3);
  VectorArray<Vec3<double>, double> out;
  out.Add(Vec3<double>(5, 5, 5), 1);
  EXPECT_EQ(s.CalculatePolysNormals(out, sel), 3);
  ExpectVec(out.items[0], {0, 0, 1});
  ExpectVec(out.items[1], {0, 0, 0});
  ExpectVec(out.items[2], {0, 0, 0});

  // Across an edge of the top face: the mitre, or the direction in the
  // neighbour's plane when that neighbour is the one named.
  s.polTopo.AllocPntPolI();
  const int edge = 0;
  Vec3<double> n;
  s.CalcEdgeScaleNormal(n, 1, edge, -1);
  EXPECT_NEAR(n.z, 1.0, 1e-9);
  EXPECT_NEAR(n.Len(), std::sqrt(2.0), 1e-9);
  const int q = s.polTopo.PolEdgIncidPol(PE{1, edge});
  ASSERT_GE(q, 0);
  s.CalcEdgeScaleNormal(n, 1, edge, q);
  EXPECT_NEAR(n.Len(), 1.0, 1e-9);
  EXPECT_NEAR(n.z, 1.0, 1e-9);  // up the side face, towards the top one

  // An open edge: the face's own normal.
  Polys open(e);
  for (int k = 0; k < 4; ++k) open.pnts.AddNewPoint({double(k & 1), double(k >> 1), 0}, 4);
  Faces(open, {{0, 1, 3, 2}}, {0.5, 0.5, -1});
  open.polTopo.AllocPntPolI();
  EXPECT_TRUE(open.CalcEdgeScaleNormal(n, 0, 2, -1));
  ExpectVec(n, {0, 0, 1});
}

TEST(PolysNormal, DegeneratePointsGiveNoNormalAndNoCrash) {
  FakeElements e;
  Polys s(e);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(2, 0, 0), Vec3<double>(nan, 0, 0),
                         Vec3<double>(0, 1, 0)})
    s.pnts.AddNewPoint(p, 5);
  const int line[] = {0, 1, 2};
  const int withNan[] = {0, 3, 4};
  s.AddPol(line, 3, 2);
  s.AddPol(withNan, 3, 2);
  Vec3<double> n;
  for (int p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    s.pointNormal(n, p);
    ExpectVec(n, {0, 0, 0});
  }
  s.pointNormal(n, -1);
  s.pointNormal(n, 50);
  ExpectVec(n, {0, 0, 0});

  // Three walls around a vertical line: three normals in one plane, no
  // common point of their planes; whatever comes out is finite.
  Polys walls(e);
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(1, 0, 0), Vec3<double>(1, 0, 1),
                         Vec3<double>(0, 1, 0), Vec3<double>(0, 1, 1), Vec3<double>(-1, -1, 0),
                         Vec3<double>(-1, -1, 1)})
    walls.pnts.AddNewPoint(p, 8);
  const int w1[] = {0, 2, 3, 1};
  const int w2[] = {0, 1, 5, 4};
  const int w3[] = {0, 6, 7, 1};
  walls.AddPol(w1, 4, 3);
  walls.AddPol(w2, 4, 3);
  walls.AddPol(w3, 4, 3);
  n = Vec3<double>(3, 3, 3);
  walls.pointNormal(n, 0);
  EXPECT_TRUE(std::isfinite(n.x + n.y + n.z));
}
