// The line stair object's panel declaration.

#include <limits>

#include "cells/values/EnumCells.h"
#include "objects/base/PanelTable.h"
#include "objects/stairs/LineStairObj.h"
#include "objects/stairs/StepsPanel.h"
#include "options/DistCell.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"

namespace {

// Stands for no limit. The lower end is written as -kMax because numeric_limits::min() is the
// smallest positive double, not the most negative one.
constexpr double kMax = std::numeric_limits<double>::max();

// Each path starts at a class whose object LineStairObj::IniObj() adds as a root. The names are
// text and must match the declared fields exactly.
constexpr auto kPathSide = &PanPath<"NetTool", NetTool, PanField<"Side", ec_LRC>>;
constexpr auto kPathWidth = &PanPath<"NetTool", NetTool, PanField<"Width", DistCell>>;
constexpr auto kPathDepthType = &PanPath<"CsTool", CsTool, PanField<"DepthType", ec_2D3D>>;
constexpr auto kPathDepth = &PanPath<"CsTool", CsTool, PanField<"Depth", DistCell>>;
constexpr auto kPathShowDist = &PanPath<"LineStairObj", LineStairObj, PanField<"ShowDist", IntCell>>;
constexpr auto kPathShowAng = &PanPath<"LineStairObj", LineStairObj, PanField<"ShowAng", IntCell>>;

// The items follow the stored values: 0 left, 1 right, 2 centred.
constexpr const char* kSideItems[] = {"Left", "Right", "Center"};
// "3D" sits at index 1, the value that the height's enabling rule tests for.
constexpr const char* kDepthItems[] = {"2D", "3D"};

// The height is edited only in 3D.
using EnableIfDepth3D = PanEnableIfIs<kPathDepthType, 1>;

// Rows appear in this order. The width starts at 0, while the height may be negative, for a stair
// that goes down.
constexpr PanRow kLineStairObjPanel[] = {
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }),
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { AddStepsPanel(panel, gen, true, false); }),
    PanGroup("Stairs"),
    PanEnum(kPathSide, kSideItems),
    PanDbl(kPathWidth, "Width", e_UnitType_Dist, 0, 0, kMax),
    PanEnum(kPathDepthType, kDepthItems),
    PanDbl(kPathDepth, "Height", e_UnitType_Dist, 0, -kMax, kMax, &PanRule<EnableIfDepth3D>),
    PanGroup("Tool"),
    PanSection(&NetTool::AddChainPanel),
    PanSeparator(),
    PanBool(kPathShowDist, "Show Distance"),
    PanBool(kPathShowAng, "Show Angle"),
};

}  // namespace

LightWavePanel_LineStairObj::LightWavePanel_LineStairObj() { LineStairObj_DeclarePanel(*this); }

void LineStairObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kLineStairObjPanel); }

// One declaration serves all line stairs, and each object's own panel is filled from it, so
// nothing that belongs to a single stair may be stored here.
NumPanel& LineStairObj_GetNumPanel() {
  static LightWavePanel_LineStairObj s_panel_LineStairObj;
  return s_panel_LineStairObj;
}
