// The point clone: its fields and their store, the rotation handle switch,
// the random turn and scale of its one copy and the pivot handle's
// constraint.

#include "objects/clone/PointCloneObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/streams/MemBlock.h"
#include "objects/clone/Clone_testutil.h"
#include "options/sets/tools/clone/PointCloneOpt.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Hnd.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/Constr.h"

namespace {

using namespace clone_test;

// A point clone over the box [0, 2] x [0, 1] x [0, 3] whose vector tool
// stands at (4, 5, 0) on the XY plane with its pivot and origin handles.
struct PointFixture {
  explicit PointFixture(bool selection = true) : obj(el, nullptr) {
    if (selection) AddBoxFaces(el, V3(0, 0, 0), V3(2, 1, 3));
    VectorTool& t = *obj.VecT();
    PlaceTool(t, V3(4, 5, 0));
    t.pivotHnd = new Hnd(V3(4, 5, 0), 1);
    t.originHnd = new OriginHnd(V3(4, 5, 0), t);
    obj.Refresh();
  }
  PointCloneOpt& Data() { return *obj.Data(); }
  // Marks a field of the options changed, as a panel edit does.
  void Changed(int field) {
    FieldOf(&Data(), field)->Dirty();
    obj.Dirty();
  }
  OrderElements el;
  PointCloneObj obj;
};

TEST(PointClone, FieldsInStoredOrderAndNoFactory) {
  PointFixture f;
  const char* names[] = {"SetSuggest", "UV", "Src", "Rail", "Rand", "Coll", "Boolean", "VecT", "Data", "Pan"};
  ASSERT_EQ(f.obj.TagCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_STREQ(f.obj.TagAt(i)->Name().Text(), names[i]);
  EXPECT_EQ(PointCloneObj::Create(), nullptr);
  EXPECT_EQ(f.obj.BaseCellSKey(), CloneObj::kCellSKey);
  EXPECT_EQ(CloneObj::BaseCellSKeyStat(), GObj::kCellSKey);
  EXPECT_EQ(f.obj.CSysOwner(), 0);
}

TEST(PointClone, StoredObjectReadsBackEqual) {
  PointFixture f;
  SetInt(&f.Data(), PointCloneObj::kRotHnd, 1);
  SetDbl(&f.Data(), PointCloneObj::kRandScale, 0.25);
  SetVec(f.obj.Src(), CloneObj::kSrcPivot, V3(0.1, 0.2, 0.3));
  SetInt(f.obj.Coll(), CloneObj::kCollType, 3);
  SetInt(&f.obj, CloneObj::kBoolean, 0);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(f.obj.Export(w));
  OrderElements el;
  PointCloneObj back(el, nullptr);
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.01));
  for (int i = CloneObj::kSrc; i <= PointCloneObj::kData; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(back.TagAt(i)->Get()->IsEqual(*f.obj.TagAt(i)->Get()));
  }
  EXPECT_EQ(GetVec(back.Src(), CloneObj::kSrcPivot), V3(0.1, 0.2, 0.3));
  EXPECT_EQ(GetDbl(back.Data(), PointCloneObj::kRandScale), 0.25);
}

TEST(PointClone, RotationHandleSwitchesTheToolMode) {
  PointFixture f;
  SetDbl(&f.Data(), PointCloneObj::kRandRot, 0.4);
  SetInt(&f.Data(), PointCloneObj::kRotHnd, 1);
  f.Changed(PointCloneObj::kRotHnd);
  f.obj.Refresh();
  EXPECT_EQ(f.obj.VecT()->Mode(), 1);
  // The copy follows the tool's direction: no random turn on top.
  EXPECT_EQ(GetDbl(&f.Data(), PointCloneObj::kRandRot), 0.0);

  SetDbl(&f.Data(), PointCloneObj::kRandRot, 0.4);
  SetInt(&f.Data(), PointCloneObj::kRotHnd, 0);
  f.Changed(PointCloneObj::kRotHnd);
  f.obj.Refresh();
  EXPECT_EQ(f.obj.VecT()->Mode(), 0);
  EXPECT_EQ(GetDbl(&f.Data(), PointCloneObj::kRandRot), 0.4);

  // IniObj sets the mode from the stored switch.
  PointFixture g;
  SetInt(&g.Data(), PointCloneObj::kRotHnd, 1);
  g.obj.IniObj();
  EXPECT_EQ(g.obj.VecT()->Mode(), 1);
}

TEST(PointClone, NegativeRangesBecomeZero) {
  PointFixture f;
  SetDbl(&f.Data(), PointCloneObj::kRandRot, -0.3);
  SetDbl(&f.Data(), PointCloneObj::kRandScale, -2);
  f.Changed(PointCloneObj::kRandRot);
  f.Changed(PointCloneObj::kRandScale);
  f.obj.Refresh();
  EXPECT_EQ(GetDbl(&f.Data(), PointCloneObj::kRandRot), 0.0);
  EXPECT_EQ(GetDbl(&f.Data(), PointCloneObj::kRandScale), 0.0);
}

