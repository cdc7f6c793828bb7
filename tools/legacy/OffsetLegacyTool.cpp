/*
 * Runs the legacy offset of curves and polygon edges as an interactive tool. Activate_OffsetLegacy
 * fills the callback table, most callbacks pass straight to the shared sketch and legacy helpers,
 * and a build goes through OffsetBody. The build reads the layer into the snap, turns the
 * selection into zones of the SegTool, exports these as distances and edge handles, then writes
 * the results and removes their sources through the record's LwElements. Panel settings live in
 * the global options, except the distance, which the tool holds.
 */
#include "tools/legacy/OffsetLegacyTool.h"

#include <cmath>
#include <memory>

#include "bridge/LwElements.h"
#include "geometry/curves/CGroups.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "options/OptLeg.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/SegZone.h"
#include "tools/legacy/HndParam.h"
#include "tools/legacy/SMesh.h"
#include "tools/snap/CSnap.h"

// Starts null; PanelOffset hands its current value to LegacyMakePanel on each call.
const st_LWXPanelFuncs* xpanfOffset = nullptr;

namespace {

// The position is the stored OffsetLegMode: 0 is single, 1 is double. OffsetBody tests for 1, so
// the order matters.
const char* const kOffsetModeChoices[] = {"single", "double", nullptr};

// Each id here needs its case in GetOffset and in SetOffset. The row of zeros closes the table.
const LegacyControl kOffsetControls[] = {
    {kOffsetCtlMode, "Mode", "iChoice", "integer", kOffsetModeChoices, nullptr, false},
    {kOffsetCtlDist, "Offset <shift>", "distance", "distance", nullptr, nullptr, false},
    {kOffsetCtlApprox, "Approximation", "iBoolean", "integer", nullptr, nullptr, false},
    {kOffsetCtlTol, "Offset Tolerance", "distance", "distance", nullptr, nullptr, true},
    {kOffsetCtlShowHnd, "Show Handles", "iBoolean", "integer", nullptr, nullptr, false},
    {kOffsetCtlShowDist, "Show Distance", "iBoolean", "integer", nullptr, nullptr, false},
    {0, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};

st_OffsetData* Rec(void* instance) { return static_cast<st_OffsetData*>(instance); }

// The order matters: SegTool is built on *r.snap, so the snap must exist first. When it can't be
// made, the function returns false without making a tool.
bool SetupOffset(st_OffsetData& r) {
  r.inElems = std::make_unique<LwElements>();
  if (!SketchMakeSnap(r)) return false;
  r.tool = std::make_unique<SegTool>(*r.snap);
  return true;
}

// The layer read again when it changed: curves and polygons, the polygons
// as flat surfaces (which stand for them and name their host polygons),
// and the selection's curve segments and surface edges as the tool's zones.
void ReadLayer(st_OffsetData& r, st_MeshEditOp* op) {
  if (!LegacyReadLayer(r, op, 0, 0, 0) || !r.snap->polys.Obj()) return;
  CSnap& obj = *r.snap;
  obj.ResetGeom();
  obj.Alloc(true, false, true, false, false, false);
  Polys& p = *obj.polys;
  // The flat surfaces are made from the polygons, so this has to run before the polygon lists are
  // emptied. After that the surfaces alone carry the shapes, and edges are picked from them.
  p.PolysToFSurf(nullptr);
  p.pols.Reset();
  p.uvMaps.Reset();
  p.polTopo.pntPol.Reset();
  Container<GeomPick<double>> picks;
  obj.CalcSelCurSegPics(picks);
  obj.CalcSelSurfEdgPics(picks);
  // Added to the zones there are: a zone keeps its distance over re-reads.
  SegTool& tool = *r.Tool();
  tool.strokeMode = ZoneStroke_Add;
  tool.ProcessingPicksToZones(picks);
  tool.strokeMode = ZoneStroke_Idle;
}

// An empty list never reaches LwElements::Remove.
void RemoveElems(LwElements& elems, const DynamicArray<int>& gone) {
  DynamicArray<int> list = gone;
  if (list.count > 0) elems.Remove(list);
}

// Distances that are all zero leave the layer untouched. One nonzero entry of either sign is
// enough to go on: {0, 0} returns, {0, -0.2} offsets.
void OffsetCurves(st_OffsetData& r, DynamicArray<double>& dist, OffsetMode mode, double approx, double tol) {
  bool any = false;
  for (const double d : dist) any = any || d != 0;
  if (!any) return;
  LwElements& elems = *r.inElems;
  Curs& curves = r.snap->curs;
  // Without a scene there is no view to ask, so the axis falls back to value 2.
  const e_PAxis axis = lw_scene.Obj() ? lw_scene->event.PAxis() : static_cast<e_PAxis>(2);
  CGroups groups;
  groups.set = &curves;
  groups.AllocOffset(dist, axis, tol);
  Curs out;
  DynamicArray<int> kept;
  groups.MassOffset(out, &kept, mode, true, dist, approx, tol);
  // The new curves are written before their sources are removed, the same order as in
  // OffsetPolygons.
  elems.WriteCurs(out.curs, *out.pnts, nullptr);
  DynamicArray<int> gone;
  // The entries of kept are indices into the source curves, and these curves' host elements are
  // the ones removed. An index out of range or an empty slot is skipped.
  for (const int k : kept)
    if (k >= 0 && k < curves.curs.count && curves.curs.items[k]) gone.Add(curves.curs.items[k]->srcElem, 4);
  RemoveElems(elems, gone);
}

// Works on the surfaces ReadLayer made, whose indices must stay unchanged until the host elements
// are looked up at the end. Nothing is written when no handle reaches an edge of the mesh.
void OffsetPolygons(st_OffsetData& r, Container<HndParam>& handles, OffsetMode mode, double approx, double tol) {
  if (handles.count == 0 || !r.snap->polys.Obj()) return;
  LwElements& elems = *r.inElems;
  Polys& model = *r.snap->polys;
  SMesh mesh(&r.snap->curs, model);
  DynamicArray<int> touched;
  mesh.AllocFromEdges(touched, handles);
  if (touched.count == 0) return;
  Polys out(elems);
  mesh.Offset(out, mode, approx, tol);
  // Only the polygons the offset rebuilt are replaced: one whose offset
  // gave nothing (no plane, a collapsed island, an outline that does not
  // close) stays in the layer as it was.
  DynamicArray<int> replaced;
  // Asked only after Offset, because the answer depends on which polygons it managed to rebuild.
  mesh.ExportReplacedSurfI(replaced);
  // Reverses the conversion done on reading, so flat results go back as polygons through
  // WritePolys; WriteSurfaces then writes what out.surfs holds.
  out.FSurfToPolys();
  // What replaces goes in before what it replaces goes out: the host keeps
  // a removed point only while a polygon still uses it.
  elems.WritePolys(out.pols, out.uvMaps, nullptr);
  elems.WriteSurfaces(out.surfs, out.pnts);
  DynamicArray<int> gone;
  // A replaced index counts in model.surfs, while the host knows the polygon by elemI, so it is
  // translated here.
  for (const int s : replaced)
    if (const Surf<double>* f = model.surfs.items[s]) gone.Add(f->elemI, replaced.count);
  RemoveElems(elems, gone);
}

// Without an edit operation this only refreshes the layer and the zones. With one, the edit is
// ended through done even when there was nothing to offset.
void OffsetBody(st_OffsetData& r, st_MeshEditOp* op) {
  if (!r.inElems || !r.snap || !r.tool || !options.Obj()) return;
  ReadLayer(r, op);
  if (op && lw_wrap.Obj()) {
    const double tol = LegacyModelTol();
    DynamicArray<int> segIds;
    DynamicArray<double> dist;
    Container<HndParam> handles;
    if (r.Tool()->ExportOffsetParam(segIds, dist, handles, tol)) {
      // In signed mode the sign of a distance picks the side that moves: 0.3 moves one side of the
      // edge, -0.3 the other. In both mode each side moves by 0.3 for either sign.
      const OffsetMode mode = options->OffsetLegMode == 1 ? OffsetMode_Both : OffsetMode_Signed;
      // Zero stands for no approximation: with the switch off, a stored tolerance of 0.001 is
      // passed on as 0.
      const double approx = options->OffsetLegApprox ? options->OffsetLegTol : 0;
      // Must come before both writers, and is reached only when the zones gave something to
      // offset.
      r.inElems->BuildBegin(*lw_wrap);
      OffsetCurves(r, dist, mode, approx, tol);
      OffsetPolygons(r, handles, mode, approx, tol);
    }
  }
  // The build ends the edit itself; the host then clears the selection.
  if (op && op->done) op->done(op->state, EDERR_NONE, 1);
}

}  // namespace

// The unchecked cast holds because SetupOffset puts a SegTool in tool; storing another type there
// would break it. An empty tool gives null.
SegTool* st_OffsetData::Tool() const { return static_cast<SegTool*>(tool.get()); }

int Activate_OffsetLegacy(int version, GlobalFunc* global, void* local, void*) {
  // Value-initialised, so an entry not assigned below stays null.
  SketchTable t{};
  t.tool.done = &DoneOffset;
  t.tool.draw = &DrawOffset;
  t.tool.help = &HelpOffset;
  t.tool.dirty = &DirtyOffset;
  t.tool.count = &CountOffset;
  t.tool.handle = &HandleOffset;
  t.tool.adjust = &AdjustOffset;
  t.tool.down = &DownOffset;
  t.tool.up = &UpOffset;
  t.tool.event = &EventOffset;
  t.tool.panel = &PanelOffset;
  t.build = &BuildOffset;
  t.test = &TestOffset;
  t.end = &EndOffset;
  t.needsTool = true;
  return LegacyActivate<st_OffsetData, &SetupOffset>(version, global, local, t);
}

void DoneOffset(void* instance) { SketchDone(instance); }
const char* HelpOffset(void* instance, st_LWToolEvent* event) { return SketchHelp(instance, event); }
int CountOffset(void* instance, st_LWToolEvent* event) { return SketchCount(instance, event); }
int HandleOffset(void* instance, st_LWToolEvent* event, int index, double position[3]) {
  return SketchHandle(instance, event, index, position);
}
int AdjustOffset(void* instance, st_LWToolEvent* event, int index) { return LegacyAdjust(instance, event, index); }
int DirtyOffset(void* instance) { return SketchDirtyCb(instance); }
void EventOffset(void* instance, int code) { SketchEvent(instance, code); }
int TestOffset(void* instance) { return SketchTest(instance); }
int DownOffset(void* instance, st_LWToolEvent* event) { return LegacyDown(instance, event); }
void UpOffset(void* instance, st_LWToolEvent* event) { LegacyUp(instance, event); }

// An exception must not reach the host. SketchDrawEnd stands after the try so that it runs even
// when drawing throws, and by then the viewport is already destroyed.
void DrawOffset(void* instance, st_LWWireDrawAccess* access) {
  st_OffsetData* r = Rec(instance);
  if (!r) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    const bool values = options.Obj() && options->OffsetLegShowDist != 0;
    if (r->tool) r->tool->Draw(vp, true, values);
  } catch (...) {
  }
  SketchDrawEnd(*r);
}

