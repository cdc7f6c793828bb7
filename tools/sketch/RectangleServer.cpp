#include "tools/sketch/RectangleServer.h"

#include <cmath>
#include <cstdint>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Curs.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "sdk/XPanel.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/LibPanelFuncs.h"
#include "tools/sketch/RectPanel.h"
#include "tools/sketch/RectSizePopup.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Ucs.h"

// Cut points of the last curve boolean, shown while the input is in
// progress.
VectorArray<Vec3<double>, double> rect_cuts;
// The panel, for the refreshes of its view after a change.
st_LWXPanel* panelRectangle = nullptr;

namespace {

// "Primitive": the plain rectangle, a 1D or a 2D library shape.
enum : int { kPrimRect = 0, kPrimLib1D = 1, kPrimLib2D = 2 };

const char* const kPrimChoices[] = {"RECT", "LIB1D", "LIB2D", nullptr};
const char* const kModeChoices[] = {"Center", "Corner", "Rotate", nullptr};

st_RectangleData* Rec(void* instance) { return static_cast<st_RectangleData*>(instance); }

Tag* RectField(const char* name) { return SketchSetField("Rect", name); }
int RectInt(const char* name, int fallback) {
  const Tag* t = RectField(name);
  return t ? t->Int() : fallback;
}
bool StoreRectInt(const char* name, int v) {
  Tag* t = RectField(name);
  int* p = t ? t->IntDirt() : nullptr;
  if (!p) return false;
  *p = v;
  return true;
}

void RefreshView() {
  if (glv.xpanf && glv.xpanf->viewRefresh && panelRectangle) glv.xpanf->viewRefresh(panelRectangle);
}

// The end of every handled set of this panel.
int SetDone(st_RectangleData& r) {
  if (r.tool) r.tool->Refresh();
  SaveOptions(options, g_opt);
  RefreshView();
  r.testCode = TOOLTEST_UPDATE;
  r.dirtyFlag = 1;
  return XPSET_REDRAW;
}

bool SetupRectangle(st_RectangleData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r) || !SketchMakeTarget(r)) return false;
  Tag* mode = RectField("Mode");
  Tag* orient = RectField("OrientHV");
  Tag* size = SketchOptField("RectSize");
  Tag* fix = SketchOptField("Fix");
  Tag* curPol = SketchPrimField("CurPolBoolean");
  Tag* curBool = SketchPrimField("CurBoolean");
  Tag* ucsPol = SketchPrimField("CurUcsPol");
  if (!mode || !orient || !size || !fix || !curPol || !curBool || !ucsPol || !options.Obj()) return false;

  r.lib.reset(BShapeLibrary::New());
  r.lib->IniElemRootPathNotify(r.outElems.get(), g_opt->Global().PresetPathText(), SSlave<Cell>());
  for (st_LIB_OPTIONS& rec : options->RectLib) r.lib->records.Add(&rec, 4);
  r.lib->ChangeLibIndex_LOCK(RectInt("Prim", kPrimRect), true);

  auto* tool = new RectTool;
  r.tool.reset(tool);
  tool->IniModeSize(*mode, false);
  tool->SetSize(*size);
  r.autoBool.Initialize(tool, r.targetObj.get(), *curPol, *curBool, *ucsPol);
  if (BTag* hv = tool->TagAt(CsTool::kOrientHV); hv && hv->IsTag()) static_cast<Tag*>(hv)->ConnectOptRecur(*orient);
  tool->shapeLib = r.lib.get();
  tool->IniDefBut();
  tool->IniFix(*fix);
  return true;
}

const SketchCallbacks kRectangleCallbacks = {&DrawRectangle, &PanelRectangle, &BuildRectangle, &EndRectangle};

}  // namespace

// ---------------------------------------------------------------- record

st_RectangleData::st_RectangleData() = default;

st_RectangleData::~st_RectangleData() {
  if (tool) Tool().shapeLib = nullptr;
  if (glv.lib == lib.get()) glv.lib = nullptr;
}

RectTool& st_RectangleData::Tool() const { return static_cast<RectTool&>(*tool); }

bool st_RectangleData::FreezeErrApplies() const {
  const st_LIB_OPTIONS* rec = lib ? lib->CurRecord() : nullptr;
  return rec && rec->LibType != -1;
}

// ------------------------------------------------------------ activation

int Activate_q_RectangleTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_RectangleData, &SetupRectangle>(version, global, local, kRectangleCallbacks);
}

// --------------------------------------------------------------- drawing

void DrawRectangle(void* instance, st_LWWireDrawAccess* access) {
  st_RectangleData* r = Rec(instance);
  if (!r || !r->tool) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    RectTool& tool = r->Tool();
    tool.Draw(vp, true, false);
    tool.DrawHelpers(vp, false, RectInt("ShowDim", 0) != 0);
    if (tool.IsPhased() && r->newCurs) DrawPrimCur_boolean_helpers(rect_cuts, *r->newCurs, vp, access);
  } catch (...) {
  }
  SketchDrawEnd(*r);
}

