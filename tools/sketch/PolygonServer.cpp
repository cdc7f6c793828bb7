/*
 * Drives an interactive polygon tool for the host: activation hands SketchActivate a setup
 * function and a callback table, and the host then calls back to build, draw, end and edit through
 * a panel. Each build refreshes the mirrored mesh if needed, exports the clicked points from the
 * tool into one file-wide chain, and writes a polygon once there are three or more. Drawing reads
 * the same chain to preview two points. Panel edits and the undo button only change options or the
 * tool's points, and the mesh follows at the next build. The callbacks check the record and its
 * tool before use, because setup can stop halfway.
 */
#include "tools/sketch/PolygonServer.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "geometry/mesh/Polys.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/PolygonBuild.h"
#include "tools/snap/CSnap.h"

namespace {

// The chain exported at the last build, shown by the draw.
VectorArray<Vec3<double>, double> chain;

// Starts null and is handed to SketchMakePanel with the record. BtnPolygonUndoClickFunc relies on
// it to get from a panel back to its instance and does nothing while it is null.
const st_LWXPanelFuncs* xpanfPolygon = nullptr;

st_PolygonData* Rec(void* instance) { return static_cast<st_PolygonData*>(instance); }

// A field of the polygon options ("Pol"); fallback when it is missing.
int PolOpt(const char* name, int fallback) {
  // The caller picks the fallback for its own use: Build takes 1 for Join and Align, while the
  // draw takes 0 for the three Show switches.
  const Tag* t = SketchSetField("Pol", name);
  return t ? t->Int() : fallback;
}

// Returns false on a null value, a missing field or a field that gives no integer to write.
// SetPolygon turns that into XPSET_NOTHING.
bool SetPolOpt(const char* name, const void* value) {
  const int* v = static_cast<const int*>(value);
  Tag* t = SketchSetField("Pol", name);
  int* p = v && t ? t->IntDirt() : nullptr;
  if (!p) return false;
  // Every one of them is a switch.
  *p = SketchSwitch(*v);
  return true;
}

// Doubles as the test for an option control: GetPolP and SetPolygon go on to the point and
// position controls when this gives null.
const char* PolOptName(unsigned long cid) {
  switch (cid) {
    case kPolygonCtlJoin:
      return "Join";
    case kPolygonCtlAlign:
      return "Align";
    case kPolygonCtlShowDist:
      return "ShowDist";
    case kPolygonCtlShowAng:
      return "ShowAng";
    case kPolygonCtlShowId:
      return "ShowId";
    default:
      return nullptr;
  }
}

// The order matters: targetPolys is built on *outElems, so the mirrors must exist first. The tool
// comes last, so a setup that fails earlier leaves it as it was, and the callbacks look at it
// before they work.
bool SetupPolygon(st_PolygonData& r) {
  if (!SketchMakeMirrors(r)) return false;
  r.targetPolys = std::make_unique<Polys>(*r.outElems);
  if (!SketchMakeSnap(r)) return false;
  auto* tool = new NetTool;
  r.tool.reset(tool);
  tool->IniMode(0);
  return true;
}

const SketchCallbacks kPolygonCallbacks = {&DrawPolygon, &PanelPolygon, &BuildPolygon, &EndPolygon};

// Needs tool, both mirrors, snap and targetPolys to be set, which BuildPolygon checks. With a null
// op the mirrors are left alone.
void Build(st_PolygonData& r, st_MeshEditOp* op) {
  if (op && SketchMeshChanged(r, op)) {
    r.inElems->AddLwMesh(0, 0, SketchSnapLayerMode(), op);
    r.outElems->AddLwMesh(1, 0, OPLYR_PRIMARY, op);
    // Snap geometry and target polygons are derived from the two mirrors, so they are rebuilt only
    // after both have been read again.
    r.snap->ResetGeom();
    r.snap->AllocObjectTopo(false);
    r.targetPolys->Reset();
    r.targetPolys->AddFromElem(true, true, false, false);
  } else if (op) {
    // The mirror still names live elements, but it was read in an earlier
    // edit: the writes must go through this one.
    r.outElems->op = op;
  }
  // Cleared before the phase test, so a tool with nothing to export leaves no old line for the
  // draw.
  chain.Reset();
  NetTool& tool = r.Tool();
  if (!tool.IsPhased()) return;
  tool.ExportChain(chain, nullptr, nullptr, nullptr);
  // Two exported points stay in the chain for the preview but write nothing; the third point gives
  // the first polygon.
  if (chain.count <= 2 || !lw_wrap.Obj()) return;

  const double tol = SketchTolerance();
  // Facing the view needs a view: an event without a viewport writes the
  // polygon as it was clicked.
  Vec3<double> axis;
  // Stays null when Align is off or there is no viewport, which tells BuildPolygonSet not to turn
  // the polygon. Otherwise it points at axis, which must therefore outlive that call.
  const Vec3<double>* view = nullptr;
  if (PolOpt("Align", 1) != 0) {
    const Viewport* vp = lw_scene.Obj() ? lw_scene->event.Vpt() : nullptr;
    if (vp) {
      axis = vp->CSysC().K;
      view = &axis;
    }
  }
  // A separate set over the same mirror as targetPolys: the new polygon is worked out here first,
  // and WritePolygonSet then receives it together with the overlapped list.
  Polys set(*r.outElems);
  DynamicArray<int> overlapped;
  BuildPolygonSet(set, overlapped, *r.targetPolys, chain, SketchColorOpt(), PolOpt("Join", 1) != 0, view, tol);
  WritePolygonSet(*r.outElems, set, *r.targetPolys, overlapped, *lw_wrap);
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares Polys, and
// unique_ptr needs the complete type to delete it.
st_PolygonData::st_PolygonData() = default;
st_PolygonData::~st_PolygonData() = default;
// The cast holds because SetupPolygon stores a NetTool and nothing else here replaces it. The tool
// must not be null.
NetTool& st_PolygonData::Tool() const { return static_cast<NetTool&>(*tool); }

const VectorArray<Vec3<double>, double>& PolygonChain() { return chain; }

int Activate_q_PolygonTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_PolygonData, &SetupPolygon>(version, global, local, kPolygonCallbacks);
}

void DrawPolygon(void* instance, st_LWWireDrawAccess* access) {
  st_PolygonData* r = Rec(instance);
  if (!r || !r->tool) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    // Exactly two points: from the third on, the written polygon itself shows the shape.
    if (chain.count == 2) vp.DRAW_LINE(chain.items[0], chain.items[1], 0);
    NetTool& tool = r->Tool();
    tool.Draw(vp, true, false);
    const bool shift = lw_scene.Obj() && lw_scene->event.IsShift();
    tool.DrawHelpers(vp, shift, PolOpt("ShowDist", 0) != 0, PolOpt("ShowAng", 0) != 0, false,
                     PolOpt("ShowId", 0) != 0, false);
  } catch (...) {
  }
  // Outside the try block, so the drawing is closed even when something above threw.
  SketchDrawEnd(*r);
}

