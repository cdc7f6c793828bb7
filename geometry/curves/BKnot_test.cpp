/*
 * Runs BKnot, KnotIso and KnotInsert through gtest cases and compares their results with small
 * vectors worked out by hand. Inputs come from literal value lists, from the default layout
 * builder, or from byte records written by hand and read back through the block reader. Results
 * are copied into std::vector and compared within a tolerance, or exactly where the value must not
 * drift. Two vectors recur throughout, a clamped cubic with one inner knot and a periodic cubic
 * with seven control points, so the expected indices below can be traced against them. The log
 * test depends on a process-wide line buffer and swaps the log sink for its own duration.
 */
#include "geometry/curves/BKnot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <thread>
#include <functional>
#include <vector>

#include "foundation/text/DebugLog.h"
#include "geometry/curves/BasisFuns.h"
#include "geometry/curves/RecordBytes_test.h"

namespace {

using geom_test::Bytes;
using geom_test::Rec;
using Knot = BKnot<double>;

// Sets the degree and the values directly and checks neither, so a test can also build vectors too
// short for their degree, such as K(3, {0, 0, 1, 1}) in the span search.
Knot K(int p, std::initializer_list<double> values) {
  Knot k;
  k.degree = p;
  for (double v : values) k.Add(v, 4);
  return k;
}

// Reads the first count items, not the whole capacity, and widens them to double, so float and
// double containers go through the same comparison.
template <class A>
std::vector<double> Items(const A& a) {
  std::vector<double> v;
  for (int i = 0; i < a.count; ++i) v.push_back(double(a.items[i]));
  return v;
}

// A size mismatch returns from this helper only, because ASSERT_EQ leaves just the function it
// stands in; the calling test goes on. The size check has to come first, or the loop would index
// past the end of want. A tolerance of 0 demands equal values.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tol = 1e-12) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "at " << i;
}

// Nine values at degree 3 make 9 - 3 - 1 = 5 control points. The range is [0, 1] with two spans:
// index 3 covers 0 to 0.5 and index 4 covers 0.5 to 1.
const Knot kOpenCubic = K(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});

// Seven control points, of which the last 3 repeat the first 3, leave 4 distinct ones. The 11
// knots run from -0.75 to 1.75 in steps of 0.25; the range [0, 1] lies between index 3 and index
// 7, so the period is 1 and the spans are 3 to 6.
Knot ClosedCubic7() {
  Knot k;
  k.AllocDefKnot(3, true, 7);
  return k;
}

// ------------------------------------------------------------------ record

TEST(BKnotRecord, ExportWritesDegreeCountAndValues) {
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(K(1, {0, 0, 1, 1}).Export(w));
  Rec want;
  want.I(1).I(4).D(0).D(0).D(1).D(1);
  EXPECT_EQ(Bytes(m), want.bytes);
}

