#include "objects/stairs/Stair.h"

#include <cmath>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "geometry/mesh/Curs.h"
#include "objects/railings/RailingBuild.h"
#include "options/DistCell.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"

// A stair builder works over its caller's elements: the registry knows the
// class but makes none.
ZARVO_CELL_NO_FACTORY(Stair)

namespace {

constexpr FieldDesc kStairFields[] = {
    ExField("Steps"),
};

}  // namespace

constinit const FieldTable Stair::kFields{&GObj::kFields, kStairFields};

Stair::Stair(Elements& elements, Tag& stepsField) : PrimObj(elements) {
  builderKind = 1;
  AllocTagsOf(kFields);
  SetSteps(stepsField);
}

Stair::~Stair() = default;

void Stair::SetSteps(Tag& stepsField) { RelinkExTag(TagAt(kSteps), stepsField); }

StepsOpt* Stair::Steps() const {
  BTag* t = TagAt(kSteps);
  return t ? dynamic_cast<StepsOpt*>(t->GetM()) : nullptr;
}

void Stair::Reset() {
  lines.Reset();
  lefts.Reset();
  rights.Reset();
  steps.Reset();
}

bool Stair::IsTool2d(const StepsOpt& def) {
  const CsTool* tool = def.ToolCastM<CsTool>();
  return tool && TagIntOf(tool->TagAt(CsTool::kDepthType)) == 0;
}

void Stair::BuildStair(bool force, Tag& height, e_CwAcw orientation, const RailingOpt& railing, double tol) {
  StepsOpt* def = Steps();
  const CSys<double>* frame = cs.Obj();
  auto* rise = dynamic_cast<DblCell*>(height.GetM());
  if (!def || !frame || !rise || !(tol <= def->DblOf(StepsOpt::kStepDepth))) return;
  const double wanted = rise->value;
  const bool forced = force && wanted != 0;
  // A step height that is not a number would become the stair's rise; a
  // forced rise that is not one would become the step height.
  if (forced ? !std::isfinite(wanted) : !std::isfinite(def->DblOf(StepsOpt::kStepHeight))) return;

  AllocCurveSteps(wanted, tol);
  if (IsTool2d(*def)) {
    for (int i = 0; i < steps.count; ++i)
      if (steps.items[i]) steps.items[i]->ExportCurs2D(curs);
    curs.Join(tol);
    return;
  }

  const int n = steps.count;
  if (forced) {
    // With no steps there is nothing to share the rise between: the step
    // height stays as it is.
    if (n > 0) {
      const double stepHeight = wanted / n;
      DistCell value;
      value.value = stepHeight;
      if (DistCell* cell = def->StepHeightDirtSynap()) {
        cell->Copy(value);
        cell->value = stepHeight;
      }
    }
  } else {
    rise->value = n * def->DblOf(StepsOpt::kStepHeight);
    height.Dirty();
  }

  if (Polys* out = polys.Obj())
    Step::ExtrudeToPolys(*out, steps, *def, *frame, std::fabs(def->DblOf(StepsOpt::kStepHeight)), orientation,
                         tol);
  railFault = RailingFault_None;
  if (def->IntOf(StepsOpt::kRail) != 0) {
    railing_detail::Faults faults;
    if (def->IntOf(StepsOpt::kRightRail) != 0) faults.Keep(BuildRail(1, railing, tol));
    if (def->IntOf(StepsOpt::kLeftRail) != 0) faults.Keep(BuildRail(0, railing, tol));
    railFault = faults.first;
  }
  BuildBeam(tol);
}
