/*
 * Checks NurbsSurface across construction, its binary record, evaluation, knot and degree edits,
 * dragging, patches and logging. A typical test fills a Sheet with points, an index grid and
 * weights, builds a surface on those points with AllocGrid, and then reads the net or evaluates
 * points. Edits that should keep the shape are judged by comparing lattices from Sample before and
 * after; edits that should be refused are judged by IsEqual or by a net that stays empty. The net
 * refers to points by index and also holds weighted positions, so a test that moves points must
 * reload or refresh the surface before it compares. The point store is declared ahead of the
 * surfaces built on it and so outlives them.
 */
#include "geometry/surfaces/NurbsSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/streams/MemBlock.h"
#include "foundation/text/DebugLog.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/Remap.h"

namespace {

using V3 = Vec3<double>;
using Surf = NurbsSurface<double>;

// The tolerance bounds each component, not the distance between the points. With tol 0 the
// components must compare equal, and a component that is not a number fails at any tolerance.
void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// An R x C grid of new points of a wavy sheet and its index grid; with
// closeRows the last row names the points of the first (a ring in U).
template <class T>
struct Sheet {
  // Surfaces in the tests are built on this store, and the index grid below refers to positions in
  // it, so a Sheet has to stay alive as long as its surfaces.
  Points<T> pts;
  DynamicGrid<int> idx;
  DynamicGrid<double> w;

  // The generator is seeded with a fixed number, so a test sees the same sheet on every run, and
  // two sheets of the same size and seed can be matched point by point.
  Sheet(int R, int C, bool closeRows = false, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> h(-0.3, 0.3), wr(0.6, 1.8);
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, R, C);
    AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, R, C);
    for (int i = 0; i < R; ++i) {
      for (int j = 0; j < C; ++j) {
        // The weight is drawn before the test for the closing row, which then replaces it: the
        // last row must carry the weights of row 0 as well as its points, or the ring would not be
        // periodic.
        w.rows[i][j] = wr(rng);
        if (closeRows && i == R - 1) {
          idx.rows[i][j] = idx.rows[0][j];
          w.rows[i][j] = w.rows[0][j];
          continue;
        }
        // Dividing by R - 1 spaces the distinct rows evenly. With R = 5 the rows 0 to 3 stand at
        // 0, 90, 180 and 270 degrees, and row 4 would fall on 360, which is why it names the
        // points of row 0 instead.
        const double a = closeRows ? 2 * M_PI * i / (R - 1) : i;
        // On a ring the x and y radii are drawn separately, so each lies between 1.7 and 2.3 and
        // the ring is uneven, while z is exactly j. An open sheet is jittered by up to 0.3 in all
        // three coordinates.
        const Vec3<T> p = closeRows ? Vec3<T>(T((2 + h(rng)) * std::cos(a)), T((2 + h(rng)) * std::sin(a)), T(j))
                                    : Vec3<T>(T(i + h(rng)), T(j + h(rng)), T(h(rng)));
        idx.rows[i][j] = pts.AddNewPoint(p, R * C);
      }
    }
  }
};

// Gives n + 1 values with both ends included: Params(0, 1, 4) is 0, 0.25, 0.5, 0.75, 1.
// Multiplying before dividing makes the last value of a range from 0 to 1 exactly 1. n must be
// positive, since 0 would divide zero by zero.
std::vector<double> Params(double a, double b, int n) {
  std::vector<double> t;
  for (int k = 0; k <= n; ++k) t.push_back(a + (b - a) * k / n);
  return t;
}

// Points of s over its valid range on an n x n lattice.
std::vector<V3> Sample(const Surf& s, int n = 9) {
  // The lattice is laid over the surface's own knot range with U as the outer loop. Two surfaces
  // of equal range therefore give points at the same parameters in the same order, 100 of them for
  // the default n = 9.
  std::vector<V3> out;
  for (double u : Params(s.knotU.StartT(), s.knotU.EndT(), n)) {
    for (double v : Params(s.knotV.StartT(), s.knotV.EndT(), n)) {
      V3 p;
      s.CalcPnt(p, u, v);
      out.push_back(p);
    }
  }
  return out;
}

void ExpectSameSamples(const std::vector<V3>& a, const std::vector<V3>& b, double tol) {
  // A failed ASSERT leaves only this helper, not the calling test. It is needed here because the
  // loop below indexes b by the length of a.
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) ExpectNear(a[k], b[k], tol);
}

std::vector<double> Knots(const BKnot<double>& k) { return std::vector<double>(k.items, k.items + k.count); }

std::vector<std::uint8_t> Bytes(const MemBlock& m) {
  // The chain of blocks is flattened into one array, so two records compare equal by content even
  // where their data is split into blocks differently.
  std::vector<std::uint8_t> out;
  for (const Block* b = m.Head(); b; b = b->next) out.insert(out.end(), b->data, b->data + m.BytesIn(b));
  return out;
}

// ---------------------------------------------------------------- grids

TEST(NurbsSurface, AllocGridOfAClosedRingGivesPeriodicKnotsAndRepeatRows) {
  Sheet<double> g(5, 4, true);
  Surf s(g.pts);
  s.AllocGrid(g.idx);
  EXPECT_TRUE(s.closedU);
  EXPECT_FALSE(s.closedV);
  EXPECT_EQ(s.knotU.degree, 3);
  EXPECT_EQ(s.knotV.degree, 3);
  const std::vector<double> u = Knots(s.knotU);
  // Five grid rows whose last names the first leave four distinct rows. Degree 3 adds three repeat
  // rows, so the net has 7 rows and needs 7 + 3 + 1 = 11 knots, spaced 1/4 apart and running three
  // steps beyond 0 and 1 on either side.
  const std::vector<double> wantU = {-0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75};
  ASSERT_EQ(u.size(), wantU.size());
  for (size_t k = 0; k < u.size(); ++k) EXPECT_DOUBLE_EQ(u[k], wantU[k]);
  EXPECT_EQ(Knots(s.knotV), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  ASSERT_EQ(s.CountU(), 7);
  ASSERT_EQ(s.CountV(), 4);
  // Rows 4, 5 and 6 are the repeats of rows 0, 1 and 2. Their weights are 1 because no weight grid
  // was passed to AllocGrid.
  for (int i = 4; i < 7; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(s.PntLegacy(i, j), s.PntLegacy(i - 4, j));
      EXPECT_EQ(s.net.rows[i][j].pw.w, 1.0);
    }
  }
  // The ring closes: the ends of the range meet.
  V3 a, b;
  s.CalcPnt(a, 0, 0.3);
  s.CalcPnt(b, 1, 0.3);
  ExpectNear(a, b, 1e-12);
}

TEST(NurbsSurface, AllocGridOfTwoByTwoIsTheBilinearPatchOnTheGridPoints) {
  Sheet<double> g(2, 2);
  Surf s(g.pts);
  s.AllocGrid(g.idx, &g.w);
  // The default degree is one less than the number of control points, up to 3: two points give 1,
  // three give 2, four or more give 3.
  EXPECT_EQ(s.knotU.degree, 1);
  EXPECT_EQ(Knots(s.knotU), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(Knots(s.knotV), (std::vector<double>{0, 0, 1, 1}));
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      EXPECT_EQ(s.PntLegacy(i, j), g.idx.rows[i][j]);
      EXPECT_EQ(s.Weight(GP{i, j}), g.w.rows[i][j]);
      EXPECT_EQ(s.net.rows[i][j].uv.start, -1);
      // The indices double as parameters. At u and v of 0 or 1 a single basis function is 1 and
      // the others are 0, so the corner is met whatever the weights are.
      V3 c;
      s.CalcPnt(c, i, j);
      ExpectNear(c, g.pts.pnt[g.idx.rows[i][j]].pos, 1e-15);
    }
  }
  EXPECT_TRUE(s.box.isSet);
}