st_LWXPanel* PanelOffset(void* instance) {
  // Built once on the first call and shared by all instances; what differs between them comes from
  // the record.
  static const LegacyForm form(kOffsetControls);
  st_OffsetData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    return LegacyMakePanel(xpanfOffset, *r, form, &GetOffset, &SetOffset);
  } catch (...) {
    return nullptr;
  }
}

// Returns the address of the live setting, not a copy. A setting that depends on a switch gives
// null while the switch is off: the tolerance without approximation, the distance display without
// handles.
void* GetOffset(void* instance, unsigned long cid) {
  st_OffsetData* r = Rec(instance);
  if (!r || !options.Obj()) return nullptr;
  OptLeg& o = *options;
  switch (cid) {
    case kOffsetCtlMode:
      return &o.OffsetLegMode;
    case kOffsetCtlDist:
      return r->tool ? r->Tool()->ValueP() : nullptr;
    case kOffsetCtlApprox:
      return &o.OffsetLegApprox;
    case kOffsetCtlTol:
      return o.OffsetLegApprox ? &o.OffsetLegTol : nullptr;
    case kOffsetCtlShowHnd:
      return &o.OffsetLegShowHnd;
    case kOffsetCtlShowDist:
      return o.OffsetLegShowHnd ? &o.OffsetLegShowDist : nullptr;
    default:
      return nullptr;
  }
}

