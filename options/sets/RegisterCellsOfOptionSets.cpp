// The option sets of the options subsystem in the class registry.

#include "cells/CellRegistry.h"
#include "options/sets/PortAxisOpt.h"

void RegisterCellsOfOptionSets() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(PortAxisOpt),
  };
  RegisterCells(kClasses);
}
