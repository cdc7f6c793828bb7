#include "objects/clone/RadialCloneObj.h"

#include <cmath>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/Cur.h"
#include "options/Opt.h"
#include "options/sets/tools/clone/CloneRailOpt.h"
#include "options/sets/tools/clone/RadialCloneOpt.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/AngleTool.h"
#include "ui/panels/NumPanel.h"

ZARVO_CELL_NO_FACTORY(RadialCloneObj)

namespace {

constexpr FieldDesc kRadialCloneObjFields[] = {
    SubField<AngleTool>("AngT"),
    SubField<RadialCloneOpt>("Data"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

Tag* TagOf(const HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

template <class V>
V* ValueOf(const HCell* cell, int index) {
  Tag* t = TagOf(cell, index);
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

int IntOf(const HCell* cell, int index) {
  const Tag* t = TagOf(cell, index);
  return t ? t->Int() : 0;
}

double DblOf(const HCell* cell, int index) {
  const auto* d = ValueOf<DblCell>(cell, index);
  return d ? d->value : 0.0;
}

Tag* OptionTag(const char* name) {
  Opt* opt = g_opt.Obj();
  if (!opt) return nullptr;
  int serial = 0;
  return TagOf(opt, Opt::StatTagFind980(name, serial));
}

}  // namespace

constinit const FieldTable RadialCloneObj::kFields{&CloneObj::kFields, kRadialCloneObjFields};

RadialCloneObj::RadialCloneObj(Elements& e, BShapeLibrary* lib) : CloneObj(e, lib) { AllocTagsOf(kFields); }

RadialCloneObj::~RadialCloneObj() = default;

AngleTool* RadialCloneObj::AngT() const { return ValueOf<AngleTool>(this, kAngT); }
RadialCloneOpt* RadialCloneObj::Data() const { return ValueOf<RadialCloneOpt>(this, kData); }
const BTool* RadialCloneObj::Tool() const { return AngT(); }
BTool* RadialCloneObj::ToolM() { return AngT(); }
NumPanel* RadialCloneObj::PanelM() { return ValueOf<NumPanel>(this, kPan); }

bool RadialCloneObj::IsBoundX() const { return IntOf(Rail(), kRailSpacing) == 1; }

bool RadialCloneObj::IsGap() const { return IntOf(Rail(), kRailSpacing) == 1 && IntOf(Rail(), kRailPriority) == 1; }

bool RadialCloneObj::IsCounts() const {
  return IntOf(Rail(), kRailPriority) == 0 || IntOf(Rail(), kRailSpacing) == 0;
}

void RadialCloneObj::IniObj() {
  CloneObj::IniObj();
  Tag* option = OptionTag("RadialClone");
  if (Tag* mine = TagOf(this, kData); mine && option) mine->ConnectOptRecur(*option);
  if (Tag* mine = TagOf(this, kRail), *o = OptionTag("CloneRail"); mine && o) mine->ConnectOptRecur(*o);
  AngleTool* tool = AngT();
  if (!tool) return;
  if (Tag* mode = TagOf(tool, AngleTool::kMode))
    if (int* p = mode->IntM()) *p = 1;
  auto* options = option ? dynamic_cast<HCell*>(option->GetM()) : nullptr;
  if (Tag* t = TagOf(tool, CsTool::kDepthType), *o = TagOf(options, kDepthType); t && o) t->ConnectOptRecur(*o);
  if (Tag* t = TagOf(tool, CsTool::kDepth), *o = TagOf(options, kDepth); t && o) t->ConnectOptRecur(*o);
}

void RadialCloneObj::Refresh() {
  if (!IsDirty()) return;
  Tag* count = TagOf(Rail(), kRailCount);
  if (count && count->IsDirty()) {
    count->Refresh();
    if (int* p = count->IntM(); p && *p < 1) *p = 1;
  }
  if (AngleTool* tool = AngT()) {
    BTag* seg = tool->TagAt(AngleTool::kSegCount);
    auto* ex = seg && seg->IsExTag() ? static_cast<ExTag*>(seg) : nullptr;
    const bool linked = ex && ex->Bound() && ex->Bound()->Get();
    const int spacing = IntOf(Rail(), kRailSpacing);
    if (spacing != 0 && linked) {
      ex->Unbind();
    } else if (spacing == 0 && !linked && count) {
      tool->SetSegCount(*count);
    }
  }
  CloneObj::Refresh();
}

void RadialCloneObj::AllocRadialCurs() {
  ResetRailCurs();
  AngleTool* tool = AngT();
  const RadialCloneOpt* data = Data();
  if (!tool || !data) return;
  const double r = tool->Radius(), a = tool->Angle();
  const bool rises = tool->TagInt(CsTool::kDepthType) == 1;
  const double h = rises ? tool->Depth() : 0.0;
  // Curs refuses a radius below 1e-10 and an angle whose size is below
  // 1e-10: no rail then.
  if (IntOf(data, kSpiral) == 1) {
    railCurs.AddSpring(r, r * DblOf(data, kRadiusEnd), a, h, -1, 1);
  } else if (rises && tool->Depth() != 0.0) {
    railCurs.AddSpring(r, r, a, h, -1, 1);
  } else {
    railCurs.AddArc(r, a, -1, 1);
  }
  // A refused curve leaves an empty one behind: no rail then.
  if (railCurs.curs.count == 1 && railCurs.curs.items[0] && railCurs.curs.items[0]->segs.count == 0)
    railCurs.curs.Reset();
  AddFlatTwin();
}

void RadialCloneObj::AllocClone(const GObj* scene, double tolerance) {
  CloneObj::AllocClone(scene, tolerance);
  AllocRadialCurs();
  CSys<double> toolCs;
  const CloneRailOpt* rail = Rail();
  if (railCurs.curs.count != 2 || !rail || !CalcObjCSys(toolCs)) return;
  AllocRailClone(*railCurs.curs.items[0], *railCurs.curs.items[1], toolCs, *rail, DblOf(Data(), kScaleEnd),
                 tolerance);
}

void RadialCloneObj::Draw(Viewport& vp, Scene& scene) {
  CloneObj::Draw(vp, scene);
  AngleTool* tool = AngT();
  if (!tool) return;
  tool->Draw(vp, true, false);
  tool->DrawHelpers(vp, false, false);
  CSys<double> toolCs;
  if (railCurs.curs.count == 2 && railCurs.curs.items[0] && CalcObjCSys(toolCs))
    vp.DRAW_CUR(railCurs.curs.items[0]->segs, railCurs.curs.items[0]->closed, toolCs, 1);
}
