// The radial clone: arcs, circles, helices and spirals from the angle
// input, the tool's segment link to the rail count, the depth shared with
// the options, and copies around the centre.

#include "objects/clone/RadialCloneObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "objects/clone/Clone_testutil.h"
#include "options/Opt.h"
#include "options/sets/tools/clone/RadialCloneOpt.h"
#include "tools/sketch/AngleTool.h"

namespace {

using namespace clone_test;

constexpr double kPi = std::numbers::pi;

struct OptGuard {
  OptGuard() { g_opt = new Opt; }
  ~OptGuard() { g_opt.ResetObj(); }
};

struct RadialFixture {
  RadialFixture() : obj(el, nullptr) {
    AddBoxFaces(el, V3(0, 0, 0), V3(1, 1, 1));
    PlaceTool(Tool());
  }
  AngleTool& Tool() { return *obj.AngT(); }
  void Set(double radius, double angle, int depthType = 0, double depth = 0) {
    SetDbl(&Tool(), AngleTool::kRadius, radius);
    SetDbl(&Tool(), AngleTool::kAngle, angle);
    Tool().SetTagInt(CsTool::kDepthType, depthType);
    SetDbl(&Tool(), CsTool::kDepth, depth);
  }
  int Rails() {
    obj.AllocRadialCurs();
    return obj.railCurs.curs.count;
  }
  const Cur& Rail() { return *obj.railCurs.curs.items[0]; }
  OrderElements el;
  RadialCloneObj obj;
};

V3 End(const Cur& c) {
  const BaseSegment<double>& s = *c.segs.items[c.segs.count - 1];
  V3 p;
  s.CalcPnt(p, s.EndT());
  return p;
}

std::vector<V3> ControlPoints(const Cur& c) {
  std::vector<V3> out;
  for (int s = 0; s < c.segs.count; ++s)
    for (int j = 0; j < c.segs.items[s]->Count(); ++j) {
      V3 p;
      c.segs.items[s]->CalcCp(p, j);
      out.push_back(p);
    }
  return out;
}

TEST(RadialClone, ArcsAndTheFullCircle) {
  {
    RadialFixture f;
    f.Set(2, 2 * kPi);
    ASSERT_EQ(f.Rails(), 2);
    EXPECT_TRUE(f.Rail().closed);
  }
  {
    RadialFixture f;
    f.Set(2, kPi);
    ASSERT_EQ(f.Rails(), 2);
    EXPECT_FALSE(f.Rail().closed);
    ExpectNear(End(f.Rail()), V3(-2, 0, 0));
  }
  {
    // Rising by nothing is a flat arc: the arc's own control points.
    RadialFixture flat, plain;
    flat.Set(2, kPi / 2, 1, 0);
    plain.Set(2, kPi / 2);
    ASSERT_EQ(flat.Rails(), 2);
    ASSERT_EQ(plain.Rails(), 2);
    EXPECT_EQ(ControlPoints(flat.Rail()), ControlPoints(plain.Rail()));
  }
}

TEST(RadialClone, TooSmallGivesNoRailAndNoCopies) {
  struct Case {
    double radius, angle;
  } cases[] = {{5e-11, 1}, {-1, 1}, {2, 5e-11}, {2, -5e-11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.radius << " " << c.angle);
    RadialFixture f;
    f.Set(c.radius, c.angle);
    f.obj.AllocClone(nullptr, 1e-6);
    EXPECT_EQ(f.obj.railCurs.curs.count, 0);
    EXPECT_EQ(f.obj.refs.pnts.count, 0);
  }
}

TEST(RadialClone, SpiralsAndHelices) {
  {
    // "RadiusEnd" 0: the spiral ends at the centre, risen by the depth.
    RadialFixture f;
    f.Set(2, kPi, 1, 3);
    SetInt(f.obj.Data(), RadialCloneObj::kSpiral, 1);
    ASSERT_EQ(f.Rails(), 2);
    ExpectNear(End(f.Rail()), V3(0, 0, 3), 1e-6);
  }
  {
    // "RadiusEnd" 1 is the helix that "Spiral" off gives.
    RadialFixture spiral, helix;
    spiral.Set(2, 1.5 * kPi, 1, 4);
    helix.Set(2, 1.5 * kPi, 1, 4);
    SetInt(spiral.obj.Data(), RadialCloneObj::kSpiral, 1);
    SetDbl(spiral.obj.Data(), RadialCloneObj::kRadiusEnd, 1);
    ASSERT_EQ(spiral.Rails(), 2);
    ASSERT_EQ(helix.Rails(), 2);
    EXPECT_EQ(ControlPoints(spiral.Rail()), ControlPoints(helix.Rail()));
    EXPECT_NEAR(End(helix.Rail()).z, 4.0, 1e-6);
    // The flat twin lies in the tool plane.
    for (const V3& p : ControlPoints(*helix.obj.railCurs.curs.items[1])) EXPECT_EQ(p.z, 0.0);
  }
}

TEST(RadialClone, SegmentCountFollowsTheRailCountOnlyInPivotSpacing) {
  RadialFixture f;
  Tag* count = FieldOf(f.obj.Rail(), CloneObj::kRailCount);
  const auto bound = [&] {
    BTag* seg = f.Tool().TagAt(AngleTool::kSegCount);
    return seg && seg->IsExTag() ? static_cast<ExTag*>(seg)->Bound() : nullptr;
  };
  f.obj.Refresh();
  EXPECT_EQ(bound(), count);
  SetInt(f.obj.Rail(), CloneObj::kRailSpacing, 1);
  f.obj.Dirty();
  f.obj.Refresh();
  EXPECT_EQ(bound(), nullptr);
  SetInt(f.obj.Rail(), CloneObj::kRailSpacing, 0);
  f.obj.Dirty();
  f.obj.Refresh();
  EXPECT_EQ(bound(), count);
  // A count of 0 becomes 1.
  *count->IntM() = 0;
  count->Dirty();
  f.obj.Dirty();
  f.obj.Refresh();
  EXPECT_EQ(count->Int(), 1);
}

TEST(RadialClone, ToolDepthFollowsTheOptionsBothWays) {
  OptGuard opts;
  int serial = 0;
  auto* option = static_cast<HCell*>(g_opt->TagAt(Opt::StatTagFind980("RadialClone", serial))->GetM());
  // The stored option reaches the tool when the object is set up ...
  SetDbl(option, RadialCloneObj::kDepth, 2.5);
  *FieldOf(option, RadialCloneObj::kDepthType)->IntM() = 1;
  RadialFixture f;
  f.obj.IniObj();
  EXPECT_EQ(f.Tool().Depth(), 2.5);
  EXPECT_EQ(f.Tool().TagInt(CsTool::kDepthType), 1);
  EXPECT_EQ(f.Tool().Mode(), 1);
  // ... and an edit of the tool reaches the option.
  Tag* depth = FieldOf(&f.Tool(), CsTool::kDepth);
  depth->FocusOptRecur();
  static_cast<DblCell*>(depth->GetM())->value = -1.5;
  depth->Dirty();
  option->Refresh();
  EXPECT_EQ(static_cast<DblCell*>(FieldOf(option, RadialCloneObj::kDepth)->GetM())->value, -1.5);
}

TEST(RadialClone, CopiesAroundTheCentre) {
  RadialFixture f;
  f.Set(3, kPi);
  SetInt(f.obj.Rail(), CloneObj::kRailCount, 3);
  f.obj.AllocClone(nullptr, 1e-6);
  ASSERT_EQ(f.obj.refs.pnts.count, 3 * 8);
  // Each copy's pivot (the centre of its bottom face) on the half circle
  // of radius 3, at 0, 90 and 180 degrees.
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    BBox<double> box;
    box.Set(f.obj.refs.pnts.items + 8 * c, 8);
    const V3 centre((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, 0);
    EXPECT_NEAR(centre.Len(), 3.0, 1e-6);
    EXPECT_NEAR(std::atan2(centre.y, centre.x), c * kPi / 2, 1e-6);
  }
  EXPECT_EQ(RadialCloneObj::Create(), nullptr);
}

}  // namespace
