/*
 * Gives the base behaviour of a choice: reset, mouse and draw requests go to the object ToolM
 * returns, and only while IsTool is true. Both answers are negative here, so a plain choice
 * ignores these requests until a derived class overrides the pair. The one field, SetSuggest, is
 * laid out by kFields and created in the constructor; Processing, the default step and
 * SetSetSuggest write it, and it is reached by index.
 */
#include "tools/framework/Choice.h"

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/Scene.h"
#include "tools/framework/Wrap.h"

namespace {

constexpr FieldDesc kChoiceFields[] = {
    EnumField<ec_SetSuggest>("SetSuggest", 0),
};

// Trees written before 5.5 named the parent in the choice itself; the
// build tree carries that link now, so the text is read and dropped.
constexpr LegacyDesc kChoiceLegacy[] = {
    {StringField("ParentName"), 5.5, 0, nullptr},
};

}  // namespace

constinit const FieldTable Choice::kFields{nullptr, kChoiceFields, kChoiceLegacy};

ZARVO_CELL_NO_FACTORY(Choice)
ZARVO_CELL_CREATE(Choice_SetSuggest)

Choice::Choice() { AllocTags(); }

SSlave<Cell> Choice::Processing(const Cell& message) {
  if (message.CellSKey() == Choice_SetSuggest::kCellSKey) {
    // The tag is looked up and its kind tested before the cast, so the message has no effect on a
    // choice that lacks the field.
    BTag* t = TagAt(kSetSuggest);
    if (t && t->IsTag())
      if (int* p = static_cast<Tag*>(t)->IntM()) *p = 1;
  }
  return SSlave<Cell>();
}

void Choice::AllocTags() {
  // Only an empty list is filled, so a second call keeps the tags and their values. Called from
  // the constructor, this version runs even when a derived class overrides AllocTags.
  if (TagCount() == 0) MoveToDataItems855();
}

void Choice::DefaultTags() { SetSuggestDefault(); }

void Choice::MoveToDataItems855() { AllocTagsOf(kFields); }

void Choice::SetSuggestDefault() { TagDefault(kSetSuggest); }

void Choice::AllocLegacyTag858(int index, SObject<LegacyTag>& out) {
  if (index == 0) HCell::AllocLegacyTag(index, out);
}

void Choice::Reset() {
  if (IsTool())
    if (BTool* t = ToolM()) t->Reset();
}

void Choice::ResetDrawBuff() {}

int Choice::CalcSuggestSelMethod() const { return kSuggestNone; }

bool Choice::CalcVptBox(BBox2D<double>&, const Viewport&) const { return false; }

bool Choice::IsTool() const { return false; }

bool Choice::IsSuggestNecessary() const { return false; }

bool Choice::IsSuggestValid(SSlave<Wrap>& candidate) const { return candidate.Obj() == nullptr; }

int Choice::Mouse(Scene& scene) {
  if (!IsTool()) return 0;
  BTool* tool = ToolM();
  // IsTool and ToolM are overridden separately, so a choice may say it is a tool and still return
  // null here.
  if (!tool) return 0;
  BEvent& ev = scene.event;
  switch (ev.phase) {
    case 0:
      return tool->MouseDown(ev, scene);
    case 1:
      return tool->MouseUp(ev, scene);
    case 2:
      return tool->MouseMove(ev, scene);
    case 3:
      return tool->MouseHover(ev);
    default:
      return 0;
  }
}

void Choice::Draw(Viewport& vp, Scene&) {
  if (!IsTool()) return;
  if (BTool* t = ToolM()) t->Draw(vp, true, false);
}

const char* Choice::StartNote() const { return nullptr; }

const char* Choice::SuggestNoteA() const { return "Parent Object must be linked!"; }

const char* Choice::SuggestNoteB() const { return nullptr; }

const BTool* Choice::Tool() const { return nullptr; }

BTool* Choice::ToolM() { return nullptr; }

NumPanel* Choice::PanelM() { return nullptr; }

bool Choice::IsToolOfKey(unsigned long long key) const {
  if (!IsTool()) return false;
  const BTool* t = Tool();
  // The order of the keys matters: the tool's own class comes first, the base class sought comes
  // second.
  return t && IsInheritedKey(t->CellSKey(), key);
}

template <class T>
bool Choice::IsToolCast() const {
  return IsToolOfKey(T::kCellSKey);
}

// The template's body is in this source, so each tool class declared extern in the header needs
// its instantiation here; another T would fail to link.
template bool Choice::IsToolCast<CsTool>() const;
template bool Choice::IsToolCast<EditTool>() const;

int Choice::SetSuggest() const {
  const BTag* t = TagAt(kSetSuggest);
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : 0;
}

void Choice::SetSetSuggest(int v) {
  BTag* t = TagAt(kSetSuggest);
  if (!t || !t->IsTag()) return;
  if (int* p = static_cast<Tag*>(t)->IntDirt()) *p = v;
}
