/*
 * Runs the interactive fence tool: a chain of points is edited, drawn with its helpers and built
 * into columns and panels, while a panel shows and changes the settings. SetupFence fills one
 * st_FenceData per activation, and the callbacks find it again from the instance pointer through
 * Rec. Settings live in the shared options, so SetFence stores them there and BuildBody reads them
 * at the next build. BuildBody exports the chain, closes and projects it if asked, lets a
 * temporary FenceObj lay it out in tool coordinates, then writes the result to the output mesh.
 * The library browsers reach the two shape libraries through glv, which PanelFence fills and the
 * record's destructor clears.
 */
#include "objects/railings/FenceTool.h"

#include <cmath>
#include <cstdint>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "foundation/math/VectorArray.h"
#include "foundation/sorting/SortArray.h"
#include "geometry/cuts/CRay.h"
#include "geometry/mesh/Polys.h"
#include "objects/railings/FenceObj.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sdk/XPanel.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/Shape3D.h"
#include "tools/sketch/LibPanelFuncs.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/CSnap.h"

namespace {

// Null until a panel has been made, so ButtonRecord and RefreshView test it before use.
const st_LWXPanelFuncs* fence_xpanf = nullptr;
// The panel of the live activation: "Fence" and "Column" refresh its view.
st_LWXPanel* fence_panel = nullptr;

// The position in this list is the value kept in ShapeInstances: 0 for polygons, 1 for instances.
// The null entry ends the list for the host.
const char* const kInstanceChoices[] = {"polygons", "instances", nullptr};

// The pointer is first cast back to SketchData, which is what the instance must have been passed
// as, and only then checked for the fence type. A null instance or a record of another tool gives
// null.
st_FenceData* Rec(void* instance) { return dynamic_cast<st_FenceData*>(static_cast<SketchData*>(instance)); }

// The host receives an address, so the value is parked in the record, which outlives the call. The
// next integer answer overwrites it, so it has to be read before that.
void* IntAnswer(SketchData& r, int v) {
  r.getInt = v;
  return &r.getInt;
}
// Uses a slot of its own, so an integer answer does not disturb a distance.
void* DblAnswer(SketchData& r, double v) {
  r.getDouble = v;
  return &r.getDouble;
}

// A step value of the options' "Fence" (0 step, 1 distance, 2 offset).
Tag* FenceStepTag(int index) {
  // Gives null when the options lack the field, when it holds no cell of the expected kind, or
  // when the entry at index is not a tag. Callers have to test the result.
  Tag* fence = SketchOptField("Fence");
  auto* cell = fence ? dynamic_cast<HCell*>(fence->GetM()) : nullptr;
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// The caller owns the library. The record is passed by address and belongs to the options, so it
// must stay in place as long as the library does. g_opt is used unchecked here; SetupFence tests
// it beforehand.
BShapeLibrary* MakeLibrary(st_FenceData& r, st_LIB_OPTIONS& record) {
  auto* lib = new CShapeLibrary;
  lib->IniElemRootPathNotify(r.inElems.get(), g_opt->Global().PresetPathText(), SSlave<Cell>());
  lib->records.Add(&record, 1);
  lib->ChangeLibIndex_LOCK(0, true);
  return lib;
}

// Returns false as soon as something the tool depends on is missing. The libraries come last
// because MakeLibrary needs g_opt and the record's input elements.
bool SetupFence(st_FenceData& r) {
  if (!options.Obj() || !g_opt.Obj()) return false;
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r)) return false;
  // The tool snaps with the same step tags that BuildBody later passes to AllocFence to be
  // written. The snapping thus follows the chosen shapes: a panel 1 long and a column 0.2 wide
  // give distance 1 and offset 0.2.
  Tag* step = FenceStepTag(0);
  Tag* dist = FenceStepTag(1);
  Tag* offset = FenceStepTag(2);
  if (!step || !dist || !offset) return false;
  auto* tool = new NetTool;
  // The record takes ownership before the tool is set up, so an exception in a later call cannot
  // leak it.
  r.tool.reset(tool);
  tool->IniMode(1);
  tool->SetStepSnap(*step, *dist, Vec2<int>(1, 2));
  tool->SetStepOffset(*offset);
  tool->IniStartEnd();
  tool->IniTangent();
  r.panelLib.reset(MakeLibrary(r, options->FenceLib[0]));
  r.columnLib.reset(MakeLibrary(r, options->FenceLib[1]));
  return true;
}

