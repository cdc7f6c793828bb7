/*
 * Builds a road from the layer's selected NURBS through a single plugin object that serves the
 * whole module. The first build reads the curves and makes the offset tool over them; later builds
 * reuse both. Each build that finds zones exports the handle widths, runs them with the curves and
 * the options through RoadNurbs and writes the result. The panel callbacks ignore their instance
 * argument and work on that same object: a set changes an option or the tool, then flags the
 * plugin so that UpdateMesh runs again.
 */
#include "objects/railings/RoadTool.h"

#include <cmath>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/RoadNurbs.h"
#include "host/SketchColors.h"
#include "options/sets/objects/railings/RoadOpt.h"
#include "tools/framework/But.h"
#include "tools/framework/Buttons.h"
#include "tools/framework/OffsetZone.h"
#include "tools/sketch/SketchServer.h"

namespace {

// RoadEntries takes this object as a template argument, so it needs static storage and cannot be
// made per activation.
RoadTRLwPlugin road_tr_lw_plugin;
using RoadEntries = LwPluginEntries<RoadTRLwPlugin, road_tr_lw_plugin>;

RoadOpt* Options() { return LwPluginOpt<RoadOpt>("Road"); }

// Null for a missing option set, a missing field or an entry that is not a Tag. The IsTag test is
// what makes the static_cast valid, and the callers have to expect null.
Tag* FieldTag(HCell* o, int index) {
  BTag* t = o ? o->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// The picks the tool offers: curve segments and surface edges.
constexpr f_SnapMask kRoadPickMask = 0x4410;

const char* const kAxisChoices[] = {"Right", "Top", "Front", "Left", "Bottom", "Back", nullptr};
// Position 1 edits by sketch colour, which is why GetRoadTR shows the colour control only when
// this field is not 0.
const char* const kEditModeChoices[] = {"All", "Sketch Color", nullptr};
const char* const kGeometryChoices[] = {"None", "Curves", "Surface", nullptr};

const st_LWXPanelControl kRoadControls[] = {
    {kRoadCtlSelectAll, "Select All <ctrl-LMB>", "vButton"},
    {kRoadCtlAxis, "Ground Viewport", "iPopChoice"},
    {kRoadCtlEditMode, "Edit Mode", "iChoice"},
    {kRoadCtlSketchColor, "", "iPopChoice"},
    {kRoadCtlGeometry, "Road Geometry", "iChoice"},
    {kRoadCtlWidth, "Width <shift>", "distance"},
    {kRoadCtlLanes, "Road Lanes", "iBoolean"},
    {kRoadCtlLaneCount, "Count", "integer"},
    {kRoadCtlSideLanes, "Road Side Lane", "iBoolean"},
    {kRoadCtlSideWidth, "Width", "distance"},
    {kRoadCtlShowEdges, "Show Edges", "iBoolean"},
    {kRoadCtlShowHandles, "Show Handles", "iBoolean"},
    {kRoadCtlShowDimension, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kRoadData[] = {
    {kRoadCtlSelectAll, "Select All <ctrl-LMB>", "integer"},
    {kRoadCtlAxis, "Ground Viewport", "integer"},
    {kRoadCtlEditMode, "Edit Mode", "integer"},
    {kRoadCtlSketchColor, "", "integer"},
    {kRoadCtlGeometry, "Road Geometry", "integer"},
    {kRoadCtlWidth, "Width <shift>", "distance"},
    {kRoadCtlLanes, "Road Lanes", "integer"},
    {kRoadCtlLaneCount, "Count", "integer"},
    {kRoadCtlSideLanes, "Road Side Lane", "integer"},
    {kRoadCtlSideWidth, "Width", "distance"},
    {kRoadCtlShowEdges, "Show Edges", "integer"},
    {kRoadCtlShowHandles, "Show Handles", "integer"},
    {kRoadCtlShowDimension, "Show Dimension", "integer"},
    {0, nullptr, nullptr},
};

// The present sketch colours of the tool's picks, lowest first.
int PresentColor(const OffsetTool& t, int index) {
  // Bit c of the mask stands for colour c, and seen counts the present colours already passed.
  // With bits 0 and 2 set, index 0 gives colour 0, index 1 gives colour 2 and index 2 gives -1, as
  // does a negative index.
  const std::uint32_t mask = t.CalcSketchColor();
  int seen = 0;
  for (int c = 0; c < kSketchColorCount; ++c) {
    if (!(mask & (1u << c))) continue;
    if (seen++ == index) return c;
  }
  return -1;
}

int SetIntField(RoadOpt* o, int field, const void* value) { return LwPanelSetInt(o, field, value); }

}  // namespace

st_LWXPanel* RoadTRLwPlugin::Panel() {
  // clang-format off
  const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kRoadCtlAxis), SketchHintP(kAxisChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kRoadCtlGeometry), SketchHintP(kGeometryChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kRoadCtlEditMode), SketchHintP(kEditModeChoices), SketchHintN(0),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kRoadCtlSelectAll), SketchHintFn(&RoadTRSelectAllEditToolFnc),
      SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kRoadCtlSketchColor), SketchHintFn(&RoadTR_SketchColorCount),
      SketchHintFn(&RoadTR_SketchColorName),
      SketchHintN(XPH_DIVIDER), SketchHintN(kRoadCtlAxis), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kRoadCtlSketchColor), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kRoadCtlWidth), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kRoadCtlLaneCount), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kRoadCtlSideWidth), SketchHintN(0),
      SketchHintN(0),
  };
  // clang-format on
  const SketchPanelDesc desc = {kRoadControls, kRoadData, &GetRoadTR, &SetRoadTR, hints, 0};
  // The function table and the panel stay in the plugin object because SetRoadTR needs both to
  // refresh the view.
  panel = SketchMakePanel(xpanel_funcs, static_cast<void*>(this), desc);
  return panel;
}

void RoadTRLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  RoadOpt* opt = Options();
  // Read once and then kept: later builds go on from the selection found here, even though their
  // own writes replace the picked curves. The sketch colours are taken while the same edit
  // operation is at hand.
  if (!nurbs.Obj()) {
    ReadNurbs(op, OPLYR_SELECT, true, false);
    if (LwNurbs* n = nurbs.Obj()) n->AllocSketchCol(op, global);
  }
  // The tool is made over *nurbs, so the curves must have been read first. It is kept across
  // builds, and with it the zones and widths the user has set.
  if (!tool.Obj() && nurbs.Obj()) {
    ec_ValRange range;
    if (int* p = range.IntM()) *p = 1;
    auto* t = new OffsetTool(*nurbs, kRoadPickMask, 0, range);
    ButGroup* g = t->buttons.AddGrpM(BUTGRP_TOOL, CAGE_CXY0, CAGE_CXY1, Vec2<int>(0, -30));
    g->Reset();
    // The axis button and the display switches are given the option set's own tags, the same
    // fields the panel reads and writes. A missing field just leaves its control out.
    if (Tag* axis = FieldTag(opt, RoadOpt::kAxis)) g->AddBut(new PAxisBut(*axis, 0, 0));
    if (Tag* f = FieldTag(opt, RoadOpt::kEditAllSketch)) t->SetEditAllSketch(*f);
    if (Tag* f = FieldTag(opt, RoadOpt::kShowZone)) t->SetShowZone(*f);
    if (Tag* f = FieldTag(opt, RoadOpt::kShowHnd)) t->SetShowHnd(*f);
    if (Tag* f = FieldTag(opt, RoadOpt::kShowDim)) t->SetShowHndVal(*f);
    AdoptTool(t);
  }
  // Fetched again because the block above may only now have made the tool. The options are tested
  // here too, since they are dereferenced further down.
  OffsetTool* t = tool.Obj();
  if (!t || t->zones.count == 0 || !opt) {
    AdoptResult(nullptr);
    return;
  }
  RoadEtpParamSel<double> sel;
  // The selection is a fresh local in each build, so the halving below does not pile up: a handle
  // width of 8 gives 4 to each side now and 4 again at the next build.
  t->ExportParamSel(sel.sel);
  // Handles carry full road widths; the road works with half widths.
  for (double& v : sel.sel.params) v *= 0.5;
  auto* road = new RoadNurbs<double>;
  road->tol = kLwPluginTol;
  road->Processing(sel);
  road->Processing(*nurbs);
  road->Processing(*opt);
  // Comes after the tolerance, the widths, the curves and the options have all been put in,
  // because the road is worked out from them.
  road->Alloc();
  // Written while the road is still held here; after that it is handed over as the current result,
  // in place of the one from the build before.
  LwNurbs::WriteRemove(op, *road);
  AdoptResult(road);
}

