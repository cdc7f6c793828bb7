#include "plugin/RegisterAllCells.h"

#include "cells/CellRegistry.h"
#include "options/RegisterCellsOfOptions.h"

// Hooks of the layers above the options, which declare no header for them.
void RegisterCellsOfSnap();
void RegisterCellsOfUi();
void RegisterCellsOfTools();

void RegisterAllCells() {
  RegisterCellsThroughOptions();
  RegisterCellsOfSnap();
  RegisterCellsOfUi();
  RegisterCellsOfTools();
}
