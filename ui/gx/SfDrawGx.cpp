/*
 * Draws queued mesh edges as blended lines into the target's 32-bit pixels. Queuing a mesh records
 * its world matrix, the top scissor box and the depth flag of that moment. DrawToScreen runs one
 * or more phases over the queue: PrepareDraw fixes the viewport and transform, DrawMeshes adds
 * each entry's own state, and DrawEdges reads both to send lines through Line and Walk. The queue
 * is not emptied by drawing, so it serves further frames until ResetList.
 */
#include "ui/gx/SfDrawGx.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ui/gx/CameraGx.h"
#include "ui/gx/SfMeshGx.h"

namespace {

// Two channels at a time: each 16-bit lane holds one channel's
// dst x (256 - a) + src x a, at most 255 x 256, so no lane carries into the
// next and the shifts give every channel's >> 8 exactly.
inline unsigned int Blend(unsigned int d, unsigned int s, unsigned int a) {
  // The weights add up to 256, so 255 over 0 at a = 128 gives 255 x 128 >> 8 = 127. Alpha is mixed
  // like any other channel.
  const unsigned int ia = 256 - a;
  const unsigned int rb = (((d & 0x00FF00FFu) * ia + (s & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
  // This pair is moved down before multiplying and its result stays in the high byte of each lane,
  // which is already its place in the pixel.
  const unsigned int ag = (((d >> 8) & 0x00FF00FFu) * ia + ((s >> 8) & 0x00FF00FFu) * a) & 0xFF00FF00u;
  return rb | ag;
}

inline void Plot(unsigned int& pixel, unsigned int colour, unsigned int a) {
  // Blending at 255 would still keep 1/256 of the old pixel, so an opaque colour is stored
  // directly.
  pixel = a == 255 ? colour : Blend(pixel, colour, a);
}

// End points farther out than this are not truncated: the int conversion
// would be undefined, and no such line reaches a buffer anyway.
constexpr float kLineLimit = 16777216.0f;  // 2^24

inline bool InLimit(float v) { return std::fabs(v) <= kLineLimit; }  // false for NaN too

// One Bresenham walk along the major axis u (the other axis v), from the
// end with the smaller u. Steps that lie before u = 0 are skipped by
// arithmetic, which leaves the error term exactly where the walk would
// have left it, and the walk stops at u = uSize.
template <bool kMajorX>
inline void Walk(unsigned int* buffer, int width, int height, int u0, int v0, int u1, int v1, unsigned int colour,
                 unsigned int a) {
  if (u0 > u1) {
    std::swap(u0, u1);
    std::swap(v0, v1);
  }
  const int du = u1 - u0;
  const int dv = std::abs(v1 - v0);
  const int vStep = v0 < v1 ? 1 : -1;
  const int uSize = kMajorX ? width : height;
  const int vSize = kMajorX ? height : width;
  // The end with the larger u is left out, whichever vertex it came from: a line from u = 2 to 5
  // covers 2, 3 and 4.
  const int uEnd = std::min(u1, uSize);
  // The skip can reach 2^24 and dv 2^25, so their product below needs 64 bits.
  std::int64_t skip = u0 < 0 ? -static_cast<std::int64_t>(u0) : 0;
  if (u0 + skip >= uEnd) return;
  // Starts as if the skipped steps had been walked. For u from -4 to 6 and v from 0 to 5, du = 10,
  // dv = 5 and skip = 4, so total = 5 + 20 = 25, giving v = 2 and err = 5.
  const std::int64_t total = du / 2 + skip * dv;
  int v = v0 + vStep * static_cast<int>(total / du);
  int err = static_cast<int>(total % du);
  for (int u = u0 + static_cast<int>(skip); u < uEnd; ++u) {
    // The unsigned compare also rejects negative v. The walk goes on past such pixels because the
    // line may still enter the buffer.
    if (static_cast<unsigned int>(v) < static_cast<unsigned int>(vSize)) {
      const std::size_t i = kMajorX ? static_cast<std::size_t>(v) * width + u : static_cast<std::size_t>(u) * width + v;
      Plot(buffer[i], colour, a);
    }
    err += dv;
    // One subtraction is enough because Line picks the major axis so that dv never exceeds du.
    if (err >= du) {
      v += vStep;
      err -= du;
    }
  }
}

inline void Line(unsigned int* buffer, int width, int height, float px, float py, float qx, float qy,
                 unsigned int colour) {
  if (!(InLimit(px) && InLimit(py) && InLimit(qx) && InLimit(qy))) return;
  const unsigned int a = colour >> 24;
  if (a == 0) return;
  const int x0 = static_cast<int>(px), y0 = static_cast<int>(py);
  const int x1 = static_cast<int>(qx), y1 = static_cast<int>(qy);
  // A tie walks along y. If neither branch is taken, both ends truncated to the same pixel and
  // nothing is drawn; this also keeps du above 0, which Walk divides by.
  if (std::abs(x1 - x0) > std::abs(y1 - y0))
    Walk<true>(buffer, width, height, x0, y0, x1, y1, colour, a);
  else if (y0 != y1)
    Walk<false>(buffer, width, height, y0, x0, y1, x1, colour, a);
}

}  // namespace

unsigned int SfLerpColor(unsigned int dst, unsigned int src, unsigned int a) {
  if (a == 0) return dst;
  // Larger values count as opaque too, so 256 - a in Blend cannot wrap.
  if (a >= 255) return src;
  return Blend(dst, src, a);
}

// Takes p and q as buffer coordinates; z and w are ignored, and the opacity is the top byte of the
// colour.
void SfRasterizeLine(unsigned int* buffer, int width, int height, const Vec4<float>& p, const Vec4<float>& q,
                     unsigned int colour) {
  if (!buffer || width < 1 || height < 1) return;
  Line(buffer, width, height, p.x, p.y, q.x, q.y, colour);
}

// ------------------------------------------------------------ the list

void SfDrawGx::List(MeshGx* mesh, const Mat4<float>& world, int step) {
  // The cast drops null and any mesh of another class. A mesh that is empty now is not queued,
  // even if it is filled before the frame is drawn.
  auto* m = dynamic_cast<SfMeshGx*>(mesh);
  if (!m || !(m->HasTriangles() || m->HasEdges())) return;
  auto* e = new s_RenderMesh;
  e->mesh = m;
  e->world = world;
  // The box is copied, so later pushes and pops do not affect entries already queued.
  if (const FltBox2* top = TopScissor()) {
    e->hasScissor = true;
    e->box.value = top->value;
  } else {
    // The extent of this box overflows to infinity, which still counts as a positive size in
    // UpdateScissor.
    e->box.value.min = {-FLT_MAX, -FLT_MAX};
    e->box.value.max = {FLT_MAX, FLT_MAX};
  }
  e->depthTest = depthTest;
  list.items = MoveItemToCont(list.items, list.count, list.capacity, e, step);
}

void SfDrawGx::AddToList(MeshGx* mesh, int step) { List(mesh, Mat4<float>::Identity(), step); }

void SfDrawGx::AddToList(MeshGx* mesh, Mat4<float>& world, int step) { List(mesh, world, step); }

void SfDrawGx::ResetList() { list.Reset(); }

// ---------------------------------------------------------- the target

void SfDrawGx::SetTarget(SSlave<RenderTargetGx> t) {
  // An observer of a deleted target reads null, so it falls back to the default target just as an
  // empty one does.
  if (RenderTargetGx* r = t.Obj()) {
    r->UseAsTarget();
    target = t;
  } else if (RenderTargetGx* d = defaultTarget.Obj()) {
    d->UseAsTarget();
    target = defaultTarget;
  } else {
    target = SSlave<RenderTargetGx>();
  }
}

// The flags select nothing here: every call is one Clear of the current target, or no action
// without one.
void SfDrawGx::ClearTarget(bool, bool, bool) {
  if (RenderTargetGx* r = target.Obj()) r->Clear();
}

namespace {

// Gives null for a missing target, a texture of another class or one without pixels, so callers
// need a single check.
SfTextureGx* PixelsOf(const SSlave<RenderTargetGx>& target) {
  RenderTargetGx* r = target.Obj();
  if (!r) return nullptr;
  auto* tex = dynamic_cast<SfTextureGx*>(r->GetTextureM());
  return tex && tex->Pixels() ? tex : nullptr;
}

}  // namespace

bool SfDrawGx::ReadPixels(int x, int y, int width, int height, void* out, e_ColorChannelsOrder order) {
  SfTextureGx* tex = PixelsOf(target);
  if (!tex || !out || width <= 0 || height <= 0 || x < 0 || y < 0) return false;
  const std::int64_t w = tex->Width(), h = tex->Height();
  // Summed in 64 bits, so a large x plus width cannot overflow and pass the test.
  if (std::int64_t(x) + width > w || std::int64_t(y) + height > h) return false;
  // Any other order reports success and leaves out untouched.
  if (order != ColorChannelsRGB && order != ColorChannelsBGR) return true;
  // Pixel 0xFF102030 is written as 10 20 30 (hex) for RGB and as 30 20 10 for BGR; alpha is
  // dropped.
  const int shift0 = order == ColorChannelsRGB ? 16 : 0;
  const int shift2 = order == ColorChannelsRGB ? 0 : 16;
  auto* o = static_cast<unsigned char*>(out);
  for (int r = 0; r < height; ++r) {
    const unsigned int* row = tex->Pixels() + static_cast<std::size_t>(y + r) * static_cast<std::size_t>(w) + x;
    for (int c = 0; c < width; ++c) {
      const unsigned int p = row[c];
      *o++ = static_cast<unsigned char>(p >> shift0);
      *o++ = static_cast<unsigned char>(p >> 8);
      *o++ = static_cast<unsigned char>(p >> shift2);
    }
  }
  return true;
}

// ------------------------------------------------------------- drawing

void SfDrawGx::DrawToScreen(const ViewportGx& viewport, const CameraGx* camera) {
  scissorOn = false;
  viewport.Use();
  if (!camera) {
    depthTest = false;
    PrepareDraw(RenderPhaseViewMeshes, viewport, camera);
    DrawMeshes(RenderPhaseViewMeshes, viewport, camera);
  } else {
    depthTest = true;
    // Mode 0 draws triangles, 1 edges and 2 both, with the edges last so that they land on top.
    // Other modes draw nothing.
    const bool triangles = drawMode == 0 || drawMode == 2;
    const bool edges = drawMode == 1 || drawMode == 2;
    if (triangles) {
      PrepareDraw(RenderPhaseWorldTriangles, viewport, camera);
      DrawMeshes(RenderPhaseWorldTriangles, viewport, camera);
    }
    if (edges) {
      PrepareDraw(RenderPhaseWorldEdges, viewport, camera);
      DrawMeshes(RenderPhaseWorldEdges, viewport, camera);
    }
  }
  // The camera's matrix is not kept past the frame.
  worldInUse = nullptr;
  viewProjectionInUse = nullptr;
}

void SfDrawGx::PrepareDraw(e_RenderPhase phase, const ViewportGx& viewport, const CameraGx* camera) {
  worldInUse = nullptr;
  viewProjectionInUse = nullptr;
  viewX0 = static_cast<float>(viewport.x0);
  viewY0 = static_cast<float>(viewport.y0);
  // The last pixel index rather than the width: x1 = 256 gives 255.
  viewX1 = static_cast<float>(static_cast<double>(viewport.x1) - 1);
  viewY1 = static_cast<float>(static_cast<double>(viewport.y1) - 1);
  viewSet = true;
  if (phase == RenderPhaseWorldTriangles || phase == RenderPhaseWorldEdges) {
    twoD = false;
    viewProjectionInUse = camera ? &camera->viewProjection : nullptr;
  } else if (phase == RenderPhaseViewTriangles || phase == RenderPhaseViewEdges) {
    twoD = true;
    // With offset -1, a viewport from 0 to 256 maps x = 0 to -1 and x = 256 to 1.
    scaleX = static_cast<float>(2.0 / (static_cast<double>(viewport.x1) - viewport.x0));
    scaleY = static_cast<float>(2.0 / (static_cast<double>(viewport.y1) - viewport.y0));
    offsetX = -1;
    offsetY = -1;
  }
  // RenderPhaseViewMeshes sets no transform of its own. Recording it makes DrawMeshes prepare a
  // triangle or edge phase before the first mesh is drawn.
  preparedPhase = phase;
}

bool SfDrawGx::UpdateScissor(bool on, const FltBox2& box) {
  const BBox2D<float>& b = box.value;
  if (scissorOn && !(b.max.x - b.min.x > 0 && b.max.y - b.min.y > 0)) return false;
  scissorBox.value = b;
  scissorOn = on;
  return true;
}

void SfDrawGx::DrawMeshes(e_RenderPhase phase, const ViewportGx& viewport, const CameraGx* camera) {
  for (int i = 0; i < list.count; ++i) {
    s_RenderMesh* e = list.items[i];
    if (!e || !e->mesh) continue;
    switch (phase) {
      case RenderPhaseWorldTriangles:
      case RenderPhaseViewTriangles:
      case RenderPhaseWorldEdges:
      case RenderPhaseViewEdges:
        // Points into the entry, so it holds only while this entry is drawn and is cleared after
        // the loop.
        worldInUse = &e->world;
        // This break leaves the switch, not the loop: only this entry is skipped.
        if (!UpdateScissor(e->hasScissor, e->box)) break;
        UpdateDepthTest(e->depthTest);
        if (phase == RenderPhaseWorldTriangles || phase == RenderPhaseViewTriangles)
          e->mesh->DrawTriangles(*this);
        else
          e->mesh->DrawEdges(*this);
        break;
      case RenderPhaseViewMeshes:
        if (!UpdateScissor(e->hasScissor, e->box)) break;
        UpdateDepthTest(e->depthTest);
        if (e->mesh->HasTriangles()) {
          // Each mesh draws its triangles and then its edges before the next one starts, so the
          // queue order decides what lies on top. The phase check avoids preparing again when
          // consecutive draws share a phase.
          if (preparedPhase != RenderPhaseViewTriangles) PrepareDraw(RenderPhaseViewTriangles, viewport, camera);
          e->mesh->DrawTriangles(*this);
        }
        if (e->mesh->HasEdges()) {
          if (preparedPhase != RenderPhaseViewEdges) PrepareDraw(RenderPhaseViewEdges, viewport, camera);
          e->mesh->DrawEdges(*this);
        }
        break;
    }
  }
  worldInUse = nullptr;
}

void SfDrawGx::DrawEdges(const DynamicArray<s_GxVert_PosCol>& edges) {
  SfTextureGx* tex = PixelsOf(target);
  if (!tex) return;
  unsigned int* buffer = tex->Pixels();
  const int width = static_cast<int>(tex->Width());
  const int height = static_cast<int>(tex->Height());
  // Both axes scale by half the shorter side, so shapes keep their proportions. A 256 x 192
  // viewport at 0 gives half = 95.5 and centre (127.5, 95.5), so (1, 1) lands on (223, 191).
  const float half = std::min(viewX1 - viewX0, viewY1 - viewY0) / 2;
  const float cx = (viewX0 + viewX1) / 2;
  const float cy = (viewY0 + viewY1) / 2;
  const s_GxVert_PosCol* v = edges.items;
  // Two vertices make a line; an odd last vertex is dropped.
  const int lines = edges.count / 2;
  if (twoD) {
    const float sx = scaleX, sy = scaleY, ox = offsetX, oy = offsetY;
    for (int k = 0; k < lines; ++k) {
      const s_GxVert_PosCol& a = v[2 * k];
      const s_GxVert_PosCol& b = v[2 * k + 1];
      Line(buffer, width, height, (a.x * sx + ox) * half + cx, (a.y * sy + oy) * half + cy,
           (b.x * sx + ox) * half + cx, (b.y * sy + oy) * half + cy, a.color);
    }
    return;
  }
  // World edges need both matrices, so a phase prepared without a camera draws none.
  if (!worldInUse || !viewProjectionInUse) return;
  // Only rows 0 and 1 of the product are needed (x and y, no division by
  // w), each scaled by half about the centre.
  const Mat4<float> m = *viewProjectionInUse * *worldInUse;
  const float r00 = m.At(0, 0), r01 = m.At(0, 1), r02 = m.At(0, 2), r03 = m.At(0, 3);
  const float r10 = m.At(1, 0), r11 = m.At(1, 1), r12 = m.At(1, 2), r13 = m.At(1, 3);
  for (int k = 0; k < lines; ++k) {
    const s_GxVert_PosCol& a = v[2 * k];
    const s_GxVert_PosCol& b = v[2 * k + 1];
    const float ax = (r00 * a.x + r01 * a.y + r02 * a.z + r03) * half + cx;
    const float ay = (r10 * a.x + r11 * a.y + r12 * a.z + r13) * half + cy;
    const float bx = (r00 * b.x + r01 * b.y + r02 * b.z + r03) * half + cx;
    const float by = (r10 * b.x + r11 * b.y + r12 * b.z + r13) * half + cy;
    // The whole line takes the colour of its first vertex.
    Line(buffer, width, height, ax, ay, bx, by, a.color);
  }
}
