/*
 * Connects a rectangle drawn in the viewport to planar UV mapping of mesh polygons, through the
 * host's draw, panel, build and end callbacks. Activation runs Setup, which ties a RectTool to the
 * stored options. Control changes go through SetOwn, which stores a value, refreshes the tool
 * where needed and finishes in Done. A build runs Map, which reads the mesh, chooses polygons,
 * maps them in a local Polys and writes the mapped ones back. Map leaves its outlines in
 * m_draw_pol for the next draw, and both Map and the drawing take their UV frame from UvFrame,
 * which first needs a usable size and live options.
 */
#include "tools/uv/RectangleUVTool.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "geometry/surfaces/GeomPick.h"
#include "host/ModuleGlobals.h"
#include "host/SurfaceQueries.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/WrapPick.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/modify/UtilFrame.h"
#include "tools/sketch/RectSizePopup.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"
#include "tools/uv/RectUVUtil.h"

// The wrap over the snapping object, made anew whenever the mesh is read.
SObject<LwWrap> rectuv_node;
// Emptied near the start of Map and filled by AddOutline, so it describes the latest build and not
// the current options.
Container<VectorArray<Vec3<double>, double>> m_draw_pol;

namespace {

// The panel and the size its popup lists.
st_LWXPanel* rectUvPanel = nullptr;
const st_LWXPanelFuncs* rectUvXpanf = nullptr;
// Pointed at the "Size" cell when the panel is made; the two popup callbacks read their presets
// through it.
SSlave<RectToolSize> rectuv_sizeSL;

// The UV tiles drawn around the rectangle: corners -15 to 14 steps away.
constexpr int kTileFrom = -15;
// Inclusive, so each direction has 30 steps and the drawing puts down 30 x 30 = 900 points.
constexpr int kTileTo = 14;
// The outlines' and the rectangle's colours; the tile corners' brush.
constexpr e_Col kRectColour = 0;
constexpr e_Col kMappedColour = 1;
constexpr e_BrushSize kTileBrush = 0;

// The order is the stored "UvMode" number: 0 is "Polygon", 1 "Plane", 2 "Proj". The null ends the
// list, and the three entries match the 3 passed to LegacyFold.
const char* const kMapModeChoices[] = {"Polygon", "Plane", "Proj", nullptr};
const char* const kRectModeChoices[] = {"Center", "Corner", "Rotate", nullptr};

// An unchecked cast: a null instance stays null, so each callback tests the result before using
// it.
st_RectangleUVData* Rec(void* instance) { return static_cast<st_RectangleUVData*>(instance); }

Tag* RectUV(const char* name) { return UtilOptMemberTag("RectUV", name); }
Tag* UtilUV(const char* name) { return UtilOptMemberTag("UtilUV", name); }

RectToolSize* SizeCell(Tag* t) { return t ? dynamic_cast<RectToolSize*>(t->GetM()) : nullptr; }
RectToolSize* UvSize() { return SizeCell(RectUV("Size")); }

// Reads pass marked as false and go through GetM; writes pass true and go through GetDirt. A
// missing size, tag or cell of another type gives null, which the callers test.
DblCell* SizeSide(RectToolSize* size, int side, bool marked) {
  BTag* t = size ? size->TagAt(side) : nullptr;
  return t ? dynamic_cast<DblCell*>(marked ? t->GetDirt() : t->GetM()) : nullptr;
}
// A missing cell counts as a side of 0 instead of an error.
double UvSide(int side) {
  const DblCell* d = SizeSide(UvSize(), side, false);
  return d ? d->value : 0.0;
}

DblCell* Dbl(Tag* t, bool marked) { return t ? dynamic_cast<DblCell*>(marked ? t->GetDirt() : t->GetM()) : nullptr; }
BoolCell* Bool(Tag* t, bool marked) { return t ? dynamic_cast<BoolCell*>(marked ? t->GetDirt() : t->GetM()) : nullptr; }
// Accepts an option held either as a BoolCell or as a plain integer; the integer is looked at only
// when the cell is no BoolCell.
bool BoolOf(Tag* t) {
  const BoolCell* b = Bool(t, false);
  return b ? b->value : TagIntOf(t) != 0;
}

// The number as stored, not folded: Map folds it again before use, while GetRectangleUV compares
// it directly with the mode constants.
int MapMode() { return TagIntOf(RectUV("UvMode")); }

// Both sides of the UV size above the working tolerance (a side that is
// not a number is not).
bool UvSizeUsable() {
  const double m = SketchTolerance();
  return UvSide(RectToolSize::kX) > m && UvSide(RectToolSize::kY) > m;
}

// The planar frame: from the rectangle's starting corner, one UV step
// along each side.
PlanarUVCS<double> UvFrame(RectTool& tool) {
  // A reference into the shared options, not a copy. Each call overwrites Active, SizeU and SizeV
  // there, and Map later hands the same struct to MapPlanar, so the frame and the mapping use the
  // same size. Callers must check options.Obj() first.
  st_UV_OPTIONS& legacy = options->UvToolsUv;
  legacy.Active = 1;
  legacy.SizeU = UvSide(RectToolSize::kX);
  legacy.SizeV = UvSide(RectToolSize::kY);
  PlanarUVCS<double> frame;
  tool.CalcUvCSys(frame, legacy, nullptr);
  return frame;
}

void AddOutline(const VectorArray<Vec3<double>, double>& outline) {
  // The outline is copied to the heap because it has to outlive the build and be there for later
  // draws. The item pointer is assigned back from the call's result.
  m_draw_pol.items = MoveItemToCont(m_draw_pol.items, m_draw_pol.count, m_draw_pol.capacity,
                                    new VectorArray<Vec3<double>, double>(outline), 8);
}

// Returns false when the snapping object or one of the four option tags cannot be had. The tool is
// created only after those checks, so a failed setup leaves r.tool unset.
bool Setup(st_RectangleUVData& r) {
  r.inElems = std::make_unique<LwElements>();
  if (!SketchMakeSnap(r)) return false;
  Tag* mode = RectUV("RectMode");
  Tag* fix = RectUV("Fix");
  Tag* orient = RectUV("OrientHV");
  // The same choice as in SetLinked: linked, the rectangle takes its size from the UV size,
  // otherwise from the sketch rectangle's. It is made here too so that a stored "Linked" holds
  // from the start.
  Tag* size = TagIntOf(RectUV("Linked")) ? RectUV("Size") : SketchOptField("RectSize");
  if (!mode || !fix || !orient || !size) return false;
  auto* tool = new RectTool;
  // The record owns the tool from here on; the raw pointer only keeps the RectTool type for the
  // calls below.
  r.tool.reset(tool);
  tool->IniModeSize(*mode, false);
  tool->IniFix(*fix);
  tool->SetSize(*size);
  // IsTag is tested before the static_cast, since TagAt gives a BTag that need not be a Tag.
  if (BTag* hv = tool->TagAt(CsTool::kOrientHV); hv && hv->IsTag()) static_cast<Tag*>(hv)->ConnectOptRecur(*orient);
  if (CsArea* area = tool->Area())
    if (auto* enabled = dynamic_cast<Tag*>(area->TagAt(CsArea::kEnabled)))
      if (int* p = enabled->IntDirt()) *p = 1;
  return true;
}

// Reads the host mesh again when it changed; otherwise the mirror takes
// this build's edit for its writes.
void ReadMesh(st_RectangleUVData& r, st_MeshEditOp* op) {
  if (!SketchMeshChanged(r, op)) {
    SketchUseEdit(r, op);
    return;
  }
  // Cleared before reading, so the request for a new read is used up by this one.
  r.readNext = false;
  // The order matters: the mirror is filled from the host first, then the snapping object builds
  // its topology, and the wrap is made over the result.
  r.inElems->AddLwMesh(1, 0, 0, op);
  r.snap->AllocObjectTopo(true);
  if (lw_scene.Obj()) rectuv_node = new LwWrap(*lw_scene, *r.snap);
}

// Works in two stages. Up to the test for an empty mapped list, only the local Polys, the options
// and the drawn outlines change; after it, polygons are removed and rewritten through op. A
// refusal in the first stage therefore loses no polygon.
void Map(st_RectangleUVData& r, st_MeshEditOp* op) {
  if (!op || !r.inElems || !r.snap || !options.Obj()) return;
  // Read before the rectangle is tested, so a build without a rectangle still brings the snapping
  // object up to date for the drag that follows.
  ReadMesh(r, op);
  // Emptied before the refusals below, so a build that maps nothing does not leave an earlier
  // build's outlines on screen.
  m_draw_pol.Reset();
  RectTool& tool = r.Tool();
  const Polys* src = r.snap->polys.Obj();
  const Ucs* ucs = tool.WorkUcs();
  if (!UvSizeUsable() || !tool.IsPhased() || !src || src->pols.count == 0 || !ucs || !lw_wrap.Obj()) return;
  LwElements& e = *r.inElems;
  e.BuildBegin(*lw_wrap);
  // A Polys of this build's own: the target map is added and filled here, not in the snapping
  // object's map list.
  Polys polys(*src, false, nullptr);

  // The polygon the work plane was picked on, and the in-plane tolerance.
  RectUvChoice choice;
  // Folding keeps the type in 0 to 2 whatever number was stored: 4 becomes 1 and -1 becomes 2.
  choice.type = LegacyFold(MapMode(), 3);
  // Practically exact. It stays in force when the work plane was not picked on a polygon, as there
  // is then no size to take a percentage of.
  choice.tol = 1e-10;
  if (ucs->IsPickPol() && ucs->pick->gpick.Obj()) {
    const int p = ucs->pick->gpick->ItemI();
    // The pick holds a polygon index that may not fit the mesh just read, so its range and the
    // entry are checked before it is used.
    if (p >= 0 && p < polys.pols.count && polys.pols.items[p]) {
      choice.picked = p;
      VectorArray<Vec3<double>, double> outline;
      polys.pols.items[p]->ExportPolPntChain(outline);
      Vec3<double> lo, hi;
      for (int k = 0; k < outline.count; ++k) {
        const Vec3<double>& q = outline.items[k];
        // The first point seeds both bounds. Starting from a fixed value such as the origin would
        // stretch the box of a polygon lying far from it.
        lo = k == 0 ? q : Vec3<double>(std::fmin(lo.x, q.x), std::fmin(lo.y, q.y), std::fmin(lo.z, q.z));
        hi = k == 0 ? q : Vec3<double>(std::fmax(hi.x, q.x), std::fmax(hi.y, q.y), std::fmax(hi.z, q.z));
      }
      const DblCell* perc = Dbl(RectUV("DistPerc"), false);
      // The tolerance scales with the picked polygon's bounding box diagonal: a 3 x 4 rectangle
      // has a diagonal of 5, so a threshold of 0.02 gives 5 * 0.02 = 0.1. Without the option cell
      // the share is 0.01.
      choice.tol = (hi - lo).Len() * (perc ? perc->value : 0.01);
    }
  }
  const DblCell* angle = Dbl(RectUV("Angle"), false);
  // Without the cell the choice keeps the angle it was constructed with.
  if (angle) choice.angle = angle->value;
  choice.back = BoolOf(RectUV("Back"));

  // Null while "Apply" is off, which the surface step at the end takes as leaving surfaces alone.
  const char* surface = BoolOf(UtilUV("Apply")) ? get_active_surface_name() : nullptr;

  // The target map: the active one when the mesh has it, else "1" (found
  // when there is one, so a second build writes the same map).
  const char* active = get_active_UVmap_name();
  const bool has = active && *active && polys.uvMaps.FindMap(active) >= 0;
  auto& map = polys.uvMaps.AddEmptyMapDefer(has ? active : "1", polys.pols.count);
  // A map that was found still holds its old values, so it is emptied and then given blank entries
  // for the polygons before MapPlanar fills them.
  map.values.Reset();
  map.pols.Reset();
  map.AddEmptyUVPolys(polys);

  PlanarUVCS<double> frame = UvFrame(tool);
  // A frame with an infinite or NaN part would spread into the UV values. Leaving here comes
  // before any polygon is removed.
  if (!frame.origin.IsFinite() || !frame.pu.IsFinite() || !frame.pv.IsFinite()) return;
  const st_UV_OPTIONS& legacy = options->UvToolsUv;
  DynamicArray<int> mapped;
  // Called by RectUvChoose for a chosen polygon, with its index in polys. If MapPlanar fails, the
  // polygon enters neither the list nor the outlines, so it is not removed below and stays as it
  // was.
  auto mapOne = [&](int j, VectorArray<Vec3<double>, double>& outline) {
    frame.pol = j;
    if (!map.MapPlanar(frame, polys, legacy)) return;
    mapped.Add(j, 8);
    AddOutline(outline);
  };
  const CSys<double> world;
  RectUvChoose(polys, world, ucs->csys, choice, mapOne);
  if (mapped.count == 0) return;

  // Only the polygons go: every point of a mapped polygon is a corner of its
  // rewrite (removing the points no other input polygon uses, as the
  // mirror's Remove does, would leave the rewrite without its corners).
  for (int k = 0; k < mapped.count; ++k) {
    // At this point elemI is an index into inPolIds, the host ids of the polygons as read. It has
    // to be used before WritePolys, after which the same field is looked up in outPolIds.
    const int elem = polys.pols.items[mapped[k]]->elemI;
    if (elem >= 0 && elem < e.inPolIds.count && e.inPolIds.items[elem] && op->remPoly)
      op->remPoly(op->state, e.inPolIds.items[elem]);
  }
  // Passing the mapped list limits the writing to the polygons just removed; the others were never
  // taken out of the mesh.
  e.WritePolys(polys.pols, polys.uvMaps, &mapped);
  if (surface && *surface && op->polSurf) {
    for (int k = 0; k < mapped.count; ++k) {
      // Read again because elemI now leads to the new polygon in outPolIds, and the surface must
      // go to that one, its predecessor having been removed.
      const int out = polys.pols.items[mapped[k]]->elemI;
      if (out >= 0 && out < e.outPolIds.count && e.outPolIds.items[out])
        op->polSurf(op->state, e.outPolIds.items[out], surface);
    }
  }
}

// ------------------------------------------------------------------ panel

void RefreshView() {
  if (rectUvXpanf && rectUvXpanf->viewRefresh && rectUvPanel) rectUvXpanf->viewRefresh(rectUvPanel);
}

// The common end of every successful change: the callers store the value first, then return this
// answer to the host.
int Done(st_RectangleUVData& r) {
  const int answer = SketchSetDone(r);
  RefreshView();
  return answer;
}

// A finite value of at least 0, or null.
const double* Distance(const void* value) {
  // Zero is accepted, so a size of 0 can be stored; UvSizeUsable then keeps it from mapping.
  // Infinity is refused along with NaN. The result points into the caller's value, so it is good
  // only during the call.
  const auto* v = static_cast<const double*>(value);
  return std::isfinite(*v) && *v >= 0.0 ? v : nullptr;
}

int SetLinked(st_RectangleUVData& r, int v) {
  // The switch is stored before the tool is given its new size tag, so that SetSide, which reads
  // "Linked" again, writes to the size the rectangle uses.
  if (!SketchStoreInt(RectUV("Linked"), SketchSwitch(v))) return XPSET_NOTHING;
  RectTool& tool = r.Tool();
  Tag* size = v ? RectUV("Size") : SketchOptField("RectSize");
  if (!size) return XPSET_NOTHING;
  tool.SetSize(*size);
  if (v)
    if (BTag* m = tool.TagAt(RectTool::kMode)) m->Dirty();
  tool.Refresh();
  return Done(r);
}

int SetSide(st_RectangleUVData& r, int side, const void* value) {
  // Tested before a cell is asked for with marked set, so a refused number does not touch the
  // option.
  const double* v = Distance(value);
  if (!v) return XPSET_NOTHING;
  RectTool& tool = r.Tool();
  // Linked, the tool's own size is "RectUV" "Size": written through it so
  // that the rectangle follows at once.
  DblCell* d = TagIntOf(RectUV("Linked")) ? SizeSide(tool.SizeDirtSynap(), side, true) : SizeSide(UvSize(), side, true);
  if (!d) return XPSET_NOTHING;
  d->value = *v;
  tool.Refresh();
  return Done(r);
}

int SetOwn(st_RectangleUVData& r, unsigned long id, void* value) {
  RectTool& tool = r.Tool();
  // Read only for the integer controls: the others carry doubles.
  const int iv = id == kRectUvCtlPlaneTol || id == kRectUvCtlAngle || id == kRectUvCtlSizeU || id == kRectUvCtlSizeV
                     ? 0
                     : *static_cast<const int*>(value);
  switch (id) {
    case kRectUvCtlApply: {
      BoolCell* b = Bool(UtilUV("Apply"), true);
      if (!b) return XPSET_NOTHING;
      b->value = iv != 0;
      return Done(r);
    }
    case kRectUvCtlSurface:
      return LegacySetSurface(value) ? Done(r) : XPSET_NOTHING;
    case kRectUvCtlMapMode:
      return SketchStoreInt(RectUV("UvMode"), LegacyFold(iv, 3)) ? Done(r) : XPSET_NOTHING;
    case kRectUvCtlPlaneTol:
    case kRectUvCtlAngle: {
      const double* v = Distance(value);
      DblCell* d = Dbl(RectUV(id == kRectUvCtlAngle ? "Angle" : "DistPerc"), true);
      if (!v || !d) return XPSET_NOTHING;
      d->value = *v;
      return Done(r);
    }
    case kRectUvCtlBack: {
      BoolCell* b = Bool(RectUV("Back"), true);
      if (!b) return XPSET_NOTHING;
      b->value = iv != 0;
      return Done(r);
    }
    case kRectUvCtlRectMode:
      // The tool changes its own mode, which Setup tied to the "RectMode" option, so nothing is
      // stored separately here.
      tool.ChangeMode(LegacyFold(iv, 3));
      return Done(r);
    case kRectUvCtlLinked:
      return SetLinked(r, iv);
    case kRectUvCtlPreset: {
      RectToolSize* size = UvSize();
      auto* popup = size ? dynamic_cast<PopupCellManager*>(size->PopupManagerM()) : nullptr;
      if (!popup) return XPSET_NOTHING;
      popup->ChangePopupI(iv);
      // The preset went into the UV size through its popup manager and not through the tool, so
      // the tool's size is marked by hand before the refresh.
      if (BTag* t = tool.TagAt(RectTool::kSize)) t->Dirty();
      tool.Refresh();
      return Done(r);
    }
    case kRectUvCtlSizeU:
      return SetSide(r, RectToolSize::kX, value);
    case kRectUvCtlSizeV:
      return SetSide(r, RectToolSize::kY, value);
    case kRectUvCtlFix: {
      // Written through the tool's own tag, the one GetRectangleUV reads for this control.
      auto* fix = dynamic_cast<Tag*>(tool.TagAt(BTool::kFix));
      if (!fix || !SketchStoreInt(fix, SketchSwitch(iv))) return XPSET_NOTHING;
      return Done(r);
    }
    case kRectUvCtlShowDim:
      return SketchStoreInt(RectUV("ShowDim"), SketchSwitch(iv)) ? Done(r) : XPSET_NOTHING;
    default:
      return XPSET_NOTHING;
  }
}

const SketchCallbacks kRectangleUVCallbacks = {&DrawRectangleUV, &PanelRectangleUV, &BuildRectangleUV,
                                               &EndRectangleUV};

}  // namespace

