#include "cells/Synapser.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/TestTrees_testutil.h"
#include "cells/values/ScalarCells.h"

namespace {

// An option set whose "A" and "B" are both integers.
class OptLeafAB : public HCell {
  ZARVO_CELL_CLASS(OptLeafAB, HCell)
  ZARVO_CELL_FIELDS()

 public:
  OptLeafAB() { AllocTagsOf(kFields); }
};

// A tool: "Val" and a sub-object "Sub" (TestLeaf: "A" IntCell, "B" DblCell).
class LinkTool : public HCell {
  ZARVO_CELL_CLASS(LinkTool, HCell)
  ZARVO_CELL_FIELDS()

 public:
  LinkTool() { AllocTagsOf(kFields); }
};

// The options: "Val" = 5 and "Sub" (OptLeafAB), every field an option field.
class LinkOpt : public HCell {
  ZARVO_CELL_CLASS(LinkOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  LinkOpt() {
    AllocTagsOf(kFields);
    for (int i = 0; i < TagCount(); ++i) static_cast<Tag*>(TagAt(i))->SetOptFlagRecur();
  }
};

ZARVO_CELL_CREATE(OptLeafAB)
ZARVO_CELL_CREATE(LinkTool)
ZARVO_CELL_CREATE(LinkOpt)

constexpr FieldDesc kOptLeafFields[] = {IntField("A", 0), IntField("B", 0)};
constexpr FieldDesc kToolFields[] = {IntField("Val", 0), SubField<TestLeaf>("Sub")};
constexpr FieldDesc kOptFields[] = {IntField("Val", 5), SubField<OptLeafAB>("Sub")};
constinit const FieldTable OptLeafAB::kFields{nullptr, kOptLeafFields};
constinit const FieldTable LinkTool::kFields{nullptr, kToolFields};
constinit const FieldTable LinkOpt::kFields{nullptr, kOptFields};

class Links : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static constexpr CellClassDesc kClasses[] = {ZARVO_CELL_DESC(OptLeafAB), ZARVO_CELL_DESC(LinkTool),
                                                 ZARVO_CELL_DESC(LinkOpt)};
    RegisterCells(kClasses);
  }
};

Tag& Field(HCell& c, const char* name) { return *static_cast<Tag*>(c.TagAt(c.FindTag(name))); }
HCell& Sub(HCell& c) { return *static_cast<HCell*>(Field(c, "Sub").GetM()); }
int& IntOf(Tag& t) { return *t.IntM(); }
int EntryCount(const BTag& t) { return t.SynapserP() ? t.SynapserP()->entries.count : 0; }

TEST_F(Links, LinkingCopiesTheOptionValueAndLinksBothWays) {
  LinkOpt opt;
  LinkTool tool;
  Field(tool, "Val").ConnectOptRecur(Field(opt, "Val"));
  EXPECT_EQ(IntOf(Field(tool, "Val")), 5);
  EXPECT_EQ(EntryCount(Field(tool, "Val")), 1);
  EXPECT_EQ(EntryCount(Field(opt, "Val")), 1);
  SSlave<Cell> o;
  o = &Field(opt, "Val");
  EXPECT_TRUE(Field(tool, "Val").SynapserP()->Find(o));
  // A field linked with itself gains nothing.
  Field(tool, "Val").ConnectOptRecur(Field(tool, "Val"));
  EXPECT_EQ(EntryCount(Field(tool, "Val")), 1);
}

TEST_F(Links, TheOptionFollowsTheToolOnlyAfterFocus) {
  LinkOpt opt;
  LinkTool tool;
  Tag& tv = Field(tool, "Val");
  Tag& ov = Field(opt, "Val");
  tv.ConnectOptRecur(ov);
  opt.Refresh();
  tool.Refresh();

  *tv.IntDirt() = 9;
  EXPECT_TRUE(ov.IsDirty());  // told by the tool field
  EXPECT_TRUE(opt.IsDirty());
  opt.Refresh();
  EXPECT_EQ(IntOf(ov), 5);  // no focus: the option keeps its value

  tool.FocusOptTags();
  EXPECT_EQ(ov.focus.Obj(), &tv);
  tool.Refresh();
  *tv.IntDirt() = 11;
  opt.Refresh();
  EXPECT_EQ(IntOf(ov), 11);

  // An option field never marks the tool.
  tool.Refresh();
  *ov.IntDirt() = 3;
  EXPECT_FALSE(tv.IsDirty());
  EXPECT_FALSE(tool.IsDirty());
  EXPECT_EQ(IntOf(tv), 11);
}

