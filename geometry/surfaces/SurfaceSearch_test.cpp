#include "geometry/surfaces/SurfaceSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "foundation/containers/ObjectGrid.h"
#include "foundation/containers/StaticGrid.h"
#include "geometry/surfaces/SurfN.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Foot = SurFoot<double, V3>;
using Knot = BKnot<double>;

constexpr double kNoFoot = std::numeric_limits<double>::max();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kW = std::sqrt(0.5);  // weight of a quarter arc's middle point

Knot K(int p, std::initializer_list<double> values) {
  Knot k;
  k.degree = p;
  for (double v : values) k.Add(v, 8);
  return k;
}

// A rational tensor-product surface over its own net: what the searches
// need of a grid surface and nothing more. Iso parameters are the Greville
// abscissae of the distinct rows and columns.
struct NetSurf {
  const Points<double>* points = nullptr;
  bool closedU = false;
  bool closedV = false;
  Knot knotU;
  Knot knotV;
  DynamicArray<double> isoU;
  DynamicArray<double> isoV;
  ObjectGrid<PntPw<double>> net;
  mutable int evals = 0;
  bool derivs = true;  // false: CalcDer fails, so feet stay unpolished

  // rows[i][j] is control point (i, j); weights default to 1.
  NetSurf(Knot ku, Knot kv, const std::vector<std::vector<V3>>& rows,
          const std::vector<std::vector<double>>& weights = {}, bool cu = false, bool cv = false)
      : closedU(cu), closedV(cv), knotU(ku), knotV(kv) {
    const int nU = static_cast<int>(rows.size());
    const int nV = static_cast<int>(rows[0].size());
    AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, nU, nV);
    for (int i = 0; i < nU; ++i) {
      for (int j = 0; j < nV; ++j) {
        net(i, j).AllocCp(rows[i][j]);
        if (!weights.empty()) net(i, j).ChangeWeight(weights[i][j]);
      }
    }
    const int du = closedU ? nU - knotU.degree : nU;
    const int dv = closedV ? nV - knotV.degree : nV;
    for (int i = 0; i < du; ++i) isoU.Add(knotU.CalcFastIsoT(i, closedU), 8);
    for (int j = 0; j < dv; ++j) isoV.Add(knotV.CalcFastIsoT(j, closedV), 8);
  }

  int CountU() const { return net.nU; }
  int CountV() const { return net.nV; }
  void Cp(V3& out, const GP& gp) const { out = net(gp.u, gp.v).CalcCp(); }
  const PntPw<double>& GridPC(int i, int j) const { return net(i, j); }
  void CalcPnt(V3& out, double u, double v) const {
    ++evals;
    SurfN<double> s;
    s.nu.Alloc(knotU, u, closedU);
    s.nv.Alloc(knotV, v, closedV);
    s.CalcPnt(out, net);
  }
  V3 At(double u, double v) const {
    V3 p;
    CalcPnt(p, u, v);
    return p;
  }
  bool CalcDer(BRay<double>& du, BRay<double>& dv, double u, double v) const {
    if (!derivs) return false;
    SurfDerN<double, 2> d(knotU, knotV, u, v);
    StaticGrid<V3, 2, 2> skl;
    d.CalcDerivPw(skl, net);
    du = BRay<double>(skl(0, 0), skl(1, 0));
    dv = BRay<double>(skl(0, 0), skl(0, 1));
    return true;
  }
  // The net's edges as the grid surface numbers them: 0 the first column,
  // 1 the last row, 2 the last column, 3 the first row.
  bool IsPGridEdgSingularFnc(int e) const {
    const bool row = e % 2 == 1;
    const int fixed = e == 0 || e == 3 ? 0 : (row ? net.nU - 1 : net.nV - 1);
    const int n = row ? net.nV : net.nU;
    const V3 first = row ? net(fixed, 0).CalcCp() : net(0, fixed).CalcCp();
    for (int k = 1; k < n; ++k)
      if (!((row ? net(fixed, k) : net(k, fixed)).CalcCp() == first)) return false;
    return true;
  }
  static DynamicArray<double>& KnotTUBuffM_Reset() {
    thread_local DynamicArray<double> b;
    b.Reset();
    return b;
  }
  static DynamicArray<double>& KnotTVBuffM_Reset() {
    thread_local DynamicArray<double> b;
    b.Reset();
    return b;
  }
  // The collapsed-edge normal first, then sv x su where it has a length.
  bool CalcRayNorm(BRay<double>& ray, double u, double v) const {
    if (GridCalcRayNorm(*this, ray, u, v)) return true;
    BRay<double> du, dv;
    if (!CalcDer(du, dv, u, v)) return false;
    const V3 n = CrossRight(dv.dir, du.dir);
    if (!(n.Len() > 1e-10)) return false;
    ray = BRay<double>(du.origin, n.Unit());
    return true;
  }
};

