/*
 * Turns the points of a chain tool into a rail curve and hands it, with its flat twin, to the base
 * class, which places the copies. The constructor links the option cells and ties the chain's
 * points to the mode tag. Refresh brings edited tags to usable values before the base refresh, and
 * AllocClone runs the base step, rebuilds railCurs and then places copies along it. Draw shows the
 * railCurs left by the last build and does not rebuild it.
 */
#include "objects/clone/LineCloneObj.h"

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/Cur.h"
#include "objects/primitives/PipeObj.h"
#include "options/Opt.h"
#include "options/sets/tools/clone/CloneRailOpt.h"
#include "options/sets/tools/clone/LineCloneOpt.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/NetTool.h"
#include "ui/panels/NumPanel.h"

ZARVO_CELL_NO_FACTORY(LineCloneObj)

namespace {

constexpr FieldDesc kLineCloneObjFields[] = {
    SubField<NetTool>("NetT"),
    SubField<LineCloneOpt>("Data"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

Tag* TagOf(const HCell* cell, int index) {
  // A null cell or a tag of another kind ends as null, so lookups can be chained, as in
  // TagOf(Data(), kMode), without testing Data() first. The static_cast relies on the IsTag check.
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

template <class V>
V* ValueOf(const HCell* cell, int index) {
  Tag* t = TagOf(cell, index);
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

// A missing tag reads as 0, which is also a real option value: without a mode tag the rail is
// built as a polyline.
int IntOf(const HCell* cell, int index) {
  const Tag* t = TagOf(cell, index);
  return t ? t->Int() : 0;
}

Tag* OptionTag(const char* name) {
  Opt* opt = g_opt.Obj();
  if (!opt) return nullptr;
  int serial = 0;
  return TagOf(opt, Opt::StatTagFind980(name, serial));
}

}  // namespace

constinit const FieldTable LineCloneObj::kFields{&CloneObj::kFields, kLineCloneObjFields};

LineCloneObj::LineCloneObj(Elements& e, BShapeLibrary* lib) : CloneObj(e, lib) {
  AllocTagsOf(kFields);
  if (Tag* mine = TagOf(this, kData), *o = OptionTag("LineClone"); mine && o) mine->ConnectOptRecur(*o);
  if (Tag* mine = TagOf(this, kRail), *o = OptionTag("CloneRail"); mine && o) mine->ConnectOptRecur(*o);
  NetTool* tool = NetT();
  Tag* mode = TagOf(Data(), kMode);
  if (!tool || !mode) return;
  if (Tag* points = TagOf(tool, NetTool::kPoints)) {
    // A change of the points dirties the mode tag, so the next Refresh applies the value kind
    // again even if the mode number is the same.
    Synapser& s = points->SynapserM();
    s.ShrinkContEmpty();
    s.Add(*mode, 4);
  }
  tool->IniMode(0);
  // Column 2, rows 1 to 3; the call takes the row first.
  tool->AddBToolButton(1, 2, BUTSIZE_S, BUTTYPE_CHOICE, 0, "Line", *mode);
  // The fifth argument (0, 1 or 2) has to agree with the mode numbers tested in AllocLineCurs.
  tool->AddBToolButton(2, 2, BUTSIZE_S, BUTTYPE_CHOICE, 1, "Cur", *mode);
  tool->AddBToolButton(3, 2, BUTSIZE_S, BUTTYPE_CHOICE, 2, "Spl", *mode);
}

LineCloneObj::~LineCloneObj() = default;

NetTool* LineCloneObj::NetT() const { return ValueOf<NetTool>(this, kNetT); }
LineCloneOpt* LineCloneObj::Data() const { return ValueOf<LineCloneOpt>(this, kData); }
const BTool* LineCloneObj::Tool() const { return NetT(); }
BTool* LineCloneObj::ToolM() { return NetT(); }
NumPanel* LineCloneObj::PanelM() { return ValueOf<NumPanel>(this, kPan); }

bool LineCloneObj::IsBoundX() const { return IntOf(Rail(), kRailSpacing) == 1; }

bool LineCloneObj::IsGap() const { return IntOf(Rail(), kRailSpacing) == 1 && IntOf(Rail(), kRailPriority) == 1; }

// For options of 0 and 1 this is the exact opposite of IsGap: spacing 1 with priority 0 gives true
// here and false there, 1 with 1 the reverse. A missing Rail reads as 0 and 0, hence true.
bool LineCloneObj::IsCounts() const { return IntOf(Rail(), kRailPriority) == 0 || IntOf(Rail(), kRailSpacing) == 0; }

void LineCloneObj::Refresh() {
  if (!IsDirty()) return;
  if (Tag* count = TagOf(Rail(), kRailCount); count && count->IsDirty()) {
    count->Refresh();
    // Clamped after the tag's own refresh, so the limit acts on the value that refresh leaves: -4
    // becomes 1.
    if (int* p = count->IntM(); p && *p < 1) *p = 1;
  }
  if (Tag* mode = TagOf(Data(), kMode); mode && mode->IsDirty()) {
    mode->Refresh();
    // Weights for a NURBS rail; a polyline or a spline takes no values.
    if (NetTool* tool = NetT()) PipeApplyValueKind(*tool, mode->Int() == 1 ? 1 : 0);
  }
  CloneObj::Refresh();
}

int LineCloneObj::Mouse(Scene& scene) {
  NetTool* tool = NetT();
  Tag* mode = TagOf(Data(), kMode);
  if (tool && mode && tool->FirstMousePick(scene, *mode)) return 7;
  return CloneObj::Mouse(scene);
}

void LineCloneObj::AllocLineCurs() {
  // Old curves go first, so a chain that yields no rail leaves none behind from an earlier build.
  ResetRailCurs();
  NetTool* tool = NetT();
  if (!tool) return;
  VectorArray<Vec3<double>, double> pts;
  DynamicArray<double> values;
  const int mode = IntOf(Data(), kMode);
  if (tool->ExportChainCS(pts, &values, nullptr, nullptr) && pts.count >= 2) {
    const bool closed = tool->TagInt(NetTool::kLocked) != 0;
    if (mode == 0) railCurs.AddPolyLine(pts, closed, -1, 1);
    if (mode == 1) railCurs.AddNCur2(pts, &values, 3, closed, -1, 1);
    if (mode == 2) railCurs.AddGICur2(pts, 3, closed, -1, 0);
    // A picked curve's knots, while they fit the one segment rebuilt.
    if (tool->PickKnot.Obj() && mode == 1) {
      Cur* c = railCurs.curs.count == 1 ? railCurs.curs.items[0] : nullptr;
      BaseSegment<double>* seg = c && c->segs.count == 1 ? c->segs.items[0] : nullptr;
      // Knots that are refused, or a rail that is not one single segment, drop the picked vector,
      // so later builds do not try it again. The other modes leave it untouched.
      if (!seg || !seg->SetKnot(*tool->PickKnot)) tool->PickKnot.ResetObj();
    }
  }
  // Runs last so that the twin is made from the rail with its final knots.
  AddFlatTwin();
}

void LineCloneObj::AllocClone(const GObj* scene, double tolerance) {
  CloneObj::AllocClone(scene, tolerance);
  AllocLineCurs();
  CSys<double> toolCs;
  const CloneRailOpt* rail = Rail();
  // Two curves mean that both the rail and its twin were built; the dereferences below depend on
  // it.
  if (railCurs.curs.count != 2 || !rail || !CalcObjCSys(toolCs)) return;
  const auto* end = ValueOf<DblCell>(Data(), kScaleEnd);
  AllocRailClone(*railCurs.curs.items[0], *railCurs.curs.items[1], toolCs, *rail, end ? end->value : 1.0, tolerance);
}

void LineCloneObj::Draw(Viewport& vp, Scene& scene) {
  CloneObj::Draw(vp, scene);
  NetTool* tool = NetT();
  if (!tool) return;
  tool->Draw(vp, true, false);
  tool->DrawHelpers(vp, true, false, false, false, false, false);
  CSys<double> toolCs;
  // The rail is stored in tool coordinates, so it can be drawn only with a valid tool frame. The
  // twin is not drawn.
  if (tool->IsPhased() && railCurs.curs.count == 2 && CalcObjCSys(toolCs) && railCurs.curs.items[0])
    vp.DRAW_CUR(railCurs.curs.items[0]->segs, railCurs.curs.items[0]->closed, toolCs, 1);
}
