#include "tools/framework/Focus.h"

#include <gtest/gtest.h>

#include "cells/CellRegistry.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/Util.h"
#include "tools/snap/CSnap.h"

namespace {

// An object that takes only nodes of one kind as parent, suggested from
// the selection.
class PickyObj : public GObj {
 public:
  int CalcSuggestSelMethod() const override { return kSuggestSelected; }
  bool IsSuggestValid(SSlave<Wrap>& parent) const override {
    return parent.Obj() && parent->Kind() == accepted;
  }
  const char* StartNote() const override { return "Pick a wall"; }
  int accepted = 7;
};

// A node whose parent is given.
class TreeWrap : public Wrap {
 public:
  TreeWrap(Scene& s, int kind, Wrap* up) : Wrap(s, kind) {
    if (up) parentSL = up;
  }
  bool IsValid() const override { return true; }
  bool IsParent() const override { return parentSL.Obj() != nullptr; }
  SSlave<Wrap> ParentSL() const override { return parentSL; }
  const char* Name() const override { return "node"; }
  SSlave<Wrap> parentSL;
};

void Select(Scene& scene, Wrap& w) {
  auto* s = new SSlave<Wrap>();
  *s = &w;
  scene.selWraps.items = MoveItemToCont(scene.selWraps.items, scene.selWraps.count, scene.selWraps.capacity, s, 1);
}

TEST(Focus, PrototypeFromTheRegistry) {
  Focus none(Crc64Const("NoSuchClass"));
  EXPECT_EQ(none.prototype.Obj(), nullptr);
  Focus util(Util::kCellSKey);  // no factory
  EXPECT_EQ(util.prototype.Obj(), nullptr);
  Focus base(GObj::kCellSKey);  // only derived objects are made by key
  EXPECT_EQ(base.prototype.Obj(), nullptr);
  Focus obj(CSnap::kCellSKey);
  ASSERT_NE(obj.prototype.Obj(), nullptr);
  EXPECT_EQ(obj.prototype->CellSKey(), CSnap::kCellSKey);

  // Mode 0 of a class that is no object: the choice and mode only.
  LwScene scene;
  PickyObj choice;
  SSlave<Choice> c;
  c = &choice;
  none.suggested = SSlave<Wrap>();
  EXPECT_FALSE(none.Refresh(0, c, scene));
  EXPECT_EQ(none.choice.Obj(), &choice);
  EXPECT_EQ(none.mode, 0);
  EXPECT_EQ(none.suggested.Obj(), nullptr);
  EXPECT_TRUE(none.IsChoiceInherited(GObj::kCellSKey));
  EXPECT_TRUE(none.IsChoiceInherited(Choice::kCellSKey));
  EXPECT_FALSE(none.IsChoiceInherited(Util::kCellSKey));
  EXPECT_TRUE(none.IsChoicePhased());  // not a tool
  Focus empty(GObj::kCellSKey);
  EXPECT_FALSE(empty.IsChoicePhased());
  EXPECT_FALSE(empty.IsChoiceInherited(GObj::kCellSKey));
}

TEST(Focus, SuggestedParentWalksUpToAnAcceptedNode) {
  LwScene scene;
  TreeWrap root(scene, 7, nullptr);
  TreeWrap mid(scene, 5, &root);
  TreeWrap leaf(scene, 5, &mid);
  PickyObj choice;
  SSlave<Choice> c;
  c = &choice;
  Focus f(GObj::kCellSKey);

  Select(scene, leaf);
  EXPECT_TRUE(f.Refresh(1, c, scene));
  EXPECT_EQ(f.suggested.Obj(), &root);
  EXPECT_TRUE(f.Refresh(3, c, scene));  // something is selected
  EXPECT_FALSE(f.Refresh(9, c, scene));

  // Every ancestor refused: no suggestion, and the choice's answer for none.
  choice.accepted = 99;
  EXPECT_FALSE(f.Refresh(1, c, scene));
  EXPECT_EQ(f.suggested.Obj(), nullptr);
  scene.selWraps.Reset();
  EXPECT_FALSE(f.Refresh(3, c, scene));
}

TEST(Focus, DrawsTheHintAboveTheCursor) {
  LwScene scene;
  RecordingViewport vp;
  vp.pixSize = 1;
  Focus f(Crc64Const("NoSuchClass"));
  PickyObj choice;
  SSlave<Choice> c;
  c = &choice;
  TreeWrap root(scene, 7, nullptr);
  Select(scene, root);
  f.Refresh(1, c, scene);
  choice.SetSetSuggest(1);
  f.Draw(vp, scene);
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].text, "Pick Parent");
  EXPECT_EQ(vp.texts[0].col, 2);
  EXPECT_EQ(vp.texts[0].anchor, 4);
  const Vec2<int> cursor = vp.CalcPntVptToPix(Vec2<double>(0, 0));
  EXPECT_EQ(vp.texts[0].p.y, cursor.y - 30);
  // Asked to pick no longer: the suggestion with its name.
  choice.SetSetSuggest(0);
  f.Draw(vp, scene);
  ASSERT_EQ(vp.texts.size(), 2u);
  EXPECT_EQ(vp.texts[1].text, "Suggested Parent :node");
}

}  // namespace
