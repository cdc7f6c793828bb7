// The classes of snapping and user coordinate systems in the class registry.

#include "tools/snap/RegisterCellsOfSnap.h"

#include "cells/CellRegistry.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Constr.h"
#include "tools/snap/Snap.h"
#include "tools/snap/Ucs.h"

void RegisterCellsOfSnap() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(Constr),
      ZARVO_CELL_DESC(RayConstr),
      ZARVO_CELL_DESC(PivConstr),
      ZARVO_CELL_DESC(CornUcsConstr),
      ZARVO_CELL_DESC(ChainUcsConstr),
      ZARVO_CELL_DESC(CSnap),
      ZARVO_CELL_DESC(Snap),
      ZARVO_CELL_DESC(Ucs),
  };
  RegisterCells(kClasses);
}
