#pragma once
// The software renderer: SfDrawGx keeps a draw list of meshes and
// rasterises their coloured edges as alpha-blended lines into the colour
// texture of the current render target; SfViewportGx is its viewport, whose
// Use has nothing to do. Triangles leave no pixels (SfMeshGx::DrawTriangles
// draws nothing), there is no depth test, and a scissor box decides only
// whether a mesh is drawn, never which pixels.
//
// Positions to pixels: from the viewport rectangle (x0, y0, x1, y1), with
// r = x1 - 1 and t = y1 - 1, half = min(r - x0, t - y0) / 2 and the centre
// ((x0 + r) / 2, (y0 + t) / 2). World-space edges (with a camera) are
// multiplied by the world and view-projection matrices and their x and y
// (not divided by w) scaled by half about the centre; viewport-space edges
// (without a camera) are viewport pixels mapped to -1..1 first. Both axes
// use the one factor half, so a viewport that is not square draws into the
// centred square. Pixel rows grow with y: row 0 is the bottom of the view.

#include <cstdint>

#include "cells/values/VectorCells.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Mat.h"
#include "foundation/math/Vec.h"
#include "foundation/ownership/SObject.h"
#include "ui/gx/DrawGx.h"
#include "ui/gx/MeshGx.h"
#include "ui/gx/SfTextureGx.h"
#include "ui/gx/ViewportGx.h"

class SfMeshGx;

enum e_RenderPhase : std::int32_t {
  RenderPhaseWorldTriangles = 1,
  RenderPhaseWorldEdges = 2,
  RenderPhaseViewTriangles = 3,
  RenderPhaseViewEdges = 4,
  // Viewport-space triangles and edges of each mesh in turn.
  RenderPhaseViewMeshes = 5,
};

class SfViewportGx : public ViewportGx {
 public:
  void Use() const override {}
};

// dst blended towards src by a (0..255; larger values read as 255): each of
// the four channels (dst x (256 - a) + src x a) >> 8; a = 0 gives dst and
// a = 255 src exactly.
unsigned int SfLerpColor(unsigned int dst, unsigned int src, unsigned int a);

// A Bresenham walk from p to q (x and y truncated toward zero) blending
// colour by its own alpha into the pixels of buffer (width x height, row by
// row) that the walk visits inside it. It runs along the longer axis (y when
// both are equal) from the end with the smaller coordinate, that end
// included and the other left out, so a line whose ends truncate to one
// pixel draws nothing. A line with an end point that is not finite or lies
// beyond 2^24 pixels is skipped. However long the line, the walk takes at
// most max(width, height) steps inside the buffer.
void SfRasterizeLine(unsigned int* buffer, int width, int height, const Vec4<float>& p, const Vec4<float>& q,
                     unsigned int colour);

class SfDrawGx : public DrawGx {
 public:
  struct s_RenderMesh {
    SfMeshGx* mesh = nullptr;  // not owned
    Mat4<float> world = Mat4<float>::Identity();
    bool hasScissor = false;
    // The scissor box the mesh was listed under; without one, a box that
    // bounds everything, so that no scissor never reads as an empty one.
    FltBox2 box;
    bool depthTest = false;
  };

  SfDrawGx() = default;
  ~SfDrawGx() override = default;

  // Lists the mesh when it is an SfMeshGx with triangles or edges (anything
  // else is ignored), with the top scissor box and the depth-test flag.
  void AddToList(MeshGx* mesh, int step) override;
  void AddToList(MeshGx* mesh, Mat4<float>& world, int step) override;
  void ResetList() override;
  void EnableDepthTest(bool on) override { depthTest = on; }
  // The given target, else the default one, else none; UseAsTarget is
  // called on the one chosen.
  void SetTarget(SSlave<RenderTargetGx> t) override;
  // The current target's Clear; nothing without one. The flags are not
  // read.
  void ClearTarget(bool colour, bool depth, bool stencil) override;
  // Without a camera: phase 5 (viewport space). With one: draw mode 0
  // phase 1, 1 phase 2, 2 phase 1 then 2, any other value nothing.
  void DrawToScreen(const ViewportGx& viewport, const CameraGx* camera) override;
  // Rows y, y + 1, ... of the rectangle, each width pixels from x, as 3
  // bytes a pixel: order 0 red, green, blue; 1 blue, green, red; any other
  // order writes nothing but still answers true. False, nothing written,
  // without a current target with pixels, for a null out, an empty
  // rectangle, or one not wholly inside the target.
  bool ReadPixels(int x, int y, int width, int height, void* out, e_ColorChannelsOrder order) override;

  // Clears the matrices in use and stores the viewport rectangle; phases 1
  // and 2 take the camera's view-projection matrix, phases 3 and 4 the
  // scale and offset from viewport pixels to -1..1.
  void PrepareDraw(e_RenderPhase phase, const ViewportGx& viewport, const CameraGx* camera);
  // The list in order, each entry the scissor accepts drawn in the phase.
  void DrawMeshes(e_RenderPhase phase, const ViewportGx& viewport, const CameraGx* camera);
  // The lines of edges (vertex pairs, each in its first vertex's colour)
  // into the current target's colour texture. Nothing without a target
  // with pixels, and nothing for world-space edges without both matrices.
  // World-space positions go through the product of the view-projection
  // and world matrices, made once per call.
  void DrawEdges(const DynamicArray<s_GxVert_PosCol>& edges);
  // False (skip the entry) when the scissor left on by the previous entry
  // is on and box has no area; otherwise box becomes the scissor in use,
  // on its flag, and the answer is true.
  bool UpdateScissor(bool on, const FltBox2& box);
  void UpdateDepthTest(bool on) { depthTest = on; }

  Container<s_RenderMesh> list;
  SSlave<RenderTargetGx> target;
  // Deleted with the renderer; nothing fills it.
  SObject<SfRenderTargetGx> ownTarget;
  bool twoD = false;
  // Null between draws.
  const Mat4<float>* worldInUse = nullptr;
  const Mat4<float>* viewProjectionInUse = nullptr;
  float scaleX = 1, scaleY = 1;
  float offsetX = 0, offsetY = 0;
  bool scissorOn = false;
  FltBox2 scissorBox;
  bool depthTest = false;
  // (x0, y0, x1 - 1, y1 - 1) of the viewport of the last PrepareDraw.
  float viewX0 = 0, viewY0 = 0, viewX1 = 0, viewY1 = 0;
  bool viewSet = false;

 private:
  void List(MeshGx* mesh, const Mat4<float>& world, int step);
  // The phase of the last PrepareDraw; 0 before any.
  std::int32_t preparedPhase = 0;
};
