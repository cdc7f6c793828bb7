// GObj's pedestrian crossings: the band around the walking vector with its
// ends square to it or turned to the sidewalks, and the six bar and line
// patterns inside it, written as closed curves or as polygons of the
// material "CrossWalk".

#include <cmath>
#include <vector>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Polys.h"
#include "tools/framework/GObj.h"

namespace {

using V3 = Vec3<double>;

enum : int { kSolid, kStandard, kContinental, kDashed, kZebra, kLadder };

constexpr double kHalfPi = 1.5707963267948966;
// An end direction nearer than this to the walking direction (either way)
// would make the band's ends run along it: the skew 1 / cos grows without
// bound.
constexpr double kMinEndAngle = 3.141592653589793 / 180;

// a x b as mathematics writes it.
V3 CrossMath(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

bool IsZero(const V3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// The end direction used: the snapped one when it applies and does not run
// along the walk, else K x u; unit length.
V3 EndDirection(const V3& n, bool snapped, const V3& k, const V3& u) {
  if (snapped && !IsZero(n) && std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) {
    const double a = n.Angle(u);
    if (IsZero(u) || (a >= kMinEndAngle && a <= 3.141592653589793 - kMinEndAngle)) return n.Unit();
  }
  return CrossMath(k, u).Unit();
}

// 1 / cos of how far n is from square to u: the factor that keeps the band
// w wide across u at a skewed end.
double Skew(const V3& n, const V3& u) {
  const double a = n.Angle(u);
  if (a < 0) return 1;
  return 1 / std::cos(std::fabs(a - kHalfPi));
}

// One side of the band: from its start corner along its direction.
struct Side {
  V3 start, dir;
  double length = 0;
  Side(const V3& a, const V3& b) : start(a), dir((b - a).Unit()), length((b - a).Len()) {}
  V3 At(double t) const { return start + dir * t; }
};

class Shapes {
 public:
  Shapes(Curs& out, int colour) : out_(out), colour_(colour) {}

  // A closed outline through pts; left out when its first edge has no
  // length (every coordinate within 1e-10).
  void Add(const std::vector<V3>& pts) {
    if (pts.size() < 3) return;
    const V3 d = pts[1] - pts[0];
    if (std::fabs(d.x) <= 1e-10 && std::fabs(d.y) <= 1e-10 && std::fabs(d.z) <= 1e-10) return;
    VectorArray<V3, double> p;
    DynamicArray<int> order;
    for (size_t i = 0; i < pts.size(); ++i) {
      p.Add(pts[i], static_cast<int>(pts.size()));
      order.Add(static_cast<int>(i), static_cast<int>(pts.size()));
    }
    if (out_.AddPolygon(p, order, true, colour_, 64) >= 0) ++count;
  }
  void Quad(const V3& a, const V3& b, const V3& c, const V3& d) { Add({a, b, c, d}); }

  int count = 0;

 private:
  Curs& out_;
  int colour_;
};

// The polygon cut to the side of the line through `at` along `dir` where
// `inside` lies (in the plane with normal k); Sutherland-Hodgman.
std::vector<V3> ClipBy(const std::vector<V3>& poly, const V3& at, const V3& dir, const V3& k, const V3& inside) {
  auto side = [&](const V3& x) { return CrossMath(dir, x - at).Dot(k); };
  const double sign = side(inside) >= 0 ? 1 : -1;
  std::vector<V3> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    const V3& a = poly[i];
    const V3& b = poly[(i + 1) % poly.size()];
    const double fa = sign * side(a), fb = sign * side(b);
    if (fa >= 0) out.push_back(a);
    if ((fa >= 0) != (fb >= 0)) out.push_back(a + (b - a) * (fa / (fa - fb)));
  }
  return out;
}

}  // namespace

int GObj::buildCrossWalk(int geomType, const Vec3<double>& p0, const Vec3<double>& p1, Vec3<double>& n0,
                         Vec3<double>& n1, int mode, int fit, int align, double w, double cw, double cs, double zo,
                         double sl, double sw, double ss, CSys<double>& plane, int colour, double tol) {
  if (mode < kSolid || mode > kLadder) return 0;
  // A crossing needs a width and a walk of some length between two real
  // points.
  const double L = (p1 - p0).Len();
  if (!(w > tol) || !std::isfinite(w) || !(L > tol) || !std::isfinite(L)) return 0;
  const V3 k = plane.K;
  const V3 u = L > 0 ? (p1 - p0) * (1 / L) : V3();
  const bool turn = mode != kZebra && align != 0;
  n0 = EndDirection(n0, turn, k, u);
  n1 = EndDirection(n1, turn, k, u);
  if (n0.Angle(n1) > kHalfPi) n1 = n1 * -1.0;
  const double k0 = Skew(n0, u), k1 = Skew(n1, u);

  const V3 a0 = p0 - n0 * (k0 * w / 2), b0 = p0 + n0 * (k0 * w / 2);
  const V3 a1 = p1 - n1 * (k1 * w / 2), b1 = p1 + n1 * (k1 * w / 2);
  const V3 a0i = p0 + n0 * (k0 * (-w / 2 + sw)), b0i = p0 + n0 * (k0 * (w / 2 - sw));
  const V3 a1i = p1 + n1 * (k1 * (-w / 2 + sw)), b1i = p1 + n1 * (k1 * (w / 2 - sw));
  const Side sideA(a0, a1), sideB(b0, b1), innerA(a0i, a1i), innerB(b0i, b1i);

  // Bars: period R along the walk, stretched to fill it with fit.
  const double r = cw + cs;
  const bool bars = r > 0 && std::isfinite(r) && std::isfinite(L) && L / r <= kMaxCrossWalkBars;
  double span = 0;  // U: the number of periods one side is divided into
  int n = 0;
  if (bars) {
    const double s = L / r;
    span = fit ? std::floor(s) : s;
    n = static_cast<int>(std::floor(s));
    if (!fit && L > std::floor(s) * r + cw + cs / 2) ++n;
  }
  Curs shapes;
  Shapes add(shapes, colour);

  auto sideLines = [&] {
    add.Quad(a0, a0i, a1i, a1);
    add.Quad(b0i, b0, b1, b1i);
  };
  // n bars between two sides, each measured along its own length.
  auto barsBetween = [&](const Side& sa, const Side& sb) {
    if (n <= 0 || !(span > 0)) return;
    const double pa = sa.length / span, pb = sb.length / span;
    for (int j = 0; j < n; ++j) {
      const double ta = pa * cs / r / 2 + j * pa, tb = pb * cs / r / 2 + j * pb;
      add.Quad(sa.At(ta), sa.At(ta + pa * cw / r), sb.At(tb + pb * cw / r), sb.At(tb));
    }
  };
  // The dashes of one side line, between its outer and inner edge; their
  // number from the inner edge's length.
  auto dashes = [&](const Side& outer, const Side& inner) {
    const double q = sl + ss;
    if (!(q > 0) || !std::isfinite(q)) return;
    const double m = std::floor((inner.length + sl) / q);
    if (!(m >= 1) || m > kMaxCrossWalkBars) return;
    const double po = outer.length / m, pi = inner.length / m;
    for (int j = 0; j < static_cast<int>(m); ++j) {
      const double to = po * ss / q / 2 + j * po, ti = pi * ss / q / 2 + j * pi;
      add.Quad(outer.At(to), outer.At(to + po * sl / q), inner.At(ti + pi * sl / q), inner.At(ti));
    }
  };

  switch (mode) {
    case kSolid:
      add.Quad(a0, b0, b1, a1);
      break;
    case kStandard:
      sideLines();
      break;
    case kContinental:
      barsBetween(sideA, sideB);
      break;
    case kDashed:
      dashes(sideA, innerA);
      dashes(sideB, innerB);
      break;
    case kZebra: {
      // Slanted bars from side A to side B shifted by zo, started e periods
      // early and ended e late, each cut back to the band between its two
      // end edges.
      if (n > 0 && span > 0 && std::isfinite(zo)) {
        const double e = std::ceil(std::fabs(zo) / r);
        if (n + 2 * e <= kMaxCrossWalkBars) {
          const double pa = innerA.length / span, pb = innerB.length / span;
          for (int j = -static_cast<int>(e); j < n + static_cast<int>(e); ++j) {
            std::vector<V3> bar = {innerA.At(j * pa), innerA.At(j * pa + pa * cw / r),
                                   innerB.At(zo + j * pb + pb * cw / r), innerB.At(zo + j * pb)};
            bar = ClipBy(bar, p0, n0, k, p1);
            if (bar.size() >= 3) bar = ClipBy(bar, p1, n1, k, p0);
            add.Add(bar);
          }
        }
      }
      sideLines();
      break;
    }
    case kLadder:
      sideLines();
      barsBetween(innerA, innerB);
      break;
    default:
      break;
  }
  if (!elements || add.count == 0) return add.count;

  if (geomType == 0) {
    elements->WriteCurs(shapes.curs, *shapes.pnts, nullptr);
    return add.count;
  }
  Polys polys(*elements);
  CONVERT_PolyLines_Polys(polys, shapes, tol, nullptr);
  const int mat = elements->AddMatNameUniq("CrossWalk", V3(1, 1, 1), 1);
  for (int i = 0; i < polys.pols.count; ++i) {
    Pol* p = polys.pols.items[i];
    if (!p) continue;
    polys.AlignPolygonUV(i, k);
    p->elemI = -1;
    p->material = mat;
  }
  elements->WritePolys(polys.pols, polys.uvMaps, nullptr);
  return add.count;
}
