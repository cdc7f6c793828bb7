/*
 * Lets the user sketch a chain of points in the host and builds a stair along it. Setting up a
 * record creates a NetTool chain and links its fields to the shared stair options, so handles,
 * panel and builder work on the same values. Panel reads and writes are offered to the common
 * stair controls first and then to the ones handled here. A build exports the chain, lays out a
 * Stair on it and writes curves, polygons and surfaces into the host's mesh edit. The host's panel
 * functions and the last panel are file-wide and shared by the callbacks.
 */
#include "objects/stairs/LineStairTool.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "host/SurfaceQueries.h"
#include "objects/railings/RailingPopup.h"
#include "objects/stairs/Stair.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "sdk/XPanel.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/UcsBut.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

// The position in the list is the stored side: 0 left, 1 right, 2 center. The null entry ends the
// list for the host.
const char* const kLineStairSideChoices[] = {"left", "right", "center", nullptr};

namespace {

// The host's panel functions and the panel made last (its view is refreshed
// after every change).
const st_LWXPanelFuncs* xpanfLineStair = nullptr;
// Set when PanelLineStair succeeds and cleared by the record's destructor; it is not owned here.
st_LWXPanel* panelLineStair = nullptr;

// The bound for side values coming from the panel. It has to match the entries before the null in
// kLineStairSideChoices.
constexpr int kSideCount = 3;
constexpr int kNetModeStair = 1;

// The host hands back a bare pointer that stands for a SketchData, so it is cast to exactly that
// type before the checked step down. Null, or a record of another tool, gives null, which the
// callbacks test for.
st_LineStairData* Rec(void* instance) {
  return dynamic_cast<st_LineStairData*>(static_cast<SketchData*>(instance));
}

// A field of the tool, or the field a linked one ("Side", "Width") stands
// for; null while it is unbound.
Tag* ToolField(NetTool& tool, int field) {
  // Writers need the field behind the link: after SetupLineStair the chain's side and width stand
  // for "ChainSide" and "ChainWidth" of the options, and a value stored through here arrives
  // there.
  BTag* t = tool.TagAt(field);
  if (!t) return nullptr;
  if (t->IsTag()) return static_cast<Tag*>(t);
  auto* ex = dynamic_cast<ExTag*>(t);
  return ex ? ex->Bound() : nullptr;
}

// A missing setting reads as 0, so the display switches that are read this way count as off.
int StairsInt(const char* name) {
  const Tag* t = StairsField(name);
  return t ? t->Int() : 0;
}

// The host receives an address, so the value is parked in the record, where it outlives the call.
// The next integer answer overwrites it.
void* IntAnswer(SketchData& r, int v) {
  r.getInt = v;
  return &r.getInt;
}

// Looks up all the option fields before the chain is made: if one is missing, setup returns false
// and the record has no tool.
bool SetupLineStair(st_LineStairData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r)) return false;
  Tag* heightType = StairsField("HeightType");
  Tag* height = StairsField("Height");
  Tag* side = StairsField("ChainSide");
  Tag* width = StairsField("ChainWidth");
  Tag* snap = StairsField("Snap");
  Tag* stepDepth = StairStepsField(StepsOpt::kStepDepth);
  Tag* platform = StairStepsField(StepsOpt::kPlatf);
  StepsOpt* steps = StairStepsOpt();
  if (!heightType || !height || !side || !width || !snap || !stepDepth || !platform || !steps) return false;

  auto* tool = new NetTool;
  // The record takes ownership at once, so the chain is released with it even if a later step
  // throws.
  r.tool.reset(tool);
  tool->IniMode(kNetModeStair);
  if (Tag* t = ToolField(*tool, CsTool::kDepthType)) t->ConnectOptRecur(*heightType);
  if (Tag* t = ToolField(*tool, CsTool::kDepth)) t->ConnectOptRecur(*height);
  tool->SetSide(*side);
  tool->SetWidth(*width);
  tool->SetStepSnap(*snap, *stepDepth, Vec2<int>(2, 2));
  tool->SetPlatform(*platform);
  // The step definition belongs to the shared options and holds one link, so it points to the
  // chain that was set up last.
  steps->toolLink = tool;
  // Looked up after SetSide: the side is a linked field, and while it is unbound ToolField gives
  // null and no buttons would be added. The choice values 0, 1 and 2 follow kLineStairSideChoices.
  if (Tag* t = ToolField(*tool, NetTool::kSide)) {
    tool->AddBToolButton(1, 0, BUTSIZE_S, BUTTYPE_CHOICE, 0, "left", *t);
    tool->AddBToolButton(1, 1, BUTSIZE_S, BUTTYPE_CHOICE, 1, "right", *t);
    tool->AddBToolButton(1, 2, BUTSIZE_S, BUTTYPE_CHOICE, 2, "cent", *t);
  }
  return true;
}

