/*
 * Carries out the steps a primitive tool needs around its own geometry: making the mirrors and
 * volumes, reading them again before a build, writing the result and clearing up at the end. The
 * steps share one PrimToolData record, whose volumes object is made over outElems;
 * PrimBuildRefresh refills it and PrimWrite hands it to the boolean. Panel calls are routed by
 * control id to the sketch or legacy functions.
 */
#include "objects/primitives/PrimTool.h"

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/cuts/CVolumes.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "sdk/XPanel.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/UcsBut.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/AutoBool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

namespace {

void Show(const SSlave<UcsBut>& b, bool shown) {
  // A slave with no button behind it, as after _Initialize without a tool, is skipped.
  if (UcsBut* but = b.Obj()) but->shown = shown;
}

}  // namespace

// ------------------------------------------------------------ AutoBool_pol

void AutoBool_pol::_Initialize(BTool* tool, Tag& modeTag, SSlave<Tag>& depthTag) {
  mode = &modeTag;
  depth = depthTag;
  if (!tool) return;
  SketchAddBoolButtons(*tool, modeTag, {&butOff, &butAdd, &butSlc, &butSub, &butInt, nullptr});
}

void AutoBool_pol::RefreshButtons(GObj* volumes, bool show) {
  const bool empty = !volumes || (SketchCurveCount(*volumes) == 0 && SketchVolumePolygonCount(*volumes) == 0);
  if (empty) {
    // This runs before show is looked at, so the mode falls back to 0 even while the buttons are
    // hidden anyway.
    if (Tag* t = mode.Obj())
      if (int* p = t->IntDirt()) *p = 0;
  }
  const bool shown = !empty && show;
  Show(butOff, shown);
  Show(butSub, shown);
  Show(butInt, shown);
  const Tag* d = depth.Obj();
  const DblCell* dv = d ? dynamic_cast<const DblCell*>(d->Get()) : nullptr;
  // The comparison is exact: a depth of 0.001 shows butAdd, 0.0 shows butSlc, and a missing depth
  // cell counts as not flat. The two share a place, so they must not be shown together.
  const bool flat = dv && dv->value == 0.0;
  Show(butSlc, shown && flat);
  Show(butAdd, shown && !flat);
}

// ------------------------------------------------------------------ record

PrimToolData::PrimToolData() = default;
// Defined here because unique_ptr needs the complete GObj to delete it, and the header only
// declares that class.
PrimToolData::~PrimToolData() = default;

bool PrimMakeVolumes(PrimToolData& r) {
  // The chain stops at the first failure, and outElems is tested before the next line dereferences
  // it.
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r) || !r.outElems) return false;
  r.volumes = std::make_unique<GObj>(*r.outElems);
  return true;
}

// ------------------------------------------------------------------- build

bool PrimBuildRefresh(PrimToolData& r, st_MeshEditOp* op) {
  const bool reread = SketchReadMirrors(r, op);
  // Without a new read the volumes still fit the mirrors and are kept, which spares a rebuild on
  // each build.
  if (reread && r.volumes) {
    r.volumes->ResetGeom();
    r.volumes->AllocVolumesUV(true, false);
  }
  r.autoBool.RefreshButtons(r.volumes.get(), LegacyGeomType() == 0);
  return reread;
}

bool PrimWrite(PrimToolData& r, GObj& geom, CsTool& tool, bool flat, double freezeErr) {
  CSys<double> frame;
  // This check precedes the transform, so on failure geom keeps its local coordinates.
  if (!tool.CalcToolCSysPlatf(frame)) return false;
  if (Polys* p = geom.polys.Obj()) p->TransfAuto(frame);
  CSys<double> plane;
  if (const Ucs* ucs = tool.WorkUcs()) plane = ucs->csys;
  // Adding 5 lifts a negative mode down to -5 to zero or more before the fold: -1 goes in as 4.
  const int mode = LegacyGeomType() == 0 ? LegacyFold(LegacyBoolMode() + 5, 5) : 0;
  geom.WriteLegacy(static_cast<e_RTBOOL>(mode), flat, freezeErr, LegacyReduce(), r.volumes.get(), plane, false,
                   SketchTolerance(), LegacyUv());
  return true;
}

// --------------------------------------------------------------------- end

void PrimEnd(PrimToolData& r) {
  // The volumes are emptied first, while the outElems they were made over still holds its data.
  // The pointer tests let a record whose set-up stopped early pass through.
  if (r.volumes) r.volumes->ResetGeom();
  if (r.snap) r.snap->FreeSnapObj();
  if (r.inElems) r.inElems->Reset(true);
  if (r.outElems) r.outElems->Reset(false);
  SketchEndTool(r);
  SketchEndCommon(r);
}

void PrimEndCb(void* instance, int) {
  // The void pointer must have been stored as a SketchData*, since static_cast can only restore
  // that type; dynamic_cast then rejects a record that is no PrimToolData.
  auto* r = dynamic_cast<PrimToolData*>(static_cast<SketchData*>(instance));
  if (!r) return;
  try {
    PrimEnd(*r);
  } catch (...) {
  }
}

// ------------------------------------------------------------------- panel

void* PrimGetShared(PrimToolData& r, unsigned long cid, bool& handled) {
  handled = true;
  switch (cid) {
    case kSketchCtlColor: return SketchGetShared(r, cid, handled);
    case kLegacyCtlSurface: return LegacyGetSurface(r);
    case kLegacyCtlGeomType: return LegacyGetGeomType(r);
    case kLegacyCtlUvActive:
    case kLegacyCtlUvRealWorld:
    case kLegacyCtlUvSizeU:
    case kLegacyCtlUvSizeV: return LegacyGetUv(r, cid);
    default: handled = false; return nullptr;
  }
}

bool PrimSetShared(PrimToolData& r, unsigned long cid, void* value, bool& handled) {
  handled = true;
  switch (cid) {
    case kSketchCtlColor: {
      // Stored and saved at once, then saved again by the caller's tail.
      bool shared = false;
      // The sketch function gets its own flag, so handled stays true here, and only XPSET_REDRAW
      // counts as a value taken.
      return SketchSetShared(r, cid, value, shared) == XPSET_REDRAW;
    }
    case kLegacyCtlSurface: return LegacySetSurface(value);
    case kLegacyCtlGeomType: return LegacySetGeomType(value);
    case kLegacyCtlUvActive:
    case kLegacyCtlUvRealWorld:
    case kLegacyCtlUvSizeU:
    case kLegacyCtlUvSizeV: return LegacySetUv(cid, value);
    default: handled = false; return false;
  }
}

int PrimSetDone(PrimToolData& r, const st_LWXPanelFuncs* xpanf, st_LWXPanel* panel) {
  return LegacySetDone(r, xpanf, panel);
}
