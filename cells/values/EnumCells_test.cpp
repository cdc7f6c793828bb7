/*
 * Checks the generated enumeration cells against the class lists, the registry, the stream form
 * and the shared Cell interface. The first test walks a table expanded from the two list macros,
 * while the later ones pick a few classes of each family. Values are planted through IntM(), which
 * checks no range, and then followed through payloads, Copy, Processing and IsEqual. EnumHolder
 * repeats this one level up, with the cells as fields behind tags.
 */
#include "cells/values/EnumCells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/Payload_testutil.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"

namespace {

struct Member {
  unsigned long long key;
  const char* name;
  // Compared for EnumICell members only, since PlainEnumCell has no Count().
  int count;
  bool plain;
};

// Both row macros end in a comma, so the two lists expand into one initializer; the variadic tail
// drops the further columns of a row.
#define ZARVO_TEST_ENUM_ROW(Class, N, ...) Member{Class::kCellSKey, #Class, N, false},
#define ZARVO_TEST_PLAIN_ROW(Class, N) Member{Class::kCellSKey, #Class, N, true},
constexpr Member kMembers[] = {ZARVO_ENUM_ICELLS(ZARVO_TEST_ENUM_ROW) ZARVO_PLAIN_ENUM_CELLS(ZARVO_TEST_PLAIN_ROW)};

std::unique_ptr<Cell> Make(unsigned long long key) { return std::unique_ptr<Cell>(CreateByKey(key)); }

TEST(EnumCells, EveryMemberIsRegisteredUnderItsOwnName) {
  int enumI = 0;
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    // The key is the hash of the class name, so renaming a class also changes the key it is looked
    // up under.
    EXPECT_EQ(m.key, Crc64Const(m.name));
    const s_CellDesc* d = FindCellDesc(m.key);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->BaseCellSKeyStat(), m.plain ? Cell::kCellSKey : EnumICell::kCellSKey);
    std::unique_ptr<Cell> c = Make(m.key);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->CellSKey(), m.key);
    EXPECT_STREQ(c->CellName(), m.name);
    EXPECT_EQ(c->BaseCellSKey(), d->BaseCellSKeyStat());
    EXPECT_EQ(PayloadOf(*c), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    // The cast finds the family from the C++ type while the flag comes from the list, and the two
    // must agree.
    if (auto* e = dynamic_cast<EnumICell*>(c.get())) {
      ++enumI;
      EXPECT_FALSE(m.plain);
      EXPECT_EQ(e->Count(), m.count);
      EXPECT_EQ(e->Int(), -1);
    } else {
      auto* p = dynamic_cast<PlainEnumCell*>(c.get());
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(m.plain);
      EXPECT_EQ(p->Int(), -1);
      EXPECT_FALSE(IsInheritedKey(m.key, EnumICell::kCellSKey));
    }
  }
  // The registry's list of enumeration classes below EnumICell.
  EXPECT_EQ(enumI, 94);
}

TEST(EnumCells, KnownKeysAndCounts) {
  // Literal keys catch a change the table test cannot see: there a new name or hash moves both
  // sides of the comparison together.
  EXPECT_EQ(ec_SnapAngle::kCellSKey, 0x75FAFF620B96928Cull);
  EXPECT_EQ(ec_DistUnits::kCellSKey, 0xCCD5CEAC61E22790ull);
  EXPECT_EQ(ec_ValType::kCellSKey, 0x945CB686D01C1B26ull);
  EXPECT_EQ(ec_SetSuggest::kCellSKey, 0xFF2D53F85C342A6Eull);
  EXPECT_EQ(ec_DistUnits::kCount, 13);
  EXPECT_EQ(ec_LibType::kCount, 11);
  EXPECT_EQ(ec_WindowTopType::kCount, 7);
  EXPECT_EQ(ec_RailSubPostPlace::kCount, 6);
  EXPECT_EQ(ec_Cage9::kCount, 9);
}

TEST(EnumCells, StoredValueIsFourBytesWhateverItsRange) {
  // The values include the no-choice -1, four differing bytes to expose a swapped order, and the
  // smallest int, written as a difference because 2147483648 does not fit an int.
  const int values[] = {-1, 0, 1, 12, 0x01020304, -2147483647 - 1};
  for (int v : values) {
    SCOPED_TRACE(v);
    ec_HV a;
    *a.IntM() = v;
    const Bytes b = PayloadOf(a);
    ASSERT_EQ(b.size(), 4u);
    std::int32_t back = 0;
    std::memcpy(&back, b.data(), 4);
    EXPECT_EQ(back, v);
    for (double version : {0.0, 5.2036, 2020.01}) {
      ec_HV r;
      // Starts nonzero so that the 0 expected below must come from ReadPayload.
      std::uint64_t left = 99;
      EXPECT_TRUE(ReadPayload(r, b, version, &left));
      EXPECT_EQ(r.Int(), v);
      EXPECT_EQ(left, 0u);
    }
    ec_UiSymbol p;
    *p.IntM() = v;
    EXPECT_EQ(PayloadOf(p), b);
  }
}

