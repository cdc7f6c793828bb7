/*
 * Explodes or joins NURBS at picked edges, and provides two frames that only pick. Each build
 * reads the layer into the plugin, makes the edge tool if there is none and, for the two
 * operations, takes the edges of the tool's single zone, constructs the operation on them, writes
 * it through op and keeps it as the preview. Activations and button callbacks forward to
 * LwPluginEntries, instantiated over one file-level plugin object per tool, so tool and picks
 * carry over from build to build. Panel values pass through to the Explode and Join accessors,
 * except for the select-all id, which is answered here.
 */
#include "tools/nurbs/EdgeTools.h"

#include <vector>

#include "cells/Tag.h"
#include "geometry/nurbs/ExplodeNurbs.h"
#include "geometry/nurbs/JoinNurbs.h"
#include "options/sets/JoinOpt.h"
#include "tools/framework/EdgeZone.h"
#include "tools/nurbs/ExplodeTool.h"
#include "tools/nurbs/JoinTool.h"
#include "tools/sketch/SketchServer.h"

namespace {

// Each object is a template argument of its entries alias below, which requires static storage
// duration; they cannot become locals or members.
EdgeExplodeLwPlugin edge_explode_lw_plugin;
EdgeJoinLwPlugin edge_join_lw_plugin;
EdgeReduceLwPlugin edge_reduce_lw_plugin;
EdgeDivideLwPlugin edge_divide_lw_plugin;
using EdgeExplodeEntries = LwPluginEntries<EdgeExplodeLwPlugin, edge_explode_lw_plugin>;
using EdgeJoinEntries = LwPluginEntries<EdgeJoinLwPlugin, edge_join_lw_plugin>;
using EdgeReduceEntries = LwPluginEntries<EdgeReduceLwPlugin, edge_reduce_lw_plugin>;
using EdgeDivideEntries = LwPluginEntries<EdgeDivideLwPlugin, edge_divide_lw_plugin>;

// This id is also the one the click hints name and the get and set functions test, so it has to
// stay the same in all of these places.
const st_LWXPanelControl kSelectAllControl = {kEdgeToolCtlSelectAll, "Select All <ctrl-LMB>", "vButton"};
const st_LWXPanelDataDesc kSelectAllData = {kEdgeToolCtlSelectAll, "Select All <ctrl-LMB>", "integer"};

// The select-all button followed by a panel's lists, each ended as the
// host expects.
template <class E>
std::vector<E> AfterSelectAll(const E& first, const E* rest) {
  // A null rest counts as an empty list. The source's own end entry (cid 0) is not copied; a
  // value-initialised E, whose cid is 0 too, takes its place. With two controls in rest the result
  // has four entries: the button, the two controls and the end.
  std::vector<E> out{first};
  for (; rest && rest->cid != 0; ++rest) out.push_back(*rest);
  out.push_back(E{});
  return out;
}

// The edge tool over the adapter's NURBS, its two switches linked to the
// option fields named cur and sur of o, when the adapter has none yet.
template <class P>
void MakeEdgeTool(P& plugin, HCell* o, const char* cur, const char* sur) {
  // ReadNurbs has to run before this, since the tool is constructed on *plugin.nurbs. Returning
  // when a tool exists keeps its zones, and so the user's picks, across builds.
  if (plugin.tool.Obj() || !plugin.nurbs.Obj()) return;
  auto* t = new EdgeTool(*plugin.nurbs);
  // Without options the tool is still adopted, with its switches left as constructed; the same
  // holds for a single switch whose tag is not found.
  if (EdgeSelect* s = t->Select(); s && o) {
    if (Tag* c = LwPluginOptTag(o, o->FindTag(cur))) s->SetCurEdg(*c);
    if (Tag* v = LwPluginOptTag(o, o->FindTag(sur))) s->SetSurEdg(*v);
  }
  plugin.AdoptTool(t);
}

// The tool's zone when it holds exactly one; null for none or several.
const EdgesZone* OneZone(const EdgeTool* t) {
  if (!t) return nullptr;
  const EdgesZone* one = nullptr;
  for (int i = 0; i < t->zones.count; ++i) {
    const Zone* z = t->zones.items[i];
    if (!z) continue;
    // Any second non-null zone ends the search, whatever its type. Null slots do not count: {null,
    // z} gives z, {z, z2} gives null.
    if (one) return nullptr;
    one = dynamic_cast<const EdgesZone*>(z);
    // Without this return a zone of another type would leave one null, and a later EdgesZone would
    // wrongly pass as the only zone.
    if (!one) return nullptr;
  }
  return one;
}

// Both builds test the returned options for null before using them.
ExplodeOpt* ExplodeOptions() { return LwPluginOpt<ExplodeOpt>("Explode"); }
JoinOpt* JoinOptions() { return LwPluginOpt<JoinOpt>("Join"); }

// The empty panel of the frames without an operation.
const st_LWXPanelControl kNoControls[] = {{0, nullptr, nullptr}};
const st_LWXPanelDataDesc kNoData[] = {{0, nullptr, nullptr}};

st_LWXPanel* EmptyPanel(const st_LWXPanelFuncs*& xpanf, void* self, st_LWXPanelGetFunc* get,
                        st_LWXPanelSetFunc* set) {
  const LWXPanelHint hints[] = {SketchHintN(0)};
  const SketchPanelDesc desc = {kNoControls, kNoData, get, set, hints, 0};
  return SketchMakePanel(xpanf, self, desc);
}

// The frames' build: the layer and the tool once, nothing else.
template <class P>
void FrameUpdate(P& plugin, st_MeshEditOp* op) {
  plugin.ReadNurbs(op, OPLYR_PRIMARY, true, false);
  // No options are linked here, unlike in MakeEdgeTool. Later builds find the tool in place and
  // keep its picks.
  if (!plugin.tool.Obj()) plugin.AdoptTool(new EdgeTool(*plugin.nurbs));
}

}  // namespace

