/*
 * Defines the creation functions of the length and angle cells.
 */
#include "options/DistCell.h"

ZARVO_CELL_CREATE(DistCell)
ZARVO_CELL_CREATE(AngleCell)
