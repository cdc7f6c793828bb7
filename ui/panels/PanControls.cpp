#include "ui/panels/PanControls.h"

#include <cmath>

#include "cells/CellRegistry.h"
#include "cells/values/ArrayCells.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/ownership/Index.h"
#include "options/DistCell.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "ui/panels/PanStrItems.h"

ZARVO_CELL_NO_FACTORY(PanGroupControl)
ZARVO_CELL_NO_FACTORY(PanBoolControl)
ZARVO_CELL_NO_FACTORY(PanStringControl)
ZARVO_CELL_NO_FACTORY(PanLibViewControl)
ZARVO_CELL_NO_FACTORY(PanStaticTextControl)
ZARVO_CELL_NO_FACTORY(PanBtnControl)
ZARVO_CELL_NO_FACTORY(PanIntControl)
ZARVO_CELL_NO_FACTORY(PanDblControl)
ZARVO_CELL_NO_FACTORY(PanIntVec2Control)
ZARVO_CELL_NO_FACTORY(PanHiddenDataControl)
ZARVO_CELL_NO_FACTORY(PanEnumControl)
ZARVO_CELL_NO_FACTORY(PanComboControl)
ZARVO_CELL_NO_FACTORY(PanHGroupControl)

namespace {

constexpr unsigned long long kPFileContCellKey = Crc64Const("PFileContCell");

void AppendClone(Container<Cell>& to, const Cell* c) {
  Cell* copy = c ? c->Clone() : nullptr;
  if (copy) to.items = MoveItemToCont(to.items, to.count, to.capacity, copy, 4);
}

// Labels are the declaring code's literals: only the pointers are copied.
void AppendLabels(DynamicArray<const char*>& to, const DynamicArray<const char*>& from) {
  for (int i = 0; i < from.count; ++i) to.Add(from.items[i], 4);
}

}  // namespace

// ------------------------------------------------------------ value controls

void PanValueControl::IniExTag(HCell&, BTag& field) { binding.Set(field); }

void PanValueControl::ReleaseTags() { binding.Release(); }

void PanValueControl::CopyTagsLinks(NumPanelControl& from) {
  if (auto* o = dynamic_cast<PanValueControl*>(&from); o && o != this) binding.field = o->binding.field;
  Dirty();
  NumPanelControl::CopyTagsLinks(from);
}

PanGroupControl::PanGroupControl(int, const TagPath&, bool first, const char*, bool second)
    : first(first), second(second) {}
PanGroupControl::~PanGroupControl() { binding.Release(); }
void PanGroupControl::Copy(const Cell& from) {
  if (const auto* o = dynamic_cast<const PanGroupControl*>(&from)) {
    first = o->first;
    second = o->second;
  }
}

PanBoolControl::PanBoolControl(int, const TagPath&, const char*, const ConditionWrapper&) {}
PanBoolControl::~PanBoolControl() { binding.Release(); }
PanStringControl::PanStringControl(int, const TagPath&, const char*, const ConditionWrapper&) {}
PanStringControl::~PanStringControl() { binding.Release(); }
PanLibViewControl::PanLibViewControl(int, const TagPath&, const char*, const ConditionWrapper&) {}
PanLibViewControl::~PanLibViewControl() { binding.Release(); }
PanStaticTextControl::PanStaticTextControl(int, const char*, const ConditionWrapper&) {}

// ------------------------------------------------------------------ button

PanBtnControl::PanBtnControl(int, const TagPath&, SObject<Cell>& a, const char*, const ConditionWrapper&) {
  if (!a.Obj()) return;
  Cell* copy = a->Clone();
  if (!copy) return;
  action = copy;
  a.ResetObj();
}
PanBtnControl::~PanBtnControl() { target = nullptr; }

void PanBtnControl::IniTags(HCell& root) {
  SSlave<HCell> holder;
  Index index;
  if (path.count == 0 || !root.EvalTagPath(holder, index, path, -1)) return;
  if (HCell* h = holder.Obj(); h && h->CellSKey() == root.CellSKey()) target = h;
}

