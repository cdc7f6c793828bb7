// Every option class of the object subsystems (and every cell class they hold)
// against one table: name, class key, registered base, fields in stored order
// with their value classes, the values of a new cell and the values
// DefaultTags restores; then the stored form, popup cells, option flags,
// retired fields and the road lane set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Crc64.h"
#include "cells/FieldTable.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"
#include "objects/base/PresetPopupCellManager.h"
#include "objects/railings/RoadLanesCell.h"

namespace {

class ObjectsEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    CellTableStart();
    RegisterAllCells();
  }
};

[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new ObjectsEnv);

constexpr unsigned long long K(const char* name) { return Crc64Const(name); }

// The text a value reads as (see Describe); "keep" in `restored` means that
// DefaultTags leaves the field as it is.
constexpr const char* kKeep = "keep";

struct FieldRow {
  const char* name;
  // Class name of the value cell.
  const char* valueClass;
  // Describe() of the value in a new cell.
  const char* initial;
  // Describe() after DefaultTags when it differs from `initial`, or kKeep.
  // A sub-object restores through its own row.
  const char* restored = nullptr;
};

struct ClassRow {
  const char* name;
  const char* baseName;
  std::vector<FieldRow> fields;
  // Indices of the fields the class itself marks as option fields.
  std::vector<int> optionFields = {};
};

// Values as text: integers and enumerations as numbers, reals with all their
// digits, texts quoted, vectors in parentheses, sub-objects by class name.
std::string Describe(const Cell& c) {
  char buf[160];
  if (const auto* h = dynamic_cast<const HCell*>(&c)) return std::string("{") + h->CellName() + "}";
  if (const auto* e = dynamic_cast<const EnumICell*>(&c)) return std::to_string(e->Int());
  if (const auto* s = dynamic_cast<const StringCell*>(&c)) return std::string("\"") + s->value.Text() + "\"";
  if (const auto* b = dynamic_cast<const BoolCell*>(&c)) return b->value ? "true" : "false";
  if (const auto* i = dynamic_cast<const IntCell*>(&c)) return std::to_string(i->value);
  if (const auto* d = dynamic_cast<const DblCell*>(&c)) {
    std::snprintf(buf, sizeof buf, "%.17g", d->value);
    return buf;
  }
  if (const auto* l = dynamic_cast<const RoadLanesCell*>(&c)) {
    std::string out = "lanes";
    for (int i = 0; i < l->lanes.count; ++i) {
      const RoadLane* lane = l->lanes.items[i];
      if (!lane) return out + " with an empty slot";
      std::snprintf(buf, sizeof buf, " (%d %.17g)", lane->lane, lane->sLane);
      out += buf;
    }
    return out;
  }
  return std::string("?") + c.CellName();
}

const char* const kLanes13 =
    "lanes (1 0.20000000000000001) (1 0.20000000000000001) (1 0.20000000000000001) (1 0.20000000000000001) "
    "(1 0.20000000000000001) (1 0.20000000000000001) (1 0.20000000000000001) (1 0.20000000000000001) "
    "(1 0.20000000000000001) (1 0.20000000000000001) (1 0.20000000000000001) (1 0.20000000000000001) "
    "(1 0.20000000000000001)";

