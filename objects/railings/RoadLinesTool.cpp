/*
 * Paints road markings along the curves of the edited mesh and lets a panel steer them. Activation
 * makes a record, stores it as the host's instance and fills in the callbacks, which get that
 * record back as their first argument. The panel callbacks leave the geometry alone: they read and
 * write the shared options, and an accepted value flags the record so that a new build follows.
 * The build gathers the curves through the record's snap object, lays the markings by those
 * options and removes the source curves once something was written.
 */
#include "objects/railings/RoadLinesTool.h"

#include <cmath>
#include <new>

#include "bridge/LwElements.h"
#include "host/SurfaceQueries.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "sdk/Globals.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/snap/CSnap.h"

namespace {

// A cast from void* adjusts nothing, so the pointer stored at activation has to be an
// st_RoadLinesData* and not one to its base. Null passes through, and the callers test for it.
st_RoadLinesData* Rec(void* instance) { return static_cast<st_RoadLinesData*>(instance); }

// Both are null until PanelRoadLines has run, which is why RefreshPanel tests them. They are
// shared by the instances, so the panel made last is the one refreshed.
const st_LWXPanelFuncs* xpanfRoadLines = nullptr;
st_LWXPanel* panelRoadLines = nullptr;

// The position in a list is the stored value: "double" is the 1 that the mode tests look for. The
// null ends the list.
const char* const kModeChoices[] = {"single", "double", nullptr};
const char* const kStyleChoices[] = {"solid", "dash", "dot", "dash-dot", nullptr};

// Positions in kStyleChoices. Solid, 0, needs no name here because no control depends on it.
enum : int { kDash = 1, kDot = 2, kDashDot = 3 };

// Each id here needs its row in kData too. There the choices travel as integers and the distances
// as distances, which must agree with the int and double fields that GetRoadLines hands out.
const st_LWXPanelControl kControls[] = {
    {kSketchCtlColor, "Sketch Color", "iPopChoice"},
    {kRoadLinesCtlMode, "Mode", "iChoice"},
    {kRoadLinesCtlSpace, "Lines Space", "distance"},
    {kRoadLinesCtlMaxOffsetErr, "max offset error", "distance"},
    {kRoadLinesCtlLine1, "Line 1", "iChoice"},
    {kRoadLinesCtlLine2, "Line 2", "iChoice"},
    {kRoadLinesCtlWidth, "Width", "distance"},
    {kRoadLinesCtlLength, "Length", "distance"},
    {kRoadLinesCtlDashSpace, "Dash Space", "distance"},
    {kRoadLinesCtlDotSpace, "DotSpace", "distance"},
    {kRoadLinesCtlDashDotSpace, "Dash-Dot Space", "distance"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kData[] = {
    {kSketchCtlColor, "Sketch Color", "integer"},
    {kRoadLinesCtlMode, "Mode", "integer"},
    {kRoadLinesCtlSpace, "Lines Space", "distance"},
    {kRoadLinesCtlMaxOffsetErr, "max offset error", "distance"},
    {kRoadLinesCtlLine1, "Line 1", "integer"},
    {kRoadLinesCtlLine2, "Line 2", "integer"},
    {kRoadLinesCtlWidth, "Width", "distance"},
    {kRoadLinesCtlLength, "Length", "distance"},
    {kRoadLinesCtlDashSpace, "Dash Space", "distance"},
    {kRoadLinesCtlDotSpace, "DotSpace", "distance"},
    {kRoadLinesCtlDashDotSpace, "Dash-Dot Space", "distance"},
    {0, nullptr, nullptr},
};

// Whether line 1, or line 2 of a double marking, has the style.
bool Uses(const OptLeg& o, int style) {
  return o.RoadLine1 == style || (o.RoadLinesMode == 1 && o.RoadLine2 == style);
}

// The least "max offset error": a tenth of a screen pixel.
double LeastOffsetErr() { return 10 * SketchTolerance(); }

// The remainder takes the sign of v, so n is added before a second remainder brings the result
// into 0 .. n-1. With n = 4, -1 becomes -1, then 3, and stays 3; 5 becomes 1, then 5, then 1.
int WrapChoice(int v, int n) { return (v % n + n) % n; }

// The dependent controls appear or vanish with the choices.
void RefreshPanel() {
  if (xpanfRoadLines && xpanfRoadLines->viewRefresh && panelRoadLines) xpanfRoadLines->viewRefresh(panelRoadLines);
}

// The common end of a set that changed one of this tool's own options: they are saved first, then
// the record is flagged for a new build and a redraw.
int Done(st_RoadLinesData& r) {
  SaveOptions(options, g_opt);
  r.testCode = TOOLTEST_UPDATE;
  r.dirtyFlag = 1;
  return XPSET_REDRAW;
}

}  // namespace

st_RoadLinesData::st_RoadLinesData() = default;
st_RoadLinesData::~st_RoadLinesData() = default;

int Activate_q_RoadLines(int version, GlobalFunc* global, void* local, void*) {
  // Tested before the other arguments are touched, as their layout depends on the interface
  // version.
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  if (!rec || !rec->tool) return 2;
  globalm = global;
  if (!options.Obj() || !g_opt.Obj()) return 2;
  try {
    LoadOptions(options, g_opt);
    auto* r = new (std::nothrow) st_RoadLinesData();
    if (!r) return 2;
    if (!SketchMakeMirrors(*r)) {
      delete r;
      return 2;
    }
    // Dereferences inElems and reads options->Snap, so it has to come after both the mirrors and
    // LoadOptions.
    r->snap = std::make_unique<CSnap>(*r->inElems, options->Snap);
    // Whatever can fail has run by now, so an activation that is refused leaves the host's
    // instance and callback table as they came.
    rec->instance = r;
    st_LWToolFuncs& f = *rec->tool;
    f.done = &SketchDone;
    f.help = &SketchHelp;
    f.draw = &DrawRoadLines;
    f.dirty = &SketchDirtyCb;
    f.panel = &PanelRoadLines;
    rec->build = &BuildRoadLines;
    rec->test = &SketchTest;
    rec->end = &EndRoadLines;
    // With no mouse input to set things off, the record has to start with an update pending;
    // otherwise the first markings would wait for a change in the panel.
    r->testCode = TOOLTEST_UPDATE;
    return ACTIVATE_OK;
  } catch (...) {
    return 2;
  }
}

void DrawRoadLines(void* instance, st_LWWireDrawAccess* access) {
  st_RoadLinesData* r = Rec(instance);
  if (!r) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    setSketchSurfacesColor();
  } catch (...) {
  }
  // Stands outside the try so that the end still runs when the drawing throws. No exception from
  // the begin may travel on into the host.
  SketchDrawEnd(*r);
}

const char* BuildRoadLines(void* instance, st_MeshEditOp* op) {
  st_RoadLinesData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    if (op && r->inElems && r->snap && options.Obj()) {
      // The elements are read again only when they are reported dirty, and the snap geometry is
      // then rebuilt, since it was made over them. Otherwise the gathered curves stay and just the
      // new edit operation is handed on.
      if (r->inElems->CheckDirty(op)) {
        r->inElems->AddLwMesh(1, lwcode::kCUR2, 0, op);
        r->snap->ResetGeom();
        r->snap->AllocObjectTopo(false);
      } else {
        SketchUseEdit(*r, op);
      }
      // Every build starts from the scene as the tool found it: what the
      // last one removed is there again.
      if (lw_wrap.Obj()) r->inElems->BuildBegin(*lw_wrap);
      r->built = 1;
      Curs& curves = r->snap->curs;
      if (curves.curs.count > 0) {
        const int colour = SketchColorOpt();
        // Done at every build and not only after a fresh read, so curves kept from an earlier
        // build also take the present colour. Entries may be null.
        for (int i = 0; i < curves.curs.count; ++i)
          if (Cur* c = curves.curs.items[i]) c->sketchColor = colour;
        const OptLeg& o = *options;
        const int written = r->snap->buildRoadLines(
            curves, o.RoadLinesMode, o.OffsetLegTol, o.RoadLinesSpace, o.RoadLine1, o.RoadLine2, o.RoadLinesWidth,
            o.RoadLinesLength, o.RoadLinesDashSpace, o.RoadLinesDotSpace, o.RoadLinesDashDotSpace, curves.CheckAxis(),
            SketchTolerance());
        // The curves go only once their markings are in: settings that
        // paint nothing leave them.
        if (written > 0)
          for (int i = 0; i < curves.curs.count; ++i)
            if (const Cur* c = curves.curs.items[i]) r->inElems->Remove(c->srcElem);
      }
    }
  } catch (...) {
  }
  // Cleared after an exception as well, or the same failing build would be asked for again and
  // again.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndRoadLines(void* instance, int) {
  st_RoadLinesData* r = Rec(instance);
  if (!r) return;
  try {
    // The snap object was made over inElems, so its geometry is dropped before the elements are
    // reset.
    if (r->snap) r->snap->ResetGeom();
    if (r->inElems) r->inElems->Reset(true);
    r->built = 0;
    SketchEndCommon(*r);
  } catch (...) {
    r->testCode = TOOLTEST_UPDATE;
  }
}

