/*
 * Checks the vector cells and Vec3DIoCell mostly through their bytes: a cell is exported with
 * PayloadOf, compared with a payload built by hand, and read back with ReadPayload. Two small cell
 * classes defined here, VectorFields and TestPoint, carry declared fields, so that field defaults
 * and the point-then-fields payload can be tested on real field tables. Cells are made directly,
 * through Create or through the registry, depending on what the test has to prove.
 */
#include "cells/values/VectorCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/Payload_testutil.h"
#include "cells/values/Vec3DIoCell.h"

namespace {

// The cast makes integer literals take 8 bytes too, so Doubles(0, 0, 0, 1) is 32 bytes long. The
// comma fold writes the arguments from left to right.
template <class... T>
Bytes Doubles(T... v) {
  ByteWriter w;
  (w.Put(static_cast<double>(v)), ...);
  return w.b;
}

TEST(VectorCells, Vec4DStartsWithWOneAndResetsToZero) {
  std::unique_ptr<Cell> c(CreateByKey(Vec4DCell::kCellSKey));
  ASSERT_TRUE(c);
  auto& v = static_cast<Vec4DCell&>(*c);
  EXPECT_EQ(PayloadOf(v), Doubles(0, 0, 0, 1));
  v.Reset();
  EXPECT_EQ(PayloadOf(v), Doubles(0, 0, 0, 0));
}

TEST(VectorCells, Vec2IntPayload) {
  Vec2ICell c;
  c.Ini({1, -1});
  // Little-endian: 1 puts its low byte first, and -1 in two's complement is four 0xFF bytes.
  EXPECT_EQ(PayloadOf(c), (Bytes{0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// Every member: a non-trivial value survives export and import into a new
// cell made through the registry; the payload has its stated size; every
// shorter stream fails and leaves the target's value unchanged.
TEST(VectorCells, RoundTripSizesAndShortStreams) {
  Vec2ICell a;
  a.Ini({7, -9});
  Vec2FCell b;
  b.Ini({1.5f, -2.25f});
  Vec2DCell c;
  c.Ini({0.1, 1e300});
  Vec3DCell d;
  d.Ini({1, 2, 3});
  Vec4DCell e;
  e.Ini({1, 2, 3, 4});
  RayDCell f;
  f.Ini(BRay<double>({1, 2, 3}, {0, 0, 1}));
  CSysDCell g;
  CSys<double> cs;
  cs.origin = {5, 6, 7};
  g.Ini(cs);
  FltBox2 h;
  h.value.Set2Pnt({1, 2}, {3, 4});
  const struct {
    Cell* cell;
    std::size_t size;
  } cases[] = {{&a, 8}, {&b, 8}, {&c, 16}, {&d, 24}, {&e, 32}, {&f, 48}, {&g, 96}, {&h, 17}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.cell->CellName());
    const Bytes p = PayloadOf(*k.cell);
    ASSERT_EQ(p.size(), k.size);
    std::unique_ptr<Cell> fresh(CreateByKey(k.cell->CellSKey()));
    ASSERT_TRUE(fresh);
    const Bytes before = PayloadOf(*fresh);
    // Steps of 3 cut inside components as well as between them: an 8-byte payload is tried at 0, 3
    // and 6 bytes. The ray's cut at 24 is the telling one, since its origin is then complete and
    // must still not reach the cell.
    for (std::size_t n = 0; n < p.size(); n += 3) {
      EXPECT_FALSE(ReadPayload(*fresh, Bytes(p.begin(), p.begin() + static_cast<long>(n)))) << n;
      EXPECT_EQ(PayloadOf(*fresh), before) << n;
    }
    // Starts at 1 so that the 0 expected below has to come from ReadPayload.
    std::uint64_t left = 1;
    ASSERT_TRUE(ReadPayload(*fresh, p, 0.0, &left));
    EXPECT_EQ(left, 0u);
    // For FltBox2 this is the check that counts, because its IsEqual holds whatever the boxes are.
    EXPECT_EQ(PayloadOf(*fresh), p);
    EXPECT_TRUE(fresh->IsEqual(*k.cell));
  }
}

TEST(VectorCells, ComponentsCompareNumerically) {
  Vec3DCell a, b;
  a.Ini({0, 0, 0});
  b.Ini({-0.0, 0, 0});
  EXPECT_TRUE(a.IsEqual(b));
  a.value.y = std::numeric_limits<double>::quiet_NaN();
  // Both cells now hold the same components, yet the NaN in y makes them unequal. Comparing a with
  // itself fails as well, so IsEqual must not gain a shortcut for identical objects.
  b.value = a.value;
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_FALSE(a.IsEqual(a));
  RayDCell r1, r2;
  r1.value.dir.z = std::numeric_limits<double>::quiet_NaN();
  r2.Copy(r1);
  EXPECT_FALSE(r1.IsEqual(r2));
  Vec2DCell v2d;
  Vec2FCell v2f;
  // Both values are zeros; only the class differs.
  EXPECT_FALSE(v2d.IsEqual(v2f));
  EXPECT_TRUE(Vec2DCell().IsEqual(v2d));
}

TEST(VectorCells, RayAndFrameStartUnsetAsZerosAndReset) {
  RayDCell r;
  EXPECT_EQ(PayloadOf(r), Doubles(0, 0, 0, 0, 0, 0));
  r.Ini(BRay<double>({1, 1, 1}, {1, 0, 0}));
  r.Reset();
  EXPECT_EQ(PayloadOf(r), Doubles(0, 0, 0, 0, 0, 0));
  CSysDCell s;
  EXPECT_EQ(PayloadOf(s), Bytes(96, 0));
  s.Ini(CSys<double>());
  // Shows that a default CSys is not all zeros, so the Reset that follows has something to clear.
  EXPECT_NE(PayloadOf(s), Bytes(96, 0));
  s.Reset();
  EXPECT_EQ(PayloadOf(s), Bytes(96, 0));
}

TEST(VectorCells, ProcessingAdoptsMessagesOfItsOwnClassOnly) {
  RayDCell r;
  r.Ini(BRay<double>({1, 2, 3}, {0, 1, 0}));
  Vec3DCell point;
  point.Ini({9, 9, 9});
  // The point's class is not a RayDCell, so the ray keeps its origin and the result is empty.
  EXPECT_EQ(r.Processing(point).Obj(), nullptr);
  EXPECT_EQ(r.value.origin, (Vec3<double>{1, 2, 3}));
  RayDCell other;
  other.Ini(BRay<double>({4, 5, 6}, {1, 0, 0}));
  r.Processing(other);
  EXPECT_TRUE(r.IsEqual(other));
  Vec3DCell target;
  target.Processing(point);
  EXPECT_TRUE(target.IsEqual(point));
  Vec4DCell v4;
  v4.Processing(point);
  // The three-component message is not widened into the vector: even w keeps its starting 1.
  EXPECT_EQ(v4.value, (Vec4<double>{0, 0, 0, 1}));
}

TEST(VectorCells, FltBox2KeepsTheCellDefaults) {
  FltBox2 box;
  box.value.Set2Pnt({1, 2}, {3, 4});
  ByteWriter w;
  w.Put(std::uint8_t{1}).Put(1.0f).Put(2.0f).Put(3.0f).Put(4.0f);
  EXPECT_EQ(PayloadOf(box), w.b);
  FltBox2 read;
  ASSERT_TRUE(ReadPayload(read, w.b));
  EXPECT_TRUE(read.value.isSet);
  EXPECT_EQ(read.value.max, (Vec2<float>{3, 4}));
  FltBox2 fresh;
  // One box is set and the other is not, and they still compare equal. Copy and Processing then
  // leave fresh unset, so only reading a payload changes it here.
  EXPECT_TRUE(box.IsEqual(fresh));
  fresh.Copy(box);
  EXPECT_FALSE(fresh.value.isSet);
  fresh.Processing(box);
  EXPECT_FALSE(fresh.value.isSet);
  // Any non-zero flag byte reads as set.
  w.b[0] = 7;
  ASSERT_TRUE(ReadPayload(fresh, w.b));
  EXPECT_TRUE(fresh.value.isSet);
  // The flag is normalised on the way through: 7 is read as set and written back as 1.
  EXPECT_EQ(PayloadOf(fresh)[0], 1);
}

// A cell with vector fields of every kind.
class VectorFields : public HCell {
  ZARVO_CELL_CLASS(VectorFields, HCell)
  ZARVO_CELL_FIELDS()

 public:
  VectorFields() { AllocTagsOf(kFields); }
};
// The order here gives the tag positions that the test reads, 0 for "I" up to 5 for "Free". "Free"
// is declared without a value, so it shows what DefaultTags does with such a field.
constexpr FieldDesc kVectorFields[] = {
    Vec2IField("I", 3, -4),          Vec2FField("F", 0.5f, 1.5f),
    Vec2DField("D", 0.25, 0.75),     Vec3DField("Pivot", 0.5, 0.5, 0),
    Vec4DField("Q", 1, 2, 3, 4),     ValueField<Vec4DCell>("Free"),
};
// constinit demands constant initialisation, so the table is ready before any constructor that
// passes it to AllocTagsOf can run.
constinit const FieldTable VectorFields::kFields{nullptr, kVectorFields};
ZARVO_CELL_CREATE(VectorFields)

TEST(VectorCells, FieldsTakeAndRestoreTheirDeclaredValues) {
  std::unique_ptr<Cell> made(VectorFields::Create());
  auto& c = static_cast<VectorFields&>(*made);
  // The callers static_cast the result unchecked, so each index must match the class declared at
  // that position in kVectorFields.
  auto at = [&](int i) { return c.TagAt(i)->GetM(); };
  EXPECT_EQ(static_cast<Vec2ICell*>(at(0))->value, (Vec2<int>{3, -4}));
  EXPECT_EQ(static_cast<Vec2FCell*>(at(1))->value, (Vec2<float>{0.5f, 1.5f}));
  EXPECT_EQ(static_cast<Vec2DCell*>(at(2))->value, (Vec2<double>{0.25, 0.75}));
  EXPECT_EQ(static_cast<Vec3DCell*>(at(3))->value, (Vec3<double>{0.5, 0.5, 0}));
  EXPECT_EQ(static_cast<Vec4DCell*>(at(4))->value, (Vec4<double>{1, 2, 3, 4}));
  EXPECT_EQ(static_cast<Vec4DCell*>(at(5))->value, (Vec4<double>{0, 0, 0, 1}));
  static_cast<Vec3DCell*>(at(3))->Reset();
  static_cast<Vec4DCell*>(at(5))->Reset();
  // "Pivot" goes from zeros back to (0.5, 0.5, 0), while "Free" stays at the zeros Reset gave it
  // and does not return to its starting w of 1.
  c.DefaultTags();
  EXPECT_EQ(static_cast<Vec3DCell*>(at(3))->value, (Vec3<double>{0.5, 0.5, 0}));
  EXPECT_EQ(static_cast<Vec4DCell*>(at(5))->value, (Vec4<double>{0, 0, 0, 0}));  // declares none
}

// A point cell with one field of its own.
class TestPoint : public Vec3DIoCell {
  ZARVO_CELL_CLASS(TestPoint, Vec3DIoCell)
  ZARVO_CELL_FIELDS()

 public:
  TestPoint() { AllocTagsOf(kFields); }
};
constexpr FieldDesc kTestPointFields[] = {IntField("Weight", 3)};
constinit const FieldTable TestPoint::kFields{nullptr, kTestPointFields};
ZARVO_CELL_CREATE(TestPoint)

int& WeightOf(TestPoint& p) { return static_cast<IntCell*>(p.TagAt(0)->GetM())->value; }

TEST(Vec3DIoCell, PointThenFields) {
  std::unique_ptr<Cell> made(TestPoint::Create());
  auto& p = static_cast<TestPoint&>(*made);
  p.Ini({1, 2, 3});
  WeightOf(p) = 8;
  const Bytes payload = PayloadOf(p);
  // Has to stop the test on failure, because the next line takes 24 bytes from the payload.
  ASSERT_GT(payload.size(), 24u);
  EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 24), Doubles(1, 2, 3));

  TestPoint q;
  ASSERT_TRUE(ReadPayload(q, payload));
  EXPECT_TRUE(q.IsEqual(p));
  EXPECT_EQ(WeightOf(q), 8);

  // The stream ends after the point: the field payload is missing.
  TestPoint r;
  // The 24 bytes satisfy the point completely, so the failure can only come from the fields.
  EXPECT_FALSE(ReadPayload(r, Bytes(payload.begin(), payload.begin() + 24)));

  TestPoint v;
  v.CopyValue(p);
  EXPECT_TRUE(v.IsEqual(p));

  TestPoint s;
  s.Copy(p);
  EXPECT_EQ(s.value, p.value);
  EXPECT_EQ(WeightOf(s), 8);
  s.value.z = 4;
  EXPECT_FALSE(s.IsEqual(p));
  // Puts the point back to (1, 2, 3), so that the weight, 1 against 8, is the only difference in
  // the next comparison.
  s.value.z = 3;
  WeightOf(s) = 1;
  EXPECT_FALSE(s.IsEqual(p));

  Vec3DIoCell plain;
  EXPECT_EQ(plain.TagCount(), 0);
  // TestPoint is-a Vec3DIoCell, and its message is still ignored: plain stays at zeros instead of
  // taking (1, 2, 3).
  EXPECT_EQ(plain.Processing(p).Obj(), nullptr);
  EXPECT_EQ(plain.value, (Vec3<double>{0, 0, 0}));
  std::unique_ptr<Cell> reg(CreateByKey(Vec3DIoCell::kCellSKey));
  ASSERT_TRUE(reg);
  EXPECT_TRUE(IsInheritedKey(Vec3DIoCell::kCellSKey, HCell::kCellSKey));
}

}  // namespace