// The cast is unchecked and holds because Setup stores a RectTool. Without a tool there is nothing
// to refer to, hence the r->tool tests in the callbacks.
RectTool& st_RectangleUVData::Tool() const { return static_cast<RectTool&>(*tool); }

int Activate_q_RectangleUVTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_RectangleUVData, &Setup>(version, global, local, kRectangleUVCallbacks);
}

void DrawRectangleUV(void* instance, st_LWWireDrawAccess* access) {
  st_RectangleUVData* r = Rec(instance);
  if (!r || !r->tool) return;
  try {
    LwViewport vp;
    // Paired with SketchDrawEnd after the catch: an exception in between ends the drawing early
    // but does not skip the closing call or reach the host.
    SketchDrawBegin(*r, vp, access);
    RectTool& tool = r->Tool();
    tool.Draw(vp, true, false);
    tool.DrawHelpers(vp, false, TagIntOf(RectUV("ShowDim")) != 0);
    VectorArray<Vec3<double>, double> corners;
    // The remainder closes the loop: with 4 corners, k = 3 joins corner 3 to corner 0.
    if (tool.CalcRectangle(corners))
      for (int k = 0; k < corners.count; ++k)
        vp.DRAW_LINE(corners.items[k], corners.items[(k + 1) % corners.count], kRectColour);
    const Polys* polys = r->snap ? r->snap->polys.Obj() : nullptr;
    // options and the size are tested first because UvFrame writes into the options and takes its
    // steps from the size.
    if (tool.IsPhased() && options.Obj() && UvSizeUsable() && polys && polys->pols.count > 0) {
      const PlanarUVCS<double> f = UvFrame(tool);
      // pu and pv are points one UV step from the origin, so subtracting it gives the step
      // vectors. With the origin at x = 1 and a step of 0.5, i = -15 lands at x = -6.5 and i = 14
      // at x = 8.
      const Vec3<double> u = f.pu - f.origin, v = f.pv - f.origin;
      for (int i = kTileFrom; i <= kTileTo; ++i)
        for (int k = kTileFrom; k <= kTileTo; ++k) vp.DRAW_PNT(f.origin + u * i + v * k, kTileBrush, kMappedColour);
    }
    // The outlines outlast the rectangle in m_draw_pol, so they are hidden here once the tool has
    // none.
    if (tool.IsPhased())
      for (int i = 0; i < m_draw_pol.count; ++i) {
        const VectorArray<Vec3<double>, double>* o = m_draw_pol.items[i];
        for (int k = 0; o && k < o->count; ++k) vp.DRAW_LINE(o->items[k], o->items[(k + 1) % o->count], kMappedColour);
      }
  } catch (...) {
  }
  SketchDrawEnd(*r);
}