// Filled by position: draw, panel, build, end.
const SketchCallbacks kLineStairCallbacks = {&DrawLineStair, &PanelLineStair, &BuildLineStair, &EndLineStair};

// The builder's output into the mesh: the curves, then the flat surfaces
// as polygons (merged when "Reduce" is set), then the remaining surfaces.
void WriteStair(Stair& stair, Elements& out) {
  if (stair.curs.pnts) out.WriteCurs(stair.curs.curs, *stair.curs.pnts, nullptr);
  Polys* p = stair.polys.Obj();
  if (!p) return;
  // The conversion has to come first. Only then can the reduction merge the flat faces, and
  // WriteSurfaces below finds just the ones that are not flat.
  p->FSurfToPolys();
  const StepsOpt* def = StairStepsOpt();
  if (def && def->IntOf(StepsOpt::kReduce) != 0) p->ReducePolysUV(true, true, 0.001);
  out.WritePolys(p->pols, p->uvMaps, nullptr);
  out.WriteSurfaces(p->surfs, p->pnts);
}

void BuildBody(st_LineStairData& r, st_MeshEditOp* op) {
  // Every build writes through the edit the host gives it, also when the
  // mirror is not read again.
  SketchReadMirrors(r, op);
  NetTool& tool = r.Tool();
  // Without a started chain, the mesh elements and the host wrapper there is nothing to build from
  // or write to.
  if (!tool.IsPhased() || !r.inElems || !lw_wrap.Obj()) return;
  VectorArray<Vec3<double>, double> pts;
  if (!tool.ExportChain(pts, nullptr, nullptr, nullptr)) return;
  if (tool.TagInt(NetTool::kLocked) != 0) {
    // Closes a locked chain by repeating its first point, so that points a, b, c become a, b, c, a
    // and the stair gets a leg back to the start. The point is copied first, because Add may move
    // the storage it lies in.
    const Vec3<double> first = pts.items[0];
    pts.Add(first, 1);
  }
  Tag* steps = SketchOptField("Steps");
  Tag* depth = ToolField(tool, CsTool::kDepth);
  Tag* railingTag = SketchOptField("Railing");
  const auto* railing = railingTag ? dynamic_cast<const RailingOpt*>(railingTag->Get()) : nullptr;
  const BTag* widthTag = tool.TagAt(NetTool::kWidth);
  const auto* width = widthTag ? dynamic_cast<const DblCell*>(widthTag->Get()) : nullptr;
  // All four inputs are needed, so the build ends here before any geometry is made. The width must
  // be readable as a number through its link.
  if (!steps || !depth || !railing || !width) return;
  const double tol = SketchTolerance();
  const Ucs* ucs = tool.WorkUcs();
  // While the work plane has no valid frame, the ground frame takes its place, so the layout has a
  // frame in either case.
  const CSys<double> cs = ucs && ucs->valid ? ucs->csys : Ucs::GroundFrame();
  Stair stair(*r.inElems, *steps);
  // A chain the layout refuses ends the build before BuildBegin, so nothing is written for it.
  if (!stair.AllocChain(pts, tool.TagInt(NetTool::kSide), width->value, tool.Depth(), &cs, tol)) return;
  const Hnd* active = tool.activeHnd.Obj();
  // The height is kept only while its handle is the active one, after a drag or a typed value;
  // otherwise it follows from the steps. The first test keeps two null pointers from counting as a
  // match.
  const bool force = active && active == tool.depthHnd.Obj();
  stair.BuildStair(force, *depth, CwAcw_Acw, *railing, tol);
  // Opened only when the stair is complete, so begin and end enclose nothing but the writing.
  r.inElems->BuildBegin(*lw_wrap);
  WriteStair(stair, *r.inElems);
  r.inElems->BuildEnd();
}

