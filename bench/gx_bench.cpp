// The software renderer's edges beside OSMesa drawing the same lines: height
// fields of 224^2 and 708^2 quads (100,352 and 1,002,528 triangles, each
// triangle's three edges listed, colour 0x80FFFFFF), seen through one
// orthographic camera into 1024 x 1024 pixels. Ours: an SfMeshGx in an
// SfDrawGx, drawn in mode 1 (edges) through an SfCameraGx. OSMesa (Debian
// libosmesa6-dev; its llvmpipe rasteriser, on as many threads as it takes):
// the same vertex records in a vertex buffer drawn as GL_LINES with the
// camera's view-projection matrix, source-alpha blending and a 1023 x 1023
// GL viewport, so that clip -1..1 lands on the same pixels 0..1023 as ours.
// Timed on each side: clear, draw and finish.
//
// Before timing, both pictures must agree: the counts of covered pixels
// (alpha not 0) within 10 % of each other, and 99.9 % of each side's
// covered pixels within one pixel (a 3 x 3 neighbourhood) of one of the
// other's. Without OSMesa only our side runs and the label says so.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "ui/gx/SfCameraGx.h"
#include "ui/gx/SfDrawGx.h"
#include "ui/gx/SfMeshGx.h"
#include "ui/gx/SfTextureGx.h"

#ifdef ZARVO_HAVE_OSMESA
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>
#endif

namespace {

constexpr int kSize = 1024;
constexpr std::uint32_t kColour = 0x80FFFFFFu;

// n x n quads over [-1, 1]^2, gently rolling, two triangles a quad and
// three edges a triangle (edges that triangles share listed twice).
std::vector<s_GxVert_PosCol> HeightFieldEdges(int n) {
  auto at = [n](int i, int j) {
    const float x = -1.0f + 2.0f * i / n, y = -1.0f + 2.0f * j / n;
    const float z = 0.18f * std::sin(3.1f * x) * std::cos(2.3f * y) + 0.05f * std::sin(9.0f * x * y);
    return s_GxVert_PosCol{x, y, z, kColour};
  };
  std::vector<s_GxVert_PosCol> out;
  out.reserve(static_cast<std::size_t>(n) * n * 12);
  auto tri = [&out](const s_GxVert_PosCol& a, const s_GxVert_PosCol& b, const s_GxVert_PosCol& c) {
    for (const s_GxVert_PosCol* e : {&a, &b, &b, &c, &c, &a}) out.push_back(*e);
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const s_GxVert_PosCol p00 = at(i, j), p10 = at(i + 1, j), p11 = at(i + 1, j + 1), p01 = at(i, j + 1);
      tri(p00, p10, p11);
      tri(p00, p11, p01);
    }
  return out;
}

void Aim(SfCameraGx& cam) { cam.SetOrthoLookAt({1.3f, -2.2f, 2.6f}, {0, 0, 0}, {0, 0, 1}, 0.1f, 10.0f, 1.75f, 1.75f); }

struct Ours {
  SfMeshGx mesh;
  SfCameraGx cam;
  SfRenderTargetGx target;
  SfViewportGx viewport;
  SfDrawGx draw;

  explicit Ours(const std::vector<s_GxVert_PosCol>& edges) {
    mesh.SetEdges(edges.data(), static_cast<int>(edges.size()));
    Aim(cam);
    target.Init(kSize, kSize, false);
    viewport.x1 = viewport.y1 = kSize;
    SSlave<RenderTargetGx> t;
    t = &target;
    draw.SetTarget(t);
    draw.drawMode = 1;
    draw.AddToList(&mesh, 1);
  }
  void Frame() {
    draw.ClearTarget(true, false, false);
    draw.DrawToScreen(viewport, &cam);
  }
  // Covered pixels, row 0 the bottom.
  std::vector<bool> Covered() const {
    const unsigned int* p = target.Color()->Pixels();
    std::vector<bool> out(kSize * kSize);
    for (int i = 0; i < kSize * kSize; ++i) out[i] = (p[i] >> 24) != 0;
    return out;
  }
};

#ifdef ZARVO_HAVE_OSMESA
struct Mesa {
  OSMesaContext ctx = nullptr;
  std::vector<unsigned char> buffer = std::vector<unsigned char>(kSize * kSize * 4);
  GLuint vbo = 0;
  GLsizei count = 0;

