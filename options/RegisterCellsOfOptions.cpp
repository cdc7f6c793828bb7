// The classes of the options subsystem in the class registry. The option
// sets of options/sets/ register through their own hook.

#include "cells/CellRegistry.h"
#include "options/DistCell.h"
#include "options/GlobalOpt.h"
#include "options/UnitsData.h"

void RegisterCellsOfOptions() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(DistCell),
      ZARVO_CELL_DESC(AngleCell),
      ZARVO_CELL_DESC(UnitsData),
      ZARVO_CELL_DESC(GlobalOpt),
  };
  RegisterCells(kClasses);
}
