// The annotation drawing of Viewport: construction axes, coordinate-system
// symbols, the work-plane grid, ruler ticks, length and angle dimensions and
// screen arrows.

#include <algorithm>
#include <cmath>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/Opt.h"
#include "options/Units.h"
#include "tools/framework/Viewport.h"
#include "tools/snap/Ucs.h"

namespace {

// An axis runs this many pixels beyond its points, enough to cross a view.
constexpr int kAxisPix = 1000;
// Grid points beyond this many are not drawn: a plane seen nearly edge-on
// would otherwise span an unbounded number of steps.
constexpr double kMaxGridPoints = 1e6;

// The grid step of the snapping options (0.2 without an options root).
double GridUnit() {
  // The value is reached by a chain of lookups from the options root: the SnapData tag, its HCell,
  // the GridUnit tag inside it, then a DblCell. Any link that is missing or of another cell type
  // ends in 0.2. The stored number is returned as it is; both grid methods test it against the
  // pixel size before use.
  if (!g_opt.Obj()) return 0.2;
  const int i = g_opt->FindTag("SnapData");
  const BTag* t = g_opt->TagAt(i);
  const auto* set = t ? dynamic_cast<const HCell*>(t->Get()) : nullptr;
  const BTag* g = set ? set->TagAt(set->FindTag("GridUnit")) : nullptr;
  const auto* v = g ? dynamic_cast<const DblCell*>(g->Get()) : nullptr;
  return v ? v->value : 0.2;
}

// value as a length in the options' unit system and decimals.
void PrintLength(DynamicString<char>& out, double value) {
  int system = 0, digits = 2;
  GlobalUnits(system, digits);
  out.Reset();
  Units::PrintfDist(out, value, system, digits);
}

// Ranges are lengths in the plane of cs, while mark holds grid indices. Points in the marked
// column get a short stroke along y, those in the marked row one along x, so the marked point
// itself shows as a cross. With step 0.2, mark (3, 0) is the point (0.6, 0).
void DrawGrid(Viewport& vp, const CSys<double>& cs, double x0, double x1, double y0, double y1, double step,
              const Vec2<int>& mark) {
  // Rounding goes to the nearest grid line, so the grid may start or end up to half a step outside
  // the range: x0 = 0.26 with step 0.2 gives index 1, which is x = 0.2.
  const double i0 = std::round(x0 / step), i1 = std::round(x1 / step);
  const double j0 = std::round(y0 / step), j1 = std::round(y1 / step);
  // The negated comparisons also turn away NaN, which a plain less-than test would let through.
  // The count is worked out in double, before the indices are narrowed to integers.
  if (!(i1 >= i0) || !(j1 >= j0) || (i1 - i0 + 1) * (j1 - j0 + 1) > kMaxGridPoints) return;
  constexpr e_Col kGridCol = 6;
  for (long long i = static_cast<long long>(i0); i <= static_cast<long long>(i1); ++i) {
    for (long long j = static_cast<long long>(j0); j <= static_cast<long long>(j1); ++j) {
      // Each position comes from its index, not from a running sum, so rounding errors do not
      // build up across the grid.
      const double x = static_cast<double>(i) * step, y = static_cast<double>(j) * step;
      Vec3<double> a, b;
      const bool col = i == mark.x, row = j == mark.y;
      if (col) {
        cs.CalcPntCsToWorld(a, x, y - 0.2 * step, 0.0);
        cs.CalcPntCsToWorld(b, x, y + 0.2 * step, 0.0);
        vp.DRAW_LINE(a, b, kGridCol);
      }
      if (row) {
        cs.CalcPntCsToWorld(a, x - 0.2 * step, y, 0.0);
        cs.CalcPntCsToWorld(b, x + 0.2 * step, y, 0.0);
        vp.DRAW_LINE(a, b, kGridCol);
      }
      if (!col && !row) {
        cs.CalcPntCsToWorld(a, x, y, 0.0);
        vp.DRAW_PNT(a, 0, kGridCol);
      }
    }
  }
}

}  // namespace

void Viewport::DRAW_AXIS(const Vec3<double>& a, const Vec3<double>& b, e_Col col) {
  // pixSize turns pixels into world units: at 0.01 per pixel the line runs 10 units past each
  // point.
  const double far = kAxisPix * pixSize;
  DRAW_LINE(a + (a - b).Unit() * far, b + (b - a).Unit() * far, col);
}

void Viewport::DRAW_AXIS_SCR(const Vec3<double>& a, const Vec3<double>& b, e_Col col) { DRAW_AXIS(a, b, col); }

