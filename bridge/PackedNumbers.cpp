/*
 * Enlarges a text's buffer by half its capacity plus 16, or to the exact need if larger.
 */
#include "bridge/PackedNumbers.h"

namespace packed_detail {

void Grow(DynamicString<char>& text, int n) {
  DynamicArray<char>& s = text.str;
  const int at = s.count > 0 ? s.count - 1 : 0;
  const int need = at + n + 1;
  int target = s.capacity + s.capacity / 2 + 16;
  if (target < need) target = need;
  s.ReAllocMem(target);
}

}  // namespace packed_detail
