// The stair builder's plans: the layouts, the step records they are cut
// into, the rise, landings and the flat tool's outlines.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Curs.h"
#include "objects/stairs/StairPlan_testutil.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/RectTool.h"

namespace {

using namespace stair_test;
constexpr double kPi = std::numbers::pi;

VectorArray<V3, double> Pts(std::initializer_list<V3> list) {
  VectorArray<V3, double> out;
  for (const V3& p : list) out.Add(p, 4);
  return out;
}

// ------------------------------------------------------------ invariants

enum class Layout { Rectangle, Chain, Arc, Spiral };

struct LayoutCase {
  const char* name;
  Layout layout;
};

// Returns void because ASSERT_TRUE can stand only in such a function. A failure there leaves
// LayOut but not the calling test, which then goes on with an empty plan.
void LayOut(Plan& p, Layout layout, double height) {
  switch (layout) {
    case Layout::Rectangle:
      p.stair->AllocRectangle(1, 1, 1.2, 3.0, height, nullptr);
      break;
    case Layout::Chain:
      ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {3, 0, 0}, {3, 2.5, 0}}), 2, 1.0, height, nullptr, 1e-6));
      break;
    case Layout::Arc:
      p.stair->AllocArc(2.0, 0.75 * kPi, height, nullptr, 1e-6);
      break;
    case Layout::Spiral:
      p.stair->AllocSpiral(2.0, 0.4, 1.5 * kPi, height, nullptr, 1e-6);
      break;
  }
}

const LayoutCase kLayouts[] = {
    {"rectangle", Layout::Rectangle},
    {"three-point chain", Layout::Chain},
    {"arc", Layout::Arc},
    {"spiral", Layout::Spiral},
};

// Runs each layout up and down, unforced and forced, and checks three things: the rise divides
// evenly, the side pieces cover the sides without gaps, and the treads close.
TEST(StairPlan, EveryLayoutSharesTheRiseEquallyAndCoversItsRun) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    for (const double sign : {1.0, -1.0}) {
      SCOPED_TRACE(sign);
      // Unforced: the rise follows from the step height.
      {
        // The unforced and the forced pass each need a plan of their own, because a forced build
        // writes a new step height into the definition.
        Plan p;
        LayOut(p, c.layout, sign * 2.0);
        p.Build(false, sign * 2.0);
        const int n = p.Steps().count;
        ASSERT_GT(n, 1);
        // 0.15 is the definition's default step height. The derived height comes out positive for
        // both signs, whatever sign was passed in.
        EXPECT_DOUBLE_EQ(p.Height(), n * 0.15);
        EXPECT_DOUBLE_EQ(p.StepHeight(), 0.15);
      }
      // Forced: the step height follows from the rise.
      Plan p;
      LayOut(p, c.layout, sign * 2.0);
      p.Build(true, sign * 2.0);
      const int n = p.Steps().count;
      ASSERT_GT(n, 1);
      // Going down, the forced step height is itself negative, so n steps add up to -2 and not to
      // 2.
      EXPECT_NEAR(p.StepHeight() * n, sign * 2.0, 1e-12);
      EXPECT_DOUBLE_EQ(p.Height(), sign * 2.0);

      // On each side the pieces run end to start along the whole side.
      for (const bool leftSide : {true, false}) {
        SCOPED_TRACE(leftSide ? "left" : "right");
        const Container<Seg>& sides = leftSide ? p.stair->lefts : p.stair->rights;
        double sideLength = 0;
        // Measured on the layout's uncut sides, this is what the pieces are compared with.
        for (int j = 0; j < sides.count; ++j) sideLength += LengthOf(*sides.items[j]);
        double sum = 0;
        // Kept across records, so the joint between one step's last piece and the next step's
        // first is checked like those within a step.
        const Seg* prev = nullptr;
        for (int i = 0; i < n; ++i) {
          const Container<Seg>& pieces = leftSide ? p.Steps().items[i]->left : p.Steps().items[i]->right;
          for (int k = 0; k < pieces.count; ++k) {
            const Seg* s = pieces.items[k];
            ASSERT_NE(s, nullptr);
            if (prev) {
              EXPECT_LT(Dist(Last(*prev), First(*s)), 1e-9) << "record " << i;
            }
            sum += LengthOf(*s);
            prev = s;
          }
        }
        // Together with the joints above this rules out a skipped or a doubled stretch: pieces
        // that meet end to start and have the right total cover the side once.
        EXPECT_NEAR(sum, sideLength, 1e-9);
      }
      // Every tread outline closes: front, right pieces, back, left pieces.
      for (int i = 0; i < n; ++i) {
        const Step& st = *p.Steps().items[i];
        // Front and back may be missing: an arc's flight has no cross line at the centre, so the
        // record there has an open end. Where present, both run from left to right.
        if (st.front) {
          EXPECT_LT(Dist(First(*st.front), First(*st.left.items[0])), 1e-9);
          EXPECT_LT(Dist(Last(*st.front), First(*st.right.items[0])), 1e-9);
        }
        if (st.back) {
          EXPECT_LT(Dist(First(*st.back), Last(*st.left.items[st.left.count - 1])), 1e-9);
          EXPECT_LT(Dist(Last(*st.back), Last(*st.right.items[st.right.count - 1])), 1e-9);
        }
      }
    }
  }
}

// Takes one full turn and compares the angle of each side piece, left and right, with 2 pi / n.
TEST(StairPlan, SpiralStepsTurnByEqualAngles) {
  // The sides are cubic fits of arcs (radial error about 1e-4 of the
  // radius); over a full turn or more the steps' turns agree within 1e-5.
  for (const double height : {3.0, -3.0}) {
    SCOPED_TRACE(height);
    Plan p;
    p.stair->AllocSpiral(2.0, 0.5, 2.0 * kPi, height, nullptr, 1e-6);
    p.Build(false, height);
    const CSys<double>& cs = *p.stair->cs.Obj();
    const int n = p.Steps().count;
    ASSERT_GT(n, 3);
    const double step = 2.0 * kPi / n;
    for (int i = 0; i < n; ++i) {
      for (const bool leftSide : {true, false}) {
        const Step& st = *p.Steps().items[i];
        const Seg& piece = *(leftSide ? st.left : st.right).items[0];
        Vec3<double> a, b;
        // Angles are measured in the stair's own frame, where the spiral's axis passes through the
        // origin; world coordinates would also depend on how the frame lies.
        cs.CalcPntWorldToCs(a, First(piece));
        cs.CalcPntWorldToCs(b, Last(piece));
        double turn = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
        // atan2 jumps at half a turn: from 170 to -170 degrees the plain difference is -340, and
        // adding a full turn gives the true 20.
        if (turn > kPi) turn -= 2 * kPi;
        if (turn < -kPi) turn += 2 * kPi;
        // The sign is dropped, since up and down wind in different senses and just the size has to
        // agree.
        EXPECT_NEAR(std::fabs(turn), step, 1e-5) << "record " << i;
      }
    }
  }
}

