/*
 * Checks the searches of Iterator<double> against targets whose answers are known in closed form.
 * The functors defined here compute simple distances or squares and count their evaluations and
 * range questions in records that the tests own. Each test configures an array or container of
 * functors, runs one search, then reads the result from a fixed slot, such as f[2] of five or
 * f[12] of twenty-five. Expected counts matter as much as results, since they pin when a search
 * stops and how many samples it reuses.
 */
#include "geometry/surfaces/Iterator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using It = Iterator<double>;

// Distance |t - target| on the x axis, counting evaluations and range
// questions in the search's shared record; `id` stands for configuration
// that a search must never copy between functors.
struct Counts {
  int evals = 0;
  int rangeAsks = 0;
  // The answer IsInRange gives when no other rule is installed; a test sets it to false to make a
  // search refuse.
  bool inRange = true;
};

struct AbsDistF : IterPosDistFunctor<double> {
  double target = 0;
  Counts* counts = nullptr;
  int id = -1;
  // A plain function pointer, so a test can swap the shape of the distance with a captureless
  // lambda and keep the same functor type.
  double (*measure)(double t, double target) = [](double t, double x) { return std::abs(t - x); };

  void Calculate(double at) override {
    // counts is dereferenced unchecked, so Configure has to run before any search touches the
    // functor.
    ++counts->evals;
    t = at;
    position = Vec3<double>(at, 0, 0);
    dist = measure(at, target);
  }
  bool IsInRange(const IterPosDistFunctor<double>&) const override {
    ++counts->rangeAsks;
    return counts->inRange;
  }
};

// Leaves measure alone, so a test that wants another distance sets it after this call. The id
// equals the index, which lets a test detect configuration copied from one slot to another.
void Configure(AbsDistF* f, int n, double target, Counts& counts) {
  for (int i = 0; i < n; ++i) {
    f[i].target = target;
    f[i].counts = &counts;
    f[i].id = i;
  }
}

TEST(Iterate5PntMin, FindsTheMinimumExactly) {
  Counts counts;
  AbsDistF f[5];
  Configure(f, 5, 0.3, counts);
  ASSERT_TRUE(It::Iterate5PntMin(f, 0.0, 1.0));
  // Equality is intended: the search must end on the double 0.3 itself, with distance zero, and
  // not merely close to it.
  EXPECT_EQ(f[2].t, 0.3);
  EXPECT_EQ(f[2].dist, 0.0);
  EXPECT_EQ(f[2].position, Vec3<double>(0.3, 0, 0));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f[i].id, i) << "configuration copied into functor " << i;
  // Two new samples per iteration while the best one is inner.
  EXPECT_LE(counts.evals, 5 + 3 * 64);
}

TEST(Iterate5PntMin, StopsOnACollapsedBracketOrAfter64Iterations) {
  {
    SCOPED_TRACE("a = b: one iteration");
    Counts counts;
    AbsDistF f[5];
    Configure(f, 5, 0.0, counts);
    EXPECT_TRUE(It::Iterate5PntMin(f, 0.5, 0.5));
    EXPECT_EQ(f[2].t, 0.5);
    // Five opening samples plus three for the single iteration: equal distances put the best
    // sample on the border, where no inner sample can be reused.
    EXPECT_EQ(counts.evals, 5 + 3);
  }
  {
    SCOPED_TRACE("a constant distance drifts to a for all 64 iterations");
    Counts counts;
    AbsDistF f[5];
    Configure(f, 5, 0.0, counts);
    // With all samples equal the lowest index wins each time, so the bracket keeps moving to its
    // first quarter.
    for (AbsDistF& s : f) s.measure = [](double, double) { return 1.0; };
    EXPECT_TRUE(It::Iterate5PntMin(f, 0.0, 1.0));
    // The best sample is on the border in each iteration, so each costs three new samples: 5 + 3 *
    // 64 = 197.
    EXPECT_EQ(counts.evals, 5 + 3 * 64);
    // Quartering 64 times leaves a width of 2^-128, about 2.9e-39, whose middle lies below 1e-38.
    // Mere halving would leave about 5e-20 and fail here.
    EXPECT_LT(f[2].t, 1e-38);
    EXPECT_GT(f[2].t, 0.0);
  }
}

