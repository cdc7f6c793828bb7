#include "tools/nurbs/ExplodeTool.h"

#include <cstdio>

#include "bridge/LwElements.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "geometry/nurbs/ExplodeNurbs.h"
#include "options/sets/JoinOpt.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/GObj.h"
#include "tools/nurbs/ElemCmd.h"
#include "tools/sketch/SketchServer.h"

namespace {

ExplodeLwPlugin explode_lw_plugin;
using ExplodeEntries = LwPluginEntries<ExplodeLwPlugin, explode_lw_plugin>;

// The fields of ExplodeOpt.
enum : int { kExplCur, kExplCurTo, kExplSur };

ExplodeOpt* Options() { return LwPluginOpt<ExplodeOpt>("Explode"); }

const char* const kExplodeToChoices[] = {"Segments", "Curves", nullptr};

const st_LWXPanelControl kExplodeControls[] = {
    {kExplodeCtlCurves, "Curves", "iBoolean"},
    {kExplodeCtlTo, "Explode to:", "iChoice"},
    {kExplodeCtlSurfaces, "Surfaces", "iBoolean"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kExplodeData[] = {
    {kExplodeCtlCurves, "Curves", "integer"},
    {kExplodeCtlTo, "Explode to:", "integer"},
    {kExplodeCtlSurfaces, "Surfaces", "integer"},
    {0, nullptr, nullptr},
};

// The command's body: every curve exploded into one curve per segment and
// written back; then the polygons and surfaces that share points split
// apart, the split ones replaced by their parts. Each source goes once its
// replacement is in.
void ExplodeLayer(LwElements& elems, GObj& obj, ElemCmdReport& report) {
  DynamicArray<int> curElems, polElems, surfElems;
  ElemCmdSources(obj, curElems, polElems, surfElems);
  Curs& curs = obj.curs;
  const int exploded = curs.ExplodeCurs(true);
  elems.WriteCurs(curs.curs, *curs.pnts, nullptr);
  ElemCmdRemove(elems, curElems);

  int split = 0;
  if (Polys* polys = obj.polys.Obj()) {
    Polys parts(elems);
    DynamicArray<int> polOut, surfOut;
    polys->Explode(parts, polOut, surfOut);
    elems.WritePolys(parts.pols, parts.uvMaps, nullptr);
    elems.WriteSurfaces(parts.surfs, parts.pnts);
    // The set itself is as it was read: its slots still name the sources.
    DynamicArray<int> gone;
    for (int i = 0; i < polOut.count; ++i)
      if (const int k = polOut.items[i]; k >= 0 && k < polys->pols.count && polys->pols.items[k])
        gone.Add(polys->pols.items[k]->elemI, polOut.count);
    for (int i = 0; i < surfOut.count; ++i)
      if (const int k = surfOut.items[i]; k >= 0 && k < polys->surfs.count && polys->surfs.items[k])
        gone.Add(polys->surfs.items[k]->elemI, surfOut.count);
    ElemCmdRemove(elems, gone);
    split = polOut.count + surfOut.count;
  }
  std::snprintf(report.line1, sizeof report.line1, "%d %s", exploded, "curves exploded");
  std::snprintf(report.line2, sizeof report.line2, "%d %s", split, "surfaces exploded");
}

}  // namespace

const st_LWXPanelControl* ExplodePanelControls() { return kExplodeControls; }
const st_LWXPanelDataDesc* ExplodePanelData() { return kExplodeData; }

st_LWXPanel* ExplodeLwPlugin::Panel() {
  // clang-format off
  const LWXPanelHint hints[] = {
      SketchHintN(XPH_ORIENT), SketchHintN(kExplodeCtlTo), SketchHintN(1),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kExplodeCtlTo), SketchHintP(kExplodeToChoices), SketchHintN(0),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLwPluginSaveToValutCid), SketchHintFn(&ExplodeSaveToValutFnc),
      SketchHintN(XPH_DIVIDER), SketchHintN(kExplodeCtlTo), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kExplodeCtlSurfaces), SketchHintN(0),
      SketchHintN(0),
  };
  // clang-format on
  const SketchPanelDesc desc = {kExplodeControls, kExplodeData, &GetExplode, &SetExplode, hints, 0};
  panel = SketchMakePanel(xpanel_funcs, static_cast<void*>(this), desc);
  return panel;
}

void ExplodeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  ReadNurbs(op, OPLYR_PRIMARY, true, false);
  if (!tool.Obj()) AdoptTool(new EditTool(*nurbs));
  const ExplodeOpt* opt = Options();
  if (!HasElements() || !opt) {
    AdoptResult(nullptr);
    return;
  }
  auto* explode = new ExplodeNurbs<double>(*nurbs, *opt, kLwPluginTol);
  LwNurbs::WriteRemove(op, *explode);
  AdoptResult(explode);
}

int ExplodeActivate(int version, GlobalFunc* global, void* local, void* serverData) {
  return ExplodeEntries::Activate(version, global, local, serverData);
}

void ExplodeSelectAllEditToolFnc(st_LWXPanel* panel, int cid) { ExplodeEntries::SelectAllFnc(panel, cid); }

void ExplodeSaveToValutFnc(st_LWXPanel* panel, int cid) { ExplodeEntries::SaveToValutFnc(panel, cid); }

void* GetExplode(void*, unsigned long cid) {
  ExplodeOpt* o = Options();
  switch (cid) {
    case kExplodeCtlCurves:
      return LwPanelInt(o, kExplCur);
    case kExplodeCtlTo: {
      const int* on = LwPanelInt(o, kExplCur);
      return on && *on != 0 ? LwPanelInt(o, kExplCurTo) : nullptr;
    }
    case kExplodeCtlSurfaces:
      return LwPanelInt(o, kExplSur);
    default:
      return nullptr;
  }
}

int SetExplode(void*, unsigned long cid, void* value) {
  ExplodeOpt* o = Options();
  switch (cid) {
    case kExplodeCtlCurves:
      return LwPanelSetInt(o, kExplCur, value);
    case kExplodeCtlTo:
      return LwPanelSetChoice(o, kExplCurTo, value);
    case kExplodeCtlSurfaces:
      return LwPanelSetInt(o, kExplSur, value);
    default:
      return XPSET_NOTHING;
  }
}

int Activate_ExplodeCmd(int version, GlobalFunc* global, void* local, void*) {
  return RunElemCmd(version, global, local, &ExplodeLayer);
}
