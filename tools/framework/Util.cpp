#include "tools/framework/Util.h"

ZARVO_CELL_NO_FACTORY(Util)

void Util::Modify(Scene&) {}

void Util::ResetObj() {}
