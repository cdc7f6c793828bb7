/*
 * Runs the cell-creation macro for a class that declares no fields.
 */
#include "options/sets/objects/railings/StairRailingOpt.h"

ZARVO_CELL_CREATE(StairRailingOpt)
