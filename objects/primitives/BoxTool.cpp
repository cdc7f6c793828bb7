/*
 * Turns a rectangle dragged in the viewport into a box, a pyramid or a placed library shape in the
 * current layer. Activation runs SetupBox, which fills the record with a RectTool, a shape library
 * and the boolean buttons, all tied to shared option cells; the host then calls the draw, panel,
 * build and end callbacks on that record. SetBox writes the cells and finishes through Done, and
 * the next BuildBox reads them again, so panel and build meet in the cells and the record.
 * panelBox, box_sizeSL and glv are process-wide and are set by PanelBox, so they describe the tool
 * whose panel was made last.
 */
#include "objects/primitives/BoxTool.h"

#include <cmath>
#include <cstdint>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/CGroups.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "host/SurfaceQueries.h"
#include "objects/primitives/BoxObj.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "sdk/XPanel.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/library/Shape3D.h"
#include "tools/sketch/LibPanelFuncs.h"
#include "tools/sketch/RectPanel.h"
#include "tools/sketch/RectSizePopup.h"
#include "tools/sketch/RectTool.h"

// The panel, for the refreshes of its view after a change, and the host's
// panel functions it was made with.
st_LWXPanel* panelBox = nullptr;
const st_LWXPanelFuncs* box_xpanf = nullptr;
// The size cell of the current rectangle tool, for the size popup.
SSlave<PopupRectToolSize> box_sizeSL;

