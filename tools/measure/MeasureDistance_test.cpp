// The Distance tool in the headless host: the dimension two clicks write,
// what keeps it from being written, the panel's distance, offset and
// running total, and "flip side".

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/ModuleGlobals.h"
#include "options/OptLeg.h"
#include "tools/framework/Hnd.h"
#include "tools/measure/Dimension.h"
#include "tools/measure/Measure_testutil.h"
#include "tools/sketch/VectorTool.h"

namespace {

class DistanceTest : public MeasureFixture {
 protected:
  void Start() {
    Top();
    MeasureFixture::Start("MENU_ZARVO2020_DistanceTool", &Activate_q_DistanceTool);
  }
  st_DistanceData& Rec() { return *static_cast<st_DistanceData*>(Instance()); }
  // The vector from a to b by two clicks.
  void Measure(const V3& a, const V3& b) {
    Click(a);
    Click(b);
  }
  double GetD(unsigned long cid) {
    const auto* v = static_cast<const double*>(GetDistance(Instance(), cid));
    return v ? *v : std::nan("");
  }
  int SetD(unsigned long cid, double v) { return SetDistance(Instance(), cid, &v); }
};

TEST_F(DistanceTest, TwoClicksWriteTheDistanceBetweenThem) {
  Start();
  Measure(V3(0, 0, 0), V3(3, 4, 0));
  const auto dims = Dims();
  ASSERT_EQ(dims.size(), 1u);
  const Dim& d = dims[0];
  EXPECT_EQ(d.surface, "Dimension");
  ASSERT_EQ(d.pts.size(), 2u);
  ExpectNear(d.pts[0], V3(0, 0, 0));
  ExpectNear(d.pts[1], V3(3, 4, 0));
  EXPECT_EQ(d.Tag(kDimTagColor), "Brown");
  EXPECT_EQ(d.Tag(kDimTagUnit), "0");
  EXPECT_FALSE(d.Has(kDimTagArea));
  // The panel reads the 3-4-5 triangle's hypotenuse and the offset.
  EXPECT_DOUBLE_EQ(GetD(kDistCtlDistance), 5.0);
  const auto* off = static_cast<const double*>(GetDistance(Instance(), kDistCtlOffset));
  ASSERT_NE(off, nullptr);
  ExpectNear(V3(off[0], off[1], off[2]), V3(3, 4, 0), 1e-12);
  // A drag of the end keeps one dimension, following the handle.
  Down(V3(3, 4, 0));
  Drag(V3(6, 8, 0));
  session->Up(0);
  ASSERT_EQ(Dims().size(), 1u);
  ExpectNear(Dims()[0].pts[1], V3(6, 8, 0));
  EXPECT_DOUBLE_EQ(GetD(kDistCtlDistance), 10.0);
}

TEST_F(DistanceTest, NothingIsWrittenWithoutAPermanentDimensionOrALength) {
  struct Case {
    const char* what;
    bool permanent;
    V3 end;
  } cases[] = {
      {"permanent dimension off", false, V3(3, 4, 0)},
      {"both ends on one point", true, V3(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    options->DistancePermanent = c.permanent ? 1 : 0;
    Measure(V3(0, 0, 0), c.end);
    EXPECT_TRUE(Dims().empty());
    EXPECT_EQ(PointCount(), 0);
    session.reset();
  }
}

TEST_F(DistanceTest, HandlesAtPositionsThatAreNoNumbersWriteNothing) {
  Start();
  Measure(V3(0, 0, 0), V3(3, 4, 0));
  ASSERT_EQ(Dims().size(), 1u);
  Rec().Tool().dirHnd->pos.y = std::numeric_limits<double>::quiet_NaN();
  // A panel change rebuilds: the earlier dimension goes, none comes.
  std::string why;
  ASSERT_TRUE(session->PanelSet("dimension unit", "SI", &why)) << why;
  EXPECT_TRUE(Dims().empty());
  EXPECT_EQ(PointCount(), 0);
}

TEST_F(DistanceTest, TotalDistanceCountsTheSelectedTwoPointDimensions) {
  // Two old distance dimensions of lengths 2 and 3, selected; one of 7 that
  // is not, and a selected three-point one, count for nothing.
  auto line = [&](const V3& a, const V3& b, bool selected, bool third = false) {
    std::vector<modeler::Id> ids;
    for (const V3& p : {a, b, V3(9, 9, 9)}) {
      if (!third && ids.size() == 2) break;
      const double pos[3] = {p.x, p.y, p.z};
      ids.push_back(host.scene.AddPoint(host.scene.current, 1, pos).id);
    }
    OldDim(ids, kDimTagUnit, selected);
  };
  line(V3(0, 0, 0), V3(2, 0, 0), true);
  line(V3(0, 1, 0), V3(0, 1, 3), true);
  line(V3(0, 2, 0), V3(7, 2, 0), false);
  line(V3(0, 3, 0), V3(1, 3, 0), true, true);
  Start();
  // Before any vector: the selected sum alone.
  EXPECT_DOUBLE_EQ(GetD(kDistCtlTotal), 5.0);
  Measure(V3(0, 5, 0), V3(4, 5, 0));
  EXPECT_DOUBLE_EQ(GetD(kDistCtlTotal), 9.0);
  // A typed total sets the distance to what it lacks, never below 0.
  EXPECT_EQ(SetD(kDistCtlTotal, 6.5), 2);
  EXPECT_DOUBLE_EQ(GetD(kDistCtlDistance), 1.5);
  EXPECT_EQ(SetD(kDistCtlTotal, 4.0), 2);
  EXPECT_DOUBLE_EQ(GetD(kDistCtlDistance), 0.0);
  EXPECT_DOUBLE_EQ(GetD(kDistCtlTotal), 5.0);
}

TEST_F(DistanceTest, WithoutSelectedDimensionsTotalIsTheDistance) {
  Start();
  Measure(V3(1, 1, 0), V3(1, 3.5, 0));
  EXPECT_DOUBLE_EQ(GetD(kDistCtlTotal), 2.5);
  EXPECT_DOUBLE_EQ(GetD(kDistCtlTotal), GetD(kDistCtlDistance));
}

TEST_F(DistanceTest, FlipSideSwapsTheEndsAndTwiceGivesThemBack) {
  Start();
  Measure(V3(0, 0, 0), V3(3, 4, 0));
  std::string why;
  ASSERT_TRUE(session->PanelPress("flip side", &why)) << why;
  ASSERT_EQ(Dims().size(), 1u);
  ExpectNear(Dims()[0].pts[0], V3(3, 4, 0));
  ExpectNear(Dims()[0].pts[1], V3(0, 0, 0));
  ASSERT_TRUE(session->PanelPress("flip side", &why)) << why;
  ExpectNear(Rec().Tool().pivotHnd->pos, V3(0, 0, 0));
  ExpectNear(Rec().Tool().dirHnd->pos, V3(3, 4, 0));
  ASSERT_EQ(Dims().size(), 1u);
  ExpectNear(Dims()[0].pts[0], V3(0, 0, 0));
  EXPECT_DOUBLE_EQ(GetD(kDistCtlDistance), 5.0);
}

TEST_F(DistanceTest, TypedValuesMoveTheEndAndBadOnesChangeNothing) {
  Start();
  Measure(V3(0, 0, 0), V3(3, 4, 0));
  const double off[3] = {0, 0, 2};
  EXPECT_EQ(SetDistance(Instance(), kDistCtlOffset, const_cast<double*>(off)), 2);
  ExpectNear(Rec().Tool().dirHnd->pos, V3(0, 0, 2));
  EXPECT_DOUBLE_EQ(GetD(kDistCtlDistance), 2.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double badOff[3] = {1, nan, 0};
  for (unsigned long cid : {kDistCtlDistance, kDistCtlTotal}) {
    SCOPED_TRACE(cid);
    EXPECT_EQ(SetD(cid, nan), 0);
    EXPECT_EQ(SetD(cid, std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(SetDistance(Instance(), cid, nullptr), 0);
  }
  EXPECT_EQ(SetD(kDistCtlDistance, -1.0), 0);
  EXPECT_EQ(SetDistance(Instance(), kDistCtlOffset, const_cast<double*>(badOff)), 0);
  EXPECT_EQ(SetD(0x8999, 1.0), 0);
  EXPECT_EQ(GetDistance(Instance(), 0x8999), nullptr);
  ExpectNear(Rec().Tool().dirHnd->pos, V3(0, 0, 2));
  EXPECT_DOUBLE_EQ(GetD(kDistCtlDistance), 2.0);
}

TEST_F(DistanceTest, OffsetNeedsAVectorToReadOrMove) {
  Start();
  EXPECT_EQ(GetDistance(Instance(), kDistCtlOffset), nullptr);
  const double off[3] = {1, 0, 0};
  EXPECT_EQ(SetDistance(Instance(), kDistCtlOffset, const_cast<double*>(off)), 0);
  EXPECT_TRUE(Dims().empty());
}

TEST_F(DistanceTest, EndStoresTheWorkPlaneAndSavesTheOptions) {
  Start();
  Measure(V3(0, 0, 0), V3(1, 0, 0));
  std::string why;
  ASSERT_TRUE(session->PanelSet("permanent dimension", "0", &why)) << why;
  session->End(true);
  EXPECT_EQ(SavedInt(&OptLeg::DistancePermanent), 0);
  // What the last build wrote before the switch went off is gone with it.
  EXPECT_TRUE(Dims().empty());
}

}  // namespace
