/*
 * Lays out a folder's loadable files as square thumbnails, draws one page of them and turns clicks
 * into a chosen file or another page. A draw stores the control size and cell size, then
 * refreshStages rebuilds the page list from them. Drawing and hit testing both walk the files from
 * ShownStart with the same wrapping rule, so a click finds the cell that was painted. The three
 * loops must therefore change together, and a click uses the layout of the last draw.
 */
#include "tools/library/CShapeLibrary.h"

#include "cells/Tag.h"
#include "options/OptLeg.h"
#include "options/sets/library/OldLibFile.h"

namespace {

// The scroll bar's track: from pixel row 12, 122 pixels long; the arrows and
// rules sit at fixed rows (the control is 146 pixels high on the host).
constexpr int kTrackTop = 12;
constexpr int kTrackLength = 122;
constexpr int kTrackEnd = 139;
constexpr int kBarWidth = 13;

}  // namespace

BShapeLibrary* MakeCShapeLibrary() { return new CShapeLibrary; }

// ---------------------------------------------------------------- CThumbDraw

void CThumbDraw::Map(const Vec3<double>& p, int& x, int& y) const {
  x = x0 + static_cast<int>((p.x * scaleX + offsetX) * size);
  y = y0 + static_cast<int>((1.0 - p.y * scaleY - offsetY) * size);
}

void CThumbDraw::DRAW_LINE_SEG(const Vec3<double>& a, const Vec3<double>& b, int colour) {
  if (!draw || !draw->drawLine) return;
  int ax, ay, bx, by;
  Map(a, ax, ay);
  Map(b, bx, by);
  draw->drawLine(region, colour, ax, ay, bx, by);
}

void CThumbDraw::DRAW_TEXT(const char* text, const Vec3<double>& at, int colour) {
  if (!draw || !draw->drawText || !text) return;
  int x, y;
  Map(at, x, y);
  draw->drawText(region, colour, x, y, text);
}

// ------------------------------------------------------------ CShapeLibrary

int CShapeLibrary::Rows() const {
  const st_LIB_OPTIONS* rec = CurRecord();
  return rec && rec->Rows > 1 ? rec->Rows : 1;
}

bool CShapeLibrary::IsItem(int k) {
  // The bounds and null tests must stay ahead of the dereference at the end.
  return IsPresetValid(k) && k < shapes.count && shapes.items[k] && shapes.items[k]->IsPresetValid();
}

int CShapeLibrary::ShownStart() const {
  const int n = pageStarts.count;
  // The double remainder keeps the index in range: with 4 pages, page -1 gives 3, and page 5 left
  // from a longer list gives 1.
  return n > 0 ? pageStarts[((page % n) + n) % n] : 0;
}

void CShapeLibrary::Refresh() {
  BTag* dir = TagAt(kDirIndex);
  // The folder goes first, so the file index below is tested against the file count left by that
  // change.
  if (dir && dir->IsDirty()) ChangeDirIndex_LOCK(TagIntOf(dir));
  BTag* file = TagAt(kFileIndex);
  if (file && file->IsDirty()) {
    const int v = TagIntOf(file);
    if (v >= 0 && v < files.count && CurRecord()) CurRecord()->FileI = v;
  }
  BShapeLibrary::Refresh();
}

void CShapeLibrary::refreshStages() {
  if (files.count == 0 || !CurRecord()) return;
  const int rows = Rows();
  pageStarts.count = 0;
  pageStarts.Add(0, 4);
  int x = 0, row = 0;
  for (int k = 0; k < files.count; ++k) {
    if (!IsItem(k)) continue;
    // A cell that ends exactly at the width still fits: width 200 holds two 100-pixel cells, width
    // 130 only one of 73.
    if (width < x + cellSize) {
      ++row;
      if (row < rows) {
        x = 0;
      } else {
        pageStarts.Add(k, 4);
        x = 0;
        row = 0;
      }
    }
    x += cellSize;
    // Only -1 is replaced, so a page picked in the scroll bar survives later redraws.
    if (k == CurRecord()->FileI && page == -1) page = pageStarts.count - 1;
  }
}

