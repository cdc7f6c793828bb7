// The parametric objects' cells in the class registry.

#include "objects/RegisterCellsOfParamObjects.h"

#include "cells/CellRegistry.h"
#include "objects/base/BoolObj.h"
#include "objects/base/DocObj.h"
#include "objects/base/ZarvoObj.h"
#include "objects/clone/CloneObj.h"
#include "objects/clone/LineCloneObj.h"
#include "objects/clone/PointCloneObj.h"
#include "objects/clone/RadialCloneObj.h"
#include "objects/primitives/ArcsecObj.h"
#include "objects/primitives/BoxObj.h"
#include "objects/primitives/CylObj.h"
#include "objects/primitives/PipeObj.h"
#include "objects/primitives/SphObj.h"
#include "objects/railings/FenceObj.h"
#include "objects/railings/RailingObj.h"
#include "objects/roofs/AutoRoofObj.h"
#include "objects/roofs/NGonRoofObj.h"
#include "objects/roofs/ShinglesObj.h"
#include "objects/roofs/ShinglesPreset.h"
#include "objects/stairs/LineStairObj.h"
#include "objects/stairs/Stair.h"
#include "objects/walls/WallObj.h"
#include "objects/walls/FloorObj.h"
#include "objects/walls/WindowObj.h"
#include "tools/framework/Wrap.h"

// Has two effects: it registers the classes of the table and it sets the function pointer
// zarvoObjRefreshTagsFromGeom. Code that goes through that pointer therefore depends on this call
// as much as code that looks up a class. Calling it again would assign the same function once
// more.
void RegisterCellsOfParamObjects() {
  // A class derived from another still needs its own row, as BoolObj and StairObj show beside the
  // classes built on them. Names with a suffix, such as PipeObj_Close or ShinglesObj_NewLib, are
  // separate classes too and are not covered by the row of the object they are named after. The
  // array is static, so its entries outlive the call.
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(DocObj),
      ZARVO_CELL_DESC(BoolObj),
      ZARVO_CELL_DESC(ZarvoObj),
      ZARVO_CELL_DESC(BoxObj),
      ZARVO_CELL_DESC(ArcsecObj),
      ZARVO_CELL_DESC(CylObj),
      ZARVO_CELL_DESC(PipeObj),
      ZARVO_CELL_DESC(PipeObj_Close),
      ZARVO_CELL_DESC(PipeObj_DeleteLast),
      ZARVO_CELL_DESC(SphObj),
      ZARVO_CELL_DESC(RailingObj),
      ZARVO_CELL_DESC(FenceObj),
      ZARVO_CELL_DESC(Stair),
      ZARVO_CELL_DESC(StairObj),
      ZARVO_CELL_DESC(LineStairObj),
      ZARVO_CELL_DESC(LineStairObj_Close),
      ZARVO_CELL_DESC(LineStairObj_DeleteLast),
      ZARVO_CELL_DESC(WallObj),
      ZARVO_CELL_DESC(FloorObj),
      ZARVO_CELL_DESC(AutoRoofObj),
      ZARVO_CELL_DESC(NGonRoofObj),
      ZARVO_CELL_DESC(WindowObj),
      ZARVO_CELL_DESC(ShinglesPresetCell),
      ZARVO_CELL_DESC(ShinglesObj),
      ZARVO_CELL_DESC(ShinglesObj_NewPreset),
      ZARVO_CELL_DESC(ShinglesObj_SavePreset),
      ZARVO_CELL_DESC(ShinglesObj_DeletePreset),
      ZARVO_CELL_DESC(ShinglesObj_NewLib),
      ZARVO_CELL_DESC(ShinglesObj_DeleteLib),
      ZARVO_CELL_DESC(ShinglesObj_AddConnector),
      ZARVO_CELL_DESC(ShinglesObj_DeleteConnector),
      ZARVO_CELL_DESC(CloneObj),
      ZARVO_CELL_DESC(PointCloneObj),
      ZARVO_CELL_DESC(LineCloneObj),
      ZARVO_CELL_DESC(RadialCloneObj),
  };
  // The table goes in before the pointer below is set.
  RegisterCells(kClasses);
  // The build tree freezes a node into a raw-mesh object through this.
  zarvoObjRefreshTagsFromGeom = &ZarvoObj_RefreshTagsFromGeom;
}
