#include "cells/HCell.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/Tag.h"
#include "cells/TestTrees_testutil.h"
#include "cells/values/ScalarCells.h"

namespace {

IntCell& IntAt(HCell& c, int i) { return *static_cast<IntCell*>(c.TagAt(i)->GetM()); }

TEST(HCell, NewCellIsDirtyAndRefreshClearsIt) {
  HCell root;
  EXPECT_TRUE(root.IsDirty());
  root.Refresh();
  EXPECT_FALSE(root.IsDirty());
}

// Root R, child P, grandchild C holding a sub-object field: marking a field
// deep inside climbs to the root and stops at the first dirty cell.
TEST(HCell, DirtinessClimbsToTheFirstDirtyCellAndRefreshClears) {
  HCell root;
  auto* p = new HCell;
  auto* c = new TestTree;
  root.ConnectAdd(p);
  p->ConnectAdd(c);
  root.Refresh();
  auto* sub = static_cast<HCell*>(c->TagAt(8)->GetM());
  Tag* leafField = static_cast<Tag*>(sub->TagAt(0));
  Tag* subField = static_cast<Tag*>(c->TagAt(8));
  ASSERT_FALSE(root.IsDirty());
  ASSERT_FALSE(c->IsDirty());
  ASSERT_FALSE(leafField->IsDirty());

  leafField->Dirty();
  EXPECT_TRUE(leafField->IsDirty());
  EXPECT_TRUE(sub->IsDirty());
  EXPECT_TRUE(subField->IsDirty());
  EXPECT_TRUE(c->IsDirty());
  EXPECT_TRUE(p->IsDirty());
  EXPECT_TRUE(root.IsDirty());

  root.Refresh();
  EXPECT_FALSE(sub->IsDirty());
  EXPECT_FALSE(leafField->IsDirty());
  EXPECT_FALSE(subField->IsDirty());
  EXPECT_FALSE(c->IsDirty());
  EXPECT_FALSE(root.IsDirty());
}

// A second Dirty() on a dirty cell does not reach the parent again.
TEST(HCell, MarkingStopsAtTheFirstDirtyCell) {
  struct CountingRoot : HCell {
    int calls = 0;
    void Dirty() override {
      ++calls;
      HCell::Dirty();
    }
  } root;
  auto* c = new HCell;
  root.ConnectAdd(c);
  root.Refresh();
  root.calls = 0;
  c->Dirty();
  EXPECT_EQ(root.calls, 1);
  c->Dirty();
  EXPECT_EQ(root.calls, 1);
  root.Refresh();
  c->Dirty();
  EXPECT_EQ(root.calls, 2);
}

TEST(HCell, DirtyRecurMarksEveryField) {
  TestTree t;
  t.Refresh();
  t.DirtyRecur();
  for (int i = 0; i < t.TagCount(); ++i) {
    if (t.TagAt(i)->IsTag()) {
      EXPECT_TRUE(t.TagAt(i)->IsDirty()) << i;
    }
  }
  auto* sub = static_cast<HCell*>(t.TagAt(8)->GetM());
  EXPECT_TRUE(sub->TagAt(0)->IsDirty());
}

TEST(HCell, ConnectAddRules) {
  HCell root;
  auto* x = new HCell;
  root.ConnectAdd(x);
  root.ConnectAdd(x);
  EXPECT_EQ(root.ChildCount(), 1);
  EXPECT_EQ(x->Parent(), &root);
  // The child cannot take its parent.
  x->ConnectAdd(&root);
  EXPECT_EQ(x->ChildCount(), 0);
  // A value cell is not hierarchical.
  IntCell value;
  struct FakeH : HCell {
    unsigned long long CellSKey() const override { return IntCell::kCellSKey; }
  } fake;
  root.ConnectAdd(&fake);
  EXPECT_EQ(root.ChildCount(), 1);
  EXPECT_FALSE(root.IsConnectable(value.CellSKey()));
  EXPECT_TRUE(root.IsConnectable(TestTree::kCellSKey));
  // Insert at the front.
  auto* y = new HCell;
  root.ConnectAdd(y);
  auto* c = new HCell;
  root.ConnectChild(c, 0, 1);
  EXPECT_EQ(root.ChildAt(0), c);
  EXPECT_EQ(root.ChildAt(1), x);
  EXPECT_EQ(root.ChildAt(2), y);
  // ConnectAddSL observes the last child.
  auto* z = new HCell;
  SSlave<HCell> last = root.ConnectAddSL(z);
  EXPECT_EQ(last.Obj(), z);
}

// Moving a child to another parent takes it out of the first list, so it is
// owned (and deleted) once.
TEST(HCell, ConnectAddMovesAChildBetweenParentsWithoutDoubleOwnership) {
  HCell a, b;
  auto* x = new HCell;
  a.ConnectAdd(x);
  b.ConnectAdd(x);
  EXPECT_EQ(a.ChildCount(), 0);
  EXPECT_EQ(b.ChildCount(), 1);
  EXPECT_EQ(x->Parent(), &b);
  // A field's value stays the field's.
  TestTree t;
  auto* sub = static_cast<HCell*>(t.TagAt(8)->GetM());
  a.ConnectAdd(sub);
  EXPECT_EQ(a.ChildCount(), 0);
}

TEST(HCell, DisconnectAndObserversAfterDeletion) {
  auto root = std::make_unique<HCell>();
  auto* x = new TestTree;
  auto* y = new HCell;
  root->ConnectAdd(x);
  root->ConnectAdd(y);
  SSlave<HCell> sx;
  sx = x;
  SSlave<Cell> sub;
  sub = static_cast<HCell*>(x->TagAt(8)->GetM());
  SSlave<Cell> field;
  field = x->TagAt(0);
  ASSERT_TRUE(sub.Obj());
  root->Refresh();
  y->DisconnectFromParent();  // y is gone
  EXPECT_EQ(root->ChildCount(), 1);
  EXPECT_TRUE(root->IsDirty());
  root->DisconnectChild(y);  // absent: nothing
  EXPECT_EQ(root->ChildCount(), 1);
  // A field value does not leave its field.
  static_cast<HCell*>(sub.Obj())->DisconnectFromParent();
  EXPECT_TRUE(sub.Obj());
  root.reset();
  EXPECT_EQ(sx.Obj(), nullptr);
  EXPECT_EQ(sub.Obj(), nullptr);
  EXPECT_EQ(field.Obj(), nullptr);
}

TEST(HCell, CopyAndCompare) {
  TestTree a, b;
  EXPECT_TRUE(a.IsEqual(a));
  EXPECT_TRUE(a.IsEqual(b));
  IntAt(a, 0).value = 3;
  EXPECT_FALSE(a.IsEqual(b));
  b.Copy(a);
  EXPECT_TRUE(a.IsEqual(b));
  HCell h1;
  TestActive h2;
  TestActive h3;
  h3.Copy(h1);  // another class: nothing copied, nothing broken
  EXPECT_FALSE(h1.IsEqual(h2));
  // Different classes without fields are still different.
  struct Other : HCell {
    unsigned long long CellSKey() const override { return 0x42; }
  } other;
  EXPECT_FALSE(h1.IsEqual(other));
  // CopyValue takes values only.
  TestTree c;
  IntAt(c, 0).value = 9;
  b.CopyValue(c);
  EXPECT_EQ(IntAt(b, 0).value, 9);
}

TEST(HCell, FindTag) {
  TestTree t;
  HCell empty;
  EXPECT_EQ(t.FindTag("Ratio"), 1);
  EXPECT_EQ(t.FindTag("Link"), 9);  // tags of every kind
  EXPECT_EQ(t.FindTag("X"), -1);
  EXPECT_EQ(empty.FindTag("X"), -1);
  EXPECT_EQ(t.FindTag(IntCell::kCellSKey), 0);
  EXPECT_EQ(t.FindTag(HCell::kCellSKey), 8);
  EXPECT_EQ(t.FindTag(TestLeaf::kCellSKey), 8);
  EXPECT_EQ(t.FindTag(PathCell::kCellSKey), -1);
}

}  // namespace
