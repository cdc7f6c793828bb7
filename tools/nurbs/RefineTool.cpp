/*
 * Refines the layer's NURBS through two plugins that share one "Refine" option set: one refines
 * every edge adaptively, the other only the edges the user picked. Each build reads the layer,
 * makes the edit tool if there is none yet, runs RefineNurbs, writes its output in place of the
 * input and keeps it as the result. In the edge plugin, picks become RefineZones, each with a row
 * of edges, parameters of knots to insert and indices of knots to remove; ExportRefData flattens
 * them into the work order of the next build. The panel callbacks carry no state of their own and
 * go through the options and the global plugin objects.
 */
#include "tools/nurbs/RefineTool.h"

#include <algorithm>
#include <cmath>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/nurbs/RefineNurbs.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/sets/tools/nurbs/RefineOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/But.h"
#include "tools/sketch/SketchServer.h"

namespace {

// Single global objects, bound to the host entries as template arguments. Panel callbacks ignore
// their instance argument and reach the edge tool through edge_refine_lw_plugin.
RefineLwPlugin refine_lw_plugin;
EdgeRefineLwPlugin edge_refine_lw_plugin;
using RefineEntries = LwPluginEntries<RefineLwPlugin, refine_lw_plugin>;
using EdgeRefineEntries = LwPluginEntries<EdgeRefineLwPlugin, edge_refine_lw_plugin>;

constexpr FieldDesc kRefineToolFields[] = {
    EnumField<ec_RefToolMode>("Mode", 0),
};

// The edit tool's own field count: the base fields RefineTool builds on.
constexpr int kEditToolFieldCount = EditTool::kShowHndVal + 1;

// Without an event (a zone asked outside a stroke) two points coincide
// within the tool tolerance of the operations.
constexpr double kNoEventThresh = kLwPluginTol;

constexpr e_Col kZoneCol = 1;

// Both panels and both builds use this one set, so an angle set in one panel also holds for the
// other. The result can be null, which the builds test for.
RefineOpt* Options() { return LwPluginOpt<RefineOpt>("Refine"); }

// Points into the option's own cell, so the caller sees the stored value; null when the field is
// absent or does not hold a double.
double* DblField(HCell* o, int field) {
  Tag* t = LwPluginOptTag(o, field);
  auto* d = t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr;
  return d ? &d->value : nullptr;
}

// A double control clamped to [lo, hi]; a null or non-finite value stores
// nothing (0).
int SetClamped(HCell* o, int field, const void* value, double lo, double hi) {
  if (!value) return XPSET_NOTHING;
  const double v = *static_cast<const double*>(value);
  // Refused before the clamp, because std::clamp hands a NaN back unchanged. A finite value is
  // pulled to the nearer limit: with limits 0 and 1, a ratio of 1.7 is stored as 1.
  if (!std::isfinite(v)) return XPSET_NOTHING;
  const double c = std::clamp(v, lo, hi);
  return LwPanelSetDist(o, field, &c);
}

// Applies no limits, unlike SetClamped, so a caller must pass an angle that is already in range.
// It also stores whatever "Mode" holds.
void SetAngle(double angle) { LwPanelSetDist(Options(), RefineOpt::kAngle, &angle); }

// Answers -1 when the option can't be read. That equals neither Manual (0) nor Adaptive (1), so
// the controls that depend on a mode stay without a value.
int OptMode(HCell* o) {
  const int* m = LwPanelInt(o, RefineOpt::kMode);
  return m ? *m : -1;
}

// Null for a missing NURBS, for an index out of range and for an empty slot, so callers need a
// single test before they use an element.
const Element<double>* ElemOf(const Nurbs<double>* n, int elem) {
  if (!n || elem < 0 || elem >= n->elements.count) return nullptr;
  return n->elements.items[elem];
}

// The order of the tests matters: ih must be known to be in range before EdgCount(ih) is asked.
bool HasEdg(const Element<double>& el, int ih, int edg) {
  return ih >= 0 && ih < el.IhCount() && edg >= 0 && edg < el.EdgCount(ih);
}

// Reflects a parameter within the segment's range. On a segment from 2 to 5, s = 3 becomes 5 - (3
// - 2) = 4, and mirroring 4 gives 3 again, so the same function converts both ways.
double Mirror(const BaseSegment<double>& S, double s) { return S.EndT() - (s - S.StartT()); }

// The position in the list is the stored value: the code below tests for 0 as Manual and 1 as
// Adaptive.
const char* const kRefModeChoices[] = {"Manual", "Adaptive", nullptr};
// SetEdgeRefine stores the chosen position directly as the tool's mode, so this order has to match
// RefineTool's mode values.
const char* const kToolModeChoices[] = {"Select Edge", "Add Knot", "Remove Knot", nullptr};

// ------------------------------------------------------------- panels

const st_LWXPanelControl kRefineControls[] = {
    {kRefineCtlAngle, "Max Angle", "angle"},
    {kRefineCtlRatio, "Uniform Ratio", "percent"},
    {kRefineCtlLow, "Set Low", "vButton"},
    {kRefineCtlMedium, "Set Medium", "vButton"},
    {kRefineCtlHigh, "Set High", "vButton"},
    {kRefineCtlNormalize, "Normalize Knot(s)", "iBoolean"},
    {kRefineCtlShowIso, "Show Iso Poins", "iBoolean"},
    {kRefineCtlShowCp, "Show Control Points", "iBoolean"},
    {kRefineCtlShowKnotVal, "Show Knot Values", "iBoolean"},
    {0, nullptr, nullptr},
};
// Holds the same ids in the same order as kRefineControls, but names the type of each value
// instead of the widget: a switch shown as "iBoolean" travels as an "integer".
const st_LWXPanelDataDesc kRefineData[] = {
    {kRefineCtlAngle, "Max Angle", "angle"},
    {kRefineCtlRatio, "Uniform Ratio", "percent"},
    {kRefineCtlLow, "Set Low", "vButton"},
    {kRefineCtlMedium, "Set Medium", "vButton"},
    {kRefineCtlHigh, "Set High", "vButton"},
    {kRefineCtlNormalize, "Normalize Knot(s)", "integer"},
    {kRefineCtlShowIso, "Show Iso Poins", "integer"},
    {kRefineCtlShowCp, "Show Control Points", "integer"},
    {kRefineCtlShowKnotVal, "Show Knot Values", "integer"},
    {0, nullptr, nullptr},
};

// The show switches must keep the ids they have in the Refine panel, because GetEdgeRefine and
// SetEdgeRefine pass those ids on to GetRefine and SetRefine.
const st_LWXPanelControl kEdgeRefineControls[] = {
    {kEdgeRefineCtlSelectAll, "Select All <ctrl-LMB>", "vButton"},
    {kEdgeRefineCtlMode, " Mode", "iChoice"},
    {kEdgeRefineCtlToolMode, "Manual Mode", "iChoice"},
    {kEdgeRefineCtlAngle, "Max Angle", "angle"},
    {kEdgeRefineCtlRatio, "Uniform Ratio", "percent"},
    {kEdgeRefineCtlLow, "Set Low", "vButton"},
    {kEdgeRefineCtlMedium, "Set Medium", "vButton"},
    {kEdgeRefineCtlHigh, "Set High", "vButton"},
    {kEdgeRefineCtlShowIso, "Show Iso Poins", "iBoolean"},
    {kEdgeRefineCtlShowCp, "Show Control Points", "iBoolean"},
    {kEdgeRefineCtlShowKnotVal, "Show Knot Values", "iBoolean"},
    {0, nullptr, nullptr},
};
// Pairs with kEdgeRefineControls by id. Both "iChoice" controls travel as an "integer", the
// position in their choice list.
const st_LWXPanelDataDesc kEdgeRefineData[] = {
    {kEdgeRefineCtlSelectAll, "Select All <ctrl-LMB>", "integer"},
    {kEdgeRefineCtlMode, "Mode", "integer"},
    {kEdgeRefineCtlToolMode, "Manual Mode", "integer"},
    {kEdgeRefineCtlAngle, "Max Angle", "angle"},
    {kEdgeRefineCtlRatio, "Uniform Ratio", "percent"},
    {kEdgeRefineCtlLow, "Set Low", "vButton"},
    {kEdgeRefineCtlMedium, "Set Medium", "vButton"},
    {kEdgeRefineCtlHigh, "Set High", "vButton"},
    {kEdgeRefineCtlShowIso, "Show Iso Poins", "integer"},
    {kEdgeRefineCtlShowCp, "Show Control Points", "integer"},
    {kEdgeRefineCtlShowKnotVal, "Show Knot Values", "integer"},
    {0, nullptr, nullptr},
};

}  // namespace

