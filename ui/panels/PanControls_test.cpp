/*
 * Exercises the panel controls against live fields: a case builds a control, binds it to a field
 * of a PanTestObj with IniExTag or IniTags, then calls the control and looks at the field
 * directly. FieldOf and ValueOf give that direct view, so a value written back by a read is seen
 * without going through the control. ControlPanel supplies the panel side where enabling matters.
 * Binding comes before any read that should reach a field, and Refresh is called to clear dirty
 * marks so that a later check sees only the step under test.
 */
#include "ui/panels/PanControls.h"

#include <gtest/gtest.h>

#include "cells/CellRegistry.h"
#include "cells/Synapser.h"
#include "cells/values/ArrayCells.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "options/DistCell.h"
#include "ui/panels/PanStrItems.h"
#include "ui/panels/PanelTestPanels_testutil.h"
#include "ui/panels/PanelTest_testutil.h"

namespace {

// The panel that creates the matching control under the state's parent,
// gives it the panel and a clone of its condition.
class ControlPanel : public RecordingPanel {
 public:
  void AddGroup(s_PanGenHelper& s, const TagPath& p, bool first, const char* label, bool second) override {
    // The null condition makes Adopt leave the group's own condition as constructed.
    Adopt(s, new PanGroupControl(0, p, first, label, second), nullptr);
  }
  void AddBoolControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    Adopt(s, new PanBoolControl(0, p, label, c), &c);
  }
  void AddIntControl(s_PanGenHelper& s, const TagPath& p, const IntParamCell& limits, const char* label,
                     const ConditionWrapper& c) override {
    Adopt(s, new PanIntControl(0, p, limits, label, c), &c);
  }
  void BeginHGroup(s_PanGenHelper& s) override {
    auto* row = new PanHGroupControl;
    // The row is adopted while the state's parent is still the outer cell; moving the parent first
    // would attach the row to itself.
    Adopt(s, row, nullptr);
    s.parent = row;
  }
  // Steps out to the cell that holds the row, so later controls become the row's siblings. When
  // the state has no live parent, the panel itself takes its place.
  void EndHGroup(s_PanGenHelper& s) override {
    HCell* row = s.parent.Obj();
    s.parent = row ? dynamic_cast<HCell*>(row->Parent()) : static_cast<HCell*>(this);
  }

  // The control adopted latest, rows included: after BeginHGroup it is the row until a control is
  // added inside it.
  NumPanelControl* last = nullptr;

 private:
  // Shared tail of the Add methods. The condition is cloned, so a test can pass one wrapper to
  // several controls. The state's parent must be set, since it receives the control.
  void Adopt(s_PanGenHelper& s, NumPanelControl* c, const ConditionWrapper* cond) {
    if (cond) c->condition = cond->CloneCondition();
    c->SetPanel(*this);
    s.parent->ConnectAdd(c);
    last = c;
  }
};

// A condition with a fixed answer that ignores the panel, so differences in the enable tests come
// from the panel and the groups. Clone carries the answer over to the copy each control gets.
class Always : public ConditionBase {
 public:
  explicit Always(bool v) : v(v) {}
  ConditionBase* Clone() const override { return new Always(v); }
  bool Condition(NumPanel&) const override { return v; }
  bool v;
};

Tag& FieldOf(HCell& c, int index) { return *static_cast<Tag*>(c.TagAt(index)); }
// The cast is unchecked: T has to be the class of the value cell the field really holds, for
// example IntCell for kCount and EnumICell for kMode.
template <class T>
T& ValueOf(HCell& c, int index) {
  return *static_cast<T*>(c.TagAt(index)->GetM());
}

}  // namespace

