// The classes of the shape library in the class registry.

#include "cells/CellRegistry.h"
#include "library/AddLibView.h"
#include "library/Lib.h"
#include "library/LibOpt.h"
#include "library/LibView.h"

void RegisterCellsOfLibrary() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(Lib),
      ZARVO_CELL_DESC(LibOpt),
      ZARVO_CELL_DESC(LibView),
      ZARVO_CELL_DESC(AddLibView),
  };
  RegisterCells(kClasses);
}
