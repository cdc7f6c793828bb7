/*
 * Connects the line tool to the host, whose callbacks activate it, draw it, build its curve and
 * serve its panel. SetupLine creates the NetTool that holds the clicked chain; BuildLine exports
 * that chain, has LineMakeCurve put a curve into newCurs and hands it on to the booleans. DrawLine
 * then shows the chain along with the points that the build left in line_cuts and line_iso. Panel
 * edits go through SetLine into the options or the chain, where the next build and GetLine read
 * them. The variables at file level are shared by all records, not kept per record.
 */
#include "tools/sketch/LineServer.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "geometry/mesh/Curs.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/UcsBut.h"
#include "tools/framework/ValType.h"
#include "tools/sketch/LineBuild.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

st_LineData* line = nullptr;
VectorArray<Vec3<double>, double> line_cuts;
VectorArray<Vec3<double>, double> line_iso;

namespace {

// Null until PanelLine has handed it to SketchMakePanel; ButtonRecord needs it to get from a panel
// back to its record.
const st_LWXPanelFuncs* xpanfLine = nullptr;

st_LineData* Rec(void* instance) { return static_cast<st_LineData*>(instance); }

Tag* LineField(const char* name) { return SketchSetField("Line", name); }
// The fallback stands in only for a field that is not found: a stored 0 comes back as 0.
int LineInt(const char* name, int fallback = 0) {
  const Tag* t = LineField(name);
  return t ? t->Int() : fallback;
}
int PrimInt(const char* name) {
  const Tag* t = SketchPrimField(name);
  return t ? t->Int() : 0;
}
// False when there is no field or it gives no place to write. SetLineControl turns that into
// XPSET_NOTHING, so the host is not told of a change that did not happen.
bool StoreInt(Tag* t, int v) {
  int* p = t ? t->IntDirt() : nullptr;
  if (!p) return false;
  *p = v;
  return true;
}

// Curves and points go together, since the curves are built on the points in pnts. Starting from
// an empty Curs also makes the next curve number 0, the one LineMakeCurve looks at for its iso
// points.
void EmptyCurs(Curs& c) {
  c.curs.Reset();
  c.pnts->pnt.Reset();
  c.pnts->topo.Reset();
  c.pnts->uv.Reset();
}

// The handles edit weights in Curve mode and nothing otherwise. A kind
// already in force is left unmarked: marked, it has every point of the
// chain link its value again at every build.
void RefreshValueKind(NetTool& tool, int mode) {
  BTag* t = tool.TagAt(NetTool::kToolValType);
  auto* vt = t ? dynamic_cast<ValType*>(t->GetM()) : nullptr;
  if (!vt) return;
  if (mode == kLineModeCurve) {
    if (vt->Type() == ValType::kWeight && vt->Adjust() == 1 && vt->Range() == 1) return;
    static ec_ValAdjust adjust;
    *adjust.IntM() = 1;
    vt->SetWeightDirt(adjust);
    return;
  }
  // Outside Curve mode, -1 in all three cells stands for no kind. If they hold it already, nothing
  // is written, for the same reason as above.
  if (vt->Type() == -1 && vt->Adjust() == -1 && vt->Range() == -1) return;
  for (const int f : {ValType::kRange, ValType::kType, ValType::kAdjust})
    if (BTag* ft = vt->TagAt(f); ft && ft->IsTag()) StoreInt(static_cast<Tag*>(ft), -1);
}

// Without a valid work plane the ground frame takes its place, so the build has a frame to write
// the curve in either way.
CSys<double> WorkPlane(NetTool& tool) {
  const Ucs* ucs = tool.WorkUcs();
  return ucs && ucs->valid ? ucs->csys : Ucs::GroundFrame();
}

bool SetupLine(st_LineData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r) || !SketchMakeTarget(r)) return false;
  auto* tool = new NetTool;
  // The record takes the tool over at once, so the false return below leaves nothing to free here.
  r.tool.reset(tool);
  tool->IniMode(0);
  Tag* geometry = SketchPrimField("CurPolBoolean");
  Tag* mode = SketchPrimField("CurBoolean");
  Tag* pol = SketchPrimField("CurUcsPol");
  Tag* lineMode = LineField("Mode");
  if (!geometry || !mode || !pol || !lineMode) return false;
  // Comes after the snap and the tool have been made and the fields checked, because it is given
  // all of them.
  r.autoBool.Initialize(tool, r.snap.get(), *geometry, *mode, *pol);
  // Column 2, rows 1 to 3; the call takes the row first.
  tool->AddBToolButton(1, 2, BUTSIZE_S, BUTTYPE_CHOICE, kLineModeLine, "Line", *lineMode);
  // Each button carries its own mode number and the same Mode field, so the buttons and the
  // panel's Mode control change one stored value.
  tool->AddBToolButton(2, 2, BUTSIZE_S, BUTTYPE_CHOICE, kLineModeCurve, "Cur", *lineMode);
  tool->AddBToolButton(3, 2, BUTSIZE_S, BUTTYPE_CHOICE, kLineModeSpline, "Spl", *lineMode);
  return true;
}

