/*
 * Checks the 2-D ring forms and the free ring routines on small shapes whose answers can be worked
 * out by hand. Most cases start from the Square fixture and pass index lists into Form, which may
 * reorder the list it is given, so the tests look at the list as well as at the form. The later
 * tests need no fixture: they give the crossing count, the shape ratios and the buffer routines
 * data of their own.
 */
#include "geometry/mesh/Polygon2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "geometry/mesh/Points.h"
#include "geometry/surfaces/PolygonTriangulation.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Form = Polygon2D<Points<double>, double>;

// A form keeps the address of its list, so a result meant for a form goes into a named variable
// that outlives it.
DynamicArray<int> List(std::initializer_list<int> v) {
  DynamicArray<int> l;
  for (int i : v) l.Add(i, 8);
  return l;
}

// The copy lets a whole ring be compared and printed at once. Order counts: a rotated ring with
// the same corners does not match.
std::vector<int> Vec(const DynamicArray<int>& l) {
  return std::vector<int>(l.items, l.items + l.count);
}

void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

// Corners 0 to 3 are the unit square and 4 to 7 the square from 0.25 to 0.75, both anticlockwise
// seen from +z. A point added by a test gets index 8.
struct Square : testing::Test {
  Points<double> pts;
  void SetUp() override {
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0.25, 0.25, 0),
                        V3(0.75, 0.25, 0), V3(0.75, 0.75, 0), V3(0.25, 0.75, 0)})
      pts.AddNewPoint(p, 8);
  }
};

// With P0 = (0,0,0), P1 = (1,0,0) and P3 = (0,1,0), Z is (0,0,1) and Y = X x Z is (0,-1,0), so
// corner (1,1,0) lands on (1,-1). The mirrored y axis is why a ring anticlockwise in 3-D reads
// orient false.
TEST_F(Square, OutlineFormHasALeftHandedFrameAndTurnsClockwiseIn2D) {
  DynamicArray<int> ring = List({0, 1, 2, 3});
  Form f(pts, ring, true, true, false, nullptr, false);
  ExpectNear(f.frame.I, V3(1, 0, 0));
  ExpectNear(f.frame.J, V3(0, -1, 0));
  ExpectNear(f.frame.K, V3(0, 0, 1));
  const V2 want[] = {V2(0, 0), V2(1, 0), V2(1, -1), V2(0, -1)};
  ASSERT_EQ(f.corners.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(f.corners[i].x, want[i].x, 1e-12);
    EXPECT_NEAR(f.corners[i].y, want[i].y, 1e-12);
  }
  EXPECT_TRUE(f.orientKnown);
  EXPECT_FALSE(f.orient);
  EXPECT_EQ(f.ring, &ring);
  ASSERT_EQ(f.edgeBoxes.count, 4);
  // Edge 1 runs from (1,0) to (1,-1), edge 3 from (0,-1) back to (0,0), so the second check covers
  // the closing edge.
  EXPECT_EQ(f.edgeBoxes[1].min, V2(1, -1));
  EXPECT_EQ(f.edgeBoxes[3].max, V2(0, 0));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(f.CalculateInnerAngle(i), std::numbers::pi / 2, 1e-12);
}

// A frame does not rescue one corner or a negative index, while two corners fail only for want of
// one, as the last form shows.
TEST_F(Square, DegenerateRingsGiveAnEmptyForm) {
  struct Case {
    const char* name;
    std::vector<int> ring;
    bool frame;
  };
  const Case cases[] = {
      {"no corner", {}, false},
      {"one corner", {0}, true},
      {"two corners without a frame", {0, 1}, false},
      {"a point the container lacks", {0, 1, 42}, false},
      {"a negative index", {0, -1, 2}, true},
  };
  CSys<double> cs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicArray<int> ring;
    for (int i : c.ring) ring.Add(i, 4);
    Form f(pts, ring, true, true, false, c.frame ? &cs : nullptr, false);
    EXPECT_TRUE(f.IsEmpty());
    EXPECT_EQ(f.corners.count, 0);
    EXPECT_FALSE(f.IsPntInsidePolygon2D(V2(0.5, -0.5), 0.001));
  }
  // Two corners in a given frame make a form.
  DynamicArray<int> two = List({0, 1});
  Form f(pts, two, false, false, false, &cs, false);
  EXPECT_FALSE(f.IsEmpty());
}