TEST(PointClone, WithoutRangesNoDrawAndTheCopySitsAtTheToolFrame) {
  PointFixture f;
  // The base's random options are not applied to a point clone.
  SetInt(f.obj.Rand(), CloneObj::kRandEnabled, 1);
  SetVec(f.obj.Rand(), CloneObj::kRandPos, V3(5, 5, 5));
  SeedScope seed(3);
  f.obj.AllocClone(nullptr, 1e-6);
  EXPECT_EQ(RandInt::state, StateAfter(3, 0));
  ASSERT_EQ(f.obj.refs.pnts.count, 8);
  // In the object frame: each point relative to the pivot in the source
  // frame, unscaled.
  CSys<double> src;
  f.obj.CalcSrcSceneCSys(src);
  ASSERT_TRUE(f.obj.CalcSrcPivot(src.origin));
  for (int i = 0; i < 8; ++i) {
    V3 q;
    src.CalcPntWorldToCs(q, f.el.inPnts.items[i]);
    EXPECT_EQ(f.obj.refs.pnts.items[i], q);
  }
  // Taken to world by the tool frame, the pivot lands on the tool origin.
  CSys<double> objCs;
  ASSERT_TRUE(f.obj.CalcObjCSys(objCs));
  BBox<double> box;
  box.Set(f.obj.refs.pnts.items, 8);
  V3 bottom;
  objCs.CalcPntCsToWorld(bottom, V3((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.min.z));
  ExpectNear(bottom, V3(4, 5, 0));
}

TEST(PointClone, RandomTurnAndScaleFollowTheirDraws) {
  const std::uint64_t kSeed = 99;
  PointFixture f;
  SetDbl(&f.Data(), PointCloneObj::kRandRot, 0.7);
  SetDbl(&f.Data(), PointCloneObj::kRandScale, 0.3);
  SeedScope seed(kSeed);
  const double u1 = static_cast<double>(RandInt::Next()) / RandInt::kMax;
  const double u2 = static_cast<double>(RandInt::Next()) / RandInt::kMax;
  RandInt::Seed(kSeed);
  f.obj.AllocClone(nullptr, 1e-6);
  EXPECT_EQ(RandInt::state, StateAfter(kSeed, 2));
  CSys<double> placement;
  placement.RotateCSys(2 * 0.7 * u1 - 0.7);
  const double factor = 0.7 + 0.6 * u2;
  CSys<double> src;
  f.obj.CalcSrcSceneCSys(src);
  ASSERT_TRUE(f.obj.CalcSrcPivot(src.origin));
  for (int i = 0; i < 8; ++i) {
    V3 q, expected;
    src.CalcPntWorldToCs(q, f.el.inPnts.items[i]);
    placement.CalcPntCsToWorld(expected, q * factor);
    ExpectNear(f.obj.refs.pnts.items[i], expected, 1e-12);
  }
}

TEST(PointClone, ScaleRangeOfOneGivesFactorsBetweenZeroAndTwo) {
  PointFixture f;
  SetDbl(&f.Data(), PointCloneObj::kRandScale, 1.0);
  SeedScope seed(11);
  double lo = 1e9, hi = -1e9;
  for (int k = 0; k < 300; ++k) {
    f.obj.ResetGeom();
    f.obj.AllocClone(nullptr, 1e-6);
    ASSERT_EQ(f.obj.refs.pnts.count, 8);
    BBox<double> box;
    box.Set(f.obj.refs.pnts.items, 8);
    const double factor = (box.max - box.min).Len() / std::sqrt(14.0);
    lo = std::min(lo, factor);
    hi = std::max(hi, factor);
  }
  EXPECT_GE(lo, 0.0);
  EXPECT_LE(hi, 2.0);
  EXPECT_LT(lo, 0.2);
  EXPECT_GT(hi, 1.8);
}

TEST(PointClone, NoSourceNoCopy) {
  PointFixture f(false);
  SetDbl(&f.Data(), PointCloneObj::kRandScale, 0.5);
  SeedScope seed(2);
  f.obj.AllocClone(nullptr, 1e-6);
  EXPECT_EQ(f.obj.refs.pnts.count, 0);
  EXPECT_EQ(RandInt::state, StateAfter(2, 0));
}

TEST(PointClone, PivotHandleFollowsTheSceneSourceOnly) {
  PointFixture f;
  VectorTool& t = *f.obj.VecT();
  // Scene source: the pivot is constrained through the origin handle,
  // which sits on the source's pivot.
  const auto* c = dynamic_cast<const PivConstr*>(t.pivotHnd->constraint.Obj());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->pivotHnd.Obj(), t.originHnd.Obj());
  V3 pivot;
  ASSERT_TRUE(f.obj.CalcSrcPivot(pivot));
  EXPECT_EQ(t.originHnd->pos, pivot);
  // A library source drops the constraint.
  SetInt(f.obj.Src(), CloneObj::kSrcType, 1);
  FieldOf(f.obj.Src(), CloneObj::kSrcType)->Dirty();
  f.obj.Dirty();
  f.obj.Refresh();
  EXPECT_EQ(t.pivotHnd->constraint.Obj(), nullptr);
}

}  // namespace