TEST(BKnotRecord, RoundTripAcrossBlocks) {
  const Knot src = ClosedCubic7();
  MemBlock m;
  m.SetBlockSize(7);  // every value crosses a block boundary
  MemBlockW w(m);
  ASSERT_TRUE(src.Export(w));
  MemBlockR r(m);
  // Starts with another degree and other values, so the import has to replace the content and not
  // append to it.
  Knot back = K(2, {5, 6});
  ASSERT_TRUE(back.Import(r, 2020.0));
  EXPECT_TRUE(back.IsEqualKnot(src));
  // The reader must stop right behind the last value, or whatever followed in the same stream
  // would be read from the wrong place.
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(BKnotRecord, RefusedRecordsLeaveAnEmptyDegreeZeroVector) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    Rec rec;
  };
  // Two cases need a closer look. The degree 4 record holds 2 * 4 + 2 = 10 values in a proper
  // clamped layout, so the degree alone causes its refusal. In the closed case of degree 1 the
  // range starts at index 1, and the values at indices 1 and 2 are both 0, which gives the first
  // span no length.
  const Case cases[] = {
      {"empty stream", Rec()},
      {"cut inside the degree", Rec().Put<std::uint16_t>(3)},
      {"cut after the degree", Rec().I(3)},
      {"negative count", Rec().I(1).I(-1)},
      {"count beyond the bytes left", Rec().I(1).I(3).D(0).D(1)},
      {"degree 4", Rec().I(4).I(10).D(0).D(0).D(0).D(0).D(0).D(1).D(1).D(1).D(1).D(1)},
      {"negative degree", Rec().I(-1).I(2).D(0).D(1)},
      {"NaN value", Rec().I(1).I(4).D(0).D(0).D(nan).D(1)},
      {"infinite value", Rec().I(1).I(4).D(0).D(0).D(1).D(inf)},
      {"decreasing values", Rec().I(1).I(5).D(0).D(0).D(0.7).D(0.5).D(1)},
      // End knots repeated more than p + 1 times leave an empty end span.
      {"open start knot five times",
       Rec().I(3).I(10).D(0).D(0).D(0).D(0).D(0).D(0.5).D(1).D(1).D(1).D(1)},
      {"open end knot five times",
       Rec().I(3).I(10).D(0).D(0).D(0).D(0).D(0.5).D(1).D(1).D(1).D(1).D(1)},
      {"linear start knot three times", Rec().I(1).I(5).D(0).D(0).D(0).D(1).D(1)},
      {"closed vector with an empty first span", Rec().I(1).I(5).D(-1).D(0).D(0).D(1).D(2)},
      {"every knot alike", Rec().I(3).I(8).D(2).D(2).D(2).D(2).D(2).D(2).D(2).D(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBlock m;
    c.rec.Fill(m);
    MemBlockR r(m);
    // Filled beforehand, so the checks for degree 0 and count 0 show that a failed import clears
    // old content instead of leaving it or a half-read vector behind.
    Knot k = K(2, {0, 0, 0, 1, 1, 1});
    EXPECT_FALSE(k.Import(r, 0));
    EXPECT_EQ(k.degree, 0);
    EXPECT_EQ(k.count, 0);
  }
}

// Three equal values at degree 3 pass here although eight equal values are refused above: with
// fewer than 2 * 3 + 2 = 8 values there are no end spans to judge.
TEST(BKnotRecord, AcceptsEmptyShortAndInteriorRepeatedVectors) {
  // Empty; shorter than 2p + 2 (no curve: the segment readers judge it);
  // an interior knot of full multiplicity; end knots repeated p + 1 times.
  for (const Rec& rec : {Rec().I(0).I(0), Rec().I(3).I(3).D(2).D(2).D(2),
                         Rec().I(1).I(6).D(0).D(0).D(0.5).D(0.5).D(1).D(1),
                         Rec().I(2).I(6).D(0).D(0).D(0).D(1).D(1).D(1)}) {
    MemBlock m;
    rec.Fill(m);
    MemBlockR r(m);
    Knot k;
    EXPECT_TRUE(k.Import(r, 0));
  }
}

TEST(BKnotRecord, NoAcceptedVectorHasAnEmptyEndSpan) {
  // What the refusal guards: the basis values at the range ends of every
  // accepted vector are numbers summing to 1.
  for (const Knot& k : {kOpenCubic, ClosedCubic7(), K(1, {0, 0, 1, 1}), K(2, {0, 0, 0, 0.5, 0.5, 1, 1, 1})}) {
    // The vector goes through a record first, so the basis values below are taken from a vector
    // that Import has accepted.
    MemBlock m;
    MemBlockW w(m);
    ASSERT_TRUE(k.Export(w));
    MemBlockR r(m);
    Knot back;
    ASSERT_TRUE(back.Import(r, 0));
    for (double u : {back.StartT(), back.EndT()}) {
      // At most degree + 1 basis functions are nonzero on one span, hence the length of the
      // buffer.
      std::vector<double> n(back.degree + 1);
      const int span = back.FindSpan(u);
      BasisFuns(n.data(), span, u, back);
      double sum = 0;
      for (double v : n) sum += v;
      EXPECT_NEAR(sum, 1, 1e-12) << "at " << u;
    }
  }
}

// -------------------------------------------------------------- layouts

TEST(BKnot, DefaultLayouts) {
  // Here n counts control points, repeated ones included, so the vector has n + p + 1 values: 7 +
  // 3 + 1 = 11 for the last case. Inner steps are 1 / (n - p). A closed layout continues that step
  // beyond the range, value i being (i - p) / (n - p), so the first is -3 / 4 = -0.75; an open one
  // repeats 0 and 1 instead.
  struct Case {
    int p;
    bool closed;
    int n;
    std::vector<double> want;
  };
  const Case cases[] = {
      {3, false, 4, {0, 0, 0, 0, 1, 1, 1, 1}},
      {2, false, 5, {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1}},
      {1, false, 3, {0, 0, 0.5, 1, 1}},
      {1, true, 3, {-0.5, 0, 0.5, 1, 1.5}},
      {3, true, 7, {-0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "p " << c.p << " closed " << c.closed << " n " << c.n);
    // Holds old values on purpose: the new layout must replace them, degree included.
    Knot k = K(1, {9, 9, 9});
    k.AllocDefKnot(c.p, c.closed, c.n);
    EXPECT_EQ(k.degree, c.p);
    EXPECT_EQ(k.capacity, k.count);  // a fresh buffer of exactly K values
    ExpectNear(Items(k), c.want, 1e-15);
  }
}

TEST(BKnot, FittedLayouts) {
  DynamicArray<double> params;
  for (double v : {0.0, 0.25, 0.5, 0.75, 1.0}) params.Add(v, 8);
  Knot k;
  // A degree argument of 0 gives a cubic. Its single inner knot is the mean of three parameters,
  // (0.25 + 0.5 + 0.75) / 3 = 0.5.
  k.AllocKnotEq98(params, 5, 0, false, false, false);
  EXPECT_TRUE(k.IsEqualKnot(kOpenCubic));
  k.AllocKnotEq98(params, 5, 2, false, false, false);
  // At degree 2 the inner knots are means of two neighbours: (0.25 + 0.5) / 2 = 0.375 and (0.5 +
  // 0.75) / 2 = 0.625.
  ExpectNear(Items(k), {0, 0, 0, 0.375, 0.625, 1, 1, 1});
  k.AllocKnotEq98(params, 5, 1, false, false, false);  // degree 1 is not honoured
  EXPECT_EQ(k.degree, 3);
  k.AllocKnotEq98(params, 5, 0, false, true, true);
  // With both trailing flags set the inner parameters themselves become knots. Eleven values at
  // degree 3 mean seven control points, two more than the five points passed in.
  ExpectNear(Items(k), {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1});
  // Closed through four points and the closing parameter: the periodic
  // continuation of uniform parameters is the default closed layout.
  k.AllocKnotEq98(params, 4, 0, true, false, false);
  EXPECT_TRUE(k.IsEqualKnot(ClosedCubic7()));
  // Too few parameters: nothing is read past them.
  DynamicArray<double> two;
  two.Add(0, 2);
  two.Add(1, 2);
  k.AllocKnotEq98(two, 4, 0, true, false, false);
  // The vector held the closed layout until now, so a count of 0 means it was emptied and not
  // merely left unbuilt.
  EXPECT_EQ(k.count, 0);

  k.AllocKnotEq969(params, 4, 3);
  // Nine values at degree 3 make five control points, one more than the 4 passed in. The inner
  // knot 0.375 lies midway between the parameters 0.25 and 0.5.
  ExpectNear(Items(k), {0, 0, 0, 0, 0.375, 1, 1, 1, 1});
}

// ------------------------------------------------------------ reshaping

TEST(BKnot, ScaleParamRange) {
  Knot k = K(1, {2, 2, 5, 5});
  k.ScaleParamRange(0, 1, false);
  ExpectNear(Items(k), {0, 0, 1, 1});

  // Already [0, 1]: nothing happens, not even the clamp of the ends.
  k = K(1, {-1, 0, 1, 3});
  // At degree 1 the range runs from index 1 to index 2, here 0 to 1. The outer values -1 and 3
  // would become 0 and 1 if the open scaling ran.
  k.ScaleParamRange(0, 1, false);
  ExpectNear(Items(k), {-1, 0, 1, 3});

  k = ClosedCubic7();
  k.ScaleParamRange(0, 2, true);
  // With the closed flag the outer knots are scaled along with the rest, so -0.75 becomes -1.5.
  // Clamping them would destroy the periodic spacing.
  ExpectNear(Items(k), {-1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5});
}

// The range has length 0, so a scale factor would need a division by zero and turn the values into
// NaN or infinity.
TEST(BKnot, ScaleParamRangeLeavesAnEmptyRangeAlone) {
  Knot k = K(1, {3, 3, 3, 3});
  k.ScaleParamRange(0, 1, false);
  ExpectNear(Items(k), {3, 3, 3, 3});
}

TEST(BKnot, ReverseKeepsTheRange) {
  const Knot k = K(2, {0, 0, 0, 0.25, 1, 1, 1});
  const Knot r(k, CmdRev{});
  // A value v turns into start + end - v and the order is reversed, so the inner knot 0.25 becomes
  // 0 + 1 - 0.25 = 0.75.
  ExpectNear(Items(r), {0, 0, 0, 0.75, 1, 1, 1});
  EXPECT_EQ(r.degree, 2);
  Knot c = ClosedCubic7();
  // A range that does not start at 0 shows that the mirroring uses both ends. The knots are then 1
  // apart, and reversing twice must give the same vector back.
  c.ScaleParamRange(2, 6, true);
  Knot cr(c, CmdRev{});
  EXPECT_DOUBLE_EQ(cr.StartT(), 2);
  EXPECT_DOUBLE_EQ(cr.EndT(), 6);
  cr.Reverse();
  EXPECT_TRUE(cr.IsEqualKnot(c));
}

TEST(BKnot, ShiftClosedRotatesThePeriodicVector) {
  Knot k = ClosedCubic7();
  k.ShiftClosed(1);
  ExpectNear(Items(k), {-0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2});

  // Uneven spans show where the new value comes from. The range runs from 0 to 1, so the period is
  // 1 with three spans. The shift drops -0.8 and appends the old last range knot plus the period,
  // 1 + 1 = 2; the range then runs from 0.2 to 1.2.
  k = K(2, {-0.8, -0.3, 0, 0.2, 0.7, 1, 1.2, 1.7});
  k.ShiftClosed(1);
  ExpectNear(Items(k), {-0.3, 0, 0.2, 0.7, 1, 1.2, 1.7, 2});
  // Shifts of zero or less leave the vector as it is.
  k.ShiftClosed(0);
  k.ShiftClosed(-2);
  ExpectNear(Items(k), {-0.3, 0, 0.2, 0.7, 1, 1.2, 1.7, 2});
}

// Concurrent shifts by different amounts would disturb one another if ShiftClosed kept working
// data in common between threads.
TEST(BKnot, ShiftClosedOnSeveralThreads) {
  std::vector<std::vector<double>> results(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop goes on changing it while the thread runs.
    // Each thread writes only its own element of results, which was sized beforehand, so no lock
    // is needed; the joins come before the first read.
    threads.emplace_back([t, &results] {
      for (int rep = 0; rep < 200; ++rep) {
        Knot k = ClosedCubic7();
        k.ShiftClosed(t + 1);
        results[t] = Items(k);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) {
    Knot k = ClosedCubic7();
    // One shift by t + 1 must equal t + 1 shifts by one.
    for (int s = 0; s <= t; ++s) k.ShiftClosed(1);
    ExpectNear(results[t], Items(k));
  }
}

// A value within the tolerance of its counterpart takes over that counterpart exactly: 1e-11 away
// is under 1e-10 and becomes 0.5. A value 1e-9 away makes the call return false and stays
// unchanged.
TEST(BKnot, RoundNumErr) {
  Knot k = K(1, {0, 0, 0.50000000001, 1, 1});
  EXPECT_TRUE(k.RoundNumErr(K(1, {0, 0, 0.5, 1, 1}), 1e-10));
  EXPECT_EQ(k[2], 0.5);
  k = K(1, {0, 0, 0.5 + 1e-9, 1, 1});
  EXPECT_FALSE(k.RoundNumErr(K(1, {0, 0, 0.5, 1, 1}), 1e-10));
  EXPECT_EQ(k[2], 0.5 + 1e-9);
}

// ---------------------------------------------------- span search, validity

TEST(BKnot, FindSpan) {
  struct Case {
    double u;
    int want;
  };
  // A span includes its start but not its end, so 0.5 belongs to span 4 and 0.4999 to span 3. The
  // end of the range is the exception: 1 counts to the last span with length. Parameters outside
  // the range get the nearest end span.
  const Case cases[] = {{1, 4}, {0.5, 4}, {0.25, 3}, {-1, 3}, {0, 3}, {2, 4}, {0.75, 4}, {0.4999, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    EXPECT_EQ(kOpenCubic.FindSpan(c.u), c.want);
  }
  // Comparisons with NaN are false, so either span is accepted, but the result must still be an
  // index that callers can use to address knots.
  const int nan = kOpenCubic.FindSpan(std::numeric_limits<double>::quiet_NaN());
  EXPECT_GE(nan, 3);
  EXPECT_LE(nan, 4);
  // Repeated interior knots: the span that starts at the last copy.
  EXPECT_EQ(K(2, {0, 0, 0, 0.5, 0.5, 1, 1, 1}).FindSpan(0.5), 4);
  // Not a knot vector: no span.
  EXPECT_EQ(Knot().FindSpan(0), -1);
  // Four values are fewer than the 2 * 3 + 2 = 8 that degree 3 needs.
  EXPECT_EQ(K(3, {0, 0, 1, 1}).FindSpan(0.5), -1);
}

// A closed vector adds or subtracts the period once, so -1.5 ends at -0.5, still outside [0, 1].
// An open one clamps to the nearer end.
TEST(BKnot, CalcValidT) {
  const Knot c = ClosedCubic7();
  EXPECT_DOUBLE_EQ(c.CalcValidT(-0.25, true), 0.75);
  EXPECT_DOUBLE_EQ(c.CalcValidT(-1.5, true), -0.5);  // one wrap only
  EXPECT_DOUBLE_EQ(c.CalcValidT(1.25, true), 0.25);
  EXPECT_DOUBLE_EQ(c.CalcValidT(0.3, true), 0.3);
  EXPECT_DOUBLE_EQ(kOpenCubic.CalcValidT(-0.25, false), 0);
  EXPECT_DOUBLE_EQ(kOpenCubic.CalcValidT(7, false), 1);
}

TEST(BKnot, CalcCpSpans) {
  // Control point cp acts on spans cp to cp + 3. For the open cubic those are cut to the existing
  // spans 3 and 4. For the closed one, spans outside 3 to 6 move by the 4 spans of a period: point
  // 0 covers 0, 1, 2, 3, which become 4, 5, 6, 3, and point 6 covers 6, 7, 8, 9, which become 6,
  // 3, 4, 5. The order follows the walk and is not sorted.
  struct Case {
    Knot k;
    int cp;
    std::vector<int> want;
  };
  const Case cases[] = {
      {kOpenCubic, 0, {3}},
      {kOpenCubic, 2, {3, 4}},
      {kOpenCubic, 4, {4}},
      {ClosedCubic7(), 0, {4, 5, 6, 3}},
      {ClosedCubic7(), 6, {6, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp);
    StaticArray<int, 4, 4> out;
    c.k.CalcCpSpans(out, c.cp);
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), c.want);
  }
}

// --------------------------------------------------------- parameter sets

TEST(BKnot, GrevilleAbscissae) {
  // The parameter of point i is the mean of the degree knots after index i. For point 1 that is (0
  // + 0 + 0.5) / 3, for point 2 it is (0 + 0.5 + 1) / 3.
  EXPECT_DOUBLE_EQ(kOpenCubic.CalcFastIsoT(1, false), 0.5 / 3);
  EXPECT_DOUBLE_EQ(kOpenCubic.CalcFastIsoT(2, false), 0.5);
  const Knot c = ClosedCubic7();
  EXPECT_DOUBLE_EQ(c.CalcFastIsoT(0, true), 0.75);  // point 0 as its copy N = 4
  EXPECT_DOUBLE_EQ(c.CalcFastIsoClosedT(1), 0);
  EXPECT_DOUBLE_EQ(c.CalcFastIsoClosedT(3), 0.5);
}

TEST(BKnot, CalcNearestRawTFindsThePeakOfTheBasisFunction) {
  const Knot knots[] = {kOpenCubic, K(3, {0, 0, 0, 0, 0.1, 0.7, 0.8, 1, 1, 1, 1}),
                        K(2, {0, 0, 0, 0.3, 1, 1, 1}), ClosedCubic7()};
  for (const Knot& k : knots) {
    // A clamped vector repeats its first value degree + 1 times, so a difference between index 0
    // and index degree marks a periodic one. The periodic one counts only its distinct points, 11
    // - 6 - 1 = 4, as the rest are copies.
    const bool closed = k[0] != k[k.degree];
    const int n = closed ? k.count - 2 * k.degree - 1 : k.count - k.degree - 1;
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(::testing::Message() << "degree " << k.degree << " point " << i);
      const double t = k.CalcNearestRawT(i, closed);
      // The best of a dense sampling of the interval the search brackets.
      double best = 0;
      double bestT = 0;
      for (int s = 0; s <= 20000; ++s) {
        const double u = k[i + 1] + (k[i + k.degree] - k[i + 1]) * s / 20000.0;
        double v = 0;
        BasisFun(i, u, k, v);
        if (v > best) {
          best = v;
          bestT = u;
        }
      }
      double atT = 0;
      BasisFun(i, t, k, atT);
      // The height is held to 1e-8 but the position below only to 1e-3: a peak is flat at its top,
      // so a small error in position hardly changes the value, and the sampling itself has a
      // finite step.
      EXPECT_NEAR(atT, best, 1e-8);
      if (!closed && (i == 0 || i == n - 1)) {
        // The first and last basis functions of a clamped vector peak at the ends of the range,
        // and these must be hit exactly, without search error.
        EXPECT_EQ(t, i == 0 ? k.StartT() : k.EndT());
      } else {
        EXPECT_NEAR(t, bestT, 1e-3);
      }
    }
  }
  // Degree 1: the knot itself.
  EXPECT_EQ(K(1, {0, 0, 0.3, 1, 1}).CalcNearestRawT(1, false), 0.3);
}

TEST(BKnot, CalcIsoT) {
  Knot k;
  k.AllocDefKnot(3, false, 5);
  DynamicArray<double> out;
  // A leftover value that has to be gone after the call, or the count would be 14.
  out.Add(42, 1);
  k.CalcIsoT(out, 3, false, IsoRangeWithEnd);
  // Five control points leave four gaps of three steps each, 4 * 3 = 12, plus the end value.
  // Without the end it is 12, and an open vector gets the end under IsoRangeEndIfOpen as well.
  ASSERT_EQ(out.count, 13);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[12], 1);
  for (int i = 1; i < out.count; ++i) EXPECT_LT(out[i - 1], out[i]);
  k.CalcIsoT(out, 3, false, IsoRangeWithoutEnd);
  EXPECT_EQ(out.count, 12);
  k.CalcIsoT(out, 3, false, IsoRangeEndIfOpen);
  EXPECT_EQ(out.count, 13);
  // Closed: point 0 peaks at -0.25, made valid as 0.75. The search stops
  // within about the square root of the precision (the top of a peak is
  // flat to rounding), and a peak found just below the start wraps to the
  // end of the range: the same place on a closed curve.
  const Knot c = ClosedCubic7();
  c.CalcIsoT(out, 1, true, IsoRangeEndIfOpen);
  const double want[] = {0.75, 0, 0.25, 0.5};
  ASSERT_EQ(out.count, 4);
  for (int i = 0; i < 4; ++i) {
    const double d = std::fabs(out[i] - want[i]);
    // Distance measured around the period of 1, so 0.999999999 counts as close to 0.
    EXPECT_LT(std::min(d, std::fabs(d - 1)), 1e-8) << i;
  }
  c.CalcIsoT(out, 2, true, IsoRangeWithEnd);
  EXPECT_EQ(out.count, 9);
}

// The iso parameters are the peaks and the even steps between them, from
// a fresh search every time the vector differs from the one asked about
// before: values edited in place, another degree, the other closed flag.
TEST(BKnot, CalcIsoTFollowsEveryChangeOfTheVector) {
  // Recomputes the expected list from single peak searches. A closed vector has as many gaps as
  // distinct points, since the last gap leads to the copy of point 0; an open one has one gap
  // fewer than points and gets its last peak added after the loop.
  const auto expected = [](const Knot& k, int c, bool closed) {
    const int m = closed ? k.count - 2 * k.degree - 1 : k.count - k.degree - 2;
    std::vector<double> v;
    for (int j = 0; j < m; ++j) {
      const double t = k.CalcNearestRawT(j, closed), next = k.CalcNearestRawT(j + 1, closed);
      v.push_back(k.CalcValidT(t, closed));
      // The results are compared with EXPECT_EQ, so the order of dividing and multiplying matters
      // here: (next - t) * i / c could round differently in the last bit.
      for (int i = 1; i < c; ++i) v.push_back(k.CalcValidT(t + (next - t) / c * i, closed));
    }
    if (!closed) v.push_back(k.CalcValidT(k.CalcNearestRawT(m, closed), closed));
    return v;
  };
  Knot k = K(3, {0, 0, 0, 0, 0.3, 0.5, 1, 1, 1, 1});
  Knot closed = ClosedCubic7();
  struct Step {
    const char* what;
    std::function<void()> edit;
    const Knot* knot;
    bool closed;
  };
  // The order of the steps matters, since the edits to k add up: the vector read as closed and the
  // one with lowered degree already hold 0.1 and 0.8. Keeping each edit in a function delays it
  // until its own step, between two queries.
  const Step steps[] = {
      {"open cubic", [] {}, &k, false},
      {"the same again", [] {}, &k, false},
      {"an inner knot moved in place", [&] { k.items[4] = 0.1; }, &k, false},
      {"the other inner knot moved", [&] { k.items[5] = 0.8; }, &k, false},
      {"closed vector", [] {}, &closed, true},
      {"open vector read as closed", [] {}, &k, true},
      {"degree lowered, same values", [&] { k.degree = 2; }, &k, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.edit();
    DynamicArray<double> out;
    s.knot->CalcIsoT(out, 3, s.closed, IsoRangeEndIfOpen);
    const std::vector<double> want = expected(*s.knot, 3, s.closed);
    ASSERT_EQ(out.count, static_cast<int>(want.size()));
    for (int i = 0; i < out.count; ++i) EXPECT_EQ(out[i], want[i]) << i;
  }
}

TEST(BKnot, IsoSpanAndRange) {
  const Knot c = ClosedCubic7();
  DynamicArray<double> iso;
  for (double v : {0.0, 0.25, 0.5, 0.75}) iso.Add(v, 4);
  EXPECT_EQ(c.CalcIsoSpan(iso, true, 0.3), 1);
  // 0.9 lies beyond the last iso value, 0.75. On a closed curve it falls into the last interval,
  // which runs on to the first value a period later, and so does -0.1; on an open one there is no
  // such interval and the result is -1.
  EXPECT_EQ(c.CalcIsoSpan(iso, true, 0.9), 3);
  EXPECT_EQ(c.CalcIsoSpan(iso, true, -0.1), 3);
  EXPECT_EQ(c.CalcIsoSpan(iso, false, 0.9), -1);
  EXPECT_EQ(c.CalcIsoSpan(DynamicArray<double>(), true, 0.5), -1);
  Vec2<double> r;
  c.CalcIsoRange(r, iso, 3);
  // The last interval would run from 0.75 to 0. Its start is lowered by the period, 0.75 - 1 =
  // -0.25, so that the lower bound stays below the upper one.
  EXPECT_DOUBLE_EQ(r.x, -0.25);
  EXPECT_DOUBLE_EQ(r.y, 0);
  c.CalcIsoRange(r, iso, 1);
  EXPECT_EQ(r, Vec2<double>(0.25, 0.5));
}

TEST(BKnot, CalcSpanDivT) {
  const Knot line = K(1, {0, 0, 1, 1});
  DynamicArray<double> out;
  // Each span is cut into two parts. The last argument set to true leaves out the closing end
  // value.
  line.CalcSpanDivT(out, 2, false);
  ExpectNear(Items(out), {0, 0.5, 1});
  line.CalcSpanDivT(out, 2, true);
  ExpectNear(Items(out), {0, 0.5});
  kOpenCubic.CalcSpanDivT(out, 1, false);
  ExpectNear(Items(out), {0, 0.5, 1});
  K(1, {0, 0, 0.5, 0.5, 1, 1}).CalcSpanDivT(out, 2, true);
  ExpectNear(Items(out), {0, 0.25, 0.5, 0.5, 0.5, 0.75});  // an empty span yields equal values

  struct Case {
    Knot k;
    double a, b;
    std::vector<double> want;
  };
  // The values a and b frame the result. In between stand the division values whose index lies
  // strictly between those of the intervals holding a and b. For 0.1 to 0.9 the divisions are 0,
  // 0.25, 0.5, 0.75, 1 and the indices 0 and 3, so indices 1 and 2 remain: 0.25 and 0.5.
  const Case cases[] = {
      {line, 0.1, 0.7, {0.1, 0.7}},
      {line, 0.1, 1, {0.1, 1}},
      {line, 0.1, 0.5, {0.1, 0.5}},
      {K(1, {0, 0, 0.5, 1, 1}), 0, 0.5, {0, 0.25, 0.5}},
      {K(1, {0, 0, 0.5, 1, 1}), 0.1, 0.9, {0.1, 0.25, 0.5, 0.9}},  // 0.75, at index ib, goes too
      {K(1, {0, 0, 0.5, 1, 1}), 0.3, 0.75, {0.3, 0.5, 0.75}},
      {line, 0.6, 0.7, {0.6, 0.7}},  // one division interval
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " .. " << c.b);
    c.k.CalcSpanDivT(out, c.a, c.b, 2);
    ExpectNear(Items(out), c.want);
  }
}

TEST(BKnot, CalcKinksKnots) {
  DynamicArray<double> out;
  kOpenCubic.CalcKinksKnots(out, Vec2<double>(0.5, 0.5));
  // Three copies for each of the two parameters; equal parameters are not merged.
  ExpectNear(Items(out), {0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
  DynamicArray<double> t;
  for (double v : {0.25, 0.0, 1.0}) t.Add(v, 4);
  kOpenCubic.CalcKinksKnots(out, t);
  // The list form yields four copies of 0.25, degree + 1, and drops 0 and 1 because they are the
  // ends of the range.
  ExpectNear(Items(out), {0.25, 0.25, 0.25, 0.25});
}

TEST(BKnot, CalcUniformRangeRefineT) {
  struct Case {
    Knot k;
    std::vector<double> t;
    double w;
    std::vector<double> want;
  };
  // Weight 1 spreads the parameters of a span evenly inside it, 0 keeps them, and values above 1
  // act as 1. Weight 0.5 takes the midpoint: 0.1 and its even place 0.25 give 0.175. Spans are
  // treated separately, so in the last case two parameters divide [0, 0.5] into thirds and the
  // third one goes to 0.75.
  const Case cases[] = {
      {K(1, {0, 0, 1, 1}), {0.1, 0.2, 0.9}, 1, {0.25, 0.5, 0.75}},
      {K(1, {0, 0, 1, 1}), {0.1, 0.2, 0.9}, 7, {0.25, 0.5, 0.75}},
      {K(1, {0, 0, 1, 1}), {0.1, 0.2, 0.9}, 0, {0.1, 0.2, 0.9}},
      {K(1, {0, 0, 1, 1}), {0.1, 0.2, 0.9}, 0.5, {0.175, 0.35, 0.825}},
      {K(1, {0, 0, 0.5, 1, 1}), {0.1, 0.2, 0.6}, 1, {1.0 / 6, 1.0 / 3, 0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    DynamicArray<double> t;
    for (double v : c.t) t.Add(v, 4);
    c.k.CalcUniformRangeRefineT(t, c.w);
    ExpectNear(Items(t), c.want);
  }
}

TEST(BKnot, LegacyIsoItemsAndRanges) {
  DynamicArray<IdxItem<double>> items;
  kOpenCubic.LegacyIsoIdxT(items, false, true);
  ASSERT_EQ(items.count, 5);
  // Means of three knots, as in the abscissae test, not searched peaks: point 3 gives (0.5 + 1 +
  // 1) / 3.
  const double open[] = {0, 0.5 / 3, 0.5, 2.5 / 3, 1};
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(items[j].i, j);
    EXPECT_NEAR(items[j].t, open[j], 1e-15);
  }
  ClosedCubic7().LegacyIsoIdxT(items, true, false);
  ASSERT_EQ(items.count, 4);
  const double closed[] = {0.75, 0, 0.25, 0.5};
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(items[j].t, closed[j], 1e-15);

  DynamicArray<Range<double>> ranges;
  kOpenCubic.LegacyIsoRangesT(ranges, false);
  ASSERT_EQ(ranges.count, 4);
  EXPECT_NEAR(ranges[0].lo, 0, 1e-15);
  EXPECT_NEAR(ranges[1].lo, 0.5 / 3, 1e-15);
  EXPECT_NEAR(ranges[3].hi, 1, 1e-15);
  DynamicArray<Range<double>> reversed;
  kOpenCubic.LegacyIsoRangesT(reversed, true);
  ASSERT_EQ(reversed.count, 4);
  for (int j = 0; j < 4; ++j) {
    // Reversing changes the order of the ranges only; lo and hi keep their places within a range.
    EXPECT_EQ(reversed[j].lo, ranges[3 - j].lo);
    EXPECT_EQ(reversed[j].hi, ranges[3 - j].hi);
  }
  // Closed: from the parameter of point 1 round to that of its copy.
  ClosedCubic7().LegacyIsoRangesT(ranges, false);
  ASSERT_EQ(ranges.count, 4);
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(ranges[j].lo, 0.25 * j, 1e-15);
    EXPECT_NEAR(ranges[j].hi, 0.25 * (j + 1), 1e-15);
  }
  ClosedCubic7().LegacyIsoRangesT(reversed, true);
  ASSERT_EQ(reversed.count, 4);
  EXPECT_NEAR(reversed[0].lo, 0.75, 1e-15);
  EXPECT_NEAR(reversed[3].hi, 0.25, 1e-15);
  DynamicArray<Range<double>> none;
  K(1, {0, 0, 1, 1}).LegacyIsoRangesT(none, false);
  EXPECT_EQ(none.count, 1);
  // The array still holds the range from the previous call, so the unchanged count shows that the
  // early exit does not clear the output.
  K(0, {0, 1}).LegacyIsoRangesT(none, false);
  EXPECT_EQ(none.count, 1);  // a single control point: nothing happens
}

TEST(BKnot, EqualityAndAssignment) {
  EXPECT_TRUE(kOpenCubic.IsEqualKnot(K(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1})));
  EXPECT_FALSE(kOpenCubic.IsEqualKnot(K(2, {0, 0, 0, 0, 0.5, 1, 1, 1, 1})));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN differs from itself, so vectors with the same NaN in the same place are still unequal.
  EXPECT_FALSE(K(1, {0, nan}).IsEqualKnot(K(1, {0, nan})));

  Knot k;
  DynamicArray<double>& base = k;
  base = kOpenCubic;  // through the virtual assignment: the degree comes along
  EXPECT_TRUE(k.IsEqualKnot(kOpenCubic));
  DynamicArray<double> plain;
  plain.Add(2, 1);
  // A plain array carries no degree, so assigning one must reset the old degree 3 instead of
  // leaving it beside foreign values.
  base = plain;
  EXPECT_EQ(k.degree, 0);
  EXPECT_EQ(k.count, 1);
  k = kOpenCubic;
  EXPECT_TRUE(k.IsEqualKnot(kOpenCubic));
  k.Reset();
  EXPECT_EQ(k.degree, 0);
  EXPECT_EQ(k.count, 0);
  // Reset drops the content but keeps the buffer for later use.
  EXPECT_GT(k.capacity, 0);
}

// ------------------------------------------------------------- KnotIso

TEST(KnotIso, AllocAndQuantize) {
  KnotIso<double> iso;
  // A range of -1 marks an object that has not been filled; Reset below returns to it.
  EXPECT_EQ(iso.range, -1);
  iso.AllocQuantize(kOpenCubic, false, IsoRangeWithEnd);
  EXPECT_EQ(iso.range, IsoRangeWithEnd);
  EXPECT_TRUE(iso.quantized);
  ASSERT_EQ(iso.count, 5);
  EXPECT_EQ(iso[2], 0.5);  // the middle peak lands on the knot exactly

  iso.Reset();
  EXPECT_FALSE(iso.quantized);
  EXPECT_EQ(iso.range, -1);
  iso.Alloc(kOpenCubic, 2, false, IsoRangeWithoutEnd);
  // Two steps in each of the four gaps between five control points, without the end value.
  EXPECT_EQ(iso.count, 8);
  EXPECT_EQ(iso.range, IsoRangeWithoutEnd);

  // Closed: a parameter that snaps onto the end of the range moves to its start.
  const Knot c = ClosedCubic7();
  KnotIso<double> q;
  // With tolerance 1e-4, 0.99995 snaps to the knot 1 and is then moved to 0, 0.25003 snaps to
  // 0.25, and 0.26 is too far from a knot to change.
  for (double v : {0.99995, 0.26, 0.25003}) q.Add(v, 4);
  q.QuantizeIso(c, true, 1e-4);
  ExpectNear(Items(q), {0, 0.26, 0.25}, 0);
}

// ---------------------------------------------------------- KnotInsert

TEST(KnotInsert, AddKnot) {
  KnotInsert<double> ins;
  const Knot bezier = K(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const Knot target = K(3, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1});
  // Collects the knots the target has and the first vector lacks, counted with multiplicity: 0.5
  // is missing twice. The second call adds nothing because the collected values count as present.
  EXPECT_EQ(ins.AddKnot(bezier, target), 2);
  ExpectNear(Items(ins), {0.5, 0.5}, 0);
  EXPECT_EQ(ins.AddKnot(bezier, target), 0);

  KnotInsert<double> more;
  // 0.5 occurs once in the source and twice in the target, so one copy is missing, besides 0.25
  // and 0.75. In the next call 0.25 is already collected and 0.6 is put in its sorted place.
  EXPECT_EQ(more.AddKnot(kOpenCubic, K(3, {0, 0, 0, 0, 0.25, 0.5, 0.5, 0.75, 1, 1, 1, 1})), 3);
  ExpectNear(Items(more), {0.25, 0.5, 0.75}, 0);
  EXPECT_EQ(more.AddKnot(kOpenCubic, K(3, {0, 0, 0, 0, 0.25, 0.6, 1, 1, 1, 1})), 1);
  ExpectNear(Items(more), {0.25, 0.5, 0.6, 0.75}, 0);
  EXPECT_EQ(more.AddKnot(kOpenCubic, bezier), 0);  // no interior knots

  // A value that compares with nothing still ends the walk.
  KnotInsert<double> odd;
  EXPECT_EQ(odd.AddKnot(K(1, {0, 0, 1, 1}), K(1, {0, 0, std::nan(""), 1, 1})), 1);

  odd.keepStart = odd.keepEnd = true;
  odd.Reset();
  EXPECT_FALSE(odd.keepStart || odd.keepEnd);
  EXPECT_EQ(odd.count, 0);
}

TEST(KnotInsert, AddKnotLegacyAppends) {
  KnotInsert<double> ins;
  EXPECT_EQ(ins.AddKnotLegacy(K(1, {0, 0, 1, 1}), K(1, {0, 0, 0.5, 1, 1})), 1);
  ExpectNear(Items(ins), {0.5}, 0);
  EXPECT_EQ(ins.AddKnotLegacy(K(1, {0, 0, 0.5, 1, 1}), K(1, {0, 0, 0.25, 0.5, 0.75, 1, 1})), 2);
  // The new values go to the end in the order found, so this list is not sorted, unlike the one
  // AddKnot keeps.
  ExpectNear(Items(ins), {0.5, 0.25, 0.75}, 0);
  KnotInsert<double> odd;
  EXPECT_EQ(odd.AddKnotLegacy(K(1, {0, 0, 0.5, 1, 1}), K(1, {0, 0, std::nan(""), 1, 1})), 1);
}

// ------------------------------------------------------------------- Log

std::vector<std::string> g_lines;
void Capture(const char* logName, const char* line) {
  g_lines.push_back(std::string(logName) + "|" + line);
}

TEST(BKnot, LogComposesThreeLines) {
  const DebugLogSink before = SetDebugLogSink(&Capture);
  g_lines.clear();
  K(1, {0, 0, 1, 1}).Log("knots", "seg");
  Knot closed;
  closed.AllocDefKnot(1, true, 3);
  closed.Log("knots", nullptr);
  Knot().Log("knots", "empty");
  // Puts the earlier sink back before the comparison, so later tests do not write into this
  // buffer.
  SetDebugLogSink(before);
  // At degree 1 the peaks are the knots themselves, so raw and quantized lists agree. The closed
  // vector has 5 - 2 - 1 = 2 distinct points and lists no end value. A null label leaves no
  // leading space, and an empty vector prints no count.
  const std::vector<std::string> want = {
      "knots|seg Deg1, [4] 0.00 0.00 1.00 1.00",
      "knots|Iso Raw: , [2] 0.00 1.00",
      "knots|Iso Quant: , [2] 0.00 1.00",
      "knots|Deg1, [5] -0.50 0.00 0.50 1.00 1.50",
      "knots|Iso Raw: , [2] 0.00 0.50",
      "knots|Iso Quant: , [2] 0.00 0.50",
      "knots|empty Deg0, ",
      "knots|Iso Raw: , ",
      "knots|Iso Quant: , ",
  };
  EXPECT_EQ(g_lines, want);
}

TEST(BKnot, FloatTwinBehavesTheSame) {
  BKnot<float> f;
  f.AllocDefKnot(3, true, 7);
  EXPECT_FLOAT_EQ(f[0], -0.75f);
  EXPECT_EQ(f.FindSpan(0.3f), 4);
  MemBlock m;
  MemBlockW w(m);
  f.Export(w);
  // Degree and count take 8 bytes together, and the 11 knots take 8 bytes each even though they
  // are held as float.
  EXPECT_EQ(m.GetSize(), 8u + 11u * 8u);
  MemBlockR r(m);
  BKnot<float> back;
  ASSERT_TRUE(back.Import(r, 0));
  EXPECT_TRUE(back.IsEqualKnot(f));
}

TEST(BKnotRecord, FloatRecordIsTheDoubleRecord) {
  // float -> record -> double reader -> record: the same bytes, 64-bit knots.
  BKnot<float> f;
  f.degree = 2;
  for (float v : {0.0f, 0.0f, 0.0f, 0.1f, 0.7f, 1.0f, 1.0f, 1.0f}) f.Add(v, 8);
  MemBlock mf;
  MemBlockW wf(mf);
  ASSERT_TRUE(f.Export(wf));
  Rec want;
  want.I(2).I(8);
  for (float v : f) want.D(double(v));
  EXPECT_EQ(Bytes(mf), want.bytes);
  MemBlockR rd(mf);
  Knot d;
  ASSERT_TRUE(d.Import(rd, 0));
  // Widening keeps the float's rounding, so the value read is double(0.1f), which is not equal to
  // 0.1.
  EXPECT_EQ(d[3], double(0.1f));
  MemBlock md;
  MemBlockW wd(md);
  ASSERT_TRUE(d.Export(wd));
  EXPECT_EQ(Bytes(md), Bytes(mf));

  // double -> record -> float reader: values narrowed; the record it
  // writes is the double record of the narrowed values.
  const Knot src = K(2, {0, 0, 0, 0.1, 0.7, 1, 1, 1});
  MemBlock ms;
  MemBlockW ws(ms);
  ASSERT_TRUE(src.Export(ws));
  MemBlockR rs(ms);
  BKnot<float> narrow;
  ASSERT_TRUE(narrow.Import(rs, 0));
  EXPECT_EQ(rs.Remaining(), 0u);
  EXPECT_EQ(narrow.degree, 2);
  EXPECT_EQ(narrow[3], 0.1f);
  EXPECT_TRUE(narrow.IsEqualKnot(f));

  // A value beyond the float range narrows to infinity: refused.
  MemBlock big;
  Rec().I(1).I(4).D(0).D(0).D(1e300).D(1e300).Fill(big);
  MemBlockR rb(big);
  BKnot<float> none;
  // The stored values are finite as doubles, so the check has to look at the narrowed value for
  // the refusal to happen.
  EXPECT_FALSE(none.Import(rb, 0));
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.degree, 0);
}

}  // namespace
