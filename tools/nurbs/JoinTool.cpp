#include "tools/nurbs/JoinTool.h"

#include <cstdio>

#include "bridge/LwElements.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "geometry/nurbs/JoinNurbs.h"
#include "options/sets/JoinOpt.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/GObj.h"
#include "tools/nurbs/ElemCmd.h"
#include "tools/sketch/SketchServer.h"

namespace {

JoinLwPlugin join_lw_plugin;
using JoinEntries = LwPluginEntries<JoinLwPlugin, join_lw_plugin>;

JoinOpt* Options() { return LwPluginOpt<JoinOpt>("Join"); }

bool IsOn(JoinOpt* o, int field) {
  const int* v = LwPanelInt(o, field);
  return v && *v != 0;
}

const char* const kThresholdChoices[] = {"Default", "Custom", nullptr};

const st_LWXPanelControl kJoinControls[] = {
    {kJoinCtlMergePnt, "Merge Points", "iBoolean"},
    {kJoinCtlThreshold, "Threshold", "iPopChoice"},
    {kJoinCtlValue, "Value", "distance"},
    {kJoinCtlCurves, "Curves", "iBoolean"},
    {kJoinCtlMergeSeg, "Merge Segments", "iBoolean"},
    {kJoinCtlIntCur, "Intersect Curves ", "iBoolean"},
    {kJoinCtlSurfaces, "Surfaces", "iBoolean"},
    {kJoinCtlMergeSur, "Merge Surfaces", "iBoolean"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kJoinData[] = {
    {kJoinCtlMergePnt, "Merge Points", "integer"},
    {kJoinCtlThreshold, "Threshold", "integer"},
    {kJoinCtlValue, "Value", "distance"},
    {kJoinCtlCurves, "Curves", "integer"},
    {kJoinCtlMergeSeg, "Merge Segments", "integer"},
    {kJoinCtlIntCur, "Intersect Curves ", "integer"},
    {kJoinCtlSurfaces, "Surfaces", "integer"},
    {kJoinCtlMergeSur, "Merge Surfaces", "integer"},
    {0, nullptr, nullptr},
};

// The command's body. The whole layer goes and comes back, joined or not,
// with what the element model keeps of it (surfaces, UVs, sketch colours);
// the sources go once everything is written again.
void JoinLayer(LwElements& elems, GObj& obj, ElemCmdReport& report) {
  DynamicArray<int> curElems, polElems, surfElems;
  ElemCmdSources(obj, curElems, polElems, surfElems);
  Curs& curs = obj.curs;
  Polys* polys = obj.polys.Obj();
  const int curves = curs.Join(kJoinCmdTol);
  const int surfaces = polys ? polys->Join(kJoinCmdTol) : 0;
  elems.WriteCurs(curs.curs, *curs.pnts, nullptr);
  if (polys) {
    elems.WritePolys(polys->pols, polys->uvMaps, nullptr);
    elems.WriteSurfaces(polys->surfs, polys->pnts);
  }
  ElemCmdRemove(elems, curElems);
  ElemCmdRemove(elems, polElems);
  ElemCmdRemove(elems, surfElems);
  std::snprintf(report.line1, sizeof report.line1, "%d %s", curves, "curve(s) modified");
  std::snprintf(report.line2, sizeof report.line2, "%d %s", surfaces, "surface(s) modified");
}

}  // namespace

const st_LWXPanelControl* JoinPanelControls() { return kJoinControls; }
const st_LWXPanelDataDesc* JoinPanelData() { return kJoinData; }

st_LWXPanel* JoinLwPlugin::Panel() {
  // clang-format off
  const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kJoinCtlThreshold), SketchHintP(kThresholdChoices), SketchHintN(0),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLwPluginSaveToValutCid), SketchHintFn(&JoinSaveToValutFnc),
      SketchHintN(XPH_DIVIDER), SketchHintN(kJoinCtlValue), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kJoinCtlIntCur), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kJoinCtlMergeSur), SketchHintN(0),
      SketchHintN(0),
  };
  // clang-format on
  const SketchPanelDesc desc = {kJoinControls, kJoinData, &GetJoin, &SetJoin, hints, 0};
  panel = SketchMakePanel(xpanel_funcs, static_cast<void*>(this), desc);
  return panel;
}

void JoinLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  ReadNurbs(op, OPLYR_PRIMARY, true, false);
  if (!tool.Obj()) AdoptTool(new EditTool(*nurbs));
  const JoinOpt* opt = Options();
  if (!HasElements() || !opt) {
    AdoptResult(nullptr);
    return;
  }
  auto* join = new JoinNurbs<double>(*nurbs, *opt);
  JoinWrite(op, *nurbs, *join);
  AdoptResult(join);
}

void JoinWrite(st_MeshEditOp* op, const LwNurbs& nurbs, const JoinNurbs<double>& join) {
  const EtpNurbs<double>* first = join.FirstStage();
  const Nurbs<double>* out = join.OutNurbs();
  if (!first || !out) return;
  // The output goes on naming host points of the consumed elements (the
  // points nothing moved): those must outlive the removal.
  LwNurbs::Remove(op, nurbs, first->editElemI, *out);
  LwNurbs::Write(op, *out);
}

int JoinActivate(int version, GlobalFunc* global, void* local, void* serverData) {
  return JoinEntries::Activate(version, global, local, serverData);
}

void JoinSelectAllEditToolFnc(st_LWXPanel* panel, int cid) { JoinEntries::SelectAllFnc(panel, cid); }

void JoinSaveToValutFnc(st_LWXPanel* panel, int cid) { JoinEntries::SaveToValutFnc(panel, cid); }

void* GetJoin(void*, unsigned long cid) {
  JoinOpt* o = Options();
  if (!o) return nullptr;
  const bool curves = IsOn(o, JoinOpt::kJoinCur);
  const bool surfaces = IsOn(o, JoinOpt::kJoinSur);
  switch (cid) {
    case kJoinCtlMergePnt:
      return curves || surfaces ? LwPanelInt(o, JoinOpt::kMergePnt) : nullptr;
    case kJoinCtlThreshold:
      return curves || surfaces ? LwPanelInt(o, JoinOpt::kThreshType) : nullptr;
    case kJoinCtlValue:
      return o->CalcThreshMP();
    case kJoinCtlCurves:
      return LwPanelInt(o, JoinOpt::kJoinCur);
    case kJoinCtlMergeSeg:
      return curves ? LwPanelInt(o, JoinOpt::kMergeCurSeg) : nullptr;
    case kJoinCtlIntCur:
      return curves ? LwPanelInt(o, JoinOpt::kIntCur) : nullptr;
    case kJoinCtlSurfaces:
      return LwPanelInt(o, JoinOpt::kJoinSur);
    case kJoinCtlMergeSur:
      return surfaces ? LwPanelInt(o, JoinOpt::kMergeSur) : nullptr;
    default:
      return nullptr;
  }
}

int SetJoin(void*, unsigned long cid, void* value) {
  JoinOpt* o = Options();
  switch (cid) {
    case kJoinCtlMergePnt:
      return LwPanelSetInt(o, JoinOpt::kMergePnt, value);
    case kJoinCtlThreshold:
      return LwPanelSetChoice(o, JoinOpt::kThreshType, value);
    case kJoinCtlValue:
      return LwPanelSetDist(o, JoinOpt::kThreshCustom, value);
    case kJoinCtlCurves:
      return LwPanelSetInt(o, JoinOpt::kJoinCur, value);
    case kJoinCtlMergeSeg:
      return LwPanelSetInt(o, JoinOpt::kMergeCurSeg, value);
    case kJoinCtlIntCur:
      return LwPanelSetInt(o, JoinOpt::kIntCur, value);
    case kJoinCtlSurfaces:
      return LwPanelSetInt(o, JoinOpt::kJoinSur, value);
    case kJoinCtlMergeSur:
      return LwPanelSetInt(o, JoinOpt::kMergeSur, value);
    default:
      return XPSET_NOTHING;
  }
}

int Activate_JoinCmd(int version, GlobalFunc* global, void* local, void*) {
  return RunElemCmd(version, global, local, &JoinLayer);
}