// ------------------------------------------------------------ step count

// A flight of the given side lengths, both sides straight and parallel.
int StepCount(double side, double depth) {
  StepsOpt def;
  def.SetDbl(StepsOpt::kStepDepth, depth);
  // The cross lines both run from x = 0 to 1 and the sides from y = 0 to side, so both sides have
  // the same length and the mean equals side.
  LineSegment<double> start(V3(0, 0, 0), V3(1, 0, 0)), end(V3(0, side, 0), V3(1, side, 0));
  LineSegment<double> left(V3(0, 0, 0), V3(0, side, 0)), right(V3(1, 0, 0), V3(1, side, 0));
  Container<Step> steps;
  // -1 stands for a refused flight, a number no real count can take. The edges go in as start,
  // right, end, left.
  if (!Step::AllocSteps(steps, {{&start, &right, &end, &left}}, false, def, V3(0, 0, 1), 1e-9)) return -1;
  return steps.count;
}

TEST(StairSteps, FlightsGetTheNearestWholeNumberOfStepsAndAtLeastOne) {
  // Length over depth, rounded: 1.24 / 0.25 = 4.96 gives 5, 5.04 gives 5 and 5.52 gives 6. 0.1 /
  // 0.25 = 0.4 would round to 0 and is raised to 1, as is 0.01 / 0.3.
  struct Row {
    double side, depth;
    int n;
  } rows[] = {{1.24, 0.25, 5}, {1.26, 0.25, 5}, {1.38, 0.25, 6}, {0.1, 0.25, 1}, {0.01, 0.3, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.side);
    EXPECT_EQ(StepCount(r.side, r.depth), r.n);
  }
}

TEST(StairSteps, RefusesFlightsItCannotCount) {
  // A depth that is NaN, infinite or 0 and a side of no length give no usable quotient, so the
  // flight is refused and not cut into a single step.
  EXPECT_EQ(StepCount(1.0, std::numeric_limits<double>::quiet_NaN()), -1);
  EXPECT_EQ(StepCount(1.0, std::numeric_limits<double>::infinity()), -1);
  EXPECT_EQ(StepCount(1.0, 0.0), -1);
  EXPECT_EQ(StepCount(0.0, 0.3), -1);
  // Two edges are no flight.
  StepsOpt def;
  LineSegment<double> a(V3(0, 0, 0), V3(1, 0, 0)), b(V3(0, 0, 0), V3(0, 1, 0));
  Container<Step> steps;
  EXPECT_FALSE(Step::AllocSteps(steps, {{&a, nullptr, nullptr, &b}}, false, def, V3(0, 0, 1), 1e-9));
  EXPECT_EQ(steps.count, 0);
}

TEST(StairSteps, StepCountBound) {
  // A stored depth just above the tolerance on a long flight would make
  // millions of records: the flight is refused with nothing allocated.
  Plan p;
  // The run of 10 would need ten million steps. Build gets a tolerance of 1e-7, below the depth,
  // so it is the bound on the count that refuses and not the check of depth against tolerance.
  p.Def().SetDbl(StepsOpt::kStepDepth, 1e-6);
  p.stair->AllocRectangle(1, 1, 1.0, 10.0, 1.0, nullptr);
  p.Build(false, 1.0, CwAcw_Acw, 1e-7);
  EXPECT_EQ(p.Steps().count, 0);
  // A capacity of 0 shows that the refusal came before any storage was taken, not after a list was
  // filled and emptied.
  EXPECT_EQ(p.Steps().capacity, 0);
  EXPECT_EQ(p.Height(), 0.0);
  EXPECT_EQ(p.Out().surfs.count, 0);
}

TEST(StairSteps, ATriangularFlightFollowsTheOtherSideWithItsExtension) {
  StepsOpt def;
  def.SetInt(StepsOpt::kType, StepsOpt::kSteps);
  def.SetDbl(StepsOpt::kStepDepth, 0.5);
  def.SetDbl(StepsOpt::kStepOffset, 0.1);
  // The left side collapsed into the apex (0, 0).
  LineSegment<double> start(V3(0, 0, 0), V3(2, 0, 0)), end(V3(0, 0, 0), V3(2, 2, 0));
  LineSegment<double> right(V3(2, 0, 0), V3(2, 2, 0));
  Container<Step> steps;
  // The null left edge stands for the collapsed side; both cross lines start in the apex.
  ASSERT_TRUE(Step::AllocSteps(steps, {{&start, &right, &end, nullptr}}, false, def, V3(0, 0, 1), 1e-9));
  // The missing side counts as length 0: (0 + 2) / 2 = 1, and 1 / 0.5 gives two steps.
  ASSERT_EQ(steps.count, 2);  // mean side 1
  for (int i = 0; i < steps.count; ++i) {
    const Step& st = *steps.items[i];
    // The side list still holds an entry for the collapsed side, a null one, so code that walks
    // the pieces has to check them.
    EXPECT_EQ(st.left.items[0], nullptr);
    ASSERT_EQ(st.leftExt.count, 1);
    // With no side to follow, the extension is just the offset of 0.1, laid from the apex in the
    // right side's direction, +Y.
    const Seg& x = *st.leftExt.items[0];
    EXPECT_LT(Dist(First(x), V3(0, 0, 0)), 1e-12);
    EXPECT_LT(Dist(Last(x), V3(0, 0.1, 0)), 1e-12);
    ASSERT_EQ(st.rightExt.count, 1);
    // The right side of 2 is shared by two steps: 1 for the piece plus 0.1 of offset.
    EXPECT_NEAR(LengthOf(*st.rightExt.items[0]), 1.1, 1e-12);
  }
  // The last right extension runs past the side's end along its tangent.
  EXPECT_LT(Dist(Last(*steps.items[1]->rightExt.items[0]), V3(2, 2.1, 0)), 1e-12);
}