// Corners 1 and 8 both lie on the x axis, so (1,0,0) x (2,0,0) is zero and gives no Z. The
// fallback keeps X along the first edge and takes Z = (0,1,0); Y = X x Z = (0,0,1) still follows
// the left-handed rule.
TEST_F(Square, CollinearStartGivesThePrincipalFrame) {
  pts.AddNewPoint(V3(2, 0, 0), 1);  // 8
  DynamicArray<int> ring = List({0, 1, 2, 8});
  Form f(pts, ring, true, true, false, nullptr, false);
  ExpectNear(f.frame.origin, V3(0, 0, 0));
  ExpectNear(f.frame.I, V3(1, 0, 0));
  ExpectNear(f.frame.J, V3(0, 0, 1));
  ExpectNear(f.frame.K, V3(0, 1, 0));
}

// out.orient is false, so the hole must come out anticlockwise in 2-D. The first list turns like
// the outline and is reversed behind corner 4; the second already runs against it and must stay as
// it is.
TEST_F(Square, HoleFormRunsAgainstItsOutline) {
  DynamicArray<int> outline = List({0, 1, 2, 3});
  Form out(pts, outline, true, true, false, nullptr, false);
  for (const bool sameTurn : {true, false}) {
    SCOPED_TRACE(sameTurn);
    DynamicArray<int> hole = sameTurn ? List({4, 5, 6, 7}) : List({4, 7, 6, 5});
    Form h(pts, hole, false, true, true, &out.frame, out.orient);
    EXPECT_FALSE(h.orientKnown);
    EXPECT_EQ(Vec(hole), (std::vector<int>{4, 7, 6, 5}));
    EXPECT_NE(CalcAcwOrient2dFnc<double>(h.corners), out.orient);
    // The 2-D corners follow the ring.
    V2 c;
    out.frame.CalcPntWorldToCs(c, pts.pnt[7].pos);
    // Comparing with a fresh projection of point 7 catches a reversal that changed the list but
    // not the laid corners.
    EXPECT_EQ(h.corners[1], c);
    // So do the edge boxes and the box, whether or not the ring was
    // reversed after its corners were laid.
    ASSERT_EQ(h.edgeBoxes.count, 4);
    V2 lo = h.corners[0], hi = lo;
    for (int j = 0; j < 4; ++j) {
      const V2 u = h.corners[j], v = h.corners[(j + 1) % 4];
      EXPECT_EQ(h.edgeBoxes[j].min, V2(std::min(u.x, v.x), std::min(u.y, v.y))) << j;
      EXPECT_EQ(h.edgeBoxes[j].max, V2(std::max(u.x, v.x), std::max(u.y, v.y))) << j;
      lo = V2(std::min(lo.x, u.x), std::min(lo.y, u.y));
      hi = V2(std::max(hi.x, u.x), std::max(hi.y, u.y));
    }
    EXPECT_EQ(h.box.min, lo);
    EXPECT_EQ(h.box.max, hi);
  }
}

// The ring's own normal is +z and the frame's is -z, so align has to flip it; corner 0 stays
// first.
TEST_F(Square, OutlineInAFrameIsAlignedToTheFramesNormal) {
  CSys<double> down;
  down.K = V3(0, 0, -1);
  DynamicArray<int> ring = List({0, 1, 2, 3});
  Form f(pts, ring, true, true, true, &down, false);
  EXPECT_EQ(Vec(ring), (std::vector<int>{0, 3, 2, 1}));
  EXPECT_EQ(f.frame.K, V3(0, 0, -1));
}