// The cylinder x^2 + y^2 = r^2 over angles from 0 to 90 degrees (U) and z
// from 0 to 3 (V).
NetSurf QuarterCylinder(double r = 2) {
  return NetSurf(K(2, {0, 0, 0, 1, 1, 1}), K(1, {0, 0, 1, 1}),
                 {{V3(r, 0, 0), V3(r, 0, 3)}, {V3(r, r, 0), V3(r, r, 3)}, {V3(0, r, 0), V3(0, r, 3)}},
                 {{1, 1}, {kW, kW}, {1, 1}});
}

// The same cylinder over 0 to 180 degrees: a line along x at height y < r
// crosses it twice.
NetSurf HalfCylinder(double r = 2) {
  return NetSurf(K(2, {0, 0, 0, 0.5, 0.5, 1, 1, 1}), K(1, {0, 0, 1, 1}),
                 {{V3(r, 0, 0), V3(r, 0, 3)},
                  {V3(r, r, 0), V3(r, r, 3)},
                  {V3(0, r, 0), V3(0, r, 3)},
                  {V3(-r, r, 0), V3(-r, r, 3)},
                  {V3(-r, 0, 0), V3(-r, 0, 3)}},
                 {{1, 1}, {kW, kW}, {1, 1}, {kW, kW}, {1, 1}});
}

// The nearest sample of a fine parameter grid: what the search must match
// or beat.
double BruteNearest(const NetSurf& s, const V3& p) {
  const double u0 = s.knotU.StartT(), u1 = s.knotU.EndT();
  const double v0 = s.knotV.StartT(), v1 = s.knotV.EndT();
  double best = kNoFoot;
  for (int a = 0; a <= 400; ++a) {
    for (int b = 0; b <= 40; ++b) {
      const double d = (s.At(u0 + (u1 - u0) * a / 400, v0 + (v1 - v0) * b / 40) - p).Len();
      best = std::min(best, d);
    }
  }
  return best;
}

void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// ------------------------------------------------------------ foot points

