// Every option class of the options subsystem against one table: name, class
// key, registered base, fields in stored order with their value classes and
// initial values, which fields DefaultTags restores, and that a changed set
// travels through the stored form unchanged.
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
#include "options/sets/PortAxisOpt.h"

namespace {

constexpr unsigned long long K(const char* name) { return Crc64Const(name); }

struct FieldRow {
  const char* name;
  unsigned long long valueKey;
  // Describe() of the value of a new set.
  const char* initial;
  // DefaultTags gives `initial` again; otherwise the field keeps its value.
  // A sub-object restores through its own row.
  bool restores = true;
};

struct ClassRow {
  const char* name;
  unsigned long long key;
  unsigned long long baseKey;
  std::vector<FieldRow> fields;
};

const std::vector<ClassRow>& Table() {
  static const std::vector<ClassRow> rows = {
      {"PortAxisOpt", 0xC3880130367866E8, HCell::kCellSKey, {{"PortAxis", K("IntCell"), "1"}}},
  };
  return rows;
}

const ClassRow* RowOf(const char* name) {
  for (const ClassRow& r : Table())
    if (std::strcmp(r.name, name) == 0) return &r;
  return nullptr;
}

// One value as text: enumerations and integers as numbers, reals with all
// their digits, texts quoted, sub-objects by class name.
std::string Describe(const Cell& c) {
  char buf[128];
  if (const auto* h = dynamic_cast<const HCell*>(&c)) return std::string("{") + h->CellName() + "}";
  if (const auto* e = dynamic_cast<const EnumICell*>(&c)) return std::to_string(e->Int());
  if (const auto* s = dynamic_cast<const StringCell*>(&c)) return std::string("\"") + s->value.Text() + "\"";
  if (const auto* b = dynamic_cast<const BoolCell*>(&c)) return b->value ? "true" : "false";
  if (const auto* i = dynamic_cast<const IntCell*>(&c)) return std::to_string(i->value);
  if (const auto* d = dynamic_cast<const DblCell*>(&c)) {
    std::snprintf(buf, sizeof buf, "%.17g", d->value);
    return buf;
  }
  return std::string("?") + c.CellName();
}

// A whole set, sub-objects expanded.
std::string DescribeDeep(const Cell& c) {
  const auto* h = dynamic_cast<const HCell*>(&c);
  if (!h) return Describe(c);
  std::string out = std::string(h->CellName()) + "{";
  for (int i = 0; i < h->TagCount(); ++i) {
    const BTag* t = h->TagAt(i);
    out += std::string(i ? ", " : "") + t->Name().Text() + "=" + (t->Get() ? DescribeDeep(*t->Get()) : "-");
  }
  return out + "}";
}

// Gives every field a value other than its initial one.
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
  } else {
    ADD_FAILURE() << "no change known for " << c.CellName();
  }
}

// A fresh cell of the row's class: its fields, value classes and values.
void CheckFresh(const ClassRow& row, const HCell& cell) {
  SCOPED_TRACE(row.name);
  ASSERT_EQ(cell.TagCount(), static_cast<int>(row.fields.size()));
  for (int i = 0; i < cell.TagCount(); ++i) {
    const FieldRow& f = row.fields[i];
    SCOPED_TRACE(f.name);
    const BTag* t = cell.TagAt(i);
    ASSERT_TRUE(t && t->IsTag());
    EXPECT_STREQ(t->Name().Text(), f.name);
    ASSERT_NE(t->Get(), nullptr);
    EXPECT_EQ(t->Get()->CellSKey(), f.valueKey) << t->Get()->CellName();
    EXPECT_EQ(Describe(*t->Get()), f.initial);
    if (const auto* sub = dynamic_cast<const HCell*>(t->Get())) {
      const ClassRow* subRow = RowOf(sub->CellName());
      if (subRow) CheckFresh(*subRow, *sub);
    }
  }
}

