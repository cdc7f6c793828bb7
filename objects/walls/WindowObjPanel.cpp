// The window object's panel declaration.

#include <limits>

#include "cells/values/EnumCells.h"
#include "objects/base/PanelTable.h"
#include "objects/walls/WindowObj.h"
#include "options/DistCell.h"
#include "options/sets/AutoParentOpt.h"
#include "options/sets/PopupWindowOpt.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "options/sets/objects/walls/WindowShapeOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/sketch/RectCorn.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"

namespace {

// Builds the window object's panel from one constant table. Each row ties a control to a field
// path and, where needed, to an enable rule. WindowObj_DeclarePanel plays the table into whatever
// NumPanel it is given, and the shared LightWave panel does so from its constructor. The rules
// hold no window: they look their cells up through the panel each time they are asked. The paths
// start from two roots, the WindowObj and its RectTool, so a panel needs both before all the rules
// can answer from real values.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr int kMaxInt = std::numeric_limits<int>::max();

// Each path is the address of a PanPath instantiation, a compile-time constant, which lets the
// same path serve as a table entry and as a template argument of a rule. kDataPath<Preset, Shape>
// goes WindowObj, Data, Preset, WindowShape.
template <class... Fields>
constexpr auto kDataPath = &PanPath<"WindowObj", WindowObj, PanField<"Data", WindowObjOpt>, Fields...>;
using Preset = PanField<"Preset", PopupWindowOpt>;
using Shape = PanField<"WindowShape", WindowShapeOpt>;
// V is the cell type stored at the field. The IntCell default suits switches and counts; lengths,
// angles and enumerations have to name their own type.
template <PanName Name, class V = IntCell>
constexpr auto kPresetPath = kDataPath<Preset, PanField<Name, V>>;
template <PanName Name, class V = IntCell>
constexpr auto kShapePath = kDataPath<Preset, Shape, PanField<Name, V>>;
// Corner fields hang under the rectangle tool, not under the window's "Data", so they resolve only
// when the tool is also a root of the panel.
template <class... Fields>
constexpr auto kCornPath = &PanPath<"RectTool", RectTool, PanField<"Corn", RectCorn>, Fields...>;

constexpr auto kPathDrillMode = kDataPath<PanField<"DrillMode", ec_DrillMode>>;
constexpr auto kPathDrillDepth = kDataPath<PanField<"DrillDepth", DistCell>>;
constexpr auto kPathOffset = kDataPath<PanField<"Offset", DblCell>>;
constexpr auto kPathSize = kDataPath<PanField<"Size", PopupRectToolSize>>;
// Width and Height are the X and Y cells inside the cell that kPathSize hands to the popup, so
// those three rows work on the same stored size.
constexpr auto kPathWidth = kDataPath<PanField<"Size", PopupRectToolSize>, PanField<"X", DistCell>>;
constexpr auto kPathHeight = kDataPath<PanField<"Size", PopupRectToolSize>, PanField<"Y", DistCell>>;
constexpr auto kPathShowDim = kDataPath<PanField<"ShowDim", IntCell>>;
constexpr auto kPathPreset = kDataPath<Preset>;
constexpr auto kPathShape = kDataPath<Preset, Shape>;
// Ends at the RectCorn itself, because EnableIfCorner reads plain bool members that have no cell
// path of their own.
constexpr auto kPathCorn = &PanPath<"RectTool", RectTool, PanField<"Corn", RectCorn>>;
constexpr auto kPathCornEnabled = kCornPath<PanField<"Enabled", IntCell>>;
constexpr auto kPathLeftCorner = kCornPath<PanField<"LeftCorn", IntCell>>;
constexpr auto kPathRightCorner = kCornPath<PanField<"RightCorn", IntCell>>;

// 0 means curves; the "Solid" rules below take every other value as solid output.
constexpr auto kPathGeomType = kPresetPath<"GeomType", ec_WinGeom>;
constexpr auto kPathGlass = kPresetPath<"Glass">;
constexpr auto kPathInFrame = kPresetPath<"InFrame">;
constexpr auto kPathOutFrame = kPresetPath<"OutFrame">;
constexpr auto kPathSill = kPresetPath<"Sill">;
constexpr auto kPathTopType = kShapePath<"TopType", ec_WindowTopType>;

// An item's position is the stored value: "User" is 2, the number EnableIfUser compares with.
// Reordering any of these three lists changes the meaning of stored windows; for the tops, 0 must
// stay "Flat" because EnableIfTop reads 0 as no slope.
constexpr const char* kDrillItems[] = {"Off", "Auto", "User"};
constexpr const char* kTopItems[] = {"Flat", "Triangle", "Arch", "Triangle Right", "Triangle Left", "Arch Right",
                                     "Arch Left"};
constexpr const char* kFromItems[] = {"Window", "Wall"};

// Enabled while the integer or enumeration at Path is not 0; a path that
// reaches no cell reads 0, which disables the control.
template <void (*Path)(TagPath&)>
class EnableIfSet : public ConditionBase {
 public:
  // The rule has no data members, so a new instance is a full copy. The caller owns it.
  ConditionBase* Clone() const override { return new EnableIfSet; }
  bool Condition(NumPanel& panel) const override { return ReadInt(panel.TagPathToCell(Path)) != 0; }
};

// Gives the same answer as a row without a rule, but the panel still receives a condition object,
// even with no root attached.
class EnableAlways : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableAlways; }
  bool Condition(NumPanel&) const override { return true; }
};

