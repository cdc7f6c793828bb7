/*
 * Runs an interactive crossing tool from host callbacks that share one st_CrossWalkData record.
 * Dragging moves the two handles of a vector tool and stores the snapped normal for the dragged
 * end in n0 or n1; drawing previews that state, and the build turns it, together with the global
 * options, into geometry. Panel edits go to the options, or to the vector tool for the length.
 * Drags and panel edits set testCode to TOOLTEST_UPDATE, and the build sets it back to
 * TOOLTEST_NOTHING. The callbacks depend on activation having filled the record first, so they
 * check its parts before use.
 */
#include "objects/railings/CrossWalkTool.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"
#include "tools/sketch/VectorTool.h"

namespace {

// The cast is unchecked and a null instance stays null, so callers test the result before using
// it.
st_CrossWalkData* Rec(void* instance) { return static_cast<st_CrossWalkData*>(instance); }

// Both pointers stay null until PanelCrossWalk has made a panel, and RefreshPanel tests them for
// that reason.
const st_LWXPanelFuncs* xpanfCrossWalk = nullptr;
st_LWXPanel* panelCrossWalk = nullptr;

// The position in the list is the stored value: 0 gives curves, and the build treats a value other
// than 0 as polygons. The null entry ends the list.
const char* const kGeometryChoices[] = {"curves", "polygons", nullptr};
// The order must agree with the mode constants below, and the number of names with the 6 that
// SetCrossWalk wraps by. A new mode has to be added in all three places.
const char* const kModeChoices[] = {"solid", "standard", "continental", "dashed", "zebra", "ladder", nullptr};

// Mode 0, "solid", has no constant because no test here singles it out.
enum : int { kStandard = 1, kContinental = 2, kDashed = 3, kZebra = 4, kLadder = 5 };

const st_LWXPanelControl kControls[] = {
    {kSketchCtlColor, "Sketch Color", "iPopChoice"},
    {kCrossWalkCtlGeometry, "Geometry Type", "iChoice"},
    {kCrossWalkCtlMode, "Mode", "iChoice"},
    {kCrossWalkCtlFit, "Fit to Length", "iBoolean"},
    {kCrossWalkCtlAlign, "Align To Sidewalk", "iBoolean"},
    {kCrossWalkCtlLength, "Length", "distance"},
    {kCrossWalkCtlWidth, "Width", "distance"},
    {kCrossWalkCtlBarWidth, "Cross Line Width", "distance"},
    {kCrossWalkCtlBarSpace, "Cross Line Space", "distance"},
    {kCrossWalkCtlZebraOffset, "Zebra Offset", "distance"},
    {kCrossWalkCtlSideLength, "Side Line Length", "distance"},
    {kCrossWalkCtlSideWidth, "Side Line Width", "distance"},
    {kCrossWalkCtlSideSpace, "Side Line Space", "distance"},
    {kCrossWalkCtlShowDim, "Show Dimensions", "iBoolean"},
    {0, nullptr, nullptr},
};
// Repeats the ids of kControls with the type of the data behind each one. The types must agree
// with what GetCrossWalk points at and SetCrossWalk reads: an int for "integer", a double for
// "distance". The row with id 0 ends the table.
const st_LWXPanelDataDesc kData[] = {
    {kSketchCtlColor, "Sketch Color", "integer"},
    {kCrossWalkCtlGeometry, "Geometry Type", "integer"},
    {kCrossWalkCtlMode, "Mode", "integer"},
    {kCrossWalkCtlFit, "Fit to Length", "integer"},
    {kCrossWalkCtlAlign, "Align To Sidewalk", "integer"},
    {kCrossWalkCtlLength, "Length", "distance"},
    {kCrossWalkCtlWidth, "Width", "distance"},
    {kCrossWalkCtlBarWidth, "Cross Line Width", "distance"},
    {kCrossWalkCtlBarSpace, "Cross Line Space", "distance"},
    {kCrossWalkCtlZebraOffset, "Zebra Offset", "distance"},
    {kCrossWalkCtlSideLength, "Side Line Length", "distance"},
    {kCrossWalkCtlSideWidth, "Side Line Width", "distance"},
    {kCrossWalkCtlSideSpace, "Side Line Space", "distance"},
    {kCrossWalkCtlShowDim, "Show Dimensions", "integer"},
    {0, nullptr, nullptr},
};

// Adding n after the first remainder brings negative values into range, since % keeps the sign in
// C++. With n = 6, -1 gives (-1 + 6) % 6 = 5 and 6 gives 0, so stepping past either end of a list
// comes round to the other.
int WrapChoice(int v, int n) { return (v % n + n) % n; }

// False means that the mirrors or the snapping could not be made; no vector tool is created in
// that case.
bool SetupCrossWalk(st_CrossWalkData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r)) return false;
  auto* t = new VectorTool;
  // The record owns the tool from here on. The plain pointer is kept only to reach VectorTool's
  // own members below.
  r.tool.reset(t);
  // The vector input in its plain two-point mode.
  BTag* mode = t->TagAt(VectorTool::kMode);
  // The mode is written only when the cell really is a Tag and gives access to an int; otherwise
  // the tool keeps the mode it was created with.
  if (int* p = mode && mode->IsTag() ? static_cast<Tag*>(mode)->IntM() : nullptr) *p = 2;
  return true;
}

