#pragma once
// The wire-drawing calls the host hands to tools and polygon handlers: each
// records its call as a drawing operation in the current host's journal.

#include "sdk/Tool.h"

namespace modeler {

void WireMove(void*, const float position[3], int style);
void WireLine(void*, const float position[3], int flags);
void WireCircle(void*, double radius, int flags);
void WireText(void*, const char* text, int justify);

// The host's draw access with the four calls above, for a view of the given
// axis and pixel size.
st_LWWireDrawAccess WireAccess(int axis, double pxScale);

}  // namespace modeler