namespace {

// "Primitive": box, pyramid, a 2D or a 3D library shape (the library
// records in the same order).
enum : int { kPrimBox = 0, kPrimPyr = 1, kPrimLib2D = 2, kPrimLib3D = 3, kPrimCount = 4 };

// The position in this list is the number stored in "Prim", so the order has to stay that of the
// kPrim values; the null ends the list.
const char* const kPrimChoices[] = {"Box", "Pyr", "LIB2D", "LIB3D", nullptr};
const char* const kModeChoices[] = {"Center", "Corner", "Rotate", nullptr};
// Index 1, "3D", is the value that ToolDepth, GetBox and BuildLibShape compare the depth type
// with.
const char* const kDepthTypeChoices[] = {"2D", "3D", nullptr};

// The pointer is first read as the SketchData base and then narrowed, so a null instance or a
// record of another tool gives null instead of a wrongly typed record. The callbacks test for that
// null before doing anything.
st_BoxData* Rec(void* instance) { return dynamic_cast<st_BoxData*>(static_cast<SketchData*>(instance)); }

Tag* BoxField(const char* name) { return SketchSetField("Box", name); }
// The fallback is used when the cell can't be found; a stored number is returned as it is, without
// a range check.
int BoxInt(const char* name, int fallback) {
  const Tag* t = BoxField(name);
  return t ? t->Int() : fallback;
}
// The fallback covers a missing tag as well as a tag whose cell holds something other than a
// double.
double OptDbl(Tag* t, double fallback) {
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : fallback;
}
double FreezeErr() { return OptDbl(SketchOptField("FreezeErr"), 0.05); }

// The size cell's value i as the tool sees it (X 0, Y 1); null without one.
const DblCell* SizeValue(const RectTool& tool, int i) {
  // Either step can come up empty, the tool without a size cell or the cell without a value at i.
  // BuildBox takes a null as nothing to build.
  RectToolSize* size = tool.SizeP();
  BTag* t = size ? size->TagAt(i) : nullptr;
  return t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
}

// The tool's depth when its input is 3D, else 0.
double ToolDepth(const RectTool& tool) { return tool.TagInt(CsTool::kDepthType) == 1 ? tool.Depth() : 0.0; }

// The common tail of a successful change. It passes the current panelBox, which is null while no
// panel has been made, and its result is what SetBox returns to the host.
int Done(st_BoxData& r) { return PrimSetDone(r, box_xpanf, panelBox); }

// Fails before a tool exists when the volumes or one of the option cells are missing, so the
// dereferences further down need no checks of their own.
bool SetupBox(st_BoxData& r) {
  if (!PrimMakeVolumes(r)) return false;
  Tag* mode = BoxField("Mode");
  Tag* orient = BoxField("OrientHV");
  Tag* size = SketchOptField("RectSize");
  Tag* depthType = SketchPrimField("DepthType");
  Tag* depth = SketchPrimField("Depth");
  Tag* boolMode = SketchSetField("BoolOpt", "BoolMode");
  Tag* fix = SketchOptField("Fix");
  if (!mode || !orient || !size || !depthType || !depth || !boolMode || !fix || !options.Obj()) return false;

  auto* tool = new RectTool;
  // The record owns the tool from here on; the raw pointer remains for typed access during the
  // setup.
  r.tool.reset(tool);
  tool->IniModeSize(*mode, false);
  tool->SetSize(*size);
  // A slot that holds no Tag is skipped and doesn't fail the setup; the tool then keeps its own
  // cell unconnected.
  if (auto* t = dynamic_cast<Tag*>(tool->TagAt(CsTool::kDepthType))) t->ConnectOptRecur(*depthType);
  if (auto* t = dynamic_cast<Tag*>(tool->TagAt(CsTool::kDepth))) t->ConnectOptRecur(*depth);

  r.library.reset(BShapeLibrary::New());
  r.library->IniElemRootPathNotify(r.outElems.get(), g_opt->Global().PresetPathText(), SSlave<Cell>());
  // One record per primitive in kPrim order, so the stored "Prim" is also the library index: 2
  // selects options->BoxLib[2]. The library refers to these records in place, so the options must
  // outlive it.
  for (st_LIB_OPTIONS& rec : options->BoxLib) r.library->records.Add(&rec, 4);
  // Comes after the records are added, because the index picks one of them.
  r.library->ChangeLibIndex_LOCK(BoxInt("Prim", kPrimBox), true);

  // Stays empty when the depth slot is not a Tag, and the buttons are then initialized without a
  // depth to follow.
  SSlave<Tag> toolDepth;
  if (auto* t = dynamic_cast<Tag*>(tool->TagAt(CsTool::kDepth))) toolDepth = t;
  r.autoBool._Initialize(tool, *boolMode, toolDepth);

  if (auto* hv = dynamic_cast<Tag*>(tool->TagAt(CsTool::kOrientHV))) hv->ConnectOptRecur(*orient);
  // A plain pointer that owns nothing; the record's destructor has to clear it.
  tool->shapeLib = r.library.get();
  tool->IniDefBut();
  tool->IniFix(*fix);
  return true;
}

const SketchCallbacks kBoxCallbacks = {&DrawBox, &PanelBox, &BuildBox, &EndBox};

// The library shapes, built in the rectangle's unit frame and placed into
// the rectangle (CalcTransfCSysXY): a 2D shape's curves as polygons or flat
// surfaces, extruded with a set depth; a 3D shape's polygons. False when
// the library has no valid current preset.
bool BuildLibShape(st_BoxData& r, GObj& geom, int prim, double tol) {
  BShapeLibrary* lib = r.library.get();
  Polys* out = geom.polys.Obj();
  // The order of the tests matters: WrapCurrentIndex runs first, so that IsPresetValid is asked
  // about the index it leaves behind.
  if (!lib || !out || !lib->WrapCurrentIndex() || !lib->IsPresetValid(lib->CurrentIndex())) return false;
  RectTool& tool = r.Tool();
  CSys<double> rect;
  tool.CalcTransfCSysXY(rect);
  const bool nurbs = LegacyGeomType() != 0;
  if (prim == kPrimLib2D) {
    const Curs* shape = lib->ShapeCurs();
    if (!shape || shape->curs.count == 0) return false;
    Curs curves;
    // The library's curves are const here, so they are added to a local set, and the grouping
    // works on that.
    curves.AddCurs(*curves.pnts, *shape);
    CGroups groups(curves, PAXIS_PZ, tol);
    // The shape still lies in the XY plane of the unit frame when it is converted, so its normal
    // is plain Z; the rectangle's frame is applied afterwards.
    const Vec3<double> up(0, 0, 1);
    if (nurbs)
      GObj::CONVERT_Groups_Nurbs(*out, groups, true, up, tol);
    else
      GObj::CONVERT_Groups_Polys(*out, groups, FreezeErr(), true, up, tol, nullptr);
    out->TransfRightCStoPlatfCS(rect);
    // A 2D input or a depth of exactly 0 leaves the shape flat. The test is for inequality, so a
    // negative depth is extruded too.
    if (tool.TagInt(CsTool::kDepthType) == 1 && tool.Depth() != 0) {
      out->polTopo.AllocPntPolI();
      out->surfTopo.AllocPntSurfI();
      // rect.K is the rectangle's axis after placing, so the extrusion has to follow the
      // transform; done earlier it would run along the wrong direction for a turned rectangle.
      geom.ExtrudeUV(nullptr, rect.K, 0, tol, nullptr);
    }
    return true;
  }
  // The cast gives null when the current shape is not a 3D one, which ends in false like a missing
  // preset.
  auto* shape = dynamic_cast<Shape3D*>(lib->ShapeM());
  if (!shape || !shape->IsPresetValid()) return false;
  out->AddPolysNurbsUV(shape->polys, true, false, false);
  out->TransfRightCStoPlatfCS(rect);
  // The shape's faces point out in its own space; the rectangle's frame and
  // the tool's negated axis would leave them pointing into the written
  // solid (the box builder starts reversed for the same reason).
  out->FlipPolysUV();
  return true;
}

}  // namespace

