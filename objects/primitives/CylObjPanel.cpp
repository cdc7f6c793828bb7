// The cylinder object's panel declaration.

#include <limits>

#include "cells/values/EnumCells.h"
#include "objects/base/PanelTable.h"
#include "objects/primitives/CylObj.h"
#include "options/DistCell.h"
#include "tools/sketch/CircTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"

namespace {

// Stands for no upper bound: the offset may run from 0 to the largest double.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr int kMaxInt = std::numeric_limits<int>::max();

template <class... Fields>
constexpr auto kCylPath = &PanPath<"CylObj", CylObj, Fields...>;

// Each path names a field by its text and cell type, so both must agree with the row in the
// object's field table.
constexpr auto kPathPrim = kCylPath<PanField<"Prim", ec_CylPrim>>;
constexpr auto kPathSides = kCylPath<PanField<"Sides", IntCell>>;
constexpr auto kPathOffset = kCylPath<PanField<"Offset", DistCell>>;
constexpr auto kPathShowDim = kCylPath<PanField<"ShowDim", IntCell>>;

// The position is the stored "Prim" value: 0 cylinder, 1 cone, 2 tube. The tube rule below
// compares with 2, so reordering the items would enable the offset for the wrong shape.
constexpr const char* kPrimItems[] = {"Cylinder", "Cone", "Tube"};

// The wall offset belongs to the tube.
using EnableIfTube = PanEnableIfIs<kPathPrim, 2>;

// The rows are declared from top to bottom, and the panel test compares the calls in exactly this
// order.
constexpr PanRow kCylObjPanel[] = {
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }),
    PanSection(&BoolObj::AddPanel),
    PanGroup("Cylinder"),
    PanEnum(kPathPrim, kPrimItems),
    PanInt(kPathSides, "Sides", 0, 1, kMaxInt),
    PanDbl(kPathOffset, "Offset", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfTube>),
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { CircTool().AddCircPanel(panel, gen, true); }),
    PanSeparator(),
    PanBool(kPathShowDim, "Show Dimension"),
    PanSection(&GObj::AddUvPanel),
};

class LightWavePanel_CylObj : public LwNumPanel {
 public:
  // The base panel is complete by the time this body runs, so the table can be declared on the
  // object itself.
  LightWavePanel_CylObj() { CylObj_DeclarePanel(*this); }
};

}  // namespace

void CylObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kCylObjPanel); }

NumPanel& CylObj_GetNumPanel() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and is the same one each time.
  static LightWavePanel_CylObj s_panel_CylObj;
  return s_panel_CylObj;
}
