// "Angle": the angle between two arms meeting at a snapped vertex, written
// as a three-point dimension polygon (end of the first arm, the vertex, end
// of the second arm) from the angle input's handles.

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "host/ModuleGlobals.h"
#include "options/OptLeg.h"
#include "tools/framework/CsHnd.h"
#include "tools/measure/Dimension.h"
#include "tools/sketch/AngleTool.h"

namespace {

// The angle input's plain mode: pivot, radius and angle handles only.
constexpr int kAnglePlain = 0;

st_AngleData* Rec(void* instance) { return static_cast<st_AngleData*>(instance); }

const st_LWXPanelFuncs* xpanfAngle = nullptr;

// With no options object this answers false, so a build writes no dimension.
bool Permanent() { return options.Obj() && options->AnglePermanent != 0; }

bool SetupAngle(st_AngleData& r) {
  auto* tool = new AngleTool;
  // The mode is set before the tool is handed to DimSetupInput, so the setup already sees an input
  // in plain mode.
  tool->SetTagInt(AngleTool::kMode, kAnglePlain);
  return DimSetupInput(r, tool);
}

// The guides' last flag is the opposite of the permanent option, which is read again at each draw,
// so a switch in the panel shows at the next redraw.
void GuidesAngle(SketchData& r, Viewport& vp) { static_cast<st_AngleData&>(r).Tool().DrawHelpers(vp, false, !Permanent()); }

const SketchCallbacks kCallbacks = {&DrawAngle, &PanelAngle, &BuildAngle, &EndAngle};

int SetOwn(st_AngleData& r, unsigned long cid, void* value) {
  switch (cid) {
    case kDimCtlColor:
      return DimSetColor(r, value);
    case kAngleCtlPermanent:
      return options.Obj() ? DimSetSwitch(r, options->AnglePermanent, value) : XPSET_NOTHING;
    case kAngleCtlAngle: {
      // The tests run in this order because the cast to Tag holds only after IsTag has confirmed
      // the cell. A null value, NaN, an infinity, a missing cell or a refused store all answer
      // XPSET_NOTHING, and DimSetDone is not reached.
      const auto* v = static_cast<const double*>(value);
      BTag* t = r.Tool().TagAt(AngleTool::kAngle);
      if (!v || !std::isfinite(*v) || !t || !t->IsTag() || !SketchStoreDbl(static_cast<Tag*>(t), *v))
        return XPSET_NOTHING;
      return DimSetDone(r);
    }
    default:
      return XPSET_NOTHING;
  }
}

// Angle 0 leaves nothing; an angle that is no number compares unordered
// with 0 but measures nothing either, and neither do handles that are not
// at finite positions (DimWriteAt refuses those).
void BuildBody(st_AngleData& r, st_MeshEditOp* op) {
  // The mirror is read before the option is looked at, so it is read even with the permanent
  // option off.
  if (!DimReadMirror(r, op, 0, SketchSnapLayerMode()) || !Permanent()) return;
  AngleTool& tool = r.Tool();
  const Hnd* arm = tool.radiusHnd.Obj();
  const Hnd* vertex = tool.pivotHnd.Obj();
  const Hnd* end = tool.angleHnd.Obj();
  const double angle = tool.Angle();
  // Comparing with 0.0 also catches -0.0, while -30 degrees passes and is written like a positive
  // angle.
  if (!tool.IsPhased() || !arm || !vertex || !end || angle == 0.0 || !std::isfinite(angle)) return;
  // The vertex has to stay in the middle: for clicks (1,1,0), (3,1,0), (1,4,0) the points are
  // (3,1,0), (1,1,0), (1,3,0), the last arm keeping the first one's length of 2.
  const Vec3<double> at[3] = {arm->pos, vertex->pos, end->pos};
  DimWriteAt(op, kDimAngle, at, 3, DimColour(kDimAngle), 0);
}

}  // namespace

int Activate_q_AngleTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_AngleData, &SetupAngle>(version, global, local, kCallbacks);
}

void DrawAngle(void* instance, st_LWWireDrawAccess* access) { SketchDrawTool(instance, access, &GuidesAngle); }

const char* BuildAngle(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_AngleData, &BuildBody>(instance, op);
}

void EndAngle(void* instance, int) { DimEndInput(instance); }

st_LWXPanel* PanelAngle(void* instance) {
  // Controls and data descriptions are joined by their ids, so a control added here needs an entry
  // in `data` and a case in GetAngle and SetOwn. The zero entry ends the table.
  static const st_LWXPanelControl controls[] = {
      {kDimCtlColor, "Sketch Color", "iPopChoice"},
      {kAngleCtlAngle, "Angle", "angle"},
      {kAngleCtlPermanent, "permanent dimension", "iBoolean"},
      {0, nullptr, nullptr},
  };
  static const st_LWXPanelDataDesc data[] = {
      {kDimCtlColor, "Sketch Color", "integer"},
      {kAngleCtlAngle, "Angle", "angle"},
      {kAngleCtlPermanent, "permanent dimension", "integer"},
      {0, nullptr, nullptr},
  };
  // Each hint group ends with a zero and one more zero ends the whole list; dropping one would run
  // two groups together.
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kDimCtlColor),   SketchHintP(kSketchColorChoices), SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kDimCtlColor),   SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kAngleCtlAngle), SketchHintN(0),
      SketchHintN(0),
  };
  st_AngleData* r = Rec(instance);
  if (!r) return nullptr;
  // No exception may cross into the host that called this, so a failure becomes a null panel.
  try {
    const SketchPanelDesc desc = {controls, data, &GetAngle, &SetAngle, hints, 0};
    return SketchMakePanel(xpanfAngle, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

void* GetAngle(void* instance, unsigned long cid) {
  st_AngleData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  switch (cid) {
    case kDimCtlColor:
      return DimGetColor(*r);
    case kAngleCtlPermanent:
      return options.Obj() ? DimGetInt(*r, options->AnglePermanent) : nullptr;
    case kAngleCtlAngle:
      // The answer points into the record, not at a temporary, so it stays readable after the
      // return; the next read of the angle overwrites it.
      r->getDouble = r->Tool().Angle();
      return &r->getDouble;
    default:
      return nullptr;
  }
}

int SetAngle(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_AngleData, &SetOwn>(instance, cid, value);
}
