/*
 * Turns picks on NURBS corners into zones, hands those corners to the rounding operation at each
 * build, and serves the panel through which the user sets them. A pick reaches AddPickToZones,
 * which keeps a CornZone if the corner turns enough; UpdateMesh later exports the zones and runs
 * RoundCornNurbs on them. Panel entries are written to the "RoundCorn" options or to the tool's
 * zones, and an accepted one calls PanelChanged. The plugin object below is the state shared by
 * the build and the panel callbacks. The last two functions take their ids and options as
 * parameters, so another tool's panel can use them.
 */
#include "tools/nurbs/RoundCornTool.h"

#include <algorithm>
#include <cmath>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/RoundCornNurbs.h"
#include "geometry/surfaces/Element.h"
#include "options/sets/RoundOpt.h"
#include "tools/framework/ValType.h"
#include "tools/nurbs/CornZone.h"
#include "tools/sketch/SketchServer.h"

namespace {

RoundCornTRLwPlugin round_corn_tr_lw_plugin;
using RoundCornTREntries = LwPluginEntries<RoundCornTRLwPlugin, round_corn_tr_lw_plugin>;

// CornTool::kDistValType is kShowHndVal + 1, so this entry has to stay the first one after
// EditTool's own fields.
constexpr FieldDesc kCornToolFields[] = {
    SubField<ValType>("DistValType"),
};

// The fields of "RoundCorn" and of its "Round" options.
enum : int { kOptAngle = 0, kOptRound = 1, kOptShowHnd = 2, kOptShowDim = 3 };

// Filled by position: radius comes before limits here, although the control ids number limits
// (0x8004) before radius (0x8005). The seven ids share one type, so a swapped pair would still
// compile.
constexpr RoundPanelIds kCornIds = {kRoundCornCtlAngle, kRoundCornCtlMode,    kRoundCornCtlBlend,
                                    kRoundCornCtlRadius, kRoundCornCtlLimits,  kRoundCornCtlShowHnd,
                                    kRoundCornCtlShowDim, kOptShowHnd,         kOptShowDim};

RCornOpt* Options() { return LwPluginOpt<RCornOpt>("RoundCorn"); }

HCell* RoundOf(HCell* opt) {
  Tag* t = LwPluginOptTag(opt, kOptRound);
  return t ? dynamic_cast<HCell*>(t->GetM()) : nullptr;
}

// Points into the cell itself, so a reader sees the stored value; null when the field is absent or
// holds something other than a DblCell.
double* DblOf(HCell* o, int field) {
  Tag* t = LwPluginOptTag(o, field);
  auto* d = t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr;
  return d ? &d->value : nullptr;
}

// A missing field counts as off.
bool IntOn(HCell* o, int field) {
  const int* v = LwPanelInt(o, field);
  return v && *v != 0;
}

// The position in the list is the number stored: "Blend" is 2, the value GetRoundPanel tests
// before it shows "Blend Scale".
const char* const kModeChoices[] = {"Fillet", "Chamfer", "Blend", nullptr};
const char* const kLimitsChoices[] = {"Center", "Weighted", nullptr};

const st_LWXPanelControl kCornControls[] = {
    {kRoundCornCtlSelectAll, "Select All <ctrl-LMB>", "vButton"},
    {kRoundCornCtlAngle, "Angle Threshold", "angle"},
    {kRoundCornCtlMode, "Mode", "iChoice"},
    {kRoundCornCtlBlend, "Blend Scale", "percent"},
    {kRoundCornCtlRadius, "Radius-Distance <shift>", "distance"},
    {kRoundCornCtlLimits, "Limits", "iChoice"},
    {kRoundCornCtlShowHnd, "Show Handles", "iBoolean"},
    {kRoundCornCtlShowDim, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};
// The types have to match the pointers GetRoundPanel returns: int for "integer", double for
// "angle", "percent" and "distance".
const st_LWXPanelDataDesc kCornData[] = {
    {kRoundCornCtlSelectAll, "Select All <ctrl-LMB>", "integer"},
    {kRoundCornCtlAngle, "Angle Threshold", "angle"},
    {kRoundCornCtlMode, "Mode", "integer"},
    {kRoundCornCtlBlend, "Blend Scale", "percent"},
    {kRoundCornCtlRadius, "Radius-Distance <shift>", "distance"},
    {kRoundCornCtlLimits, "Limits", "integer"},
    {kRoundCornCtlShowHnd, "Show Handles", "integer"},
    {kRoundCornCtlShowDim, "Show Dimension", "integer"},
    {0, nullptr, nullptr},
};

}  // namespace

// ---------------------------------------------------------------- CornTool

constinit const FieldTable CornTool::kFields{&EditTool::kFields, kCornToolFields};
ZARVO_CELL_CREATE(CornTool)

CornTool::CornTool() { CornTool::AllocTags(); }

// AllocTags goes first because DistValTypeTag dereferences the field without a check.
CornTool::CornTool(Nurbs<double>& n) : EditTool(n) {
  CornTool::AllocTags();
  CornTool::Reset();
  if (auto* vt = dynamic_cast<ValType*>(DistValTypeTag().GetM())) {
    ec_ValAdjust plain;
    *plain.IntM() = 0;
    vt->SetRadiusDirt(plain);
  }
}

// Zones are built from this tool and its "DistValType" tag, so they go here, before the base
// destructor takes the rest of the tool apart.
CornTool::~CornTool() { zones.Reset(); }

void CornTool::AllocTags() { AllocTagsOf(kFields); }

void CornTool::DefaultTags() {
  TagDefault(kDistValType);
  FixDefault();
}

Tag& CornTool::DistValTypeTag() { return *static_cast<Tag*>(TagAt(kDistValType)); }

void CornTool::Refresh() {
  const BTag* f = TagAt(kAngleThresh);
  const Tag* bound = f && f->IsExTag() ? static_cast<const ExTag*>(f)->Bound() : nullptr;
  // IsLinked is tested first, so bound is dereferenced only for a linked field; it is null for one
  // that is no ExTag.
  if (IsLinked(kAngleThresh) && bound->IsDirty()) {
    const double thresh = AngleThresh();
    bool changed = false;
    // Runs downwards because DeleteFast fills the gap with the last zone. With three zones,
    // deleting index 0 moves zone 2 there, and that one has already been tested.
    for (int i = zones.count - 1; i >= 0; --i) {
      const auto* z = dynamic_cast<const CornZone*>(zones.items[i]);
      // A zone turning by exactly the threshold is dropped, matching the strict test in
      // AddPickToZones. Empty slots are passed over.
      if (!z || z->TurnAngle() > thresh) continue;
      zones.DeleteFast(i);
      changed = true;
    }
    if (changed) {
      ZonesChanged();
      CleanUpPickHnd();
    }
  }
  EditTool::Refresh();
}

int CornTool::AddPickToZones(const GeomPick<double>& p, e_Bool&, int pickCount) {
  const Nurbs<double>* n = nurbs.Obj();
  EdgTopo a = CornZone::kNoEdg, b = CornZone::kNoEdg;
  Range<double> ra = CornZone::kEmpty, rb = CornZone::kEmpty;
  if (!n || !CornZone::CalcEtpRangeT(*n, a, b, ra, rb, p)) return -1;
  // Written as a negated "greater than" so that a NaN angle is refused as well.
  if (!(CornZone::CalcTurnAngle(*n, a, b) > AngleThresh())) return -1;
  auto* z = new CornZone(*this, p, DistValTypeTag());
  // The call also advances zones.count, which is why the new zone's index is count - 1 afterwards.
  zones.items = MoveItemToCont(zones.items, zones.count, zones.capacity, static_cast<Zone*>(z), pickCount);
  return zones.count - 1;
}

void CornTool::ExportCorners(Pt0ParamSel<double>& sel) const {
  for (int i = 0; i < zones.count; ++i) {
    const auto* z = dynamic_cast<const CornZone*>(zones.items[i]);
    if (!z || z->edgeB.elem < 0) continue;
    PtParam<double> r;
    r.element = z->edgeB.elem;
    r.island = z->edgeB.ih;
    // A corner is named by the edge that leaves it: between edges 0 and 1 of a square, edgeB is
    // edge 1 and the point is 1.
    r.point = z->edgeB.edg;
    r.aux = 0;
    r.value = z->CornVal();
    sel.list.Add(r, zones.count);
  }
  // Both bounds are inclusive. Picking the corners at points 2 and then 1 of one outline gives
  // records in the order 1, 2, each with its own value.
  if (sel.list.count >= 2) SortArray(sel.list.items, 0, sel.list.count - 1);
}

// ------------------------------------------------------------ Round Corner

st_LWXPanel* RoundCornTRLwPlugin::Panel() {
  // clang-format off
  const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kRoundCornCtlMode), SketchHintP(kModeChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kRoundCornCtlLimits), SketchHintP(kLimitsChoices), SketchHintN(0),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kRoundCornCtlSelectAll), SketchHintFn(&RoundCornTRSelectAllEditToolFnc),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLwPluginSaveToValutCid), SketchHintFn(&RoundCornTRSaveToValutFnc),
      SketchHintN(XPH_DIVIDER), SketchHintN(kRoundCornCtlAngle), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kRoundCornCtlLimits), SketchHintN(0),
      SketchHintN(0),
  };
  // clang-format on
  const SketchPanelDesc desc = {kCornControls, kCornData, &GetRoundCornTR, &SetRoundCornTR, hints, 0};
  panel = SketchMakePanel(xpanel_funcs, static_cast<void*>(this), desc);
  return panel;
}

void RoundCornTRLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  ReadNurbs(op, OPLYR_PRIMARY, true, false);
  RCornOpt* opt = Options();
  // Made once, and only when there is a NURBS to work on; later builds reuse the tool and with it
  // the zones picked so far.
  if (!tool.Obj() && nurbs.Obj()) {
    auto* t = new CornTool(*nurbs);
    // The tool is given the option tags rather than their numbers; Refresh relies on this link to
    // notice a changed threshold.
    if (Tag* a = LwPluginOptTag(opt, kOptAngle)) t->SetAngleThresh(*a);
    if (Tag* h = LwPluginOptTag(opt, kOptShowHnd)) t->SetShowHnd(*h);
    if (Tag* d = LwPluginOptTag(opt, kOptShowDim)) t->SetShowHndVal(*d);
    AdoptTool(t);
  }
  const CornTool* t = tool.Obj();
  Pt0ParamSel<double> sel;
  if (t) t->ExportCorners(sel);
  if (sel.list.count == 0 || !opt) {
    AdoptResult(nullptr);
    return;
  }
  auto* round = new RoundCornNurbs<double>();
  round->tol = kLwPluginTol;
  // The corners, the geometry and the options all go in before Alloc, and the result is written to
  // the layer before the plugin adopts it.
  round->Processing(sel);
  round->Processing(*nurbs);
  round->Processing(*opt);
  round->Alloc();
  LwNurbs::WriteRemove(op, *round);
  AdoptResult(round);
}

