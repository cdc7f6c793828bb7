#pragma once
// LWChunkString: the reusable text buffer of the tag writers and readers of
// NURBS data. Writers pack numbers onto its end; readers walk it from `pos`.
// Reset empties the text and rewinds the position but keeps the allocation,
// so one buffer serves polygon after polygon without reallocating.

#include "foundation/text/DynamicString.h"

class LWChunkString : public DynamicString<char> {
 public:
  // The read position of the packed-number readers (index into str.items).
  int pos = 0;

  LWChunkString() = default;
  ~LWChunkString() override;

  void Reset() override;
};
