// The thumbnail grid on a recording drawing target: layout and pages, the
// chosen file's frame, files that take no cell, clicks on thumbnails and on
// the scroll bar, and the stored values it must not divide by.

#include "tools/library/CShapeLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "tools/library/LibraryStore_testutil.h"

namespace {

using store_test::PutSquare2D;
using store_test::StoreFixture;
using Box = std::vector<int>;

// What the drawing functions were asked to draw.
struct Recorded {
  std::vector<Box> rgb;      // r, g, b, x, y, w, h
  std::vector<Box> borders;  // indent, x, y, w, h
  int lines = 0;
  std::vector<Box> lineAt;   // colour, x1, y1, x2, y2
};
Recorded g_rec;

void RgbBox(void*, int r, int g, int b, int x, int y, int w, int h) { g_rec.rgb.push_back({r, g, b, x, y, w, h}); }
void Border(void*, int indent, int x, int y, int w, int h) { g_rec.borders.push_back({indent, x, y, w, h}); }
void Line(void*, int c, int x1, int y1, int x2, int y2) {
  ++g_rec.lines;
  g_rec.lineAt.push_back({c, x1, y1, x2, y2});
}
void Text(void*, int, int, int, const char*) {}

class Grid : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    draw.drawRGBBox = &RgbBox;
    draw.drawBorder = &Border;
    draw.drawLine = &Line;
    draw.drawText = &Text;
    g_rec = Recorded();
  }
  // n square shapes f0..f(n-1) in folder F of the 2D library; the listed
  // ones are files that do not load.
  void Files(int n, std::initializer_list<int> broken = {}) {
    const std::string square = PutSquare2D(lib, "square.tmp");
    for (int i = 0; i < n; ++i) {
      // Zero-padded, so the listing's order is the numbers' order.
      const std::string name = "f" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + ".s2d";
      bool bad = false;
      for (int b : broken) bad = bad || b == i;
      if (bad) {
        std::ofstream(lib.Path(1, name)) << "broken\n";
      } else {
        std::filesystem::copy_file(square, lib.Path(1, name));
      }
    }
    std::filesystem::remove(square);
  }
  void Make(int rows, int chosen) {
    rec = Record(1, -1, rows);
    rec.FileI = chosen;
    grid = std::make_unique<CShapeLibrary>();
    grid->IniElemRootPathNotify(&elements, lib.Root().c_str(), SSlave<Cell>());
    grid->records.Add(&rec, 4);
    grid->ChangeLibIndex_LOCK(0, true);
  }
  void Draw(int w, int h) {
    g_rec = Recorded();
    grid->DrawThumbs(draw, nullptr, w, h);
  }

  st_LWXPDrawFuncs draw{};
  st_LIB_OPTIONS rec;
  std::unique_ptr<CShapeLibrary> grid;
};