const std::vector<ClassRow>& Table() {
  static const std::vector<ClassRow> rows = {
      {"BoolObjOpt", "HCell", {{"BoolMode", "ec_BoolMode", "0"}, {"Reduce", "IntCell", "1"}}},
      {"BoxObjOpt",
       "HCell",
       {{"Mode", "ec_TRectMode", "1"},
        {"OrientHV", "ec_HV", "0"},
        {"Prim", "ec_BoxPrim", "0"},
        {"ShowDim", "IntCell", "0"}}},
      {"RoofOpt",
       "HCell",
       {{"Type", "ec_RoofType", "0"},
        {"SideSlope", "DblCell", "0.78539816339744828"},
        {"CustFrontBack", "IntCell", "0"},
        {"FrontSlope", "DblCell", "0.78539816339744828"},
        {"BackSlope", "DblCell", "0.78539816339744828"},
        {"RectShowDim", "IntCell", "0"},
        {"NGonShowDim", "IntCell", "0"},
        {"LineShowId", "IntCell", "0"},
        {"LineShowDist", "IntCell", "0"},
        {"LineShowAng", "IntCell", "0"},
        {"Unify", "IntCell", "0"}}},
      {"NGonRoofObjOpt",
       "HCell",
       {{"Mode", "ec_TCirMode", "0"}, {"TipEdge", "ec_RoofTipEdge", "0"}, {"Sides", "IntCell", "8"}},
       {0}},
      {"LineRailingOpt",
       "HCell",
       {{"Mode", "ec_LineType", "0"},
        {"ShowDist", "IntCell", "0"},
        {"ShowAng", "IntCell", "0"},
        {"ShowWght", "IntCell", "0"}}},
      {"StairRailingOpt", "HCell", {}},
      {"RoadOpt",
       "HCell",
       {{"Axis", "IntCell", "1"},
        {"EditAllSketch", "IntCell", "0"},
        {"GeomType", "ec_RoadGeomType", "1"},
        {"LanesBool", "IntCell", "0"},
        {"SLanesBool", "IntCell", "0"},
        {"RoadLanes", "RoadLanesCell", kLanes13, kKeep},
        {"ShowZone", "IntCell", "1"},
        {"ShowHnd", "IntCell", "1"},
        {"ShowDim", "IntCell", "1"}}},
  };
  return rows;
}

const ClassRow* RowOf(const char* name) {
  for (const ClassRow& r : Table())
    if (std::strcmp(r.name, name) == 0) return &r;
  return nullptr;
}

std::unique_ptr<HCell> Make(const char* name) {
  Cell* c = CreateByKey(K(name));
  auto* h = dynamic_cast<HCell*>(c);
  if (!h) delete c;
  return std::unique_ptr<HCell>(h);
}

const Tag* TagOf(const HCell& cell, int i) {
  const BTag* t = cell.TagAt(i);
  return t && t->IsTag() ? static_cast<const Tag*>(t) : nullptr;
}

// Gives every value field a value other than its initial one, recursively.
void Mutate(Cell& c) {
  if (auto* h = dynamic_cast<HCell*>(&c)) {
    for (int i = 0; i < h->TagCount(); ++i)
      if (Cell* v = h->TagAt(i)->GetM()) Mutate(*v);
  } else if (auto* e = dynamic_cast<EnumICell*>(&c)) {
    *e->IntM() += 1;
  } else if (auto* s = dynamic_cast<StringCell*>(&c)) {
    s->value.SetString("changed");
  } else if (auto* b = dynamic_cast<BoolCell*>(&c)) {
    b->value = !b->value;
  } else if (auto* n = dynamic_cast<IntCell*>(&c)) {
    n->value += 7;
  } else if (auto* d = dynamic_cast<DblCell*>(&c)) {
    d->value += 1.25;
  } else if (auto* l = dynamic_cast<RoadLanesCell*>(&c)) {
    for (int i = 0; i < l->lanes.count; ++i) l->lanes.items[i]->lane += 2;
  } else {
    ADD_FAILURE() << "no change known for " << c.CellName();
  }
}

// A new cell of the row's class: its fields, value classes and values, and
// those of every sub-object that has a row.
void CheckFresh(const ClassRow& row, const HCell& cell) {
  SCOPED_TRACE(row.name);
  ASSERT_EQ(cell.TagCount(), static_cast<int>(row.fields.size()));
  for (int i = 0; i < cell.TagCount(); ++i) {
    const FieldRow& f = row.fields[i];
    SCOPED_TRACE(f.name);
    const Tag* t = TagOf(cell, i);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->Name().Text(), f.name);
    ASSERT_NE(t->Get(), nullptr);
    EXPECT_STREQ(t->Get()->CellName(), f.valueClass);
    EXPECT_EQ(t->Get()->CellSKey(), K(f.valueClass));
    EXPECT_EQ(Describe(*t->Get()), f.initial);
    if (const auto* sub = dynamic_cast<const HCell*>(t->Get())) {
      EXPECT_EQ(sub->Parent(), t) << "a sub-object's parent is its field";
      if (const ClassRow* subRow = RowOf(sub->CellName())) CheckFresh(*subRow, *sub);
    }
  }
}

