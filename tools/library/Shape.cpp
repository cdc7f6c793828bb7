/*
 * Gives library shapes their common curve handling: reading and writing segments as text, moving
 * finished curves into a curve set, and drawing them as geometry, thumbnails and an outline in the
 * view. Reading builds a curve over the set's point pool first; AppendCur then sets its closed
 * state, refreshes it and hands it to the set. Curves are kept in a unit square while size holds
 * the source's dimensions, so the drawing code brings the proportions back.
 */
#include "tools/library/Shape.h"

#include <cmath>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/text/BFile.h"
#include "foundation/text/QFormat.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Elements.h"
#include "host/LwSysIO.h"
#include "tools/framework/Viewport.h"

namespace {

// Rejects the infinities and NaNs that a text number can turn into, before they get into boxes and
// scales.
bool Finite(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// One control-point line: x, y, z, weight; weight first in the labelled
// version.
bool ReadPointLine(BFile& f, bool labelled, Vec3<double>& p, double& w) {
  // The line "1 0.5 0.25 0" gives point (0.5, 0.25, 0) with weight 1 when labelled, and point (1,
  // 0.5, 0.25) with weight 0 when not.
  double a, b, c, d;
  if (QFScanf(f.file, "%lf %lf %lf %lf\n", &a, &b, &c, &d) != 4) return false;
  if (labelled) {
    p = Vec3<double>(b, c, d);
    w = a;
  } else {
    p = Vec3<double>(a, b, c);
    w = d;
  }
  return Finite(p.x, p.y, p.z);
}

}  // namespace

// ================================================================ thumbnails

void BThumbDraw::DRAW_CURVE(const Cur& cur) {
  for (int j = 0; j < cur.segs.count; ++j) {
    const BaseSegment<double>* s = cur.segs.items[j];
    if (!s) continue;
    const int cps = s->Count();
    // A segment of two points is a straight line and needs one piece. Otherwise the pieces grow
    // with the spans: 4 points of degree 3 give 8, 7 points give 32.
    const int n = cps == 2 ? 1 : 8 * (cps - s->Degree());
    // Zero pieces would divide the parameter range by zero.
    if (n <= 0) continue;
    const double t0 = s->StartT();
    const double dt = (s->EndT() - t0) / n;
    Vec3<double> a, b;
    cur.CalcPnt(a, j, t0);
    for (int k = 1; k <= n; ++k) {
      cur.CalcPnt(b, j, t0 + k * dt);
      DRAW_LINE_SEG(a, b, 3);
      a = b;
    }
  }
}

// ===================================================================== shape

Shape::Shape(Elements& el, e_LibType type) : OldLibFile(type), elements(el) {}

Shape::~Shape() = default;

// Segments go into cur as they are completed, so after a failure it holds the earlier ones;
// ReadLabelledCur then deletes the whole curve.
bool Shape::ReadCurSegs(BFile& f, Cur& cur, int segCount, bool labelled) {
  // Each segment takes at least its count line, so a count beyond the bytes
  // left cannot be real; it also bounds the capacity hint below.
  if (segCount > 0 && segCount > f.BytesLeft()) return false;
  for (int j = 0; j < segCount; ++j) {
    int n = 0;
    if (QFScanf(f.file, labelled ? "segpntcount %d\n" : "%d\n", &n) != 1) return false;
    // The same bound for points, tested before n sizes the two arrays.
    if (n > 0 && n > f.BytesLeft()) return false;
    VectorArray<Vec3<double>, double> pts;
    DynamicArray<double> weights;
    if (n > 0) {
      pts.ReAllocMem(n);
      weights.ReAllocMem(n);
    }
    for (int k = 0; k < n; ++k) {
      Vec3<double> p;
      double w = 1.0;
      if (!ReadPointLine(f, labelled, p, w)) return false;
      pts.Add(p, n);
      weights.Add(w, n);
    }
    auto* seg = new NurbsSegment<double>;
    seg->AllocSeg(pts, &weights, 3, false);
    cur.MoveSegBB(seg, segCount);
  }
  return true;
}

// Writes the unlabelled form, weight last. A null segment is written as a count of 0, so the
// number of segments in the file still matches the curve.
void Shape::WriteCurSegs(BFile& f, const Cur& cur, const Points<double>& pts) {
  for (int j = 0; j < cur.segs.count; ++j) {
    const BaseSegment<double>* s = cur.segs.items[j];
    const int n = s ? s->Count() : 0;
    QFPrintf(f.file, "%d\n", n);
    for (int k = 0; k < n; ++k) {
      const int i = s->Pnt(k);
      // The pool's position is used when the point's index is valid; otherwise the segment's own
      // control point stands in.
      const Vec3<double> p = i >= 0 && i < pts.pnt.count ? pts.pnt.items[i].pos : s->PC(k).CalcCp();
      QFPrintf(f.file, "%lf %lf %lf %lf\n", p.x, p.y, p.z, s->Weight(k));
    }
  }
}

// The three header lines must come in this order. The caller owns the returned curve until
// AppendCur takes it, and srcSize is written only once everything was read, its z left alone.
Cur* Shape::ReadLabelledCur(BFile& f, Curs& curs, Vec3<double>& srcSize) {
  double sx, sy;
  int colour = -1;
  int segCount = 0;
  if (QFScanf(f.file, "origin dim %lf %lf\n", &sx, &sy) != 2 || !std::isfinite(sx) || !std::isfinite(sy))
    return nullptr;
  if (QFScanf(f.file, "sketch color %d\n", &colour) != 1) return nullptr;
  if (QFScanf(f.file, "segcount %d\n", &segCount) != 1) return nullptr;
  auto* cur = new Cur(*curs.pnts);
  cur->sketchColor = colour;
  if (!ReadCurSegs(f, *cur, segCount, true)) {
    delete cur;
    return nullptr;
  }
  srcSize.x = sx;
  srcSize.y = sy;
  return cur;
}

// Takes ownership of cur, which must have been built on this set's points. The closed flag is set
// before the refresh calls, and the box is fitted after them.
void Shape::AppendCur(Curs& curs, Cur* cur, bool closed) {
  cur->closed = closed;
  BaseSegment<double>::RefreshNoPntCur(*curs.pnts, cur->segs, closed);
  if (closed) cur->RefreshClosed();
  cur->RefreshBoxFit();
  curs.curs.items = MoveItemToCont(curs.curs.items, curs.curs.count, curs.curs.capacity, cur, 1);
}

// Reads into a local first, so a failed line leaves the caller's value unchanged.
bool Shape::ReadSizeLine(BFile& f, Vec3<double>& out) {
  Vec3<double> v;
  if (!f.ReadVEC3Duni(v) || !Finite(v.x, v.y, v.z)) return false;
  out = v;
  return true;
}

// The curves go before the points they were built on.
void Shape::EmptyCurs(Curs& curs) {
  curs.curs.Reset();
  curs.pnts->pnt.Reset();
  curs.pnts->topo.Reset();
  curs.pnts->uv.Reset();
}

void Shape::ShowError(const char* text) { sys.ObjDefer()->MessageError(text, ""); }

// A negative value of only takes in all curves, otherwise just the one at that index. The box is
// gathered from control points in the view's coordinate system, so it can be larger than the curve
// itself.
void Shape::DrawCursBoxBottom(Viewport& vp, const Curs& curs, int only) {
  const CSys<double>& cs = vp.CSysC();
  BBox<double> local;
  local.SetEmpty();
  bool any = false;
  for (int c = 0; c < curs.curs.count; ++c) {
    const Cur* cur = curs.curs.items[c];
    if (!cur || (only >= 0 && c != only)) continue;
    for (int j = 0; j < cur->segs.count; ++j) {
      const BaseSegment<double>* s = cur->segs.items[j];
      for (int k = 0; s && k < s->Count(); ++k) {
        Vec3<double> p;
        cs.CalcPntWorldToCs(p, s->PC(k).CalcCp());
        local.AddPnt(p);
        any = true;
      }
    }
  }
  // Without a single point the box is still empty and has no outline to draw.
  if (!any) return;
  VectorArray<Vec3<double>, double> rect;
  cs.OutlineBOXbottom(rect, local);
  for (int i = 0; i + 1 < rect.count; ++i) vp.DRAW_LINE(rect.items[i], rect.items[i + 1], e_Col(1));
}

void Shape::DrawCursGx(const Curs& curs, bool closed, BBox<double>& outBox, Elements& out) {
  if (curs.curs.count == 0) return;
  // When out is the shape's own element model it is not emptied, and the curves are added to what
  // it holds.
  if (&out != &elements) {
    out.Reset(true);
    out.materials = elements.materials;
  }
  // Works on a copy, because the transform below moves the points.
  Curs scratch(curs);
  scratch.RefreshNoPnt(closed);
  // The unit square back at the source's proportions, its larger side 1.
  const double m = std::fmax(size.x, size.y);
  const double f = m > 0 ? 1.0 / m : 1.0;
  const double ax = size.x * f != 0 ? size.x * f : 1.0;
  const double ay = size.y * f != 0 ? size.y * f : 1.0;
  CSys<double> cs;
  cs.I = Vec3<double>(ax, 0, 0);
  cs.J = Vec3<double>(0, ay, 0);
  cs.K = Vec3<double>(0, 0, 1);
  cs.origin = Vec3<double>(0, 0, 0);
  scratch.TransfPointsCsToWorld(cs);
  out.WriteCurs(scratch.curs, *scratch.pnts, nullptr);
  scratch.CalcBox(outBox);
}

// Letters needs a character for both type 0 and type 1. The letter is drawn while scale is 1 and
// offset 0, so the proportions set below do not move it.
void Shape::ThumbStart(BThumbDraw& draw, const char* letters) {
  draw.scaleX = draw.scaleY = 1.0;
  draw.offsetX = draw.offsetY = 0.0;
  if (shapeType == 0 || shapeType == 1) {
    const char text[2] = {letters[shapeType], '\0'};
    draw.DRAW_TEXT(text, Vec3<double>(0, 1, 0), 10);
  }
  const double x = size.x;
  const double y = size.y;
  // The shorter side is scaled and centred: 4 by 2 gives scaleY 0.5 and offsetY 0.25. Equal sides
  // take the other branch and end with scale 1 and offset 0.
  if (x > y) {
    if (x != 0) {
      draw.scaleY = y / x;
      draw.offsetY = (1.0 - draw.scaleY) / 2.0;
    }
  } else if (y != 0) {
    draw.scaleX = x / y;
    draw.offsetX = (1.0 - draw.scaleX) / 2.0;
  }
  // A source of no extent keeps scale 1 and offset 0 rather than dividing
  // by zero.
}

void Shape::DrawFileName(Viewport& vp) {
  // A view whose pixel box is not set counts as height 0.
  const int h = vp.pixBox.isSet ? vp.pixBox.max.y - vp.pixBox.min.y : 0;
  vp.DRAW_TEXT(Vec3<double>(0, h - 16, 0), id.file.Text(), e_Col(0));
}
