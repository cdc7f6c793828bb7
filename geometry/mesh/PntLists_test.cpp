#include "geometry/mesh/PntLists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Model = std::vector<std::vector<int>>;

void ExpectSame(const PntLists<int>& got, const Model& want) {
  ASSERT_EQ(got.count, static_cast<int>(want.size()));
  for (int p = 0; p < got.count; ++p) {
    SCOPED_TRACE(p);
    const auto l = got[p];
    EXPECT_EQ(std::vector<int>(l.begin(), l.end()), want[static_cast<std::size_t>(p)]);
  }
}

// Interleaved appends make lists outgrow their room in every position: at
// the pool's end (grown in place), in the middle (moved), from no room and
// from a given room. Each list must keep exactly its entries, in order.
TEST(PntLists, InterleavedGrowthKeepsEveryListAndItsOrder) {
  struct Case {
    const char* name;
    std::vector<int> room;  // empty: no room given
    bool counted;           // the room reserved entry by entry
  };
  const Case cases[] = {
      {"no room", {}, false},
      {"exact room for some", {0, 3, 1, 0, 5, 2, 0}, false},
      {"counted room for some", {0, 3, 1, 0, 5, 2, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = 7;
    PntLists<int> lists;
    if (c.counted) {
      lists.Build(nullptr, n);
      for (int p = 0; p < n; ++p)
        for (int k = 0; k < c.room[static_cast<std::size_t>(p)]; ++k) lists.Reserve(p);
      lists.LayOut();
    } else {
      lists.Build(c.room.empty() ? nullptr : c.room.data(), n);
    }
    Model model(n);
    if (c.counted) {
      // Filled to the reserved room, then grown past it below.
      for (int p = 0; p < n; ++p)
        for (int k = 0; k < c.room[static_cast<std::size_t>(p)]; ++k) {
          lists.AddInRoom(p, 1000 + 10 * p + k);
          model[static_cast<std::size_t>(p)].push_back(1000 + 10 * p + k);
        }
      ExpectSame(lists, model);
    }
    unsigned s = 12345;
    for (int k = 0; k < 400; ++k) {
      s = s * 1103515245u + 12345u;
      // Skewed towards the low points so some lists grow long.
      const int p = static_cast<int>((s >> 16) % 7) % (1 + static_cast<int>((s >> 8) % 7));
      lists.Add(p, k);
      model[static_cast<std::size_t>(p)].push_back(k);
    }
    ExpectSame(lists, model);

    // Shrinking drops the lists past the count; growing adds empty ones
    // that take entries like the others.
    lists.Resize(3);
    model.resize(3);
    ExpectSame(lists, model);
    lists.Resize(5);
    model.resize(5);
    lists.Add(4, -1);
    lists.Add(0, -2);
    model[4].push_back(-1);
    model[0].push_back(-2);
    ExpectSame(lists, model);

    // The last entry fills the removed one's place.
    lists.DeleteFast(0, 0);
    model[0][0] = model[0].back();
    model[0].pop_back();
    ExpectSame(lists, model);

    lists.Reset();
    EXPECT_EQ(lists.count, 0);
    lists.Build(nullptr, 2);
    ExpectSame(lists, Model(2));
  }
}

}  // namespace
