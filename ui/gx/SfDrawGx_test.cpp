#include "ui/gx/SfDrawGx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "ui/gx/SfCameraGx.h"
#include "ui/gx/SfMeshGx.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr unsigned int kRed = 0xFFFF0000u;

Vec4<float> P(float x, float y) { return {x, y, 0, 1}; }

// The pixels of a buffer that are not 0.
Pixels Lit(const std::vector<unsigned int>& buf, int w) {
  Pixels out;
  for (int i = 0; i < static_cast<int>(buf.size()); ++i)
    if (buf[i]) out.insert({i % w, i / w});
  return out;
}

Pixels RasterOne(int w, int h, Vec4<float> p, Vec4<float> q) {
  std::vector<unsigned int> buf(static_cast<std::size_t>(w) * h, 0);
  SfRasterizeLine(buf.data(), w, h, p, q, kRed);
  return Lit(buf, w);
}

// The walk as it reads step by step, every step taken and tested against
// the buffer: the reference for the skipping walk.
Pixels PlainWalk(int w, int h, Vec4<float> p, Vec4<float> q) {
  int x0 = static_cast<int>(p.x), y0 = static_cast<int>(p.y);
  int x1 = static_cast<int>(q.x), y1 = static_cast<int>(q.y);
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  Pixels out;
  auto put = [&](int x, int y) {
    if (x >= 0 && x < w && y >= 0 && y < h) out.insert({x, y});
  };
  if (dx > dy) {
    if (x0 > x1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    int err = dx / 2, y = y0;
    for (int x = x0; x < x1; ++x) {
      put(x, y);
      err += dy;
      if (err >= dx) {
        y += y0 < y1 ? 1 : -1;
        err -= dx;
      }
    }
  } else {
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    int err = dy / 2, x = x0;
    for (int y = y0; y < y1; ++y) {
      put(x, y);
      err += dx;
      if (err >= dy) {
        x += x0 < x1 ? 1 : -1;
        err -= dy;
      }
    }
  }
  return out;
}

// A renderer drawing into its own target of w x h through a viewport of
// the same size.
struct Frame {
  SfRenderTargetGx target;
  SfDrawGx draw;
  SfViewportGx viewport;
  Frame(int w, int h) {
    EXPECT_TRUE(target.Init(w, h, false));
    SSlave<RenderTargetGx> t;
    t = &target;
    draw.SetTarget(t);
    viewport.x1 = w;
    viewport.y1 = h;
    draw.ClearTarget(true, true, true);
  }
  unsigned int* Buf() { return target.Color()->Pixels(); }
  unsigned int At(int x, int y) { return Buf()[y * target.width + x]; }
  std::vector<unsigned int> Copy() { return {Buf(), Buf() + target.width * target.height}; }
  Pixels LitNow() { return Lit(Copy(), target.width); }
};

s_GxVert_PosCol V(float x, float y, unsigned int colour) { return {x, y, 0, colour}; }

void SetEdge(SfMeshGx& mesh, float x0, float y0, float x1, float y1, unsigned int colour) {
  const s_GxVert_PosCol e[2] = {V(x0, y0, colour), V(x1, y1, colour)};
  ASSERT_TRUE(mesh.SetEdges(e, 2));
}

void SetTriangle(SfMeshGx& mesh) {
  const s_GxVert_PosCol t[3] = {V(1, 1, kRed), V(8, 1, kRed), V(1, 8, kRed)};
  ASSERT_TRUE(mesh.SetTriangles(t, 3));
}

// A set box (cells are not copied, so the box is made in place).
struct Box : FltBox2 {
  Box(float x0, float y0, float x1, float y1) {
    value.min = {x0, y0};
    value.max = {x1, y1};
    value.isSet = true;
  }
};

// A camera that maps world x, y in -1..1 onto the viewport's pixels.
void TopDown(SfCameraGx& cam) { cam.SetOrthoLookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0}, 0.1f, 10.0f, 1.0f, 1.0f); }

}  // namespace

// --------------------------------------------------------- the lines

