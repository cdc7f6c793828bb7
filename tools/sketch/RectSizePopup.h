#pragma once
// The size-preset popup of the rectangle sketch server's panel: the count
// and name callbacks act on the size cell that rect_sizeSL observes, which
// the panel builder points at the tool's size before it makes the panel.

#include "foundation/ownership/SMaster.h"

class PopupRectToolSize;

extern SSlave<PopupRectToolSize> rect_sizeSL;

// The number of entries after rebuilding them; 0 while rect_sizeSL
// observes nothing. data is not used.
int rectsize_popupcount(void* data);
// The text of entry i ("" for an empty one); null for i outside the entries,
// a missing entry or while rect_sizeSL observes nothing. Does not rebuild.
const char* rectsize_popupname(void* data, int i);
