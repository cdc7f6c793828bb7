// The command cell base and the option cells of the tool families in the
// class registry. (Snapping registers its own classes:
// tools/snap/RegisterCellsOfSnap.cpp.)

#include "cells/CellRegistry.h"
#include "tools/clone/ArrayCloneOpt.h"
#include "tools/clone/CloneRailOpt.h"
#include "tools/clone/CloneSrcOpt.h"
#include "tools/clone/LineCloneOpt.h"
#include "tools/clone/PointCloneOpt.h"
#include "tools/clone/RadialCloneOpt.h"
#include "tools/clone/SurfaceCloneOpt.h"
#include "tools/framework/Cmd.h"
#include "tools/legacy/RoundObjOpt.h"
#include "tools/modify/CutUtilOpt.h"
#include "tools/modify/ModifyOpt.h"
#include "tools/nurbs/FreezeOpt.h"
#include "tools/nurbs/OCurOpt.h"
#include "tools/nurbs/RefineOpt.h"
#include "tools/sketch/ArcToolSize.h"
#include "tools/sketch/CircToolSize.h"
#include "tools/sketch/RectToolSize.h"
#include "tools/uv/RandUVOpt.h"

void RegisterCellsOfTools() {
  static constexpr CellClassDesc kClasses[] = {
      // Tool framework.
      ZARVO_CELL_DESC(Cmd),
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
  };
  RegisterCells(kClasses);
}
