#include "options/sets/PopupWindowOpt.h"

ZARVO_CELL_CREATE(PopupWindowOpt)
