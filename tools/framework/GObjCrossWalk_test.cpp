// Pedestrian crossings: bar counts with and without fit, ends turned to
// the sidewalks, dashed sides, zebra bars kept inside the crossing, the
// polygons and their material, and the settings that must build nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Pol.h"
#include "tools/framework/GObj.h"

namespace {

using V3 = Vec3<double>;

constexpr double kTol = 1.5873015873015873e-6;

// The fake model, recording each polygon's material as well.
class RecordingElements : public mesh_test::FakeElements {
 public:
  void WritePolys(Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* subset) override {
    for (int i = 0; i < pols.count; ++i)
      if (pols.items[i]) polMats.push_back(pols.items[i]->material);
    FakeElements::WritePolys(pols, uv, subset);
  }
  std::vector<int> polMats;
};

struct Walk {
  int geom = 0, mode = 2, fit = 1, align = 0;
  double w = 4, cw = 0.5, cs = 0.5, zo = 1, sl = 0.3, sw = 0.13, ss = 0.3;
  V3 p0{0, 0, 0}, p1{0, 10, 0};
  V3 n0, n1;
};

struct Built {
  RecordingElements e;
  GObj obj{e};
  int count = 0;
  std::vector<std::vector<V3>> shapes;  // curves: corners, the first repeated at the end; polygons: corners
  V3 n0, n1;