TEST_F(Links, SubFieldsLinkByNameAndValueClass) {
  LinkOpt opt;
  LinkTool tool;
  IntOf(Field(Sub(opt), "A")) = 4;
  IntOf(Field(Sub(opt), "B")) = 6;
  Field(tool, "Sub").ConnectOptRecur(Field(opt, "Sub"));
  Tag& ta = Field(Sub(tool), "A");
  Tag& tb = Field(Sub(tool), "B");
  EXPECT_EQ(EntryCount(ta), 1);
  EXPECT_EQ(EntryCount(tb), 0);  // DblCell against IntCell: not linked
  EXPECT_EQ(EntryCount(Field(Sub(opt), "B")), 0);
  EXPECT_EQ(IntOf(ta), 4);
  EXPECT_EQ(static_cast<const DblCell*>(tb.Get())->value, 0.0);

  // The tool's sub-fields stay tool fields: a change reaches the option.
  EXPECT_FALSE(ta.flags & Tag::kOptFlag);
  tool.FocusOptTags();
  opt.Refresh();
  tool.Refresh();
  *ta.IntDirt() = 8;
  EXPECT_TRUE(Field(Sub(opt), "A").IsDirty());
  opt.Refresh();
  EXPECT_EQ(IntOf(Field(Sub(opt), "A")), 8);
}

TEST_F(Links, SameClassSubObjectsTakeTheWholeValue) {
  // Two tools of one class: the second links its whole sub-object with the
  // first one's (used here as the option side).
  LinkTool a, b;
  Field(a, "Sub").SetOptFlagRecur();
  IntOf(Field(Sub(a), "A")) = 2;
  static_cast<DblCell*>(Field(Sub(a), "B").GetM())->value = 2.5;
  Field(b, "Sub").ConnectOptRecur(Field(a, "Sub"));
  EXPECT_EQ(IntOf(Field(Sub(b), "A")), 2);
  EXPECT_EQ(static_cast<const DblCell*>(Field(Sub(b), "B").Get())->value, 2.5);
  EXPECT_EQ(EntryCount(Field(Sub(b), "B")), 1);
  EXPECT_FALSE(Field(Sub(b), "B").flags & Tag::kOptFlag);
}

TEST_F(Links, SetOptFlagRecurReachesEveryNestedField) {
  LinkOpt opt;
  EXPECT_TRUE(Field(opt, "Val").flags & Tag::kOptFlag);
  EXPECT_TRUE(Field(opt, "Sub").flags & Tag::kOptFlag);
  EXPECT_TRUE(Field(Sub(opt), "A").flags & Tag::kOptFlag);
  EXPECT_TRUE(Field(Sub(opt), "B").flags & Tag::kOptFlag);
  LinkTool tool;
  EXPECT_FALSE(Field(tool, "Val").flags & Tag::kOptFlag);
}

TEST_F(Links, FocusNeedsALinkBothWaysToALiveOptionField) {
  LinkOpt opt;
  LinkTool tool;
  Tag& tv = Field(tool, "Val");
  Tag& ov = Field(opt, "Val");
  // One way only: the option does not list the tool field.
  tv.SynapserM().Add(ov, 1);
  tool.FocusOptTags();
  EXPECT_EQ(ov.focus.Obj(), nullptr);
  // Both ways, but the partner is no option field.
  LinkTool other;
  Tag& plain = Field(other, "Val");
  tv.SynapserM().Add(plain, 1);
  plain.SynapserM().Add(tv, 1);
  tool.FocusOptTags();
  EXPECT_EQ(plain.focus.Obj(), nullptr);
  ov.SynapserM().Add(tv, 1);
  tool.FocusOptTags();
  EXPECT_EQ(ov.focus.Obj(), &tv);
}

TEST_F(Links, DeadEntriesArePrunedOnNotificationMessageLinkAndFocus) {
  LinkOpt opt;
  Tag& ov = Field(opt, "Val");
  auto tool = std::make_unique<LinkTool>();
  Field(*tool, "Val").ConnectOptRecur(ov);
  auto second = std::make_unique<LinkTool>();
  Field(*second, "Val").ConnectOptRecur(ov);
  EXPECT_EQ(EntryCount(ov), 2);
  tool.reset();
  second.reset();
  // Dead entries stay until the list is used.
  EXPECT_EQ(EntryCount(ov), 2);
  EXPECT_EQ(ov.SynapserP()->ProcessingConnectedCells(IntCell()).Obj(), nullptr);
  EXPECT_EQ(EntryCount(ov), 0);

  auto third = std::make_unique<LinkTool>();
  Field(*third, "Val").ConnectOptRecur(ov);
  third.reset();
  LinkTool fourth;
  Field(fourth, "Val").ConnectOptRecur(ov);  // the link drops the dead one
  EXPECT_EQ(EntryCount(ov), 1);

  // A tool field whose option is gone.
  auto opt2 = std::make_unique<LinkOpt>();
  Tag& tv = Field(fourth, "Val");
  tv.ConnectOptRecur(Field(*opt2, "Val"));
  EXPECT_EQ(EntryCount(tv), 2);
  opt2.reset();
  fourth.FocusOptTags();
  EXPECT_EQ(EntryCount(tv), 1);
  EXPECT_EQ(ov.focus.Obj(), &tv);
  // Notification drops them too.
  auto opt3 = std::make_unique<LinkOpt>();
  tv.ConnectOptRecur(Field(*opt3, "Val"));
  opt3.reset();
  fourth.Refresh();
  tv.Dirty();
  EXPECT_EQ(EntryCount(tv), 1);
}