TEST(NurbsSurface, AllocGridRefusesGridsItCannotBuild) {
  struct Case {
    const char* name;
    int R, C;
    int badIndex;  // written into cell (0, 0) when not 0
  } cases[] = {{"one row", 1, 4, 0}, {"one column", 4, 1, 0}, {"no rows", 0, 3, 0}, {"index past the points", 3, 3, 99},
               {"negative index", 3, 3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The grid is allocated with at least one row and one column so that its storage exists, and
    // the row count is then lowered to the one under test. For "no rows" the grid owns one row but
    // declares none.
    Sheet<double> g(std::max(c.R, 1), std::max(c.C, 1));
    g.idx.nU = c.R;
    if (c.badIndex) g.idx.rows[0][0] = c.badIndex;
    Surf s(g.pts);
    s.AllocGrid(g.idx);
    // A refusal leaves neither net nor knots behind, so callers can recognise it by a zero count.
    EXPECT_EQ(s.CountU(), 0);
    EXPECT_EQ(s.knotU.count, 0);
  }
}

// ------------------------------------------------------------ the record

TEST(NurbsSurface, RecordRoundTripsAndTakesPositionsFromThePoints) {
  Sheet<double> g(5, 4, true);
  Surf s(g.pts);
  s.attr = 3;
  s.sketchColor = 9;
  s.AllocGrid(g.idx, &g.w);
  // Six UV entries are needed because the run set below starts at 4 and holds 2, which makes it
  // end exactly at the last entry.
  for (int k = 0; k < 6; ++k) g.pts.uv.Add(PntUv<double>{k % 2, Vec2<double>(k, 0)}, 6);
  s.net.rows[1][2].uv = Interval(4, 2);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(s.Export(w));
  // The points move between writing and reading: the net follows them.
  for (int k = 0; k < g.pts.pnt.count; ++k) g.pts.pnt[k].pos += V3(0, 0, 10);
  Surf r(g.pts);
  MemBlockR rd(m);
  ASSERT_TRUE(r.Import(rd, 2020.0));
  EXPECT_EQ(rd.Remaining(), 0u);
  EXPECT_EQ(r.attr, 3);
  EXPECT_EQ(r.sketchColor, 9);
  ASSERT_EQ(r.CountU(), s.CountU());
  ASSERT_EQ(r.CountV(), s.CountV());
  // The record has no field for the closed flags. The reader derives them from the knots: knots
  // that run on past the range mean a closed direction, repeated end knots an open one.
  EXPECT_TRUE(r.closedU);
  EXPECT_FALSE(r.closedV);
  EXPECT_TRUE(r.knotU.IsEqualKnot(s.knotU));
  EXPECT_TRUE(r.knotV.IsEqualKnot(s.knotV));
  for (int i = 0; i < r.CountU(); ++i) {
    for (int j = 0; j < r.CountV(); ++j) {
      const PntPw<double>& a = r.net.rows[i][j];
      const PntPw<double>& b = s.net.rows[i][j];
      EXPECT_EQ(a.pnt, b.pnt);
      EXPECT_EQ(a.pw.w, b.pw.w);
      EXPECT_EQ(a.uv.start, b.uv.start);
      EXPECT_EQ(a.uv.count, b.uv.count);
      // The state of a net entry is not part of the record, so it reads as -1 whatever it was when
      // written.
      EXPECT_EQ(a.state, -1);
      ExpectNear(a.CalcCp(), g.pts.pnt[a.pnt].pos, 1e-12);
    }
  }
  EXPECT_EQ(r.edgSegs.count, 4);
  // Written again it gives the same bytes.
  MemBlock m2;
  MemBlockW w2(m2);
  ASSERT_TRUE(r.Export(w2));
  EXPECT_EQ(Bytes(m), Bytes(m2));
}

// Writes a record field by field, so that single fields can be spoiled.
struct RecordWriter {
  // Members are built in the order of their declaration, and w is built on m, so m has to stand
  // first.
  MemBlock m;
  MemBlockW w{m};
  template <class X>
  RecordWriter& operator<<(X x) {
    // The type of x decides how many bytes are written, which is why callers cast integers to
    // std::int32_t and leave knots and weights as doubles.
    w.WriteNext(x);
    return *this;
  }
  // Writes degree, count and then the values. The count is taken from the list, so it always fits
  // the values that follow; what a case can spoil is how it fits the net and the degree.
  RecordWriter& Knots(int p, std::initializer_list<double> k) {
    *this << std::int32_t(p) << std::int32_t(k.size());
    for (double x : k) *this << x;
    return *this;
  }
};

// A 2 x 2 bilinear record over points 0..3 with the given point index,
// weight and UV run in its first entry and the given U knots.
void Bilinear(RecordWriter& r, std::int32_t nu, std::int32_t nv, std::int32_t p0, double w0, int pU,
              std::initializer_list<double> ku, Interval uv0 = Interval()) {
  r << std::int32_t(1) << std::int32_t(2) << nu << nv;
  // With a negative count the product is not positive, so the loop writes no entries and the knots
  // follow the header directly.
  for (int k = 0; k < nu * nv; ++k)
    r << (k == 0 ? p0 : std::int32_t(k % 4)) << (k == 0 ? w0 : 1.0) << std::int32_t(k == 0 ? uv0.start : -1)
      << std::int32_t(k == 0 ? uv0.count : 0);
  r.Knots(pU, ku).Knots(1, {0, 0, 1, 1});
}

TEST(NurbsSurface, ReaderRefusesRecordsItCannotEvaluate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each refused case spoils one thing and keeps the rest consistent. Two control points need 2 +
  // p + 1 knots, so the cases of degree 0 and 4 bring 3 and 7 knots and fail for their degree
  // alone, while 3 or 5 knots at degree 1 fail for their number. The run (1, 0x7fffffff) has an
  // end that wraps to a negative number in 32 bits, so a plain sum compared with the entry count
  // would let it through.
  struct Case {
    const char* name;
    std::int32_t nu, nv, p0;
    double w0;
    int pU;
    std::initializer_list<double> ku;
    bool ok;
    Interval uv0 = Interval();
  } cases[] = {
      {"valid", 2, 2, 0, 1.0, 1, {0, 0, 1, 1}, true},
      {"point index past the points", 2, 2, 4, 1.0, 1, {0, 0, 1, 1}, false},
      {"negative point index", 2, 2, -1, 1.0, 1, {0, 0, 1, 1}, false},
      // A weight that is not positive and finite reads as 1, as in a NURBS
      // segment: the surface keeps its geometry.
      {"zero weight", 2, 2, 0, 0.0, 1, {0, 0, 1, 1}, true},
      {"negative weight", 2, 2, 0, -1.0, 1, {0, 0, 1, 1}, true},
      {"weight not a number", 2, 2, 0, nan, 1, {0, 0, 1, 1}, true},
      {"infinite weight", 2, 2, 0, inf, 1, {0, 0, 1, 1}, true},
      {"subnormal weight", 2, 2, 0, 1e-310, 1, {0, 0, 1, 1}, true},
      // UV runs must lie inside the UV entries (there are two).
      {"UV run inside", 2, 2, 0, 1.0, 1, {0, 0, 1, 1}, true, Interval(0, 2)},
      {"UV run past the entries", 2, 2, 0, 1.0, 1, {0, 0, 1, 1}, false, Interval(1, 2)},
      {"UV run of negative count", 2, 2, 0, 1.0, 1, {0, 0, 1, 1}, false, Interval(0, -2)},
      {"UV run of negative start", 2, 2, 0, 1.0, 1, {0, 0, 1, 1}, false, Interval(-1, 1)},
      {"UV run whose end overflows", 2, 2, 0, 1.0, 1, {0, 0, 1, 1}, false, Interval(1, 0x7fffffff)},
      {"end knot repeated past p + 1", 2, 2, 0, 1.0, 1, {0, 0, 0, 1}, false},
      {"too few knots", 2, 2, 0, 1.0, 1, {0, 0, 1}, false},
      {"too many knots", 2, 2, 0, 1.0, 1, {0, 0, 0.5, 1, 1}, false},
      {"degree 0", 2, 2, 0, 1.0, 0, {0, 1, 1}, false},
      {"degree 4", 2, 2, 0, 1.0, 4, {0, 0, 0, 0, 0, 1, 1}, false},
      {"knot not a number", 2, 2, 0, 1.0, 1, {0, nan, 1, 1}, false},
      {"decreasing knots", 2, 2, 0, 1.0, 1, {0, 1, 0, 1}, false},
      {"negative count", -1, 2, 0, 1.0, 1, {0, 0, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Points<double> pts;
    // The four points are the corners of the unit square: k = 0 to 3 gives (0, 0), (1, 0), (0, 1),
    // (1, 1).
    for (int k = 0; k < 4; ++k) pts.AddNewPoint(V3(k % 2, k / 2, 0), 4);
    pts.uv.Add(PntUv<double>{0, Vec2<double>(0, 0)}, 2);
    pts.uv.Add(PntUv<double>{1, Vec2<double>(1, 0)}, 2);
    RecordWriter r;
    Bilinear(r, c.nu, c.nv, c.p0, c.w0, c.pU, c.ku, c.uv0);
    Surf s(pts);
    // The record holds another value in this place, so finding 41 after a refusal shows that the
    // reader changes nothing until the whole record has been accepted.
    s.attr = 41;
    MemBlockR rd(r.m);
    const bool got = s.Import(rd, 2020.0);
    EXPECT_EQ(got, c.ok);
    if (!got) {
      EXPECT_EQ(s.attr, 41);
      EXPECT_EQ(s.CountU(), 0);
      EXPECT_EQ(s.CountV(), 0);
      continue;
    }
    // std::isnormal is false for zero, subnormals, infinities and values that are not numbers, and
    // the first condition drops negatives. So 1e-310 reads as 1 although it is greater than zero.
    const double w = c.w0 > 0 && std::isnormal(c.w0) ? c.w0 : 1.0;
    EXPECT_EQ(s.net.rows[0][0].pw.w, w);
    ExpectNear(s.net.rows[0][0].CalcCp(), pts.pnt[0].pos, 0);
    EXPECT_EQ(s.net.rows[0][0].uv.start, c.uv0.start);
    EXPECT_EQ(s.net.rows[0][0].uv.count, c.uv0.count);
  }
}

TEST(NurbsSurface, ReaderRefusesEveryShortRecordAndHugeCounts) {
  Sheet<double> g(4, 4);
  Surf s(g.pts);
  s.AllocGrid(g.idx, &g.w);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(s.Export(w));
  const std::vector<std::uint8_t> bytes = Bytes(m);
  // The record is cut at each length from 0 up to one byte short of complete, so a cut falls
  // inside each field as well as between fields. The surface must stay empty each time.
  for (size_t n = 0; n < bytes.size(); ++n) {
    MemBlock part;
    part.SetData(bytes.data(), n);
    Surf r(g.pts);
    MemBlockR rd(part);
    ASSERT_FALSE(r.Import(rd, 2020.0)) << n;
    EXPECT_EQ(r.CountU(), 0);
  }
  // Counts whose product needs more bytes than the record holds are refused
  // before anything is allocated.
  RecordWriter big;
  // The product is 2^60 entries. Computed in 32 bits it would be 0 and pass for an empty net, and
  // times 20 bytes per entry it exceeds even 64 bits, so the size check must not rely on a plain
  // multiplication.
  big << std::int32_t(1) << std::int32_t(2) << std::int32_t(1 << 30) << std::int32_t(1 << 30) << std::int32_t(0);
  Surf r(g.pts);
  MemBlockR rd(big.m);
  EXPECT_FALSE(r.Import(rd, 2020.0));
  // Rows without columns (or columns without rows) hold no entry: they read
  // as the empty net, allocating nothing, whatever bytes follow the record.
  for (const bool rows : {true, false}) {
    for (const std::int32_t tail : {0, 4}) {
      SCOPED_TRACE(testing::Message() << rows << " " << tail);
      RecordWriter empty;
      empty << std::int32_t(1) << std::int32_t(2) << std::int32_t(rows ? 0x7FFFFFFF : 0)
            << std::int32_t(rows ? 0 : 0x7FFFFFFF);
      // Four knots do not fit 0x7FFFFFFF rows, yet the record is accepted: with no entries in the
      // net, the number of knots is not held against the counts.
      empty.Knots(1, {0, 0, 1, 1}).Knots(1, {0, 0, 1, 1});
      for (int k = 0; k < tail; ++k) empty << std::int32_t(k);
      Surf e(g.pts);
      MemBlockR re(empty.m);
      EXPECT_TRUE(e.Import(re, 2020.0));
      // The reader must stop at the end of its own record and leave the 0 or 4 trailing integers,
      // 4 bytes each, to whoever reads next.
      EXPECT_EQ(re.Remaining(), std::uint64_t(4 * tail));
      EXPECT_EQ(e.CountU(), 0);
      EXPECT_EQ(e.CountV(), 0);
    }
  }
}

TEST(NurbsSurface, EmptyRecordReadsItsKnotsAndGivesTheInvertedBox) {
  Points<double> pts;
  RecordWriter r;
  r << std::int32_t(1) << std::int32_t(2) << std::int32_t(0) << std::int32_t(3);
  // The first vector repeats its end knots, so U is open. The second goes on to -1 and 2 outside
  // the range 0 to 1, so V is closed, although the net has no columns that could repeat.
  r.Knots(3, {0, 0, 0, 0, 1, 1, 1, 1}).Knots(3, {-1, 0, 0, 0, 1, 1, 1, 2});
  Surf s(pts);
  MemBlockR rd(r.m);
  ASSERT_TRUE(s.Import(rd, 2020.0));
  EXPECT_EQ(s.CountU(), 0);
  EXPECT_FALSE(s.closedU);
  EXPECT_TRUE(s.closedV);
  EXPECT_TRUE(s.box.isSet);
  // Minimum and maximum start at the opposite extremes, so the first point merged by comparison
  // would replace both.
  EXPECT_EQ(s.box.min.x, std::numeric_limits<double>::max());
  EXPECT_EQ(s.box.max.z, -std::numeric_limits<double>::max());
  // The outputs start with values other than zero, which shows that evaluating an empty net writes
  // zeros rather than leaving its arguments alone.
  V3 p(5, 5, 5);
  s.CalcPnt(p, 0.5, 0.5);
  ExpectNear(p, V3(), 0);
  BRay<double> du(V3(1, 1, 1), V3(1, 1, 1)), dv = du;
  EXPECT_TRUE(s.CalcDer(du, dv, 0.5, 0.5));
  ExpectNear(du.origin, V3(), 0);
  ExpectNear(du.dir, V3(), 0);
  ExpectNear(dv.dir, V3(), 0);
  // Rows without columns hold nothing: however many rows are stored, the
  // record is the empty net, and no row table is made.
  RecordWriter huge;
  huge << std::int32_t(1) << std::int32_t(2) << std::int32_t(1 << 30) << std::int32_t(0);
  huge.Knots(1, {0, 0, 1, 1}).Knots(1, {0, 0, 1, 1});
  Surf h(pts);
  MemBlockR hr(huge.m);
  EXPECT_TRUE(h.Import(hr, 2020.0));
  EXPECT_EQ(h.CountU(), 0);
  EXPECT_EQ(h.CountV(), 0);
}

// ------------------------------------------------------------ evaluation

// A rational quarter cylinder of radius 2: quadratic arc along U (weights
// 1, 1/sqrt 2, 1), straight along V from z = 0 to z = 3.
struct QuarterCylinder {
  // The surface is built on pts, so pts must be declared ahead of it.
  Points<double> pts;
  Surf s{pts};
  QuarterCylinder() {
    DynamicGrid<int> idx;
    DynamicGrid<double> w;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 2);
    AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, 3, 2);
    const V3 arc[3] = {V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 2; ++j) {
        idx.rows[i][j] = pts.AddNewPoint(arc[i] + V3(0, 0, 3.0 * j), 6);
        // The middle weight bends the parabola into a circle. At u = 0.5 both x and y are (0.25 *
        // 2 + 0.5 * 0.7071 * 2) / (0.25 + 0.5 * 0.7071 + 0.25) = 1.2071 / 0.8536 = 1.4142, which
        // is at distance 2 from the axis.
        w.rows[i][j] = i == 1 ? std::sqrt(0.5) : 1.0;
      }
    }
    s.AllocGrid(idx, &w);
  }
};

