#include "geometry/offsets/OffsetSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace {

using V3 = Vec3<double>;

// The distance in XY from p to the segment from a to b, worked out plainly.
double SegDist(const V3& p, const V3& a, const V3& b) {
  const double ex = b.x - a.x, ey = b.y - a.y, l2 = ex * ex + ey * ey;
  const double f = l2 > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - a.x - f * ex, p.y - a.y - f * ey);
}

// Asserts that tree answers every query on pts (and on the lines between
// neighbouring points) as a search over every base alone does, and, where
// no curved base comes near and no point lies within 1e-12 of a base's reach,
// as the plain distances to the bases do; answers the number of (point,
// cap) queries that came out too close and not.
std::pair<int, int> ExpectAnswersAsEveryBase(const SourceTree<double>& tree,
                                            const std::vector<std::unique_ptr<BaseSegment<double>>>& bases,
                                            const std::vector<double>& offs, const std::vector<V3>& pts, double tol) {
  std::vector<SourceTree<double>> alone(bases.size());
  for (std::size_t k = 0; k < bases.size(); ++k) {
    alone[k].Add(bases[k].get(), offs[k]);
    alone[k].Build();
  }
  int close = 0, far = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const V3& p = pts[i];
    const V3& q = pts[i + 1 < pts.size() ? i + 1 : 0];
    for (double cap : {0.6, 5.0}) {
      bool any = false, anyLine = false;
      for (const SourceTree<double>& t : alone) {
        any = any || t.TooClose(p, tol, cap);
        anyLine = anyLine || t.LineTooClose(p, q, tol, cap);
      }
      // The plain answer, unless it is left to the rounding.
      bool plain = false, plainLine = false, clearP = true, clearQ = true;
      for (std::size_t k = 0; k < bases.size(); ++k) {
        const BaseSegment<double>& g = *bases[k];
        if (g.Count() != 2) {
          // A curve counts only where p or q comes near its box.
          auto far = [&](const V3& x) {
            const double dx = std::max({g.box.min.x - x.x, 0.0, x.x - g.box.max.x});
            const double dy = std::max({g.box.min.y - x.y, 0.0, x.y - g.box.max.y});
            return std::hypot(dx, dy) > offs[k] + 1e-6;
          };
          clearP = clearP && far(p);
          clearQ = clearQ && far(q);
          continue;
        }
        V3 a, b;
        g.CalcPnt(a, g.StartT());
        g.CalcPnt(b, g.EndT());
        const double r = std::min(offs[k], cap) - tol, dp = SegDist(p, a, b), dq = SegDist(q, a, b);
        clearP = clearP && std::abs(dp - r) > 1e-12;
        clearQ = clearQ && std::abs(dq - r) > 1e-12;
        plain = plain || dp < r;
        plainLine = plainLine || (dp < r && dq < r);
      }
      if (clearP) {
        EXPECT_EQ(any, plain) << p.x << " " << p.y << " cap " << cap;
      }
      if (clearP && clearQ) {
        EXPECT_EQ(anyLine, plainLine) << p.x << " " << p.y << " cap " << cap;
      }
      EXPECT_EQ(tree.TooClose(p, tol, cap), any) << p.x << " " << p.y << " cap " << cap;
      EXPECT_EQ(tree.LineTooClose(p, q, tol, cap), anyLine) << p.x << " " << p.y << " cap " << cap;
      if (tree.TooClose(p, tol, cap) != any || tree.LineTooClose(p, q, tol, cap) != anyLine) return {close, far};
      close += any;
      far += !any;
    }
  }
  return {close, far};
}

