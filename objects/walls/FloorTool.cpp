/*
 * Connects the host's tool callbacks to the floor builder through one st_FloorData record.
 * Activation fills the record with an input mirror and two scratch objects. A click makes it
 * active and notes the current option values, drags store new values worked out from those notes,
 * and a build reads the selection into source, builds into target and writes the result to the
 * layer. The slab settings live in the "Floor" options, not in the record, so drags and builds
 * meet there. Move, event, build and end leave their answer for the host in testCode.
 */
#include "objects/walls/FloorTool.h"

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/CSys.h"
#include "host/SurfaceQueries.h"
#include "objects/walls/FloorObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/legacy/LegacyFrame.h"

namespace {

// Goes through SketchData* because dynamic_cast cannot start from void*. A null instance or a
// record of another type gives null, which the callbacks check.
st_FloorData* Rec(void* instance) { return dynamic_cast<st_FloorData*>(static_cast<SketchData*>(instance)); }

double FloorDbl(const char* name, double fallback) {
  const Tag* t = SketchSetField("Floor", name);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : fallback;
}
// Falls back only when the field is missing, while FloorDbl also falls back when the cell holds no
// double.
int FloorInt(const char* name, int fallback) {
  const Tag* t = SketchSetField("Floor", name);
  return t ? t->Int() : fallback;
}

// The tool's reset: inactive, the input mirror emptied, both scratch
// objects without geometry.
void Reset(st_FloorData& r) {
  r.active = 0;
  if (r.source) r.source->ResetGeom();
  if (r.target) r.target->ResetGeom();
  if (r.inElems) r.inElems->Reset(true);
}

bool SetupFloor(st_FloorData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r)) return false;
  // Both scratch objects stand on the mirror, so it must exist first; a failed mirror or snap
  // returns before they are made.
  r.source = std::make_unique<GObj>(*r.inElems);
  r.target = std::make_unique<GObj>(*r.inElems);
  Reset(r);
  r.target->FocusOptTags();
  return true;
}

// The clicks are the tool's own: it works without an input tool.
const SketchCallbacks kFloorCallbacks = {&DrawFloor, &PanelFloor, &BuildFloor, &EndFloor, false};

}  // namespace

st_FloorData::st_FloorData() = default;
// Defined here because the header only forward declares GObj, and unique_ptr needs the complete
// type to delete it.
st_FloorData::~st_FloorData() {
  target.reset();
  source.reset();
}

int Activate_q_FloorTool(int version, GlobalFunc* global, void* local, void*) {
  return LegacyGroundCallbacks(SketchActivate<st_FloorData, &SetupFloor>(version, global, local, kFloorCallbacks),
                               local, &DownFloor, &MoveFloor, &EventFloor);
}

int DownFloor(void* instance, st_LWToolEvent* event) {
  st_FloorData* r = Rec(instance);
  if (!r || !event) return 1;
  LegacyGroundDown(*r, *event, r->active, r->groundAxis);
  // Noted at every click, not just the first, so each drag starts from the values at its own
  // button press.
  r->offsetAtDown = FloorDbl("Offset", 0.0);
  r->thickAtDown = FloorDbl("Thickness", 0.2);
  return 1;
}

void MoveFloor(void* instance, st_LWToolEvent* event) {
  st_FloorData* r = Rec(instance);
  if (!r || !event || !r->active) return;
  try {
    // A drag held to one screen axis changes only the value along it.
    if (!(event->flags & TOOLEV_CONSTRAIN_Y))
      SketchStoreDbl(SketchSetField("Floor", "Offset"), r->offsetAtDown + event->dx);
    // The event's distances are added to the values noted at the press, so successive moves do not
    // pile up. Dragging up thins the slab: from 0.2, a dy of 0.1 stores 0.1.
    if (!(event->flags & TOOLEV_CONSTRAIN_X))
      SketchStoreDbl(SketchSetField("Floor", "Thickness"), r->thickAtDown - event->dy);
  } catch (...) {
  }
  r->dirtyFlag = kSketchDirty;
  r->testCode = TOOLTEST_UPDATE;
}

void EventFloor(void* instance, int code) {
  st_FloorData* r = Rec(instance);
  if (!r || !LegacyGroundResets(code, r->active != 0)) return;
  try {
    Reset(*r);
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = kSketchDirty;
}

void DrawFloor(void* instance, st_LWWireDrawAccess* access) {
  st_FloorData* r = Rec(instance);
  if (r) LegacyDrawOutlines(*r, access, r->target ? &r->target->curs : nullptr, r->active != 0);
}

const char* BuildFloor(void* instance, st_MeshEditOp* op) {
  st_FloorData* r = Rec(instance);
  if (!r || !r->active) return nullptr;
  try {
    if (r->inElems && r->source && r->target && options.Obj()) {
      const bool any = LegacyReadSelection(*r, *r->source, op);
      CSys<double> frame;
      // An axis that gives no ground frame stops here, before the layer is opened for writing.
      if (any && lw_wrap.Obj() && FloorObj::GroundFrame(frame, r->groundAxis)) {
        r->inElems->BuildBegin(*lw_wrap);
        // Drops the previous build's outlines and slabs; the new ones stay in target for
        // DrawFloor.
        r->target->ResetGeom();
        const double tol = SketchTolerance();
        const Tag* freeze = SketchOptField("FreezeErr");
        const auto* freezeErr = freeze ? dynamic_cast<const DblCell*>(freeze->Get()) : nullptr;
        if (FloorObj::AllocFloorInto(*r->target, *r->source, LegacyGeomType(), FloorInt("Mode", 1),
                                     FloorInt("Reduce", 1), FloorInt("Count", 1), FloorDbl("Offset", 0.0),
                                     FloorInt("Mode2D3D", 1), FloorDbl("Thickness", 0.2),
                                     freezeErr ? freezeErr->value : 0.05, options->OffsetLegTol, tol, frame,
                                     get_active_UVmap_name(), options->FloorUv)) {
          Polys& out = *r->target->polys;
          out.SetSketchColor(SketchColorOpt());
          r->inElems->WritePolys(out.pols, out.uvMaps, nullptr);
          r->inElems->WriteSurfaces(out.surfs, out.pnts);
        }
        // Also reached when the builder answers false, so the opened build is closed with nothing
        // written.
        r->inElems->BuildEnd();
      }
    }
  } catch (...) {
  }
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndFloor(void* instance, int) {
  st_FloorData* r = Rec(instance);
  if (!r) return;
  try {
    Reset(*r);
    SketchEndCommon(*r);
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
}