// Says how each control is shown, while kData says how its value travels: a "Type" is an iChoice
// here and an integer there. A control needs a row with the same id in both tables, and the zero
// row ends each.
const st_LWXPanelControl kControls[] = {
    {kSketchCtlColor, "Sketch Color", "iPopChoice"},
    {kLegacyCtlSurface, "Surface", "iPopChoice"},
    {kStairCtlType, "Type", "iChoice"},
    {kStairCtlReduce, "Reduce", "iBoolean"},
    {kStairCtlPlatforms, "Platforms", "iChoice"},
    {kStairCtlStepDepth, "Step Depth (aprox)", "distance"},
    {kStairCtlStepSnap, "Step Snap", "iBoolean"},
    {kStairCtlStepHeight, "Step Height", "distance"},
    {kStairCtlThickness, "Step Thickness", "distance"},
    {kStairCtlStepOffset, "Step Depth Offset", "distance"},
    {kStairCtlRailing, "Railing", "iPopChoice"},
    {kStairCtlRailPreset, "Railing Preset", "iPopChoice"},
    {kStairCtlRailHigh, "High", "distance"},
    {kStairCtlRailLow, "Low", "distance"},
    {kStairCtlRailOffset, "Offset", "distance"},
    {kStairCtlBeams, "Beams", "iChoice"},
    {kStairCtlBeamCount, "Count", "integer"},
    {kStairCtlBeamOffset, "Offset", "distance"},
    {kLineStairCtlSide, "Side", "iChoice"},
    {kLineStairCtlWidth, "Width", "distance"},
    {kLineStairCtlDepthType, "", "iChoice"},
    {kLineStairCtlHeight, "Height", "distance"},
    {kLineStairCtlLocked, "Locked", "iBoolean"},
    {kLineStairCtlAutoLock, "Auto Lock", "iBoolean"},
    {kLineStairCtlClose, "Close", "vButton"},
    {kLineStairCtlDeleteLast, "Delete last", "vButton"},
    {kLineStairCtlPoint, "Point", "integer"},
    {kLineStairCtlPosition, "Position", "distance3"},
    {kLineStairCtlDistance, "Distance", "distance"},
    {kLineStairCtlAngle, "Angle", "angle"},
    {kLineStairCtlShowDist, "Show Distance", "iBoolean"},
    {kLineStairCtlShowAng, "Show Angle", "iBoolean"},
    {kLineStairCtlShowId, "show point indexes", "iBoolean"},
    {0, nullptr, nullptr},
};

// These types fix what the get and set callbacks may read and write: "integer" is an int,
// "distance" and "angle" are a double, "distance3" is three doubles. The two buttons carry no
// value and act through their click hints.
const st_LWXPanelDataDesc kData[] = {
    {kSketchCtlColor, "Sketch Color", "integer"},
    {kLegacyCtlSurface, "Surface", "integer"},
    {kStairCtlType, "Type", "integer"},
    {kStairCtlReduce, "Reduce", "integer"},
    {kStairCtlPlatforms, "Platforms", "integer"},
    {kStairCtlStepDepth, "Step Depth (aprox)", "distance"},
    {kStairCtlStepSnap, "Step Snap", "integer"},
    {kStairCtlStepHeight, "Step Height", "distance"},
    {kStairCtlThickness, "Step Thickness", "distance"},
    {kStairCtlStepOffset, "Step Depth Offset", "distance"},
    {kStairCtlRailing, "Railing", "integer"},
    {kStairCtlRailPreset, "Railing Preset", "integer"},
    {kStairCtlRailHigh, "High", "distance"},
    {kStairCtlRailLow, "Low", "distance"},
    {kStairCtlRailOffset, "Offset", "distance"},
    {kStairCtlBeams, "Beams", "integer"},
    {kStairCtlBeamCount, "Count", "integer"},
    {kStairCtlBeamOffset, "Offset", "distance"},
    {kLineStairCtlSide, "Side", "integer"},
    {kLineStairCtlWidth, "Width", "distance"},
    {kLineStairCtlDepthType, "", "integer"},
    {kLineStairCtlHeight, "Height", "distance"},
    {kLineStairCtlLocked, "Locked", "integer"},
    {kLineStairCtlAutoLock, "Auto Lock", "integer"},
    {kLineStairCtlClose, "Close", "vButton"},
    {kLineStairCtlDeleteLast, "Delete last", "vButton"},
    {kLineStairCtlPoint, "Point", "integer"},
    {kLineStairCtlPosition, "Position", "distance3"},
    {kLineStairCtlDistance, "Distance", "distance"},
    {kLineStairCtlAngle, "Angle", "angle"},
    {kLineStairCtlShowDist, "Show Distance", "integer"},
    {kLineStairCtlShowAng, "Show Angle", "integer"},
    {kLineStairCtlShowId, "show point indexes", "integer"},
    {0, nullptr, nullptr},
};