// After Mutate, Refresh and DefaultTags: restored fields hold their defaults
// and are dirty, kept fields hold the changed value and are clean.
void CheckDefaulted(const ClassRow& row, const HCell& cell, const HCell& changed) {
  SCOPED_TRACE(row.name);
  ASSERT_EQ(cell.TagCount(), static_cast<int>(row.fields.size()));
  for (int i = 0; i < cell.TagCount(); ++i) {
    const FieldRow& f = row.fields[i];
    SCOPED_TRACE(f.name);
    const Tag* t = TagOf(cell, i);
    const Cell* v = t->Get();
    const Cell* was = TagOf(changed, i)->Get();
    if (const auto* sub = dynamic_cast<const HCell*>(v)) {
      const ClassRow* subRow = RowOf(sub->CellName());
      ASSERT_NE(subRow, nullptr) << "no row for " << sub->CellName();
      CheckDefaulted(*subRow, *sub, *static_cast<const HCell*>(was));
      continue;
    }
    if (f.restored && std::strcmp(f.restored, kKeep) == 0) {
      EXPECT_EQ(Describe(*v), Describe(*was));
      EXPECT_FALSE(t->IsDirty());
    } else {
      EXPECT_EQ(Describe(*v), f.restored ? f.restored : f.initial);
      EXPECT_TRUE(t->IsDirty());
    }
  }
}

TEST(ObjectOptions, ClassIdentityAndRegistration) {
  for (const ClassRow& row : Table()) {
    SCOPED_TRACE(row.name);
    const s_CellDesc* desc = FindCellDesc(K(row.name));
    ASSERT_NE(desc, nullptr) << "not registered";
    ASSERT_NE(desc->BaseCellSKeyStat, nullptr);
    EXPECT_EQ(desc->BaseCellSKeyStat(), K(row.baseName));
    std::unique_ptr<HCell> cell = Make(row.name);
    ASSERT_NE(cell, nullptr) << "the registry makes no cell of the class";
    EXPECT_STREQ(cell->CellName(), row.name);
    EXPECT_EQ(cell->CellSKey(), K(row.name));
    EXPECT_EQ(cell->BaseCellSKey(), K(row.baseName));
    EXPECT_TRUE(IsInheritedKey(K(row.name), HCell::kCellSKey));
  }
}

TEST(ObjectOptions, NewCellsHoldTheirFieldsInStoredOrder) {
  for (const ClassRow& row : Table()) {
    std::unique_ptr<HCell> cell = Make(row.name);
    ASSERT_NE(cell, nullptr) << row.name;
    CheckFresh(row, *cell);
    // Allocating again adds nothing.
    cell->AllocTags();
    EXPECT_EQ(cell->TagCount(), static_cast<int>(row.fields.size())) << row.name;
  }
}

TEST(ObjectOptions, StaticLookupGivesTheStoredIndex) {
  for (const ClassRow& row : Table()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<HCell> cell = Make(row.name);
    ASSERT_NE(cell, nullptr);
    const FieldTable* table = cell->Fields();
    for (int i = 0; i < static_cast<int>(row.fields.size()); ++i) {
      SCOPED_TRACE(row.fields[i].name);
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(table->Find(row.fields[i].name), i);
      EXPECT_EQ(cell->FindTag(row.fields[i].name), i);
    }
    if (table) {
      EXPECT_EQ(table->Find("NoSuchField"), -1);
    }
  }
}

TEST(ObjectOptions, DefaultTagsRestoresTheDefaults) {
  for (const ClassRow& row : Table()) {
    std::unique_ptr<HCell> cell = Make(row.name);
    std::unique_ptr<HCell> changed = Make(row.name);
    ASSERT_TRUE(cell && changed) << row.name;
    Mutate(*cell);
    Mutate(*changed);
    cell->Refresh();
    cell->DefaultTags();
    CheckDefaulted(row, *cell, *changed);
  }
}

TEST(ObjectOptions, ClassesMarkTheirOwnOptionFields) {
  for (const ClassRow& row : Table()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<HCell> cell = Make(row.name);
    ASSERT_NE(cell, nullptr);
    for (int i = 0; i < cell->TagCount(); ++i) {
      const Tag* t = TagOf(*cell, i);
      const bool expected = std::find(row.optionFields.begin(), row.optionFields.end(), i) != row.optionFields.end();
      EXPECT_EQ((t->flags & Tag::kOptFlag) != 0, expected) << t->Name().Text();
    }
  }
}