TEST_F(Grid, EightFilesInFourPagesWithTheScrollBar) {
  Files(8);
  Make(2, 0);
  Draw(130, 146);
  EXPECT_EQ(grid->cellSize, 73);
  EXPECT_EQ(grid->pageStarts.count, 4);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(grid->pageStarts[p], 2 * p);
  EXPECT_EQ(grid->page, 0);
  // The background, then the scroll bar as the host draws it.
  const int W = 130;
  const std::vector<Box> want = {
      {130, 130, 130, 0, 0, 130, 146},
      {209, 209, 209, W - 17, 0, 1, 146},
      {0, 0, 0, W - 14, 0, 1, 146},
      {0, 0, 0, W - 7, 3, 1, 1},
      {0, 0, 0, W - 8, 4, 3, 1},
      {0, 0, 0, W - 9, 5, 5, 1},
      {0, 0, 0, W - 10, 6, 7, 1},
      {0, 0, 0, W - 11, 7, 9, 1},
      {0, 0, 0, W - 13, 11, 13, 1},
      {174, 174, 174, W - 13, 12, 13, 1},
      {0, 0, 0, W - 7, 145, 1, 1},
      {0, 0, 0, W - 8, 144, 3, 1},
      {0, 0, 0, W - 9, 143, 5, 1},
      {0, 0, 0, W - 10, 142, 7, 1},
      {0, 0, 0, W - 11, 141, 9, 1},
      {0, 0, 0, W - 13, 136, 13, 1},
      {174, 174, 174, W - 13, 137, 13, 1},
  };
  EXPECT_EQ(g_rec.rgb, want);
  // The chosen file's frame, then the thumb of page 0 of 4 on the track.
  ASSERT_EQ(g_rec.borders.size(), 2u);
  EXPECT_EQ(g_rec.borders[0], (Box{0, 0, 0, 73, 74}));
  EXPECT_EQ(g_rec.borders[1], (Box{0, W - 13, 12, 13, 30}));
  // Two thumbnails, each a square in its own cell.
  EXPECT_GT(g_rec.lines, 0);
  for (const Box& l : g_rec.lineAt) {
    EXPECT_GE(l[1], 0);
    EXPECT_LE(l[1], 73);
    EXPECT_GE(l[2], 0);
    EXPECT_LE(l[2], 146);
  }
}

TEST_F(Grid, TheFirstDrawShowsThePageOfTheChosenFile) {
  Files(8);
  Make(2, 5);
  Draw(130, 146);
  EXPECT_EQ(grid->page, 2);
  // Page 2 starts at file 4: the frame is on the second cell (file 5).
  ASSERT_FALSE(g_rec.borders.empty());
  EXPECT_EQ(g_rec.borders[0], (Box{0, 0, 73, 73, 74}));
  EXPECT_EQ(g_rec.borders.back(), (Box{0, 130 - 13, 12 + 61, 13, 30}));
}

TEST_F(Grid, FilesThatDoNotLoadTakeNoCell) {
  Files(5, {1, 2});
  Make(1, 3);
  // Two cells a row, one row a page: files 0 and 3, then 4.
  Draw(200, 100);
  EXPECT_EQ(grid->cellSize, 100);
  ASSERT_EQ(grid->pageStarts.count, 2);
  EXPECT_EQ(grid->pageStarts[1], 4);
  EXPECT_EQ(grid->page, 0);
  // File 3, the chosen one, moved into the second cell; then the thumb.
  ASSERT_EQ(g_rec.borders.size(), 2u);
  EXPECT_EQ(g_rec.borders[0], (Box{0, 100, 0, 100, 101}));
}

TEST_F(Grid, AnUnloadableChoiceShowsOnlyTheBackgroundUntilAPageIsPicked) {
  Files(6, {5});
  Make(1, 5);
  Draw(200, 100);
  EXPECT_EQ(grid->page, -1);
  ASSERT_EQ(g_rec.rgb.size(), 1u);
  EXPECT_EQ(g_rec.rgb[0], (Box{130, 130, 130, 0, 0, 200, 100}));
  EXPECT_TRUE(g_rec.borders.empty());
  EXPECT_EQ(g_rec.lines, 0);
  // The scroll bar's arrow down picks the first page.
  EXPECT_TRUE(grid->mouseEvent(195, 140));
  EXPECT_EQ(grid->page, 0);
  Draw(200, 100);
  EXPECT_GT(g_rec.lines, 0);
  EXPECT_GT(g_rec.rgb.size(), 1u);
}

