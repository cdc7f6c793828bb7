#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <algorithm>
#include <random>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/VectorArray.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurfaceSearch.h"

namespace {

using V3c = Vec3<double>;

// A net of R x C points from pos (weights from weight), default knots.
struct ChordSheet {
  Points<double> pts;
  NurbsSurface<double> s{pts};
  ChordSheet(const ChordSheet&) = delete;
  ChordSheet& operator=(const ChordSheet&) = delete;

  template <class P, class W>
  ChordSheet(int R, int C, P pos, W weight) {
    DynamicGrid<int> idx;
    DynamicGrid<double> w;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, R, C);
    AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, R, C);
    for (int i = 0; i < R; ++i) {
      for (int j = 0; j < C; ++j) {
        idx.rows[i][j] = pts.AddNewPoint(pos(i, j), R * C);
        w.rows[i][j] = weight(i, j);
      }
    }
    s.AllocGrid(idx, &w);
  }
};

double Unit(std::uint64_t& s) {
  s = s * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
}

// The benchmark's kind of sheet: 13 x 13 wavy points, weights 0.5 to 1.5.
std::unique_ptr<ChordSheet> Wavy() {
  std::uint64_t a = 0xD1B54A32D192ED03ULL, b = 7;
  return std::make_unique<ChordSheet>(
      13, 13,
      [&](int i, int j) {
        return V3c(i + 0.3 * Unit(a), j + 0.3 * Unit(a), 1.5 * std::sin(0.7 * i) * std::cos(0.5 * j) + 0.3 * Unit(a));
      },
      [&](int, int) { return 0.5 + Unit(b); });
}

// The largest gap of the display grid at divisions n from the surface, found
// by evaluating the surface itself at every grid edge's and cell's middle.
double WorstGap(const NurbsSurface<double>& s, const DynamicArray<double>& us, const DynamicArray<double>& vs) {
  const auto at = [&](double u, double v) {
    V3c p;
    s.CalcPnt(p, u, v);
    return p;
  };
  // Midpoints, round the period where a closed direction wraps.
  const auto mid = [](const BKnot<double>& k, bool closed, double a, double b) {
    return b >= a || !closed ? 0.5 * (a + b) : k.CalcValidT(0.5 * (a + b + k.EndT() - k.StartT()), true);
  };
  double worst = 0;
  for (int a = 0; a < us.count; ++a) {
    for (int b = 0; b < vs.count; ++b) {
      const double u = us.items[a], v = vs.items[b];
      if (a + 1 < us.count) {
        const double um = mid(s.knotU, s.closedU, u, us.items[a + 1]);
        worst = std::max(worst, (at(um, v) - (at(u, v) + at(us.items[a + 1], v)) * 0.5).Len());
      }
      if (b + 1 < vs.count) {
        const double vm = mid(s.knotV, s.closedV, v, vs.items[b + 1]);
        worst = std::max(worst, (at(u, vm) - (at(u, v) + at(u, vs.items[b + 1])) * 0.5).Len());
      }
      if (a + 1 < us.count && b + 1 < vs.count) {
        const double u1 = us.items[a + 1], v1 = vs.items[b + 1];
        const V3c mean = (at(u, v) + at(u1, v) + at(u, v1) + at(u1, v1)) * 0.25;
        worst = std::max(worst, (at(mid(s.knotU, s.closedU, u, u1), mid(s.knotV, s.closedV, v, v1)) - mean).Len());
      }
    }
  }
  return worst;
}

double WorstGap(const NurbsSurface<double>& s, Vec2<int> n) {
  DynamicArray<double> us, vs;
  s.knotU.CalcIsoT(us, s.CountU() <= 2 ? 1 : n.x, s.closedU, IsoRangeWithEnd);
  s.knotV.CalcIsoT(vs, s.CountV() <= 2 ? 1 : n.y, s.closedV, IsoRangeWithEnd);
  return WorstGap(s, us, vs);
}

