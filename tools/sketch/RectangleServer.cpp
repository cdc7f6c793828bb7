/*
 * Runs the rectangle input as host callbacks around one record, st_RectangleData, which owns the
 * tool and the shape library. Setup links the tool to the option fields. Panel sets then change
 * cells, fields or library records and request an update, and the build call turns the tool's
 * current state into curves and hands them to the boolean output. Drawing shows the tool together
 * with the cut points the last build left in rect_cuts. The panel also works through shared
 * globals (glv, rect_sizeSL, panelRectangle), which are set anew for each panel made.
 */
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

// The position of a name is the value stored under "Prim", so the order must follow the enum
// above. The null entry ends the list.
const char* const kPrimChoices[] = {"RECT", "LIB1D", "LIB2D", nullptr};
// Positions are the tool's mode numbers, read from tool.Mode() and written through ChangeMode. A
// new entry also needs the count of 3 in SetRectangle's mode case raised.
const char* const kModeChoices[] = {"Center", "Corner", "Rotate", nullptr};

st_RectangleData* Rec(void* instance) { return static_cast<st_RectangleData*>(instance); }

Tag* RectField(const char* name) { return SketchSetField("Rect", name); }
// The fallback stands in only for a missing field; a stored value is returned as it is, even
// outside the expected choices.
int RectInt(const char* name, int fallback) {
  const Tag* t = RectField(name);
  return t ? t->Int() : fallback;
}
// Returns false with nothing written when the field is missing or gives no int to write to, which
// lets a set call report that nothing changed.
bool StoreRectInt(const char* name, int v) {
  Tag* t = RectField(name);
  int* p = t ? t->IntDirt() : nullptr;
  if (!p) return false;
  *p = v;
  return true;
}

// The size cell's value i as the tool sees it (X 0, Y 1).
DblCell* SizeValue(RectToolSize* size, int i) {
  // Null passes through each step: no size, no tag or a cell of another type all end as a null
  // result, so callers need just one check.
  BTag* t = size ? size->TagAt(i) : nullptr;
  return t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr;
}

// Does nothing until a panel has been made, since sets can share this path without knowing whether
// there is a view to refresh.
void RefreshView() {
  if (glv.xpanf && glv.xpanf->viewRefresh && panelRectangle) glv.xpanf->viewRefresh(panelRectangle);
}

// The end of every handled set of this panel.
int SetDone(st_RectangleData& r) {
  // The tool is refreshed first so that the view is redrawn from the new cell values. The update
  // code stays in the record until BuildRectangle resets it.
  if (r.tool) r.tool->Refresh();
  SaveOptions(options, g_opt);
  RefreshView();
  r.testCode = TOOLTEST_UPDATE;
  r.dirtyFlag = 1;
  return XPSET_REDRAW;
}

// Fills a fresh record and returns false when a needed part is absent. The shared mirrors, snap
// and target come first because the later steps use them, such as the target pointer given to
// autoBool.
bool SetupRectangle(st_RectangleData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r) || !SketchMakeTarget(r)) return false;
  Tag* mode = RectField("Mode");
  Tag* orient = RectField("OrientHV");
  Tag* size = SketchOptField("RectSize");
  Tag* fix = SketchOptField("Fix");
  Tag* curPol = SketchPrimField("CurPolBoolean");
  Tag* curBool = SketchPrimField("CurBoolean");
  Tag* ucsPol = SketchPrimField("CurUcsPol");
  // All fields are checked together before any is dereferenced, so a failure here leaves neither a
  // library nor a tool behind in the record.
  if (!mode || !orient || !size || !fix || !curPol || !curBool || !ucsPol || !options.Obj()) return false;

  r.lib.reset(BShapeLibrary::Create());
  r.lib->IniElemRootPathNotify(r.outElems.get(), g_opt->Global().PresetPathText(), nullptr);
  for (st_LIB_OPTIONS& rec : options->RectLib) r.lib->records.Add(&rec, 4);
  // The records must be added before one is selected. The stored "Prim" value serves directly as
  // the library index, so the order of RectLib has to match the primitive numbers.
  r.lib->ChangeLibIndex_LOCK(RectInt("Prim", kPrimRect), true);

  auto* tool = new RectTool;
  // The record owns the tool from here on; the local pointer only keeps the RectTool type for the
  // calls below.
  r.tool.reset(tool);
  tool->IniModeSize(*mode, false);
  tool->SetSize(*size);
  r.autoBool.Initialize(tool, r.targetObj.get(), *curPol, *curBool, *ucsPol);
  // The static cast depends on the IsTag test before it. A tool without such a tag simply keeps
  // its own orientation value.
  if (BTag* hv = tool->TagAt(CsTool::kOrientHV); hv && hv->IsTag()) static_cast<Tag*>(hv)->ConnectOptRecur(*orient);
  // A borrowed pointer: the record owns the library, and its destructor clears this link before
  // the members are destroyed.
  tool->shapeLib = r.lib.get();
  tool->IniDefBut();
  tool->IniFix(*fix);
  return true;
}

