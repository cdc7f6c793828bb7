/*
 * Runs the pipe as an interactive mesh-edit tool inside LightWave Modeler. Activation fills a
 * record with a chain tool and registers the callbacks; the host then calls them to draw the
 * chain, show the panel, build the pipe and end the tool. The settings live in the global "Pipe"
 * options and not in the record, so panel, path buttons, drawing and build read the same fields. A
 * changed "Mode" has to pass through PipeRefreshToolVal, which gives the chain's handles the
 * matching value kind. The two scene wraps at file scope refer to the record's volumes and snap
 * and are released before these.
 */
#include "objects/primitives/PipeTool.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Polys.h"
#include "host/SurfaceQueries.h"
#include "objects/primitives/PipeObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sdk/XPanel.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/legacy/PrimObj.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

// Filled by BuildPipe and emptied by PipeReleaseWraps. Both wraps refer to objects a tool record
// owns, so they must not outlive that record.
SObject<LwWrap> pipe_node;
SObject<LwWrap> pipe_node_snap;

namespace {

// Starts as null and is handed to SketchMakePanel by PanelPipe. The button callbacks find their
// record through it, so ButtonRecord tests it first.
const st_LWXPanelFuncs* pipe_xpanf = nullptr;

// The numbers stored in "Mode": they equal the positions in kModeChoices and the values the path
// buttons carry.
enum : int { kModeLine = 0, kModeCurve = 1, kModeRound = 2 };

// Null ends each of the three lists. The counts given to LegacyFold in SetPipe, 2, 3 and 3, have
// to follow their lengths.
const char* const kShapeChoices[] = {"Square", "Circle", nullptr};
const char* const kModeChoices[] = {"Line", "Curve", "Round", nullptr};
const char* const kOfsChoices[] = {"off", "Offset", "Handle", nullptr};

// The host hands back a plain pointer, so it is first turned into the base type and then checked
// for the pipe's own. A null pointer or the record of another tool gives null, which the callbacks
// test.
st_PipeData* Rec(void* instance) { return dynamic_cast<st_PipeData*>(static_cast<SketchData*>(instance)); }

Tag* PipeField(const char* name) { return SketchSetField("Pipe", name); }
// A missing field reads as 0, which is Square, Line, offset off or a hidden label, depending on
// the name.
int PipeInt(const char* name) {
  const Tag* t = PipeField(name);
  return t ? t->Int() : 0;
}
// A missing field, or one whose cell is not a DblCell, reads as 0.0.
double DblOfTag(const Tag* t) {
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}
double PipeDbl(const char* name) { return DblOfTag(PipeField(name)); }

// The host receives an address, so the value is parked in the record, where it survives the
// return. The next integer answer overwrites it.
void* IntAnswer(SketchData& r, int v) {
  r.getInt = v;
  return &r.getInt;
}
void* DblAnswer(SketchData& r, double v) {
  r.getDouble = v;
  return &r.getDouble;
}

// A distance the panel folds to at least 0, writing the folded value back
// into the panel's value; false for a value that is not finite.
bool DistanceValue(void* value, double& out) {
  auto* v = static_cast<double*>(value);
  // Tested before the clamp: a NaN is not less than 0, so it would pass the next line unchanged
  // and be stored.
  if (!std::isfinite(*v)) return false;
  if (*v < 0) *v = 0;
  out = *v;
  return true;
}

// Prepares a new record: the volumes, the option fields, the chain tool linked to them and the
// three path buttons. The fields are looked up before the tool is made, so a missing one refuses
// the activation without leaving a half-linked tool.
bool SetupPipe(st_PipeData& r) {
  if (!PrimMakeVolumes(r)) return false;
  Tag* mode = PipeField("Mode");
  Tag* offset = PipeField("Offset");
  Tag* radius = SketchOptField("PipeRadius");
  Tag* boolMode = SketchSetField("BoolOpt", "BoolMode");
  if (!mode || !offset || !radius || !boolMode) return false;

  auto* tool = new NetTool;
  // The record owns the tool from here on, so a later exception does not leak it.
  r.tool.reset(tool);
  tool->IniMode(0);
  // The chain's radius is linked with the global "PipeRadius", so the two are one setting and the
  // radius is kept from one activation to the next.
  if (auto* t = dynamic_cast<Tag*>(tool->TagAt(NetTool::kRadius))) t->ConnectOptRecur(*radius);
  // Marks "Mode" as changed although its value is the same. PipeRefreshToolVal skips an unchanged
  // mode, so without this the new chain's handles would get no weights or radii until the user
  // picks another mode.
  mode->GetDirt();
  PipeRefreshToolVal(r);
  // The offset stands in for the depth: "SLC" while it is exactly 0.
  SSlave<Tag> depth;
  depth = offset;
  r.autoBool._Initialize(tool, *boolMode, depth);
  // Column 2, rows 1 to 3; the call takes the row first.
  tool->AddBToolButton(1, 2, BUTSIZE_S, BUTTYPE_CHOICE, kModeLine, "Line", *mode);
  tool->AddBToolButton(2, 2, BUTSIZE_S, BUTTYPE_CHOICE, kModeCurve, "Cur", *mode);
  tool->AddBToolButton(3, 2, BUTSIZE_S, BUTTYPE_CHOICE, kModeRound, "Rnd", *mode);
  tool->FocusOptTags();
  return true;
}

const SketchCallbacks kPipeCallbacks = {&DrawPipe, &PanelPipe, &BuildPipe, &EndPipe};

// The common ending of an accepted panel change. The pipe has nothing to add for the two optional
// arguments.
int Done(st_PipeData& r) { return PrimSetDone(r, nullptr, nullptr); }

// The record the two buttons carry.
st_PipeData* ButtonRecord(st_LWXPanel* panel) {
  if (!pipe_xpanf || !pipe_xpanf->getData || !panel) return nullptr;
  // The record is attached to the "Delete last" control, the same one PanelPipe names in its
  // description. Both buttons read it from there, so the two places have to name the same control.
  return Rec(pipe_xpanf->getData(panel, kPipeCtlDeleteLast));
}

}  // namespace