const char* BuildPolygon(void* instance, st_MeshEditOp* op) {
  st_PolygonData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    if (r->tool && r->outElems && r->inElems && r->snap && r->targetPolys) Build(*r, op);
  } catch (...) {
  }
  // Set even when Build was skipped or threw, so the finished build does not leave an update
  // pending.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndPolygon(void* instance, int) {
  st_PolygonData* r = Rec(instance);
  if (!r) return;
  try {
    // Cleared from the dependents down: target polygons and snap data go before the mirrors they
    // were made from.
    if (r->targetPolys) r->targetPolys->Reset();
    if (r->snap) r->snap->ResetGeom();
    if (r->inElems) r->inElems->Reset(true);
    if (r->outElems) r->outElems->Reset(true);
    if (r->tool) r->tool->Reset();
    SketchEndCommon(*r);
  } catch (...) {
    r->testCode = TOOLTEST_UPDATE;
  }
}

// ------------------------------------------------------------------ panel

namespace {

// The row with id 0 ends the table. Ids must match those in kPolygonData, which gives the value
// type behind each control; a switch, for instance, is an iBoolean here and an integer there.
const st_LWXPanelControl kPolygonControls[] = {
    {kSketchCtlColor, "Sketch Color", "iPopChoice"},
    {kPolygonCtlJoin, "Join", "iBoolean"},
    {kPolygonCtlAlign, "Align to view", "iBoolean"},
    {kPolygonCtlDeleteLast, "Delete last", "vButton"},
    {kPolygonCtlPoint, "Point", "integer"},
    {kPolygonCtlPosition, "Position", "distance3"},
    {kPolygonCtlShowDist, "Show Distance", "iBoolean"},
    {kPolygonCtlShowAng, "Show Angle", "iBoolean"},
    {kPolygonCtlShowId, "show point indexes", "iBoolean"},
    {0, nullptr, nullptr},
};

const st_LWXPanelDataDesc kPolygonData[] = {
    {kSketchCtlColor, "Sketch Color", "integer"},
    {kPolygonCtlJoin, "Join", "integer"},
    {kPolygonCtlAlign, "Align to view", "integer"},
    {kPolygonCtlDeleteLast, "Delete last", "integer"},
    {kPolygonCtlPoint, "Point", "integer"},
    {kPolygonCtlPosition, "Position", "distance3"},
    {kPolygonCtlShowDist, "Show Distance", "integer"},
    {kPolygonCtlShowAng, "Show Angle", "integer"},
    {kPolygonCtlShowId, "show point indexes", "integer"},
    {0, nullptr, nullptr},
};

}  // namespace

