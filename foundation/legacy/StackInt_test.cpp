/*
 * Checks the ring operations by flattening rings with a local walker and comparing the values in
 * order. Each test frees what it builds, and the release test also covers who owns the buffer in
 * each outcome.
 */
#include "foundation/legacy/StackInt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The ring's values from node in next order, checking the prev links on the
// way back.
std::vector<int> Ring(const st_StackInt* node) {
  std::vector<int> out;
  if (!node) return out;
  const st_StackInt* p = node;
  do {
    out.push_back(p->value);
    EXPECT_EQ(p->next->prev, p);
    // The cap of 100 values lets a wrongly linked ring that never returns to node fail a
    // comparison and not hang the test.
    p = p->next;
  } while (p != node && out.size() < 100);
  return out;
}

TEST(StackInt, CreateAndInsert) {
  const int values[] = {1, 2, 3};
  st_StackInt* ring = createStackInt(values, 3);
  EXPECT_EQ(Ring(ring), (std::vector<int>{1, 2, 3}));
  st_StackInt* added = includeStackInt(ring, 4);  // before the start: at the end
  EXPECT_EQ(added->value, 4);
  EXPECT_EQ(Ring(ring), (std::vector<int>{1, 2, 3, 4}));
  // ring->next holds 2, so 9 lands between 1 and 2 and the start node stays the same.
  includeStackInt(ring->next, 9);
  EXPECT_EQ(Ring(ring), (std::vector<int>{1, 9, 2, 3, 4}));
  freeStackInt(ring);

  st_StackInt* one = createStackInt(values, 1);
  EXPECT_EQ(one->next, one);
  EXPECT_EQ(one->prev, one);
  freeStackInt(one);

  EXPECT_EQ(createStackInt(values, 0), nullptr);
  EXPECT_EQ(includeStackInt(nullptr, 5), nullptr);

  st_StackInt* counted = createStackInt123(4);
  EXPECT_EQ(Ring(counted), (std::vector<int>{0, 1, 2, 3}));
  freeStackInt(counted);
  EXPECT_EQ(createStackInt123(0), nullptr);
}

TEST(StackInt, Delete) {
  const int values[] = {1, 2, 3};
  st_StackInt* ring = createStackInt(values, 3);
  // Taken before the delete, since ring dangles afterwards and only another node still reaches the
  // rest.
  st_StackInt* keep = ring->next;
  deleteStackInt(ring);
  EXPECT_EQ(Ring(keep), (std::vector<int>{2, 3}));
  st_StackInt* last = keep->next;
  deleteStackInt(keep);
  EXPECT_EQ(Ring(last), (std::vector<int>{3}));
  deleteStackInt(last);  // alone: only freed
  deleteStackInt(nullptr);
  freeStackInt(nullptr);
}

TEST(StackInt, Release) {
  const int values[] = {1, 2, 3, 4, 5};
  st_StackInt* ring = createStackInt(values, 5);

  int* fits = static_cast<int*>(std::malloc(5 * sizeof(int)));
  int n = 5;
  // Starting at the second node makes the walk wrap, so the 1 comes out last.
  int* out = releaseStackInt(ring->next, fits, &n);
  EXPECT_EQ(out, fits);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{2, 3, 4, 5, 1}));
  std::free(out);

  int* small = static_cast<int*>(std::malloc(4 * sizeof(int)));
  n = 4;
  // Five nodes do not fit four items, so small is freed inside the call and only out may be used
  // or freed from here on.
  out = releaseStackInt(ring, small, &n);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{1, 2, 3, 4, 5}));
  for (int i = 5; i < 21; ++i) EXPECT_EQ(out[i], 0);  // 21 items, zero-filled
  std::free(out);

  // The ring is still there.
  EXPECT_EQ(Ring(ring).size(), 5u);
  freeStackInt(ring);

  // An array on the stack is fine here because a null ring returns before any free.
  int keep[2] = {7, 8};
  n = 2;
  EXPECT_EQ(releaseStackInt(nullptr, keep, &n), keep);
  EXPECT_EQ(n, 0);
}

}  // namespace
