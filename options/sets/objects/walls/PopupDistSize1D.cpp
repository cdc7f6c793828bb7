/*
 * Runs the cell-creation macro; the preset popup overrides are inline in the class.
 */
#include "options/sets/objects/walls/PopupDistSize1D.h"

ZARVO_CELL_CREATE(PopupDistSize1D)