st_LWXPanel* PanelPolygon(void* instance) {
  st_PolygonData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    // clang-format off
    const LWXPanelHint hints[] = {
        SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kPolygonCtlDeleteLast), SketchHintFn(&BtnPolygonUndoClickFunc),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kSketchCtlColor), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kPolygonCtlDeleteLast), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kPolygonCtlPosition), SketchHintN(0),
        SketchHintN(0),
    };
    // clang-format on
    const SketchPanelDesc desc = {kPolygonControls, kPolygonData, &GetPolP, &SetPolygon, hints,
                                  kPolygonCtlDeleteLast};
    return SketchMakePanel(xpanfPolygon, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

// The result points into the record's getInt or get3, or comes from SketchGetShared. The next get
// may overwrite it, so read it before asking for another control. Null means there is no value to
// show.
void* GetPolP(void* instance, unsigned long cid) {
  st_PolygonData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    bool shared = false;
    void* v = SketchGetShared(*r, cid, shared);
    if (shared) return cid == kSketchCtlColor ? v : nullptr;
    if (const char* name = PolOptName(cid)) {
      r->getInt = PolOpt(name, 0);
      return &r->getInt;
    }
    NetTool& tool = r->Tool();
    if (cid == kPolygonCtlPoint) {
      const int* i = tool.ChainI_MP();
      if (!i) return nullptr;
      r->getInt = *i;
      return &r->getInt;
    }
    if (cid == kPolygonCtlPosition) {
      const Hnd* h = tool.activeHnd.Obj();
      if (!h) return nullptr;
      const double world[3] = {h->pos.x, h->pos.y, h->pos.z};
      const double* plane = tool.ConvHndPosLWtoUCS(world);
      // Copied into the record so that the caller gets the record's own buffer and not the
      // converter's result.
      for (int k = 0; k < 3; ++k) r->get3[k] = plane[k];
      return r->get3;
    }
  } catch (...) {
  }
  return nullptr;
}

// Gives XPSET_NOTHING when the value is refused or the id is unknown; an accepted edit ends in
// SketchSetDone.
int SetPolygon(void* instance, unsigned long cid, void* value) {
  st_PolygonData* r = Rec(instance);
  if (!r || !r->tool) return XPSET_NOTHING;
  try {
    if (cid == kSketchCtlColor) {
      bool shared = false;
      return SketchSetShared(*r, cid, value, shared);
    }
    if (const char* name = PolOptName(cid)) return SetPolOpt(name, value) ? SketchSetDone(*r) : XPSET_NOTHING;
    NetTool& tool = r->Tool();
    if (cid == kPolygonCtlPoint) {
      const int* v = static_cast<const int*>(value);
      if (!v) return XPSET_NOTHING;
      // The index is passed on unchecked. With three points, 7 leaves the active point alone, yet
      // the call still reports an edit.
      tool.ChangeIndex(*v);
      return SketchSetDone(*r);
    }
    if (cid == kPolygonCtlPosition) {
      const double* v = static_cast<const double*>(value);
      // All three coordinates are checked before any conversion, so one NaN or infinity leaves the
      // point where it was.
      if (!v || !std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return XPSET_NOTHING;
      const double* world = tool.ConvHndPosUCStoLW(v);
      tool.ChangePos(Vec3<double>(world[0], world[1], world[2]));
      return SketchSetDone(*r);
    }
  } catch (...) {
  }
  return XPSET_NOTHING;
}

void BtnPolygonUndoClickFunc(st_LWXPanel* panel, int cid) {
  if (!xpanfPolygon || !xpanfPolygon->getData) return;
  try {
    // The click brings only a panel and a control id, so the instance is fetched through the
    // panel's own getData.
    st_PolygonData* r = Rec(xpanfPolygon->getData(panel, static_cast<unsigned long>(cid)));
    if (!r || !r->tool) return;
    r->Tool().DeleteLast();
    // The mesh still holds the polygon with the deleted point; this asks the host for a new build.
    r->testCode = TOOLTEST_UPDATE;
  } catch (...) {
  }
}