// The order is fixed by SketchCallbacks: draw, panel, build, end.
const SketchCallbacks kFenceCallbacks = {&DrawFence, &PanelFence, &BuildFence, &EndFence};

// A button click brings only the panel, so the record is asked for through the panel's data call.
// The control id is the one PanelFence also puts last in its panel description. Null means no
// functions, no panel or a record of another type.
st_FenceData* ButtonRecord(st_LWXPanel* panel) {
  if (!fence_xpanf || !fence_xpanf->getData || !panel) return nullptr;
  return Rec(fence_xpanf->getData(panel, kFenceCtlDeleteLast));
}

// The current shape of lib as a 3D shape; none when the part is off.
Shape3D* PartShape(BShapeLibrary* lib, bool on) {
  // A null result leaves the part out of the layout. AllocFence accepts that for either shape;
  // without a panel it sets the step distance to 0.
  return on && lib ? dynamic_cast<Shape3D*>(lib->ShapeMP()) : nullptr;
}

// Works in a fixed order: refresh the snap mirror, take over the edit, export the chain, lay out
// the fence, write it. The edit operation may be null, and then the mirror is not read again.
void BuildBody(st_FenceData& r, st_MeshEditOp* op) {
  // The snap mirror alone follows the layer: the fence is written anew.
  if (op && r.inElems && SketchMeshChanged(r, op)) {
    // The snap geometry and its topology were derived from the old mesh, so both are rebuilt after
    // the layer is read. Otherwise snapping and the terrain projection would use outdated
    // polygons.
    r.inElems->AddLwMesh(0, 0, SketchSnapLayerMode(), op);
    r.readNext = false;
    if (r.snap) {
      r.snap->ResetGeom();
      r.snap->AllocObjectTopo(false);
    }
  }
  SketchUseEdit(r, op);
  NetTool& tool = r.Tool();
  VectorArray<Vec4<double>, double> chain;
  SObject<VectorArray<Vec3<double>, double>> ends;
  CSys<double> cs;
  // Tested before BuildBegin, so a chain that cannot be exported, or a tool without a coordinate
  // system, writes nothing.
  if (!tool.ExportChainCS(chain, ends) || !tool.CalcToolCSys(cs)) return;
  Tag* dist = FenceStepTag(1);
  Tag* offset = FenceStepTag(2);
  if (!r.outElems || !lw_wrap.Obj() || !options.Obj() || !dist || !offset) return;
  r.outElems->BuildBegin(*lw_wrap);
  FenceObj fence(*r.outElems);
  Polys* out = fence.polys.Obj();
  if (!out) return;
  // A locked chain is closed by repeating its first point: four corners become five points and so
  // four segments. The point is copied first because Add may move the array's storage. AllocFence
  // sees that the ends coincide and puts no second column there.
  if (tool.TagInt(NetTool::kLocked) != 0 && chain.count > 0) {
    const Vec4<double> first = chain[0];
    chain.Add(first, chain.count + 1);
  }
  const OptLeg& o = *options;
  // Projection comes after closing, so the repeated point is moved just like the first and the two
  // still coincide. It comes before the layout, so columns and panels stand on the projected
  // points.
  if (o.FenceProject != 0 && r.snap && r.snap->polys.Obj())
    FenceProjectToTerrain(chain, cs, *r.snap->polys, SketchTolerance());
  Shape3D* column = PartShape(r.columnLib.get(), o.FenceColumn != 0);
  Shape3D* panel = PartShape(r.panelLib.get(), o.FenceFence != 0);
  // FenceDepth2 is the column height and FenceDepth1 the panel height, in that argument order; 0
  // keeps the shape's own height. The call also writes the step distance and offset back to the
  // options.
  fence.AllocFence(*dist, *offset, chain, ends, column, panel, o.FenceDepth2, o.FenceDepth1,
                   tool.TagInt(NetTool::kStart) != 0, tool.TagInt(NetTool::kEnd) != 0, o.FenceLastSegOnly != 0,
                   o.ShapeInstances != 0 ? 1 : 0);
  // The layout was made in the tool's coordinates, so it is moved into place by cs before anything
  // is written.
  out->TransfAuto(cs);
  out->Flip();
  // Polygons and instances are both written, but the layout fills one kind: with instances on, a
  // two-point fence has no polygons and three instance records, two columns and one panel run.
  r.outElems->WritePolys(out->pols, out->uvMaps, nullptr);
  r.outElems->WriteSurfaces(out->surfs, out->pnts);
  for (int i = 0; i < out->insts.count; ++i)
    if (out->insts.items[i]) r.outElems->WriteShpInst(*out->insts.items[i]);
  r.outElems->BuildEnd();
}

}  // namespace

