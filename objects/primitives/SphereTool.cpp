/*
 * Connects an interactive circle tool to the host's callbacks and turns its circle into a sphere
 * or ellipsoid in the current layer. Activation runs SetupSphere on a new record, which then owns
 * the CircTool that drawing, panel and build work on. Mode and side count are kept in the "Sph"
 * options, while centre, radii and depth are kept in the tool, so the get and set functions send
 * each control to its own place. Geometry is written from the build callback alone. The build and
 * panel functions catch every exception, so none reaches the host.
 */
#include "objects/primitives/SphereTool.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "host/SurfaceQueries.h"
#include "options/OptLeg.h"
#include "sdk/XPanel.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwWrap.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/legacy/PrimObj.h"
#include "tools/sketch/CircTool.h"
#include "tools/snap/Ucs.h"

namespace {

// The position is the stored mode number, so "Elliptic" is 3, the one mode in which the builder
// reads radius B. SetSphere folds by a count of 4, which has to follow any change to this list.
const char* const kModeChoices[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};

// The handle must be a SketchData pointer. A null one, or the record of another tool, comes back
// as null, which callers have to test.
st_SphereData* Rec(void* instance) { return dynamic_cast<st_SphereData*>(static_cast<SketchData*>(instance)); }

Tag* SphField(const char* name) { return SketchSetField("Sph", name); }
int SphInt(const char* name, int fallback) {
  const Tag* t = SphField(name);
  return t ? t->Int() : fallback;
}

// The tool's depth and depth type are its own: no option holds them.
bool SetupSphere(st_SphereData& r) {
  if (!PrimMakeVolumes(r)) return false;
  Tag* mode = SphField("Mode");
  Tag* boolMode = SketchSetField("BoolOpt", "BoolMode");
  // Checked ahead of the allocation because both tags are dereferenced below: the tool starts in
  // the stored mode, and the buttons keep a link to the boolean mode.
  if (!mode || !boolMode || !options.Obj()) return false;
  auto* tool = new CircTool;
  r.tool.reset(tool);
  tool->IniMode(*mode, false);
  // No depth to watch: "ADD" is offered, never "SLC".
  SSlave<Tag> noDepth;
  r.autoBool._Initialize(tool, *boolMode, noDepth);
  tool->FocusOptTags();
  return true;
}

const SketchCallbacks kSphereCallbacks = {&DrawSphere, &PanelSphere, &BuildSphere, &EndSphere};

const st_LWXPanelFuncs* sph_xpanf = nullptr;

// The sphere in the tool's frame, written alone or with the boolean. NURBS
// output is written in mode 0: the boolean combines polygons only and would
// drop the surfaces.
void WriteSphere(st_SphereData& r, CircTool& tool, const CSys<double>& cs) {
  PrimObj geom(*r.outElems, true);
  r.outElems->BuildBegin(*lw_wrap);
  tool.Refresh();
  ec_PolysType type;
  *type.IntM() = LegacyGeomType();
  ec_TCirMode mode;
  *mode.IntM() = SphInt("Mode", 0);
  const double rB = tool.RadiusB();
  st_UV_OPTIONS* uv = LegacyUv();
  // Used when there are no UV options. It has to be a variable, since the builder writes to the
  // options it is given, StretchMode among them.
  st_UV_OPTIONS none;
  // Depth counts here whatever the depth type says, so a depth of 3 left in the tool still gives a
  // semi-axis of 3 in 2D. The points are laid out about the origin and moved into the tool's frame
  // right after, before anything is drawn.
  geom.AllocSphere(type, mode, tool.RadiusA(), &rB, tool.Depth(), SphInt("Sides", 4), SketchColorOpt(),
                   get_active_UVmap_name(), uv ? *uv : none);
  if (Polys* p = geom.polys.Obj()) p->TransfRightCStoPlatfCS(cs);
  CSys<double> plane;
  if (const Ucs* ucs = tool.WorkUcs()) plane = ucs->csys;
  // The mode wraps into 0 to 4: a stored 2 becomes 7 and folds back to 2, and a -1 becomes 4.
  const int boolMode = type.Int() == 0 ? LegacyFold(LegacyBoolMode() + 5, 5) : 0;
  geom.Draw(true, static_cast<e_RTBOOL>(boolMode), 1.0, 0, r.volumes.get(), plane, false, SketchTolerance(), nullptr);

  // The second write runs the layer's boolean over an object that holds
  // nothing, in the sphere object's frame.
  GObj empty(*r.outElems);
  CSys<double> frame = cs;
  frame.K = -frame.K;
  if (Polys* p = empty.polys.Obj()) p->TransfAuto(frame);
  // Unlike the sphere's shape, this does heed the depth type: a depth of 2 counts as flat under
  // type 0 and as not flat under type 1.
  const bool flat = !(tool.TagInt(CsTool::kDepthType) == 1 && tool.Depth() != 0);
  const Tag* freezeTag = SketchOptField("FreezeErr");
  const auto* freeze = freezeTag ? dynamic_cast<const DblCell*>(freezeTag->Get()) : nullptr;
  empty.WriteLegacy(static_cast<e_RTBOOL>(boolMode), flat, freeze ? freeze->value : 1.0, LegacyReduce(), r.volumes.get(), plane,
                    false, SketchTolerance(), LegacyUv());
}

}  // namespace