// Forms made in one block (Make) and clones (one block, whatever the
// source's layout) must equal the plain form exactly and own their arrays:
// a clone outlives its source, and deleting either frees all (the
// sanitizers see a dangling or double free).
TEST_F(Square, OneBlockFormsAndClonesEqualThePlainFormAndOutliveTheirSource) {
  pts.AddNewPoint(V3(0.5, 1.5, 0), 1);  // 8: a five-corner ring, odd corner bytes
  struct Case {
    const char* name;
    std::vector<int> ring;
    bool outline;
    bool frame;
  };
  const Case cases[] = {
      {"square outline", {0, 1, 2, 3}, true, false},
      {"five corners in a frame", {0, 1, 8, 2, 3}, true, true},
      {"hole ring", {4, 5, 6, 7}, false, true},
      {"empty (one corner)", {0}, true, false},
  };
  // A failed ASSERT_EQ returns from the lambda only. That keeps the loops below from reading past
  // the shorter array, and the caller goes on.
  const auto expectSame = [](const Form& a, const Form& b) {
    EXPECT_EQ(a.IsEmpty(), b.IsEmpty());
    ASSERT_EQ(a.corners.count, b.corners.count);
    ASSERT_EQ(a.edgeBoxes.count, b.edgeBoxes.count);
    for (int i = 0; i < a.corners.count; ++i) EXPECT_EQ(a.corners[i], b.corners[i]);
    for (int i = 0; i < a.edgeBoxes.count; ++i) {
      EXPECT_EQ(a.edgeBoxes[i].min, b.edgeBoxes[i].min);
      EXPECT_EQ(a.edgeBoxes[i].max, b.edgeBoxes[i].max);
    }
    EXPECT_EQ(a.frame.origin, b.frame.origin);
    EXPECT_EQ(a.frame.K, b.frame.K);
    EXPECT_EQ(a.box.min, b.box.min);
    EXPECT_EQ(a.box.max, b.box.max);
    EXPECT_EQ(a.orientKnown, b.orientKnown);
    EXPECT_EQ(a.orient, b.orient);
  };
  CSys<double> cs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two lists, because laying a hole ring can reverse it in place: a second form made from the
    // same list would start from different input.
    DynamicArray<int> r1, r2;
    for (int i : c.ring) {
      r1.Add(i, 4);
      r2.Add(i, 4);
    }
    const Form plain(pts, r1, c.outline, true, false, c.frame ? &cs : nullptr, true);
    Form* made = Form::Make(pts, r2, c.outline, true, false, c.frame ? &cs : nullptr, true);
    EXPECT_EQ(made->ring, made->IsEmpty() ? nullptr : &r2);
    expectSame(plain, *made);
    Form* clone = made->Clone();
    // The source goes before the clone is read, so a clone still pointing into its source's block
    // would read freed memory.
    delete made;
    expectSame(plain, *clone);
    Form* cloneOfPlain = plain.Clone();
    expectSame(plain, *cloneOfPlain);
    EXPECT_EQ(clone->IsPntInsidePolygon2D(V2(0.5, -0.5), 1e-9), plain.IsPntInsidePolygon2D(V2(0.5, -0.5), 1e-9));
    delete clone;
    delete cloneOfPlain;
  }
}

