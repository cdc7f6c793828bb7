// Curs: the shapes, lines, polylines, polygons, explicit and interpolated
// NURBS, arcs, circles, ellipses and springs, each made as a curve of the
// set or appended to one.

#include <cmath>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Curs.h"

namespace {

using V3 = Vec3<double>;

constexpr double kPi = 3.141592653589793;
// Shapes refuse sizes and angles below this.
constexpr double kTiny = 1e-10;
// The most half turns of an arc or quarter turns of a spring a shape is
// split into: beyond it the piece count would not fit its integer (and a
// spring's fit would not fit in memory long before).
constexpr float kMaxTurns = 4096.0f;

bool AllFinite(const VectorArray<V3, double>& pts) {
  for (const V3& p : pts)
    if (!p.IsFinite()) return false;
  return true;
}

bool Coincide(const V3& a, const V3& b) {
  return std::fabs(a.x - b.x) < kTiny && std::fabs(a.y - b.y) < kTiny && std::fabs(a.z - b.z) < kTiny;
}

// The NURBS the set accepts: two or more finite positions, degree 1 to 3.
bool IsNurbsInput(const VectorArray<V3, double>& cps, int degree) {
  return cps.count >= 2 && degree >= 1 && degree <= 3 && AllFinite(cps);
}

// floor(q) of a quotient taken in single precision, as the piece counts of
// arcs and springs are; -1 beyond kMaxTurns.
int SinglePrecisionFloor(double q) {
  const float f = std::floor(static_cast<float>(q));
  return f > kMaxTurns ? -1 : static_cast<int>(f);
}

}  // namespace

// ================================================================== lines

int Curs::AddLine(const Vec3<double>& a, const Vec3<double>& b, int colour, int step) {
  if (!a.IsFinite() || !b.IsFinite() || Coincide(a, b)) return -1;
  const int c = AddEmptyCur(colour, -1, step);
  const int ia = pnts->AddNewPoint(a, 2);
  const int ib = pnts->AddNewPoint(b, 1);
  curs.items[c]->AddLineSeg(ia, ib, 1);
  return c;
}

int Curs::AddLineSeg(int curve, Vec3<double> a, Vec3<double> b, int step) {
  Cur* c = CurAt(curve);
  if (!c || !a.IsFinite() || !b.IsFinite()) return -1;
  int start = ChainedPnt(*c);
  if (start < 0) start = pnts->AddNewPoint(a, 2);
  const int end = pnts->AddNewPoint(b, 1);
  return c->AddLineSeg(start, end, step);
}

int Curs::AddLineSeg(int curve, Vec3<double> p, int step) {
  Cur* c = CurAt(curve);
  if (!c || !p.IsFinite()) return -1;
  const int end = pnts->AddNewPoint(p, 1);
  int start = ChainedPnt(*c);
  if (start < 0) start = end;
  // The singular segment that marked the chain's first point has served:
  // its point is the new segment's start.
  if (c->segs.count == 1 && c->segs.items[0] && c->segs.items[0]->IsSingularPnt()) c->segs.DeleteLast();
  return c->AddLineSeg(start, end, step);
}

int Curs::AddPolyLine(const VectorArray<Vec3<double>, double>& pts, bool closed, int colour, int step) {
  if (!AllFinite(pts)) return -1;
  const int c = AddEmptyCur(colour, -1, step);
  if (pts.count < 2) return c;
  Cur& cur = *curs.items[c];
  const int first = pnts->pnt.count;
  pnts->AddPntPos(pts);
  for (int i = 0; i + 1 < pts.count; ++i) cur.AddLineSeg(first + i, first + i + 1, pts.count);
  if (closed) cur.CloseCurve();
  return c;
}

