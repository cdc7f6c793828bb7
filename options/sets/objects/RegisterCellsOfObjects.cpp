// The classes of the parametric objects (base, primitives, walls, roofs,
// stairs, railings) in the class registry.

#include "cells/CellRegistry.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/library/LibTypeView.h"
#include "options/sets/objects/base/BoolObjOpt.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/primitives/ArcsecObjOpt.h"
#include "options/sets/objects/primitives/BoxObjOpt.h"
#include "options/sets/objects/primitives/PipeObjOpt.h"
#include "options/sets/objects/railings/FenceObjOpt.h"
#include "options/sets/objects/railings/LineRailingOpt.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/sets/objects/railings/RoadLanesCell.h"
#include "options/sets/objects/railings/RoadOpt.h"
#include "options/sets/objects/railings/StairRailingOpt.h"
#include "options/sets/objects/roofs/AutoRoofObjOpt.h"
#include "options/sets/objects/roofs/ExtendRoofObjOpt.h"
#include "options/sets/objects/roofs/LineRoofObjOpt.h"
#include "options/sets/objects/roofs/NGonRoofObjOpt.h"
#include "options/sets/objects/roofs/RectRoofObjOpt.h"
#include "options/sets/objects/roofs/RoofOpt.h"
#include "options/sets/objects/stairs/StairsOpt.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "options/sets/objects/walls/FloorObjOpt.h"
#include "options/sets/objects/walls/PopupDistSize1D.h"
#include "options/sets/objects/walls/PopupWindowSizeOpt.h"
#include "options/sets/objects/walls/WallObjOpt.h"
#include "options/sets/objects/walls/WinDoorObjOpt.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "options/sets/objects/walls/WindowOpt.h"
#include "options/sets/objects/walls/WindowShapeOpt.h"

// Hands the registry one descriptor for each class in the table, so that cells of these classes
// can be made from their class key alone. PresetPopupCellManager::LoadPreset depends on this: it
// asks CreateByKey for a second cell of the owner's class and gives up when none comes back, so a
// popup class left out of the registry could not load its presets. A new object option class needs
// a line in the table and its header above.
void RegisterCellsOfObjects() {
  // The table is constexpr, so its entries are settled at compile time and no other static object
  // has to be set up before the call. Being static, it also outlives the function, and pointers
  // into it stay valid. WinDoorView, PopupRailingObjOpt and RoadLane have no header of their own
  // name in the list above; their declarations arrive through the others.
  static constexpr CellClassDesc kClasses[] = {
      // Object base.
      ZARVO_CELL_DESC(UVOpt),
      ZARVO_CELL_DESC(BoolObjOpt),
      // Primitives.
      ZARVO_CELL_DESC(BoxObjOpt),
      ZARVO_CELL_DESC(ArcsecObjOpt),
      ZARVO_CELL_DESC(PipeObjOpt),
      // Walls, floors, windows and doors.
      ZARVO_CELL_DESC(WallObjOpt),
      ZARVO_CELL_DESC(PopupDistSize1D),
      ZARVO_CELL_DESC(FloorObjOpt),
      ZARVO_CELL_DESC(WindowShapeOpt),
      ZARVO_CELL_DESC(WindowOpt),
      ZARVO_CELL_DESC(WindowObjOpt),
      ZARVO_CELL_DESC(PopupWindowSizeOpt),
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
      ZARVO_CELL_DESC(FenceObjOpt),
      ZARVO_CELL_DESC(RoadOpt),
      ZARVO_CELL_DESC(RoadLanesCell),
      ZARVO_CELL_DESC(RoadLane),
      // The library view that owns its choice, which the fence options hold;
      // the shape library's other views are registered with the library.
      ZARVO_CELL_DESC(LibTypeView),
  };
  // The call passes the table and no hand-written count, so nothing else here needs changing when
  // a line is added.
  RegisterCells(kClasses);
}
