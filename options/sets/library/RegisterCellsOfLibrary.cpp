// The classes of the shape library in the class registry.

#include "cells/CellRegistry.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/library/AddLibView.h"
#include "options/sets/library/Lib.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibTree.h"
#include "options/sets/library/LibView.h"

// Passes the library's class descriptors to the registry in one call. The table is constexpr and
// static, so it is built at compile time and stays valid after the function returns.
void RegisterCellsOfLibrary() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(Lib),
      ZARVO_CELL_DESC(LibItem),
      ZARVO_CELL_DESC(LibDir),
      ZARVO_CELL_DESC(LibFile),
      ZARVO_CELL_DESC(LibOpt),
      ZARVO_CELL_DESC(LibOptContCell),
      ZARVO_CELL_DESC(LibView),
      ZARVO_CELL_DESC(AddLibView),
  };
  RegisterCells(kClasses);
}
