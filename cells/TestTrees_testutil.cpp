#include "cells/TestTrees_testutil.h"

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(TestActive)
ZARVO_CELL_CREATE(TestBase)
ZARVO_CELL_CREATE(TestDerived)
ZARVO_CELL_CREATE(TestLeaf)
ZARVO_CELL_CREATE(TestTree)
ZARVO_CELL_CREATE(TestLegacyOnly)

namespace {

constexpr FieldDesc kActiveFields[] = {
    IntField("Active", 0),
};

constexpr FieldDesc kBaseFields[] = {
    IntField("B0", 1),
    DblField("B1", 2.0),
};

constexpr FieldDesc kDerivedFields[] = {
    StringField("D0", "x"),
    BoolField("D1", true),
    EnumField<ec_SetSuggest>("D2", 0),
};

constexpr FieldDesc kLeafFields[] = {
    IntField("A", 0),
    DblField("B", 0.0),
};

constexpr FieldDesc kTreeFields[] = {
    IntField("Active", 0),
    DblField("Ratio", 1.0),
    StringField("Name").NoDefault(),
    BoolField("Flag", false),
    EnumField<ec_SetSuggest>("Mode", 0),
    U64Field("Key", 7),
    FloatField("Weight", 0.5f),
    ValueField<TagPathCell>("Path"),
    SubField<TestLeaf>("Sub"),
    ExField("Link"),
};

constexpr LegacyDesc kTreeLegacy[] = {
    {StringField("ParentName"), 5.5, 0, nullptr},
    {DblField("OldRatio", 0.0), 5.2036, 5.2038,
     [](TagPath& p) {
       p.byName = true;
       p.AddItem(TestTree::kCellSKey, -1, 0, "Ratio");
     }},
    {IntField("OldA", 0), 2018.1, 2018.1,
     [](TagPath& p) {
       p.byName = true;
       p.AddItem(TestTree::kCellSKey, -1, 0, "Sub");
       p.AddItem(0, -1, 0, "A");
     }},
    {IntField("Lost", 0), 5.5, 5.5,
     [](TagPath& p) {
       p.byName = true;
       p.AddItem(TestTree::kCellSKey, -1, 0, "Missing");
     }},
};

constexpr FieldDesc kNoFields[1] = {IntField("Unused", 0)};

constexpr LegacyDesc kLegacyOnly[] = {
    {IntField("A", 0), 5.2036, 0, nullptr}, {IntField("A", 0), 5.5, 0, nullptr},
    {IntField("B", 0), 5.5, 0, nullptr},    {IntField("B", 0), 5.5, 0, nullptr},
    {DblField("A", 0.0), 5.5, 0, nullptr},
};

}  // namespace

constinit const FieldTable TestActive::kFields{nullptr, kActiveFields};
constinit const FieldTable TestBase::kFields{nullptr, kBaseFields};
constinit const FieldTable TestDerived::kFields{&TestBase::kFields, kDerivedFields};
constinit const FieldTable TestLeaf::kFields{nullptr, kLeafFields};
constinit const FieldTable TestTree::kFields{nullptr, kTreeFields, kTreeLegacy};
constinit const FieldTable TestLegacyOnly::kFields{nullptr, kNoFields, 0, kLegacyOnly, 5};

TestActive::TestActive() { AllocTagsOf(kFields); }
TestBase::TestBase() { AllocTagsOf(kFields); }
TestDerived::TestDerived() { AllocTagsOf(kFields); }
TestLeaf::TestLeaf() { AllocTagsOf(kFields); }
TestTree::TestTree() { AllocTagsOf(kFields); }
TestLegacyOnly::TestLegacyOnly() { AllocTagsOf(kFields); }

void StartTestRegistry() {
  static bool started = false;
  if (started) return;
  started = true;
  CellTableStart();
  RegisterCellsOfCells();
  RegisterCellsOfGates();
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(TestActive), ZARVO_CELL_DESC(TestBase), ZARVO_CELL_DESC(TestDerived),
      ZARVO_CELL_DESC(TestLeaf),   ZARVO_CELL_DESC(TestTree), ZARVO_CELL_DESC(TestLegacyOnly),
  };
  RegisterCells(kClasses);
}