void DrawCallback(void* instance, st_LWWireDrawAccess* access) { DrawCrossWalk(instance, access); }
// Holds draw, panel, build and end. The adjust callback has no place here and is installed by
// Activate_q_CrossWalk.
const SketchCallbacks kCrossWalkCallbacks = {&DrawCallback, &PanelCrossWalk, &BuildCrossWalk, &EndCrossWalk};

// Needed after a mode change because GetCrossWalk answers null for controls the new mode does not
// use, so the panel has to ask again to show the right ones as active.
void RefreshPanel() {
  if (xpanfCrossWalk && xpanfCrossWalk->viewRefresh && panelCrossWalk) xpanfCrossWalk->viewRefresh(panelCrossWalk);
}

// The common end of an accepted panel edit: the options are saved, the vector tool is brought up
// to date and the record is marked so that the crossing is built again with the new values.
int Done(st_CrossWalkData& r) {
  SaveOptions(options, g_opt);
  if (r.tool) r.tool->Refresh();
  r.testCode = TOOLTEST_UPDATE;
  r.dirtyFlag = 1;
  return XPSET_REDRAW;
}

// The normal the snapping reported for the geometry it last hit; zero
// when it hit none.
Vec3<double> SnappedNormal(const st_CrossWalkData& r) {
  Vec3<double> n;
  // A fresh zero vector is returned on failure rather than n, so nothing a failed call may have
  // left in n can pass for a direction.
  if (!r.snap || !r.snap->GetGeomSnapNorm(n)) return Vec3<double>();
  return n;
}

// Draws one segment, narrowing the coordinates to the float arrays that the host's functions take.
// Nothing is drawn when either function is absent.
void Wire(st_LWWireDrawAccess* a, const Vec3<double>& p, const Vec3<double>& q) {
  if (!a || !a->moveTo || !a->lineTo) return;
  const float from[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  const float to[3] = {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z)};
  a->moveTo(a->data, from, 0);
  a->lineTo(a->data, to, 0);
}

}  // namespace

st_CrossWalkData::st_CrossWalkData() = default;
st_CrossWalkData::~st_CrossWalkData() = default;

// The downcast holds because SetupCrossWalk stores a VectorTool in tool. It dereferences the
// pointer, so callers must have checked tool first.
VectorTool& st_CrossWalkData::Tool() const { return static_cast<VectorTool&>(*tool); }

int Activate_q_CrossWalk(int version, GlobalFunc* global, void* local, void*) {
  const int r = SketchActivate<st_CrossWalkData, &SetupCrossWalk>(version, global, local, kCrossWalkCallbacks);
  // The adjust callback goes in only after a successful activation, since the tool structure
  // behind local cannot be relied on before that.
  if (r == ACTIVATE_OK) {
    auto* rec = static_cast<LWMeshEditTool*>(local);
    rec->tool->adjust = &AdjustCrossWalk;
  }
  return r;
}

