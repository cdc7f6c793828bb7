/*
 * Stores a clone, so the cell never holds the caller's pick.
 */
#include "tools/legacy/HPick.h"

ZARVO_CELL_CREATE(HPick)

HPick::HPick(const GeomPick<double>& p) { pick = p.Clone(); }

HPick::~HPick() = default;
