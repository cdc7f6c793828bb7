/*
 * Connects the host's tool callbacks to the roof solver. Activation creates a record holding the
 * mirror of the layer, a working object and the roof; each callback gets that record back through
 * Rec. A click fixes the ground axis and sets active, and from then on a build reads the
 * selection, solves the roof and writes it into the layer. The callbacks share testCode and
 * dirtyFlag, through which they ask for an update or a redraw.
 */
#include "objects/roofs/AutoRoofTool.h"

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/CSys.h"
#include "objects/roofs/AutoRoofObj.h"
#include "objects/walls/FloorObj.h"
#include "options/Opt.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/legacy/LegacyFrame.h"

namespace {

// The void pointer must hold a SketchData address, since the static_cast cannot check it; a null
// or a record of another tool comes back as null.
st_AutoRoofData* Rec(void* instance) { return dynamic_cast<st_AutoRoofData*>(static_cast<SketchData*>(instance)); }

// The tool's reset: inactive, the mirror emptied with its materials, the
// working object and the roof without geometry.
void Reset(st_AutoRoofData& r) {
  r.active = 0;
  if (r.inElems) r.inElems->Reset(true);
  if (r.source) r.source->ResetGeom();
  if (r.roof) r.roof->ResetGeom();
}

// The mirror has to exist first, because both objects are constructed over *inElems.
bool SetupAutoRoof(st_AutoRoofData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r)) return false;
  r.source = std::make_unique<GObj>(*r.inElems);
  r.roof = std::make_unique<AutoRoofObj>(*r.inElems);
  r.roof->IniObj();
  Reset(r);
  r.roof->FocusOptTags();
  return true;
}

// The clicks are the tool's own: it works without an input tool.
const SketchCallbacks kAutoRoofCallbacks = {&DrawAutoRoof, &PanelAutoRoof, &BuildAutoRoof, &EndAutoRoof, false};

}  // namespace

st_AutoRoofData::st_AutoRoofData() = default;
st_AutoRoofData::~st_AutoRoofData() {
  roof.reset();
  source.reset();
}

int Activate_q_AutoRoof(int version, GlobalFunc* global, void* local, void*) {
  return LegacyGroundCallbacks(
      SketchActivate<st_AutoRoofData, &SetupAutoRoof>(version, global, local, kAutoRoofCallbacks), local,
      &DownAutoRoof, &MoveAutoRoof, &EventAutoRoof);
}

int DownAutoRoof(void* instance, st_LWToolEvent* event) {
  st_AutoRoofData* r = Rec(instance);
  if (r && event) LegacyGroundDown(*r, *event, r->active, r->groundAxis);
  return 1;
}

void MoveAutoRoof(void* instance, st_LWToolEvent*) {
  st_AutoRoofData* r = Rec(instance);
  if (!r) return;
  r->dirtyFlag = kSketchDirty;
  r->testCode = TOOLTEST_UPDATE;
}

void EventAutoRoof(void* instance, int code) {
  st_AutoRoofData* r = Rec(instance);
  if (!r || !LegacyGroundResets(code, r->active != 0)) return;
  try {
    Reset(*r);
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = kSketchDirty;
}

void DrawAutoRoof(void* instance, st_LWWireDrawAccess* access) {
  st_AutoRoofData* r = Rec(instance);
  if (r) LegacyDrawOutlines(*r, access, r->roof ? &r->roof->curs : nullptr, r->active != 0);
}

const char* BuildAutoRoof(void* instance, st_MeshEditOp* op) {
  st_AutoRoofData* r = Rec(instance);
  // Before the first click this leaves testCode as it was.
  if (!r || !r->active) return nullptr;
  try {
    if (r->inElems && r->source && r->roof) {
      const bool any = LegacyReadSelection(*r, *r->source, op);
      CSys<double> frame;
      // Ground axes 6 and 7 have no frame: nothing is built for them.
      if (any && lw_wrap.Obj() && FloorObj::GroundFrame(frame, r->groundAxis)) {
        r->inElems->BuildBegin(*lw_wrap);
        // Drops the previous build's geometry so that rebuilds do not pile up; slope and step
        // limit survive and are read below.
        r->roof->ResetGeom();
        const Tag* freeze = SketchOptField("FreezeErr");
        // A missing option, or one that is not a DblCell, falls back to 0.05.
        const auto* freezeErr = freeze ? dynamic_cast<const DblCell*>(freeze->Get()) : nullptr;
        ec_PolysType type;
        *type.IntM() = LegacyGeomType();
        // For a box top 4 by 2 at height 2.5 and slope pi/4, the ridge rises half the width, 1, to
        // 3.5: a base and four faces, five polygons on six new points.
        r->roof->AllocAutoRoof(*r->source, type, r->roof->SideSlope(), r->roof->MaxIter(),
                               freezeErr ? freezeErr->value : 0.05, SketchTolerance(), frame);
        Polys& out = *r->roof->polys;
        r->inElems->WritePolys(out.pols, out.uvMaps, nullptr);
        r->inElems->WriteSurfaces(out.surfs, out.pnts);
        r->inElems->BuildEnd();
      }
    }
  } catch (...) {
  }
  // Also reached when nothing was built; a later move, click or panel change raises it again.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndAutoRoof(void* instance, int) {
  st_AutoRoofData* r = Rec(instance);
  if (!r) return;
  try {
    Reset(*r);
    SketchEndCommon(*r);
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
}
