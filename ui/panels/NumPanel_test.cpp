#include "ui/panels/NumPanel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/ArrayCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/DistCell.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanStrItems.h"
#include "ui/panels/PanelMarkers.h"
#include "ui/panels/PanelTestPanels_testutil.h"
#include "ui/panels/PanelTest_testutil.h"

namespace {

// A condition as declaring code writes one: the object's "Flag" field, or
// "Count" greater than 0.
class EnableIfFlag : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfFlag; }
  bool Condition(NumPanel& panel) const override { return ReadBool(panel.TagPathToCell(PathFlag)); }
};
class EnableIfCount : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfCount; }
  bool Condition(NumPanel& panel) const override { return ReadInt(panel.TagPathToCell(PathCount)) > 0; }
};
// "Sub" -> field 0 ("A") unequal to 0, read through the sub-cell.
class EnableIfSubA : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfSubA; }
  bool Condition(NumPanel& panel) const override { return ReadInt(ReadField(panel.TagPathToCell(PathSub), 0)) != 0; }
};

// A small declaration in the shape of every declaring constructor: a group,
// conditional controls, a row, item lists, a button with its action cell and
// a shared section.
void SharedSection(NumPanel& panel, s_PanGenHelper& state) {
  TagPath p;
  PathRatio(p);
  TagPathStorage::TagPathToCell(PathRatio);
  DblParamCell limits(0.0, 0.0, 10.0);
  ConditionWrapper none;
  panel.AddDblControl(state, p, e_UnitType_Dist, limits, "Ratio", none);
}

template <class Base>
class SmallPanel : public Base {
 public:
  SmallPanel() {
    s_PanGenHelper state;
    state.parent = this;
    {
      TagPath p;
      PathFlag(p);
      this->AddGroup(state, p, true, "Modify", true);
    }
    {
      TagPath p;
      PathCount(p);
      IntParamCell limits(1, 0, 3);
      ConditionWrapper c(new EnableIfFlag);
      this->AddIntControl(state, p, limits, "Count", c);
    }
    this->BeginHGroup(state);
    {
      TagPath p;
      PathMode(p);
      auto* items = new PanStrItems(2, "One", "Two");
      ConditionWrapper none;
      this->AddEnumControl(state, p, e_EnumControlType_Index, *items, "Mode", none);
      delete items;
    }
    {
      TagPath p;
      PathAngle(p);
      auto* items = new PanStrValItems<double, AngleCell>(4, "0", 0.0, "90", 1.5707963267948966);
      ConditionWrapper c(new EnableIfCount);
      this->AddEnumControl(state, p, e_EnumControlType_Value, *items, "Angle", c);
      delete items;
    }
    this->EndHGroup(state);
    {
      TagPath p;
      PathName(p);
      TagPath items;
      PathNames(items);
      ConditionWrapper none;
      this->AddComboControl(state, p, items, "Name", none);
    }
    {
      TagPath p;
      PathSub(p);
      SObject<Cell> action;
      action = new IntCell;
      ConditionWrapper none;
      this->AddBtnControl(state, p, action, "Go", none);
    }
    SharedSection(*this, state);
    this->AddSeparator(state);
    {
      TagPath p;
      PathRaw(p);
      this->AddHiddenDataControl(state, p);
    }
    {
      ConditionWrapper none;
      this->AddStaticTextControl(state, "", none);
    }
  }
};

}  // namespace

TEST(NumPanel, DeclaringConstructorCallsInOrder) {
  SmallPanel<RecordingPanel> panel;
  const std::vector<std::string> expected = {
      "Group Flag Modify 11", "Int Count Count 0..3?",  "BeginRow",
      "Enum Mode Mode k0 n2", "Enum Angle Angle k1 n2?", "EndRow",
      "ComboPath Name Name Names", "Btn Sub Go act",   "Dbl Ratio Ratio u1",
      "Separator",             "Hidden Raw",            "Text ",
  };
  EXPECT_EQ(panel.calls, expected);
}

