/*
 * Declares the fields, initial values and defaults of eight option records, and computes the merge
 * distance of the join. Each constructor builds its tags from the table of its own class, in table
 * order. CalcThresh reads two of those tags by position and falls back to the fixed distance;
 * CalcThreshMP publishes its result through a static.
 */
#include "options/sets/JoinOpt.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"

namespace {

// Exact equality is meant: the constant is 1e-5f widened to double, and the double literal 1e-5
// would be a different number.
static_assert(JoinOpt::kDefaultThresh == 9.999999747378752e-6);

// The row order must match the enum in JoinOpt, because CalcThresh finds its tags by index:
// ThreshType is row 1 and ThreshCustom row 2.
constexpr FieldDesc kJoinOptFields[] = {
    IntField("MergePnt", 1),
    // 0 "Default", 1 "Custom".
    EnumField<ec_MergeThresh>("ThreshType", 0),
    DblField("ThreshCustom", JoinOpt::kDefaultThresh),
    IntField("JoinCur", 1),
    IntField("MergeCurSeg", 1),
    IntField("IntCur", 1),
    IntField("JoinSur", 1),
    IntField("MergeSur", 1),
};

constexpr FieldDesc kExplodeOptFields[] = {
    IntField("ExplCur", 1),
    EnumField<ec_ExplCurTo>("ExplCurTo", 0),
    IntField("ExplSur", 1),
};

constexpr FieldDesc kTopologyOptFields[] = {
    EnumField<ec_TopoSelMode>("Mode", 0),
    IntField("ShowElemI", 0).NoDefault(),
    IntField("ShowEdgI", 0).NoDefault(),
    IntField("ShowPntI", 0).NoDefault(),
};

constexpr FieldDesc kPatchOptFields[] = {
    IntField("Closed", 0),
    // 0 "Manual", 1 "Automatic".
    EnumField<ec_UvMode>("Mode", 0),
    IntField("CurSeg", 1),
    IntField("SurfEdg", 1),
    IntField("OpenEdg", 0),
    IntField("RemCur", 0),
    IntField("ShowIndex", 1),
    IntField("ShowOrient", 1),
};

constexpr FieldDesc kFlatPatchOptFields[] = {
    IntField("Holes", 0),
    // The principal view of the patch plane: 1 "Top".
    IntField("Axis", 1),
    IntField("ShowIndex", 1),
    IntField("RemCur", 0),
};

constexpr FieldDesc kTerPatchOptFields[] = {
    // 0 "Points", 1 "Objects".
    EnumField<ec_TerProjMode>("Mode", 1),
    IntField("CountU", 3),
    IntField("CountV", 3),
    IntField("ShowPnt", 0),
    IntField("ShowIso", 0),
};

constexpr FieldDesc kSoftOptFields[] = {
    IntField("ResetWght", 1),
    IntField("ShowNorm", 1),
    IntField("ShowTan", 1),
    IntField("ShowWght", 0),
};

constexpr FieldDesc kQuadsPatchOptFields[] = {
    IntField("ShowQuadGSur", 1),
};

}  // namespace

constinit const FieldTable JoinOpt::kFields{nullptr, kJoinOptFields};
constinit const FieldTable ExplodeOpt::kFields{nullptr, kExplodeOptFields};
constinit const FieldTable TopologyOpt::kFields{nullptr, kTopologyOptFields};
constinit const FieldTable PatchOpt::kFields{nullptr, kPatchOptFields};
constinit const FieldTable FlatPatchOpt::kFields{nullptr, kFlatPatchOptFields};
constinit const FieldTable TerPatchOpt::kFields{nullptr, kTerPatchOptFields};
constinit const FieldTable SoftOpt::kFields{nullptr, kSoftOptFields};
constinit const FieldTable QuadsPatchOpt::kFields{nullptr, kQuadsPatchOptFields};

ZARVO_CELL_CREATE(JoinOpt)
ZARVO_CELL_CREATE(ExplodeOpt)
ZARVO_CELL_CREATE(TopologyOpt)
ZARVO_CELL_CREATE(PatchOpt)
ZARVO_CELL_CREATE(FlatPatchOpt)
ZARVO_CELL_CREATE(TerPatchOpt)
ZARVO_CELL_CREATE(SoftOpt)
ZARVO_CELL_CREATE(QuadsPatchOpt)

JoinOpt::JoinOpt() { AllocTagsOf(kFields); }
ExplodeOpt::ExplodeOpt() { AllocTagsOf(kFields); }
TopologyOpt::TopologyOpt() { AllocTagsOf(kFields); }
PatchOpt::PatchOpt() { AllocTagsOf(kFields); }
FlatPatchOpt::FlatPatchOpt() { AllocTagsOf(kFields); }
TerPatchOpt::TerPatchOpt() { AllocTagsOf(kFields); }
SoftOpt::SoftOpt() { AllocTagsOf(kFields); }
QuadsPatchOpt::QuadsPatchOpt() { AllocTagsOf(kFields); }

double JoinOpt::CalcThresh() const {
  const BTag* type = TagAt(kThreshType);
  // The null and IsTag tests must come before the cast to Tag. A missing type counts as "Default",
  // and any non-zero number as custom, so 5 acts like 1.
  if (!type || !type->IsTag() || static_cast<const Tag*>(type)->Int() == 0) return kDefaultThresh;
  const BTag* custom = TagAt(kThreshCustom);
  // Both a missing tag and a value that is no DblCell end as a null c, which leads to the fixed
  // distance.
  const auto* c = custom ? dynamic_cast<const DblCell*>(custom->Get()) : nullptr;
  // With type 1, a custom value of 0.5 is returned as it is, while 0 or -1 falls through to
  // kDefaultThresh.
  if (c && c->value > 0) return c->value;
  return kDefaultThresh;
}

double* JoinOpt::CalcThreshMP() const {
  static double thresh = kDefaultThresh;
  // Recomputed at each call, so the static's initial value is never seen by a caller. Writing
  // through the pointer changes this copy, not the option.
  thresh = CalcThresh();
  return &thresh;
}