// A jagged ring of 60 line bases offset by 0.5, one of them offset by 2
// and one curved base: queries on a grid over the ring, with a hint left
// by the query before, with a wrong or stale hint, and with none, must
// all answer alike (the hint only orders the search).
TEST(SourceTree, HintNeverChangesAnAnswer) {
  std::vector<std::unique_ptr<BaseSegment<double>>> bases;
  std::vector<V3> pts;
  for (int i = 0; i < 60; ++i) {
    const double a = 2 * 3.141592653589793 * i / 60;
    const double r = 10 + ((i * 7) % 5) * 0.3;
    pts.push_back(V3(r * std::cos(a), r * std::sin(a), 0));
  }
  SourceTree<double> tree;
  for (int i = 0; i < 60; ++i) {
    bases.push_back(std::make_unique<LineSegment<double>>(pts[i], pts[(i + 1) % 60]));
    tree.Add(bases.back().get(), i == 17 ? 2.0 : 0.5);
  }
  bases.push_back(std::make_unique<NurbsSegment<double>>(V3(-3, 0, 0), V3(3, 1, 0)));
  tree.Add(bases.back().get(), 0.5);
  tree.Build();
  int hint = -1, lineHint = -1, with = 0;
  for (double y = -13; y <= 13; y += 0.37)
    for (double x = -13; x <= 13; x += 0.41) {
      const V3 p(x, y, 0), q(x + 0.2, y - 0.1, 0);
      SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
      for (double cap : {0.3, 1.0, 5.0}) {
        const bool plain = tree.TooClose(p, 1e-9, cap);
        EXPECT_EQ(tree.TooClose(p, 1e-9, cap, &hint), plain);
        int wrong = 1000, stale = 3;
        EXPECT_EQ(tree.TooClose(p, 1e-9, cap, &wrong), plain);
        EXPECT_EQ(tree.TooClose(p, 1e-9, cap, &stale), plain);
        const bool line = tree.LineTooClose(p, q, 1e-9, cap);
        EXPECT_EQ(tree.LineTooClose(p, q, 1e-9, cap, &lineHint), line);
        with += plain;
      }
    }
  // The grid reaches into the bands near the bases and beyond them.
  EXPECT_GT(with, 100);
  EXPECT_GE(hint, 0);
}

// The tree answers as a search over every base does (each base in a tree of
// its own): a long slanted straight run of 800 collinear bases (whose
// nodes the tree bounds by thin strips along the run), a second run the
// other way across it, a noisy zigzag and curved bases; points beside the
// runs at the offset and just inside and outside it, and points scattered
// over the whole; lines between neighbouring points.
TEST(SourceTree, AnswersAsEveryBaseAlone) {
  std::vector<std::unique_ptr<BaseSegment<double>>> bases;
  std::vector<double> offs;
  auto run = [&](V3 a, V3 b, int n, double off) {
    for (int i = 0; i < n; ++i) {
      bases.push_back(std::make_unique<LineSegment<double>>(a + (b - a) * (double(i) / n),
                                                            a + (b - a) * (double(i + 1) / n)));
      offs.push_back(off);
    }
  };
  run(V3(0, 0, 0), V3(30, 17, 0), 800, 0.5);
  run(V3(2, 14, 0), V3(26, -3, 0), 300, 0.5);
  for (int i = 0; i < 120; ++i) {
    const V3 a(-5 + 0.1 * i, 20 + ((i * 7) % 5) * 0.03, 0), b(-5 + 0.1 * (i + 1), 20 + (((i + 1) * 7) % 5) * 0.03, 0);
    bases.push_back(std::make_unique<LineSegment<double>>(a, b));
    offs.push_back(i % 9 == 0 ? 1.5 : 0.5);
  }
  for (int i = 0; i < 6; ++i) {
    bases.push_back(std::make_unique<NurbsSegment<double>>(V3(5 * i, -6, 0), V3(5 * i + 4, -4, 0)));
    offs.push_back(0.7);
  }
  SourceTree<double> tree;
  for (std::size_t k = 0; k < bases.size(); ++k) tree.Add(bases[k].get(), offs[k]);
  tree.Build();
  EXPECT_TRUE(tree.Gridded());
  const double tol = 1e-9;
  std::vector<V3> pts;
  const V3 u = V3(30, 17, 0).Unit(), n(-u.y, u.x, 0);
  for (int i = 0; i <= 400; ++i)
    for (double side : {-1.0, 1.0})
      for (double e : {-1e-7, -2 * tol, 0.0, 2 * tol, 1e-7, 0.3})
        pts.push_back(u * (0.0861 * i) + n * (side * (0.5 - tol + e)));
  std::uint64_t s = 5;
  for (int i = 0; i < 3000; ++i) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    const double x = static_cast<double>(s >> 11) / 9007199254740992.0;
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    const double y = static_cast<double>(s >> 11) / 9007199254740992.0;
    pts.push_back(V3(-8 + 46 * x, -9 + 32 * y, 0));
  }
  const auto [close, far] = ExpectAnswersAsEveryBase(tree, bases, offs, pts, tol);
  EXPECT_GT(close, 1000);
  EXPECT_GT(far, 1000);
}

