#include "cells/values/Payload_testutil.h"

#include <gtest/gtest.h>

#include "cells/Cell.h"
#include "foundation/streams/MemBlock.h"

Bytes PayloadOf(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(c.Export(w));
  Bytes out(m.GetSize());
  MemBlockR r(m);
  if (!out.empty()) r.ReadNextRaw(out.data(), out.size());
  return out;
}

bool ReadPayload(Cell& c, const Bytes& bytes, double version, std::uint64_t* left) {
  MemBlock m;
  m.SetData(bytes.data(), bytes.size());
  MemBlockR r(m);
  const bool ok = c.Import(r, version);
  if (left) *left = r.Remaining();
  return ok;
}
