// The parametric objects' cells in the class registry.

#include "objects/RegisterCellsOfParamObjects.h"

#include "cells/CellRegistry.h"
#include "objects/base/DocObj.h"

void RegisterCellsOfParamObjects() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(DocObj),
  };
  RegisterCells(kClasses);
}