TEST(StairSteps, ExtensionsBelongToPlateStairsAndANegativeOffsetFallsShort) {
  LineSegment<double> start(V3(0, 0, 0), V3(1, 0, 0)), end(V3(0, 2, 0), V3(1, 2, 0));
  LineSegment<double> left(V3(0, 0, 0), V3(0, 2, 0)), right(V3(1, 0, 0), V3(1, 2, 0));
  for (const int type : {StepsOpt::kBox, StepsOpt::kSlab}) {
    StepsOpt def;
    def.SetInt(StepsOpt::kType, type);
    // The offset is set on purpose: for box and slab it must have no effect at all.
    def.SetDbl(StepsOpt::kStepOffset, 0.1);
    Container<Step> steps;
    ASSERT_TRUE(Step::AllocSteps(steps, {{&start, &right, &end, &left}}, false, def, V3(0, 0, 1), 1e-9));
    for (int i = 0; i < steps.count; ++i) {
      EXPECT_EQ(steps.items[i]->leftExt.count, 0);
      EXPECT_EQ(steps.items[i]->backExt, nullptr);
    }
  }
  StepsOpt def;
  def.SetInt(StepsOpt::kType, StepsOpt::kSteps);
  def.SetDbl(StepsOpt::kStepDepth, 0.5);
  def.SetDbl(StepsOpt::kStepOffset, -0.1);
  Container<Step> steps;
  ASSERT_TRUE(Step::AllocSteps(steps, {{&start, &right, &end, &left}}, false, def, V3(0, 0, 1), 1e-9));
  // A side of 2 at a depth of 0.5.
  ASSERT_EQ(steps.count, 4);
  for (int i = 0; i < 4; ++i) {
    const Step& st = *steps.items[i];
    ASSERT_EQ(st.leftExt.count, 1);
    // The piece of 0.5 less the offset of 0.1. The rear extension stops there too: step 1 spans y
    // = 0.5 to 1 and its backExt lies at 0.9.
    EXPECT_NEAR(LengthOf(*st.leftExt.items[0]), 0.4, 1e-12);
    EXPECT_LT(Dist(First(*st.backExt), V3(0, 0.5 * i + 0.4, 0)), 1e-12);
  }
}

TEST(StairSteps, RearEdgesMorphFromTheStartLineToTheEndLine) {
  StepsOpt def;
  def.SetDbl(StepsOpt::kStepDepth, 0.5);
  LineSegment<double> left(V3(0, 0, 0), V3(0, 2, 0)), right(V3(1, 0, 0), V3(1, 2, 0));
  // Straight start and end: straight rear edges.
  {
    LineSegment<double> start(V3(0, 0, 0), V3(1, 0, 0)), end(V3(0, 2, 0), V3(1, 2, 0));
    Container<Step> steps;
    ASSERT_TRUE(Step::AllocSteps(steps, {{&start, &right, &end, &left}}, false, def, V3(0, 0, 1), 1e-9));
    // Two control points mean a straight line, so blending two straight cross lines must not raise
    // the count.
    for (int i = 0; i < steps.count; ++i) EXPECT_EQ(steps.items[i]->back->Count(), 2);
  }
  // A curved start and a straight end (of the same control count): the
  // bulge of the rear edges shrinks step by step.
  VectorArray<V3, double> bow = Pts({{0, 0, 0}, {0.3, -0.3, 0}, {0.7, -0.3, 0}, {1, 0, 0}});
  VectorArray<V3, double> flat = Pts({{0, 2, 0}, {0.3, 2, 0}, {0.7, 2, 0}, {1, 2, 0}});
  // Start and end have four control points and degree 3 alike, which lets the rear edges be
  // blended point by point.
  NurbsSegment<double> start, end;
  start.AllocSeg(bow, nullptr, 3, false);
  end.AllocSeg(flat, nullptr, 3, false);
  Container<Step> steps;
  ASSERT_TRUE(Step::AllocSteps(steps, {{&start, &right, &end, &left}}, false, def, V3(0, 0, 1), 1e-9));
  ASSERT_EQ(steps.count, 4);
  double lastBulge = 0.3;
  // Stops one short, as the body also looks at the record after i.
  for (int i = 0; i + 1 < steps.count; ++i) {
    const Seg& back = *steps.items[i]->back;
    const double y0 = First(back).y;
    const double bulge = y0 - Cp(back, 1).y;
    // The bow of 0.3 fades in quarters over the four steps: 0.225, 0.15 and 0.075 at the first
    // three rear edges.
    EXPECT_NEAR(bulge, 0.3 * (1.0 - (i + 1) / 4.0), 1e-12);
    EXPECT_LT(bulge, lastBulge);
    lastBulge = bulge;
    EXPECT_LT(Dist(steps.items[i + 1]->front ? First(*steps.items[i + 1]->front) : V3(), First(back)), 1e-12);
  }
}

TEST(StairSteps, ConsecutivePlatformsMergeIntoOneLanding) {
  StepsOpt def;
  def.SetDbl(StepsOpt::kStepDepth, 1.0);
  Container<Step> steps;
  // Five records: a step, three platforms, a step.
  const bool flags[] = {false, true, true, true, false};
  for (int i = 0; i < 5; ++i) {
    // Each call covers a length of 1 at a depth of 1 and so adds exactly one record; the index i
    // is also the y at which that record starts.
    LineSegment<double> start(V3(0, i, 0), V3(1, i, 0)), end(V3(0, i + 1, 0), V3(1, i + 1, 0));
    LineSegment<double> left(V3(0, i, 0), V3(0, i + 1, 0)), right(V3(1, i, 0), V3(1, i + 1, 0));
    ASSERT_TRUE(Step::AllocSteps(steps, {{&start, &right, &end, &left}}, flags[i], def, V3(0, 0, 1), 1e-9));
  }
  Step::ReducePlatformSteps(steps, 0);
  ASSERT_EQ(steps.count, 3);
  const Step& landing = *steps.items[1];
  EXPECT_TRUE(landing.platform);
  EXPECT_FALSE(steps.items[0]->platform);
  EXPECT_FALSE(steps.items[2]->platform);
  // The landing takes its front from the first of the three records, at y = 1, and its back from
  // the last, at y = 4. The side pieces of all three are kept in order, not joined into one.
  EXPECT_LT(Dist(First(*landing.front), V3(0, 1, 0)), 1e-12);
  EXPECT_LT(Dist(First(*landing.back), V3(0, 4, 0)), 1e-12);
  ASSERT_EQ(landing.left.count, 3);
  ASSERT_EQ(landing.right.count, 3);
  for (int k = 0; k < 3; ++k) EXPECT_LT(Dist(First(*landing.left.items[k]), V3(0, 1 + k, 0)), 1e-12);
  EXPECT_EQ(landing.leftExt.count, 0);
}