// ---------------------------------------------------------------- record

st_BoxData::st_BoxData() = default;

st_BoxData::~st_BoxData() {
  // The library belongs to this derived record and is destroyed before the tool, which the base
  // holds. Without this line the tool would keep a dangling pointer during its own destruction.
  if (tool) Tool().shapeLib = nullptr;
  // Cleared just when it still names this library, since the panel of another tool may have put
  // its own there since.
  if (glv.lib == library.get()) glv.lib = nullptr;
  // The host drops the panel with the tool: a later tool's sets must not
  // refresh it.
  panelBox = nullptr;
}

// The downcast holds because SetupBox stores a RectTool and nothing else. It dereferences the
// pointer, so callers check tool first.
RectTool& st_BoxData::Tool() const { return static_cast<RectTool&>(*tool); }

// ------------------------------------------------------------ activation

int Activate_q_BoxTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_BoxData, &SetupBox>(version, global, local, kBoxCallbacks);
}

// --------------------------------------------------------------- drawing

void DrawBox(void* instance, st_LWWireDrawAccess* access) {
  st_BoxData* r = Rec(instance);
  // Leaves before SketchDrawBegin, so no matching SketchDrawEnd is owed.
  if (!r || !r->tool) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    RectTool& tool = r->Tool();
    tool.Draw(vp, true, false);
    tool.DrawHelpers(vp, false, BoxInt("ShowDim", 0) != 0);
    BShapeLibrary* lib = r->library.get();
    // The tests run left to right and guard the dereferences of outElems and lw_wrap in the call
    // that follows.
    if (lib && lib->WrapCurrentIndex() && lib->IsPresetValid(lib->CurrentIndex()) && r->outElems && lw_wrap.Obj())
      r->outElems->WriteMat(*lw_wrap);
  } catch (...) {
  }
  // Stands outside the try block so that the drawing is also closed after an exception, which must
  // not travel into the host.
  SketchDrawEnd(*r);
}

// ----------------------------------------------------------------- build

const char* BuildBox(void* instance, st_MeshEditOp* op) {
  st_BoxData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    // Runs before the check for a tool, so the refresh happens even for a record that has nothing
    // to build.
    PrimBuildRefresh(*r, op);
    if (!r->tool) {
      // Tells the host that no build is pending, as the normal end of the function does.
      r->testCode = TOOLTEST_NOTHING;
      return nullptr;
    }
    RectTool& tool = r->Tool();
    const double tol = SketchTolerance();
    const DblCell* x = SizeValue(tool, RectToolSize::kX);
    const DblCell* y = SizeValue(tool, RectToolSize::kY);
    CSys<double> cs;
    // Both sides have to be strictly larger than the tolerance: with a tolerance of 1e-4 a width
    // of 1e-4 builds nothing. CalcToolCSys comes last, so it is asked for a frame once the input
    // is known to be complete.
    if (r->outElems && lw_wrap.Obj() && tool.IsPhased() && x && y && x->value > tol && y->value > tol &&
        tool.CalcToolCSys(cs)) {
      GObj geom(*r->outElems);
      // BuildBegin and BuildEnd bracket the writing; PrimWrite has to stay between them.
      r->outElems->BuildBegin(*lw_wrap);
      const int prim = BoxInt("Prim", kPrimBox);
      // 0 for a 2D input whatever depth is stored, so the depth == 0.0 passed to PrimWrite covers
      // both a 2D input and a 3D one of no depth.
      const double depth = ToolDepth(tool);
      bool built = true;
      if (prim == kPrimBox || prim == kPrimPyr) {
        if (Polys* p = geom.polys.Obj())
          BoxObj::AllocBoxInto(*p, LegacyGeomType(), prim, x->value, y->value, depth, SketchColorOpt(),
                               get_active_UVmap_name(), options->UvLeg);
      } else if (prim == kPrimLib2D || prim == kPrimLib3D) {
        built = BuildLibShape(*r, geom, prim, tol);
      }
      // A library shape that is not there writes nothing; any other stored
      // primitive writes its (empty) build, as the box and pyramid do.
      if (built) PrimWrite(*r, geom, tool, depth == 0.0, FreezeErr());
      r->outElems->BuildEnd();
    }
  } catch (...) {
  }
  // Reached after a build, after a skipped one and after an exception alike, so a failing build is
  // not asked for again until something changes. The null result reports no error.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndBox(void* instance, int keep) { PrimEndCb(instance, keep); }

