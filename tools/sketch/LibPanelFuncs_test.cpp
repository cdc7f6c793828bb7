// The library browser's panel functions on the library in glv.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/framework/BShapeLibrary.h"
#include "tools/sketch/LibPanelFuncs.h"

namespace {

// Two folders but three shapes, so a mix-up of the two counts shows in the results.
class NamedLibrary : public BShapeLibrary {
 public:
  int DirCount() const override { return 2; }
  const char* DirName(int i) const override { return i == 0 ? "Doors" : "Windows"; }
  int FileCount() const override { return 3; }
  // Has no range check of its own: index 3 would read past names, so the test relies on
  // PopFnc_preset_F to stop it.
  const char* FileName(int i) const override { return names[i]; }
  // Packs the size into one number: 200 by 120 is recorded as 200120.
  void DrawThumbs(const st_LWXPDrawFuncs&, void*, int w, int h) override { drawn.push_back(w * 1000 + h); }
  // Stands for a reported change: x of 20 gives one, x of 5 does not.
  bool ThumbMouse(int x, int, int) override { return x > 10; }
  const char* names[3] = {"a", "b", "c"};
  std::vector<int> drawn;
};

struct Calls {
  std::vector<std::vector<int>> boxes;
  int refreshes = 0;
};
Calls g_calls;

void RgbBox(void*, int r, int g, int b, int x, int y, int w, int h) { g_calls.boxes.push_back({r, g, b, x, y, w, h}); }
void Refresh(st_LWXPanel*) { ++g_calls.refreshes; }

// Points glv at its own tables for the length of a test. The destructor resets glv, or it would
// keep pointers to a fixture that is gone. Starting from a fresh g_calls keeps the counts of one
// test out of the next.
struct PanelFixture {
  PanelFixture() {
    g_calls = Calls();
    draw.drawRGBBox = &RgbBox;
    funcs.drawf = &draw;
    funcs.viewRefresh = &Refresh;
    glv = st_LibPanelGlobals();
    glv.xpanf = &funcs;
  }
  ~PanelFixture() { glv = st_LibPanelGlobals(); }
  st_LWXPDrawFuncs draw{};
  st_LWXPanelFuncs funcs{};
  // Only a non-null handle for ThumbMouse to pass on; Refresh ignores it, so it is not read as a
  // panel.
  st_LWXPanel* panel = reinterpret_cast<st_LWXPanel*>(this);
};

TEST(LibPanelFuncs, NoLibrary) {
  PanelFixture f;
  EXPECT_EQ(PopCnt_dir_F(nullptr), 0);
  EXPECT_EQ(PopFnc_dir_F(nullptr, 0), nullptr);
  EXPECT_EQ(PopCnt_preset_F(nullptr), 0);
  EXPECT_EQ(PopFnc_preset_F(nullptr, 0), nullptr);
  // NamedLibrary would accept x of 20, so the 0 here comes from the missing library alone.
  EXPECT_EQ(ZoomFunc_libthumb_F(f.panel, 0x8510, 20, 5, nullptr, 1), 0);
  EXPECT_EQ(g_calls.refreshes, 0);
  DrawFunc_libthumb_F(f.panel, 0x8510, nullptr, 200, 120);
  ASSERT_EQ(g_calls.boxes.size(), 1u);
  EXPECT_EQ(g_calls.boxes[0], (std::vector<int>{130, 130, 130, 0, 0, 200, 120}));
  // Without the host's table nothing can be drawn.
  glv.xpanf = nullptr;
  DrawFunc_libthumb_F(f.panel, 0x8510, nullptr, 200, 120);
  // Still the one box of the earlier draw.
  EXPECT_EQ(g_calls.boxes.size(), 1u);
}

TEST(LibPanelFuncs, NamesAndThumbnailsOfTheLibrary) {
  PanelFixture f;
  NamedLibrary lib;
  glv.lib = &lib;
  EXPECT_EQ(PopCnt_dir_F(nullptr), 2);
  EXPECT_EQ(PopCnt_preset_F(nullptr), 3);
  struct Case {
    int i;
    const char* dir;
    // Index 2 is the telling case: past the last folder, yet a valid shape.
    const char* shape;
  } cases[] = {{0, "Doors", "a"}, {1, "Windows", "b"}, {2, nullptr, "c"}, {3, nullptr, nullptr}, {-1, nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.i);
    const char* d = PopFnc_dir_F(nullptr, c.i);
    const char* s = PopFnc_preset_F(nullptr, c.i);
    EXPECT_EQ(d ? std::string(d) : "<null>", c.dir ? c.dir : "<null>");
    EXPECT_EQ(s ? std::string(s) : "<null>", c.shape ? c.shape : "<null>");
  }
  DrawFunc_libthumb_F(f.panel, 0x8510, nullptr, 200, 120);
  // With a library the grey field must not be painted; the library draws instead.
  EXPECT_TRUE(g_calls.boxes.empty());
  EXPECT_EQ(lib.drawn, std::vector<int>{200120});
  // Only a change the library reports refreshes the panel.
  EXPECT_EQ(ZoomFunc_libthumb_F(f.panel, 0x8510, 5, 5, nullptr, 1), 0);
  EXPECT_EQ(g_calls.refreshes, 0);
  EXPECT_EQ(ZoomFunc_libthumb_F(f.panel, 0x8510, 20, 5, nullptr, 1), 1);
  EXPECT_EQ(g_calls.refreshes, 1);
}

}  // namespace