// Answers the handle index it was given on every path, so the host goes on dragging the same
// handle.
int AdjustCrossWalk(void* instance, st_LWToolEvent* event, int index) {
  st_CrossWalkData* r = Rec(instance);
  if (!r || !r->tool || !lw_scene.Obj()) return index;
  try {
    // The host's event is first put into the shared scene event, because that is what MouseMove
    // reads.
    lw_scene->event.Adjust(event);
    VectorTool& t = r->Tool();
    t.MouseMove(lw_scene->event, *lw_scene);
    t.Refresh();
    // Only the dragged end takes the snapped sidewalk's direction.
    const Hnd* dragged = t.activeHnd.Obj();
    // This comes after MouseMove so that the snapping describes the current position. The null
    // test matters: with no active handle and no pivot, two null pointers would compare equal.
    // Dragging an end away from geometry sets its direction back to zero, while the other end
    // keeps its own.
    if (dragged && dragged == t.pivotHnd.Obj()) r->n0 = SnappedNormal(*r);
    if (dragged && dragged == t.dirHnd.Obj()) r->n1 = SnappedNormal(*r);
  } catch (...) {
  }
  // Set outside the try block, so an update is asked for even when the move threw part way.
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = kSketchDirty;
  return index;
}

void DrawCrossWalk(void* instance, st_LWWireDrawAccess* access) {
  st_CrossWalkData* r = Rec(instance);
  if (!r) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    if (r->tool && options.Obj()) {
      VectorTool& t = r->Tool();
      t.Draw(vp, true, false);
      t.DrawHelpers(vp, options->CrosswalkShowDim != 0);
      // Previews the two end edges, each centred on its handle and as long as the band is wide.
      // With a width of 3 and a direction along x, the line runs from x - 1.5 to x + 1.5. Zebra is
      // left out because alignment does not apply to it, just as GetCrossWalk gives no align value
      // in that mode.
      if (options->CrosswalkAlign != 0 && options->CrosswalkMode != kZebra) {
        const double half = options->CrosswalkWidth / 2;
        if (const Hnd* h = t.pivotHnd.Obj()) Wire(access, h->pos + r->n0.Unit() * half, h->pos - r->n0.Unit() * half);
        if (const Hnd* h = t.dirHnd.Obj()) Wire(access, h->pos + r->n1.Unit() * half, h->pos - r->n1.Unit() * half);
      }
    }
  } catch (...) {
  }
  // Stands after the catch so that SketchDrawBegin gets its matching end even when drawing threw.
  SketchDrawEnd(*r);
}

// Null is the answer on every path, so the host gets no error text even if the build throws.
const char* BuildCrossWalk(void* instance, st_MeshEditOp* op) {
  st_CrossWalkData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    if (op && r->inElems && r->snap && r->tool && options.Obj()) {
      // A changed mesh is read again and the snapping's geometry and topology are made anew from
      // it. Otherwise the elements already held are kept and only the new edit operation is taken
      // over, which spares that work on each drag step.
      if (SketchMeshChanged(*r, op)) {
        r->inElems->AddLwMesh(0, 0, SketchSnapLayerMode(), op);
        r->snap->ResetGeom();
        r->snap->AllocObjectTopo(false);
      } else {
        SketchUseEdit(*r, op);
      }
      VectorTool& t = r->Tool();
      const Hnd* a = t.pivotHnd.Obj();
      const Hnd* b = t.dirHnd.Obj();
      // Both handles are tested as well as the phase, because their positions are read without
      // further checks below.
      if (t.IsPhased() && a && b) {
        // Keeps its default value when the tool has no work plane.
        CSys<double> plane;
        if (const Ucs* ucs = t.WorkUcs()) plane = ucs->csys;
        const OptLeg& o = *options;
        if (lw_wrap.Obj()) r->inElems->BuildBegin(*lw_wrap);
        GObj obj(*r->inElems);
        // Passes the end directions with the options; shapes counts what was built and decides
        // whether a material is needed.
        const int shapes = obj.buildCrossWalk(o.CrosswalkGeomType, a->pos, b->pos, r->n0, r->n1, o.CrosswalkMode, o.CrosswalkFit,
                           o.CrosswalkAlign, o.CrosswalkWidth, o.CrosswalkLineWidth, o.CrosswalkLineSpace,
                           o.CrosswalkZebraOffset, o.CrosswalkSideLength, o.CrosswalkSideWidth, o.CrosswalkSideSpace,
                           plane, SketchColorOpt(), SketchTolerance());
        // The polygons' surface takes the material's colour.
        if (shapes > 0 && o.CrosswalkGeomType != 0 && lw_wrap.Obj()) r->inElems->WriteMat(*lw_wrap);
      }
    }
  } catch (...) {
  }
  // Also reached after an exception or when nothing was built, so the same request is not repeated
  // until a drag or a panel edit sets it again.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