TEST(EnumCells, ShortStreamFailsAndKeepsTheValue) {
  ec_RoofType e;
  *e.IntM() = 2;
  EXPECT_FALSE(ReadPayload(e, Bytes{1, 0, 0}));
  EXPECT_EQ(e.Int(), 2);
  EXPECT_FALSE(ReadPayload(e, Bytes{}));
  EXPECT_EQ(e.Int(), 2);
  ec_LayHV p;
  *p.IntM() = 1;
  EXPECT_FALSE(ReadPayload(p, Bytes{0, 0, 0}));
  EXPECT_EQ(p.Int(), 1);
}

TEST(EnumCells, ValueStraddlingTwoBlocksIsReadWhole) {
  MemBlock m;
  MemBlockW w(m);
  // A block holds 1,024 bytes, so this padding leaves room for two: 0D 0C end the first block and
  // 0B 0A open the second.
  const Bytes pad(1022, 0xAA);
  w.WriteNextRaw(pad.data(), pad.size());
  ec_DistUnits out;
  *out.IntM() = 0x0A0B0C0D;
  ASSERT_TRUE(out.Export(w));
  MemBlockR r(m);
  Bytes skip(pad.size());
  ASSERT_TRUE(r.ReadNextRaw(skip.data(), skip.size()));
  ec_DistUnits in;
  ASSERT_TRUE(in.Import(r, 2020.01));
  EXPECT_EQ(in.Int(), 0x0A0B0C0D);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(EnumCells, CopyTakesTheValueUnchecked) {
  ec_StairRail twelve;
  *twelve.IntM() = 12;
  ec_HV hv;
  // 12 is far past the two named choices of ec_HV, yet Copy asks only whether the other cell is an
  // EnumICell.
  hv.Copy(twelve);
  EXPECT_EQ(hv.Int(), 12);
  // A cell that is no enumeration is ignored.
  IntCell i;
  i.value = 3;
  hv.Copy(i);
  EXPECT_EQ(hv.Int(), 12);
  ec_UiTextType t;
  *t.IntM() = 3;
  ec_UiComboState s;
  s.Copy(t);
  EXPECT_EQ(s.Int(), 3);
  hv.Copy(t);  // the other family
  EXPECT_EQ(hv.Int(), 12);
  std::unique_ptr<Cell> clone(twelve.Clone());
  ASSERT_TRUE(clone);
  EXPECT_TRUE(clone->IsEqual(twelve));
}

TEST(EnumCells, EqualityNeedsTheSameClassAndValue) {
  ec_TArcMode a, b;
  EXPECT_TRUE(a.IsEqual(b));
  *a.IntM() = 1;
  EXPECT_FALSE(a.IsEqual(b));
  *b.IntM() = 1;
  EXPECT_TRUE(a.IsEqual(b));
  ec_TCirMode other;
  *other.IntM() = 1;
  // Both hold 1, but the class keys differ and are compared before the values.
  EXPECT_FALSE(a.IsEqual(other));
  ec_UiBoxVisibility p, q;
  *p.IntM() = 0;
  EXPECT_FALSE(p.IsEqual(q));
  *q.IntM() = 0;
  EXPECT_TRUE(p.IsEqual(q));
  ec_LayHV r;
  *r.IntM() = 0;
  EXPECT_FALSE(p.IsEqual(r));
}

TEST(EnumCells, ProcessingAdoptsOnlyMessagesOfItsOwnClass) {
  ec_CutMode target;
  *target.IntM() = 0;
  ec_CutMode same;
  *same.IntM() = 2;
  EXPECT_EQ(target.Processing(same).Obj(), nullptr);
  EXPECT_EQ(target.Int(), 2);
  ec_ScaleType other;
  *other.IntM() = 1;
  // Copy would take this 1, as both are EnumICell members; Processing first needs the message's
  // key to be or inherit that of ec_CutMode.
  target.Processing(other);
  EXPECT_EQ(target.Int(), 2);
  IntCell i;
  i.value = 1;
  target.Processing(i);
  EXPECT_EQ(target.Int(), 2);
  ec_Cage9 c;
  ec_Cage9 m;
  *m.IntM() = 8;
  c.Processing(m);
  EXPECT_EQ(c.Int(), 8);
  ec_UiSymbol s;
  *s.IntM() = 4;
  c.Processing(s);
  EXPECT_EQ(c.Int(), 8);
}

TEST(EnumCells, ChoiceNamesOnlyWhereTheEnumerationHasThem) {
  struct Case {
    EnumICell* cell;
    int value;
    const char* name;
  };
  ec_HV hv;
  ec_UV uv;
  ec_RefToolMode ref;
  ec_RoofType roof;
  // The rows probe the ends of the name lists: ec_RefToolMode has a name at 2 and null at 3, while
  // ec_RoofType, which has no names, answers null even at 0.
  const Case cases[] = {
      {&hv, 0, "%-"}, {&hv, 1, "%|"},  {&hv, -1, nullptr}, {&hv, 2, nullptr},    {&uv, 0, "U"},
      {&uv, 1, "V"},  {&uv, 7, nullptr}, {&ref, 0, "edg"},   {&ref, 2, "rem"},     {&ref, 3, nullptr},
      {&roof, 0, nullptr}, {&roof, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cell->CellName() << " " << c.value);
    *c.cell->IntM() = c.value;
    if (c.name)
      EXPECT_STREQ(c.cell->ChoiceName(), c.name);
    else
      EXPECT_EQ(c.cell->ChoiceName(), nullptr);
  }
}

// A class with enumeration fields of both families.
class EnumHolder : public HCell {
  ZARVO_CELL_CLASS(EnumHolder, HCell)
  ZARVO_CELL_FIELDS()

 public:
  EnumHolder() { AllocTagsOf(kFields); }
};
ZARVO_CELL_CREATE(EnumHolder)
constexpr FieldDesc kHolderFields[] = {
    EnumField<ec_RoofType>("Type", 1),
    EnumField<ec_UiTextType>("Text", 0),
    EnumField<ec_LibType>("LType", -1).NoDefault(),
};
// constinit has the table built at compile time, so a holder constructed during start-up already
// finds its fields.
constinit const FieldTable EnumHolder::kFields{nullptr, kHolderFields};

TEST(EnumCells, FieldsTakeTheirDeclaredValueAndRoundTripOutOfRangeValues) {
  EnumHolder h;
  Tag* type = static_cast<Tag*>(h.TagAt(0));
  Tag* text = static_cast<Tag*>(h.TagAt(1));
  Tag* lib = static_cast<Tag*>(h.TagAt(2));
  EXPECT_EQ(type->Get()->CellSKey(), ec_RoofType::kCellSKey);
  EXPECT_EQ(type->Int(), 1);
  EXPECT_TRUE(type->IsEnumI());
  EXPECT_EQ(static_cast<const PlainEnumCell*>(text->Get())->Int(), 0);
  EXPECT_FALSE(text->IsEnumI());
  // A plain cell gives the tag no int access, so its value is reached by casting the cell from
  // Get() or GetM().
  EXPECT_EQ(text->IntM(), nullptr);
  EXPECT_EQ(lib->Int(), -1);

  *type->IntDirt() = 57;
  *static_cast<PlainEnumCell*>(text->GetM())->IntM() = -9;
  *lib->IntM() = 10;
  std::unique_ptr<Cell> made(EnumHolder::Create());
  auto& back = static_cast<EnumHolder&>(*made);
  ASSERT_TRUE(ReadPayload(back, PayloadOf(h)));
  EXPECT_TRUE(back.IsEqual(h));
  EXPECT_EQ(static_cast<Tag*>(back.TagAt(0))->Int(), 57);

  // Puts 57 back to 1 and -9 back to 0. The tag pointers taken above are used again afterwards, so
  // the tags must outlive the reset.
  h.DefaultTags();
  EXPECT_EQ(type->Int(), 1);
  EXPECT_EQ(static_cast<const PlainEnumCell*>(text->Get())->Int(), 0);
  EXPECT_EQ(lib->Int(), 10);  // declared without default
}

}  // namespace