// The cast is unchecked and holds because SetupSphere installs nothing but a CircTool. Callers
// test tool for null before they come here.
CircTool& st_SphereData::Tool() const { return static_cast<CircTool&>(*tool); }

int Activate_q_SphereTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_SphereData, &SetupSphere>(version, global, local, kSphereCallbacks);
}

void DrawSphere(void* instance, st_LWWireDrawAccess* access) {
  SketchDrawTool(instance, access, [](SketchData& r, Viewport& vp) {
    CircTool& tool = static_cast<CircTool&>(*r.tool);
    tool.DrawHelpers(vp, false, SphInt("ShowRad", 0) != 0);
  });
}

const char* BuildSphere(void* instance, st_MeshEditOp* op) {
  st_SphereData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    PrimBuildRefresh(*r, op);
    CSys<double> cs;
    // The tests run left to right: the record's tool is proved before Tool() follows it, and
    // CalcToolCSys comes last because it fills cs for the write. If one fails, nothing is written.
    if (r->tool && r->outElems && lw_wrap.Obj() && r->Tool().IsPhased() && r->Tool().CalcToolCSys(cs)) {
      WriteSphere(*r, r->Tool(), cs);
      r->outElems->BuildEnd();
    }
  } catch (...) {
  }
  // Runs after a write, a skipped write and an exception alike. Null goes back in each case, so
  // the host hears of no error.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndSphere(void* instance, int keep) { PrimEndCb(instance, keep); }