st_FenceData::st_FenceData() = default;

// The body runs before the members are destroyed, so the library addresses can still be compared.
// Slots that point to some other library are left alone.
st_FenceData::~st_FenceData() {
  // The library panels' callbacks outlive the tool: they must find no
  // library rather than a freed one.
  if (glv.lib == panelLib.get() || glv.lib == columnLib.get()) glv.lib = nullptr;
  if (glv.lib2 == panelLib.get() || glv.lib2 == columnLib.get()) glv.lib2 = nullptr;
  fence_panel = nullptr;
}

// Requires that the record holds a tool and that it is a NetTool, which SetupFence makes it.
// DrawFence, GetFence and SetFence test the pointer before they call this.
NetTool& st_FenceData::Tool() const { return static_cast<NetTool&>(*tool); }

// Moves each point along the tool's K axis onto a cut with polys and stores it back in tool
// coordinates. Points are homogeneous: with standard axes at the origin, (4, 6, 0, 2) stands for
// (2, 3, 0), and a chosen cut at distance 4 makes it (4, 6, 8, 2).
void FenceProjectToTerrain(VectorArray<Vec4<double>, double>& chain, const CSys<double>& tool, Polys& polys,
                           double tol) {
  const Vec3<double> K = tool.K.Unit();
  for (int i = 0; i < chain.count; ++i) {
    Vec4<double>& p = chain[i];
    // The coordinates are divided by w below, so a point whose w is 0, infinite or not a number
    // keeps its place.
    if (!(p.w != 0) || !std::isfinite(p.w)) continue;
    const Vec3<double> q = tool.origin + tool.I * (p.x / p.w) + tool.J * (p.y / p.w) + tool.K * (p.z / p.w);
    CRay ray(q, tool.K);
    // A point whose ray meets no polygon also stays where it is, so a chain may run past the edge
    // of the terrain.
    if (ray.CutAxis(polys, tol) <= 0) continue;
    DynamicArray<double> at;
    for (int k = 0; k < ray.cuts.count; ++k) at.Add(ray.cuts[k].dist, ray.cuts.count);
    // The ray can cut several surfaces, and the last distance after sorting is the one used.
    SortArray(at.items, 0, at.count - 1);
    // The cut distance is applied along the unit axis, so the length of tool.K does not scale it.
    // Subtracting the origin leaves a vector to split along the axes.
    const Vec3<double> d = q + K * at[at.count - 1] - tool.origin;
    // The dot products undo the sum above as long as the axes are unit length and at right angles.
    // Multiplying by w restores the homogeneous form.
    p.x = d.Dot(tool.I) * p.w;
    p.y = d.Dot(tool.J) * p.w;
    p.z = d.Dot(tool.K) * p.w;
  }
}

