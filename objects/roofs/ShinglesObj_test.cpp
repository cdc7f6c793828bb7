// The shingles object's stored side: its fields with their creation values
// and defaults, the lookups, the retired fields of older files, and the
// messages of its panel buttons.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "foundation/streams/MemBlock.h"
#include "objects/roofs/ShinglesObj.h"
#include "objects/roofs/ShinglesPreset.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibTypeView.h"
#include "tools/framework/CsTool_testutil.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

namespace {

// The field names in index order, so kNames[i] also labels failures for field i. The first two
// come from the base class and the other 23 are the object's own; the AllocTags test relies on
// this split.
const char* const kNames[] = {
    "SetSuggest", "UV",        "ObjPortAxis", "PresetLib",   "Shingle",  "ShingleLib",  "Left",
    "LeftLib",    "Right",     "RightLib",    "Slope",       "SlopeLib", "SlopeEnd",    "SlopeEndLib",
    "Top",        "TopLib",    "TopStart",    "TopStartLib", "TopEnd",   "TopEndLib",   "ConnectorShapeLib",
    "ConnectorList", "ConnectorListAct", "Param", "Pan"};

// The eight part switches. ConnectorShapeLib has no switch and so does not appear.
constexpr int kFlags[] = {ShinglesObj::kShingle, ShinglesObj::kLeft,     ShinglesObj::kRight,
                          ShinglesObj::kSlope,   ShinglesObj::kSlopeEnd, ShinglesObj::kTop,
                          ShinglesObj::kTopStart, ShinglesObj::kTopEnd};

// What a library view field should hold after construction: its library kind and its two sub
// types, with -1 where none is set.
struct View {
  int field, kind, sub, sub2;
};
// Kind 10 is the library type that ShinglesPreset gives itself, while the shape views share kind 7
// and differ by sub type. Left and Right are the two with a second sub type.
constexpr View kViews[] = {
    {ShinglesObj::kPresetLib, 10, -1, -1}, {ShinglesObj::kShingleLib, 7, 0, -1}, {ShinglesObj::kLeftLib, 7, 1, 8},
    {ShinglesObj::kRightLib, 7, 2, 9},     {ShinglesObj::kSlopeLib, 7, 6, -1},   {ShinglesObj::kSlopeEndLib, 7, 7, -1},
    {ShinglesObj::kTopLib, 7, 3, -1},      {ShinglesObj::kTopStartLib, 7, 4, -1}, {ShinglesObj::kTopEndLib, 7, 5, -1},
    {ShinglesObj::kConnectorShapeLib, 7, 10, -1}};

// Gives null both for a missing field and for a cell of another class, so a check against null
// also checks the type.
template <class V>
V* At(const HCell& c, int i) {
  BTag* t = c.TagAt(i);
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

int IntIn(const HCell& c, const char* name) {
  const BTag* t = c.TagAt(c.FindTag(name));
  // The result -999 stands for a missing or unsuitable field. It differs from -1, which is a valid
  // expectation here. IsTag has to be asked before the cast, because Int belongs to Tag and not to
  // BTag.
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : -999;
}

// The kind sits two levels down: the view's "LOpt" field holds a LibOpt, whose "LType" is the
// number.
int Kind(const LibTypeView& v) {
  const LibOpt* opt = At<LibOpt>(v, v.FindTag("LOpt"));
  return opt ? IntIn(*opt, "LType") : -999;
}

// Dereferences without a check, so i must be the index of a BoolCell field.
bool Flag(const ShinglesObj& o, int i) { return At<BoolCell>(o, i)->value; }

// Removes the fields from index n on.
class Trimmed : public ShinglesObj {
 public:
  // Drops fields from the end, leaving the first n. Deriving from the object gives access to its
  // tag list.
  void Keep(int n) {
    while (tags.count > n) tags.DeleteLast();
  }
};

TEST(ShinglesObjFields, CreationValues) {
  ShinglesObj o;
  // Stops the test on a wrong count, since the loop below indexes all 25 fields.
  ASSERT_EQ(o.TagCount(), 25);
  for (int i = 0; i < 25; ++i) EXPECT_STREQ(o.TagAt(i)->Name().Text(), kNames[i]);
  for (int i : kFlags) EXPECT_FALSE(Flag(o, i)) << kNames[i];
  EXPECT_EQ(IntIn(*At<PortAxisOpt>(o, ShinglesObj::kObjPortAxis), "PortAxis"), 1);
  for (const View& v : kViews) {
    SCOPED_TRACE(kNames[v.field]);
    const auto* view = At<LibTypeView>(o, v.field);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Kind(*view), v.kind);
    EXPECT_EQ(view->SubTypeValue(), v.sub);
    EXPECT_EQ(view->SubType2Value(), v.sub2);
  }
  ASSERT_NE(At<LibOptContCell>(o, ShinglesObj::kConnectorList), nullptr);
  EXPECT_EQ(At<LibOptContCell>(o, ShinglesObj::kConnectorList)->Count(), 0);
  EXPECT_EQ(static_cast<Tag*>(o.TagAt(ShinglesObj::kConnectorListAct))->Int(), 0);
  // Compares addresses: Param() must return the very cell held in the field, not a copy, or edits
  // made through one would not be seen through the other.
  EXPECT_EQ(At<ShinglesPresetCell>(o, ShinglesObj::kParam), o.Param());
  ASSERT_NE(o.Param(), nullptr);
  EXPECT_EQ(o.Param()->TagCount(), 16);
  ASSERT_NE(At<NumPanel>(o, ShinglesObj::kPan), nullptr);
  EXPECT_TRUE(o.preset);
}

TEST(ShinglesObjFields, AllocTagsCompletesByCount) {
  // Kept fields → fields after AllocTags, and whether the base fields were
  // added again first.
  for (int keep : {0, 1, 2, 3, 12, 24, 25}) {
    SCOPED_TRACE(keep);
    Trimmed o;
    o.Keep(keep);
    o.AllocTags();
    // AllocTags does not fill gaps; it appends. With 0 or 1 fields left the base fields are
    // completed first, giving 25. From 2 to 24 all 23 own fields are added again, so 12 becomes 35
    // and 24 becomes 47. A full object of 25 is left alone.
    const int want = keep <= 1 ? 25 : keep <= 24 ? keep + 23 : 25;
    ASSERT_EQ(o.TagCount(), want);
    if (keep <= 1) {
      for (int i = 0; i < 25; ++i) EXPECT_STREQ(o.TagAt(i)->Name().Text(), kNames[i]);
    } else if (keep <= 24) {
      // The appended run starts at kNames[2], so with 12 kept, field 12 is "ObjPortAxis" again.
      for (int i = 0; i < 23; ++i) EXPECT_STREQ(o.TagAt(keep + i)->Name().Text(), kNames[2 + i]);
    }
  }
}

TEST(ShinglesObjFields, StatTagFind) {
  for (int i = 0; i < 25; ++i) EXPECT_EQ(ShinglesObj::StatTagFind(kNames[i]), i) << kNames[i];
  // The lookup is exact: other letter case, a trailing space and the empty name all miss.
  // "ParentName" and "TopEnabled" are retired names, and "Scaling" belongs to the preset cell, not
  // to the object.
  for (const char* name : {"pan", "PAN", "shingle", "Param ", "", "ParentName", "TopEnabled", "Scaling"})
    EXPECT_EQ(ShinglesObj::StatTagFind(name), -1) << name;
}

// Moves the fields away from their defaults, clears their flags, calls DefaultTags and then checks
// which fields were reset and which were left alone.
TEST(ShinglesObjFields, DefaultTagsPerKindOfField) {
  ShinglesObj o;
  auto* list = At<LibOptContCell>(o, ShinglesObj::kConnectorList);
  for (int i = 0; i < 3; ++i) list->value.items = MoveItemToCont(list->value.items, list->value.count,
                                                                 list->value.capacity, new LibOpt, 4);
  *static_cast<Tag*>(o.TagAt(ShinglesObj::kConnectorListAct))->IntM() = 2;
  for (int i : kFlags) At<BoolCell>(o, i)->value = true;
  *static_cast<Tag*>(At<PortAxisOpt>(o, ShinglesObj::kObjPortAxis)->TagAt(0))->IntM() = 4;
  static_cast<Tag*>(o.Param()->TagAt(ShinglesPresetCell::kOverlayX))->GetM()->Copy(DblCell());
  At<BoolCell>(*o.Param(), ShinglesPresetCell::kScaling)->value = true;
  At<DblCell>(*o.Param(), ShinglesPresetCell::kInnerOffset)->value = 3;
  for (const View& v : kViews) *static_cast<Tag*>(At<LibTypeView>(o, v.field)->TagAt(0))->IntM() = 5;  // OptI
  // The edits above may have marked fields as changed. Clearing the flags means that whatever
  // IsDirty reports later comes from DefaultTags.
  for (int i = 0; i < o.TagCount(); ++i) static_cast<Tag*>(o.TagAt(i))->flags = 0;

  o.DefaultTags();
  for (int i : kFlags) {
    EXPECT_FALSE(Flag(o, i)) << kNames[i];
    EXPECT_TRUE(o.TagAt(i)->IsDirty()) << kNames[i];
  }
  for (const View& v : kViews) {
    SCOPED_TRACE(kNames[v.field]);
    const auto* view = At<LibTypeView>(o, v.field);
    EXPECT_TRUE(o.TagAt(v.field)->IsDirty());
    EXPECT_EQ(Kind(*view), v.kind);
    // Defaults are not the creation values here. LeftLib is created with sub types 1 and 8, but
    // DefaultTags sets both to -1 while its kind stays 7.
    EXPECT_EQ(view->SubTypeValue(), -1);
    EXPECT_EQ(view->SubType2Value(), -1);
    EXPECT_EQ(IntIn(*view, "OptI"), 0);
  }
  EXPECT_EQ(IntIn(*At<PortAxisOpt>(o, ShinglesObj::kObjPortAxis), "PortAxis"), 1);
  EXPECT_FALSE(o.Param()->Bool(ShinglesPresetCell::kScaling));
  EXPECT_EQ(o.Param()->Value(ShinglesPresetCell::kInnerOffset), 0.0);
  // The connector list and its selected index are the user's content: the three entries and index
  // 2 survive, and neither field is marked changed.
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(static_cast<Tag*>(o.TagAt(ShinglesObj::kConnectorListAct))->Int(), 2);
  EXPECT_FALSE(o.TagAt(ShinglesObj::kConnectorList)->IsDirty());
  EXPECT_FALSE(o.TagAt(ShinglesObj::kConnectorListAct)->IsDirty());
  EXPECT_NE(At<NumPanel>(o, ShinglesObj::kPan), nullptr);
}

// Each case asks whether a file of the given version may hold a retired field of that name and
// class, and under which legacy index; -1 means no.
TEST(ShinglesObjFields, LegacyLookup) {
  ShinglesObj o;
  const struct {
    double version;
    const char* name;
    unsigned long long key;
    int legacy;
  } cases[] = {
      {5.2036, "TopEnabled", IntCell::kCellSKey, 14},     {5.6, "TopEnabled", IntCell::kCellSKey, -1},
      {5.5103, "LeftRightSwitch", IntCell::kCellSKey, 1},  {5.5103, "TopEndShapeLib", IntCell::kCellSKey, 19},
      {5.5104, "TopEndShapeLib", IntCell::kCellSKey, -1},  {5.5, "Pan", ObjPanel::kCellSKey, 20},
      {2020.01, "Pan", NumPanel::kCellSKey, -1},           {5.5, "ParentName", StringCell::kCellSKey, 0},
      {5.5001, "ParentName", StringCell::kCellSKey, -1},   {5.5, "LeftRightSwitch", DblCell::kCellSKey, -1},
      {5.5, "leftrightswitch", IntCell::kCellSKey, -1},    {5.5, "Shingle", BoolCell::kCellSKey, -1},
  };
  // Pairs of cases pin the last version of a field: "TopEndShapeLib" is found at 5.5103 but not at
  // 5.5104, "ParentName" at 5.5 but not at 5.5001. A wrong class, different letter case or a
  // current name such as "Shingle" gives -1 even for an old file.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.name);
    EXPECT_EQ(o.LegacyTagFindByVerNameKey(c.version, c.name, c.key, DBL_MAX), c.legacy);
    // The DblCell case is left out because it fails on the class alone; without a key the same
    // name is found, as checked after the loop.
    if (c.key != DblCell::kCellSKey) {
      EXPECT_EQ(o.LegacyTagFindByVerName(c.version, c.name, DBL_MAX), c.legacy);
    }
  }
  // The unkeyed lookup does not look at the class.
  EXPECT_EQ(o.LegacyTagFindByVerName(5.5, "LeftRightSwitch", DBL_MAX), 1);
  // Each legacy index makes its cell; others none.
  for (int i = 1; i <= 20; ++i) {
    // A fresh holder for each index, so a cell made for an earlier one cannot hide a failure.
    SObject<LegacyTag> holder;
    o.AllocLegacyTag(i, holder);
    EXPECT_TRUE(holder.Obj()) << i;
  }
  SObject<LegacyTag> none;
  o.AllocLegacyTag(21, none);
  EXPECT_FALSE(none.Obj());
}

