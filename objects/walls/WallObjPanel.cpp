// The wall object's panel declaration.

#include <limits>

#include "cells/values/EnumCells.h"
#include "objects/base/PanelTable.h"
#include "objects/walls/WallObj.h"
#include "options/DistCell.h"
#include "options/sets/objects/walls/PopupDistSize1D.h"
#include "options/sets/objects/walls/WallObjOpt.h"
#include "tools/framework/CsTool.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

// Paths through the wall's "Data" field; the field list continues from there, so an entry can
// reach a cell nested in the options.
template <class... Fields>
constexpr auto kWallPath = &PanPath<"WallObj", WallObj, PanField<"Data", WallObjOpt>, Fields...>;
// The chain tool is a root of its own.
template <class Field>
constexpr auto kToolPath = &PanPath<"CsTool", CsTool, Field>;

constexpr auto kPathCustSurf = kWallPath<PanField<"CustSurf", IntCell>>;
constexpr auto kPathSide = kWallPath<PanField<"Side", ec_LRC>>;
constexpr auto kPathWidthCell = kWallPath<PanField<"Width", PopupDistSize1D>>;
// The preset popup works on the whole "Width" cell, while the number edits the "Dist" inside it,
// the same value IniObj gives the chain as its width.
constexpr auto kPathWidth = kWallPath<PanField<"Width", PopupDistSize1D>, PanField<"Dist", DistCell>>;
// Depth type and depth are edited on the chain tool; IniObj links them to "HeightType" and
// "Height" in the wall options.
constexpr auto kPathDepthType = kToolPath<PanField<"DepthType", ec_2D3D>>;
constexpr auto kPathDepth = kToolPath<PanField<"Depth", DistCell>>;
constexpr auto kPathShowDist = kWallPath<PanField<"ShowDist", IntCell>>;
constexpr auto kPathShowAng = kWallPath<PanField<"ShowAng", IntCell>>;

// The order must match the stored numbers: AllocWall takes 0 as left, 1 as right and other values
// as centred.
constexpr const char* kSideItems[] = {"Left", "Right", "Center"};
// 3D has to stay at index 1, the value AllocWall and the height's enable rule test for.
constexpr const char* kDepthItems[] = {"2D", "3D"};

// The height is edited only in 3D.
using EnableIfDepth3D = PanEnableIfIs<kPathDepthType, 1>;

// Rows are declared in this order. The width starts at 0, but the height may be negative, which
// extrudes the wall the other way.
constexpr PanRow kWallObjPanel[] = {
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }),
    PanSection(&BoolObj::AddPanel),
    PanGroup("Wall"),
    PanBool(kPathCustSurf, "Side Surfaces"),
    PanEnum(kPathSide, kSideItems, "Side"),
    PanPopup(kPathWidthCell, "Width preset"),
    PanDbl(kPathWidth, "Width", e_UnitType_Dist, 0, 0, kMax),
    PanEnum(kPathDepthType, kDepthItems),
    PanDbl(kPathDepth, "Height", e_UnitType_Dist, 0, -kMax, kMax, &PanRule<EnableIfDepth3D>),
    PanGroup("Tool"),
    PanSection(&NetTool::AddChainPanel),
    PanSeparator(),
    PanBool(kPathShowDist, "Show Distance"),
    PanBool(kPathShowAng, "Show Angle"),
    PanSection(&GObj::AddUvPanel),
};

class LightWavePanel_WallObj : public LwNumPanel {
 public:
  LightWavePanel_WallObj() { WallObj_DeclarePanel(*this); }
};

}  // namespace

void WallObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kWallObjPanel); }

NumPanel& WallObj_GetNumPanel() {
  // Built once, on the first call, and shared from then on; IniObj fills each wall's own panel
  // from it.
  static LightWavePanel_WallObj s_panel_WallObj;
  return s_panel_WallObj;
}