TEST(NurbsSurface, RationalQuarterCylinderLiesOnTheCylinder) {
  QuarterCylinder c;
  ASSERT_EQ(c.s.knotU.degree, 2);
  ASSERT_EQ(c.s.knotV.degree, 1);
  for (double u : Params(0, 1, 40)) {
    for (double v : Params(0, 1, 6)) {
      V3 p;
      c.s.CalcPnt(p, u, v);
      EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-12);
      EXPECT_NEAR(p.z, 3 * v, 1e-12);
      BRay<double> du, dv;
      ASSERT_TRUE(c.s.CalcDer(du, dv, u, v));
      ExpectNear(du.origin, p, 1e-12);
      // Su is tangent to the circle, Sv runs along the axis.
      EXPECT_NEAR(du.dir.x * p.x + du.dir.y * p.y, 0, 1e-11);
      EXPECT_NEAR(du.dir.z, 0, 1e-12);
      // Both columns carry the same weights, so the point moves evenly in v, and a unit of v
      // covers the full height of 3.
      ExpectNear(dv.dir, V3(0, 0, 3), 1e-11);
      BRay<double> n;
      ASSERT_TRUE(c.s.CalcRayNorm(n, u, v));
      // Sv x Su points towards the axis here: (0, 0, 3) x (-y, x, 0) is -(x, y).
      ExpectNear(n.dir, V3(-p.x / 2, -p.y / 2, 0), 1e-11);
    }
  }
}