int RoadTRActivate(int version, GlobalFunc* global, void* local, void*) {
  int r = ACTIVATE_BAD_VERSION;
  try {
    // An exception is answered like a refused version, so the host's table is not filled in that
    // case either.
    r = road_tr_lw_plugin.Activate(version, global);
  } catch (...) {
    return ACTIVATE_BAD_VERSION;
  }
  // A refused version leaves the host's table as it was: nothing of this
  // tool may be called under an interface it does not speak.
  if (r == ACTIVATE_OK) RoadEntries::Fill(static_cast<LWMeshEditTool*>(local));
  return r;
}

void RoadTRSelectAllEditToolFnc(void*, int) {
  try {
    // A click comes here and not through SetRoadTR, which refuses this button's id because it lies
    // below kRoadCtlAxis. Without a tool it does nothing.
    if (OffsetTool* t = road_tr_lw_plugin.tool.Obj()) t->ProcessingAllToZones();
  } catch (...) {
  }
}

int RoadTR_SketchColorCount(void*) {
  const OffsetTool* t = road_tr_lw_plugin.tool.Obj();
  if (!t) return 0;
  int n = 0;
  // Each pass clears the lowest set bit, so the passes count the colours: 0110 becomes 0100, then
  // 0, which gives 2. Bits beyond kSketchColorCount are cut off first, as PresentColor does not
  // look at them and the popup would otherwise have entries without a name.
  for (std::uint32_t m = t->CalcSketchColor() & ((1u << kSketchColorCount) - 1); m; m &= m - 1) ++n;
  return n;
}

const char* RoadTR_SketchColorName(void*, int index) {
  const OffsetTool* t = road_tr_lw_plugin.tool.Obj();
  // Looked up in the tool's present picks at each call, so the names follow the picks. The -1 for
  // no tool or no such colour must not reach the name table.
  const int c = t ? PresentColor(*t, index) : -1;
  return c >= 0 ? sketchCOLORname[c] : nullptr;
}

void* GetRoadTR(void*, unsigned long cid) {
  RoadOpt* o = Options();
  if (!o) return nullptr;
  OffsetTool* t = road_tr_lw_plugin.tool.Obj();
  switch (cid) {
    case kRoadCtlAxis:
      return LwPanelInt(o, RoadOpt::kAxis);
    case kRoadCtlEditMode:
      return LwPanelInt(o, RoadOpt::kEditAllSketch);
    case kRoadCtlSketchColor:
      // The colour and the width live in the tool and not in the options, so both need one. The
      // colour applies only when editing by colour, the width only when some sketch colour is
      // present.
      return t && o->IntAt(RoadOpt::kEditAllSketch) != 0 ? &t->selColor : nullptr;
    case kRoadCtlGeometry:
      return LwPanelInt(o, RoadOpt::kGeomType);
    case kRoadCtlWidth:
      return t && t->CalcSketchColor() != 0 ? t->ValueP() : nullptr;
    case kRoadCtlLanes:
      return LwPanelInt(o, RoadOpt::kLanesBool);
    case kRoadCtlLaneCount:
      // Lane counts and side widths are kept per sketch colour. The index passed here is the one
      // SetRoadTR writes to, so the panel shows the value it changes.
      return t ? o->GetLaneMP(t->CalcSketchColorI(), t->CalcSketchColor()) : nullptr;
    case kRoadCtlSideLanes:
      return LwPanelInt(o, RoadOpt::kSLanesBool);
    case kRoadCtlSideWidth:
      return t ? o->GetSLaneMP(t->CalcSketchColorI(), t->CalcSketchColor()) : nullptr;
    case kRoadCtlShowEdges:
      return LwPanelInt(o, RoadOpt::kShowZone);
    case kRoadCtlShowHandles:
      return LwPanelInt(o, RoadOpt::kShowHnd);
    case kRoadCtlShowDimension:
      // Dimensions belong to the handles, so this control goes away while the handles are hidden.
      return o->IntAt(RoadOpt::kShowHnd) != 0 ? LwPanelInt(o, RoadOpt::kShowDim) : nullptr;
    default:
      return nullptr;
  }
}

