// The classes of the cell object model in the class registry.

#include "cells/CellRegistry.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"

void RegisterCellsOfCells() {
  static constexpr CellClassDesc kClasses[] = {
      {Cell::kCellSKey, &Cell::Create, &Cell::BaseCellSKeyStat},
      ZARVO_CELL_DESC(HCell),
      ZARVO_CELL_DESC(BTag),
      ZARVO_CELL_DESC(Tag),
      ZARVO_CELL_DESC(LegacyTag),
      ZARVO_CELL_DESC(ExTag),
      ZARVO_CELL_DESC(TagPathCell),
      ZARVO_CELL_DESC(BoolCell),
      ZARVO_CELL_DESC(IntCell),
      ZARVO_CELL_DESC(DblCell),
      ZARVO_CELL_DESC(FloatCell),
      ZARVO_CELL_DESC(U64Cell),
      ZARVO_CELL_DESC(IdxCell),
      ZARVO_CELL_DESC(StringCell),
      ZARVO_CELL_DESC(PathCell),
      ZARVO_CELL_DESC(EnumICell),
      ZARVO_CELL_DESC(FlagsCell),
  };
  RegisterCells(kClasses);
  RegisterEnumCells();
}
