/*
 * Answers a panel's preset list, count and names, from the popup manager behind a size cell; the
 * overloads on a reference and the rectsize pair all end in the two functions on RectToolSize.
 */
#include "tools/sketch/RectSizePopup.h"

#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/tools/sketch/RectToolSize.h"

SSlave<PopupRectToolSize> rect_sizeSL;

namespace {

PopupCellManager* Popup(RectToolSize* s) { return s ? dynamic_cast<PopupCellManager*>(s->PopupManagerM()) : nullptr; }

}  // namespace

int SizePopupCount(RectToolSize* size) {
  PopupCellManager* p = Popup(size);
  if (!p) return 0;
  // Only the count rebuilds the entries, so a caller asks for it before reading names by index.
  p->PopupRefreshName();
  return p->PopupCount();
}

const char* SizePopupName(RectToolSize* size, int i) {
  const PopupCellManager* p = Popup(size);
  if (!p || i < 0 || i >= p->PopupCount()) return nullptr;
  return p->PopupName(i);
}

int SizePopupCount(const SSlave<PopupRectToolSize>& size) { return SizePopupCount(size.Obj()); }

const char* SizePopupName(const SSlave<PopupRectToolSize>& size, int i) { return SizePopupName(size.Obj(), i); }

int rectsize_popupcount(void*) { return SizePopupCount(rect_sizeSL); }

const char* rectsize_popupname(void*, int i) { return SizePopupName(rect_sizeSL, i); }