// Only the end beyond b is extended; the line starts exactly at a.
void Viewport::DRAW_HAXIS(const Vec3<double>& a, const Vec3<double>& b, e_Col col) {
  DRAW_LINE(a, b + (b - a).Unit() * (kAxisPix * pixSize), col);
}

// Clips the projected axis to the view rectangle by finding the ray parameter t at each side. For
// a rectangle (0,0) to (4,2), origin (1,1) and direction (1,0), the y sides are skipped, max x
// gives t = 3 and min x gives t = -1. The line then runs between (4,1) and (0,1), with the plus
// label at (4,1).
void Viewport::DRAW_AXIS_SCRBOX(const Vec3<double>& origin, const Vec3<double>& direction, const char* name,
                                e_Col lineColour, e_Col textColour) {
  if (!IsBox() || !vptBox.isSet) return;
  BRay<double> r(origin, direction);
  ProjectRayWorldToView(r, BRay<double>(origin, direction));
  Vec2<double> o;
  frame.CalcPntWorldToCs(o, r.origin);
  const Vec2<double> d(frame.I.Dot(r.dir), frame.J.Dot(r.dir));
  constexpr double tol = 1e-10;
  double ts[4];
  int n = 0;
  // Sides in the order max y, min y, max x, min x.
  const double sides[4] = {vptBox.max.y, vptBox.min.y, vptBox.max.x, vptBox.min.x};
  for (int s = 0; s < 4; ++s) {
    const int k = s < 2 ? 1 : 0;  // the coordinate fixed on this side
    // A line parallel to this side never crosses it, and the division below would be by zero.
    if (d[k] == 0.0) continue;
    const double t = (sides[s] - o[k]) / d[k];
    const double other = o[1 - k] + d[1 - k] * t;
    // A crossing counts only if it lies within the side's own extent. Four sides give at most four
    // entries, which is the size of ts.
    if (other >= vptBox.min[1 - k] - tol && other <= vptBox.max[1 - k] + tol) ts[n++] = t;
  }
  if (n != 2) return;
  const Vec2<double> e0 = o + d * ts[0], e1 = o + d * ts[1];
  DRAW_LINE_VPT(e0, e1, lineColour);
  if (!name) return;
  // The sides are tested in a fixed order, so ts is not sorted. The smaller t lies against the
  // direction and takes the minus label.
  const Vec2<double>& nearEnd = ts[0] <= ts[1] ? e0 : e1;
  const Vec2<double>& farEnd = ts[0] <= ts[1] ? e1 : e0;
  const double margin = 10 * pixSize;
  textBuff.Reset();
  textBuff.Printf(128, "+%s", name);
  DRAW_TEXT_PIX(CalcPntVptToPix(CalcVptLimit(farEnd, margin)), textBuff.Text(), textColour, CAGE_CENTRE);
  textBuff.Reset();
  textBuff.Printf(128, "-%s", name);
  DRAW_TEXT_PIX(CalcPntVptToPix(CalcVptLimit(nearEnd, margin)), textBuff.Text(), textColour, CAGE_CENTRE);
}

void Viewport::DRAW_CSYS(const CSys<double>& cs, e_Col col, int pixels) {
  // Scaling by pixSize keeps the symbol the same size on screen at each zoom, and Unit drops any
  // scale held in the axes.
  const double s = pixels * pixSize;
  const Vec3<double> axes[3] = {cs.I, cs.J, cs.K};
  const char* names[3] = {"x", "y", "z"};
  for (int k = 0; k < 3; ++k) {
    const Vec3<double> end = cs.origin + axes[k].Unit() * s;
    DRAW_TEXT(end, names[k], 1);
    DRAW_LINE(cs.origin, end, col);
  }
}

void Viewport::DRAW_UCS(const CSys<double>& cs, e_Col col, int pixels) {
  const double s = pixels * pixSize;
  const Vec3<double> axes[2] = {cs.I, cs.J};
  const char* names[2] = {"x", "y"};
  for (int k = 0; k < 2; ++k) {
    const Vec3<double> end = cs.origin + axes[k].Unit() * s;
    DRAW_TEXT(end, names[k], 1);
    // The label stands at the given pixel distance, but the line passes through the origin and far
    // beyond both ends. K is not drawn.
    DRAW_AXIS(cs.origin, end, col);
  }
}