TEST_F(Grid, ClicksChooseFilesOnceAndPage) {
  Files(8);
  Make(2, 0);
  // Before the first draw there is no layout to hit.
  EXPECT_FALSE(grid->mouseEvent(10, 10));
  Draw(130, 146);
  // The second cell of page 0 is file 1.
  EXPECT_TRUE(grid->mouseEvent(10, 100));
  EXPECT_EQ(rec.FileI, 1);
  EXPECT_EQ(TagIntOf(grid->TagAt(BShapeLibrary::kFileIndex)), 1);
  // The same pixel again reports nothing.
  EXPECT_FALSE(grid->mouseEvent(10, 100));
  // A cell's top-left edge belongs to the cell before.
  EXPECT_FALSE(grid->mouseEvent(0, 0));

  struct Case {
    int y, page;
  } cases[] = {
      {12, 0},   // the up arrow on page 0 stays
      {140, 1},  // the down arrow
      {110, 3},  // the track: (110 - 12) / (122 / 4)
      {145, 3},  // past the last page
      {5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_TRUE(grid->mouseEvent(125, c.y));
    EXPECT_EQ(grid->page, c.page);
  }
  Draw(130, 146);
  // Page 2: files 4 and 5; a click on the first chooses file 4.
  EXPECT_TRUE(grid->mouseEvent(30, 30));
  EXPECT_EQ(rec.FileI, 4);
  // Below the last row nothing is hit.
  EXPECT_FALSE(grid->mouseEvent(30, 148));
}

// Regression: a stored preview-row count of 0 divided by zero.
TEST_F(Grid, GridZeroRows) {
  Files(3);
  for (int rows : {0, -4}) {
    SCOPED_TRACE(rows);
    Make(rows, 0);
    Draw(100, 50);
    EXPECT_EQ(grid->cellSize, 50);
    EXPECT_EQ(grid->pageStarts.count, 2);
    EXPECT_TRUE(grid->mouseEvent(20, 20));
  }
}

// Regression: with more pages than the track has pixels, the page step
// was 0 and a click on the track divided by it.
TEST_F(Grid, MorePagesThanTrackPixels) {
  Files(130);
  Make(1, 0);
  Draw(30, 20);
  ASSERT_EQ(grid->pageStarts.count, 130);
  EXPECT_TRUE(grid->mouseEvent(25, 60));
  EXPECT_EQ(grid->page, 48);
  EXPECT_TRUE(grid->mouseEvent(25, 138));
  EXPECT_EQ(grid->page, 126);
}

TEST_F(Grid, RefreshTakesTheFieldsChoices) {
  Files(3);
  std::filesystem::create_directories(lib.Root() + "/ShapeLib2D/G");
  Make(2, 0);
  grid->Refresh();
  grid->SetFileField(2);
  grid->Refresh();
  EXPECT_EQ(rec.FileI, 2);
  // Beyond the files the record keeps its choice.
  grid->SetFileField(9);
  grid->Refresh();
  EXPECT_EQ(rec.FileI, 2);
  grid->SetDirIndex(1);
  grid->Refresh();
  EXPECT_EQ(rec.DirI, 1);
  EXPECT_EQ(grid->FileCount(), 0);
  // An empty folder draws the background only.
  Draw(100, 100);
  EXPECT_EQ(g_rec.rgb.size(), 1u);
  EXPECT_FALSE(grid->mouseEvent(3, 3));
}

TEST(ThumbDraw, MapsTheUnitSquareIntoTheCell) {
  g_rec = Recorded();
  st_LWXPDrawFuncs d{};
  d.drawLine = &Line;
  CThumbDraw t(&d, nullptr, 50, 100, 10);
  t.scaleX = 0.5;
  t.offsetX = 0.25;
  t.DRAW_LINE_SEG(Vec3<double>(0, 0, 0), Vec3<double>(1, 1, 0), 3);
  ASSERT_EQ(g_rec.lineAt.size(), 1u);
  // x: 100 + (0 * 0.5 + 0.25) * 50 = 112 (cut); y grows downward.
  EXPECT_EQ(g_rec.lineAt[0], (Box{3, 112, 60, 137, 10}));
  // Without a line function nothing is drawn and nothing breaks.
  d.drawLine = nullptr;
  t.DRAW_LINE_SEG(Vec3<double>(0, 0, 0), Vec3<double>(1, 1, 0), 3);
  t.DRAW_TEXT("x", Vec3<double>(0, 0, 0), 1);
  EXPECT_EQ(g_rec.lineAt.size(), 1u);
}

}  // namespace
