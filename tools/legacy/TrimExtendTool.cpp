/*
 * Carries a mouse click from the down or event callback to the next build, which picks the curve
 * under it and trims or extends that curve. The click's place stays in the scene's event and only
 * a flag is kept in the record, so the build reads the layer and rebuilds the engine's geometry
 * before it picks. Trim uses its flag up in one build, while Extend's lasts until an event or the
 * end of the edit clears it. Panel values live in the shared options, which the builds read
 * directly and the end callbacks save.
 */
#include "tools/legacy/TrimExtendTool.h"

#include <memory>

#include "bridge/LwElements.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/Cur.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/snap/CSnap.h"

namespace {

const st_LWXPanelFuncs* xpanfTrim = nullptr;
const st_LWXPanelFuncs* xpanfExtend = nullptr;

const LegacyControl kTrimControls[] = {
    {kTrimCtlCurves, "trim curves", "iBoolean", "integer", nullptr, nullptr, false},
    {kTrimCtlPolygons, "trim polygons", "iBoolean", "integer", nullptr, nullptr, false},
    {0, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};
const LegacyControl kExtendControls[] = {
    {kExtendCtlReduce, "Reduce", "iBoolean", "integer", nullptr, nullptr, false},
    {0, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};

// The cast from void* checks nothing: R has to be the record type the tool was activated with.
template <class R>
R* Rec(void* instance) {
  return static_cast<R*>(instance);
}

// The picked curve's pick: the best point's of the engine's last pick.
const GeomPick<double>* CurrentPick(const CSnap& snap) {
  // Null when the last pick found no point, or when its best point carries no pick; both builds
  // test for it.
  const SnapPnt* best = snap.snapRes.BestPnt();
  return best ? best->pick.Obj() : nullptr;
}

// The layer read again when it changed: the selected points and polygons
// of the primary layer, the engine's geometry rebuilt (with or without the
// surfaces' topology).
void ReadSelection(SketchData& r, st_MeshEditOp* op, bool surfaces) {
  // When LegacyReadLayer answers false, the engine keeps the geometry of the last read and the
  // pick runs on that.
  if (!r.snap || !LegacyReadLayer(r, op, 1, 0, 0)) return;
  r.snap->ResetGeom();
  r.snap->AllocObjectTopo(surfaces);
}

void TrimBody(st_TrimData& r, st_MeshEditOp* op) {
  if (!r.snap || !r.inElems || !options.Obj() || !lw_scene.Obj()) return;
  ReadSelection(r, op, true);
  if (r.click && op && lw_wrap.Obj()) {
    r.inElems->BuildBegin(*lw_wrap);
    BEvent& ev = lw_scene->event;
    // Curves go before polygons: the polygon branch also runs when curve trimming is on but no
    // curve lies under the click.
    if (options->TrimCurves != 0 && r.snap->PickCurve(ev)) {
      const CSys<double> plane = GObj::CutPlane(lw_scene.Obj());
      const GeomPick<double>* pick = CurrentPick(*r.snap);
      // A missing pick and a refusal by TrimCurve end in the same message.
      if (!pick || !r.snap->TrimCurve(*pick, plane, LegacyModelTol())) SketchRefuse(kCutPlaneMsg);
    } else if (options->TrimPolygons != 0) {
      // What trimming a polygon should do is not settled: it is picked,
      // and nothing changes.
      r.snap->PickPolygon(ev);
    }
  }
  // The click is used up whether or not it hit a curve, so a later build, such as one after a
  // panel change, does not trim again at the same place.
  r.click = 0;
}

// Extends the picked curve into a separate set of curves, then writes that set to the mesh. For a
// line from (0,0,0) to (1,0,0) clicked near x = 0.9, with a crossing line at x = 3, Reduce off
// adds a second curve from x = 1 to 3; Reduce on leaves a single curve from 0 to 3 in place of the
// picked one.
void ExtendBody(st_ExtendData& r, st_MeshEditOp* op) {
  if (!r.snap || !r.inElems || !options.Obj() || !lw_scene.Obj()) return;
  ReadSelection(r, op, false);
  if (!r.click || !op || !lw_wrap.Obj() || !r.snap->PickCurve(lw_scene->event)) return;
  r.inElems->BuildBegin(*lw_wrap);
  const GeomPick<double>* pick = CurrentPick(*r.snap);
  // This test is what makes the downcast below valid.
  if (!pick || !pick->IsCurPick()) return;
  const auto& curPick = static_cast<const CurPick<double>&>(*pick);
  const bool reduce = options->ExtendReduce != 0;
  Curs& curves = r.snap->curs;
  const int at = curPick.item;
  // The mesh element the picked curve was read from, needed to remove it below; -1 when the index
  // is out of range or the slot is empty.
  const int host = at >= 0 && at < curves.curs.count && curves.curs.items[at] ? curves.curs.items[at]->srcElem : -1;
  Curs out;
  // With nothing to meet, Extend answers false and the build leaves before anything is written or
  // removed.
  if (!curves.Extend(out, reduce, curPick, GObj::CutPlane(lw_scene.Obj()), LegacyModelTol())) return;
  // The moved end becomes a point of its own: moved in place, it would be
  // the picked curve's point, which leaves the mesh with the curve. The
  // copy keeps the curve's other points, so it goes in before the curve
  // goes out.
  for (int i = 0; i < out.pnts->pnt.count; ++i)
    if (Pnt<double>& p = out.pnts->pnt.items[i]; p.state == PntStateMoved) {
      p.state = PntStateNew;
      p.host = nullptr;
      p.link = -1;
    }
  r.inElems->WriteCurs(out.curs, *out.pnts, nullptr);
  // Without Reduce the picked curve stays, and what was written is only the added stretch.
  if (reduce) r.inElems->Remove(host);
}

// The option is written only after the value has been read as an integer, so an unreadable value
// leaves it as it was. The number is stored unchanged; the builds take any nonzero value as on.
int SetFlag(SketchData& r, std::int32_t& field, const void* value) {
  int v = 0;
  if (!LegacyInt(value, v)) return XPSET_NOTHING;
  field = v;
  return LegacySetDone(r);
}

// These wrappers take the tool's own record type, as LegacyActivate is given it; LegacyClickSetup
// takes the base record, so a pointer to it has another type.
bool SetupTrim(st_TrimData& r) { return LegacyClickSetup(r); }
bool SetupExtend(st_ExtendData& r) { return LegacyClickSetup(r); }

}  // namespace

// ------------------------------------------------------------ click frame

void LegacyClickDraw(void* instance, st_LWWireDrawAccess* access) {
  SketchData* r = static_cast<SketchData*>(instance);
  if (!r) return;
  try {
    LwViewport vp;
    vp.RefreshDraw(access, nullptr);
  } catch (...) {
  }
  // Outside the try, so the draw is closed off even when the viewport refresh throws.
  SketchDrawEnd(*r);
}

bool LegacyClickDown(SketchData& r, st_LWToolEvent* event) {
  if (!lw_scene.Obj()) return false;
  // The viewport is refreshed first because the event is handed a pointer to it. It is a member of
  // the record, not a local, so it outlives this call; the pick runs later, in the build.
  r.downVp.RefreshDown(event);
  lw_scene->event.Down(event, &r.downVp);
  return true;
}

void LegacyClickEnd(SketchData& r) {
  if (r.snap) r.snap->ResetGeom();
  if (r.inElems) r.inElems->Reset(true);
  SaveOptions(options, g_opt);
  r.testCode = TOOLTEST_UPDATE;
}

SketchTable LegacyClickTable(void (*event)(void*, int), st_LWXPanel* (*panel)(void*),
                             int (*down)(void*, st_LWToolEvent*), const char* (*build)(void*, st_MeshEditOp*),
                             void (*end)(void*, int)) {
  // Entries not set below stay value-initialized, among them tool.up, which Extend fills in
  // itself.
  SketchTable t{};
  t.tool.done = &SketchDone;
  t.tool.help = &SketchHelp;
  t.tool.draw = &LegacyClickDraw;
  t.tool.dirty = &SketchDirtyCb;
  t.tool.event = event;
  t.tool.panel = panel;
  t.tool.down = down;
  t.build = build;
  t.test = &SketchTest;
  t.end = end;
  return t;
}

bool LegacyClickSetup(SketchData& r) {
  if (!options.Obj()) return false;
  // The mirror has to exist first: the engine is constructed over a reference to it.
  r.inElems = std::make_unique<LwElements>();
  r.snap = std::make_unique<CSnap>(*r.inElems, options->Snap);
  return true;
}

// ------------------------------------------------------------------ Trim

int Activate_q_TrimTool(int version, GlobalFunc* global, void* local, void*) {
  return LegacyActivate<st_TrimData, &SetupTrim>(version, global, local,
                                                 LegacyClickTable(&EventTrim, &PanelTrim, &DownTrim, &BuildTrim, &EndTrim));
}

// The shared handler knows only the base record, so events neither set nor clear Trim's click;
// DownTrim sets it.
void EventTrim(void* instance, int code) { SketchEvent(instance, code); }

int DownTrim(void* instance, st_LWToolEvent* event) { return LegacyClickDownKeep<st_TrimData>(instance, event); }

st_LWXPanel* PanelTrim(void* instance) {
  // Built on the first call and reused by every later panel.
  static const LegacyForm form(kTrimControls);
  st_TrimData* r = Rec<st_TrimData>(instance);
  if (!r) return nullptr;
  try {
    return LegacyMakePanel(xpanfTrim, *r, form, &GetTrim, &SetTrim);
  } catch (...) {
    return nullptr;
  }
}

// Answers the address of the option itself, not of a copy, so the pointer is good only as long as
// the options object.
void* GetTrim(void* instance, unsigned long cid) {
  if (!instance || !options.Obj()) return nullptr;
  switch (cid) {
    case kTrimCtlCurves:
      return &options->TrimCurves;
    case kTrimCtlPolygons:
      return &options->TrimPolygons;
    default:
      return nullptr;
  }
}

int SetTrim(void* instance, unsigned long cid, void* value) {
  st_TrimData* r = Rec<st_TrimData>(instance);
  if (!r || !options.Obj()) return XPSET_NOTHING;
  try {
    if (cid == kTrimCtlCurves) return SetFlag(*r, options->TrimCurves, value);
    if (cid == kTrimCtlPolygons) return SetFlag(*r, options->TrimPolygons, value);
  } catch (...) {
  }
  return XPSET_NOTHING;
}

const char* BuildTrim(void* instance, st_MeshEditOp* op) {
  return LegacyBuildCb<st_TrimData, &TrimBody>(instance, op);
}

void EndTrim(void* instance, int) {
  st_TrimData* r = Rec<st_TrimData>(instance);
  if (!r) return;
  try {
    LegacyClickEnd(*r);
  } catch (...) {
  }
}

// ---------------------------------------------------------------- Extend

int Activate_q_ExtendTool(int version, GlobalFunc* global, void* local, void*) {
  SketchTable t = LegacyClickTable(&EventExtend, &PanelExtend, &DownExtend, &BuildExtend, &EndExtend);
  t.tool.up = &UpExtend;
  // The instance is read back from local only after ACTIVATE_OK.
  const int answer = LegacyActivate<st_ExtendData, &SetupExtend>(version, global, local, t);
  // The tool waits for a click: nothing to build yet.
  if (answer == ACTIVATE_OK)
    if (auto* r = Rec<st_ExtendData>(static_cast<LWMeshEditTool*>(local)->instance)) r->testCode = TOOLTEST_NOTHING;
  return answer;
}

void EventExtend(void* instance, int code) {
  st_ExtendData* r = Rec<st_ExtendData>(instance);
  if (!r || code < TOOLEVENT_DROP || code > TOOLEVENT_ACTIVATE) return;
  // An activate event brings no position, so the build picks at the last mouse down: after a down
  // at x = 0.9 and a reset, activate extends at 0.9 after all.
  r->click = code == TOOLEVENT_ACTIVATE ? 1 : 0;
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = kSketchDirty;
}

int DownExtend(void* instance, st_LWToolEvent* event) {
  st_ExtendData* r = Rec<st_ExtendData>(instance);
  if (!r) return 1;
  try {
    LegacyClickDown(*r, event);
  } catch (...) {
  }
  r->click = 1;
  // Asks for a build within the current edit, where Trim's down asks for a new one.
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = kSketchDirty;
  return 1;
}

// Releasing the button does nothing, since the press has already asked for the build.
void UpExtend(void*, st_LWToolEvent*) {}

st_LWXPanel* PanelExtend(void* instance) {
  static const LegacyForm form(kExtendControls);
  st_ExtendData* r = Rec<st_ExtendData>(instance);
  if (!r) return nullptr;
  try {
    return LegacyMakePanel(xpanfExtend, *r, form, &GetExtend, &SetExtend);
  } catch (...) {
    return nullptr;
  }
}

void* GetExtend(void* instance, unsigned long cid) {
  // The id equals kTrimCtlCurves (both 0x8000); ids are told apart only by which tool's callback
  // gets them.
  if (!instance || !options.Obj() || cid != kExtendCtlReduce) return nullptr;
  return &options->ExtendReduce;
}

int SetExtend(void* instance, unsigned long cid, void* value) {
  st_ExtendData* r = Rec<st_ExtendData>(instance);
  if (!r || !options.Obj() || cid != kExtendCtlReduce) return XPSET_NOTHING;
  try {
    return SetFlag(*r, options->ExtendReduce, value);
  } catch (...) {
    return XPSET_NOTHING;
  }
}

const char* BuildExtend(void* instance, st_MeshEditOp* op) {
  st_ExtendData* r = Rec<st_ExtendData>(instance);
  if (!r) return nullptr;
  try {
    ExtendBody(*r, op);
  } catch (...) {
  }
  // Set after the try, so the edit ends even when the body throws or the click hits nothing. The
  // null answer reports no error to the host.
  r->testCode = TOOLTEST_ACCEPT;
  return nullptr;
}

void EndExtend(void* instance, int) {
  st_ExtendData* r = Rec<st_ExtendData>(instance);
  if (!r) return;
  try {
    // Cleared before the cleanup, so the click is forgotten even if a later step throws.
    r->click = 0;
    LegacyClickEnd(*r);
  } catch (...) {
  }
}
