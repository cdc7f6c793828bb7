// The line clone: the rail and its flat twin from the chain, the rail kind
// and the chain's value kind, the count clamp, the bound queries, the link
// from the chain's points to "Mode", and copies along the chain.

#include "objects/clone/LineCloneObj.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/Cur.h"
#include "objects/clone/Clone_testutil.h"
#include "options/sets/tools/clone/LineCloneOpt.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/ValType.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"

namespace {

using namespace clone_test;

// The chain phased on the ground plane through the origin, the tool's frame
// at the origin along x (tool coordinates: x, -y, z), a handle at each
// point.
void Chain(NetTool& t, const std::vector<V3>& pts, bool locked) {
  t.WorkUcs()->Alloc(CSys<double>());
  t.SetTagInt(CsTool::kPhase, 1);
  for (const V3& p : pts) t.AddPnt(p);
  t.Refresh();
  int i = 0;
  for (const V3& p : pts) t.PointAt(i++)->PntHnd->pos = p;
  t.SetToolRay(BRay<double>(V3(0, 0, 0), V3(1, 0, 0)));
  t.RefreshToolCsys();
  if (locked) t.SetTagInt(NetTool::kLocked, 1);
}

struct LineFixture {
  LineFixture() : obj(el, nullptr) { AddBoxFaces(el, V3(0, 0, 0), V3(1, 1, 1)); }
  NetTool& Net() { return *obj.NetT(); }
  OrderElements el;
  LineCloneObj obj;
};

// The start points of a curve's segments and its last end.
std::vector<V3> Corners(const Cur& c) {
  std::vector<V3> out;
  for (int s = 0; s < c.segs.count; ++s) {
    V3 p;
    c.segs.items[s]->CalcPnt(p, c.segs.items[s]->StartT());
    out.push_back(p);
  }
  return out;
}

TEST(LineClone, LockedThreePointLineIsAClosedTriangleWithItsFlatTwin) {
  LineFixture f;
  Chain(f.Net(), {V3(0, 0, 0), V3(4, 0, 1), V3(0, 3, 2)}, true);
  f.obj.AllocLineCurs();
  ASSERT_EQ(f.obj.railCurs.curs.count, 2);
  const Cur& rail = *f.obj.railCurs.curs.items[0];
  const Cur& flat = *f.obj.railCurs.curs.items[1];
  EXPECT_TRUE(rail.closed);
  EXPECT_TRUE(flat.closed);
  ASSERT_EQ(rail.segs.count, 3);
  ASSERT_EQ(flat.segs.count, 3);
  // In tool coordinates (y runs along -y), and the twin on z = 0.
  const std::vector<V3> r = Corners(rail), t = Corners(flat);
  const V3 want[] = {V3(0, 0, 0), V3(4, 0, 1), V3(0, -3, 2)};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(r[i], want[i]);
    ExpectNear(t[i], V3(want[i].x, want[i].y, 0));
  }
  // One point: no rail.
  LineFixture g;
  Chain(g.Net(), {V3(1, 1, 0)}, false);
  g.obj.AllocLineCurs();
  EXPECT_EQ(g.obj.railCurs.curs.count, 0);
}

