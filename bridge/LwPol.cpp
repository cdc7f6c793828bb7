#include "bridge/LwPol.h"

#include <climits>
#include <cstring>

#include "foundation/containers/ArrayGrowth.h"
#include "foundation/text/DynamicString.h"
#include "geometry/surfaces/LwPolRead.h"

namespace {

// Appends one host text of n characters; false when the text would pass
// what an int counts (no host text is that long, but the count must not
// wrap).
bool AppendTag(DynamicString<char>& text, const char* tag, int index, int count) {
  const std::size_t n = std::strlen(tag);
  const std::size_t have = text.str.count > 0 ? static_cast<std::size_t>(text.str.count) : 1;
  if (n > static_cast<std::size_t>(INT_MAX / 2) - have) return false;
  if (count > 0) {
    EnlargeArrayIntrMem(text.str, index, static_cast<int>(n) + 1, 2, count);
  } else if (text.str.capacity < static_cast<int>(have + n)) {
    // One polygon's chain: grow by half at least, so that many pieces cost
    // linear time, not the exact growth of AddString.
    const int grown = text.str.capacity + text.str.capacity / 2;
    text.str.ReAllocMem(grown > static_cast<int>(have + n) ? grown : static_cast<int>(have + n));
  }
  // Copied over the NUL with the length known: no second strlen, and no
  // clearing of the whole buffer on the first append.
  if (n == 0) return true;
  DynamicArray<char>& s = text.str;
  const int at = s.count > 0 ? s.count - 1 : 0;
  std::memcpy(s.items + at, tag, n);
  s.items[at + static_cast<int>(n)] = '\0';
  s.count = at + static_cast<int>(n) + 1;
  return true;
}

}  // namespace

void LwPol::WritePolTag(st_MeshEditOp* op, st_GCorePolygon* polygon, std::uint32_t tag,
                        std::uint32_t chainBase, const char* text) {
  if (!op || !op->polTag) return;
  if (!text) text = "";
  if (std::strlen(text) <= static_cast<std::size_t>(kTagPiece)) {
    ClearPolTagChain(op, polygon, chainBase);
    op->polTag(op->state, polygon, tag, text);
    return;
  }
  op->polTag(op->state, polygon, tag, nullptr);
  ClearPolTagChain(op, polygon, chainBase);
  WritePolTagChain(op, polygon, chainBase, text);
}

void LwPol::WritePolTagChain(st_MeshEditOp* op, st_GCorePolygon* polygon,
                             std::uint32_t chainBase, const char* text) {
  if (!op || !op->polTag || !text) return;
  const std::size_t n = std::strlen(text);
  char piece[kTagPiece + 1];
  std::size_t at = 0;
  for (int i = 0; i < kMaxPieces && at < n; ++i) {
    std::size_t len = n - at;
    if (len > static_cast<std::size_t>(kTagPiece)) len = kTagPiece;
    std::memcpy(piece, text + at, len);
    piece[len] = '\0';
    op->polTag(op->state, polygon, ChainPiece(chainBase, i), piece);
    at += len;
  }
}

void LwPol::ClearPolTagChain(st_MeshEditOp* op, st_GCorePolygon* polygon,
                             std::uint32_t chainBase) {
  if (!op || !op->polTag || !op->polyTag) return;
  for (int i = 0; i < kMaxPieces; ++i) {
    const std::uint32_t id = ChainPiece(chainBase, i);
    if (!op->polyTag(op->state, polygon, id)) return;
    op->polTag(op->state, polygon, id, nullptr);
  }
}

bool LwPol::ReadPolTag(DynamicString<char>& text, LwPolRead& reader, st_GCorePolygon* polygon,
                       int index, int count, std::uint32_t tag, std::uint32_t chainBase) {
  if (const char* plain = reader.GetPolTag(polygon, tag)) return AppendTag(text, plain, index, count);
  return ReadPolTagChain(text, reader, polygon, index, count, chainBase);
}

bool LwPol::ReadPolTagChain(DynamicString<char>& text, LwPolRead& reader,
                            st_GCorePolygon* polygon, int index, int count,
                            std::uint32_t chainBase) {
  const char* first = reader.GetPolTag(polygon, ChainPiece(chainBase, 0));
  if (!first) return false;
  if (!AppendTag(text, first, index, count)) return true;
  for (int i = 1; i < kMaxPieces; ++i) {
    const char* piece = reader.GetPolTag(polygon, ChainPiece(chainBase, i));
    if (!piece || !AppendTag(text, piece, index, count)) break;
  }
  return true;
}