// The window shape's own answer.
class EnableIfVCount : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfVCount; }
  bool Condition(NumPanel& panel) const override {
    // The lookup yields a reference even when the path reaches nothing, so the cast is what
    // detects a missing shape; null then disables the control.
    const auto* shape = dynamic_cast<const WindowShapeOpt*>(&panel.TagPathToCell(kPathShape));
    // For an arch (top type 2) the answer is no with an H Count of 1 and yes with 2.
    return shape && shape->IsVCount();
  }
};

// The corner switch of a side is offered while corner shaping is on and
// the last rebuild found a wall corner there.
template <bool RectCorn::*Found>
class EnableIfCorner : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfCorner; }
  bool Condition(NumPanel& panel) const override {
    // The main switch comes first: a corner flag left set while shaping is off must not enable the
    // side's control.
    if (ReadInt(panel.TagPathToCell(kPathCornEnabled)) == 0) return false;
    const auto* corn = dynamic_cast<const RectCorn*>(&panel.TagPathToCell(kPathCorn));
    return corn && corn->*Found;
  }
};

using EnableIfUser = PanEnableIfIs<kPathDrillMode, 2>;
using EnableIfSolid = EnableIfSet<kPathGeomType>;
using EnableIfTop = EnableIfSet<kPathTopType>;
using EnableIfGlass = PanEnableIfBoth<EnableIfSolid, EnableIfSet<kPathGlass>>;
using EnableIfInFrame = EnableIfSet<kPathInFrame>;
using EnableIfInFrameSolid = PanEnableIfBoth<EnableIfInFrame, EnableIfSolid>;
using EnableIfOutFrameSolid = PanEnableIfBoth<EnableIfSet<kPathOutFrame>, EnableIfSolid>;
using EnableIfSill = EnableIfSet<kPathSill>;
using EnableIfSillSolid = PanEnableIfBoth<EnableIfSill, EnableIfSolid>;
using EnableIfLeftCorner = EnableIfCorner<&RectCorn::leftCornAvailable>;
using EnableIfRightCorner = EnableIfCorner<&RectCorn::rightCornAvailable>;

