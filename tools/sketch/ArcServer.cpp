/*
 * Connects the arc tool to the host through four callbacks: draw, panel, build and end. SetupArc
 * equips an instance with its tool, snap and automatic booleans, and ties the tool's values to the
 * options. The panel writes values through SetArc and reads them through GetArc, while
 * BuildArcCurve refreshes the tool, makes the curve in the tool's own coordinate system, carries
 * it into the world and hands it to OutputCurs. Draw and build share the instance's newCurs and
 * the global arc_cuts.
 */
#include "tools/sketch/ArcServer.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "options/Opt.h"
#include "options/sets/tools/sketch/ArcToolSize.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/ArcTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

// One list for all instances: BuildArcCurve hands it to the boolean output, and DrawArc shows it
// while the tool is phased.
VectorArray<Vec3<double>, double> arc_cuts;

namespace {

const st_LWXPanelFuncs* xpanfArc = nullptr;

// An unchecked cast that keeps null as null, so the host callbacks test the result before using
// it.
st_ArcData* Rec(void* instance) { return static_cast<st_ArcData*>(instance); }

Tag* ArcOpt(const char* name) { return SketchSetField("Arc", name); }

// A missing option reads as 0, so ShowDim and ShowAng then count as off.
int ArcOptInt(const char* name) {
  const Tag* t = ArcOpt(name);
  return t ? t->Int() : 0;
}

// A size field of the tool.
Tag* SizeField(ArcTool& tool, int i) {
  // The index counts the fields of ArcToolSize: 0 radius, 1 angle, 2 spiral switch, 3 end radius
  // factor. Callers must expect null, for a tool without a size as well as for a field that is no
  // Tag.
  ArcToolSize* s = tool.Size();
  BTag* t = s ? s->TagAt(i) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// A missing field and one holding another cell type both give 0.0, the same as a stored zero.
double SizeDbl(ArcTool& tool, int i) {
  const Tag* t = SizeField(tool, i);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// The target and the snap are made before the tool because autoBool.Initialize needs both tool and
// snap. A missing option does not fail the setup; that value just stays unconnected.
bool SetupArc(st_ArcData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeTarget(r) || !SketchMakeSnap(r)) return false;
  auto* tool = new ArcTool;
  r.tool.reset(tool);
  Tag* mode = ArcOpt("Mode");
  Tag* depthType = ArcOpt("DepthType");
  Tag* depth = ArcOpt("Depth");
  if (mode) tool->IniMode(*mode, false);
  // The 2D/3D choice and the depth live in the options.
  if (auto* t = dynamic_cast<Tag*>(tool->TagAt(CsTool::kDepthType)); t && depthType) t->ConnectOptRecur(*depthType);
  if (auto* t = dynamic_cast<Tag*>(tool->TagAt(CsTool::kDepth)); t && depth) t->ConnectOptRecur(*depth);
  Tag* curPol = SketchPrimField("CurPolBoolean");
  Tag* curBool = SketchPrimField("CurBoolean");
  Tag* curUcsPol = SketchPrimField("CurUcsPol");
  // All three or none: the automatic boolean is set up only when each of its options was found.
  if (curPol && curBool && curUcsPol) r.autoBool.Initialize(tool, r.snap.get(), *curPol, *curBool, *curUcsPol);
  return true;
}

// ------------------------------------------------------------------ panel

const st_LWXPanelControl kArcControls[] = {
    {kSketchCtlColor, "Sketch Color", "iPopChoice"},
    {kSketchCtlBoolGeometry, "Boolean Geometry", "iChoice"},
    {kSketchCtlBoolMode, "Boolean Mode", "iChoice"},
    {kSketchCtlAreaPol, "Polygon", "iBoolean"},
    {kArcCtlMode, "Mode", "iChoice"},
    {kSketchCtlFreezeErr, "max freeze error", "distance"},
    {kArcCtlCentre, "Center", "distance3"},
    {kArcCtlRadius, "Radius", "distance"},
    {kArcCtlAngle, "Angle", "angle"},
    {kArcCtlDepthType, "", "iChoice"},
    {kArcCtlDepth, "Depth", "distance"},
    {kArcCtlSpiral, "Spiral", "iBoolean"},
    {kArcCtlRadiusEnd, "Radius End", "percent"},
    {kArcCtlShowDim, "Show Dimension", "iBoolean"},
    {kArcCtlShowAng, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};

// Lists the same ids in the same order as kArcControls. The types here fix how the value pointers
// are read in GetArc and SetArcControl: "integer" is an int, "distance", "angle" and "percent" are
// one double, "distance3" is three. Changing a type here means changing both functions too.
const st_LWXPanelDataDesc kArcData[] = {
    {kSketchCtlColor, "Sketch Color", "integer"},
    {kSketchCtlBoolGeometry, "Boolean Geometry", "integer"},
    {kSketchCtlBoolMode, "Boolean Mode", "integer"},
    {kSketchCtlAreaPol, "Polygon", "integer"},
    {kArcCtlMode, "Mode", "integer"},
    {kSketchCtlFreezeErr, "max freeze error", "distance"},
    {kArcCtlCentre, "Center", "distance3"},
    {kArcCtlRadius, "Radius", "distance"},
    {kArcCtlAngle, "Angle", "angle"},
    {kArcCtlDepthType, "", "integer"},
    {kArcCtlDepth, "Depth", "distance"},
    {kArcCtlSpiral, "Spiral", "integer"},
    {kArcCtlRadiusEnd, "Radius End", "percent"},
    {kArcCtlShowDim, "Show Dimension", "integer"},
    {kArcCtlShowAng, "Show Angle", "integer"},
    {0, nullptr, nullptr},
};

// The position in the list is the stored mode number, the one ArcTool::RefreshMode switches on: 0
// three points, 1 tangent, 2 angle.
const char* const kArcModeChoices[] = {"3point", "tangent", "angle", nullptr};
// "3D" must stay at index 1, since the depth is used only where DepthType equals 1.
const char* const kDim2d3d[] = {"2D", "3D", nullptr};

st_LWXPanel* PanelArc(void* instance) {
  // Static, so that the array outlives this call when the panel keeps the pointer. Each group ends
  // with a 0 and one more 0 ends the list.
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlBoolGeometry), SketchHintP(kSketchBoolGeometryChoices),
      SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlBoolMode), SketchHintP(kSketchBoolModeChoices),
      SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kArcCtlMode), SketchHintP(kArcModeChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kArcCtlDepthType), SketchHintP(kDim2d3d), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kSketchCtlAreaPol), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kSketchCtlFreezeErr), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kArcCtlRadiusEnd), SketchHintN(0),
      SketchHintN(0),
  };
  st_ArcData* r = Rec(instance);
  if (!r) return nullptr;
  const SketchPanelDesc desc{kArcControls, kArcData, &GetArc, &SetArc, hints, 0};
  // No exception may leave a host callback; a failure becomes a null panel.
  try {
    return SketchMakePanel(xpanfArc, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

// ------------------------------------------------------------------- draw

void DrawArc(void* instance, st_LWWireDrawAccess* access) {
  st_ArcData* r = Rec(instance);
  if (!r || !r->tool) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    ArcTool& tool = r->Tool();
    tool.Draw(vp, true, false);
    // Both switches are read at each draw, so a changed option shows at the next redraw without a
    // build.
    tool.DrawHelpers(vp, false, ArcOptInt("ShowDim") != 0, ArcOptInt("ShowAng") != 0);
    if (tool.IsPhased() && r->newCurs) DrawPrimCur_boolean_helpers(arc_cuts, *r->newCurs, vp, access);
  } catch (...) {
  }
  // Stands after the try block so that it also runs when the drawing threw.
  SketchDrawEnd(*r);
}

// ------------------------------------------------------------------ build

void BuildArcCurve(st_ArcData& r, st_MeshEditOp* op) {
  SketchPrepareTarget(r, op);
  ArcTool& tool = r.Tool();
  CSys<double> cs;
  // Asked before IsValidArc, so that three points on one line give the user a message and not a
  // silent return.
  if (tool.IsOnOneLine3Pnt()) {
    SketchSayOnce(r, kArcOneLineMsg);
    return;
  }
  // Every precondition is tested before BuildBegin and SketchEmptyCurs, so a refused build leaves
  // the curves in newCurs alone.
  if (!tool.IsValidArc() || !tool.CalcToolCSys(cs) || !r.outElems || !r.newCurs || !lw_wrap.Obj()) return;
  r.outElems->BuildBegin(*lw_wrap);
  SketchEmptyCurs(*r.newCurs);
  // Settles pending changes first, since the next call reads radius, angle and depth straight from
  // the tool.
  tool.Refresh();
  const int curve = AddArcToolCurve(*r.newCurs, tool, SketchColorOpt());
  if (curve < 0) return;
  SketchSaidNothing(r);
  // The curve was made about the local origin. It must be in the world before the sector is
  // closed, because the pivot handle's position is a world point.
  r.newCurs->TransfCurve(cs, curve);
  // For example, geometry 0 with mode 1 needs an area, so the open arc gets its two lines to the
  // centre; with mode 0 it stays open.
  if (CurBooleanNeedsArea(r.autoBool.Geometry(), r.autoBool.Mode())) {
    if (const Hnd* pivot = tool.PivotHnd()) CloseArcSector(*r.newCurs, curve, pivot->pos);
  }
  s_CurOutput out = SketchCurOutput(r, &arc_cuts);
  out.curveCs = cs;
  if (const Ucs* ucs = tool.WorkUcs()) out.workPlane = ucs->csys;
  out.allOutlines = false;
  out.onPolygon = r.autoBool.IsAreaOnPolygon();
  OutputCurs(r.autoBool, out);
}

const SketchCallbacks kArcCallbacks = {&DrawArc, &PanelArc, &SketchBuildCb<st_ArcData, &BuildArcCurve>,
                                       &SketchEndCurveCb<st_ArcData>};

}  // namespace

