#include "options/sets/objects/walls/WallObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/text/DynamicString.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"
#include "options/sets/objects/base/OptFields.h"
#include "options/sets/objects/walls/PopupDistSize1D.h"

ZARVO_CELL_CREATE(WallObjOpt)

namespace {

// The legacy surface name buffer: 64 bytes with the terminator.
constexpr int kSurfNameMax = 63;

void SurfName(const WallObjOpt& o, int index, const char* fallback, DynamicString<char>& name) {
  const BTag* t = o.TagAt(index);
  const auto* s = t ? dynamic_cast<const StringCell*>(t->Get()) : nullptr;
  const char* text = s && !s->value.IsEmpty() ? s->value.Text() : fallback;
  int n = 0;
  while (n < kSurfNameMax && text[n]) ++n;
  name.SetString(text, n);
}

constexpr FieldDesc kWallObjOptFields[] = {
    // Non-zero: the faces get the side surfaces.
    IntField("CustSurf", 0),
    StringField("RightSurf").NoDefault(),
    StringField("LeftSurf").NoDefault(),
    // 0 left of the chain, 1 right of it, 2 centred.
    EnumField<ec_LRC>("Side", 2),
    SubField<PopupDistSize1D>("Width"),
    // 0 flat band, 1 extruded wall.
    EnumField<ec_2D3D>("HeightType", 1),
    DblField<DistCell>("Height", 2.5),
    IntField("ShowId", 0),
    IntField("ShowDist", 0),
    IntField("ShowAng", 0),
};

}  // namespace

constinit const FieldTable WallObjOpt::kFields{nullptr, kWallObjOptFields};

WallObjOpt::WallObjOpt() {
  AllocTagsOf(kFields);
  // The height follows the depth of the tool it is linked to.
  SetOptFlag(*this, kHeightType);
  SetOptFlag(*this, kHeight);
}

void WallObjOpt::DefaultTags() {
  HCell::DefaultTags();
  if (HCell* width = SubCellAt(*this, kWidth)) DefaultDblField(*width, 0, 0.2);
}

void WallObjOpt::CalcLeftSurf(DynamicString<char>& name) const { SurfName(*this, kLeftSurf, "Left Wall", name); }
void WallObjOpt::CalcRightSurf(DynamicString<char>& name) const { SurfName(*this, kRightSurf, "Right Wall", name); }