st_LWXPanel* PanelSphere(void* instance) {
  st_SphereData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    // Static because the descriptor carries only pointers to the tables. The ids here and in kData
    // match one for one in the same order, so a control added to one needs its row in the other,
    // ahead of the closing zero row.
    static const st_LWXPanelControl kControls[] = {
        {kSketchCtlColor, "Sketch Color", "iPopChoice"},
        {kLegacyCtlSurface, "Surface", "iPopChoice"},
        {kLegacyCtlPolBoolean, "Polygon Boolean", "iChoice"},
        {kLegacyCtlGeomType, "Geometry Type", "iChoice"},
        {kSphCtlSides, "Sides per Seg", "integer"},
        {kSphCtlMode, "Base Mode", "iChoice"},
        {kSphCtlCenter, "Center", "distance3"},
        {kSphCtlRadiusA, "Radius A", "distance"},
        {kSphCtlRadiusB, "Radius B", "distance"},
        {kSphCtlDepth, "Depth", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "iBoolean"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "iBoolean"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kSphCtlShowRad, "show radius (diameter)", "iBoolean"},
        {0, nullptr, nullptr},
    };
    static const st_LWXPanelDataDesc kData[] = {
        {kSketchCtlColor, "Sketch Color", "integer"},
        {kLegacyCtlSurface, "Surface", "integer"},
        {kLegacyCtlPolBoolean, "Polygon Boolean", "integer"},
        {kLegacyCtlGeomType, "Geometry Type", "integer"},
        {kSphCtlSides, "Sides per Seg", "integer"},
        {kSphCtlMode, "Base Mode", "integer"},
        {kSphCtlCenter, "Center", "distance3"},
        {kSphCtlRadiusA, "Radius A", "distance"},
        {kSphCtlRadiusB, "Radius B", "distance"},
        {kSphCtlDepth, "Depth", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "integer"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "integer"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kSphCtlShowRad, "show radius (diameter)", "integer"},
        {0, nullptr, nullptr},
    };
    static const LWXPanelHint hints[] = {
        SketchHintN(XPH_STRING_LIST), SketchHintN(kLegacyCtlGeomType), SketchHintP(kLegacyGeomTypeChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kLegacyCtlPolBoolean), SketchHintP(kLegacyPolBooleanChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSphCtlMode), SketchHintP(kModeChoices), SketchHintN(0),
        SketchHintN(XPH_CHOICE_OPTION), SketchHintN(kSphCtlMode), SketchHintN(1),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kLegacyCtlSurface), SketchHintFn(&get_surfcount),
        SketchHintFn(&get_surfname),
        SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlSurface), SketchHintN(kLegacyCtlPolBoolean),
        SketchHintN(kSphCtlSides), SketchHintN(kSphCtlDepth), SketchHintN(kLegacyCtlUvSizeV), SketchHintN(0),
        SketchHintN(0),
    };
    const SketchPanelDesc desc{kControls, kData, &GetSphere, &SetSphere, hints, 0};
    return SketchMakePanel(sph_xpanf, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

// The caller only borrows the result. Mode and "ShowRad" both answer through r->getInt, so getting
// one overwrites the value behind the other's pointer.
void* GetSphere(void* instance, unsigned long cid) {
  st_SphereData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    CircTool& tool = r->Tool();
    bool handled = false;
    // A null pointer is a valid answer for a shared control that has no value now, so handled
    // tells that case apart from an id the shared code does not know.
    if (void* shared = PrimGetShared(*r, cid, handled); handled) return shared;
    switch (cid) {
      case kLegacyCtlPolBoolean: return LegacyGetPolBoolean(*r);
      case kSphCtlSides: return LegacyGetSides(*r, SphField("Sides"));
      case kSphCtlMode: r->getInt = tool.Mode(); return &r->getInt;
      case kSphCtlCenter: return SketchGetCentre(*r, tool.Slot(CircTool::kCentre));
      case kSphCtlRadiusA: return tool.RadiusA_MP();
      case kSphCtlRadiusB: return tool.RadiusB_MP();
      case kSphCtlDepth: return tool.RadiusC_MP();
      case kSphCtlShowRad: r->getInt = SphInt("ShowRad", 0); return &r->getInt;
      default: return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

int SetSphere(void* instance, unsigned long cid, void* value) {
  st_SphereData* r = Rec(instance);
  if (!r || !r->tool || !value) return XPSET_NOTHING;
  try {
    CircTool& tool = r->Tool();
    const auto intValue = [value]() { return *static_cast<const int*>(value); };
    const auto dblValue = [value](double& out) {
      out = *static_cast<const double*>(value);
      return std::isfinite(out);
    };
    bool handled = false;
    // The default case keeps this result, so shared controls pass through the switch untouched,
    // and an id that neither place knows ends as XPSET_NOTHING.
    bool stored = PrimSetShared(*r, cid, value, handled);
    double v = 0;
    switch (cid) {
      case kLegacyCtlPolBoolean: stored = LegacySetPolBoolean(value); break;
      case kSphCtlSides: stored = LegacySetSides(SphField("Sides"), value, 1); break;
      case kSphCtlMode: {
        // Wraps round in both directions: 5 becomes 1 and -1 becomes 3. The tool changes only once
        // the option has taken the value, which keeps the two in step.
        const int m = LegacyFold(intValue(), 4);
        stored = SketchStoreInt(SphField("Mode"), m);
        if (stored) tool.ChangeMode(m);
        break;
      }
      case kSphCtlCenter: stored = SketchSetCentre(tool, static_cast<const double*>(value)); break;
      case kSphCtlRadiusA:
        if ((stored = dblValue(v))) tool.ChangeRadiusA(v);
        break;
      case kSphCtlRadiusB:
        if ((stored = dblValue(v))) tool.ChangeRadiusB(v);
        break;
      case kSphCtlDepth:
        if ((stored = dblValue(v))) tool.ChangeRadiusC(v);
        break;
      case kSphCtlShowRad: stored = SketchStoreInt(SphField("ShowRad"), intValue()); break;
      default: break;
    }
    return stored ? PrimSetDone(*r, nullptr, nullptr) : XPSET_NOTHING;
  } catch (...) {
    return XPSET_NOTHING;
  }
}