int RoundCornTRActivate(int version, GlobalFunc* global, void* local, void* serverData) {
  return RoundCornTREntries::Activate(version, global, local, serverData);
}
void RoundCornTRSelectAllEditToolFnc(st_LWXPanel* panel, int cid) { RoundCornTREntries::SelectAllFnc(panel, cid); }
void RoundCornTRSaveToValutFnc(st_LWXPanel* panel, int cid) { RoundCornTREntries::SaveToValutFnc(panel, cid); }

// Drops found, so an unknown id and a known id without a value both answer null.
void* GetRoundCornTR(void*, unsigned long cid) {
  bool found = false;
  return GetRoundPanel(kCornIds, Options(), round_corn_tr_lw_plugin.tool.Obj(), cid, found);
}

int SetRoundCornTR(void*, unsigned long cid, void* value) {
  const int r = SetRoundPanel(kCornIds, Options(), round_corn_tr_lw_plugin.tool.Obj(), cid, value);
  // Folds the -1 for an unknown id into the same answer as a refused value, and neither asks for a
  // build.
  if (r != XPSET_REDRAW) return XPSET_NOTHING;
  round_corn_tr_lw_plugin.PanelChanged();
  return r;
}

// ------------------------------------------------------ the shared panels

void* GetRoundPanel(const RoundPanelIds& ids, HCell* opt, EditTool* tool, unsigned long cid, bool& found) {
  // Set up front and cleared only when no id matches, so a known id whose value is null still
  // counts as found.
  found = true;
  HCell* round = RoundOf(opt);
  if (cid == ids.angle) return DblOf(opt, kOptAngle);
  if (cid == ids.mode) return LwPanelInt(round, RoundOpt::kMode);
  if (cid == ids.limits) return LwPanelInt(round, RoundOpt::kLimits);
  if (cid == ids.blend) {
    const int* mode = LwPanelInt(round, RoundOpt::kMode);
    return mode && *mode == 2 ? DblOf(round, RoundOpt::kBlendScale) : nullptr;
  }
  if (cid == ids.radius) return tool ? tool->ValueP() : nullptr;
  if (cid == ids.showHnd) return LwPanelInt(opt, ids.showHndField);
  if (cid == ids.showDim) return IntOn(opt, ids.showHndField) ? LwPanelInt(opt, ids.showDimField) : nullptr;
  found = false;
  return nullptr;
}

int SetRoundPanel(const RoundPanelIds& ids, HCell* opt, EditTool* tool, unsigned long cid, const void* value) {
  HCell* round = RoundOf(opt);
  // On a NaN or infinite entry out has already been overwritten, so callers must leave when this
  // returns false.
  const auto dbl = [&](double& out) {
    if (!value) return false;
    out = *static_cast<const double*>(value);
    return std::isfinite(out);
  };
  double v = 0;
  if (cid == ids.angle) {
    if (!dbl(v)) return XPSET_NOTHING;
    // The finite check has to come first: std::max(0.0, NaN) yields 0, which would store a bad
    // entry as a valid threshold. An entry of -0.3 becomes 0.
    v = std::max(0.0, v);
    return LwPanelSetDist(opt, kOptAngle, &v);
  }
  // Choices wrap around: with three modes, -1 is stored as 2 and 3 as 0.
  if (cid == ids.mode) return LwPanelSetChoice(round, RoundOpt::kMode, value);
  if (cid == ids.limits) return LwPanelSetChoice(round, RoundOpt::kLimits, value);
  if (cid == ids.blend) return LwPanelSetDist(round, RoundOpt::kBlendScale, value);
  if (cid == ids.radius) {
    if (!dbl(v)) return XPSET_NOTHING;
    // One number goes to all zones, replacing values set one by one; -1 sets them to 0.
    if (tool) tool->SetValues(std::max(0.0, v));
    return XPSET_REDRAW;
  }
  if (cid == ids.showHnd) return LwPanelSetInt(opt, ids.showHndField, value);
  if (cid == ids.showDim) return LwPanelSetInt(opt, ids.showDimField, value);
  // Differs from XPSET_NOTHING so that a caller with further ids of its own can tell an unknown id
  // from a refused value.
  return -1;
}