// ------------------------------------------------------------------ Refine

st_LWXPanel* RefineLwPlugin::Panel() {
  // clang-format off
  const LWXPanelHint hints[] = {
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kRefineCtlLow), SketchHintFn(&Btn_RefineSetLevelLow),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kRefineCtlMedium), SketchHintFn(&Btn_RefineSetLevelMedium),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kRefineCtlHigh), SketchHintFn(&Btn_RefineSetLevelHigh),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLwPluginSaveToValutCid), SketchHintFn(&RefineSaveToValutFnc),
      SketchHintN(XPH_DIVIDER), SketchHintN(kRefineCtlHigh), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kRefineCtlNormalize), SketchHintN(0),
      SketchHintN(0),
  };
  // clang-format on
  const SketchPanelDesc desc = {kRefineControls, kRefineData, &GetRefine, &SetRefine, hints, 0};
  // The hints array and desc are locals, so their addresses are valid only until Panel returns.
  panel = SketchMakePanel(xpanel_funcs, static_cast<void*>(this), desc);
  return panel;
}

void RefineLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  ReadNurbs(op, OPLYR_PRIMARY, true, false);
  // The tool is built on *nurbs, so the read has to come first. Later builds keep the tool they
  // find.
  if (!tool.Obj()) AdoptTool(new EditTool(*nurbs));
  const RefineOpt* opt = Options();
  if (!HasElements() || !opt) {
    // With nothing to refine or no options, the earlier result is replaced by none and nothing is
    // written to the layer.
    AdoptResult(nullptr);
    return;
  }
  // No work order: every edge of every element, adaptively, whatever
  // "Mode" holds.
  auto* refine = new RefineNurbs<double>(*nurbs, *opt, kLwPluginTol);
  // Written while refine is still held here; the plugin takes it over only afterwards, as the
  // current result.
  LwNurbs::WriteRemove(op, *refine);
  AdoptResult(refine);
}