TEST(NumPanelControl, EnableRule) {
  // Layout: open group, a, closed group, b, row {c}, then d after an open
  // group whose row is preceded by the closed group.
  ControlPanel panel;
  s_PanGenHelper s;
  s.parent = &panel;
  TagPath p;
  ConditionWrapper yes(new Always(true));
  ConditionWrapper no(new Always(false));
  panel.AddGroup(s, p, true, "Open", true);
  NumPanelControl* open = panel.last;
  panel.AddBoolControl(s, p, "a", yes);
  NumPanelControl* a = panel.last;
  panel.AddBoolControl(s, p, "a2", no);
  NumPanelControl* a2 = panel.last;
  panel.AddGroup(s, p, false, "Closed", true);
  NumPanelControl* closed = panel.last;
  panel.AddBoolControl(s, p, "b", yes);
  NumPanelControl* b = panel.last;
  panel.BeginHGroup(s);
  panel.AddBoolControl(s, p, "c", yes);
  NumPanelControl* c = panel.last;
  panel.EndHGroup(s);
  panel.AddGroup(s, p, true, "Open2", true);
  panel.BeginHGroup(s);
  panel.AddBoolControl(s, p, "d", yes);
  NumPanelControl* d = panel.last;
  panel.EndHGroup(s);
  // The eight are three groups, a, a2, b and two rows; c and d are children of their rows and
  // don't count here.
  ASSERT_EQ(panel.ChildCount(), 8);
  ASSERT_EQ(s.parent.Obj(), &panel);

  // Enabled panel: conditions only.
  for (auto* x : {open, a, closed, b, c, d}) EXPECT_TRUE(x->IsEnabled());
  EXPECT_FALSE(a2->IsEnabled());

  // On the disabled panel the nearest group before a control matters. Open leaves a and a2 to
  // their conditions, giving true and false, while Closed turns b off although its condition is
  // true.
  panel.Enable(false);
  EXPECT_TRUE(open->IsEnabled());
  EXPECT_FALSE(closed->IsEnabled());
  EXPECT_TRUE(a->IsEnabled());
  EXPECT_FALSE(a2->IsEnabled());
  EXPECT_FALSE(b->IsEnabled());
  EXPECT_FALSE(c->IsEnabled());  // the row follows the closed group before it
  // Open2 stands between Closed and d's row, so the nearer, open group decides and d's condition
  // counts again.
  EXPECT_TRUE(d->IsEnabled());

  // No group before: the condition decides. No panel: false.
  ControlPanel bare;
  s.parent = &bare;
  bare.Enable(false);
  bare.AddBoolControl(s, p, "e", yes);
  EXPECT_TRUE(bare.last->IsEnabled());
  PanBoolControl lone(0, p, "", yes);
  EXPECT_FALSE(lone.IsEnabled());
}

// The control outlives its panel here. The condition is empty and the control isn't touched
// between the two checks, so only the end of the panel's scope can change the answer.
TEST(NumPanelControl, DeadPanelDisables) {
  TagPath p;
  ConditionWrapper none;
  PanBoolControl c(0, p, "", none);
  {
    ControlPanel panel;
    c.SetPanel(panel);
    EXPECT_TRUE(c.IsEnabled());
  }
  EXPECT_FALSE(c.IsEnabled());
}

