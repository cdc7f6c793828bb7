#include "foundation/containers/BStack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ring = BStack<int>;

std::vector<int> Forward(Ring* start) {
  std::vector<int> out;
  if (!start) return out;
  Ring* p = start;
  do {
    out.push_back(p->value);
    p = p->next;
  } while (p != start && out.size() < 100);
  return out;
}

std::vector<int> Backward(Ring* start) {
  std::vector<int> out;
  Ring* p = start;
  do {
    out.push_back(p->value);
    p = p->previous;
  } while (p != start && out.size() < 100);
  return out;
}

TEST(BStack, BuildsTheRingInArrayOrder) {
  const int values[3] = {7, 8, 9};
  Ring ring(values, 3);
  EXPECT_EQ(Forward(&ring), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(Backward(&ring), (std::vector<int>{7, 9, 8}));
  EXPECT_EQ(ring.index, 0);
  EXPECT_EQ(ring.next->index, 1);
  EXPECT_EQ(ring.next->next->index, 2);

  Ring alone(values, 0);
  EXPECT_EQ(alone.next, &alone);
  EXPECT_EQ(alone.previous, &alone);
}

TEST(BStack, DeleteItemUnlinksAndReturnsTheNext) {
  const int values[3] = {7, 8, 9};
  Ring ring(values, 3);
  Ring* eight = ring.next;
  Ring* nine = eight->DeleteItem();
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(nine->value, 9);
  EXPECT_EQ(Forward(&ring), (std::vector<int>{7, 9}));
  EXPECT_EQ(Backward(&ring), (std::vector<int>{7, 9}));

  const int one[1] = {5};
  Ring lone(one, 1);
  EXPECT_EQ(lone.DeleteItem(), nullptr);
  EXPECT_EQ(Ring::DeleteItem(nullptr), nullptr);
}

TEST(BStack, DestroyingTheFirstNodeDeletesTheOthers) {
  const int values[3] = {1, 2, 3};
  { Ring ring(values, 3); }  // the leak checker sees any node left behind
  Ring* heap = new Ring(values, 3);
  delete heap;
}

// The first node belongs to the caller: cutting it out of the ring used to
// delete it, freeing a stack object.
TEST(BStack, CuttingTheFirstNodeOutNeverDeletesIt) {
  const int values[4] = {1, 2, 3, 4};
  Ring ring(values, 4);
  Ring* rest = ring.DeleteItem();
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->value, 2);
  EXPECT_EQ(Forward(rest), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(Backward(rest), (std::vector<int>{2, 4, 3}));
  EXPECT_EQ(ring.value, 1);
  EXPECT_EQ(ring.next, &ring);
  EXPECT_EQ(ring.DeleteItem(), nullptr);  // alone now: nothing more happens

  // The triangulation keeps cutting from the remaining ring; the first node
  // still frees whatever is left when it goes out of scope.
  Ring* three = rest->DeleteItem();
  EXPECT_EQ(Forward(three), (std::vector<int>{3, 4}));
}

TEST(BStack, WalkingARingDownToNothing) {
  const int values[3] = {1, 2, 3};
  Ring ring(values, 3);
  Ring* p = ring.next;
  int removed = 0;
  while (p && p != &ring) {
    p = p->DeleteItem();
    ++removed;
  }
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(ring.next, &ring);
  EXPECT_EQ(ring.previous, &ring);

  Ring other(values, 3);
  Ring* q = other.DeleteItem();
  while (q) q = q->DeleteItem();  // cuts every heap node; the last one alone gives null
  EXPECT_EQ(other.value, 1);
}

}  // namespace