// ---------------------------------------------------------------- popup

int boxsize_popupcount(void*) { return SizePopupCount(box_sizeSL); }
const char* boxsize_popupname(void*, int i) { return SizePopupName(box_sizeSL, i); }

// ----------------------------------------------------------------- panel

st_LWXPanel* PanelBox(void* instance) {
  st_BoxData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    RectTool& tool = r->Tool();
    // Null when the size cell is of another type; the popup is then left without a cell.
    auto* size = dynamic_cast<PopupRectToolSize*>(tool.SizeP());
    if (box_sizeSL.Obj() != size) box_sizeSL = size;
    // Says how each control is shown, while kData says what type its value has. An id needs a row
    // in both tables, and a zero row ends each of them.
    static const st_LWXPanelControl kControls[] = {
        {kSketchCtlColor, "Sketch Color", "iPopChoice"},
        {kLegacyCtlSurface, "Surface", "iPopChoice"},
        {kLegacyCtlPolBoolean, "Polygon Boolean", "iChoice"},
        {kLegacyCtlReduce, "Reduce", "iBoolean"},
        {kBoxCtlPrim, "Primitive", "iChoice"},
        {kLegacyCtlGeomType, "Geometry Type", "iChoice"},
        {kBoxCtlFreezeErr, "shape freeze error", "distance"},
        {kBoxCtlThumbs, "dThumbnail", "dThumbnail"},
        {kBoxCtlShape, "Shape", "iPopChoice"},
        {kBoxCtlLibrary, "Library", "iPopChoice"},
        {kBoxCtlRows, "preview rows", "integer"},
        {kBoxCtlMode, "Base Mode", "iChoice"},
        {kBoxCtlCenter, "Center", "distance3"},
        {kBoxCtlPreset, "Size Preset", "iPopChoice"},
        {kBoxCtlWidth, "Width", "distance"},
        {kBoxCtlHeight, "Height", "distance"},
        {kBoxCtlDepthType, "", "iChoice"},
        {kBoxCtlDepth, "Depth", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "iBoolean"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "iBoolean"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kBoxCtlShowDim, "Show Dimension", "iBoolean"},
        {0, nullptr, nullptr},
    };
    // These types fix what GetBox and SetBox exchange through their untyped pointers: an int for
    // "integer", a double for "distance" and three doubles for "distance3". A changed type here
    // needs the same change in their cases.
    static const st_LWXPanelDataDesc kData[] = {
        {kSketchCtlColor, "Sketch Color", "integer"},
        {kLegacyCtlSurface, "Surface", "integer"},
        {kLegacyCtlPolBoolean, "Polygon Boolean", "integer"},
        {kLegacyCtlReduce, "Reduce", "integer"},
        {kBoxCtlPrim, "Primitive", "integer"},
        {kLegacyCtlGeomType, "Geometry Type", "integer"},
        {kBoxCtlFreezeErr, "shape freeze error", "distance"},
        {kBoxCtlThumbs, "dThumbnail", "dThumbnail"},
        {kBoxCtlShape, "Shape", "integer"},
        {kBoxCtlLibrary, "Library", "integer"},
        {kBoxCtlRows, "preview rows", "integer"},
        {kBoxCtlMode, "Base Mode", "integer"},
        {kBoxCtlCenter, "Center", "distance3"},
        {kBoxCtlPreset, "Size Preset", "integer"},
        {kBoxCtlWidth, "Width", "distance"},
        {kBoxCtlHeight, "Height", "distance"},
        {kBoxCtlDepthType, "", "integer"},
        {kBoxCtlDepth, "Depth", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "integer"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "integer"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kBoxCtlShowDim, "Show Dimension", "integer"},
        {0, nullptr, nullptr},
    };
    // The thumbnail control's setting: 0 and 0x80000008 as a 32-bit value
    // sign-extended to the pointer width.
    const auto area = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80000008u)));
    // Read as one flat run of slots: a tag, the control it applies to, then the tag's arguments. A
    // slot too many or too few would shift the meaning of what follows, and the last 0 ends the
    // run.
    const LWXPanelHint hints[] = {
        SketchHintN(XPH_STRING_LIST), SketchHintN(kLegacyCtlGeomType), SketchHintP(kLegacyGeomTypeChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kLegacyCtlPolBoolean), SketchHintP(kLegacyPolBooleanChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kBoxCtlPrim), SketchHintP(kPrimChoices), SketchHintN(1),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kBoxCtlMode), SketchHintP(kModeChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kBoxCtlDepthType), SketchHintP(kDepthTypeChoices), SketchHintN(0),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kLegacyCtlSurface), SketchHintFn(&get_surfcount),
        SketchHintFn(&get_surfname),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kBoxCtlShape), SketchHintFn(&PopCnt_preset_F),
        SketchHintFn(&PopFnc_preset_F),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kBoxCtlLibrary), SketchHintFn(&PopCnt_dir_F),
        SketchHintFn(&PopFnc_dir_F),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kBoxCtlPreset), SketchHintFn(&boxsize_popupcount),
        SketchHintFn(&boxsize_popupname),
        SketchHintN(XPH_MIN), SketchHintN(kBoxCtlWidth), SketchHintN(0),
        SketchHintN(XPH_MIN), SketchHintN(kBoxCtlHeight), SketchHintN(0),
        SketchHintN(XPH_DRAW_FUNC), SketchHintN(kBoxCtlThumbs), SketchHintFn(&DrawFunc_libthumb_F),
        SketchHintN(XPH_ZOOM_FUNC), SketchHintN(kBoxCtlThumbs), SketchHintFn(&ZoomFunc_libthumb_F), SketchHintN(0),
        SketchHintN(XPH_AREA_CONFIG), SketchHintN(kBoxCtlThumbs), SketchHintN(0), SketchHintN(area),
        SketchHintN(XPH_DIVIDER), SketchHintN(kBoxCtlRows), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlSurface), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlReduce), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kBoxCtlDepth), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlUvSizeV), SketchHintN(0),
        SketchHintN(0),
    };
    const SketchPanelDesc desc{kControls, kData, &GetBox, &SetBox, hints, 0};
    // The library controls read the library from glv: this tool's, the
    // other references cleared.
    glv = st_LibPanelGlobals();
    // Set before the panel is made, so a library control that asks during its creation already
    // finds the right library.
    glv.lib = r->library.get();
    st_LWXPanel* panel = SketchMakePanel(box_xpanf, *r, desc);
    panelBox = panel;
    return panel;
  } catch (...) {
    return nullptr;
  }
}

