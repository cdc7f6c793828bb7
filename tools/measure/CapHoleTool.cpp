/*
 * Runs hole capping as an interactive tool of the host. Activation allocates the record and fills
 * the callback tables; clicks, events and panel changes then only alter the record or the options
 * and leave a request in `test`. When the host acts on that request, the build reads the mesh,
 * finds one hole, merges it and caps it. The draw and the information fields read what the build
 * left in the hole state and in the global `elements` and `openEdges`, until the end callback or
 * the next build frees it.
 */
#include "tools/measure/CapHoleTool.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>

#include "bridge/LegacySelection.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "host/SurfaceQueries.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "sdk/Globals.h"
#include "tools/measure/CapHole.h"
#include "tools/measure/HoleCap.h"
#include "tools/measure/HoleFind.h"
#include "tools/measure/HoleMerge.h"

namespace {

using V3 = Vec3<double>;

// The panel functions of the latest activation; the host's, kept for the
// button's user data and the panel refresh.
const st_LWXPanelFuncs* capXpanf = nullptr;
// Storage of the values a get answers (the host reads them at once).
char infoText[32];
// One slot serves every call, as `infoText` does, so an answer holds only until the next get
// overwrites it.
int getInt = 0;

// A label's position is the integer the option stores, and `SetCapHole` accepts 0 and 1 for each
// of these lists. A third label would need the count there raised as well.
const char* const kShowOpenChoices[] = {"NO HOLE", "ALWAYS", nullptr};
const char* const kPreferredChoices[] = {"MIN", "MAX", nullptr};
const char* const kPolyTypeChoices[] = {"TRIPLE", "PLANAR", nullptr};

constexpr int kDrawMode = 101;
constexpr double kPointCircle = 0.2;
constexpr double kNormalCircle = 0.1;

st_CapHoleTool* Of(void* instance) { return static_cast<st_CapHoleTool*>(instance); }
// Answers null unless the record, its hole state and the options all exist, so a callback that
// passes this one check may dereference all three.
st_CapHoleTool* Live(void* instance) {
  st_CapHoleTool* t = Of(instance);
  return t && t->mh && options.Obj() ? t : nullptr;
}

void Message(void (LwSysIO::*kind)(const char*, const char*), const char* text) {
  (sys.ObjDefer()->*kind)(text, nullptr);
}

// The hole points are indices into `elements`, so both go together; keeping the indices after the
// arrays were freed would leave them pointing at nothing.
void FreeBuild(st_CapHoleTool& t) {
  freeHolePoints(*t.mh);
  freeMH(t.mh);
  freeEdges();
  freeElements();
}

// Pen helpers over the host's wire access.
void MoveTo(st_LWWireDrawAccess* a, const V3& p, int style) {
  // The wire access takes floats, so the double position is narrowed here; an access without this
  // function draws nothing.
  const float at[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  if (a->moveTo) a->moveTo(a->data, at, style);
}
void LineTo(st_LWWireDrawAccess* a, const V3& p) {
  const float at[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  if (a->lineTo) a->lineTo(a->data, at, 0);
}
void Circle(st_LWWireDrawAccess* a, double r) {
  if (a->circle) a->circle(a->data, r, kDrawMode);
}

// A closed loop from its last point through every point, each marked.
template <class PosOf>
void DrawLoop(st_LWWireDrawAccess* a, int n, int style, PosOf pos) {
  // An empty loop must stop here, because `pos(n - 1)` would ask for index -1. With 4 points the
  // pen moves to point 3 and draws to 0, 1, 2 and 3, so the closing edge comes first.
  if (n <= 0) return;
  MoveTo(a, pos(n - 1), style);
  for (int k = 0; k < n; ++k) {
    LineTo(a, pos(k));
    Circle(a, kPointCircle);
  }
}

// Guards both a stale index and arrays that are not allocated at the moment.
bool PointOk(int i) { return i >= 0 && i < elements.pntCount && elements.pntPos; }

// A dropped tool shows a blank instead of a number, since its counts may belong to a mesh that has
// changed meanwhile.
const char* Info(const st_CapHoleTool& t, int value) {
  if (!t.active) return " ";
  std::snprintf(infoText, sizeof infoText, "%d", value);
  return infoText;
}

// Hole polygons without points are passed over: sizes 4, 0 and 8 answer 2 holes and 12 points. The
// point total is optional, so a caller that wants the hole count alone passes null.
int HolesWithPoints(const st_MH& mh, int* points) {
  int holes = 0, pts = 0;
  for (int j = 0; j < mh.holePolCount; ++j)
    if (mh.holePolSize[j] > 0) {
      ++holes;
      pts += mh.holePolSize[j];
    }
  if (points) *points = pts;
  return holes;
}

// Every set marks the tool for an update and asks the panel to redraw.
int SetDone(st_CapHoleTool& t, bool save) {
  // Distances and the surface name live in the hole state and need no save. "Auto Surface" passes
  // false too and is written with the other options by the next save, at the latest in
  // `EndCapHole`.
  if (save) SaveOptions(options, g_opt);
  t.test = TOOLTEST_UPDATE;
  t.redraw = 3;
  return XPSET_REDRAW;
}

}  // namespace

// ------------------------------------------------------------ activation

int Activate_q_CapHoleTool(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  if (!rec || !rec->tool) return 2;
  globalm = global;
  localm = local;
  if (!options.Obj() || !g_opt.Obj()) return 2;
  // Without a global function the panel functions stay null; the tool still works and
  // `PanelCapHole` answers null.
  capXpanf = global ? static_cast<const st_LWXPanelFuncs*>(global(GLOBAL_XPANEL, GLOBAL_USE_TRANSIENT)) : nullptr;
  if (global) global(GLOBAL_DIRECTORY_INFO, GLOBAL_USE_TRANSIENT);
  LoadOptions(options, g_opt);
  // This only warns: activation goes on even when the layer selection is not the expected one.
  if (!isPrimaryLyrOnlySelcted_LEGACY()) Message(&LwSysIO::MessageError, "Select only one foreground layer!");
  // Both allocations are zero-filled and report failure as null instead of throwing into the host.
  // If the second fails the first is deleted, and the host's record has not been touched yet.
  auto* t = new (std::nothrow) st_CapHoleTool{};
  st_MH* mh = t ? new (std::nothrow) st_MH{} : nullptr;
  if (!mh) {
    delete t;
    return 2;
  }
  t->mh = mh;
  resetMH(*mh);
  // The pending update asks for a first build without waiting for a click.
  t->test = TOOLTEST_UPDATE;
  t->active = 1;
  t->redraw = 3;
  // Starting as ended keeps the draw quiet until the first build has produced something to show.
  t->ended = 1;
  rec->instance = t;
  st_LWToolFuncs& f = *rec->tool;
  f.done = &DoneCapHole;
  f.help = nullptr;
  f.draw = &DrawCapHole;
  f.dirty = &DirtyCapHole;
  f.event = &EventCapHole;
  f.panel = &PanelCapHole;
  f.down = &DownCapHole;
  rec->build = &BuildCapHole;
  rec->test = &TestCapHole;
  rec->end = &EndCapHole;
  return ACTIVATE_OK;
}

// ------------------------------------------------------------- callbacks

void DoneCapHole(void* instance) {
  // `Of` is used here rather than `Live`, so the record is released even if the options are
  // already gone.
  st_CapHoleTool* t = Of(instance);
  if (!t) return;
  t->active = 0;
  if (t->mh) {
    // The lists are C allocations held by raw pointers, which deleting the hole state would not
    // free; they have to go first.
    freeHolePoints(*t->mh);
    freeMH(t->mh);
  }
  delete t->mh;
  delete t;
}

// Any non-zero `redraw` counts as dirty. The flag is not cleared here but at the end of a
// completed draw.
int DirtyCapHole(void* instance) {
  const st_CapHoleTool* t = Of(instance);
  return t && t->redraw ? TOOLDIRTY_WIREFRAME | TOOLDIRTY_HELPTEXT : 0;
}

// An unknown code, such as 7, only asks for a redraw. A reset restores the distances and the
// surface name but leaves the options alone; that is the job of the "Default Settings" button.
void EventCapHole(void* instance, int code) {
  st_CapHoleTool* t = Live(instance);
  if (!t) return;
  t->redraw = 3;
  if (code == TOOLEVENT_ACTIVATE) t->active = 1;
  if (code == TOOLEVENT_RESET) resetMH(*t->mh);
  if (code == TOOLEVENT_DROP) t->active = 0;
  // The range test relies on the reset code lying between the drop and activate codes.
  if (code >= TOOLEVENT_DROP && code <= TOOLEVENT_ACTIVATE) t->test = TOOLTEST_UPDATE;
}

int DownCapHole(void* instance, st_LWToolEvent* event) {
  st_CapHoleTool* t = Live(instance);
  if (!t) return 1;
  t->active = 1;
  // The alternate button asks to keep the result and start anew, and returns before the click
  // copies are taken, so those still describe the last plain click.
  if (event && (event->flags & TOOLEV_ALT_BUTTON)) {
    t->test = TOOLTEST_CLONE;
    return 1;
  }
  // These are snapshots: a later panel change alters the live values but not the copies, until the
  // next click.
  t->mh->relDistClick = t->mh->relDist;
  t->maxAngle = options->CapMaxAngle;
  t->clickMod = (event && (event->flags & TOOLEV_CONSTRAIN) ? 1 : 0) + 1;
  // A build that changed the mesh is kept: the click goes on to the next hole.
  t->test = t->capped ? TOOLTEST_CLONE : TOOLTEST_UPDATE;
  return 1;
}

// Reading the request does not clear it; the build does that, so the same answer is given until a
// build has run.
int TestCapHole(void* instance) {
  const st_CapHoleTool* t = Of(instance);
  return t ? t->test : TOOLTEST_NOTHING;
}

const char* BuildCapHole(void* instance, st_MeshEditOp* op) {
  st_CapHoleTool* t = Live(instance);
  if (!t || !t->active || !op) return nullptr;
  // None of the stages below is handed `op`, so the global edit has to be set before the first of
  // them and is cleared again once the build is over.
  editm = op;
  // The previous build's lists go before `findHole` overwrites the pointer to them, and before
  // `allocElements`, whose fresh arrays would otherwise be freed.
  FreeBuild(*t);
  t->ended = 0;
  // Cleared up front, so a build that finds no hole leaves the next click asking for an update
  // rather than a clone.
  t->capped = 0;
  allocElements(OPLYR_PRIMARY, 0, 0, 1, POLY_FACE);
  // Neither this message nor the next one stops the build; the search for a hole goes on with the
  // mesh as it is.
  if (checkMergePnt()) Message(&LwSysIO::MessageInfo, "Merge points is possible!");
  if (!checkPolygonsOKforFindHole())
    Message(&LwSysIO::MessageError, "Some polygon(s) are corrupted or less then 3 points! Use FixAnalyze command!");
  st_MH& mh = *t->mh;
  int count = 0;
  mh.holePnts = findHole(&count);
  mh.holePntCount = count;
  // The open edge count separates a closed mesh from one whose remaining open edges form no loop
  // the finder accepts.
  if (count == 0) {
    Message(&LwSysIO::MessageInfo,
            openEdges.count > 0 ? "No more regular holes. Open edges in object(s)!" : "No more holes!");
  } else {
    // Merging comes before capping because it produces the hole polygons that the check below
    // counts. It is called for every hole found; the "Merge Hole" option is not looked at here.
    mergehole(&mh);
    const int open = capHole(t);
    // Set whatever `capHole` answers, so the click after a failed cap also keeps this result. A
    // loop that left no hole polygon is reported as a failure too.
    t->capped = 1;
    if (open > 0 || mh.holePolCount == 0) Message(&LwSysIO::MessageError, "Hole cannot be capped!");
  }
  // Without this the update request would stay pending and the same build would be asked for
  // again.
  t->test = TOOLTEST_NOTHING;
  editm = nullptr;
  return nullptr;
}

void EndCapHole(void* instance, int) {
  st_CapHoleTool* t = Live(instance);
  if (!t) return;
  // Set before the arrays are freed, so a later draw returns early instead of reading them. The
  // update left pending at the end asks for a new build.
  t->ended = 1;
  FreeBuild(*t);
  SaveOptions(options, g_opt);
  t->test = TOOLTEST_UPDATE;
}

void DrawCapHole(void* instance, st_LWWireDrawAccess* access) {
  st_CapHoleTool* t = Live(instance);
  if (!t || !access || !t->active || t->ended) return;
  t->pxScale = access->pxScale;
  const st_MH& mh = *t->mh;
  // One bad index rejects the whole loop, as a partial outline would show a wrong shape.
  bool holeOk = mh.holePnts != nullptr;
  for (int k = 0; holeOk && k < mh.holePntCount; ++k) holeOk = PointOk(mh.holePnts[k]);
  if (holeOk) DrawLoop(access, mh.holePntCount, 1, [&](int k) { return elements.pntPos[mh.holePnts[k]]; });
  for (int j = 0; j < mh.holePolCount; ++j) {
    const int n = mh.holePolSize[j];
    const int* list = mh.holePolPnts[j];
    DrawLoop(access, n, 0, [&](int k) { return mh.mergedPos[list[k]]; });
    for (int k = 0; k < n; ++k) {
      // The modulo closes the polygon: with 4 points, edge 3 runs from point 3 to point 0.
      const V3 mid = (mh.mergedPos[list[k]] + mh.mergedPos[list[(k + 1) % n]]) * 0.5;
      MoveTo(access, mid, 0);
      // The length follows the hole's size: a longest edge of 4 gives a line of 4/3. Where no
      // neighbour lies across the edge the normal is zero and only the circle at the midpoint
      // shows.
      LineTo(access, mid + mh.holePolEdgeNrm[j][k] * (mh.refLength / 3.0));
      Circle(access, kNormalCircle);
    }
  }
  // 1 draws the open edges always, 0 only while there is no hole to show, and any other stored
  // value not at all.
  const int show = options->CapShowOpenEdges;
  if (show == 1 || (show == 0 && mh.holePntCount == 0))
    for (int e = 0; e < openEdges.count; ++e) {
      if (!PointOk(openEdges.start[e]) || !PointOk(openEdges.end[e])) continue;
      MoveTo(access, elements.pntPos[openEdges.start[e]], 0);
      LineTo(access, elements.pntPos[openEdges.end[e]]);
    }
  // Reached only by a completed draw; the early return above leaves the tool dirty.
  t->redraw = 0;
}

// ------------------------------------------------------------------ panel

st_LWXPanel* PanelCapHole(void* instance) {
  st_CapHoleTool* t = Live(instance);
  const st_LWXPanelFuncs* xp = capXpanf;
  if (!t || !xp || !xp->create) return nullptr;
  static const st_LWXPanelControl controls[] = {
      {kCapCtlDefaults, "Default Settings", "vButton"},
      {kCapCtlShowOpen, "Show Open Edges", "iChoice"},
      {kCapCtlOpenCount, "Open edges count", "sInfo"},
      {kCapCtlMerge, "Merge Hole", "iBoolean"},
      {kCapCtlRelDist, "Relative Distance", "percent"},
      {kCapCtlAbsDist, "Absolute Distance", "distance"},
      {kCapCtlCap, "Cap Hole", "iBoolean"},
      {kCapCtlPreferred, "Preferred Angle", "iChoice"},
      {kCapCtlMaxAngle, "Maximum Angle", "angle"},
      {kCapCtlPolyType, "Polygons type", "iChoice"},
      {kCapCtlMaxNonPlanar, "Max non-planarity", "angle"},
      {kCapCtlAutoSurface, "Auto Surface", "iBoolean"},
      {kCapCtlSurface, "Surface", "iPopChoice"},
      {kCapCtlTimeLimit, "Cap time limit[s]", "float"},
      {kCapCtlHolePoints, "Hole Points", "sInfo"},
      {kCapCtlHoles, "After merge Holes", "sInfo"},
      {kCapCtlMergedPoints, "After merge Points", "sInfo"},
      {0, nullptr, nullptr},
  };
  // These types fix what the get and set functions exchange: "integer" is an int, "string" is
  // text, and percent, distance, angle and float are doubles. A control's row here, its widget
  // above and its case in both functions must agree.
  static const st_LWXPanelDataDesc data[] = {
      {kCapCtlDefaults, "Default Settings", "vButton"},
      {kCapCtlShowOpen, "Show Open Edges", "integer"},
      {kCapCtlOpenCount, "Open edges count", "string"},
      {kCapCtlMerge, "Merge Hole", "integer"},
      {kCapCtlRelDist, "Relative Distance", "percent"},
      {kCapCtlAbsDist, "Absolute Distance", "distance"},
      {kCapCtlCap, "Cap Hole", "integer"},
      {kCapCtlPreferred, "Preferred Angle", "integer"},
      {kCapCtlMaxAngle, "Maximum Angle", "angle"},
      {kCapCtlPolyType, "Polygons type", "integer"},
      {kCapCtlMaxNonPlanar, "Max non-planarity", "angle"},
      {kCapCtlAutoSurface, "Auto Surface", "integer"},
      {kCapCtlSurface, "Surface", "integer"},
      {kCapCtlTimeLimit, "Cap time limit[s]", "float"},
      {kCapCtlHolePoints, "Hole Points", "string"},
      {kCapCtlHoles, "After merge Holes", "string"},
      {kCapCtlMergedPoints, "After merge Points", "string"},
      {0, nullptr, nullptr},
  };
  st_LWXPanel* panel = xp->create(LWXP_VIEW, controls);
  if (!panel) return nullptr;
  // The button callback receives only the panel and the control id, so this user data is its way
  // back to the record.
  if (xp->setData) xp->setData(panel, kCapCtlDefaults, t);
  if (xp->describe) xp->describe(panel, data, &GetCapHole, &SetCapHole);
  if (xp->hint) {
    // The hint list is a flat array of pointer-sized entries, so codes and control ids are cast to
    // pointers next to real ones.
    auto N = [](unsigned long v) { return reinterpret_cast<LWXPanelHint>(static_cast<std::uintptr_t>(v)); };
    auto Ptr = [](const void* p) { return const_cast<void*>(p); };
    const LWXPanelHint hints[] = {
        N(XPH_BUTTON_CLICK),  N(kCapCtlDefaults),  reinterpret_cast<LWXPanelHint>(&BtnCapHoleDefaults),
        N(XPH_STRING_LIST),   N(kCapCtlShowOpen),  Ptr(kShowOpenChoices),  nullptr,
        N(XPH_STRING_LIST),   N(kCapCtlPreferred), Ptr(kPreferredChoices), nullptr,
        N(XPH_STRING_LIST),   N(kCapCtlPolyType),  Ptr(kPolyTypeChoices),  nullptr,
        N(XPH_POPUP_FUNCS),   N(kCapCtlSurface),   reinterpret_cast<LWXPanelHint>(&get_surfcount),
        reinterpret_cast<LWXPanelHint>(&get_surfname),
        nullptr,
    };
    xp->hint(panel, 0, hints);
  }
  return panel;
}

// Most answers point straight at the live option or hole field. The surface is stored by name and
// turned into a list index for each get, and the button has no value, so it answers null.
void* GetCapHole(void* instance, unsigned long cid) {
  st_CapHoleTool* t = Live(instance);
  if (!t) return nullptr;
  OptLeg& o = *options;
  st_MH& mh = *t->mh;
  int points = 0;
  switch (cid) {
    case kCapCtlShowOpen:
      return &o.CapShowOpenEdges;
    case kCapCtlOpenCount:
      return const_cast<char*>(Info(*t, openEdges.count));
    case kCapCtlMerge:
      return &o.CapMergeHole;
    case kCapCtlRelDist:
      return &mh.relDist;
    case kCapCtlAbsDist:
      return &mh.absDist;
    case kCapCtlCap:
      return &o.CapHole;
    case kCapCtlPreferred:
      return &o.CapPreferredAngle;
    case kCapCtlMaxAngle:
      return &o.CapMaxAngle;
    case kCapCtlPolyType:
      return &o.CapPolyType;
    case kCapCtlMaxNonPlanar:
      return &o.CapMaxNonPlanar;
    case kCapCtlAutoSurface:
      return &o.CapAutoSurface;
    case kCapCtlSurface:
      getInt = *get_surfindex(mh.surface);
      return &getInt;
    case kCapCtlTimeLimit:
      return &o.CapTimeLimit;
    case kCapCtlHolePoints:
      return const_cast<char*>(Info(*t, mh.holePntCount));
    case kCapCtlHoles:
      return const_cast<char*>(Info(*t, HolesWithPoints(mh, nullptr)));
    case kCapCtlMergedPoints:
      HolesWithPoints(mh, &points);
      return const_cast<char*>(Info(*t, points));
    default:
      return nullptr;
  }
}

int SetCapHole(void* instance, unsigned long cid, void* value) {
  st_CapHoleTool* t = Live(instance);
  if (!t || !value) return XPSET_NOTHING;
  OptLeg& o = *options;
  st_MH& mh = *t->mh;
  // Integer controls pass an int, the others a double.
  auto iv = [&]() { return *static_cast<const int*>(value); };
  auto dv = [&]() { return *static_cast<const double*>(value); };
  // An index outside the list is refused rather than clamped, and the field keeps its old value.
  auto choice = [&](std::int32_t& field, int count, bool save) -> int {
    if (iv() < 0 || iv() >= count) return XPSET_NOTHING;
    field = iv();
    return SetDone(*t, save);
  };
  // NaN and infinities are refused for each number; the sign matters only for the time limit, as
  // both angles allow negative values.
  auto number = [&](double& field, bool allowNegative) -> int {
    if (!std::isfinite(dv()) || (!allowNegative && dv() < 0)) return XPSET_NOTHING;
    field = dv();
    return SetDone(*t, true);
  };
  switch (cid) {
    case kCapCtlShowOpen:
      return choice(o.CapShowOpenEdges, 2, true);
    case kCapCtlMerge:
      return choice(o.CapMergeHole, 2, true);
    case kCapCtlCap:
      return choice(o.CapHole, 2, true);
    case kCapCtlPreferred:
      return choice(o.CapPreferredAngle, 2, true);
    case kCapCtlPolyType:
      return choice(o.CapPolyType, 2, true);
    case kCapCtlAutoSurface:
      return choice(o.CapAutoSurface, 2, false);
    case kCapCtlMaxAngle:
      return number(o.CapMaxAngle, true);
    case kCapCtlMaxNonPlanar:
      return number(o.CapMaxNonPlanar, true);
    case kCapCtlTimeLimit:
      return number(o.CapTimeLimit, false);
    // Either distance updates the other through `refLength`: with a longest edge of 4, a relative
    // 0.1 gives 0.4, and an absolute 0.2 gives 0.05.
    case kCapCtlRelDist:
      if (!std::isfinite(dv()) || dv() < 0) return XPSET_NOTHING;
      mh.relDist = dv();
      mh.absDist = dv() * mh.refLength;
      return SetDone(*t, false);
    case kCapCtlAbsDist:
      if (!std::isfinite(dv()) || dv() < 0) return XPSET_NOTHING;
      mh.absDist = dv();
      // No hole yet, no length to share: the relative distance stays 0.
      mh.relDist = mh.refLength > 0 ? dv() / mh.refLength : 0.0;
      return SetDone(*t, false);
    case kCapCtlSurface:
      // The index is checked against the current surface count, and then the name is stored, not
      // the index.
      if (iv() < 0 || iv() >= get_surfcount(nullptr)) return XPSET_NOTHING;
      setMHSurface(mh.surface, get_surfname(nullptr, iv()));
      return SetDone(*t, false);
    default:
      return XPSET_NOTHING;
  }
}

void BtnCapHoleDefaults(st_LWXPanel* panel, int cid) {
  const st_LWXPanelFuncs* xp = capXpanf;
  st_CapHoleTool* t = xp && xp->getData ? Live(xp->getData(panel, static_cast<unsigned long>(cid))) : nullptr;
  if (!t) return;
  // A scratch set of options supplies the defaults, and only the Cap Hole fields are copied, so
  // the settings of other tools survive.
  OptLeg d;
  d.DefaultOptions();
  OptLeg& o = *options;
  o.CapMergeHole = d.CapMergeHole;
  o.CapShowOpenEdges = d.CapShowOpenEdges;
  o.CapHole = d.CapHole;
  o.CapPreferredAngle = d.CapPreferredAngle;
  o.CapMaxAngle = d.CapMaxAngle;
  o.CapPolyType = d.CapPolyType;
  o.CapMaxNonPlanar = d.CapMaxNonPlanar;
  o.CapTimeLimit = d.CapTimeLimit;
  o.CapAutoSurface = d.CapAutoSurface;
  resetMH(*t->mh);
  SaveOptions(options, g_opt);
  // The refresh comes after the fields are restored, so the panel reads the new values. This path
  // does not go through `SetDone` and must request the update and redraw itself.
  if (xp->viewRefresh) xp->viewRefresh(panel);
  t->test = TOOLTEST_UPDATE;
  t->redraw = 3;
}