// A flat list of entries, each a hint code, a control id and its arguments. XPH_MIN with
// kStairCtlBeamCount and 1, for example, keeps the beam count from going below 1. The single zero
// at the end closes the list.
const LWXPanelHint kHints[] = {
    SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kLegacyCtlSurface), SketchHintFn(&get_surfcount),
    SketchHintFn(&get_surfname),
    SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kStairCtlRailPreset), SketchHintFn(&railing_popupcount),
    SketchHintFn(&railing_popupname),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kStairCtlRailing), SketchHintP(kStairRailChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kStairCtlBeams), SketchHintP(kStairBeamChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kStairCtlType), SketchHintP(kStairTypeChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kLineStairCtlSide), SketchHintP(kLineStairSideChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kStairCtlPlatforms), SketchHintP(kStairPlatformChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kLineStairCtlDepthType), SketchHintP(kStair2D3DChoices), SketchHintN(0),
    SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLineStairCtlClose), SketchHintFn(&BtnLineStairCloseClickFunc),
    SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLineStairCtlDeleteLast), SketchHintFn(&BtnLineStairUndoClickFunc),
    SketchHintN(XPH_MIN), SketchHintN(kStairCtlBeamCount), SketchHintN(1),
    SketchHintN(XPH_DIVIDER), SketchHintN(kStairCtlRailOffset), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kStairCtlBeamOffset), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlSurface), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kStairCtlReduce), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(0x8005), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kStairCtlStepOffset), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLineStairCtlHeight), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLineStairCtlDeleteLast), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLineStairCtlAngle), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlUvSizeV), SketchHintN(0),
    SketchHintN(0),
};

// A click brings only the panel, so the record is fetched from the data kept under the "Delete
// last" control. That must stay the id PanelLineStair passes at the end of its description.
st_LineStairData* ButtonRecord(st_LWXPanel* panel) {
  if (!xpanfLineStair || !xpanfLineStair->getData || !panel) return nullptr;
  return Rec(xpanfLineStair->getData(panel, kLineStairCtlDeleteLast));
}