TEST(Iterate5PntMin, RefusedRangeEndsTheSearch) {
  Counts counts;
  counts.inRange = false;
  AbsDistF f[5];
  Configure(f, 5, 0.3, counts);
  EXPECT_FALSE(It::Iterate5PntMin(f, 0.0, 1.0));
  // The question is asked once, after the five opening samples, and a refusal prevents further
  // evaluations.
  EXPECT_EQ(counts.evals, 5);
  EXPECT_EQ(counts.rangeAsks, 1);
}

TEST(Iterate5PntMin, EqualSmallestDistancesTakeTheLowerIndex) {
  Counts counts;
  AbsDistF f[5];
  // The target given here has no effect, because the measure installed next ignores its second
  // argument.
  Configure(f, 5, 0.0, counts);
  // Zero at 0.25 and at 0.75, samples 1 and 3 of the first bracket.
  for (AbsDistF& s : f) s.measure = [](double t, double) { return std::fmin(std::abs(t - 0.25), std::abs(t - 0.75)); };
  ASSERT_TRUE(It::Iterate5PntMin(f, 0.0, 1.0));
  // Samples 1 and 3 both have distance zero; taking index 3 would have led to 0.75.
  EXPECT_EQ(f[2].t, 0.25);
}

// Spans of five functors over consecutive intervals.
struct Spans {
  Container<Container<IterPosDistFunctor<double>>> spans;
  // Span k runs from ts[k] to ts[k + 1], so n spans need n + 1 bounds.
  DynamicArray<double> ts;

  Spans(std::initializer_list<double> bounds, double target, Counts& counts,
        bool (*inRange)(const AbsDistF&, const IterPosDistFunctor<double>&) = nullptr) {
    for (double b : bounds) ts.Add(b, 8);
    // Fewer than two bounds build no span at all.
    for (int k = 0; k + 1 < ts.count; ++k) {
      auto* span = new Container<IterPosDistFunctor<double>>();
      for (int i = 0; i < 5; ++i) {
        auto* f = new RangedF();
        f->target = target;
        f->counts = &counts;
        // Encodes span and slot in one number: slot 3 of span 2 gets 23, so id % 10 recovers the
        // slot.
        f->id = 10 * k + i;
        f->rule = inRange;
        span->items = MoveItemToCont(span->items, span->count, span->capacity,
                                     static_cast<IterPosDistFunctor<double>*>(f), 5);
      }
      spans.items = MoveItemToCont(spans.items, spans.count, spans.capacity, span, 4);
    }
  }

  struct RangedF : AbsDistF {
    bool (*rule)(const AbsDistF&, const IterPosDistFunctor<double>&) = nullptr;
    // Counts the question before choosing how to answer it, so the tally is the same with a rule
    // or with the fixed flag. The rule receives this functor first and the other one second.
    bool IsInRange(const IterPosDistFunctor<double>& o) const override {
      ++counts->rangeAsks;
      return rule ? rule(*this, o) : counts->inRange;
    }
  };

  // Meaningful only after a search that returned true: the container is then reduced to one span,
  // whose middle functor holds the result. After a failed search there may be no item 0.
  const IterPosDistFunctor<double>& Result() const { return *spans.items[0]->items[2]; }
};

TEST(Iterate5PntMinSpans, OneSpanStopsAtTheDistanceTolerance) {
  Counts counts;
  Spans s({0.0, 1.0}, 0.3, counts);
  ASSERT_TRUE(It::Iterate5PntMin(s.spans, s.ts, 1e-9));
  ASSERT_EQ(s.spans.count, 1);
  // The distance here is |t - 0.3|, so the distance tolerance bounds the error in t directly.
  EXPECT_NEAR(s.Result().t, 0.3, 1e-9);
  EXPECT_LT(counts.evals, 5 + 3 * 64);
}

// The last span [2, 3] has its best sample on the border 2 and quarters each time, reaching the
// spacing of doubles near 2 after about 26 steps. The span [1, 2] with the target has only halved
// as often, and 2^-26 is about 1.5e-8, hence the window from 1e-9 to 1e-7.
TEST(Iterate5PntMinSpans, CollapsedLastSpanFreezesTheSpansBeforeIt) {
  Counts counts;
  Spans s({0.0, 1.0, 2.0, 3.0}, 1.3, counts);
  ASSERT_TRUE(It::Iterate5PntMin(s.spans, s.ts, 0.0));
  ASSERT_EQ(s.spans.count, 1);
  const double off = std::abs(s.Result().t - 1.3);
  EXPECT_GT(off, 1e-9);
  EXPECT_LT(off, 1e-7);
}

