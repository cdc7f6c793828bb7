/*
 * Keeps a set of closed curves as a library shape, filled from a text file or from the scene.
 * LoadFile appends the curves one at a time and sets the loaded flag once all of them are read.
 * CreateShape checks the scene curves first, copies them in and returns the verdict of the
 * normalisation. SaveFile and the thumbnail walk the whole set and pass over null entries. Loading
 * and saving share one line order, so a change to either needs its counterpart in the other.
 */
#include "tools/library/Shape2D.h"

#include <cstdio>

#include "foundation/platform/TextFileSave.h"
#include "foundation/text/BFile.h"
#include "foundation/text/QFormat.h"
#include "geometry/curves/Cur.h"
#include "geometry/surfaces/Remap.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"

Shape2D::Shape2D(Elements& el, e_LibType type) : Shape(el, type) {}

Shape2D::~Shape2D() = default;

bool Shape2D::LoadFile(const char* rootFolder, const char* folder, const char* file) {
  std::FILE* fp = OpenForLoad(rootFolder, folder, file);
  if (!fp) return false;
  BFile f{fp};
  int version = 0;
  bool ok = false;
  if (QFScanf(fp, "shape library 2D version %d\n", &version) == 1) {
    if (version == 2) {
      EmptyCurs(curs);
      int count = 0;
      ok = QFScanf(fp, "%d\n", &shapeType) == 1 && ReadSizeLine(f, size) && QFScanf(fp, "%d\n", &count) == 1;
      // Every curve takes at least its two count lines.
      if (ok && count > 0 && count > f.BytesLeft()) ok = false;
      for (int c = 0; ok && c < count; ++c) {
        int colour = -1, segCount = 0;
        ok = QFScanf(fp, "%d\n", &colour) == 1 && QFScanf(fp, "%d\n", &segCount) == 1;
        if (!ok) break;
        // Until AppendCur takes the curve it belongs to this loop, hence the delete when its
        // segments cannot be read.
        auto* cur = new Cur(*curs.pnts);
        cur->sketchColor = colour;
        ok = ReadCurSegs(f, *cur, segCount, false);
        if (ok) {
          AppendCur(curs, cur, true);
        } else {
          delete cur;
        }
      }
    } else if (version == 1) {
      Cur* cur = ReadLabelledCur(f, curs, size);
      if (cur) {
        AppendCur(curs, cur, true);
        shapeType = 0;
        ok = true;
      }
    }
    if (ok) {
      isLoaded = true;
      state = 1;
    }
  }
  std::fclose(fp);
  return ok;
}

bool Shape2D::SaveFile(const char* path) {
  TextFileSave save;
  BFile f{save.File()};
  if (!f.file) return false;
  int count = 0;
  // Null entries are left out of the count because the loop below skips them too: 3 entries with
  // one null must write 2, or LoadFile would look for a curve that is not there.
  for (int c = 0; c < curs.curs.count; ++c) count += curs.curs.items[c] ? 1 : 0;
  QFPrintf(f.file, "shape library 2D version %d\n", 2);
  QFPrintf(f.file, "%d\n", shapeType);
  f.WriteVEC3Duni(size);
  QFPrintf(f.file, "%d\n", count);
  for (int c = 0; c < curs.curs.count; ++c) {
    const Cur* cur = curs.curs.items[c];
    if (!cur) continue;
    QFPrintf(f.file, "%d\n", cur->SketchColor());
    QFPrintf(f.file, "%d\n", cur->segs.count);
    WriteCurSegs(f, *cur, *curs.pnts);
  }
  return save.Commit(path);
}

void Shape2D::DrawGx(BBox<double>& outBox, Elements& out) { DrawCursGx(curs, true, outBox, out); }

void Shape2D::DrawHelpersGx(Viewport& vp) {
  if (shapeType == 0 || shapeType == 1) vp.DRAW_TEXT(Vec3<double>(0, 0, 0), shapeType == 0 ? "s" : "m", e_Col(0));
  DrawFileName(vp);
}

void Shape2D::drawShapeThumb(BThumbDraw& draw, bool) {
  ThumbStart(draw, "sm");
  for (int c = 0; c < curs.curs.count; ++c)
    if (curs.curs.items[c]) draw.DRAW_CURVE(*curs.curs.items[c]);
}

bool Shape2D::CreateShape(GObj* obj, int* index, int type) {
  const int n = obj ? obj->curs.curs.count : 0;
  if (n == 0) {
    ShowError("No curve in scene!");
    return false;
  }
  if (type == 1) {
    // The curves are all checked before any is copied, so a refusal leaves the shape as it was.
    // The index plays no part for this type.
    for (int c = 0; c < n; ++c) {
      if (!obj->curs.curs.items[c] || !obj->curs.curs.items[c]->closed) {
        ShowError("2D shape must have closed curves!");
        return false;
      }
    }
    curs.AddCurs(*curs.pnts, obj->curs);
  } else if (type == 0) {
    const Cur* cur = obj->curs.curs.items[WrapIndex(*index, n)];
    if (!cur || !cur->closed) {
      ShowError("2D shape must be closed curve!");
      return false;
    }
    // The curve refers to points of the object's set, so the copy goes through a remap between
    // that set and the shape's own.
    Remap<double> remap(*curs.pnts, *obj->curs.pnts, 0);
    curs.AddCurEx(remap, *cur, 1);
    ++*index;
  } else {
    // Returning here keeps isLoaded and shapeType untouched for an unknown type.
    return false;
  }
  isLoaded = true;
  shapeType = type;
  return curs.NormalizeShape2d(size, type, PAXIS_FREE);
}

void Shape2D::drawShapeViewport(Viewport* vp, int what, GObj* obj, int* index) {
  const int n = obj ? obj->curs.curs.count : 0;
  if (!vp || n == 0) return;
  if (what == 1) {
    DrawCursBoxBottom(*vp, obj->curs, -1);
  } else if (what == 0) {
    // This is the curve CreateShape would take for type 0, found without moving the index: with 4
    // curves, -1 shows curve 3.
    DrawCursBoxBottom(*vp, obj->curs, WrapIndex(*index, n));
  }
}