TEST(NumPanel, HostPanelDeclaresNothing) {
  // Every temporary of the declaration is released again (the sanitizer's
  // leak check covers it) and no control is added.
  SmallPanel<LwNumPanel> panel;
  EXPECT_EQ(panel.ChildCount(), 0);
  EXPECT_TRUE(panel.enabled);
  EXPECT_EQ(panel.panelWord, 0u);
  EXPECT_FALSE(panel.IsPlatfPanelActive());
  EXPECT_TRUE(panel.IsConnectable(Cell::kCellSKey));
}

TEST(NumPanel, RegistryFactoryMakesHostPanel) {
  const s_CellDesc* d = FindCellDesc(NumPanel::kCellSKey);
  ASSERT_NE(d, nullptr);
  SObject<Cell> c;
  c = CreateByKey(NumPanel::kCellSKey);
  ASSERT_NE(c.Obj(), nullptr);
  EXPECT_NE(dynamic_cast<LwNumPanel*>(c.Obj()), nullptr);
  EXPECT_EQ(c->CellSKey(), NumPanel::kCellSKey);
  EXPECT_EQ(c->BaseCellSKey(), HCell::kCellSKey);
  EXPECT_STREQ(c->CellName(), "NumPanel");
  for (unsigned long long key : {NumPanelCase::kCellSKey, NumPanelSwitch::kCellSKey, ObjPanel::kCellSKey}) {
    SObject<Cell> m;
    m = CreateByKey(key);
    ASSERT_NE(m.Obj(), nullptr);
    EXPECT_EQ(m->BaseCellSKey(), HCell::kCellSKey);
  }
}

TEST(NumPanel, NoRootsResolveToOneSharedEmptyCell) {
  LwNumPanel a;
  LwNumPanel b;
  Cell& e1 = a.TagPathToCell(PathCount);
  Cell& e2 = b.TagPathToCell(PathSubA);
  EXPECT_EQ(&e1, &e2);
  EXPECT_EQ(&e1, &NumPanel::EmptyCell());
  EXPECT_EQ(e1.CellSKey(), Cell::kCellSKey);
  EXPECT_EQ(&a.TagPathToCell(nullptr), &e1);
  // A root that cannot resolve the path changes nothing.
  PanTestObj obj;
  a.AddTagsRootPath(obj, e_RootPathMode_Own);
  EXPECT_EQ(&a.TagPathToCell(PathMissing), &e1);
}

TEST(NumPanel, FirstRegisteredRootWinsAndDeadRootsAreSkipped) {
  LwNumPanel panel;
  auto* dead = new PanTestObj;
  PanTestObj first;
  PanTestObj second;
  panel.AddTagsRootPath(*dead, e_RootPathMode_Own);
  panel.AddTagsRootPath(first, e_RootPathMode_Own);
  panel.AddTagsRootPath(second, e_RootPathMode_Shared);
  delete dead;
  ASSERT_EQ(panel.roots.count, 3);
  EXPECT_EQ(panel.roots.items[0]->root.Obj(), nullptr);
  EXPECT_EQ(&panel.TagPathToCell(PathCount), first.TagAt(kCount)->Get());
  EXPECT_EQ(&panel.TagPathToCell(PathSubA), static_cast<HCell*>(first.TagAt(kSub)->GetM())->TagAt(0)->Get());
}

TEST(NumPanel, PathEndsAtCellFieldOrExtendedField) {
  LwNumPanel panel;
  PanTestObj obj;
  panel.AddTagsRootPath(obj, e_RootPathMode_Own);
  EXPECT_EQ(&panel.TagPathToCell(PathSub), obj.TagAt(kSub)->Get());
  EXPECT_EQ(&panel.TagPathToCell(PathRatio), obj.TagAt(kRatio)->Get());
  // An extended field answers the cell that holds it, bound or not.
  EXPECT_EQ(&panel.TagPathToCell(PathLink), &obj);
  PanTestObj other;
  static_cast<ExTag*>(obj.TagAt(kLink))->SetTag(*static_cast<Tag*>(other.TagAt(kCount)));
  EXPECT_EQ(&panel.TagPathToCell(PathLink), &obj);
}

