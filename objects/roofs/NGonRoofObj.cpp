/*
 * Declares an object whose fields are a circle tool, two option sets and a panel, and turns them
 * into a pyramid roof when the object is dirty. Refresh empties the polygons and calls
 * AllocNGonRoof(), which gathers mode, radii, sides and UV options; its longer overload adds the
 * slope and hands everything to AllocCircRoofGeom. The panel rows are declared once in a table,
 * and IniObj fills the object's own panel from them. Fields are found by index, so the field table
 * and the header's enums must agree.
 */
#include "objects/roofs/NGonRoofObj.h"

#include <limits>
#include <numbers>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "objects/base/AutoParent.h"
#include "objects/base/FieldLinks.h"
#include "objects/base/PanelTable.h"
#include "objects/roofs/Roof.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/roofs/NGonRoofObjOpt.h"
#include "options/sets/objects/roofs/RoofOpt.h"
#include "options/sets/tools/sketch/CircToolSize.h"
#include "tools/sketch/CircTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(NGonRoofObj)

namespace {

// The base table supplies the first three fields, so these four land at indices 3 to 6, the values
// of kCirT to kPan. Reordering them without changing that enum makes the accessors meet a cell of
// another type and return null.
constexpr FieldDesc kNGonRoofObjFields[] = {
    SubField<CircTool>("CirT"),
    SubField<NGonRoofObjOpt>("Data"),
    SubField<RoofOpt>("Roof"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// Named arrays, because ForwardIntoSet takes the names as template arguments, where a string
// literal is not allowed.
constexpr char kDataName[] = "Data";
constexpr char kRoofName[] = "Roof";
constexpr char kTipEdgeName[] = "TipEdge";
constexpr char kSidesName[] = "Sides";
constexpr char kSideSlopeName[] = "SideSlope";

// Trees up to 5.5103 kept the panel as a cell of the retired panel class
// (read and dropped) and three roof values on the object itself.
constexpr LegacyDesc kNGonRoofObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
    {EnumField<ec_RoofTipEdge>("TipEdge", 0), 5.5103, 2018.1,
     &ForwardIntoSet<NGonRoofObj, NGonRoofObjOpt, kDataName, kTipEdgeName>},
    {IntField("Sides", 8), 5.5103, 2018.1, &ForwardIntoSet<NGonRoofObj, NGonRoofObjOpt, kDataName, kSidesName>},
    {DblField("SideSlope", std::numbers::pi / 4), 5.5103, 2018.1,
     &ForwardIntoSet<NGonRoofObj, RoofOpt, kRoofName, kSideSlopeName>},
};

// Null for a missing cell, a missing tag or a value of another type, so callers have one pointer
// to test. The value is looked up again on each call.
template <class V>
V* ValueOf(const HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

Tag* TagOf(HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

int IntAt(HCell* cell, int index, int fallback) {
  const Tag* t = TagOf(cell, index);
  return t ? t->Int() : fallback;
}

// RoofOpt's fields the n-gon reads.
constexpr int kSideSlopeField = 1;
constexpr int kNGonShowDimField = 6;

}  // namespace

constinit const FieldTable NGonRoofObj::kFields{&BoolObj::kFields, kNGonRoofObjFields, kNGonRoofObjLegacy};

NGonRoofObj::NGonRoofObj() { AllocTagsOf(kFields); }
NGonRoofObj::~NGonRoofObj() = default;

CircTool* NGonRoofObj::CirT() const { return ValueOf<CircTool>(this, kCirT); }
NGonRoofObjOpt* NGonRoofObj::Data() const { return ValueOf<NGonRoofObjOpt>(this, kData); }
RoofOpt* NGonRoofObj::Roof() const { return ValueOf<RoofOpt>(this, kRoof); }
NumPanel* NGonRoofObj::PanelM() { return ValueOf<NumPanel>(this, kPan); }
const BTool* NGonRoofObj::Tool() const { return CirT(); }
BTool* NGonRoofObj::ToolM() { return CirT(); }

void NGonRoofObj::Refresh() {
  if (!IsDirty()) return;
  BoolObj::Refresh();
  // The boolean base leaves the refresh to its objects: without the fields'
  // refresh the dirty mark would stay and every later Refresh build again.
  GObj::Refresh();
  // AllocNGonRoof leaves the polygons alone when the circle is unfinished or a value is refused,
  // so without this reset the previous roof would stay.
  ResetGeom();
  AllocNGonRoof();
}

void NGonRoofObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  if (CircTool* circle = CirT()) circle->DrawHelpers(vp, true, IntAt(Roof(), kNGonShowDimField, 0) != 0);
}

void NGonRoofObj::IniObj() {
  BoolObj::IniObj();
  if (Tag* mine = TagOf(this, kData), *o = AutoParentOptionTag("NGonRoof"); mine && o) mine->ConnectOptRecur(*o);
  if (Tag* mine = TagOf(this, kRoof), *o = AutoParentOptionTag("Roof"); mine && o) mine->ConnectOptRecur(*o);
  Tag* roofUv = AutoParentOptionTag("RoofUV");
  auto* roofUvCell = roofUv ? dynamic_cast<HCell*>(roofUv->GetM()) : nullptr;
  if (UVOpt* uv = UV(); uv && roofUvCell) ConnectFieldsByName(*uv, *roofUvCell);
  CircTool* circle = CirT();
  if (Tag* mode = TagOf(Data(), kMode); circle && mode) circle->IniMode(*mode, true);
  // The rows address values by paths that start at NGonRoofObj or CircTool, so the roots are added
  // before the rows are filled in. The circle's work plane is skipped when null.
  if (NumPanel* panel = PanelM()) {
    panel->AddTagsRootPath(*this, e_RootPathMode_Own);
    if (circle) {
      panel->AddTagsRootPath(*circle, e_RootPathMode_Own);
      if (circle->WorkUcs()) panel->AddTagsRootPath(*circle->WorkUcs(), e_RootPathMode_Own);
    }
    if (Opt* opt = g_opt.Obj()) panel->AddTagsRootPath(*opt, e_RootPathMode_Shared);
    panel->Ini_DynNumPan_from_StatNumPan(NGonRoofObj_GetNumPanel());
  }
}

void NGonRoofObj::Write() {
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  GObj::Write();
}

// True says only that the circle was complete; the builder's own answer is dropped. With a radius
// of 0 the call returns true and makes no polygons.
bool NGonRoofObj::AllocNGonRoof() {
  CircTool* circle = CirT();
  if (!circle || !circle->IsPhased()) return false;
  st_UV_OPTIONS uv;
  FillUvOptions(uv);
  // The builder takes the second radius by pointer and reads it only in mode 3, so passing it for
  // a plain circle does no harm.
  const double radiusB = circle->RadiusB();
  AllocNGonRoof(circle->Mode(), IntAt(Data(), kTipEdge, 0), circle->RadiusA(), &radiusB, IntAt(Data(), kSides, 8),
                -1, nullptr, uv);
  return true;
}

bool NGonRoofObj::AllocNGonRoof(int mode, int tipEdge, double radiusA, const double* radiusB, int sides, int colour,
                                const char* uvMapName, st_UV_OPTIONS& uv) {
  const auto* slope = ValueOf<DblCell>(Roof(), kSideSlopeField);
  Polys* geom = polys.Obj();
  return geom && AllocCircRoofGeom(*geom, slope ? slope->value : std::numbers::pi / 4, mode, tipEdge, radiusA,
                                   radiusB, sides, colour, uvMapName, uv);
}

// ---------------------------------------------------------------- panel

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

// The first name is the root and the fields are the steps down from it: kPathSides goes from
// NGonRoofObj through "Data" to "Sides".
template <class... Fields>
constexpr auto kNGonPath = &PanPath<"NGonRoofObj", NGonRoofObj, Fields...>;
template <class... Fields>
constexpr auto kCircPath = &PanPath<"CircTool", CircTool, Fields...>;

using DataF = PanField<"Data", NGonRoofObjOpt>;
using RoofF = PanField<"Roof", RoofOpt>;
using SizeF = PanField<"Size", CircToolSize>;

constexpr auto kPathTipEdge = kNGonPath<DataF, PanField<"TipEdge", ec_RoofTipEdge>>;
constexpr auto kPathSides = kNGonPath<DataF, PanField<"Sides", IntCell>>;
constexpr auto kPathSlope = kNGonPath<RoofF, PanField<"SideSlope", DblCell>>;
constexpr auto kPathShowDim = kNGonPath<RoofF, PanField<"NGonShowDim", IntCell>>;
constexpr auto kPathMode = kCircPath<PanField<"Mode", ec_TCirMode>>;
constexpr auto kPathRadiusA = kCircPath<SizeF, PanField<"RadiusA", DistCell>>;
constexpr auto kPathRadiusB = kCircPath<SizeF, PanField<"RadiusB", DistCell>>;

// An item's position is the stored number: "Edge" is 1, and the builder takes any non-zero value
// as edges touching the circle.
constexpr const char* kTipEdgeItems[] = {"Tip", "Edge"};
// "Elliptic" has to stay at position 3, the value tested by EnableIfElliptic and by
// AllocCircRoofGeom before it uses the second radius.
constexpr const char* kModeItems[] = {"Radius", "Diameter", "3 points", "Elliptic"};

// The second radius is edited only for an ellipse.
using EnableIfElliptic = PanEnableIfIs<kPathMode, 3>;

// The rows admit more than the builder takes: with more than kRoofMaxSides sides, or a slope of pi
// / 2, whose tangent exceeds kRoofMaxRise, the object stays empty.
constexpr PanRow kNGonRoofObjPanel[] = {
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }),
    PanSection(&BoolObj::AddPanel),
    PanGroup("Roof"),
    PanEnum(kPathTipEdge, kTipEdgeItems),
    PanInt(kPathSides, "Sides", 8, 3, 2147483647),
    PanDbl(kPathSlope, "Slope", e_UnitType_Angle, std::numbers::pi / 4, 0, std::numbers::pi / 2),
    PanGroup("Tool"),
    PanEnum(kPathMode, kModeItems),
    PanDbl(kPathRadiusA, "Radius A", e_UnitType_Dist, 0, 0, kMax),
    PanDbl(kPathRadiusB, "Radius B", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfElliptic>),
    PanSeparator(),
    PanBool(kPathShowDim, "Show Dimension"),
    PanSection(&GObj::AddUvPanel),
};

class LightWavePanel_NGonRoofObj : public LwNumPanel {
 public:
  LightWavePanel_NGonRoofObj() { NGonRoofObj_DeclarePanel(*this); }
};

}  // namespace

void NGonRoofObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kNGonRoofObjPanel); }

NumPanel& NGonRoofObj_GetNumPanel() {
  // Constructed on the first call and shared from then on; its constructor has declared the rows
  // before a reference is handed out.
  static LightWavePanel_NGonRoofObj s_panel_NGonRoofObj;
  return s_panel_NGonRoofObj;
}