void PanBtnControl::ReleaseTags() { target = nullptr; }

void PanBtnControl::Copy(const Cell& from) {
  const auto* o = dynamic_cast<const PanBtnControl*>(&from);
  if (!o || o == this || !o->action.Obj()) return;
  if (Cell* copy = o->action->Clone()) action = copy;
}

void PanBtnControl::CopyTagsLinks(NumPanelControl& from) {
  if (auto* o = dynamic_cast<PanBtnControl*>(&from); o && o != this) target = o->target;
  Dirty();
  NumPanelControl::CopyTagsLinks(from);
}

bool PanBtnControl::IsEnabled() { return target.Obj() && NumPanelControl::IsEnabled(); }

// --------------------------------------------------------- integer, double

PanIntControl::PanIntControl(int, const TagPath&, const IntParamCell& limits, const char*, const ConditionWrapper&) {
  if (limits.range.count > 0) {
    minimum = limits.range.items[0];
    maximum = limits.range.items[limits.range.count - 1];
  }
  step = limits.value > 0 ? limits.value : 1;
}
PanIntControl::~PanIntControl() { binding.Release(); }

void PanIntControl::Copy(const Cell& from) {
  if (const auto* o = dynamic_cast<const PanIntControl*>(&from)) {
    minimum = o->minimum;
    maximum = o->maximum;
    step = o->step;
  }
}

int PanIntControl::ValueFromData() {
  if (!binding.IsInherited<IntCell>()) return minimum;
  int v = static_cast<const IntCell*>(binding.Value())->value;
  if (v < minimum) binding.GetDirt<IntCell>().value = v = minimum;
  if (v > maximum) binding.GetDirt<IntCell>().value = v = maximum;
  return v;
}

void PanIntControl::ValueToDataDirt(int v) {
  if (!binding.IsInherited<IntCell>()) return;
  binding.GetDirt<IntCell>().value = v;
  Dirty();
}

PanDblControl::PanDblControl(int, const TagPath&, e_UnitType u, const DblParamCell& limits, const char*,
                             const ConditionWrapper&)
    : unit(u) {
  if (limits.range.count > 0) {
    minimum = limits.range.items[0];
    maximum = limits.range.items[limits.range.count - 1];
  }
  step = limits.value > 0 ? limits.value : 1.0;
}
PanDblControl::~PanDblControl() { binding.Release(); }

void PanDblControl::Copy(const Cell& from) {
  if (const auto* o = dynamic_cast<const PanDblControl*>(&from)) {
    minimum = o->minimum;
    maximum = o->maximum;
    step = o->step;
    unit = o->unit;
  }
}

double PanDblControl::ValueFromData() {
  if (!binding.IsInherited<DblCell>()) return minimum;
  double v = static_cast<const DblCell*>(binding.Value())->value;
  // A NaN passes both range tests; it is shown and kept as the minimum.
  if (v < minimum || std::isnan(v)) binding.GetDirt<DblCell>().value = v = minimum;
  if (v > maximum) binding.GetDirt<DblCell>().value = v = maximum;
  return v;
}

void PanDblControl::ValueToDataDirt(double v) {
  if (binding.IsInherited<DblCell>()) binding.GetDirt<DblCell>().value = v;
  Dirty();
}

// -------------------------------------------------------- pair of integers

PanIntVec2Control::PanIntVec2Control(int, const TagPath&, unsigned long long message, const char*,
                                     const ConditionWrapper&)
    : messageClass(message) {}

PanIntVec2Control::~PanIntVec2Control() { PanIntVec2Control::ReleaseTags(); }

void PanIntVec2Control::IniExTag(HCell& holder, BTag& field) {
  target = &holder;
  fieldLink = field.IsTag() ? static_cast<Tag*>(&field) : nullptr;
  RegisterInLinks(field, *this);
}