TEST(LineClone, ModeGivesTheRailKindAndTheChainsValueKind) {
  LineFixture f;
  Chain(f.Net(), {V3(0, 0, 0), V3(4, 0, 0), V3(4, 3, 0), V3(0, 3, 0)}, false);
  Tag* mode = FieldOf(f.obj.Data(), LineCloneObj::kMode);
  auto* vt = static_cast<ValType*>(FieldOf(&f.Net(), NetTool::kToolValType)->GetM());
  const auto kind = [&](int field) { return FieldOf(vt, field)->Int(); };
  struct Case {
    int mode;
    int segments;
    bool weights;
  } cases[] = {{1, 1, true}, {0, 3, false}, {2, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    *mode->IntM() = c.mode;
    mode->Dirty();
    f.obj.Dirty();
    f.obj.Refresh();
    if (c.weights) {
      EXPECT_NE(kind(ValType::kType), -1);
    } else {
      for (int field : {ValType::kType, ValType::kAdjust, ValType::kRange}) EXPECT_EQ(kind(field), -1);
    }
    f.obj.AllocLineCurs();
    ASSERT_EQ(f.obj.railCurs.curs.count, 2);
    EXPECT_EQ(f.obj.railCurs.curs.items[0]->segs.count, c.segments);
  }
}

TEST(LineClone, PickedKnotsStayWhileTheyFit) {
  LineFixture f;
  Chain(f.Net(), {V3(0, 0, 0), V3(2, 1, 0), V3(4, 0, 0), V3(6, 1, 0), V3(8, 0, 0)}, false);
  *FieldOf(f.obj.Data(), LineCloneObj::kMode)->IntM() = 1;
  f.obj.AllocLineCurs();
  ASSERT_EQ(f.obj.railCurs.curs.count, 2);
  const auto* seg = dynamic_cast<const NurbsSegment<double>*>(f.obj.railCurs.curs.items[0]->segs.items[0]);
  ASSERT_NE(seg, nullptr);
  // A picked vector of the rebuilt curve's shape, its inner knot moved.
  BKnot<double> picked = seg->knot;
  ASSERT_GT(picked.count, 5);
  picked.items[picked.count / 2] = 0.3;
  f.Net().PickKnot = new BKnot<double>(picked);
  f.obj.AllocLineCurs();
  ASSERT_NE(f.Net().PickKnot.Obj(), nullptr);
  seg = dynamic_cast<const NurbsSegment<double>*>(f.obj.railCurs.curs.items[0]->segs.items[0]);
  EXPECT_EQ(seg->knot.items[picked.count / 2], 0.3);
  // Knots of another shape are forgotten; the default ones rebuild.
  BKnot<double> wrong = picked;
  wrong.Add(1.0, 1);
  f.Net().PickKnot = new BKnot<double>(wrong);
  f.obj.AllocLineCurs();
  EXPECT_EQ(f.Net().PickKnot.Obj(), nullptr);
  // A polyline rail leaves kept knots alone.
  f.Net().PickKnot = new BKnot<double>(wrong);
  *FieldOf(f.obj.Data(), LineCloneObj::kMode)->IntM() = 0;
  f.obj.AllocLineCurs();
  EXPECT_NE(f.Net().PickKnot.Obj(), nullptr);
}

TEST(LineClone, ChainPointsMarkTheModeAndCountIsAtLeastOne) {
  LineFixture f;
  f.obj.Refresh();
  Tag* mode = FieldOf(f.obj.Data(), LineCloneObj::kMode);
  mode->Refresh();
  ASSERT_FALSE(mode->IsDirty());
  f.Net().PointsDirtSynap();
  EXPECT_TRUE(mode->IsDirty());

  for (const int count : {0, -4}) {
    SCOPED_TRACE(count);
    SetInt(f.obj.Rail(), CloneObj::kRailCount, count);
    FieldOf(f.obj.Rail(), CloneObj::kRailCount)->Dirty();
    f.obj.Dirty();
    f.obj.Refresh();
    EXPECT_EQ(FieldOf(f.obj.Rail(), CloneObj::kRailCount)->Int(), 1);
  }
}

TEST(LineClone, BoundQueriesFollowSpacingAndPriority) {
  struct Case {
    int spacing, priority;
    bool boundX, gap, counts;
  } cases[] = {
      {0, 0, false, false, true},
      {0, 1, false, false, true},
      {1, 0, true, false, true},
      {1, 1, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spacing << " " << c.priority);
    LineFixture f;
    SetInt(f.obj.Rail(), CloneObj::kRailSpacing, c.spacing);
    SetInt(f.obj.Rail(), CloneObj::kRailPriority, c.priority);
    EXPECT_EQ(f.obj.IsBoundX(), c.boundX);
    EXPECT_EQ(f.obj.IsGap(), c.gap);
    EXPECT_EQ(f.obj.IsCounts(), c.counts);
  }
}

TEST(LineClone, CopiesAlongTheChain) {
  LineFixture f;
  Chain(f.Net(), {V3(0, 0, 0), V3(9, 0, 0)}, false);
  SetInt(f.obj.Rail(), CloneObj::kRailCount, 4);
  f.obj.AllocClone(nullptr, 1e-6);
  ASSERT_EQ(f.obj.refs.pnts.count, 4 * 8);
  // Each copy's pivot (the centre of its bottom face) on the rail, 3 apart,
  // in the tool frame.
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    BBox<double> box;
    box.Set(f.obj.refs.pnts.items + 8 * c, 8);
    EXPECT_NEAR((box.min.x + box.max.x) / 2, 3.0 * c, 1e-9);
    EXPECT_NEAR((box.min.y + box.max.y) / 2, 0.0, 1e-9);
  }
  // Without a chain: no rail and no copies.
  LineFixture g;
  g.obj.AllocClone(nullptr, 1e-6);
  EXPECT_EQ(g.obj.refs.pnts.count, 0);
  EXPECT_EQ(LineCloneObj::Create(), nullptr);
}

}  // namespace
