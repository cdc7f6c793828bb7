/*
 * Checks the material cells' defaults, stored bytes, equality and copying. Most tests start from
 * the same sample material, and the storage tests write it to a memory block and read it back.
 * Plain text cells serve as the counterpart that must not pass for a material.
 */
#include "options/sets/tools/uv/CMaterial.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "cells/Crc64.h"
#include "foundation/streams/MemBlock.h"

namespace {

// The reader works on its own position, so a block can be dumped here and still be read from the
// start by another reader.
std::vector<unsigned char> Bytes(const MemBlock& m) {
  std::vector<unsigned char> out(m.GetSize());
  MemBlockR r(m);
  if (!out.empty()) r.ReadNextRaw(out.data(), out.size());
  return out;
}

// These values are exact in binary, so the tests can compare them without a tolerance.
void MakeWood(CMaterial& m) {
  m.value.SetString("Wood");
  m.color = {0.5, 0.25, 1.0};
}

TEST(CMaterial, NewMaterialHasNoNameAndNoColour) {
  CMaterial m;
  EXPECT_STREQ(m.NameP(), "");
  EXPECT_EQ(m.color.x, -1.0);
  EXPECT_EQ(m.color.y, -1.0);
  EXPECT_EQ(m.color.z, -1.0);
  EXPECT_EQ(m.CellSKey(), Crc64Const("BMaterial"));
  EXPECT_STREQ(m.CellName(), "BMaterial");
  EXPECT_EQ(m.BaseCellSKey(), StringCell::kCellSKey);
  EXPECT_EQ(BMaterial::Create(), nullptr);
}

TEST(CMaterial, StoredFormIsTheNameThenThreeDoubles) {
  CMaterial m;
  MakeWood(m);
  MemBlock block;
  MemBlockW w(block);
  ASSERT_TRUE(m.Export(w));
  // The count 4 takes four bytes, low byte first, and each letter two, which makes 12 bytes before
  // the colour.
  std::vector<unsigned char> expect = {4, 0, 0, 0, 'W', 0, 'o', 0, 'o', 0, 'd', 0};
  for (double d : {0.5, 0.25, 1.0}) {
    unsigned char b[8];
    // Copying the double's memory gives the host's byte order, so the expected bytes match a
    // little-endian layout only on such a host.
    std::memcpy(b, &d, 8);
    expect.insert(expect.end(), b, b + 8);
  }
  EXPECT_EQ(Bytes(block), expect);

  CMaterial back;
  MemBlockR r(block);
  ASSERT_TRUE(back.Import(r, 2020.01));
  EXPECT_TRUE(back.IsEqual(m));
  // Nothing may be left over: 12 bytes of name and 24 of colour use up all 36.
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(CMaterial, ImportFailsWhenTheColourIsCut) {
  CMaterial m;
  MakeWood(m);
  MemBlock block;
  MemBlockW w(block);
  ASSERT_TRUE(m.Export(w));
  std::vector<unsigned char> bytes = Bytes(block);
  // Dropping one of the 36 bytes leaves the name whole and cuts the last double, so the failure
  // must come from the colour.
  bytes.resize(bytes.size() - 1);
  MemBlock cut;
  cut.SetData(bytes.data(), bytes.size());
  CMaterial back;
  MemBlockR r(cut);
  EXPECT_FALSE(back.Import(r, 2020.01));
}

TEST(CMaterial, EqualityNeedsNameAndEveryColourComponent) {
  CMaterial a;
  MakeWood(a);
  CMaterial b;
  MakeWood(b);
  EXPECT_TRUE(a.IsEqual(b));
  // The cast selects the Cell overload; without it the BMaterial overload would be tested twice.
  EXPECT_TRUE(a.IsEqual(static_cast<const Cell&>(b)));
  EXPECT_TRUE(a == b);
  b.color.z = 0.9;
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_FALSE(a.IsEqual(static_cast<const Cell&>(b)));
  EXPECT_FALSE(a == b);
  b.Copy(a);
  EXPECT_TRUE(a.IsEqual(b));
  b.value.SetString("Stone");
  EXPECT_FALSE(a.IsEqual(b));
  // A plain text of the same name is no material.
  StringCell text;
  text.value.SetString("Wood");
  EXPECT_FALSE(a.IsEqual(static_cast<const Cell&>(text)));
  EXPECT_FALSE(a == text);
  // Two new materials are equal (empty names match).
  EXPECT_TRUE(CMaterial().IsEqual(CMaterial()));
}

TEST(CMaterial, CopyAndCloneTakeNameAndColour) {
  CMaterial a;
  MakeWood(a);
  CMaterial copy;
  copy.Copy(a);
  EXPECT_TRUE(copy.IsEqual(a));
  std::unique_ptr<BMaterial> clone(a.Clone());
  // The static type is only BMaterial, so the cast checks the class actually created.
  ASSERT_NE(dynamic_cast<CMaterial*>(clone.get()), nullptr);
  EXPECT_TRUE(clone->IsEqual(a));
  // A plain text gives its name only; the colour stays.
  StringCell text;
  text.value.SetString("Glass");
  copy.Copy(text);
  EXPECT_STREQ(copy.NameP(), "Glass");
  // 0.25 is the green value taken from the first copy, and it must survive the text copy.
  EXPECT_EQ(copy.color.y, 0.25);
}

}  // namespace
