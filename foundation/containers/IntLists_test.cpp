#include "foundation/containers/IntLists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Of(const IntLists& l, int i) { return std::vector<int>(l[i].begin(), l[i].end()); }

// The element lists of three triangles 0-1-2, 1-3-2, 3-4-2 around their
// five points, filled the way a reader does: counted, then put in order.
IntLists AroundTriangles() {
  const int tris[3][3] = {{0, 1, 2}, {1, 3, 2}, {3, 4, 2}};
  IntLists l;
  l.Begin(5);
  for (const auto& t : tris)
    for (int p : t) l.Count(p);
  l.Allocate();
  for (int j = 0; j < 3; ++j)
    for (int p : tris[j]) l.Put(p, j);
  return l;
}

TEST(IntLists, TwoPassFillKeepsEachListInPutOrder) {
  const IntLists l = AroundTriangles();
  ASSERT_EQ(l.count, 5);
  EXPECT_EQ(Of(l, 0), (std::vector<int>{0}));
  EXPECT_EQ(Of(l, 1), (std::vector<int>{0, 1}));
  EXPECT_EQ(Of(l, 2), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Of(l, 3), (std::vector<int>{1, 2}));
  EXPECT_EQ(Of(l, 4), (std::vector<int>{2}));
  EXPECT_EQ(l.Total(), 9);
  EXPECT_TRUE(l[3].Has(2));
  EXPECT_FALSE(l[3].Has(0));
}

TEST(IntLists, IndicesOutsideReadAsEmptyLists) {
  const IntLists l = AroundTriangles();
  for (int i : {-1, 5, 1 << 30}) {
    EXPECT_EQ(l[i].count, 0) << i;
    EXPECT_EQ(l.Size(i), 0) << i;
  }
  const IntLists none;
  EXPECT_EQ(none[0].count, 0);
  EXPECT_EQ(none.Total(), 0);
  // Points no element uses get empty lists between full ones.
  IntLists gaps;
  gaps.Begin(3);
  gaps.Count(2);
  gaps.Allocate();
  gaps.Put(2, 7);
  EXPECT_EQ(gaps.Size(0), 0);
  EXPECT_EQ(gaps.Size(1), 0);
  EXPECT_EQ(Of(gaps, 2), (std::vector<int>{7}));
}

TEST(IntLists, AppendedListsCopiesAndRefills) {
  IntLists l;
  const int a[] = {4, 5, 6};
  DynamicArray<int> b;
  b.Add(9, 1);
  l.AddList(a, 3);
  l.AddEmptyLists(2);
  l.AddList(b);
  ASSERT_EQ(l.count, 4);
  EXPECT_EQ(Of(l, 0), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(l.Size(1), 0);
  EXPECT_EQ(l.Size(2), 0);
  EXPECT_EQ(Of(l, 3), (std::vector<int>{9}));

  // A copy owns its values: refilling the original leaves it as it was.
  IntLists copy = l;
  l.Reset();
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(l[0].count, 0);
  l.AddList(b);
  EXPECT_EQ(Of(l, 0), (std::vector<int>{9}));
  ASSERT_EQ(copy.count, 4);
  EXPECT_EQ(Of(copy, 0), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Of(copy, 3), (std::vector<int>{9}));

  // Begin replaces appended lists.
  copy.Begin(1);
  copy.Allocate();
  EXPECT_EQ(copy.count, 1);
  EXPECT_EQ(copy.Total(), 0);
}

}  // namespace
