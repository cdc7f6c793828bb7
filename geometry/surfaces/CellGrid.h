#pragma once
// CellGrid: a uniform grid of cells over a 2-D box, for the searches that
// test only the items near a segment or a triangle (the crossing tests of
// hole bridging, the ear tests of the triangulation). The caller keeps the
// items per cell; the grid maps coordinates to cells and lists the cells a
// segment or a triangle touches.
//
// Contract: the mapping from a coordinate to its column (row) is monotone
// and clamped to the grid, so a point within a box falls in a cell of the
// box's cell range; Hull widens every row's band and span by far more than
// the rounding of the mapping and the clipping, so it never loses a cell
// that holds an item (a point of the grid's box) the exact shape touches.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "foundation/math/Vec.h"

struct CellGrid {
  double x0 = 0, y0 = 0, sx = 0, sy = 0;  // origin and cells per unit
  int nx = 1, ny = 1;

  // Fits about one cell per item over [x0, x1] x [y0, y1], the cells as
  // square as the box allows; a box without width (height) gets one column
  // (row) or, when the other side has none either, one cell.
  void Fit(double xmin, double ymin, double xmax, double ymax, int items) {
    const double w = xmax - xmin, h = ymax - ymin;
    const int m = std::max(items, 1);
    const double side = std::sqrt(w * h / m);
    x0 = xmin;
    y0 = ymin;
    nx = side > 0 ? static_cast<int>(std::fmin(w / side, m)) + 1 : (w > 0 ? m : 1);
    ny = side > 0 ? static_cast<int>(std::fmin(h / side, m)) + 1 : (h > 0 ? m : 1);
    sx = w > 0 ? nx / w : 0;
    sy = h > 0 ? ny / h : 0;
  }
  std::size_t Cells() const { return static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny); }
  // A box so wide that its width overflows leaves sx (sy) 0, and a far
  // coordinate then maps to inf * 0: such a coordinate falls in the first
  // column (row), as every other does then, rather than reaching the int
  // conversion as NaN.
  int Col(double x) const {
    const double f = (x - x0) * sx;
    return !(f > 0) ? 0 : (f >= nx - 1 ? nx - 1 : static_cast<int>(f));
  }
  int Row(double y) const {
    const double f = (y - y0) * sy;
    return !(f > 0) ? 0 : (f >= ny - 1 ? ny - 1 : static_cast<int>(f));
  }
  std::size_t Cell(double x, double y) const {
    return static_cast<std::size_t>(Row(y)) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(Col(x));
  }

  // Calls f(cell) on each cell that the convex hull of p[0..n-1] (n = 2, a
  // segment, or 3, a triangle; finite coordinates) widened by w touches,
  // row by row from p[0]'s side, each row from p[0]'s side; stops and
  // answers true as soon as f does.
  // Plain comparisons: the coordinates here are finite, and these inline
  // where the library's NaN-aware forms are calls.
  static double Min(double a, double b) { return b < a ? b : a; }
  static double Max(double a, double b) { return a < b ? b : a; }

  template <class F>
  bool Hull(const Vec2<double>* p, int n, double w, F&& f) const {
    double ymin = p[0].y, ymax = p[0].y, xmin = p[0].x, xmax = p[0].x;
    for (int i = 1; i < n; ++i) {
      ymin = Min(ymin, p[i].y);
      ymax = Max(ymax, p[i].y);
      xmin = Min(xmin, p[i].x);
      xmax = Max(xmax, p[i].x);
    }
    const int r0 = Row(ymin - w), r1 = Row(ymax + w);
    const bool up = p[0].y <= 0.5 * (ymin + ymax);
    const bool right = p[0].x <= 0.5 * (xmin + xmax);
    // Rounding in the cell mapping and the clipping stays far below this.
    const double eps =
        1e-9 * (std::fabs(xmin) + std::fabs(xmax) + std::fabs(ymin) + std::fabs(ymax) + (xmax - xmin) + (ymax - ymin));
    const int edges = n == 2 ? 1 : n;
    // Per edge its start, run and the reciprocal of its rise, so that a
    // row costs multiplications only (the reciprocal's rounding is far
    // below eps as well).
    double ax[3], ay[3], ex[3], ey[3], inv[3];
    for (int e = 0; e < edges; ++e) {
      const Vec2<double>& a = p[e];
      const Vec2<double>& b = p[(e + 1) % n];
      ax[e] = a.x;
      ay[e] = a.y;
      ex[e] = b.x - a.x;
      ey[e] = b.y - a.y;
      inv[e] = ey[e] != 0 ? 1 / ey[e] : 0;
    }
    for (int k = 0; k <= r1 - r0; ++k) {
      const int r = up ? r0 + k : r1 - k;
      double lo = xmin, hi = xmax;
      if (sy > 0) {
        // The hull's part within the row's heights, widened: the extent of
        // its edges' parts there.
        const double ylo = y0 + r / sy - w - eps, yhi = y0 + (r + 1) / sy + w + eps;
        lo = HUGE_VAL;
        hi = -HUGE_VAL;
        for (int e = 0; e < edges; ++e) {
          double t0 = 0, t1 = 1;
          if (ey[e] != 0) {
            if (std::isfinite(inv[e])) {
              t0 = (ylo - ay[e]) * inv[e];
              t1 = (yhi - ay[e]) * inv[e];
            } else {  // a rise so small that its reciprocal overflows
              t0 = (ylo - ay[e]) / ey[e];
              t1 = (yhi - ay[e]) / ey[e];
            }
            if (t0 > t1) std::swap(t0, t1);
            t0 = Max(t0, 0.0);
            t1 = Min(t1, 1.0);
            if (t0 > t1) continue;
          } else if (ay[e] < ylo || ay[e] > yhi) {
            continue;
          }
          const double xa = ax[e] + ex[e] * t0, xb = ax[e] + ex[e] * t1;
          lo = Min(lo, Min(xa, xb));
          hi = Max(hi, Max(xa, xb));
        }
        if (lo > hi) continue;
      }
      const int c0 = Col(lo - w - eps), c1 = Col(hi + w + eps);
      for (int i = 0; i <= c1 - c0; ++i) {
        const int c = right ? c0 + i : c1 - i;
        if (f(static_cast<std::size_t>(r) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(c))) return true;
      }
    }
    return false;
  }
};