TEST(NurbsSurface, NormalRunsAlongSvCrossSu) {
  // A flat patch with U along x and V along y: Sv x Su = y x x = -z.
  Points<double> pts;
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) idx.rows[i][j] = pts.AddNewPoint(V3(i, j, 0), 9);
  Surf s(pts);
  s.AllocGrid(idx);
  BRay<double> n;
  ASSERT_TRUE(s.CalcRayNorm(n, 0.4, 0.6));
  ExpectNear(n.dir, V3(0, 0, -1), 1e-14);
  // Control points at 0, 1 and 2 on a single quadratic span give x = 2u and y = 2v, hence 0.8 and
  // 1.2.
  ExpectNear(n.origin, V3(0.8, 1.2, 0), 1e-14);
}

TEST(NurbsSurface, DerivativesMatchDifferencesOnAWeightedClosedSurface) {
  Sheet<double> g(6, 5, true);
  Surf s(g.pts);
  s.AllocGrid(g.idx, &g.w);
  // Central differences err by about h squared plus rounding divided by h, so this step keeps both
  // far below the tolerance of 1e-5. At u = 0 the backward sample lies at -1e-6, so evaluation has
  // to continue smoothly just outside the range.
  const double h = 1e-6;
  for (double u : {0.0, 0.13, 0.5, 0.77, 0.99}) {
    for (double v : {0.02, 0.4, 0.95}) {
      SCOPED_TRACE(testing::Message() << "u " << u << " v " << v);
      BRay<double> du, dv, duu, dvv;
      s.CalcDer(du, dv, u, v);
      V3 a, b;
      s.CalcPnt(a, u + h, v);
      s.CalcPnt(b, u - h, v);
      ExpectNear(du.dir, (a - b) / (2 * h), 1e-5);
      s.CalcPnt(a, u, v + h);
      s.CalcPnt(b, u, v - h);
      ExpectNear(dv.dir, (a - b) / (2 * h), 1e-5);
      // The false answer does not mean that nothing was computed: the second derivative is filled
      // in and compared below.
      EXPECT_FALSE(s.CalcAcc(duu, dvv, u, v));
      BRay<double> du2, dv2;
      s.CalcDer(du2, dv2, u + h, v);
      // du is reused here for the derivative at u - h. The checks of the first derivative must
      // therefore stay above this line.
      s.CalcDer(du, dv, u - h, v);
      ExpectNear(duu.dir, (du2.dir - du.dir) / (2 * h), 1e-3);
      V3 at;
      s.CalcPnt(at, u, v);
      ExpectNear(duu.origin, at, 1e-12);
    }
  }
}

TEST(NurbsSurface, OutsideTheRangeTheEndSpansAreExtrapolated) {
  // Unit weights: each span is a polynomial of degree 3 in u, so four
  // samples inside the first (last) span determine the point beyond it.
  Sheet<double> g(7, 4);
  Surf s(g.pts);
  s.AllocGrid(g.idx);
  // Eleven knots for seven control points of degree 3 make four spans of 1/4, which is where the
  // first and last span in the cases come from.
  ASSERT_EQ(s.knotU.count, 11);
  const double v = 0.37;
  struct Case {
    double a, b, t;  // the span [a, b] and the point outside it
  } cases[] = {{0, 0.25, -0.2}, {0.75, 1, 1.3}};
  for (const Case& c : cases) {
    double x[4];
    V3 y[4];
    for (int k = 0; k < 4; ++k) {
      // The samples stay strictly inside the span. For [0, 0.25] they are 0.025, 0.0875, 0.15 and
      // 0.2125, so none lies on a knot where the neighbouring polynomial could be picked.
      x[k] = c.a + (c.b - c.a) * (0.1 + 0.25 * k);
      s.CalcPnt(y[k], x[k], v);
    }
    V3 want;
    for (int k = 0; k < 4; ++k) {
      // l is the Lagrange weight of sample k at c.t: it is 1 at x[k] and 0 at the other three
      // samples, so the weighted sum is the one cubic through all four.
      double l = 1;
      for (int m = 0; m < 4; ++m)
        if (m != k) l *= (c.t - x[m]) / (x[k] - x[m]);
      want += y[k] * l;
    }
    V3 got, edge;
    s.CalcPnt(got, c.t, v);
    ExpectNear(got, want, 1e-9);
    s.CalcPnt(edge, c.t < 0 ? 0 : 1, v);
    // The point must also differ from the one at the range end; an evaluation that clamped the
    // parameter would land on that end point.
    EXPECT_GT((got - edge).Len(), 1e-3);
  }
}

TEST(NurbsSurface, FloatRecordIsTheDoubleRecord) {
  // A float surface writes the double surface's record: its weights and
  // knots (thirds, which float only approximates) as 64-bit values, read by
  // the double reader and written back byte for byte.
  Sheet<double> gd(4, 3);
  Sheet<float> gf(4, 3);
  // Positions are copied from the float sheet, because the record stores point indices and not
  // positions. A float widens to double without loss.
  for (int k = 0; k < gd.pts.pnt.count; ++k) {
    const Vec3<float> p = gf.pts.pnt[k].pos;
    gd.pts.pnt[k].pos = V3(p.x, p.y, p.z);
  }
  NurbsSurface<float> f(gf.pts);
  f.AllocGrid(gf.idx, &gf.w);
  // Degree 1 over four rows replaces the cubic knots by 0, 0, 1/3, 2/3, 1, 1, which puts values
  // into the record that float has to round.
  f.knotU.AllocDefKnot(1, false, 4);
  ASSERT_EQ(f.knotU[2], float(1.0 / 3));
  MemBlock mf;
  MemBlockW w(mf);
  ASSERT_TRUE(f.Export(w));
  // 8 bytes for attribute and colour, 8 for the two counts, then 12 entries of 20 bytes: index 4,
  // weight 8, UV run 8. Each knot vector takes 4 for the degree, 4 for the count and 8 per knot.
  // With six knots in both directions that is 16 + 240 + 56 + 56 = 368.
  EXPECT_EQ(mf.GetSize(), 8u + 8 + 12 * 20 + (8 + 8 * 6) + (8 + 8 * std::size_t(f.knotV.count)));
  Surf d(gd.pts);
  MemBlockR rd(mf);
  ASSERT_TRUE(d.Import(rd, 2020.0));
  // The double surface holds the rounded float value, not the nearest double to 1/3. That is why
  // writing it again gives the same bytes and reading it back into float loses nothing.
  EXPECT_EQ(d.knotU[2], double(f.knotU[2]));
  EXPECT_EQ(d.net.rows[1][1].pw.w, double(f.net.rows[1][1].pw.w));
  MemBlock md;
  MemBlockW wd(md);
  ASSERT_TRUE(d.Export(wd));
  EXPECT_EQ(Bytes(md), Bytes(mf));
  NurbsSurface<float> back(gf.pts);
  MemBlockR rf(md);
  ASSERT_TRUE(back.Import(rf, 2020.0));
  EXPECT_TRUE(back.knotU.IsEqualKnot(f.knotU));
  EXPECT_TRUE(back.knotV.IsEqualKnot(f.knotV));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(back.net.rows[i][j].pw.w, f.net.rows[i][j].pw.w);
}

