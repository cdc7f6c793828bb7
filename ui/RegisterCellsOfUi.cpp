// The classes of the user interface in the class registry.

#include "cells/CellRegistry.h"
#include "ui/WndGx.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

void RegisterCellsOfUi() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(WndGx),
      ZARVO_CELL_DESC(NumPanel),
      ZARVO_CELL_DESC(NumPanelCase),
      ZARVO_CELL_DESC(NumPanelSwitch),
      ZARVO_CELL_DESC(ObjPanel),
  };
  RegisterCells(kClasses);
}