TEST(SfRasterizeLine, WalksTheLongerAxisFromTheSmallerEnd) {
  struct Case {
    const char* what;
    Vec4<float> p, q;
    Pixels want;
  };
  const Case cases[] = {
      {"horizontal, left to right", P(2, 5), P(6, 5), {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {"horizontal, right to left", P(6, 5), P(2, 5), {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {"vertical, downwards given", P(3, 7), P(3, 4), {{3, 4}, {3, 5}, {3, 6}}},
      // 45 degrees takes the y walk: it starts at the smaller y, (4, 0),
      // and steps x down; the x walk would start at (0, 4) instead.
      {"45 degrees", P(0, 4), P(4, 0), {{4, 0}, {3, 1}, {2, 2}, {1, 3}}},
      // The error starts at dx / 2, so y steps right after the first pixel.
      {"shallow slope", P(0, 0), P(4, 2), {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {"ends truncated toward zero", P(2.9f, 5.9f), P(6.99f, 5.2f), {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {"both ends in one pixel", P(3.1f, 3.2f), P(3.8f, 3.9f), {}},
      {"clipped at the buffer's edge", P(-2, 1), P(3, 1), {{0, 1}, {1, 1}, {2, 1}}},
      {"beyond 2^24: skipped", P(0, 0), P(3.5e7f, 1), {}},
      {"not finite: skipped", P(0, 0), P(std::numeric_limits<float>::quiet_NaN(), 3), {}},
      {"infinite: skipped", P(-std::numeric_limits<float>::infinity(), 1), P(5, 1), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RasterOne(10, 10, c.p, c.q), c.want);
  }
}

// The walk skips the steps outside the buffer by arithmetic; the pixels
// must be those of the plain walk, for lines from far outside too.
TEST(SfRasterizeLine, SkippingWalkMatchesThePlainOne) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const int w = 37, h = 23;
  for (int k = 0; k < 3000; ++k) {
    const float reach = k % 3 == 0 ? 4000.0f : 60.0f;
    auto r = [&] { return unit(gen) * reach + 18; };
    const Vec4<float> p = P(r(), r()), q = P(r(), r());
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " -> " << q.x << "," << q.y);
    ASSERT_EQ(RasterOne(w, h, p, q), PlainWalk(w, h, p, q));
  }
}

TEST(SfRasterizeLine, NullOrEmptyBufferDrawsNothing) {
  SfRasterizeLine(nullptr, 10, 10, P(0, 0), P(5, 5), kRed);
  unsigned int one = 0;
  SfRasterizeLine(&one, 0, 1, P(0, 0), P(5, 0), kRed);
  EXPECT_EQ(one, 0u);
}

TEST(SfLerpColor, BlendsEachChannelByAlpha) {
  struct Case {
    unsigned int dst, src, a, want;
  };
  const Case cases[] = {
      // Red at 0x80 over opaque black: alpha (0xFF * 128 + 0x80 * 128) >> 8.
      {0xFF000000u, 0x80FF0000u, 0x80, 0xBF7F0000u},
      {0x12345678u, 0x80FF0000u, 0, 0x12345678u},
      {0x12345678u, 0x01ABCDEFu, 255, 0x01ABCDEFu},
      {0x12345678u, 0x01ABCDEFu, 300, 0x01ABCDEFu},
      // Every channel at its largest: no channel spills into the next.
      {0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0xFFFFFFFFu},
      {0x00FF00FFu, 0xFF00FF00u, 128, 0x7F7F7F7Fu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dst << " " << c.src << " " << c.a);
    EXPECT_EQ(SfLerpColor(c.dst, c.src, c.a), c.want);
  }
  // The packed arithmetic against the channel formula, over many values.
  std::mt19937 gen(3);
  for (int k = 0; k < 20000; ++k) {
    const unsigned int d = gen(), s = gen();
    const unsigned int a = 1 + k % 254;
    unsigned int want = 0;
    for (int sh = 0; sh < 32; sh += 8)
      want |= ((((d >> sh) & 0xFF) * (256 - a) + ((s >> sh) & 0xFF) * a) >> 8) << sh;
    ASSERT_EQ(SfLerpColor(d, s, a), want) << std::hex << d << " " << s << " " << a;
  }
}

TEST(SfRasterizeLine, AlphaZeroKeepsAndOpaqueReplaces) {
  std::vector<unsigned int> buf(16, 0xFF102030u);
  SfRasterizeLine(buf.data(), 4, 4, P(0, 1), P(4, 1), 0x00FFFFFFu);
  for (unsigned int v : buf) EXPECT_EQ(v, 0xFF102030u);
  SfRasterizeLine(buf.data(), 4, 4, P(0, 1), P(4, 1), 0xFF00FF00u);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(buf[4 + x], 0xFF00FF00u);
  EXPECT_EQ(buf[0], 0xFF102030u);
  SfRasterizeLine(buf.data(), 4, 4, P(0, 2), P(4, 2), 0x80FF0000u);
  EXPECT_EQ(buf[8], SfLerpColor(0xFF102030u, 0x80FF0000u, 0x80));
}

// ---------------------------------------------------------- the mesh

TEST(SfMeshGx, ListsFormatsAndBadInput) {
  SfMeshGx mesh;
  EXPECT_FALSE(mesh.HasTriangles());
  EXPECT_FALSE(mesh.HasEdges());
  const s_GxVert_PosNormCol n[3] = {};
  const s_GxVert_PosColUV t[3] = {};
  const s_GxVert_PosCol c[3] = {};
  int idx[3] = {0, 1, 2};
  ASSERT_TRUE(mesh.SetTriangles(n, 3));
  EXPECT_EQ(mesh.triFormat, 7);
  ASSERT_TRUE(mesh.SetTriangles(t, 3));
  EXPECT_EQ(mesh.triFormat, 13);
  ASSERT_TRUE(mesh.SetTriangles(c, 3));
  EXPECT_EQ(mesh.triFormat, 5);
  // The indexed form is the plain one; each kind keeps its own list.
  ASSERT_TRUE(mesh.SetTriangles(n, 2, idx, 3));
  EXPECT_EQ(mesh.triFormat, 7);
  EXPECT_EQ(mesh.triNorm.count, 2);
  EXPECT_EQ(mesh.triUV.count, 3);
  EXPECT_EQ(mesh.triCol.count, 3);
  EXPECT_EQ(mesh.triIndices.count, 0);
  EXPECT_TRUE(mesh.HasTriangles());
  EXPECT_FALSE(mesh.HasEdges());

  ASSERT_TRUE(mesh.SetEdges(c, 2));
  EXPECT_EQ(mesh.edgeFormat, 5);
  EXPECT_TRUE(mesh.HasEdges());
  // Refused input leaves the lists as they were.
  EXPECT_FALSE(mesh.SetEdges(c, -1));
  EXPECT_FALSE(mesh.SetEdges(nullptr, 2));
  EXPECT_FALSE(mesh.SetTriangles(static_cast<const s_GxVert_PosCol*>(nullptr), 3));
  EXPECT_EQ(mesh.edgeCol.count, 2);
  EXPECT_EQ(mesh.triCol.count, 3);
  // Zero vertices empty a list.
  EXPECT_TRUE(mesh.SetEdges(nullptr, 0));
  EXPECT_FALSE(mesh.HasEdges());

  mesh.ResetTriangles();
  EXPECT_FALSE(mesh.HasTriangles());
  ASSERT_TRUE(mesh.SetEdges(c, 2));
  mesh.ResetEdges();
  EXPECT_FALSE(mesh.HasEdges());
}

// ------------------------------------------------- textures and targets

TEST(SfTextureGx, CreateCopiesOrZeroesAndRefusesOverflow) {
  SfTextureGx tex;
  const unsigned int src[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(tex.Create32bitARGB(3, 2, src));
  EXPECT_EQ(tex.Width(), 3u);
  EXPECT_EQ(tex.Height(), 2u);
  EXPECT_EQ(tex.Pixels()[5], 6u);
  // A size beyond what a pixel index can hold, or one whose product wraps
  // in 32 bits, is refused and the image kept.
  EXPECT_FALSE(tex.Create32bitARGB(65536, 65536, nullptr));
  EXPECT_FALSE(tex.Create32bitARGB(70000, 40000, nullptr));
  EXPECT_EQ(tex.Width(), 3u);
  EXPECT_EQ(tex.Pixels()[5], 6u);
  ASSERT_TRUE(tex.Create32bitARGB(2, 2, nullptr));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tex.Pixels()[i], 0u);
  tex.SetTextureColor(0xFF112233u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tex.Pixels()[i], 0xFF112233u);
  EXPECT_FALSE(tex.CreateFromFile("picture.png"));
  tex.Destroy();
  EXPECT_EQ(tex.Width(), 0u);
  EXPECT_EQ(tex.Height(), 0u);
  EXPECT_EQ(tex.Pixels(), nullptr);
  tex.SetTextureColor(1);  // nothing to fill
}

TEST(SfRenderTargetGx, InitClearAndResize) {
  SfRenderTargetGx t;
  EXPECT_FALSE(t.Resize(4, 4));  // no buffers yet
  EXPECT_FALSE(t.Init(0, 5, true));
  EXPECT_FALSE(t.Init(5, -1, true));
  EXPECT_FALSE(t.Init(65536, 65536, false));
  EXPECT_FALSE(t.IsInitialized());
  ASSERT_TRUE(t.Init(4, 3, true));
  EXPECT_TRUE(t.IsInitialized());
  EXPECT_EQ(t.width, 4);
  EXPECT_EQ(t.height, 3);
  EXPECT_FALSE(t.Init(8, 8, false));  // once only
  ASSERT_NE(t.Depth(), nullptr);
  t.Color()->SetTextureColor(7);
  t.Depth()[5] = 0.25f;
  t.Clear();
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(t.Color()->Pixels()[i], 0u);
    EXPECT_EQ(t.Depth()[i], 1.0f);
  }
  EXPECT_EQ(t.GetTexture(), t.Color());

  // The same size keeps buffers and pixels.
  t.Color()->Pixels()[2] = 0xFF00FF00u;
  const unsigned int* before = t.Color()->Pixels();
  ASSERT_TRUE(t.Resize(4, 3));
  EXPECT_EQ(t.Color()->Pixels(), before);
  EXPECT_EQ(t.Color()->Pixels()[2], 0xFF00FF00u);
  // A size that cannot be made keeps them too.
  EXPECT_FALSE(t.Resize(0, 3));
  EXPECT_EQ(t.width, 4);
  EXPECT_EQ(t.Color()->Pixels()[2], 0xFF00FF00u);
  // Another size: new buffers, with depth as before.
  ASSERT_TRUE(t.Resize(6, 2));
  EXPECT_EQ(t.width, 6);
  EXPECT_EQ(t.height, 2);
  EXPECT_EQ(t.Color()->Width(), 6u);
  EXPECT_NE(t.Depth(), nullptr);

  SfRenderTargetGx flat;
  ASSERT_TRUE(flat.Init(2, 2, false));
  ASSERT_TRUE(flat.Resize(3, 3));
  EXPECT_EQ(flat.Depth(), nullptr);
}

// ---------------------------------------------------------- the renderer

TEST(SfDrawGx, TargetFallsBackToTheDefaultAndGoneTargetsDrawNothing) {
  SfDrawGx draw;
  SfViewportGx vp;
  vp.x1 = vp.y1 = 8;
  SfMeshGx mesh;
  SetEdge(mesh, 0, 2, 8, 2, kRed);
  draw.AddToList(&mesh, 4);
  // No target: nothing to clear, draw or read.
  draw.SetTarget(SSlave<RenderTargetGx>());
  draw.ClearTarget(true, false, false);
  draw.DrawToScreen(vp, nullptr);
  unsigned char rgb[3] = {9, 9, 9};
  EXPECT_FALSE(draw.ReadPixels(0, 0, 1, 1, rgb, ColorChannelsRGB));
  EXPECT_EQ(rgb[0], 9);

  auto* fallback = new SfRenderTargetGx;
  ASSERT_TRUE(fallback->Init(8, 8, false));
  SSlave<RenderTargetGx> f;
  f = fallback;
  draw.SetDefaultTarget(f);
  draw.SetTarget(SSlave<RenderTargetGx>());
  EXPECT_EQ(draw.target.Obj(), fallback);
  draw.ClearTarget(true, false, false);
  draw.DrawToScreen(vp, nullptr);
  // 8 x 8 pixels: positions scale by 7 / 8, so the line lies on row 1.
  EXPECT_EQ(fallback->Color()->Pixels()[1 * 8 + 3], kRed);

  // A target deleted meanwhile reads as none.
  delete fallback;
  EXPECT_EQ(draw.target.Obj(), nullptr);
  draw.DrawToScreen(vp, nullptr);
  EXPECT_FALSE(draw.ReadPixels(0, 0, 1, 1, rgb, ColorChannelsRGB));

  // A target whose buffers were never made: nothing drawn or read.
  SfRenderTargetGx empty;
  SSlave<RenderTargetGx> e;
  e = &empty;
  draw.SetTarget(e);
  draw.ClearTarget(true, false, false);
  draw.DrawToScreen(vp, nullptr);
  EXPECT_FALSE(draw.ReadPixels(0, 0, 1, 1, rgb, ColorChannelsRGB));
}

TEST(SfDrawGx, ListsOnlyMeshesWithSomethingToDraw) {
  SfDrawGx draw;
  SfMeshGx empty, edges;
  SetEdge(edges, 0, 0, 1, 1, kRed);
  draw.AddToList(nullptr, 4);
  draw.AddToList(&empty, 4);
  draw.PushScissor(Box(1, 2, 3, 4));
  draw.EnableDepthTest(true);
  Mat4<float> world = Mat4<float>::Identity();
  world.At(0, 3) = 5;
  draw.AddToList(&edges, world, 4);
  ASSERT_EQ(draw.list.count, 1);
  const SfDrawGx::s_RenderMesh& e = *draw.list.items[0];
  EXPECT_EQ(e.mesh, &edges);
  EXPECT_EQ(e.world.At(0, 3), 5);
  EXPECT_TRUE(e.hasScissor);
  EXPECT_EQ(e.box.value.max, Vec2<float>(3, 4));
  EXPECT_TRUE(e.depthTest);
  draw.ResetList();
  EXPECT_EQ(draw.list.count, 0);
}

// The renderer has no triangle rasteriser: a mesh of triangles leaves the
// buffer as it was in every phase.
TEST(SfDrawGx, TrianglesLeaveNoPixel) {
  Frame f(10, 10);
  SfMeshGx tri;
  SetTriangle(tri);
  f.draw.AddToList(&tri, 4);
  SfCameraGx cam;
  TopDown(cam);
  f.draw.DrawToScreen(f.viewport, nullptr);
  for (int mode : {0, 1, 2}) {
    f.draw.drawMode = mode;
    f.draw.DrawToScreen(f.viewport, &cam);
  }
  for (e_RenderPhase phase : {RenderPhaseWorldTriangles, RenderPhaseWorldEdges, RenderPhaseViewTriangles,
                              RenderPhaseViewEdges, RenderPhaseViewMeshes}) {
    f.draw.PrepareDraw(phase, f.viewport, &cam);
    f.draw.DrawMeshes(phase, f.viewport, &cam);
  }
  EXPECT_TRUE(f.LitNow().empty());
}

// With a camera the draw mode picks the phases: edges show in modes 1 and
// 2 and are drawn once (a half-transparent line blended twice would be
// brighter), not at all in mode 0 or any other mode.
TEST(SfDrawGx, DrawModesWithACamera) {
  SfCameraGx cam;
  TopDown(cam);
  struct Case {
    int mode;
    bool drawn;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.mode);
    Frame f(9, 9);
    SfMeshGx mesh;
    // World y = 0 is row 4 (half 4, centre 4); x from -1 to 1 covers 0..7.
    SetEdge(mesh, -1, 0, 1, 0, 0x80FF0000u);
    SfMeshGx tri;
    SetTriangle(tri);
    f.draw.AddToList(&tri, 4);
    f.draw.AddToList(&mesh, 4);
    f.draw.drawMode = c.mode;
    f.draw.DrawToScreen(f.viewport, &cam);
    if (!c.drawn) {
      EXPECT_TRUE(f.LitNow().empty());
      continue;
    }
    Pixels row;
    for (int x = 0; x < 8; ++x) row.insert({x, 4});
    EXPECT_EQ(f.LitNow(), row);
    EXPECT_EQ(f.At(3, 4), SfLerpColor(0, 0x80FF0000u, 0x80));
    // The matrices in use are not kept past the frame.
    EXPECT_EQ(f.draw.viewProjectionInUse, nullptr);
    EXPECT_EQ(f.draw.worldInUse, nullptr);
  }
}

// The world matrix of an entry moves its edges before the camera's matrix.
TEST(SfDrawGx, WorldMatrixOfTheEntryApplies) {
  Frame f(9, 9);
  SfCameraGx cam;
  TopDown(cam);
  SfMeshGx mesh;
  SetEdge(mesh, -1, 0, 0, 0, kRed);
  Mat4<float> world = Mat4<float>::Identity();
  world.At(1, 3) = 0.5f;  // up by half the view: row 4 + 2
  f.draw.AddToList(&mesh, world, 4);
  f.draw.drawMode = 1;
  f.draw.DrawToScreen(f.viewport, &cam);
  Pixels row;
  for (int x = 0; x < 4; ++x) row.insert({x, 6});
  EXPECT_EQ(f.LitNow(), row);
}

// A scissor box decides only whether an entry is drawn: after an entry
// listed with a scissor, one listed under an empty box is skipped; first
// in the list, it is drawn. An entry listed without a scissor is always
// drawn, also after a scissored one.
TEST(SfDrawGx, ScissorSkipsEmptyBoxesOnlyAfterAScissoredEntry) {
  struct Case {
    const char* what;
    bool scissorFirst;  // list a scissored line on row 1 first
    bool emptySecond;   // the row 5 line under an empty box, else without one
    Pixels want;
  };
  Pixels row1, row5;
  for (int x = 1; x < 6; ++x) {
    row1.insert({x, 1});
    row5.insert({x, 5});
  }
  Pixels both = row1;
  both.insert(row5.begin(), row5.end());
  const Case cases[] = {
      {"empty box after a scissored entry", true, true, row1},
      {"empty box first in the list", false, true, row5},
      {"no scissor after a scissored entry", true, false, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 9 x 9 pixels: positions scale by 8 / 9, so x 1.5 .. 7.5 covers
    // pixels 1 to 5, y 1.5 row 1 and y 6 row 5.
    Frame f(9, 9);
    SfMeshGx first, second;
    SetEdge(first, 1.5f, 1.5f, 7.5f, 1.5f, kRed);
    SetEdge(second, 1.5f, 6, 7.5f, 6, kRed);
    if (c.scissorFirst) {
      f.draw.PushScissor(Box(0, 0, 8, 8));
      f.draw.AddToList(&first, 4);
      f.draw.PopScissor();
    }
    if (c.emptySecond) {
      f.draw.PushScissor(Box(0, 0, 8, 8));
      f.draw.PushIntScissor(Box(20, 20, 30, 30));
    }
    f.draw.AddToList(&second, 4);
    f.draw.ResetScissor();
    f.draw.DrawToScreen(f.viewport, nullptr);
    EXPECT_EQ(f.LitNow(), c.want);
  }
}

// Viewport pixels map to -1..1 with one factor for both axes: a line
// across a 200 x 100 viewport lands in the centred 100 x 100 square.
TEST(SfDrawGx, ViewportSpaceLinesLandInTheCentredSquare) {
  Frame f(200, 100);
  SfMeshGx mesh;
  SetEdge(mesh, 0, 50, 200, 50, kRed);
  f.draw.AddToList(&mesh, 4);
  f.draw.DrawToScreen(f.viewport, nullptr);
  // half = min(199, 99) / 2 = 49.5 about (99.5, 49.5): x 0..200 -> 50..149.
  Pixels want;
  for (int x = 50; x < 149; ++x) want.insert({x, 49});
  EXPECT_EQ(f.LitNow(), want);
  EXPECT_FALSE(f.draw.depthTest);
}

// Without a camera each mesh is drawn in turn, its triangles (nothing)
// and then its edges, in list order: a later line blends over an earlier.
TEST(SfDrawGx, ViewportSpaceDrawsMeshesInListOrder) {
  Frame f(9, 9);
  SfMeshGx a, b;
  SetEdge(a, 0.5f, 3.5f, 8.5f, 3.5f, 0xFF0000FFu);
  SetEdge(b, 3.5f, 0.5f, 3.5f, 8.5f, 0x80FF0000u);
  SetTriangle(b);
  f.draw.AddToList(&a, 4);
  f.draw.AddToList(&b, 4);
  f.draw.DrawToScreen(f.viewport, nullptr);
  EXPECT_EQ(f.At(1, 3), 0xFF0000FFu);
  EXPECT_EQ(f.At(3, 3), SfLerpColor(0xFF0000FFu, 0x80FF0000u, 0x80));
  EXPECT_EQ(f.At(3, 1), SfLerpColor(0, 0x80FF0000u, 0x80));
}

TEST(SfDrawGx, ReadPixelsByChannelOrderInsideTheTargetOnly) {
  Frame f(4, 3);
  for (int i = 0; i < 12; ++i) f.Buf()[i] = 0xFF000000u | (0x10u * i) << 16 | 0x20u << 8 | i;
  unsigned char out[2 * 2 * 3];
  // Rows y and y + 1, each from x.
  ASSERT_TRUE(f.draw.ReadPixels(1, 1, 2, 2, out, ColorChannelsRGB));
  const int order[4] = {5, 6, 9, 10};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(out[3 * k], 0x10 * order[k]);
    EXPECT_EQ(out[3 * k + 1], 0x20);
    EXPECT_EQ(out[3 * k + 2], order[k]);
  }
  ASSERT_TRUE(f.draw.ReadPixels(1, 1, 2, 2, out, ColorChannelsBGR));
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[2], 0x50);

  unsigned char keep[12];
  for (unsigned char& c : keep) c = 0xAB;
  EXPECT_TRUE(f.draw.ReadPixels(0, 0, 2, 2, keep, static_cast<e_ColorChannelsOrder>(2)));
  for (unsigned char c : keep) EXPECT_EQ(c, 0xAB);

  struct Bad {
    int x, y, w, h;
  };
  for (const Bad& b : {Bad{0, 0, 0, 1}, Bad{0, 0, 1, -1}, Bad{-1, 0, 2, 1}, Bad{0, -1, 1, 1}, Bad{3, 0, 2, 1},
                       Bad{0, 2, 1, 2}, Bad{0, 0, 5, 1}, Bad{2147483647, 0, 1, 1}, Bad{1, 1, 2147483647, 1}}) {
    SCOPED_TRACE(testing::Message() << b.x << " " << b.y << " " << b.w << " " << b.h);
    EXPECT_FALSE(f.draw.ReadPixels(b.x, b.y, b.w, b.h, keep, ColorChannelsRGB));
  }
  for (unsigned char c : keep) EXPECT_EQ(c, 0xAB);
  EXPECT_FALSE(f.draw.ReadPixels(0, 0, 1, 1, nullptr, ColorChannelsRGB));
}

// Edges thrown far outside, or made of NaN by a degenerate camera, are
// skipped without touching the buffer.
TEST(SfDrawGx, DegenerateCameraDrawsNothing) {
  Frame f(8, 8);
  SfCameraGx cam;
  cam.SetOrthoLookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0}, 1.0f, 1.0f, 0.0f, 1.0f);  // zero width, no depth
  SfMeshGx mesh;
  SetEdge(mesh, -1, 0.2f, 1, 0.2f, kRed);
  f.draw.AddToList(&mesh, 4);
  f.draw.drawMode = 1;
  f.draw.DrawToScreen(f.viewport, &cam);
  EXPECT_TRUE(f.LitNow().empty());
}
