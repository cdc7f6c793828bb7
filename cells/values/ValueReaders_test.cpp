// Every value cell reader of this folder on damaged payloads: truncated at
// every length and with single bytes changed. A read either fails or yields
// a cell whose own payload reads back to the same bytes; nothing reads
// outside the stream (the sanitizers watch) and no count allocates beyond
// what the stream holds.

#include <gtest/gtest.h>

#include <memory>

#include "cells/CellRegistry.h"
#include "cells/values/ArrayCells.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/Payload_testutil.h"
#include "cells/values/VectorCells.h"

namespace {

// A filled sample of each reader's class.
std::unique_ptr<Cell> Sample(unsigned long long key) {
  std::unique_ptr<Cell> c(CreateByKey(key));
  if (auto* p = dynamic_cast<DblParamCell*>(c.get())) {
    p->range.Add(7.0, 1);
    p->mode = 3;
  } else if (auto* a = dynamic_cast<DArEtpCell*>(c.get())) {
    a->value.Add(EdgTopo{1, 2, 3}, 2);
    a->value.Add(EdgTopo{4, 5, 6}, 2);
  } else if (auto* v = dynamic_cast<ContVec3DCell*>(c.get())) {
    auto* item = new Vec3DCell;
    item->Ini({1, 2, 3});
    v->value.items = MoveItemToCont(v->value.items, v->value.count, v->value.capacity, item, 2);
    v->value.items = MoveItemToCont<Vec3DCell>(v->value.items, v->value.count, v->value.capacity, nullptr, 2);
  } else if (auto* s = dynamic_cast<StringContCell*>(c.get())) {
    s->value.items = MoveItemToCont(s->value.items, s->value.count, s->value.capacity,
                                    new DynamicString<char>("text"), 1);
  }
  return c;
}

void CheckRead(unsigned long long key, const Bytes& bytes) {
  std::unique_ptr<Cell> c(CreateByKey(key));
  ASSERT_TRUE(c);
  if (!ReadPayload(*c, bytes)) return;
  const Bytes once = PayloadOf(*c);
  std::unique_ptr<Cell> d(CreateByKey(key));
  ASSERT_TRUE(ReadPayload(*d, once));
  EXPECT_EQ(PayloadOf(*d), once);
}

TEST(ValueReaders, DamagedPayloadsFailOrReadBackConsistently) {
  const unsigned long long keys[] = {
      ec_RoofType::kCellSKey,    ec_UiSymbol::kCellSKey,     Vec2ICell::kCellSKey,     Vec4DCell::kCellSKey,
      RayDCell::kCellSKey,       CSysDCell::kCellSKey,       FltBox2::kCellSKey,       DArPtCell::kCellSKey,
      DArEtpCell::kCellSKey,     DAV3DCell::kCellSKey,       ContVec2FCell::kCellSKey, ContVec3DCell::kCellSKey,
      StringContCell::kCellSKey, DblParamCell::kCellSKey,    IntParamCell::kCellSKey,  FltParamCell::kCellSKey,
  };
  for (unsigned long long key : keys) {
    std::unique_ptr<Cell> sample = Sample(key);
    ASSERT_TRUE(sample);
    SCOPED_TRACE(sample->CellName());
    const Bytes good = PayloadOf(*sample);
    for (std::size_t n = 0; n <= good.size(); ++n) CheckRead(key, Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    for (std::size_t i = 0; i < good.size(); ++i) {
      for (std::uint8_t x : {0x01, 0x80, 0xFF}) {
        Bytes bad = good;
        bad[i] ^= x;
        CheckRead(key, bad);
      }
    }
  }
}

}  // namespace