// ------------------------------------------------------------ Explode Edge

st_LWXPanel* EdgeExplodeLwPlugin::Panel() {
  // Built at the first call and static, so the pointers desc takes from data() stay valid after
  // Panel returns.
  static const std::vector<st_LWXPanelControl> controls = AfterSelectAll(kSelectAllControl, ExplodePanelControls());
  static const std::vector<st_LWXPanelDataDesc> data = AfterSelectAll(kSelectAllData, ExplodePanelData());
  static const char* const kExplodeToChoices[] = {"Segments", "Curves", nullptr};
  // clang-format off
  const LWXPanelHint hints[] = {
      SketchHintN(XPH_ORIENT), SketchHintN(kExplodeCtlTo), SketchHintN(1),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kExplodeCtlTo), SketchHintP(kExplodeToChoices), SketchHintN(0),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kEdgeToolCtlSelectAll), SketchHintFn(&EdgeExplodeSelectAllEditToolFnc),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLwPluginSaveToValutCid), SketchHintFn(&EdgeExplodeSaveToValutFnc),
      SketchHintN(XPH_DIVIDER), SketchHintN(kEdgeToolCtlSelectAll), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kExplodeCtlTo), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kExplodeCtlSurfaces), SketchHintN(0),
      SketchHintN(0),
  };
  // clang-format on
  const SketchPanelDesc desc = {controls.data(), data.data(), &GetEdgeExplode, &SetEdgeExplode, hints, 0};
  panel = SketchMakePanel(xpanel_funcs, static_cast<void*>(this), desc);
  return panel;
}

void EdgeExplodeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  ReadNurbs(op, OPLYR_PRIMARY, true, false);
  ExplodeOpt* opt = ExplodeOptions();
  // Must follow ReadNurbs, as without NURBS no tool is made; OneZone then gets a null tool and
  // answers null.
  MakeEdgeTool(*this, opt, "ExplCur", "ExplSur");
  const EdgesZone* zone = OneZone(tool.Obj());
  if (!zone || !opt) {
    // Replaces the result of an earlier build, which would otherwise stay on as the preview once a
    // second zone appears.
    AdoptResult(nullptr);
    return;
  }
  // A zone with an empty edge list still counts as the one zone and gets this far. For two patches
  // sharing an edge, 6 points become 8: each patch ends up with four of its own.
  auto* explode = new ExplodeNurbs<double>(*nurbs, zone->edges, *opt, kLwPluginTol);
  LwNurbs::WriteRemove(op, *explode);
  // The object comes from a plain new and is handed over here, after the write has used it.
  AdoptResult(explode);
}

int EdgeExplodeActivate(int version, GlobalFunc* global, void* local, void* serverData) {
  return EdgeExplodeEntries::Activate(version, global, local, serverData);
}
// Called before a build has made a tool, this changes nothing.
void EdgeExplodeSelectAllEditToolFnc(st_LWXPanel* panel, int cid) { EdgeExplodeEntries::SelectAllFnc(panel, cid); }
void EdgeExplodeSaveToValutFnc(st_LWXPanel* panel, int cid) { EdgeExplodeEntries::SaveToValutFnc(panel, cid); }

void* GetEdgeExplode(void* instance, unsigned long cid) {
  return cid == kEdgeToolCtlSelectAll ? nullptr : GetExplode(instance, cid);
}
int SetEdgeExplode(void* instance, unsigned long cid, void* value) {
  // Select-all stores no value; its action runs through the click hint set up in Panel.
  return cid == kEdgeToolCtlSelectAll ? XPSET_NOTHING : SetExplode(instance, cid, value);
}

// --------------------------------------------------------------- Join Edge