// After Mutate, Refresh and DefaultTags: restoring fields are back at their
// initial values and dirty, the others keep the changed value and are clean.
void CheckDefaulted(const ClassRow& row, const HCell& cell, const HCell& changed) {
  SCOPED_TRACE(row.name);
  ASSERT_EQ(cell.TagCount(), static_cast<int>(row.fields.size()));
  for (int i = 0; i < cell.TagCount(); ++i) {
    const FieldRow& f = row.fields[i];
    SCOPED_TRACE(f.name);
    const auto* t = static_cast<const Tag*>(cell.TagAt(i));
    const Cell* v = t->Get();
    const Cell* was = static_cast<const Tag*>(changed.TagAt(i))->Get();
    if (const auto* sub = dynamic_cast<const HCell*>(v)) {
      const ClassRow* subRow = RowOf(sub->CellName());
      ASSERT_NE(subRow, nullptr) << "no row for " << sub->CellName();
      CheckDefaulted(*subRow, *sub, *static_cast<const HCell*>(was));
      continue;
    }
    if (f.restores) {
      EXPECT_EQ(Describe(*v), f.initial);
      EXPECT_TRUE(t->IsDirty());
    } else {
      EXPECT_EQ(Describe(*v), Describe(*was));
      EXPECT_FALSE(t->IsDirty());
    }
  }
}

class OptionSetTable : public ::testing::TestWithParam<ClassRow> {};

TEST_P(OptionSetTable, IdentityAndRegistration) {
  const ClassRow& row = GetParam();
  EXPECT_EQ(row.key, Crc64(row.name, std::strlen(row.name)));
  const s_CellDesc* desc = FindCellDesc(row.key);
  ASSERT_NE(desc, nullptr);
  ASSERT_NE(desc->BaseCellSKeyStat, nullptr);
  EXPECT_EQ(desc->BaseCellSKeyStat(), row.baseKey);
  EXPECT_TRUE(IsInheritedKey(row.key, HCell::kCellSKey));
  std::unique_ptr<Cell> c(CreateByKey(row.key));
  ASSERT_NE(c.get(), nullptr);
  EXPECT_STREQ(c.get()->CellName(), row.name);
  EXPECT_EQ(c.get()->CellSKey(), row.key);
  EXPECT_EQ(c.get()->BaseCellSKey(), row.baseKey);
}

TEST_P(OptionSetTable, FieldsAndInitialValues) {
  const ClassRow& row = GetParam();
  std::unique_ptr<Cell> c(CreateByKey(row.key));
  auto* h = dynamic_cast<HCell*>(c.get());
  ASSERT_NE(h, nullptr);
  CheckFresh(row, *h);
  // The list is complete from construction on: AllocTags adds nothing, and
  // the static lookup agrees with the list.
  h->AllocTags();
  EXPECT_EQ(h->TagCount(), static_cast<int>(row.fields.size()));
  ASSERT_NE(h->Fields(), nullptr);
  for (int i = 0; i < static_cast<int>(row.fields.size()); ++i)
    EXPECT_EQ(h->Fields()->Find(row.fields[i].name), i) << row.fields[i].name;
  EXPECT_EQ(h->Fields()->Find("NoSuchField"), -1);
}

TEST_P(OptionSetTable, DefaultTagsRestoresDeclaredDefaults) {
  const ClassRow& row = GetParam();
  std::unique_ptr<Cell> c(CreateByKey(row.key));
  auto* h = dynamic_cast<HCell*>(c.get());
  ASSERT_NE(h, nullptr);
  Mutate(*h);
  std::unique_ptr<Cell> changed(h->Clone());
  ASSERT_NE(changed.get(), nullptr);
  EXPECT_EQ(DescribeDeep(*changed.get()), DescribeDeep(*h));
  h->Refresh();
  ASSERT_FALSE(h->IsDirty());
  h->DefaultTags();
  CheckDefaulted(row, *h, *static_cast<HCell*>(changed.get()));
}

TEST_P(OptionSetTable, StoredFormRoundTrip) {
  const ClassRow& row = GetParam();
  std::unique_ptr<Cell> src(CreateByKey(row.key));
  std::unique_ptr<Cell> dst(CreateByKey(row.key));
  ASSERT_TRUE(src.get() && dst.get());
  Mutate(*src.get());
  MemBlock block;
  MemBlockW w(block);
  ASSERT_TRUE(src.get()->Export(w));
  MemBlockR r(block);
  ASSERT_TRUE(dst.get()->Import(r, 2020.01));
  EXPECT_EQ(DescribeDeep(*dst.get()), DescribeDeep(*src.get()));
  EXPECT_NE(DescribeDeep(*dst.get()), DescribeDeep(*std::unique_ptr<Cell>(CreateByKey(row.key))));
}

INSTANTIATE_TEST_SUITE_P(Sets, OptionSetTable, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<ClassRow>& info) { return std::string(info.param.name); });

}  // namespace
