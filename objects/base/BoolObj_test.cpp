#include "objects/base/BoolObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/Tag.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "options/Opt.h"
#include "options/sets/objects/base/BoolObjOpt.h"
#include "tools/framework/BTool.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

SSlave<GObj> See(GObj& o) {
  SSlave<GObj> s;
  s = &o;
  return s;
}

Tag& ModeTag(BoolObj& o) { return *static_cast<Tag*>(o.BoolOpt()->TagAt(BoolObj::kBoolMode)); }

// The options root for one test.
struct OptGuard {
  OptGuard() { g_opt = new Opt; }
  ~OptGuard() { g_opt.ResetObj(); }
};

TEST(BoolObj, NewObjectIsOffAndReduces) {
  BoolObj o;
  EXPECT_STREQ(o.CellName(), "BoolObj");
  EXPECT_EQ(o.BaseCellSKey(), GObj::kCellSKey);
  EXPECT_EQ(BoolObj::StatTagFind("BoolOpt"), 2);
  EXPECT_EQ(o.BoolMode(), 0);
  EXPECT_EQ(o.Reduce(), 1);
  EXPECT_TRUE(o.IsBuild());
  EXPECT_FALSE(o.IsModify());
  EXPECT_FALSE(o.IsLinkMe());
  EXPECT_FALSE(o.IsSuggestNecessary());
  EXPECT_STREQ(o.SuggestNoteB(), "Or disable Boolean Mode!");
  EXPECT_EQ(o.elements, &o.hostElements);
  // Without options no parent is suggested.
  EXPECT_EQ(o.CalcSuggestSelMethod(), 0);
}

TEST(BoolObj, EveryModeButOffMakesAModifier) {
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    BoolObj o;
    o.SetBoolModeDirt(mode);
    EXPECT_TRUE(ModeTag(o).IsDirty());
    EXPECT_FALSE(o.IsBuild());
    EXPECT_TRUE(o.IsModify());
    EXPECT_TRUE(o.IsLinkMe());
    EXPECT_TRUE(o.IsSuggestNecessary());
    o.BoolOptDefault();
    EXPECT_EQ(o.BoolMode(), 0);
    EXPECT_TRUE(o.IsBuild());
  }
}

TEST(BoolObj, ParentMustBuildGeometryOfItsOwn) {
  LwScene scene;
  SSlave<Wrap> none;
  BoolObj self;
  EXPECT_TRUE(self.IsSuggestValid(none));

  Wrap empty(scene);
  SSlave<Wrap> emptyNode;
  emptyNode = &empty;
  EXPECT_FALSE(self.IsSuggestValid(emptyNode));

  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    BoolObj parent;
    parent.SetBoolModeDirt(mode);
    Wrap node(scene, See(parent));
    SSlave<Wrap> candidate;
    candidate = &node;
    EXPECT_EQ(self.IsSuggestValid(candidate), mode == 0);
  }

  // A node whose object is gone counts as no node.
  SSlave<Wrap> gone;
  {
    Wrap temp(scene);
    gone = &temp;
  }
  EXPECT_TRUE(self.IsSuggestValid(gone));
}

// Answers a fixed mouse result.
class ClickTool : public BTool {
 public:
  e_MouseResult MouseDown(BEvent&, Scene&) override { return result; }
  e_MouseResult MouseUp(BEvent&, Scene&) override { return result; }
  e_MouseResult MouseMove(BEvent&, Scene&) override { return result; }
  e_MouseResult MouseHover(BEvent&) override { return result; }
  void Reset() override {}
  void Draw(Viewport&, bool, bool) override {}
  bool CalcToolCSys(CSys<double>&) override { return false; }
  bool IsPhased() override { return false; }
  bool CalcVptBoxDefer(BBox2D<double>&, const Viewport&) override { return false; }
  e_MouseResult result = static_cast<e_MouseResult>(0);
};

class ToolBoolObj : public BoolObj {
 public:
  bool IsTool() const override { return true; }
  const BTool* Tool() const override { return &tool; }
  BTool* ToolM() override { return &tool; }
  ClickTool tool;
};

