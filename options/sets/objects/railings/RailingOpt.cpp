#include "options/sets/objects/railings/RailingOpt.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/text/DynamicString.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(RailingOpt)
ZARVO_CELL_CREATE(PopupRailingObjOpt)

namespace {

// Heights are above the chain; drifts are added to the heights and ends
// they name. Profiles: 0 None, 1 Curve, 2 Rect, 3 Circ.
constexpr FieldDesc kRailingOptFields[] = {
    // Polygon sides per surface segment of the railing objects.
    IntField("SidesPerSeg", 8),
    DblField<DistCell>("High", 0.9),
    DblField<DistCell>("Low", 0.0),
    // Sideways, positive to the right of the direction of travel.
    DblField<DistCell>("Offset", 0.0),
    EnumField<ec_RailProfile>("RailProfile", 3),
    DblField<DistCell>("RailSize", 0.04),
    DblField<DistCell>("RailExtend", 0.1),
    EnumField<ec_RailProfile>("SubRailProfile", 0),
    DblField<DistCell>("SubRailSize", 0.03),
    DblField<DistCell>("SubRailExtend", 0.0),
    DblField<DistCell>("SubRailHighDrift", 0.0),
    DblField<DistCell>("SubRailLowDrift", 0.3),
    IntField("SubRailCount", 1),
    EnumField<ec_RailProfile>("Post", 0),
    IntField("PostLShape", 0),
    IntField("PostStep", 0),
    DblField<DistCell>("PostSize", 0.05),
    // 0 Segment Ends, 1 Corner Ends, 2 Rail Ends.
    EnumField<ec_RailPostPlace>("PostPlace", 0),
    EnumField<ec_RailProfile>("SubPost", 0),
    IntField("SubPostLShape", 0),
    IntField("SubPostStep", 0),
    DblField<DistCell>("SubPostSize", 0.03),
    // 0 Inside Segments, 1 Inside Corners, 2 Inside Rail, 3 Along
    // Segments, 4 Along Corners, 5 Along Rail.
    EnumField<ec_RailSubPostPlace>("SubPostPlace", 0),
    DblField<DistCell>("SubPostHighDrift", 0.0),
    DblField<DistCell>("SubPostLowDrift", 0.0),
    DblField<DistCell>("SubPostStartEndDrift", 0.0),
    // 0 Absolute (by distance), 1 Relative (by count).
    EnumField<ec_RailSubPostDiv>("SubPostDivide", 1),
    DblField<DistCell>("SubPostDistance", 0.1),
    IntField("SubPostCount", 3),
    IntField("Fill", 0),
    DblField<DistCell>("FillThickness", 0.01),
    // 0 Along Segment, 1 Along Rail, 2 Between Posts, 3 Between Sub-Posts,
    // 4 Between Posts & Sub-Posts.
    EnumField<ec_RailFillingH>("FillH", 2),
    // 0 Low To High, 1 Between Sub-Rail.
    EnumField<ec_RailFillingV>("FillV", 0),
    DblField<DistCell>("FillHighDrift", -0.02),
    DblField<DistCell>("FillLowDrift", 0.02),
    DblField<DistCell>("FillStartEndDrift", 0.02),
};

}  // namespace

constinit const FieldTable RailingOpt::kFields{nullptr, kRailingOptFields};

RailingOpt::RailingOpt() { AllocTagsOf(kFields); }

double RailingOpt::DistAt(int index) const {
  const BTag* t = TagAt(index);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

int RailingOpt::IntAt(int index) const { return TagIntOf(TagAt(index)); }

bool RailingOpt::PopupIniName(DynamicString<char>& text) const {
  text.AddString("Railing");
  return true;
}