// A value that can't be converted returns XPSET_NOTHING before anything is stored, so the old
// setting survives.
int SetOffset(void* instance, unsigned long cid, void* value) {
  st_OffsetData* r = Rec(instance);
  if (!r || !options.Obj()) return XPSET_NOTHING;
  OptLeg& o = *options;
  int i = 0;
  double d = 0;
  switch (cid) {
    case kOffsetCtlMode:
      if (!LegacyInt(value, i)) return XPSET_NOTHING;
      o.OffsetLegMode = LegacyFold(i, 2);
      break;
    case kOffsetCtlDist:
      // The distance needs a tool to hold it, so without one the value is refused.
      if (!LegacyDbl(value, d) || !r->tool) return XPSET_NOTHING;
      r->Tool()->SetValues(d);
      break;
    case kOffsetCtlApprox:
    case kOffsetCtlShowHnd:
    case kOffsetCtlShowDist:
      // The three switches keep the integer as given: 5 is stored as 5 and counts as on, since the
      // readers test for nonzero.
      if (!LegacyInt(value, i)) return XPSET_NOTHING;
      (cid == kOffsetCtlApprox ? o.OffsetLegApprox : cid == kOffsetCtlShowHnd ? o.OffsetLegShowHnd
                                                                              : o.OffsetLegShowDist) = i;
      break;
    case kOffsetCtlTol:
      if (!LegacySetOffsetTol(o.OffsetLegTol, value)) return XPSET_NOTHING;
      break;
    default:
      return XPSET_NOTHING;
  }
  // Reached only after a setting was accepted; refused values skip this step.
  return LegacySetDone(*r);
}

const char* BuildOffset(void* instance, st_MeshEditOp* op) {
  return LegacyBuildCb<st_OffsetData, &OffsetBody>(instance, op);
}

// The integer argument is ignored, so the tool ends the same way for every value. Exceptions stop
// here, as in DrawOffset.
void EndOffset(void* instance, int) {
  st_OffsetData* r = Rec(instance);
  if (!r) return;
  try {
    LegacyEnd(*r);
  } catch (...) {
  }
}