void PanIntVec2Control::ReleaseTags() {
  if (Tag* f = fieldLink.Obj()) UnregisterFromLinks(*f, *this);
  fieldLink = nullptr;
  target = nullptr;
}

void PanIntVec2Control::Copy(const Cell& from) {
  if (const auto* o = dynamic_cast<const PanIntVec2Control*>(&from)) {
    minimum = o->minimum;
    maximum = o->maximum;
    word = o->word;
    messageClass = o->messageClass;
  }
}

void PanIntVec2Control::CopyTagsLinks(NumPanelControl& from) {
  if (auto* o = dynamic_cast<PanIntVec2Control*>(&from); o && o != this) {
    target = o->target;
    fieldLink = o->fieldLink;
  }
  Dirty();
  NumPanelControl::CopyTagsLinks(from);
}

bool PanIntVec2Control::IsEnabled() { return NumPanelControl::IsEnabled() && IsValid(); }

bool PanIntVec2Control::IsValid() const { return fieldLink.Obj() || target.Obj(); }

namespace {

// A message of class `key` that can carry a pair, owned by the caller; null
// for an unregistered key or a class that carries none.
Vec2ICell* MakePairMessage(unsigned long long key) {
  if (!IsInheritedKey(key, Vec2ICell::kCellSKey)) return nullptr;
  Cell* c = CreateByKey(key);
  auto* m = dynamic_cast<Vec2ICell*>(c);
  if (!m) delete c;
  return m;
}

}  // namespace

Vec2<int> PanIntVec2Control::ValueFromData() const {
  if (messageClass == Cell::kCellSKey) {
    const Tag* f = fieldLink.Obj();
    const Cell* v = f ? f->Get() : nullptr;
    if (v && v->CellSKey() == Vec2ICell::kCellSKey) return static_cast<const Vec2ICell*>(v)->value;
    return {};
  }
  HCell* t = target.Obj();
  if (!t) return {};
  SObject<Vec2ICell> message;
  message = MakePairMessage(messageClass);
  if (!message.Obj()) return {};
  message->Processing(*t);
  return message->value;
}

void PanIntVec2Control::ValueToDataDirt(const Vec2<int>& v) {
  Dirty();
  if (messageClass == Cell::kCellSKey) {
    Tag* f = fieldLink.Obj();
    const Cell* value = f ? f->Get() : nullptr;
    if (value && value->CellSKey() == Vec2ICell::kCellSKey) static_cast<Vec2ICell*>(f->GetDirt())->value = v;
    return;
  }
  HCell* t = target.Obj();
  if (!t) return;
  SObject<Vec2ICell> message;
  message = MakePairMessage(messageClass);
  if (!message.Obj()) return;
  message->value = v;
  t->Processing(*message);
}

int PanIntVec2Control::Index() {
  const auto* list = dynamic_cast<const HCell*>(Parent());
  if (!list) return -1;
  int pos = -1;
  for (int i = 0; i < list->ChildCount(); ++i) {
    if (list->ChildAt(i) == this) pos = i;
  }
  if (pos < 1) return -1;
  HCell* before = list->ChildAt(pos - 1);
  if (!before || !IsInheritedKey(before->CellSKey(), PanIntControl::kCellSKey)) return -1;
  return static_cast<PanIntControl*>(before)->ValueFromData();
}

// ------------------------------------------------------------- hidden data

PanHiddenDataControl::PanHiddenDataControl(int, const TagPath& p) {
  if (p.count > 0 && p.items[p.count - 1]) valueClass = p.items[p.count - 1]->valueKey;
}

PanHiddenDataControl::~PanHiddenDataControl() { PanHiddenDataControl::ReleaseTags(); }

void PanHiddenDataControl::IniExTag(HCell&, BTag& field) {
  RegisterInLinks(field, *this);
  const Cell* v = field.Get();
  const unsigned long long key = v ? v->CellSKey() : 0;
  if (key == Cell::kCellSKey || key == kPFileContCellKey || !field.IsTag()) return;
  fieldLink = static_cast<Tag*>(&field);
}

