#include "geometry/mesh/Refs.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/mesh/FakeElements_testutil.h"

using mesh_test::FakeElements;

namespace {

VectorArray<Vec3<double>, double> Positions(std::initializer_list<Vec3<double>> ps) {
  VectorArray<Vec3<double>, double> out;
  for (const Vec3<double>& p : ps) out.Add(p, 8);
  return out;
}

// A container of point lists; an empty initializer list leaves the slot empty.
Container<DynamicArray<int>> Lists(std::initializer_list<std::initializer_list<int>> lists) {
  Container<DynamicArray<int>> out;
  for (const auto& l : lists) {
    if (l.size() == 0) {
      out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<DynamicArray<int>*>(nullptr), 4);
      continue;
    }
    DynamicArray<int>* a = out.AddEmptyM(4);
    for (int v : l) a->Add(v, 4);
  }
  return out;
}

void ExpectEq(const Vec3<double>& a, const Vec3<double>& b) {
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.y, b.y);
  EXPECT_DOUBLE_EQ(a.z, b.z);
}

}  // namespace

// Two batches of one triangle each: the second entry's corners follow the
// first batch's points, and its element is counted within its own batch.
TEST(Refs, BatchesAreTransformedAndWrittenInOrder) {
  FakeElements e;
  for (int i = 0; i < 3; ++i) e.AddPnt({double(i), 0, 0});
  e.AddElem({0, 1, 2});

  Refs refs(e, Positions({{1, 2, 3}, {0, 0, 0}, {0, 1, 0}}), Lists({{0, 1, 2}}));
  const RefsBatch second = refs.AddRefs(Positions({{1, 0, 0}, {0, 0, 1}, {2, 2, 2}}), Lists({{2, 0, 1}}));
  EXPECT_EQ(second.first, 1);
  EXPECT_EQ(second.count, 1);
  ASSERT_EQ(refs.refs.count, 2);
  EXPECT_EQ(refs.refs.items[1]->element, 0);
  EXPECT_EQ(refs.refs.items[1]->positions, &refs.pnts);
  EXPECT_EQ(std::vector<int>(refs.refs.items[1]->points.begin(), refs.refs.items[1]->points.end()),
            (std::vector<int>{5, 3, 4}));

  // A frame turned a quarter about Z and moved: local (x, y, z) lies at
  // (10 - y, x, z) in the world.
  CSys<double> cs;
  cs.I = {0, 1, 0};
  cs.J = {-1, 0, 0};
  cs.K = {0, 0, 1};
  cs.origin = {10, 0, 0};
  refs.TransfCStoWORLD(cs);
  refs.Write();

  const std::vector<Vec3<double>> world = {{8, 1, 3}, {10, 0, 0}, {9, 0, 0}, {10, 1, 0}, {10, 0, 1}, {8, 2, 2}};
  ASSERT_EQ(e.writtenPnts.size(), world.size());
  for (std::size_t i = 0; i < world.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectEq(e.writtenPnts[i], world[i]);
  }
  ASSERT_EQ(e.writtenElems.size(), 2u);
  EXPECT_EQ(e.writtenElems[0].elem, 0);
  EXPECT_EQ(e.writtenElems[0].corners, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(e.writtenElems[1].elem, 0);
  EXPECT_EQ(e.writtenElems[1].corners, (std::vector<int>{5, 3, 4}));
  EXPECT_EQ(e.oldPntMapsCalls, 1);
  EXPECT_EQ(e.oldPntMapsSizes, (std::pair<int, int>{6, 2}));
}

// When vertex maps are copied, and which element each entry copies.
TEST(Refs, VertexMapsAndElementIndices) {
  struct Case {
    const char* what;
    int inputPoints;
    Container<DynamicArray<int>> lists;
    std::vector<int> elems;  // the element of each polygon written
    int mapCalls;
  };
  Case cases[] = {
      // New point i takes input point i modulo the input count: with no
      // input point there is none to take.
      {"no input points", 0, Lists({{0, 1, 2}, {2, 1, 0}}), {0, 1}, 0},
      {"points but no entries", 3, Lists({}), {}, 0},
      // An empty slot adds no entry but keeps the numbering of the others.
      {"empty slot", 3, Lists({{}, {0, 1, 2}}), {1}, 1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeElements e;
    for (int i = 0; i < c.inputPoints; ++i) e.AddPnt({double(i), 1, 0});
    Refs refs(e, Positions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), c.lists);
    refs.Write();
    EXPECT_EQ(e.writtenPnts.size(), 3u);
    std::vector<int> elems;
    for (const auto& w : e.writtenElems) elems.push_back(w.elem);
    EXPECT_EQ(elems, c.elems);
    EXPECT_EQ(e.oldPntMapsCalls, c.mapCalls);
  }
}

// The copy writers' form over the elements' own lists keeps a corner that
// names no position as a null handle rather than a wrong point.
TEST(Refs, CornerOutsideThePositionsGetsNoPoint) {
  FakeElements e;
  e.AddPnt({0, 0, 0});
  e.AddPnt({1, 0, 0});
  e.AddElem({0, 1, 7});
  Refs refs(e, e.inPnts, e.inElems);
  refs.Move({0, 0, 1});
  refs.Write();
  ASSERT_EQ(e.writtenElems.size(), 1u);
  EXPECT_EQ(e.writtenElems[0].corners, (std::vector<int>{0, 1, -1}));
  ExpectEq(e.writtenPnts[1], {1, 0, 1});
}
