#pragma once
// The size-preset popups of the panels over a rectangle input: the count
// and name of the entries of the size cell a panel's reference observes
// (the rectangle server's rect_sizeSL, the box tool's own, ...), which the
// panel builder points at the tool's size before it makes the panel.

#include "foundation/ownership/SMaster.h"

class PopupRectToolSize;
class RectToolSize;

extern SSlave<PopupRectToolSize> rect_sizeSL;

// The number of entries after rebuilding them; 0 while size observes
// nothing. The text of entry i ("" for an empty one); null for i outside
// the entries, a missing entry or while size observes nothing. Does not
// rebuild.
int SizePopupCount(const SSlave<PopupRectToolSize>& size);
const char* SizePopupName(const SSlave<PopupRectToolSize>& size, int i);
// The same over any size cell with presets (null: none).
int SizePopupCount(RectToolSize* size);
const char* SizePopupName(RectToolSize* size, int i);

// The rectangle server's pair over rect_sizeSL.
// The number of entries after rebuilding them; 0 while rect_sizeSL
// observes nothing. data is not used.
int rectsize_popupcount(void* data);
// The text of entry i ("" for an empty one); null for i outside the entries,
// a missing entry or while rect_sizeSL observes nothing. Does not rebuild.
const char* rectsize_popupname(void* data, int i);