// An unchecked cast, right because SetupPipe puts a NetTool there. The callers test that the tool
// exists before they ask for it.
NetTool& st_PipeData::Tool() const { return static_cast<NetTool&>(*tool); }

// Called when an operation ends and again when the tool is discarded; with the wraps already gone
// the second call changes nothing.
void PipeReleaseWraps() {
  pipe_node.ResetObj();
  pipe_node_snap.ResetObj();
}

// Brings the chain up to date with the options. It is called at set-up, after a mode chosen in the
// panel and before a build.
void PipeRefreshToolVal(st_PipeData& r) {
  if (!r.tool) return;
  NetTool& tool = r.Tool();
  // The value kind is applied when the mode has changed and not on each call, so repeated builds
  // leave the handles' kind alone.
  if (Tag* mode = PipeField("Mode"); mode && mode->IsDirty()) {
    mode->Refresh();
    // Comes before the tool's own refresh, so that the refresh already works with the new kind.
    PipeApplyValueKind(tool, mode->Int());
  }
  tool.Refresh();
}

// ------------------------------------------------------------ activation

int Activate_q_PipeTool(int version, GlobalFunc* global, void* local, void*) {
  const int answer = SketchActivate<st_PipeData, &SetupPipe>(version, global, local, kPipeCallbacks);
  // The hook is replaced after a successful activation, as a refused one may leave no tool to
  // write to. DonePipe puts the release of the wraps before the shared ending.
  if (answer == ACTIVATE_OK) static_cast<LWMeshEditTool*>(local)->tool->done = &DonePipe;
  return answer;
}

void DonePipe(void* instance) {
  // The wraps observe the record's volumes and snap: they go first.
  PipeReleaseWraps();
  SketchDone(instance);
}

// --------------------------------------------------------------- drawing