// Answers with a pointer into the record, often to getInt or getDouble, which the next get
// overwrites, so the caller has to read the value at once. Null means that the control has no
// value at present.
void* GetBox(void* instance, unsigned long cid) {
  st_BoxData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    RectTool& tool = r->Tool();
    bool handled = false;
    // handled is separate from the result because a control of the shared rectangle panel may be
    // known and still have no value; its null must not fall through to the switch.
    void* common = RectPanelGet(*r, tool, r->library.get(), cid, handled);
    if (handled) return common;
    switch (cid) {
      case kSketchCtlColor:
        return SketchGetShared(*r, cid, handled);
      case kLegacyCtlSurface:
        return LegacyGetSurface(*r);
      case kLegacyCtlPolBoolean:
        return LegacyGetPolBoolean(*r);
      case kLegacyCtlReduce:
        return LegacyGetReduce(*r);
      case kBoxCtlPrim:
        r->getInt = BoxInt("Prim", kPrimBox);
        return &r->getInt;
      case kLegacyCtlGeomType:
        return LegacyGetGeomType(*r);
      case kBoxCtlFreezeErr:
        // The error applies to flattening the curves of a 2D library shape, so the other
        // primitives show no value.
        if (BoxInt("Prim", kPrimBox) != kPrimLib2D) return nullptr;
        r->getDouble = FreezeErr();
        return &r->getDouble;
      case kBoxCtlCenter:
        if (!tool.PivHnd.Obj()) return nullptr;
        return SketchGetCentre(*r, tool.PivHnd.Obj());
      case kBoxCtlDepthType:
        r->getInt = tool.TagInt(CsTool::kDepthType);
        return &r->getInt;
      case kBoxCtlDepth:
        // A 2D input has no depth to show, though the cell keeps its number for the next switch to
        // 3D.
        if (tool.TagInt(CsTool::kDepthType) != 1) return nullptr;
        r->getDouble = tool.Depth();
        return &r->getDouble;
      case kLegacyCtlUvActive:
      case kLegacyCtlUvRealWorld:
      case kLegacyCtlUvSizeU:
      case kLegacyCtlUvSizeV:
        return LegacyGetUv(*r, cid);
      case kBoxCtlShowDim:
        r->getInt = BoxInt("ShowDim", 0);
        return &r->getInt;
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

int SetBox(void* instance, unsigned long cid, void* value) {
  st_BoxData* r = Rec(instance);
  if (!r || !r->tool || !value) return XPSET_NOTHING;
  try {
    RectTool& tool = r->Tool();
    BShapeLibrary* lib = r->library.get();
    bool handled = false;
    // True means a value was stored. Handled without being stored means refused, and the next line
    // then answers without trying the switch.
    if (RectPanelSet(tool, lib, box_sizeSL, cid, value, handled)) return Done(*r);
    if (handled) return XPSET_NOTHING;
    // Read only for the integer controls: the others carry doubles.
    const auto intValue = [value]() { return *static_cast<const int*>(value); };
    // Refuses NaN and infinities before they can reach an option cell.
    const auto dblValue = [value](double& out) {
      out = *static_cast<const double*>(value);
      return std::isfinite(out);
    };
    bool stored = false;
    switch (cid) {
      case kSketchCtlColor: {
        // Stored and saved at once, then saved again by the tail.
        if (SketchSetShared(*r, cid, value, handled) != XPSET_REDRAW) return XPSET_NOTHING;
        stored = true;
        break;
      }
      case kLegacyCtlSurface:
        stored = LegacySetSurface(value);
        break;
      case kLegacyCtlPolBoolean:
        stored = LegacySetPolBoolean(value);
        break;
      case kLegacyCtlReduce:
        stored = LegacySetReduce(value);
        break;
      case kBoxCtlPrim: {
        // Folds a number outside the list back into 0 to 3: 5 becomes 1, and -1 becomes 3.
        const int prim = LegacyFold(intValue(), kPrimCount);
        stored = SketchStoreInt(BoxField("Prim"), prim);
        // Follows the store and uses the folded number, so the library and the "Prim" cell keep
        // naming the same record.
        if (stored && lib) lib->ChangeLibIndex_LOCK(prim, true);
        break;
      }
      case kLegacyCtlGeomType:
        stored = LegacySetGeomType(value);
        break;
      case kBoxCtlFreezeErr: {
        double v = 0;
        stored = dblValue(v) && SketchStoreDbl(SketchOptField("FreezeErr"), v);
        const Viewport* vp = lw_scene.Obj() ? lw_scene->event.Vpt() : nullptr;
        // Raises a value that is too fine for the current view, after it was stored: with a pixel
        // size of 0.01, 1e-9 ends as 0.001. Without a viewport the entered value stands.
        if (stored && vp && g_opt.Obj()) g_opt->FreezeErrFix(vp->PixSize());
        break;
      }
      case kBoxCtlThumbs:
        // Writes no value here, but counts as a change so that Done still runs.
        stored = true;
        break;
      case kBoxCtlCenter:
        stored = SketchSetCentre(tool, static_cast<const double*>(value));
        break;
      case kBoxCtlDepthType:
        // Folded to two choices, so 2 becomes 0 and -5 becomes 1.
        stored = SketchStoreInt(dynamic_cast<Tag*>(tool.TagAt(CsTool::kDepthType)), LegacyFold(intValue(), 2));
        break;
      case kBoxCtlDepth: {
        double v = 0;
        stored = dblValue(v) && SketchStoreDbl(dynamic_cast<Tag*>(tool.TagAt(CsTool::kDepth)), v);
        break;
      }
      case kLegacyCtlUvActive:
      case kLegacyCtlUvRealWorld:
      case kLegacyCtlUvSizeU:
      case kLegacyCtlUvSizeV:
        stored = LegacySetUv(cid, value);
        break;
      case kBoxCtlShowDim:
        // Stored without folding, since DrawBox merely asks whether it is nonzero.
        stored = SketchStoreInt(BoxField("ShowDim"), intValue());
        break;
      default:
        break;
    }
    // The single exit for the switch: a refused value or an unknown id leaves without the tail, so
    // it causes neither a redraw nor a save.
    return stored ? Done(*r) : XPSET_NOTHING;
  } catch (...) {
    return XPSET_NOTHING;
  }
}