TEST(StairSteps, MergedLandingsExtendAlongTheWholeSide) {
  StepsOpt def;
  def.SetInt(StepsOpt::kType, StepsOpt::kSteps);
  def.SetDbl(StepsOpt::kStepDepth, 1.0);
  def.SetDbl(StepsOpt::kStepOffset, 0.2);
  Container<Step> steps;
  for (int i = 0; i < 2; ++i) {
    LineSegment<double> start(V3(0, i, 0), V3(1, i, 0)), end(V3(0, i + 1, 0), V3(1, i + 1, 0));
    LineSegment<double> left(V3(0, i, 0), V3(0, i + 1, 0)), right(V3(1, i, 0), V3(1, i + 1, 0));
    ASSERT_TRUE(Step::AllocSteps(steps, {{&start, &right, &end, &left}}, true, def, V3(0, 0, 1), 1e-9));
  }
  // Before the merge the records' left extensions end at y = 1.2 and 2.2. In one landing the inner
  // overhang has to go, or the outline would run back over itself.
  Step::ReducePlatformSteps(steps, 0);
  ASSERT_EQ(steps.count, 1);
  const Step& landing = *steps.items[0];
  ASSERT_EQ(landing.left.count, 2);
  // The extension runs from the landing's front to the end of the second
  // record's extension.
  ASSERT_EQ(landing.leftExt.count, 2);
  EXPECT_LT(Dist(First(*landing.leftExt.items[0]), V3(0, 0, 0)), 1e-12);
  // The first piece must end where the second begins; just the far end at 2.2 still carries the
  // offset.
  EXPECT_LT(Dist(Last(*landing.leftExt.items[0]), First(*landing.leftExt.items[1])), 1e-12);
  EXPECT_LT(Dist(Last(*landing.leftExt.items[1]), V3(0, 2.2, 0)), 1e-12);
  EXPECT_LT(Dist(First(*landing.backExt), V3(0, 2.2, 0)), 1e-12);
}

// ------------------------------------------------------------ rectangle

TEST(StairRectangle, TheRotationTablePicksTheClimbingDirection) {
  // Climbing direction and width of the cross lines in the frame's axes.
  struct Row {
    // mode and hv are AllocRectangle's first two arguments. In these rows hv 0 climbs along the
    // first axis and hv 1 along the second, while mode and the signs of w and l settle the
    // direction.
    int mode, hv;
    double w, l;
    V3 climb;
    double width;
  } rows[] = {
      {2, 0, 1.0, 2.0, {1, 0, 0}, 2.0},   {2, 0, -1.0, 2.0, {-1, 0, 0}, 2.0}, {2, 1, 1.0, -2.0, {0, -1, 0}, 1.0},
      {2, 1, 1.0, 2.0, {0, 1, 0}, 1.0},   {1, 0, 1.0, 2.0, {1, 0, 0}, 2.0},   {0, 0, -1.0, -2.0, {-1, 0, 0}, 2.0},
      {1, 1, 1.0, 2.0, {0, -1, 0}, 1.0},  {0, 1, -1.0, -2.0, {0, 1, 0}, 1.0},
  };
  const CSys<double> frame = WorldFrame();
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.mode << " " << r.hv << " " << r.w << " " << r.l);
    Plan p;
    p.stair->AllocRectangle(r.mode, r.hv, r.w, r.l, 1.0, &frame);
    ASSERT_EQ(p.stair->lines.count, 2);
    const Seg& a = *p.stair->lines.items[0];
    const Seg& b = *p.stair->lines.items[1];
    // The vector between the middles of the two cross lines, which is the climb whichever way the
    // lines themselves run.
    const V3 climb = ((First(b) + Last(b)) - (First(a) + Last(a))) * 0.5;
    EXPECT_LT(Dist(climb.Unit(), r.climb), 1e-12);
    // The cross line spans the size that is not climbed: with w = 1 and l = 2, a climb along the
    // first axis has a width of 2.
    EXPECT_NEAR(LengthOf(a), r.width, 1e-12);
    // Sides run from the first cross line to the second.
    EXPECT_LT(Dist(First(*p.stair->lefts.items[0]), First(a)), 1e-12);
    EXPECT_LT(Dist(Last(*p.stair->rights.items[0]), Last(b)), 1e-12);
  }
}