TEST(PanIntControl, ClampsAndWritesBack) {
  TagPath p;
  ConditionWrapper none;
  // The limits are given as value, low, high. The value 0 is no usable step and becomes 1, whereas
  // the value 2 further down is kept.
  PanIntControl ctl(0, p, IntParamCell(0, 0, 3), "", none);
  EXPECT_EQ(ctl.minimum, 0);
  EXPECT_EQ(ctl.maximum, 3);
  EXPECT_EQ(ctl.step, 1);
  EXPECT_EQ(PanIntControl(0, p, IntParamCell(2, 0, 3), "", none).step, 2);
  EXPECT_EQ(ctl.ValueFromData(), 0);  // no field: the minimum

  PanTestObj obj;
  ctl.IniExTag(obj, FieldOf(obj, kCount));
  struct Case {
    int stored, read;
  } cases[] = {{5, 3}, {-7, 0}, {2, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored);
    ValueOf<IntCell>(obj, kCount).value = k.stored;
    // Clears the mark left by the previous case, so the dirty check below reflects this read
    // alone: 5 is cut to 3 and dirties the field, 2 lies in range and leaves it unmarked.
    obj.Refresh();
    EXPECT_EQ(ctl.ValueFromData(), k.read);
    EXPECT_EQ(ValueOf<IntCell>(obj, kCount).value, k.read);
    EXPECT_EQ(FieldOf(obj, kCount).IsDirty(), k.stored != k.read);
  }
  // Writing does not clamp: 9 is stored although the maximum is 3. The range is applied by
  // ValueFromData.
  ctl.ValueToDataDirt(9);
  EXPECT_EQ(ValueOf<IntCell>(obj, kCount).value, 9);

  // A field of another class: the minimum, nothing written.
  PanIntControl other(0, p, IntParamCell(0, 1, 3), "", none);
  other.IniExTag(obj, FieldOf(obj, kName));
  // The low limit is 1 so that the neutral read can be told from a plain zero.
  EXPECT_EQ(other.ValueFromData(), 1);
  other.ValueToDataDirt(2);
  EXPECT_TRUE(ValueOf<StringCell>(obj, kName).value.IsEmpty());
}

TEST(PanDblControl, ClampsNaNAndMarksDirty) {
  TagPath p;
  ConditionWrapper none;
  PanDblControl ctl(0, p, e_UnitType_Dist, DblParamCell(0.0, -1.0, 2.0), "", none);
  EXPECT_EQ(ctl.step, 1.0);
  EXPECT_EQ(ctl.unit, e_UnitType_Dist);
  PanTestObj obj;
  ctl.IniExTag(obj, FieldOf(obj, kRatio));
  ValueOf<DblCell>(obj, kRatio).value = 5.0;
  EXPECT_EQ(ctl.ValueFromData(), 2.0);
  // Comparisons with NaN are false, so range checks alone would let it through; it has to end up
  // as the low limit, in the field too.
  ValueOf<DblCell>(obj, kRatio).value = std::nan("");
  EXPECT_EQ(ctl.ValueFromData(), -1.0);
  EXPECT_EQ(ValueOf<DblCell>(obj, kRatio).value, -1.0);
  PanDblControl unbound(0, p, e_UnitType_Angle, DblParamCell(0.0, 0.0, 1.0), "", none);
  unbound.Refresh();
  // No field receives the 0.5, yet the control turns dirty, and the read after it still gives the
  // low limit.
  unbound.ValueToDataDirt(0.5);
  EXPECT_TRUE(unbound.IsDirty());
  EXPECT_EQ(unbound.ValueFromData(), 0.0);
}

TEST(PanComboControl, StringFieldAgainstLabels) {
  TagPath p;
  ConditionWrapper none;
  PanStrItems items(2, "Left", "Right");
  PanComboControl ctl(0, p, items, "", none);
  EXPECT_EQ(ctl.kind, 1);
  PanTestObj obj;
  ctl.IniExTag(obj, FieldOf(obj, kName));

  // Empty text: -1, unchanged.
  obj.Refresh();
  EXPECT_EQ(ctl.CalcPopupI(), -1);
  EXPECT_FALSE(FieldOf(obj, kName).IsDirty());
  ValueOf<StringCell>(obj, kName).value.SetString("Right");
  EXPECT_EQ(ctl.CalcPopupI(), 1);
  // Matching neither label: -1 and the text is cleared.
  ValueOf<StringCell>(obj, kName).value.SetString("right");
  // Labels are matched with regard to case, so "right" names no item although "Right" does.
  EXPECT_EQ(ctl.CalcPopupI(), -1);
  EXPECT_TRUE(ValueOf<StringCell>(obj, kName).value.IsEmpty());

  ctl.ChangePopupI(0);
  EXPECT_STREQ(ValueOf<StringCell>(obj, kName).value.Text(), "Left");
  // Index 2 is one past the last label; choosing it empties the text instead of leaving "Left" in
  // place.
  ctl.ChangePopupI(2);
  EXPECT_TRUE(ValueOf<StringCell>(obj, kName).value.IsEmpty());

  Container<DynamicString<char>> names;
  ctl.CalcPopupNames(names);
  ASSERT_EQ(names.count, 2);
  EXPECT_STREQ(names.items[1]->Text(), "Right");
}

