#include "options/sets/SnapOpt.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"
#include "options/Opt.h"

namespace {

constexpr FieldDesc kSnapOptFields[] = {
    IntField("SnapPix", 10),
    IntField("GripPix", 20),
    IntField("SelPix", 5),
    IntField("DeltaSens", 1),
    IntField("DeltaWeightPrec", 2),
    IntField("DeltaAnglePrec", 0),
    IntField("Hover", 1),
    EnumField<ec_UcsMode>("Mode", 1),
    EnumField<ec_Corn4>("Corner", 0),
    IntField("UcsRul", 1),
    BoolField("Grid", false),
    DblField<DistCell>("GridUnit", 0.2),
    BoolField("AngleCtrl", false),
    // A quarter of pi: 45 degrees.
    DblField<AngleCell>("AngleVal", 0.7853981633974483),
    EnumField<ec_SnapAngle>("AngleMode", 1),
    BoolField("Surf", true),
    BoolField("Edg", true),
    BoolField("Pnt", true),
    BoolField("Perp", false),
    BoolField("Tan", false),
    BoolField("Int", false),
    BoolField("Pivot", false),
    BoolField("Cent", false),
    BoolField("Rul", false),
    IntField("RulDiv", 2),
};

constexpr f_SnapMask kMaskSurfaces = 0x1000;
constexpr f_SnapMask kMaskEdges = 0x4000;
constexpr f_SnapMask kMaskPoints = 0x8000;
constexpr f_SnapMask kMaskPivots = 0x10000;

bool SwitchOn(const HCell& cell, int index) {
  const BTag* t = cell.TagAt(index);
  const auto* b = t ? dynamic_cast<const BoolCell*>(t->Get()) : nullptr;
  return b && b->value;
}

}  // namespace

constinit const FieldTable SnapOpt::kFields{nullptr, kSnapOptFields};

ZARVO_CELL_CREATE(SnapOpt)

SnapOpt::SnapOpt() {
  AllocTagsOf(kFields);
  static_cast<Tag*>(TagAt(kCorner))->SetOptFlagRecur();
}

f_SnapMask SnapOpt::CalcSnapMask() const {
  f_SnapMask mask = 0;
  if (SwitchOn(*this, kPivot)) mask |= kMaskPivots;
  if (SwitchOn(*this, kSurf)) mask |= kMaskSurfaces;
  if (SwitchOn(*this, kEdg)) mask |= kMaskEdges;
  if (SwitchOn(*this, kPnt)) mask |= kMaskPoints;
  return mask;
}

bool SnapOpt::IsUcs() const {
  const BTag* t = TagAt(kMode);
  const int mode = t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : 0;
  return mode == 1 || mode == 2;
}

const SnapOpt& SnapOpt::Current() {
  if (g_opt.Obj()) {
    const BTag* t = g_opt->TagAt(g_opt->FindTag("SnapData"));
    if (const auto* set = t ? dynamic_cast<const SnapOpt*>(t->Get()) : nullptr) return *set;
  }
  // A function-local object rather than a heap one: a plug-in that is
  // unloaded takes it down with it instead of leaking its fields.
  static const SnapOpt fallback;
  return fallback;
}

SnapOpt* SnapOpt::CurrentM() {
  if (!g_opt.Obj()) return nullptr;
  BTag* t = g_opt->TagAt(g_opt->FindTag("SnapData"));
  return t ? dynamic_cast<SnapOpt*>(t->GetM()) : nullptr;
}

int SnapOpt::IntOf(int index) const {
  const BTag* t = TagAt(index);
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : 0;
}

bool SnapOpt::SwitchOf(int index) const { return SwitchOn(*this, index); }

namespace {

double DoubleOf(const HCell& cell, int index) {
  const BTag* t = cell.TagAt(index);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

}  // namespace

double SnapOpt::GridUnit() const { return DoubleOf(*this, kGridUnit); }

double SnapOpt::AngleVal() const { return DoubleOf(*this, kAngleVal); }

void SnapOpt::SetModeDirt(int mode) {
  BTag* t = TagAt(kMode);
  if (!t || !t->IsTag()) return;
  if (int* p = static_cast<Tag*>(t)->IntDirt()) *p = mode;
}

void SnapOpt::SetMode(int mode) {
  BTag* t = TagAt(kMode);
  if (!t || !t->IsTag()) return;
  if (int* p = static_cast<Tag*>(t)->IntM()) *p = mode;
}

void SnapOpt::SetAngleDirt(bool ctrl, double angle) {
  if (BTag* t = TagAt(kAngleCtrl))
    if (auto* b = dynamic_cast<BoolCell*>(t->GetDirt())) b->value = ctrl;
  if (BTag* t = TagAt(kAngleVal))
    if (auto* d = dynamic_cast<DblCell*>(t->GetDirt())) d->value = angle;
}

void SnapOpt::SetGridDirt(bool on) {
  BTag* t = TagAt(kGrid);
  if (!t) return;
  if (auto* b = dynamic_cast<BoolCell*>(t->GetDirt())) b->value = on;
}