const char* BuildRectangleUV(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_RectangleUVData, &Map>(instance, op);
}

// The int, called keep in the header, is not used: both ways of ending take the same path.
void EndRectangleUV(void* instance, int) {
  st_RectangleUVData* r = Rec(instance);
  if (!r) return;
  try {
    SketchEndObj(*r, nullptr);
  } catch (...) {
  }
}

st_LWXPanel* PanelRectangleUV(void* instance) {
  st_RectangleUVData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    // Assigned only when the "Size" cell is another object than the one followed. It must be done
    // before the panel exists, since the popup callbacks list from this observer.
    if (rectuv_sizeSL.Obj() != UvSize()) rectuv_sizeSL = UvSize();
    static const st_LWXPanelControl kControls[] = {
        {kRectUvCtlApply, "Apply Surface", "iBoolean"},
        {kRectUvCtlSurface, "Surface", "iPopChoice"},
        {kRectUvCtlMapMode, "Mapping Mode", "iChoice"},
        {kRectUvCtlPlaneTol, "Plane Thresh", "percent"},
        {kRectUvCtlAngle, "Project Angle", "angle"},
        {kRectUvCtlBack, "Back Projection", "iBoolean"},
        {kRectUvCtlRectMode, "Rect Mode", "iChoice"},
        {kRectUvCtlLinked, "Rect UV Linked", "iBoolean"},
        {kRectUvCtlPreset, "Size Preset", "iPopChoice"},
        {kRectUvCtlSizeU, "Size U", "distance"},
        {kRectUvCtlSizeV, "Size V", "distance"},
        {kRectUvCtlFix, "Fix", "iBoolean"},
        {kRectUvCtlShowDim, "Show Dimension", "iBoolean"},
        {0, nullptr, nullptr},
    };
    // Repeats the control ids with the type of the value exchanged. "integer" rows travel as int
    // and the other four as double, so a type changed here must also change in SetOwn's list of
    // double controls and in GetRectangleUV.
    static const st_LWXPanelDataDesc kData[] = {
        {kRectUvCtlApply, "Apply Surface", "integer"},
        {kRectUvCtlSurface, "Surface", "integer"},
        {kRectUvCtlMapMode, "Mapping Mode", "integer"},
        {kRectUvCtlPlaneTol, "Plane Thresh", "percent"},
        {kRectUvCtlAngle, "Project Angle", "angle"},
        {kRectUvCtlBack, "Back Projection", "integer"},
        {kRectUvCtlRectMode, "Rect Mode", "integer"},
        {kRectUvCtlLinked, "Rect UV Linked", "integer"},
        {kRectUvCtlPreset, "Size Preset", "integer"},
        {kRectUvCtlSizeU, "Size U", "distance"},
        {kRectUvCtlSizeV, "Size V", "distance"},
        {kRectUvCtlFix, "Fix", "integer"},
        {kRectUvCtlShowDim, "Show Dimension", "integer"},
        {0, nullptr, nullptr},
    };
    // A flat sequence in which each code is followed by its own arguments, so order and count
    // matter; the last zero ends it. The minimum of 0 on the four number controls agrees with
    // Distance, which refuses negatives again when a value arrives.
    const LWXPanelHint hints[] = {
        SketchHintN(XPH_STRING_LIST), SketchHintN(kRectUvCtlMapMode), SketchHintP(kMapModeChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kRectUvCtlRectMode), SketchHintP(kRectModeChoices),
        SketchHintN(0),
        SketchHintN(XPH_MIN), SketchHintN(kRectUvCtlPlaneTol), SketchHintN(0),
        SketchHintN(XPH_MIN), SketchHintN(kRectUvCtlAngle), SketchHintN(0),
        SketchHintN(XPH_MIN), SketchHintN(kRectUvCtlSizeU), SketchHintN(0),
        SketchHintN(XPH_MIN), SketchHintN(kRectUvCtlSizeV), SketchHintN(0),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kRectUvCtlSurface), SketchHintFn(&get_surfcount),
        SketchHintFn(&get_surfname),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kRectUvCtlPreset), SketchHintFn(&rectUVsize_popupcount),
        SketchHintFn(&rectUVsize_popupname),
        SketchHintN(XPH_DIVIDER), SketchHintN(kRectUvCtlSurface), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kRectUvCtlBack), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kRectUvCtlFix), SketchHintN(0),
        SketchHintN(0),
    };
    const SketchPanelDesc desc{kControls, kData, &GetRectangleUV, &SetRectangleUV, hints, 0};
    // Kept so that RefreshView can redraw this panel after a change.
    rectUvPanel = SketchMakePanel(rectUvXpanf, *r, desc);
    return rectUvPanel;
  } catch (...) {
    return nullptr;
  }
}

