/*
 * Supplies the marker cells' creation code; ObjPanel's stream methods touch no bytes.
 */
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(NumPanelCase)
ZARVO_CELL_CREATE(NumPanelSwitch)
ZARVO_CELL_CREATE(ObjPanel)

bool ObjPanel::Import(MemBlockR&, double) { return true; }

bool ObjPanel::Export(MemBlockW&) const { return true; }