// Stores a value of one of this tool's own controls. The value's type depends on the control, so
// iv and dv look at the same memory and only the one that fits the control's row in kData may be
// read. A refused value returns early and leaves the panel unrefreshed.
int SetOwn(st_LineStairData& r, unsigned long cid, void* value) {
  NetTool& tool = r.Tool();
  const int* iv = static_cast<const int*>(value);
  auto* dv = static_cast<double*>(value);
  const auto finite = [dv]() { return std::isfinite(*dv); };
  switch (cid) {
    case kLineStairCtlSide:
      if (!SketchStoreInt(ToolField(tool, NetTool::kSide), LegacyFold(*iv, kSideCount))) return XPSET_NOTHING;
      tool.RefreshWidthHnd();
      break;
    case kLineStairCtlWidth:
      // The sign is dropped, so a typed -1.2 is stored as 1.2; infinities and NaN are refused
      // before that.
      if (!finite() || !SketchStoreDbl(ToolField(tool, NetTool::kWidth), std::fabs(*dv))) return XPSET_NOTHING;
      break;
    case kLineStairCtlDepthType:
      if (!SketchStoreInt(ToolField(tool, CsTool::kDepthType), LegacyFold(*iv, 2))) return XPSET_NOTHING;
      break;
    case kLineStairCtlHeight:
      // A typed height is kept: the steps share it at the next build.
      if (!finite()) return XPSET_NOTHING;
      // BuildBody forces the height only while the depth handle is active, so typing a height has
      // to activate it just as dragging does.
      tool.SetDepthHndActive();
      if (!SketchStoreDbl(ToolField(tool, CsTool::kDepth), *dv)) return XPSET_NOTHING;
      break;
    case kLineStairCtlLocked:
      // The value sent is not read; the chain settles its new state itself.
      tool.LockUnLock();
      break;
    case kLineStairCtlAutoLock:
      if (!SketchStoreInt(SketchOptField("AutoLock"), *iv)) return XPSET_NOTHING;
      break;
    case kLineStairCtlPoint:
      tool.ChangeIndex(*iv);
      break;
    case kLineStairCtlPosition: {
      if (!std::isfinite(dv[0]) || !std::isfinite(dv[1]) || !std::isfinite(dv[2])) return XPSET_NOTHING;
      // The panel shows positions in work plane coordinates while the chain takes the host's, so
      // the value is converted first. GetLineStair goes the opposite way.
      const double* p = tool.ConvHndPosUCStoLW(dv);
      if (!p) return XPSET_NOTHING;
      tool.ChangePos(Vec3<double>(p[0], p[1], p[2]));
      break;
    }
    case kLineStairCtlDistance:
      if (!finite()) return XPSET_NOTHING;
      tool.ChangeDistance(*dv);
      break;
    case kLineStairCtlAngle:
      if (!finite()) return XPSET_NOTHING;
      tool.ChangeAngle(*dv);
      break;
    case kLineStairCtlShowDist:
      if (!SketchStoreInt(StairsField("ChainShowDist"), *iv)) return XPSET_NOTHING;
      break;
    case kLineStairCtlShowAng:
      if (!SketchStoreInt(StairsField("ChainShowAng"), *iv)) return XPSET_NOTHING;
      break;
    case kLineStairCtlShowId:
      if (!SketchStoreInt(StairsField("ChainShowId"), *iv)) return XPSET_NOTHING;
      break;
    default:
      return XPSET_NOTHING;
  }
  // Reached only after an accepted change, which then updates the tool and the panel made last.
  return StairPanelDone(r, xpanfLineStair, panelLineStair);
}

}  // namespace

// ---------------------------------------------------------------- record

st_LineStairData::~st_LineStairData() {
  // The host drops the panel with the tool: a later tool's sets must not
  // refresh it.
  panelLineStair = nullptr;
}

// The cast holds because SetupLineStair puts nothing but a NetTool there. It needs a tool to be
// present, which the draw and panel callbacks test first.
NetTool& st_LineStairData::Tool() const { return static_cast<NetTool&>(*tool); }

int Activate_q_LineStairTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_LineStairData, &SetupLineStair>(version, global, local, kLineStairCallbacks);
}

// --------------------------------------------------------------- drawing

void DrawLineStair(void* instance, st_LWWireDrawAccess* access) {
  st_LineStairData* r = Rec(instance);
  if (!r || !r->tool) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    NetTool& tool = r->Tool();
    tool.Draw(vp, true, false);
    // Without a scene object the shift key counts as not pressed.
    const bool shift = lw_scene.Obj() && lw_scene->event.IsShift();
    tool.DrawHelpers(vp, shift, StairsInt("ChainShowDist") != 0, StairsInt("ChainShowAng") != 0, false,
                     StairsInt("ChainShowId") != 0, true);
  } catch (...) {
  }
  // Placed after the catch, so the drawing begun above is also ended when something in between
  // throws.
  SketchDrawEnd(*r);
}

// ----------------------------------------------------------- build, end

const char* BuildLineStair(void* instance, st_MeshEditOp* op) {
  st_LineStairData* r = Rec(instance);
  if (!r) return nullptr;
  return SketchBuildCb<st_LineStairData, &BuildBody>(instance, op);
}

void EndLineStair(void* instance, int) {
  st_LineStairData* r = Rec(instance);
  if (!r) return;
  try {
    if (r->snap) r->snap->FreeSnapObj();
    if (r->inElems) r->inElems->Reset(true);
    SketchEndTool(*r);
  } catch (...) {
  }
  // Stands outside the try block, so the common ending still runs if releasing the snap object,
  // the elements or the tool throws.
  SketchEndCommon(*r);
}

