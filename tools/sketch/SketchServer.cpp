/*
 * Runs the part of a sketch tool that different servers share: activation, the host's mouse, draw
 * and test callbacks, the mesh read before a build, panel values and option storage. Activation
 * makes one SketchData record and hands it to the host, which passes it back as the instance
 * pointer. Mouse events go through the scene's event to the record's tool and set testCode and
 * dirtyFlag, from which the host learns that a build or redraw is due. A build first goes through
 * SketchPrepareTarget or SketchReadMirrors, which reread the mesh only when it changed. Setup has
 * its own order: mirrors first, then the snap and target built on them.
 */
#include "tools/sketch/SketchServer.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/CGroups.h"
#include "geometry/mesh/Curs.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "host/SketchColors.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "sdk/Globals.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

// Thirteen names and a closing null. The fallback of SketchColorOpt, 12, is the index of the last
// name.
const char* const kSketchColorChoices[] = {
    sketchCOLORname[0], sketchCOLORname[1], sketchCOLORname[2],  sketchCOLORname[3],  sketchCOLORname[4],
    sketchCOLORname[5], sketchCOLORname[6], sketchCOLORname[7],  sketchCOLORname[8],  sketchCOLORname[9],
    sketchCOLORname[10], sketchCOLORname[11], sketchCOLORname[12], nullptr};
// The position is the value kept in "CurPolBoolean": 1 means polygons, which SketchSetShared tests
// for.
const char* const kSketchBoolGeometryChoices[] = {"curves", "polygons", nullptr};
// The position is the value kept in "CurBoolean". "cut" has to stay last, at 4, because the
// polygon case drops it with a modulo 4.
const char* const kSketchBoolModeChoices[] = {"off", "add", "sub", "int", "cut", nullptr};

