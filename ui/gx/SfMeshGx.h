#pragma once
// SfMeshGx: the software mesh, the vertex lists of each kind. Only the
// coloured edges are ever drawn (SfDrawGx rasterises edges only); the
// triangle lists are kept for what asks about them. Vertex formats are bit
// sets: 1 position, 2 normal, 4 colour, 8 texture coordinates.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "ui/gx/MeshGx.h"

class SfDrawGx;

class SfMeshGx : public MeshGx {
 public:
  SfMeshGx() = default;
  ~SfMeshGx() override = default;

  // Each empties its own list only, grows it to exactly n when smaller,
  // appends the vertices and sets the triangle format (7, 13 or 5). The
  // indexed form ignores its indices.
  bool SetTriangles(const s_GxVert_PosNormCol* v, int n) override;
  bool SetTriangles(const s_GxVert_PosColUV* v, int n) override;
  bool SetTriangles(const s_GxVert_PosCol* v, int n) override;
  bool SetTriangles(const s_GxVert_PosNormCol* v, int n, int* indices, int nIndices) override;
  // The coloured edges; edge format 5.
  bool SetEdges(const s_GxVert_PosCol* v, int n) override;
  // The three triangle lists and the triangle indices emptied.
  void ResetTriangles() override;
  // The four edge lists emptied.
  void ResetEdges() override;
  bool HasTriangles() const override;
  bool HasEdges() const override;

  // Draws nothing: this renderer has no triangle rasteriser.
  void DrawTriangles(SfDrawGx& renderer) const;
  // The coloured edges through the renderer, when there are edges.
  void DrawEdges(SfDrawGx& renderer) const;

  DynamicArray<s_GxVert_PosNormCol> triNorm;
  DynamicArray<s_GxVert_PosColUV> triUV;
  DynamicArray<s_GxVert_PosCol> triCol;
  DynamicArray<int> triIndices;  // never filled
  std::int32_t triFormat = 0;
  DynamicArray<s_GxVert_PosNormCol> edgeNorm;  // never filled
  DynamicArray<s_GxVert_PosColUV> edgeUV;      // never filled
  DynamicArray<s_GxVert_PosCol> edgeCol;
  DynamicArray<int> edgeIndices;  // never filled
  std::int32_t edgeFormat = 0;
};