TEST(Iterate5PntMinSpans, PrunesSpansThatCannotHoldTheTarget) {
  // True when the target lies between the two parameters; fmin and fmax make the order of the two
  // functors irrelevant.
  const auto holds = [](const AbsDistF& a, const IterPosDistFunctor<double>& b) {
    return std::fmin(a.t, b.t) <= a.target && a.target <= std::fmax(a.t, b.t);
  };
  Counts counts;
  // Only [2, 3] contains 2.6, so the rule refuses the first two spans.
  Spans s({0.0, 1.0, 2.0, 3.0}, 2.6, counts, holds);
  ASSERT_TRUE(It::Iterate5PntMin(s.spans, s.ts, 1e-12));
  ASSERT_EQ(s.spans.count, 1);
  EXPECT_NEAR(s.Result().t, 2.6, 1e-12);

  Counts none;
  none.inRange = false;
  // The target 0.5 lies inside the first span, yet both spans go: the range answer decides, not
  // the distance.
  Spans gone({0.0, 1.0, 2.0}, 0.5, none);
  EXPECT_FALSE(It::Iterate5PntMin(gone.spans, gone.ts, 1e-12));
  EXPECT_EQ(gone.spans.count, 0);
  // Four evaluations for two spans: a span refused at once costs two, not the five that fill it.
  EXPECT_EQ(none.evals, 4);
}