void Viewport::DRAW_CSYS_XY(const CSys<double>& cs, e_Col col, int pixels) {
  const double s = pixels * pixSize, t = (pixels + 6) * pixSize;
  DRAW_TEXT(cs.origin + cs.I.Unit() * t, "x", 1);
  DRAW_TEXT(cs.origin + cs.J.Unit() * t, "y", 1);
  DRAW_ARROW_SCR(BRay<double>(cs.origin, cs.I * s), cs.K, 6, 6, col);
  DRAW_ARROW_SCR(BRay<double>(cs.origin, cs.J * s), cs.K, 6, 6, col);
}

void Viewport::DRAW_ORTHO_GRID(Ucs& ucs, const Vec2<int>& mark) {
  if (!IsBox()) return;
  const double step = GridUnit();
  // A grid finer than 3 pixels is not drawn. At pixSize 0.1 a step of 0.2 is below 0.3 and is
  // refused; a NaN step fails the test as well.
  if (!(step >= 3 * pixSize)) return;
  Vec3<double> a, b;
  // Only two opposite corners of the view are converted, with no rays cast onto the plane. Their
  // order may flip when an axis of the plane points against the view, hence the min and max below.
  frame.CalcPntCsToWorld(a, vptBox.min.x, vptBox.min.y, 0.0);
  frame.CalcPntCsToWorld(b, vptBox.max.x, vptBox.max.y, 0.0);
  ucs.csys.CalcPntWorldToCs(a, a);
  ucs.csys.CalcPntWorldToCs(b, b);
  DrawGrid(*this, ucs.csys, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), step,
           mark);
}

void Viewport::DRAW_UCS_GRID(Ucs& ucs, const Vec2<int>& mark) {
  if (!IsBox()) return;
  const double step = GridUnit();
  if (!(step >= 3 * pixSize)) return;
  // Four corners and, last, the centre of the view. The centre must stay at index 4, as the grid
  // is laid around hits[4].
  const Vec2<double> at[5] = {vptBox.min, Vec2<double>(vptBox.max.x, vptBox.min.y), vptBox.max,
                              Vec2<double>(vptBox.min.x, vptBox.max.y),
                              (vptBox.min + vptBox.max) * 0.5};
  Vec2<double> hits[5];
  for (int k = 0; k < 5; ++k) {
    Vec3<double> p;
    frame.CalcPntCsToWorld(p, at[k].x, at[k].y, 0.0);
    // For pAxis above 5 the rays fan out from the camera origin through each view point; otherwise
    // they run parallel along frame.K.
    const BRay<double> ray = pAxis > 5 ? BRay<double>(camRay.origin, p - camRay.origin) : BRay<double>(p, frame.K);
    Vec3<double> hit = p;
    ucs.csys.IntersectEventCSys(hit, ray);
    ucs.csys.CalcPntWorldToCs(hits[k], hit);
  }
  BBox2D<double> box;
  box.SetPntArray(hits, 5);
  // The extent is capped at 200 steps around the centre, so a tilted plane reaching far away still
  // gets a grid. With step 0.2 and a width of 100, hw is 20 and the grid spans 40 units.
  const double hw = std::min(200 * step, box.max.x - box.min.x) / 2;
  const double hh = std::min(200 * step, box.max.y - box.min.y) / 2;
  const Vec2<double> c = hits[4];
  DrawGrid(*this, ucs.csys, c.x - hw, c.x + hw, c.y - hh, c.y + hh, step, mark);
}

void Viewport::DRAW_RULER(const Vec3<double>& p, const Vec3<double>& direction, int pixels, e_Col col) {
  // The tick is centred on p, so with a unit direction its full length is twice the pixel count.
  const Vec3<double> d = direction * (pixels * pixSize);
  DRAW_LINE(p + d, p - d, col);
}

void Viewport::DRAW_DISTANCE(const Vec3<double>& p, double value) {
  PrintLength(textBuff, value);
  DRAW_TEXT(p, textBuff.Text(), 1);
}

void Viewport::DRAW_DISTANCE(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>* side) {
  constexpr double tol = 1e-10;
  if (IsPrincipalAxis(pAxis)) {
    const int x = xpaxis[pAxis], y = ypaxis[pAxis];
    // In a principal view, points that coincide on screen get no dimension. The test uses the two
    // in-plane coordinates only, but the printed length stays the full one: (0,0,0) to (3,0,4)
    // reads 5 even where only 3 is seen.
    if (Vec2<double>(b[x] - a[x], b[y] - a[y]).Len() < tol) return;
  }
  const double len = (b - a).Len();
  // This also keeps the division by LenSq below away from zero.
  if (!(len >= tol)) return;
  Vec3<double> at = (a + b) * 0.5;
  if (side) {
    // The foot on the infinite line, so the text crosses to the other side
    // wherever the side point lies along it.
    const Vec3<double> ab = b - a;
    // For a = (0,0,0), b = (10,0,0) and side = (2,3,0) the foot is (2,0,0), so the text moves from
    // the midpoint (5,0,0) by 25 pixels along -y.
    const Vec3<double> foot = a + ab * ((*side - a).Dot(ab) / ab.LenSq());
    at = at + (foot - *side).Unit() * (25 * pixSize);
  }
  PrintLength(textBuff, len);
  DRAW_TEXT(at, textBuff.Text(), 1);
}