double Size(const NurbsSurface<double>& s) {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (int i = 0; i < s.net.nU; ++i) {
    for (int j = 0; j < s.net.nV; ++j) {
      const V3c p = s.net.rows[i][j].CalcCp();
      const double c[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
  }
  return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                   (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

TEST(NurbsSurfaceChord, DensityMeetsTheToleranceOnWavyCollapsedFlatAndClosedSurfaces) {
  std::vector<std::pair<const char*, std::unique_ptr<ChordSheet>>> cases;
  cases.emplace_back("wavy rational sheet", Wavy());
  // Column 0 collapses into one point (a pole).
  cases.emplace_back("collapsed edge", std::make_unique<ChordSheet>(
                                           6, 5,
                                           [](int i, int j) {
                                             if (j == 0) return V3c(0, 0, 0);
                                             return V3c(j * std::cos(0.5 * i), j * std::sin(0.5 * i), 0.2 * i * j);
                                           },
                                           [](int i, int j) { return 1.0 + 0.2 * ((i + j) % 3); }));
  // A patch that is flat but for a bump of a millionth of its size.
  cases.emplace_back("nearly flat patch",
                     std::make_unique<ChordSheet>(
                         7, 6, [](int i, int j) { return V3c(i, j, 1e-5 * ((i * 7 + j * 3) % 5)); },
                         [](int, int) { return 1.0; }));
  // A tube closed in U: its first row repeats as the last.
  {
    auto tube = std::make_unique<ChordSheet>(
        7, 5,
        [](int i, int j) {
          const double a = 2 * M_PI * (i % 6) / 6;
          return V3c((2 + 0.3 * j) * std::cos(a), (2 + 0.3 * j) * std::sin(a), j);
        },
        [](int, int) { return 1.0; });
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 7, 5);
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 5; ++j) idx.rows[i][j] = i == 6 ? idx.rows[0][j] : i * 5 + j;
    tube->s.AllocGrid(idx);
    ASSERT_TRUE(tube->s.closedU);
    cases.emplace_back("closed tube", std::move(tube));
  }
  for (auto& [name, sheet] : cases) {
    const NurbsSurface<double>& s = sheet->s;
    for (double rel : {1e-2, 1e-3}) {
      const double tol = rel * Size(s);
      const Vec2<int> n = s.CalcChordDensity(tol);
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(rel) + ": " + std::to_string(n.x) + " x " +
                   std::to_string(n.y));
      EXPECT_LE(WorstGap(s, n), tol);
      // Close to the least: one division fewer along a split direction
      // breaks the tolerance somewhere, or the choice was already 1 there.
      const Vec3<double> g = s.CalcChordGaps(n);
      EXPECT_LE(std::max({g.x, g.y, g.z}), tol);
      if (n.x > 1 && n.y > 1) {
        EXPECT_GT(WorstGap(s, Vec2<int>(n.x - 1, n.y - 1)), tol * 0.5);
      }
      // What the display draws at that choice holds the same grid.
      VectorArray<Vec3<double>, double> p;
      const Vec2<int> c = s.EvalIsoPntsNorms(p, nullptr, n, IsoRangeWithEnd);
      EXPECT_EQ(c.x * c.y, p.count);
      EXPECT_GT(c.x, 1);
      EXPECT_GT(c.y, 1);
      // Divisions per interval between control-point peaks: the same
      // tolerance, fewer cells than the even choice where the bending
      // varies (the wavy sheet at the finer tolerance: at a coarse one the
      // few divisions leave little to save), and the display's points are the
      // surface's at those parameters.
      DynamicArray<double> us, vs;
      s.CalcChordIsoT(us, vs, tol);
      ASSERT_GT(us.count, 1);
      ASSERT_GT(vs.count, 1);
      EXPECT_LE(WorstGap(s, us, vs), tol);
      const Vec3<double> h = s.CalcChordGaps(us, vs);
      EXPECT_LE(std::max({h.x, h.y, h.z}), tol);
      if (std::string(name) == "wavy rational sheet" && rel < 5e-3) {
        EXPECT_LT(double(us.count - 1) * (vs.count - 1), double(c.x - 1) * (c.y - 1));
      }
      for (int i = 1; i < us.count; ++i) EXPECT_TRUE(us.items[i] > us.items[i - 1] || s.closedU) << i;
      for (int j = 1; j < vs.count; ++j) EXPECT_LT(vs.items[j - 1], vs.items[j]) << j;
      p.count = 0;
      const Vec2<int> e = s.EvalIsoPntsNorms(p, nullptr, us, vs);
      ASSERT_EQ(e.x * e.y, p.count);
      V3c q;
      s.CalcPnt(q, us.items[us.count / 2], vs.items[vs.count / 3]);
      EXPECT_LE((p.items[(vs.count / 3) * e.x + us.count / 2] - q).Len(), 1e-12 * Size(s));
    }
  }
}

// The farthest of the display triangles' centroids and edge midpoints from
// the surface (the foot of each found by Gauss-Newton steps from the
// parameters it has in its cell): two triangles a cell, split along the
// diagonal from the cell's first corner to its last.
double WorstTriangleGap(const NurbsSurface<double>& s, const DynamicArray<double>& us, const DynamicArray<double>& vs) {
  const auto at = [&](double u, double v) {
    V3c p;
    s.CalcPnt(p, u, v);
    return p;
  };
  double worst = 0;
  const double w[4][3] = {{1 / 3., 1 / 3., 1 / 3.}, {0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}};
  for (int a = 0; a + 1 < us.count; ++a) {
    for (int b = 0; b + 1 < vs.count; ++b) {
      const double u0 = us.items[a], u1 = us.items[a + 1], v0 = vs.items[b], v1 = vs.items[b + 1];
      const double tris[2][3][2] = {{{u0, v0}, {u1, v0}, {u1, v1}}, {{u0, v0}, {u1, v1}, {u0, v1}}};
      for (const auto& t : tris) {
        const V3c c[3] = {at(t[0][0], t[0][1]), at(t[1][0], t[1][1]), at(t[2][0], t[2][1])};
        for (const auto& k : w) {
          const V3c x = c[0] * k[0] + c[1] * k[1] + c[2] * k[2];
          SurFoot<double, V3c> foot;
          foot.uv = Vec2<double>(t[0][0] * k[0] + t[1][0] * k[1] + t[2][0] * k[2],
                                 t[0][1] * k[0] + t[1][1] * k[1] + t[2][1] * k[2]);
          foot.pos = at(foot.uv.x, foot.uv.y);
          foot.dist = (foot.pos - x).Len();
          PolishSurfFoot(s, foot, x);
          worst = std::max(worst, (foot.pos - x).Len());
        }
      }
    }
  }
  return worst;
}

// Every triangle the display makes of the chosen grid lies within the
// tolerance, also where the grid's edges and cell means lie on the surface
// but the cells twist (a saddle z = xy / 10 as a bicubic: its iso lines are
// straight, the diagonals of its cells are not on it).
TEST(NurbsSurfaceChord, EveryDisplayTriangleLiesWithinTheTolerance) {
  std::vector<std::pair<const char*, std::unique_ptr<ChordSheet>>> cases;
  cases.emplace_back("wavy rational sheet", Wavy());
  cases.emplace_back("twisted saddle", std::make_unique<ChordSheet>(
                                           4, 4,
                                           [](int i, int j) {
                                             const double x = i * 10.0 / 3, y = j * 10.0 / 3;
                                             return V3c(x, y, x * y / 10);
                                           },
                                           [](int, int) { return 1.0; }));
  for (auto& [name, sheet] : cases) {
    const NurbsSurface<double>& s = sheet->s;
    for (double rel : {1e-2, 1e-3, 1e-4}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(rel));
      const double tol = rel * Size(s);
      DynamicArray<double> us, vs;
      s.CalcChordIsoT(us, vs, tol);
      EXPECT_LE(WorstTriangleGap(s, us, vs), tol);
    }
  }
}