// Valid only after SetupArc, which stores an ArcTool in tool. There is no null test here, so
// DrawArc and GetArc check tool first.
ArcTool& st_ArcData::Tool() const { return static_cast<ArcTool&>(*tool); }

int AddArcToolCurve(Curs& curs, ArcTool& tool, int colour) {
  const double radius = tool.Radius();
  const double angle = tool.Angle();
  const bool spiral = SizeField(tool, 2) && SizeField(tool, 2)->Int() != 0;
  const bool is3D = tool.TagInt(CsTool::kDepthType) == 1;
  const double depth = tool.Depth();
  if (!spiral) {
    // Equal start and end radius make a helix. Without a rise it would be flat, so a depth of 0
    // falls through to the plain arc.
    if (is3D && depth != 0.0) return curs.AddSpring(radius, radius, angle, depth, colour, 1);
    return curs.AddArc(radius, angle, colour, 1);
  }
  // RadiusEnd is a factor, not a length: radius 2 with 0.5 ends at radius 1. In 2D the stored
  // depth is ignored and the spiral stays flat.
  return curs.AddSpring(radius, radius * SizeDbl(tool, 3), angle, is3D ? depth : 0.0, colour, 1);
}

// A quarter arc of radius 1 about the origin gains a line from (0,1) to (0,0) and one from (0,0)
// to (1,0), two segments in all. An index out of range, such as -1 from a failed AddArcToolCurve,
// gives false.
bool CloseArcSector(Curs& curs, int curve, const Vec3<double>& centre) {
  Cur* c = curve >= 0 && curve < curs.curs.count ? curs.curs.items[curve] : nullptr;
  if (!c || c->segs.count == 0 || !c->segs.items[0]) return false;
  const BaseSegment<double>& first = *c->segs.items[0];
  Vec3<double> start;
  first.CalcPnt(start, first.StartT());
  // From the chained end of the arc; the line back ends on a new point at
  // the start, which the lock then replaces by the start itself.
  if (curs.AddLineSeg(curve, start, centre, 1) < 0 || curs.AddLineSeg(curve, centre, start, 1) < 0) return false;
  return c->LockCurve();
}

