#include "tools/sketch/RectSizePopup.h"

#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/tools/sketch/RectToolSize.h"

SSlave<PopupRectToolSize> rect_sizeSL;

namespace {

PopupCellManager* Popup() {
  PopupRectToolSize* s = rect_sizeSL.Obj();
  return s ? dynamic_cast<PopupCellManager*>(s->PopupManagerM()) : nullptr;
}

}  // namespace

int rectsize_popupcount(void*) {
  PopupCellManager* p = Popup();
  if (!p) return 0;
  p->PopupRefreshName();
  return p->PopupCount();
}

const char* rectsize_popupname(void*, int i) {
  const PopupCellManager* p = Popup();
  if (!p || i < 0 || i >= p->PopupCount()) return nullptr;
  const char* name = p->PopupName(i);
  return name;
}
