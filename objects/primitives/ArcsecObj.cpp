/*
 * Builds a sector or ring sector from an arc and a few options, and keeps the result in step with
 * its fields. IniObj links the fields to the global options and fills the panel; after that a
 * changed field marks the object dirty, and Refresh clears the old geometry and calls the
 * AllocArcsec without arguments. That one reads the arc, sides and ring width from the fields and
 * hands them to the shared arc-section builders. Write then sends the finished polygons and
 * surfaces to the element model. An arc that is not valid stops both building and writing.
 */
#include "objects/primitives/ArcsecObj.h"

#include <utility>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "objects/primitives/PrimObjFields.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/primitives/ArcsecObjOpt.h"
#include "tools/legacy/PrimObj.h"
#include "tools/sketch/ArcTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(ArcsecObj)

namespace {

// The order is fixed by kArcT, kData and kPan in the header, which count on from the base's three
// fields. A field inserted or moved here shifts those indices.
constexpr FieldDesc kArcsecObjFields[] = {
    SubField<ArcTool>("ArcT"),
    SubField<ArcsecObjOpt>("Data"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// Leads an old top-level value to the field of the same name in "Data"; "Sides", for example, ends
// at ArcsecObj "Data", then ArcsecObjOpt "Sides". The name is a template argument because the
// table holds plain function pointers, which can't carry it.
template <const char* Field>
void ToData(TagPath& p) {
  p.byName = true;
  p.AddItem(ArcsecObj::kCellSKey, -1, 0, "Data");
  p.AddItem(ArcsecObjOpt::kCellSKey, -1, 0, Field);
}
// Named arrays, because a string literal can't be a template argument.
constexpr char kSides[] = "Sides";
constexpr char kInvert[] = "Invert";
constexpr char kInvRad[] = "InvRad";

// Trees up to 5.5103 kept the panel as a cell of the retired panel class
// and the output kind of the older tool (read and dropped), and the sides,
// ring switch, ring width and depth at the top level (forwarded).
constexpr LegacyDesc kArcsecObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
    {EnumField<ec_PolysType>("PolygonsNurbs", -1), 5.5103, 0, nullptr},
    {DblField<DistCell>("PrimDepth", 0.0), 5.5103, 2018.1,
     [](TagPath& p) {
       p.byName = true;
       p.AddItem(ArcsecObj::kCellSKey, -1, 0, "ArcT");
       p.AddItem(ArcTool::kCellSKey, -1, 0, "Depth");
     }},
    {IntField("Sides", 0), 5.5103, 2018.1, &ToData<kSides>},
    {IntField("Invert", 0), 5.5103, 2018.1, &ToData<kInvert>},
    {DblField<DistCell>("InvRad", 0.0), 5.5103, 2018.1, &ToData<kInvRad>},
};

// A missing field reads as 0, which means off for the switches and, for the sides, a count that
// builds nothing.
int IntOf(HCell* cell, int index) {
  const Tag* t = PrimFieldTag(cell, index);
  return t ? t->Int() : 0;
}

}  // namespace

constinit const FieldTable ArcsecObj::kFields{&BoolObj::kFields, kArcsecObjFields, kArcsecObjLegacy};

ArcsecObj::ArcsecObj() { AllocTagsOf(kFields); }

ArcsecObj::~ArcsecObj() = default;

ArcTool* ArcsecObj::ArcT() const { return PrimFieldValue<ArcTool>(this, kArcT); }
ArcsecObjOpt* ArcsecObj::Data() const { return PrimFieldValue<ArcsecObjOpt>(this, kData); }
NumPanel* ArcsecObj::PanelM() { return PrimFieldValue<NumPanel>(this, kPan); }
const BTool* ArcsecObj::Tool() const { return ArcT(); }
BTool* ArcsecObj::ToolM() { return ArcT(); }

// The stored depth outlives a switch to 2D: with "Depth" 0.5 and depth type 0 this gives 0.0, and
// 0.5 again once the type is 1.
double ArcsecObj::ToolDepth() const {
  const ArcTool* arc = ArcT();
  return arc && arc->TagInt(CsTool::kDepthType) == 1 ? arc->Depth() : 0.0;
}

void ArcsecObj::Refresh() {
  if (!IsDirty()) return;
  BoolObj::Refresh();
  // The boolean base leaves the refresh to its objects: without the fields'
  // refresh the dirty mark would stay and every later Refresh build again.
  GObj::Refresh();
  // The reset comes before the build and doesn't depend on it, so an arc that has become invalid
  // leaves the object empty and not with its former shape.
  ResetGeom();
  AllocArcsec();
}

void ArcsecObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  if (ArcTool* arc = ArcT()) arc->DrawHelpers(vp, true, IntOf(Data(), kShowDim) != 0, IntOf(Data(), kShowAng) != 0);
}