TEST(ShinglesObjFields, LegacyOnlyFileLeavesCurrentFields) {
  ShinglesObj o;
  At<BoolCell>(o, ShinglesObj::kTop)->value = true;
  const char* v = "5.200000";
  const std::uint8_t none = 0;
  // The stored values contradict the object on purpose: TopEnabled 0 against a set kTop,
  // ShingleEnabled 1 against a cleared kShingle, shape 7 against sub type 0. The checks below then
  // show that retired fields are read and dropped, not carried over into the current ones.
  const auto tree = FieldsTree({OneIntField("TopEnabled", 0, v), OneIntField("ShingleEnabled", 1, v),
                                OneIntField("ShingleShapeLib", 7, v), OneIntField("LeftRightSwitch", 1, v),
                                OneField("Pan", ObjPanel::kCellSKey, &none, 0, v)});
  ASSERT_TRUE(ImportBytes(o, tree, 5.2));
  ASSERT_EQ(o.TagCount(), 25);
  EXPECT_TRUE(Flag(o, ShinglesObj::kTop));
  EXPECT_FALSE(Flag(o, ShinglesObj::kShingle));
  EXPECT_FALSE(Flag(o, ShinglesObj::kLeft));
  EXPECT_EQ(At<LibTypeView>(o, ShinglesObj::kShingleLib)->SubTypeValue(), 0);
  EXPECT_NE(At<NumPanel>(o, ShinglesObj::kPan), nullptr);
}