// ----------------------------------------------------------------- build

const char* BuildRectangle(void* instance, st_MeshEditOp* op) {
  st_RectangleData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    SketchPrepareTarget(*r, op);
    RectTool& tool = r->Tool();
    VectorArray<Vec3<double>, double> corners;
    CSys<double> cs;
    if (r->outElems && r->newCurs && lw_wrap.Obj() && tool.CalcRectangle(corners) && tool.CalcToolCSys(cs)) {
      r->outElems->BuildBegin(*lw_wrap);
      tool.Refresh();
      SketchEmptyCurs(*r->newCurs);
      const int prim = RectInt("Prim", kPrimRect);
      s_CurOutput o = SketchCurOutput(*r, &rect_cuts);
      bool made = false;
      if (prim == kPrimRect) {
        r->newCurs->AddPolyLine(corners, true, SketchColorOpt(), 4);
        // The plain rectangle's polygon booleans keep to 1.0, whatever
        // "max freeze error" says.
        o.freezeErr = 1.0;
        made = true;
      } else if ((prim == kPrimLib1D || prim == kPrimLib2D) && r->lib) {
        // The current file (a stored index, negative ones included, taken
        // as its remainder by the file count), loaded on first use; a file
        // that did not load has no curves.
        const Curs* shape = r->lib->ShapeCurs();
        if (shape && shape->curs.count > 0) {
          r->newCurs->AddCurs(*r->newCurs->pnts, *shape);
          CSys<double> frame = cs;
          tool.CalcTransfCS(frame, false);
          r->newCurs->TransfPointsCsToWorld(frame);
          made = true;
        }
      }
      if (made) {
        o.curveCs = cs;
        if (const Ucs* ucs = tool.WorkUcs()) o.workPlane = ucs->csys;
        // Polygon booleans cut with every new curve, not only the first.
        o.allOutlines = true;
        o.onPolygon = r->autoBool.IsAreaOnPolygon();
        OutputCurs(r->autoBool, o);
      }
      r->outElems->BuildEnd();
    }
  } catch (...) {
  }
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndRectangle(void* instance, int keep) { SketchEndCurveCb<st_RectangleData>(instance, keep); }

// ----------------------------------------------------------------- panel

st_LWXPanel* PanelRectangle(void* instance) {
  st_RectangleData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    RectTool& tool = r->Tool();
    rect_sizeSL = dynamic_cast<PopupRectToolSize*>(tool.SizeP());
    static const st_LWXPanelControl kControls[] = {
        {kSketchCtlColor, "Sketch Color", "iPopChoice"},
        {kSketchCtlBoolGeometry, "Boolean Geometry", "iChoice"},
        {kSketchCtlBoolMode, "Boolean Mode", "iChoice"},
        {kSketchCtlAreaPol, "Polygon", "iBoolean"},
        {kRectCtlPrim, "Primitive", "iChoice"},
        {kSketchCtlFreezeErr, "max freeze error", "distance"},
        {kRectCtlThumbs, "dThumbnail", "dThumbnail"},
        {kRectCtlShape, "Shape", "iPopChoice"},
        {kRectCtlLibrary, "Library", "iPopChoice"},
        {kRectCtlRows, "preview rows", "integer"},
        {kRectCtlMode, "Base Mode", "iChoice"},
        {kRectCtlCenter, "Center", "distance3"},
        {kRectCtlPreset, "Size Preset", "iPopChoice"},
        {kRectCtlWidth, "Width", "distance"},
        {kRectCtlHeight, "Height", "distance"},
        {kRectCtlShowDim, "Show Dimension", "iBoolean"},
        {0, nullptr, nullptr},
    };
    static const st_LWXPanelDataDesc kData[] = {
        {kSketchCtlColor, "Sketch Color", "integer"},
        {kSketchCtlBoolGeometry, "Boolean Geometry", "integer"},
        {kSketchCtlBoolMode, "Boolean Mode", "integer"},
        {kSketchCtlAreaPol, "Polygon", "integer"},
        {kRectCtlPrim, "Primitive", "integer"},
        {kSketchCtlFreezeErr, "max freeze error", "distance"},
        {kRectCtlThumbs, "dThumbnail", "dThumbnail"},
        {kRectCtlShape, "Shape", "integer"},
        {kRectCtlLibrary, "Library", "integer"},
        {kRectCtlRows, "preview rows", "integer"},
        {kRectCtlMode, "Base Mode", "integer"},
        {kRectCtlCenter, "Center", "distance3"},
        {kRectCtlPreset, "Size Preset", "integer"},
        {kRectCtlWidth, "Width", "distance"},
        {kRectCtlHeight, "Height", "distance"},
        {kRectCtlShowDim, "Show Dimension", "integer"},
        {0, nullptr, nullptr},
    };
    // The thumbnail control's setting: 0 and 0x80000008 as a 32-bit value
    // sign-extended to the pointer width.
    const auto area = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80000008u)));
    const LWXPanelHint hints[] = {
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlBoolGeometry), SketchHintP(kSketchBoolGeometryChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlBoolMode), SketchHintP(kSketchBoolModeChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kRectCtlPrim), SketchHintP(kPrimChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kRectCtlMode), SketchHintP(kModeChoices), SketchHintN(0),
        SketchHintN(XPH_MIN), SketchHintN(kRectCtlWidth), SketchHintN(0),
        SketchHintN(XPH_MIN), SketchHintN(kRectCtlHeight), SketchHintN(0),
        SketchHintN(XPH_DRAW_FUNC), SketchHintN(kRectCtlThumbs), SketchHintFn(&DrawFunc_libthumb_F),
        SketchHintN(XPH_ZOOM_FUNC), SketchHintN(kRectCtlThumbs), SketchHintFn(&ZoomFunc_libthumb_F), SketchHintN(0),
        SketchHintN(XPH_AREA_CONFIG), SketchHintN(kRectCtlThumbs), SketchHintN(0), SketchHintN(area),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kRectCtlShape), SketchHintFn(&PopCnt_preset_F),
        SketchHintFn(&PopFnc_preset_F),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kRectCtlLibrary), SketchHintFn(&PopCnt_dir_F),
        SketchHintFn(&PopFnc_dir_F),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kRectCtlPreset), SketchHintFn(&rectsize_popupcount),
        SketchHintFn(&rectsize_popupname),
        SketchHintN(XPH_DIVIDER), SketchHintN(kRectCtlRows), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kSketchCtlAreaPol), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kRectCtlHeight), SketchHintN(0),
        SketchHintN(0),
    };
    const SketchPanelDesc desc{kControls, kData, &GetRectangle, &SetRectangle, hints, 0};
    // The library functions read the table and the library from glv, so
    // they are in place before the host asks for anything.
    glv = st_LibPanelGlobals();
    glv.lib = r->lib.get();
    st_LWXPanel* panel = SketchMakePanel(glv.xpanf, *r, desc);
    panelRectangle = panel;
    return panel;
  } catch (...) {
    return nullptr;
  }
}