void ArcsecObj::IniObj() {
  BoolObj::IniObj();
  Opt* opt = g_opt.Obj();
  Tag* data = PrimFieldTag(this, kData);
  Tag* arcsec = PrimOptionTag(opt, "Arcsec");
  if (data && arcsec) data->ConnectOptRecur(*arcsec);
  PrimConnectUv(UV(), opt);

  if (ArcTool* arc = ArcT()) {
    if (Tag* mode = PrimSetField(arcsec, "Mode")) arc->IniMode(*mode, true);
    Tag* prim = PrimOptionTag(opt, "Prim");
    // Depth type and depth come from the "Prim" options, while the mode above comes from "Arcsec".
    const std::pair<int, const char*> links[] = {{CsTool::kDepthType, "DepthType"}, {CsTool::kDepth, "Depth"}};
    for (const auto& [field, name] : links)
      if (Tag* t = PrimFieldTag(arc, field), *o = PrimSetField(prim, name); t && o) t->ConnectOptRecur(*o);
    if (Tag* fix = PrimOptionTag(opt, "Fix")) arc->IniFix(*fix);
  }

  if (NumPanel* panel = PanelM()) {
    PrimAddToolRoots(*panel, *this, ArcT(), opt);
    panel->Ini_DynNumPan_from_StatNumPan(ArcsecObj_GetNumPanel());
  }
}

bool ArcsecObj::AllocArcsec() {
  const ArcTool* arc = ArcT();
  ArcsecObjOpt* data = Data();
  if (!arc || !data || !arc->IsValidArc()) return false;
  st_UV_OPTIONS uv;
  FillUvOptions(uv);
  const auto* invRad = PrimFieldValue<DblCell>(data, kInvRad);
  // Width 0 stands for the plain sector. With "InvRad" 0.5 the builder gets 0.5 when "Invert" is
  // on and 0.0 when it is off.
  const double width = IntOf(data, kInvert) != 0 && invRad ? invRad->value : 0.0;
  AllocArcSectionGeom(*this, nullptr, 0, arc->Radius(), arc->Angle(), width, ToolDepth(), IntOf(data, kSides), -1,
                      nullptr, uv);
  return true;
}

void ArcsecObj::AllocArcsec(const ec_PolysType& type, double r, double a, double w, double, int sides, int colour,
                            const char* mapName, st_UV_OPTIONS& uv) {
  AllocArcSectionGeom(*this, nullptr, type.Int(), r, a, w, ToolDepth(), sides, colour, mapName, uv);
}

// Unlike the overload above, which puts ToolDepth() in place of its argument, this builder and the
// NURBS one use the depth they are given. A caller that wants the 2D choice respected has to pass
// ToolDepth() itself.
void ArcsecObj::AllocArcsecPolys(double r, double a, double w, double d, int sides, const char* mapName,
                                 st_UV_OPTIONS& uv) {
  if (Polys* geom = polys.Obj()) AllocArcSectionPolysGeom(*geom, r, a, w, d, sides, mapName, uv);
}

void ArcsecObj::AllocArcsecNurbs(double r, double a, double w, double d, int) {
  AllocArcSectionNurbsGeom(*this, r, a, w, d);
}

void ArcsecObj::Write() {
  const ArcTool* arc = ArcT();
  // Leaves before GObj::Write as well, so an invalid arc writes nothing at all.
  if (!arc || !arc->IsValidArc()) return;
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  GObj::Write();
}
