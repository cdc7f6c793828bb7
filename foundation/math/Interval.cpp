/*
 * Moves an interval's two fields through a memory block, stopping at the first failure.
 */
#include "foundation/math/Interval.h"

#include "foundation/streams/MemBlock.h"

bool Interval::Export(MemBlockW& out) const {
  return out.WriteNext(start) && out.WriteNext(count);
}

bool Interval::Import(MemBlockR& in, double /*version*/) {
  return in.ReadNext(start) && in.ReadNext(count);
}
