// The classes of the user interface in the class registry.

#include "cells/CellRegistry.h"
#include "ui/WndGx.h"

void RegisterCellsOfUi() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(WndGx),
  };
  RegisterCells(kClasses);
}
