// The whole path from elements to pixels against a kept picture: a box
// with a square hole in its top and a circle curve above it, written into
// GxElements, drawn in mode 2 through an orthographic camera into a
// 256 x 192 target and read back. At most 0.5 % of the pixels may differ
// from ui/gx/testdata/box_hole_circle.png. A failing run writes its picture
// beside the kept one (box_hole_circle.failed.png); ZARVO_REWRITE_PICTURES=1
// rewrites the kept one when a change of the picture is meant.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/UVMaps.h"
#include "options/sets/tools/uv/CMaterial.h"
#include "ui/gx/GxElements.h"
#include "ui/gx/GxPng_testutil.h"
#include "ui/gx/SfCameraGx.h"
#include "ui/gx/SfDrawGx.h"
#include "ui/gx/SfMeshGx.h"

namespace {

using V3 = Vec3<double>;

constexpr int kWidth = 256;
constexpr int kHeight = 192;

void AddPol(Container<Pol>& pols, Points<double>& pts, std::vector<V3> ring, int sketch) {
  std::vector<int> idx;
  for (const V3& p : ring) idx.push_back(pts.AddNewPoint(p, 32));
  Pol* pol = new Pol(pts, idx.data(), static_cast<int>(idx.size()));
  pol->sketchColor = sketch;
  pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, pol, 8);
}

// The box [-1, 1] x [-1, 1] x [0, 1], its top holed by [-0.4, 0.4]^2, and a
// circle of radius 0.7 at height 1.6.
void WriteScene(GxElements& gx) {
  Points<double> pts;
  Container<Pol> pols;
  const V3 b[4] = {V3(-1, -1, 0), V3(1, -1, 0), V3(1, 1, 0), V3(-1, 1, 0)};
  const V3 up(0, 0, 1);
  AddPol(pols, pts, {b[0], b[3], b[2], b[1]}, 6);
  for (int i = 0; i < 4; ++i) AddPol(pols, pts, {b[i], b[(i + 1) % 4], b[(i + 1) % 4] + up, b[i] + up}, 7);
  Container<DynamicArray<int>> loops;
  DynamicArray<int>* outer = loops.AddEmptyM(2);
  for (const V3& p : b) outer->Add(pts.AddNewPoint(p + up, 32), 4);
  DynamicArray<int>* hole = loops.AddEmptyM(2);
  for (const V3& p : {V3(-0.4, -0.4, 1), V3(-0.4, 0.4, 1), V3(0.4, 0.4, 1), V3(0.4, -0.4, 1)})
    hole->Add(pts.AddNewPoint(p, 32), 4);
  Pol* top = new Pol(pts, loops, 1e-9);
  top->sketchColor = 12;
  pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, top, 8);
  PolysUVMaps uv;
  gx.WritePolys(pols, uv, nullptr);

  Curs curs;
  ASSERT_GE(curs.AddCircle(0.7, 9, 1), 0);
  curs.TranfsAddCursPoints(V3(0, 0, 1.6));
  gx.WriteCurs(curs.curs, curs.ownPnts, nullptr);
  gx.RenderMesh();
}

// The frame as the view shows it: rows top first.
std::vector<unsigned char> Render() {
  GxElements gx;
  WriteScene(gx);
  SfMeshGx mesh;
  EXPECT_TRUE(mesh.SetTriangles(gx.triangles.items, gx.triangles.count));
  EXPECT_TRUE(mesh.SetEdges(gx.edges.items, gx.edges.count));
  SfCameraGx cam;
  cam.SetOrthoLookAt({3.0f, -4.0f, 3.2f}, {0, 0, 0.7f}, {0, 0, 1}, 0.1f, 50.0f, 1.45f, 1.45f);
  SfRenderTargetGx target;
  EXPECT_TRUE(target.Init(kWidth, kHeight, true));
  SfViewportGx viewport;
  viewport.x1 = kWidth;
  viewport.y1 = kHeight;
  SfDrawGx draw;
  SSlave<RenderTargetGx> t;
  t = &target;
  draw.SetTarget(t);
  draw.ClearTarget(true, true, false);
  draw.drawMode = 2;
  draw.AddToList(&mesh, 4);
  draw.DrawToScreen(viewport, &cam);
  std::vector<unsigned char> rows(kWidth * kHeight * 3);
  EXPECT_TRUE(draw.ReadPixels(0, 0, kWidth, kHeight, rows.data(), ColorChannelsRGB));
  // Buffer row 0 is the bottom of the view.
  std::vector<unsigned char> top(rows.size());
  for (int y = 0; y < kHeight; ++y)
    std::copy_n(rows.begin() + y * kWidth * 3, kWidth * 3, top.begin() + (kHeight - 1 - y) * kWidth * 3);
  return top;
}

}  // namespace

TEST(GxPicture, BoxWithHoleAndCircleMatchesTheKeptPicture) {
  const std::string dir = gx_test::GxTestDataDir();
  ASSERT_FALSE(dir.empty()) << "ui/gx/testdata not found: set ZARVO_SOURCE_DIR to the checkout";
  const std::string kept = dir + "/box_hole_circle.png";
  const std::string failed = dir + "/box_hole_circle.failed.png";
  const std::vector<unsigned char> got = Render();

  int lit = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) lit += got[3 * i] || got[3 * i + 1] || got[3 * i + 2];
  // A frame of edges only: something drawn, most of it background.
  EXPECT_GT(lit, 800);
  EXPECT_LT(lit, kWidth * kHeight / 4);

  const char* rewrite = std::getenv("ZARVO_REWRITE_PICTURES");
  if (rewrite && *rewrite && std::string(rewrite) != "0") {
    ASSERT_TRUE(gx_test::WritePngRgb(kept, kWidth, kHeight, got)) << kept;
    std::remove(failed.c_str());
    std::printf("rewrote %s\n", kept.c_str());
    return;
  }
  int w = 0, h = 0;
  std::vector<unsigned char> want;
  const bool read = gx_test::ReadPngRgb(kept, w, h, want);
  int differ = 0;
  if (read && w == kWidth && h == kHeight) {
    for (int i = 0; i < kWidth * kHeight; ++i)
      differ += got[3 * i] != want[3 * i] || got[3 * i + 1] != want[3 * i + 1] || got[3 * i + 2] != want[3 * i + 2];
  }
  const bool ok = read && w == kWidth && h == kHeight && differ * 200 <= kWidth * kHeight;
  if (ok) {
    std::remove(failed.c_str());
    return;
  }
  const bool saved = gx_test::WritePngRgb(failed, kWidth, kHeight, got);
  ADD_FAILURE() << (read ? "" : "cannot read ") << kept << ": " << w << " x " << h << ", " << differ
                << " pixels differ (at most " << kWidth * kHeight / 200 << " may); this run's picture "
                << (saved ? "is " + failed : "could not be written");
}