TEST(Synapser, OnePassNotifiesEveryLivePartnerAfterADeadOne) {
  TestActive x, y;
  Tag& fx = *static_cast<Tag*>(x.TagAt(0));
  Tag& fy = *static_cast<Tag*>(y.TagAt(0));
  Synapser s;
  {
    TestActive gone;
    s.Add(*gone.TagAt(0), 1);
  }
  s.Add(fx, 1);
  s.Add(fy, 1);
  x.Refresh();
  y.Refresh();
  ASSERT_FALSE(fx.IsDirty());
  s.DirtyPartners();
  EXPECT_TRUE(fx.IsDirty());
  EXPECT_TRUE(fy.IsDirty());
  EXPECT_TRUE(x.IsDirty());
  EXPECT_EQ(s.entries.count, 2);
}

TEST(Synapser, FindAndDeleteFast) {
  TestActive a, b, c, d;
  Synapser s;
  s.Add(*a.TagAt(0), 1);
  s.Add(*b.TagAt(0), 1);
  s.Add(*c.TagAt(0), 1);
  SSlave<Cell> none;
  SSlave<Cell> sd;
  sd = d.TagAt(0);
  EXPECT_FALSE(s.Find(none));
  EXPECT_FALSE(s.Find(sd));
  s.DeleteFast(sd);
  s.DeleteFast(none);
  EXPECT_EQ(s.entries.count, 3);
  SSlave<Cell> sa;
  sa = a.TagAt(0);
  EXPECT_TRUE(s.Find(sa));
  s.DeleteFast(sa);
  ASSERT_EQ(s.entries.count, 2);
  EXPECT_EQ(s.entries.items[0]->Obj(), c.TagAt(0));  // the last moved up
  EXPECT_EQ(s.entries.items[1]->Obj(), b.TagAt(0));
  EXPECT_FALSE(s.Find(sa));
}

// A partner that answers messages with an observer of itself.
class Replier : public HCell {
 public:
  int seen = 0;
  bool reply = true;
  SSlave<Cell> Processing(const Cell& /*message*/) override {
    ++seen;
    SSlave<Cell> r;
    if (reply) r = this;
    return r;
  }
};

TEST(Synapser, MessagesReachEveryPartnerAndTheLastReplyWins) {
  Replier a, b, c;
  c.reply = false;
  Synapser s;
  s.Add(a, 1);
  s.Add(b, 1);
  s.Add(c, 1);
  SSlave<Cell> r = s.ProcessingConnectedCells(IntCell());
  EXPECT_EQ(r.Obj(), &b);
  EXPECT_EQ(a.seen + b.seen + c.seen, 3);
  EXPECT_EQ(Synapser().ProcessingConnectedCells(IntCell()).Obj(), nullptr);
}

TEST(Synapser, ShrinkKeepsTheOrderOfTheLive) {
  TestActive a, b;
  Synapser s;
  {
    TestActive g1, g2;
    s.Add(*g1.TagAt(0), 1);
    s.Add(*a.TagAt(0), 1);
    s.Add(*g2.TagAt(0), 1);
    s.Add(*b.TagAt(0), 1);
  }
  s.entries.items = MoveItemToCont<SSlave<Cell>>(s.entries.items, s.entries.count, s.entries.capacity, nullptr, 1);
  EXPECT_TRUE(s.ShrinkContEmpty());
  ASSERT_EQ(s.entries.count, 2);
  EXPECT_EQ(s.entries.items[0]->Obj(), a.TagAt(0));
  EXPECT_EQ(s.entries.items[1]->Obj(), b.TagAt(0));
  EXPECT_FALSE(s.ShrinkContEmpty());
}

TEST(Synapser, ExTagMarksItsOwnerUnlessTheTagIsAnOptionField) {
  TestTree holder;
  TestActive source;
  auto& ex = *static_cast<ExTag*>(holder.TagAt(holder.FindTag("Link")));
  Tag& t = *static_cast<Tag*>(source.TagAt(0));
  ex.SetTag(t);
  EXPECT_EQ(ex.Get(), t.Get());
  holder.Refresh();
  source.Refresh();
  t.Dirty();
  EXPECT_TRUE(holder.IsDirty());
  holder.Refresh();
  t.Dirty();  // already dirty: the partners are told again
  EXPECT_TRUE(holder.IsDirty());
  holder.Refresh();
  source.Refresh();
  t.flags |= Tag::kOptFlag;
  t.Dirty();
  EXPECT_FALSE(holder.IsDirty());
  // Rebinding as the owners do: the old registration leaves first.
  TestActive other;
  SSlave<Cell> self;
  self = &ex;
  t.SynapserM().DeleteFast(self);
  ex.SetTag(*static_cast<Tag*>(other.TagAt(0)));
  EXPECT_EQ(EntryCount(t), 0);
  EXPECT_EQ(EntryCount(*other.TagAt(0)), 1);
  // Unbind does the same in one step and leaves the field reading none.
  ex.Unbind();
  EXPECT_EQ(EntryCount(*other.TagAt(0)), 0);
  EXPECT_EQ(ex.Bound(), nullptr);
  EXPECT_EQ(ex.Get(), nullptr);
  ex.Unbind();
  EXPECT_EQ(ex.Bound(), nullptr);
}

}  // namespace