int RefineActivate(int version, GlobalFunc* global, void* local, void* serverData) {
  return RefineEntries::Activate(version, global, local, serverData);
}
void RefineSelectAllEditToolFnc(st_LWXPanel* panel, int cid) { RefineEntries::SelectAllFnc(panel, cid); }
void RefineSaveToValutFnc(st_LWXPanel* panel, int cid) { RefineEntries::SaveToValutFnc(panel, cid); }
// The level buttons just store an angle; they neither read nor change the ratio.
void Btn_RefineSetLevelLow(st_LWXPanel*, int) { SetAngle(kRefineAngleLow); }
void Btn_RefineSetLevelMedium(st_LWXPanel*, int) { SetAngle(kRefineAngleMedium); }
void Btn_RefineSetLevelHigh(st_LWXPanel*, int) { SetAngle(kRefineAngleHigh); }

// Ids without a stored value, such as the level buttons, answer null.
void* GetRefine(void*, unsigned long cid) {
  RefineOpt* o = Options();
  switch (cid) {
    case kRefineCtlAngle:
      return DblField(o, RefineOpt::kAngle);
    case kRefineCtlRatio:
      return DblField(o, RefineOpt::kRatio);
    case kRefineCtlShowIso:
      return LwPanelInt(o, RefineOpt::kShowIso);
    case kRefineCtlShowCp:
      return LwPanelInt(o, RefineOpt::kShowCp);
    case kRefineCtlShowKnotVal:
      return LwPanelInt(o, RefineOpt::kShowKnotVal);
    default:
      return nullptr;
  }
}

// The instance argument is not used, which is why SetEdgeRefine can pass null here for the show
// switches. Integers go on as raw pointers, while the two doubles are checked and clamped first.
int SetRefine(void*, unsigned long cid, void* value) {
  RefineOpt* o = Options();
  switch (cid) {
    case kRefineCtlAngle:
      return SetClamped(o, RefineOpt::kAngle, value, kRefineAngleMin, kRefineAngleMax);
    case kRefineCtlRatio:
      return SetClamped(o, RefineOpt::kRatio, value, 0.0, 1.0);
    case kRefineCtlShowIso:
      return LwPanelSetInt(o, RefineOpt::kShowIso, value);
    case kRefineCtlShowCp:
      return LwPanelSetInt(o, RefineOpt::kShowCp, value);
    case kRefineCtlShowKnotVal:
      return LwPanelSetInt(o, RefineOpt::kShowKnotVal, value);
    default:
      return XPSET_NOTHING;
  }
}