void DrawPipe(void* instance, st_LWWireDrawAccess* access) {
  st_PipeData* r = Rec(instance);
  if (!r || !r->tool) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    NetTool& tool = r->Tool();
    tool.Draw(vp, true, false);
    const int mode = PipeInt("Mode");
    // Value labels follow the mode: the weight switch counts in Curve, the radius switch in Round.
    // With "ShowWght" on and "ShowRad" off, a Round chain shows no values; Line has none to show.
    const bool values = mode == kModeCurve ? PipeInt("ShowWght") != 0
                        : mode == kModeRound ? PipeInt("ShowRad") != 0
                                             : false;
    // Without a scene there is no event to ask, so the chain is drawn as not being adjusted.
    const bool adjust = lw_scene.Obj() && (lw_scene->event.flags & 1) != 0;
    tool.DrawHelpers(vp, adjust, PipeInt("ShowDist") != 0, PipeInt("ShowAng") != 0, values, PipeInt("ShowId") != 0,
                     true);
  } catch (...) {
  }
  // Stands after the catch, so it closes what SketchDrawBegin opened also when the drawing throws.
  SketchDrawEnd(*r);
}

// ----------------------------------------------------------------- build

const char* BuildPipe(void* instance, st_MeshEditOp* op) {
  st_PipeData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    if (PrimBuildRefresh(*r, op) && lw_scene.Obj()) {
      // Assigning replaces the wrap of an earlier build, so there is at most one for the volumes
      // and one for the snap.
      if (r->volumes) pipe_node = new LwWrap(*lw_scene, *r->volumes);
      if (r->snap) pipe_node_snap = new LwWrap(*lw_scene, *r->snap);
    }
    if (!r->tool) {
      r->testCode = TOOLTEST_NOTHING;
      return nullptr;
    }
    // Needed here because a path button changes "Mode" without SetPipe: the chain must have the
    // right value kind before its values are exported.
    PipeRefreshToolVal(*r);
    NetTool& tool = r->Tool();
    const int ofsMode = PipeInt("OfsMode");
    // The stored offset stays in the options while its mode is off; the build just takes 0 in its
    // place.
    const double offset = ofsMode != 0 ? PipeDbl("Offset") : 0.0;
    VectorArray<Vec3<double>, double> points;
    DynamicArray<double> values;
    VectorArray<Vec3<double>, double> normals;
    // With fewer than two usable points the export fails and the whole block is skipped, so no
    // element is begun and what was said before stays as it is.
    if (r->outElems && lw_wrap.Obj() && options.Obj() &&
        tool.ExportChainOffset(points, values, normals, offset, ofsMode == 2)) {
      const double tol = SketchTolerance();
      PrimObj geom(*r->outElems, true);
      // Opens the output model before anything is written; the BuildEnd below belongs to it and is
      // reached for a refused pipe too.
      r->outElems->BuildBegin(*lw_wrap);
      // The chain is exported in host coordinates: the pipe is written as
      // it is built.
      const int type = LegacyGeomType();
      // Chooses the builder by output type and passes the locked chain on as a closed path, which
      // has no ends to cap. Without polygon storage nothing can be swept, so that counts as a
      // sweep fault. The rail divisions come from the shared profile option, the one the panel
      // control edits, and not from the "RailDiv" field.
      const e_PipeFault fault =
          geom.polys.Obj()
              ? AllocPipeGeom(*geom.polys, PrimTwin{0.0, &geom.outline, false, -1}, type, PipeInt("ShapeType"),
                              PipeDbl("Width"), PipeInt("Sides"), PipeInt("Mode"), options->ProfileLegRailDiv, points,
                              values, tool.TagInt(NetTool::kLocked) != 0, SketchColorOpt(), get_active_UVmap_name(),
                              options->UvLeg, tol)
              : PipeFault_Sweep;
      // A pipe too thin or of too few points is what the chain is while it
      // is clicked: built quietly as nothing. Any other refusal is said
      // once, until a build succeeds.
      if (fault != PipeFault_None && fault != PipeFault_Width && fault != PipeFault_FewPoints)
        SketchSayOnce(*r, PipeFaultText(fault));
      else
        SketchSaidNothing(*r);
      // A refused pipe writes nothing: with the flat flag still set a
      // boolean would cut the layer along an outline that is not there.
      if (fault == PipeFault_None) {
        // Keeps its default frame when the tool has no work plane.
        CSys<double> plane;
        if (const Ucs* ucs = tool.WorkUcs()) plane = ucs->csys;
        // NURBS output is written in mode 0: the boolean path combines
        // polygons only and would drop the surfaces.
        const int mode = type == 0 ? LegacyFold(LegacyBoolMode() + 5, 5) : 0;
        // The finished geometry is combined with the layer in the chosen mode, or simply written
        // in mode 0.
        geom.Draw(true, static_cast<e_RTBOOL>(mode), 1.0, LegacyReduce(), r->volumes.get(), plane, false, tol,
                  nullptr);
      }
      r->outElems->BuildEnd();
    }
  } catch (...) {
  }
  // The test code is reset on this path and on the early one without a tool, so no earlier value
  // is left for the host.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