int Curs::AddPolygon(const VectorArray<Vec3<double>, double>& pts, const DynamicArray<int>& order, bool locked,
                     int colour, int step) {
  for (int o : order)
    if (o < 0 || o >= pts.count || !pts[o].IsFinite()) return -1;
  const int c = AddEmptyCur(colour, -1, step);
  const int n = order.count;
  if (n < 2) return c;
  Cur& cur = *curs.items[c];
  const int first = pnts->pnt.count;
  pnts->AddPntPos(pts, order);
  for (int i = 0; i < n; ++i) cur.AddLineSeg(first + i, first + (i + 1) % n, n);
  if (locked) cur.LockCurve();
  return c;
}

// =================================================================== NURBS

int Curs::AddNCur2(const VectorArray<Vec3<double>, double>& cps, DynamicArray<double>* weights, int degree,
                   bool closed, int colour, int step) {
  if (!IsNurbsInput(cps, degree)) return -1;
  const int c = AddEmptyCur(colour, -1, step);
  AddNCur2Seg(c, cps, weights, degree, closed, 1);
  return c;
}

int Curs::AddNCur2Seg(int curve, const VectorArray<Vec3<double>, double>& cps, const DynamicArray<double>* weights,
                      int degree, bool closed, int step) {
  Cur* c = CurAt(curve);
  if (!c || !IsNurbsInput(cps, degree)) return -1;
  const int n = cps.count;
  DynamicArray<int> idx(RoomFor{n});
  const int chained = ChainedPnt(*c);
  if (chained >= 0) {
    idx.Add(chained, n);
    for (int i = 1; i < n; ++i) idx.Add(pnts->AddNewPoint(cps[i], n - 1), n);
  } else {
    const int first = pnts->pnt.count;
    pnts->AddPntPos(cps);
    for (int i = 0; i < n; ++i) idx.Add(first + i, n);
  }
  DynamicArray<double> w;
  if (weights) {
    w = *weights;
  } else {
    w.ReAlloc(n);
    for (double& x : w) x = 1.0;
  }
  return c->AddCurSeg(idx, w, degree, closed, step);
}

int Curs::AddGICur2(VectorArray<Vec3<double>, double>& pts, int degree, bool closed, int colour, int /*ignored*/) {
  if (!IsNurbsInput(pts, degree)) return -1;
  auto* s = new NurbsSegment<double>(pts, nullptr, degree, closed);
  // A failed interpolation leaves no control points; positions that all
  // coincide give a curve without length, refused as a line would be.
  if (s->Count() < 2 || s->IsSingularP(kTiny)) {
    delete s;
    return -1;
  }
  // The interpolation leaves bare coordinates: the set's curves name points.
  s->RefreshNoPnt(*pnts);
  curs.items = MoveItemToCont(curs.items, curs.count, curs.capacity, new Cur(*pnts, s, colour), 1);
  return curs.count - 1;
}

// ==================================================================== arcs

int Curs::AddArc(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c, int colour, int step) {
  if (!a.IsFinite() || !b.IsFinite() || !c.IsFinite() || Coincide(a, b)) return -1;
  const int cur = AddEmptyCur(colour, -1, step);
  AddArcSeg(cur, a, b, c, 1);
  return cur;
}

int Curs::AddArcSeg(int curve, Vec3<double> a, Vec3<double> b, Vec3<double> c, int step) {
  Cur* cur = CurAt(curve);
  if (!cur || !a.IsFinite() || !b.IsFinite() || !c.IsFinite()) return -1;
  int ia = ChainedPnt(*cur);
  if (ia < 0) ia = pnts->AddNewPoint(a, 3);
  const V3 start = pnts->pnt[ia].pos;
  const int ib = pnts->AddNewPoint(b, 1);
  const int ic = pnts->AddNewPoint(c, 1);
  auto* s = new NurbsSegment<double>();
  s->AllocArc(start, b, c, ia, ib, ic);
  cur->MoveSegBB(s, step);
  return 1;
}

