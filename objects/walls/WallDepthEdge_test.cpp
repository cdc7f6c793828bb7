#include "objects/walls/WallDepthEdge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"

namespace {

using V3 = Vec3<double>;

void SetDbl(HCell& c, int i, double v) {
  if (auto* d = dynamic_cast<DblCell*>(c.TagAt(i)->GetM())) d->value = v;
}
void SetInt(HCell& c, int i, int v) {
  if (int* p = static_cast<Tag*>(c.TagAt(i))->IntM()) *p = v;
}

// A wall box 4 wide, 2.5 high and 0.3 thick, its front face at z = 0.3
// looking out along +Z; a window 1 x 1.2 in the middle of it.
struct Wall {
  mesh_test::FakeElements elems;
  Polys box{elems};
  CVolumes volumes;
  WindowObjOpt opt;
  RectToolSize size;
  Wall() {
    cuts_test::AddTaggedBox(box, V3(-2, 0, 0), V3(2, 2.5, 0.3), 100);
    volumes.AddObject(box, false, 4, nullptr);
    volumes.CalculateVolumes_bool();
    SetDbl(size, RectToolSize::kX, 1);
    SetDbl(size, RectToolSize::kY, 1.2);
  }
  CSys<double> At(double z, double x = 0) const {
    CSys<double> cs;
    cs.origin = V3(x, 1.2, z);
    return cs;
  }
};

TEST(WallDepthEdge, DepthByDrillMode) {
  struct Case {
    int mode;
    double user, depth;
  } cases[] = {
      {WallDepthEdge::kDrillWall, 0.7, 0.3},
      {WallDepthEdge::kDrillUser, 0.7, 0.7},
      {WallDepthEdge::kDrillOff, 0.7, 0.0},
      {9, 0.7, 0.0},
  };
  for (const Case& c : cases) {
    Wall w;
    SetInt(w.opt, 1, c.mode);
    SetDbl(w.opt, 2, c.user);
    WallDepthEdge d(w.volumes, w.At(0.3), w.opt, w.size, 1e-6);
    EXPECT_NEAR(d.depth, c.depth, 1e-12) << c.mode;
    // The faces are measured whatever the mode.
    EXPECT_GE(d.frontVolume, 0);
    EXPECT_GE(d.backVolume, 0);
    EXPECT_NE(d.frontPolygon, d.backPolygon);
  }
}

TEST(WallDepthEdge, PlaneOnTheFaceOrJustInFrontFindsTheSameFace) {
  Wall w;
  WallDepthEdge on(w.volumes, w.At(0.3), w.opt, w.size, 1e-6);
  WallDepthEdge front(w.volumes, w.At(0.3 + 1e-7), w.opt, w.size, 1e-6);
  EXPECT_EQ(on.frontVolume, front.frontVolume);
  EXPECT_EQ(on.frontPolygon, front.frontPolygon);
  EXPECT_GE(on.frontPolygon, 0);
  EXPECT_NEAR(front.depth, 0.3 + 1e-7, 1e-12);
}

TEST(WallDepthEdge, AwayFromAnyWallFindsNothing) {
  Wall w;
  WallDepthEdge d(w.volumes, w.At(0.3, 10), w.opt, w.size, 1e-6);
  EXPECT_EQ(d.depth, 0);
  EXPECT_EQ(d.frontVolume, -1);
  EXPECT_EQ(d.backVolume, -1);
  EXPECT_FALSE(d.leftFound);
  EXPECT_FALSE(d.rightFound);
}

// The window's right side flush with the wall's square end: the end face
// runs straight into the wall.
TEST(WallDepthEdge, SquareWallEndGivesAStraightJamb) {
  Wall w;
  WallDepthEdge d(w.volumes, w.At(0.3, 1.5), w.opt, w.size, 1e-6);
  EXPECT_FALSE(d.leftFound);
  ASSERT_TRUE(d.rightFound);
  EXPECT_NEAR(std::fabs(d.rightDir.x), 0, 1e-9);
  EXPECT_NEAR(std::fabs(d.rightDir.z), 1, 1e-9);
}

// The eight corners of a cutting body 1 wide, 1.2 high, 0.3 deep (build
// system: z into the wall).
void AddBody(Polys& p) {
  for (int k = 0; k < 8; ++k)
    p.pnts.AddNewPoint(V3(k & 1 ? 0.5 : -0.5, k & 2 ? 0.6 : -0.6, k & 4 ? 0.3 : 0.0), 8);
}

std::vector<V3> Positions(const Polys& p) {
  std::vector<V3> out;
  for (int i = 0; i < p.pnts.pnt.count; ++i) out.push_back(p.pnts.pnt[i].pos);
  return out;
}

TEST(WallDepthEdge, SquareWallEndShiftsNothing) {
  Wall w;
  WallDepthEdge d(w.volumes, w.At(0.3, 1.5), w.opt, w.size, 1e-6);
  ASSERT_TRUE(d.rightFound);
  mesh_test::FakeElements e;
  Polys body{e};
  AddBody(body);
  const std::vector<V3> before = Positions(body);
  d.BuildCorners(body, 1.0, WallDepthEdge::kRight);
  const std::vector<V3> after = Positions(body);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 1e-12);
    EXPECT_EQ(after[i].y, before[i].y);
    EXPECT_EQ(after[i].z, before[i].z);
  }
}