// The entries are positional: draw, panel, build, end.
const SketchCallbacks kRectangleCallbacks = {&DrawRectangle, &PanelRectangle, &BuildRectangle, &EndRectangle};

}  // namespace

// ---------------------------------------------------------------- record

st_RectangleData::st_RectangleData() = default;

// Drops the borrowed library pointers while the library still exists. The global one is cleared
// only if it still refers to this record's library, because a panel of another record may have
// replaced it since.
st_RectangleData::~st_RectangleData() {
  if (tool) Tool().shapeLib = nullptr;
  if (glv.lib == lib.get()) glv.lib = nullptr;
}

// Needs a tool in the record. The unchecked downcast holds because SetupRectangle stores nothing
// but a RectTool there.
RectTool& st_RectangleData::Tool() const { return static_cast<RectTool&>(*tool); }

// False without a current record and for a record whose LibType is -1. GetRectangle uses the same
// test to withhold the preview rows.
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
    // The cut points come from the last BuildRectangle, so they are drawn only while the tool is
    // phased and the record has curves to go with them.
    if (tool.IsPhased() && r->newCurs) DrawPrimCur_boolean_helpers(rect_cuts, *r->newCurs, vp, access);
  } catch (...) {
  }
  // Placed after the catch so that the drawing is also closed when a draw call throws.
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
    // The calls in this condition also fill corners and cs, from left to right. If one part fails,
    // nothing is built and the previous curves are left untouched.
    if (r->outElems && r->newCurs && lw_wrap.Obj() && tool.CalcRectangle(corners) && tool.CalcToolCSys(cs)) {
      r->outElems->BuildBegin(*lw_wrap);
      tool.Refresh();
      // Each build starts from empty curves, so repeated updates replace the shape and do not pile
      // up copies.
      SketchEmptyCurs(*r->newCurs);
      const int prim = RectInt("Prim", kPrimRect);
      // The output gets the address of rect_cuts, which is how the cut points reach DrawRectangle.
      s_CurOutput o = SketchCurOutput(*r, &rect_cuts);
      bool made = false;
      if (prim == kPrimRect) {
        // The corners go in as CalcRectangle gives them, while a library shape has to be placed
        // with a frame in the branch below.
        r->newCurs->AddPolyLine(corners, true, SketchColorOpt(), 4);
        // The plain rectangle's polygon booleans keep to 1.0, whatever
        // "max freeze error" says.
        o.freezeErr = 1.0;
        made = true;
      } else if ((prim == kPrimLib1D || prim == kPrimLib2D) && r->lib) {
        BShapeLibrary& lib = *r->lib;
        st_LIB_OPTIONS* rec = lib.CurRecord();
        const int n = lib.FileCount();
        // The count must be above zero for the remainder below. With five files, a FileI of -1
        // becomes (-1 + 5) % 5 = 4 and 12 becomes 2; the result is written back to the record.
        if (rec && n > 0) {
          // A stored index from an older options file may be negative: the
          // non-negative remainder brings it into the list.
          rec->FileI = ((rec->FileI % n) + n) % n;
          if (lib.IsPresetValid(rec->FileI)) {
            // The index has to be set before the shape is asked for, since ShapeM and ShapeCurs
            // take no index and answer for the current one.
            lib.SetCurrentIndex(rec->FileI);
            const Curs* shape = lib.ShapeM() ? lib.ShapeCurs() : nullptr;
            if (shape && shape->curs.count > 0) {
              r->newCurs->AddCurs(*r->newCurs->pnts, *shape);
              // A copy, because CalcTransfCS works on the frame it is given and cs is still needed
              // unchanged as the curve system of the output.
              CSys<double> frame = cs;
              tool.CalcTransfCS(frame, false);
              r->newCurs->TransfPointsCsToWorld(frame);
              made = true;
            }
          }
        }
      }
      // With no valid library shape nothing is output, but BuildEnd below still closes the build
      // that BuildBegin opened.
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
  // Reached after a build, a skipped build and an exception alike, so one update request is
  // answered once.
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
    // Set for the preset case of SetRectangle, which reads this global. It becomes null if the
    // tool's size is not a PopupRectToolSize.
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
    // Repeats the ids of kControls with the type of the exchanged value. Choices, popups and
    // switches travel as integers, so the get and set cases for them must use int.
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
    // A flat list in which the tag decides how many entries follow it. One entry too many or too
    // few shifts the meaning of everything after it.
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

// Answers with a pointer into the record's getInt, getDouble or get3, so a value lasts only until
// the next get that uses the same field. Null means there is no value for the control.
void* GetRectangle(void* instance, unsigned long cid) {
  st_RectangleData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    bool handled = false;
    // The handled flag is needed because null is also a valid answer for a shared control and does
    // not mean the id is unknown.
    void* shared = SketchGetShared(*r, cid, handled);
    if (handled) return shared;
    RectTool& tool = r->Tool();
    st_LIB_OPTIONS* rec = r->lib ? r->lib->CurRecord() : nullptr;
    switch (cid) {
      case kRectCtlPrim:
        r->getInt = RectInt("Prim", kPrimRect);
        return &r->getInt;
      case kRectCtlShape:
        if (!rec) return nullptr;
        r->getInt = rec->FileI;
        return &r->getInt;
      case kRectCtlLibrary:
        if (!rec) return nullptr;
        r->getInt = rec->DirI;
        return &r->getInt;
      case kRectCtlRows:
        if (!rec || rec->LibType == -1) return nullptr;
        r->getInt = rec->Rows;
        return &r->getInt;
      case kRectCtlMode:
        r->getInt = tool.Mode();
        return &r->getInt;
      case kRectCtlCenter: {
        if (!tool.PivHnd.Obj()) return nullptr;
        const Vec3<double> p = tool.PivHnd->pos;
        const double at[3] = {p.x, p.y, p.z};
        // The panel shows the centre in UCS coordinates while the handle is in LightWave's; the
        // set case converts the other way.
        const double* ucs = tool.ConvHndPosLWtoUCS(at);
        if (!ucs) return nullptr;
        for (int k = 0; k < 3; ++k) r->get3[k] = ucs[k];
        return r->get3;
      }
      case kRectCtlPreset:
        // The popup runs a command; no entry is ever shown as chosen.
        r->getInt = -1;
        return &r->getInt;
      case kRectCtlWidth:
      case kRectCtlHeight: {
        const DblCell* v = SizeValue(tool.SizeP(), cid == kRectCtlWidth ? 0 : 1);
        if (!v) return nullptr;
        r->getDouble = v->value;
        return &r->getDouble;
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
      // Shared controls return without passing through SetDone, so the view refresh has to be made
      // here.
      if (shared == XPSET_REDRAW) RefreshView();
      return shared;
    }
    RectTool& tool = r->Tool();
    BShapeLibrary* lib = r->lib.get();
    st_LIB_OPTIONS* rec = lib ? lib->CurRecord() : nullptr;
    // Read only for the integer controls: the others carry doubles.
    const auto intValue = [value]() { return *static_cast<const int*>(value); };
    switch (cid) {
      case kRectCtlPrim: {
        // SketchChoice gets a zero-based value and the number of choices, here 2 - 0 + 1 = 3.
        // Subtracting and adding kPrimRect keeps this right if the enum should start elsewhere.
        const int iv = kPrimRect + SketchChoice(intValue() - kPrimRect, kPrimLib2D - kPrimRect + 1);
        if (!StoreRectInt("Prim", iv)) return XPSET_NOTHING;
        if (lib) lib->ChangeLibIndex_LOCK(iv, true);
        return SetDone(*r);
      }
      case kRectCtlThumbs:
        // The value is not read; the event only runs the common end, which saves the options and
        // asks for an update.
        return SetDone(*r);
      case kRectCtlShape: {
        const int iv = intValue();
        if (!lib) return XPSET_NOTHING;
        // A negative shape has no file: neither the record nor the
        // library's own field takes it (the library would index before its
        // list).
        if (iv < 0) return XPSET_NOTHING;
        // The record takes only an index inside the current list: with five files, 4 is stored and
        // 5 leaves FileI as it was.
        if (rec && iv < lib->FileCount()) rec->FileI = iv;
        lib->SetCurrentIndex(iv);
        return SetDone(*r);
      }
      case kRectCtlLibrary:
        if (!lib) return XPSET_NOTHING;
        lib->ChangeDirIndex_LOCK(intValue());
        lib->SetDirIndex(intValue());
        return SetDone(*r);
      case kRectCtlRows:
        if (!rec) return XPSET_NOTHING;
        // At least one row is kept, so 0 and -3 both store 1.
        rec->Rows = intValue() < 1 ? 1 : intValue();
        return SetDone(*r);
      case kRectCtlMode:
        tool.ChangeMode(SketchChoice(intValue(), 3));
        return SetDone(*r);
      case kRectCtlCenter: {
        const auto* v = static_cast<const double*>(value);
        // Checked before the conversion, as one NaN or infinite coordinate would spread into the
        // tool's origin.
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return XPSET_NOTHING;
        const double* lw = tool.ConvHndPosUCStoLW(v);
        if (!lw) return XPSET_NOTHING;
        tool.ToolCSysOriginModif(Vec3<double>(lw[0], lw[1], lw[2]));
        return SetDone(*r);
      }
      case kRectCtlPreset: {
        PopupRectToolSize* size = rect_sizeSL.Obj();
        auto* popup = size ? dynamic_cast<PopupCellManager*>(size->PopupManagerM()) : nullptr;
        if (!popup) return XPSET_NOTHING;
        popup->ChangePopupI(intValue());
        // The preset is applied to the size cell without going through the tool, so the tool's
        // size tag is marked dirty before SetDone refreshes it.
        if (BTag* t = tool.TagAt(RectTool::kSize)) t->Dirty();
        return SetDone(*r);
      }
      case kRectCtlWidth:
      case kRectCtlHeight: {
        // The negated comparison below also turns away NaN, for which v >= 0.0 is false; infinity
        // needs the separate test. Zero is accepted.
        const double v = *static_cast<const double*>(value);
        // The size stays non-negative, as every edit keeps it.
        if (!(v >= 0.0) || !std::isfinite(v)) return XPSET_NOTHING;
        // Writing goes through the Dirt accessors, unlike the plain reads in SizeValue, so that
        // the change is marked for the refresh in SetDone.
        RectToolSize* size = tool.SizeDirtSynap();
        BTag* t = size ? size->TagAt(cid == kRectCtlWidth ? 0 : 1) : nullptr;
        auto* d = t ? dynamic_cast<DblCell*>(t->GetDirt()) : nullptr;
        if (!d) return XPSET_NOTHING;
        d->value = v;
        return SetDone(*r);
      }
      case kRectCtlShowDim:
        // DrawRectangle reads this field on each draw, so the tool itself needs no change.
        if (!StoreRectInt("ShowDim", SketchSwitch(intValue()))) return XPSET_NOTHING;
        return SetDone(*r);
      default:
        return XPSET_NOTHING;
    }
  } catch (...) {
    return XPSET_NOTHING;
  }
}
