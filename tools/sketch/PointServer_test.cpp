// The point sketch server in the headless host, driven through its callback
// table: builds on polygons sharing an edge, a build without a point, the
// panel's position, the drawn cross and the end.

#include "tools/sketch/PointServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/sketch/PointTool.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/snap/CSnap.h"

namespace {

class PointServerTest : public SketchHostTest {
 protected:
  PointServerTest() { buildSelection = OPSEL_USER; }
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_PointTool), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  st_PointData& Rec() { return SketchHostTest::Rec<st_PointData>(); }
};

TEST_F(PointServerTest, WithoutAPointABuildWritesNothing) {
  TwoQuads();
  const std::size_t points = Layer1().points.size();
  Activate();
  Build();
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  EXPECT_EQ(Layer1().points.size(), points);
  ASSERT_EQ(Layer1().polygons.size(), 2u);
  EXPECT_EQ(Layer1().polygons[0].points.size(), 4u);
}

TEST_F(PointServerTest, PointOnSharedEdgeJoinsBothPolygons) {
  TwoQuads();
  std::vector<modeler::Id> before;
  for (const modeler::Point& p : Layer1().points) before.push_back(p.id);
  Activate();
  Build();  // the host builds once at activation: the mirrors are read
  Down(1, 0.5);
  Build();
  const modeler::Layer& l = Layer1();
  ASSERT_EQ(l.points.size(), 7u);
  // The old points stay (the new polygons use them), one point is new.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(l.points[i].id, before[i]);
  const modeler::Point& added = l.points[6];
  EXPECT_EQ(added.pos[0], 1.0);
  EXPECT_EQ(added.pos[1], 0.5);
  EXPECT_EQ(added.pos[2], 0.0);
  ASSERT_EQ(l.polygons.size(), 2u);
  for (const modeler::Polygon& p : l.polygons) {
    EXPECT_EQ(p.type, static_cast<std::uint32_t>(POLY_FACE));
    EXPECT_EQ(p.points.size(), 5u);
    EXPECT_EQ(std::count(p.points.begin(), p.points.end(), added.id), 1);
  }
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
}

TEST_F(PointServerTest, PanelPositionIsTheHandleInHostCoordinates) {
  Activate();
  EXPECT_EQ(GetPoint(record.instance, kPointCtlPosition), nullptr);
  // Without a point a set still ends as a handled change.
  double v[3] = {4, 5, 6};
  EXPECT_EQ(SetPoint(record.instance, kPointCtlPosition, v), 2);
  EXPECT_FALSE(Rec().Tool().IsPhased());

  Down(1, 2);
  const auto* got = static_cast<const double*>(GetPoint(record.instance, kPointCtlPosition));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got[0], 1.0);
  EXPECT_EQ(got[1], 2.0);
  EXPECT_EQ(got[2], 0.0);
  Build();
  EXPECT_EQ(SetPoint(record.instance, kPointCtlPosition, v), 2);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  EXPECT_EQ(funcs.dirty(record.instance), kSketchDirty);
  EXPECT_EQ(Rec().Tool().PointHnd()->pos, Vec3<double>(4, 5, 6));

  // Values that are no position change nothing.
  Build();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double bad[3] = {1, nan, 0};
  EXPECT_EQ(SetPoint(record.instance, kPointCtlPosition, bad), 0);
  EXPECT_EQ(SetPoint(record.instance, kPointCtlPosition, nullptr), 0);
  EXPECT_EQ(SetPoint(record.instance, 0x8001, v), 0);
  EXPECT_EQ(GetPoint(record.instance, 0x8001), nullptr);
  EXPECT_EQ(Rec().Tool().PointHnd()->pos, Vec3<double>(4, 5, 6));
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
}

TEST_F(PointServerTest, DrawMarksThePointWithACross) {
  Activate();
  SketchPen none = Draw();
  EXPECT_EQ(none.lines, 0);
  Down(1, 2);
  SketchPen pen = Draw();
  // Two strokes of 6 pixels to either side, about the point.
  EXPECT_EQ(pen.lines, 2);
  ASSERT_EQ(pen.at.size(), 2u);
  EXPECT_NEAR(pen.at[0].x, 0.94, 1e-6);
  EXPECT_NEAR(pen.at[0].y, 2.0, 1e-6);
  EXPECT_NEAR(pen.at[1].x, 1.0, 1e-6);
  EXPECT_NEAR(pen.at[1].y, 2.06, 1e-6);
  EXPECT_EQ(funcs.dirty(record.instance), 0);
}

TEST_F(PointServerTest, EndIsTheSameWhateverItIsTold) {
  TwoQuads();
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    Activate();
    Build();
    Down(1, 0.5);
    Build();
    ASSERT_GT(Rec().outElems->inPnts.count, 0);
    record.end(record.instance, keep);
    EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
    EXPECT_FALSE(Rec().Tool().IsPhased());
    EXPECT_EQ(Rec().outElems->inPnts.count, 0);
    EXPECT_EQ(Rec().inElems->inPnts.count, 0);
    EXPECT_TRUE(Rec().outSnap->curs.curs.count == 0);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

}  // namespace
