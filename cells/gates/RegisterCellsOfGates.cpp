// The root cells, gates, gate keys and argument cells in the class registry.

#include "cells/CellRegistry.h"
#include "cells/GCell.h"
#include "cells/gates/Arguments.h"
#include "cells/gates/ClipboardGate.h"
#include "cells/gates/DragDropGate.h"
#include "cells/gates/HddGate.h"

// LoadChunks gives up on a stream at the first class key that FindCellDesc does not find, so a
// class left out of the registry cannot be read back from a stored file.
void RegisterCellsOfGates() {
  // Static storage keeps the descriptors alive after the call returns. VirtualGate and GateKey
  // belong here although they have no factory: FindCellDesc and IsInheritedKey know them, while
  // CreateByKey gives null.
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(GCell),
      ZARVO_CELL_DESC(HCell_AddChild_Act),
      ZARVO_CELL_DESC(HCell_Replace_Act),
      ZARVO_CELL_DESC(VirtualGate),
      ZARVO_CELL_DESC(GateKey),
      ZARVO_CELL_DESC(VirtualGate_Get_GateMode_Msg),
      ZARVO_CELL_DESC(HddGate),
      ZARVO_CELL_DESC(HddGateKey),
      ZARVO_CELL_DESC(ClipboardGate),
      ZARVO_CELL_DESC(ClipboardGateKey),
      ZARVO_CELL_DESC(DragDropGate),
      ZARVO_CELL_DESC(DragDropGateKey),
      ZARVO_CELL_DESC(Arg),
      ZARVO_CELL_DESC(AdminServiceArg),
      ZARVO_CELL_DESC(CellListArg),
      ZARVO_CELL_DESC(DebugArg),
      ZARVO_CELL_DESC(DropArg),
      ZARVO_CELL_DESC(ZarvoVerArg),
      ZARVO_CELL_DESC(PlatfArg),
      ZARVO_CELL_DESC(WindowPosArg),
      ZARVO_CELL_DESC(PathArg),
      ZARVO_CELL_DESC(ConfigPathArg),
      ZARVO_CELL_DESC(ScenePathArg),
  };
  RegisterCells(kClasses);
}