TEST(NurbsSurfaceChord, ToleranceThatIsNoPositiveNumberGivesOneDivision) {
  const auto w = Wavy();
  for (double tol : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    const Vec2<int> n = w->s.CalcChordDensity(tol);
    EXPECT_EQ(n.x, 1);
    EXPECT_EQ(n.y, 1);
  }
  // A tolerance far below what doubles resolve stops at the largest
  // divisions instead of searching forever.
  const Vec2<int> fine = w->s.CalcChordDensity(1e-300);
  EXPECT_LE(fine.x, NurbsSurface<double>::kMaxChordDensity);
  EXPECT_LE(fine.y, NurbsSurface<double>::kMaxChordDensity);
  // An empty surface: nothing to measure.
  Points<double> none;
  NurbsSurface<double> empty(none);
  const Vec2<int> e = empty.CalcChordDensity(0.1);
  EXPECT_EQ(e.x, 1);
  EXPECT_EQ(e.y, 1);
  DynamicArray<double> us, vs;
  empty.CalcChordIsoT(us, vs, 0.1);
  EXPECT_EQ(us.count, 0);
  EXPECT_EQ(vs.count, 0);
  // The per-interval choice: one division per interval for a tolerance
  // that is no positive number, the cell cap for one too fine.
  for (double tol : {0.0, -1.0, std::nan("")}) {
    w->s.CalcChordIsoT(us, vs, tol);
    EXPECT_EQ(us.count, w->s.CountU());
    EXPECT_EQ(vs.count, w->s.CountV());
  }
  w->s.CalcChordIsoT(us, vs, 1e-300);
  EXPECT_LE(double(us.count - 1) * (vs.count - 1), 1.01 * NurbsSurface<double>::kMaxChordCells);
}

bool SameBits(const V3c& a, const V3c& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(NurbsSurfaceChord, HintedEvaluationIsBitIdenticalInAnyOrder) {
  const auto w = Wavy();
  const NurbsSurface<double>& s = w->s;
  // A grid walked row by row (the hint's case), the same pairs shuffled,
  // and parameters on knots, at the ends and outside the range.
  std::vector<std::pair<double, double>> uv;
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 40; ++j) uv.emplace_back(i / 40.0, j / 40.0);
  std::vector<std::pair<double, double>> mixed = uv;
  std::shuffle(mixed.begin(), mixed.end(), std::mt19937_64(3));
  for (double t : {-0.2, 0.0, 0.1, 0.5, 1.0, 1.3}) mixed.emplace_back(t, 1 - t);
  mixed.emplace_back(std::nan(""), 0.5);
  mixed.emplace_back(0.5, 0.5);
  for (const auto* walk : {&uv, &mixed}) {
    SurfHint<double> hp, hd;
    for (const auto& [u, v] : *walk) {
      V3c a, b;
      s.CalcPnt(a, u, v);
      s.CalcPnt(b, u, v, hp);
      if (!std::isnan(u)) {
        EXPECT_TRUE(SameBits(a, b)) << u << " " << v;
      }
      BRay<double> du, dv, eu, ev;
      s.CalcDer(du, dv, u, v);
      s.CalcDer(eu, ev, u, v, hd);
      if (!std::isnan(u)) {
        EXPECT_TRUE(SameBits(du.origin, eu.origin) && SameBits(du.dir, eu.dir) && SameBits(dv.dir, ev.dir))
            << u << " " << v;
      }
    }
  }
}

}  // namespace
