#include "plugin/RegisterAllCells.h"

#include "cells/CellRegistry.h"
#include "options/RegisterCellsOfOptions.h"

// Hooks of the layers above the options, which declare no header for them.
void RegisterCellsOfGeometry();
void RegisterCellsOfSnap();
void RegisterCellsOfUi();
void RegisterCellsOfTools();

void RegisterAllCells() {
  RegisterCellsThroughOptions();
  RegisterCellsOfGeometry();
  RegisterCellsOfSnap();
  RegisterCellsOfUi();
  RegisterCellsOfTools();
}