// Bases far shorter than their offset (a noisy ring of 600 pieces of about
// a hundredth, offset by 0.5) are not filed in the grid, whose cells would
// each list a hundred of them: the tree serves, and answers as every base
// alone does, at the offset, just inside and outside it, and beyond.
TEST(SourceTree, ShortBasesGoToTheTree) {
  std::vector<std::unique_ptr<BaseSegment<double>>> bases;
  std::vector<double> offs;
  std::vector<V3> ring;
  std::uint64_t s = 11;
  for (int i = 0; i < 600; ++i) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    const double u = static_cast<double>(s >> 11) / 9007199254740992.0;
    const double a = 2 * 3.141592653589793 * i / 600, r = 1 + (u - 0.5) * 0.002;
    ring.push_back(V3(r * std::cos(a), r * std::sin(a), 0));
  }
  SourceTree<double> tree;
  for (int i = 0; i < 600; ++i) {
    bases.push_back(std::make_unique<LineSegment<double>>(ring[i], ring[(i + 1) % 600]));
    offs.push_back(0.5);
    tree.Add(bases.back().get(), 0.5);
  }
  tree.Build();
  EXPECT_FALSE(tree.Gridded());
  const double tol = 1e-9;
  std::vector<V3> pts;
  for (int i = 0; i < 300; ++i) {
    const double a = 2 * 3.141592653589793 * (i + 0.5) / 300;
    for (double r : {0.5 - 1e-7, 0.5, 0.5 + 1e-7, 0.3, 1.2, 1.5 + 1e-7, 1.7})
      pts.push_back(V3(r * std::cos(a), r * std::sin(a), 0));
  }
  const auto [close, far] = ExpectAnswersAsEveryBase(tree, bases, offs, pts, tol);
  EXPECT_GT(close, 500);
  EXPECT_GT(far, 500);
}