// Sizes the figure from the shorter arm and returns the angle in radians. Arms of 10 and 5 give an
// arc radius of 2 and text about 1.14 from the centre, inside the arc. The last parameter is
// unused, so the figure scales with the geometry and not with the zoom.
double CalculateAngleDimPos(Vec3<double>& textPos, Vec3<double>& armA, Vec3<double>& armB, const Vec3<double>& a,
                            const Vec3<double>& centre, const Vec3<double>& b, double) {
  const Vec3<double> u = a - centre, v = b - centre;
  const double angle = u.Angle(v);
  const double r = std::min(u.Len(), v.Len()) / 2.5;
  armA = centre + u.Unit() * r;
  armB = centre + v.Unit() * r;
  // Both arm points lie at the same distance r, which is what puts their midpoint on the bisector.
  const Vec3<double> m = (armA + armB) * 0.5 - centre;
  textPos = centre + m.Unit() * (r / 1.75);
  return angle;
}

// Fills nine points, so the caller's array must hold that many. Directions come from repeated
// halving, the sum of two unit vectors pointing midway between them, which needs no plane normal.
// A right angle is cut into eight steps of 11.25 degrees. The radius is taken from armA alone, so
// armB should lie equally far out.
void CalculateArcPnts(Vec3<double>* points, const Vec3<double>& centre, const Vec3<double>& armA,
                      const Vec3<double>& armB) {
  Vec3<double> d[9];
  d[0] = (armA - centre).Unit();
  d[8] = (armB - centre).Unit();
  // The order matters: the middle comes first, then the quarters, then the odd entries, each built
  // from neighbours already set.
  d[4] = (d[0] + d[8]).Unit();
  d[2] = (d[0] + d[4]).Unit();
  d[6] = (d[4] + d[8]).Unit();
  d[1] = (d[0] + d[2]).Unit();
  d[3] = (d[2] + d[4]).Unit();
  d[5] = (d[4] + d[6]).Unit();
  d[7] = (d[6] + d[8]).Unit();
  const double r = (armA - centre).Len();
  for (int k = 0; k < 9; ++k) points[k] = centre + d[k] * r;
}

void Viewport::DRAW_ANGLE(const Vec3<double>& a, const Vec3<double>& centre, const Vec3<double>& b, e_Col col) {
  Vec3<double> textPos, armA, armB, pts[9];
  const double angle = CalculateAngleDimPos(textPos, armA, armB, a, centre, b, pixSize);
  CalculateArcPnts(pts, centre, armA, armB);
  for (int k = 0; k < 8; ++k) DRAW_LINE(pts[k], pts[k + 1], col);
  textBuff.Reset();
  textBuff.Printf(31, "%.2f", angle * 180.0 / M_PI);
  DRAW_TEXT(textPos, textBuff.Text(), col);
}

void Viewport::DRAW_ARROW_SCR(const BRay<double>& ray, const Vec3<double>& up, int length, int width, e_Col col) {
  DRAW_ARROW(ray, up, length, width, col);
}

void Viewport::DRAW_ARROW3D_SCR(const BRay<double>& ray, int length, int width, e_Col col) {
  const double ax = std::fabs(ray.dir.x), ay = std::fabs(ray.dir.y), az = std::fabs(ray.dir.z);
  // Picks the largest component of the direction, with ties going to the earlier axis. The two
  // other axes serve as up vectors, so neither is parallel to the ray: for (0,0,5) they are x and
  // y. The two crossed arrows keep the head visible when one is seen edge-on.
  const int i = az > std::max(ax, ay) ? 2 : (ay > ax ? 1 : 0);
  for (int k = 1; k <= 2; ++k) {
    Vec3<double> up;
    // Sets one component only, so this relies on a new Vec3 starting at zero.
    up[(i + k) % 3] = 1.0;
    DRAW_ARROW_SCR(ray, up, length, width, col);
  }
}
