/*
 * Forwards polygon tag lookups to the host operation's polyTag, answering null without operation
 * or function.
 */
#include "bridge/MeshEditOpLwPol.h"

#include "sdk/MeshEdit.h"

MeshEditOpLwPol::~MeshEditOpLwPol() = default;

const char* MeshEditOpLwPol::GetPolTag(st_GCorePolygon* polygon, unsigned int tag) {
  if (!op || !op->polyTag) return nullptr;
  return op->polyTag(op->state, polygon, tag);
}