// A cell lists its bases as runs of bases added one after another; the
// runs must hold every base whose widened box meets the cell, whatever the
// order the bases came in: along the ring, starting half-way round (the
// ring's last and first bases share cells), backwards, and shuffled (runs
// of one). Bases meeting many cells each (offset 1, spacing a fifth) and
// few (offset 0.05, spacing a third) are filed by different passes.
TEST(SourceTree, CellsHoldEveryBaseWhateverTheOrder) {
  struct Case {
    const char* name;
    int n;
    double off;
  } cases[] = {{"many cells a base", 300, 1.0}, {"few cells a base", 200, 0.05}};
  for (const Case& c : cases) {
    std::vector<V3> ring;
    std::uint64_t s = 7;
    for (int i = 0; i < c.n; ++i) {
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      const double u = static_cast<double>(s >> 11) / 9007199254740992.0;
      const double a = 2 * 3.141592653589793 * i / c.n, r = 10 + (u - 0.5) * 0.02;
      ring.push_back(V3(r * std::cos(a), r * std::sin(a), 0));
    }
    std::vector<V3> pts;
    for (int i = 0; i < 150; ++i) {
      const double a = 2 * 3.141592653589793 * (i + 0.37) / 150;
      for (double r : {10 - c.off - 1e-7, 10 - c.off + 1e-7, 10 - c.off / 2, 10 + c.off - 1e-7, 10 + c.off + 1e-7})
        pts.push_back(V3(r * std::cos(a), r * std::sin(a), 0));
    }
    std::vector<int> along(static_cast<std::size_t>(c.n));
    for (int i = 0; i < c.n; ++i) along[static_cast<std::size_t>(i)] = i;
    std::vector<int> half = along, back = along, shuffled = along;
    std::rotate(half.begin(), half.begin() + c.n / 2, half.end());
    std::reverse(back.begin(), back.end());
    for (int i = c.n - 1; i > 0; --i) {
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      std::swap(shuffled[static_cast<std::size_t>(i)], shuffled[static_cast<std::size_t>((s >> 33) % (i + 1))]);
    }
    for (const auto& [order, name] : {std::pair{&along, "along"}, std::pair{&half, "from half-way"},
                                      std::pair{&back, "backwards"}, std::pair{&shuffled, "shuffled"}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + name);
      std::vector<std::unique_ptr<BaseSegment<double>>> bases;
      std::vector<double> offs;
      SourceTree<double> tree;
      for (const int i : *order) {
        bases.push_back(std::make_unique<LineSegment<double>>(ring[static_cast<std::size_t>(i)],
                                                              ring[static_cast<std::size_t>((i + 1) % c.n)]));
        offs.push_back(c.off);
        tree.Add(bases.back().get(), c.off);
      }
      tree.Build();
      ASSERT_TRUE(tree.Gridded());
      const auto [close, far] = ExpectAnswersAsEveryBase(tree, bases, offs, pts, 1e-9);
      EXPECT_GT(close, 400);
      EXPECT_GT(far, 400);
    }
  }
}

// A line offset by different amounts along it (0.2 at its start, 1 at its
// end) keeps the offset of each place: a point 0.5 beside it is too close
// near the end only, and no line beside it goes whole; offset by 1 all
// along, it does. Long (the grid) and short (the tree).
TEST(SourceTree, ALineOffsetUnevenlyKeepsEachPlacesOffset) {
  for (const double len : {10.0, 0.02}) {
    SCOPED_TRACE(len);
    const LineSegment<double> base(V3(0, 0, 0), V3(len, 0, 0));
    SourceTree<double> uneven, even;
    uneven.Add(&base, {{base.StartT(), 0.2}, {base.EndT(), 1.0}});
    even.Add(&base, 1.0);
    uneven.Build();
    even.Build();
    EXPECT_EQ(uneven.Gridded(), len == 10.0);
    const V3 nearStart(0.1 * len, 0.5, 0), nearStart2(0.2 * len, 0.5, 0);
    const V3 nearEnd(0.8 * len, 0.5, 0), nearEnd2(0.9 * len, 0.5, 0);
    int first = 0;  // a hint at the one base
    for (int* hint : {static_cast<int*>(nullptr), &first}) {
      EXPECT_FALSE(uneven.TooClose(nearStart, 1e-9, 5.0, hint));
      EXPECT_TRUE(uneven.TooClose(nearEnd2, 1e-9, 5.0, hint));
      EXPECT_FALSE(uneven.LineTooClose(nearStart, nearStart2, 1e-9, 5.0, hint));
      EXPECT_FALSE(uneven.LineTooClose(nearEnd, nearEnd2, 1e-9, 5.0, hint));
      EXPECT_TRUE(even.LineTooClose(nearEnd, nearEnd2, 1e-9, 5.0, hint));
    }
  }
}

