/*
 * Lets the host drive the point input through callbacks that all share one st_PointData record.
 * Activation sets the record up, mouse input or the panel then moves the tool's active handle, and
 * drawing, building and the panel read the point back from that handle. A build refreshes the mesh
 * mirrors when the mesh changed, then picks target geometry at the handle and inserts the point
 * there. Ending empties the engines, mirrors and tool.
 */
#include "tools/sketch/PointServer.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "foundation/containers/Container.h"
#include "geometry/surfaces/GeomPick.h"
#include "host/ModuleGlobals.h"
#include "options/OptLeg.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/PointTool.h"
#include "tools/snap/CSnap.h"

namespace {

// Target geometry a point goes into: curve segments, surface edges and
// polygon edges.
constexpr f_SnapMask kTargetMask = 0x8 | 0x400 | 0x4000;

st_PointData* Rec(void* instance) { return static_cast<st_PointData*>(instance); }

const st_LWXPanelFuncs* xpanfPoint = nullptr;

// Both tables end with a zero entry, and their id must stay the one GetPoint and SetPoint test
// for; its value travels as three doubles.
const st_LWXPanelControl kControls[] = {
    {kPointCtlPosition, "Position", "distance3"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kData[] = {
    {kPointCtlPosition, "Position", "distance3"},
    {0, nullptr, nullptr},
};

// The mirrors come first because outSnap is built on *outElems. A false return comes before the
// tool is created.
bool SetupPoint(st_PointData& r) {
  if (!SketchMakeMirrors(r) || !options.Obj()) return false;
  r.outSnap = std::make_unique<CSnap>(*r.outElems, options->Snap);
  if (!SketchMakeSnap(r)) return false;
  r.tool.reset(new PointTool);
  return true;
}

const SketchCallbacks kPointCallbacks = {&DrawPoint, &PanelPoint, &BuildPoint, &EndPoint};

// The event's point becomes p: the ray starts there, the snap output is
// there, and the viewport position follows when the event has a viewport.
void PutEventPoint(BEvent& ev, const Vec3<double>& p) {
  ev.ray.origin = p;
  ev.snapOut = p;
  if (const Viewport* v = ev.Vpt()) v->CSysC().IntersectEventCSysCsFast(ev.eventVpt, ev.ray, ev.PAxis());
}

bool IsFinite(const double* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

// Defined here, where CSnap.h is included, because unique_ptr needs the complete type to delete
// outSnap.
st_PointData::st_PointData() = default;
st_PointData::~st_PointData() = default;

// Unchecked: tool must be set, and the cast holds because SetupPoint stores a PointTool.
PointTool& st_PointData::Tool() const { return static_cast<PointTool&>(*tool); }

int Activate_q_PointTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_PointData, &SetupPoint>(version, global, local, kPointCallbacks);
}

void DrawPoint(void* instance, st_LWWireDrawAccess* access) {
  st_PointData* r = Rec(instance);
  if (!r) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    // The input draws nothing of its own here: the server marks the point.
    if (const Hnd* h = r->tool ? r->tool->activeHnd.Obj() : nullptr) vp.DRAW_CROSS(h->pos, 6, vp.CSysC(), 1);
  } catch (...) {
  }
  // Outside the try, so a drawing that threw is still ended.
  SketchDrawEnd(*r);
}

const char* BuildPoint(void* instance, st_MeshEditOp* op) {
  st_PointData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    if (op && r->outElems && r->inElems && r->outSnap && r->snap) {
      // Each engine is reset and reallocated only after both mirrors are refilled, since it works
      // on their geometry.
      if (SketchMeshChanged(*r, op)) {
        r->outElems->AddLwMesh(0, 0, OPLYR_PRIMARY, op);
        r->inElems->AddLwMesh(0, 0, SketchSnapLayerMode(), op);
        r->outSnap->ResetGeom();
        r->outSnap->AllocObjectTopo(true);
        r->snap->ResetGeom();
        r->snap->AllocObjectTopo(true);
      } else {
        SketchUseEdit(*r, op);
      }
      const Hnd* h = r->tool ? r->tool->activeHnd.Obj() : nullptr;
      if (h && lw_wrap.Obj() && lw_scene.Obj()) {
        r->outElems->BuildBegin(*lw_wrap);
        // A reference, so the scene's own event keeps the handle's position after the build.
        BEvent& ev = lw_scene->event;
        // The pick must happen at the handle, not at the mouse: after the panel sets (4, 5, 6),
        // that is where the targets are sought.
        PutEventPoint(ev, h->pos);
        Container<GeomPick<double>> picks;
        r->outSnap->PickGeom(picks, kTargetMask, ev);
        // For a point at (1, 0.5) on an edge shared by two quads, both gain the same new corner
        // and have five.
        r->outSnap->AddPoint(ev.ray.origin, picks, SketchTolerance());
      }
    }
  } catch (...) {
  }
  // Reached after an exception too, so a failed build also leaves nothing pending.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndPoint(void* instance, int) {
  st_PointData* r = Rec(instance);
  if (!r) return;
  try {
    // Each engine is emptied before the mirror it reads. The tool is reset but not destroyed.
    if (r->outSnap) r->outSnap->ResetGeom();
    if (r->outElems) r->outElems->Reset(true);
    if (r->snap) r->snap->FreeSnapObj();
    if (r->inElems) r->inElems->Reset(true);
    if (r->tool) r->tool->Reset();
    SketchEndCommon(*r);
  } catch (...) {
    // Keeps the host updating even if the cleanup threw.
    r->testCode = TOOLTEST_UPDATE;
  }
}

st_LWXPanel* PanelPoint(void* instance) {
  st_PointData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    const SketchPanelDesc desc = {kControls, kData, &GetPoint, &SetPoint, nullptr, 0};
    return SketchMakePanel(xpanfPoint, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

void* GetPoint(void* instance, unsigned long cid) {
  st_PointData* r = Rec(instance);
  if (!r || cid != kPointCtlPosition) return nullptr;
  const Hnd* h = r->tool ? r->tool->activeHnd.Obj() : nullptr;
  if (!h) return nullptr;
  // The answer points into the record, so it outlives this call but the next get overwrites it.
  r->get3[0] = h->pos.x;
  r->get3[1] = h->pos.y;
  r->get3[2] = h->pos.z;
  return r->get3;
}

int SetPoint(void* instance, unsigned long cid, void* value) {
  st_PointData* r = Rec(instance);
  if (!r || cid != kPointCtlPosition) return XPSET_NOTHING;
  const double* v = static_cast<const double*>(value);
  if (!v || !IsFinite(v)) return XPSET_NOTHING;
  try {
    // Only the handle moves here; the mesh follows at the next build, which SketchSetDone brings
    // about by leaving the test answer at TOOLTEST_UPDATE.
    if (Hnd* h = r->tool ? r->tool->activeHnd.Obj() : nullptr) h->pos = Vec3<double>(v[0], v[1], v[2]);
    return SketchSetDone(*r);
  } catch (...) {
    return XPSET_NOTHING;
  }
}