st_LWXPanel* EdgeJoinLwPlugin::Panel() {
  static const std::vector<st_LWXPanelControl> controls = AfterSelectAll(kSelectAllControl, JoinPanelControls());
  static const std::vector<st_LWXPanelDataDesc> data = AfterSelectAll(kSelectAllData, JoinPanelData());
  static const char* const kThresholdChoices[] = {"Default", "Custom", nullptr};
  // clang-format off
  const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kJoinCtlThreshold), SketchHintP(kThresholdChoices), SketchHintN(0),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kEdgeToolCtlSelectAll), SketchHintFn(&EdgeJoinSelectAllEditToolFnc),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLwPluginSaveToValutCid), SketchHintFn(&EdgeJoinSaveToValutFnc),
      SketchHintN(XPH_DIVIDER), SketchHintN(kEdgeToolCtlSelectAll), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kJoinCtlValue), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kJoinCtlIntCur), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kJoinCtlMergeSur), SketchHintN(0),
      SketchHintN(0),
  };
  // clang-format on
  const SketchPanelDesc desc = {controls.data(), data.data(), &GetEdgeJoin, &SetEdgeJoin, hints, 0};
  panel = SketchMakePanel(xpanel_funcs, static_cast<void*>(this), desc);
  return panel;
}

void EdgeJoinLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  ReadNurbs(op, OPLYR_PRIMARY, true, false);
  JoinOpt* opt = JoinOptions();
  // The same order as in Explode Edge: the layer first, then the tool, then its zone.
  MakeEdgeTool(*this, opt, "JoinCur", "JoinSur");
  const EdgesZone* zone = OneZone(tool.Obj());
  if (!zone || !opt) {
    AdoptResult(nullptr);
    return;
  }
  auto* join = new JoinNurbs<double>(*nurbs, zone->edges, *opt);
  // JoinWrite takes the NURBS that were read besides the join, because it removes consumed input
  // as well as writing output. At the shared edge of two separate patches, 8 points become 6: two
  // coincident pairs merge.
  JoinWrite(op, *nurbs, *join);
  AdoptResult(join);
}

int EdgeJoinActivate(int version, GlobalFunc* global, void* local, void* serverData) {
  return EdgeJoinEntries::Activate(version, global, local, serverData);
}
void EdgeJoinSelectAllEditToolFnc(st_LWXPanel* panel, int cid) { EdgeJoinEntries::SelectAllFnc(panel, cid); }
void EdgeJoinSaveToValutFnc(st_LWXPanel* panel, int cid) { EdgeJoinEntries::SaveToValutFnc(panel, cid); }

void* GetEdgeJoin(void* instance, unsigned long cid) {
  // The select-all id is caught first because it is not one of the Join panel's own.
  return cid == kEdgeToolCtlSelectAll ? nullptr : GetJoin(instance, cid);
}
int SetEdgeJoin(void* instance, unsigned long cid, void* value) {
  return cid == kEdgeToolCtlSelectAll ? XPSET_NOTHING : SetJoin(instance, cid, value);
}

// ------------------------------------------------- Edge Reduce, Edge Divide

st_LWXPanel* EdgeReduceLwPlugin::Panel() {
  panel = EmptyPanel(xpanel_funcs, static_cast<void*>(this), &GetEdgeReduce, &SetEdgeReduce);
  return panel;
}
// FrameUpdate never calls AdoptResult, so a frame gets no preview from its build.
void EdgeReduceLwPlugin::UpdateMesh(st_MeshEditOp* op) { FrameUpdate(*this, op); }

st_LWXPanel* EdgeDivideLwPlugin::Panel() {
  panel = EmptyPanel(xpanel_funcs, static_cast<void*>(this), &GetEdgeDivide, &SetEdgeDivide);
  return panel;
}
void EdgeDivideLwPlugin::UpdateMesh(st_MeshEditOp* op) { FrameUpdate(*this, op); }

int EdgeReduceActivate(int version, GlobalFunc* global, void* local, void* serverData) {
  return EdgeReduceEntries::Activate(version, global, local, serverData);
}
void EdgeReduceSelectAllEditToolFnc(st_LWXPanel* panel, int cid) { EdgeReduceEntries::SelectAllFnc(panel, cid); }
void EdgeReduceSaveToValutFnc(st_LWXPanel* panel, int cid) { EdgeReduceEntries::SaveToValutFnc(panel, cid); }
int EdgeDivideActivate(int version, GlobalFunc* global, void* local, void* serverData) {
  return EdgeDivideEntries::Activate(version, global, local, serverData);
}
void EdgeDivideSelectAllEditToolFnc(st_LWXPanel* panel, int cid) { EdgeDivideEntries::SelectAllFnc(panel, cid); }
void EdgeDivideSaveToValutFnc(st_LWXPanel* panel, int cid) { EdgeDivideEntries::SaveToValutFnc(panel, cid); }

void* GetEdgeReduce(void*, unsigned long) { return nullptr; }
// Answers XPSET_REDRAW for the select-all id as well, where the explode and join setters answer
// XPSET_NOTHING. As nothing is stored, a set does not make the tool ask for a new build.
int SetEdgeReduce(void*, unsigned long, void*) { return XPSET_REDRAW; }
void* GetEdgeDivide(void*, unsigned long) { return nullptr; }
int SetEdgeDivide(void*, unsigned long, void*) { return XPSET_REDRAW; }