// A line whose end lies just inside a straight base's reach where that
// reach meets its widened box (straight out from the base's end, or
// square to its middle) goes whole, with that end first or last; just
// outside, it stays. Long (the grid) and short (the tree) bases.
TEST(SourceTree, LinesEndingAtTheEdgeOfAReach) {
  const double e = 1e-7, tol = 1e-9;
  for (const double len : {1.0, 0.01}) {
    SCOPED_TRACE(len);
    const LineSegment<double> base(V3(0, 0, 0), V3(len, 0, 0));
    SourceTree<double> tree;
    tree.Add(&base, 0.5);
    tree.Build();
    EXPECT_EQ(tree.Gridded(), len == 1.0);
    const V3 inner(len / 2, 0.1, 0);
    struct Case {
      V3 edge;
      bool gone;
    } cases[] = {
        {{len + 0.5 - e, 0, 0}, true},  {{len + 0.5 + e, 0, 0}, false}, {{-0.5 + e, 0, 0}, true},
        {{-0.5 - e, 0, 0}, false},      {{len / 2, 0.5 - e, 0}, true},  {{len / 2, 0.5 + e, 0}, false},
        {{len / 2, -0.5 + e, 0}, true}, {{len / 2, -0.5 - e, 0}, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.edge.x);
      SCOPED_TRACE(c.edge.y);
      EXPECT_EQ(tree.LineTooClose(c.edge, inner, tol, 1.0), c.gone);
      EXPECT_EQ(tree.LineTooClose(inner, c.edge, tol, 1.0), c.gone);
    }
  }
}

// Points that are not finite are never too close, whether the bases are
// filed in the grid or in the tree, and whatever the hint.
TEST(SourceTree, PointsNotFiniteAreNeverTooClose) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  for (double len : {1.0, 0.002}) {  // long bases go to the grid, short ones to the tree
    SCOPED_TRACE(len);
    std::vector<std::unique_ptr<BaseSegment<double>>> bases;
    SourceTree<double> tree;
    for (int i = 0; i < 50; ++i) {
      bases.push_back(std::make_unique<LineSegment<double>>(V3(i * len, 0, 0), V3((i + 1) * len, 0, 0)));
      tree.Add(bases.back().get(), 0.5);
    }
    tree.Build();
    EXPECT_EQ(tree.Gridded(), len == 1.0);
    const V3 near(len, 0.1, 0);
    ASSERT_TRUE(tree.TooClose(near, 1e-9, 1.0));
    for (const V3& p : {V3(nan, 0.1, 0), V3(len, nan, 0), V3(inf, 0.1, 0), V3(-inf, -inf, 0)}) {
      int hint = 3;
      EXPECT_FALSE(tree.TooClose(p, 1e-9, 1.0));
      EXPECT_FALSE(tree.TooClose(p, 1e-9, 1.0, &hint));
      EXPECT_FALSE(tree.LineTooClose(p, near, 1e-9, 1.0, &hint));
      EXPECT_FALSE(tree.LineTooClose(near, p, 1e-9, 1.0));
    }
  }
}

