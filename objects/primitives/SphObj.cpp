/*
 * Keeps a sphere's geometry in step with its circle input and its fields. Refresh lets the bases
 * refresh a dirty object, empties the geometry and calls the AllocSph without arguments, which
 * reads the fields and hands them to the sphere builder. The overloads with arguments skip the
 * fields and take the sizes from the caller, but fill the same polys with the same twin settings.
 * IniObj ties the fields, the circle and the panel to the options.
 */
#include "objects/primitives/SphObj.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "objects/primitives/PrimObjFields.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "tools/legacy/PrimObj.h"
#include "tools/sketch/CircTool.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(SphObj)

namespace {

// The order must match the field indices in SphObj.h: three inherited fields come first, so "CirT"
// is 3 and "Pan" is 6. Moving a row without the enum makes the look-ups by position find the wrong
// field.
constexpr FieldDesc kSphObjFields[] = {
    SubField<CircTool>("CirT"),
    IntField("Sides", 4),
    IntField("ShowRad", 0),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// Trees up to 5.5103 kept the panel as a cell of the retired panel class
// and the output kind of the older tool: read and dropped (the parent's
// name, retired in 5.5, is the base's).
constexpr LegacyDesc kSphObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
    {EnumField<ec_PolysType>("PolygonsNurbs", -1), 5.5103, 0, nullptr},
};

// The sphere object's twin of the sphere builders.
constexpr PrimTwin kObjectTwin{0.0, nullptr, true};

}  // namespace

// constinit makes the compiler refuse a table that would need run-time initialisation, so the
// table does not depend on the start-up order of other files.
constinit const FieldTable SphObj::kFields{&BoolObj::kFields, kSphObjFields, kSphObjLegacy};

SphObj::SphObj() { AllocTagsOf(kFields); }

SphObj::~SphObj() = default;

CircTool* SphObj::CirT() const { return PrimFieldValue<CircTool>(this, kCirT); }
NumPanel* SphObj::PanelM() { return PrimFieldValue<NumPanel>(this, kPan); }
const BTool* SphObj::Tool() const { return CirT(); }
BTool* SphObj::ToolM() { return CirT(); }

void SphObj::Refresh() {
  if (!IsDirty()) return;
  BoolObj::Refresh();
  // The boolean base leaves the refresh to its objects: without the fields'
  // refresh the dirty mark would stay and every later Refresh build again.
  GObj::Refresh();
  // The reset comes before AllocSph can fail, so a circle that is no longer complete leaves an
  // empty object and not the previous sphere.
  ResetGeom();
  AllocSph();
}

void SphObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  const Tag* showRad = PrimFieldTag(this, kShowRad);
  if (CircTool* circ = CirT()) circ->DrawHelpers(vp, true, showRad && showRad->Int() != 0);
}

void SphObj::IniObj() {
  BoolObj::IniObj();
  // Without options opt is null: the look-ups below then find nothing and the links made here are
  // skipped, while the panel still gets its remaining roots.
  Opt* opt = g_opt.Obj();
  Tag* sph = PrimOptionTag(opt, "Sph");
  const struct {
    int field;
    const char* option;
  } links[] = {{kSides, "Sides"}, {kShowRad, "ShowRad"}};
  for (const auto& l : links)
    if (Tag* t = PrimFieldTag(this, l.field), *o = PrimSetField(sph, l.option); t && o) t->ConnectOptRecur(*o);
  PrimConnectUv(UV(), opt);
  if (CircTool* circ = CirT()) {
    if (Tag* mode = PrimSetField(sph, "Mode")) circ->IniMode(*mode, true);
    if (Tag* fix = PrimOptionTag(opt, "Fix")) circ->IniFix(*fix);
  }
  if (NumPanel* panel = PanelM()) {
    PrimAddToolRoots(*panel, *this, CirT(), opt);
    panel->Ini_DynNumPan_from_StatNumPan(SphObj_GetNumPanel());
  }
}

bool SphObj::AllocSph() {
  CircTool* circ = CirT();
  const Tag* sides = PrimFieldTag(this, kSides);
  Polys* geom = polys.Obj();
  if (!circ || !sides || !geom || !circ->IsPhased()) return false;
  st_UV_OPTIONS uv;
  FillUvOptions(uv);
  // A local is needed because the builder takes radius B by address. It is passed in every mode
  // and the builder decides on its use: mode 0 with radii 2 and 5 and depth 0 gives a half-size of
  // 2 on each axis.
  const double rB = circ->RadiusB();
  AllocSphereGeom(*geom, kObjectTwin, 0, circ->Mode(), circ->RadiusA(), &rB, circ->Depth(), sides->Int(), -1,
                  nullptr, uv);
  return true;
}

void SphObj::AllocSph(const ec_PolysType& type, const ec_TCirMode& mode, double rA, const double* rB, double depth,
                      int sides, int colour, const char* mapName, st_UV_OPTIONS& uv) {
  if (Polys* geom = polys.Obj())
    AllocSphereGeom(*geom, kObjectTwin, type.Int(), mode.Int(), rA, rB, depth, sides, colour, mapName, uv);
}

void SphObj::AllocSphPolys(const ec_TCirMode& mode, double rA, const double* rB, double depth, int sides,
                           const char* mapName, st_UV_OPTIONS& uv) {
  if (Polys* geom = polys.Obj())
    AllocSpherePolysGeom(*geom, kObjectTwin, mode.Int(), rA, rB, depth, sides, mapName, uv);
}

// The last parameter, the number of sides, is accepted but has no effect on the surfaces.
void SphObj::AllocSphNurbs(const ec_TCirMode& mode, double rA, const double* rB, double depth, int) {
  if (Polys* geom = polys.Obj()) AllocSphereNurbsGeom(*geom, kObjectTwin, mode.Int(), rA, rB, depth);
}

void SphObj::Write() {
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  // The base write runs even when there is no polys object to copy into the model.
  GObj::Write();
}