TEST(NumPanel, RegisteringARootTwiceKeepsTheFirstMode) {
  LwNumPanel panel;
  PanTestObj obj;
  panel.AddTagsRootPath(obj, e_RootPathMode_Own);
  panel.AddTagsRootPath(obj, e_RootPathMode_Shared);
  ASSERT_EQ(panel.roots.count, 1);
  EXPECT_EQ(panel.roots.items[0]->mode, e_RootPathMode_Own);
}

TEST(NumPanel, ConditionsReadTypedAndFailOnUnresolvedOrForeignCells) {
  LwNumPanel panel;
  EnableIfFlag flag;
  EnableIfCount count;
  EnableIfSubA subA;
  // No root: every path gives the empty cell, every condition is false.
  EXPECT_FALSE(flag.Condition(panel));
  EXPECT_FALSE(count.Condition(panel));
  EXPECT_FALSE(subA.Condition(panel));

  PanTestObj obj;
  panel.AddTagsRootPath(obj, e_RootPathMode_Own);
  static_cast<BoolCell*>(obj.TagAt(kFlag)->GetM())->value = true;
  static_cast<IntCell*>(obj.TagAt(kCount)->GetM())->value = 2;
  static_cast<IntCell*>(static_cast<HCell*>(obj.TagAt(kSub)->GetM())->TagAt(0)->GetM())->value = 5;
  EXPECT_TRUE(flag.Condition(panel));
  EXPECT_TRUE(count.Condition(panel));
  EXPECT_TRUE(subA.Condition(panel));
  SObject<ConditionBase> clone;
  clone = subA.Clone();
  EXPECT_TRUE(clone->Condition(panel));

  // Reads of the wrong class answer false or 0.
  const Cell& intCell = *obj.TagAt(kCount)->Get();
  EXPECT_FALSE(ConditionBase::ReadBool(intCell));
  EXPECT_EQ(ConditionBase::ReadDbl(intCell), 0.0);
  EXPECT_EQ(ConditionBase::ReadCount(intCell), 0);
  EXPECT_EQ(ConditionBase::ReadInt(*obj.TagAt(kName)->Get()), 0);
  EXPECT_EQ(&ConditionBase::ReadField(intCell, 0), &NumPanel::EmptyCell());
  EXPECT_EQ(&ConditionBase::ReadField(obj, 99), &NumPanel::EmptyCell());
  EXPECT_EQ(&ConditionBase::ReadField(obj, kLink), &NumPanel::EmptyCell());
  auto* names = static_cast<StringContCell*>(obj.TagAt(kNames)->GetM());
  names->value.items = MoveItemToCont(names->value.items, names->value.count, names->value.capacity,
                                      new DynamicString<char>, 4);
  EXPECT_EQ(ConditionBase::ReadCount(*names), 1);
  EXPECT_EQ(ConditionBase::ReadInt(*obj.TagAt(kMode)->Get()), 0);
}

