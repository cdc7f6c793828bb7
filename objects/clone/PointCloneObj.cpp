/*
 * Places a single copy of the source at the frame of a vector tool, with an optional random turn
 * and scale. IniObj links the options and takes the tool's starting mode from them. Refresh
 * carries later edits over to the tool's mode and handles, and AllocClone reads the ranges, draws
 * the random values and adds the copy after the base step.
 */
#include "objects/clone/PointCloneObj.h"

#include <algorithm>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/Opt.h"
#include "options/sets/tools/clone/PointCloneOpt.h"
#include "tools/clone/BRand.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/Constr.h"
#include "ui/panels/NumPanel.h"

ZARVO_CELL_NO_FACTORY(PointCloneObj)

namespace {

constexpr FieldDesc kPointCloneObjFields[] = {
    SubField<VectorTool>("VecT"),
    SubField<PointCloneOpt>("Data"),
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

// A missing cell reads as 0.0, which AllocClone takes as no random range.
double DblOf(const HCell* cell, int index) {
  const auto* d = ValueOf<DblCell>(cell, index);
  return d ? d->value : 0.0;
}

// A negative range typed in becomes 0.
void RefreshRange(HCell* cell, int index) {
  Tag* t = TagOf(cell, index);
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  if (auto* d = dynamic_cast<DblCell*>(t->GetM())) d->value = std::max(d->value, 0.0);
}

}  // namespace

constinit const FieldTable PointCloneObj::kFields{&CloneObj::kFields, kPointCloneObjFields};

PointCloneObj::PointCloneObj(Elements& e, BShapeLibrary* lib) : CloneObj(e, lib) { AllocTagsOf(kFields); }

PointCloneObj::~PointCloneObj() = default;

VectorTool* PointCloneObj::VecT() const { return ValueOf<VectorTool>(this, kVecT); }
PointCloneOpt* PointCloneObj::Data() const { return ValueOf<PointCloneOpt>(this, kData); }
const BTool* PointCloneObj::Tool() const { return VecT(); }
BTool* PointCloneObj::ToolM() { return VecT(); }
NumPanel* PointCloneObj::PanelM() { return ValueOf<NumPanel>(this, kPan); }

void PointCloneObj::IniObj() {
  CloneObj::IniObj();
  if (Opt* opt = g_opt.Obj()) {
    int serial = 0;
    if (Tag* mine = TagOf(this, kData), *o = TagOf(opt, Opt::StatTagFind980("PointClone", serial)); mine && o)
      mine->ConnectOptRecur(*o);
  }
  // Writes the mode's integer directly, where Refresh goes through ChangeMode. Any non-zero switch
  // gives 1; a missing one gives 0.
  if (VectorTool* tool = VecT())
    if (Tag* mode = TagOf(tool, VectorTool::kMode))
      if (int* p = mode->IntM()) *p = TagOf(Data(), kRotHnd) && TagOf(Data(), kRotHnd)->Int() != 0 ? 1 : 0;
}

void PointCloneObj::Refresh() {
  if (!IsDirty()) return;
  VectorTool* tool = VecT();
  PointCloneOpt* data = Data();
  if (Tag* rotHnd = TagOf(data, kRotHnd); rotHnd && rotHnd->IsDirty()) {
    rotHnd->Refresh();
    if (rotHnd->Int() != 0) {
      if (tool) tool->ChangeMode(1);
      // The range is cleared only when the switch itself has changed, and turning the switch off
      // again does not bring the old range back.
      if (Tag* r = TagOf(data, kRandRot))
        if (auto* d = dynamic_cast<DblCell*>(r->GetDirt())) d->value = 0.0;
    } else if (tool) {
      tool->ChangeMode(0);
    }
  }
  RefreshRange(data, kRandRot);
  RefreshRange(data, kRandScale);
  if (tool) {
    Hnd* pivot = tool->pivotHnd.Obj();
    OriginHnd* origin = tool->originHnd.Obj();
    if (origin && SrcType() == 0) {
      if (pivot) {
        SSlave<Hnd> through;
        through = origin;
        // A new constraint replaces the previous one on each dirty refresh with a scene source.
        pivot->constraint = new PivConstr(through);
      }
      Vec3<double> p;
      // If no source pivot can be computed, the origin handle stays where it is.
      if (CalcSrcPivot(p)) origin->pos = p;
      CloneObj::Refresh();
      // Leaves early because the code below would drop the constraint just set.
      return;
    }
    if (pivot) pivot->constraint.ResetObj();
  }
  CloneObj::Refresh();
}

void PointCloneObj::AllocClone(const GObj* scene, double tolerance) {
  CloneObj::AllocClone(scene, tolerance);
  SrcCloneDat dat;
  // Without a source this returns before any draw, so the random sequence does not advance.
  if (!CalcSrcCloneDat(dat)) return;
  CSys<double> placement;
  const PointCloneOpt* data = Data();
  const double rot = DblOf(data, kRandRot);
  // Maps a unit draw u to [-rot, +rot]: with rot 0.7, u = 0 gives -0.7, 0.5 gives 0 and 1 gives
  // 0.7. The turn is drawn before the scale; swapping them would change the result for a given
  // seed.
  if (rot != 0.0) placement.RotateCSys(2.0 * rot * BRand<double>::Unit() - rot);
  Vec3<double> scale(1, 1, 1);
  const double s = DblOf(data, kRandScale);
  if (s != 0.0) {
    // One draw serves all three axes, so proportions are kept. With s = 0.3, u = 0 gives 0.7, 0.5
    // gives 1.0 and 1 gives 1.3.
    const double f = (1.0 - s) + 2.0 * s * BRand<double>::Unit();
    scale = Vec3<double>(f, f, f);
  }
  // The placement is relative to the object frame and stays the identity without a turn; the
  // tool's position is not part of it.
  AddClone(&placement, &scale, dat, nullptr, tolerance, 1);
}

void PointCloneObj::Draw(Viewport& vp, Scene& scene) {
  CloneObj::Draw(vp, scene);
  VectorTool* tool = VecT();
  if (!tool) return;
  tool->DrawHelpers(vp, false);
  CSys<double> cs;
  // The axes are drawn only when the tool yields a frame.
  if (CalcObjCSys(cs)) vp.DRAW_CSYS(cs, 0, 100);
}
