#include "tools/framework/NumPanelScene.h"

#include <gtest/gtest.h>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "tools/framework/BUndo.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Scene.h"
#include "tools/framework/Util.h"
#include "tools/framework/Wrap.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/NumPanelControl.h"
#include "ui/panels/PanelUndo.h"

namespace {

// An object and a utility keeping their panel in the field "Pan".
class PanelObj : public GObj {
  ZARVO_CELL_FIELDS()

 public:
  PanelObj() { AllocTagsOf(kFields); }
  NumPanel& Pan() { return *static_cast<NumPanel*>(TagAt(FindTag("Pan"))->GetM()); }
};

class PanelUtil : public Util {
  ZARVO_CELL_FIELDS()

 public:
  PanelUtil() { AllocTagsOf(kFields); }
  void IniPanel() override {}
  NumPanel& Pan() { return *static_cast<NumPanel*>(TagAt(FindTag("Pan"))->GetM()); }
};

constexpr FieldDesc kPanField[] = {FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr}};

// An undo counting the steps it is asked to open and close.
class CountingUndo : public BUndo {
 public:
  void Begin(Scene& s, const char* label, const char* place) override {
    ++begins;
    BUndo::Begin(s, label, place);
  }
  void End(Scene& s, const char* label, const char* place) override {
    ++ends;
    BUndo::End(s, label, place);
  }
  int begins = 0;
  int ends = 0;
};

class CountingScene : public Scene {
 public:
  void ScanMaterials(MaterialsCell&) override {}
  void DropActiveChoice() override {}
  const BUndo& UndoC() const override { return undo; }
  BUndo& UndoM() override { return undo; }
  CountingUndo undo;
};

SSlave<GObj> See(GObj& o) {
  SSlave<GObj> s;
  s = &o;
  return s;
}

// Installs the tool framework's undo hook for one test, as start-up does.
class PanelEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = panelUndoFind;
    panelUndoFind = &NumPanelSceneUndo;
  }
  void TearDown() override { panelUndoFind = saved; }

  static bool Send(NumPanel& panel, int type, int item = 0) {
    NumPanelEvent e;
    e.type = type;
    e.item = item;
    return panel.ProcessPanelEvent(e);
  }

  PanelUndoFindFn saved = nullptr;
};

}  // namespace

constinit const FieldTable PanelObj::kFields{&GObj::kFields, kPanField};
constinit const FieldTable PanelUtil::kFields{&Util::kFields, kPanField};

TEST(NumPanelScene, OwnerSceneAndNode) {
  CountingScene scene;
  PanelObj attached;
  Wrap node(scene, See(attached));
  PanelObj detached;
  PanelUtil util;
  util.scene = &scene;
  PanelUtil lone;
  SObject<NumPanel> unowned;
  unowned = static_cast<NumPanel*>(NumPanel::Create());
  // A panel that is a child cell rather than a field value has no owner.
  PanelObj holder;
  Wrap holderNode(scene, See(holder));
  auto* child = static_cast<NumPanel*>(NumPanel::Create());
  holder.ConnectAdd(child);
  ASSERT_EQ(child->Parent(), &holder);

  struct Case {
    const char* what;
    NumPanel* panel;
    Scene* scene;
    Wrap* node;
  };
  const Case cases[] = {
      {"attached object", &attached.Pan(), &scene, &node},
      {"detached object", &detached.Pan(), nullptr, nullptr},
      {"utility", &util.Pan(), &scene, nullptr},
      {"utility without scene", &lone.Pan(), nullptr, nullptr},
      {"no owner", unowned.Obj(), nullptr, nullptr},
      {"child of an object", child, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SceneSL(*c.panel).Obj(), c.scene);
    EXPECT_EQ(IsPanelParentWrap(*c.panel), c.node != nullptr);
    EXPECT_EQ(PanelParentWrapM(*c.panel), c.node);
  }
}

TEST_F(PanelEvents, BeginAndEndBracketOneStepOfTheOwnersScene) {
  CountingScene scene;
  PanelObj obj;
  Wrap node(scene, See(obj));
  NumPanel& panel = obj.Pan();

  // An end without a begin ends nothing.
  EXPECT_TRUE(Send(panel, 3));
  EXPECT_EQ(scene.undo.ends, 0);

  EXPECT_TRUE(Send(panel, 0));
  EXPECT_TRUE(scene.UndoC().IsInStep());
  EXPECT_TRUE(Send(panel, 0));
  EXPECT_EQ(scene.undo.begins, 1);

  EXPECT_TRUE(Send(panel, 3));
  EXPECT_FALSE(scene.UndoC().IsInStep());
  EXPECT_TRUE(Send(panel, 3));
  EXPECT_EQ(scene.undo.ends, 1);

  // The host panel has no controls: an item event finds none.
  EXPECT_FALSE(Send(panel, 1, 0));
  EXPECT_FALSE(Send(panel, 2, 7));
}

TEST_F(PanelEvents, UtilityPanelsReachTheirScene) {
  CountingScene scene;
  PanelUtil util;
  util.scene = &scene;
  EXPECT_TRUE(Send(util.Pan(), 0));
  EXPECT_EQ(scene.undo.begins, 1);
  EXPECT_TRUE(Send(util.Pan(), 3));
  EXPECT_EQ(scene.undo.ends, 1);
}

TEST_F(PanelEvents, WithoutASceneBothAnswerTrueAndDoNothing) {
  CountingScene scene;  // a scene the object is not attached to
  PanelObj obj;
  EXPECT_TRUE(Send(obj.Pan(), 0));
  EXPECT_TRUE(Send(obj.Pan(), 3));
  EXPECT_EQ(scene.undo.begins, 0);
  EXPECT_EQ(scene.undo.ends, 0);
  EXPECT_FALSE(scene.UndoC().IsInStep());

  // A scene that has gone while the utility lives reads as none.
  PanelUtil util;
  {
    CountingScene gone;
    util.scene = &gone;
  }
  EXPECT_TRUE(Send(util.Pan(), 0));
  EXPECT_EQ(SceneSL(util.Pan()).Obj(), nullptr);
}