void* GetRectangle(void* instance, unsigned long cid) {
  st_RectangleData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    bool handled = false;
    void* shared = SketchGetShared(*r, cid, handled);
    if (handled) return shared;
    RectTool& tool = r->Tool();
    void* common = RectPanelGet(*r, tool, r->lib.get(), cid, handled);
    if (handled) return common;
    switch (cid) {
      case kRectCtlPrim:
        r->getInt = RectInt("Prim", kPrimRect);
        return &r->getInt;
      case kRectCtlCenter: {
        if (!tool.PivHnd.Obj()) return nullptr;
        const Vec3<double> p = tool.PivHnd->pos;
        const double at[3] = {p.x, p.y, p.z};
        const double* ucs = tool.ConvHndPosLWtoUCS(at);
        if (!ucs) return nullptr;
        for (int k = 0; k < 3; ++k) r->get3[k] = ucs[k];
        return r->get3;
      }
      case kRectCtlShowDim:
        r->getInt = RectInt("ShowDim", 0);
        return &r->getInt;
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

int SetRectangle(void* instance, unsigned long cid, void* value) {
  st_RectangleData* r = Rec(instance);
  if (!r || !r->tool || !value) return XPSET_NOTHING;
  try {
    bool handled = false;
    const int shared = SketchSetShared(*r, cid, value, handled);
    if (handled) {
      if (shared == XPSET_REDRAW) RefreshView();
      return shared;
    }
    RectTool& tool = r->Tool();
    BShapeLibrary* lib = r->lib.get();
    if (RectPanelSet(tool, lib, rect_sizeSL, cid, value, handled)) return SetDone(*r);
    if (handled) return XPSET_NOTHING;
    // Read only for the integer controls: the others carry doubles.
    const auto intValue = [value]() { return *static_cast<const int*>(value); };
    switch (cid) {
      case kRectCtlPrim: {
        const int iv = kPrimRect + SketchChoice(intValue() - kPrimRect, kPrimLib2D - kPrimRect + 1);
        if (!StoreRectInt("Prim", iv)) return XPSET_NOTHING;
        if (lib) lib->ChangeLibIndex_LOCK(iv, true);
        return SetDone(*r);
      }
      case kRectCtlThumbs:
        return SetDone(*r);
      case kRectCtlCenter: {
        const auto* v = static_cast<const double*>(value);
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return XPSET_NOTHING;
        const double* lw = tool.ConvHndPosUCStoLW(v);
        if (!lw) return XPSET_NOTHING;
        tool.ToolCSysOriginModif(Vec3<double>(lw[0], lw[1], lw[2]));
        return SetDone(*r);
      }
      case kRectCtlShowDim:
        if (!StoreRectInt("ShowDim", SketchSwitch(intValue()))) return XPSET_NOTHING;
        return SetDone(*r);
      default:
        return XPSET_NOTHING;
    }
  } catch (...) {
    return XPSET_NOTHING;
  }
}