namespace {

TEST(EnumCells, CollisionTypeOfShapeInstances) {
  // The collision volume of placed library shapes: 0 none, 1 sphere, 2 box,
  // 3 cylinder.
  EXPECT_EQ(ec_CollType::kCellSKey, 0x71D8AA87846D7FB4ull);
  EXPECT_EQ(EnumICell::kCellSKey, 0x4DBAE6439C1E6CABull);
  std::unique_ptr<Cell> made(CreateByKey(ec_CollType::kCellSKey));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->BaseCellSKey(), EnumICell::kCellSKey);
  auto& c = dynamic_cast<ec_CollType&>(*made);
  EXPECT_EQ(c.Count(), 4);
  EXPECT_EQ(PayloadOf(c), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  // Three bytes left: the import fails, and the value is kept whole rather
  // than holding the three bytes read.
  *c.IntM() = 3;
  EXPECT_FALSE(ReadPayload(c, Bytes{2, 0, 0}));
  EXPECT_EQ(c.Int(), 3);
  ec_CollType copy;
  copy.Copy(c);
  EXPECT_EQ(copy.Int(), 3);
  EXPECT_TRUE(ReadPayload(copy, Bytes{2, 0, 0, 0}));
  EXPECT_EQ(copy.Int(), 2);
}

}  // namespace
