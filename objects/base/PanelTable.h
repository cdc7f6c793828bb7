#pragma once
// Object panels declared as tables. Every control of an object panel is
// declared the same way: a fresh path built by the control's path function
// (and handed to the resolver, as every declaration does), the kind's extra
// argument (a range cell or the item labels), the enable rule, then the
// declaration call; each of these lives for that one step. A panel lists its
// rows (groups, separators, rows of controls, shared sections, controls) in
// layout order and DeclarePanelTable runs them.
//
// Paths are functions made from the field names and value classes along
// them, so a path names its classes once and prints as the panels expect,
// "BoxObj(<key>)->Data(<key>)->Prim(<key>)" (keys "%llx"), at most four
// fields:
//
//   constexpr auto kPrim = &PanPath<"BoxObj", BoxObj, PanField<"Data", BoxObjOpt>, PanField<"Prim", ec_BoxPrim>>;
//
// Each step's position comes from its owner's static field lookup (-1 for a
// name the class does not declare, which then resolves nowhere).

#include <algorithm>
#include <cstddef>

#include "cells/TagPath.h"
#include "ui/panels/NumPanel.h"

// A field or class name as a template argument.
template <std::size_t N>
struct PanName {
  char text[N];
  constexpr PanName(const char (&s)[N]) { std::copy_n(s, N, text); }
};

// One step of a path: the field `Name`, holding a value of class V.
template <PanName Name, class V>
struct PanField {
  static constexpr const char* kName = Name.text;
  using Value = V;
};

namespace pan_detail {

// A class's static field lookup, or null for a value class without fields.
using FindFn = int (*)(const char*);
template <class C>
constexpr FindFn FindOf() {
  if constexpr (requires { C::StatTagFind(""); })
    return [](const char* name) { return C::StatTagFind(name); };
  else
    return nullptr;
}

// Appends the steps (owner keys, lookups of the owners, names, value keys)
// and sets the final name and the printable form.
void BuildPath(TagPath& p, const char* rootName, unsigned long long rootKey, int n, const FindFn* finds,
               const unsigned long long* owners, const char* const* names, const unsigned long long* keys);

}  // namespace pan_detail

// The path from the root class Root (named RootName) through Fields.
template <PanName RootName, class Root, class... Fields>
void PanPath(TagPath& p) {
  static_assert(sizeof...(Fields) >= 1 && sizeof...(Fields) <= 4, "a printable path holds one to four fields");
  // Step k is taken in the value class of step k - 1 (the root for the
  // first); the last value class needs no lookup.
  const pan_detail::FindFn finds[] = {pan_detail::FindOf<Root>(), pan_detail::FindOf<typename Fields::Value>()...};
  const unsigned long long owners[] = {Root::kCellSKey, Fields::Value::kCellSKey...};
  const char* const names[] = {Fields::kName...};
  const unsigned long long keys[] = {Fields::Value::kCellSKey...};
  pan_detail::BuildPath(p, RootName.text, Root::kCellSKey, int(sizeof...(Fields)), finds, owners, names, keys);
}

// Enabled while the integer or enumeration at Path equals V (a path that
// resolves against no root reads 0).
template <void (*Path)(TagPath&), int V>
class PanEnableIfIs : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new PanEnableIfIs; }
  bool Condition(NumPanel& panel) const override { return ReadInt(panel.TagPathToCell(Path)) == V; }
};

// Enabled while the integer or enumeration at Path differs from V (a path
// that resolves against no root reads 0).
template <void (*Path)(TagPath&), int V>
class PanEnableIfNot : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new PanEnableIfNot; }
  bool Condition(NumPanel& panel) const override { return ReadInt(panel.TagPathToCell(Path)) != V; }
};

// Both, left to right: false at the first that fails, the second's path
// then not resolved.
template <class A, class B>
class PanEnableIfBoth : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new PanEnableIfBoth; }
  bool Condition(NumPanel& panel) const override { return A().Condition(panel) && B().Condition(panel); }
};