TEST(BoolObj, FirstClickWithoutParentFallsBackToOff) {
  struct Case {
    int result;
    bool focus, suggested;
    int modeAfter;
  };
  const Case cases[] = {
      {7, false, false, 0},  // no focus at all
      {7, true, false, 0},   // a focus without suggested parent
      {7, true, true, 3},    // a parent is suggested: the mode stays
      {8, false, false, 3},  // not the first click
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.result << " " << c.focus << " " << c.suggested);
    LwScene scene;
    Wrap parentNode(scene);
    if (c.focus) {
      scene.focus = new Focus(0);
      if (c.suggested) scene.focus.Obj()->suggested = &parentNode;
    }
    ToolBoolObj o;
    o.SetBoolModeDirt(3);
    o.Refresh();
    ModeTag(o).Refresh();
    ASSERT_FALSE(ModeTag(o).IsDirty());
    o.tool.result = static_cast<e_MouseResult>(c.result);
    scene.event.phase = 0;
    EXPECT_EQ(o.Mouse(scene), c.result);
    EXPECT_EQ(o.BoolMode(), c.modeAfter);
    EXPECT_EQ(ModeTag(o).IsDirty(), c.modeAfter == 0);
  }
}

TEST(BoolObj, ModeChosenInOneObjectReachesTheOptionAndTheNextObject) {
  OptGuard opts;
  BoolObj first;
  first.IniObj();
  EXPECT_TRUE(first.initialised);
  first.FocusOptTags();
  first.Refresh();
  ModeTag(first).Refresh();
  *ModeTag(first).IntDirt() = 2;
  g_opt.Obj()->Refresh();

  BoolObj next;
  EXPECT_EQ(next.BoolMode(), 0);
  next.IniObj();
  EXPECT_EQ(next.BoolMode(), 2);
  EXPECT_TRUE(next.IsModify());
}

class PanelBoolObj : public BoolObj {
 public:
  NumPanel* PanelM() override { return &panel; }
  RecordingPanel panel;
};

TEST(BoolObj, IniObjGivesAPanelTheAutoParentOptionAsRoot) {
  OptGuard opts;
  int serial = 0;
  Tag& autoParent = *static_cast<Tag*>(g_opt.Obj()->TagAt(Opt::StatTagFind980("BoolAutoParent", serial)));
  auto& mode = *static_cast<Tag*>(static_cast<HCell*>(autoParent.GetM())->TagAt(0));
  *mode.IntM() = 2;
  PanelBoolObj o;
  o.IniObj();
  ASSERT_EQ(o.panel.roots.count, 1);
  EXPECT_EQ(o.panel.roots.items[0]->root.Obj(), autoParent.GetM());
  EXPECT_EQ(o.CalcSuggestSelMethod(), 2);
  // Without a panel there is nothing to add to.
  BoolObj plain;
  plain.IniObj();
  EXPECT_TRUE(plain.initialised);
}

TEST(BoolObj, PanelDeclaresTheBooleanGroupOnly) {
  RecordingPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  BoolObj::AddPanel(panel, gen);
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Group  Boolean 01"}));
}

// A square in the object's own polygon set.
void AddSquare(GObj& o) {
  Polys& p = *o.polys;
  int c[4];
  const V3 pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int k = 0; k < 4; ++k) c[k] = p.pnts.AddNewPoint(pts[k], 4);
  p.pols.items = MoveItemToCont(p.pols.items, p.pols.count, p.pols.capacity, new Pol(p.pnts, c, 4), 1);
}

class FlatBoolObj : public BoolObj {
 public:
  bool Is2d() const override { return true; }
};

TEST(BoolObj, ModeOffWritesThePolygonsPlainlyIntoTheTarget) {
  LwScene scene;
  FakeElements targetElems;
  GObj target(targetElems);
  Wrap targetNode(scene, See(target));
  ASSERT_EQ(targetNode.Kind(), Wrap::kKindGObj);

  BoolObj o;
  AddSquare(o);
  o.WriteModifier(targetNode, 1e-6);
  ASSERT_EQ(targetElems.calls.size(), 2u);
  EXPECT_EQ(targetElems.calls[0].kind, 'P');
  ASSERT_EQ(targetElems.calls[0].items.size(), 1u);
  EXPECT_EQ(targetElems.calls[0].items[0], (std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  EXPECT_EQ(targetElems.calls[1].kind, 'S');
  // The object's own geometry stays as it was.
  EXPECT_EQ(o.polys->pols.count, 1);
}

TEST(BoolObj, NothingIsWrittenForAFlatObjectOrATargetWithoutObject) {
  LwScene scene;
  FakeElements targetElems;
  GObj target(targetElems);
  Wrap targetNode(scene, See(target));
  FlatBoolObj flat;
  AddSquare(flat);
  flat.WriteModifier(targetNode, 1e-6);
  EXPECT_TRUE(targetElems.calls.empty());

  BoolObj o;
  AddSquare(o);
  Wrap bare(scene, SSlave<GObj>(), Wrap::kKindGObj);
  o.WriteModifier(bare, 1e-6);
  Wrap other(scene);
  o.WriteModifier(other, 1e-6);
  EXPECT_TRUE(targetElems.calls.empty());
}

}  // namespace