TEST(PanStrItems, LabelsAndValues) {
  PanStrItems none(0);
  EXPECT_EQ(none.Count(), 0);
  PanStrItems negative(-3);
  EXPECT_EQ(negative.Count(), 0);
  PanStrItems two(2, "A", "B");
  ASSERT_EQ(two.Count(), 2);
  EXPECT_STREQ(two.labels.items[1], "B");
  EXPECT_EQ(two.CloneValue(0), nullptr);
  EXPECT_EQ(two.ValueShortKey(), 0u);

  // An odd count: the last argument is ignored.
  PanStrValItems<double, AngleCell> odd(5, "a", 0.5, "b", 1.25, "c");
  ASSERT_EQ(odd.Count(), 2);
  EXPECT_EQ(odd.values.count, 2);
  EXPECT_EQ(odd.ValueShortKey(), AngleCell::kCellSKey);
  SObject<Cell> v;
  v = odd.CloneValue(1);
  ASSERT_NE(v.Obj(), nullptr);
  EXPECT_EQ(v->CellSKey(), AngleCell::kCellSKey);
  EXPECT_EQ(static_cast<AngleCell*>(v.Obj())->value, 1.25);
  EXPECT_EQ(odd.CloneValue(2), nullptr);
  EXPECT_EQ(odd.CloneValue(-1), nullptr);
  PanStrValItems<double, AngleCell> one(1, "a");
  EXPECT_EQ(one.Count(), 0);
}

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Payload(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(c.Export(w));
  Bytes out(m.GetSize());
  MemBlockR r(m);
  r.ReadNextRaw(out.data(), out.size());
  return out;
}

bool Read(Cell& c, const Bytes& b, double version) {
  MemBlock m;
  m.SetData(b.data(), b.size());
  MemBlockR r(m);
  return c.Import(r, version);
}

struct Writer {
  Bytes b;
  void I32(std::int32_t v) { Raw(&v, 4); }
  void U64(std::uint64_t v) { Raw(&v, 8); }
  void Raw(const void* p, std::size_t n) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  }
  void Str(const char* s) {
    I32(static_cast<std::int32_t>(std::strlen(s)));
    for (const char* p = s; *p; ++p) {
      const std::int16_t u = static_cast<signed char>(*p);
      Raw(&u, 2);
    }
  }
  void Field(const char* name, std::uint64_t key, const Bytes& value, const char* version) {
    Str(name);
    U64(key);
    U64(4 + 2 * std::strlen(version) + value.size() + 1);
    Str(version);
    b.insert(b.end(), value.begin(), value.end());
    b.push_back(0);
  }
};

}  // namespace

TEST(NumPanel, PersistenceKeepsThePanFieldAndAnEmptyPanel) {
  EXPECT_TRUE(Payload(LwNumPanel()).empty());
  PanTestObj src;
  static_cast<IntCell*>(src.TagAt(kCount)->GetM())->value = 4;
  auto* pan = static_cast<NumPanel*>(src.TagAt(kPan)->GetM());
  pan->panelWord = 9;
  pan->enabled = false;
  const Bytes bytes = Payload(src);
  PanTestObj dst;
  ASSERT_TRUE(Read(dst, bytes, 2020.01));
  EXPECT_EQ(static_cast<IntCell*>(dst.TagAt(kCount)->GetM())->value, 4);
  auto* loaded = static_cast<NumPanel*>(dst.TagAt(kPan)->GetM());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->CellSKey(), NumPanel::kCellSKey);
  EXPECT_EQ(loaded->ChildCount(), 0);
  EXPECT_EQ(loaded->roots.count, 0);
  EXPECT_EQ(loaded->panelWord, 0u);
  EXPECT_TRUE(loaded->enabled);
}

TEST(NumPanel, RetiredPanFieldOfOlderTreesIsDropped) {
  Writer w;
  w.I32(2);
  w.Field("Pan", ObjPanel::kCellSKey, {}, "5.510300");
  w.Field("Count", IntCell::kCellSKey, {7, 0, 0, 0}, "5.510300");
  PanTestObj obj;
  ASSERT_TRUE(Read(obj, w.b, 5.5103));
  EXPECT_EQ(static_cast<IntCell*>(obj.TagAt(kCount)->GetM())->value, 7);
  EXPECT_EQ(obj.TagAt(kPan)->Get()->CellSKey(), NumPanel::kCellSKey);
  ObjPanel old;
  MemBlock m;
  MemBlockR r(m);
  EXPECT_TRUE(old.Import(r, 5.5103));
}