// Lays out the same rectangle up and down in one frame and compares the cross lines of the two.
TEST(StairRectangle, GoingDownStartsOnTheFarEdgeOfTheLoweredPlane) {
  const CSys<double> frame = WorldFrame();
  Plan up, down;
  up.stair->AllocRectangle(1, 1, 1.0, -2.0, 1.0, &frame);
  down.stair->AllocRectangle(1, 1, 1.0, -2.0, -1.5, &frame);
  // A negative height moves the stair's own origin down by that height, so the steps then rise
  // from the lower plane.
  EXPECT_LT(Dist(down.stair->cs.Obj()->origin, V3(0, 0, -1.5)), 1e-12);
  const Seg& upFirst = *up.stair->lines.items[0];
  const Seg& upLast = *up.stair->lines.items[1];
  const Seg& downFirst = *down.stair->lines.items[0];
  // The descending stair begins where the rising one ends, lowered, and
  // runs the other way.
  EXPECT_LT(Dist(First(downFirst), Last(upLast) + V3(0, 0, -1.5)), 1e-12);
  // The ends are swapped as well: the descending first line runs against the rising last one,
  // which keeps left and right correct for the turned direction.
  EXPECT_LT(Dist(Last(downFirst), First(upLast) + V3(0, 0, -1.5)), 1e-12);
  EXPECT_NEAR(First(*down.stair->lines.items[1]).y, First(upFirst).y, 1e-12);
  for (int i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(First(*down.stair->lines.items[i]).z, -1.5);
}

TEST(StairRectangle, SizesThatAreNoNumbersLayOutNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Plan p;
  // One plan takes both bad calls, a width and then a height that is NaN, and must still have no
  // frame after them.
  p.stair->AllocRectangle(1, 1, nan, 2.0, 1.0, nullptr);
  p.stair->AllocRectangle(1, 1, 1.0, 2.0, nan, nullptr);
  EXPECT_EQ(p.stair->cs.Obj(), nullptr);
  p.Build(false, 1.25);
  // Without a frame the build stops early and leaves the height it was handed, not the 0 that a
  // plan of no steps gets.
  EXPECT_EQ(p.Height(), 1.25);
}

// ------------------------------------------------------------ chain

TEST(StairChain, TheSideChoosesWhereTheStairLies) {
  // The chain along +X; its left in the stair's plane is found from side 0.
  const VectorArray<V3, double> chain = Pts({{0, 0, 0}, {4, 0, 0}});
  double leftY = 0;
  // Side 0 has to come first: it finds on which side of the chain "left" lies, and the other two
  // are checked against that, so the test does not fix the plane's orientation.
  for (const int side : {0, 1, 2}) {
    SCOPED_TRACE(side);
    Plan p;
    ASSERT_TRUE(p.stair->AllocChain(chain, side, 1.0, 1.0, nullptr, 1e-6));
    ASSERT_EQ(p.stair->lefts.count, 1);
    ASSERT_EQ(p.stair->lines.count, 2);
    const Seg& l = *p.stair->lefts.items[0];
    const Seg& r = *p.stair->rights.items[0];
    // Both sides run with the chain, one width apart.
    EXPECT_NEAR(First(l).x, 0, 1e-12);
    EXPECT_NEAR(Last(l).x, 4, 1e-12);
    EXPECT_NEAR(First(r).x, 0, 1e-12);
    EXPECT_NEAR(std::fabs(First(l).y - First(r).y), 1.0, 1e-12);
    if (side == 0) {
      // Side 0 puts the right edge on the chain, side 1 the left edge, and side 2 centres the
      // stair with half a width on either side.
      EXPECT_NEAR(First(r).y, 0, 1e-12);
      leftY = First(l).y;
    } else if (side == 1) {
      EXPECT_NEAR(First(l).y, 0, 1e-12);
      EXPECT_NEAR(First(r).y, -leftY, 1e-12);
    } else {
      EXPECT_NEAR(First(l).y, leftY / 2, 1e-12);
      EXPECT_NEAR(First(r).y, -leftY / 2, 1e-12);
    }
    EXPECT_LT(Dist(First(*p.stair->lines.items[0]), First(l)), 1e-12);
    EXPECT_LT(Dist(Last(*p.stair->lines.items[1]), Last(r)), 1e-12);
  }
  EXPECT_NEAR(std::fabs(leftY), 1.0, 1e-12);
}

TEST(StairChain, RefusesWhatMakesNoFlight) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The width of 1e-7 lies below the tolerance of 1e-6. Three coincident points come down to one,
  // which makes no flight, and 3 is not one of the sides 0 to 2.
  struct Row {
    const char* name;
    VectorArray<V3, double> pts;
    int side;
    double width;
  } rows[] = {
      {"narrow", Pts({{0, 0, 0}, {4, 0, 0}}), 2, 1e-7},
      {"no width", Pts({{0, 0, 0}, {4, 0, 0}}), 2, nan},
      {"one point", Pts({{0, 0, 0}}), 2, 1.0},
      {"coincident points", Pts({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}), 0, 1.0},
      {"a point no number", Pts({{0, 0, 0}, {nan, 0, 0}}), 0, 1.0},
      {"no side", Pts({{0, 0, 0}, {4, 0, 0}}), 3, 1.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Plan p;
    EXPECT_FALSE(p.stair->AllocChain(r.pts, r.side, r.width, 1.0, nullptr, 1e-6));
    // A refusal leaves neither a frame nor cross lines, so a following build has nothing to work
    // on.
    EXPECT_EQ(p.stair->cs.Obj(), nullptr);
    EXPECT_EQ(p.stair->lines.count, 0);
    p.Build(false, 1.25);
    EXPECT_EQ(p.Height(), 1.25);
  }
}

TEST(StairChain, ASpikeLosesItsTipAndRepeatedPointsGo) {
  Plan p;
  // The second (3, 0) repeats the first and goes; then the tip itself goes, leaving (0, 0), (0.5,
  // 0.1) and (0.5, 3).
  ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {0.5, 0.1, 0}, {0.5, 3, 0}}), 1, 0.5, 1.0,
                                  nullptr, 1e-6));
  // (3, 0) turns back by about 2 degrees and goes: two flights remain.
  EXPECT_EQ(p.stair->lefts.count, 2);
  EXPECT_EQ(p.stair->lines.count, 3);
  // The tip lay at x = 3; sides that stay below 2 show that no flight still reaches out to it.
  for (int j = 0; j < p.stair->lefts.count; ++j) EXPECT_LT(Last(*p.stair->lefts.items[j]).x, 2.0);
}

TEST(StairChain, GoingDownLowersButDoesNotReverse) {
  Plan p;
  ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {4, 0, 0}}), 0, 1.0, -2.0, nullptr, 1e-6));
  // With side 0 the right edge lies on the chain, so its ends can be compared with the chain's
  // points directly: lowered by 2, in the same order.
  const Seg& r = *p.stair->rights.items[0];
  EXPECT_LT(Dist(First(r), V3(0, 0, -2)), 1e-12);
  EXPECT_LT(Dist(Last(r), V3(4, 0, -2)), 1e-12);
}

// ------------------------------------------------------------ arc

TEST(StairArc, RefusesAFullTurnAndATinyRadius) {
  struct Row {
    const char* name;
    double r, angle;
  } rows[] = {{"full turn", 2.0, 2 * kPi},
              {"full turn within tol", 2.0, 2 * kPi + 1e-8},
              {"clockwise full turn", 2.0, -2 * kPi},
              {"tiny radius", 1e-8, kPi},
              {"no angle", 2.0, 0.0},
              {"angle no number", 2.0, std::numeric_limits<double>::quiet_NaN()}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Plan p;
    p.stair->AllocArc(r.r, r.angle, 1.0, nullptr, 1e-6);
    // No frame means that the arc was refused before anything was laid out, not cleared
    // afterwards.
    EXPECT_EQ(p.stair->cs.Obj(), nullptr);
    EXPECT_EQ(p.stair->lines.count, 0);
    // BuildStair then builds nothing and leaves the height alone.
    p.Build(false, 1.25);
    EXPECT_EQ(p.Height(), 1.25);
    EXPECT_EQ(p.Out().surfs.count, 0);
    EXPECT_EQ(p.stair->curs.curs.count, 0);
  }
}

TEST(StairArc, SamplesEightIntervalsAQuarterTurnAndNeverFewer) {
  struct Row {
    double angle;
    int controls;  // (intervals + 1 - 1) / 2 of the fit
  } rows[] = {{0.25 * kPi, 4}, {0.5 * kPi, 4}, {kPi, 8}, {1.5 * kPi, 12}};
  // Eight intervals per quarter turn and half as many controls: a half turn has 16 and gives 8,
  // three quarters have 24 and give 12. An eighth of a turn would have 4 intervals but is held at
  // 8, hence 4 controls again.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.angle);
    Plan p;
    p.stair->AllocArc(2.0, r.angle, 1.0, nullptr, 1e-6);
    ASSERT_EQ(p.stair->lines.count, 2);
    EXPECT_EQ(p.stair->lines.items[0]->Count(), r.controls);
    // An arc stair runs between its curve and the centre, where there is no second edge, so this
    // cross line is null although it counts.
    EXPECT_EQ(p.stair->lines.items[1], nullptr);
  }
}