const SketchCallbacks kLineCallbacks = {&DrawLine, &PanelLine, &BuildLine, &EndLine};

// ------------------------------------------------------------------ panel

const char* const kLineModeChoices[] = {"Line", "Curve", "Spline", nullptr};

// clang-format off
const st_LWXPanelControl kLineControls[] = {
    {kSketchCtlColor, "Sketch Color", "iPopChoice"},
    {kSketchCtlBoolGeometry, "Boolean Geometry", "iChoice"},
    {kSketchCtlBoolMode, "Boolean Mode", "iChoice"},
    {kSketchCtlAreaPol, "Polygon", "iBoolean"},
    {kLineCtlMode, "Mode", "iChoice"},
    {kLineCtlSmoothEnds, "Spline Smooth Ends", "iBoolean"},
    {kSketchCtlFreezeErr, "max freeze error", "distance"},
    {kLineCtlDegree, "max curve degree", "integer"},
    {kLineCtlLocked, "Locked", "iBoolean"},
    {kLineCtlAutoLock, "Auto Lock", "iBoolean"},
    {kLineCtlClose, "Close", "vButton"},
    {kLineCtlDeleteLast, "Delete last", "vButton"},
    {kLineCtlIndex, "Point Index", "integer"},
    {kLineCtlPosition, "Position", "distance3"},
    {kLineCtlWeight, "Weight", "float"},
    {kLineCtlDistance, "Distance", "distance"},
    {kLineCtlAngle, "Angle", "angle"},
    {kLineCtlShowIndex, "Show Point Index", "iBoolean"},
    {kLineCtlShowDistance, "Show Distance", "iBoolean"},
    {kLineCtlShowAngle, "Show Angle", "iBoolean"},
    {kLineCtlShowWeight, "Show Weight", "iBoolean"},
    {0, nullptr, nullptr},
};

// Lists the same ids as kLineControls, but with the type in which GetLine and SetLine exchange the
// value: "Locked" is shown as iBoolean and passed as integer. A control added to one table needs
// its row in the other, and the row with id 0 ends both.
const st_LWXPanelDataDesc kLineData[] = {
    {kSketchCtlColor, "Sketch Color", "integer"},
    {kSketchCtlBoolGeometry, "Boolean Geometry", "integer"},
    {kSketchCtlBoolMode, "Boolean Mode", "integer"},
    {kSketchCtlAreaPol, "Polygon", "integer"},
    {kLineCtlMode, "Mode", "integer"},
    {kLineCtlSmoothEnds, "Spline Smooth Ends", "integer"},
    {kSketchCtlFreezeErr, "max freeze error", "distance"},
    {kLineCtlDegree, "max curve degree", "integer"},
    {kLineCtlLocked, "Locked", "integer"},
    {kLineCtlAutoLock, "Auto Lock", "integer"},
    {kLineCtlClose, "Close", "vButton"},
    {kLineCtlDeleteLast, "Delete last", "vButton"},
    {kLineCtlIndex, "Point Index", "integer"},
    {kLineCtlPosition, "Position", "distance3"},
    {kLineCtlWeight, "Weight", "float"},
    {kLineCtlDistance, "Distance", "distance"},
    {kLineCtlAngle, "Angle", "float"},
    {kLineCtlShowIndex, "Show Point Index", "integer"},
    {kLineCtlShowDistance, "Show Distance", "integer"},
    {kLineCtlShowAngle, "Show Angle", "integer"},
    {kLineCtlShowWeight, "Show Weight", "integer"},
    {0, nullptr, nullptr},
};

// One flat run of codes, ids and pointers without a length, so an entry added or dropped within a
// group shifts how everything after it is read. The single 0 at the end closes the list.
const LWXPanelHint kLineHints[] = {
    SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlBoolGeometry), SketchHintP(kSketchBoolGeometryChoices),
        SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlBoolMode), SketchHintP(kSketchBoolModeChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kLineCtlMode), SketchHintP(kLineModeChoices), SketchHintN(0),
    SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLineCtlClose), SketchHintFn(&BtnLineCloseClickFunc),
    SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLineCtlDeleteLast), SketchHintFn(&BtnLineUndoClickFunc),
    SketchHintN(XPH_DIVIDER), SketchHintN(kSketchCtlAreaPol), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLineCtlDegree), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLineCtlDeleteLast), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLineCtlWeight), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLineCtlAngle), SketchHintN(0),
    SketchHintN(0),
};
// clang-format on

