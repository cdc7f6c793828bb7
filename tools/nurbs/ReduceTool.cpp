/*
 * Reads the layer into a record, strips needless points from its flat surfaces and curves, and
 * writes the simplified geometry back through the host's mesh edit. Activation fills a callback
 * table and makes the record; a click or a panel change asks for a build, and BuildReduce runs
 * ReduceBody on it. The settings live in the global options, not in the record, so the panel
 * callbacks and the build meet there.
 */
#include "tools/nurbs/ReduceTool.h"

#include <algorithm>

#include "bridge/LwElements.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwWrap.h"

namespace {

const st_LWXPanelFuncs* xpanfReduce = nullptr;

const LegacyControl kReduceControls[] = {
    {kReduceCtlAngle, "Angle Threshold", "angle", "angle", nullptr, nullptr, false},
    {kReduceCtlSurfaces, "Reduce Surfaces", "iBoolean", "integer", nullptr, nullptr, false},
    {kReduceCtlPoints, "Reduce Points", "iBoolean", "integer", nullptr, nullptr, false},
    {0, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};

st_ReduceData* Rec(void* instance) { return static_cast<st_ReduceData*>(instance); }

bool SetupReduce(st_ReduceData& r) {
  r.inElems = std::make_unique<LwElements>();
  r.obj = std::make_unique<GObj>(*r.inElems);
  r.active = 1;
  return true;
}

// The layer as the reduction reads it: polygons turned into flat surfaces,
// flat NURBS surfaces too, and the polygon list itself emptied (the flat
// surfaces stand for them and name their host polygons).
void ReadLayer(st_ReduceData& r, st_MeshEditOp* op) {
  // False leaves the record as it stands: a second build on an unchanged layer works on the input
  // already read and converted.
  if (!LegacyReadLayer(r, op, 0, 0, 0)) return;
  r.obj->ResetGeom();
  r.obj->AllocObjectTopo(false);
  Polys& p = *r.obj->polys;
  p.PolysToFSurf(nullptr);
  p.NSurfToFSurf(1e-10);
  // Cleared together, so that neither the maps nor the topology refers to an emptied polygon list.
  p.pols.Reset();
  p.uvMaps.Reset();
  p.polTopo.pntPol.Reset();
}

// The host polygons of the listed surfaces, or curves, removed.
void RemoveListed(LwElements& elems, const Container<Surf<double>>& items, const DynamicArray<int>& listed) {
  DynamicArray<int> gone;
  // Out-of-range indices and empty slots are passed over; the rest are collected so that one
  // Remove call takes them all.
  for (int i = 0; i < listed.count; ++i)
    if (const int k = listed.items[i]; k >= 0 && k < items.count && items.items[k])
      gone.Add(items.items[k]->elemI, listed.count);
  elems.Remove(gone);
}
void RemoveListed(LwElements& elems, const Container<Cur>& items, const DynamicArray<int>& listed) {
  DynamicArray<int> gone;
  for (int i = 0; i < listed.count; ++i)
    if (const int k = listed.items[i]; k >= 0 && k < items.count && items.items[k])
      gone.Add(items.items[k]->srcElem, listed.count);
  elems.Remove(gone);
}

void ReduceBody(st_ReduceData& r, st_MeshEditOp* op) {
  if (!r.obj || !r.inElems || !options.Obj()) return;
  ReadLayer(r, op);
  // Tested after the read, so an inactive tool may still refresh its input but writes nothing.
  if (r.active != 1 || !op || !lw_wrap.Obj()) return;
  LwElements& elems = *r.inElems;
  // Needed on each build, even when ReadLayer kept the old input: the writes and removals below
  // must go through the current edit, not an earlier one.
  elems.BuildBegin(*lw_wrap);
  Polys& src = *r.obj->polys;
  Polys out(elems);
  DynamicArray<int> sel;
  src.ExportSelSurfI(sel);
  DynamicArray<bool> edges;
  src.surfTopo.ExportEdgSel(edges, sel);
  const double angle = options->ReduceAngleLeg;
  const double tol = LegacyModelTol();
  DynamicArray<int> reduced;
  src.ReduceNurbs(out, reduced, sel, edges, options->ReduceSurfacesLeg != 0, options->ReducePointsLeg != 0, angle,
                  tol);
  // Makes out.pols from the reduced flat surfaces, so it has to run before WritePolys.
  out.FSurfToPolys();
  // What replaces goes in before what it replaces goes out: the host keeps
  // a removed point only while a polygon still uses it, and the output
  // shares the input's points.
  elems.WritePolys(out.pols, out.uvMaps, nullptr);
  elems.WriteSurfaces(out.surfs, out.pnts);
  RemoveListed(elems, src.surfs, reduced);

  Curs curves;
  DynamicArray<int> merged;
  // Gets the angle alone: curves are reduced whether selected or not, and with both flags off. A
  // run (0,0,0) (1,0,0) (2,0,0) (3,0,0) keeps its two ends, while a right-angled corner stays.
  r.obj->curs.ReduceLines(curves, merged, angle);
  elems.WriteCurs(curves.curs, *curves.pnts, nullptr);
  RemoveListed(elems, r.obj->curs.curs, merged);
}

}  // namespace

// Defined here, like the destructor, because std::unique_ptr<GObj> needs the complete GObj to
// destroy it, and the header only declares that class.
st_ReduceData::st_ReduceData() = default;
st_ReduceData::~st_ReduceData() = default;

int Activate_q_Reduce(int version, GlobalFunc* global, void* local, void*) {
  SketchTable t{};
  t.tool.done = &SketchDone;
  t.tool.draw = &LegacyDraw;
  t.tool.help = &SketchHelp;
  t.tool.dirty = &SketchDirtyCb;
  t.tool.event = [](void*, int) {};
  t.tool.panel = &PanelReduce;
  t.tool.down = &DownReduce;
  t.build = &BuildReduce;
  t.test = &SketchTest;
  t.end = &EndReduce;
  return LegacyActivate<st_ReduceData, &SetupReduce>(version, global, local, t);
}

int DownReduce(void* instance, st_LWToolEvent*) {
  st_ReduceData* r = Rec(instance);
  if (!r) return 1;
  // EndReduce clears this, so a click after the end lets builds reduce again.
  r->active = 1;
  r->testCode = TOOLTEST_UPDATE;
  return 1;
}

st_LWXPanel* PanelReduce(void* instance) {
  static const LegacyForm form(kReduceControls);
  st_ReduceData* r = Rec(instance);
  if (!r) return nullptr;
  // No exception may pass through a host callback; a failure answers null instead.
  try {
    return LegacyMakePanel(xpanfReduce, *r, form, &GetReduce, &SetReduce);
  } catch (...) {
    return nullptr;
  }
}

// Hands out the address of the option itself, so the caller reads the stored value; null for an
// unknown id or while there are no options.
void* GetReduce(void* instance, unsigned long cid) {
  if (!instance || !options.Obj()) return nullptr;
  switch (cid) {
    case kReduceCtlAngle:
      return &options->ReduceAngleLeg;
    case kReduceCtlSurfaces:
      return &options->ReduceSurfacesLeg;
    case kReduceCtlPoints:
      return &options->ReducePointsLeg;
    default:
      return nullptr;
  }
}

int SetReduce(void* instance, unsigned long cid, void* value) {
  st_ReduceData* r = Rec(instance);
  if (!r || !options.Obj()) return XPSET_NOTHING;
  switch (cid) {
    case kReduceCtlAngle: {
      double v = 0;
      // Has to come before the clamp: std::max(v, 0.0) would return a NaN unchanged.
      if (!LegacyDbl(value, v)) return XPSET_NOTHING;
      options->ReduceAngleLeg = std::max(v, 0.0);
      break;
    }
    case kReduceCtlSurfaces:
    case kReduceCtlPoints: {
      int v = 0;
      // Stored as given; ReduceBody compares with 0, so a 2 counts as on.
      if (!LegacyInt(value, v)) return XPSET_NOTHING;
      (cid == kReduceCtlSurfaces ? options->ReduceSurfacesLeg : options->ReducePointsLeg) = v;
      break;
    }
    default:
      return XPSET_NOTHING;
  }
  return LegacySetDone(*r);
}

const char* BuildReduce(void* instance, st_MeshEditOp* op) {
  return LegacyBuildCb<st_ReduceData, &ReduceBody>(instance, op);
}

void EndReduce(void* instance, int) {
  st_ReduceData* r = Rec(instance);
  if (!r) return;
  try {
    // Only the contents go, obj's before those of the elements it is built over. Both objects stay
    // for a later build.
    r->active = 0;
    if (r->obj) r->obj->ResetGeom();
    if (r->inElems) r->inElems->Reset(true);
    SaveOptions(options, g_opt);
  } catch (...) {
  }
}