TEST(StairArc, RisingRunsInwardsAndFallingOutwards) {
  for (const double height : {1.0, -1.0}) {
    SCOPED_TRACE(height);
    Plan p;
    p.stair->AllocArc(2.0, kPi, height, nullptr, 1e-6);
    p.Build(false, height);
    const V3 centre = p.stair->cs.Obj()->origin;
    const int n = p.Steps().count;
    ASSERT_GT(n, 2);
    const Step& first = *p.Steps().items[0];
    const Step& last = *p.Steps().items[n - 1];
    // Rising, the first front is the outer arc of radius 2 and the last step ends open at the
    // centre. Falling swaps the ends: the open step comes first and the outer arc is the last
    // back.
    if (height > 0) {
      EXPECT_NEAR(Dist(First(*first.front), centre), 2.0, 1e-9);
      EXPECT_EQ(last.back, nullptr);
    } else {
      EXPECT_EQ(first.front, nullptr);
      EXPECT_NEAR(Dist(First(*last.back), centre), 2.0, 1e-9);
    }
    // The rear edges are arcs about the centre.
    for (int i = 0; i < n; ++i) {
      const Step& st = *p.Steps().items[i];
      if (!st.back) continue;
      V3 mid;
      // Compares a rear edge's middle with its start: a chord would come closer to the centre in
      // the middle, an arc does not. The bound is relative, since the edges are fitted curves.
      st.back->CalcPnt(mid, 0.5 * (st.back->StartT() + st.back->EndT()));
      EXPECT_NEAR(Dist(mid, centre), Dist(First(*st.back), centre), 1e-3 * Dist(First(*st.back), centre));
    }
  }
}

// ------------------------------------------------------------ spiral

TEST(StairSpiral, RefusesEqualRadiiAndKeepsAnInnerRadiusOfZero) {
  {
    Plan p;
    // The radii differ by 1e-8, less than the tolerance of 1e-6, which leaves no width between the
    // sides.
    p.stair->AllocSpiral(2.0, 2.0 + 1e-8, kPi, 1.0, nullptr, 1e-6);
    EXPECT_EQ(p.stair->cs.Obj(), nullptr);
    EXPECT_EQ(p.stair->lefts.count, 0);
  }
  Plan p;
  p.stair->AllocSpiral(2.0, 0.0, kPi, 1.0, nullptr, 1e-6);
  ASSERT_EQ(p.stair->lefts.count, 1);
  const V3 centre = p.stair->cs.Obj()->origin;
  // An inner radius of 0 is raised to the tolerance, so the left side is a tiny curve about the
  // axis and not a single point.
  EXPECT_NEAR(Dist(First(*p.stair->lefts.items[0]), centre), 1e-6, 1e-12);
  EXPECT_NEAR(Dist(Last(*p.stair->rights.items[0]), centre), 2.0, 1e-12);
  p.Build(false, 1.0);
  EXPECT_GT(p.Steps().count, 1);
}

TEST(StairSpiral, SpiralDownTreadsClose) {
  // Going down, the cross lines are turned with the sides: every tread
  // still runs from its left end to its right end.
  Plan p;
  p.stair->AllocSpiral(2.0, 0.5, kPi, -3.0, nullptr, 1e-6);
  p.Build(false, -3.0);
  ASSERT_GT(p.Steps().count, 1);
  for (int i = 0; i < p.Steps().count; ++i) {
    // Each front must start at the left piece and end at the right one. Cross lines left unturned
    // would join the wrong ends and the outline would cross itself.
    const Step& st = *p.Steps().items[i];
    ASSERT_NE(st.front, nullptr);
    EXPECT_LT(Dist(Last(*st.front), First(*st.right.items[0])), 1e-9) << "record " << i;
    EXPECT_LT(Dist(First(*st.front), First(*st.left.items[0])), 1e-9) << "record " << i;
  }
}

// ------------------------------------------------------------ landings

struct ChainPlan : Plan {
  // Platforms need a chain tool behind the definition, so the plan brings its own.
  NetTool net;
  explicit ChainPlan(int platf) {
    Def().SetInt(StepsOpt::kPlatf, platf);
    Def().toolLink = &net;
  }
  // One letter for each record in climbing order, P for a landing and s for a step, which lets a
  // whole stair be compared as a string.
  std::string Pattern() const {
    std::string s;
    for (int i = 0; i < Steps().count; ++i) s += Steps().items[i]->platform ? 'P' : 's';
    return s;
  }
};

TEST(StairLandings, AlternatingLandingsFollowTheSignOfTheRise) {
  // Three flights of length 3, each either ten steps or one landing. Rising, "odd" turns the first
  // and the third into landings; falling, the middle one. "Even" is the reverse.
  struct Row {
    int platf;
    double height;
    const char* pattern;
  } rows[] = {{StepsOpt::kPlatfOdd, 2.0, "Pssssssssss" "P"},
              {StepsOpt::kPlatfOdd, -2.0, "ssssssssssPssssssssss"},
              {StepsOpt::kPlatfEven, 2.0, "ssssssssssPssssssssss"},
              {StepsOpt::kPlatfEven, -2.0, "Pssssssssss" "P"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.platf << " " << r.height);
    ChainPlan p(r.platf);
    ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}}), 2, 1.0, r.height, nullptr,
                                    1e-6));
    p.Build(false, r.height);
    EXPECT_EQ(p.Pattern(), r.pattern);
    // A whole landing's back is the line between its sides' ends.
    for (int i = 0; i < p.Steps().count; ++i) {
      const Step& st = *p.Steps().items[i];
      if (!st.platform) continue;
      EXPECT_EQ(st.back->Count(), 2);
      // Also holds for a landing at the stair's end, whose back is made from the sides and not
      // from the last cross line.
      EXPECT_LT(Dist(First(*st.back), Last(*st.left.items[st.left.count - 1])), 1e-12);
    }
  }
}