// (0.01, -0.99) lies close to corner 3 yet inside, while (0, 0) and (1, -1) are corners themselves
// and count as outside.
TEST_F(Square, InsideTestCountsCrossingsAndKeepsCornersOut) {
  DynamicArray<int> ring = List({0, 1, 2, 3});
  Form f(pts, ring, true, true, false, nullptr, false);
  struct Case {
    V2 p;
    bool in;
  };
  const Case cases[] = {
      {V2(0.5, -0.5), true},   {V2(0.01, -0.99), true}, {V2(1.5, -0.5), false},
      {V2(-0.5, -0.5), false}, {V2(0.5, 0.5), false},   {V2(0, 0), false},
      {V2(1, -1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(f.IsPntInsidePolygon2D(c.p, 0.001), c.in);
  }
}

// A segment through corner 0 of a ring crosses the boundary once; with the
// wrap from the last edge to edge 0 left unjoined it was counted twice.
TEST(IntersectPolygonOpenEdge2D, CrossingThroughCornerZeroCountsOnce) {
  VectorArray<V2, double> ring;
  for (const V2& p : {V2(0, 0), V2(1, -1), V2(2, 0), V2(1, 1)}) ring.Add(p, 4);
  DynamicArray<BBox2D<double>> boxes(4);
  for (int j = 0; j < 4; ++j) {
    new (&boxes.items[j]) BBox2D<double>();
    boxes.items[j].Set2Pnt(ring[j], ring[(j + 1) % 4]);
  }
  struct Case {
    const char* name;
    V2 a, b;
    int want;
  };
  // The ring is a diamond. The segment (-1,0)-(1,0) meets edge 3 at its end and edge 0 at its
  // start, two hits at one corner that must count as one. At y = 0.5 the edges are met between
  // corners, at x = 0.5 and 1.5, so both count.
  const Case cases[] = {
      {"through corner 0", V2(-1, 0), V2(1, 0), 1},
      {"through corner 2", V2(1, 0), V2(3, 0), 1},
      {"through corners 0 and 2", V2(-1, 0), V2(3, 0), 2},
      {"through corner 1", V2(1, -2), V2(1, 0), 1},
      {"across two edges", V2(-1, 0.5), V2(3, 0.5), 2},
      {"inside only", V2(0.9, 0), V2(1.1, 0), 0},
      {"a point", V2(1, 0), V2(1, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IntersectPolygonOpenEdge2D<double>(ring, boxes, c.a, c.b, 1e-6), c.want);
  }
}

// Each corner of skew is off by 0.1, and 1 / 0.1 = 10. No deviation gives the largest double,
// which the triangle reaches with a single right angle; five corners score 0.
TEST(NGonRatio, RightAngleScoreIsForQuadsAndTrianglesOnly) {
  const double big = std::numeric_limits<double>::max();
  auto ring = [](std::initializer_list<V2> ps) {
    VectorArray<V2, double> r;
    for (const V2& p : ps) r.Add(p, 8);
    return r;
  };
  auto all = [](int n) {
    DynamicArray<int> l;
    for (int i = 0; i < n; ++i) l.Add(i, n);
    return l;
  };
  // A parallelogram whose corners are each 0.1 rad off square.
  const double a = 0.1;
  const VectorArray<V2, double> skew =
      ring({V2(0, 0), V2(1, 0), V2(1 + std::sin(a), std::cos(a)), V2(std::sin(a), std::cos(a))});
  EXPECT_NEAR(NGonRatioQUADTRI_90DEG<double>(skew, all(4), Interval(0, 4)), 10, 1e-9);
  EXPECT_NEAR(NGonRatioQUADTRI_90DEG<double>(skew), 10, 1e-9);
  const VectorArray<V2, double> rect = ring({V2(0, 0), V2(2, 0), V2(2, 1), V2(0, 1)});
  EXPECT_EQ(NGonRatioQUADTRI_90DEG<double>(rect, all(4), Interval(0, 4)), big);
  const VectorArray<V2, double> right = ring({V2(0, 0), V2(2, 0), V2(0, 1)});
  EXPECT_EQ(NGonRatioQUADTRI_90DEG<double>(right, all(3), Interval(0, 3)), big);
  const VectorArray<V2, double> penta =
      ring({V2(0, 0), V2(2, 0), V2(3, 1), V2(1, 2), V2(-1, 1)});
  EXPECT_EQ(NGonRatioQUADTRI_90DEG<double>(penta, all(5), Interval(0, 5)), 0);
  // A run that wraps over the end of its list.
  DynamicArray<int> wrapped = List({2, 3, 0, 1});
  // The interval is a start and a count: four entries from position 2 read 0, 1, 2, 3, the skew
  // quad in its own order.
  EXPECT_NEAR(NGonRatioQUADTRI_90DEG<double>(skew, wrapped, Interval(2, 4)), 10, 1e-9);

  VectorArray<V2, double> hexagon;
  for (int k = 0; k < 6; ++k)
    hexagon.Add(V2(std::cos(k * std::numbers::pi / 3), std::sin(k * std::numbers::pi / 3)), 6);
  // Sines and cosines round, so a regular hexagon is only bounded from below; the empty run on the
  // next line gives exactly the largest double.
  EXPECT_GT(NGonRatioUniform<double>(hexagon, all(6), Interval(0, 6)), 1e10);
  EXPECT_EQ(NGonRatioUniform<double>(hexagon, all(6), Interval(0, 0)), big);
  EXPECT_LT(NGonRatioUniform<double>(skew, all(4), Interval(0, 4)), big);
}

TEST(RingArrays, RepositionAndDeleteOccurrences) {
  // Taken from malloc because RepositionArrayFnc frees the buffer it replaces.
  int* data = static_cast<int*>(std::malloc(4 * sizeof(int)));
  for (int i = 0; i < 4; ++i) data[i] = 10 + i;
  int count = 4, capacity = 4;
  // An order may name an entry twice and leave others out: 10 and 12 are dropped here.
  const int order[] = {3, 1, 1};
  data = RepositionArrayFnc(data, count, capacity, order, 3);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(capacity, 3);
  EXPECT_EQ(std::vector<int>(data, data + 3), (std::vector<int>{13, 11, 11}));
  // Entry 7 is out of range for a count of 3, so the same buffer comes back and is still freed
  // just once below.
  const int bad[] = {0, 7};
  int* same = RepositionArrayFnc(data, count, capacity, bad, 2);
  EXPECT_EQ(same, data);
  EXPECT_EQ(count, 3);
  std::free(data);

  DynamicArray<SIEP> l;
  for (int v : {1, 2, 1, 3, 1}) l.Add(SIEP{v, 0, 0, 0}, 5);
  DeleteItemOccurCont(l, 1);
  ASSERT_EQ(l.count, 2);
  // Deletion moves the last record into the gap, so the order of the survivors 2 and 3 is not
  // promised; their sum is.
  EXPECT_EQ(l[0].item + l[1].item, 5);
}

}  // namespace
