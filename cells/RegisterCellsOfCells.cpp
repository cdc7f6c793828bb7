// The classes of the cell object model in the class registry.

#include "cells/CellRegistry.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ArrayCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/Vec3DIoCell.h"
#include "cells/values/VectorCells.h"

// RegisterAllCells calls this hook before the other subsystems' hooks, so these rows are handed
// over first. Questions such as IsInheritedKey(v->CellSKey(), HCell::kCellSKey) are answered from
// the registered bases, so a class of this model that is asked about by key needs its row here.
void RegisterCellsOfCells() {
  // Static storage keeps the rows valid after the hook returns. Cell's row is spelled out as key,
  // factory and base-key function; the other rows come from the macro.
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
      ZARVO_CELL_DESC(Vec2ICell),
      ZARVO_CELL_DESC(Vec2FCell),
      ZARVO_CELL_DESC(Vec2DCell),
      ZARVO_CELL_DESC(Vec3DCell),
      ZARVO_CELL_DESC(Vec4DCell),
      ZARVO_CELL_DESC(RayDCell),
      ZARVO_CELL_DESC(CSysDCell),
      ZARVO_CELL_DESC(FltBox2),
      ZARVO_CELL_DESC(Vec3DIoCell),
      ZARVO_CELL_DESC(DArPtCell),
      ZARVO_CELL_DESC(DArEtpCell),
      ZARVO_CELL_DESC(DAV3DCell),
      ZARVO_CELL_DESC(ContVec2FCell),
      ZARVO_CELL_DESC(ContVec2DCell),
      ZARVO_CELL_DESC(ContVec3DCell),
      ZARVO_CELL_DESC(ContVec4DCell),
      ZARVO_CELL_DESC(ClassContCell),
      ZARVO_CELL_DESC(StringContCell),
      ZARVO_CELL_DESC(DblParamCell),
      ZARVO_CELL_DESC(IntParamCell),
      ZARVO_CELL_DESC(FltParamCell),
  };
  RegisterCells(kClasses);
  // Runs after the table has been handed over, so EnumICell is already registered when this call
  // starts.
  RegisterEnumCells();
}