TEST(NurbsSurface, WangSumAgreesAcrossScalarsAndSeesRowOrder) {
  Sheet<double> gd(4, 3);
  Sheet<float> gf(4, 3);
  Surf d(gd.pts);
  NurbsSurface<float> f(gf.pts);
  // Positions exact in float, so both nets agree at single precision.
  for (int k = 0; k < gd.pts.pnt.count; ++k) {
    const Vec3<float> p = gf.pts.pnt[k].pos;
    gd.pts.pnt[k].pos = V3(p.x, p.y, p.z);
  }
  // No weights are passed, so they are 1 in both nets; drawn weights would be rounded in one net
  // and not in the other.
  d.AllocGrid(gd.idx);
  f.AllocGrid(gf.idx);
  std::uint32_t hd = 0, hf = 0;
  d.WangSumF32(hd);
  f.WangSumF32(hf);
  EXPECT_EQ(hd, hf);
  // Swapping two whole rows keeps the same set of entries and changes only their order, so a plain
  // sum over the entries would not notice it.
  for (int j = 0; j < d.CountV(); ++j) {
    const PntPw<double> first = d.net.rows[0][j];
    d.net.rows[0][j] = d.net.rows[1][j];
    d.net.rows[1][j] = first;
  }
  std::uint32_t swapped = 0;
  d.WangSumF32(swapped);
  EXPECT_NE(swapped, hd);
}

// ---------------------------------------------------- knots and degrees

TEST(NurbsSurface, KnotAndDegreeChangesLeaveTheSurfaceWhereItWas) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed in U" : "open");
    Sheet<double> g(6, 4, closed);
    Surf s(g.pts);
    s.AllocGrid(g.idx, &g.w);
    // A quadratic V direction, so that elevation has room.
    std::unique_ptr<Surf> q(static_cast<Surf*>(s.CloneDegElevateV(3)));
    const std::vector<V3> ref = Sample(s);

    DynamicArray<double> us, vs;
    us.Add(0.1, 2);
    us.Add(0.55, 2);
    vs.Add(0.3, 1);
    // The clone comes back as a pointer to the base class that the caller must delete, so it goes
    // straight into a unique_ptr. The cast holds because a NurbsSurface clones into a
    // NurbsSurface.
    std::unique_ptr<Surf> ins(static_cast<Surf*>(s.CloneInsertKnot(&us, &vs)));
    // Each inserted knot adds one row or column of control points, in a closed direction too.
    EXPECT_EQ(ins->CountU(), s.CountU() + 2);
    EXPECT_EQ(ins->CountV(), s.CountV() + 1);
    EXPECT_EQ(ins->closedU, closed);
    ExpectSameSamples(Sample(*ins), ref, 1e-12);

    // Removing what was inserted gives the net back.
    DynamicArray<int> rem;
    // Exact comparison works because inserted knots are stored as given. The indices refer to the
    // vector of ins as it stands before any removal.
    for (int k = 0; k < ins->knotU.count; ++k)
      if (ins->knotU.items[k] == 0.1 || ins->knotU.items[k] == 0.55) rem.Add(k, 2);
    ASSERT_EQ(rem.count, 2);
    // This edge selects the U direction: the rows go back to their old number while the column
    // added by the V knot 0.3 stays.
    EdgTopo e0{0, 0, 0};
    std::unique_ptr<Surf> back(static_cast<Surf*>(ins->CloneRemoveKnot(e0, rem)));
    EXPECT_EQ(back->CountU(), s.CountU());
    EXPECT_EQ(back->CountV(), s.CountV() + 1);
    ExpectSameSamples(Sample(*back), ref, 1e-10);

    BKnot<double> x = s.knotU;
    std::unique_ptr<Surf> target(static_cast<Surf*>(s.CloneInsertKnot(&us, nullptr)));
    Surf r(g.pts);
    r.Copy(s);
    // RefineU adds the knots that the target has and this surface lacks, so the vectors are equal
    // afterwards and the points stay in place.
    r.RefineU(target->knotU);
    EXPECT_TRUE(r.knotU.IsEqualKnot(target->knotU));
    ExpectSameSamples(Sample(r), ref, 1e-12);
    // A closed direction stays periodic: its repeat rows still repeat.
    for (int k = 0; closed && k < 3; ++k)
      for (int j = 0; j < r.CountV(); ++j)
        EXPECT_EQ(r.net.rows[r.CountU() - 3 + k][j].pw, r.net.rows[k][j].pw);

    // Three points per direction give degree 2, the highest that can still be raised, since
    // degrees stop at 3.
    Sheet<double> g3(3, 3, false);
    Surf sq(g3.pts);
    sq.AllocGrid(g3.idx, &g3.w);
    const std::vector<V3> refQ = Sample(sq);
    std::unique_ptr<Surf> up(static_cast<Surf*>(sq.CloneDegElevateU(3)));
    EXPECT_EQ(up->knotU.degree, 3);
    EXPECT_EQ(up->knotV.degree, 2);
    ExpectSameSamples(Sample(*up), refQ, 1e-12);
    // Refining towards a cubic vector raises the degree first.
    Surf rq(g3.pts);
    rq.Copy(sq);
    rq.RefineU(up->knotU);
    EXPECT_EQ(rq.knotU.degree, 3);
    ExpectSameSamples(Sample(rq), refQ, 1e-12);
    (void)x;
  }
}

TEST(NurbsSurface, EditsThatCannotApplyChangeNothing) {
  Sheet<double> g(5, 4);
  Surf s(g.pts);
  s.AllocGrid(g.idx, &g.w);
  const std::vector<V3> ref = Sample(s);
  struct Clone {
    const char* name;
    std::unique_ptr<GridSurface<double>> c;
  } clones[] = {
      {"elevate to the same degree", std::unique_ptr<GridSurface<double>>(s.CloneDegElevateU(3))},
      {"elevate past 3", std::unique_ptr<GridSurface<double>>(s.CloneDegElevateV(4))},
      {"insert nothing", std::unique_ptr<GridSurface<double>>(s.CloneInsertKnot(nullptr, nullptr))},
  };
  for (Clone& c : clones) {
    SCOPED_TRACE(c.name);
    Surf& r = static_cast<Surf&>(*c.c);
    EXPECT_TRUE(r.IsEqual(s));
  }
  // End knots and indices outside the vector cannot be removed.
  DynamicArray<int> bad;
  // Indices 0 and 3 belong to the four equal knots at the start, and -3, 9 and 40 lie outside the
  // vector in either direction. Removing an end knot would change the range, so such an index is
  // passed over.
  for (int k : {-3, 0, 3, 8, 9, 40}) bad.Add(k, 6);
  std::unique_ptr<Surf> r(static_cast<Surf*>(s.CloneRemoveKnot(EdgTopo{0, 0, 1}, bad)));
  EXPECT_TRUE(r->IsEqual(s));
  // A vector of another range is not a refinement of this one.
  BKnot<double> other = s.knotU;
  // The vector keeps its number of knots and their pattern, so only its range of 0 to 2 tells it
  // apart from the surface's own vector.
  other.ScaleParamRange(0, 2, false);
  Surf t(g.pts);
  t.Copy(s);
  t.RefineU(other);
  EXPECT_TRUE(t.IsEqual(s));
}

TEST(NurbsSurface, ShiftClosedMovesTheSeamAndKeepsTheSurface) {
  Sheet<double> g(7, 4, true);
  Surf s(g.pts);
  s.AllocGrid(g.idx, &g.w);
  const double period = s.knotU.EndT() - s.knotU.StartT();
  // The ring has six distinct rows, so 6 is one full turn, 13 is two turns and one step, and -1
  // turns backwards. Steps outside 0 to 5 must work like their remainder.
  for (int shift : {1, 2, -1, 6, 13}) {
    SCOPED_TRACE(shift);
    Surf r(g.pts);
    r.Copy(s);
    r.ShiftClosedU(shift);
    // Nine rows less the three repeats leave n = 6, so after the shift rows 6 to 8 must again name
    // the points of rows 0 to 2.
    const int n = r.CountU() - r.knotU.degree;
    for (int k = 0; k < r.knotU.degree; ++k)
      for (int j = 0; j < r.CountV(); ++j) EXPECT_EQ(r.PntLegacy(n + k, j), r.PntLegacy(k, j));
    // The same sheet: every point of the shifted surface lies on the old one
    // at the parameter one period back where it runs past the old end.
    for (double u : Params(r.knotU.StartT(), r.knotU.EndT(), 12)) {
      for (double v : {0.0, 0.5, 1.0}) {
        // The parameter is brought into the old range by whole periods. The period is 1 here, so u
        // = 1.1 on the shifted surface is looked up at 0.1 on the original.
        double t = u;
        while (t > s.knotU.EndT()) t -= period;
        while (t < s.knotU.StartT()) t += period;
        V3 a, b;
        r.CalcPnt(a, u, v);
        s.CalcPnt(b, t, v);
        ExpectNear(a, b, 1e-12);
      }
    }
  }
  // An open direction does not turn.
  Surf o(g.pts);
  o.Copy(s);
  o.ShiftClosedV(1);
  EXPECT_TRUE(o.IsEqual(s));
}