void PanHiddenDataControl::ReleaseTags() {
  if (Tag* f = fieldLink.Obj()) UnregisterFromLinks(*f, *this);
  fieldLink = nullptr;
}

void PanHiddenDataControl::Copy(const Cell& from) {
  if (const auto* o = dynamic_cast<const PanHiddenDataControl*>(&from)) valueClass = o->valueClass;
}

void PanHiddenDataControl::CopyTagsLinks(NumPanelControl& from) {
  if (auto* o = dynamic_cast<PanHiddenDataControl*>(&from); o && o != this) fieldLink = o->fieldLink;
  Dirty();
  NumPanelControl::CopyTagsLinks(from);
}

// ------------------------------------------------------------------ choice

PanEnumControl::PanEnumControl(int, const TagPath&, e_EnumControlType k, const PanStrItems& items, const char*,
                               const ConditionWrapper&)
    : kind(k) {
  AppendLabels(labels, items.labels);
  if (items.ValueShortKey() == 0) return;
  for (int i = 0; i < items.Count(); ++i) {
    if (Cell* c = items.CloneValue(i)) values.items = MoveItemToCont(values.items, values.count, values.capacity, c, 4);
  }
}
PanEnumControl::~PanEnumControl() { binding.Release(); }

void PanEnumControl::Copy(const Cell& from) {
  const auto* o = dynamic_cast<const PanEnumControl*>(&from);
  if (!o || o == this) return;
  kind = o->kind;
  AppendLabels(labels, o->labels);
  for (int i = 0; i < o->values.count; ++i) AppendClone(values, o->values.items[i]);
}

int PanEnumControl::ReadIdxValue() const {
  if (!binding.IsData()) return -1;
  const Cell* v = binding.Value();
  if (kind == e_EnumControlType_Index) return ConditionBase::ReadInt(*v);
  if (v->CellSKey() == AngleCell::kCellSKey) {
    const double a = static_cast<const AngleCell*>(v)->value;
    for (int i = 0; i < values.count; ++i) {
      const Cell* c = values.items[i];
      if (c && IsInheritedKey(c->CellSKey(), DblCell::kCellSKey) &&
          std::fabs(static_cast<const DblCell*>(c)->value - a) <= kAngleTolerance) {
        return i;
      }
    }
    return -1;
  }
  for (int i = 0; i < values.count; ++i) {
    if (values.items[i] && values.items[i]->IsEqual(*v)) return i;
  }
  return -1;
}

void PanEnumControl::WriteIdxValueDirt(int i) {
  if (!binding.IsData()) return;
  if (kind == e_EnumControlType_Index) {
    if (binding.IsInherited<EnumICell>()) {
      *binding.GetDirt<EnumICell>().IntM() = i;
    } else if (binding.IsInherited<IntCell>()) {
      binding.GetDirt<IntCell>().value = i;
    }
  } else if (i >= 0 && i < values.count && values.items[i]) {
    binding.GetDirt<Cell>().Copy(*values.items[i]);
  }
  Dirty();
}

// ------------------------------------------------------------------- combo

PanComboControl::PanComboControl(int, const TagPath&, const char*, const ConditionWrapper&) : kind(0) {}

PanComboControl::PanComboControl(int, const TagPath&, const PanStrItems& items, const char*, const ConditionWrapper&)
    : kind(1) {
  AppendLabels(labels, items.labels);
}

PanComboControl::PanComboControl(int, const TagPath&, const TagPath& items, const char*, const ConditionWrapper&)
    : kind(2) {
  itemsPath.Copy(items);
}

PanComboControl::~PanComboControl() { PanComboControl::ReleaseTags(); }

