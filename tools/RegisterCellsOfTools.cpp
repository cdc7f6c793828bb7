// The tool framework's cells in the class registry: the commands, the scene,
// the choices and objects, the wrap's edit buffer, the handle value types
// and the library files' tool lists. (Snapping registers its own classes: tools/snap/RegisterCellsOfSnap.cpp.)

#include "tools/RegisterCellsOfTools.h"

#include "cells/CellRegistry.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/BTool.h"
#include "tools/framework/Choice.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/EdgeZone.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/Cmd.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/OffsetZone.h"
#include "tools/framework/PickChain.h"
#include "tools/framework/ProfileZone.h"
#include "tools/framework/QuadZone.h"
#include "tools/framework/RoundZone.h"
#include "tools/framework/SceneCmd.h"
#include "tools/framework/SegZone.h"
#include "tools/framework/SurfZone.h"
#include "tools/framework/Util.h"
#include "tools/framework/ValType.h"
#include "tools/framework/WebCmd.h"
#include "tools/framework/WrapBuff.h"
#include "tools/clone/ArrayTool.h"
#include "tools/library/ParamPreset.h"
#include "tools/legacy/HPick.h"
#include "tools/legacy/ProfileHPick.h"
#include "tools/modify/AdjustTool.h"
#include "tools/modify/ArcCutUtil.h"
#include "tools/modify/CutUtil.h"
#include "tools/modify/DragTool.h"
#include "tools/modify/ExplodeUtil.h"
#include "tools/modify/KnifeUtil.h"
#include "tools/modify/LineCutUtil.h"
#include "tools/modify/MirrorUtil.h"
#include "tools/modify/MoveUtil.h"
#include "tools/modify/PointCutUtil.h"
#include "tools/modify/RectCutUtil.h"
#include "tools/modify/RotateUtil.h"
#include "tools/modify/ScaleUtil.h"
#include "tools/nurbs/CornZone.h"
#include "tools/nurbs/RefineTool.h"
#include "tools/nurbs/RoundCornTool.h"
#include "tools/sketch/AngleTool.h"
#include "tools/sketch/ArcTool.h"
#include "tools/sketch/CircTool.h"
#include "tools/sketch/PointCsTool.h"
#include "tools/sketch/PointTool.h"
#include "tools/sketch/RectCorn.h"
#include "tools/sketch/RectTool.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/VectorTool.h"
#include "tools/uv/RandUVUtil.h"
#include "tools/uv/RectUVUtil.h"
#include "tools/uv/UVUtil.h"