TEST(StairLandings, AnLShapedChainGetsOneCornerLanding) {
  ChainPlan p(StepsOpt::kPlatfCorner);
  ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}), 2, 1.0, 2.0, nullptr, 1e-6));
  p.Build(false, 2.0);
  const std::string pattern = p.Pattern();
  // The turn may touch both flights, the end of the first and the start of the second; after the
  // merge exactly one record may remain.
  ASSERT_EQ(std::count(pattern.begin(), pattern.end(), 'P'), 1) << pattern;
  const int at = static_cast<int>(pattern.find('P'));
  // The corner lies between the flights, so there must be steps before and after the landing; the
  // neighbours at - 1 and at + 1 read below depend on it.
  EXPECT_GT(at, 0);
  EXPECT_LT(at, p.Steps().count - 1);
  const Step& landing = *p.Steps().items[at];
  // It fills the turn: its pieces come from both flights, its front is the
  // step before's back and its back the step after's front.
  EXPECT_LT(Dist(First(*landing.front), First(*p.Steps().items[at - 1]->back)), 1e-12);
  EXPECT_LT(Dist(Last(*landing.back), Last(*p.Steps().items[at + 1]->front)), 1e-12);
  const V3 corner(4, 0, 0);
  double nearest = 1e9;
  for (const Container<Seg>* side : {&landing.left, &landing.right})
    for (int k = 0; k < side->count; ++k)
      if (side->items[k]) nearest = std::min(nearest, Dist(Last(*side->items[k]), corner));
  // The sides run half a width, 0.5, off the chain, so their own corners lie 0.5 * sqrt(2), about
  // 0.71, from the chain's. A landing that holds a corner therefore has a piece ending within
  // 0.75.
  EXPECT_LT(nearest, 0.75);
  // The rise counts the landing as one step.
  EXPECT_DOUBLE_EQ(p.Height(), p.Steps().count * 0.15);
}

TEST(StairLandings, NoTurnsNoCornerLandings) {
  {
    ChainPlan p(StepsOpt::kPlatfCorner);
    ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {4, 0, 0}}), 2, 1.0, 2.0, nullptr, 1e-6));
    p.Build(false, 2.0);
    EXPECT_EQ(p.Pattern().find('P'), std::string::npos);
    EXPECT_GT(p.Steps().count, 1);
  }
  // Curved sides are never cut at a turn.
  ChainPlan p(StepsOpt::kPlatfCorner);
  // Laid out for its frame alone: AddPlatformSteps gives up without one. The rectangle's own sides
  // are not used, as Build is not called.
  p.stair->AllocRectangle(1, 1, 1.0, 2.0, 1.0, nullptr);
  // The right side is the left one moved by (1, 1), so it starts a third of the way along.
  // Straight sides with these ends would get corner landings.
  VectorArray<V3, double> l = Pts({{0, 0, 0}, {0.2, 1, 0}, {0.2, 2, 0}, {0, 3, 0}});
  VectorArray<V3, double> r = Pts({{1, 1, 0}, {1.2, 2, 0}, {1.2, 3, 0}, {1, 4, 0}});
  NurbsSegment<double> left, right;
  left.AllocSeg(l, nullptr, 3, false);
  right.AllocSeg(r, nullptr, 3, false);
  left.AllocLength(1e-10);
  right.AllocLength(1e-10);
  LineSegment<double> line(V3(0, 0, 0), V3(1, 1, 0)), next(V3(0, 3, 0), V3(1, 4, 0));
  ASSERT_TRUE(p.stair->AddPlatformSteps(&left, &right, &line, &next, false, 1e-6));
  EXPECT_EQ(p.Pattern().find('P'), std::string::npos);
}

TEST(StairLandings, OnlyAChainToolAllowsPlatforms) {
  RectTool rect;
  // Derives from NetTool but carries another key: being a subclass must not be enough to allow
  // platforms.
  struct NetToolKin : NetTool {
    unsigned long long CellSKey() const override { return Crc64Const("NetToolKin"); }
  } kin;
  Cell* tools[] = {&rect, &kin, nullptr};
  // The three tools are a rectangle tool, the subclass and none at all; with each the definition
  // still asks for "odd" landings and must get ordinary steps.
  for (Cell* tool : tools) {
    Plan p;
    p.Def().SetInt(StepsOpt::kPlatf, StepsOpt::kPlatfOdd);
    p.Def().toolLink = tool;
    ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}), 2, 1.0, 2.0, nullptr, 1e-6));
    p.Build(false, 2.0);
    for (int i = 0; i < p.Steps().count; ++i) EXPECT_FALSE(p.Steps().items[i]->platform);
  }
}

TEST(StairLandings, AFailingPieceEmptiesTheWholeBuilder) {
  ChainPlan p(StepsOpt::kPlatfCorner);
  ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}), 2, 1.0, 2.0, nullptr, 1e-6));
  // The right side has no length: the start landing fits, the steps beside
  // it cannot be cut.
  LineSegment<double> left(V3(0, 0, 0), V3(2, 0, 0)), right(V3(1, 1, 0), V3(1, 1, 0));
  LineSegment<double> line(V3(0, 0, 0), V3(1, 1, 0)), next(V3(2, 0, 0), V3(1, 1, 0));
  EXPECT_FALSE(p.stair->AddPlatformSteps(&left, &right, &line, &next, false, 1e-6));
  // The start landing had already been added, so an empty list shows that the failure takes back
  // finished records too, along with the layout.
  EXPECT_EQ(p.Steps().count, 0);
  EXPECT_EQ(p.stair->lines.count, 0);
  EXPECT_EQ(p.stair->lefts.count, 0);
  EXPECT_EQ(p.stair->rights.count, 0);
  // The build then makes nothing, and the rise of no steps is 0.
  p.Build(false, 2.0);
  // Reset keeps the frame, so unlike after a refused layout the build does run, and it sets the
  // height to that of no steps.
  EXPECT_EQ(p.Height(), 0.0);
  EXPECT_EQ(p.Out().surfs.count, 0);
  // Missing cross lines or both sides missing: refused without change.
  EXPECT_FALSE(p.stair->AddPlatformSteps(&left, &right, nullptr, &next, false, 1e-6));
  EXPECT_FALSE(p.stair->AddPlatformSteps(nullptr, nullptr, &line, &next, true, 1e-6));
}

// ------------------------------------------------------------ build

TEST(StairBuild, ForcedRiseNoSteps) {
  // A rectangle of no width has no steps: the forced rise has nothing to be
  // shared between and the step height stays.
  Plan p;
  // With hv 0 the stair climbs along the first size, which is 0 here, so the flight has no length
  // although its cross lines have one.
  p.stair->AllocRectangle(1, 0, 0.0, 2.0, 3.0, nullptr);
  p.Build(true, 3.0);
  EXPECT_EQ(p.Steps().count, 0);
  // Dividing 3 by a count of 0 must not reach the definition; the default of 0.15 stays.
  EXPECT_EQ(p.StepHeight(), 0.15);
  EXPECT_EQ(p.Height(), 3.0);
  // Unforced, the rise of no steps is 0.
  p.Build(false, 3.0);
  EXPECT_EQ(p.Height(), 0.0);
}