void PanComboControl::IniTags(HCell& root) {
  if (itemsPath.count == 0) return;
  SSlave<HCell> holder;
  Index index;
  if (!root.EvalTagPath(holder, index, itemsPath, -1) || !holder.Obj()) return;
  if (Tag* old = itemsField.Obj()) UnregisterFromLinks(*old, *this);
  itemsField = nullptr;
  itemsAtCell = false;
  BTag* t = index.value >= 0 ? holder->TagAt(index.value) : nullptr;
  if (!t || !t->IsTag()) {
    itemsAtCell = true;
    return;
  }
  itemsField = static_cast<Tag*>(t);
  RegisterInLinks(*t, *this);
}

void PanComboControl::ReleaseTags() {
  binding.Release();
  if (Tag* f = itemsField.Obj()) UnregisterFromLinks(*f, *this);
  itemsField = nullptr;
}

void PanComboControl::Copy(const Cell& from) {
  const auto* o = dynamic_cast<const PanComboControl*>(&from);
  if (!o || o == this) return;
  kind = o->kind;
  AppendLabels(labels, o->labels);
  if (o->itemsPath.count > 0) {
    itemsPath.Reset();
    itemsPath.Copy(o->itemsPath);
  }
}

void PanComboControl::CopyTagsLinks(NumPanelControl& from) {
  if (auto* o = dynamic_cast<PanComboControl*>(&from); o && o != this) {
    binding.field = o->binding.field;
    itemsField = o->itemsField;
    itemsAtCell = o->itemsAtCell;
  }
  Dirty();
  NumPanelControl::CopyTagsLinks(from);
}

bool PanComboControl::IsEnabled() { return NumPanelControl::IsEnabled() && HasData(); }

bool PanComboControl::HasData() const { return binding.IsData() && !itemsAtCell; }

const Cell* PanComboControl::ItemsList() const {
  const Tag* f = itemsField.Obj();
  const Cell* v = f ? f->Get() : nullptr;
  return v && IsInheritedKey(v->CellSKey(), StringContCell::kCellSKey) ? v : nullptr;
}

namespace {

const PopupCellManager* ManagerOf(const Cell& c) { return dynamic_cast<const PopupCellManager*>(c.PopupManager()); }

}  // namespace

int PanComboControl::ItemCount() const {
  if (kind == 2) {
    const Cell* list = ItemsList();
    return list ? static_cast<const StringContCell*>(list)->Count() : 0;
  }
  if (kind == 1) return labels.count;
  const Cell* v = binding.Value();
  const PopupCellManager* m = v && v->IsPopupCell() ? ManagerOf(*v) : nullptr;
  return m ? m->PopupCount() : 0;
}

void PanComboControl::CalcPopupNames(Container<DynamicString<char>>& names) {
  if (itemsAtCell) return;
  auto add = [&names](const char* text) {
    names.items = MoveItemToCont(names.items, names.count, names.capacity, new DynamicString<char>(text ? text : ""), 4);
  };
  if (kind == 2) {
    if (const Cell* list = ItemsList()) {
      const auto* s = static_cast<const StringContCell*>(list);
      for (int i = 0; i < s->Count(); ++i) add(s->Name(i));
    }
  } else if (kind == 1) {
    for (int i = 0; i < labels.count; ++i) add(labels.items[i]);
  } else if (binding.IsData() && binding.Value()->IsPopupCell()) {
    Cell* value = binding.field.Obj()->GetM();
    if (auto* mm = dynamic_cast<PopupCellManager*>(value->PopupManagerM()); mm && mm->PopupCount() == 0) {
      mm->PopupRefreshName();
    }
    if (const PopupCellManager* m = ManagerOf(*value)) {
      for (int i = 0; i < m->PopupCount(); ++i) add(m->PopupName(i));
    }
  }
}