// -------------------------------------------------------------- RefineZone

ZARVO_CELL_NO_FACTORY(RefineZone)

RefineZone::RefineZone(EditTool& t) : EdgesZone(t) {}

RefineZone::~RefineZone() = default;

// Gives a zone its one row of edges. A zone that already has edges refuses with -1, so
// AddPickToZones goes on and ends up making a new zone. 0 means the pick was taken.
int RefineZone::AddPick(const GeomPick<double>& p) {
  if (edges.count > 0) return -1;
  const Element<double>* el = ElemOf(NurbsC(), p.ItemI());
  if (p.IsCurSegI()) {
    if (!el || !HasEdg(*el, 0, p.EdgI())) return -1;
    // A curve segment has no row across neighbours: it is stored as a single entry with ih 0 and
    // direction -1, which stands for no direction.
    edges.Add(SurfEdgTopo{p.ItemI(), 0, p.EdgI(), -1}, 1);
    return 0;
  }
  if (!p.IsSurfEdgI() || !el || !HasEdg(*el, p.Ih(), p.EdgI())) return -1;
  // A surface edge is the start of a row that CalcSurEtpRow collects, with direction 1 given to
  // the picked edge. An empty row counts as a refused pick.
  NurbsC()->CalcSurEtpRow(edges, SurfEdgTopo{p.ItemI(), p.Ih(), p.EdgI(), 1});
  return edges.count > 0 ? 0 : -1;
}

// Takes nothing out of the zone: 0 only says that the picked edge is in its row, -1 that it is
// not.
int RefineZone::RemPick(const GeomPick<double>& p) { return FindEdg(p) >= 0 ? 0 : -1; }

void RefineZone::Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) { EdgesZone::Draw(vp, flags, zoneIndex); }

// Checks the stored indices against the present NURBS on each call and answers null when they no
// longer fit, so a zone can outlive the elements it was picked on.
const BaseSegment<double>* RefineZone::EntrySeg(int entry) const {
  if (entry < 0 || entry >= edges.count) return nullptr;
  const SurfEdgTopo& e = edges.items[entry];
  const Element<double>* el = ElemOf(NurbsC(), e.elem);
  if (!el || !HasEdg(*el, e.ih, e.edg)) return nullptr;
  return el->EdgSeg(EdgTopo{e.elem, e.ih, e.edg});
}

// Finds the row entry under a pick and its parameter in the row's direction. On failure entry is
// -1 and t must not be used. For a curve rev is left as the caller set it, so callers preset a
// value that is not e_Rev.
bool RefineZone::CalcPickEtpIOrderKnotT(const GeomPick<double>& p, int& entry, e_FwdRev& rev, double& t) const {
  entry = -1;
  if (!p.IsEdgT() || !std::isfinite(p.EdgT())) return false;
  const int i = FindEdg(p);
  if (i < 0) return false;
  // The layer's NURBS may no longer hold what the zone was made on.
  const BaseSegment<double>* S = EntrySeg(i);
  if (!S) return false;
  entry = i;
  t = p.EdgT();
  if (p.IsCurSegI()) return true;
  // The element can't be null from here on, since EntrySeg has just found it by the same index.
  const SurfEdgTopo& e = edges.items[i];
  const Element<double>* el = ElemOf(NurbsC(), e.elem);
  // An entry runs reversed when its direction in the row differs from its element's orientation.
  // Then a pick at 0.25 on a segment from 0 to 1 gives t = 0.75, and neighbours that run opposite
  // ways share one parameter along the row.
  rev = e.dir != -1 && e.dir != el->Orient() ? e_Rev : e_Fwd;
  if (rev == e_Rev) t = Mirror(*S, t);
  return true;
}

// Turns a row parameter back into the segment's own before evaluating. With rev set, 0.75 on a
// segment from 0 to 1 is read at 0.25, the place that was picked.
Vec3<double> RefineZone::RowPnt(const BaseSegment<double>& S, double s, bool rev) {
  Vec3<double> out;
  S.CalcPnt(out, rev ? Mirror(S, s) : s);
  return out;
}

