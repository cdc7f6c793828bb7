#include "cells/values/EnumCells.h"

ZARVO_ENUM_CELL_CREATE(ec_ValType)
ZARVO_ENUM_CELL_CREATE(ec_SetSuggest)
