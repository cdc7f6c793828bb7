/*
 * Lets an object either build its own geometry or change that of a parent node, depending on the
 * mode stored in its "BoolOpt" field. IniObj links that field with the options, Mouse may reset
 * the mode when no parent is found, and WriteModifier later applies the mode to the target. The
 * accessors go through the field table and fall back to fixed values when a field is missing.
 */
#include "objects/base/BoolObj.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "options/Opt.h"
#include "options/sets/AutoParentOpt.h"
#include "options/sets/objects/base/BoolObjOpt.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/Scene.h"
#include "tools/framework/Wrap.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"

ZARVO_CELL_CREATE(BoolObj)

namespace {

constexpr FieldDesc kBoolObjFields[] = {
    SubField<BoolObjOpt>("BoolOpt"),
};

// The tool's first click (e_MouseResult).
constexpr int kFirstClick = 7;

Tag* OptionTag(const char* name) {
  Opt* opt = g_opt.Obj();
  if (!opt) return nullptr;
  int serial = 0;
  return dynamic_cast<Tag*>(opt->TagAt(Opt::StatTagFind980(name, serial)));
}

double FreezeErr() {
  const Tag* t = OptionTag("FreezeErr");
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  // Without options, or with a field of another type, the tolerance is 0.05.
  return d ? d->value : 0.05;
}

// Accepts a null cell, so the accessors can pass BoolOpt() straight in.
Tag* FieldTag(const HCell* cell, int index) { return cell ? dynamic_cast<Tag*>(cell->TagAt(index)) : nullptr; }

}  // namespace

constinit const FieldTable BoolObj::kFields{&GObj::kFields, kBoolObjFields};

BoolObj::BoolObj() { AllocTagsOf(kFields); }

BoolObj::~BoolObj() = default;

void BoolObj::MoveToDataItems1045() { AllocTagsOf(kFields); }

BoolObjOpt* BoolObj::BoolOpt() const {
  const Tag* t = FieldTag(this, kBoolOpt);
  return t ? dynamic_cast<BoolObjOpt*>(const_cast<Cell*>(t->Get())) : nullptr;
}

void BoolObj::BoolOptDefault() {
  if (BoolObjOpt* o = BoolOpt()) o->DefaultTags();
}

int BoolObj::BoolMode() const {
  const Tag* t = FieldTag(BoolOpt(), kBoolMode);
  return t ? t->Int() : 0;
}

int BoolObj::Reduce() const {
  const Tag* t = FieldTag(BoolOpt(), kReduce);
  return t ? t->Int() : 1;
}

void BoolObj::SetBoolModeDirt(int mode) {
  if (Tag* t = FieldTag(BoolOpt(), kBoolMode)) {
    if (int* v = t->IntDirt()) *v = mode;
  }
}

int BoolObj::CalcSuggestSelMethod() const {
  const Tag* option = OptionTag("BoolAutoParent");
  const Tag* mode = option ? FieldTag(dynamic_cast<const HCell*>(option->Get()), 0) : nullptr;
  return mode ? mode->Int() : kSuggestNone;
}

bool BoolObj::IsSuggestValid(SSlave<Wrap>& candidate) const {
  Wrap* w = candidate.Obj();
  if (!w) return true;
  if (!w->IsGObj()) return false;
  const GObj* o = w->GObjP();
  return o && o->IsBuild();
}

int BoolObj::Mouse(Scene& scene) {
  // The base handles the event first, because the fallback depends on its result.
  const int r = GObj::Mouse(scene);
  if (r == kFirstClick && BoolMode() != 0) {
    const Focus* f = scene.focus.Obj();
    if (!f || !f->suggested.Obj()) SetBoolModeDirt(0);
  }
  return r;
}

void BoolObj::IniObj() {
  GObj::IniObj();
  Tag* mine = FieldTag(this, kBoolOpt);
  // Linking needs both fields; without options the object keeps its own values.
  if (Tag* option = OptionTag("BoolOpt"); mine && option) mine->ConnectOptRecur(*option);
  NumPanel* panel = PanelM();
  Tag* autoParent = OptionTag("BoolAutoParent");
  auto* root = autoParent ? dynamic_cast<HCell*>(autoParent->GetM()) : nullptr;
  if (panel && root) panel->AddTagsRootPath(*root, e_RootPathMode_Own);
}

void BoolObj::WriteModifier(Wrap& target, double tol) {
  if ((target.Kind() != Wrap::kKindGObj && target.Kind() != Wrap::kKindGObjChild) || Is2d()) return;
  GObj* t = target.GObjM();
  // A node can have the right kind and still hold no object, so the pointer is tested as well.
  if (!t || !t->elements || !polys.Obj()) return;
  {
    // Takes the target's volumes before anything is written; WriteLegacy needs them as input.
    GObj volumesOf(*t->elements);
    volumesOf.AllocVolumesUV(true, false);
    GObj written(*t->elements);
    written.polys.Obj()->AddPolysNurbsUV(*polys.Obj(), true, true, false);
    const Wrap* own = node.Obj();
    // The copied polygons go from this object's frame to world and then into the target's. With
    // pure shifts, an object at x = 5 and a target at x = 3, a point at x = 1 becomes 6 and then
    // 3. An object without a node counts as placed at the default frame.
    written.polys.Obj()->TransfCStoWORLD(own ? own->CalcWrapCSys() : CSys<double>());
    written.polys.Obj()->TransfWORLDtoCS(target.CalcWrapCSys());

    // Without a construction-plane tool: the default frame, and no slicing
    // by a polygon area.
    CSys<double> plane;
    bool sliceLines = false;
    if (IsToolCast<CsTool>()) {
      const auto* tool = static_cast<const CsTool*>(Tool());
      if (const Ucs* ucs = tool->WorkUcs()) plane = ucs->csys;
      if (const CsArea* area = tool->Area()) sliceLines = area->IsPolVal();
    }
    const e_RTBOOL mode = RtBoolOfStoredMode(BoolMode());
    written.WriteLegacy(mode, false, FreezeErr(), Reduce(), &volumesOf, plane, sliceLines, tol, nullptr);
  }
  // Runs after the block, so both temporary objects over the target's elements are already
  // destroyed.
  GObj::WriteModifier(target, tol);
}

void BoolObj::AddPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const TagPath none;
  TagPathStorage::TagPathToCell(nullptr);
  panel.AddGroup(gen, none, false, "Boolean", true);
  AutoParentOpt::AddPanel_Choice(panel, gen);
}
