// The beams under a plate stair.

#include "objects/stairs/Stair.h"

void Stair::BuildBeam(double) {}
