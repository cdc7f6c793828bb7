/*
 * Sweeps a pipe along the chain of points held by a NetTool. The object adds the tool, the pipe
 * options and a panel to the fields of BoolObj, and IniObj connects them to the global options. A
 * change marks the object dirty; Refresh then rebuilds the geometry by exporting the path from the
 * tool and passing it with the options to the pipe builders. Write hands the resulting polygons
 * and surfaces to the element.
 */
#include "objects/primitives/PipeObj.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/VectorArray.h"
#include "objects/base/FieldLinks.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/primitives/PipeObjOpt.h"
#include "tools/framework/Scene.h"
#include "tools/framework/ValType.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(PipeObj)
ZARVO_CELL_CREATE(PipeObj_Close)
ZARVO_CELL_CREATE(PipeObj_DeleteLast)

namespace {

// The accessors reach these fields by number (kNetT, kPipe, kPan), so a new or moved entry must
// keep those constants in step.
constexpr FieldDesc kPipeObjFields[] = {
    SubField<NetTool>("NetT"),
    SubField<PipeObjOpt>("Pipe"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// Trees up to 5.5103 kept the panel as a cell of the retired panel class and
// an output kind the object never had a use for: both are read and dropped.
constexpr LegacyDesc kPipeObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
    {EnumField<ec_PolysType>("PolygonsNurbs", 0), 5.5103, 0, nullptr},
};

// Null for a missing cell, a missing field or a value of another type, so callers need just one
// test.
template <class V>
V* ValueOf(const HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

// IsTag guards the static_cast: a field of another kind gives null.
Tag* TagOf(HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

Tag* OptionTag(HCell* root, const char* name) {
  if (!root) return nullptr;
  int serial = 0;
  return TagOf(root, Opt::StatTagFind980(name, serial));
}

int IntOf(const HCell* cell, int index, int fallback = 0) {
  const BTag* t = cell ? cell->TagAt(index) : nullptr;
  const auto* tag = t && t->IsTag() ? static_cast<const Tag*>(t) : nullptr;
  return tag ? tag->Int() : fallback;
}

// A missing width or offset therefore reads as 0.0.
double DblOf(const HCell* cell, int index) {
  const auto* d = ValueOf<DblCell>(cell, index);
  return d ? d->value : 0.0;
}

}  // namespace

// Mode 2 makes the tool's values radii and mode 1 weights, matching the numbers of the "Rnd" and
// "Cur" buttons set up in IniObj. Any other mode, such as 0 for "Line", writes -1 to all three
// fields, skipping those that are missing.
void PipeApplyValueKind(NetTool& tool, int mode) {
  auto* vt = ValueOf<ValType>(&tool, NetTool::kToolValType);
  if (!vt) return;
  ec_ValAdjust adjust;
  *adjust.IntM() = 1;
  if (mode == 2) {
    vt->SetRadiusDirt(adjust);
  } else if (mode == 1) {
    vt->SetWeightDirt(adjust);
  } else {
    for (const int f : {ValType::kType, ValType::kAdjust, ValType::kRange})
      if (Tag* t = TagOf(vt, f))
        if (int* p = t->IntDirt()) *p = -1;
  }
}

// Linked to the table of BoolObj, so the inherited fields come with it. Being constinit, it is
// ready before any dynamic initialisation runs.
constinit const FieldTable PipeObj::kFields{&BoolObj::kFields, kPipeObjFields, kPipeObjLegacy};

PipeObj::PipeObj() { AllocTagsOf(kFields); }

PipeObj::~PipeObj() = default;

NetTool* PipeObj::NetT() const { return ValueOf<NetTool>(this, kNetT); }
PipeObjOpt* PipeObj::Pipe() const { return ValueOf<PipeObjOpt>(this, kPipe); }
NumPanel* PipeObj::PanelM() { return ValueOf<NumPanel>(this, kPan); }
const BTool* PipeObj::Tool() const { return NetT(); }
BTool* PipeObj::ToolM() { return NetT(); }

// Made anew at each call, so the threshold follows the tool's present state; -1 stands for no
// tool.
PrimTwin PipeObj::Twin() const {
  const NetTool* tool = NetT();
  return PrimTwin{1e-10, nullptr, true, tool ? tool->CalcThresh() : -1};
}

void PipeObj::DefaultTags() {
  // Last field first, then the inherited ones in the same order.
  for (int i = kPan; i >= kNetT; --i) TagDefault(i);
  BoolOptDefault();
  UVDefault();
  BoolObj::DefaultTags();
}

void PipeObj::Refresh() {
  if (!IsDirty()) return;
  // Has to come before the base refreshes, which clear the dirty marks: after them a change of
  // mode could no longer be seen. It also sets the kind of value before AllocPipe exports the
  // values.
  if (Tag* mode = TagOf(Pipe(), kMode); mode && mode->IsDirty()) {
    mode->Refresh();
    if (NetTool* tool = NetT()) PipeApplyValueKind(*tool, mode->Int());
  }
  BoolObj::Refresh();
  // The boolean base leaves the refresh to its objects: without the fields'
  // refresh the dirty mark would stay and every later Refresh build again.
  GObj::Refresh();
  // The reset comes first, so a path that has become too short doesn't leave the previous pipe in
  // place.
  ResetGeom();
  AllocPipe();
}

// Other messages are ignored, and the answer is empty in every case.
SSlave<Cell> PipeObj::Processing(const Cell& message) {
  if (NetTool* tool = NetT()) {
    if (message.CellSKey() == PipeObj_DeleteLast::kCellSKey)
      tool->DeleteLast();
    else if (message.CellSKey() == PipeObj_Close::kCellSKey)
      tool->Close();
  }
  return {};
}

void PipeObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  NetTool* tool = NetT();
  const PipeObjOpt* pipe = Pipe();
  if (!tool || !pipe) return;
  const int mode = IntOf(pipe, kMode);
  // Each mode obeys only its own switch: in mode 1 the weights show if kShowWght is set, whatever
  // kShowRad says, and mode 0 shows no values.
  const bool values = mode == 1 ? IntOf(pipe, kShowWght) != 0 : mode == 2 ? IntOf(pipe, kShowRad) != 0 : false;
  tool->DrawHelpers(vp, (scene.event.flags & 1) != 0, IntOf(pipe, kShowDist) != 0, IntOf(pipe, kShowAng) != 0,
                    values, IntOf(pipe, kShowId) != 0, true);
}

void PipeObj::IniObj() {
  BoolObj::IniObj();
  Opt* opt = g_opt.Obj();
  // Each connection is made only if both ends exist; a missing option leaves the object's own
  // field unconnected.
  if (Tag* mine = TagOf(this, kPipe), *o = OptionTag(opt, "Pipe"); mine && o) mine->ConnectOptRecur(*o);
  UVOpt* uv = UV();
  Tag* primUv = OptionTag(opt, "PrimUV");
  auto* primUvCell = primUv ? dynamic_cast<HCell*>(primUv->GetM()) : nullptr;
  if (uv && primUvCell) ConnectFieldsByName(*uv, *primUvCell);

  NetTool* tool = NetT();
  if (tool) {
    tool->IniMode(0);
    if (Tag* r = TagOf(tool, NetTool::kRadius), *o = OptionTag(opt, "PipeRadius"); r && o) r->ConnectOptRecur(*o);
    // All three buttons share this one tag and write 0, 1 or 2 to it. That marks it dirty, and
    // Refresh passes the new mode to PipeApplyValueKind.
    if (Tag* mode = TagOf(Pipe(), kMode)) {
      // Column 2, rows 1 to 3; the call takes the row first.
      tool->AddBToolButton(1, 2, BUTSIZE_S, BUTTYPE_CHOICE, 0, "Line", *mode);
      tool->AddBToolButton(2, 2, BUTSIZE_S, BUTTYPE_CHOICE, 1, "Cur", *mode);
      tool->AddBToolButton(3, 2, BUTSIZE_S, BUTTYPE_CHOICE, 2, "Rnd", *mode);
    }
  }

  if (NumPanel* panel = PanelM()) {
    // The roots are added before the panel is filled from its static description. The object, the
    // tool and its work plane go in as own roots, the global options as a shared one.
    panel->AddTagsRootPath(*this, e_RootPathMode_Own);
    if (tool) {
      panel->AddTagsRootPath(*tool, e_RootPathMode_Own);
      if (Ucs* ucs = tool->WorkUcs()) panel->AddTagsRootPath(*ucs, e_RootPathMode_Own);
    }
    if (opt) panel->AddTagsRootPath(*opt, e_RootPathMode_Shared);
    panel->Ini_DynNumPan_from_StatNumPan(PipeObj_GetNumPanel());
  }
}

// True means only that a sweep was tried; its outcome is in fault. With fewer than two points it
// returns false and PipeFault_FewPoints, but without a tool or options it returns false with the
// fault left at PipeFault_None.
bool PipeObj::AllocPipe(e_PipeFault* fault) {
  if (fault) *fault = PipeFault_None;
  NetTool* tool = NetT();
  const PipeObjOpt* pipe = Pipe();
  if (!tool || !pipe) return false;
  const int ofsMode = IntOf(pipe, kOfsMode);
  // A stored offset has no effect while kOfsMode is 0: with 0.3 stored, the path is exported with
  // 0.0.
  const double offset = ofsMode != 0 ? DblOf(pipe, kOffset) : 0.0;
  VectorArray<Vec3<double>, double> points;
  DynamicArray<double> values;
  VectorArray<Vec3<double>, double> normals;
  // Coincident clicks export as one point: no path either.
  if (!tool->ExportChainOffsetCS(points, values, normals, offset, ofsMode == 2) || points.count < 2) {
    if (fault) *fault = PipeFault_FewPoints;
    return false;
  }
  st_UV_OPTIONS uv;
  FillUvOptions(uv);
  // The tool's locked state decides whether the pipe is closed, and the tool supplies the
  // threshold as well.
  const e_PipeFault f = AllocPipe(0, IntOf(pipe, kShapeType), DblOf(pipe, kWidth), IntOf(pipe, kSides),
                                  IntOf(pipe, kMode), IntOf(pipe, kRailDiv), points, values,
                                  tool->TagInt(NetTool::kLocked) != 0, -1, nullptr, uv, tool->CalcThresh());
  if (fault) *fault = f;
  return true;
}

// Without a geometry object it reports PipeFault_Sweep, as do the two variants below.
e_PipeFault PipeObj::AllocPipe(int type, int shape, double width, int sides, int prim, int railDiv,
                               const VectorArray<Vec3<double>, double>& points, const DynamicArray<double>& values,
                               bool closed, int colour, const char* mapName, st_UV_OPTIONS& uv, double threshold) {
  Polys* geom = polys.Obj();
  if (!geom) return PipeFault_Sweep;
  return AllocPipeGeom(*geom, Twin(), type, shape, width, sides, prim, railDiv, points, values, closed, colour,
                       mapName, uv, threshold);
}

e_PipeFault PipeObj::AllocPipePolys(int shape, double width, int sides, int prim, int railDiv,
                                    const VectorArray<Vec3<double>, double>& points,
                                    const DynamicArray<double>& values, bool closed, const char* mapName,
                                    st_UV_OPTIONS& uv, double threshold) {
  Polys* geom = polys.Obj();
  if (!geom) return PipeFault_Sweep;
  return AllocPipePolysGeom(*geom, Twin(), shape, width, sides, prim, railDiv, points, values, closed, mapName, uv,
                            threshold);
}

// Takes no side count or UV options, and passes no twin on, unlike the polygon variant.
e_PipeFault PipeObj::AllocPipeNurbs(int shape, double width, int prim, int railDiv,
                                    const VectorArray<Vec3<double>, double>& points,
                                    const DynamicArray<double>& values, bool closed, double threshold) {
  Polys* geom = polys.Obj();
  if (!geom) return PipeFault_Sweep;
  return AllocPipeNurbsGeom(*geom, shape, width, prim, railDiv, points, values, closed, threshold);
}

// Polygons and surfaces are both handed over, whichever the build made. Without geometry only the
// base's Write runs.
void PipeObj::Write() {
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  GObj::Write();
}
