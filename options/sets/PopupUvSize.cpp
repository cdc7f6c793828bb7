#include "options/sets/PopupUvSize.h"

ZARVO_CELL_CREATE(PopupUvSize)
