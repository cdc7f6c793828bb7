/*
 * Turns a chain of points into a stair and keeps the two in step. The chain tool, the side, the
 * width and the panel are fields of the object; IniObj() links them with the options and hands the
 * same tags to the tool and the panel, so an edit in either place reaches one shared value.
 * Messages change only the chain. Refresh() then does the work: it notes whether the height was
 * edited, clears the geometry and has AllocLineStair() lay out and build the stair. The build may
 * write the height or step height back, which is why the fields are refreshed on both sides of it.
 */
#include "objects/stairs/LineStairObj.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"
#include "foundation/math/VectorArray.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "objects/stairs/Stair.h"
#include "tools/framework/Scene.h"
#include "tools/framework/UcsBut.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(LineStairObj)
ZARVO_CELL_CREATE(LineStairObj_Close)
ZARVO_CELL_CREATE(LineStairObj_DeleteLast)

namespace {

// The order has to match the enum in the class: the base's three fields take indices 0 to 2, so
// "NetT" is 3 and "Pan" is 9.
constexpr FieldDesc kLineStairObjFields[] = {
    SubField<NetTool>("NetT"),
    BoolField("ForceHeight", false).NoDefault(),
    // 0 left, 1 right, 2 centred on the chain.
    EnumField<ec_LRC>("ChainSide", 2),
    DblField<DistCell>("ChainWidth", 0.3),
    IntField("ShowDist", 0),
    IntField("ShowAng", 0),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// Trees up to 5.5103 kept the panel as a cell of the retired panel class
// (read and dropped) and the total height at the top level, which now is
// the chain's "Depth".
constexpr LegacyDesc kLineStairObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
    {DblField<DistCell>("Height", 0.0), 5.5103, 2018.1,
     [](TagPath& p) {
       // The steps are found by field name, which is why their indices are -1.
       p.byName = true;
       p.AddItem(LineStairObj::kCellSKey, -1, 0, "NetT");
       p.AddItem(NetTool::kCellSKey, -1, 0, "Depth");
     }},
};

Tag* PlainTagAt(HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

Tag* FieldNamed(HCell* cell, const char* name) { return cell ? PlainTagAt(cell, cell->FindTag(name)) : nullptr; }

// Gives 0.0 for a missing field or one that holds no number. A missing width therefore reaches the
// layout as 0.0 and is refused there as below the tolerance.
double DblOfTag(const BTag* t) {
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

}  // namespace

constinit const FieldTable LineStairObj::kFields{&StairObj::kFields, kLineStairObjFields, kLineStairObjLegacy};

LineStairObj::LineStairObj() {
  // Has to come first, because Steps() and NetT() both look in the fields it allocates.
  AllocTagsOf(kFields);
  if (StepsOpt* steps = Steps()) steps->toolLink = NetT();
}

LineStairObj::~LineStairObj() = default;

NetTool* LineStairObj::NetT() const {
  BTag* t = TagAt(kNetT);
  return t ? dynamic_cast<NetTool*>(t->GetM()) : nullptr;
}

const BTool* LineStairObj::Tool() const { return NetT(); }
BTool* LineStairObj::ToolM() { return NetT(); }

BoolCell* LineStairObj::ForceHeightCell() const {
  BTag* t = TagAt(kForceHeight);
  return t ? dynamic_cast<BoolCell*>(t->GetM()) : nullptr;
}

NumPanel* LineStairObj::PanelM() {
  BTag* t = TagAt(kPan);
  return t ? dynamic_cast<NumPanel*>(t->GetM()) : nullptr;
}

void LineStairObj::DefaultTags() {
  // Last field first; "ForceHeight" declares no default.
  for (int i = kPan; i >= kNetT; --i) TagDefault(i);
  StairObj::DefaultTags();
}

void LineStairObj::IniObj() {
  StairObj::IniObj();
  Opt* opt = g_opt.Obj();
  int serial = 0;
  Tag* stairsTag = opt ? PlainTagAt(opt, Opt::StatTagFind980("Stairs", serial)) : nullptr;
  HCell* stairs = stairsTag ? dynamic_cast<HCell*>(stairsTag->GetM()) : nullptr;
  // Links a field with the option of the given name. When either is missing, the field just stays
  // unlinked and keeps its own value.
  const auto connect = [&](int field, const char* option) {
    Tag* mine = PlainTagAt(this, field);
    if (Tag* theirs = FieldNamed(stairs, option); mine && theirs) mine->ConnectOptRecur(*theirs);
  };
  connect(kChainSide, "ChainSide");
  connect(kChainWidth, "ChainWidth");
  connect(kShowDist, "ChainShowDist");
  connect(kShowAng, "ChainShowAng");

  StepsOpt* steps = Steps();
  Tag* side = PlainTagAt(this, kChainSide);
  if (NetTool* tool = NetT()) {
    tool->IniMode(1);
    if (Tag* depthType = PlainTagAt(tool, CsTool::kDepthType), *o = FieldNamed(stairs, "HeightType"); depthType && o)
      depthType->ConnectOptRecur(*o);
    if (side) tool->SetSide(*side);
    if (Tag* width = PlainTagAt(this, kChainWidth)) tool->SetWidth(*width);
    if (Tag* snap = FieldNamed(stairs, "Snap"), *depth = PlainTagAt(steps, StepsOpt::kStepDepth); snap && depth)
      tool->SetStepSnap(*snap, *depth, Vec2<int>(1, 0));
    if (Tag* platf = PlainTagAt(steps, StepsOpt::kPlatf)) tool->SetPlatform(*platf);
    if (side) {
      // The numbers 0, 1 and 2 are the values of "ChainSide", and all three buttons work on that
      // one tag, so they act as a single choice.
      tool->AddBToolButton(1, 1, BUTSIZE_S, BUTTYPE_CHOICE, 0, "left", *side);
      tool->AddBToolButton(2, 1, BUTSIZE_S, BUTTYPE_CHOICE, 1, "right", *side);
      tool->AddBToolButton(3, 1, BUTSIZE_S, BUTTYPE_CHOICE, 2, "cent", *side);
    }
  }

  if (NumPanel* panel = PanelM()) {
    // The roots go in before the panel is filled, since the static declaration names its fields by
    // paths that start at these objects.
    panel->AddTagsRootPath(*this, e_RootPathMode_Own);
    if (NetTool* tool = NetT()) {
      panel->AddTagsRootPath(*tool, e_RootPathMode_Own);
      if (Ucs* ucs = tool->WorkUcs()) panel->AddTagsRootPath(*ucs, e_RootPathMode_Own);
    }
    if (steps) panel->AddTagsRootPath(*steps, e_RootPathMode_Own);
    if (opt) panel->AddTagsRootPath(*opt, e_RootPathMode_Shared);
    panel->Ini_DynNumPan_from_StatNumPan(LineStairObj_GetNumPanel());
  }
}

void LineStairObj::Refresh() {
  if (!IsDirty()) return;
  // The mark on the height has to be read before StairObj::Refresh() refreshes the fields, or a
  // typed height would look unedited and the build would overwrite it.
  const NetTool* tool = NetT();
  // Whether the height was edited since the last refresh; set quietly, so
  // the flag itself dirties nothing.
  if (auto* force = ForceHeightCell()) force->value = tool && tool->IsTagDirty(CsTool::kDepth);
  StairObj::Refresh();
  ResetGeom();
  AllocLineStair();
  // The build rewrote the height or the step height: refresh them too.
  StairObj::Refresh();
}

bool LineStairObj::AllocLineStair() {
  NetTool* tool = NetT();
  Tag* stepsTag = PlainTagAt(this, kSteps);
  StepsOpt* def = Steps();
  Tag* depth = tool ? PlainTagAt(tool, CsTool::kDepth) : nullptr;
  const BTag* presetTag = def ? def->TagAt(StepsOpt::kRailPreset) : nullptr;
  const auto* railing = presetTag ? dynamic_cast<const RailingOpt*>(presetTag->Get()) : nullptr;
  // Everything the build needs is checked before any of it starts, so a return here leaves the
  // geometry as empty as ResetGeom() made it.
  if (!tool || !stepsTag || !depth || !railing || !elements) return false;
  const double tol = tool->CalcThresh();
  if (!tool->IsPhased()) return false;
  VectorArray<Vec3<double>, double> pts;
  if (!tool->ExportChainCS(pts, nullptr, nullptr, nullptr)) return false;
  if (tool->TagInt(NetTool::kLocked) != 0) {
    // Taken as a copy, so the point does not depend on the array while Add() extends it. A locked
    // chain of 4 points becomes 5 with the last equal to the first, which gives the fourth side
    // its steps.
    const Vec3<double> first = pts.items[0];
    pts.Add(first, 1);
  }

  Stair stair(*elements, *stepsTag);
  const int side = tool->TagInt(NetTool::kSide);
  const double width = DblOfTag(tool->TagAt(NetTool::kWidth));
  if (!stair.AllocChain(pts, side, width, tool->Depth(), nullptr, tol)) return false;
  const BoolCell* force = ForceHeightCell();
  // The flag picks which number gives way. If the layout has 10 steps of 0.18, an edit of the
  // width sets the height to 1.8; typing a height of 2.0 keeps it and makes each step 0.2.
  stair.BuildStair(force && force->value, *depth, CwAcw_Cw, *railing, tol);
  AddBuilderOutput(stair, tol);
  return true;
}

// Only the chain is edited here; the stair follows at the next Refresh().
SSlave<Cell> LineStairObj::Processing(const Cell& message) {
  if (NetTool* tool = NetT()) {
    if (message.CellSKey() == LineStairObj_DeleteLast::kCellSKey)
      tool->DeleteLast();
    else if (message.CellSKey() == LineStairObj_Close::kCellSKey)
      tool->Close();
  }
  return {};
}

void LineStairObj::Draw(Viewport& vp, Scene& scene) {
  StairObj::Draw(vp, scene);
  NetTool* tool = NetT();
  if (!tool) return;
  tool->DrawHelpers(vp, scene.event.IsShift(), TagIntOf(TagAt(kShowDist)) != 0, TagIntOf(TagAt(kShowAng)) != 0,
                    false, false, true);
}
