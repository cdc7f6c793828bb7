// The option cells of the tool families in the class registry.

#include "cells/CellRegistry.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/tools/clone/ArrayCloneOpt.h"
#include "options/sets/tools/clone/CloneRailOpt.h"
#include "options/sets/tools/clone/CloneSrcOpt.h"
#include "options/sets/tools/clone/LineCloneOpt.h"
#include "options/sets/tools/clone/PointCloneOpt.h"
#include "options/sets/tools/clone/RadialCloneOpt.h"
#include "options/sets/tools/clone/SurfaceCloneOpt.h"
#include "options/sets/tools/legacy/RoundObjOpt.h"
#include "options/sets/tools/modify/CutUtilOpt.h"
#include "options/sets/tools/modify/ModifyOpt.h"
#include "options/sets/tools/nurbs/FreezeOpt.h"
#include "options/sets/tools/nurbs/OCurOpt.h"
#include "options/sets/tools/nurbs/RefineOpt.h"
#include "options/sets/tools/sketch/ArcToolSize.h"
#include "options/sets/tools/sketch/CircToolSize.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "options/sets/tools/uv/MaterialsCell.h"
#include "options/sets/tools/uv/RandUVOpt.h"

// Hands the classes listed here to the registry in one call. Until it has run, looking one of them
// up by the key of its name finds nothing, so it has to come before any code that creates these
// cells by key.
void RegisterCellsOfToolOptions() {
  // A new class needs its header included above and a line here, and a row in the test's table to
  // have its fields checked. Some headers supply more than one class, and a derived class such as
  // PopupRectToolSize needs a line of its own besides its base. Being static, the table outlives
  // the call.
  static constexpr CellClassDesc kClasses[] = {
      // Sketch tools.
      ZARVO_CELL_DESC(RectToolSize),
      ZARVO_CELL_DESC(PopupRectToolSize),
      ZARVO_CELL_DESC(ArcToolSize),
      ZARVO_CELL_DESC(CircToolSize),
      // NURBS tools.
      ZARVO_CELL_DESC(RefineOpt),
      ZARVO_CELL_DESC(FreezeOpt),
      ZARVO_CELL_DESC(OCurOpt),
      // Legacy edit tools.
      ZARVO_CELL_DESC(RoundObjOpt),
      // Modify and cut tools.
      ZARVO_CELL_DESC(ModifyOpt),
      ZARVO_CELL_DESC(CutUtilOpt),
      // Clone tools.
      ZARVO_CELL_DESC(CloneSrcOpt),
      ZARVO_CELL_DESC(CloneRandOpt),
      ZARVO_CELL_DESC(CloneRailOpt),
      ZARVO_CELL_DESC(CloneCollOpt),
      ZARVO_CELL_DESC(LineCloneOpt),
      ZARVO_CELL_DESC(PointCloneOpt),
      ZARVO_CELL_DESC(RadialCloneOpt),
      ZARVO_CELL_DESC(ArrayCloneOpt),
      ZARVO_CELL_DESC(SurfaceCloneOpt),
      // UV tools.
      ZARVO_CELL_DESC(RandUVOpt),
      ZARVO_CELL_DESC(MaterialsCell),
  };
  // The whole array is passed, so there is no separate count to keep in step with the list.
  RegisterCells(kClasses);
}