// Ends one operation but keeps the record and its chain tool, which go with DonePipe. The wraps
// are released first, as they refer to the volumes and the snap that are emptied next.
void EndPipe(void* instance, int) {
  auto* r = Rec(instance);
  if (!r) return;
  try {
    PipeReleaseWraps();
    if (r->volumes) r->volumes->ResetGeom();
    if (r->snap) r->snap->FreeSnapObj();
    // Both models go with their materials.
    if (r->inElems) r->inElems->Reset(true);
    if (r->outElems) r->outElems->Reset(true);
    // Comes after the models and volumes are emptied, so the shared ending finds no geometry of
    // this operation.
    SketchEndTool(*r);
    SketchEndCommon(*r);
  } catch (...) {
  }
}

// ----------------------------------------------------------------- panel

namespace {

// clang-format off
const st_LWXPanelControl kPipeControls[] = {
    {kSketchCtlColor, "Sketch Color", "iPopChoice"},
    {kLegacyCtlSurface, "Surface", "iPopChoice"},
    {kLegacyCtlGeomType, "Geometry Type", "iChoice"},
    {kLegacyCtlPolBoolean, "Polygon Boolean", "iChoice"},
    {kLegacyCtlReduce, "Reduce", "iBoolean"},
    {kPipeCtlShape, "Shape Type", "iChoice"},
    {kPipeCtlWidth, "Width/Diameter", "distance"},
    {kPipeCtlSides, "Sides per Seg", "integer"},
    {kPipeCtlMode, "Rail Mode", "iChoice"},
    {kPipeCtlRailDiv, "Rail Divisions", "integer"},
    {kPipeCtlRadius, "Radius", "distance"},
    {kPipeCtlOfsMode, "Offset Mode", "iChoice"},
    {kPipeCtlOffset, "Offset", "distance"},
    {kPipeCtlLocked, "Locked", "iBoolean"},
    {kPipeCtlAutoLock, "Auto Lock", "iBoolean"},
    {kPipeCtlClose, "Close", "vButton"},
    {kPipeCtlDeleteLast, "Delete last", "vButton"},
    {kPipeCtlIndex, "Point Index", "integer"},
    {kPipeCtlPosition, "Position", "distance3"},
    {kPipeCtlWeight, "Weight", "float"},
    {kPipeCtlPointRadius, "Radius", "distance"},
    {kPipeCtlDistance, "Distance", "distance"},
    {kPipeCtlAngle, "Angle", "angle"},
    {kLegacyCtlUvActive, "Make UV Map", "iBoolean"},
    {kLegacyCtlUvRealWorld, "Real-World Size", "iBoolean"},
    {kLegacyCtlUvSizeU, "U Size", "distance"},
    {kLegacyCtlUvSizeV, "V Size", "distance"},
    {kPipeCtlShowId, "Show Point Index", "iBoolean"},
    {kPipeCtlShowDist, "Show Distance", "iBoolean"},
    {kPipeCtlShowAng, "Show Angle", "iBoolean"},
    {kPipeCtlShowWght, "Show Weight", "iBoolean"},
    {kPipeCtlShowRad, "Show Radius", "iBoolean"},
    {0, nullptr, nullptr},
};

// Describes the value type behind each control, with the same identifiers as the list above.
// Choices and switches travel as integers and lengths as doubles, which decides how SetPipe may
// read its pointer. A control added to one list needs its row here too, and the zero row ends the
// table.
const st_LWXPanelDataDesc kPipeData[] = {
    {kSketchCtlColor, "Sketch Color", "integer"},
    {kLegacyCtlSurface, "Surface", "integer"},
    {kLegacyCtlGeomType, "Geometry Type", "integer"},
    {kLegacyCtlPolBoolean, "Polygon Boolean", "integer"},
    {kLegacyCtlReduce, "Reduce", "integer"},
    {kPipeCtlShape, "Shape Type", "integer"},
    {kPipeCtlWidth, "Width/Diameter", "distance"},
    {kPipeCtlSides, "Sides per Seg", "integer"},
    {kPipeCtlMode, "Rail Mode", "integer"},
    {kPipeCtlRailDiv, "Rail Divisions", "integer"},
    {kPipeCtlRadius, "Radius", "distance"},
    {kPipeCtlOfsMode, "Offset Mode", "integer"},
    {kPipeCtlOffset, "Offset", "distance"},
    {kPipeCtlLocked, "Locked", "integer"},
    {kPipeCtlAutoLock, "Auto Lock", "integer"},
    {kPipeCtlClose, "Close", "vButton"},
    {kPipeCtlDeleteLast, "Delete last", "vButton"},
    {kPipeCtlIndex, "Point Index", "integer"},
    {kPipeCtlPosition, "Position", "distance3"},
    {kPipeCtlWeight, "Weight", "float"},
    {kPipeCtlPointRadius, "Radius", "distance"},
    {kPipeCtlDistance, "Distance", "distance"},
    {kPipeCtlAngle, "Angle", "angle"},
    {kLegacyCtlUvActive, "Make UV Map", "integer"},
    {kLegacyCtlUvRealWorld, "Real-World Size", "integer"},
    {kLegacyCtlUvSizeU, "U Size", "distance"},
    {kLegacyCtlUvSizeV, "V Size", "distance"},
    {kPipeCtlShowId, "Show Point Index", "integer"},
    {kPipeCtlShowDist, "Show Distance", "integer"},
    {kPipeCtlShowAng, "Show Angle", "integer"},
    {kPipeCtlShowWght, "Show Weight", "integer"},
    {kPipeCtlShowRad, "Show Radius", "integer"},
    {0, nullptr, nullptr},
};

// A flat run of tokens in which the tag decides how many follow: a click hint takes a control and
// a function, a string list a control, its choices and a 0. A token left out shifts the meaning of
// all that come after it. The single 0 at the end closes the run.
const LWXPanelHint kPipeHints[] = {
    SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kPipeCtlClose), SketchHintFn(&BtnPipeCloseClickFunc),
    SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kPipeCtlDeleteLast), SketchHintFn(&BtnPipeUndoClickFunc),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kLegacyCtlGeomType), SketchHintP(kLegacyGeomTypeChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kLegacyCtlPolBoolean), SketchHintP(kLegacyPolBooleanChoices),
        SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kPipeCtlOfsMode), SketchHintP(kOfsChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kPipeCtlShape), SketchHintP(kShapeChoices), SketchHintN(0),
    SketchHintN(XPH_STRING_LIST), SketchHintN(kPipeCtlMode), SketchHintP(kModeChoices), SketchHintN(0),
    SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kLegacyCtlSurface), SketchHintFn(&get_surfcount),
        SketchHintFn(&get_surfname),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlSurface), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlReduce), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kPipeCtlSides), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kPipeCtlOffset), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kPipeCtlDeleteLast), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kPipeCtlPointRadius), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kPipeCtlAngle), SketchHintN(0),
    SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlUvSizeV), SketchHintN(0),
    SketchHintN(0),
};
// clang-format on

}  // namespace