void CShapeLibrary::drawLib(const st_LWXPDrawFuncs* draw, void* region, int w, int h) {
  if (!draw) return;
  if (draw->drawRGBBox) draw->drawRGBBox(region, 130, 130, 130, 0, 0, w, h);
  if (files.count == 0 || !CurRecord()) return;
  width = w;
  height = h;
  const int rows = Rows();
  cellSize = h / rows;
  refreshStages();
  // The page is still -1 here when the chosen file takes no cell.
  if (CurRecord()->LibType != -1 && page == -1) return;

  const int chosen = CurRecord()->FileI;
  int x = 0, y = 0, row = 0;
  for (int k = ShownStart(); k < files.count; ++k) {
    if (!IsItem(k)) continue;
    if (width < x + cellSize) {
      if (++row >= rows) break;
      x = 0;
      y += cellSize;
    }
    if (k == chosen && draw->drawBorder) draw->drawBorder(region, 0, x, y, cellSize, cellSize + 1);
    // An item that is not a Shape leaves its cell blank, since x advances all the same.
    if (auto* shape = dynamic_cast<Shape*>(shapes.items[k])) {
      CThumbDraw thumb(draw, region, cellSize, x, y);
      shape->drawShapeThumb(thumb, rows < 3);
    }
    x += cellSize;
  }

  const int pages = pageStarts.count;
  if (pages < 2 || !draw->drawRGBBox) return;
  const int W = width;
  auto box = [&](int r, int g, int b, int bx, int by, int bw, int bh) {
    draw->drawRGBBox(region, r, g, b, bx, by, bw, bh);
  };
  box(209, 209, 209, W - 17, 0, 1, height);
  box(0, 0, 0, W - 14, 0, 1, height);
  for (int i = 0; i < 5; ++i) box(0, 0, 0, W - 7 - i, 3 + i, 1 + 2 * i, 1);
  box(0, 0, 0, W - 13, 11, 13, 1);
  box(174, 174, 174, W - 13, 12, 13, 1);
  for (int i = 0; i < 5; ++i) box(0, 0, 0, W - 7 - i, 145 - i, 1 + 2 * i, 1);
  box(0, 0, 0, W - 13, 136, 13, 1);
  box(174, 174, 174, W - 13, 137, 13, 1);
  const int shown = ((page % pages) + pages) % pages;
  if (draw->drawBorder) {
    // The cast comes before the division, which would otherwise cut to 0. Page 2 of 4 at height
    // 146 gives 0.5 * 122 + 12 = 73.
    const int thumbY = static_cast<int>(static_cast<double>(shown) / pages * (height - 24)) + kTrackTop;
    draw->drawBorder(region, 0, W - kBarWidth, thumbY, kBarWidth, (height - 24) / pages);
  }
}

bool CShapeLibrary::mouseEvent(int x, int y) {
  // Before the first draw there is no layout to hit.
  if (files.count == 0 || !CurRecord() || pageStarts.count == 0) return false;
  if (x == lastX && y == lastY) return false;
  lastX = x;
  lastY = y;
  const int pages = pageStarts.count;
  if (pages < 2 || x <= width - kBarWidth) {
    const int rows = Rows();
    int x0 = 0, y0 = 0, row = 0;
    for (int k = ShownStart(); k < files.count; ++k) {
      if (!IsItem(k)) continue;
      if (width < x0 + cellSize) {
        if (++row >= rows) return false;
        x0 = 0;
        y0 += cellSize;
      }
      // Left and top edges are excluded, right and bottom included, so neighbours never share a
      // pixel: 73-pixel cells take 1 to 73, then 74 to 146.
      if (x0 < x && x <= x0 + cellSize && y0 < y && y <= y0 + cellSize) {
        CurRecord()->FileI = k;
        SetFileField(k);
        return true;
      }
      x0 += cellSize;
    }
    return false;
  }
  if (y <= kTrackTop) {
    if (page > 0) --page;
  } else if (y < kTrackEnd) {
    // More pages than track pixels: one page a pixel, the last page at most.
    int step = kTrackLength / pages;
    if (step < 1) step = 1;
    page = (y - kTrackTop) / step;
    // The cut step can overshoot: with 4 pages it is 30, and y = 138 gives 126 / 30 = 4, held at
    // 3.
    if (page > pages - 1) page = pages - 1;
  } else if (page < pages - 1) {
    ++page;
  }
  return true;
}