int Activate_q_ArcTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_ArcData, &SetupArc>(version, global, local, kArcCallbacks);
}

// ------------------------------------------------------------ panel values

void* GetArc(void* instance, unsigned long cid) {
  // The result mostly points into the instance's getInt or getDouble, which the next read of that
  // type overwrites, so a caller must copy the value before asking again.
  st_ArcData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  bool handled = false;
  // The handled flag decides and not the pointer, because a shared control may be answered with
  // null.
  void* shared = SketchGetShared(*r, cid, handled);
  if (handled) return shared;
  ArcTool& tool = r->Tool();
  switch (cid) {
    case kArcCtlMode:
      r->getInt = tool.Mode();
      return &r->getInt;
    case kArcCtlCentre:
      return SketchGetCentre(*r, tool.Slot(ArcTool::kCentre));
    case kArcCtlRadius:
      r->getDouble = tool.Radius();
      return &r->getDouble;
    case kArcCtlAngle:
      r->getDouble = tool.Angle();
      return &r->getDouble;
    case kArcCtlDepthType:
      r->getInt = tool.TagInt(CsTool::kDepthType);
      return &r->getInt;
    case kArcCtlDepth:
      // In 2D the depth has no value to show, which null says; a 0 would look like a real depth.
      if (tool.TagInt(CsTool::kDepthType) != 1) return nullptr;
      r->getDouble = tool.Depth();
      return &r->getDouble;
    case kArcCtlSpiral:
      r->getInt = SizeField(tool, 2) ? SizeField(tool, 2)->Int() : 0;
      return &r->getInt;
    case kArcCtlRadiusEnd:
      // Likewise the end radius has a value only while the spiral switch is on.
      if (!SizeField(tool, 2) || SizeField(tool, 2)->Int() == 0) return nullptr;
      r->getDouble = SizeDbl(tool, 3);
      return &r->getDouble;
    case kArcCtlShowDim:
      r->getInt = ArcOptInt("ShowDim");
      return &r->getInt;
    case kArcCtlShowAng:
      r->getInt = ArcOptInt("ShowAng");
      return &r->getInt;
    default:
      return nullptr;
  }
}

