/*
 * Checks how groups of new points are merged. Each table row builds a counter from a count and a
 * group list, merges one pair and compares the whole list, so a wrongly changed bystander fails
 * too. A second test chains merges.
 */
#include "geometry/offsets/NewPntCnt.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

NewPntCnt Counter(int count, std::initializer_list<int> groups) {
  NewPntCnt c(count);
  for (int g : groups) c.groups.Add(g, 4);
  return c;
}

std::vector<int> Groups(const NewPntCnt& c) { return std::vector<int>(c.groups.begin(), c.groups.end()); }

TEST(NewPntCnt, MergeGroupsJoinsWholeGroupsAndFillsPointsWithout) {
  struct Case {
    const char* what;
    int count;
    std::initializer_list<int> before;
    int a, b;
    std::vector<int> after;
  } cases[] = {
      {"b's whole group joins a's", 5, {0, 1, 1, 0, 1}, 0, 2, {0, 0, 0, 0, 0}},
      {"b without a group takes a's", 3, {2, -1, -1}, 0, 1, {2, 2, -1}},
      {"a without a group takes b's", 3, {-1, 4, -1}, 0, 1, {4, 4, -1}},
      {"neither has a group", 3, {-1, -1, -1}, 0, 2, {-1, -1, -1}},
      {"later points are entered first", 4, {3}, 0, 2, {3, -1, 3, -1}},
      {"a beyond the groups takes b's", 3, {-1, 7}, 2, 1, {-1, 7, 7}},
      {"a point beyond the count is not written", 2, {5}, 0, 9, {5, -1}},
      {"negative indices are not written", 2, {5, -1}, 0, -3, {5, -1}},
      {"a run without groups keeps none", 6, {}, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewPntCnt run = Counter(c.count, c.before);
    run.MergeGroups(c.a, c.b);
    EXPECT_EQ(Groups(run), c.after);
    // Merging may lengthen the group list up to the count, but it hands out no number.
    EXPECT_EQ(run.count, c.count);
  }
}

TEST(NewPntCnt, MergingIsTransitive) {
  // Three groups joined pairwise end as one, whatever point names them.
  NewPntCnt run = Counter(6, {0, 0, 1, 1, 2, 2});
  // The first merge gives {0, 0, 0, 0, 2, 2}; the second names point 5 first, so label 2 replaces
  // all the zeros.
  run.MergeGroups(1, 2);
  run.MergeGroups(5, 3);
  const std::vector<int> g = Groups(run);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(g[static_cast<size_t>(i)], g[0]) << i;
}

}  // namespace
