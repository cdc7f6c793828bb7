#include "tools/snap/Snap.h"

ZARVO_CELL_NO_FACTORY(Snap)

Snap::~Snap() = default;

bool Snap::CalcObjCSys(CSys<double>&) { return false; }