namespace {

// The server's own controls; the shared ones and a null value are answered
// by SketchSetCb.
int SetArcControl(st_ArcData& r, unsigned long cid, void* value) {
  ArcTool& tool = r.Tool();
  // The value's storage is the control's type: read only as that.
  const auto iv = [value] { return *static_cast<const int*>(value); };
  // Both readers are lambdas so that nothing is dereferenced before the case has settled the type.
  const auto dv = [value] { return *static_cast<const double*>(value); };
  switch (cid) {
    case kArcCtlMode:
      tool.ChangeMode(SketchChoice(iv(), 3));
      break;
    case kArcCtlCentre:
      if (!SketchSetCentre(tool, static_cast<const double*>(value))) return XPSET_NOTHING;
      break;
    case kArcCtlRadius:
      // A refused radius, such as NaN, returns before the tool is touched.
      if (!SketchRadiusOk(dv())) return XPSET_NOTHING;
      tool.ChangeRadius(dv());
      break;
    case kArcCtlAngle:
      // The finite test comes first, so NaN or infinity never reaches the field. The angle is in
      // radians and may exceed a full turn.
      if (!std::isfinite(dv()) || !SketchStoreDbl(SizeField(tool, 1), dv())) return XPSET_NOTHING;
      break;
    // Traced for -3: -3 % 2 is -1, plus 2 is 1, and 1 % 2 is 1, so 3D; -2 gives 0, so 2D.
    case kArcCtlDepthType:
      // The non-negative remainder: any integer lands on 2D or 3D.
      tool.SetTagInt(CsTool::kDepthType, ((iv() % 2) + 2) % 2);
      break;
    case kArcCtlDepth:
      if (!std::isfinite(dv()) || !SketchStoreDbl(dynamic_cast<Tag*>(tool.TagAt(CsTool::kDepth)), dv()))
        return XPSET_NOTHING;
      break;
    case kArcCtlSpiral:
      if (!SketchStoreInt(SizeField(tool, 2), SketchSwitch(iv()))) return XPSET_NOTHING;
      break;
    case kArcCtlRadiusEnd:
      if (!std::isfinite(dv()) || !SketchStoreDbl(SizeField(tool, 3), dv())) return XPSET_NOTHING;
      break;
    case kArcCtlShowDim:
      // This switch and ShowAng are stored in the options and not in the tool's size.
      if (!SketchStoreInt(ArcOpt("ShowDim"), SketchSwitch(iv()))) return XPSET_NOTHING;
      break;
    case kArcCtlShowAng:
      if (!SketchStoreInt(ArcOpt("ShowAng"), SketchSwitch(iv()))) return XPSET_NOTHING;
      break;
    default:
      return XPSET_NOTHING;
  }
  // Reached only by accepted changes; each refusal has returned XPSET_NOTHING before.
  return SketchSetDone(r);
}

}  // namespace

int SetArc(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_ArcData, &SetArcControl>(instance, cid, value);
}
