/*
 * Keeps a cylinder, cone or tube as stored fields and builds its geometry again from them. The
 * field table gives the object its tags, and IniObj links some of them, and some of the circle's,
 * with the shared options. Refresh, on a dirty object, refreshes the fields, empties the geometry
 * and runs the AllocCylinder that reads the fields. That one and the overloads with explicit
 * arguments end in the same family of shared builders with the same kObjectTwin. Write then puts
 * the polygons and surfaces that are present into the element model.
 */
#include "objects/primitives/CylObj.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "objects/primitives/PrimObjFields.h"
#include "tools/legacy/PrimObj.h"
#include "tools/sketch/CircTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(CylObj)

namespace {

// The order here is the field index: the parent table supplies 0 to 2, so "CirT" is 3 and "Pan" is
// 8, as the enum in the header says. A row moved or inserted without the enum makes each lookup
// after it read the wrong tag.
constexpr FieldDesc kCylObjFields[] = {
    SubField<CircTool>("CirT"),
    EnumField<ec_CylPrim>("Prim", 0),
    IntField("Sides", 4),
    DblField<DistCell>("Offset", 0.1),
    IntField("ShowDim", 0),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// Trees up to 5.5103 kept the panel as a cell of the retired panel class
// and the output kind of the older tool: read and dropped (the parent's
// name, retired in 5.5, is the base's).
constexpr LegacyDesc kCylObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
    {EnumField<ec_PolysType>("PolygonsNurbs", -1), 5.5103, 0, nullptr},
};

// The cylinder object's twin of the cylinder builders.
constexpr PrimTwin kObjectTwin{0.0, nullptr, true};

}  // namespace

constinit const FieldTable CylObj::kFields{&BoolObj::kFields, kCylObjFields, kCylObjLegacy};

CylObj::CylObj() { AllocTagsOf(kFields); }

CylObj::~CylObj() = default;

// The circle is looked up in its field on each call, not cached, and callers here test the result
// for null before using it.
CircTool* CylObj::CirT() const { return PrimFieldValue<CircTool>(this, kCirT); }
NumPanel* CylObj::PanelM() { return PrimFieldValue<NumPanel>(this, kPan); }
const BTool* CylObj::Tool() const { return CirT(); }
BTool* CylObj::ToolM() { return CirT(); }

void CylObj::Refresh() {
  // A clean object keeps its geometry, so repeated calls cost nothing. Code that needs a rebuild
  // must mark the object dirty first.
  if (!IsDirty()) return;
  BoolObj::Refresh();
  // The boolean base leaves the refresh to its objects: without the fields'
  // refresh the dirty mark would stay and every later Refresh build again.
  GObj::Refresh();
  // The reset comes before the build because AllocCylinder can return without building. The object
  // is then empty and does not go on showing the previous shape.
  ResetGeom();
  AllocCylinder();
}

void CylObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  const Tag* showDim = PrimFieldTag(this, kShowDim);
  // A missing "ShowDim" tag counts as off, the same as a stored 0.
  if (CircTool* circ = CirT()) circ->DrawHelpers(vp, true, showDim && showDim->Int() != 0);
}