st_LWXPanel* PanelRoadLines(void* instance) {
  st_RoadLinesData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    // clang-format off
    const LWXPanelHint hints[] = {
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kRoadLinesCtlMode), SketchHintP(kModeChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kRoadLinesCtlLine1), SketchHintP(kStyleChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kRoadLinesCtlLine2), SketchHintP(kStyleChoices), SketchHintN(0),
        SketchHintN(XPH_CHOICE_OPTION), SketchHintN(kRoadLinesCtlLine1), SketchHintN(1),
        SketchHintN(XPH_CHOICE_OPTION), SketchHintN(kRoadLinesCtlLine2), SketchHintN(1),
        SketchHintN(XPH_DIVIDER), SketchHintN(kSketchCtlColor), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kRoadLinesCtlMaxOffsetErr), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kRoadLinesCtlLine2), SketchHintN(0),
        SketchHintN(0),
    };
    // clang-format on
    const SketchPanelDesc desc = {kControls, kData, &GetRoadLines, &SetRoadLines, hints, 0};
    // The hints and the descriptor are locals, so they must be used up within this call; the
    // choice lists they point to are static and outlive it.
    panelRoadLines = SketchMakePanel(xpanfRoadLines, *r, desc);
    return panelRoadLines;
  } catch (...) {
    return nullptr;
  }
}