void* GetRectangleUV(void* instance, unsigned long id) {
  st_RectangleUVData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    RectTool& tool = r->Tool();
    const auto integer = [r](int v) {
      // The host gets a pointer into the record, not a value of its own, so the next integer read
      // overwrites it. The double below works the same way with getDouble.
      r->getInt = v;
      return static_cast<void*>(&r->getInt);
    };
    const auto number = [r](const DblCell* d) -> void* {
      if (!d) return nullptr;
      r->getDouble = d->value;
      return &r->getDouble;
    };
    const int mode = MapMode();
    switch (id) {
      case kRectUvCtlApply:
        return integer(BoolOf(UtilUV("Apply")) ? 1 : 0);
      case kRectUvCtlSurface:
        return BoolOf(UtilUV("Apply")) ? LegacyGetSurface(*r) : nullptr;
      case kRectUvCtlMapMode:
        return integer(mode);
      case kRectUvCtlPlaneTol:
        return mode == RectUVUtil::kModePlane ? number(Dbl(RectUV("DistPerc"), false)) : nullptr;
      case kRectUvCtlAngle:
        return mode == RectUVUtil::kModeProject ? number(Dbl(RectUV("Angle"), false)) : nullptr;
      case kRectUvCtlBack:
        return mode == RectUVUtil::kModeProject ? integer(BoolOf(RectUV("Back")) ? 1 : 0) : nullptr;
      case kRectUvCtlRectMode:
        return integer(tool.Mode());
      case kRectUvCtlLinked:
        return integer(TagIntOf(RectUV("Linked")));
      case kRectUvCtlPreset:
        // Choosing a preset is an action that changes the sizes; no chosen index is kept, so there
        // is none to report.
        return integer(-1);
      case kRectUvCtlSizeU:
        // The UV size is shown whether or not the rectangle is linked to it; the sketch
        // rectangle's own size does not appear here.
        return number(SizeSide(UvSize(), RectToolSize::kX, false));
      case kRectUvCtlSizeV:
        return number(SizeSide(UvSize(), RectToolSize::kY, false));
      case kRectUvCtlFix:
        return integer(TagIntOf(tool.TagAt(BTool::kFix)));
      case kRectUvCtlShowDim:
        return integer(TagIntOf(RectUV("ShowDim")));
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

int SetRectangleUV(void* instance, unsigned long id, void* value) {
  st_RectangleUVData* r = Rec(instance);
  // The null test has to be here, because SetOwn reads through value before it looks at the
  // individual control.
  if (!r || !r->tool || !value) return XPSET_NOTHING;
  try {
    return SetOwn(*r, id, value);
  } catch (...) {
    return XPSET_NOTHING;
  }
}

// Count and names come from the same observer, so they describe one list. The data pointer is
// ignored.
int rectUVsize_popupcount(void*) { return SizePopupCount(rectuv_sizeSL.Obj()); }

const char* rectUVsize_popupname(void*, int i) { return SizePopupName(rectuv_sizeSL.Obj(), i); }

RectToolSize* RectUvSizeObserved() { return rectuv_sizeSL.Obj(); }
