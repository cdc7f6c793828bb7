/*
 * Moves one open curve between the scene, a text file and the screen. CreateShape and LoadFile
 * both append to the curve set curs, and CreateShape then has the set normalised, which also
 * involves size. The preset check and the thumbnail look at the last entry of that set, while
 * SaveFile insists on a single entry. The file lines are read and written in the same order, so
 * the two methods have to change together.
 */
#include "tools/library/Shape1D.h"

#include <cstdio>

#include "foundation/platform/TextFileSave.h"
#include "foundation/text/BFile.h"
#include "foundation/text/QFormat.h"
#include "geometry/curves/Cur.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"

Shape1D::Shape1D(Elements& el, e_LibType type) : Shape(el, type) {}

Shape1D::~Shape1D() = default;

bool Shape1D::LoadFile(const char* rootFolder, const char* folder, const char* file) {
  std::FILE* fp = OpenForLoad(rootFolder, folder, file);
  if (!fp) return false;
  BFile f{fp};
  int version = 0;
  bool ok = false;
  if (QFScanf(fp, "shape library 1D version %d\n", &version) == 1) {
    Cur* cur = nullptr;
    if (version == 2) {
      EmptyCurs(curs);
      int colour = -1, segCount = 0;
      // The chain reads the header lines in file order and stops at the first failure, so
      // shapeType and size can already hold new values when the load fails.
      if (QFScanf(fp, "%d\n", &shapeType) == 1 && ReadSizeLine(f, size) && QFScanf(fp, "%d\n", &colour) == 1 &&
          QFScanf(fp, "%d\n", &segCount) == 1) {
        // The curve is built over the set's own points. Until AppendCur takes it, this method owns
        // it and must delete it on failure.
        cur = new Cur(*curs.pnts);
        cur->sketchColor = colour;
        if (!ReadCurSegs(f, *cur, segCount, false)) {
          delete cur;
          cur = nullptr;
        }
      }
    } else if (version == 1) {
      cur = ReadLabelledCur(f, curs, size);
      // Version 1 carries no shape type line, so the type is set to 0 here.
      if (cur) shapeType = 0;
    }
    if (cur) {
      AppendCur(curs, cur, false);
      isLoaded = true;
      state = 1;
      ok = true;
    }
  }
  std::fclose(fp);
  return ok;
}

bool Shape1D::SaveFile(const char* path) {
  if (curs.curs.count != 1 || !curs.curs.items[0]) return false;
  const Cur& cur = *curs.curs.items[0];
  TextFileSave save;
  BFile f{save.File()};
  if (!f.file) return false;
  QFPrintf(f.file, "shape library 1D version %d\n", 2);
  QFPrintf(f.file, "%d\n", shapeType);
  f.WriteVEC3Duni(size);
  QFPrintf(f.file, "%d\n", cur.SketchColor());
  QFPrintf(f.file, "%d\n", cur.segs.count);
  WriteCurSegs(f, cur, *curs.pnts);
  return save.Commit(path);
}

bool Shape1D::IsPresetValid() const {
  const int n = curs.curs.count;
  return n > 0 && curs.curs.items[n - 1] && curs.curs.items[n - 1]->segs.count > 0;
}

void Shape1D::DrawGx(BBox<double>& outBox, Elements& out) { DrawCursGx(curs, false, outBox, out); }

void Shape1D::DrawHelpersGx(Viewport& vp) { DrawFileName(vp); }

void Shape1D::drawShapeThumb(BThumbDraw& draw, bool) {
  ThumbStart(draw, "af");
  const int n = curs.curs.count;
  if (n > 0 && curs.curs.items[n - 1]) draw.DRAW_CURVE(*curs.curs.items[n - 1]);
}

bool Shape1D::CreateShape(GObj* obj, int* index, int type) {
  const int n = obj ? obj->curs.curs.count : 0;
  if (n == 0) {
    ShowError("No curve in scene!");
    return false;
  }
  const Cur* cur = obj->curs.curs.items[WrapIndex(*index, n)];
  if (!cur) return false;
  if (cur->closed) {
    ShowError("1D shape must be opened curve");
    // Stepping past the refused curve lets the next call try another one: with 3 curves, an index
    // of 4 picks curve 1 and becomes 5, which picks curve 2.
    ++*index;
    return false;
  }
  curs.AddCurEx(*curs.pnts, *cur, 1);
  ++*index;
  isLoaded = true;
  shapeType = type;
  return curs.NormalizeShape1d(size, type, PAXIS_FREE);
}

void Shape1D::drawShapeViewport(Viewport* vp, int what, GObj* obj, int* index) {
  const int n = obj ? obj->curs.curs.count : 0;
  if (!vp || n == 0) return;
  const int i = WrapIndex(*index, n);
  if (what == 1) {
    DrawCursBoxBottom(*vp, obj->curs, i);
  } else if (what == 0) {
    const Cur* cur = obj->curs.curs.items[i];
    // Both end segments are dereferenced below, so a curve without segments or with a null end
    // segment draws nothing.
    if (!cur || cur->segs.count == 0 || !cur->segs.items[0] || !cur->segs.items[cur->segs.count - 1]) return;
    const int last = cur->segs.count - 1;
    Vec3<double> a, b;
    cur->CalcPnt(a, 0, cur->segs.items[0]->StartT());
    cur->CalcPnt(b, last, cur->segs.items[last]->EndT());
    vp->DRAW_LINE(a, b, e_Col(1));
  }
}
