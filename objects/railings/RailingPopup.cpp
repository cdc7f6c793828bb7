/*
 * Serves a panel's popup callbacks from the preset manager of the options' railing, which each
 * callback finds again through the "Railing" tag. A missing tag, a wrong type and an absent
 * manager all end in the same empty answer.
 */
#include "objects/railings/RailingPopup.h"

#include "cells/Tag.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "tools/sketch/SketchServer.h"

int railing_popup_index = -1;

namespace {

// The options root is looked up at every call: a load of the options may
// replace it.
PopupCellManager* RailingPopup() {
  Tag* t = SketchOptField("Railing");
  auto* railing = t ? dynamic_cast<PopupRailingObjOpt*>(t->GetM()) : nullptr;
  return railing ? dynamic_cast<PopupCellManager*>(railing->PopupManagerM()) : nullptr;
}

}  // namespace

int railing_popupcount(void*) {
  PopupCellManager* p = RailingPopup();
  if (!p) return 0;
  // The names are rebuilt here and not in railing_popupname, so the count is to be asked first.
  p->PopupRefreshName();
  return p->PopupCount();
}

const char* railing_popupname(void*, int i) {
  const PopupCellManager* p = RailingPopup();
  if (!p || i < 0 || i >= p->PopupCount()) return nullptr;
  return p->PopupName(i);
}

bool railing_popupchoose(int i) {
  PopupCellManager* p = RailingPopup();
  if (!p) return false;
  p->ChangePopupI(i);
  return true;
}
