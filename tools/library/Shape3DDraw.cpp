// Shape3D: the display mesh of library previews, the helpers drawn over a
// preview and in a modelling viewport, and the line thumbnail.

#include <cstddef>

#include "tools/framework/Viewport.h"
#include "tools/library/Shape3D.h"

namespace {

// The view frames of the thumbnails: first axis across, second up.
constexpr Vec3<double> kThumbSolidX(0.782545863281169, 0.619429455295083, 0.0626827071397456);
constexpr Vec3<double> kThumbSolidY(-0.360486655838859, 0.368711868882038, 0.856796900500714);
constexpr Vec3<double> kThumbOtherX(0.857492925712544, 0, 0.514495755427527);
constexpr Vec3<double> kThumbOtherY(0.16151387344901, 0.949447274016654, -0.269189789081684);

constexpr const char* kWinDoorLabels[] = {"front", "front-back"};
constexpr const char* kShingleLabels[] = {"shingle",    "left",   "right",     "top",        "top-start", "top-end",
                                          "slope",      "slope-end", "barge-left", "barge-right", "connect"};
constexpr const char* kFurnitureLabels[] = {"floor", "wall"};

template <std::size_t N>
const char* Pick(const char* const (&table)[N], int i) {
  return i >= 0 && i < static_cast<int>(N) ? table[i] : "";
}

// 1 / the largest component, 1 when that is not positive.
double PreviewScale(const Vec3<double>& size) {
  double m = size.x;
  if (size.y > m) m = size.y;
  if (size.z > m) m = size.z;
  return m > 0 ? 1 / m : 1.0;
}

Vec3<double> Scaled(const Vec3<double>& p, const Vec3<double>& size) {
  return Vec3<double>(p.x * size.x, p.y * size.y, p.z * size.z);
}

}  // namespace

const char* Shape3D::Label() const {
  switch (static_cast<int>(id.type)) {
    case 3:
    case 4:
      return Pick(kWinDoorLabels, subType);
    case 7:
      return Pick(kShingleLabels, subType);
    case 8:
      return pivots.count == 2 ? "2-pivot" : pivots.count == 1 ? "1-pivot" : "";
    case 9:
      return Pick(kFurnitureLabels, subType);
    default:
      return nullptr;
  }
}

void Shape3D::DrawGx(BBox<double>& outBox, Elements& out) {
  if (polys.pnts.pnt.count == 0 && polys.pols.count == 0 && polys.surfs.count == 0 && polys.insts.count == 0) return;
  out.Reset(true);
  out.materials = elements.materials;
  const double s = PreviewScale(size);
  Polys fitted(out);
  TransfShape(fitted, CSys<double>(), size, 0);
  for (int i = 0; i < fitted.pnts.pnt.count; ++i) fitted.pnts.pnt.items[i].pos = fitted.pnts.pnt.items[i].pos * s;
  fitted.RefreshBB();
  out.WritePolys(fitted.pols, fitted.uvMaps, nullptr);
  outBox.SetEmpty();
  for (int i = 0; i < fitted.pnts.pnt.count; ++i) outBox.AddPnt(fitted.pnts.pnt.items[i].pos);
  for (int k = 0; k < outline.count; ++k) outBox.AddPnt(Scaled(outline.items[k], size) * s);
}

void Shape3D::DrawHelpersGx(Viewport& vp) {
  if (!IsPresetValid()) return;
  const double s = PreviewScale(size);
  auto at = [&](const Vec3<double>& p) { return Scaled(p, size) * s; };
  for (int k = 0; k + 1 < outline.count; ++k) vp.DRAW_LINE(at(outline.items[k]), at(outline.items[k + 1]), e_Col(0));
  if (pivots.count == 1) {
    vp.DRAW_CROSS(at(pivots.items[0]), 6, CSys<double>(), e_Col(5));
  } else {
    for (int k = 1; k < pivots.count; ++k) vp.DRAW_LINE(at(pivots.items[0]), at(pivots.items[k]), e_Col(5));
  }
  if (const char* label = Label()) vp.DRAW_TEXT(Vec3<double>(0, 0, 0), label, e_Col(0));
  DrawFileName(vp);
}

