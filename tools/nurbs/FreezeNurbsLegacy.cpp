#include "tools/nurbs/FreezeNurbsLegacy.h"

#include <memory>

#include "bridge/LwElements.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "host/SurfaceQueries.h"
#include "options/OptLeg.h"
#include "tools/framework/LwWrap.h"

const st_LWXPanelFuncs* xpanfFreezeNurbs = nullptr;

namespace {

const LegacyControl kFreezeNurbsControls[] = {
    {kLegacyCtlNurbsDiv, "Nurbs Divisions", "integer", "integer", nullptr, nullptr, false},
    {0, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};

st_FreezeNurbsData* Rec(void* instance) { return static_cast<st_FreezeNurbsData*>(instance); }

bool SetupFreezeNurbs(st_FreezeNurbsData& r) {
  r.inElems = std::make_unique<LwElements>();
  r.active = 1;
  return true;
}

void FreezeBody(st_FreezeNurbsData& r, st_MeshEditOp* op) {
  if (!r.inElems || !options.Obj()) return;
  LegacyReadLayer(r, op, 1, 0, 0);
  if (r.active != 1 || !op || !lw_wrap.Obj()) return;
  LwElements& elems = *r.inElems;
  elems.BuildBegin(*lw_wrap);
  const int div = LegacyClampDivisions(options->NurbsDivLeg, kFreezeNurbsMinDiv);

  Polys model(elems, false, true, false);
  for (int s = 0; s < model.surfs.count; ++s)
    if (model.surfs.items[s]) model.surfs.items[s]->ReAllocEdgSeg();
  model.surfTopo.AllocPntSurfI();
  model.surfTopo.AllocEdges();
  model.SurfToPolys(div);
  // The polygons go in before the surfaces go out: the host keeps a
  // removed point only while a polygon still uses it, and the polygons
  // share the surfaces' points.
  elems.WritePolys(model.pols, model.uvMaps, nullptr);
  DynamicArray<int> gone;
  for (int s = 0; s < model.surfs.count; ++s)
    if (model.surfs.items[s]) gone.Add(model.surfs.items[s]->elemI, model.surfs.count);
  elems.Remove(gone);

  Curs curves;
  curves.AllocCurs(elems);
  Curs frozen;
  DynamicArray<int> listed;
  curves.FreezeCurs(frozen, listed, div);
  DynamicArray<int> old;
  for (int i = 0; i < listed.count; ++i)
    if (const int k = listed.items[i]; k >= 0 && k < curves.curs.count && curves.curs.items[k])
      old.Add(curves.curs.items[k]->srcElem, listed.count);
  elems.WriteCurs(frozen.curs, *frozen.pnts, nullptr);
  elems.Remove(old);
}

}  // namespace

int Activate_q_FreezeNurbsTool(int version, GlobalFunc* global, void* local, void*) {
  SketchTable t{};
  t.tool.done = &SketchDone;
  t.tool.draw = &DrawFreezeNurbs;
  t.tool.help = &SketchHelp;
  t.tool.dirty = &SketchDirtyCb;
  t.tool.panel = &PanelFreezeNurbsLeg;
  t.tool.down = &DownFreezeNurbs;
  t.build = &BuildFreezeNurbs;
  t.test = &SketchTest;
  t.end = &EndFreezeNurbs;
  return LegacyActivate<st_FreezeNurbsData, &SetupFreezeNurbs>(version, global, local, t);
}

void DrawFreezeNurbs(void* instance, st_LWWireDrawAccess*) {
  st_FreezeNurbsData* r = Rec(instance);
  if (!r) return;
  try {
    setSketchSurfacesColor();
  } catch (...) {
  }
  r->dirtyFlag = 0;
}

int DownFreezeNurbs(void* instance, st_LWToolEvent*) {
  st_FreezeNurbsData* r = Rec(instance);
  if (!r) return 1;
  r->active = 1;
  r->testCode = TOOLTEST_UPDATE;
  return 1;
}

st_LWXPanel* PanelFreezeNurbsLeg(void* instance) {
  static const LegacyForm form(kFreezeNurbsControls);
  st_FreezeNurbsData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    return LegacyMakePanel(xpanfFreezeNurbs, *r, form, &GetFreezeNurbsLeg, &SetFreezeNurbsLeg);
  } catch (...) {
    return nullptr;
  }
}

void* GetFreezeNurbsLeg(void* instance, unsigned long cid) {
  st_FreezeNurbsData* r = Rec(instance);
  if (!r || cid != kLegacyCtlNurbsDiv || !options.Obj()) return nullptr;
  return &options->NurbsDivLeg;
}

int SetFreezeNurbsLeg(void* instance, unsigned long cid, void* value) {
  st_FreezeNurbsData* r = Rec(instance);
  if (!r || cid != kLegacyCtlNurbsDiv || !LegacySetNurbsDiv(value, kFreezeNurbsMinDiv)) return XPSET_NOTHING;
  return LegacySetDone(*r);
}

const char* BuildFreezeNurbs(void* instance, st_MeshEditOp* op) {
  return LegacyBuildCb<st_FreezeNurbsData, &FreezeBody>(instance, op);
}

void EndFreezeNurbs(void* instance, int) {
  st_FreezeNurbsData* r = Rec(instance);
  if (!r) return;
  try {
    r->active = 0;
    if (r->inElems) r->inElems->Reset(true);
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
}