  explicit Built(Walk s) {
    CSys<double> plane;  // the XY plane, K = +Z
    count = obj.buildCrossWalk(s.geom, s.p0, s.p1, s.n0, s.n1, s.mode, s.fit, s.align, s.w, s.cw, s.cs, s.zo, s.sl,
                               s.sw, s.ss, plane, 4, kTol);
    n0 = s.n0;
    n1 = s.n1;
    for (const auto& call : e.calls)
      for (const auto& item : call.items) shapes.push_back(item);
  }
};

// The y range of each shape, sorted.
std::vector<std::pair<double, double>> YSpans(const Built& b) {
  std::vector<std::pair<double, double>> out;
  for (const auto& s : b.shapes) {
    double lo = 1e300, hi = -1e300;
    for (const V3& p : s) {
      lo = std::min(lo, p.y);
      hi = std::max(hi, p.y);
    }
    out.emplace_back(lo, hi);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(CrossWalk, BarCountsWithAndWithoutFit) {
  struct Case {
    double length;
    int fit;
    int bars;
    double period;
  };
  const Case cases[] = {
      {10, 1, 10, 1.0},
      {10.3, 1, 10, 1.03},  // stretched to fill
      {10.3, 0, 10, 1.0},   // 10.3 > 10 + 0.5 + 0.25 is false
      {10.8, 0, 11, 1.0},
      {10.75 + 1e-9, 0, 11, 1.0},  // just above floor(S) R + CW + CS/2
      {10.75, 0, 10, 1.0},
      {0.9, 1, 0, 0},
      {0.9, 0, 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " fit " << c.fit);
    Walk s;
    s.p1 = V3(0, c.length, 0);
    s.fit = c.fit;
    const Built b(s);
    EXPECT_EQ(b.count, c.bars);
    const auto spans = YSpans(b);
    ASSERT_EQ(spans.size(), static_cast<size_t>(c.bars));
    for (int j = 0; j < c.bars; ++j) {
      // Each bar takes CW/R of its period and starts half a gap in.
      EXPECT_NEAR(spans[j].first, c.period * (0.25 + j), 1e-9) << j;
      EXPECT_NEAR(spans[j].second, c.period * (0.75 + j), 1e-9) << j;
    }
    // Every bar spans the full width, closed.
    for (const auto& sh : b.shapes) {
      ASSERT_EQ(sh.size(), 5u);
      EXPECT_EQ(sh.front(), sh.back());
      double x0 = 1e300, x1 = -1e300;
      for (const V3& p : sh) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
      }
      EXPECT_NEAR(x1 - x0, 4, 1e-9);
    }
  }
}

// Align with nothing snapped is align off; ends turned to two parallel
// sidewalks at 60 degrees keep the width 4 across the walk, their end edges
// 4 / cos 30 long.
TEST(CrossWalk, EndsTurnToTheSidewalks) {
  Walk off;
  off.mode = 0;
  Walk on = off;
  on.align = 1;
  const Built a(off), b(on);
  EXPECT_EQ(a.shapes, b.shapes);
  EXPECT_EQ(a.n0, b.n0);

  Walk turned = on;
  const double c60 = std::cos(M_PI / 3), s60 = std::sin(M_PI / 3);
  turned.n0 = V3(s60, c60, 0);  // 60 degrees from the walk (0, 1, 0)
  turned.n1 = V3(-s60, -c60, 0);  // the same sidewalk direction, reversed
  const Built t(turned);
  ASSERT_EQ(t.shapes.size(), 1u);
  const std::vector<V3>& q = t.shapes[0];  // A0, B0, B1, A1, A0
  EXPECT_NEAR((q[1] - q[0]).Len(), 4 / std::cos(M_PI / 6), 1e-9);
  EXPECT_NEAR((q[2] - q[3]).Len(), 4 / std::cos(M_PI / 6), 1e-9);
  // Across the walk (x) the band is 4 wide at both ends.
  EXPECT_NEAR(std::fabs(q[1].x - q[0].x), 4, 1e-9);
  EXPECT_NEAR(std::fabs(q[2].x - q[3].x), 4, 1e-9);
  // The end direction came back unit and turned to agree with the start's.
  EXPECT_NEAR(t.n1.Dot(t.n0), 1, 1e-12);
  // An end within a degree of the walking direction falls back to square.
  Walk along = on;
  along.n0 = V3(0.001, 1, 0);
  const Built g(along);
  EXPECT_NEAR(g.n0.Dot(V3(0, 1, 0)), 0, 1e-12);
  EXPECT_EQ(g.shapes, a.shapes);
}

TEST(CrossWalk, DashedSidesCountFromTheInnerLength) {
  Walk s;
  s.mode = 3;
  s.p1 = V3(0, 1, 0);
  const Built b(s);
  // m = floor(1.3 / 0.6) = 2 per side.
  EXPECT_EQ(b.count, 4);
  for (const auto& sh : b.shapes) {
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const V3& p : sh) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    EXPECT_NEAR(x1 - x0, 0.13, 1e-9);
    EXPECT_NEAR(y1 - y0, 0.25, 1e-9);  // 0.5 period, half of it a dash
  }
  Walk none = s;
  none.p1 = V3(0, 0.2, 0);  // floor(0.5 / 0.6) = 0: no dash, no division
  EXPECT_EQ(Built(none).count, 0);
}

// Zebra bars slant by the offset, ignore "Align To Sidewalk" and are cut
// back to the band between the end edges.
TEST(CrossWalk, ZebraBarsStayInsideTheCrossing) {
  for (const double zo : {1.0, 2.7, 0.2}) {
    SCOPED_TRACE(zo);
    Walk s;
    s.mode = 4;
    s.align = 1;
    s.zo = zo;
    s.n0 = V3(1, 1, 0);
    const Built b(s);
    EXPECT_NEAR(b.n0.Dot(V3(0, 1, 0)), 0, 1e-12);
    ASSERT_GT(b.count, 2);
    for (const auto& sh : b.shapes) {
      for (const V3& p : sh) {
        EXPECT_GE(p.y, -1e-9);
        EXPECT_LE(p.y, 10 + 1e-9);
        EXPECT_LE(std::fabs(p.x), 2 + 1e-9);
      }
    }
  }
}

TEST(CrossWalk, PatternsAndModesOutsideTheSix) {
  struct Case {
    int mode;
    int shapes;
  };
  const Case cases[] = {{0, 1}, {1, 2}, {2, 10}, {3, 34}, {5, 12}, {6, 0}, {-1, 0}, {100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Walk s;
    s.mode = c.mode;
    EXPECT_EQ(Built(s).count, c.shapes);
  }
}

TEST(CrossWalk, PolygonsOfTheCrossWalkMaterialFacingK) {
  Walk s;
  s.geom = 1;
  const Built b(s);
  ASSERT_EQ(b.count, 10);
  ASSERT_EQ(b.e.polMats.size(), 10u);
  const int mat = b.e.polMats[0];
  ASSERT_GE(mat, 0);
  ASSERT_LT(mat, b.e.materials.count);
  EXPECT_STREQ(b.e.materials.items[mat]->value.Text(), "CrossWalk");
  EXPECT_EQ(b.e.materials.items[mat]->color, V3(1, 1, 1));
  for (int m : b.e.polMats) EXPECT_EQ(m, mat);
  ASSERT_EQ(b.e.calls.size(), 1u);
  EXPECT_EQ(b.e.calls[0].kind, 'P');
  for (int elem : b.e.calls[0].elems) EXPECT_EQ(elem, -1);
  for (const auto& q : b.shapes) {
    ASSERT_EQ(q.size(), 4u);
    double nz = 0;  // Newell's normal, z component
    for (size_t i = 0; i < q.size(); ++i) nz += q[i].x * q[(i + 1) % q.size()].y - q[(i + 1) % q.size()].x * q[i].y;
    EXPECT_GT(nz, 0);
  }
}

// No width, a negative or NaN one, a walk of no length or a point that is
// not finite build nothing.
TEST(CrossWalk, DegenerateCrossingsBuildNothing) {
  struct Case {
    const char* what;
    double w;
    V3 p1;
  };
  const Case cases[] = {{"zero width", 0, V3(0, 10, 0)},
                        {"negative width", -4, V3(0, 10, 0)},
                        {"NaN width", std::nan(""), V3(0, 10, 0)},
                        {"coincident points", 4, V3(0, 0, 0)},
                        {"NaN end", 4, V3(0, std::nan(""), 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int mode = 0; mode <= 5; ++mode) {
      Walk s;
      s.mode = mode;
      s.w = c.w;
      s.p1 = c.p1;
      const Built b(s);
      EXPECT_EQ(b.count, 0);
      EXPECT_TRUE(b.e.calls.empty());
    }
  }
}

// Bars need a positive period, dashes too; a huge zebra offset makes no
// more than the bound; each returns.
TEST(CrossWalk, CrossWalkZeroPeriod) {
  struct Case {
    const char* what;
    int mode;
    double cw, cs, sl, ss, zo, length;
    int shapes;
  };
  const Case cases[] = {
      {"continental, no period", 2, 0, 0, 0.3, 0.3, 1, 10, 0},
      {"ladder, negative period: side lines only", 5, 0.5, -1, 0.3, 0.3, 1, 10, 2},
      {"zebra, no period: side lines only", 4, 0.25, -0.25, 0.3, 0.3, 1, 10, 2},
      {"dashed, no period", 3, 0.5, 0.5, 0, 0, 1, 10, 0},
      {"dashed, negative period", 3, 0.5, 0.5, 0.3, -0.6, 1, 10, 0},
      {"zebra, offset beyond the bound: side lines only", 4, 0.5, 0.5, 0.3, 0.3, 1e9, 10, 2},
      {"continental, a walk of 10^7 periods", 2, 0.5e-6, 0.5e-6, 0.3, 0.3, 1, 10, 0},
      {"NaN bar width", 2, std::nan(""), 0.5, 0.3, 0.3, 1, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walk s;
    s.mode = c.mode;
    s.cw = c.cw;
    s.cs = c.cs;
    s.sl = c.sl;
    s.ss = c.ss;
    s.zo = c.zo;
    s.p1 = V3(0, c.length, 0);
    EXPECT_EQ(Built(s).count, c.shapes);
  }
}

}  // namespace
