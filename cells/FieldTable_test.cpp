/*
 * Exercises field tables through live cells: building field lists, looking up names, restoring
 * defaults, matching retired fields and passing dirty marks along links. Fields are addressed by
 * their number in the full list, so reordering the declarations of the test classes breaks these
 * tests. Many tests call Refresh to clear the dirty marks, perform one action and then check which
 * marks appeared. A Refresh moved or left out there would let an older mark pass for the result of
 * the action.
 */
#include "cells/FieldTable.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "cells/HCell.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TestTrees_testutil.h"
#include "cells/values/EnumCells.h"

namespace {

// The cast is unchecked: C must be the class the field's value cell really has, and `i` must name
// a field that holds a value, not a link. The reference reaches the cell's own value, so writing
// through it changes the field.
template <class C>
C& ValueAt(HCell& c, int i) {
  return *static_cast<C*>(c.TagAt(i)->GetM());
}

// The number of fields already present decides what AllocTagsOf adds. A full list gains nothing
// from a second call, a list of base length gains the own fields, and an empty one gains both.
TEST(FieldTable, AllocTagsCountGuard) {
  // Base with 2 fields, derived with 3 own.
  TestDerived d;
  ASSERT_EQ(d.TagCount(), 5);
  d.AllocTags();
  EXPECT_EQ(d.TagCount(), 5);
  // A list holding exactly the base's fields gets the 3 own.
  TestBase b;
  ASSERT_EQ(b.TagCount(), 2);
  b.AllocTagsOf(TestDerived::kFields);
  EXPECT_EQ(b.TagCount(), 5);
  EXPECT_STREQ(b.TagAt(2)->Name().Text(), "D0");
  // An empty list gets the base's fields first.
  HCell h;
  h.AllocTagsOf(TestDerived::kFields);
  ASSERT_EQ(h.TagCount(), 5);
  const char* names[] = {"B0", "B1", "D0", "D1", "D2"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(h.TagAt(i)->Name().Text(), names[i]);
  // Every field's owner is the cell; a sub-object's parent is its field.
  TestTree t;
  for (int i = 0; i < t.TagCount(); ++i) EXPECT_EQ(t.TagAt(i)->Owner(), &t);
  EXPECT_EQ(static_cast<HCell*>(t.TagAt(8)->GetM())->Parent(), t.TagAt(8));
  // Field 9 is declared as a link without a value cell, so it is built as an ExTag and does not
  // count as a Tag.
  EXPECT_TRUE(t.TagAt(9)->IsExTag());
  EXPECT_FALSE(t.TagAt(9)->IsTag());
}

TEST(FieldTable, StaticLookup) {
  EXPECT_EQ(TestDerived::StatTagFind("B0"), 0);
  EXPECT_EQ(TestDerived::StatTagFind("D2"), 4);
  EXPECT_EQ(TestDerived::StatTagFind("B1"), 1);
  EXPECT_EQ(TestDerived::StatTagFind("Nope"), -1);
  EXPECT_EQ(TestBase::StatTagFind("D0"), -1);
  int serial = -1;
  // D1 is own field 1 behind two base fields, hence index 3 in the full list and serial 1 in its
  // own table.
  EXPECT_EQ(TestDerived::StatTagFind("D1", &serial), 3);
  EXPECT_EQ(serial, 1);
  EXPECT_EQ(TestTree::StatTagFind("Link"), 9);
}

TEST(FieldTable, InitialValuesAndDefaults) {
  TestTree t;
  EXPECT_EQ(ValueAt<DblCell>(t, 1).value, 1.0);
  EXPECT_EQ(ValueAt<U64Cell>(t, 5).value, 7u);
  EXPECT_EQ(ValueAt<FloatCell>(t, 6).value, 0.5f);
  EXPECT_EQ(ValueAt<EnumICell>(t, 4).Int(), 0);
  TestDerived d;
  EXPECT_STREQ(ValueAt<StringCell>(d, 2).value.Text(), "x");
  EXPECT_TRUE(ValueAt<BoolCell>(d, 3).value);

  // Change fields, refresh, restore: values back, fields and cell dirty;
  // the field without default keeps its text.
  ValueAt<IntCell>(t, 0).value = 5;
  ValueAt<DblCell>(t, 1).value = 9.0;
  ValueAt<StringCell>(t, 2).value.SetString("kept");
  *ValueAt<EnumICell>(t, 4).IntM() = 3;
  // The reference is taken before the reset and read again after it, so the reset has to change
  // the sub-object in place and not put a new one there.
  auto& sub = ValueAt<HCell>(t, 8);
  ValueAt<IntCell>(sub, 0).value = 11;
  // Clears the marks after the edits, so those checked below come from DefaultTags alone.
  t.Refresh();
  t.DefaultTags();
  EXPECT_EQ(ValueAt<IntCell>(t, 0).value, 0);
  EXPECT_EQ(ValueAt<DblCell>(t, 1).value, 1.0);
  EXPECT_STREQ(ValueAt<StringCell>(t, 2).value.Text(), "kept");
  EXPECT_EQ(ValueAt<EnumICell>(t, 4).Int(), 0);
  EXPECT_EQ(ValueAt<IntCell>(sub, 0).value, 0);
  EXPECT_TRUE(t.IsDirty());
  EXPECT_TRUE(t.TagAt(0)->IsDirty());
  EXPECT_TRUE(t.TagAt(1)->IsDirty());
  EXPECT_FALSE(t.TagAt(2)->IsDirty());

  // One field at a time.
  ValueAt<DblCell>(t, 1).value = 3.0;
  // Also clears the mark the full reset left on field 0, which must stay clean when only field 1
  // is restored.
  t.Refresh();
  t.TagDefault(1);
  EXPECT_EQ(ValueAt<DblCell>(t, 1).value, 1.0);
  EXPECT_TRUE(t.TagAt(1)->IsDirty());
  EXPECT_FALSE(t.TagAt(0)->IsDirty());
  t.TagDefault(99);  // no such field: nothing
  // Derived classes restore their base's fields too.
  ValueAt<IntCell>(d, 0).value = 8;
  ValueAt<StringCell>(d, 2).value.SetString("y");
  d.DefaultTags();
  EXPECT_EQ(ValueAt<IntCell>(d, 0).value, 1);
  EXPECT_STREQ(ValueAt<StringCell>(d, 2).value.Text(), "x");
}

TEST(FieldTable, TagCopyKeepsTheTargetsDirtyMark) {
  TestTree a, b;
  auto* from = static_cast<Tag*>(a.TagAt(0));
  auto* to = static_cast<Tag*>(b.TagAt(0));
  ValueAt<IntCell>(a, 0).value = 4;
  from->flags |= Tag::kOptFlag;
  // Only b is refreshed, so source and target differ in their dirty mark and the check after Copy
  // can tell whether it was carried over. The value and the option flag are expected to arrive.
  b.Refresh();
  ASSERT_FALSE(to->IsDirty());
  ASSERT_TRUE(from->IsDirty());
  to->Copy(*from);
  EXPECT_FALSE(to->IsDirty());
  EXPECT_TRUE(to->flags & Tag::kOptFlag);
  EXPECT_EQ(ValueAt<IntCell>(b, 0).value, 4);
  EXPECT_TRUE(to->IsEqual(*from));
}

TEST(FieldTable, IntOfFields) {
  TestTree t;
  *ValueAt<EnumICell>(t, 4).IntM() = 2;
  ValueAt<IntCell>(t, 0).value = 6;
  auto* active = static_cast<Tag*>(t.TagAt(0));
  auto* ratio = static_cast<Tag*>(t.TagAt(1));
  auto* mode = static_cast<Tag*>(t.TagAt(4));
  EXPECT_EQ(active->Int(), 6);
  EXPECT_EQ(mode->Int(), 2);
  EXPECT_TRUE(mode->IsEnumI());
  EXPECT_FALSE(active->IsEnumI());
  // A field without an integer value answers 0 from Int, which looks like a real 0; the null from
  // IntM and IntMP tells the two apart.
  EXPECT_EQ(ratio->Int(), 0);  // a double field
  EXPECT_EQ(ratio->IntM(), nullptr);
  EXPECT_EQ(ratio->IntMP(), nullptr);
  // With all marks cleared, writing through IntDirt is the only thing that can make the field and
  // its cell dirty.
  t.Refresh();
  *active->IntDirt() = 1;
  EXPECT_TRUE(active->IsDirty());
  EXPECT_TRUE(t.IsDirty());
  EXPECT_EQ(*mode->IntMP(), 2);
}

TEST(FieldTable, LegacyLookupRules) {
  TestLegacyOnly c;
  struct Case {
    double version;
    const char* name;
    int expected;
  } cases[] = {
      {5.2, "A", 0},    // 5.2036 is the earliest retirement at or after 5.2
      {5.2036, "A", 0}, // retired at exactly the file version
      {5.3, "A", 4},    // 5.5: of the two "A" at 5.5 the later declared
      {5.6, "A", -1},   // retired before the file
      {5.3, "B", 3},    // two "B" at 5.5: the later one
      {5.3, "C", -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.name << " at " << k.version);
    // DBL_MAX leaves the distance practically unbounded. For "A" at 5.3, the 5.2036 entry has a
    // negative distance and is skipped; numbers 4 and 1 both lie 0.2 away, and 4 is met first and
    // kept.
    EXPECT_EQ(c.LegacyTagFindByVerName(k.version, k.name, DBL_MAX), k.expected);
  }
  // With the value class: the IntCell "A" at 5.5 is number 1.
  EXPECT_EQ(c.LegacyTagFindByVerNameKey(5.3, "A", IntCell::kCellSKey, DBL_MAX), 1);
  // The key is compared before the distance, so a declaration of another value class never
  // competes, however near its retirement is.
  EXPECT_EQ(c.LegacyTagFindByVerNameKey(5.3, "A", DblCell::kCellSKey, DBL_MAX), 4);
  EXPECT_EQ(c.LegacyTagFindByVerNameKey(5.3, "A", BoolCell::kCellSKey, DBL_MAX), -1);

  SObject<LegacyTag> out;
  c.AllocLegacyTag(4, out);
  ASSERT_TRUE(out.Obj());
  EXPECT_EQ(out->Get()->CellSKey(), DblCell::kCellSKey);
  EXPECT_EQ(out->retire, 5.5);
  EXPECT_TRUE(out->IsDirty());
  SObject<LegacyTag> none;
  // Number 5 lies past the last declaration, so the holder stays empty.
  c.AllocLegacyTag(5, none);
  EXPECT_EQ(none.Obj(), nullptr);
  // TestTree's forward path is built by its declaration.
  TestTree t;
  SObject<LegacyTag> fwd;
  t.AllocLegacyTag(2, fwd);
  ASSERT_TRUE(fwd.Obj());
  EXPECT_EQ(fwd->forward, 2018.1);
  EXPECT_EQ(fwd->path.count, 2);
  EXPECT_TRUE(fwd->path.byName);
}

TEST(FieldTable, ExTagForwardsAndMarksItsOwner) {
  TestTree holder;
  TestActive source;
  auto* link = static_cast<ExTag*>(holder.TagAt(9));
  EXPECT_EQ(link->Get(), nullptr);
  auto* active = static_cast<Tag*>(source.TagAt(0));
  link->SetTag(*active);
  EXPECT_EQ(link->Get(), active->Get());
  // Binding the link does not count as a change of the link itself.
  EXPECT_FALSE(link->IsDirty());
  // Both cells start clean, so the holder's mark can only have come from the source field through
  // the link.
  holder.Refresh();
  source.Refresh();
  active->Dirty();
  EXPECT_TRUE(holder.IsDirty());
  // Copy takes the name only.
  ExTag other(&holder, "Other");
  link->Copy(other);
  EXPECT_STREQ(link->Name().Text(), "Other");
  // An option field does not notify.
  holder.Refresh();
  source.Refresh();
  // The link is still bound, since Copy took only the name; the flag on the source field is what
  // stops the notification.
  active->flags |= Tag::kOptFlag;
  active->Dirty();
  EXPECT_FALSE(holder.IsDirty());
}

TEST(FieldTable, DeadPartnersAreDroppedOnNotification) {
  TestActive source;
  auto* active = static_cast<Tag*>(source.TagAt(0));
  auto* a = new TestTree;
  auto* b = new TestTree;
  static_cast<ExTag*>(a->TagAt(9))->SetTag(*active);
  static_cast<ExTag*>(b->TagAt(9))->SetTag(*active);
  // Leaves the source field with an entry for a deleted holder. The next notification has to pass
  // over that entry, still reach b and shorten the list to one.
  delete a;
  source.Refresh();
  b->Refresh();
  active->Dirty();
  EXPECT_TRUE(b->IsDirty());
  EXPECT_EQ(active->SynapserP()->entries.count, 1);
  delete b;
}

TEST(FieldTable, OptionFieldFollowsItsFocusOnRefresh) {
  TestActive option, tool;
  auto* opt = static_cast<Tag*>(option.TagAt(0));
  auto* fld = static_cast<Tag*>(tool.TagAt(0));
  opt->flags |= Tag::kOptFlag;
  ValueAt<IntCell>(tool, 0).value = 13;
  // The option's own value is never set here; 13 reaches it only when Refresh reads the field in
  // focus.
  opt->focus = fld;
  option.Refresh();
  EXPECT_EQ(ValueAt<IntCell>(option, 0).value, 13);
}

}  // namespace