// Compares axis by axis, not by distance: with a threshold of 0.1, points 0.09 apart on each axis
// coincide although they are about 0.156 apart. During a stroke the threshold comes from the
// event, and a difference equal to it does not count.
bool RefineZone::Coincide(const Vec3<double>& a, const Vec3<double>& b) const {
  const BEvent* ev = tool.strokeEvent.Obj();
  const double h = ev ? ev->CalcSelThresh() : kNoEventThresh;
  return std::fabs(a.x - b.x) < h && std::fabs(a.y - b.y) < h && std::fabs(a.z - b.z) < h;
}

// Adds a pending knot at the pick and answers false if one is already there. Knots are compared by
// their points in space, so the tolerance is a length and not a step in the parameter.
bool RefineZone::InsertKnot(const GeomPick<double>& p) {
  int entry = -1;
  auto rev = static_cast<e_FwdRev>(-1);
  double t = 0;
  if (!CalcPickEtpIOrderKnotT(p, entry, rev, t)) return false;
  const BaseSegment<double>& S = *EntrySeg(entry);
  const bool r = rev == e_Rev;
  const Vec3<double> P = RowPnt(S, t, r);
  if (const BKnot<double>* k = S.Knot(); k && !S.IsLSEG()) {
    const int n = k->count;
    const int d = S.Degree();
    // Covers the knots from the start to the end of the curve's range, both included, so a pick on
    // an end is refused too. For degree 3 and knots 0 0 0 0 .5 1 1 1 1, n is 9 and j runs from 3
    // to 5: 0, .5 and 1.
    for (int j = d; j <= n - d - 1; ++j) {
      Vec3<double> q;
      S.CalcPnt(q, k->items[j]);
      if (Coincide(P, q)) return false;
    }
  }
  // Pending knots are kept in the row's direction, so this entry's own rev is what turns them back
  // onto its segment.
  for (int i = 0; i < knotT.count; ++i)
    if (Coincide(P, RowPnt(S, knotT.items[i], r))) return false;
  knotT.Add(t, 4);
  return true;
}

// Undoes a pending insertion at the pick if there is one; only otherwise does it mark one of the
// segment's own knots for removal. A single call does one of the two, and false means that nothing
// changed.
bool RefineZone::RemoveKnot(const GeomPick<double>& p) {
  int entry = -1;
  auto rev = static_cast<e_FwdRev>(-1);
  double t = 0;
  if (!CalcPickEtpIOrderKnotT(p, entry, rev, t)) return false;
  const BaseSegment<double>& S = *EntrySeg(entry);
  const bool r = rev == e_Rev;
  const Vec3<double> P = RowPnt(S, t, r);
  // The first match ends the call, so the loop never goes on over a list that Delete has just
  // shortened.
  for (int i = 0; i < knotT.count; ++i) {
    if (Coincide(P, RowPnt(S, knotT.items[i], r))) {
      knotT.Delete(i);
      return true;
    }
  }
  const BKnot<double>* k = S.Knot();
  if (!k) return false;
  const int n = k->count;
  const int d = S.Degree();
  // Visits inner knots only, as the end knots must stay. For degree 3 and nine knots, j is just 3
  // and the tested index j + 1 is 4, the one knot between the two clamped ends.
  for (int j = d; j < n - d - 2; ++j) {
    Vec3<double> q;
    S.CalcPnt(q, k->items[j + 1]);
    if (!Coincide(P, q)) continue;
    // Stored as an index in the row's direction. In a reversed entry, index j + 1 becomes n - 1 -
    // (j + 1): with ten knots and j = 3, index 4 is stored as 5.
    const int f = r ? n - j - 2 : j + 1;
    // An index already marked is skipped and the search goes on, so a repeated knot can be taken
    // out copy by copy. With .5 at indices 4 and 5, the first pick marks 4, the second 5, and a
    // third answers false.
    if (std::find(knotI.begin(), knotI.end(), f) != knotI.end()) continue;
    knotI.Add(f, 4);
    return true;
  }
  return false;
}

// -------------------------------------------------------------- RefineTool

constinit const FieldTable RefineTool::kFields{&EditTool::kFields, kRefineToolFields};
ZARVO_CELL_CREATE(RefineTool)

RefineTool::RefineTool() { RefineTool::AllocTags(); }