TEST(PanComboControl, IntegerFieldIsClampedToTheItems) {
  TagPath p;
  ConditionWrapper none;
  PanStrItems items(3, "a", "b", "c");
  PanComboControl ctl(0, p, items, "", none);
  PanTestObj obj;
  ctl.IniExTag(obj, FieldOf(obj, kCount));
  struct Case {
    int stored, result;
  } cases[] = {{-5, -1}, {7, 2}, {1, 1}, {-1, -1}};
  // Three items allow -1..2, where -1 stands for no choice and is kept. So -5 rises to -1, 7 drops
  // to 2, and both results are stored in the field.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored);
    ValueOf<IntCell>(obj, kCount).value = k.stored;
    EXPECT_EQ(ctl.CalcPopupI(), k.result);
    EXPECT_EQ(ValueOf<IntCell>(obj, kCount).value, k.result);
  }
  ctl.ChangePopupI(2);
  EXPECT_EQ(ValueOf<IntCell>(obj, kCount).value, 2);
  // An enumeration field the same way.
  PanComboControl e(0, p, items, "", none);
  e.IniExTag(obj, FieldOf(obj, kMode));
  *ValueOf<EnumICell>(obj, kMode).IntM() = 9;
  EXPECT_EQ(e.CalcPopupI(), 2);
  EXPECT_EQ(ValueOf<EnumICell>(obj, kMode).Int(), 2);
  // Without a binding: 0.
  PanComboControl unbound(0, p, items, "", none);
  // The neutral result here is 0, unlike PanEnumControl::ReadIdxValue, which gives -1 without
  // data.
  EXPECT_EQ(unbound.CalcPopupI(), 0);
}

TEST(PanComboControl, ItemsFromAStringList) {
  TagPath p;
  TagPath itemsPath;
  PathNames(itemsPath);
  ConditionWrapper none;
  PanComboControl ctl(0, p, itemsPath, "", none);
  EXPECT_EQ(ctl.kind, 2);
  PanTestObj obj;
  auto& list = ValueOf<StringContCell>(obj, kNames);
  for (const char* n : {"x", "y"}) {
    // The returned item array has to be stored back in the list, because adding an item may
    // replace the array.
    list.value.items =
        MoveItemToCont(list.value.items, list.value.count, list.value.capacity, new DynamicString<char>(n), 4);
  }
  // Two separate bindings are needed: IniTags finds the list of names from the root, IniExTag
  // attaches the field that holds the chosen text.
  ctl.IniTags(obj);
  ctl.IniExTag(obj, FieldOf(obj, kName));
  ASSERT_EQ(ctl.itemsField.Obj(), &FieldOf(obj, kNames));
  EXPECT_TRUE(FieldOf(obj, kNames).SynapserP()->Find(*ctl.ThisSL()));
  ValueOf<StringCell>(obj, kName).value.SetString("y");
  EXPECT_EQ(ctl.CalcPopupI(), 1);
  ctl.ChangePopupI(0);
  EXPECT_STREQ(ValueOf<StringCell>(obj, kName).value.Text(), "x");
  Container<DynamicString<char>> names;
  ctl.CalcPopupNames(names);
  EXPECT_EQ(names.count, 2);
  // Releasing must also take the control out of the items field's link list, not just out of the
  // value field's.
  ctl.ReleaseTags();
  EXPECT_FALSE(FieldOf(obj, kNames).SynapserP()->Find(*ctl.ThisSL()));

  // An items path that ends at a cell: no data; reads neutral, writes only
  // mark the control.
  TagPath toCell;
  PathSub(toCell);
  PanComboControl atCell(0, p, toCell, "", none);
  atCell.IniTags(obj);
  atCell.IniExTag(obj, FieldOf(obj, kCount));
  EXPECT_TRUE(atCell.itemsAtCell);
  // The 5 must survive both calls below: without usable items, neither the clamping of CalcPopupI
  // nor the write of ChangePopupI may reach the field.
  ValueOf<IntCell>(obj, kCount).value = 5;
  EXPECT_EQ(atCell.CalcPopupI(), 0);
  atCell.Refresh();
  atCell.ChangePopupI(1);
  EXPECT_EQ(ValueOf<IntCell>(obj, kCount).value, 5);
  EXPECT_TRUE(atCell.IsDirty());
  // The panel is enabled and the condition empty, so the refusal comes from the unusable items
  // alone.
  ControlPanel panel;
  atCell.SetPanel(panel);
  EXPECT_FALSE(atCell.IsEnabled());
}