// The enable rule of a row: a new condition of class C.
template <class C>
ConditionBase* PanRule() {
  return new C;
}

enum class PanRowKind { kGroup, kSeparator, kBeginRow, kEndRow, kSection, kEnum, kDbl, kInt, kBool, kPopup, kCombo };

// One row of a panel table. Rows are made by the functions below.
struct PanRow {
  PanRowKind kind = PanRowKind::kSeparator;
  const char* label = "";
  void (*path)(TagPath&) = nullptr;
  // Null: always enabled.
  ConditionBase* (*rule)() = nullptr;
  const char* const* items = nullptr;
  int itemCount = 0;
  e_UnitType unit = e_UnitType_None;
  // The range cell of a number control: its value and bounds.
  double value = 0, lower = 0, upper = 0;
  // AddGroup's two flags.
  bool first = false, second = true;
  // A shared declaration routine, declaring its groups in place.
  void (*section)(NumPanel&, s_PanGenHelper&) = nullptr;
};

constexpr PanRow PanGroup(const char* label, bool first = false, bool second = true,
                          void (*path)(TagPath&) = nullptr) {
  return {.kind = PanRowKind::kGroup, .label = label, .path = path, .first = first, .second = second};
}
constexpr PanRow PanSeparator() { return {.kind = PanRowKind::kSeparator}; }
constexpr PanRow PanBeginRow() { return {.kind = PanRowKind::kBeginRow}; }
constexpr PanRow PanEndRow() { return {.kind = PanRowKind::kEndRow}; }
constexpr PanRow PanSection(void (*section)(NumPanel&, s_PanGenHelper&)) {
  return {.kind = PanRowKind::kSection, .section = section};
}
// A choice of the labels, stored as the item's position (style 0).
template <int N>
constexpr PanRow PanEnum(void (*path)(TagPath&), const char* const (&items)[N], const char* label = "",
                         ConditionBase* (*rule)() = nullptr) {
  return {.kind = PanRowKind::kEnum, .label = label, .path = path, .rule = rule, .items = items, .itemCount = N};
}
// A drop-down list of the labels, item i standing for the stored value i.
template <int N>
constexpr PanRow PanCombo(void (*path)(TagPath&), const char* const (&items)[N], const char* label = "",
                          ConditionBase* (*rule)() = nullptr) {
  return {.kind = PanRowKind::kCombo, .label = label, .path = path, .rule = rule, .items = items, .itemCount = N};
}
constexpr PanRow PanDbl(void (*path)(TagPath&), const char* label, e_UnitType unit, double value, double lower,
                        double upper, ConditionBase* (*rule)() = nullptr) {
  return {.kind = PanRowKind::kDbl, .label = label, .path = path, .rule = rule, .unit = unit, .value = value,
          .lower = lower, .upper = upper};
}
constexpr PanRow PanInt(void (*path)(TagPath&), const char* label, int value, int lower, int upper,
                        ConditionBase* (*rule)() = nullptr) {
  return {.kind = PanRowKind::kInt, .label = label, .path = path, .rule = rule, .value = double(value),
          .lower = double(lower), .upper = double(upper)};
}
constexpr PanRow PanBool(void (*path)(TagPath&), const char* label, ConditionBase* (*rule)() = nullptr) {
  return {.kind = PanRowKind::kBool, .label = label, .path = path, .rule = rule};
}
constexpr PanRow PanPopup(void (*path)(TagPath&), const char* label = "", ConditionBase* (*rule)() = nullptr) {
  return {.kind = PanRowKind::kPopup, .label = label, .path = path, .rule = rule};
}

// Runs the rows on `panel` in order, every declaration through `gen`.
void DeclarePanelRows(NumPanel& panel, s_PanGenHelper& gen, const PanRow* rows, int count);

// A whole declaration: one helper observing `panel` for all the rows.
template <int N>
void DeclarePanelTable(NumPanel& panel, const PanRow (&rows)[N]) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  DeclarePanelRows(panel, gen, rows, N);
}