// ----------------------------------------------------------------- panel

st_LWXPanel* PanelLineStair(void* instance) {
  st_LineStairData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    const SketchPanelDesc desc{kControls, kData, &GetLineStair, &SetLineStair, kHints, kLineStairCtlDeleteLast};
    // xpanfLineStair is set nowhere else in this code, and ButtonRecord and the refresh after a
    // set both depend on it.
    st_LWXPanel* panel = SketchMakePanel(xpanfLineStair, *r, desc);
    // A failed attempt keeps the panel known so far.
    if (panel) panelLineStair = panel;
    return panel;
  } catch (...) {
    return nullptr;
  }
}

// Answers with an address inside the record or the tool, never with one of a local, because the
// host reads it after the return. Null means that the control has no value at the moment.
void* GetLineStair(void* instance, unsigned long cid) {
  st_LineStairData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    bool handled = false;
    void* shared = StairPanelGet(*r, cid, handled);
    // The flag is needed beside the pointer: a common control may be handled and still have null
    // for an answer, which must not fall through to the switch.
    if (handled) return shared;
    NetTool& tool = r->Tool();
    switch (cid) {
      case kLineStairCtlSide:
        return IntAnswer(*r, tool.TagInt(NetTool::kSide));
      case kLineStairCtlWidth: {
        // Only while the width follows the stair settings.
        const BTag* t = tool.TagAt(NetTool::kWidth);
        const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
        if (!d) return nullptr;
        r->getDouble = d->value;
        return &r->getDouble;
      }
      case kLineStairCtlDepthType:
        return IntAnswer(*r, tool.TagInt(CsTool::kDepthType));
      case kLineStairCtlHeight:
        // A flat stair has no height to show.
        if (StairIs2d()) return nullptr;
        r->getDouble = tool.Depth();
        return &r->getDouble;
      case kLineStairCtlLocked:
        return IntAnswer(*r, tool.TagInt(NetTool::kLocked));
      case kLineStairCtlAutoLock: {
        const Tag* t = SketchOptField("AutoLock");
        return t ? IntAnswer(*r, t->Int()) : nullptr;
      }
      case kLineStairCtlPoint:
        return const_cast<int*>(tool.ChainI_MP());
      case kLineStairCtlPosition: {
        const Hnd* h = tool.activeHnd.Obj();
        if (!h) return nullptr;
        const double at[3] = {h->pos.x, h->pos.y, h->pos.z};
        const double* p = tool.ConvHndPosLWtoUCS(at);
        if (!p) return nullptr;
        // Copied into the record, so the answer does not depend on the converter's own buffer.
        for (int k = 0; k < 3; ++k) r->get3[k] = p[k];
        return r->get3;
      }
      case kLineStairCtlDistance:
        return const_cast<double*>(tool.DistanceMP());
      case kLineStairCtlAngle:
        return const_cast<double*>(tool.AngleMP());
      case kLineStairCtlShowDist:
        return IntAnswer(*r, StairsInt("ChainShowDist"));
      case kLineStairCtlShowAng:
        return IntAnswer(*r, StairsInt("ChainShowAng"));
      case kLineStairCtlShowId:
        return IntAnswer(*r, StairsInt("ChainShowId"));
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

int SetLineStair(void* instance, unsigned long cid, void* value) {
  st_LineStairData* r = Rec(instance);
  if (!r || !r->tool || !value) return XPSET_NOTHING;
  try {
    bool handled = false;
    // Three outcomes: a common control that changed ends in the refresh, one that was handled
    // without a change reports nothing set, and an unhandled one goes on to SetOwn.
    if (StairPanelSet(*r, cid, value, handled)) return StairPanelDone(*r, xpanfLineStair, panelLineStair);
    if (handled) return XPSET_NOTHING;
    return SetOwn(*r, cid, value);
  } catch (...) {
    return XPSET_NOTHING;
  }
}

// Both buttons share SketchChainButton; true stands for closing the chain, false for deleting its
// last point.
void BtnLineStairCloseClickFunc(st_LWXPanel* panel, int) {
  SketchChainButton(ButtonRecord(panel), true);
}

void BtnLineStairUndoClickFunc(st_LWXPanel* panel, int) {
  SketchChainButton(ButtonRecord(panel), false);
}