int SetRoadTR(void*, unsigned long cid, void* value) {
  RoadOpt* o = Options();
  // The ids form one unbroken run, and this range test relies on it: an id added outside the run
  // would be refused before the switch.
  if (!o || !value || cid < kRoadCtlAxis || cid > kRoadCtlShowDimension) return XPSET_NOTHING;
  RoadTRLwPlugin& p = road_tr_lw_plugin;
  OffsetTool* t = p.tool.Obj();
  // Cases that write their value directly keep this answer and go on to the common end; the option
  // helpers replace it with their own.
  int r = XPSET_REDRAW;
  switch (cid) {
    case kRoadCtlAxis: {
      Tag* f = FieldTag(o, RoadOpt::kAxis);
      int* v = f ? f->IntDirt() : nullptr;
      if (!v) return XPSET_NOTHING;
      // Wrapped into the six entries of kAxisChoices, negatives included: 6 becomes 0, "Right",
      // and -1 becomes 5, "Back".
      const int n = *static_cast<const int*>(value);
      *v = (n % 6 + 6) % 6;
      break;
    }
    case kRoadCtlEditMode:
      r = SetIntField(o, RoadOpt::kEditAllSketch, value);
      if (t) t->Dirty();
      break;
    case kRoadCtlSketchColor:
      if (t) {
        t->selColor = *static_cast<const int*>(value);
        t->Dirty();
      }
      break;
    case kRoadCtlGeometry:
      r = LwPanelSetChoice(o, RoadOpt::kGeomType, value);
      break;
    case kRoadCtlWidth: {
      const double v = *static_cast<const double*>(value);
      if (!std::isfinite(v)) return XPSET_NOTHING;
      // Stored as the full width; the halving happens in UpdateMesh and must not be done here as
      // well.
      if (t) t->SetValues(v);
      break;
    }
    case kRoadCtlLaneCount:
      if (t) o->SetLane(t->CalcSketchColorI(), *static_cast<const int*>(value));
      break;
    case kRoadCtlSideWidth: {
      const double v = *static_cast<const double*>(value);
      // Tested before the tool is looked at, so NaN or an infinity is refused even when there is
      // no tool to take it.
      if (!std::isfinite(v)) return XPSET_NOTHING;
      if (t) o->SetSLane(t->CalcSketchColorI(), v);
      break;
    }
    case kRoadCtlLanes:
      r = SetIntField(o, RoadOpt::kLanesBool, value);
      break;
    case kRoadCtlSideLanes:
      r = SetIntField(o, RoadOpt::kSLanesBool, value);
      break;
    case kRoadCtlShowEdges:
      r = SetIntField(o, RoadOpt::kShowZone, value);
      break;
    case kRoadCtlShowHandles:
      r = SetIntField(o, RoadOpt::kShowHnd, value);
      break;
    case kRoadCtlShowDimension:
      r = SetIntField(o, RoadOpt::kShowDim, value);
      break;
    default:
      return XPSET_NOTHING;
  }
  // A refused set stops here, so it neither refreshes the panel nor brings on a new build.
  if (r == XPSET_NOTHING) return r;
  if (t) t->Refresh();
  // An accepted set can change which controls read null, as hiding the handles does for the
  // dimension, so the panel is asked to read them all again.
  if (p.xpanel_funcs && p.panel && p.xpanel_funcs->viewRefresh) p.xpanel_funcs->viewRefresh(p.panel);
  // The build itself is left to the host: these two marks ask for it, and UpdateMesh then makes
  // the road from the changed options and tool.
  p.dirty = 1;
  p.test_code = TOOLTEST_UPDATE;
  return XPSET_REDRAW;
}
