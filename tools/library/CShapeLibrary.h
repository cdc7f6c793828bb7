#pragma once
// CShapeLibrary: the library store with its thumbnail grid, drawn into a
// drawing control of a host panel (the "dThumbnail" control of the legacy
// library panels). The loadable files of the chosen folder are laid out as
// square cells in rows, a page holding as many rows as the library record's
// preview rows; the chosen file is framed, and a scroll bar at the right
// edge pages through the folder when it does not fit. CThumbDraw maps a
// shape's unit square into one cell.
//
// Start-up installs MakeCShapeLibrary as the store's factory, so every store
// a tool makes draws its grid.
//
// Faults: a stored preview-row count below 1 counts as 1 (the cell size
// divides by it), and a scroll-bar click with more pages than its 122-pixel
// track has pixels steps by one page per pixel, the page kept in range. A
// click before the first draw finds no page list and answers false.

#include "foundation/containers/DynamicArray.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/library/Shape.h"

// A thumbnail cell of the grid: a unit-square point (x, y) goes to the pixel
// (x0 + (x * scaleX + offsetX) * size, y0 + (1 - y * scaleY - offsetY) *
// size), each cut toward zero, so y grows upward in the square and
// downward on the screen.
class CThumbDraw : public BThumbDraw {
 public:
  CThumbDraw(const st_LWXPDrawFuncs* draw, void* region, int size, int x0, int y0)
      : draw(draw), region(region), size(size), x0(x0), y0(y0) {}

  void DRAW_LINE_SEG(const Vec3<double>& a, const Vec3<double>& b, int colour) override;
  void DRAW_TEXT(const char* text, const Vec3<double>& at, int colour) override;
  // The pixel of a unit-square point.
  void Map(const Vec3<double>& p, int& x, int& y) const;

  const st_LWXPDrawFuncs* draw;
  void* region;
  int size;
  int x0, y0;
};

class CShapeLibrary : public BShapeLibrary {
 public:
  CShapeLibrary() = default;

  // A changed "DirIndex" changes the folder; a changed "FileIndex" within
  // the file list becomes the library's file index; then the store's own
  // refresh.
  void Refresh() override;
  // The file index at which each page begins (page 0 at file 0); the page
  // becomes the one holding the chosen file while it is still -1.
  void refreshStages();
  // The grid into the control: a grey (130, 130, 130) field, then, with
  // files, the shown page's thumbnails (nothing more for a library whose
  // page is not chosen yet) and with two pages or more the scroll bar.
  void drawLib(const st_LWXPDrawFuncs* draw, void* region, int width, int height);
  // A click at the pixel (x, y): in the thumbnails it chooses the file
  // under it, in the scroll bar it pages. True when the panel must be
  // redrawn; false for a click at the pixel of the one before, before the
  // first draw and without files.
  bool mouseEvent(int x, int y);

  void DrawThumbs(const st_LWXPDrawFuncs& d, void* region, int w, int h) override { drawLib(&d, region, w, h); }
  bool ThumbMouse(int x, int y, int) override { return mouseEvent(x, y); }

  int width = 0, height = 0;
  int cellSize = 0;
  // The shown page; -1 until one is chosen.
  int page = -1;
  DynamicArray<int> pageStarts;
  int lastX = 2147483647, lastY = 2147483647;

 private:
  // The current record's preview rows, at least 1.
  int Rows() const;
  // File k has an object (loaded on first use) that loads.
  bool IsItem(int k);
  // The first file of the shown page.
  int ShownStart() const;
};

// The store factory start-up installs.
BShapeLibrary* MakeCShapeLibrary();
