/*
 * Runs the cell-creation macro; the class adds only its preset popup to RectToolSize.
 */
#include "options/sets/objects/walls/PopupWindowSizeOpt.h"

ZARVO_CELL_CREATE(PopupWindowSizeOpt)
