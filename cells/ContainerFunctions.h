#pragma once
// List comparisons and an offset append over the raw item lists of the
// containers. The other container functions of the cell model live with the
// containers themselves: CopyContToCont and ReplaceInCont
// (foundation/containers/Container.h), ContImport and ContExport
// (foundation/streams/ContStream.h), AddArrayItemToArray
// (foundation/containers/ArrayGrowth.h).

#include "foundation/containers/ArrayGrowth.h"
#include "foundation/containers/ContainerItem.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/text/DynamicString.h"

// Two lists of owned items (cells by IsEqual, records by their equality)
// are equal when the counts are equal and every item equals the one at the
// same position; two empty slots are equal, an empty and a present one not.
template <class T>
bool IsEqualOpArray(T* const* a, int countA, T* const* b, int countB) {
  if (countA != countB) return false;
  for (int i = 0; i < countA; ++i) {
    if (!a[i] || !b[i]) {
      if (a[i] != b[i]) return false;
      continue;
    }
    if (!ContainerIsEqual(*a[i], *b[i])) return false;
  }
  return true;
}

// Two lists of plain records, compared item by item.
template <class T>
bool IsEqualOpArray(const DynamicArray<T>& a, const DynamicArray<T>& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (!(a.items[i] == b.items[i])) return false;
  }
  return true;
}

// Two lists of texts: equal counts and each text IsEqual to the one at the
// same position.
inline bool IsEqualArray(DynamicString<char>* const* a, int countA, DynamicString<char>* const* b, int countB) {
  if (countA != countB) return false;
  for (int i = 0; i < countA; ++i) {
    if (!a[i] || !b[i]) {
      if (a[i] != b[i]) return false;
      continue;
    }
    if (!a[i]->IsEqual(*b[i])) return false;
  }
  return true;
}

// Appends every source value plus `offset`, in order.
template <class A, class T>
void AddArrayAritmeticAdd(A& destination, const A& source, T offset) {
  const int n = source.count;
  if (n <= 0) return;
  destination.ReAllocMem(destination.count + n);
  // The source may be the destination itself: n was taken before growing.
  for (int i = 0; i < n; ++i) destination.items[destination.count++] = source.items[i] + offset;
}
