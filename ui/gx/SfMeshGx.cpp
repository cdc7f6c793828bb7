/*
 * Keeps a mesh's vertices in one list per vertex kind; a setter replaces its own list, then
 * records the matching format number. The format is written only after the copy succeeds, so a
 * refused call changes neither. Edges reach the renderer from the coloured list alone.
 */
#include "ui/gx/SfMeshGx.h"

#include "ui/gx/SfDrawGx.h"

namespace {

// The arguments are tested before the list is touched, so a refusal keeps the old vertices. An n
// of 0 is accepted even with null v and empties the list.
template <class V>
bool Fill(DynamicArray<V>& list, const V* v, int n) {
  if (n < 0 || (n > 0 && !v)) return false;
  list.Reset();
  list.ReAllocMem(n);
  for (int i = 0; i < n; ++i) list.AddFast(v[i]);
  return true;
}

}  // namespace

bool SfMeshGx::SetTriangles(const s_GxVert_PosNormCol* v, int n) {
  if (!Fill(triNorm, v, n)) return false;
  triFormat = 7;
  return true;
}

bool SfMeshGx::SetTriangles(const s_GxVert_PosColUV* v, int n) {
  if (!Fill(triUV, v, n)) return false;
  triFormat = 13;
  return true;
}

bool SfMeshGx::SetTriangles(const s_GxVert_PosCol* v, int n) {
  if (!Fill(triCol, v, n)) return false;
  triFormat = 5;
  return true;
}

bool SfMeshGx::SetTriangles(const s_GxVert_PosNormCol* v, int n, int*, int) { return SetTriangles(v, n); }

bool SfMeshGx::SetEdges(const s_GxVert_PosCol* v, int n) {
  if (!Fill(edgeCol, v, n)) return false;
  edgeFormat = 5;
  return true;
}

// triFormat keeps its last value, so only the counts tell whether triangles are present.
void SfMeshGx::ResetTriangles() {
  triNorm.Reset();
  triUV.Reset();
  triCol.Reset();
  triIndices.Reset();
}

void SfMeshGx::ResetEdges() {
  edgeNorm.Reset();
  edgeUV.Reset();
  edgeCol.Reset();
  edgeIndices.Reset();
}

bool SfMeshGx::HasTriangles() const { return triNorm.count > 0 || triUV.count > 0 || triCol.count > 0; }

bool SfMeshGx::HasEdges() const { return edgeNorm.count > 0 || edgeUV.count > 0 || edgeCol.count > 0; }

void SfMeshGx::DrawTriangles(SfDrawGx&) const {}

void SfMeshGx::DrawEdges(SfDrawGx& renderer) const {
  if (HasEdges()) renderer.DrawEdges(edgeCol);
}
