/*
 * Builds the shared settings from one field table and keeps the preset folder and the library tree
 * in step. Fields are reached by index, so the table must follow the order of the enum. A folder
 * comes from the plug-in's place during a refresh, or from the user by dialog or typed text;
 * either way it is compared with the stored text, and a different one is written, marked and
 * followed by a new Lib. Folder type 1 stops the refresh from touching it.
 */
#include "options/GlobalOpt.h"

#include <cstring>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "host/LwSysIO.h"
#include "options/UnitsData.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/library/Lib.h"

namespace {

constexpr FieldDesc kGlobalOptFields[] = {
    EnumField<ec_PresetPath>("PresetPathType", 0),
    StringField("PresetPath").NoDefault(),
    SubField<UnitsData>("Units"),
    SubField<PortAxisOpt>("PickPortAxis"),
    IntField("ButtonsEnabled", 1),
    IntField("ButtonSizePix", 40),
    IntField("ButtonGapPix", 2),
    IntField("StatGObj", 1),
    IntField("StatPan", 1),
    IntField("StatMaterials", 1),
    IntField("StatSceneWraps", 1),
    IntField("MouseRay", 1),
    IntField("WrapSnapBuff", 1),
    IntField("LogBuild", 0),
    IntField("LogUndo", 0),
    IntField("LogWrapHierarchy", 0),
};
// Catches a missing or extra row, but not two rows swapped.
static_assert(sizeof kGlobalOptFields / sizeof kGlobalOptFields[0] == GlobalOpt::kFieldCount);

// Two texts compared as the options do: empty equals empty, empty differs
// from anything else, otherwise byte by byte.
bool SameText(const DynamicString<char>& a, const DynamicString<char>& b) {
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() == b.IsEmpty();
  return std::strcmp(a.Text(), b.Text()) == 0;
}

}  // namespace

constinit const FieldTable GlobalOpt::kFields{nullptr, kGlobalOptFields};

ZARVO_CELL_CREATE(GlobalOpt)

GlobalOpt::GlobalOpt() {
  AllocTagsOf(kFields);
  // The shared viewport-axis choice is an option field: tools link their
  // own axis fields to it.
  static_cast<Tag*>(TagAt(kPickPortAxis))->SetOptFlagRecur();
}

const char* GlobalOpt::PresetPathText() const {
  const BTag* t = TagAt(kPresetPath);
  const auto* s = t ? dynamic_cast<const StringCell*>(t->Get()) : nullptr;
  return s ? s->value.Text() : "";
}

Tag& GlobalOpt::PresetPathTag() const { return *static_cast<Tag*>(TagAt(kPresetPath)); }

int GlobalOpt::WrapSnapBuff() const {
  const BTag* t = TagAt(kWrapSnapBuff);
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : 0;
}

void GlobalOpt::Refresh() {
  // Goes first, so that a mark it sets is dealt with by the same refresh.
  RefreshPluginPresetPath();
  HCell::Refresh();
}

void GlobalOpt::RefreshPluginPresetPath() {
  auto* field = static_cast<Tag*>(TagAt(kPresetPath));
  if (!field || static_cast<Tag*>(TagAt(kPresetPathType))->Int() != 0) return;
  // GetM gives access without marking the field. GetDirt marks it, so it is used further down only
  // once the text is known to differ.
  auto* text = dynamic_cast<StringCell*>(field->GetM());
  if (!text) return;

  Path<char> folder;
  if (!sys.ObjDefer()->PathToCurrentDLLDir(folder)) {
    // Without a known plug-in folder there is no default preset folder; the
    // shape library then asks the user for one.
    text->value.Reset();
    return;
  }
  const char* f = folder.Text();
  const std::size_t n = std::strlen(f);
  // "/opt/plugin" and "/opt/plugin/" both lead to "/opt/plugin/Presets". An empty folder gets no
  // slash, which gives the relative "Presets" and not "/Presets".
  if (n > 0 && f[n - 1] != '/') folder.AddString("/");
  folder.AddString("Presets");
  if (SameText(folder, text->value)) return;
  static_cast<StringCell*>(field->GetDirt())->value.SetString(folder.Text());
  // Built after the text is set, because the tree binds to this field.
  g_lib = new Lib(*field);
}

void GlobalOpt::SetUserPresetPath() {
  Path<char> folder;
  if (!sys.ObjDefer()->SelectFolderDialog(folder, "Shape Library Directory")) return;
  SetUserPresetPathText(folder.Text());
  sys.ObjDefer()->MessageInfo("Shape Library Directory updated!\nRestart the tool to take effect!", nullptr);
}

void GlobalOpt::SetUserPresetPathText(const char* text) {
  auto* type = static_cast<Tag*>(TagAt(kPresetPathType));
  // Set before the texts are compared: choosing the current folder again still makes it the
  // user's, and later refreshes leave it alone.
  if (int* v = type->IntDirt()) *v = 1;
  auto* field = static_cast<Tag*>(TagAt(kPresetPath));
  auto* path = dynamic_cast<StringCell*>(field->GetM());
  DynamicString<char> folder;
  if (text && text[0]) folder.SetString(text);
  if (path && !SameText(folder, path->value)) {
    static_cast<StringCell*>(field->GetDirt())->value.SetString(folder.Text());
    g_lib = new Lib(*field);
  }
}
