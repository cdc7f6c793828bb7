// The classes of the parametric objects (base, primitives, walls, roofs,
// stairs, railings) in the class registry.

#include "cells/CellRegistry.h"
#include "objects/base/BoolObjOpt.h"
#include "objects/base/UVOpt.h"
#include "objects/primitives/ArcsecObjOpt.h"
#include "objects/primitives/BoxObjOpt.h"
#include "objects/primitives/PipeObjOpt.h"
#include "objects/railings/LineRailingOpt.h"
#include "objects/railings/RailingOpt.h"
#include "objects/railings/RoadLanesCell.h"
#include "objects/railings/RoadOpt.h"
#include "objects/railings/StairRailingOpt.h"
#include "objects/roofs/AutoRoofObjOpt.h"
#include "objects/roofs/ExtendRoofObjOpt.h"
#include "objects/roofs/LineRoofObjOpt.h"
#include "objects/roofs/NGonRoofObjOpt.h"
#include "objects/roofs/RectRoofObjOpt.h"
#include "objects/roofs/RoofOpt.h"
#include "objects/stairs/StairsOpt.h"
#include "objects/stairs/StepsOpt.h"
#include "objects/walls/FloorObjOpt.h"
#include "objects/walls/WinDoorObjOpt.h"
#include "objects/walls/WindowOpt.h"
#include "objects/walls/WindowShapeOpt.h"

// Hands the whole table to the registry in one call. The object classes themselves, such as
// BoolObj, are registered separately by RegisterCellsOfParamObjects; this table holds what they
// keep as fields, for example the BoolObjOpt inside a BoolObj.
void RegisterCellsOfObjects() {
  // The array has static storage, so its entries stay valid after the function returns. A new
  // class needs a row here and a header that declares it. WinDoorView, PopupRailingObjOpt and
  // RoadLane have no include of their own name, so their declarations arrive through the other
  // headers.
  static constexpr CellClassDesc kClasses[] = {
      // Object base.
      ZARVO_CELL_DESC(UVOpt),
      ZARVO_CELL_DESC(BoolObjOpt),
      // Primitives.
      ZARVO_CELL_DESC(BoxObjOpt),
      ZARVO_CELL_DESC(ArcsecObjOpt),
      ZARVO_CELL_DESC(PipeObjOpt),
      // Walls, floors, windows and doors.
      ZARVO_CELL_DESC(FloorObjOpt),
      ZARVO_CELL_DESC(WindowShapeOpt),
      ZARVO_CELL_DESC(WindowOpt),
      ZARVO_CELL_DESC(WinDoorView),
      ZARVO_CELL_DESC(WinDoorObjOpt),
      // Roofs.
      ZARVO_CELL_DESC(RoofOpt),
      ZARVO_CELL_DESC(AutoRoofObjOpt),
      ZARVO_CELL_DESC(ExtendRoofObjOpt),
      ZARVO_CELL_DESC(LineRoofObjOpt),
      ZARVO_CELL_DESC(NGonRoofObjOpt),
      ZARVO_CELL_DESC(RectRoofObjOpt),
      // Stairs.
      ZARVO_CELL_DESC(StepsOpt),
      ZARVO_CELL_DESC(StairsOpt),
      // Railings, fences and roads.
      ZARVO_CELL_DESC(RailingOpt),
      ZARVO_CELL_DESC(PopupRailingObjOpt),
      ZARVO_CELL_DESC(LineRailingOpt),
      ZARVO_CELL_DESC(StairRailingOpt),
      ZARVO_CELL_DESC(RoadOpt),
      ZARVO_CELL_DESC(RoadLanesCell),
      ZARVO_CELL_DESC(RoadLane),
  };
  // No count is passed beside the array, so adding or removing a row needs no second change here.
  RegisterCells(kClasses);
}