// The second argument is ignored: the clean-up is the same whether the result is kept or dropped.
void EndCrossWalk(void* instance, int) {
  st_CrossWalkData* r = Rec(instance);
  if (!r) return;
  try {
    if (r->snap) r->snap->FreeSnapObj();
    if (r->inElems) r->inElems->Reset(true);
    if (r->tool) {
      r->tool->Reset();
      const Ucs* ucs = r->Tool().WorkUcs();
      // The work plane is handed to the scene after the tool's reset, so it outlasts this use of
      // the tool.
      if (ucs && lw_scene.Obj()) lw_scene->StoreUcs(*ucs);
    }
    SketchEndCommon(*r);
  } catch (...) {
    r->testCode = TOOLTEST_UPDATE;
  }
}

st_LWXPanel* PanelCrossWalk(void* instance) {
  st_CrossWalkData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    // clang-format off
    const LWXPanelHint hints[] = {
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kCrossWalkCtlGeometry), SketchHintP(kGeometryChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kCrossWalkCtlMode), SketchHintP(kModeChoices), SketchHintN(0),
        SketchHintN(XPH_CHOICE_OPTION), SketchHintN(kCrossWalkCtlMode), SketchHintN(1),
        SketchHintN(XPH_DIVIDER), SketchHintN(kCrossWalkCtlGeometry), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kCrossWalkCtlMode), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kCrossWalkCtlWidth), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kCrossWalkCtlZebraOffset), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kCrossWalkCtlSideSpace), SketchHintN(0),
        SketchHintN(0),
    };
    // clang-format on
    const SketchPanelDesc desc = {kControls, kData, &GetCrossWalk, &SetCrossWalk, hints, 0};
    // The panel is remembered at file level as well as returned, which is what lets RefreshPanel
    // reach it from SetCrossWalk.
    panelCrossWalk = SketchMakePanel(xpanfCrossWalk, *r, desc);
    return panelCrossWalk;
  } catch (...) {
    return nullptr;
  }
}

