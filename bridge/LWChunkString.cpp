#include "bridge/LWChunkString.h"

LWChunkString::~LWChunkString() = default;

void LWChunkString::Reset() {
  str.count = 0;
  pos = 0;
}
