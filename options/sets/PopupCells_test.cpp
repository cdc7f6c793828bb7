#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/sets/PopupUvSize.h"
#include "options/sets/PopupWindowOpt.h"

namespace {

std::vector<unsigned char> Payload(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(c.Export(w));
  std::vector<unsigned char> out(m.GetSize());
  MemBlockR r(m);
  if (!out.empty()) r.ReadNextRaw(out.data(), out.size());
  return out;
}

// Changes every integer and real field of the top level.
void ChangeNumbers(HCell& c) {
  for (int i = 0; i < c.TagCount(); ++i) {
    Cell* v = static_cast<Tag*>(c.TagAt(i))->GetM();
    if (auto* n = dynamic_cast<IntCell*>(v)) n->value += 3;
    if (auto* d = dynamic_cast<DblCell*>(v)) d->value += 0.5;
  }
}

template <class Popup, class Base>
void CheckPopupCell(const char* folder, unsigned long long key, unsigned long long baseKey) {
  Popup p;
  EXPECT_EQ(p.CellSKey(), key);
  EXPECT_EQ(p.BaseCellSKey(), baseKey);
  EXPECT_EQ(Base::kCellSKey, baseKey);
  ASSERT_NE(FindCellDesc(key), nullptr);
  EXPECT_EQ(FindCellDesc(key)->BaseCellSKeyStat(), baseKey);
  std::unique_ptr<Cell> made(CreateByKey(key));
  ASSERT_NE(dynamic_cast<Popup*>(made.get()), nullptr);

  EXPECT_TRUE(p.IsPopupCell());
  const PresetPopupCellManager* m = p.PopupManager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Owner(), &p);
  EXPECT_STREQ(m->Folder().Text(), folder);
  EXPECT_EQ(m->PopupCount(), 0);
  EXPECT_EQ(p.PopupManagerM(), m);
  // The same manager through the plain cell interface.
  const Cell& asCell = p;
  EXPECT_EQ(asCell.PopupManager(), m);

  Base plain;
  EXPECT_FALSE(plain.IsPopupCell());
  EXPECT_EQ(plain.PopupManager(), nullptr);
  // Stored exactly like the base class: the same fields, the same payload.
  ASSERT_EQ(p.TagCount(), plain.TagCount());
  for (int i = 0; i < p.TagCount(); ++i) {
    EXPECT_STREQ(p.TagAt(i)->Name().Text(), plain.TagAt(i)->Name().Text());
    EXPECT_EQ(p.TagAt(i)->Get()->CellSKey(), plain.TagAt(i)->Get()->CellSKey());
  }
  EXPECT_EQ(Payload(p), Payload(plain));
  // A stored base reads into the popup cell, and its defaults are the base's.
  Base changed;
  ChangeNumbers(changed);
  MemBlock stored;
  MemBlockW w(stored);
  ASSERT_TRUE(changed.Export(w));
  MemBlockR r(stored);
  ASSERT_TRUE(p.Import(r, 2020.01));
  EXPECT_EQ(Payload(p), Payload(changed));
  EXPECT_NE(Payload(p), Payload(plain));
  p.DefaultTags();
  EXPECT_EQ(Payload(p), Payload(plain));
  EXPECT_TRUE(p.IsEqual(p));
  EXPECT_FALSE(p.IsEqual(plain));  // another class key
}

TEST(PopupUvSize, PresetPopupOverTheRectangleSize) {
  CheckPopupCell<PopupUvSize, RectToolSize>("UvSize", 0x80D88CCB2EA38BA5, 0xE51A343C738FC65F);
  EXPECT_EQ(PopupUvSize().TagCount(), 4);
}

TEST(PopupWindowOpt, PresetPopupOverTheWindowDefinition) {
  CheckPopupCell<PopupWindowOpt, WindowOpt>("Window", 0x334DB3185F50D960, 0x351A7ED4D12EF63C);
  EXPECT_EQ(PopupWindowOpt().TagCount(), 25);
}

// Each popup cell's manager belongs to that cell: a copy of the values does
// not move the manager.
TEST(PopupUvSize, CopiesKeepTheirOwnManager) {
  PopupUvSize a;
  PopupUvSize b;
  b.Copy(a);
  EXPECT_EQ(b.PopupManager()->Owner(), &b);
  std::unique_ptr<Cell> c(a.Clone());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(static_cast<PresetPopupCellManager*>(c->PopupManagerM())->Owner(), c.get());
}

}  // namespace