// A changed cell written and read back at the current version equals the
// original field by field.
TEST(ObjectOptions, StoredFormTravelsUnchanged) {
  for (const ClassRow& row : Table()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<HCell> cell = Make(row.name);
    ASSERT_NE(cell, nullptr);
    Mutate(*cell);
    MemBlock m;
    MemBlockW w(m);
    ASSERT_TRUE(cell->Export(w));
    std::unique_ptr<HCell> back = Make(row.name);
    MemBlockR r(m);
    ASSERT_TRUE(back->Import(r, 2020.01));
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_TRUE(back->IsEqual(*cell));
  }
}

// Hand-made payloads.
struct Bytes {
  std::vector<std::uint8_t> b;
  void I32(std::int32_t v) { Raw(&v, 4); }
  void U8(std::uint8_t v) { b.push_back(v); }
  void Raw(const void* p, std::size_t n) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  }
  bool ReadInto(Cell& cell, double version) const {
    MemBlock m;
    m.SetData(b.data(), b.size());
    MemBlockR r(m);
    return cell.Import(r, version);
  }
};

TEST(RoadLanes, OnlyTheNumberOfLanesIsStored) {
  RoadLanesCell lanes;
  for (int i = 0; i < lanes.lanes.count; ++i) {
    lanes.lanes.items[i]->lane = i + 3;
    lanes.lanes.items[i]->sLane = 1.5;
  }
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(lanes.Export(w));
  // Count, then one presence byte per lane.
  EXPECT_EQ(m.GetSize(), 4u + 13u);
  RoadLanesCell back;
  back.lanes.items[0]->lane = 9;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.01));
  EXPECT_EQ(Describe(back), kLanes13);
  EXPECT_TRUE(back.IsEqual(lanes));
}

TEST(RoadLanes, ImportRefusesImpossibleCountsAndCompletesShortSets) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
  };
  Bytes negative;
  negative.I32(-1);
  Bytes tooLong;
  tooLong.I32(20);
  for (int i = 0; i < 19; ++i) tooLong.U8(1);
  Bytes truncated;
  truncated.I32(3);
  truncated.U8(1);
  Bytes shortSet;
  shortSet.I32(3);
  shortSet.U8(1);
  shortSet.U8(0);
  shortSet.U8(1);
  Bytes longSet;
  longSet.I32(15);
  for (int i = 0; i < 15; ++i) longSet.U8(1);
  const Case cases[] = {
      {"negative count", negative, false},
      {"count beyond the bytes left", tooLong, false},
      {"stream ends at a presence byte", truncated, false},
      {"three slots, one empty", shortSet, true},
      {"fifteen lanes", longSet, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoadLanesCell lanes;
    EXPECT_EQ(c.bytes.ReadInto(lanes, 2020.01), c.ok);
    // Whatever was read, every sketch colour finds a lane.
    ASSERT_GE(lanes.lanes.count, RoadLanesCell::kSketchColors);
    for (int i = 0; i < lanes.lanes.count; ++i) {
      ASSERT_NE(lanes.lanes.items[i], nullptr) << i;
      EXPECT_EQ(lanes.lanes.items[i]->lane, 1);
      EXPECT_EQ(lanes.lanes.items[i]->sLane, 0.2);
    }
  }
  RoadLanesCell fifteen;
  ASSERT_TRUE(longSet.ReadInto(fifteen, 2020.01));
  EXPECT_EQ(fifteen.lanes.count, 15);
}

TEST(RoadLanes, CopyAndMessagesTakeEveryLane) {
  RoadLanesCell source;
  source.lanes.items[4]->lane = 6;
  source.lanes.items[4]->sLane = 0.75;
  RoadLanesCell target;
  target.Copy(source);
  EXPECT_EQ(target.lanes.items[4]->lane, 6);
  EXPECT_EQ(target.lanes.items[4]->sLane, 0.75);
  EXPECT_NE(target.lanes.items[4], source.lanes.items[4]);
  source.lanes.items[5]->lane = 2;
  RoadLanesCell messaged;
  EXPECT_FALSE(messaged.Processing(source).Obj());
  EXPECT_EQ(messaged.lanes.items[5]->lane, 2);
  // Another cell is ignored.
  IntCell other;
  messaged.Processing(other);
  messaged.Copy(other);
  EXPECT_EQ(messaged.lanes.items[5]->lane, 2);
  EXPECT_EQ(messaged.Reset(), 13);
  EXPECT_EQ(messaged.lanes.count, 0);
  EXPECT_FALSE(messaged.IsEqual(source));
}

}  // namespace