void* GetRoadLines(void* instance, unsigned long cid) {
  st_RoadLinesData* r = Rec(instance);
  if (!r || !options.Obj()) return nullptr;
  OptLeg& o = *options;
  const bool two = o.RoadLinesMode == 1;
  switch (cid) {
    case kSketchCtlColor: {
      bool handled = false;
      return SketchGetShared(*r, cid, handled);
    }
    case kRoadLinesCtlMode:
      return &o.RoadLinesMode;
    case kRoadLinesCtlSpace:
      return two ? &o.RoadLinesSpace : nullptr;
    case kRoadLinesCtlMaxOffsetErr:
      return &o.OffsetLegTol;
    case kRoadLinesCtlLine1:
      return &o.RoadLine1;
    case kRoadLinesCtlLine2:
      return two ? &o.RoadLine2 : nullptr;
    case kRoadLinesCtlWidth:
      return &o.RoadLinesWidth;
    case kRoadLinesCtlLength:
      // Dashes and dash-dots share this one length, so either style keeps the control alive.
      return Uses(o, kDash) || Uses(o, kDashDot) ? &o.RoadLinesLength : nullptr;
    case kRoadLinesCtlDashSpace:
      return Uses(o, kDash) ? &o.RoadLinesDashSpace : nullptr;
    case kRoadLinesCtlDotSpace:
      return Uses(o, kDot) ? &o.RoadLinesDotSpace : nullptr;
    case kRoadLinesCtlDashDotSpace:
      return Uses(o, kDashDot) ? &o.RoadLinesDashDotSpace : nullptr;
    default:
      return nullptr;
  }
}

int SetRoadLines(void* instance, unsigned long cid, void* value) {
  st_RoadLinesData* r = Rec(instance);
  if (!r || !value || !options.Obj()) return XPSET_NOTHING;
  try {
    OptLeg& o = *options;
    // Choices come as int, distances as double: each read as its kind.
    auto iv = [value] { return *static_cast<const int*>(value); };
    // A lambda, so that the value is read only after the id has told its type.
    auto dvOf = [value] { return *static_cast<const double*>(value); };
    double* dist = nullptr;
    switch (cid) {
      case kSketchCtlColor: {
        bool handled = false;
        return SketchSetShared(*r, cid, value, handled);
      }
      case kRoadLinesCtlMode:
        // The 2 here and the 4 for the styles are the lengths of the choice lists without their
        // null, and must change along with them.
        o.RoadLinesMode = WrapChoice(iv(), 2);
        RefreshPanel();
        return Done(*r);
      case kRoadLinesCtlLine1:
        o.RoadLine1 = WrapChoice(iv(), 4);
        RefreshPanel();
        return Done(*r);
      case kRoadLinesCtlLine2:
        o.RoadLine2 = WrapChoice(iv(), 4);
        RefreshPanel();
        return Done(*r);
      case kRoadLinesCtlMaxOffsetErr: {
        const double dv = dvOf();
        // Must come before fmax, which returns the other argument when one is NaN and would turn a
        // bad value into the least error. With a least error of 0.01, an entry of 0.002 is stored
        // as 0.01 and 0.05 stays.
        if (!std::isfinite(dv)) return XPSET_NOTHING;
        o.OffsetLegTol = std::fmax(dv, LeastOffsetErr());
        return Done(*r);
      }
      case kRoadLinesCtlSpace:
        dist = &o.RoadLinesSpace;
        break;
      case kRoadLinesCtlWidth:
        dist = &o.RoadLinesWidth;
        break;
      case kRoadLinesCtlLength:
        dist = &o.RoadLinesLength;
        break;
      case kRoadLinesCtlDashSpace:
        dist = &o.RoadLinesDashSpace;
        break;
      case kRoadLinesCtlDotSpace:
        dist = &o.RoadLinesDotSpace;
        break;
      case kRoadLinesCtlDashDotSpace:
        dist = &o.RoadLinesDashDotSpace;
        break;
      default:
        return XPSET_NOTHING;
    }
    // The cases that break out of the switch have set dist, and the others have returned, so it is
    // not null here. A value refused below leaves its field as it was.
    const double dv = dvOf();
    if (!std::isfinite(dv)) return XPSET_NOTHING;
    *dist = dv;
    return Done(*r);
  } catch (...) {
    return XPSET_NOTHING;
  }
}
