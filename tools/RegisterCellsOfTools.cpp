// The command cells in the class registry: the command base and the web page
// commands. (Snapping registers its own classes: tools/snap/RegisterCellsOfSnap.cpp.)

#include "tools/RegisterCellsOfTools.h"

#include "cells/CellRegistry.h"
#include "tools/framework/Cmd.h"
#include "tools/framework/ValType.h"
#include "tools/framework/WebCmd.h"

void RegisterCellsOfTools() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(Cmd),
      ZARVO_CELL_DESC(WebForumCmd),
      ZARVO_CELL_DESC(WebSupportCmd),
      ZARVO_CELL_DESC(ValType),
  };
  RegisterCells(kClasses);
}
