/*
 * Reads the parent choice from the global options root and applies it to candidates and panels.
 * The suggestion method and the panel roots both start from the same named lookup, and the
 * candidate check starts from the method. Missing options lead to a null field, then to no
 * suggestion, so callers need no check of their own.
 */
#include "objects/base/AutoParent.h"

#include "cells/Tag.h"
#include "options/Opt.h"
#include "tools/framework/Choice.h"
#include "tools/framework/Wrap.h"
#include "ui/panels/NumPanel.h"

Tag* AutoParentOptionTag(const char* name) {
  Opt* opt = g_opt.Obj();
  if (!opt) return nullptr;
  int serial = 0;
  BTag* t = opt->TagAt(Opt::StatTagFind980(name, serial));
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

int AutoParentSuggestMethod() {
  const Tag* option = AutoParentOptionTag("PickAutoParent");
  const auto* set = option ? dynamic_cast<const HCell*>(option->Get()) : nullptr;
  const BTag* mode = set ? set->TagAt(0) : nullptr;
  return mode && mode->IsTag() ? static_cast<const Tag*>(mode)->Int() : Choice::kSuggestNone;
}

bool AutoParentSuggestValid(SSlave<Wrap>& candidate) {
  // This test comes first, so without a method even an empty candidate passes.
  if (AutoParentSuggestMethod() == Choice::kSuggestNone) return true;
  const Wrap* w = candidate.Obj();
  return w && w->Kind() != Wrap::kKindNone;
}

void AutoParentIniPanel(NumPanel& panel, HCell& object, NumPanel& declaration) {
  panel.AddTagsRootPath(object, e_RootPathMode_Own);
  Tag* autoParent = AutoParentOptionTag("PickAutoParent");
  if (auto* root = autoParent ? dynamic_cast<HCell*>(autoParent->GetM()) : nullptr)
    panel.AddTagsRootPath(*root, e_RootPathMode_Own);
  if (Opt* opt = g_opt.Obj()) panel.AddTagsRootPath(*opt, e_RootPathMode_Shared);
  panel.Ini_DynNumPan_from_StatNumPan(declaration);
}