// Without a record or its chain tool there is nothing the controls could show, so no panel is
// made.
st_LWXPanel* PanelPipe(void* instance) {
  st_PipeData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    // The last entry names the control that carries the record; ButtonRecord asks that same
    // control for it.
    const SketchPanelDesc desc{kPipeControls, kPipeData, &GetPipe, &SetPipe, kPipeHints, kPipeCtlDeleteLast};
    return SketchMakePanel(pipe_xpanf, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

// Answers the host with the address of a control's value. Null greys the control out, which is how
// settings without effect in the present mode are switched off. The addresses lie in the record,
// the tool or a handle and not on the stack, so they outlast the call.
void* GetPipe(void* instance, unsigned long cid) {
  st_PipeData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    NetTool& tool = r->Tool();
    const int mode = PipeInt("Mode");
    const bool polygons = LegacyGeomType() == 0;
    switch (cid) {
      case kSketchCtlColor: {
        bool handled = false;
        return SketchGetShared(*r, cid, handled);
      }
      case kLegacyCtlSurface:
        return LegacyGetSurface(*r);
      case kLegacyCtlGeomType:
        return LegacyGetGeomType(*r);
      case kLegacyCtlPolBoolean:
        return LegacyGetPolBoolean(*r);
      case kLegacyCtlReduce:
        return LegacyGetReduce(*r);
      case kPipeCtlShape:
        return IntAnswer(*r, PipeInt("ShapeType"));
      case kPipeCtlWidth:
        return DblAnswer(*r, PipeDbl("Width"));
      case kPipeCtlSides:
        // The sides matter for a round section built as polygons with a width above 0. Written as
        // a negated comparison, the test refuses a NaN width as well. Example: Circle with width
        // 0.1 and polygon output shows the field; Square or another output greys it out.
        if (!polygons || PipeInt("ShapeType") != 1 || !(PipeDbl("Width") > 0)) return nullptr;
        return IntAnswer(*r, PipeInt("Sides"));
      case kPipeCtlMode:
        return IntAnswer(*r, mode);
      case kPipeCtlRailDiv:
        // A straight path has no rail to divide, so the field is off in Line.
        if ((mode != kModeCurve && mode != kModeRound) || !options.Obj()) return nullptr;
        return IntAnswer(*r, options->ProfileLegRailDiv);
      case kPipeCtlRadius:
        return mode == kModeRound ? DblAnswer(*r, tool.Radius()) : nullptr;
      case kPipeCtlOfsMode:
        return IntAnswer(*r, PipeInt("OfsMode"));
      case kPipeCtlOffset:
        return PipeInt("OfsMode") != 0 ? DblAnswer(*r, PipeDbl("Offset")) : nullptr;
      case kPipeCtlLocked:
        return IntAnswer(*r, tool.TagInt(NetTool::kLocked));
      case kPipeCtlAutoLock: {
        const Tag* t = SketchOptField("AutoLock");
        return t ? IntAnswer(*r, t->Int()) : nullptr;
      }
      case kPipeCtlIndex:
        // Answers with the tool's own index, not a copy in the record. The cast drops const
        // because the host's signature asks for a plain pointer; changes still go through SetPipe.
        return const_cast<int*>(tool.ChainI_MP());
      case kPipeCtlPosition: {
        const Hnd* h = tool.activeHnd.Obj();
        if (!h) return nullptr;
        const double at[3] = {h->pos.x, h->pos.y, h->pos.z};
        // The handle is kept in host coordinates, while the panel shows it in the frame of the
        // work plane. SetPipe converts the other way.
        const double* p = tool.ConvHndPosLWtoUCS(at);
        if (!p) return nullptr;
        // The converted point is copied into the record, so the answer does not depend on the
        // tool's conversion buffer.
        for (int k = 0; k < 3; ++k) r->get3[k] = p[k];
        return r->get3;
      }
      case kPipeCtlWeight:
      case kPipeCtlPointRadius: {
        Hnd* h = tool.activeHnd.Obj();
        const int wanted = cid == kPipeCtlWeight ? kModeCurve : kModeRound;
        // Weight and radius are one value in the handle, and the mode says which it is. So at most
        // one of the two controls is live: in Curve the weight, in Round the radius, in Line
        // neither.
        return mode == wanted && h ? h->value.ValueP() : nullptr;
      }
      case kPipeCtlDistance:
        return const_cast<double*>(tool.DistanceMP());
      case kPipeCtlAngle:
        return const_cast<double*>(tool.AngleMP());
      case kLegacyCtlUvActive:
      case kLegacyCtlUvRealWorld:
      case kLegacyCtlUvSizeU:
      case kLegacyCtlUvSizeV:
        return LegacyGetUv(*r, cid);
      case kPipeCtlShowId:
        return IntAnswer(*r, PipeInt("ShowId"));
      case kPipeCtlShowDist:
        return IntAnswer(*r, PipeInt("ShowDist"));
      case kPipeCtlShowAng:
        return IntAnswer(*r, PipeInt("ShowAng"));
      case kPipeCtlShowWght:
        // The switch is shown in the mode where the chain has weights; its stored value is kept
        // while another mode is active.
        return mode == kModeCurve ? IntAnswer(*r, PipeInt("ShowWght")) : nullptr;
      case kPipeCtlShowRad:
        return mode == kModeRound ? IntAnswer(*r, PipeInt("ShowRad")) : nullptr;
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

// Takes a control's new value from the host. A case sets stored once the value has reached its
// field or the tool, and the tail then runs the common ending. A refused value, an unknown control
// or an exception answers that nothing happened.
int SetPipe(void* instance, unsigned long cid, void* value) {
  st_PipeData* r = Rec(instance);
  if (!r || !r->tool || !value) return XPSET_NOTHING;
  try {
    NetTool& tool = r->Tool();
    // Read only for the integer controls: the others carry doubles.
    const auto iv = [value]() { return *static_cast<const int*>(value); };
    // Read only for the distance and number controls.
    const auto dbl = [value](double& out) {
      // The value is written out before it is judged, so callers have to look at the answer first;
      // an infinite or NaN number is then dropped.
      out = *static_cast<const double*>(value);
      return std::isfinite(out);
    };
    double d = 0;
    bool stored = false;
    switch (cid) {
      case kSketchCtlColor: {
        // Stored and saved at once, then saved again by the tail.
        bool handled = false;
        stored = SketchSetShared(*r, cid, value, handled) == XPSET_REDRAW;
        break;
      }
      case kLegacyCtlSurface:
        stored = LegacySetSurface(value);
        break;
      case kLegacyCtlGeomType:
        stored = LegacySetGeomType(value);
        break;
      case kLegacyCtlPolBoolean:
        stored = LegacySetPolBoolean(value);
        break;
      case kLegacyCtlReduce:
        stored = LegacySetReduce(value);
        break;
      case kPipeCtlShape:
        stored = SketchStoreInt(PipeField("ShapeType"), LegacyFold(iv(), 2));
        break;
      case kPipeCtlWidth:
        // The order matters: a width that is not finite stops at the first half and never reaches
        // the option. A negative one is stored as 0.
        stored = DistanceValue(value, d) && SketchStoreDbl(PipeField("Width"), d);
        break;
      case kPipeCtlSides:
        stored = LegacySetSides(PipeField("Sides"), value, 1);
        break;
      case kPipeCtlMode:
        stored = SketchStoreInt(PipeField("Mode"), LegacyFold(iv(), 3));
        // The chain's handles change their value kind at once, so the weight and radius controls
        // answer for the new mode as soon as the panel asks again.
        if (stored) PipeRefreshToolVal(*r);
        break;
      case kPipeCtlRailDiv:
        // The builder's point limit bounds it from above.
        if (options.Obj()) options->ProfileLegRailDiv = iv() < 1 ? 1 : iv();
        // Without global options there was nowhere to write, so the change counts as refused.
        stored = options.Obj() != nullptr;
        break;
      case kPipeCtlRadius:
        if (DistanceValue(value, d)) {
          // The radius is written through the chain tool, on the cell linked with "PipeRadius".
          // The tool is refreshed here, because its handles depend on this value and no later step
          // of this function does it.
          if (auto* c = dynamic_cast<DblCell*>(tool.RadiusDirtSynap())) {
            c->value = d;
            tool.Refresh();
            stored = true;
          }
        }
        break;
      case kPipeCtlOfsMode:
        stored = SketchStoreInt(PipeField("OfsMode"), LegacyFold(iv(), 3));
        break;
      case kPipeCtlOffset:
        stored = DistanceValue(value, d) && SketchStoreDbl(PipeField("Offset"), d);
        break;
      case kPipeCtlLocked:
        // A toggle whatever the value: the host may hand the value it shows.
        tool.LockUnLock();
        stored = true;
        break;
      case kPipeCtlAutoLock:
        stored = SketchStoreInt(SketchOptField("AutoLock"), iv());
        break;
      case kPipeCtlIndex:
        // Choosing another point stores no option, yet it counts as a change, so that the
        // position, weight and angle controls can show the new point.
        tool.ChangeIndex(iv());
        stored = true;
        break;
      case kPipeCtlPosition: {
        const auto* v = static_cast<const double*>(value);
        // One bad coordinate refuses the whole position; the point never moves along the remaining
        // axes alone.
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) break;
        // The typed position is in the frame of the work plane and has to become a host position
        // before the point is moved.
        const double* p = tool.ConvHndPosUCStoLW(v);
        if (!p) break;
        tool.ChangePos(Vec3<double>(p[0], p[1], p[2]));
        stored = true;
        break;
      }
      case kPipeCtlWeight:
      case kPipeCtlPointRadius:
        // Both controls change the active handle's single value; whether it counts as weight or
        // radius follows from the mode.
        if (dbl(d)) {
          tool.ChangeValue(d);
          stored = true;
        }
        break;
      case kPipeCtlDistance:
        if (dbl(d)) {
          tool.ChangeDistance(d);
          stored = true;
        }
        break;
      case kPipeCtlAngle:
        if (dbl(d)) {
          tool.ChangeAngle(d);
          stored = true;
        }
        break;
      case kLegacyCtlUvActive:
      case kLegacyCtlUvRealWorld:
      case kLegacyCtlUvSizeU:
      case kLegacyCtlUvSizeV:
        stored = LegacySetUv(cid, value);
        break;
      case kPipeCtlShowId:
        stored = SketchStoreInt(PipeField("ShowId"), iv());
        break;
      case kPipeCtlShowDist:
        stored = SketchStoreInt(PipeField("ShowDist"), iv());
        break;
      case kPipeCtlShowAng:
        stored = SketchStoreInt(PipeField("ShowAng"), iv());
        break;
      case kPipeCtlShowWght:
        stored = SketchStoreInt(PipeField("ShowWght"), iv());
        break;
      case kPipeCtlShowRad:
        stored = SketchStoreInt(PipeField("ShowRad"), iv());
        break;
      default:
        break;
    }
    // The single place where an accepted change leads to the common ending, so a new case just has
    // to set stored.
    return stored ? Done(*r) : XPSET_NOTHING;
  } catch (...) {
    return XPSET_NOTHING;
  }
}

// The flag tells the shared chain handler what to do: true closes the chain, false takes the last
// point off.
void BtnPipeCloseClickFunc(st_LWXPanel* panel, int) {
  SketchChainButton(ButtonRecord(panel), true);
}

// Registered in the hints for "Delete last"; it finds its record the same way as the close button.
void BtnPipeUndoClickFunc(st_LWXPanel* panel, int) {
  SketchChainButton(ButtonRecord(panel), false);
}