// Answers pointers straight into the options, so the caller sees the current values without a
// copy. In dashed mode, for example, the three side line values are available while both cross
// line values and the zebra offset are null.
void* GetCrossWalk(void* instance, unsigned long cid) {
  st_CrossWalkData* r = Rec(instance);
  if (!r || !r->tool || !options.Obj()) return nullptr;
  OptLeg& o = *options;
  const int m = o.CrosswalkMode;
  // The modes that use the cross line width and space.
  const bool bars = m == kContinental || m == kZebra || m == kLadder;
  switch (cid) {
    case kSketchCtlColor: {
      bool handled = false;
      return SketchGetShared(*r, cid, handled);
    }
    case kCrossWalkCtlGeometry:
      return &o.CrosswalkGeomType;
    case kCrossWalkCtlMode:
      return &o.CrosswalkMode;
    case kCrossWalkCtlFit:
      return &o.CrosswalkFit;
    case kCrossWalkCtlAlign:
      return m != kZebra ? &o.CrosswalkAlign : nullptr;
    case kCrossWalkCtlLength:
      // The length is measured from the tool and is not an option, so it is parked in the record
      // to give the returned pointer something that outlives this call. The next request for it
      // overwrites the value.
      r->getDouble = r->Tool().Dist();
      return &r->getDouble;
    case kCrossWalkCtlWidth:
      return &o.CrosswalkWidth;
    case kCrossWalkCtlBarWidth:
      return bars ? &o.CrosswalkLineWidth : nullptr;
    case kCrossWalkCtlBarSpace:
      return bars ? &o.CrosswalkLineSpace : nullptr;
    case kCrossWalkCtlZebraOffset:
      return m == kZebra ? &o.CrosswalkZebraOffset : nullptr;
    case kCrossWalkCtlSideLength:
      return m == kDashed ? &o.CrosswalkSideLength : nullptr;
    case kCrossWalkCtlSideWidth:
      return m == kStandard || m == kDashed || m == kZebra || m == kLadder ? &o.CrosswalkSideWidth : nullptr;
    case kCrossWalkCtlSideSpace:
      return m == kDashed ? &o.CrosswalkSideSpace : nullptr;
    case kCrossWalkCtlShowDim:
      return &o.CrosswalkShowDim;
    default:
      return nullptr;
  }
}

// Unlike GetCrossWalk, this does not look at the mode: a value sent for a control the mode does
// not use is still stored and takes effect once a mode uses it.
int SetCrossWalk(void* instance, unsigned long cid, void* value) {
  st_CrossWalkData* r = Rec(instance);
  if (!r || !r->tool || !value || !options.Obj()) return XPSET_NOTHING;
  try {
    OptLeg& o = *options;
    // A lambda, so that the value is read as an int only in the cases that carry one; the distance
    // cases receive a double.
    auto iv = [value] { return *static_cast<const int*>(value); };
    double* dist = nullptr;
    switch (cid) {
      case kSketchCtlColor: {
        bool handled = false;
        return SketchSetShared(*r, cid, value, handled);
      }
      case kCrossWalkCtlGeometry:
        o.CrosswalkGeomType = WrapChoice(iv(), 2);
        RefreshPanel();
        return Done(*r);
      case kCrossWalkCtlMode:
        o.CrosswalkMode = WrapChoice(iv(), 6);
        RefreshPanel();
        return Done(*r);
      case kCrossWalkCtlFit:
        o.CrosswalkFit = iv();
        return Done(*r);
      case kCrossWalkCtlAlign:
        o.CrosswalkAlign = iv();
        return Done(*r);
      case kCrossWalkCtlShowDim:
        o.CrosswalkShowDim = iv();
        return Done(*r);
      case kCrossWalkCtlLength: {
        const double d = *static_cast<const double*>(value);
        if (!std::isfinite(d)) return XPSET_NOTHING;
        // Changes the dragged vector itself, where the other distances only change options.
        r->Tool().ChangeDist(d);
        return Done(*r);
      }
      case kCrossWalkCtlWidth:
        dist = &o.CrosswalkWidth;
        break;
      case kCrossWalkCtlBarWidth:
        dist = &o.CrosswalkLineWidth;
        break;
      case kCrossWalkCtlBarSpace:
        dist = &o.CrosswalkLineSpace;
        break;
      case kCrossWalkCtlZebraOffset:
        dist = &o.CrosswalkZebraOffset;
        break;
      case kCrossWalkCtlSideLength:
        dist = &o.CrosswalkSideLength;
        break;
      case kCrossWalkCtlSideWidth:
        dist = &o.CrosswalkSideWidth;
        break;
      case kCrossWalkCtlSideSpace:
        dist = &o.CrosswalkSideSpace;
        break;
      default:
        return XPSET_NOTHING;
    }
    // The remaining distances meet here, with dist pointing at the option to change. The check
    // comes before the write, so an infinity or NaN leaves the old value in place and nothing is
    // saved.
    const double d = *static_cast<const double*>(value);
    if (!std::isfinite(d)) return XPSET_NOTHING;
    *dist = d;
    return Done(*r);
  } catch (...) {
    return XPSET_NOTHING;
  }
}