// ------------------------------------------------------------ activation

int Activate_q_FenceTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_FenceData, &SetupFence>(version, global, local, kFenceCallbacks);
}

// --------------------------------------------------------------- drawing

void DrawFence(void* instance, st_LWWireDrawAccess* access) {
  // Exceptions are caught so that none reaches the host, and SketchDrawEnd stands after the catch
  // so that it runs even when drawing fails halfway.
  st_FenceData* r = Rec(instance);
  if (!r || !r->tool) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    NetTool& tool = r->Tool();
    tool.Draw(vp, true, false);
    // The lowest bit of the event flags is read as the shift key. With no scene, or no options,
    // the helper switches simply count as off.
    const bool shift = lw_scene.Obj() && (lw_scene->event.flags & 1) != 0;
    const bool dist = options.Obj() && options->FenceShowDist != 0;
    const bool angle = options.Obj() && options->FenceShowAngle != 0;
    tool.DrawHelpers(vp, shift, dist, angle, false, false, true);
    if (tool.IsPhased() && r->outElems && lw_wrap.Obj()) r->outElems->WriteMat(*lw_wrap);
  } catch (...) {
  }
  SketchDrawEnd(*r);
}

// ----------------------------------------------------------------- build

const char* BuildFence(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_FenceData, &BuildBody>(instance, op);
}

// Each part is tested because the record may be only partly filled. An exception skips the
// remaining steps but does not leave the callback.
void EndFence(void* instance, int) {
  st_FenceData* r = Rec(instance);
  if (!r) return;
  try {
    if (r->outElems) r->outElems->Reset(false);
    if (r->snap) r->snap->FreeSnapObj();
    if (r->inElems) r->inElems->Reset(false);
    SketchEndTool(*r);
    SketchEndCommon(*r);
  } catch (...) {
  }
}

// ----------------------------------------------------------------- panel

