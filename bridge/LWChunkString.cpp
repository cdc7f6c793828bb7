/*
 * Hands the text's own read position to the packed-number readers, so successive reads continue
 * through one text.
 */
#include "bridge/LWChunkString.h"

#include "bridge/PackedNumbers.h"

LWChunkString::~LWChunkString() = default;

void LWChunkString::Reset() {
  str.count = 0;
  pos = 0;
}

bool LWChunkString::ReadCount(std::uint32_t& v) { return ReadPackedCount(*this, pos, v); }

bool LWChunkString::ReadReal(double& v) { return ReadPackedReal(*this, pos, v); }