// --------------------------------------------------------------- flipping

TEST(NurbsSurface, FlipNormalTransposesAndSwapsTheClosedDirection) {
  Sheet<double> g(5, 4, true);
  Surf s(g.pts);
  s.AllocGrid(g.idx, &g.w);
  s.AllocEdg();
  Surf f(g.pts);
  f.Copy(s);
  f.FlipNormal();
  EXPECT_FALSE(f.closedU);
  EXPECT_TRUE(f.closedV);
  EXPECT_EQ(f.CountU(), s.CountV());
  EXPECT_EQ(f.CountV(), s.CountU());
  // The flipped surface holds no edge segments, so code that needs them has to call AllocEdg
  // again.
  EXPECT_EQ(f.edgSegs.count, 0);
  for (double u : {0.1, 0.6}) {
    for (double v : {0.2, 0.9}) {
      V3 a, b;
      s.CalcPnt(a, u, v);
      // Rows and columns are exchanged, so the point at (u, v) is found at (v, u). The normal is
      // Sv x Su, and exchanging the two factors reverses its sign.
      f.CalcPnt(b, v, u);
      ExpectNear(a, b, 1e-13);
      BRay<double> na, nb;
      ASSERT_TRUE(s.CalcRayNorm(na, u, v));
      ASSERT_TRUE(f.CalcRayNorm(nb, v, u));
      ExpectNear(na.dir, -nb.dir, 1e-12);
    }
  }
  ObjectGrid<SObject<GridSurface<double>>> grid;
  AllocObjGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, 1, 2);
  // Only the first of the two cells gets a surface, so the grid form of FlipNormal also has to
  // cope with a cell that was never filled.
  grid.rows[0][0] = static_cast<Surf*>(s.Clone(g.pts));
  Surf::FlipNormal(grid);
  EXPECT_TRUE(static_cast<Surf&>(*grid.rows[0][0]).closedV);
  grid.rows[0][0].ResetObj();
}

// ----------------------------------------------------- segments and edges

TEST(NurbsSurface, RuledSurfaceBetweenTwoSegments) {
  Points<double> pts;
  DynamicArray<int> ia, ib;
  DynamicArray<double> w;
  for (int k = 0; k < 4; ++k) {
    ia.Add(pts.AddNewPoint(V3(k, 0, k % 2), 8), 4);
    ib.Add(pts.AddNewPoint(V3(k, 2, 0), 8), 4);
  }
  const NurbsSegment<double> a(pts, ia, w, 3, false), b(pts, ib, w, 3, false);
  Surf s(pts);
  // The first segment becomes row 0 and the second row 1, and V takes over the knots of the first.
  // Evaluating at u = 0 therefore gives a itself. Alloc2SegU builds the same sheet with rows and
  // columns exchanged.
  s.Alloc2SegV(a, b);
  ASSERT_EQ(s.CountU(), 2);
  ASSERT_EQ(s.CountV(), 4);
  EXPECT_EQ(Knots(s.knotU), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_TRUE(s.knotV.IsEqualKnot(a.knot));
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(s.PntLegacy(0, j), ia[j]);
    EXPECT_EQ(s.PntLegacy(1, j), ib[j]);
  }
  for (double t : {0.0, 0.3, 1.0}) {
    V3 p, q;
    s.CalcPnt(p, 0, t);
    a.CalcPnt(q, t);
    ExpectNear(p, q, 1e-14);
  }
  Surf u(pts);
  u.Alloc2SegU(a, b);
  EXPECT_EQ(u.CountU(), 4);
  EXPECT_EQ(u.CountV(), 2);
  // A second segment short of points builds nothing.
  DynamicArray<int> ic;
  // Three points cannot be paired with the four of a, and the surface stays empty rather than
  // being ruled over part of the length.
  for (int k = 0; k < 3; ++k) ic.Add(ib[k], 3);
  const NurbsSegment<double> c(pts, ic, w, 2, false);
  Surf n(pts);
  n.Alloc2SegV(a, c);
  EXPECT_EQ(n.CountU(), 0);
}

TEST(NurbsSurface, MergeEdgTakesTheSegmentsPointsAlongTheEdge) {
  Sheet<double> g(4, 3);
  DynamicArray<int> idx;
  DynamicArray<double> w;
  for (int k = 0; k < 3; ++k) idx.Add(g.pts.AddNewPoint(V3(9, k, 1), 3), 3);
  const NurbsSegment<double> seg(g.pts, idx, w, 2, false);
  Surf s(g.pts);
  s.AllocGrid(g.idx);
  s.MergeEdg(1, seg);
  // Edge 1 is the last row and runs along V, so its three points match the segment's three. The
  // net takes over the point indices, not just the positions.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(s.PntLegacy(3, k), idx[k]);
  // Edge 0 has 4 points, the segment 3: nothing changes.
  Surf t(g.pts);
  t.Copy(s);
  t.MergeEdg(0, seg);
  // An edge number outside 0 to 3 is ignored in the same way as a wrong number of points.
  t.MergeEdg(7, seg);
  EXPECT_TRUE(t.IsEqual(s));
  // On a ring the odd edges are the seam.
  Sheet<double> r(5, 3, true);
  Surf ring(r.pts);
  ring.AllocGrid(r.idx);
  Surf ring2(r.pts);
  ring2.Copy(ring);
  // The segment has as many points as the ring has columns, so it is the seam that causes the
  // refusal. Changing row 0 alone would part it from its repeat row.
  ring2.MergeEdg(3, seg);
  EXPECT_TRUE(ring2.IsEqual(ring));
}

// ------------------------------------------------------------------ drags

TEST(NurbsSurface, DragCPMovesPointsItMayMove) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The point's state decides. A new point moves and stays new, an input point moves and becomes
  // moved, and points in the host or moved state do not move. One component that is not a number
  // rejects the whole target, so no coordinate is written.
  struct Case {
    std::int32_t state;
    e_PAxis axis;
    V3 target;
    bool moves;
    std::int32_t after;
    V3 want;
  } cases[] = {
      {PntStateNew, e_PAxis(-1), V3(5, 6, 7), true, PntStateNew, V3(5, 6, 7)},
      {PntStateInput, e_PAxis(-1), V3(5, 6, 7), true, PntStateMoved, V3(5, 6, 7)},
      {PntStateNew, e_PAxis(0), V3(5, 6, 7), true, PntStateNew, V3(0, 6, 7)},  // view 0: components z and y
      {PntStateHost, e_PAxis(-1), V3(5, 6, 7), false, PntStateHost, V3(0, 0, 0)},
      {PntStateMoved, e_PAxis(-1), V3(5, 6, 7), false, PntStateMoved, V3(0, 0, 0)},
      {PntStateNew, e_PAxis(-1), V3(5, nan, 7), false, PntStateNew, V3(0, 0, 0)},
  };
  for (const Case& c : cases) {
    Points<double> pts;
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
    for (int k = 0; k < 4; ++k) idx.rows[k / 2][k % 2] = pts.AddNewPoint(V3(0, 0, 0) * k, 4);
    DynamicGrid<double> w;
    AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, 2, 2);
    // A weight of 2 makes the stored homogeneous position differ from the real one. A drag that
    // wrote the target without multiplying by the weight, or reset the weight, would show up in
    // the checks below.
    w.Set(2.0);
    Surf s(pts);
    s.AllocGrid(idx, &w);
    const int p = s.PntLegacy(0, 0);
    pts.pnt[p].state = c.state;
    EXPECT_EQ(s.DragCP(pts, GP{0, 0}, c.target, c.axis), c.moves);
    EXPECT_EQ(pts.pnt[p].state, c.after);
    ExpectNear(pts.pnt[p].pos, c.want, 0);
    // The drag must update both the point store and the net's own copy, since evaluation reads the
    // net.
    ExpectNear(s.net.rows[0][0].CalcCp(), c.want, 1e-15);
    EXPECT_EQ(s.Weight(GP{0, 0}), 2.0);
  }
}