void Shape3D::drawShapeViewport(Viewport* vp, const CSys<double>& m) {
  if (!vp || !IsPresetValid()) return;
  auto at = [&](const Vec3<double>& p) {
    Vec3<double> w;
    m.CalcPntCsToWorld(w, p);
    return w;
  };
  for (int k = 0; k + 1 < outline.count; ++k) vp->DRAW_LINE(at(outline.items[k]), at(outline.items[k + 1]), e_Col(5));
  if (pivots.count > 0) {
    const Vec3<double> first = at(pivots.items[0]);
    vp->DRAW_CROSS_SCR(first, 6, e_Col(2));
    for (int k = 1; k < pivots.count; ++k) {
      vp->DRAW_CROSS_SCR(at(pivots.items[k]), 6, e_Col(5));
      vp->DRAW_LINE(first, at(pivots.items[k]), e_Col(5));
    }
  }
  const Vec3<double> O = m.origin, i = m.I, j = m.J, k = m.K;
  if (id.type == 3 || id.type == 4) {
    auto rect = [&](const Vec3<double>& o) {
      vp->DRAW_LINE(o, o + i, e_Col(2));
      vp->DRAW_LINE(o, o + j, e_Col(2));
      vp->DRAW_LINE(o + i + j, o + i, e_Col(2));
      vp->DRAW_LINE(o + i + j, o + j, e_Col(2));
    };
    rect(O);
    for (const Vec3<double>& c : {O, O + i, O + i + j, O + j}) vp->DRAW_CROSS_SCR(c, 6, e_Col(2));
    if (subType == 1) rect(O - k);
  }
  if (id.type == 5 || id.type == 6) {
    vp->DRAW_AXIS(O, O + i, e_Col(2));
    const int axis = static_cast<int>(vp->PAxis());
    if (vp->IsUcsTop(m) || axis == 6 || axis == 7) {
      vp->DRAW_HAXIS(O, O + j, e_Col(2));
      vp->DRAW_HAXIS(O + i, O + i + j, e_Col(2));
      for (double t : {patternRange.lo, patternRange.hi}) vp->DRAW_LINE(O + i * t, O + i * t + j, e_Col(5));
    }
  }
  Vec3<double> ui = i, uj = j, uij = i + j;
  ui.Normalize();
  uj.Normalize();
  uij.Normalize();
  const double off = -10 * vp->PixSize();
  const Vec3<double> shifts[3] = {uj * off, ui * off, uij * off};
  for (int a = 0; a < 3; ++a) {
    for (int n = 0; n < intervals[a].count; ++n) {
      Vec3<double> pa, pb;
      pa[a] = intervals[a].items[n].lo;
      pb[a] = intervals[a].items[n].hi;
      const Vec3<double> wa = at(pa) + shifts[a], wb = at(pb) + shifts[a];
      vp->DRAW_PNT(wa, e_BrushSize(2), e_Col(1));
      vp->DRAW_PNT(wb, e_BrushSize(2), e_Col(1));
      vp->DRAW_LINE(wa, wb, e_Col(1));
    }
  }
}

void Shape3D::drawShapeThumb(BThumbDraw& draw, bool labels) {
  if (!IsPresetValid()) return;
  const bool solid = id.type == 2 || id.type == 7 || (id.type == 9 && subType == 0);
  const Vec3<double>& ax = solid ? kThumbSolidX : kThumbOtherX;
  const Vec3<double>& ay = solid ? kThumbSolidY : kThumbOtherY;
  Polys fitted(elements);
  TransfShape(fitted, CSys<double>(), size, 0);
  auto view = [&](const Vec3<double>& p) { return Vec3<double>(p.Dot(ax), p.Dot(ay), 0); };
  VectorArray<Vec3<double>, double> pts, line, piv;
  for (int i = 0; i < fitted.pnts.pnt.count; ++i) pts.Add(view(fitted.pnts.pnt.items[i].pos), fitted.pnts.pnt.count);
  for (int k = 0; k < outline.count; ++k) line.Add(view(Scaled(outline.items[k], size)), outline.count);
  for (int k = 0; k < pivots.count; ++k) piv.Add(view(Scaled(pivots.items[k], size)), pivots.count);
  BBox<double> b;
  b.SetEmpty();
  for (const auto* set : {&pts, &line, &piv})
    for (int i = 0; i < set->count; ++i) b.AddPnt(set->items[i]);
  for (auto* set : {&pts, &line, &piv})
    for (int i = 0; i < set->count; ++i) set->items[i] = set->items[i] - b.min;
  const double X = b.max.x - b.min.x, Y = b.max.y - b.min.y;
  double scale = 1, offX = 0, offY = 0;
  // A thumbnail without extent keeps scale 1 rather than dividing by 0.
  if (X > Y) {
    scale = 1 / X;
    offY = (X - Y) * 0.5 / X;
  } else if (Y > 0) {
    scale = 1 / Y;
    offX = (Y - X) * 0.5 / Y;
  }
  draw.scaleX = draw.scaleY = scale;
  draw.offsetX = offX;
  draw.offsetY = offY;
  for (int i = 0; i < fitted.pols.count; ++i) {
    const Pol* p = fitted.pols.items[i];
    if (!p) continue;
    const int n = p->corners.count;
    for (int c = 0; c < n; ++c)
      draw.DRAW_LINE_SEG(pts.items[p->corners.items[c]], pts.items[p->corners.items[(c + 1) % n]], 3);
  }
  for (int k = 0; k + 1 < line.count; ++k) draw.DRAW_LINE_SEG(line.items[k], line.items[k + 1], 10);
  for (int k = 1; k < piv.count; ++k) draw.DRAW_LINE_SEG(piv.items[0], piv.items[k], 15);
  if (labels) {
    draw.scaleX = draw.scaleY = 1;
    draw.offsetX = draw.offsetY = 0;
    if (const char* label = Label()) draw.DRAW_TEXT(label, Vec3<double>(0, 1, 0), 1);
  }
}
