// The box object's panel declaration.

#include <limits>

#include "cells/values/EnumCells.h"
#include "objects/base/PanelTable.h"
#include "objects/primitives/BoxObj.h"
#include "options/DistCell.h"
#include "options/sets/objects/primitives/BoxObjOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

// Each path starts at the object's class and gives every step as a field name with its value
// class. A field that is renamed or gets another class in its table has to be changed here as
// well.
template <class... Fields>
constexpr auto kBoxPath = &PanPath<"BoxObj", BoxObj, Fields...>;

using Data = PanField<"Data", BoxObjOpt>;
using Size = PanField<"Size", PopupRectToolSize>;
using RecT = PanField<"RecT", RectTool>;

constexpr auto kPathPrim = kBoxPath<Data, PanField<"Prim", ec_BoxPrim>>;
constexpr auto kPathMode = kBoxPath<Data, PanField<"Mode", ec_TRectMode>>;
constexpr auto kPathShowDim = kBoxPath<Data, PanField<"ShowDim", IntCell>>;
constexpr auto kPathSize = kBoxPath<Size>;
constexpr auto kPathWidth = kBoxPath<Size, PanField<"X", DistCell>>;
constexpr auto kPathHeight = kBoxPath<Size, PanField<"Y", DistCell>>;
// Depth and its type belong to the rectangle tool, so their paths go through "RecT", not "Data".
constexpr auto kPathDepthType = kBoxPath<RecT, PanField<"DepthType", ec_2D3D>>;
constexpr auto kPathDepth = kBoxPath<RecT, PanField<"Depth", DistCell>>;

// An item's position is the value stored: "Pyramid" is 1, the number AllocBox builds a pyramid
// for. Reordering labels would change their meaning.
constexpr const char* kPrimItems[] = {"Box", "Pyramid"};
constexpr const char* kModeItems[] = {"Center", "Corner", "Rotate"};
constexpr const char* kDepthItems[] = {"2D", "3D"};

// The depth is edited only in 3D.
using EnableIfDepth3D = PanEnableIfIs<kPathDepthType, 1>;

// Rows appear on the panel in this order. Width and height start at 0, but the depth may be
// negative: -2 extrudes to the other side of the rectangle.
constexpr PanRow kBoxObjPanel[] = {
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }),
    PanSection(&BoolObj::AddPanel),
    PanGroup("Box"),
    PanEnum(kPathPrim, kPrimItems),
    PanGroup("Tool"),
    PanEnum(kPathMode, kModeItems),
    PanPopup(kPathSize),
    PanDbl(kPathWidth, "Width", e_UnitType_Dist, 0, 0, kMax),
    PanDbl(kPathHeight, "Height", e_UnitType_Dist, 0, 0, kMax),
    PanEnum(kPathDepthType, kDepthItems),
    PanDbl(kPathDepth, "Height", e_UnitType_Dist, 0, -kMax, kMax, &PanRule<EnableIfDepth3D>),
    PanSeparator(),
    PanBool(kPathShowDim, "Show Dimension"),
    PanSection(&GObj::AddUvPanel),
};

class LightWavePanel_BoxObj : public LwNumPanel {
 public:
  LightWavePanel_BoxObj() { BoxObj_DeclarePanel(*this); }
};

}  // namespace

void BoxObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kBoxObjPanel); }

// The local static is initialised once, even with several threads calling, and lives until the
// program ends, so the reference stays valid.
NumPanel& BoxObj_GetNumPanel() {
  static LightWavePanel_BoxObj s_panel_BoxObj;
  return s_panel_BoxObj;
}