  explicit Mesa(const std::vector<s_GxVert_PosCol>& edges) {
    ctx = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
    if (!ctx || !OSMesaMakeCurrent(ctx, buffer.data(), GL_UNSIGNED_BYTE, kSize, kSize)) {
      if (ctx) OSMesaDestroyContext(ctx);
      ctx = nullptr;
      return;
    }
    glViewport(0, 0, kSize - 1, kSize - 1);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SfCameraGx cam;
    Aim(cam);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(cam.viewProjection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    // The same 16-byte records: x, y, z as floats, the colour as bytes B, G,
    // R, A (0xAARRGGBB in little-endian order).
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(edges.size() * sizeof(s_GxVert_PosCol)), edges.data(),
                 GL_STATIC_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(s_GxVert_PosCol), reinterpret_cast<const void*>(0));
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(s_GxVert_PosCol),
                   reinterpret_cast<const void*>(offsetof(s_GxVert_PosCol, color)));
    count = static_cast<GLsizei>(edges.size());
  }
  ~Mesa() {
    if (!ctx) return;
    glDeleteBuffers(1, &vbo);
    OSMesaDestroyContext(ctx);
  }
  Mesa(const Mesa&) = delete;
  Mesa& operator=(const Mesa&) = delete;

  void Frame() {
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_LINES, 0, count);
    glFinish();
  }
  // Covered pixels; OSMesa's rows run upwards from the bottom too.
  std::vector<bool> Covered() const {
    std::vector<bool> out(kSize * kSize);
    for (int i = 0; i < kSize * kSize; ++i) out[i] = buffer[4 * i + 3] != 0;
    return out;
  }
};

// The share of a's covered pixels with a covered pixel of b in their 3 x 3
// neighbourhood.
double NearShare(const std::vector<bool>& a, const std::vector<bool>& b, int& covered) {
  int near = 0;
  covered = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!a[y * kSize + x]) continue;
      ++covered;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && u < kSize && v >= 0 && v < kSize && b[v * kSize + u];
        }
      near += found;
    }
  return covered ? static_cast<double>(near) / covered : 1.0;
}
#endif

void BM_GxDrawEdges(benchmark::State& state) {
  const std::vector<s_GxVert_PosCol> edges = HeightFieldEdges(static_cast<int>(state.range(0)));
  Ours ours(edges);
  state.counters["triangles"] = static_cast<double>(edges.size() / 6);
#ifdef ZARVO_HAVE_OSMESA
  Mesa mesa(edges);
  if (!mesa.ctx) {
    state.SkipWithError("OSMesa made no context");
    return;
  }
  ours.Frame();
  mesa.Frame();
  const std::vector<bool> a = ours.Covered(), b = mesa.Covered();
  int na = 0, nb = 0;
  const double nearA = NearShare(a, b, na), nearB = NearShare(b, a, nb);
  if (na == 0 || std::abs(na - nb) > 0.1 * std::max(na, nb)) {
    FailCheck(state, "covered pixels: ours " + std::to_string(na) + ", OSMesa " + std::to_string(nb));
    return;
  }
  if (nearA < 0.999 || nearB < 0.999) {
    FailCheck(state, "pixels within one pixel of the other side's: ours " + Num(100 * nearA) + " %, OSMesa " +
                         Num(100 * nearB) + " %");
    return;
  }
  state.counters["covered_ratio"] = static_cast<double>(na) / nb;
  state.counters["near_ours_pct"] = 100 * nearA;
  state.counters["near_peer_pct"] = 100 * nearB;
  RunRatio(state, "OSMesa", [&] { ours.Frame(); }, [&] { mesa.Frame(); });
#else
  RunOurs(state, "OSMesa", [&] { ours.Frame(); });
#endif
}

BENCHMARK(BM_GxDrawEdges)->ArgNames({"quads"})->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond);

}  // namespace
