// The option sets of the options subsystem in the class registry, and the
// material value cell their UV options hold.

#include "cells/CellRegistry.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/AutoParentOpt.h"
#include "options/sets/DocObjData.h"
#include "options/sets/InfoOpt.h"
#include "options/sets/JoinOpt.h"
#include "options/sets/PopupUvSize.h"
#include "options/sets/PopupWindowOpt.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/PrimOpt.h"
#include "options/sets/RoundOpt.h"
#include "options/sets/SnapOpt.h"
#include "options/sets/UVUtilOpt.h"
#include "options/sets/VaultOpt.h"
#include "options/sets/tools/uv/CMaterial.h"

void RegisterCellsOfOptionSets() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(AutoParentOpt),
      ZARVO_CELL_DESC(PortAxisOpt),
      ZARVO_CELL_DESC(SnapOpt),
      ZARVO_CELL_DESC(InfoOpt),
      ZARVO_CELL_DESC(VaultOpt),
      ZARVO_CELL_DESC(DocObjData),
      ZARVO_CELL_DESC(PrimOpt),
      ZARVO_CELL_DESC(LineObjOpt),
      ZARVO_CELL_DESC(RectObjOpt),
      ZARVO_CELL_DESC(ArcObjOpt),
      ZARVO_CELL_DESC(CircObjOpt),
      ZARVO_CELL_DESC(PolObjOpt),
      ZARVO_CELL_DESC(CylObjOpt),
      ZARVO_CELL_DESC(SphObjOpt),
      ZARVO_CELL_DESC(ProfileObjOpt),
      ZARVO_CELL_DESC(JoinOpt),
      ZARVO_CELL_DESC(ExplodeOpt),
      ZARVO_CELL_DESC(TopologyOpt),
      ZARVO_CELL_DESC(PatchOpt),
      ZARVO_CELL_DESC(FlatPatchOpt),
      ZARVO_CELL_DESC(TerPatchOpt),
      ZARVO_CELL_DESC(SoftOpt),
      ZARVO_CELL_DESC(QuadsPatchOpt),
      ZARVO_CELL_DESC(RoundOpt),
      ZARVO_CELL_DESC(RCornOpt),
      ZARVO_CELL_DESC(REdgOpt),
      ZARVO_CELL_DESC(OEdgOpt),
      ZARVO_CELL_DESC(ExtrudeOpt),
      ZARVO_CELL_DESC(PopupWindowOpt),
      ZARVO_CELL_DESC(PopupUvSize),
      ZARVO_CELL_DESC(UVUtilOpt),
      ZARVO_CELL_DESC(RectUVOpt),
      ZARVO_CELL_DESC(QuadUVOpt),
      // The UV tools' material cell, needed here first by UVUtilOpt.
      ZARVO_CELL_DESC(BMaterial),
  };
  RegisterCells(kClasses);
}