// The form over caller-owned storage visits, prunes and reduces as the
// Container form does: the same result after the same evaluations and range
// questions, and nothing deleted.
TEST(Iterate5PntMinSpans, CallerOwnedStorageSearchesLikeTheContainers) {
  const auto holds = [](const AbsDistF& a, const IterPosDistFunctor<double>& b) {
    return std::fmin(a.t, b.t) <= a.target && a.target <= std::fmax(a.t, b.t);
  };
  struct Case {
    const char* what;
    // The arrays behind these lists live as long as cases, because they are created while that
    // aggregate is initialised.
    std::initializer_list<double> bounds;
    double target;
    double tol;
    bool (*rule)(const AbsDistF&, const IterPosDistFunctor<double>&);
    bool inRange;
  } cases[] = {
      {"one span", {0.0, 1.0}, 0.3, 1e-9, nullptr, true},
      {"a collapsed span freezes the others", {0.0, 1.0, 2.0, 3.0}, 1.3, 0.0, nullptr, true},
      {"pruned spans", {0.0, 1.0, 2.0, 3.0}, 2.6, 1e-12, holds, true},
      {"every span pruned", {0.0, 1.0, 2.0}, 0.5, 1e-12, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each form gets its own counters and its own freshly built spans, since a search overwrites
    // the functors it runs on.
    Counts boxed;
    boxed.inRange = c.inRange;
    Spans s(c.bounds, c.target, boxed, c.rule);
    const bool want = It::Iterate5PntMin(s.spans, s.ts, c.tol);

    Counts flat;
    flat.inRange = c.inRange;
    Spans own(c.bounds, c.target, flat, c.rule);
    const int n = own.spans.count;
    std::vector<IterPosDistFunctor<double>* const*> span(n);
    // One int of working space per span, supplied by the caller; the test does not read it back.
    std::vector<int> slot(n);
    // Points at the functor arrays inside own, so own has to stay alive and unchanged while span
    // is in use.
    for (int k = 0; k < n; ++k) span[k] = own.spans.items[k]->items;
    // Starts at an invalid index, so a search that reports success without naming a winner fails
    // the check below.
    int winner = -1;
    const bool got =
        It::Iterate5PntMin(span.data(), own.ts.items, own.ts.items + 1, n, slot.data(), c.tol, &winner);
    ASSERT_EQ(got, want);
    EXPECT_EQ(own.spans.count, n);
    EXPECT_EQ(flat.evals, boxed.evals);
    EXPECT_EQ(flat.rangeAsks, boxed.rangeAsks);
    if (want) {
      ASSERT_GE(winner, 0);
      ASSERT_LT(winner, n);
      EXPECT_EQ(span[winner][2]->t, s.Result().t);
      // The winner's middle slot must still hold the functor that was built for slot 2 of some
      // span.
      EXPECT_EQ(static_cast<const AbsDistF*>(span[winner][2])->id % 10, 2);
    }
  }
}

// Distance from (u, v) to a target point in the plane.
struct PlaneDistF : IterPosDistFunctor2<double> {
  Vec3<double> target;
  Counts* counts = nullptr;
  bool nan = false;

  void Calculate(double uu, double vv) override {
    ++counts->evals;
    u = uu;
    v = vv;
    // NaN coordinates carry through into dist, which gives the grid search no usable distance.
    position = nan ? Vec3<double>(NAN, NAN, NAN) : Vec3<double>(uu, vv, 0);
    dist = (position - target).Len();
  }
  // Reads the stored positions of both samples, so both must have been calculated beforehand.
  double CalculateEdgDist(const IterPosDistFunctor2<double>& o) const override {
    return target.DistEdg(position, o.position);
  }
  bool IsInRange(const IterPosDistFunctor2<double>&, const IterPosDistFunctor2<double>&,
                 const IterPosDistFunctor2<double>&, const IterPosDistFunctor2<double>&) const override {
    ++counts->rangeAsks;
    return counts->inRange;
  }
};

void Configure(PlaneDistF* f, Vec3<double> target, Counts& counts, bool nan = false) {
  for (int i = 0; i < 25; ++i) {
    f[i].target = target;
    f[i].counts = &counts;
    f[i].nan = nan;
  }
}

TEST(IterateGrid25PntMin, ConvergesOnTheNearestPoint) {
  Counts counts;
  PlaneDistF f[25];
  Configure(f, {0.3, 0.7, 0}, counts);
  EXPECT_TRUE(It::IterateGrid25PntMin(f, Vec2<double>(0, 0), Vec2<double>(1, 1)));
  // Index 12 = 2 * 5 + 2 is the centre of the 5 by 5 grid.
  EXPECT_NEAR(f[12].u, 0.3, 1e-12);
  EXPECT_NEAR(f[12].v, 0.7, 1e-12);
  // Each pass evaluates the whole grid again; one opening pass and at most 64 iterations give the
  // limit of 25 * 65.
  EXPECT_EQ(counts.evals % 25, 0);
  EXPECT_LE(counts.evals, 25 * 65);
}

TEST(IterateGrid25PntMin, CollapsedBoxNaNAndRefusedRange) {
  {
    SCOPED_TRACE("lo = hi: one iteration");
    Counts counts;
    PlaneDistF f[25];
    Configure(f, {1, 1, 0}, counts);
    EXPECT_TRUE(It::IterateGrid25PntMin(f, Vec2<double>(0.5, 0.5), Vec2<double>(0.5, 0.5)));
    EXPECT_EQ(counts.evals, 50);
    EXPECT_EQ(f[12].u, 0.5);
  }
  {
    SCOPED_TRACE("NaN positions: false before any range question");
    Counts counts;
    PlaneDistF f[25];
    Configure(f, {0.3, 0.7, 0}, counts, true);
    EXPECT_FALSE(It::IterateGrid25PntMin(f, Vec2<double>(0, 0), Vec2<double>(1, 1)));
    EXPECT_EQ(counts.evals, 25);
    EXPECT_EQ(counts.rangeAsks, 0);
  }
  {
    SCOPED_TRACE("refused after the first iteration");
    Counts counts;
    counts.inRange = false;
    PlaneDistF f[25];
    Configure(f, {0.3, 0.7, 0}, counts);
    EXPECT_FALSE(It::IterateGrid25PntMin(f, Vec2<double>(0, 0), Vec2<double>(1, 1)));
    // Unlike the five-point search, which asks before its first iteration, this one has filled the
    // grid twice when it is refused.
    EXPECT_EQ(counts.evals, 50);
    EXPECT_EQ(counts.rangeAsks, 1);
  }
}

// After one iteration (the range test then refuses) the box is read off
// the corner samples: a best sample on the border keeps that border, and of
// two equally near ends of the best edge the higher index wins.
TEST(IterateGrid25PntMin, BoxKeepsItsBorderAndTiesTakeTheHigherEnd) {
  struct Case {
    const char* what;
    Vec3<double> target;
    double uLo, uHi, vLo, vHi;
  };
  // Samples stand 0.25 apart on the unit square. In the last row, u = 0 and u = 0.25 are equally
  // near 0.125; the higher one wins and gives the box 0 to 0.5, where the lower one would give 0
  // to 0.25.
  const Case cases[] = {
      {"left of the box", {-1, 0.5, 0}, 0, 0.25, 0.25, 0.75},
      {"right of and above it", {2, 3, 0}, 0.75, 1, 0.75, 1},
      {"halfway between samples 0 and 1 along u", {0.125, 0.5, 0}, 0, 0.5, 0.25, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Counts counts;
    counts.inRange = false;
    PlaneDistF f[25];
    Configure(f, c.target, counts);
    EXPECT_FALSE(It::IterateGrid25PntMin(f, Vec2<double>(0, 0), Vec2<double>(1, 1)));
    EXPECT_EQ(f[0].u, c.uLo);
    EXPECT_EQ(f[24].u, c.uHi);
    EXPECT_EQ(f[0].v, c.vLo);
    EXPECT_EQ(f[24].v, c.vHi);
  }
  // Run to the end, the search outside the box lands on its border.
  Counts counts;
  PlaneDistF f[25];
  Configure(f, {-1, 0.3, 0}, counts);
  EXPECT_TRUE(It::IterateGrid25PntMin(f, Vec2<double>(0, 0), Vec2<double>(1, 1)));
  EXPECT_NEAR(f[12].u, 0, 1e-15);
  // Along the border the distance is flat at its minimum: distances alone
  // place v only to about the square root of the precision.
  EXPECT_NEAR(f[12].v, 0.3, 1e-7);
}

// x^2 where x lies in [validLo, validHi]; `trail` is result state of the
// derived class that Copy must carry, `id` configuration it must not.
struct SquareF : IterValF<double> {
  double validLo = -1e300;
  double validHi = 1e300;
  int* evals = nullptr;
  double trail = 0;
  int id = -1;

  void Alloc(double at) override {
    ++*evals;
    x = at;
    valid = at >= validLo && at <= validHi;
    value = valid ? at * at : 0;
    // Tied to x by a fixed offset, so trail == x + 100 shows that both came from the same sample.
    trail = at + 100;
  }
  void Copy(const IterValF<double>& o) override {
    // The base part is copied first, then the derived result; limits, counter and id stay with the
    // receiving functor.
    IterValF<double>::Copy(o);
    trail = static_cast<const SquareF&>(o).trail;
  }
};

struct Work {
  Container<SquareF> fs;
  int evals = 0;
  explicit Work(double lo = -1e300, double hi = 1e300) {
    for (int i = 0; i < 3; ++i) {
      SquareF* f = fs.AddEmptyM(3);
      f->validLo = lo;
      f->validHi = hi;
      // Points into this very object, so a Work must stay where it was built: a copy's functors
      // would still count in the original.
      f->evals = &evals;
      f->id = i;
    }
  }
};

TEST(Iterate3Value, BisectsToTheTargetValue) {
  {
    Work w;
    const SquareF& r = It::Iterate3Value(w.fs, 0.0, 1.0, 0.25, 1e-12, 1e-12);
    EXPECT_EQ(&r, w.fs.items[1]);
    EXPECT_EQ(r.x, 0.5);
    // Both ends and one middle: 0.5 squared is 0.25, a hit at the first midpoint.
    EXPECT_EQ(w.evals, 3);
  }
  {
    Work w;
    const SquareF& r = It::Iterate3Value(w.fs, 0.0, 1.0, 0.3, 1e-9, 0.0);
    EXPECT_TRUE(r.valid);
    EXPECT_NEAR(r.value, 0.3, 1e-9);
    EXPECT_EQ(r.trail, r.x + 100);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.fs.items[i]->id, i);
  }
  {
    SCOPED_TRACE("the start already within the value tolerance: no middle sample");
    Work w;
    // 0.1 squared is 0.01, which misses 0.0105 by 0.0005 and so lies within 1e-3.
    EXPECT_EQ(&It::Iterate3Value(w.fs, 0.1, 1.0, 0.0105, 1e-3, 1e-12), w.fs.items[0]);
    EXPECT_EQ(w.evals, 2);
  }
  {
    Work w;
    // The values run from 0 to 1, so a target of 2 yields the upper end; the target -1 below
    // yields the lower end.
    EXPECT_EQ(&It::Iterate3Value(w.fs, 0.0, 1.0, 2.0, 1e-12, 1e-12), w.fs.items[2]);
  }
  {
    Work w;
    EXPECT_EQ(&It::Iterate3Value(w.fs, 0.0, 1.0, -1.0, 1e-12, 1e-12), w.fs.items[0]);
  }
  {
    SCOPED_TRACE("e = 0 and a target never matched: 64 bisections");
    Work w;
    const SquareF& r = It::Iterate3Value(w.fs, 0.0, 1.0, 0.3, 0.0, 0.0);
    EXPECT_EQ(&r, w.fs.items[1]);
    // Both ends and the first middle, then one evaluation per bisection: 67.
    EXPECT_EQ(w.evals, 3 + 64);
  }
}

// With one valid end the boundary search moved the valid end onto the
// boundary, so the value search returned the boundary point whatever the
// target; a target inside the valid part is found now.
TEST(Iterate3Value, OneValidEndStillSearchesTheWholeValidPart) {
  {
    Work w(-1e300, 0.6);
    const SquareF& r = It::Iterate3Value(w.fs, 0.0, 1.0, 0.25, 1e-12, 1e-12);
    EXPECT_TRUE(r.valid);
    EXPECT_NEAR(r.x, 0.5, 1e-9);
  }
  {
    Work w(0.4, 1e300);
    const SquareF& r = It::Iterate3Value(w.fs, 0.0, 1.0, 0.81, 1e-12, 1e-12);
    EXPECT_TRUE(r.valid);
    EXPECT_NEAR(r.x, 0.9, 1e-9);
  }
  {
    SCOPED_TRACE("a target beyond the valid part stops at the boundary");
    Work w(-1e300, 0.6);
    // 0.81 would need x = 0.9, but validity ends at 0.6.
    const SquareF& r = It::Iterate3Value(w.fs, 0.0, 1.0, 0.81, 1e-12, 1e-12);
    EXPECT_TRUE(r.valid);
    EXPECT_NEAR(r.x, 0.6, 1e-9);
  }
}

TEST(IterateValidBounday, NarrowsOntoTheValidityBoundary) {
  Work w(-1e300, 0.6);
  SquareF lo, hi;
  // These two ends are not part of w.fs, and Copy carries no configuration, so they need their own
  // limit and counter.
  for (SquareF* f : {&lo, &hi}) {
    f->validHi = 0.6;
    f->evals = &w.evals;
  }
  lo.Alloc(0.0);
  hi.Alloc(1.0);
  // Discards the evaluations of the two ends, so the later check counts only the search.
  w.evals = 0;
  // lo is valid and hi is not, so hi is the end that moves, and it must finish on the valid side
  // of 0.6.
  EXPECT_TRUE(It::IterateValidBounday(lo, hi, w.fs, 1e-9));
  EXPECT_EQ(lo.x, 0.0);
  EXPECT_TRUE(hi.valid);
  EXPECT_LE(hi.x, 0.6);
  EXPECT_GT(hi.x, 0.6 - 1e-9);
  EXPECT_EQ(hi.trail, hi.x + 100);
  EXPECT_LE(w.evals, 64);

  SquareF a, b;
  for (SquareF* f : {&a, &b}) f->evals = &w.evals;
  a.Alloc(0.1);
  b.Alloc(0.2);
  w.evals = 0;
  // With both ends valid there is no boundary to look for: the call succeeds and b stays where it
  // was.
  EXPECT_TRUE(It::IterateValidBounday(a, b, w.fs, 1e-9));
  EXPECT_EQ(b.x, 0.2);
  // Now both samples are invalid, so the search fails without an evaluation and leaves the ends
  // untouched.
  a.validHi = b.validHi = -1;
  a.Alloc(0.1);
  b.Alloc(0.2);
  w.evals = 0;
  EXPECT_FALSE(It::IterateValidBounday(a, b, w.fs, 1e-9));
  EXPECT_EQ(w.evals, 0);
  EXPECT_EQ(a.x, 0.1);
}

}  // namespace