TEST(WallDepthEdge, SlantedWallEndShiftsTheSideByItsDepth) {
  Wall w;
  WallDepthEdge d(w.volumes, w.At(0.3, 10), w.opt, w.size, 1e-6);
  mesh_test::FakeElements e;
  Polys body{e};
  AddBody(body);
  const std::vector<V3> before = Positions(body);
  // Away from any wall nothing is found and nothing moves.
  d.BuildCorners(body, 1.0, WallDepthEdge::kLeft);
  d.BuildCorners(body, 1.0, WallDepthEdge::kRight);
  d.BuildCorners(body, 1.0, 5);
  EXPECT_EQ(Positions(body).size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Positions(body)[i].x, before[i].x);

  d.leftFound = true;
  d.leftDir = V3(1, 0, -1);
  d.BuildCorners(body, 1.0, WallDepthEdge::kLeft);
  const std::vector<V3> after = Positions(body);
  for (std::size_t i = 0; i < before.size(); ++i) {
    const V3& p = before[i];
    if (p.x < 0) {
      EXPECT_NEAR(std::fabs(after[i].x - p.x), p.z, 1e-12) << i;
      EXPECT_NEAR(after[i].x, -0.5 - p.z, 1e-12) << i;
    } else {
      EXPECT_EQ(after[i].x, p.x) << i;
    }
    EXPECT_EQ(after[i].y, p.y);
    EXPECT_EQ(after[i].z, p.z);
  }
}

// A moved point slides along the surface edge at it that runs closest to
// the window's X axis, so the edge keeps its line; an edge along X (or
// within a degree of it) leaves the plain shift.
TEST(WallDepthEdge, SlantedWallEndSlidesPointsAlongTheirEdges) {
  Wall w;
  WallDepthEdge d(w.volumes, w.At(0.3, 10), w.opt, w.size, 1e-6);
  d.leftFound = true;
  d.leftDir = V3(1, 0, -1);
  mesh_test::FakeElements e;
  Polys body{e};
  // A face 0.3 into the wall whose top falls towards the left side.
  const int idx[4] = {body.pnts.AddNewPoint(V3(-0.5, 0, 0.3), 4), body.pnts.AddNewPoint(V3(0.5, 0, 0.3), 4),
                      body.pnts.AddNewPoint(V3(0.5, 1, 0.3), 4), body.pnts.AddNewPoint(V3(-0.5, 0.6, 0.3), 4)};
  ASSERT_TRUE(body.AddPol(idx, 4, 4));
  body.PolysToFSurf(nullptr);
  ASSERT_EQ(body.surfs.count, 1);
  d.BuildCorners(body, 1.0, WallDepthEdge::kLeft);
  const std::vector<V3> after = Positions(body);
  const V3 want[4] = {V3(-0.8, 0, 0.3), V3(0.5, 0, 0.3), V3(0.5, 1, 0.3), V3(-0.8, 0.6 - 0.3 * 0.4, 0.3)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(after[i].x, want[i].x, 1e-12) << i;
    EXPECT_NEAR(after[i].y, want[i].y, 1e-12) << i;
    EXPECT_NEAR(after[i].z, want[i].z, 1e-12) << i;
  }
  // The moved top-left corner is still on the line of the top edge.
  const V3 top = after[2] - after[3];
  EXPECT_NEAR(top.y / top.x, 0.4, 1e-12);
}

// A jamb lying in the window plane has no depth to follow.
TEST(WallDepthEdge, WindowJambFlat) {
  Wall w;
  WallDepthEdge d(w.volumes, w.At(0.3, 10), w.opt, w.size, 1e-6);
  for (const V3& j : {V3(1, 0, 0), V3(0, 0, 0), V3(1, 0, 1e-12)}) {
    mesh_test::FakeElements e;
    Polys body{e};
    AddBody(body);
    const std::vector<V3> before = Positions(body);
    d.leftFound = d.rightFound = true;
    d.leftDir = d.rightDir = j;
    d.BuildCorners(body, 1.0, WallDepthEdge::kLeft);
    d.BuildCorners(body, 1.0, WallDepthEdge::kRight);
    const std::vector<V3> after = Positions(body);
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].x, before[i].x);
      EXPECT_TRUE(std::isfinite(after[i].x));
    }
  }
}

}  // namespace