int Curs::AddArc(double radius, double angle, int colour, int step) {
  if (!std::isfinite(radius) || !std::isfinite(angle)) return -1;
  if (radius < kTiny || std::fabs(angle) < kTiny) return -1;
  if (std::fabs(std::fabs(angle) - 2.0 * kPi) < kTiny) return AddCircle(radius, colour, step);
  // Equal pieces of at most a quarter turn, as the circle's: a piece near a
  // half turn would put its corner at r / cos(h), arbitrarily far away.
  const int pieces = NurbsSegment<double>::ArcPieceCount(angle);
  if (pieces < 1) return -1;
  const int c = AddEmptyCur(colour, -1, step);
  for (int k = 0; k < pieces; ++k) {
    const double a0 = k * angle / pieces;
    const double a1 = k + 1 == pieces ? angle : (k + 1) * angle / pieces;
    V3 v[3];
    double corner = 1.0;
    NurbsSegment<double>::ArcPieceCps(radius, a0, a1, v, corner);
    VectorArray<V3, double> cps(RoomFor{3});
    for (const V3& p : v) cps.Add(p, 3);
    DynamicArray<double> w(RoomFor{3});
    w.Add(1.0, 3);
    w.Add(corner, 3);
    w.Add(1.0, 3);
    AddNCur2Seg(c, cps, &w, 2, false, 4);
  }
  return c;
}

int Curs::AddCircle(double radius, int colour, int step) {
  if (!std::isfinite(radius) || radius < kTiny) return -1;
  return AddEllipse(radius, radius, colour, step);
}

int Curs::AddEllipse(double rx, double ry, int colour, int step) {
  if (!std::isfinite(rx) || !std::isfinite(ry)) return -1;
  const V3 ring[9] = {{0, -ry, 0}, {rx, -ry, 0},  {rx, 0, 0},   {rx, ry, 0}, {0, ry, 0},
                      {-rx, ry, 0}, {-rx, 0, 0}, {-rx, -ry, 0}, {0, -ry, 0}};
  DynamicArray<double> w(RoomFor{3});
  w.Add(1.0, 3);
  w.Add(0.7071067811865476, 3);
  w.Add(1.0, 3);
  const int c = AddEmptyCur(colour, -1, step);
  for (int q = 0; q < 4; ++q) {
    VectorArray<V3, double> cps(RoomFor{3});
    for (int k = 0; k < 3; ++k) cps.Add(ring[2 * q + k], 3);
    AddNCur2Seg(c, cps, &w, 2, false, 4);
  }
  curs.items[c]->LockCurve();
  return c;
}

int Curs::AddEllipseSection(double rx, double ry, double /*a0*/, double /*a1*/, int colour, int step) {
  return AddEllipse(rx, ry, colour, step);
}

// ================================================================= springs

int Curs::AddSpring(double r0, double r1, double angle, double height, int colour, int step) {
  if (!std::isfinite(r0) || !std::isfinite(r1) || !std::isfinite(angle) || !std::isfinite(height)) return -1;
  if (r0 < kTiny || std::fabs(angle) < kTiny) return -1;
  const int n = SinglePrecisionFloor(std::fabs(angle) / (kPi / 2.0));
  if (n < 0) return -1;
  const int g = 8 * n + 8;
  VectorArray<V3, double> samples(RoomFor{g + 1});
  for (int j = 0; j <= g; ++j) {
    const double f = static_cast<double>(j) / g;
    const double r = r0 + (r1 - r0) * f;
    samples.Add(V3{r * std::cos(angle * f), r * std::sin(angle * f), height * f}, g + 1);
  }
  auto* s = new NurbsSegment<double>();
  DynamicArray<double> params;
  if (!s->AllocAprox(params, samples, 3, g / 2 + 1)) {
    delete s;
    return -1;
  }
  const int c = AddEmptyCur(colour, -1, step);
  Cur& cur = *curs.items[c];
  cur.MoveSegBB(s, 1);
  cur.closed = false;
  BaseSegment<double>::RefreshNoPntCur(*pnts, cur.segs, false);
  cur.RefreshBox();
  return c;
}