// The record a button of the panel carries.
st_LineData* ButtonRecord(st_LWXPanel* panel) {
  if (!xpanfLine || !xpanfLine->getData || !panel) return nullptr;
  // The record is found under the id that PanelLine gives as the last entry of its description;
  // the two must stay the same.
  return static_cast<st_LineData*>(xpanfLine->getData(panel, kLineCtlDeleteLast));
}

// The host gets a pointer into the record, so it stays good after the call, but the next integer
// answer overwrites the number: asking for the mode and then the degree gives the same address
// twice.
void* IntAnswer(st_LineData& r, int v) {
  r.getInt = v;
  return &r.getInt;
}

}  // namespace

// The cast holds because SetupLine puts a NetTool there. The tool must exist, so the callbacks
// test r->tool before they call this.
NetTool& st_LineData::Tool() const { return static_cast<NetTool&>(*tool); }

bool st_LineData::FreezeErrApplies() const { return LineInt("Mode") >= 1; }

// ------------------------------------------------------------- activation

int Activate_q_LineTool(int version, GlobalFunc* global, void* local, void*) {
  const int answer = SketchActivate<st_LineData, &SetupLine>(version, global, local, kLineCallbacks);
  // Only after a successful activation does local hold a filled tool record. The done callback is
  // then replaced by DoneLine, so that line is cleared when the record goes.
  if (answer == ACTIVATE_OK) {
    auto* rec = static_cast<LWMeshEditTool*>(local);
    rec->tool->done = &DoneLine;
    line = static_cast<st_LineData*>(rec->instance);
  }
  return answer;
}

// Compares before SketchDone frees the record. When an earlier record ends while a later one is
// active, line keeps naming the later one.
void DoneLine(void* instance) {
  // The file-level pointer must not outlive the record it names.
  if (line == instance) line = nullptr;
  SketchDone(instance);
}

// ------------------------------------------------------------------- draw

void DrawLine(void* instance, st_LWWireDrawAccess* access) {
  st_LineData* r = Rec(instance);
  if (!r || !r->tool) return;
  // An exception must not run on into the host, which calls this through a plain function pointer.
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    NetTool& tool = r->Tool();
    tool.Draw(vp, true, false);
    const bool shift = lw_scene.Obj() && lw_scene->event.IsShift();
    tool.DrawHelpers(vp, shift, LineInt("ShowDist") != 0, LineInt("ShowAng") != 0, LineInt("ShowWi") != 0,
                     LineInt("ShowId") != 0, LineInt("Mode") == kLineModeCurve);
    if (tool.IsPhased() && r->newCurs) DrawPrimCur_boolean_helpers(line_cuts, *r->newCurs, vp, access);
    for (int i = 0; i < line_iso.count; ++i) vp.DRAW_PNT(line_iso[i], 1, 1);
  } catch (...) {
  }
  // Outside the try block, so the drawing is ended even when something above has thrown.
  SketchDrawEnd(*r);
}

// ------------------------------------------------------------------ build

