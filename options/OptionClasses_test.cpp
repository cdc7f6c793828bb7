// The option classes of the options core against one table: name, class key,
// registered base, fields in stored order with their value classes and
// initial values, which fields DefaultTags restores, and the stored form.
#include <gtest/gtest.h>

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

namespace {

// Class keys are the CRC-64 of the class name. The tests compute the same key from the row's name
// at run time with Crc64, so a name alone finds its class.
constexpr unsigned long long K(const char* name) { return Crc64Const(name); }

// Rows are matched to a cell's fields by index, so a field moved within its class needs its row
// moved as well.
struct FieldRow {
  const char* name;
  unsigned long long valueKey;
  const char* initial;  // Show() of the value of a new cell
  bool restores = true;  // DefaultTags gives `initial` again
};

// baseKey must agree with two sources: the registered descriptor and a live object's own answer.
struct ClassRow {
  const char* name;
  unsigned long long baseKey;
  std::vector<FieldRow> fields;
};

const std::vector<ClassRow>& Table() {
  static const std::vector<ClassRow> rows = {
      {"UnitsData",
       HCell::kCellSKey,
       {
           {"System", K("ec_DistUnits"), "0"},
           {"Digits", K("IntCell"), "2"},
           {"KnotDigits", K("IntCell"), "2"},
       }},
      {"GlobalOpt",
       HCell::kCellSKey,
       {
           {"PresetPathType", K("ec_PresetPath"), "0"},
           {"PresetPath", K("StringCell"), "\"\"", false},
           {"Units", K("UnitsData"), "{UnitsData}"},
           {"PickPortAxis", K("PortAxisOpt"), "{PortAxisOpt}"},
           {"ButtonsEnabled", K("IntCell"), "1"},
           {"ButtonSizePix", K("IntCell"), "40"},
           {"ButtonGapPix", K("IntCell"), "2"},
           {"StatGObj", K("IntCell"), "1"},
           {"StatPan", K("IntCell"), "1"},
           {"StatMaterials", K("IntCell"), "1"},
           {"StatSceneWraps", K("IntCell"), "1"},
           {"MouseRay", K("IntCell"), "1"},
           {"WrapSnapBuff", K("IntCell"), "1"},
           {"LogBuild", K("IntCell"), "0"},
           {"LogUndo", K("IntCell"), "0"},
           {"LogWrapHierarchy", K("IntCell"), "0"},
       }},
  };
  return rows;
}

// A sub-object shows just its class name in braces, so a row can state its type without its
// contents. A class unknown here gives "?" and its name, which matches no row and fails the
// comparison.
std::string Show(const Cell& c) {
  char buf[64];
  if (const auto* h = dynamic_cast<const HCell*>(&c)) return std::string("{") + h->CellName() + "}";
  if (const auto* e = dynamic_cast<const EnumICell*>(&c)) return std::to_string(e->Int());
  if (const auto* s = dynamic_cast<const StringCell*>(&c)) return std::string("\"") + s->value.Text() + "\"";
  if (const auto* i = dynamic_cast<const IntCell*>(&c)) return std::to_string(i->value);
  if (const auto* d = dynamic_cast<const DblCell*>(&c)) {
    // 17 significant digits tell any two different finite doubles apart, so a small change still
    // shows in the text.
    std::snprintf(buf, sizeof buf, "%.17g", d->value);
    return buf;
  }
  return std::string("?") + c.CellName();
}

// Changes every value of a cell tree (fields below sub-objects included).
void Change(Cell& c) {
  if (auto* h = dynamic_cast<HCell*>(&c)) {
    // Fields without a value are passed over; the others are changed in place, at whatever depth
    // they sit.
    for (int i = 0; i < h->TagCount(); ++i)
      if (Cell* v = h->TagAt(i)->GetM()) Change(*v);
  } else if (auto* e = dynamic_cast<EnumICell*>(&c)) {
    *e->IntM() += 1;
  } else if (auto* s = dynamic_cast<StringCell*>(&c)) {
    s->value.SetString("changed");
  } else if (auto* n = dynamic_cast<IntCell*>(&c)) {
    // Adding 7 turns 2 into 9 and 0 into 7, so no integer keeps its initial value.
    n->value += 7;
  } else if (auto* d = dynamic_cast<DblCell*>(&c)) {
    d->value += 1.25;
  }
}

// Spells out a whole cell tree for comparison. A new UnitsData gives "UnitsData{System=0,
// Digits=2, KnotDigits=2}"; a field without a value shows as "-".
std::string ShowDeep(const Cell& c) {
  const auto* h = dynamic_cast<const HCell*>(&c);
  if (!h) return Show(c);
  std::string out = std::string(h->CellName()) + "{";
  for (int i = 0; i < h->TagCount(); ++i) {
    const BTag* t = h->TagAt(i);
    out += std::string(i ? ", " : "") + t->Name().Text() + "=" + (t->Get() ? ShowDeep(*t->Get()) : "-");
  }
  return out + "}";
}

class OptionCoreTable : public ::testing::TestWithParam<ClassRow> {};

// The registered descriptor is checked first, then an object made from the same key, then each
// field against its row.
TEST_P(OptionCoreTable, IdentityFieldsAndInitialValues) {
  const ClassRow& row = GetParam();
  const unsigned long long key = Crc64(row.name, std::strlen(row.name));
  const s_CellDesc* desc = FindCellDesc(key);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->BaseCellSKeyStat(), row.baseKey);
  std::unique_ptr<Cell> c(CreateByKey(key));
  auto* h = dynamic_cast<HCell*>(c.get());
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(h->CellName(), row.name);
  EXPECT_EQ(h->CellSKey(), key);
  EXPECT_EQ(h->BaseCellSKey(), row.baseKey);
  // This has to stop the test on failure, because the loop below uses the cell's field index on
  // row.fields.
  ASSERT_EQ(h->TagCount(), static_cast<int>(row.fields.size()));
  for (int i = 0; i < h->TagCount(); ++i) {
    const FieldRow& f = row.fields[i];
    SCOPED_TRACE(f.name);
    const BTag* t = h->TagAt(i);
    ASSERT_TRUE(t && t->IsTag());
    EXPECT_STREQ(t->Name().Text(), f.name);
    ASSERT_NE(t->Get(), nullptr);
    EXPECT_EQ(t->Get()->CellSKey(), f.valueKey);
    EXPECT_EQ(Show(*t->Get()), f.initial);
    EXPECT_EQ(h->Fields()->Find(f.name), i);
  }
  // A second allocation on a filled object must not add the fields again.
  h->AllocTags();
  EXPECT_EQ(h->TagCount(), static_cast<int>(row.fields.size()));
}

