// The classes of the parametric objects (base, primitives, walls, roofs,
// stairs, railings) in the class registry.

#include "cells/CellRegistry.h"
#include "objects/base/BoolObjOpt.h"
#include "objects/primitives/BoxObjOpt.h"
#include "objects/railings/LineRailingOpt.h"
#include "objects/railings/RoadLanesCell.h"
#include "objects/railings/RoadOpt.h"
#include "objects/railings/StairRailingOpt.h"
#include "objects/roofs/NGonRoofObjOpt.h"
#include "objects/roofs/RoofOpt.h"

void RegisterCellsOfObjects() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(BoolObjOpt),
      ZARVO_CELL_DESC(BoxObjOpt),
      ZARVO_CELL_DESC(RoofOpt),
      ZARVO_CELL_DESC(NGonRoofObjOpt),
      ZARVO_CELL_DESC(LineRailingOpt),
      ZARVO_CELL_DESC(StairRailingOpt),
      ZARVO_CELL_DESC(RoadOpt),
      ZARVO_CELL_DESC(RoadLanesCell),
      ZARVO_CELL_DESC(RoadLane),
  };
  RegisterCells(kClasses);
}
