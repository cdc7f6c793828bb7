/*
 * Runs the edge rounding tool, from its panel to the rounds written into the mesh. UpdateMesh
 * reads the surfaces, makes the OffsetTool from them, then gives the tool's selection and the
 * options to a fresh RoundEdgNurbs, whose result goes to the mesh. The panel callbacks work on the
 * same plugin instance and the same "RoundEdg" options, and an accepted change calls PanelChanged.
 * The order matters: surfaces first, then the tool, then the export of its selection.
 */
#include "tools/nurbs/RoundEdgeTool.h"

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/RoundEdgNurbs.h"
#include "geometry/surfaces/Element.h"
#include "options/sets/RoundOpt.h"
#include "tools/nurbs/RoundCornTool.h"
#include "tools/sketch/SketchServer.h"

namespace {

// The panel callbacks ignore the instance pointer they are given and use this object. It is also a
// template argument below, so it must keep static storage.
RoundEdgeTRLwPlugin round_edge_tr_lw_plugin;
using RoundEdgeTREntries = LwPluginEntries<RoundEdgeTRLwPlugin, round_edge_tr_lw_plugin>;

// The fields of "RoundEdg".
enum : int { kOptAngle = 0, kOptNurbTopo = 2, kOptShowHnd = 3, kOptShowDim = 4, kOptShowIso = 5 };

// Surface and polygon edges; with Ctrl whole surfaces of either kind.
constexpr f_SnapMask kPickMask = 0x4400;
constexpr f_SnapMask kPickMaskCtrl = 0x1080;
// Zone values from 0 to +infinity.
constexpr int kValRangePositive = 1;

// The last two entries are option field indices, 3 and 4, while the others are control ids, so the
// order must match RoundPanelIds. Nurbs Topology and Show Iso Rounds are left out and handled in
// the get and set callbacks below.
constexpr RoundPanelIds kEdgeIds = {kRoundEdgeCtlAngle,   kRoundEdgeCtlMode,   kRoundEdgeCtlBlend,
                                    kRoundEdgeCtlRadius,  kRoundEdgeCtlLimits, kRoundEdgeCtlShowHnd,
                                    kRoundEdgeCtlShowDim, kOptShowHnd,         kOptShowDim};

REdgOpt* Options() { return LwPluginOpt<REdgOpt>("RoundEdg"); }

const char* const kModeChoices[] = {"Fillet", "Chamfer", "Blend", nullptr};
const char* const kLimitsChoices[] = {"Center", "Weighted", nullptr};

const st_LWXPanelControl kEdgeControls[] = {
    {kRoundEdgeCtlSelectAll, "Select All <ctrl-LMB>", "vButton"},
    {kRoundEdgeCtlAngle, "Angle Threshold", "angle"},
    {kRoundEdgeCtlMode, "Mode", "iChoice"},
    {kRoundEdgeCtlRadius, "Radius-Distance <shift>", "distance"},
    {kRoundEdgeCtlBlend, "Blend Scale", "percent"},
    {kRoundEdgeCtlNurbTopo, "Nurbs Topology", "iBoolean"},
    {kRoundEdgeCtlShowHnd, "Show Handles", "iBoolean"},
    {kRoundEdgeCtlShowDim, "Show Dimension", "iBoolean"},
    {kRoundEdgeCtlShowIso, "Show Iso Rounds", "iBoolean"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kEdgeData[] = {
    {kRoundEdgeCtlSelectAll, "Select All <ctrl-LMB>", "integer"},
    {kRoundEdgeCtlAngle, "Angle Threshold", "angle"},
    {kRoundEdgeCtlMode, "Mode", "integer"},
    {kRoundEdgeCtlRadius, "Radius-Distance <shift>", "distance"},
    {kRoundEdgeCtlBlend, "Blend Scale", "percent"},
    {kRoundEdgeCtlNurbTopo, "Nurbs Topology", "integer"},
    {kRoundEdgeCtlShowHnd, "Show Handles", "integer"},
    {kRoundEdgeCtlShowDim, "Show Dimension", "integer"},
    {kRoundEdgeCtlShowIso, "Show Iso Rounds", "integer"},
    {0, nullptr, nullptr},
};

}  // namespace

st_LWXPanel* RoundEdgeTRLwPlugin::Panel() {
  // The "Center" / "Weighted" list goes to "Nurbs Topology" (0x8005), as
  // the panel has always declared it; no control carries "Limits".
  // clang-format off
  const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kRoundEdgeCtlMode), SketchHintP(kModeChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kRoundEdgeCtlNurbTopo), SketchHintP(kLimitsChoices), SketchHintN(0),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kRoundEdgeCtlSelectAll), SketchHintFn(&RoundEdgeTRSelectAllEditToolFnc),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLwPluginSaveToValutCid), SketchHintFn(&RoundEdgeTRSaveToValutFnc),
      SketchHintN(XPH_DIVIDER), SketchHintN(kRoundEdgeCtlAngle), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kRoundEdgeCtlNurbTopo), SketchHintN(0),
      SketchHintN(0),
  };
  // clang-format on
  const SketchPanelDesc desc = {kEdgeControls, kEdgeData, &GetRoundEdgeTR, &SetRoundEdgeTR, hints, 0};
  panel = SketchMakePanel(xpanel_funcs, static_cast<void*>(this), desc);
  return panel;
}

void RoundEdgeTRLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  // While surfaces are held they are not read again, so later builds round them as first read, not
  // the mesh an earlier build produced.
  if (!nurbs.Obj()) {
    ReadNurbs(op, OPLYR_PRIMARY, true, true);
    if (LwNurbs* n = nurbs.Obj())
      for (int i = 0; i < n->elements.count; ++i)
        if (Element<double>* e = n->elements.items[i]) e->QuantizeIso();
  }
  REdgOpt* opt = Options();
  // The tool is constructed from the surfaces, so it waits until they have been read; range must
  // be filled in before the constructor gets it.
  if (!tool.Obj() && nurbs.Obj()) {
    ec_ValRange range;
    *range.IntM() = kValRangePositive;
    auto* t = new OffsetTool(*nurbs, kPickMask, kPickMaskCtrl, range);
    if (Tag* a = LwPluginOptTag(opt, kOptAngle)) t->SetAngleThresh(*a);
    if (Tag* h = LwPluginOptTag(opt, kOptShowHnd)) t->SetShowHnd(*h);
    if (Tag* d = LwPluginOptTag(opt, kOptShowDim)) t->SetShowHndVal(*d);
    AdoptTool(t);
  }
  const OffsetTool* t = tool.Obj();
  EtpParamSel<double> sel;
  if (t) t->ExportParamSel(sel);
  // This also covers a missing tool, since sel then stays empty. The old result is replaced by
  // null before returning, so an earlier round does not outlive its zones.
  if (sel.items.count == 0 || !opt) {
    AdoptResult(nullptr);
    return;
  }
  auto* round = new RoundEdgNurbs<double>();
  round->tol = kLwPluginTol;
  round->Processing(sel);
  // Selection, surfaces and options all go in before Alloc. Dereferencing nurbs relies on the test
  // above: a nonempty sel needs a tool, and the tool is made here from surfaces already read.
  round->Processing(*nurbs);
  round->Processing(*opt);
  round->Alloc();
  LwNurbs::WriteRemove(op, *round);
  AdoptResult(round);
}

int RoundEdgeTRActivate(int version, GlobalFunc* global, void* local, void* serverData) {
  return RoundEdgeTREntries::Activate(version, global, local, serverData);
}
void RoundEdgeTRSelectAllEditToolFnc(st_LWXPanel* panel, int cid) { RoundEdgeTREntries::SelectAllFnc(panel, cid); }
void RoundEdgeTRSaveToValutFnc(st_LWXPanel* panel, int cid) { RoundEdgeTREntries::SaveToValutFnc(panel, cid); }

void* GetRoundEdgeTR(void*, unsigned long cid) {
  REdgOpt* o = Options();
  bool found = false;
  // The found flag tells a shared control whose value is null from an id the shared code does not
  // serve. Id 0x8005, for example, is not in kEdgeIds, so the lookup goes on and ends at option
  // field 2.
  void* v = GetRoundPanel(kEdgeIds, o, round_edge_tr_lw_plugin.tool.Obj(), cid, found);
  if (found) return v;
  if (cid == kRoundEdgeCtlNurbTopo) return LwPanelInt(o, kOptNurbTopo);
  if (cid == kRoundEdgeCtlShowIso) return LwPanelInt(o, kOptShowIso);
  return nullptr;
}

int SetRoundEdgeTR(void*, unsigned long cid, void* value) {
  REdgOpt* o = Options();
  int r = SetRoundPanel(kEdgeIds, o, round_edge_tr_lw_plugin.tool.Obj(), cid, value);
  // A negative result is taken as an id the shared code did not handle. If neither id here
  // matches, r stays negative and is turned into XPSET_NOTHING below, without a call to
  // PanelChanged.
  if (r < 0) {
    if (cid == kRoundEdgeCtlNurbTopo) {
      r = LwPanelSetInt(o, kOptNurbTopo, value);
    } else if (cid == kRoundEdgeCtlShowIso) {
      r = LwPanelSetInt(o, kOptShowIso, value);
    }
  }
  if (r != XPSET_REDRAW) return XPSET_NOTHING;
  round_edge_tr_lw_plugin.PanelChanged();
  return r;
}