TEST(PanEnumControl, IndexAndAngleChoices) {
  TagPath p;
  ConditionWrapper none;
  PanTestObj obj;
  PanStrItems labels(3, "a", "b", "c");
  PanEnumControl byIndex(0, p, e_EnumControlType_Index, labels, "", none);
  EXPECT_EQ(byIndex.ReadIdxValue(), -1);
  // A list of labels only has no value cells to clone, so the control works on the field's integer
  // instead.
  EXPECT_EQ(byIndex.values.count, 0);
  byIndex.IniExTag(obj, FieldOf(obj, kMode));
  byIndex.WriteIdxValueDirt(2);
  EXPECT_EQ(ValueOf<EnumICell>(obj, kMode).Int(), 2);
  EXPECT_EQ(byIndex.ReadIdxValue(), 2);

  const double tol = PanEnumControl::kAngleTolerance;
  // The 4 counts arguments, not items: two label and value pairs. The values must be written as
  // doubles, since the list reads them as such.
  PanStrValItems<double, AngleCell> presets(4, "0", 0.0, "90", 1.5707963267948966);
  PanEnumControl byValue(0, p, e_EnumControlType_Value, presets, "", none);
  ASSERT_EQ(byValue.values.count, 2);
  byValue.IniExTag(obj, FieldOf(obj, kAngle));
  struct Case {
    double angle;
    int item;
  } cases[] = {{1.5707963267948966 + 0.5 * tol, 1}, {1.5707963267948966 + 2 * tol, -1}, {-0.5 * tol, 0}};
  // Half a tolerance above the second preset still selects item 1, twice the tolerance selects
  // nothing, and half a tolerance below zero selects item 0.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.angle);
    ValueOf<AngleCell>(obj, kAngle).value = k.angle;
    EXPECT_EQ(byValue.ReadIdxValue(), k.item);
  }
  byValue.WriteIdxValueDirt(1);
  EXPECT_EQ(ValueOf<AngleCell>(obj, kAngle).value, 1.5707963267948966);
  // Both indexes lie outside the two items, so the exact angle written for item 1 stays.
  byValue.WriteIdxValueDirt(-1);
  byValue.WriteIdxValueDirt(5);
  EXPECT_EQ(ValueOf<AngleCell>(obj, kAngle).value, 1.5707963267948966);
}

TEST(PanHiddenDataControl, FieldOfClassCellRegistersWithoutLink) {
  TagPath raw;
  PathRaw(raw);
  PanTestObj obj;
  PanHiddenDataControl ctl(0, raw);
  EXPECT_EQ(ctl.valueClass, Cell::kCellSKey);
  // The value is exactly a Cell, so the control enters the field's link list but keeps no link to
  // the field; kCount below, an IntCell, gets both.
  ctl.IniExTag(obj, FieldOf(obj, kRaw));
  EXPECT_EQ(ctl.fieldLink.Obj(), nullptr);
  ASSERT_NE(FieldOf(obj, kRaw).SynapserP(), nullptr);
  EXPECT_TRUE(FieldOf(obj, kRaw).SynapserP()->Find(*ctl.ThisSL()));

  TagPath count;
  PathCount(count);
  PanHiddenDataControl linked(0, count);
  linked.IniExTag(obj, FieldOf(obj, kCount));
  EXPECT_EQ(linked.fieldLink.Obj(), &FieldOf(obj, kCount));
  linked.ReleaseTags();
  EXPECT_FALSE(FieldOf(obj, kCount).SynapserP()->Find(*linked.ThisSL()));
}

