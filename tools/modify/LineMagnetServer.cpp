// "Line Magnet": the selected points lying closer than "Threshold" to the
// plane through a drawn line that stands on the work plane are pulled onto
// that plane, straightening a ragged edge.

#include <cmath>

#include "bridge/LwElements.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "options/OptLeg.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwWrap.h"
#include "tools/modify/ModifyServers.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

const st_LWXPanelFuncs* xpanfLineMagnet = nullptr;
VectorArray<Vec3<double>, double> magnet_movedPntPos;

namespace line_magnet {
namespace {

LwViewport& DrawViewport() {
  static LwViewport vp;
  return vp;
}

VectorTool& Vec(SketchData& r) { return static_cast<VectorTool&>(*r.tool); }

bool SetupLineMagnet(st_LineMagnetData& r) {
  auto* tool = new VectorTool;
  if (!ModifySetup(r, tool)) return false;
  tool->SetTagInt(VectorTool::kMode, 4);
  r.downRefresh = false;
  r.setRefresh = false;
  r.endStoresUcs = false;
  return true;
}

// The line has both ends and a length.
bool LineReady(VectorTool& tool) { return tool.IsPivot() && tool.dirHnd.Obj() && tool.Dist() > 0.0; }

double Threshold() {
  const OptLeg* o = options.Obj();
  return o ? o->LineMagnetThreshold : 0.0;
}

// The capture band: two lines beside the drawn one, the threshold away on
// either side within the work plane; then the points the last pull took.
void DrawLineMagnet(void* instance, st_LWWireDrawAccess* access) {
  auto* r = static_cast<st_LineMagnetData*>(instance);
  if (!r) return;
  try {
    LwViewport& vp = DrawViewport();
    SketchDrawBegin(*r, vp, access);
    if (r->tool) {
      VectorTool& tool = Vec(*r);
      tool.Draw(vp, true, false);
      tool.DrawHelpers(vp, false);
      const Ucs* ucs = tool.WorkUcs();
      if (LineReady(tool) && ucs) {
        const Vec3<double> a = tool.pivotHnd->pos, b = tool.dirHnd->pos;
        Vec3<double> m;
        m.Cross(ucs->csys.K, b - a);
        m = m.Unit();
        const Vec3<double> side = m * Threshold();
        vp.DRAW_AXIS(a + side, b + side, 0);
        vp.DRAW_AXIS(a - side, b - side, 0);
      }
    }
    for (int i = 0; i < magnet_movedPntPos.count; ++i) vp.DRAW_PNT(magnet_movedPntPos.items[i], 0, 1);
  } catch (...) {
  }
  SketchDrawEnd(*r);
}

// The mirrors are read again when the edit mirror (not the snap mirror)
// says the host changed; it holds only the selected points and faces.
void ReadLayer(st_LineMagnetData& r, st_MeshEditOp* op) {
  if (!op || !(r.readNext || r.outElems->CheckDirty(op))) {
    SketchUseEdit(r, op);
    return;
  }
  r.inElems->AddLwMesh(0, 0, SketchSnapLayerMode(), op);
  r.outElems->AddLwMesh(1, POLY_FACE, OPLYR_PRIMARY, op);
  r.readNext = false;
  if (r.snap) {
    r.snap->ResetGeom();
    r.snap->AllocObjectTopo(false);
  }
  r.obj->ResetGeom();
  r.obj->AllocObjectTopo(false);
}

void BuildBody(st_LineMagnetData& r, st_MeshEditOp* op) {
  if (!r.obj || !r.inElems || !r.outElems) return;
  ReadLayer(r, op);
  VectorTool& tool = Vec(r);
  const Ucs* ucs = tool.WorkUcs();
  if (!LineReady(tool) || !ucs) return;
  if (lw_wrap.Obj()) r.outElems->BuildBegin(*lw_wrap);
  r.obj->Magnet(magnet_movedPntPos, tool.pivotHnd->pos, tool.dirHnd->pos, Threshold(), ucs->csys);
}
const char* BuildLineMagnet(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_LineMagnetData, &BuildBody>(instance, op);
}

// The pulled points stay listed (and drawn) until the next pull.
void EndLineMagnet(void* instance, int) { ModifyEnd(instance, false); }

const st_LWXPanelControl kControls[] = {
    {kThreshold, "Threshold", "distance"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kData[] = {
    {kThreshold, "Threshold", "distance"},
    {0, nullptr, nullptr},
};

st_LWXPanel* PanelLineMagnet(void* instance) {
  auto* r = static_cast<st_LineMagnetData*>(instance);
  return r ? ModifyMakePanel(xpanfLineMagnet, *r, kControls, kData, &GetLineMagnet, &SetLineMagnet, nullptr)
           : nullptr;
}

const SketchCallbacks kCallbacks = {&DrawLineMagnet, &PanelLineMagnet, &BuildLineMagnet, &EndLineMagnet};

int SetOwn(st_LineMagnetData& r, unsigned long cid, void* value) {
  OptLeg* o = options.Obj();
  const double* v = ModifyDblValue(value);
  if (cid != kThreshold || !o || !v) return XPSET_NOTHING;
  o->LineMagnetThreshold = *v;
  return SketchSetDone(r);
}

}  // namespace

void* GetLineMagnet(void* instance, unsigned long cid) {
  OptLeg* o = options.Obj();
  if (!instance || !o || cid != kThreshold) return nullptr;
  return &o->LineMagnetThreshold;
}

int SetLineMagnet(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_LineMagnetData, &SetOwn>(instance, cid, value);
}

}  // namespace line_magnet

int Activate_q_LineMagnetTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_LineMagnetData, &line_magnet::SetupLineMagnet>(version, global, local,
                                                                          line_magnet::kCallbacks);
}
