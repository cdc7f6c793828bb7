#pragma once
// A table-driven check of registered option cells: class identity and
// registration, the field list (names, order, value classes, initial values),
// restoring defaults and a stored round trip. Shared by the tool and library
// tests; the expected tables are written out from the classes' descriptions,
// never read back from the classes' own field tables.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Crc64.h"
#include "cells/FieldTable.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/ArrayCells.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/RegisterCellsOfOptions.h"

namespace optcheck {

// One expected field. Numbers (switches, integers, enumerations, reals,
// vector components) are in v, texts in text; cls null marks a field that
// only links elsewhere (never stored).
struct Field {
  const char* name;
  const char* cls;
  double v[3] = {0, 0, 0};
  const char* text = "";
  // DefaultTags gives the value back; false: the value is kept.
  bool restore = true;
};

struct Class {
  const char* name;
  const char* base;
  std::vector<Field> fields;
  // The key the class's description states, or 0 for none.
  unsigned long long statedKey = 0;
  // Null: the registry makes the class. Otherwise the class has no factory
  // and the test builds it with this.
  Cell* (*make)() = nullptr;
};

inline unsigned long long KeyOf(const char* name) { return Crc64(name, std::strlen(name)); }

inline bool MatchVec3D(const Cell& c, const Field& f) {
  auto* v = dynamic_cast<const Vec3DCell*>(&c);
  return v && v->value.x == f.v[0] && v->value.y == f.v[1] && v->value.z == f.v[2];
}

inline void ChangeVec3D(Cell& c) {
  if (auto* v = dynamic_cast<Vec3DCell*>(&c)) v->value.z += 0.5;
}

// Whether a value cell holds exactly what the field declares.
inline bool MatchValue(const Cell& c, const Field& f) {
  if (auto* e = dynamic_cast<const EnumICell*>(&c)) return e->Int() == static_cast<int>(f.v[0]);
  if (auto* i = dynamic_cast<const IntCell*>(&c)) return i->value == static_cast<int>(f.v[0]);
  if (auto* d = dynamic_cast<const DblCell*>(&c)) return d->value == f.v[0];
  if (auto* b = dynamic_cast<const BoolCell*>(&c)) return b->value == (f.v[0] != 0);
  if (auto* p = dynamic_cast<const PathCell*>(&c)) return std::strcmp(p->value.Text(), f.text) == 0;
  if (auto* l = dynamic_cast<const StringContCell*>(&c)) return l->Count() == 0;
  return MatchVec3D(c, f);
}

// Changes a value cell to something no field declares.
inline void ChangeValue(Cell& c) {
  if (auto* e = dynamic_cast<EnumICell*>(&c)) *e->IntM() += 7;
  if (auto* i = dynamic_cast<IntCell*>(&c)) i->value += 7;
  if (auto* d = dynamic_cast<DblCell*>(&c)) d->value += 0.25;
  if (auto* b = dynamic_cast<BoolCell*>(&c)) b->value = !b->value;
  if (auto* p = dynamic_cast<PathCell*>(&c)) p->value.SetString("changed");
  if (auto* l = dynamic_cast<StringContCell*>(&c)) l->value.AddEmpty(1);
  ChangeVec3D(c);
}

inline Cell* Make(const Class& k) { return k.make ? k.make() : CreateByKey(KeyOf(k.name)); }

inline const Cell* ValueAt(const HCell& h, int i) {
  BTag* t = h.TagAt(i);
  return t && t->IsTag() ? t->Get() : nullptr;
}

// Checks one class against its table.
inline void CheckClass(const Class& k) {
  SCOPED_TRACE(k.name);

  // Identity and registration.
  const unsigned long long key = KeyOf(k.name);
  if (k.statedKey) {
    EXPECT_EQ(key, k.statedKey);
  }
  const s_CellDesc* desc = FindCellDesc(key);
  ASSERT_NE(desc, nullptr) << "not registered";
  EXPECT_EQ(desc->BaseCellSKeyStat(), KeyOf(k.base));
  EXPECT_TRUE(IsInheritedKey(key, HCell::kCellSKey));
  if (k.make) {
    EXPECT_EQ(CreateByKey(key), nullptr) << "a class without factory";
  }

  std::unique_ptr<Cell> own(Make(k));
  Cell* made = own.get();
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->CellName(), k.name);
  EXPECT_EQ(made->CellSKey(), key);
  EXPECT_EQ(made->BaseCellSKey(), KeyOf(k.base));
  auto* h = dynamic_cast<HCell*>(made);
  ASSERT_NE(h, nullptr);