namespace {

// The pixel size is no finer than this on any viewport the host offers: a
// tolerance from it stays meaningful without a viewport (1 / 630000).
constexpr double kToleranceNoViewport = 1.5873015873015873e-06;

// The activation stores the instance as a SketchData pointer, so the cast back must name exactly
// that type. Null stays null, and the callbacks test for it.
SketchData* Rec(void* instance) { return static_cast<SketchData*>(instance); }

// Answers null for a missing set and for an entry that is no plain Tag, so lookups can be chained
// and tested once at the end.
Tag* FieldOf(const HCell* set, const char* name) {
  if (!set) return nullptr;
  BTag* t = set->TagAt(set->FindTag(name));
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

int IntOf(const Tag* t, int fallback) { return t ? t->Int() : fallback; }

// Null when the field holds a cell of another type, not just when the tag is missing.
DblCell* DblOf(Tag* t) { return t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr; }

// The area switch of a construction-plane tool; null for other tools.
CsArea* AreaOf(SketchData& r) {
  // The cast of a null tool is null too, so a record without a tool needs no test of its own.
  auto* cs = dynamic_cast<CsTool*>(r.tool.get());
  return cs ? cs->Area() : nullptr;
}

// The area's "Pol" field: the tag it is bound to (the field links to an
// option or an owner's field), or the field itself when it is a plain one;
// null while it is bound to nothing.
Tag* AreaPolTag(CsArea& area) {
  BTag* pol = area.TagAt(CsArea::kPol);
  if (!pol) return nullptr;
  if (pol->IsExTag()) return static_cast<ExTag*>(pol)->Bound();
  return pol->IsTag() ? static_cast<Tag*>(pol) : nullptr;
}

// Must run before the record is deleted, or the host would keep callbacks and an instance pointer
// to freed memory.
void ClearCallbacks(LWMeshEditTool& rec) {
  rec.instance = nullptr;
  *rec.tool = st_LWToolFuncs{};
  rec.build = nullptr;
  rec.test = nullptr;
  rec.end = nullptr;
}

}  // namespace

// Constructors and destructors are defined here, where the includes complete the types that the
// unique_ptr members delete.
SketchData::SketchData() = default;
SketchData::~SketchData() = default;
SketchCurveData::SketchCurveData() = default;
SketchCurveData::~SketchCurveData() = default;

// ------------------------------------------------------------ activation

int SketchActivate(int version, GlobalFunc* global, void* local, const SketchCallbacks& cb,
                   SketchData* (*make)(), bool (*setup)(SketchData&)) {
  // A server supplies only draw, panel, build and end; the other entries are the shared callbacks
  // of this module. A server that needs a different one fills its own table and calls
  // SketchActivateWith.
  SketchTable t{};
  st_LWToolFuncs& f = t.tool;
  f.done = &SketchDone;
  f.draw = cb.draw;
  f.help = &SketchHelp;
  f.dirty = &SketchDirtyCb;
  f.count = &SketchCount;
  f.handle = &SketchHandle;
  f.adjust = &SketchAdjust;
  f.down = &SketchDown;
  f.event = &SketchEvent;
  f.panel = cb.panel;
  t.build = cb.build;
  t.test = &SketchTest;
  t.end = cb.end;
  t.needsTool = cb.needsTool;
  return SketchActivateWith(version, global, local, t, make, setup);
}

int SketchActivateWith(int version, GlobalFunc* global, void* local, const SketchTable& table,
                       SketchData* (*make)(), bool (*setup)(SketchData&)) {
  // Tested before any global or host record is touched, so a refused version leaves no trace.
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  if (!rec || !rec->tool || !make || !setup) return 2;
  // Stays null until make returns, which tells the catch block whether there is a record to take
  // back.
  SketchData* r = nullptr;
  try {
    globalm = global;
    localm = local;
    if (!options.Obj() || !g_opt.Obj() || !lw_scene.Obj()) return 2;
    LoadOptions(options, g_opt);
    r = make();
    if (!r) return 2;
    // The host record is filled before setup runs, so a setup that fails or throws has to be
    // undone by ClearCallbacks as well as by the delete.
    rec->instance = r;
    *rec->tool = table.tool;
    rec->build = table.build;
    rec->test = table.test;
    rec->end = table.end;
    // Setup may succeed without making a tool; that counts as a failure only for a table that sets
    // needsTool.
    if (!setup(*r) || (table.needsTool && !r->tool)) {
      ClearCallbacks(*rec);
      delete r;
      return 2;
    }
    if (r->tool) r->tool->FocusOptTags();
    // Makes the host's first test ask for an update.
    r->testCode = TOOLTEST_UPDATE;
    return ACTIVATE_OK;
  } catch (...) {
    if (r) {
      ClearCallbacks(*rec);
      delete r;
    }
    return 2;
  }
}

bool SketchMakeMirrors(SketchData& r) {
  r.outElems = std::make_unique<LwElements>();
  r.inElems = std::make_unique<LwElements>();
  return true;
}

// Needs the mirrors: the snap is constructed on inElems. The record owns the snap, while the scene
// and its event get plain pointers to it.
bool SketchMakeSnap(SketchData& r) {
  if (!r.inElems || !options.Obj() || !lw_scene.Obj()) return false;
  r.snap = std::make_unique<CSnap>(*r.inElems, options->Snap);
  lw_scene->snap = r.snap.get();
  lw_scene->event.snap = r.snap.get();
  return true;
}

// Needs SketchMakeMirrors first, since the target object is constructed on outElems.
bool SketchMakeTarget(SketchCurveData& r) {
  if (!r.outElems) return false;
  r.targetObj = std::make_unique<GObj>(*r.outElems);
  r.oldCurs = std::make_unique<Curs>();
  r.newCurs = std::make_unique<Curs>();
  return true;
}

// ------------------------------------------------------------- callbacks

void SketchDone(void* instance) {
  // The destructor is virtual, so the members of a server's derived record go with it; a null
  // instance deletes nothing.
  try {
    delete Rec(instance);
  } catch (...) {
  }
}

const char* SketchHelp(void*, st_LWToolEvent*) { return nullptr; }

// Any nonzero flag is reported as kSketchDirty, so the plain 1 stored by SketchSetDone counts the
// same as the constant.
int SketchDirtyCb(void* instance) {
  const SketchData* r = Rec(instance);
  return r && r->dirtyFlag ? kSketchDirty : 0;
}

// Without a tool the answer is still one handle, for which SketchHandle then answers 0.
int SketchCount(void* instance, st_LWToolEvent*) {
  const SketchData* r = Rec(instance);
  return r && r->tool ? r->tool->HndCount() : 1;
}

int SketchHandle(void* instance, st_LWToolEvent*, int index, double position[3]) {
  SketchData* r = Rec(instance);
  if (!r || !r->tool || !lw_scene.Obj()) return 0;
  try {
    Vec3<double> at;
    const int answer = r->tool->Handle(lw_scene->event, at, index);
    // The host's position is written only for a nonzero answer; otherwise it keeps what it held.
    if (answer && position) position[0] = at.x, position[1] = at.y, position[2] = at.z;
    return answer;
  } catch (...) {
    return 0;
  }
}

namespace {

// Whether vp sees the fixed work plane edge-on (the view's direction lies
// within it): no click of that view has a point on the plane. The tool's
// own plane once it has one, else the one the next tool will fix.
bool EdgeOnFixedPlane(const SketchData& r, const Viewport& vp) {
  // Only snap mode 2 works on a fixed plane; in the other modes no view is refused.
  if (BEvent::SnapOptC().Mode() != 2 || !lw_scene.Obj()) return false;
  // A tool without a work plane (the point input) places what it snaps.
  auto* cs = dynamic_cast<CsTool*>(r.tool.get());
  if (!cs) return false;
  const Ucs* own = cs->IsPhased() ? cs->WorkUcs() : nullptr;
  const Ucs* plane = own && own->valid ? own : lw_scene->prevUcs.Obj();
  return plane && vp.CalcAlignment(plane->csys) == 0;
}

}  // namespace

int SketchAdjust(void* instance, st_LWToolEvent* event, int index) {
  SketchData* r = Rec(instance);
  if (!r || !r->tool || !lw_scene.Obj()) return index;
  try {
    // An edge-on view ignores the move: the tool keeps its state and neither an update nor a
    // redraw is asked for. The viewport tested is the one the event already holds, as Adjust has
    // not run yet.
    if (const Viewport* vp = lw_scene->event.Vpt(); vp && EdgeOnFixedPlane(*r, *vp)) return index;
    lw_scene->event.Adjust(event);
    r->tool->MouseMove(lw_scene->event, *lw_scene);
    r->tool->Refresh();
  } catch (...) {
  }
  // Set even after an exception, because the tool may have moved partly before it.
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = kSketchDirty;
  return index;
}

int SketchDown(void* instance, st_LWToolEvent* event) {
  SketchData* r = Rec(instance);
  if (!r || !r->tool || !lw_scene.Obj()) return 1;
  try {
    // The press's viewport is refreshed first, since both the edge-on test and the event's Down
    // use it.
    r->downVp.RefreshDown(event);
    // The click would land on the plane's edge line, where no tool can
    // draw: refused, and said once until a press is taken again.
    if (EdgeOnFixedPlane(*r, r->downVp)) {
      SketchSayOnce(*r, kSketchEdgeOnMsg);
      return 1;
    }
    // Only the edge-on message is forgotten here; a build's message that was already said stays
    // said.
    if (r->said == kSketchEdgeOnMsg) SketchSaidNothing(*r);
    // A clone press keeps what the last build wrote and goes on with a new
    // edit: a chain starts anew at the press, or the new edit would write
    // the kept chain a second time.
    if (event && (event->flags & kSketchCloneFlag))
      if (auto* chain = dynamic_cast<NetTool*>(r->tool.get()); chain && chain->IsPhased()) chain->Reset();
    lw_scene->event.Down(event, &r->downVp);
    r->tool->MouseDown(lw_scene->event, *lw_scene);
    // Makes the next build reread the mesh even if CheckDirty sees no change.
    if (event && (event->flags & kSketchCloneFlag) && r->readAfterClone) r->readNext = true;
    // The press leaves marks for the tool's refresh (the arc input marks
    // its radius when it places its handles); settled now, they cannot
    // undo the first drag, whose refresh would otherwise run them after
    // the move and put the dragged handle back.
    if (r->downRefresh) r->tool->Refresh();
  } catch (...) {
  }
  r->testCode = event && (event->flags & kSketchCloneFlag) ? TOOLTEST_CLONE : TOOLTEST_UPDATE;
  return 1;
}

void SketchEvent(void* instance, int code) {
  SketchData* r = Rec(instance);
  // Codes from drop to activate, both included, all reset the tool; others are ignored.
  if (!r || code < TOOLEVENT_DROP || code > TOOLEVENT_ACTIVATE) return;
  try {
    if (r->tool) r->tool->Reset();
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = kSketchDirty;
}

int SketchTest(void* instance) {
  const SketchData* r = Rec(instance);
  return r ? r->testCode : TOOLTEST_NOTHING;
}

// ----------------------------------------------------- tolerance, drawing

double SketchTolerance() {
  // One hundredth of a pixel: a pixel size of 0.01 gives 0.0001.
  const Viewport* v = lw_scene.Obj() ? lw_scene->event.Vpt() : nullptr;
  return v ? 0.01 * v->PixSize() : kToleranceNoViewport;
}

// Raised only when the event has a viewport to take the pixel size from.
void SketchRaiseFreezeErr() {
  const Viewport* v = lw_scene.Obj() ? lw_scene->event.Vpt() : nullptr;
  if (v && g_opt.Obj()) g_opt->FreezeErrFix(v->PixSize());
}

bool SketchSetFreezeErr(const void* value) {
  const double* v = static_cast<const double*>(value);
  // Null, infinite and not-a-number input is refused before the store. The raise follows the store
  // so that it works on the new value.
  if (!v || !std::isfinite(*v) || !SketchStoreDbl(SketchOptField("FreezeErr"), *v)) return false;
  SketchRaiseFreezeErr();
  return true;
}

void SketchRefuse(const char* text) { sys.ObjDefer()->MessageError(text, nullptr); }

void SketchSayOnce(SketchData& r, const char* text) {
  // Compares addresses, not characters, so callers must pass the same constant each time. Only the
  // last message is remembered: saying another in between lets the first be said again.
  if (!text || r.said == text) return;
  r.said = text;
  SketchRefuse(text);
}

bool SketchRadiusOk(double r) {
  // Written as a negated comparison because not-a-number compares false with everything and would
  // slip through "r <= 0".
  if (!(r > 0.0) || !std::isfinite(r)) {
    SketchRefuse(kSketchRadiusZeroMsg);
    return false;
  }
  // With a pixel size of 0.01 the limit is 0.0001, so 0.00005 is refused and 1.5 passes.
  if (r < SketchTolerance()) {
    SketchRefuse(kSketchRadiusTolMsg);
    return false;
  }
  return true;
}

void SketchDrawBegin(SketchData& r, LwViewport& vp, st_LWWireDrawAccess* access) {
  vp.RefreshDraw(access, r.snap.get());
}

void SketchDrawEnd(SketchData& r) { r.dirtyFlag = 0; }

void SketchDrawTool(void* instance, st_LWWireDrawAccess* access, void (*guides)(SketchData&, Viewport&)) {
  auto* r = static_cast<SketchData*>(instance);
  if (!r) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    if (r->tool) {
      r->tool->Draw(vp, true, false);
      if (guides) guides(*r, vp);
    }
  } catch (...) {
  }
  // Outside the try block, so a draw that throws also clears the flag and the host is not asked to
  // redraw over and over.
  SketchDrawEnd(*r);
}

// ------------------------------------------------------------------- end

void SketchEndCommon(SketchData& r) {
  SaveOptions(options, g_opt);
  r.testCode = TOOLTEST_UPDATE;
}

void SketchEndCurve(SketchCurveData& r) { SketchEndObj(r, r.targetObj.get()); }

void SketchEndObj(SketchData& r, GObj* obj) {
  // The target and the snap are built on the mirrors, so they let go of their geometry before the
  // mirrors are reset.
  if (obj) obj->ResetGeom();
  if (r.snap) r.snap->FreeSnapObj();
  if (r.inElems) r.inElems->Reset(true);
  if (r.outElems) r.outElems->Reset(true);
  SketchEndTool(r);
  SketchEndCommon(r);
}

void SketchEndTool(SketchData& r) {
  if (!r.tool) return;
  r.tool->Reset();
  // With endStoresUcs off the tool is reset and no plane is handed to the scene.
  if (!r.endStoresUcs) return;
  auto* cs = dynamic_cast<CsTool*>(r.tool.get());
  const Ucs* ucs = cs ? cs->WorkUcs() : nullptr;
  if (ucs && lw_scene.Obj()) lw_scene->StoreUcs(*ucs);
}

// ------------------------------------------------------------------ build

int SketchSnapLayerMode() {
  const OptLeg* leg = options.Obj();
  // Background layers are read only when snapping and its background option are both on.
  return leg && leg->Snap.SnapOnLeg && leg->Snap.SnapBgLayersLeg ? OPLYR_ALL : OPLYR_PRIMARY;
}

bool SketchMeshChanged(const SketchData& r, st_MeshEditOp* op) {
  return !r.inElems || r.readNext || r.inElems->CheckDirty(op);
}

void SketchUseEdit(SketchData& r, st_MeshEditOp* op) {
  // Mirrors whose content is still current would otherwise keep the edit of an earlier build; a
  // null edit leaves them alone.
  if (!op) return;
  if (r.outElems) r.outElems->op = op;
  if (r.inElems) r.inElems->op = op;
}

// Empties the lists but keeps the Curs and its point object, so pointers to them stay valid.
void SketchEmptyCurs(Curs& c) {
  c.curs.Reset();
  c.pnts->pnt.Reset();
  c.pnts->topo.Reset();
  c.pnts->uv.Reset();
}

// True only when the mesh was really read, which tells the caller to rebuild what it derives from
// the mirrors. The input mirror follows the snap's layer choice; the output mirror takes the
// primary layer alone.
bool SketchReadMirrors(SketchData& r, st_MeshEditOp* op) {
  if (!op || !r.inElems || !r.outElems || !SketchMeshChanged(r, op)) {
    SketchUseEdit(r, op);
    return false;
  }
  r.inElems->AddLwMesh(0, 0, SketchSnapLayerMode(), op);
  r.outElems->AddLwMesh(1, 0, OPLYR_PRIMARY, op);
  r.readNext = false;
  if (r.snap) {
    // Done after the read, since the snap's old geometry came from the previous content of the
    // mirror.
    r.snap->ResetGeom();
    r.snap->AllocObjectTopo(false);
  }
  return true;
}

void SketchPrepareTarget(SketchCurveData& r, st_MeshEditOp* op) {
  // When nothing was read, the target and oldCurs keep the result of the earlier build.
  if (SketchReadMirrors(r, op)) {
    if (r.targetObj) {
      r.targetObj->ResetGeom();
      r.targetObj->AllocVolumesUV(true, true);
      if (r.oldCurs) {
        SketchEmptyCurs(*r.oldCurs);
        // The region loops of every group: the curve booleans take each
        // closed region once (an outline is only the union of its regions).
        CGroups groups(r.targetObj->curs, r.targetObj->curs.CheckAxis(), SketchTolerance());
        groups.ExportIloops(*r.oldCurs);
      }
    }
  }
  // Runs on an unchanged mesh too, because the panel can change the boolean mode without touching
  // the mesh.
  r.RefreshBooleans();
}

// ------------------------------------------------------------------ panel

st_LWXPanel* SketchMakePanel(const st_LWXPanelFuncs*& xpanf, void* buttonData, const SketchPanelDesc& desc) {
  // The caller's pointer is set even when the function then fails, to null if the host offers no
  // panel functions.
  xpanf = static_cast<const st_LWXPanelFuncs*>(globalm ? globalm(GLOBAL_XPANEL, 0) : nullptr);
  if (!xpanf || !xpanf->create || !xpanf->describe || !desc.controls || !desc.data) return nullptr;
  st_LWXPanel* panel = xpanf->create(LWXP_VIEW, desc.controls);
  if (!panel) return nullptr;
  if (desc.buttonCid && xpanf->setData) xpanf->setData(panel, desc.buttonCid, buttonData);
  xpanf->describe(panel, desc.data, desc.get, desc.set);
  if (desc.hints && xpanf->hint) xpanf->hint(panel, 0, desc.hints);
  return panel;
}

// Null alone is ambiguous: handled is true for a shared control with nothing to show and false for
// an id that belongs to the server. The int and double results point into the record, and the next
// get of the same kind overwrites them.
void* SketchGetShared(SketchData& r, unsigned long cid, bool& handled) {
  handled = true;
  switch (cid) {
    case kSketchCtlColor:
      r.getInt = SketchColorOpt();
      return &r.getInt;
    case kSketchCtlBoolGeometry:
      return r.GetBoolGeometry();
    case kSketchCtlBoolMode:
      r.getInt = IntOf(SketchPrimField("CurBoolean"), 0);
      return &r.getInt;
    case kSketchCtlAreaPol: {
      CsArea* area = AreaOf(r);
      // A switched-off area shows no "Pol" value at all.
      if (!area || TagIntOf(area->TagAt(CsArea::kEnabled)) == 0) return nullptr;
      r.getInt = TagIntOf(area->TagAt(CsArea::kPol));
      return &r.getInt;
    }
    case kSketchCtlFreezeErr: {
      // The freeze error shows only with a boolean on and polygons chosen: mode 2 with geometry 1
      // shows it, mode 2 with geometry 0 does not.
      if (IntOf(SketchPrimField("CurBoolean"), 0) == 0 || IntOf(SketchPrimField("CurPolBoolean"), 0) == 0 ||
          !r.FreezeErrApplies())
        return nullptr;
      SketchRaiseFreezeErr();
      const DblCell* err = DblOf(SketchOptField("FreezeErr"));
      if (!err) return nullptr;
      r.getDouble = err->value;
      return &r.getDouble;
    }
    default:
      handled = false;
      return nullptr;
  }
}

int SketchSetShared(SketchData& r, unsigned long cid, void* value, bool& handled) {
  handled = true;
  switch (cid) {
    case kSketchCtlColor: {
      const int* v = static_cast<const int*>(value);
      if (!v || !SketchStoreInt(SketchOptField("SketchColor"), SketchChoice(*v, kSketchColorCount)))
        return XPSET_NOTHING;
      SaveOptions(options, g_opt);
      return SketchSetDone(r);
    }
    case kSketchCtlBoolGeometry: {
      const int* v = static_cast<const int*>(value);
      if (!v || !r.SetBoolGeometry(SketchChoice(*v, 2))) return XPSET_NOTHING;
      return SketchSetDone(r);
    }
    case kSketchCtlBoolMode: {
      const int* v = static_cast<const int*>(value);
      if (!v) return XPSET_NOTHING;
      // Polygon booleans have no "cut": it falls back to "off".
      const int chosen = SketchChoice(*v, 5);
      // With polygons, 4 % 4 gives 0, "off", while 2 stays 2, "sub"; with curves 4 is kept.
      const int mode = IntOf(SketchPrimField("CurPolBoolean"), 0) == 1 ? chosen % 4 : chosen;
      if (!SketchStoreInt(SketchPrimField("CurBoolean"), mode)) return XPSET_NOTHING;
      return SketchSetDone(r);
    }
    case kSketchCtlAreaPol: {
      const int* v = static_cast<const int*>(value);
      CsArea* area = AreaOf(r);
      // A tool without an area, or a field bound to nothing, yields a null tag, which
      // SketchStoreInt refuses.
      if (!v || !SketchStoreInt(area ? AreaPolTag(*area) : nullptr, SketchSwitch(*v))) return XPSET_NOTHING;
      // The tool exists here, since the area was found through it.
      r.tool->Dirty();
      return SketchSetDone(r);
    }
    case kSketchCtlFreezeErr:
      if (!SketchSetFreezeErr(value)) return XPSET_NOTHING;
      return SketchSetDone(r);
    default:
      handled = false;
      return XPSET_NOTHING;
  }
}

// The common end of an accepted panel change: options saved, the tool refreshed if setRefresh asks
// for it, and both an update and a redraw requested.
int SketchSetDone(SketchData& r) {
  SaveOptions(options, g_opt);
  if (r.tool && r.setRefresh) r.tool->Refresh();
  r.testCode = TOOLTEST_UPDATE;
  r.dirtyFlag = 1;
  return XPSET_REDRAW;
}

// ---------------------------------------------------------------- options

Tag* SketchOptField(const char* name) { return FieldOf(g_opt.Obj(), name); }

// Two steps: SketchPrimField("CurBoolean") finds "Prim" in the global options, then "CurBoolean"
// in the set that tag holds. A miss in the first step gives null.
Tag* SketchSetField(const char* set, const char* name) {
  Tag* t = SketchOptField(set);
  return FieldOf(t ? dynamic_cast<HCell*>(t->GetM()) : nullptr, name);
}

Tag* SketchPrimField(const char* name) { return SketchSetField("Prim", name); }

int SketchColorOpt() { return IntOf(SketchOptField("SketchColor"), 12); }

// False, with nothing written, when the tag is null or gives no integer.
bool SketchStoreInt(Tag* t, int v) {
  int* p = t ? t->IntDirt() : nullptr;
  if (!p) return false;
  *p = v;
  return true;
}

bool SketchStoreDbl(Tag* t, double v) {
  // The type is tested through the read access first, so a field of another type is refused before
  // GetDirt is called, and the static cast below relies on this test.
  if (!t || !dynamic_cast<const DblCell*>(t->Get())) return false;
  static_cast<DblCell*>(t->GetDirt())->value = v;
  return true;
}

// ---------------------------------------------------------- centre control

void* SketchGetCentre(SketchData& r, const Hnd* centre) {
  auto* cs = dynamic_cast<CsTool*>(r.tool.get());
  if (!cs || !centre) return nullptr;
  const double at[3] = {centre->pos.x, centre->pos.y, centre->pos.z};
  const double* ucs = cs->ConvHndPosLWtoUCS(at);
  // Copied into the record, so the pointer given to the host does not depend on where the
  // conversion keeps its result.
  for (int k = 0; k < 3; ++k) r.get3[k] = ucs[k];
  return r.get3;
}

bool SketchSetCentre(CsTool& tool, const double* value) {
  // One coordinate that is not finite refuses the whole point before the tool is touched.
  if (!value || !std::isfinite(value[0]) || !std::isfinite(value[1]) || !std::isfinite(value[2])) return false;
  // The panel gives work-plane coordinates, while the tool's origin is moved in the host's; with
  // the plane's origin at the first click, (1, 0.5, 0) is an offset from that click.
  const double* host = tool.ConvHndPosUCStoLW(value);
  tool.DirtyRecur();
  tool.ToolCSysOriginModif(Vec3<double>(host[0], host[1], host[2]));
  return true;
}