namespace {

// clang-format off
const st_LWXPanelControl kFenceControls[] = {
    {kFenceCtlInstances, "Shape Instances", "iChoice"},
    {kFenceCtlFence, "Fence", "iBoolean"},
    {kFenceCtlFenceDepth, "Depth", "distance"},
    {kFenceCtlFenceThumbs, "dThumbnail", "dThumbnail"},
    {kFenceCtlFenceShape, "Shape", "iPopChoice"},
    {kFenceCtlFenceLibrary, "Library", "iPopChoice"},
    {kFenceCtlFenceRows, "preview rows", "integer"},
    {kFenceCtlColumn, "Column", "iBoolean"},
    {kFenceCtlColumnDepth, "Depth", "distance"},
    {kFenceCtlColumnThumbs, "dThumbnail", "dThumbnail"},
    {kFenceCtlColumnShape, "Shape", "iPopChoice"},
    {kFenceCtlColumnLibrary, "Library", "iPopChoice"},
    {kFenceCtlColumnRows, "preview rows", "integer"},
    {kFenceCtlLocked, "Locked", "iBoolean"},
    {kFenceCtlAutoLock, "Auto Lock", "iBoolean"},
    {kFenceCtlClose, "Close", "vButton"},
    {kFenceCtlDeleteLast, "Delete last", "vButton"},
    {kFenceCtlIndex, "Point Index", "integer"},
    {kFenceCtlPosition, "Position", "distance3"},
    {kFenceCtlDistance, "Distance", "distance"},
    {kFenceCtlAngle, "Angle", "angle"},
    {kFenceCtlLastSeg, "Last segment only", "iBoolean"},
    {kFenceCtlProject, "Project to terrain", "iBoolean"},
    {kFenceCtlShowDist, "Show Distance", "iBoolean"},
    {kFenceCtlShowAngle, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};

// Lists the same ids in the same order as kFenceControls, but with the type of the value
// exchanged: switches and pop-ups are integers here, matching the int that GetFence returns and
// SetFence reads. A new control needs a row in both tables, ahead of the zero row that ends each.
const st_LWXPanelDataDesc kFenceData[] = {
    {kFenceCtlInstances, "Shape Instances", "integer"},
    {kFenceCtlFence, "Fence", "integer"},
    {kFenceCtlFenceDepth, "Depth", "distance"},
    {kFenceCtlFenceThumbs, "dThumbnail", "dThumbnail"},
    {kFenceCtlFenceShape, "Shape", "integer"},
    {kFenceCtlFenceLibrary, "Library", "integer"},
    {kFenceCtlFenceRows, "preview rows", "integer"},
    {kFenceCtlColumn, "Column", "integer"},
    {kFenceCtlColumnDepth, "Depth", "distance"},
    {kFenceCtlColumnThumbs, "dThumbnail", "dThumbnail"},
    {kFenceCtlColumnShape, "Shape", "integer"},
    {kFenceCtlColumnLibrary, "Library", "integer"},
    {kFenceCtlColumnRows, "preview rows", "integer"},
    {kFenceCtlLocked, "Locked", "integer"},
    {kFenceCtlAutoLock, "Auto Lock", "integer"},
    {kFenceCtlClose, "Close", "vButton"},
    {kFenceCtlDeleteLast, "Delete last", "vButton"},
    {kFenceCtlIndex, "Point Index", "integer"},
    {kFenceCtlPosition, "Position", "distance3"},
    {kFenceCtlDistance, "Distance", "distance"},
    {kFenceCtlAngle, "Angle", "angle"},
    {kFenceCtlLastSeg, "Last segment only", "integer"},
    {kFenceCtlProject, "Project to terrain", "integer"},
    {kFenceCtlShowDist, "Show Distance", "integer"},
    {kFenceCtlShowAngle, "Show Angle", "integer"},
    {0, nullptr, nullptr},
};
// clang-format on

// The library controls of one part: its library, whether the part is on.
struct FencePart {
  // Not owned, the record keeps it; may be null.
  BShapeLibrary* lib;
  bool on;
};

// Any id other than the three column ones is taken as the panel's, so only the six library
// controls may be passed. The options must exist, which GetFence and SetFence have checked.
FencePart PartOf(st_FenceData& r, unsigned long cid) {
  const bool column = cid == kFenceCtlColumnShape || cid == kFenceCtlColumnLibrary || cid == kFenceCtlColumnRows;
  if (column) return {r.columnLib.get(), options->FenceColumn != 0};
  return {r.panelLib.get(), options->FenceFence != 0};
}

// A part that is switched off, or that has no current record, answers null, as the depth controls
// do. The default case stands for the two row-count controls.
void* GetLibControl(st_FenceData& r, unsigned long cid) {
  const FencePart part = PartOf(r, cid);
  st_LIB_OPTIONS* rec = part.lib ? part.lib->CurRecord() : nullptr;
  if (!part.on || !rec) return nullptr;
  switch (cid) {
    case kFenceCtlFenceShape:
    case kFenceCtlColumnShape:
      return IntAnswer(r, rec->FileI);
    case kFenceCtlFenceLibrary:
    case kFenceCtlColumnLibrary:
      return IntAnswer(r, rec->DirI);
    default:
      // A record whose LibType is -1 has no row count to show.
      return rec->LibType == -1 ? nullptr : IntAnswer(r, rec->Rows);
  }
}

// Returns whether the value was taken, which SetFence turns into its answer to the host. Unlike
// the getter, it does not look at the part's switch.
bool SetLibControl(st_FenceData& r, unsigned long cid, int v) {
  BShapeLibrary* lib = PartOf(r, cid).lib;
  if (!lib) return false;
  st_LIB_OPTIONS* rec = lib->CurRecord();
  switch (cid) {
    case kFenceCtlFenceShape:
    case kFenceCtlColumnShape:
      // The index is stored only if it lies within the library's file list: with 3 files, 0 to 2
      // are kept and 3 leaves FileI as it was.
      if (v >= 0 && rec && v < lib->FileCount()) rec->FileI = v;
      lib->SetFileField(v);
      return true;
    case kFenceCtlFenceLibrary:
    case kFenceCtlColumnLibrary:
      lib->ChangeDirIndex_LOCK(v);
      lib->SetDirIndex(v);
      return true;
    default:
      if (!rec) return false;
      // At least one row is kept, so 0 or -3 becomes 1.
      rec->Rows = v < 1 ? 1 : v;
      return true;
  }
}

// Does nothing until PanelFence has made a panel, or once the record's destructor has cleared it.
void RefreshView() {
  if (fence_xpanf && fence_xpanf->viewRefresh && fence_panel) fence_xpanf->viewRefresh(fence_panel);
}

}  // namespace

st_LWXPanel* PanelFence(void* instance) {
  st_FenceData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    // Going through a signed 32-bit integer extends the top bit: with 64-bit pointers the hint
    // becomes 0xFFFFFFFF80000008. Widening the unsigned value directly would give
    // 0x0000000080000008 instead.
    const auto area = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80000008u)));
    // clang-format off
    const LWXPanelHint hints[] = {
        SketchHintN(XPH_STRING_LIST), SketchHintN(kFenceCtlInstances), SketchHintP(kInstanceChoices), SketchHintN(0),
        SketchHintN(XPH_DRAW_FUNC), SketchHintN(kFenceCtlFenceThumbs), SketchHintFn(&DrawFunc_libthumb_F),
        SketchHintN(XPH_ZOOM_FUNC), SketchHintN(kFenceCtlFenceThumbs), SketchHintFn(&ZoomFunc_libthumb_F),
            SketchHintN(0),
        SketchHintN(XPH_AREA_CONFIG), SketchHintN(kFenceCtlFenceThumbs), SketchHintN(0), SketchHintN(area),
        SketchHintN(XPH_DRAW_FUNC), SketchHintN(kFenceCtlColumnThumbs), SketchHintFn(&DrawFunc_libthumb_F2),
        SketchHintN(XPH_ZOOM_FUNC), SketchHintN(kFenceCtlColumnThumbs), SketchHintFn(&ZoomFunc_libthumb_F2),
            SketchHintN(0),
        SketchHintN(XPH_AREA_CONFIG), SketchHintN(kFenceCtlColumnThumbs), SketchHintN(0), SketchHintN(area),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kFenceCtlFenceShape), SketchHintFn(&PopCnt_preset_F),
            SketchHintFn(&PopFnc_preset_F),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kFenceCtlFenceLibrary), SketchHintFn(&PopCnt_dir_F),
            SketchHintFn(&PopFnc_dir_F),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kFenceCtlColumnShape), SketchHintFn(&PopCnt_preset_F2),
            SketchHintFn(&PopFnc_preset_F2),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kFenceCtlColumnLibrary), SketchHintFn(&PopCnt_dir_F2),
            SketchHintFn(&PopFnc_dir_F2),
        SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kFenceCtlClose), SketchHintFn(&BtnFenceCloseClickFunc),
        SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kFenceCtlDeleteLast), SketchHintFn(&BtnFenceUndoClickFunc),
        SketchHintN(XPH_DIVIDER), SketchHintN(kFenceCtlFenceRows), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kFenceCtlColumnRows), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kFenceCtlInstances), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kFenceCtlProject), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kFenceCtlDeleteLast), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kFenceCtlPosition), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kFenceCtlAngle), SketchHintN(0),
        SketchHintN(0),
    };
    // clang-format on
    const SketchPanelDesc desc{kFenceControls, kFenceData, &GetFence, &SetFence, hints, kFenceCtlDeleteLast};
    // The two browsers read their libraries from glv: the fence library
    // first, the columns second, the other slots cleared.
    glv = st_LibPanelGlobals();
    // Set before the panel is made, so that library callbacks arriving while it is being built
    // already find their library.
    glv.lib = r->panelLib.get();
    glv.lib2 = r->columnLib.get();
    // This call is the only place where fence_xpanf can receive its value, so it is copied to glv
    // after it and not with the libraries.
    st_LWXPanel* panel = SketchMakePanel(fence_xpanf, *r, desc);
    glv.xpanf = fence_xpanf;
    // May be null when no panel was made; RefreshView allows for that.
    fence_panel = panel;
    return panel;
  } catch (...) {
    return nullptr;
  }
}