int PanComboControl::CalcPopupI() {
  if (binding.IsEmpty() || itemsAtCell) return 0;
  const int n = ItemCount();
  const Cell* v = binding.Value();
  if (!v) return 0;
  if (v->IsPopupCell()) return -1;
  auto clamp = [n](int& x, auto write) {
    if (x < -1) write(x = -1);
    if (x >= n) write(x = n - 1);
  };
  if (binding.IsInherited<IntCell>()) {
    int x = static_cast<const IntCell*>(v)->value;
    clamp(x, [this](int w) { binding.GetDirt<IntCell>().value = w; });
    return x;
  }
  if (binding.IsInherited<EnumICell>()) {
    int x = static_cast<const EnumICell*>(v)->Int();
    clamp(x, [this](int w) { *binding.GetDirt<EnumICell>().IntM() = w; });
    return x;
  }
  if (binding.IsInherited<StringCell>()) {
    const DynamicString<char>& text = static_cast<const StringCell*>(v)->value;
    if (text.IsEmpty()) return -1;
    if (labels.count > 0) {
      for (int i = 0; i < labels.count; ++i) {
        if (text.Cmp(DynamicString<char>(labels.items[i] ? labels.items[i] : "")) == 0) return i;
      }
    } else if (const Cell* list = ItemsList()) {
      const auto* s = static_cast<const StringContCell*>(list);
      for (int i = 0; i < s->Count(); ++i) {
        if (text.Cmp(DynamicString<char>(s->Name(i))) == 0) return i;
      }
    }
    binding.GetDirt<StringCell>().Reset();
    return -1;
  }
  return 0;
}

void PanComboControl::ChangePopupI(int i) {
  if (!HasData()) {
    Dirty();
    return;
  }
  if (binding.Value()->IsPopupCell()) {
    if (auto* m = dynamic_cast<PopupCellManager*>(binding.GetDirt<Cell>().PopupManagerM())) m->ChangePopupI(i);
  } else if (binding.IsInherited<IntCell>()) {
    binding.GetDirt<IntCell>().value = i;
  } else if (binding.IsInherited<EnumICell>()) {
    *binding.GetDirt<EnumICell>().IntM() = i;
  } else if (binding.IsInherited<StringCell>()) {
    if (labels.count > 0) {
      StringCell& s = binding.GetDirt<StringCell>();
      if (i >= 0 && i < labels.count && labels.items[i]) {
        s.value.SetString(labels.items[i]);
      } else {
        s.Reset();
      }
    } else if (const Cell* list = ItemsList()) {
      const auto* names = static_cast<const StringContCell*>(list);
      StringCell& s = binding.GetDirt<StringCell>();
      if (i >= 0 && i < names->Count()) {
        s.value.SetString(names->Name(i));
      } else {
        s.Reset();
      }
    }
  }
}

// -------------------------------------------------------------------- row

namespace {

template <class F>
void ForEachControl(HCell& row, F f) {
  for (int i = 0; i < row.ChildCount(); ++i) {
    HCell* c = row.ChildAt(i);
    if (c && IsInheritedKey(c->CellSKey(), NumPanelControl::kCellSKey)) f(*static_cast<NumPanelControl*>(c));
  }
}

}  // namespace

void PanHGroupControl::IniTags(HCell& root) {
  ForEachControl(*this, [&root](NumPanelControl& c) { c.IniTags(root); });
}
void PanHGroupControl::IniExTag(HCell& holder, BTag& field) {
  ForEachControl(*this, [&](NumPanelControl& c) { c.IniExTag(holder, field); });
}
void PanHGroupControl::ReleaseTags() {
  ForEachControl(*this, [](NumPanelControl& c) { c.ReleaseTags(); });
}
void PanHGroupControl::Refresh() {
  ForEachControl(*this, [](NumPanelControl& c) { c.Refresh(); });
}
void PanHGroupControl::RefreshControlsEnable() {
  ForEachControl(*this, [](NumPanelControl& c) { c.RefreshControlsEnable(); });
}
void PanHGroupControl::SetPanel(NumPanel& p) {
  ForEachControl(*this, [&p](NumPanelControl& c) { c.SetPanel(p); });
  NumPanelControl::SetPanel(p);
}
