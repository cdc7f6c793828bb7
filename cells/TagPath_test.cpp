#include "cells/TagPath.h"

#include <gtest/gtest.h>

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/TestTrees_testutil.h"
#include "foundation/streams/MemBlock.h"

// "X" IntCell, "Y" IntCell, "Leaf" TestLeaf; legacy "X" IntCell retired
// 2018.1 forwarded at 2018.1 to "Y".
class PathProbe : public HCell {
  ZARVO_CELL_CLASS(PathProbe, HCell)
  ZARVO_CELL_FIELDS()

 public:
  PathProbe() { AllocTagsOf(kFields); }
};
ZARVO_CELL_CREATE(PathProbe)
static constexpr FieldDesc kProbeFields[] = {IntField("X", 0), IntField("Y", 0), SubField<TestLeaf>("Leaf")};
static constexpr LegacyDesc kProbeLegacy[] = {
    {IntField("X", 0), 2018.1, 2018.1,
     [](TagPath& p) {
       p.byName = true;
       p.AddItem(PathProbe::kCellSKey, -1, 0, "Y");
     }},
};
constinit const FieldTable PathProbe::kFields{nullptr, kProbeFields, kProbeLegacy};

namespace {

// The probe takes part in is-a questions (children must be hierarchical).
[[maybe_unused]] const bool kRegistered = [] {
  StartTestRegistry();
  static constexpr CellClassDesc kClasses[] = {ZARVO_CELL_DESC(PathProbe)};
  return RegisterCells(kClasses);
}();

struct Result {
  bool ok;
  HCell* cell;
  int index;
};

Result Eval(HCell& from, const TagPath& p, double version) {
  SSlave<HCell> cell;
  Index index(-7);
  const bool ok = from.EvalTagPath(cell, index, p, version);
  return {ok, cell.Obj(), index.value};
}

TEST(TagPath, TextForm) {
  TagPath p;
  p.SetStringPath("ShinglesObj", 0xd80d4c2c85d0f1faull, "ObjPortAxis", 0xc3880130367866e8ull, "PortAxis",
                  0xdf95f7aa8d070204ull);
  EXPECT_STREQ(p.text.Text(),
               "ShinglesObj(d80d4c2c85d0f1fa)->ObjPortAxis(c3880130367866e8)->PortAxis(df95f7aa8d070204)");
  p.SetStringPath("A", 0x1);
  EXPECT_STREQ(p.text.Text(), "A(1)");
}

TEST(TagPath, OneStepResolvesInBothModes) {
  PathProbe c;
  TagPath byIndex;
  byIndex.AddItem(PathProbe::kCellSKey, 1, IntCell::kCellSKey, "Y");
  Result r = Eval(c, byIndex, -1.0);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.cell, &c);
  EXPECT_EQ(r.index, 1);
  r = Eval(c, byIndex, 2019.0);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.index, 1);
}

TEST(TagPath, IndexModeWalksSubObjectsAndStopsAtMinusOne) {
  PathProbe c;
  TagPath p;
  p.AddItem(PathProbe::kCellSKey, 2, TestLeaf::kCellSKey, "Leaf");
  p.AddItem(TestLeaf::kCellSKey, 1, DblCell::kCellSKey, "B");
  Result r = Eval(c, p, -1.0);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.cell, c.TagAt(2)->GetM());
  EXPECT_EQ(r.index, 1);
  // An index of -1 before the last step ends at that cell.
  TagPath stop;
  stop.AddItem(PathProbe::kCellSKey, -1, 0, "");
  stop.AddItem(TestLeaf::kCellSKey, 1, DblCell::kCellSKey, "B");
  r = Eval(c, stop, -1.0);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.cell, &c);
  EXPECT_EQ(r.index, -1);
  // A class mismatch on the way, a step through a non-cell value, an index
  // beyond the fields: nothing, arguments unchanged.
  TagPath wrong;
  wrong.AddItem(PathProbe::kCellSKey, 2, 0, "");
  wrong.AddItem(TestTree::kCellSKey, 0, 0, "");
  EXPECT_FALSE(Eval(c, wrong, -1.0).ok);
  TagPath through;
  through.AddItem(PathProbe::kCellSKey, 0, 0, "");
  through.AddItem(IntCell::kCellSKey, 0, 0, "");
  EXPECT_FALSE(Eval(c, through, -1.0).ok);
  for (int bad : {3, 1000, 0x7FFFFFFF}) {
    TagPath beyond;
    beyond.AddItem(PathProbe::kCellSKey, bad, 0, "");
    SSlave<HCell> cell;
    Index index(-7);
    EXPECT_FALSE(c.EvalTagPath(cell, index, beyond, -1.0)) << bad;
    EXPECT_EQ(index.value, -7);
    EXPECT_EQ(cell.Obj(), nullptr);
  }
  EXPECT_FALSE(Eval(c, TagPath(), -1.0).ok);
}

TEST(TagPath, StartingClass) {
  TestDerived d;
  TagPath p;
  p.AddItem(TestBase::kCellSKey, 0, IntCell::kCellSKey, "B0");
  EXPECT_TRUE(Eval(d, p, -1.0).ok);  // derived from the first step's class
  PathProbe unrelated;
  EXPECT_FALSE(Eval(unrelated, p, -1.0).ok);
  TagPath any;
  any.AddItem(0, 0, 0, "B0");  // key 0 ends the walk
  EXPECT_FALSE(Eval(d, any, -1.0).ok);
}

