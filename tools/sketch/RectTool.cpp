/*
 * Holds the rectangle tool's field table and its access to the size cell that its owner keeps.
 * Reads go through SizeP, which follows the "Size" link on each call, and fall back to neutral
 * values while there is none; writes go through SetSizeVal, which can mark the field changed or
 * not. That mark matters, because the refresh re-places handles only for fields that are dirty.
 * ChangeMode writes the mode and then refreshes, which rebuilds the handle set.
 */
#include "tools/sketch/RectTool.h"

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "options/DistCell.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/But.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/Hnd.h"
#include "tools/sketch/RectCorn.h"

namespace {

// These entries come after the base table's, and their order has to agree with kMode, kCorn and
// kSize, by which TagAt finds them.
constexpr FieldDesc kRectToolFields[] = {
    EnumField<ec_TRectMode>("Mode", RectTool::kModeCorner),
    SubField<RectCorn>("Corn"),
    ExField("Size"),
};

// The size once lived in the tool itself; those trees are read and their
// size dropped (the owner's size cell holds it now). The old "SizeZ" is the
// base tool's depth.
constexpr LegacyDesc kRectToolLegacy[] = {
    {SubField<PopupRectToolSize>("Size"), 5.5103, 0, nullptr},
    {SubField<RectToolSize>("Size"), 5.5, 0, nullptr},
    {DblField<DistCell>("SizeZ", 0.0), 5.5103, 2018.1,
     [](TagPath& p) {
       p.byName = true;
       p.AddItem(CsTool::kCellSKey, -1, 0, "Depth");
     }},
};

}  // namespace

constinit const FieldTable RectTool::kFields{&CsTool::kFields, kRectToolFields, kRectToolLegacy};

ZARVO_CELL_CREATE(RectTool)

RectTool::RectTool() { AllocTagsOf(kFields); }

RectTool::~RectTool() {
  // Reverse of declaration order; the base then drops its own handles.
  PivHnd.ResetObj();
  for (int i = 3; i >= 0; --i) EdgHnd[i].ResetObj();
  for (int i = 3; i >= 0; --i) CornHnd[i].ResetObj();
}

RectCorn* RectTool::Corn() const {
  BTag* t = TagAt(kCorn);
  return t ? dynamic_cast<RectCorn*>(t->GetM()) : nullptr;
}

RectToolSize* RectTool::SizeP() const {
  BTag* t = TagAt(kSize);
  return t ? dynamic_cast<RectToolSize*>(t->GetM()) : nullptr;
}

namespace {

// Gives none when the size is unlinked, the field is absent or its cell is not a DblCell. The
// signs use 1 for it, so that a missing sign does not turn a product into 0.
double SizeVal(const RectToolSize* s, int i, double none) {
  const BTag* t = s ? s->TagAt(i) : nullptr;
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : none;
}

}  // namespace

double RectTool::X() const { return SizeVal(SizeP(), 0, 0.0); }
double RectTool::Y() const { return SizeVal(SizeP(), 1, 0.0); }
double RectTool::SignX() const { return SizeVal(SizeP(), 2, 1.0); }
double RectTool::SignY() const { return SizeVal(SizeP(), 3, 1.0); }

void RectTool::SetSizeVal(int field, double v, bool marked) {
  RectToolSize* s = SizeP();
  BTag* t = s ? s->TagAt(field) : nullptr;
  if (!t) return;
  // An unmarked write lets a drag correct a value without itself asking RefreshSide to place the
  // handles again.
  auto* d = dynamic_cast<DblCell*>(marked ? t->GetDirt() : t->GetM());
  if (d) d->value = v;
}

void RectTool::SetSize(Tag& sizeTag) { RelinkExTag(TagAt(kSize), sizeTag); }

void RectTool::IniModeSize(Tag& optModeTag, bool withButtons) {
  BTag* m = TagAt(kMode);
  if (!m || !m->IsTag()) return;
  auto* mode = static_cast<Tag*>(m);
  mode->ConnectOptRecur(optModeTag);
  if (!withButtons) return;
  ButGroup* g = buttons.DefaultGrp();
  if (!g) return;
  g->AddBut(new ChoiceBut("Cent", *mode, kModeCentre, 1, 1));
  g->AddBut(new ChoiceBut("Corn", *mode, kModeCorner, 2, 1));
  g->AddBut(new ChoiceBut("Rot", *mode, kModeRotBase, 3, 1));
}

void RectTool::ChangeMode(int m) {
  // m is compared before it is reduced: with Mode 0, m = 3 counts as a change and writes 0 again.
  // For m = -4 the steps give -1, then 2.
  if (m != Mode()) {
    // Every integer selects a mode: a plain remainder would leave -4 and
    // below negative, and the tool without handles.
    SetTagInt(kMode, ((m % 3) + 3) % 3);
  }
  Refresh();
}

RectToolSize* RectTool::SizeDirtSynap() {
  BTag* t = TagAt(kSize);
  Tag* bound = t && t->IsExTag() ? static_cast<ExTag*>(t)->Bound() : nullptr;
  if (!bound) return nullptr;
  bound->SynapserM().DirtyPartners();
  return SizeP();
}

void RectTool::Reset() {
  ResetRectHnd();
  CsTool::Reset();
}
