// The round surface solvers: the flat formula, the blend parameter, and
// the searches between a NURBS face and a flat or NURBS face, against the
// ball and chord a right-angled corner must give.

#include "tools/legacy/RoundSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "cells/values/EnumCells.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "tools/legacy/SMesh_testutil.h"

namespace {

using namespace smesh_test;
constexpr double kTol = 1e-7;
using RS = RoundSurface<double>;

const NurbsSurface<double>& PatchOf(const Model& md, int s) {
  return *static_cast<const NSurf<double>*>(md.m.surfs.items[s])->surf;
}

TEST(RoundSurface, FilletBetweenFlatFacesIsTheBallsTangentLength) {
  struct Case {
    const char* name;
    V3 a, b;
    double R, want;
  } cases[] = {
      {"perpendicular", {0, 0, 1}, {0, 1, 0}, 1, 1},
      {"60 degrees", {0, 0, 1}, {0, std::sin(std::numbers::pi / 3), std::cos(std::numbers::pi / 3)}, 2,
       2 / std::tan(std::numbers::pi / 3)},
      {"0.0005 radians apart", {0, 0, 1}, {0, std::sin(0.0005), std::cos(0.0005)}, 1, 0},
      {"opposite", {0, 0, 1}, {0, 0, -1}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(RS::CalculateFilletFlat(c.a, c.b, c.R), c.want, 1e-12);
  }
}

TEST(RoundSurface, BlendIsTheArcLengthParameterFromTheEdge) {
  // A flat patch two long in u (x) and one in v (y), both knot ranges 0 to
  // 1: the lines of v run by arc length, those of u at twice the rate.
  Model md;
  const int s = md.Patch(md.P(0, 0), md.P(2, 0), md.P(2, 1), md.P(0, 1));
  struct Case {
    int e;
    double want;
  } cases[] = {{0, 0.25}, {1, 1 - 0.875}, {2, 1 - 0.75}, {3, 0.125}, {4, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e);
    EXPECT_NEAR(RS::CalculateBlend(PatchOf(md, s), c.e, 0.25), c.want, 1e-9);
  }
}

// A wall patch over x 0 .. 1, y = 0, z 0 .. 1 (edge 0 along the floor, v
// up the wall), its normal N; the air lies on the side of -N, where the
// ball centres S - R N go.
struct Corner {
  Model md;
  int wall;
  V3 n;     // the wall's normal
  V3 away;  // unit, from the wall into the air
  Corner() {
    wall = md.Patch(md.P(0, 0, 0), md.P(1, 0, 0), md.P(1, 0, 1), md.P(0, 0, 1));
    BRay<double> r;
    EXPECT_TRUE(PatchOf(md, wall).CalcRayNorm(r, 0.5, 0.5));
    n = r.dir;
    away = -n;
  }
  const NurbsSurface<double>& Wall() const { return PatchOf(md, wall); }
};

TEST(RoundSurface, FlatFaceSolvesAtARightAngle) {
  Corner c;
  const double R = 0.25;
  LineSegment<double> edge(V3(0, 0, 0), V3(1, 0, 0));
  // The floor's normal points back into the wall's side, as the chord's
  // direction (normal less the wall's normal) needs.
  BRay<double> floor;
  floor.origin = V3(0, 0, 0);
  floor.dir = V3(0, 0, -1);

  V3 centre;
  Vec2<double> uv;
  double flat = 0;
  ASSERT_TRUE(RS::CalculateFilletIsoFlat(centre, uv, flat, c.Wall(), 0, floor, R, kTol, edge));
  EXPECT_NEAR(uv.y, R, 1e-6);
  EXPECT_NEAR(uv.x, 0.5, 1e-12);
  // The ball touches both faces: R from the wall and from the floor.
  EXPECT_NEAR(centre.z, R, 1e-6);
  EXPECT_NEAR((centre - V3(0.5, 0, R)).Dot(c.away), R, 1e-6);
  EXPECT_NEAR(flat, R, 1e-6);

  ASSERT_TRUE(RS::CalculateChamferIsoFlat(uv, flat, c.Wall(), 0, floor, edge, R, kTol));
  // The chord of length R cuts both faces back by R / sqrt 2.
  EXPECT_NEAR(uv.y, R / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(flat, R / std::sqrt(2.0), 1e-6);
}

TEST(RoundSurface, ARadiusBelowThePrecisionAnswersFalseWithoutEvaluating) {
  Corner c;
  LineSegment<double> edge(V3(0, 0, 0), V3(1, 0, 0));
  BRay<double> floor;
  floor.dir = V3(0, 0, -1);
  Model other;
  const int f = other.Patch(other.P(0, 0), other.P(1, 0), other.P(1, 1), other.P(0, 1));
  const long before = IterRoundF<double>::Evaluations();
  V3 centre(7, 7, 7);
  Vec2<double> uv(3, 3), uvB(4, 4);
  double flat = 9;
  EXPECT_FALSE(RS::CalculateFilletIsoFlat(centre, uv, flat, c.Wall(), 0, floor, kTol / 2, kTol, edge));
  EXPECT_FALSE(RS::CalculateChamferIsoFlat(uv, flat, c.Wall(), 0, floor, edge, kTol / 2, kTol));
  EXPECT_FALSE(RS::CalculateFilletIsoNurbs(uv, c.Wall(), 0, PatchOf(other, f), kTol / 2, kTol));
  EXPECT_FALSE(RS::CalculateChamferIsoNurbs(uv, uvB, c.Wall(), PatchOf(other, f), 0, 0, kTol / 2, kTol));
  EXPECT_EQ(IterRoundF<double>::Evaluations(), before);
  EXPECT_EQ(centre, V3(7, 7, 7));
  EXPECT_EQ(uv.x, 3);
  EXPECT_EQ(uvB.x, 4);
  EXPECT_EQ(flat, 9);
}

// A floor patch beside the wall, on its air side, at height z; its edge 0
// runs along the wall's foot when z is 0.
int Floor(Corner& c, double z) {
  const V3 a(0, 0, z), b(1, 0, z);
  return c.md.Patch(c.md.P(a.x, a.y, a.z), c.md.P(b.x, b.y, b.z), c.md.P(b.x + c.away.x, b.y + c.away.y, z),
                    c.md.P(a.x + c.away.x, a.y + c.away.y, z));
}

TEST(RoundSurface, NurbsFaceSolvesAtARightAngle) {
  Corner c;
  const int floor = Floor(c, 0);
  const double R = 0.25;
  Vec2<double> uvA, uvB;
  ASSERT_TRUE(RS::CalculateFilletIsoNurbs(uvA, c.Wall(), 0, PatchOf(c.md, floor), R, 1e-6));
  // The ball's centre S - R N lies R above the floor.
  EXPECT_NEAR(uvA.y, R, 1e-5);
  ASSERT_TRUE(RS::CalculateChamferIsoNurbs(uvA, uvB, c.Wall(), PatchOf(c.md, floor), 0, 0, R, 1e-6));
  EXPECT_NEAR(uvA.y, R / std::sqrt(2.0), 1e-5);
  V3 pa, pb;
  c.Wall().CalcPnt(pa, uvA.x, uvA.y);
  PatchOf(c.md, floor).CalcPnt(pb, uvB.x, uvB.y);
  EXPECT_NEAR((pa - pb).Len(), R, 1e-5);
  EXPECT_NEAR(pb.z, 0, 1e-9);
}

// Regression: a ball whose centre finds no foot on the other face within
// the radius was taken for a result with a meaningless parameter.
TEST(RoundSurface, FilletIsoNurbsNoFootIsFailure) {
  Corner c;
  const int floor = Floor(c, -5);
  Vec2<double> uvA(3, 3);
  EXPECT_FALSE(RS::CalculateFilletIsoNurbs(uvA, c.Wall(), 0, PatchOf(c.md, floor), 0.25, 1e-6));
  EXPECT_EQ(uvA.x, 3);
  Vec2<double> uvB(4, 4);
  // A chord whose direction misses the far floor within the radius.
  EXPECT_FALSE(RS::CalculateChamferIsoNurbs(uvA, uvB, c.Wall(), PatchOf(c.md, floor), 0, 0, 0.25, 1e-6));
  EXPECT_EQ(uvB.x, 4);
}

}  // namespace

namespace {

const ec_RoundMode& Mode(int m) {
  static ec_RoundMode modes[3];
  *modes[m].IntM() = m;
  return modes[m];
}

// A floor square and a square beside it across the edge y = 1, standing
// up (a 90 degree edge) or lying on (coplanar); the shared edge picked with
// radius R; the offsets each side gets.
std::pair<double, double> FlatOffsets(bool standing, int mode, double R) {
  Model md;
  const int a0 = md.P(0, 1), a1 = md.P(1, 1);
  const int f = md.Flat({md.P(0, 0), md.P(1, 0), a1, a0});
  if (standing)
    md.Flat({a0, a1, md.P(1, 1, 1), md.P(0, 1, 1)});
  else
    md.Flat({a0, a1, md.P(1, 2), md.P(0, 2)});
  Container<HndParam> hs;
  AddEdgeHandle(hs, f, 0, 2, R);
  SMesh mesh(nullptr, md.m);
  Build(mesh, hs);
  SEdg* e = EdgeBetween(mesh, a0, a1);
  EXPECT_TRUE(e && e->pnts[0].Obj() && e->pnts[1].Obj());
  if (!e || !e->pnts[0].Obj() || !e->pnts[1].Obj()) return {-1, -1};
  e->InitializeOffsetParams(Mode(mode), 1e-6);
  const NOffsetParam<double>* p0 = e->pnts[0]->param.object;
  const NOffsetParam<double>* p1 = e->pnts[1]->param.object;
  EXPECT_TRUE(p0 && p1);
  if (!p0 || !p1) return {-1, -1};
  EXPECT_EQ(p0->kind, 1);
  return {p0->offset, p1->offset};
}

TEST(RoundEdgeOffsets, FlatFacesAreTrimmedByTheRoundsWidth) {
  const double R = 0.2;
  struct Case {
    const char* name;
    bool standing;
    int mode;
    double want;
  } cases[] = {{"fillet, 90 degrees", true, 0, R},        {"chamfer, 90 degrees", true, 1, R / std::sqrt(2.0)},
               {"blend, 90 degrees", true, 2, R},         {"fillet, coplanar", false, 0, 0},
               {"chamfer, coplanar", false, 1, 0},        {"blend, coplanar", false, 2, R}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [a, b] = FlatOffsets(c.standing, c.mode, R);
    EXPECT_NEAR(a, c.want, 1e-12);
    EXPECT_NEAR(b, c.want, 1e-12);
  }
  // A precision above the radius sets nothing.
  Model md;
  const int a0 = md.P(0, 1), a1 = md.P(1, 1);
  const int f = md.Flat({md.P(0, 0), md.P(1, 0), a1, a0});
  md.Flat({a0, a1, md.P(1, 1, 1), md.P(0, 1, 1)});
  Container<HndParam> hs;
  AddEdgeHandle(hs, f, 0, 2, 1e-8);
  SMesh mesh(nullptr, md.m);
  Build(mesh, hs);
  SEdg* e = EdgeBetween(mesh, a0, a1);
  ASSERT_TRUE(e && e->pnts[0].Obj() && e->pnts[1].Obj());
  e->InitializeOffsetParams(Mode(0), 1e-6);
  EXPECT_EQ(e->pnts[0]->param.object, nullptr);
  EXPECT_EQ(e->pnts[1]->param.object, nullptr);
}

}  // namespace