TEST(TagPath, NameModeChoosesLegacyAtItsRetireVersion) {
  PathProbe c;
  TagPath p;
  p.byName = true;
  p.AddItem(PathProbe::kCellSKey, -1, 0, "X");
  Result at2018 = Eval(c, p, 2018.1);
  ASSERT_TRUE(at2018.ok);
  EXPECT_EQ(at2018.index, 1);  // the legacy "X" forwards to "Y"
  Result at2019 = Eval(c, p, 2019.0);
  ASSERT_TRUE(at2019.ok);
  EXPECT_EQ(at2019.index, 0);
  Result at2017 = Eval(c, p, 2017.0);  // both found, not the retire version
  ASSERT_TRUE(at2017.ok);
  EXPECT_EQ(at2017.index, 0);
  TagPath missing;
  missing.AddItem(PathProbe::kCellSKey, -1, 0, "Z");
  EXPECT_FALSE(Eval(c, missing, 2019.0).ok);
}

TEST(TagPath, NameModeParentAndSubObjects) {
  PathProbe c;
  auto* leaf = static_cast<HCell*>(c.TagAt(2)->GetM());
  TagPath up;
  up.AddItem(TestLeaf::kCellSKey, -1, 0, "PARENT");
  up.AddItem(0, -1, 0, "Y");
  Result r = Eval(*leaf, up, 2019.0);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.cell, &c);
  EXPECT_EQ(r.index, 1);
  TagPath root;
  root.AddItem(PathProbe::kCellSKey, -1, 0, "PARENT");
  EXPECT_FALSE(Eval(c, root, 2019.0).ok);
  TagPath down;
  down.AddItem(PathProbe::kCellSKey, -1, 0, "Leaf");
  down.AddItem(0, -1, 0, "B");
  r = Eval(c, down, 2019.0);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.cell, leaf);
  EXPECT_EQ(r.index, 1);
  // Children: PARENT of a child is the cell whose list holds it.
  HCell holder;
  auto* child = new PathProbe;
  holder.ConnectAdd(child);
  TagPath toHolder;
  toHolder.AddItem(PathProbe::kCellSKey, -1, 0, "PARENT");
  toHolder.AddItem(0, -1, 0, "");
  r = Eval(*child, toHolder, 2019.0);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.cell, &holder);
  EXPECT_EQ(r.index, -1);
}

TEST(TagPath, StoredFormRoundTrip) {
  TagPathCell cell;
  cell.path.AddItem(PathProbe::kCellSKey, 2, TestLeaf::kCellSKey, "Leaf");
  cell.path.AddItem(TestLeaf::kCellSKey, 1, DblCell::kCellSKey, "B");
  cell.path.SetStringPath("PathProbe", PathProbe::kCellSKey, "Leaf", TestLeaf::kCellSKey);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(cell.Export(w));
  // Text (4 + 2 * 42), count 4, two items of 1 + 20 bytes.
  EXPECT_EQ(m.GetSize(), 4u + 2u * cell.path.text.Count() - 2u + 4u + 2u * 21u);
  TagPathCell back;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.01));
  EXPECT_TRUE(back.IsEqual(cell));  // the final name is empty in both
  EXPECT_STREQ(back.path.text.Text(), cell.path.text.Text());
  PathProbe c;
  Result res = Eval(c, back.path, -1.0);
  ASSERT_TRUE(res.ok);
  EXPECT_EQ(res.index, 1);
  // By names, a stored path stops at its starting cell.
  res = Eval(c, back.path, 2019.0);
  ASSERT_TRUE(res.ok);
  EXPECT_EQ(res.cell, &c);
  EXPECT_EQ(res.index, -1);
  // With a final name set the read path differs.
  cell.path.finalName = "B";
  EXPECT_FALSE(back.IsEqual(cell));
  // Counts beyond the data fail.
  MemBlock bad;
  MemBlockW bw(bad);
  const std::int32_t zero = 0, many = 1000;
  bw.WriteNext(zero);
  bw.WriteNext(many);
  MemBlockR br(bad);
  EXPECT_FALSE(back.Import(br, 2020.01));
}

TEST(TagPath, CopyAppendsAndProcessingTakesPaths) {
  TagPath a;
  a.AddItem(1, 0, 2, "a");
  TagPath b;
  b.AddItem(3, 1, 4, "b");
  b.finalName = "b";
  a.Copy(b);
  EXPECT_EQ(a.count, 2);
  EXPECT_STREQ(a.finalName, "b");
  TagPath c(b);
  EXPECT_TRUE(c == b);
  TagPathCell target, message;
  message.path.Copy(b);
  target.Processing(message);
  EXPECT_TRUE(target.path == b);
  target.Reset();
  EXPECT_EQ(target.path.count, 0);
  IntCell other;
  target.Processing(other);
  EXPECT_EQ(target.path.count, 0);
  // Steps of related classes compare equal.
  s_TagPathItem x(TestDerived::kCellSKey, 1, 0, ""), y(TestBase::kCellSKey, 1, 0, "");
  EXPECT_TRUE(x == y);
  s_TagPathItem z(PathProbe::kCellSKey, 1, 0, "");
  EXPECT_FALSE(x == z);
}

}  // namespace
