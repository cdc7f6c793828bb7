#pragma once
// LwPol: the per-polygon record of the layer reader of NURBS data, and the
// tag operations every writer and reader of that data goes through.
//
// A tag text of up to 255 characters is stored as the plain tag; a longer
// one as a chain: pieces of 255 characters (the last 1 to 255) under the
// identifiers (high 16 bits of the chain base, piece index 0, 1, 2 ...).
// Chain bases are "QN\0\0" for NURB, "QK\0\0" for NKNT, "QW\0\0" for NWGT.
// The plain tag wins: a reader never looks at a chain when the plain tag
// exists. A chain read stops at the first missing piece.
//
// Writers replace whatever the polygon held: a plain write removes any
// chain, a chained write removes the plain tag and every piece of an older
// chain first (the host copies a template polygon's tags into a new one, so
// a shorter chain written over a longer one must not leave stale pieces
// that a reader would append). Results of the host's polTag are not used.

#include <cstdint>

#include "sdk/MeshEdit.h"

template <class T>
class DynamicString;
class LwPolRead;

// Host four-character codes of the NURBS data.
constexpr std::uint32_t kTagNURB = SDK_ID4('N', 'U', 'R', 'B');
constexpr std::uint32_t kTagNKNT = SDK_ID4('N', 'K', 'N', 'T');
constexpr std::uint32_t kTagNWGT = SDK_ID4('N', 'W', 'G', 'T');
constexpr std::uint32_t kTagCHCK = SDK_ID4('C', 'H', 'C', 'K');
constexpr std::uint32_t kTagCOLR = SDK_ID4('C', 'O', 'L', 'R');
constexpr std::uint32_t kChainNURB = SDK_ID4('Q', 'N', 0, 0);
constexpr std::uint32_t kChainNKNT = SDK_ID4('Q', 'K', 0, 0);
constexpr std::uint32_t kChainNWGT = SDK_ID4('Q', 'W', 0, 0);
constexpr std::uint32_t kPolyCUR2 = SDK_ID4('C', 'U', 'R', '2');
constexpr std::uint32_t kPolyQSUR = SDK_ID4('Q', 'S', 'U', 'R');

class LwPol {
 public:
  // Longest text stored as one tag or as one piece of a chain.
  static constexpr int kTagPiece = 255;
  // Piece indices are the low 16 bits of the identifier.
  static constexpr int kMaxPieces = 65536;

  // ---- the record of one polygon read from a layer ----
  std::uint32_t type = 0;   // host polygon type
  std::int32_t pntStart = 0;  // range in the reader's polygon point list
  std::int32_t pntCount = 0;
  // Offsets of the polygon's texts in the reader's NURB, NKNT, NWGT and
  // CHCK texts (set for polygons other than FACE).
  std::int32_t nurbPos = 0;
  std::int32_t knotPos = 0;
  std::int32_t weightPos = 0;
  std::int32_t checkPos = 0;

  // ---- tag operations ----

  // The identifier of piece i of a chain.
  static std::uint32_t ChainPiece(std::uint32_t chainBase, int i) {
    return (chainBase & 0xFFFF0000u) | (static_cast<std::uint32_t>(i) & 0xFFFFu);
  }

  // Stores text (null taken as "") on the polygon: up to 255 characters as
  // the plain tag after clearing the chain; more as a chain after removing
  // the plain tag and clearing the old chain. Texts beyond 65,536 pieces
  // keep only what fits.
  static void WritePolTag(st_MeshEditOp* op, st_GCorePolygon* polygon, std::uint32_t tag,
                          std::uint32_t chainBase, const char* text);
  // Stores text in pieces 0, 1, ... of the chain; touches nothing else.
  static void WritePolTagChain(st_MeshEditOp* op, st_GCorePolygon* polygon,
                               std::uint32_t chainBase, const char* text);
  // Removes pieces 0, 1, ... up to the first missing one.
  static void ClearPolTagChain(st_MeshEditOp* op, st_GCorePolygon* polygon,
                               std::uint32_t chainBase);

  // Appends the polygon's text of tag (or, when the polygon lacks the plain
  // tag, of the chain) to text; false when both are missing. index and
  // count (> 0) place the polygon among count polygons read into the same
  // text, so that the text's capacity grows ahead from the average so far.
  static bool ReadPolTag(DynamicString<char>& text, LwPolRead& reader, st_GCorePolygon* polygon,
                         int index, int count, std::uint32_t tag, std::uint32_t chainBase);
  // Appends the chain's pieces up to the first missing one; false when
  // piece 0 is missing.
  static bool ReadPolTagChain(DynamicString<char>& text, LwPolRead& reader,
                              st_GCorePolygon* polygon, int index, int count,
                              std::uint32_t chainBase);
};