RefineTool::RefineTool(Nurbs<double>& n) : EditTool(n) {
  RefineTool::AllocTags();
  ButGroup* g = buttons.AddGrpM(BUTGRP_TOOL, CAGE_CXY0, CAGE_CXY1, Vec2<int>(0, -30));
  // The button works on the mode tag itself, so the tags have to be allocated before it is made.
  // Without the tag the group stays without this button.
  if (Tag* m = ModeTag()) g->AddBut(new PopChoiceBut(*m, 0, 0));
}

// Zones keep a reference to this tool, so they are released here, while it is still whole.
RefineTool::~RefineTool() { zones.Reset(); }

void RefineTool::AllocTags() {
  // The base tags must come first, since this class's fields are numbered after them. The count
  // test keeps them from being made again when the EditTool constructor has already done so.
  if (TagCount() < kEditToolFieldCount) AllocTagsOf(EditTool::kFields);
  AllocTagsOf(kFields);
}

void RefineTool::DefaultTags() {
  TagDefault(kMode);
  FixDefault();
}

// Answers null unless the field holds a full Tag, so callers have to test the result before they
// touch the mode.
Tag* RefineTool::ModeTag() const {
  BTag* t = TagAt(kMode);
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// Without a mode tag the answer is -1, which matches no mode, so EditPickInZone then changes
// nothing.
int RefineTool::Mode() const {
  const Tag* t = ModeTag();
  return t ? TagIntOf(t) : -1;
}

// True in just the two modes in which EditPickInZone can change a zone.
bool RefineTool::EditZoneMode() {
  const int m = Mode();
  return m == kAddKnot || m == kRemoveKnot;
}

bool RefineTool::EditPickInZone(const GeomPick<double>& p, int zoneIndex, int phase) {
  // Calls with any other phase change nothing. This matters because the edits are not repeatable:
  // a second RemoveKnot at the same place could mark another copy of the knot.
  if (phase != 0 || zoneIndex < 0 || zoneIndex >= zones.count) return false;
  auto* z = dynamic_cast<RefineZone*>(zones.items[zoneIndex]);
  if (!z) return false;
  switch (Mode()) {
    case kAddKnot:
      return z->InsertKnot(p);
    case kRemoveKnot:
      return z->RemoveKnot(p);
    default:
      return false;
  }
}

// Answers the index of the zone that took the pick, or -1 if none could.
int RefineTool::AddPickToZones(const GeomPick<double>& p, e_Bool&, int pickCount) {
  // Zones that already have a row refuse, so only an empty one can take the pick here.
  for (int i = 0; i < zones.count; ++i)
    if (Zone* z = zones.items[i]; z && z->AddPick(p) >= 0) return i;
  auto* z = new RefineZone(*this);
  if (z->AddPick(p) < 0) {
    // A zone without an edge row would refine nothing.
    delete z;
    return -1;
  }
  // The returned array replaces zones.items, and from here on the list holds the zone. It is the
  // last entry, hence count - 1 as the answer.
  zones.items = MoveItemToCont(zones.items, zones.count, zones.capacity, static_cast<Zone*>(z), pickCount);
  return zones.count - 1;
}

// SetEdgeRefine hides the buttons in Adaptive mode, where the mode they offer has no use.
void RefineTool::ShowButtons(bool shown) {
  for (int i = 0; i < buttons.groups.count; ++i)
    if (ButGroup* g = buttons.groups.items[i]) g->shown = shown;
}

// Flattens the zones into shared arrays, one run per zone, in two passes: the first counts for
// AllocMem, the second fills. Both must skip the same zones, or the totals would not match what is
// added.
void RefineTool::ExportRefData(RefineDataCell<double>& cell) const {
  int runs = 0, edgeCount = 0, knotCount = 0, indexCount = 0;
  for (int i = 0; i < zones.count; ++i) {
    const auto* z = dynamic_cast<const RefineZone*>(zones.items[i]);
    if (!z) continue;
    ++runs;
    edgeCount += z->edges.count;
    knotCount += z->knotT.count;
    indexCount += z->knotI.count;
  }
  cell.AllocMem(runs, edgeCount, knotCount, indexCount);
  for (int i = 0; i < zones.count; ++i) {
    const auto* z = dynamic_cast<const RefineZone*>(zones.items[i]);
    if (!z) continue;
    RefineEdg run;
    // The starts are the array lengths before this zone's items go in, so they must be read ahead
    // of the Add calls. If the first zone has 2 edges and 1 knot and the second has 3 and 2, the
    // second run starts at edge 2 with count 3 and at knot 1 with count 2.
    run.first = cell.edges.count;
    run.count = z->edges.count;
    run.knots = Interval(cell.knots.count, z->knotT.count);
    run.knotI = Interval(cell.knotI.count, z->knotI.count);
    for (int k = 0; k < z->edges.count; ++k) cell.edges.Add(z->edges.items[k], edgeCount);
    for (int k = 0; k < z->knotT.count; ++k) cell.knots.Add(z->knotT.items[k], knotCount);
    for (int k = 0; k < z->knotI.count; ++k) cell.knotI.Add(z->knotI.items[k], indexCount);
    cell.runs.Add(run, runs);
  }
}

// ------------------------------------------------------------- Refine Edge

st_LWXPanel* EdgeRefineLwPlugin::Panel() {
  // clang-format off
  const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kEdgeRefineCtlMode), SketchHintP(kRefModeChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kEdgeRefineCtlToolMode), SketchHintP(kToolModeChoices), SketchHintN(0),
      SketchHintN(XPH_ORIENT), SketchHintN(kEdgeRefineCtlToolMode), SketchHintN(1),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kEdgeRefineCtlSelectAll), SketchHintFn(&EdgeRefineSelectAllEditToolFnc),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kEdgeRefineCtlLow), SketchHintFn(&Btn_EdgRefineSetLevelLow),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kEdgeRefineCtlMedium), SketchHintFn(&Btn_EdgRefineSetLevelMedium),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kEdgeRefineCtlHigh), SketchHintFn(&Btn_EdgRefineSetLevelHigh),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kLwPluginSaveToValutCid), SketchHintFn(&EdgeRefineSaveToValutFnc),
      SketchHintN(XPH_DIVIDER), SketchHintN(kEdgeRefineCtlSelectAll), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kEdgeRefineCtlMode), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kEdgeRefineCtlToolMode), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kEdgeRefineCtlHigh), SketchHintN(0),
      SketchHintN(0),
  };
  // clang-format on
  const SketchPanelDesc desc = {kEdgeRefineControls, kEdgeRefineData, &GetEdgeRefine, &SetEdgeRefine, hints, 0};
  panel = SketchMakePanel(xpanel_funcs, static_cast<void*>(this), desc);
  return panel;
}

void EdgeRefineLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  ReadNurbs(op, OPLYR_PRIMARY, true, true);
  // A tool made here has no zones yet, so this build ends below without writing; refinement starts
  // with a build that follows a pick.
  if (!tool.Obj()) AdoptTool(new RefineTool(*nurbs));
  RefineOpt* opt = Options();
  const RefineTool* t = tool.Obj();
  bool zoned = false;
  // Stops at the first zone found; a list of empty slots counts as no zones.
  for (int i = 0; t && i < t->zones.count && !zoned; ++i) zoned = t->zones.items[i] != nullptr;
  if (!zoned || !opt) {
    AdoptResult(nullptr);
    return;
  }
  RefineDataCell<double> data;
  t->ExportRefData(data);
  // Fed step by step, because this run also takes the zones' work order, which the Refine build
  // does without. Alloc comes last, once the tolerance and all three inputs are in.
  auto* refine = new RefineNurbs<double>();
  refine->tol = kLwPluginTol;
  refine->Processing(*nurbs);
  refine->Processing(*opt);
  refine->Processing(data);
  refine->Alloc();
  LwNurbs::WriteRemove(op, *refine);
  AdoptResult(refine);
}

int EdgeRefineActivate(int version, GlobalFunc* global, void* local, void* serverData) {
  return EdgeRefineEntries::Activate(version, global, local, serverData);
}
void EdgeRefineSelectAllEditToolFnc(st_LWXPanel* panel, int cid) { EdgeRefineEntries::SelectAllFnc(panel, cid); }
void EdgeRefineSaveToValutFnc(st_LWXPanel* panel, int cid) { EdgeRefineEntries::SaveToValutFnc(panel, cid); }
void Btn_EdgRefineSetLevelLow(st_LWXPanel*, int) { SetAngle(kRefineAngleLow); }
void Btn_EdgRefineSetLevelMedium(st_LWXPanel*, int) { SetAngle(kRefineAngleMedium); }
void Btn_EdgRefineSetLevelHigh(st_LWXPanel*, int) { SetAngle(kRefineAngleHigh); }