// The ends a base was added with are its CalcPnt at its start and end, bit
// for bit, for NURBS lines (whose evaluation is not their control points')
// and plain lines alike, in the grid and in the tree (which reorders its
// bases), asked in the order of the bases, backwards and at random, for a
// few bases and for thousands (whose filing by address is large); a curve,
// or a segment never added, has none.
TEST(SourceTree, LineEndsAreTheBasesOwnPoints) {
  for (const auto& [len, n] : {std::pair{1.0, 50}, std::pair{0.002, 50}, std::pair{0.002, 3000}}) {
    SCOPED_TRACE(len);
    SCOPED_TRACE(n);
    std::vector<std::unique_ptr<BaseSegment<double>>> bases;
    SourceTree<double> tree;
    for (int i = 0; i < n; ++i) {
      const V3 a(i * len, 0.01 * (i % 3), 0), b((i + 1) * len, 0.01 * ((i + 1) % 3), 0);
      if (i % 2 == 0)
        bases.push_back(std::make_unique<NurbsSegment<double>>(a, b));
      else
        bases.push_back(std::make_unique<LineSegment<double>>(a, b));
      tree.Add(bases.back().get(), 0.5);
    }
    VectorArray<V3, double> arc;
    for (const V3& p : {V3(0, 1, 0), V3(1, 2, 0), V3(2, 1, 0)}) arc.Add(p * len, 4);
    bases.push_back(std::make_unique<NurbsSegment<double>>(arc, nullptr, 2, false));
    tree.Add(bases.back().get(), 0.5);
    tree.Build();
    EXPECT_EQ(tree.Gridded(), len == 1.0);
    std::vector<int> order;
    for (int i = 0; i < n; ++i) order.push_back(i);
    for (int i = n - 1; i >= 0; --i) order.push_back(i);
    for (int i = 0; i < n; ++i) order.push_back((i * 17) % n);
    for (int i : order) {
      const BaseSegment<double>& s = *bases[static_cast<std::size_t>(i)];
      V3 p0, p1, q0, q1;
      s.CalcPnt(q0, s.StartT());
      s.CalcPnt(q1, s.EndT());
      ASSERT_TRUE(tree.LineEnds(&s, p0, p1)) << i;
      EXPECT_EQ(p0, q0) << i;
      EXPECT_EQ(p1, q1) << i;
    }
    V3 p0, p1;
    EXPECT_FALSE(tree.LineEnds(bases.back().get(), p0, p1));
    const LineSegment<double> stranger(V3(0, 0, 0), V3(1, 0, 0));
    EXPECT_FALSE(tree.LineEnds(&stranger, p0, p1));
  }
}

// A tree cleared and filled again answers as a fresh one, whether its
// first bases went to the grid and its second to the tree or the other way
// round (a run keeps the tree of the one before).
TEST(SourceTree, ClearedTreeAnswersAsAFreshOne) {
  auto ring = [](double len, int n, double r0) {
    std::vector<std::unique_ptr<BaseSegment<double>>> bases;
    for (int i = 0; i < n; ++i) {
      const double a0 = len * i / r0, a1 = len * (i + 1) / r0;
      bases.push_back(std::make_unique<LineSegment<double>>(V3(r0 * std::cos(a0), r0 * std::sin(a0), 0),
                                                            V3(r0 * std::cos(a1), r0 * std::sin(a1), 0)));
    }
    return bases;
  };
  const auto longBases = ring(1.0, 40, 8), shortBases = ring(0.002, 300, 8.5);
  for (bool longFirst : {true, false}) {
    SCOPED_TRACE(longFirst);
    const auto& first = longFirst ? longBases : shortBases;
    const auto& second = longFirst ? shortBases : longBases;
    SourceTree<double> kept, fresh;
    for (const auto& b : first) kept.Add(b.get(), 0.5);
    kept.Build();
    kept.Clear();
    EXPECT_TRUE(kept.Empty());
    for (const auto& b : second) {
      kept.Add(b.get(), 0.5);
      fresh.Add(b.get(), 0.5);
    }
    kept.Build();
    fresh.Build();
    EXPECT_EQ(kept.Gridded(), fresh.Gridded());
    for (double y = -9.5; y <= 9.5; y += 0.23)
      for (double x = -9.5; x <= 9.5; x += 0.29) {
        const V3 p(x, y, 0), q(x + 0.05, y + 0.03, 0);
        ASSERT_EQ(kept.TooClose(p, 1e-9, 1.0), fresh.TooClose(p, 1e-9, 1.0)) << x << " " << y;
        ASSERT_EQ(kept.LineTooClose(p, q, 1e-9, 1.0), fresh.LineTooClose(p, q, 1e-9, 1.0)) << x << " " << y;
      }
    for (const auto& b : second) {
      V3 a0, a1, b0, b1;
      ASSERT_EQ(kept.LineEnds(b.get(), a0, a1), fresh.LineEnds(b.get(), b0, b1));
      EXPECT_EQ(a0, b0);
      EXPECT_EQ(a1, b1);
    }
    V3 a0, a1;
    EXPECT_FALSE(kept.LineEnds(first.front().get(), a0, a1));
  }
}

}  // namespace
