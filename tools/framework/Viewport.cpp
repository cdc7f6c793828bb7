/*
 * Converts points and rays between world, view and pixel coordinates, and reduces text and crosses
 * to primitives a subclass draws. The world-to-view steps branch on pAxis: the principal views
 * pick and sign world axes, view 7 projects along the frame's normal, and view 6 projects from the
 * camera origin. World to pixel runs through CalcPntWorldToVpt and then CalcPntVptToPix. The host
 * must have set the view state first, with a nonzero pixSize, since lengths are divided by it.
 */
#include "tools/framework/Viewport.h"

#include <cmath>
#include <limits>

#include "foundation/math/PAxis.h"

namespace {

// x truncated toward zero, clamped to the int range; NaN gives 0 (a plain
// cast of either would be undefined).
long long TruncClamp(double x) {
  if (std::isnan(x)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<int>::max());
  if (x <= lo) return std::numeric_limits<int>::min();
  if (x >= hi) return std::numeric_limits<int>::max();
  // The wide return type lets callers add or subtract box sizes without overflow and narrow to int
  // only at the end.
  return static_cast<long long>(x);
}

int ClampInt(long long v) {
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// Rounded to the nearest int, clamped, NaN as 0.
long long RoundClamp(double x) { return TruncClamp(std::round(x)); }

Vec3<double> Axis(int i) {
  Vec3<double> e;
  e[i] = 1.0;
  return e;
}

// p expressed in frame's x, y after sending it along dir onto the frame's XY
// plane; p itself when dir runs exactly parallel to the plane.
void ToFramePlane(Vec2<double>& out, const CSys<double>& frame, const Vec3<double>& p, const Vec3<double>& dir) {
  const double den = dir.Dot(frame.K);
  Vec3<double> hit = p;
  // The factor is the distance to the plane measured in steps of dir, so dir may have any length
  // or sign. For the plane z = 0, p = (1, 2, 5) and dir = (0, 0, -1) it is -5 / -1 = 5, which
  // gives (1, 2, 0).
  if (den != 0.0) hit = p + dir * ((frame.origin - p).Dot(frame.K) / den);
  frame.CalcPntWorldToCs(out, hit);
}

}  // namespace

Viewport::Viewport() : master(this) {}

Viewport::~Viewport() = default;

void Viewport::ProjectRayWorldToView(BRay<double>& out, const BRay<double>& in) const {
  const int v = pAxis;
  if (IsPrincipalAxis(v)) {
    out = in;
    // v % 3 is the depth axis, so opposite views such as 2 and 5 both drop z.
    out.origin[v % 3] = 0.0;
    out.dir[v % 3] = 0.0;
    out.dir.Normalize();
  } else if (v == 7) {
    Vec3<double> a = in.origin, b = in.origin + in.dir;
    // Dividing by the squared length keeps the drop exact even when the frame's normal is not a
    // unit vector.
    a = a - frame.K * ((a - frame.origin).Dot(frame.K) / frame.K.LenSq());
    b = b - frame.K * ((b - frame.origin).Dot(frame.K) / frame.K.LenSq());
    out.origin = a;
    out.dir = (b - a).Unit();
  } else if (v == 6) {
    // Under perspective a direction cannot be projected by itself, so two points of the ray are
    // carried to the view plane and the direction is taken between them.
    Vec3<double> a = in.origin, b = in.origin + in.dir;
    frame.IntersectEventCSys(a, BRay<double>(camRay.origin, in.origin - camRay.origin));
    frame.IntersectEventCSys(b, BRay<double>(camRay.origin, in.origin + in.dir - camRay.origin));
    out.origin = a;
    out.dir = (b - a).Unit();
  }
}

void Viewport::DRAW_LINE_PIX(const Vec2<int>&, const Vec2<int>&, e_Col) {}

void Viewport::DRAW_PNT_PIX(const Vec2<int>&, e_BrushSize, e_Col) {}

void Viewport::DRAW_TEXT(const Vec3<double>& p, const char* text, e_Col col) {
  DRAW_TEXT_PIX(CalcPntWorldToPix(p), text, col, CAGE_CENTRE);
}

void Viewport::DRAW_TEXT_UP(const Vec3<double>& p, int pixels, const char* text, e_Col col) {
  Vec2<int> px = CalcPntWorldToPix(p);
  // Pixel y grows downwards in a viewport with a box, so moving up subtracts. Widening first keeps
  // the subtraction from overflowing int.
  px.y = ClampInt(static_cast<long long>(px.y) - pixels);
  DRAW_TEXT_PIX(px, text, col, CAGE_CENTRE);
}

void Viewport::DRAW_TEXT_RIGHT(const Vec3<double>& p, int pixels, const char* text, e_Col col) {
  Vec2<int> px = CalcPntWorldToPix(p);
  px.x = ClampInt(static_cast<long long>(px.x) + pixels);
  DRAW_TEXT_PIX(px, text, col, CAGE_CENTRE);
}

void Viewport::DRAW_CROSS(const Vec3<double>& p, int pixels, const CSys<double>& cs, e_Col col) {
  // pixels is the half length of each stroke: 10 at a pixel size of 0.01 reaches 0.1 to either
  // side of p.
  const double h = pixels * pixSize;
  const Vec3<double> x = cs.I.Unit() * h, y = cs.J.Unit() * h;
  DRAW_LINE(p + x, p - x, col);
  DRAW_LINE(p + y, p - y, col);
}

bool Viewport::IsUcsTop(const CSys<double>& cs) const {
  if (!IsPrincipalAxis(pAxis)) return false;
  const double a = Axis(pAxis % 3).Angle(cs.K);
  // Angles near 0 and near pi both count, so the plane may be seen from either side. The lower
  // bound keeps a negative result from passing as aligned.
  return a >= 0.0 && (a < 0.001 || a > M_PI - 0.001);
}

double Viewport::PixSizeAt(const Vec3<double>& p) {
  double s = PixSize();
  const int a = PAxis();
  if (a == 6 || a == 7) {
    // Starting at 1 leaves the size unchanged if an override returns true without writing the
    // factor.
    double k = 1.0;
    if (CalcObjPixScale(k, p) && std::isfinite(k) && k > 0.0) s *= k;
  }
  return s;
}

bool Viewport::IsUcsSide(const CSys<double>& cs) const {
  if (!IsPrincipalAxis(pAxis)) return false;
  const double a = Axis(pAxis % 3).Angle(cs.K);
  return a > M_PI / 2 - 0.001 && a < M_PI / 2 + 0.001;
}

int Viewport::CalcAlignment(const CSys<double>& cs) const {
  if (IsUcsTop(cs)) return 1;
  if (IsUcsSide(cs)) return 0;
  return 2;
}

void Viewport::CalcPntWorldToVpt(Vec2<double>& out, const Vec3<double>& p) const {
  const int v = pAxis;
  if (IsPrincipalAxis(v)) {
    // The axis tables say which world coordinate runs across and which runs up in this view, and
    // the sign tables say in which sense.
    out.x = (p[xpaxis[v]] - frame.origin[xpaxis[v]]) * xpsign[v];
    out.y = (p[ypaxis[v]] - frame.origin[ypaxis[v]]) * ypsign[v];
  } else if (v == 7) {
    ToFramePlane(out, frame, p, -frame.K);
  } else if (v == 6) {
    ToFramePlane(out, frame, p, (p - camRay.origin).Unit());
  }
}

Vec2<int> Viewport::CalcPntVptToPix(const Vec2<double>& v) const {
  long long px = TruncClamp(v.x / pixSize);
  long long py = TruncClamp(v.y / pixSize);
  if (vptBox.isSet) {
    // Rounding matters here: a quotient just under 400 would otherwise be cut to 399 and shift the
    // centre.
    const long long w = RoundClamp((vptBox.max.x - vptBox.min.x) / pixSize);
    const long long h = RoundClamp((vptBox.max.y - vptBox.min.y) / pixSize);
    px = px + w / 2;
    // Only the box's size enters, not its position. A 4 by 3 box at 0.01 is 400 by 300 pixels, so
    // (0, 0) lands on pixel (200, 150) and (1, 1) on (300, 50).
    py = h - py - h / 2;
  }
  return Vec2<int>(ClampInt(px), ClampInt(py));
}

Vec2<int> Viewport::CalcPntWorldToPix(const Vec3<double>& p) const {
  Vec2<double> v;
  CalcPntWorldToVpt(v, p);
  return CalcPntVptToPix(v);
}

void Viewport::CalcPntPixToWorld(Vec3<double>& out, int px, int py) const {
  const long long w = RoundClamp((vptBox.max.x - vptBox.min.x) / pixSize);
  const long long h = RoundClamp((vptBox.max.y - vptBox.min.y) / pixSize);
  // This undoes the centring and the flip of CalcPntVptToPix: in a 400 by 300 pixel box at 0.01,
  // pixel (300, 50) gives x = 1, y = 1.
  const double x = static_cast<double>(px - w / 2) * pixSize;
  const double y = static_cast<double>(h - py - h / 2) * pixSize;
  frame.CalcPntCsToWorld(out, x, y, 0.0);
}

Vec2<double> Viewport::CalcVptLimit(const Vec2<double>& v, double margin) const {
  Vec2<double> r = v;
  for (int k = 0; k < 2; ++k) {
    // Each axis is limited by itself. On an axis from 0 to 4 with margin 0.5, 4.2 becomes 3.5 and
    // 0.1 becomes 0.5; NaN fails both tests and passes through.
    if (r[k] > vptBox.max[k] - margin)
      r[k] = vptBox.max[k] - margin;
    else if (r[k] < vptBox.min[k] + margin)
      r[k] = vptBox.min[k] + margin;
  }
  return r;
}
