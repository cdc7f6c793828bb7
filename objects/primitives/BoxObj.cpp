/*
 * Builds a box or pyramid over a rectangle from the object's own fields, and ties those fields to
 * the options root. The constructor allocates the fields from the tables below, and IniObj then
 * links them to the options and sets up the panel. Refresh rebuilds the polygon set when something
 * changed, and Write hands that set to the element model without building. The builders share one
 * twin constant and the common box geometry functions; they differ in where the sizes come from
 * and in the output kind.
 */
#include "objects/primitives/BoxObj.h"

#include <cstring>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "objects/base/FieldLinks.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/primitives/BoxObjOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/legacy/PrimObj.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(BoxObj)

namespace {

// The order here fixes the field indices: the base contributes three fields, so "RecT" is 3 and
// "Pan" is 6, as the header's enum expects. Moving or inserting a row means changing that enum
// too.
constexpr FieldDesc kBoxObjFields[] = {
    SubField<RectTool>("RecT"),
    SubField<PopupRectToolSize>("Size"),
    SubField<BoxObjOpt>("Data"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// Trees up to 5.5103 kept the panel as a cell of the retired panel class,
// the output kind and tessellation of the older tool, and the primitive at
// the top level: the first three are read and dropped, the primitive goes
// on into "Data".
constexpr LegacyDesc kBoxObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
    {EnumField<ec_PolysType>("PolygonsNurbs", 0), 5.5103, 0, nullptr},
    {DblField<DistCell>("FreezeErr", 0.0), 5.5103, 0, nullptr},
    {EnumField<ec_BoxPrim>("Prim", 0), 5.5103, 2018.1,
     [](TagPath& p) {
       // The steps carry index -1 and a name, so the path is followed by name: from this object
       // into "Data", then to its "Prim".
       p.byName = true;
       p.AddItem(BoxObj::kCellSKey, -1, 0, "Data");
       p.AddItem(BoxObjOpt::kCellSKey, -1, 0, "Prim");
     }},
};

// The box object's twin of the box builders.
constexpr PrimTwin kObjectTwin{1e-10, nullptr, true};

// Gives null for a null cell, an index without a tag or a value of another class, so callers need
// a single test.
template <class V>
V* ValueOf(const HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

// Gives the tag itself rather than its value, as linking needs. The static cast is valid only
// because IsTag has confirmed the kind first.
Tag* TagOf(HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// Without an options root this gives null, and IniObj then skips the link in question instead of
// failing.
Tag* OptionTag(HCell* root, const char* name) {
  if (!root) return nullptr;
  int serial = 0;
  return TagOf(root, Opt::StatTagFind980(name, serial));
}

}  // namespace

// Constant initialised, so the table is complete before any dynamic initialiser can ask for it.
constinit const FieldTable BoxObj::kFields{&BoolObj::kFields, kBoxObjFields, kBoxObjLegacy};

BoxObj::BoxObj() { AllocTagsOf(kFields); }

BoxObj::~BoxObj() = default;

RectTool* BoxObj::RecT() const { return ValueOf<RectTool>(this, kRecT); }
PopupRectToolSize* BoxObj::Size() const { return ValueOf<PopupRectToolSize>(this, kSize); }
BoxObjOpt* BoxObj::Data() const { return ValueOf<BoxObjOpt>(this, kData); }
NumPanel* BoxObj::PanelM() { return ValueOf<NumPanel>(this, kPan); }
const BTool* BoxObj::Tool() const { return RecT(); }
BTool* BoxObj::ToolM() { return RecT(); }

void BoxObj::Refresh() {
  if (!IsDirty()) return;
  BoolObj::Refresh();
  // The boolean base leaves the refresh to its objects: without the fields'
  // refresh the dirty mark would stay and every later Refresh build again.
  GObj::Refresh();
  // The reset comes before the build so that a refused primitive leaves the object empty instead
  // of showing its previous shape.
  ResetGeom();
  AllocBox();
}

void BoxObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  RectTool* rect = RecT();
  const Tag* showDim = TagOf(Data(), kShowDim);
  if (rect) rect->DrawHelpers(vp, true, showDim && showDim->Int() != 0);
}

void BoxObj::IniObj() {
  BoolObj::IniObj();
  Opt* opt = g_opt.Obj();
  Tag* data = TagOf(this, kData);
  Tag* size = TagOf(this, kSize);
  // A link needs both ends: when either tag is missing, the field is left as it is.
  if (Tag* o = OptionTag(opt, "Box"); data && o) data->ConnectOptRecur(*o);
  if (Tag* o = OptionTag(opt, "RectSize"); size && o) size->ConnectOptRecur(*o);
  UVOpt* uv = UV();
  Tag* primUv = OptionTag(opt, "PrimUV");
  auto* primUvCell = primUv ? dynamic_cast<HCell*>(primUv->GetM()) : nullptr;
  if (uv && primUvCell) ConnectFieldsByName(*uv, *primUvCell);

  if (RectTool* rect = RecT()) {
    if (Tag* mode = TagOf(Data(), kMode)) rect->IniModeSize(*mode, true);
    if (size) rect->SetSize(*size);
    Tag* prim = OptionTag(opt, "Prim");
    auto* primCell = prim ? dynamic_cast<HCell*>(prim->GetM()) : nullptr;
    const auto primField = [&](const char* name) {
      return primCell ? TagOf(primCell, primCell->FindTag(name)) : nullptr;
    };
    // The rectangle tool holds depth type, depth and orientation itself, so these three are linked
    // one by one, unlike mode and size, which live in this object's "Data" and "Size".
    if (Tag* t = TagOf(rect, CsTool::kDepthType), *o = primField("DepthType"); t && o) t->ConnectOptRecur(*o);
    if (Tag* t = TagOf(rect, CsTool::kDepth), *o = primField("Depth"); t && o) t->ConnectOptRecur(*o);
    Tag* box = OptionTag(opt, "Box");
    // This index is the one within the box options; the target below uses the tool's own index of
    // the same name.
    Tag* orient = box ? TagOf(dynamic_cast<HCell*>(box->GetM()), kOrientHV) : nullptr;
    if (Tag* t = TagOf(rect, CsTool::kOrientHV); t && orient) t->ConnectOptRecur(*orient);
    rect->IniDefBut();
    if (Tag* fix = OptionTag(opt, "Fix")) rect->IniFix(*fix);
  }

  if (NumPanel* panel = PanelM()) {
    // The object is added without a condition, because the panel's paths start at it; the work
    // plane and the options are added only when they exist.
    panel->AddTagsRootPath(*this, e_RootPathMode_Own);
    if (RectTool* rect = RecT(); rect && rect->WorkUcs()) panel->AddTagsRootPath(*rect->WorkUcs(), e_RootPathMode_Own);
    if (opt) panel->AddTagsRootPath(*opt, e_RootPathMode_Shared);
    panel->Ini_DynNumPan_from_StatNumPan(BoxObj_GetNumPanel());
  }
}

bool BoxObj::AllocBox() {
  const BoxObjOpt* data = Data();
  auto* prim = data ? ValueOf<ec_BoxPrim>(data, kPrim) : nullptr;
  // Taken as unsigned, -1 becomes the largest unsigned value and fails together with 2 and 3. The
  // return comes before any building, so false never leaves a partial shape.
  if (!prim || static_cast<unsigned>(prim->Int()) > 1u) return false;
  st_UV_OPTIONS uv;
  FillUvOptions(uv);
  const RectTool* rect = RecT();
  // In 2D the stored depth is ignored: a box of type 0 and depth 5 is built with depth 0, as one
  // polygon of 4 points, while type 1 gives 8 points and 6 polygons.
  const double depth = rect && rect->TagInt(CsTool::kDepthType) == 1 ? rect->Depth() : 0.0;
  const auto* size = Size();
  // A missing size field reads as 0, which the builder refuses, so the result is no geometry.
  const auto dim = [&](int i) {
    const auto* d = size ? ValueOf<DblCell>(size, i) : nullptr;
    return d ? d->value : 0.0;
  };
  if (Polys* geom = polys.Obj())
    AllocBoxGeom(*geom, kObjectTwin, 0, prim->Int(), dim(RectToolSize::kX), dim(RectToolSize::kY), depth, -1, nullptr,
                 uv);
  // True says that the primitive was accepted, not that polygons exist: a width of 0 also gets
  // here.
  return true;
}

// Unlike Refresh, this and the builders below do not call ResetGeom themselves; that lets NURBS
// patches be added beside polygons already built.
void BoxObj::AllocBox(const ec_PolysType& type, const ec_BoxPrim& prim, double w, double h, double d, int colour,
                      const char* mapName, st_UV_OPTIONS& uv) {
  if (Polys* geom = polys.Obj()) AllocBoxInto(*geom, type.Int(), prim.Int(), w, h, d, colour, mapName, uv);
}

void BoxObj::AllocBoxInto(Polys& geom, int type, int prim, double w, double h, double d, int colour,
                          const char* mapName, st_UV_OPTIONS& uv) {
  AllocBoxGeom(geom, kObjectTwin, type, prim, w, h, d, colour, mapName, uv);
}

void BoxObj::AllocBoxPolys(const ec_BoxPrim& prim, double w, double h, double d, int colour, const char* mapName,
                           st_UV_OPTIONS& uv) {
  if (Polys* geom = polys.Obj()) AllocBoxPolysGeom(*geom, kObjectTwin, prim.Int(), w, h, d, colour, mapName, uv);
}

void BoxObj::AllocBoxNurbs(const ec_BoxPrim& prim, double w, double h, double d, int colour) {
  if (Polys* geom = polys.Obj()) AllocBoxNurbsGeom(*geom, kObjectTwin, prim.Int(), w, h, d, colour);
}

// Uses the set as it stands, so a changed object must be refreshed before this call or its earlier
// shape is written.
void BoxObj::Write() {
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  GObj::Write();
}