TEST(StairBuild, AForcedRiseOfZeroIsDerivedAsWithoutForce) {
  Plan p;
  p.stair->AllocRectangle(1, 1, 1.0, 3.0, 0.0, nullptr);
  p.Build(true, 0.0);
  // Ten steps of 0.15 give 1.5. Sharing a rise of 0 between them would have flattened the step
  // height to 0.
  EXPECT_EQ(p.Steps().count, 10);
  EXPECT_DOUBLE_EQ(p.Height(), 1.5);
  EXPECT_EQ(p.StepHeight(), 0.15);
}

TEST(StairBuild, RefusesATolerancePastTheDepthAndHeightsThatAreNoNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  {
    Plan p;
    p.stair->AllocRectangle(1, 1, 1.0, 3.0, 1.0, nullptr);
    // The last argument is the tolerance. 0.5 is more than the default depth, which cuts a run of
    // 3 into ten steps of 0.3, so no steps are made and the height stays.
    p.Build(false, 1.25, CwAcw_Acw, 0.5);
    EXPECT_EQ(p.Steps().count, 0);
    EXPECT_EQ(p.Height(), 1.25);
  }
  {
    Plan p;
    p.stair->AllocRectangle(1, 1, 1.0, 3.0, 1.0, nullptr);
    // A forced height that is NaN must not be divided into the step height, which would spoil the
    // definition for later builds.
    p.Build(true, nan);
    EXPECT_EQ(p.StepHeight(), 0.15);
  }
  Plan p;
  // Unforced, the step height is what the rise is derived from, so here it is the NaN and the
  // height has to stay as handed in.
  p.Def().SetDbl(StepsOpt::kStepHeight, nan);
  p.stair->AllocRectangle(1, 1, 1.0, 3.0, 1.0, nullptr);
  p.Build(false, 1.25);
  EXPECT_EQ(p.Height(), 1.25);
}

TEST(StairBuild, TheForcedStepHeightReachesTheCellsLinkedToIt) {
  Plan p;
  StepsOpt other;
  auto* ours = static_cast<Tag*>(p.Def().TagAt(StepsOpt::kStepHeight));
  auto* theirs = static_cast<Tag*>(other.TagAt(StepsOpt::kStepHeight));
  theirs->ConnectOptRecur(*ours);
  // Clears the mark that connecting may have left, so a dirty cell after the build can only come
  // from the build.
  other.Refresh();
  ASSERT_FALSE(theirs->IsDirty());
  p.stair->AllocRectangle(1, 1, 1.0, 3.0, 2.0, nullptr);
  p.Build(true, 2.0);
  // The rise of 2 is shared by ten steps. The linked cell belongs to another definition and has to
  // learn of the new value.
  EXPECT_DOUBLE_EQ(p.StepHeight(), 0.2);
  EXPECT_TRUE(theirs->IsDirty());
}

TEST(StairBuild, AFlatToolGivesOnlyJoinedOutlines) {
  Plan p;
  NetTool net;
  // A depth type of 0 is what makes the tool flat; the end of the test switches it to 1 and the
  // stair counts as 3D again.
  net.SetTagInt(CsTool::kDepthType, 0);
  p.Def().toolLink = &net;
  // Rails, plates and beams are all asked for, so that the empty surfaces and polygons below show
  // the flat case leaving them out.
  p.Def().SetInt(StepsOpt::kRail, 1);
  p.Def().SetInt(StepsOpt::kType, StepsOpt::kSteps);
  p.Def().SetInt(StepsOpt::kBeam, 1);
  p.stair->AllocRectangle(1, 1, 1.0, 3.0, 1.0, nullptr);
  p.Build(false, 1.0);
  ASSERT_EQ(p.Steps().count, 10);
  EXPECT_EQ(p.Out().surfs.count, 0);
  EXPECT_EQ(p.Out().pols.count, 0);
  // 40 outline pieces, joined where they meet.
  const int curves = p.stair->curs.curs.count;
  EXPECT_GT(curves, 0);
  // Ten steps with four edges each are 40 pieces; fewer curves than that means that touching ones
  // were joined.
  EXPECT_LT(curves, 40);
  // Not a rise: the height field is left as it was.
  EXPECT_EQ(p.Height(), 1.0);
  EXPECT_TRUE(Stair::IsTool2d(p.Def()));
  net.SetTagInt(CsTool::kDepthType, 1);
  EXPECT_FALSE(Stair::IsTool2d(p.Def()));
  p.Def().toolLink = static_cast<const Cell*>(nullptr);
  EXPECT_FALSE(Stair::IsTool2d(p.Def()));
}

TEST(StairBuild, TheBuilderIsAStairCellOverItsStepsField) {
  Plan p;
  EXPECT_EQ(p.stair->CellSKey(), Crc64Const("Stair"));
  ASSERT_EQ(p.stair->TagCount(), 3);
  EXPECT_STREQ(p.stair->TagAt(Stair::kSteps)->Name().Text(), "Steps");
  EXPECT_EQ(p.stair->Steps(), &p.Def());
  EXPECT_EQ(p.stair->builderKind, 1);
  // A repeated call must not add the three fields a second time.
  p.stair->AllocTags();
  EXPECT_EQ(p.stair->TagCount(), 3);
  // Relinking leaves one entry in the new target's list and none in the old.
  Tag otherTag(nullptr, "Steps", new StepsOpt);
  // SetSteps has to take the builder out of the old tag's list as well as enter it in the new one;
  // a leftover entry would keep it tied to a definition it no longer uses.
  p.stair->SetSteps(otherTag);
  EXPECT_EQ(p.stair->Steps(), otherTag.GetM());
  EXPECT_EQ(p.stepsTag.SynapserM().entries.count, 0);
  EXPECT_EQ(otherTag.SynapserM().entries.count, 1);
  // Reset empties the plan and keeps the frame.
  p.stair->AllocRectangle(1, 1, 1.0, 3.0, 1.0, nullptr);
  p.stair->Reset();
  EXPECT_EQ(p.stair->lines.count, 0);
  // The frame outlives Reset, so a null frame marks a plan that was never laid out and not one
  // that was emptied.
  EXPECT_NE(p.stair->cs.Obj(), nullptr);
}

}  // namespace
