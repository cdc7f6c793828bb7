#pragma once
// The counter of the new points one operation creates. New control-point
// references take its next number as their point index; the operation turns
// the numbers into points of its object at the end. New points that must
// become one point share a merge group.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"

struct NewPntCnt {
  NewPntCnt() = default;
  // A run that continues another's numbering.
  explicit NewPntCnt(std::int32_t first) : count(first) {}

  // The number the next new point takes (read, then incremented).
  std::int32_t count = 0;
  // The number the next merge group takes.
  std::int32_t group = 0;
  // The merge group of each new point, -1 none.
  DynamicArray<int> groups;

  // The next new point's number.
  std::int32_t Next() { return count++; }

  // Puts new points a and b into one merge group: a's group takes in b's
  // whole group, or b's group takes a when a has none. A run without groups
  // stays without; two points without a group stay so.
  void MergeGroups(int a, int b);
};