const char* BuildLine(void* instance, st_MeshEditOp* op) {
  st_LineData* r = Rec(instance);
  if (!r || !r->tool || !r->newCurs) return nullptr;
  try {
    SketchPrepareTarget(*r, op);
    // Both results of the build before are emptied ahead of the point count test, so a chain cut
    // back to one point leaves neither a curve nor its marks behind.
    line_iso.count = 0;
    EmptyCurs(*r->newCurs);
    NetTool& tool = r->Tool();
    const int mode = LineInt("Mode");
    RefreshValueKind(tool, mode);
    // Placed after the value kind may have changed and before the export, so the exported chain
    // reflects both.
    tool.Refresh();
    VectorArray<Vec3<double>, double> pos;
    DynamicArray<double> weights;
    if (tool.PointCount() >= 2 && r->outElems && lw_wrap.Obj()) {
      r->outElems->BuildBegin(*lw_wrap);
      // Only a curve has weights: reading them costs a look at every
      // point's value cell at every build.
      if (tool.ExportChain(pos, mode == kLineModeCurve ? &weights : nullptr, nullptr, nullptr)) {
        // Goes by the number of exported points: three unlocked ones with curves add come out
        // closed, while the same three with the booleans off stay open.
        const bool closed = LineIsClosed(tool.TagInt(NetTool::kLocked) != 0, PrimInt("CurPolBoolean"),
                                         PrimInt("CurBoolean"), pos.count);
        // The returned index can be ignored: newCurs was emptied above, so after a -1 it holds no
        // curve and nothing gets written.
        LineMakeCurve(*r->newCurs, pos, weights, closed, mode, LineInt("Degree", 3), LineInt("LegacySpline") != 0,
                      SketchColorOpt(), line_iso);
        s_CurOutput o = SketchCurOutput(*r, &line_cuts);
        o.curveCs = WorkPlane(tool);
        o.workPlane = o.curveCs;
        const CsArea* area = tool.Area();
        o.onPolygon = (area && area->IsPolVal()) || tool.IsOnObject();
        OutputCurs(r->autoBool, o);
      }
    }
  } catch (...) {
  }
  // Reset after an exception as well, or the host's test callback would go on asking for the same
  // build.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndLine(void* instance, int keep) { SketchEndCurveCb<st_LineData>(instance, keep); }

// ------------------------------------------------------------------ panel

st_LWXPanel* PanelLine(void* instance) {
  st_LineData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    const SketchPanelDesc desc = {kLineControls, kLineData, &GetLine, &SetLine, kLineHints, kLineCtlDeleteLast};
    return SketchMakePanel(xpanfLine, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

void* GetLine(void* instance, unsigned long cid) {
  st_LineData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    // Shared controls come first. The flag is needed because null can be a real answer of theirs:
    // "max freeze error" has no value in Line mode, and must not fall through to the switch below.
    bool handled = false;
    void* shared = SketchGetShared(*r, cid, handled);
    if (handled) return shared;
    NetTool& tool = r->Tool();
    const int mode = LineInt("Mode");
    switch (cid) {
      case kLineCtlMode:
        return IntAnswer(*r, mode);
      case kLineCtlSmoothEnds:
        // A null answer leaves the control without a value. Smooth ends have one only in Spline
        // mode, the degree and the weight only in Curve mode.
        return mode == kLineModeSpline ? IntAnswer(*r, LineInt("LegacySpline")) : nullptr;
      case kLineCtlDegree:
        // Uses the same fallback of 3 as BuildLine, so the panel shows the degree the curve is
        // built with.
        return mode == kLineModeCurve ? IntAnswer(*r, LineInt("Degree", 3)) : nullptr;
      case kLineCtlLocked:
        return IntAnswer(*r, tool.TagInt(NetTool::kLocked));
      case kLineCtlAutoLock: {
        const Tag* t = SketchOptField("AutoLock");
        return t ? IntAnswer(*r, t->Int()) : nullptr;
      }
      case kLineCtlIndex:
        // The cast only fits the callback's return type. The number belongs to the tool, and a
        // change has to come in through SetLine so that ChangeIndex runs.
        return const_cast<int*>(tool.ChainI_MP());
      case kLineCtlPosition: {
        const Hnd* h = tool.activeHnd.Obj();
        if (!h) return nullptr;
        const double at[3] = {h->pos.x, h->pos.y, h->pos.z};
        const double* p = tool.ConvHndPosLWtoUCS(at);
        if (!p) return nullptr;
        // Copied into the record, so the host's pointer does not depend on how long the tool keeps
        // its converted position.
        for (int k = 0; k < 3; ++k) r->get3[k] = p[k];
        return r->get3;
      }
      case kLineCtlWeight: {
        Hnd* h = tool.activeHnd.Obj();
        // Without an active handle there is no point whose weight could be shown, so Curve mode
        // alone is not enough.
        return mode == kLineModeCurve && h ? h->value.ValueP() : nullptr;
      }
      case kLineCtlDistance:
        return const_cast<double*>(tool.DistanceMP());
      case kLineCtlAngle:
        return const_cast<double*>(tool.AngleMP());
      case kLineCtlShowIndex:
        return IntAnswer(*r, LineInt("ShowId"));
      case kLineCtlShowDistance:
        return IntAnswer(*r, LineInt("ShowDist"));
      case kLineCtlShowAngle:
        return IntAnswer(*r, LineInt("ShowAng"));
      case kLineCtlShowWeight:
        return mode == kLineModeCurve ? IntAnswer(*r, LineInt("ShowWi")) : nullptr;
      case kLineCtlLegacyValue:
        return &r->legacyValue;
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

namespace {

// The server's own controls; the shared ones and a null value are answered
// by SketchSetCb.
int SetLineControl(st_LineData& r, unsigned long cid, void* value) {
  NetTool& tool = r.Tool();
  // The value carries no type of its own: cid decides whether it is read as an int, one double,
  // three doubles for the position, or a 64-bit integer. These casts read nothing yet.
  const int* iv = static_cast<const int*>(value);
  const double* dv = static_cast<const double*>(value);
  // Switches keep 0 or 1; the mode keeps one of its three choices (a mode
  // past them, saved with the options, would leave no line to draw).
  const auto store = [&](const char* field) { return StoreInt(LineField(field), SketchSwitch(*iv)); };
  switch (cid) {
    case kLineCtlMode:
      // Out of range values go to the nearest choice: 9 is stored as 2 and -3 as 0.
      if (!StoreInt(LineField("Mode"), SketchChoice(*iv, 3))) return XPSET_NOTHING;
      break;
    case kLineCtlSmoothEnds:
      if (!store("LegacySpline")) return XPSET_NOTHING;
      break;
    case kLineCtlDegree: {
      // Brought into the degrees the curve offers.
      const int d = *iv >= 4 ? 3 : (*iv < 2 ? 2 : *iv);
      if (!StoreInt(LineField("Degree"), d)) return XPSET_NOTHING;
      break;
    }
    case kLineCtlLocked:
      // A toggle whatever the value: the host may hand the value it shows.
      tool.LockUnLock();
      break;
    case kLineCtlAutoLock:
      if (!StoreInt(SketchOptField("AutoLock"), SketchSwitch(*iv))) return XPSET_NOTHING;
      break;
    case kLineCtlIndex:
      tool.ChangeIndex(*iv);
      break;
    case kLineCtlPosition: {
      // One such coordinate in the chain would make LineMakeCurve refuse the whole curve.
      if (!std::isfinite(dv[0]) || !std::isfinite(dv[1]) || !std::isfinite(dv[2])) return XPSET_NOTHING;
      // The panel works in work plane coordinates and the chain in the host's. GetLine converts
      // the other way, so a position read and set again leaves the point in place, up to rounding.
      const double* p = tool.ConvHndPosUCStoLW(dv);
      if (!p) return XPSET_NOTHING;
      tool.ChangePos(Vec3<double>(p[0], p[1], p[2]));
      break;
    }
    case kLineCtlWeight:
      // A rational weight of 0 or below has no curve: the panel would show
      // a weight the written curve does not have.
      if (!(*dv > 0.0) || !std::isfinite(*dv)) {
        // Reached for 0, negative values and infinity, and also for NaN, since no comparison with
        // NaN is true. The point keeps the weight it had.
        SketchRefuse(kSketchWeightZeroMsg);
        return XPSET_NOTHING;
      }
      tool.ChangeValue(*dv);
      break;
    case kLineCtlDistance:
      if (!std::isfinite(*dv)) return XPSET_NOTHING;
      tool.ChangeDistance(*dv);
      break;
    case kLineCtlAngle:
      tool.ChangeAngle(*dv);
      break;
    case kLineCtlShowIndex:
      if (!store("ShowId")) return XPSET_NOTHING;
      break;
    case kLineCtlShowDistance:
      if (!store("ShowDist")) return XPSET_NOTHING;
      break;
    case kLineCtlShowAngle:
      if (!store("ShowAng")) return XPSET_NOTHING;
      break;
    case kLineCtlShowWeight:
      if (!store("ShowWi")) return XPSET_NOTHING;
      break;
    case kLineCtlLegacyValue:
      // Reads eight bytes, so under this id the caller must pass a 64-bit value, not the int that
      // the switches take.
      r.legacyValue = *static_cast<const std::int64_t*>(value);
      break;
    default:
      // Close and Delete last end up here too: they act through their click functions and take no
      // value.
      return XPSET_NOTHING;
  }
  // Reached only when a case above has carried its change through; the refused ones have already
  // returned.
  return SketchSetDone(r);
}

}  // namespace

// SketchSetCb deals with null values and the shared ids before it calls SetLineControl, which is
// why that function can read the value without a test.
int SetLine(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_LineData, &SetLineControl>(instance, cid, value);
}

void BtnLineCloseClickFunc(st_LWXPanel* panel, int) {
  // The flag picks the action: true closes the chain, false, as in the function below, deletes the
  // last point.
  SketchChainButton(ButtonRecord(panel), true);
}

void BtnLineUndoClickFunc(st_LWXPanel* panel, int) {
  SketchChainButton(ButtonRecord(panel), false);
}