TEST(NurbsSurface, DragFootPntPutsABilinearPatchOnTheTarget) {
  Sheet<double> g(2, 2);
  Surf s(g.pts);
  s.AllocGrid(g.idx);
  DynamicArray<GP> moved;
  const V3 target(0.3, 0.4, 2.0);
  // At (0.3, 0.8) the four corners have basis values 0.7 * 0.2 = 0.14, 0.7 * 0.8 = 0.56, 0.3 * 0.2
  // = 0.06 and 0.3 * 0.8 = 0.24. None is zero, so all four points take part and are reported in
  // moved.
  s.DragFootPnt(moved, target, 0.3, 0.8, false, false);
  V3 p;
  s.CalcPnt(p, 0.3, 0.8);
  ExpectNear(p, target, 1e-12);
  ASSERT_EQ(moved.count, 4);
  // A target that is not a point moves nothing.
  Surf before(g.pts);
  before.Copy(s);
  s.DragFootPnt(moved, V3(std::numeric_limits<double>::quiet_NaN(), 0, 0), 0.3, 0.8, false, false);
  EXPECT_TRUE(s.IsEqual(before));
  // A refused drag leaves the list as it was, so the four entries of the first drag are still
  // there.
  EXPECT_EQ(moved.count, 4);
}

TEST(NurbsSurface, DragFootPntWithSingleFlagsMovesOnePointByAllFourShares) {
  Sheet<double> g(5, 5);
  Surf s(g.pts);
  s.AllocGrid(g.idx, &g.w);
  Surf before(g.pts);
  before.Copy(s);
  DynamicArray<GP> moved;
  s.DragFootPnt(moved, V3(1, 2, 3), 0.5, 0.5, true, true);
  // With both flags set the list still gets four entries, one per share, but they name the same
  // control point. A caller must not take its length for the number of points moved.
  ASSERT_EQ(moved.count, 4);
  int changed = 0;
  for (int i = 0; i < s.CountU(); ++i) {
    for (int j = 0; j < s.CountV(); ++j) {
      if ((s.net.rows[i][j].CalcCp() - before.net.rows[i][j].CalcCp()).Len() > 0) {
        ++changed;
        EXPECT_EQ(moved[0].u, i);
        EXPECT_EQ(moved[0].v, j);
      }
    }
  }
  EXPECT_EQ(changed, 1);
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(moved[k].u, moved[0].u);
    EXPECT_EQ(moved[k].v, moved[0].v);
  }
}

TEST(NurbsSurface, ReposFPOnTheSurfaceChangesNothing) {
  Sheet<double> g(4, 4);
  Surf s(g.pts);
  s.AllocGrid(g.idx, &g.w);
  Surf before(g.pts);
  before.Copy(s);
  SurFoot<double, V3> foot;
  foot.uv = Vec2<double>(0.4, 0.7);
  s.CalcPnt(foot.pos, 0.4, 0.7);
  // Exact zero can be expected because foot.pos was computed by the same evaluation at the same
  // parameters. The value returned is the distance between the foot position and the surface at
  // foot.uv, measured before the surface is moved.
  EXPECT_EQ(s.ReposFP(foot), 0.0);
  EXPECT_TRUE(s.IsEqual(before));
  foot.pos += V3(0, 0, 0.5);
  EXPECT_NEAR(s.ReposFP(foot), 0.5, 1e-12);
  EXPECT_FALSE(s.IsEqual(before));
}

// ------------------------------------------------------------ the element

TEST(NurbsSurface, CloneAndAccessors) {
  Sheet<double> g(5, 4, true);
  Surf s(g.pts);
  s.AllocGrid(g.idx, &g.w);
  std::unique_ptr<Element<double>> c(s.Clone(g.pts));
  EXPECT_EQ(c->Type(), 7);
  EXPECT_EQ(c->Flag(), 0x80);
  EXPECT_EQ(c->SurfSNapMask(), 0x180);
  EXPECT_TRUE(c->IsEqual(s));
  Surf& r = static_cast<Surf&>(*c);
  // Changing a weight in the clone makes the two unequal, which shows that the net was copied and
  // that IsEqual compares weights.
  r.net.rows[2][1].ChangeWeight(3.0);
  EXPECT_FALSE(r.IsEqual(s));
  // A repeat row answers through its source.
  PntTopo pt = s.FreshPT();
  // The ring has four distinct rows, so row 5 repeats row 5 - 4 = 1. Comparing addresses proves
  // that the source entry itself is answered, not an equal copy of it.
  pt.u = 5;
  pt.v = 2;
  EXPECT_EQ(&s.TpPC(pt), &s.GridPC(1, 2));
  V3 cp;
  s.Cp(cp, GP{1, 2});
  ExpectNear(cp, g.pts.pnt[s.PntLegacy(1, 2)].pos, 0);
  // The box holds every control point.
  for (int i = 0; i < s.CountU(); ++i)
    for (int j = 0; j < s.CountV(); ++j) {
      const V3 p = s.net.rows[i][j].CalcCp();
      for (int k = 0; k < 3; ++k) {
        EXPECT_LE(s.box.min[k], p[k]);
        EXPECT_GE(s.box.max[k], p[k]);
      }
    }
}

TEST(NurbsSurface, RefreshNoPntGivesPointsAndRepeatRowsFollow) {
  Sheet<double> g(5, 3, true);
  Surf s(g.pts);
  s.AllocGrid(g.idx);
  std::unique_ptr<Surf> e(static_cast<Surf*>(s.CloneDegElevateV(3)));
  ASSERT_EQ(e->CountV(), 4);
  // Elevation computes new control points, which have no point yet.
  e->RefreshNoPnt(g.pts);
  for (int i = 0; i < e->CountU(); ++i) {
    for (int j = 0; j < e->CountV(); ++j) {
      const int p = e->PntLegacy(i, j);
      ASSERT_GE(p, 0);
      ASSERT_LT(p, g.pts.pnt.count);
    }
  }
  // Row 4 + k must name the same point as row k. If a repeat row were given points of its own,
  // moving one of them would tear the ring open.
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < e->CountV(); ++j) EXPECT_EQ(e->PntLegacy(4 + k, j), e->PntLegacy(k, j));
}

TEST(NurbsSurface, PositionsFollowThePointsAndRemapKeepsThem) {
  Sheet<double> g(4, 3, true);
  Surf s(g.pts);
  s.AllocGrid(g.idx, &g.w);
  for (int k = 0; k < g.pts.pnt.count; ++k) g.pts.pnt[k].pos *= 2.0;
  // The net keeps its own weighted positions, so scaling the points has no effect on the surface
  // until this call.
  s.RefreshP();
  DynamicArray<V3> cps;
  s.ExportCP(cps);
  ASSERT_EQ(cps.count, s.CountU() * s.CountV());
  for (int i = 0; i < s.CountU(); ++i) {
    for (int j = 0; j < s.CountV(); ++j) {
      ExpectNear(s.net.rows[i][j].CalcCp(), g.pts.pnt[s.PntLegacy(i, j)].pos, 1e-14);
      // The export runs row by row and includes the repeat rows, so entry (i, j) is at i *
      // CountV() + j.
      ExpectNear(cps[i * s.CountV() + j], g.pts.pnt[s.PntLegacy(i, j)].pos, 1e-14);
    }
  }
  const std::vector<V3> before = Sample(s);
  Points<double> dst;
  Remap<double> remap(dst, g.pts, 0);
  // Three distinct rows of three columns make 9 points in the new store. From here on the net's
  // indices refer to dst and no longer to g.pts.
  s.RemapPntLegacy(remap);
  // Only the distinct points move over; the repeat row still shares them.
  EXPECT_EQ(dst.pnt.count, s.TpCountU() * s.TpCountV());
  for (int i = 0; i < s.CountU(); ++i)
    for (int j = 0; j < s.CountV(); ++j) ExpectNear(dst.pnt[s.PntLegacy(i, j)].pos, s.net.rows[i][j].CalcCp(), 1e-14);
  // Zero tolerance: remapping changes indices only and leaves the stored positions and weights as
  // they are.
  ExpectSameSamples(Sample(s), before, 0);
}

