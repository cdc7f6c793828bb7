// The stair object base: its field, its ties to the options and its tool,
// its drawing and its write into the element model.

#include "objects/stairs/StairObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cells/CellRegistry.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/stairs/LineStairObj.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Ucs.h"

namespace {

using V3 = Vec3<double>;

// Gives a test fresh global options and clears them at scope end. Declare it before the objects
// under test: locals die in reverse order, so objects linked to the options go first.
struct OptGuard {
  OptGuard() { g_opt = new Opt; }
  ~OptGuard() { g_opt.ResetObj(); }
};

// Needs a live g_opt holding a "Steps" tag, since nothing here is checked for null.
StepsOpt& OptionSteps() {
  int serial = 0;
  return *static_cast<StepsOpt*>(g_opt.Obj()->TagAt(Opt::StatTagFind980("Steps", serial))->GetM());
}

Tag& FieldOf(HCell& c, int i) { return *static_cast<Tag*>(c.TagAt(i)); }
double Dist(const HCell& c, int i) { return static_cast<const DblCell*>(c.TagAt(i)->Get())->value; }
// Writes through GetDirt rather than GetM, so that the edit marks its owners; the tests rely on
// this to see a change reach the object and the linked options.
void SetDistDirt(HCell& c, int i, double v) { static_cast<DblCell*>(FieldOf(c, i).GetDirt())->value = v; }
RailingOpt& Preset(StepsOpt& s) { return *static_cast<RailingOpt*>(FieldOf(s, StepsOpt::kRailPreset).GetM()); }

// Looks in one direction only: whether a's synapser lists b. A tag without a synapser counts as
// unlinked, so callers wanting a mutual tie ask twice with the arguments swapped.
bool Linked(BTag& a, BTag& b) {
  SSlave<Cell> other;
  other = &b;
  return a.SynapserP() && a.SynapserP()->Find(other);
}

TEST(StairObj, ThreeFieldsAndDerivedObjectsKeepThemFirst) {
  StairObj o;
  EXPECT_STREQ(o.CellName(), "StairObj");
  EXPECT_EQ(o.BaseCellSKey(), GObj::kCellSKey);
  const char* names[] = {"SetSuggest", "UV", "Steps"};
  ASSERT_EQ(o.TagCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(o.TagAt(i)->Name().Text(), names[i]);
    EXPECT_EQ(StairObj::StatTagFind(names[i]), i);
  }
  EXPECT_EQ(StairObj::StatTagFind("NetT"), -1);
  EXPECT_EQ(o.TagAt(StairObj::kSteps)->Get()->CellSKey(), StepsOpt::kCellSKey);
  EXPECT_EQ(o.TagAt(GObj::kUV)->Get()->CellSKey(), UVOpt::kCellSKey);
  // The step definition is the object's child: an edit in it marks the object.
  o.Refresh();
  // The object must be unmarked here, or the IsDirty check after the edit would prove nothing.
  ASSERT_FALSE(o.IsDirty());
  SetDistDirt(*o.Steps(), StepsOpt::kStepDepth, 0.25);
  EXPECT_TRUE(o.IsDirty());
  // A second allocation must not append the fields again: the count stays at 3.
  o.AllocTags();
  EXPECT_EQ(o.TagCount(), 3);
  EXPECT_EQ(o.elements, &o.hostElements);

  LineStairObj line;
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(line.TagAt(i)->Name().Text(), names[i]);
  // Creation by key must yield the real class, which the dynamic_cast confirms.
  std::unique_ptr<Cell> made(CreateByKey(StairObj::kCellSKey));
  EXPECT_NE(dynamic_cast<StairObj*>(made.get()), nullptr);
}

TEST(StairObj, DefaultTagsRestoresTheStepDefinitionAndTheUvOptions) {
  StairObj o;
  StepsOpt& s = *o.Steps();
  // Each value set here differs from its default (0, 0.15 and 0.9), so the checks below can't pass
  // unless DefaultTags really resets it.
  s.SetInt(StepsOpt::kType, 2);
  s.SetDbl(StepsOpt::kStepHeight, 0.4);
  static_cast<DblCell*>(FieldOf(Preset(s), RailingOpt::kHigh).GetM())->value = 2.0;
  *FieldOf(*o.UV(), 0).IntM() = 1;
  // Clears the marks left by the setup, so the later IsDirty result comes from DefaultTags itself.
  o.Refresh();
  o.DefaultTags();
  EXPECT_EQ(s.IntOf(StepsOpt::kType), 0);
  EXPECT_EQ(s.DblOf(StepsOpt::kStepHeight), 0.15);
  EXPECT_EQ(Dist(Preset(s), RailingOpt::kHigh), 0.9);
  EXPECT_EQ(FieldOf(*o.UV(), 0).Int(), 0);
  EXPECT_TRUE(o.IsDirty());
  // StepsDefault alone leaves the UV options.
  *FieldOf(*o.UV(), 0).IntM() = 1;
  s.SetInt(StepsOpt::kType, 1);
  o.StepsDefault();
  EXPECT_EQ(s.IntOf(StepsOpt::kType), 0);
  EXPECT_EQ(FieldOf(*o.UV(), 0).Int(), 1);
}

TEST(StairObj, IniObjTiesEveryStepFieldToTheOptions) {
  OptGuard opts;
  StepsOpt& theirs = OptionSteps();
  // The options are changed before the object exists. Equality after IniObj therefore shows that
  // linking takes the options' values into the object, not the reverse.
  theirs.SetInt(StepsOpt::kType, 2);
  theirs.SetDbl(StepsOpt::kStepDepth, 0.28);
  theirs.SetInt(StepsOpt::kRail, 3);
  static_cast<DblCell*>(FieldOf(Preset(theirs), RailingOpt::kHigh).GetM())->value = 1.1;

  LineStairObj o;
  o.IniObj();
  EXPECT_TRUE(o.initialised);
  StepsOpt& mine = *o.Steps();
  for (int i = 0; i < mine.TagCount(); ++i) {
    SCOPED_TRACE(mine.TagAt(i)->Name().Text());
    EXPECT_TRUE(mine.TagAt(i)->Get()->IsEqual(*theirs.TagAt(i)->Get()));
    // The link is checked from both ends, because edits have to travel either way.
    EXPECT_TRUE(Linked(*mine.TagAt(i), *theirs.TagAt(i)));
    EXPECT_TRUE(Linked(*theirs.TagAt(i), *mine.TagAt(i)));
  }
  EXPECT_EQ(Dist(Preset(mine), RailingOpt::kHigh), 1.1);
  // The preset is a nested definition, so its sub-fields need links of their own; a tie between
  // the two presets alone would not show here.
  EXPECT_TRUE(Linked(*Preset(mine).TagAt(RailingOpt::kHigh), *Preset(theirs).TagAt(RailingOpt::kHigh)));
  EXPECT_EQ(mine.toolLink.Obj(), o.NetT());

  // The object's edit reaches the options ...
  o.FocusOptTags();
  // Both sides are refreshed before the edits, leaving the two changes below as the only ones for
  // the next options refresh to carry.
  o.Refresh();
  g_opt.Obj()->Refresh();
  SetDistDirt(mine, StepsOpt::kStepHeight, 0.17);
  SetDistDirt(Preset(mine), RailingOpt::kOffset, 0.05);
  // The edits were made on the object's side; the options are read only after this refresh.
  g_opt.Obj()->Refresh();
  EXPECT_EQ(theirs.DblOf(StepsOpt::kStepHeight), 0.17);
  EXPECT_EQ(Dist(Preset(theirs), RailingOpt::kOffset), 0.05);
  // ... and what the options hold is where the next object starts.
  LineStairObj next;
  next.IniObj();
  EXPECT_EQ(next.Steps()->DblOf(StepsOpt::kStepHeight), 0.17);
  EXPECT_EQ(Dist(Preset(*next.Steps()), RailingOpt::kOffset), 0.05);

  // Without options only the flag and the tool link.
  g_opt.ResetObj();
  LineStairObj alone;
  alone.IniObj();
  EXPECT_TRUE(alone.initialised);
  EXPECT_EQ(alone.Steps()->toolLink.Obj(), alone.NetT());
  // The step depth is the definition's own default of 0.3, not the 0.28 set in the options
  // earlier, so nothing lingers from the cleared root.
  EXPECT_EQ(alone.Steps()->DblOf(StepsOpt::kStepDepth), 0.3);
  // Restores an options root for the guard, whose destructor resets g_opt once more.
  g_opt = new Opt;
}

// A stair object whose tool is a rectangle: no platforms.
class RectStairProbe : public StairObj {
 public:
  BTool* ToolM() override { return &rect; }
  RectTool rect;
};

TEST(StairObj, OnlyAChainToolAllowsPlatforms) {
  OptGuard opts;
  // With 0 no object has platforms, not even the chain one; with 2 only the chain one does.
  // Running both shows that the option and the tool must agree.
  for (const int platf : {0, 2}) {
    SCOPED_TRACE(platf);
    OptionSteps().SetInt(StepsOpt::kPlatf, platf);
    // The objects are made anew in each pass, after the option is set, because IniObj is where
    // they pick it up.
    LineStairObj line;
    RectStairProbe rect;
    StairObj bare;
    for (StairObj* o : {static_cast<StairObj*>(&line), static_cast<StairObj*>(&rect), &bare}) o->IniObj();
    EXPECT_EQ(line.Steps()->IsPlatform(), platf != 0);
    EXPECT_FALSE(rect.Steps()->IsPlatform());
    EXPECT_TRUE(rect.Steps()->IsCsTool());
    EXPECT_FALSE(bare.Steps()->IsPlatform());
    // The base class supplies no tool of its own, so the link stays null and platforms are refused
    // even when the option asks for them.
    EXPECT_EQ(bare.Steps()->toolLink.Obj(), nullptr);
  }
}

// One straight curve from a to b in the object's working curves.
void AddLine(GObj& o, const V3& a, const V3& b) {
  VectorArray<V3, double> pts;
  pts.Add(a, 2);
  pts.Add(b, 2);
  o.curs.AddPolyLine(pts, false, 0, 1);
}

// A stair object on a phased chain tool whose frame is the world's.
class ChainStairProbe : public StairObj {
 public:
  // Sets up a working frame, phase 1 and a ray along X on the tool; the drawing test asserts that
  // CalcObjCSys then succeeds.
  ChainStairProbe() {
    net.WorkUcs()->Alloc(CSys<double>());
    net.SetTagInt(CsTool::kPhase, 1);
    net.SetToolRay(BRay<double>(V3(0, 0, 0), V3(1, 0, 0)));
  }
  bool IsTool() const override { return true; }
  BTool* ToolM() override { return &net; }
  int CSysOwner() const override { return 0; }
  NetTool net;
};

TEST(StairObj, DrawsItsCurvesOnlyInItsFrame) {
  LwScene scene;
  // Without a frame: what the object base draws, nothing more.
  StairObj bare;
  AddLine(bare, V3(0, 0, 0), V3(1, 0, 0));
  // The base's drawing is recorded separately and the line counts compared, so the test holds
  // whatever number of lines the base draws.
  RecordingViewport base, mine;
  bare.GObj::Draw(base, scene);
  bare.Draw(mine, scene);
  EXPECT_EQ(mine.lines.size(), base.lines.size());

  // In the tool's frame the curve is drawn, taken into world coordinates.
  ChainStairProbe o;
  CSys<double> cs;
  ASSERT_TRUE(o.CalcObjCSys(cs));
  AddLine(o, V3(0, 0, 0), V3(2, 0, 0));
  RecordingViewport vp;
  o.Draw(vp, scene);
  ASSERT_FALSE(vp.lines.empty());
  V3 far;
  // The expected end is computed through the same frame that Draw uses: local (2, 0, 0) taken to
  // world coordinates.
  cs.CalcPntCsToWorld(far, V3(2, 0, 0));
  // The working curves are drawn after the base's lines, so the last recorded line is the one to
  // compare.
  EXPECT_LT((vp.lines.back().b - far).Len(), 1e-12);
  EXPECT_EQ(vp.lines.back().col, 1);
}

TEST(StairObj, WritesPolygonsThenSurfaces) {
  mesh_test::FakeElements fake;
  StairObj o(fake);
  EXPECT_EQ(o.elements, &fake);
  Polys& p = *o.polys;
  for (const V3& v : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}) p.pnts.AddNewPoint(v, 3);
  const int corners[] = {0, 1, 2};
  ASSERT_TRUE(p.AddPol(corners, 3, 1));
  // Turns the triangle into a flat surface as well, so that both halves of Write have something to
  // put out.
  p.PolysToFSurf(nullptr);
  ASSERT_EQ(p.surfs.count, 1);
  o.Write();
  // Exactly two calls are expected, polygons first: one item with the triangle's three corners,
  // then the surfaces.
  ASSERT_EQ(fake.calls.size(), 2u);
  EXPECT_EQ(fake.calls[0].kind, 'P');
  ASSERT_EQ(fake.calls[0].items.size(), 1u);
  EXPECT_EQ(fake.calls[0].items[0].size(), 3u);
  EXPECT_EQ(fake.calls[1].kind, 'S');
}

}  // namespace