TEST(SurfaceFoot, NearestPointOfACylinderPatch) {
  const NetSurf cyl = QuarterCylinder();
  struct Case {
    const char* what;
    V3 p;
    V3 foot;
  };
  const double a = 0.3;  // radians
  const Case cases[] = {
      {"outside the cylinder", V3(2.5 * std::cos(a), 2.5 * std::sin(a), 1.2), V3(2 * std::cos(a), 2 * std::sin(a), 1.2)},
      {"inside it", V3(0.7 * std::cos(1.2), 0.7 * std::sin(1.2), 2.9), V3(2 * std::cos(1.2), 2 * std::sin(1.2), 2.9)},
      {"on it", V3(2 * std::cos(0.9), 2 * std::sin(0.9), 0.4), V3(2 * std::cos(0.9), 2 * std::sin(0.9), 0.4)},
      {"past the arc's end: its end line", V3(3, -1, 1), V3(2, 0, 1)},
      {"above the patch: its top rim", V3(3 * std::cos(a), 3 * std::sin(a), 5), V3(2 * std::cos(a), 2 * std::sin(a), 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Foot foot;
    ASSERT_TRUE(GridIteratePnt(cyl, foot, c.p, Range<double>(0, kNoFoot)));
    ExpectNear(foot.pos, c.foot, 1e-9);
    EXPECT_NEAR(foot.dist, (c.foot - c.p).Len(), 1e-9);
    // The foot is the surface point at its own parameters.
    ExpectNear(cyl.At(foot.uv.x, foot.uv.y), foot.pos, 1e-12);
  }
}

TEST(SurfaceFoot, DistanceWindowAndDegenerateInput) {
  const NetSurf cyl = QuarterCylinder();
  const V3 p(2.5, 0.5, 1);  // about 0.55 from the patch
  {
    SCOPED_TRACE("a window that ends before the nearest point: nothing");
    Foot foot;
    foot.dist = 7;
    EXPECT_FALSE(GridIteratePnt(cyl, foot, p, Range<double>(0, 0.1)));
    EXPECT_EQ(foot.dist, kNoFoot);
  }
  {
    SCOPED_TRACE("a NaN target: nothing, no crash");
    Foot foot;
    EXPECT_FALSE(GridIteratePnt(cyl, foot, V3(kNaN, 0, 0), Range<double>(0, kNoFoot)));
  }
  {
    SCOPED_TRACE("one iso parameter in U: false before any evaluation");
    NetSurf one = QuarterCylinder();
    one.isoU.count = 1;
    one.evals = 0;
    Foot foot;
    EXPECT_FALSE(GridIteratePnt(one, foot, p, Range<double>(0, kNoFoot)));
    EXPECT_EQ(one.evals, 0);
    EXPECT_EQ(foot.dist, kNoFoot);
  }
}

// A periodic direction stores its iso parameters one per distinct control
// point; the stretch across the seam lies between the last and the first
// of them and must be searched like every other cell.
TEST(SurfaceFoot, ClosedDirectionSearchesAcrossTheSeam) {
  // A closed quadratic ring of six distinct points (eight stored), swept
  // along z.
  std::vector<std::vector<V3>> rows;
  for (int i = 0; i < 8; ++i) {
    const double t = 2 * std::numbers::pi * (i % 6) / 6;
    rows.push_back({V3(3 * std::cos(t), 3 * std::sin(t), 0), V3(3 * std::cos(t), 3 * std::sin(t), 2)});
  }
  NetSurf ring(K(2, {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}), K(1, {0, 0, 1, 1}), rows, {}, true);
  ring.derivs = false;  // the polish would walk across the seam by itself
  const V3 seam = ring.At(0, 1);  // where u = 0 and u = 6 meet
  for (const V3& p : {seam * 1.3, ring.At(0.2, 0.5) * 1.2, ring.At(5.8, 0.5) * 0.8, ring.At(3, 0.5) * 1.1}) {
    Foot foot;
    ASSERT_TRUE(GridIteratePnt(ring, foot, p, Range<double>(0, kNoFoot)));
    EXPECT_LE(foot.dist, BruteNearest(ring, p) + 1e-9);
    ExpectNear(ring.At(foot.uv.x, foot.uv.y), foot.pos, 1e-12);
  }
}

TEST(SurfaceFoot, FloatSearchAgrees) {
  NetSurf d = QuarterCylinder();
  struct FSurf {
    const NetSurf* s;
    void CalcPnt(Vec3<float>& out, float u, float v) const {
      const V3 p = s->At(u, v);
      out = Vec3<float>(float(p.x), float(p.y), float(p.z));
    }
  } f{&d};
  SurFoot<float, Vec3<float>> foot;
  Range<float> window(0, std::numeric_limits<float>::max());
  const Vec3<float> p(2.5f * std::cos(0.3f), 2.5f * std::sin(0.3f), 1.2f);
  ASSERT_TRUE(IterateSurfPntFnc(foot, p, f, Vec2<float>(0, 0), Vec2<float>(1, 1), window));
  // Without a polish the flat minimum holds the foot to about the square
  // root of float precision.
  EXPECT_NEAR(foot.dist, 0.5f, 1e-5f);
  EXPECT_NEAR(foot.pos.z, 1.2f, 1e-3f);
}

// ----------------------------------------------------------- the samples

TEST(SurfaceSamples, RangeTestsPruneOnlyPatchesThatCannotHold) {
  const NetSurf cyl = QuarterCylinder();
  // Four samples around (2, 0, 0) .. (2, 0, 2) .. : a box from (2,0,0) to
  // (2,0,2), centre (2,0,1), half diagonal 1.
  NSurfPntDistF<double, NetSurf> c[4];
  const V3 corner[4] = {V3(2, 0, 0), V3(2, 0, 2), V3(2, 0, 0), V3(2, 0, 2)};
  for (int k = 0; k < 4; ++k) c[k].position = corner[k];
  struct Case {
    V3 target;
    Range<double> window;
    bool in;
  };
  const Case pnt[] = {
      {V3(5, 0, 1), {0, 2.5}, true},   // centre 3 away, radius 1: reaches 2
      {V3(5, 0, 1), {0, 1.9}, false},  // cannot come closer than 2
      {V3(2, 0, 1), {4.5, 9}, false},  // nothing as far as 4.5
      {V3(2, 0, 1), {0.5, 9}, true},
      {V3(kNaN, 0, 1), {0, 9}, false},
  };
  for (const Case& k : pnt) {
    Range<double> w = k.window;
    NSurfPntDistF<double, NetSurf> f;
    f.surf = &cyl;
    f.target = &k.target;
    f.window = &w;
    EXPECT_EQ(f.IsInRange(c[0], c[1], c[2], c[3]), k.in) << k.target.x << " " << k.window.hi;
  }
  struct RayCase {
    BRay<double> ray;
    double tol;
    bool in;
  };
  const RayCase rays[] = {
      {BRay<double>(V3(4, 0, 1), V3(0, 1, 0)), 1.1, true},   // line 2 from the centre
      {BRay<double>(V3(4, 0, 1), V3(0, 1, 0)), 0.9, false},
      {BRay<double>(V3(2, 5, 1), V3(0, 1, 0)), 0, true},  // through the centre, behind the origin too
  };
  for (const RayCase& k : rays) {
    NSurfRayDistF<double, NetSurf> f;
    f.surf = &cyl;
    f.ray = &k.ray;
    f.tol = k.tol;
    EXPECT_EQ(f.IsInRange(c[0], c[1], c[2], c[3]), k.in) << k.tol;
  }
  // Assignment moves a sample's result, never its set-up.
  Range<double> w(0, 1);
  const V3 t(0, 0, 0);
  NSurfPntDistF<double, NetSurf> a;
  NSurfPntDistF<double, NetSurf> b;
  a.surf = &cyl;
  a.target = &t;
  a.window = &w;
  b.position = V3(1, 2, 3);
  b.dist = 4;
  b.u = 5;
  b.v = 6;
  a = b;
  EXPECT_EQ(a.position, V3(1, 2, 3));
  EXPECT_EQ(a.dist, 4);
  EXPECT_EQ(a.u, 5);
  EXPECT_EQ(a.v, 6);
  EXPECT_EQ(a.surf, &cyl);
  EXPECT_EQ(a.window, &w);
}

// -------------------------------------------------------------- ray hits

TEST(SurfaceRay, SmallestRayParameterWinsBehindTheOriginToo) {
  const NetSurf half = HalfCylinder();
  const double x = std::sqrt(3.0);  // the line y = 1 meets the circle at x = +-sqrt 3
  struct Case {
    const char* what;
    BRay<double> ray;
    double t;
    V3 hit;
  };
  const Case cases[] = {
      {"both hits ahead", BRay<double>(V3(-5, 1, 1), V3(1, 0, 0)), 5 - x, V3(-x, 1, 1)},
      {"one ahead, one behind", BRay<double>(V3(0, 1, 1), V3(1, 0, 0)), -x, V3(-x, 1, 1)},
      {"both behind", BRay<double>(V3(5, 1, 1), V3(1, 0, 0)), -5 - x, V3(-x, 1, 1)},
      {"long direction: t in its units", BRay<double>(V3(-5, 1, 1), V3(2, 0, 0)), (5 - x) / 2, V3(-x, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Foot foot;
    ASSERT_TRUE(GridIterateRay(half, foot, c.ray, 1e-9));
    EXPECT_NEAR(foot.dist, c.t, 1e-8);
    ExpectNear(foot.pos, c.hit, 1e-8);
    ExpectNear(half.At(foot.uv.x, foot.uv.y), foot.pos, 1e-12);
  }
}

TEST(SurfaceRay, MissesAndBadRays) {
  const NetSurf half = HalfCylinder();
  struct Case {
    const char* what;
    BRay<double> ray;
    double maxDist;
    bool found;
  };
  const Case cases[] = {
      {"above the arc", BRay<double>(V3(-5, 2.5, 1), V3(1, 0, 0)), 1e-9, false},
      {"above the arc, within the tolerance", BRay<double>(V3(-5, 2.05, 1), V3(1, 0, 0)), 0.1, true},
      {"beside the patch", BRay<double>(V3(-5, 1, 4), V3(1, 0, 0)), 1e-9, false},
      {"NaN origin", BRay<double>(V3(kNaN, 1, 1), V3(1, 0, 0)), 1e-9, false},
      {"NaN tolerance", BRay<double>(V3(-5, 1, 1), V3(1, 0, 0)), kNaN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Foot foot;
    EXPECT_EQ(GridIterateRay(half, foot, c.ray, c.maxDist), c.found);
    if (!c.found) {
      EXPECT_EQ(foot.dist, kNoFoot);
    }
  }
  {
    SCOPED_TRACE("knots that are not valid: no cells");
    NetSurf bad = HalfCylinder();
    bad.knotU.count = 2;
    Foot foot;
    EXPECT_FALSE(GridIterateRay(bad, foot, BRay<double>(V3(-5, 1, 1), V3(1, 0, 0)), 1e-9));
  }
}

// ---------------------------------------------------------------- normals

// A cone over a quarter circle, apex (0, 0, 2) at one side of the net,
// returned with the apex at row 0, the last row, column 0 or the last
// column.
NetSurf Cone(int side) {
  const std::vector<V3> arc = {V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
  const std::vector<double> w = {1, kW, 1};
  const V3 apex(0, 0, 2);
  std::vector<std::vector<V3>> rows;
  std::vector<std::vector<double>> ws;
  const Knot arcK = K(2, {0, 0, 0, 1, 1, 1});
  const Knot lineK = K(1, {0, 0, 1, 1});
  if (side == 0 || side == 1) {  // rows along U: apex row then arc row
    for (int i = 0; i < 2; ++i) {
      const bool isApex = (i == 0) == (side == 0);
      rows.push_back(isApex ? std::vector<V3>{apex, apex, apex} : arc);
      ws.push_back(w);
    }
    return NetSurf(lineK, arcK, rows, ws);
  }
  for (int i = 0; i < 3; ++i) {  // arc along U, apex column first or last
    rows.push_back(side == 2 ? std::vector<V3>{apex, arc[i]} : std::vector<V3>{arc[i], apex});
    ws.push_back({w[i], w[i]});
  }
  return NetSurf(arcK, lineK, rows, ws);
}

TEST(SurfaceNormal, CollapsedEdgeNormalFollowsTheNeighbours) {
  struct Case {
    const char* what;
    int side;
    V2 at;      // on the collapsed edge
    V2 beside;  // a regular point next to it
  };
  const Case cases[] = {
      {"first row", 0, V2(0, 0.5), V2(1e-3, 0.5)},
      {"last row", 1, V2(1, 0.5), V2(1 - 1e-3, 0.5)},
      {"first column", 2, V2(0.5, 0), V2(0.5, 1e-3)},
      {"last column", 3, V2(0.5, 1), V2(0.5, 1 - 1e-3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NetSurf cone = Cone(c.side);
    BRay<double> edge;
    ASSERT_TRUE(GridCalcRayNorm(cone, edge, c.at.x, c.at.y));
    EXPECT_EQ(edge.origin, V3(0, 0, 2));
    EXPECT_NEAR(edge.dir.Len(), 1, 1e-12);
    BRay<double> reg;
    ASSERT_TRUE(cone.CalcRayNorm(reg, c.beside.x, c.beside.y));
    EXPECT_GT(edge.dir.Dot(reg.dir), 0.5);
  }
}

TEST(SurfaceNormal, NoCollapsedEdgeNormalWhereNoneForms) {
  const NetSurf cone = Cone(0);
  BRay<double> ray(V3(9, 9, 9), V3(9, 9, 9));
  EXPECT_FALSE(GridCalcRayNorm(cone, ray, 1e-12, 0.5)) << "parameters match the range end exactly";
  EXPECT_FALSE(GridCalcRayNorm(cone, ray, 1, 0.5)) << "the arc row is not collapsed";
  NetSurf closed = Cone(0);
  closed.closedV = true;
  EXPECT_FALSE(GridCalcRayNorm(closed, ray, 0, 0.5));
  // A flat half disc fanned around its centre: the legs at both ends run
  // opposite and span no normal; a zero direction must not pass for one.
  const NetSurf fan(K(1, {0, 0, 1, 1}), K(1, {0, 0, 1, 1}),
                    {{V3(0, 0, 0), V3(0, 0, 0)}, {V3(1, 0, 0), V3(-1, 0, 0)}});
  EXPECT_FALSE(GridCalcRayNorm(fan, ray, 0, 0.5));
  // One row only: no legs at all.
  const NetSurf line(K(0, {0, 1}), K(1, {0, 0, 1, 1}), {{V3(0, 0, 0), V3(0, 0, 0)}});
  EXPECT_FALSE(GridCalcRayNorm(line, ray, 0, 0));
  EXPECT_EQ(ray.origin, V3(9, 9, 9));
}

TEST(SurfaceNormal, SurfaceIsoAndEdgeNormals) {
  const NetSurf cyl = QuarterCylinder();
  Vec3<double> n;
  ASSERT_TRUE(GridCalcSurfNorm(cyl, n));
  // The middle of the arc, normal sv x su: +z x tangent turns inwards.
  ExpectNear(n, V3(-kW, -kW, 0), 1e-12);
  ASSERT_TRUE(GridCalcIsoNorm(cyl, n, 0, 1));
  ExpectNear(n, V3(-1, 0, 0), 1e-12);
  ASSERT_TRUE(GridCalcIsoNorm(cyl, n, 5, 3));  // wrapped: (2, 1)
  ExpectNear(n, V3(0, -1, 0), 1e-12);
  BRay<double> ray;
  ASSERT_TRUE(GridCalcEdgIsoNorm(cyl, ray, 2, 1));
  ExpectNear(ray.origin, V3(0, 2, 3), 1e-12);
  EXPECT_FALSE(GridCalcEdgIsoNorm(cyl, ray, 3, 0)) << "past the net of an open direction";
  EXPECT_FALSE(GridCalcEdgIsoNorm(cyl, ray, -1, 0));

  // The repeat rows of a closed direction name the distinct ones.
  std::vector<std::vector<V3>> rows;
  for (int i = 0; i < 8; ++i) {
    const double t = 2 * std::numbers::pi * (i % 6) / 6;
    rows.push_back({V3(3 * std::cos(t), 3 * std::sin(t), 0), V3(3 * std::cos(t), 3 * std::sin(t), 2)});
  }
  const NetSurf ring(K(2, {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}), K(1, {0, 0, 1, 1}), rows, {}, true);
  BRay<double> a;
  BRay<double> b;
  ASSERT_TRUE(GridCalcEdgIsoNorm(ring, a, 7, 0));
  ASSERT_TRUE(GridCalcEdgIsoNorm(ring, b, 1, 0));
  EXPECT_EQ(a.origin, b.origin);
  EXPECT_EQ(a.dir, b.dir);

  ASSERT_TRUE(GridCalcSurfRayI(cyl, ray));
  EXPECT_EQ(ray.origin, V3(2, 0, 0));
  EXPECT_EQ(ray.dir, V3(0, 1, 0));
  const NetSurf line(K(0, {0, 1}), K(1, {0, 0, 1, 1}), {{V3(0, 0, 0), V3(1, 0, 0)}});
  EXPECT_FALSE(GridCalcSurfRayI(line, ray));
  const NetSurf flat(K(1, {0, 0, 1, 1}), K(1, {0, 0, 1, 1}), {{V3(1, 0, 0), V3(0, 1, 0)}, {V3(1, 0, 0), V3(1, 1, 0)}});
  EXPECT_FALSE(GridCalcSurfRayI(flat, ray)) << "first two control points coincide";
}

// ------------------------------------------------------------ UV of points

struct UvPlane : testing::Test {
  Points<double> pts;
  std::unique_ptr<NetSurf> s;

  // A flat 3 x 3 net over [0, 2] x [0, 4] whose points carry UVs (x / 2,
  // y / 4) in map 5, and the corner (2, 4) none in map 6.
  void SetUp() override {
    std::vector<std::vector<V3>> rows(3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rows[i].push_back(V3(i, 2 * j, 0));
    s = std::make_unique<NetSurf>(K(1, {0, 0, 0.5, 1, 1}), K(1, {0, 0, 0.5, 1, 1}), rows);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const int k = pts.AddNewPoint(rows[i][j], 16);
        s->net(i, j).AllocCpPnt(rows[i][j], k);
        pts.pnt[k].uv = Interval(pts.uv.count, i == 2 && j == 2 ? 1 : 2);
        pts.uv.Add(PntUv<double>{5, V2(i / 2.0, j / 2.0)}, 16);
        if (!(i == 2 && j == 2)) pts.uv.Add(PntUv<double>{6, V2(1, 1)}, 16);
      }
    }
    s->points = &pts;
  }
};

TEST_F(UvPlane, PointsOnTheSurfaceBlendTheCornerUvs) {
  for (const V3& p : {V3(0.5, 1, 0), V3(1.5, 3.2, 0), V3(0, 0, 0), V3(2, 4, 0), V3(1, 2, 0)}) {
    const PntUv<double> uv = GridCalcNewPntUv(*s, p, 5);
    EXPECT_EQ(uv.map, 5);
    EXPECT_NEAR(uv.uv.x, p.x / 2, 1e-9) << p.x << " " << p.y;
    EXPECT_NEAR(uv.uv.y, p.y / 4, 1e-9) << p.x << " " << p.y;
  }
}

TEST_F(UvPlane, NoUvOffTheSurfaceOrWithoutCornerUvs) {
  struct Case {
    const char* what;
    V3 p;
    int map;
  };
  const Case cases[] = {
      {"above the plane", V3(0.5, 1, 1e-6), 5},
      {"beside it", V3(3, 1, 0), 5},
      {"corner without a UV in the map", V3(1.5, 3, 0), 6},
      {"a map nobody has", V3(0.5, 1, 0), 9},
      {"NaN", V3(kNaN, 1, 0), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PntUv<double> uv = GridCalcNewPntUv(*s, c.p, c.map);
    EXPECT_EQ(uv.map, -1);
    EXPECT_EQ(uv.uv, V2(0, 0));
  }
  // The other cells of map 6 still answer.
  EXPECT_EQ(GridCalcNewPntUv(*s, V3(0.5, 1, 0), 6).map, 6);
}

TEST(SurfaceUv, CollapsedSpanBlendsItsEndsEqually) {
  const V2 uv = BlendCornerUv(V2(0, 0), V2(0, 1), V2(1, 0), V2(1, 1), 0.0, 0.0, 1.0, 3.0);
  EXPECT_EQ(uv, V2(0.5, 0.25));
}

}  // namespace