TEST(ShinglesObjFields, StoredObjectReadsBack) {
  ShinglesObj src;
  // One changed value on the object and one inside the nested Param cell, so the round trip covers
  // both levels.
  At<BoolCell>(src, ShinglesObj::kSlope)->value = true;
  At<DblCell>(*src.Param(), ShinglesPresetCell::kDriftX)->value = 0.5;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(src.Export(w));
  MemBlockR r(m);
  // The import creates the object from its key, and the unique_ptr takes ownership of it.
  std::unique_ptr<Cell> back(ImportByKey(ShinglesObj::kCellSKey, r, 2020.01));
  ASSERT_NE(back, nullptr);
  auto& dst = static_cast<ShinglesObj&>(*back);
  ASSERT_EQ(dst.TagCount(), 25);
  EXPECT_TRUE(Flag(dst, ShinglesObj::kSlope));
  EXPECT_EQ(dst.Param()->Value(ShinglesPresetCell::kDriftX), 0.5);
  // Compares the object's own fields up to but not including the panel; the two base fields are
  // left out as well.
  for (int i = ShinglesObj::kObjPortAxis; i < ShinglesObj::kPan; ++i)
    EXPECT_TRUE(dst.TagAt(i)->Get()->IsEqual(*src.TagAt(i)->Get())) << kNames[i];
}