void CylObj::IniObj() {
  BoolObj::IniObj();
  Opt* opt = g_opt.Obj();
  Tag* cyl = PrimOptionTag(opt, "Cyl");
  const struct {
    int field;
    const char* option;
  } links[] = {{kPrim, "Prim"}, {kSides, "Sides"}, {kOffset, "Offset"}};
  // A pair is linked only when both the object's field and the option of that name exist;
  // otherwise the field keeps its own value.
  for (const auto& l : links)
    if (Tag* t = PrimFieldTag(this, l.field), *o = PrimSetField(cyl, l.option); t && o) t->ConnectOptRecur(*o);
  PrimConnectUv(UV(), opt);

  if (CircTool* circ = CirT()) {
    if (Tag* mode = PrimSetField(cyl, "Mode")) circ->IniMode(*mode, true);
    Tag* prim = PrimOptionTag(opt, "Prim");
    // Depth type and depth come from the option set "Prim", not from "Cyl", while the circle's
    // mode above comes from "Cyl".
    if (Tag* t = PrimFieldTag(circ, CsTool::kDepthType), *o = PrimSetField(prim, "DepthType"); t && o) t->ConnectOptRecur(*o);
    if (Tag* t = PrimFieldTag(circ, CsTool::kDepth), *o = PrimSetField(prim, "Depth"); t && o) t->ConnectOptRecur(*o);
    if (Tag* fix = PrimOptionTag(opt, "Fix")) circ->IniFix(*fix);
  }

  if (NumPanel* panel = PanelM()) {
    // The roots tie this panel to this object and its circle, so that controls declared once on
    // the static panel can find the fields of each object they are filled into.
    PrimAddToolRoots(*panel, *this, CirT(), opt);
    panel->Ini_DynNumPan_from_StatNumPan(CylObj_GetNumPanel());
  }
}

void CylObj::AllocCylinder() {
  const CircTool* circ = CirT();
  const Tag* prim = PrimFieldTag(this, kPrim);
  const Tag* sides = PrimFieldTag(this, kSides);
  const auto* offset = PrimFieldValue<DblCell>(this, kOffset);
  // All four fields are needed. If one is missing nothing is built, and after the reset in Refresh
  // the geometry stays empty.
  if (!circ || !prim || !sides || !offset) return;
  st_UV_OPTIONS uv;
  FillUvOptions(uv);
  // The stored depth counts only for depth type 1. With type 0 and a depth of 5 the builder gets 0
  // and makes a flat outline; with type 1 and a depth of 2 it gets 2.
  const double depth = circ->TagInt(CsTool::kDepthType) == 1 ? circ->Depth() : 0.0;
  const double rB = circ->RadiusB();
  // Radius B goes in by address, so the local has to live until the builder returns.
  AllocCylinderGeom(*this, kObjectTwin, 0, prim->Int(), circ->Mode(), circ->RadiusA(), &rB, depth, offset->value,
                    sides->Int(), -1, nullptr, uv);
}

void CylObj::AllocCylinder(const ec_PolysType& type, const ec_CylPrim& prim, const ec_TCirMode& mode, double rA,
                           const double* rB, double H, double offset, int sides, int colour, const char* mapName,
                           st_UV_OPTIONS& uv) {
  // No field is read or changed here, so a shape built this way lasts only until the next Refresh
  // of a dirty object, which builds from the fields again.
  AllocCylinderGeom(*this, kObjectTwin, type.Int(), prim.Int(), mode.Int(), rA, rB, H, offset, sides, colour, mapName,
                    uv);
}

void CylObj::AllocCylinderInto(GObj& obj, int type, int prim, int mode, double rA, const double* rB, double H,
                               double offset, int sides, int colour, const char* mapName, st_UV_OPTIONS& uv) {
  AllocCylinderGeom(obj, kObjectTwin, type, prim, mode, rA, rB, H, offset, sides, colour, mapName, uv);
}

void CylObj::AllocCylinderPolys(const ec_CylPrim& prim, const ec_TCirMode& mode, double rA, const double* rB,
                                double H, double offset, int sides, const char* mapName, st_UV_OPTIONS& uv) {
  // Needs the polygon container to exist already; without it the call does nothing.
  if (Polys* geom = polys.Obj())
    AllocCylinderPolysGeom(*geom, kObjectTwin, prim.Int(), mode.Int(), rA, rB, H, offset, sides, mapName, uv);
}

void CylObj::AllocCylinderNurbs(const ec_CylPrim& prim, const ec_TCirMode& mode, double rA, const double* rB,
                                double H, double offset) {
  AllocCylinderNurbsGeom(*this, kObjectTwin, prim.Int(), mode.Int(), rA, rB, H, offset);
}

void CylObj::Write() {
  // Nothing here refreshes first, so the element model gets whatever the last build left. The
  // base's Write runs even without a polygon container.
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  GObj::Write();
}