TEST(NurbsSurface, EvaluationRunsOnSeveralThreadsAtOnce) {
  Sheet<double> g(8, 7, true);
  Surf s(g.pts);
  s.AllocGrid(g.idx, &g.w);
  const std::vector<V3> serial = Sample(s, 30);
  std::uint32_t hash = 0;
  s.WangSumF32(hash);
  // Both vectors get their full size before the threads start, so each thread writes to its own
  // element and nothing is reallocated under another thread.
  std::vector<std::vector<V3>> results(4);
  std::vector<std::uint32_t> hashes(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run; the
    // surface is shared by reference and only evaluated.
    threads.emplace_back([&, t] {
      for (int rep = 0; rep < 3; ++rep) {
        results[t] = Sample(s, 30);
        BRay<double> a, b;
        s.CalcDer(a, b, 0.3, 0.6);
        V3 c;
        s.Cp(c, GP{2, 3});
      }
      s.WangSumF32(hashes[t]);
    });
  }
  // The results may be read only after every thread has been joined. Zero tolerance then reveals
  // any scratch data that concurrent evaluations might share.
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; ++t) {
    ExpectSameSamples(results[t], serial, 0);
    EXPECT_EQ(hashes[t], hash);
  }
}

std::vector<std::string>& LogLines() {
  // The sink is a lambda without captures, which cannot reach a local of the test, so the lines
  // are kept in a function static. They outlast the test, hence the clear before logging.
  static std::vector<std::string> lines;
  return lines;
}

TEST(NurbsSurface, LogDumpsCountsNetAndKnots) {
  Sheet<double> g(2, 3);
  Surf s(g.pts);
  s.attr = 5;
  s.AllocGrid(g.idx);
  LogLines().clear();
  const DebugLogSink old = SetDebugLogSink([](const char*, const char* line) { LogLines().push_back(line); });
  s.Log("t", 0);
  // The previous sink is put back before the first ASSERT, because a failing ASSERT leaves the
  // test at once and would otherwise keep this sink installed.
  SetDebugLogSink(old);
  const std::vector<std::string>& l = LogLines();
  ASSERT_GE(l.size(), 8u);
  EXPECT_EQ(l[0], std::string(70, '-'));
  EXPECT_EQ(l[1], "NSUR Mat:5 closedU 0, closedV 0, Box 1");
  EXPECT_EQ(l[2], "Pw   countU 2, countV 3 ");
  // One line per column, the last column first, one item per row.
  EXPECT_EQ(l[3], "[" + std::to_string(g.idx.rows[0][2]) + ":<1.00>][" + std::to_string(g.idx.rows[1][2]) + ":<1.00>]");
  EXPECT_EQ(l[5], "[" + std::to_string(g.idx.rows[0][0]) + ":<1.00>][" + std::to_string(g.idx.rows[1][0]) + ":<1.00>]");
  EXPECT_EQ(l.back(), "");
}

TEST(NurbsSurface, PatchThroughArcsAndLinesIsTheCylinder) {
  // Two rational quarter arcs of radius 2 (at z = 0 and z = 3) along U and
  // the two lines joining their ends along V.
  Points<double> pts;
  Container<BaseSegment<double>> segU, segV;
  const double w[3] = {1, std::sqrt(0.5), 1};
  DynamicArray<double> wa;
  for (double x : w) wa.Add(x, 3);
  for (double z : {0.0, 3.0}) {
    DynamicArray<int> idx;
    for (const V3& p : {V3(2, 0, z), V3(2, 2, z), V3(0, 2, z)}) idx.Add(pts.AddNewPoint(p, 6), 3);
    // The cast to the base pointer gives the item the same type as the container's entries, so
    // that MoveItemToCont can take both.
    segU.items = MoveItemToCont(segU.items, segU.count, segU.capacity,
                                static_cast<BaseSegment<double>*>(new NurbsSegment<double>(pts, idx, wa, 2, false)), 2);
  }
  const V3 ends[2] = {V3(2, 0, 0), V3(0, 2, 0)};
  for (const V3& e : ends)
    segV.items = MoveItemToCont(segV.items, segV.count, segV.capacity,
                                static_cast<BaseSegment<double>*>(new NurbsSegment<double>(e, e + V3(0, 0, 3))), 2);
  DynamicGrid<V3> cross;
  AllocGridFnc(cross.rows, cross.nU, cross.nV, cross.capU, cross.capV, 2, 2);
  // i chooses the end of the arc and j the height, so cross(i, j) is the point where V line i
  // meets arc j.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) cross(i, j) = ends[i] + V3(0, 0, 3.0 * j);
  {
    Surf s(pts);
    ASSERT_TRUE(s.AllocPatchRefine(segU, segV, cross, 1e-10, false));
    EXPECT_FALSE(s.closedU);
    for (double u : Params(0, 1, 16)) {
      for (double v : Params(0, 1, 4)) {
        V3 p;
        s.CalcPnt(p, u, v);
        EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-12);
        EXPECT_NEAR(p.z, 3 * v, 1e-12);
      }
    }
  }
  // The iso form takes the curves' knots as they stand, which needs as many
  // V curves as the arcs have control points: it refuses this network, as
  // it refuses a crossing grid of the wrong shape.
  DynamicGrid<V3> wrong;
  // The network has 2 x 2 crossings, so a grid of 3 x 2 does not fit it. The correct grid is
  // refused as well, since there are two V curves and three control points on each arc.
  AllocGridFnc(wrong.rows, wrong.nU, wrong.nV, wrong.capU, wrong.capV, 3, 2);
  for (const DynamicGrid<V3>* c : {&cross, &wrong}) {
    Surf s(pts);
    EXPECT_FALSE(s.AllocPatchIso(segU, segV, *c));
    EXPECT_EQ(s.CountU(), 0);
  }
}

TEST(NurbsSurface, NormalAtACollapsedEdgeAgreesWithTheInside) {
  // A fan in the plane z = 0: row 0 collapses to the origin, so Sv vanishes
  // along edge 3 and the derivatives alone give no normal there.
  Points<double> pts;
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 3);
  const int apex = pts.AddNewPoint(V3(0, 0, 0), 9);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double a = 0.6 * j;
      // All entries of row 0 name one point index, not just equal positions, so the edge is a
      // single point.
      idx.rows[i][j] = i == 0 ? apex : pts.AddNewPoint(V3(i * std::cos(a), i * std::sin(a), 0), 9);
    }
  }
  Surf s(pts);
  s.AllocGrid(idx);
  for (double v : {0.0, 0.5, 1.0}) {
    BRay<double> inside, edge;
    ASSERT_TRUE(s.CalcRayNorm(inside, 0.3, v));
    ASSERT_TRUE(s.CalcRayNorm(edge, 0.0, v)) << v;
    // The fan is flat, so its normal is the same everywhere and the one at u = 0.3 can serve as
    // the reference. With U running outwards and V turning anticlockwise, Sv x Su points along -z.
    ExpectNear(edge.dir, inside.dir, 1e-12);
    EXPECT_NEAR(edge.dir.Len(), 1.0, 1e-12);
  }
}

TEST(NurbsSurface, AllocPIntrCopiesABlockOfTheNet) {
  Sheet<double> g(5, 4);
  Surf src(g.pts);
  src.AllocGrid(g.idx, &g.w);
  // The intervals are start and count. On the 5 x 4 net {1, 3} means rows 1 to 3, while {3, 3}
  // would need row 5, one past the last row 4.
  struct Case {
    const char* name;
    Interval ru, rv;
    bool ok;
  } cases[] = {{"inner block", {1, 3}, {1, 2}, true},    {"whole net", {0, 5}, {0, 4}, true},
               {"past the rows", {3, 3}, {0, 2}, false}, {"negative start", {-1, 2}, {0, 2}, false},
               {"no columns", {0, 2}, {1, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surf s(g.pts);
    s.AllocPIntr(src, c.ru, c.rv);
    ASSERT_EQ(s.CountU(), c.ok ? c.ru.count : 0);
    ASSERT_EQ(s.CountV(), c.ok ? c.rv.count : 0);
    for (int i = 0; i < s.CountU(); ++i)
      for (int j = 0; j < s.CountV(); ++j)
        EXPECT_TRUE(s.net.rows[i][j].IsEqual(src.net.rows[c.ru.start + i][c.rv.start + j]));
  }
  // A block of the surface's own net.
  Surf self(g.pts);
  self.Copy(src);
  // Source and target are the same surface, so the block has to be read before the old net is
  // given up. Entry (1, 2) of the result comes from (2 + 1, 1 + 2) = (3, 3).
  self.AllocPIntr(self, Interval(2, 2), Interval(1, 3));
  ASSERT_EQ(self.CountU(), 2);
  EXPECT_TRUE(self.net.rows[1][2].IsEqual(src.net.rows[3][3]));
}

}  // namespace