// The work has two parts: a constant table that describes the classes, and one call that hands the
// table to the registry. The function takes nothing, answers nothing and keeps no flag of its own,
// so each call hands over the same rows again. The tools tests show the order to keep:
// CellTableStart first, then the options, geometry, Ui and snap registrations, then this one, with
// CellTableRelease at the very end. A tool class such as ArrayTool has its ZARVO_CELL_CREATE line
// in its own source file, and its row here is what brings it to the registry.
void RegisterCellsOfTools() {
  // A further class needs its header among the includes and a row here; the array has no written
  // size, so no count has to follow. Being static and constexpr, the table is one constant that
  // outlives the call, and a pointer into it stays good afterwards. CsTool stands above ArrayTool,
  // whose field table continues that of CsTool; keep a base above its derived classes when adding
  // rows. The last row spells out its three parts: the class's own key, the create function and
  // the base's key. There the key is DragTool's but the create function is HCell's.
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(Cmd),
      ZARVO_CELL_DESC(WebForumCmd),
      ZARVO_CELL_DESC(WebSupportCmd),
      ZARVO_CELL_DESC(ValType),
      ZARVO_CELL_DESC(AutoUcsCmd),
      ZARVO_CELL_DESC(FixUcsCmd),
      ZARVO_CELL_DESC(GridCmd),
      ZARVO_CELL_DESC(ResetOptCmd),
      ZARVO_CELL_DESC(ScnCmd),
      ZARVO_CELL_DESC(CleanupCmd),
      ZARVO_CELL_DESC(CollapseCmd),
      ZARVO_CELL_DESC(ConvertCmd),
      ZARVO_CELL_DESC(Scene),
      ZARVO_CELL_DESC(LwScene),
      ZARVO_CELL_DESC(Choice),
      ZARVO_CELL_DESC(Choice_SetSuggest),
      ZARVO_CELL_DESC(Util),
      ZARVO_CELL_DESC(GObj),
      ZARVO_CELL_DESC(WrapBuff),
      ZARVO_CELL_DESC(BShapeLibrary),
      ZARVO_CELL_DESC(BShapeLibrary_ShapeLoaded),
      ZARVO_CELL_DESC(BTool),
      ZARVO_CELL_DESC(CsTool),
      ZARVO_CELL_DESC(ArcTool),
      ZARVO_CELL_DESC(CircTool),
      ZARVO_CELL_DESC(CsArea),
      ZARVO_CELL_DESC(CsCloned),
      ZARVO_CELL_DESC(RectTool),
      ZARVO_CELL_DESC(RectCorn),
      ZARVO_CELL_DESC(Zone),
      ZARVO_CELL_DESC(EditTool),
      ZARVO_CELL_DESC(SegZone),
      ZARVO_CELL_DESC(SegValZone),
      ZARVO_CELL_DESC(SegTool),
      ZARVO_CELL_DESC(SurfZone),
      ZARVO_CELL_DESC(PickSurfTool),
      ZARVO_CELL_DESC(QuadSurfTool),
      ZARVO_CELL_DESC(EdgesZone),
      ZARVO_CELL_DESC(EdgeSelect),
      ZARVO_CELL_DESC(EdgeTool),
      ZARVO_CELL_DESC(EdgZone),
      ZARVO_CELL_DESC(RefineZone),
      ZARVO_CELL_DESC(RefineTool),
      ZARVO_CELL_DESC(OffsetZone),
      ZARVO_CELL_DESC(OffsetTool),
      ZARVO_CELL_DESC(CornZone),
      ZARVO_CELL_DESC(CornTool),
      ZARVO_CELL_DESC(RoundZone),
      ZARVO_CELL_DESC(HPick),
      ZARVO_CELL_DESC(PosHPick),
      ZARVO_CELL_DESC(ChainHPick),
      ZARVO_CELL_DESC(ProfileHPick),
      ZARVO_CELL_DESC(ProfileZone),
      ZARVO_CELL_DESC(ProfileTool),
      ZARVO_CELL_DESC(AngleTool),
      ZARVO_CELL_DESC(VectorTool),
      ZARVO_CELL_DESC(PointTool),
      ZARVO_CELL_DESC(PointCsTool),
      ZARVO_CELL_DESC(NetTool),
      ZARVO_CELL_DESC(NetPnt),
      ZARVO_CELL_DESC(ContNetPnt),
      ZARVO_CELL_DESC(NetTool_Close),
      ZARVO_CELL_DESC(NetTool_DeleteLast),
      ZARVO_CELL_DESC(PFileContCell),
      ZARVO_CELL_DESC(MoveUtil),
      ZARVO_CELL_DESC(RotateUtil),
      ZARVO_CELL_DESC(ScaleUtil),
      ZARVO_CELL_DESC(MirrorUtil),
      ZARVO_CELL_DESC(AdjustTool),
      ZARVO_CELL_DESC(ArrayTool),
      ZARVO_CELL_DESC(ExplodeUtil),
      ZARVO_CELL_DESC(CutUtil),
      ZARVO_CELL_DESC(LineCutUtil),
      ZARVO_CELL_DESC(RectCutUtil),
      ZARVO_CELL_DESC(PointCutUtil),
      ZARVO_CELL_DESC(KnifeUtil),
      ZARVO_CELL_DESC(ArcCutUtil),
      ZARVO_CELL_DESC(CircCutUtil),
      ZARVO_CELL_DESC(UVUtil),
      ZARVO_CELL_DESC(UVUtil_RescanMaterials),
      ZARVO_CELL_DESC(UVUtil_NewUvMap),
      ZARVO_CELL_DESC(RectUVUtil),
      ZARVO_CELL_DESC(RandUVUtil),
      // No default constructor: a stored drag tool comes back as a plain cell.
      CellClassDesc{DragTool::kCellSKey, &HCell::Create, &DragTool::BaseCellSKeyStat},
  };
  // The array goes over whole, without a separate count, because its type already carries the
  // number of rows. Up to here nothing has been registered; the table only describes the classes.
  // A class that was left out of the table is not noticed at this point, since the call sees just
  // the rows it is given.
  RegisterCells(kClasses);
}