  // The field list in stored order, with the initial values.
  ASSERT_EQ(h->TagCount(), static_cast<int>(k.fields.size()));
  for (int i = 0; i < h->TagCount(); ++i) {
    const Field& f = k.fields[i];
    SCOPED_TRACE(f.name);
    BTag* t = h->TagAt(i);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->Name().Text(), f.name);
    EXPECT_EQ(h->Fields()->Find(f.name), i);
    if (!f.cls) {
      EXPECT_TRUE(t->IsExTag());
      continue;
    }
    ASSERT_TRUE(t->IsTag());
    const Cell* v = t->Get();
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->CellName(), f.cls);
    EXPECT_EQ(v->CellSKey(), KeyOf(f.cls));
    if (!dynamic_cast<const HCell*>(v)) {
      EXPECT_TRUE(MatchValue(*v, f));
    }
  }
  EXPECT_EQ(h->Fields()->Find("NoSuchField"), -1);
  // A second allocation adds nothing.
  h->AllocTags();
  EXPECT_EQ(h->TagCount(), static_cast<int>(k.fields.size()));

  // The stored payload lists the same fields (the links excepted) by name and
  // value class, in the same order.
  {
    MemBlock m;
    MemBlockW w(m);
    ASSERT_TRUE(h->Export(w));
    MemBlockR r(m);
    std::int32_t count = -1;
    ASSERT_TRUE(r.ReadNext(count));
    std::vector<const Field*> stored;
    for (const Field& f : k.fields)
      if (f.cls) stored.push_back(&f);
    ASSERT_EQ(count, static_cast<std::int32_t>(stored.size()));
    for (const Field* f : stored) {
      DynamicString<char> name;
      unsigned long long valueKey = 0, size = 0;
      ASSERT_TRUE(Tag::ImportTagHeader(r, 2020.01, name, valueKey, size));
      EXPECT_STREQ(name.Text(), f->name);
      EXPECT_EQ(valueKey, KeyOf(f->cls)) << f->name;
      ASSERT_TRUE(r.SetPos(r.GetPos() + size));
    }
    EXPECT_EQ(r.GetPos(), m.GetSize());
  }

  // Defaults: every declared value comes back and its field is marked; the
  // values declared without default keep the change.
  h->Refresh();
  for (int i = 0; i < h->TagCount(); ++i)
    if (BTag* t = h->TagAt(i); t->IsTag() && !dynamic_cast<HCell*>(t->GetM())) ChangeValue(*t->GetM());
  h->DefaultTags();
  for (int i = 0; i < h->TagCount(); ++i) {
    const Field& f = k.fields[i];
    const Cell* v = ValueAt(*h, i);
    if (!v || dynamic_cast<const HCell*>(v)) continue;
    SCOPED_TRACE(f.name);
    EXPECT_EQ(MatchValue(*v, f), f.restore);
    if (f.restore) {
      EXPECT_TRUE(h->TagAt(i)->IsDirty());
    }
  }

  // A stored copy reads back into a fresh cell as an equal one.
  for (int i = 0; i < h->TagCount(); ++i)
    if (BTag* t = h->TagAt(i); t->IsTag() && !dynamic_cast<HCell*>(t->GetM())) ChangeValue(*t->GetM());
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(h->Export(w));
  std::unique_ptr<Cell> fresh(Make(k));
  MemBlockR r(m);
  ASSERT_TRUE(fresh->Import(r, 2020.01));
  EXPECT_TRUE(fresh->IsEqual(*h));
  EXPECT_EQ(static_cast<HCell*>(fresh.get())->TagCount(), h->TagCount());
}

// Starts the registry once with every class of the system.
inline void StartRegistry() {
  static const bool started = [] {
    CellTableStart();
    RegisterCellsThroughOptions();
    return true;
  }();
  (void)started;
}

}  // namespace optcheck