// Answers null for controls that the current mode does not use: the tool mode has a value only in
// Manual, angle and ratio only in Adaptive.
void* GetEdgeRefine(void*, unsigned long cid) {
  RefineOpt* o = Options();
  const int mode = OptMode(o);
  switch (cid) {
    case kEdgeRefineCtlMode:
      return LwPanelInt(o, RefineOpt::kMode);
    case kEdgeRefineCtlToolMode: {
      // The tool is null until the first build has made it, so the tool mode has no value before
      // that.
      RefineTool* t = edge_refine_lw_plugin.tool.Obj();
      Tag* m = t && mode == 0 ? t->ModeTag() : nullptr;
      return m ? m->IntM() : nullptr;
    }
    case kEdgeRefineCtlAngle:
      return mode == 1 ? DblField(o, RefineOpt::kAngle) : nullptr;
    case kEdgeRefineCtlRatio:
      return mode == 1 ? DblField(o, RefineOpt::kRatio) : nullptr;
    case kEdgeRefineCtlShowIso:
    case kEdgeRefineCtlShowCp:
    case kEdgeRefineCtlShowKnotVal:
      // The show switches carry the same ids in both panels.
      return GetRefine(nullptr, cid);
    default:
      return nullptr;
  }
}

int SetEdgeRefine(void*, unsigned long cid, void* value) {
  RefineOpt* o = Options();
  const int mode = OptMode(o);
  RefineTool* t = edge_refine_lw_plugin.tool.Obj();
  switch (cid) {
    case kEdgeRefineCtlMode: {
      const int r = LwPanelSetChoice(o, RefineOpt::kMode, value);
      // If the choice was not stored, or there is no tool yet, there are no buttons or tool mode
      // to bring into line.
      if (r != XPSET_REDRAW || !t) return r;
      // Read again on purpose: mode was taken before the new choice was stored and still holds the
      // old one.
      if (OptMode(o) == 1) {
        // Going to Adaptive also drops a knot mode, so EditZoneMode turns false and later picks
        // can't change knots while the choice is hidden.
        if (Tag* m = t->ModeTag(); m && m->IntM()) *m->IntDirt() = RefineTool::kSelectEdge;
        t->ShowButtons(false);
      } else {
        t->ShowButtons(true);
      }
      return XPSET_REDRAW;
    }
    case kEdgeRefineCtlToolMode: {
      if (!value) return XPSET_NOTHING;
      if (t && mode == 0) {
        if (Tag* m = t->ModeTag(); m && m->IntM()) {
          // Wraps any integer into 0 to 2: 4 becomes 1, and -1 becomes 2. The + 3 is needed
          // because % keeps the sign of a negative number in C++.
          const int v = *static_cast<const int*>(value);
          *m->IntDirt() = (v % 3 + 3) % 3;
        }
      }
      // Also the answer when nothing was stored, as in Adaptive mode; only a null value answers
      // XPSET_NOTHING.
      return XPSET_REDRAW;
    }
    case kEdgeRefineCtlAngle:
    case kEdgeRefineCtlRatio: {
      // Tested ahead of the mode, so a null or non-finite value is refused in both. A good value
      // in Manual mode asks for a redraw but is not stored.
      if (!value || !std::isfinite(*static_cast<const double*>(value))) return XPSET_NOTHING;
      if (mode != 1) return XPSET_REDRAW;
      return cid == kEdgeRefineCtlAngle ? SetClamped(o, RefineOpt::kAngle, value, kRefineAngleMin, kRefineAngleMax)
                                        : SetClamped(o, RefineOpt::kRatio, value, 0.0, 1.0);
    }
    case kEdgeRefineCtlShowIso:
    case kEdgeRefineCtlShowCp:
    case kEdgeRefineCtlShowKnotVal:
      return SetRefine(nullptr, cid, value);
    // The buttons do their work in the click functions named in the panel hints; setting them here
    // only asks for a redraw.
    case kEdgeRefineCtlSelectAll:
    case kEdgeRefineCtlLow:
    case kEdgeRefineCtlMedium:
    case kEdgeRefineCtlHigh:
      return XPSET_REDRAW;
    default:
      return XPSET_NOTHING;
  }
}