TEST(PanIntVec2Control, DirectPairIndexAndUnregisteredMessage) {
  TagPath p;
  ConditionWrapper none;
  PanTestObj obj;
  HCell row;
  // Index depends on the order of children in the row. The first control has nothing before it and
  // gives -1; the last follows the integer control and takes its value, 4.
  auto* first = new PanIntVec2Control(0, p, Cell::kCellSKey, "", none);
  row.ConnectAdd(first);
  EXPECT_EQ(first->Index(), -1);
  auto* count = new PanIntControl(0, p, IntParamCell(0, 0, 10), "", none);
  row.ConnectAdd(count);
  auto* after = new PanIntVec2Control(0, p, Cell::kCellSKey, "", none);
  row.ConnectAdd(after);
  count->IniExTag(obj, FieldOf(obj, kCount));
  ValueOf<IntCell>(obj, kCount).value = 4;
  EXPECT_EQ(after->Index(), 4);

  EXPECT_FALSE(first->IsValid());
  // With the key of Cell as message class, the pair is read and written straight in the field's
  // Vec2ICell, so binding the field is enough to make the control valid.
  first->IniExTag(obj, FieldOf(obj, kPair));
  EXPECT_TRUE(first->IsValid());
  first->ValueToDataDirt({3, -2});
  EXPECT_EQ(ValueOf<Vec2ICell>(obj, kPair).value[0], 3);
  EXPECT_EQ(first->ValueFromData()[1], -2);

  // A message class that is not registered: no data.
  PanIntVec2Control msg(0, p, Crc64Const("NoSuchMessage"), "", none);
  msg.IniExTag(obj, FieldOf(obj, kPair));
  EXPECT_EQ(msg.ValueFromData()[0], 0);
  msg.Refresh();
  // The field does hold a pair, but the unregistered key blocks the way to it: the 3 written
  // earlier stays, and only the control is marked.
  msg.ValueToDataDirt({8, 8});
  EXPECT_TRUE(msg.IsDirty());
  EXPECT_EQ(ValueOf<Vec2ICell>(obj, kPair).value[0], 3);
  // A message class without a live target: (0, 0).
  PanIntVec2Control viaMessage(0, p, Vec2ICell::kCellSKey, "", none);
  EXPECT_EQ(viaMessage.ValueFromData()[0], 0);
}

TEST(ControlBTagConnector, DestroyedControlLeavesTheLinkList) {
  PanTestObj obj;
  PanTestObj other;
  TagPath p;
  ConditionWrapper none;
  Tag& count = FieldOf(obj, kCount);
  {
    PanBoolControl a(0, p, "", none);
    PanIntControl b(0, p, IntParamCell(0, 0, 3), "", none);
    a.IniExTag(obj, count);
    b.IniExTag(obj, count);
    // Each control bound to the field has its own entry. Both must be gone after the scope ends,
    // or the field would go on notifying destroyed controls.
    ASSERT_EQ(count.SynapserP()->entries.count, 2);
    EXPECT_TRUE(a.binding.IsData());
    EXPECT_FALSE(a.binding.IsEmpty());
    // A change of the field marks the bound controls.
    a.Refresh();
    count.Dirty();
    EXPECT_TRUE(a.IsDirty());
  }
  EXPECT_EQ(count.SynapserP()->entries.count, 0);

  // An extended field: data only while it forwards to a value.
  auto& link = *static_cast<ExTag*>(obj.TagAt(kLink));
  PanBoolControl c(0, p, "", none);
  // The control binds to the forwarding field itself, so it gains data once SetTag supplies a
  // destination, without being bound again.
  c.IniExTag(obj, link);
  EXPECT_FALSE(c.binding.IsData());
  EXPECT_TRUE(c.binding.IsEmpty());
  link.SetTag(FieldOf(other, kFlag));
  EXPECT_TRUE(c.binding.IsData());
  EXPECT_FALSE(c.binding.IsEmpty());
  EXPECT_TRUE(c.binding.IsInherited<BoolCell>());
  // The write passes through the forwarding field and lands in the value cell of the other object.
  c.binding.GetDirt<BoolCell>().value = true;
  EXPECT_TRUE(ValueOf<BoolCell>(other, kFlag).value);
}

