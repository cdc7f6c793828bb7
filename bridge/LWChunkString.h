#pragma once
// LWChunkString: the reusable text buffer of the tag writers and readers of
// NURBS data. Writers pack numbers onto its end; readers walk it from `pos`.
// Reset empties the text and rewinds the position but keeps the allocation,
// so one buffer serves polygon after polygon without reallocating.

#include <cstdint>

#include "foundation/text/DynamicString.h"

class LWChunkString : public DynamicString<char> {
 public:
  // The read position of the packed-number readers (index into str.items).
  int pos = 0;

  LWChunkString() = default;
  ~LWChunkString() override;

  void Reset() override;

  // Characters from pos to the text's NUL: an upper bound on the numbers
  // still to read, against which readers check counts before sizing.
  int Left() const { return str.count > 0 && pos < str.count ? str.count - 1 - pos : 0; }
  // The packed count or real at pos, moving pos past it; false, nothing
  // moved, for anything PackedNumbers.h refuses.
  bool ReadCount(std::uint32_t& v);
  bool ReadReal(double& v);
};