TEST(ShinglesObjFields, RegistryAndMessageCells) {
  std::unique_ptr<Cell> o(CreateByKey(ShinglesObj::kCellSKey));
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->CellName(), "ShinglesObj");
  EXPECT_EQ(o->BaseCellSKey(), GObj::kCellSKey);
  EXPECT_EQ(ShinglesObj::BaseCellSKeyStat(), GObj::kCellSKey);
  EXPECT_EQ(static_cast<HCell*>(o.get())->TagCount(), 25);
  const struct {
    unsigned long long key;
    const char* name;
  } messages[] = {{ShinglesObj_NewPreset::kCellSKey, "ShinglesObj_NewPreset"},
                  {ShinglesObj_SavePreset::kCellSKey, "ShinglesObj_SavePreset"},
                  {ShinglesObj_DeletePreset::kCellSKey, "ShinglesObj_DeletePreset"},
                  {ShinglesObj_NewLib::kCellSKey, "ShinglesObj_NewLib"},
                  {ShinglesObj_DeleteLib::kCellSKey, "ShinglesObj_DeleteLib"},
                  {ShinglesObj_AddConnector::kCellSKey, "ShinglesObj_AddConnector"},
                  {ShinglesObj_DeleteConnector::kCellSKey, "ShinglesObj_DeleteConnector"}};
  for (const auto& m : messages) {
    std::unique_ptr<Cell> c(CreateByKey(m.key));
    ASSERT_NE(c, nullptr) << m.name;
    // The key is the CRC-64 of the class name, so renaming a message class changes its key and
    // breaks whatever refers to the old one.
    EXPECT_EQ(m.key, Crc64Const(m.name));
    EXPECT_STREQ(c->CellName(), m.name);
    EXPECT_EQ(c->BaseCellSKey(), Cell::kCellSKey);
    // Messages are plain cells without fields; the key alone says which action is meant.
    EXPECT_EQ(dynamic_cast<HCell*>(c.get()), nullptr);
  }
}

}  // namespace
