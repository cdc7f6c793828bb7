#pragma once
// DrawGx: the abstract renderer of the graphics layer. Widgets list their
// meshes in its draw list, a frame picks a render target, clears it and
// draws the list through a viewport (and a camera for world-space drawing).
// The base keeps what every renderer shares: the draw mode, the default
// target and the stack of scissor boxes (the last box is the top). The
// software renderer is SfDrawGx (ui/gx/SfDrawGx.h).

#include <cstdint>

#include "cells/values/VectorCells.h"
#include "foundation/containers/Container.h"
#include "foundation/math/Mat.h"
#include "foundation/ownership/SMaster.h"

class CameraGx;
class MeshGx;
class RenderTargetGx;
class ViewportGx;

// The byte order of the pixels ReadPixels writes.
enum e_ColorChannelsOrder : std::int32_t {
  ColorChannelsRGB = 0,
  ColorChannelsBGR = 1,
};

class DrawGx {
 public:
  // The platform's renderer, owned by the caller: null on this host unless
  // the software switch is on (ui/gx/GxSoftwareSwitch.h), then an SfDrawGx.
  static DrawGx* MakeNew();

  DrawGx();
  DrawGx(const DrawGx&) = delete;
  DrawGx& operator=(const DrawGx&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<DrawGx>* ThisSMC() const { return &master; }
  virtual const SSlave<DrawGx>* ThisSLC() const { return &master; }
  virtual SMaster<DrawGx>* ThisSM() { return &master; }
  virtual SSlave<DrawGx>* ThisSL() { return &master; }
  virtual ~DrawGx();

  // Lists a mesh (not owned: it must outlive the frame) with the identity
  // or a copy of the given world matrix; step is the growth step of the
  // list's storage.
  virtual void AddToList(MeshGx* mesh, int step) = 0;
  virtual void AddToList(MeshGx* mesh, Mat4<float>& world, int step) = 0;
  virtual void ResetList() = 0;
  virtual void EnableDepthTest(bool on) = 0;
  // Pushes a copy of box as it is.
  virtual void PushScissor(const FltBox2& box);
  // On an empty stack PushScissor(box); otherwise the intersection with the
  // top box (per axis the larger minimum and the smaller maximum), marked
  // valid even when it is empty (minimum above maximum).
  virtual void PushIntScissor(const FltBox2& box);
  // Drops the top box; nothing on an empty stack.
  virtual void PopScissor();
  // Empties the stack.
  virtual void ResetScissor();
  virtual void SetTarget(SSlave<RenderTargetGx> target) = 0;
  // The target SetTarget falls back to when handed an empty observer.
  virtual void SetDefaultTarget(SSlave<RenderTargetGx> target);
  virtual void ClearTarget(bool colour, bool depth, bool stencil) = 0;
  virtual void DrawToScreen(const ViewportGx& viewport, const CameraGx* camera) = 0;
  // Copies a rectangle of the current target's pixels as packed 3-byte
  // pixels, row after row, into out.
  virtual bool ReadPixels(int x, int y, int width, int height, void* out, e_ColorChannelsOrder order) = 0;

  // The top of the scissor stack; null when it is empty.
  const FltBox2* TopScissor() const { return scissors.count > 0 ? scissors.items[scissors.count - 1] : nullptr; }

 private:
  SMaster<DrawGx> master;

 public:
  // Set by callers before drawing (the viewport widget sets 2): 0 draws
  // triangles, 1 edges, 2 triangles then edges; with a camera any other
  // value draws nothing. 2 when made.
  std::int32_t drawMode = 2;
  SSlave<RenderTargetGx> defaultTarget;
  Container<FltBox2> scissors;
};
