/*
 * Defines the field tables of the two test cells and registers their classes. The constructors
 * allocate tags from the tables, so a new cell has its fields at once.
 */
#include "ui/panels/PanelTest_testutil.h"

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/values/ArrayCells.h"
#include "cells/values/EnumCells.h"
#include "cells/values/VectorCells.h"
#include "options/DistCell.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

namespace {

constexpr FieldDesc kSubFields[] = {IntField("A", 0), DblField("B", 0.0)};

// An entry's position is its PanTestField value, from Count at 0 to Pan at 11. A field inserted
// here needs its enumerator at the same place.
constexpr FieldDesc kObjFields[] = {
    IntField("Count", 0),
    BoolField("Flag", false),
    StringField("Name", ""),
    DblField<AngleCell>("Angle", 0.0),
    DblField("Ratio", 0.0),
    EnumField<ec_SetSuggest>("Mode", 0),
    SubField<PanTestSub>("Sub"),
    ExField("Link"),
    ValueField<Cell>("Raw"),
    ValueField<StringContCell>("Names"),
    ValueField<Vec2ICell>("Pair"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

constexpr LegacyDesc kObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
};

}  // namespace

// With constinit the tables are set up at compile time, so they are ready before any static object
// could construct a test cell.
constinit const FieldTable PanTestSub::kFields{nullptr, kSubFields};
constinit const FieldTable PanTestObj::kFields{nullptr, kObjFields, kObjLegacy};

PanTestSub::PanTestSub() { AllocTagsOf(kFields); }
PanTestObj::PanTestObj() { AllocTagsOf(kFields); }

ZARVO_CELL_CREATE(PanTestSub)
ZARVO_CELL_CREATE(PanTestObj)

void RegisterPanelTestCells() {
  static constexpr CellClassDesc kClasses[] = {ZARVO_CELL_DESC(PanTestSub), ZARVO_CELL_DESC(PanTestObj)};
  RegisterCells(kClasses);
}