TEST_P(OptionCoreTable, DefaultTagsRestoresTheDeclaredFields) {
  const ClassRow& row = GetParam();
  const unsigned long long key = Crc64(row.name, std::strlen(row.name));
  std::unique_ptr<Cell> c(CreateByKey(key));
  auto* h = static_cast<HCell*>(c.get());
  Change(*h);
  // Refresh clears the marks that Change left, so a dirty field further down was marked by
  // DefaultTags.
  h->Refresh();
  h->DefaultTags();
  for (int i = 0; i < h->TagCount(); ++i) {
    const FieldRow& f = row.fields[i];
    SCOPED_TRACE(f.name);
    const auto* t = static_cast<const Tag*>(h->TagAt(i));
    if (dynamic_cast<const HCell*>(t->Get())) {
      // A sub-object restores its own fields.
      std::unique_ptr<Cell> fresh(CreateByKey(t->Get()->CellSKey()));
      EXPECT_EQ(ShowDeep(*t->Get()), ShowDeep(*fresh));
    } else if (f.restores) {
      EXPECT_EQ(Show(*t->Get()), f.initial);
      EXPECT_TRUE(t->IsDirty());
    } else {
      // PresetPath is such a field: it still shows "changed" instead of the empty string, and its
      // mark stays clear.
      EXPECT_NE(Show(*t->Get()), f.initial);
      EXPECT_FALSE(t->IsDirty());
    }
  }
}

TEST_P(OptionCoreTable, StoredFormRoundTrip) {
  const ClassRow& row = GetParam();
  const unsigned long long key = Crc64(row.name, std::strlen(row.name));
  std::unique_ptr<Cell> src(CreateByKey(key));
  std::unique_ptr<Cell> dst(CreateByKey(key));
  Change(*src);
  MemBlock block;
  MemBlockW w(block);
  ASSERT_TRUE(src->Export(w));
  // This reader serves just to look at the leading field count. Import gets a second reader, which
  // starts at the beginning of the block again.
  MemBlockR r(block);
  std::int32_t count = 0;
  ASSERT_TRUE(r.ReadNext(count));
  EXPECT_EQ(count, static_cast<int>(row.fields.size()));
  MemBlockR r2(block);
  ASSERT_TRUE(dst->Import(r2, 2020.01));
  // The source was changed before the export, so a field that the import skipped would still show
  // its initial value here.
  EXPECT_EQ(ShowDeep(*dst), ShowDeep(*src));
}

// The class name becomes the test's suffix, as in
// Core/OptionCoreTable.StoredFormRoundTrip/UnitsData, so names in the table must be unique.
INSTANTIATE_TEST_SUITE_P(Core, OptionCoreTable, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<ClassRow>& info) { return std::string(info.param.name); });

}  // namespace