TEST(NumPanelControl, Registry) {
  const unsigned long long concrete[] = {
      PanBoolControl::kCellSKey,       PanBtnControl::kCellSKey,        PanComboControl::kCellSKey,
      PanDblControl::kCellSKey,        PanEnumControl::kCellSKey,       PanGroupControl::kCellSKey,
      PanHGroupControl::kCellSKey,     PanHiddenDataControl::kCellSKey, PanIntControl::kCellSKey,
      PanIntVec2Control::kCellSKey,    PanLibViewControl::kCellSKey,    PanStaticTextControl::kCellSKey,
      PanStringControl::kCellSKey,     PanSeparatorControl::kCellSKey,
  };
  for (unsigned long long key : concrete) {
    SCOPED_TRACE(key);
    const s_CellDesc* d = FindCellDesc(key);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->BaseCellSKeyStat(), NumPanelControl::kCellSKey);
    EXPECT_EQ(CreateByKey(key), nullptr);
    // Ancestry is followed through the registered bases, so it holds even for PanSeparatorControl,
    // which has no C++ base class.
    EXPECT_TRUE(IsInheritedKey(key, HCell::kCellSKey));
  }
  ASSERT_NE(FindCellDesc(NumPanelControl::kCellSKey), nullptr);
  EXPECT_EQ(FindCellDesc(NumPanelControl::kCellSKey)->BaseCellSKeyStat(), HCell::kCellSKey);
  EXPECT_EQ(CreateByKey(NumPanelControl::kCellSKey), nullptr);
  // LwControl is a C++ base of the controls but no registered class; the registered chain goes
  // from a control straight to NumPanelControl.
  EXPECT_EQ(FindCellDesc(LwControl::kCellSKey), nullptr);
  EXPECT_EQ(PanSeparatorControl::kCellSKey, Crc64Const("PanSeparatorControl"));
}

TEST(PanBtnControl, TakesTheActionAndBindsTheTarget) {
  TagPath sub;
  PathSub(sub);
  ConditionWrapper none;
  SObject<Cell> action;
  action = new IntCell;
  PanBtnControl btn(0, sub, action, "", none);
  // Ownership has moved into the button, so the caller's holder must be empty; otherwise two
  // owners would hold one cell.
  EXPECT_EQ(action.Obj(), nullptr);
  ASSERT_NE(btn.action.Obj(), nullptr);
  EXPECT_EQ(btn.action->CellSKey(), IntCell::kCellSKey);
  ControlPanel panel;
  btn.SetPanel(panel);
  EXPECT_FALSE(btn.IsEnabled());  // no target
  // The concrete constructors keep no path: nothing to resolve.
  PanTestObj obj;
  btn.IniTags(obj);
  EXPECT_EQ(btn.target.Obj(), nullptr);
  btn.path.Copy(sub);
  btn.IniTags(obj);  // resolves to the sub-object, not of the root's class
  EXPECT_EQ(btn.target.Obj(), nullptr);
  TagPath count;
  PathCount(count);
  btn.path.Reset();
  btn.path.Copy(count);
  // A path to a field resolves to the cell holding that field, here the root itself, so the class
  // matches and the button gets its target.
  btn.IniTags(obj);
  EXPECT_EQ(btn.target.Obj(), &obj);
  EXPECT_TRUE(btn.IsEnabled());
}
