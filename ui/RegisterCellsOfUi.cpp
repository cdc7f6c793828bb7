// The classes of the user interface in the class registry.

#include "ui/RegisterCellsOfUi.h"

#include "cells/CellRegistry.h"
#include "ui/WndGx.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanControls.h"
#include "ui/panels/PanelMarkers.h"

// The registry has to be started first: the ui test environment calls CellTableStart, then
// RegisterCellsThroughOptions, then this.
void RegisterCellsOfUi() {
  // The entries are compile-time constants in static storage, so they stay valid after this
  // function returns, whatever the registry keeps of them. A new user interface class needs its
  // own entry here to be registered by this call.
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(WndGx),
      ZARVO_CELL_DESC(NumPanel),
      ZARVO_CELL_DESC(NumPanelCase),
      ZARVO_CELL_DESC(NumPanelSwitch),
      ZARVO_CELL_DESC(ObjPanel),
      ZARVO_CELL_DESC(NumPanelControl),
      ZARVO_CELL_DESC(PanBoolControl),
      ZARVO_CELL_DESC(PanBtnControl),
      ZARVO_CELL_DESC(PanComboControl),
      ZARVO_CELL_DESC(PanDblControl),
      ZARVO_CELL_DESC(PanEnumControl),
      ZARVO_CELL_DESC(PanGroupControl),
      ZARVO_CELL_DESC(PanHGroupControl),
      ZARVO_CELL_DESC(PanHiddenDataControl),
      ZARVO_CELL_DESC(PanIntControl),
      ZARVO_CELL_DESC(PanIntVec2Control),
      ZARVO_CELL_DESC(PanLibViewControl),
      ZARVO_CELL_DESC(PanStaticTextControl),
      ZARVO_CELL_DESC(PanStringControl),
      ZARVO_CELL_DESC(PanSeparatorControl),
  };
  // The array goes over whole, with no separate count to keep in step with the list.
  RegisterCells(kClasses);
}