// Answers with an address inside the record or the tool, or null when the control has nothing to
// show. The host must not free it.
void* GetFence(void* instance, unsigned long cid) {
  st_FenceData* r = Rec(instance);
  if (!r || !r->tool || !options.Obj()) return nullptr;
  try {
    NetTool& tool = r->Tool();
    const OptLeg& o = *options;
    switch (cid) {
      case kFenceCtlInstances:
        return IntAnswer(*r, o.ShapeInstances);
      case kFenceCtlFence:
        return IntAnswer(*r, o.FenceFence);
      case kFenceCtlFenceDepth:
        // With the part switched off its height has no value, so the control gets null and not the
        // stored number.
        return o.FenceFence != 0 ? DblAnswer(*r, o.FenceDepth1) : nullptr;
      case kFenceCtlColumn:
        return IntAnswer(*r, o.FenceColumn);
      case kFenceCtlColumnDepth:
        return o.FenceColumn != 0 ? DblAnswer(*r, o.FenceDepth2) : nullptr;
      case kFenceCtlFenceShape:
      case kFenceCtlFenceLibrary:
      case kFenceCtlFenceRows:
      case kFenceCtlColumnShape:
      case kFenceCtlColumnLibrary:
      case kFenceCtlColumnRows:
        return GetLibControl(*r, cid);
      case kFenceCtlLocked:
        return IntAnswer(*r, tool.TagInt(NetTool::kLocked));
      case kFenceCtlAutoLock: {
        // This setting is looked up by name in the options, and a missing field gives null.
        const Tag* t = SketchOptField("AutoLock");
        return t ? IntAnswer(*r, t->Int()) : nullptr;
      }
      case kFenceCtlIndex:
        // Points straight at the tool's own index. The cast only drops const to fit the host's
        // untyped pointer; changes still come in through SetFence.
        return const_cast<int*>(tool.ChainI_MP());
      case kFenceCtlPosition: {
        // The position shown is that of the active handle, converted to the user's coordinate
        // system. It is copied to get3 so that the answer does not depend on the tool's buffer.
        const Hnd* h = tool.activeHnd.Obj();
        if (!h) return nullptr;
        const double at[3] = {h->pos.x, h->pos.y, h->pos.z};
        const double* p = tool.ConvHndPosLWtoUCS(at);
        if (!p) return nullptr;
        for (int k = 0; k < 3; ++k) r->get3[k] = p[k];
        return r->get3;
      }
      case kFenceCtlDistance:
        return const_cast<double*>(tool.DistanceMP());
      case kFenceCtlAngle:
        return const_cast<double*>(tool.AngleMP());
      case kFenceCtlLastSeg:
        return IntAnswer(*r, o.FenceLastSegOnly);
      case kFenceCtlProject:
        return IntAnswer(*r, o.FenceProject);
      case kFenceCtlShowDist:
        return IntAnswer(*r, o.FenceShowDist);
      case kFenceCtlShowAngle:
        return IntAnswer(*r, o.FenceShowAngle);
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

// Stores one control's value. The type behind value depends on cid: an int, a double or three
// doubles, as listed in kFenceData. Whatever is rejected leaves the setting as it was and answers
// XPSET_NOTHING.
int SetFence(void* instance, unsigned long cid, void* value) {
  st_FenceData* r = Rec(instance);
  if (!r || !r->tool || !value || !options.Obj()) return XPSET_NOTHING;
  try {
    NetTool& tool = r->Tool();
    OptLeg& o = *options;
    // Read only for the integer controls: the others carry doubles.
    const auto iv = [value]() { return *static_cast<const int*>(value); };
    // Writes out even when the number is infinite or not a number, so the result has to be tested
    // before d is used.
    const auto dbl = [value](double& out) {
      out = *static_cast<const double*>(value);
      return std::isfinite(out);
    };
    // A switch keeps 0 or 1.
    const auto flag = [&iv]() { return iv() != 0 ? 1 : 0; };
    double d = 0;
    // Cases that cannot fail leave this true; the others overwrite it with their own check.
    bool stored = true;
    switch (cid) {
      case kFenceCtlInstances:
        // The 2 is the number of entries in kInstanceChoices and has to change with that list.
        o.ShapeInstances = SketchChoice(iv(), 2);
        break;
      case kFenceCtlFence:
        o.FenceFence = flag();
        // The switch decides whether the part's height and library controls have a value at all,
        // so the view is refreshed for them to follow.
        RefreshView();
        break;
      case kFenceCtlFenceDepth:
        // A height below 0 would turn the panels over; 0 keeps the shape's.
        stored = dbl(d) && d >= 0;
        if (stored) o.FenceDepth1 = d;
        break;
      case kFenceCtlColumn:
        o.FenceColumn = flag();
        RefreshView();
        break;
      case kFenceCtlColumnDepth:
        // The same rule as for the panels: 0 is accepted and keeps the column's own height, while
        // negative or non-finite values are dropped.
        stored = dbl(d) && d >= 0;
        if (stored) o.FenceDepth2 = d;
        break;
      case kFenceCtlFenceShape:
      case kFenceCtlFenceLibrary:
      case kFenceCtlFenceRows:
      case kFenceCtlColumnShape:
      case kFenceCtlColumnLibrary:
      case kFenceCtlColumnRows:
        stored = SetLibControl(*r, cid, iv());
        break;
      case kFenceCtlLocked:
        // A toggle whatever the value: the host may hand the value it shows.
        tool.LockUnLock();
        break;
      case kFenceCtlAutoLock:
        stored = SketchStoreInt(SketchOptField("AutoLock"), iv());
        break;
      case kFenceCtlIndex:
        tool.ChangeIndex(iv());
        break;
      case kFenceCtlPosition: {
        const auto* v = static_cast<const double*>(value);
        // All three numbers are checked before the conversion, so one bad coordinate rejects the
        // whole position. A conversion that returns null rejects it too.
        stored = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
        const double* p = stored ? tool.ConvHndPosUCStoLW(v) : nullptr;
        stored = p != nullptr;
        if (stored) tool.ChangePos(Vec3<double>(p[0], p[1], p[2]));
        break;
      }
      case kFenceCtlDistance:
        // Only finiteness is asked for here and for the angle, so negative values are passed on to
        // the tool.
        stored = dbl(d);
        if (stored) tool.ChangeDistance(d);
        break;
      case kFenceCtlAngle:
        stored = dbl(d);
        if (stored) tool.ChangeAngle(d);
        break;
      case kFenceCtlLastSeg:
        o.FenceLastSegOnly = flag();
        break;
      case kFenceCtlProject:
        o.FenceProject = flag();
        break;
      case kFenceCtlShowDist:
        o.FenceShowDist = flag();
        break;
      case kFenceCtlShowAngle:
        o.FenceShowAngle = flag();
        break;
      default:
        stored = false;
        break;
    }
    // The one exit for all controls: SketchSetDone runs only if something was taken, so a refused
    // value does not count as a change.
    return stored ? SketchSetDone(*r) : XPSET_NOTHING;
  } catch (...) {
    return XPSET_NOTHING;
  }
}

// The flag tells the two chain buttons apart: true closes the chain here, false deletes the last
// point below.
void BtnFenceCloseClickFunc(st_LWXPanel* panel, int) { SketchChainButton(ButtonRecord(panel), true); }

void BtnFenceUndoClickFunc(st_LWXPanel* panel, int) { SketchChainButton(ButtonRecord(panel), false); }