// Rows are declared from top to bottom, so their order is the panel's order, and the begin and end
// of a row must stay paired. Labels such as "Size" and "Depth" repeat; the path tells the fields
// apart. With curves and an inner frame, "Size" stays enabled while "Depth" is disabled, since
// only the latter also asks for solid output.
constexpr PanRow kWindowObjPanel[] = {
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }),
    PanGroup("Wall"),
    PanEnum(kPathDrillMode, kDrillItems, "Drill Mode"),
    PanDbl(kPathDrillDepth, "Drill Depth", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfUser>),
    PanDbl(kPathOffset, "Window Offset", e_UnitType_Dist, 0, -kMax, kMax),
    PanSection(&AutoParentOpt::AddPanel_Choice),
    PanSeparator(),
    PanBeginRow(),
    PanBool(kPathLeftCorner, "Left Corner", &PanRule<EnableIfLeftCorner>),
    PanBool(kPathRightCorner, "Right Corner", &PanRule<EnableIfRightCorner>),
    PanEndRow(),
    PanGroup("Size"),
    PanPopup(kPathSize),
    PanDbl(kPathWidth, "Width", e_UnitType_Dist, 0, 0, kMax),
    PanDbl(kPathHeight, "Height", e_UnitType_Dist, 0, 0, kMax),
    PanSeparator(),
    PanBool(kPathShowDim, "Show Dimension"),
    PanGroup("Window"),
    PanPopup(kPathPreset),
    PanSeparator(),
    PanInt(kPresetPath<"Sides">, "Sides per Seg", 0, 2, kMaxInt),
    PanBool(kPresetPath<"Materials">, "Glass-Frame Surfaces"),
    PanSeparator(),
    PanInt(kShapePath<"HCount">, "H Count", 0, 1, 16, &PanRule<EnableAlways>),
    PanInt(kShapePath<"VCount">, "V Count", 0, 1, 16, &PanRule<EnableIfVCount>),
    PanCombo(kPathTopType, kTopItems, "Top"),
    PanDbl(kShapePath<"TopSlope", AngleCell>, "Top Slope", e_UnitType_Angle, 0, 0, 1.5707963267948966,
           &PanRule<EnableIfTop>),
    PanSeparator(),
    PanBool(kPathGlass, "Glass", &PanRule<EnableIfSolid>),
    PanDbl(kPresetPath<"GlassThick", DistCell>, "Thickness", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfGlass>),
    PanSeparator(),
    PanBool(kPathInFrame, "Inner Frame"),
    PanDbl(kPresetPath<"InFrameSize", DistCell>, "Size", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfInFrame>),
    PanDbl(kPresetPath<"InFrameDepth", DistCell>, "Depth", e_UnitType_Dist, 0, 0, kMax,
           &PanRule<EnableIfInFrameSolid>),
    PanSeparator(),
    PanBool(kPathOutFrame, "Outer Frame"),
    PanDbl(kPresetPath<"OutFrameSize", DistCell>, "Size", e_UnitType_Dist, 0, 0, kMax,
           &PanRule<EnableIfOutFrameSolid>),
    PanDbl(kPresetPath<"OutFrameDepth", DistCell>, "Depth", e_UnitType_Dist, 0, 0, kMax,
           &PanRule<EnableIfOutFrameSolid>),
    PanEnum(kPresetPath<"OutFrameDepthFrom", ec_WinAlign>, kFromItems, "Depth From", &PanRule<EnableIfOutFrameSolid>),
    PanSeparator(),
    PanBool(kPathSill, "Sill"),
    PanDbl(kPresetPath<"SillHeight", DistCell>, "Height", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfSill>),
    PanDbl(kPresetPath<"SillExtend", DistCell>, "Side Extend", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfSill>),
    PanDbl(kPresetPath<"SillDepth", DistCell>, "Depth", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfSillSolid>),
    PanEnum(kPresetPath<"SillDepthFrom", ec_WinAlign>, kFromItems, "Depth From", &PanRule<EnableIfSillSolid>),
};

class LightWavePanel_WindowObj : public LwNumPanel {
 public:
  // The LwNumPanel base is fully constructed before this body runs, so controls can already be
  // added to it.
  LightWavePanel_WindowObj() { WindowObj_DeclarePanel(*this); }
};

}  // namespace

void WindowObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kWindowObjPanel); }

NumPanel& WindowObj_GetNumPanel() {
  // Built on the first call and kept until the program ends; each caller gets the same panel and
  // must not delete it.
  static LightWavePanel_WindowObj s_panel_WindowObj;
  return s_panel_WindowObj;
}
