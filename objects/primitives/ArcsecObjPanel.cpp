// The arc-section object's panel declaration.

#include <limits>

#include "cells/values/EnumCells.h"
#include "objects/base/PanelTable.h"
#include "objects/primitives/ArcsecObj.h"
#include "options/DistCell.h"
#include "options/sets/objects/primitives/ArcsecObjOpt.h"
#include "tools/sketch/ArcTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"

namespace {

// The largest finite values serve as upper bounds where a control has only a lower limit.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr int kMaxInt = std::numeric_limits<int>::max();

// Spells a control's path as types: the root "ArcsecObj", then one PanField for each step down.
// The names and cell types have to agree with the fields the object really holds.
template <class... Fields>
constexpr auto kArcsecPath = &PanPath<"ArcsecObj", ArcsecObj, Fields...>;

using Data = PanField<"Data", ArcsecObjOpt>;

constexpr auto kPathSides = kArcsecPath<Data, PanField<"Sides", IntCell>>;
constexpr auto kPathInvert = kArcsecPath<Data, PanField<"Invert", IntCell>>;
constexpr auto kPathInvRad = kArcsecPath<Data, PanField<"InvRad", DistCell>>;
constexpr auto kPathShowDim = kArcsecPath<Data, PanField<"ShowDim", IntCell>>;
constexpr auto kPathShowAng = kArcsecPath<Data, PanField<"ShowAng", IntCell>>;

// The ring's width belongs to the ring sector.
using EnableIfInvert = PanEnableIfNot<kPathInvert, 0>;

// The rows appear in the panel in this order. The ArcTool in the arc row is a temporary used only
// to call AddArcPanel, so it is tied to no object's arc.
constexpr PanRow kArcsecObjPanel[] = {
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }),
    PanSection(&BoolObj::AddPanel),
    PanGroup("Arc Section"),
    PanInt(kPathSides, "Sides", 0, 1, kMaxInt),
    PanBool(kPathInvert, "Inverted Mode"),
    PanDbl(kPathInvRad, "Inverted Radius", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfInvert>),
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { ArcTool().AddArcPanel(panel, gen, true); }),
    PanSeparator(),
    PanBool(kPathShowDim, "Show Dimension"),
    PanBool(kPathShowAng, "Show Angle"),
    PanSection(&GObj::AddUvPanel),
};

class LightWavePanel_ArcsecObj : public LwNumPanel {
 public:
  LightWavePanel_ArcsecObj() { ArcsecObj_DeclarePanel(*this); }
};

}  // namespace

// Takes any NumPanel, so the same table also serves a panel that merely records its calls.
void ArcsecObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kArcsecObjPanel); }

// The local static is built once and shared by every caller, so a change made through this
// reference reaches all panels filled from it later.
NumPanel& ArcsecObj_GetNumPanel() {
  static LightWavePanel_ArcsecObj s_panel_ArcsecObj;
  return s_panel_ArcsecObj;
}
