#include "geometry/cuts/CurGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <limits>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/mesh/CursTestUtil_test.h"

namespace {

using namespace curs_test;

constexpr double kTol = 1e-6;

// A segment by its two end positions, rounded to a grid of 1e-6 and put in
// order, so that a segment and its reverse are one key.
using Key = std::tuple<long long, long long, long long, long long, long long, long long>;

long long R(double v) { return std::llround(v * 1e6); }

Key SegKey(const BaseSegment<double>& s) {
  V3 a, b;
  s.CalcCp(a, 0);
  s.CalcCp(b, s.Count() - 1);
  auto ka = std::make_tuple(R(a.x), R(a.y), R(a.z));
  auto kb = std::make_tuple(R(b.x), R(b.y), R(b.z));
  if (kb < ka) std::swap(ka, kb);
  return std::tuple_cat(ka, kb);
}

std::multiset<Key> Keys(const Cur& c) {
  std::multiset<Key> out;
  for (int j = 0; j < c.segs.count; ++j) out.insert(SegKey(*c.segs.items[j]));
  return out;
}

std::multiset<Key> Keys(const Curs& set) {
  std::multiset<Key> out;
  for (int i = 0; i < set.curs.count; ++i) {
    const std::multiset<Key> k = Keys(*set.curs.items[i]);
    out.insert(k.begin(), k.end());
  }
  return out;
}

// A loop that is closed: chained, its last segment ending on its first
// point, and flagged closed.
void ExpectClosedLoop(const Cur& c, const Points<double>& pts) {
  ExpectChained(c, pts);
  EXPECT_TRUE(c.closed);
  EXPECT_EQ(LastPnt(*c.segs.items[c.segs.count - 1]), c.segs.items[0]->Pnt(0));
}

DynamicArray<int> AllOf(const Curs& set) {
  DynamicArray<int> list;
  for (int i = 0; i < set.curs.count; ++i) list.Add(i, set.curs.count);
  return list;
}

void Line(Curs& set, V3 a, V3 b) { set.AddLine(a, b, -1, 1); }

// The working curve (one segment) whose ends are a and b, either way.
int WorkingCurve(const CurGroup& g, V3 a, V3 b) {
  Curs probe;
  probe.AddLine(a, b, -1, 1);
  const Key k = SegKey(*probe.curs.items[0]->segs.items[0]);
  for (int i = 0; i < g.work.curs.count; ++i)
    if (SegKey(*g.work.curs.items[i]->segs.items[0]) == k) return i;
  return -1;
}

TEST(CurGroup, SingleOpenCurveEndsInTheOpenCurves) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false, 4, 1);
  DynamicArray<int> list = AllOf(set);
  CurGroup g;
  g.Alloc(list, set.curs, PAXIS_PZ, kTol);
  EXPECT_TRUE(g.allocated);
  EXPECT_EQ(g.view, PAXIS_PZ);
  EXPECT_EQ(list.count, 0);
  ASSERT_EQ(g.openCurs.curs.count, 1);
  EXPECT_EQ(g.oloops.curs.count, 0);
  EXPECT_EQ(g.iloops.curs.count, 0);
  const Cur& c = *g.openCurs.curs.items[0];
  EXPECT_EQ(Keys(c), Keys(set));
  EXPECT_EQ(c.SketchColor(), 4);
  ExpectChained(c, *g.openCurs.pnts);
  // The result has points of its own.
  EXPECT_EQ(c.points, &g.openCurs.ownPnts);
  ExpectNear(g.box.min, V3(0, 0, 0));
  ExpectNear(g.box.max, V3(1, 1, 0));
}

TEST(CurGroup, ClosedOneSegmentCurveIsBothOutlineAndInnerLoop) {
  Curs set;
  set.AddNCur2(Positions({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}), nullptr, 2, true, -1, 1);
  ASSERT_EQ(set.curs.items[0]->segs.count, 1);
  ASSERT_TRUE(set.curs.items[0]->closed);
  DynamicArray<int> list = AllOf(set);
  CurGroup g;
  g.Alloc(list, set.curs, PAXIS_PZ, kTol);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(g.openCurs.curs.count, 0);
  ASSERT_EQ(g.oloops.curs.count, 1);
  ASSERT_EQ(g.iloops.curs.count, 1);
  for (const Curs* r : {&g.oloops, &g.iloops}) {
    const Cur& c = *r->curs.items[0];
    EXPECT_EQ(c.segs.count, 1);
    EXPECT_TRUE(c.closed);
    EXPECT_TRUE(c.segs.items[0]->closed);
    ExpectNear(Cp(c, 0, 2), V3(-1, 0, 0));
  }
}

TEST(CurGroup, FourQuarterCircleGivesOutlineAndOneInnerLoop) {
  Curs set;
  set.AddCircle(2, -1, 1);
  DynamicArray<int> list = AllOf(set);
  CurGroup g;
  g.Alloc(list, set.curs, PAXIS_PZ, kTol);
  ASSERT_EQ(g.oloops.curs.count, 1);
  ASSERT_EQ(g.iloops.curs.count, 1);
  EXPECT_EQ(Keys(g.oloops), Keys(set));
  EXPECT_EQ(Keys(g.iloops), Keys(set));
  ExpectClosedLoop(*g.oloops.curs.items[0], *g.oloops.pnts);
  ExpectClosedLoop(*g.iloops.curs.items[0], *g.iloops.pnts);
}

// A square of straight lines given in several forms and views: outline and
// the one inner loop hold its segments once each.
TEST(CurGroup, ClosedPolygonOfLinesGivesOutlineAndOneInnerLoopWithItsSegments) {
  struct Case {
    const char* name;
    e_PAxis view;
    std::function<void(Curs&)> build;
  };
  const Case cases[] = {
      {"closed polyline, z view", PAXIS_PZ,
       [](Curs& s) { s.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), true, -1, 1); }},
      {"loose lines, mixed senses, -z view", PAXIS_NZ,
       [](Curs& s) {
         Line(s, {1, 1, 0}, {1, 0, 0});
         Line(s, {0, 0, 0}, {1, 0, 0});
         Line(s, {0, 1, 0}, {0, 0, 0});
         Line(s, {0, 1, 0}, {1, 1, 0});
       }},
      {"pentagon in the x view (y, z plane)", PAXIS_PX,
       [](Curs& s) {
         s.AddPolyLine(Positions({{3, 0, 0}, {3, 2, 0}, {3, 3, 1}, {3, 2, 2}, {3, 0, 2}}), true, -1, 1);
       }},
      {"triangle in the y view with gaps below tol", PAXIS_PY,
       [](Curs& s) {
         Line(s, {0, 0, 0}, {4, 0, 0});
         Line(s, {4, 0, 1e-8}, {0, 0, 3});
         Line(s, {0, 0, 3}, {0, 0, -1e-8});
       }},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Curs set;
    tc.build(set);
    std::multiset<Key> expected = Keys(set);
    DynamicArray<int> list = AllOf(set);
    CurGroup g;
    g.Alloc(list, set.curs, tc.view, kTol);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(g.openCurs.curs.count, 0);
    ASSERT_EQ(g.oloops.curs.count, 1);
    ASSERT_EQ(g.iloops.curs.count, 1);
    if (std::string(tc.name).find("gaps") == std::string::npos) {
      EXPECT_EQ(Keys(g.oloops), expected);
      EXPECT_EQ(Keys(g.iloops), expected);
    }
    EXPECT_EQ(g.oloops.curs.items[0]->segs.count, static_cast<int>(expected.size()));
    EXPECT_EQ(Keys(g.oloops), Keys(g.iloops));
    ExpectClosedLoop(*g.oloops.curs.items[0], *g.oloops.pnts);
    ExpectClosedLoop(*g.iloops.curs.items[0], *g.iloops.pnts);
    for (int i = 0; i < g.cgcur.count; ++i) {
      EXPECT_EQ(g.cgcur.items[i]->flags & st_CGCUR::kOutlineTwice, 0);
      EXPECT_NE(g.cgcur.items[i]->flags & st_CGCUR::kInner, 0);
    }
  }
}

// A unit square whose right side is split at (1, 0.5), with a line hanging
// outward from there to (2, 0.5): the line is the extreme of the network.
void SquareWithTail(Curs& set) {
  Line(set, {0, 0, 0}, {1, 0, 0});
  Line(set, {1, 0, 0}, {1, 0.5, 0});
  Line(set, {1, 0.5, 0}, {1, 1, 0});
  Line(set, {1, 1, 0}, {0, 1, 0});
  Line(set, {0, 1, 0}, {0, 0, 0});
  Line(set, {1, 0.5, 0}, {2, 0.5, 0});
}

TEST(CurGroup, OutwardDeadEndIsWalkedOutAndBackByTheOutlineOnly) {
  Curs set;
  SquareWithTail(set);
  DynamicArray<int> list = AllOf(set);
  CurGroup g;
  g.Alloc(list, set.curs, PAXIS_PZ, kTol);
  ASSERT_EQ(g.oloops.curs.count, 1);
  const Cur& outline = *g.oloops.curs.items[0];
  ASSERT_EQ(outline.segs.count, 7);
  ExpectClosedLoop(outline, *g.oloops.pnts);
  // The walk starts at the tail's free end, the extreme point.
  ExpectNear(Cp(outline, 0, 0), V3(2, 0.5, 0));
  std::multiset<Key> once = Keys(set);
  std::multiset<Key> twice = once;
  Curs tail;
  Line(tail, {1, 0.5, 0}, {2, 0.5, 0});
  twice.insert(SegKey(*tail.curs.items[0]->segs.items[0]));
  EXPECT_EQ(Keys(outline), twice);

  const int t = WorkingCurve(g, {1, 0.5, 0}, {2, 0.5, 0});
  ASSERT_GE(t, 0);
  EXPECT_NE(g.cgcur.items[t]->flags & st_CGCUR::kOutlineTwice, 0);
  EXPECT_EQ(g.cgcur.items[t]->flags & st_CGCUR::kInner, 0);

  ASSERT_EQ(g.iloops.curs.count, 1);
  once.erase(once.find(SegKey(*tail.curs.items[0]->segs.items[0])));
  EXPECT_EQ(Keys(g.iloops), once);
  ExpectClosedLoop(*g.iloops.curs.items[0], *g.iloops.pnts);
}

TEST(CurGroup, StraightEndsAtTheExtremePointStartAlongTheOutside) {
  // Both (1, 0) and (1, 1) have the largest x; the start is the first of
  // them in scan order, and of the straight curves meeting there the one
  // leaving nearest anticlockwise from +x, so the walk goes round the
  // outside however the lines were drawn.
  Curs set;
  Line(set, {0, 0, 0}, {1, 0, 0});
  Line(set, {1, 1, 0}, {1, 0, 0});
  Line(set, {1, 1, 0}, {0, 1, 0});
  Line(set, {0, 1, 0}, {0, 0, 0});
  Line(set, {0, 0, 0}, {1, 1, 0});  // a diagonal: the network is not one chain
  DynamicArray<int> list = AllOf(set);
  CurGroup g;
  g.Alloc(list, set.curs, PAXIS_PZ, kTol);
  ASSERT_GT(g.cgcur.count, 0);
  const st_CURPNT s = g.start.start;
  EXPECT_EQ(g.cgcur.items[s.cur]->Ray(s.end).origin.x, 1);
  ASSERT_EQ(g.oloops.curs.count, 1);
  const Cur& outline = *g.oloops.curs.items[0];
  ExpectNear(Cp(outline, 0, 0), g.cgcur.items[s.cur]->Ray(s.end).origin);
  EXPECT_EQ(g.start.queue.count > 0 ? g.start.queue[0] : st_CURPNT(), s);
  ExpectClosedLoop(outline, *g.oloops.pnts);
  // Round the outside, anticlockwise: the diagonal stays inside.
  double twiceArea = 0;
  for (int j = 0; j < outline.segs.count; ++j) {
    const V3 a = Cp(outline, j, 0), b = Cp(outline, (j + 1) % outline.segs.count, 0);
    twiceArea += a.x * b.y - b.x * a.y;
  }
  EXPECT_NEAR(twiceArea, 2.0, 1e-12);
  EXPECT_EQ(outline.segs.count, 4);  // the diagonal is inside
}

// The end of working curve c lying at p (its start or its end).
st_CURPNT EndAt(const CurGroup& g, int c, V3 p) {
  return st_CURPNT{c, g.cgcur.items[c]->sRay.origin == p ? 0 : 1};
}

TEST(CurGroup, EndsAreSortedAnticlockwiseAndTangentEndsByHowTheyBend) {
  // Two arcs leave the origin together along +x, one bending up (A), one
  // down (B); a line leaves along +y.
  Curs set;
  set.AddArc(V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), -1, 1);
  set.AddArc(V3(0, 0, 0), V3(1, 0, 0), V3(1, -1, 0), -1, 1);
  Line(set, {0, 0, 0}, {0, 1, 0});
  DynamicArray<int> list = AllOf(set);
  CurGroup g;
  g.Alloc(list, set.curs, PAXIS_PZ, kTol);
  const V3 o(0, 0, 0);
  const int a = WorkingCurve(g, o, {1, 1, 0});
  const int b = WorkingCurve(g, o, {1, -1, 0});
  const int l = WorkingCurve(g, o, {0, 1, 0});
  ASSERT_TRUE(a >= 0 && b >= 0 && l >= 0);
  const st_CURPNT ea = EndAt(g, a, o), eb = EndAt(g, b, o), el = EndAt(g, l, o);
  auto incOf = [&](const st_CURPNT& e) {
    const DynamicArray<st_CURPNT>& inc = g.cgcur.items[e.cur]->Inc(e.end);
    return std::vector<st_CURPNT>(inc.begin(), inc.end());
  };
  // Turning anticlockwise from each end's own direction.
  EXPECT_EQ(incOf(el), (std::vector<st_CURPNT>{eb, ea}));
  EXPECT_EQ(incOf(ea), (std::vector<st_CURPNT>{el, eb}));
  EXPECT_EQ(incOf(eb), (std::vector<st_CURPNT>{ea, el}));
  EXPECT_NE(g.cgcur.items[a]->Inner(ea.end).y, 0);
  EXPECT_EQ(g.cgcur.items[l]->Inner(el.end), V3());
}

TEST(CurGroup, InwardDeadEndIsWalkedOutAndBackByItsRegionLoop) {
  // Drawn so that the outline runs anticlockwise; the tail hangs into the
  // square from the middle of its left side.
  Curs set;
  Line(set, {0, 0, 0}, {1, 0, 0});
  Line(set, {1, 0, 0}, {1, 1, 0});
  Line(set, {1, 1, 0}, {0, 1, 0});
  Line(set, {0, 1, 0}, {0, 0.5, 0});
  Line(set, {0, 0.5, 0}, {0, 0, 0});
  Line(set, {0, 0.5, 0}, {0.5, 0.5, 0});
  DynamicArray<int> list = AllOf(set);
  CurGroup g;
  g.Alloc(list, set.curs, PAXIS_PZ, kTol);
  std::multiset<Key> boundary = Keys(set);
  Curs tail;
  Line(tail, {0, 0.5, 0}, {0.5, 0.5, 0});
  const Key tailKey = SegKey(*tail.curs.items[0]->segs.items[0]);
  boundary.erase(boundary.find(tailKey));
  ASSERT_EQ(g.oloops.curs.count, 1);
  EXPECT_EQ(Keys(g.oloops), boundary);
  ASSERT_EQ(g.iloops.curs.count, 1);
  const Cur& region = *g.iloops.curs.items[0];
  ExpectClosedLoop(region, *g.iloops.pnts);
  std::multiset<Key> expected = boundary;
  expected.insert(tailKey);
  expected.insert(tailKey);
  EXPECT_EQ(Keys(region), expected);
}

TEST(CurGroup, RectangleDividedInTwoGivesItsOutlineAndTwoRegionsHoweverDrawn) {
  // The same seven lines in every sense and in every rotation of the
  // drawing order: the outline is always the outer boundary, never one of
  // the halves, and each half is one region loop through the divider.
  const V3 lines[7][2] = {{{2, 0, 0}, {2, 1, 0}}, {{2, 1, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}},
                          {{0, 1, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}},
                          {{1, 0, 0}, {1, 1, 0}}};
  for (int senses = 0; senses < (1 << 7); ++senses)
    for (int first = 0; first < 7; ++first) {
      SCOPED_TRACE(testing::Message() << "senses " << senses << ", first line " << first);
      Curs set;
      for (int k = 0; k < 7; ++k) {
        const int l = (first + k) % 7;
        const bool flip = (senses >> l) & 1;
        Line(set, lines[l][flip ? 1 : 0], lines[l][flip ? 0 : 1]);
      }
      Curs mid;  // keys do not depend on a segment's sense
      Line(mid, lines[6][0], lines[6][1]);
      const Key midKey = SegKey(*mid.curs.items[0]->segs.items[0]);
      std::multiset<Key> boundary = Keys(set);
      boundary.erase(boundary.find(midKey));
      DynamicArray<int> list = AllOf(set);
      CurGroup g;
      g.Alloc(list, set.curs, PAXIS_PZ, kTol);
      ASSERT_EQ(g.oloops.curs.count, 1);
      EXPECT_EQ(Keys(g.oloops), boundary);
      ExpectClosedLoop(*g.oloops.curs.items[0], *g.oloops.pnts);
      ASSERT_EQ(g.iloops.curs.count, 2);
      for (int i = 0; i < 2; ++i) {
        const Cur& loop = *g.iloops.curs.items[i];
        ExpectClosedLoop(loop, *g.iloops.pnts);
        EXPECT_EQ(loop.segs.count, 4);
        EXPECT_EQ(Keys(loop).count(midKey), 1u);
      }
      std::multiset<Key> both = Keys(g.iloops);
      EXPECT_EQ(both.count(midKey), 2u);
      EXPECT_EQ(both.size(), 8u);
      if (HasFailure()) return;
    }
}

TEST(CurGroup, InvalidOrMissingListedCurveIsOnlyRemovedFromTheList) {
  Curs set;
  set.AddEmptyCur(-1, -1, 1);                     // 0: no segment
  Line(set, {0, 0, 0}, {1, 0, 0});                 // 1: valid, open
  {                                                // 2: a one-point segment
    DynamicArray<int> idx;
    idx.Add(set.pnts->AddNewPoint(V3(1, 0, 0), 1), 1);
    DynamicArray<double> w;
    const int c = set.AddEmptyCur(-1, -1, 1);
    set.curs.items[c]->AddCurSeg(idx, w, 1, false, 1);
  }
  ASSERT_EQ(set.curs.items[2]->segs.count, 1);
  ASSERT_FALSE(set.curs.items[2]->IsValidCount());

  struct Case {
    const char* name;
    std::vector<int> list;
    std::vector<int> left;
  };
  const Case cases[] = {
      {"no segment first", {0, 1}, {1}},
      {"one-point segment first", {2, 1}, {1}},
      {"index outside the container", {7, 1}, {1}},
      {"negative index", {-3, 1}, {1}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    DynamicArray<int> list;
    for (int i : tc.list) list.Add(i, 4);
    CurGroup g;
    g.Alloc(list, set.curs, PAXIS_PZ, kTol);
    EXPECT_TRUE(g.allocated);
    ASSERT_EQ(list.count, static_cast<int>(tc.left.size()));
    for (int i = 0; i < list.count; ++i) EXPECT_EQ(list[i], tc.left[static_cast<std::size_t>(i)]);
    EXPECT_EQ(g.openCurs.curs.count, 0);
    EXPECT_EQ(g.oloops.curs.count, 0);
    EXPECT_EQ(g.iloops.curs.count, 0);
  }

  // A view that is no view: the valid curve only leaves the list.
  for (int bad : {-1, 8, 1000}) {
    SCOPED_TRACE(bad);
    DynamicArray<int> list;
    list.Add(1, 1);
    CurGroup g;
    g.Alloc(list, set.curs, static_cast<e_PAxis>(bad), kTol);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(g.openCurs.curs.count + g.oloops.curs.count + g.iloops.curs.count, 0);
  }

  // An empty list or container: nothing happens, still allocated.
  DynamicArray<int> none;
  CurGroup g;
  g.Alloc(none, set.curs, PAXIS_PZ, kTol);
  EXPECT_TRUE(g.allocated);
  Container<Cur> empty;
  DynamicArray<int> one;
  one.Add(0, 1);
  g.Alloc(one, empty, PAXIS_PZ, kTol);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(g.openCurs.curs.count + g.oloops.curs.count + g.iloops.curs.count, 0);
}

TEST(CurGroup, GathersOnlyTheCurvesConnectedToTheFirstAndAllocResets) {
  Curs set;
  Line(set, {0, 0, 0}, {1, 0, 0});        // 0
  Line(set, {5, 5, 0}, {6, 5, 0});        // 1: apart
  Line(set, {2, 0, 0}, {1, 1, 0});        // 2: joins 3 only
  Line(set, {1, 0, 0}, {1, 1, 0});        // 3: joins 0, then 2 joins it
  set.AddCircle(0.25, -1, 1);             // 4: closed, touches nothing
  DynamicArray<int> list = AllOf(set);
  CurGroup g;
  g.Alloc(list, set.curs, PAXIS_PZ, kTol);
  std::vector<int> left(list.begin(), list.end());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<int>{1, 4}));
  ASSERT_EQ(g.openCurs.curs.count, 1);
  EXPECT_EQ(g.openCurs.curs.items[0]->segs.count, 3);
  ExpectNear(g.box.max, V3(2, 1, 0));

  // A second Alloc on the same group starts from scratch.
  DynamicArray<int> rest;
  rest.Add(4, 1);
  g.Alloc(rest, set.curs, PAXIS_PZ, kTol);
  EXPECT_EQ(g.openCurs.curs.count, 0);
  EXPECT_EQ(g.oloops.curs.count, 1);
  EXPECT_EQ(g.iloops.curs.count, 1);
  EXPECT_EQ(g.oloops.curs.items[0]->segs.count, 4);

  CurGroup copy(g);
  EXPECT_TRUE(copy.allocated);
  EXPECT_EQ(copy.view, PAXIS_PZ);
  EXPECT_EQ(Keys(copy.oloops), Keys(g.oloops));
  EXPECT_EQ(Keys(copy.iloops), Keys(g.iloops));
  EXPECT_EQ(copy.work.curs.count, 0);

  g.Reset();
  EXPECT_FALSE(g.allocated);
  EXPECT_EQ(g.oloops.curs.count + g.iloops.curs.count + g.work.curs.count + g.cgcur.count, 0);
  EXPECT_EQ(g.oloops.pnts->pnt.count, 0);
}

// Groups built one after another, as the curve-group list does, until the
// list is empty; every call must take at least one entry.
std::vector<CurGroup*> GroupAll(Curs& set, e_PAxis view, double tol) {
  std::vector<CurGroup*> groups;
  DynamicArray<int> list = AllOf(set);
  while (list.count > 0) {
    const int before = list.count;
    auto* g = new CurGroup();
    g->Alloc(list, set.curs, view, tol);
    groups.push_back(g);
    EXPECT_LT(list.count, before);
    if (list.count >= before) break;
  }
  return groups;
}

// The walks' bounds and the closure of every inner loop kept.
void ExpectBoundedAndClosed(const CurGroup& g) {
  const int n = g.cgcur.count;
  EXPECT_LE(g.oloops.curs.count, 1);
  if (n > 0 && g.oloops.curs.count == 1) {
    EXPECT_LE(g.oloops.curs.items[0]->segs.count, 2 * n);
    EXPECT_LE(g.start.queue.count, std::max(n * n, 2) + 2 * n);
  }
  EXPECT_LE(g.iloops.curs.count, std::max(2 * n, 1));
  for (int i = 0; i < g.iloops.curs.count; ++i) {
    const Cur& loop = *g.iloops.curs.items[i];
    if (n > 0) {
      EXPECT_LE(loop.segs.count, 2 * n + 1);
    }
    ExpectClosedLoop(loop, *g.iloops.pnts);
  }
}

TEST(CurGroup, DegenerateNetworksEndEveryWalkWithoutCrashing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    e_PAxis view;
    std::function<void(Curs&)> build;
  };
  const Case cases[] = {
      {"zero-length curve in a square", PAXIS_PZ,
       [](Curs& s) {
         s.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), true, -1, 1);
         s.AddPolyLine(Positions({{1, 0, 0}, {1, 0, 0}}), false, -1, 1);
       }},
      {"square seen edge-on from the side", PAXIS_PX,
       [](Curs& s) { s.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}), true, -1, 1); }},
      {"vertical lines seen as points, meeting", PAXIS_PZ,
       [](Curs& s) {
         Line(s, {0, 0, 0}, {0, 0, 1});
         Line(s, {0, 0, 1}, {0, 0, 2});
         Line(s, {0, 0, 2}, {0, 0, 0});
         Line(s, {0, 0, 1}, {1, 0, 1});
       }},
      {"NaN position in a chain", PAXIS_PZ,
       [nan](Curs& s) {
         Line(s, {0, 0, 0}, {1, 0, 0});
         Line(s, {1, 0, 0}, {nan, 1, 0});
         Line(s, {nan, 1, 0}, {0, 0, 0});
         Line(s, {1, 0, 0}, {1, 1, 0});
         Line(s, {1, 1, 0}, {0, 0, 0});
       }},
      {"the same line many times", PAXIS_PZ,
       [](Curs& s) {
         for (int i = 0; i < 5; ++i) Line(s, {0, 0, 0}, {1, 0, 0});
         Line(s, {1, 0, 0}, {0, 0, 0});
         Line(s, {1, 0, 0}, {1, 1, 0});
         Line(s, {1, 1, 0}, {0, 0, 0});
       }},
      {"overlapping arcs leaving one point together", PAXIS_PZ,
       [](Curs& s) {
         s.AddArc(V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0), -1, 1);
         s.AddArc(V3(0, 0, 0), V3(1, 1.01, 0), V3(2, 0, 0), -1, 1);
         Line(s, {0, 0, 0}, {2, 0, 0});
       }},
      {"star of lines from one point", PAXIS_PZ,
       [](Curs& s) {
         for (int i = 0; i < 6; ++i) Line(s, {0, 0, 0}, {std::cos(i * 1.0), std::sin(i * 1.0), 0});
       }},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Curs set;
    tc.build(set);
    std::vector<CurGroup*> groups = GroupAll(set, tc.view, kTol);
    for (CurGroup* g : groups) {
      ExpectBoundedAndClosed(*g);
      delete g;
    }
  }
}

// ---------------------------------------------------------------- property

// Random networks of unit segments on a small grid in the z = 0 plane: dead
// ends, repeated (and reversed) segments, crossings only at grid joints.
void RandomGridNetwork(Curs& set, std::mt19937& rng, int size) {
  std::bernoulli_distribution keep(0.45), repeat(0.12), flip(0.5);
  auto add = [&](V3 a, V3 b) {
    if (flip(rng)) std::swap(a, b);
    Line(set, a, b);
    if (repeat(rng)) Line(set, flip(rng) ? b : a, flip(rng) ? a : b);
  };
  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y) {
      if (x + 1 < size && keep(rng)) add(V3(x, y, 0), V3(x + 1, y, 0));
      if (y + 1 < size && keep(rng)) add(V3(x, y, 0), V3(x, y + 1, 0));
    }
}

// The boundary of a random histogram of columns (one simple closed chain of
// unit segments), given as loose segments in random order and senses.
void RandomSimpleChain(Curs& set, std::mt19937& rng) {
  std::uniform_int_distribution<int> widthD(1, 4), heightD(1, 4);
  const int w = widthD(rng);
  std::vector<int> h(static_cast<std::size_t>(w));
  for (int& v : h) v = heightD(rng);
  std::vector<std::pair<V3, V3>> segs;
  auto vertical = [&](int x, int y0, int y1) {
    for (int y = std::min(y0, y1); y < std::max(y0, y1); ++y) segs.push_back({V3(x, y, 0), V3(x, y + 1, 0)});
  };
  for (int x = 0; x < w; ++x) {
    segs.push_back({V3(x, 0, 0), V3(x + 1, 0, 0)});
    segs.push_back({V3(x, h[static_cast<std::size_t>(x)], 0), V3(x + 1, h[static_cast<std::size_t>(x)], 0)});
  }
  vertical(0, 0, h[0]);
  vertical(w, 0, h[static_cast<std::size_t>(w - 1)]);
  for (int x = 1; x < w; ++x) vertical(x, h[static_cast<std::size_t>(x - 1)], h[static_cast<std::size_t>(x)]);
  std::shuffle(segs.begin(), segs.end(), rng);
  std::bernoulli_distribution flip(0.5);
  for (auto& [a, b] : segs) {
    if (flip(rng))
      Line(set, b, a);
    else
      Line(set, a, b);
  }
}

TEST(CurGroupProperty, RandomGridNetworksEndWithinBoundsAndKeepOnlyClosedLoops) {
  for (int seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(static_cast<unsigned>(seed));
    Curs set;
    RandomGridNetwork(set, rng, 4);
    if (set.curs.count == 0) continue;
    std::vector<CurGroup*> groups = GroupAll(set, PAXIS_PZ, kTol);
    for (CurGroup* g : groups) {
      ExpectBoundedAndClosed(*g);
      delete g;
    }
    if (HasFailure()) break;
  }
}

TEST(CurGroupProperty, SimpleClosedChainIsOutlineAndTheOneInnerLoopEachSegmentOnce) {
  for (int seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(static_cast<unsigned>(seed));
    Curs set;
    RandomSimpleChain(set, rng);
    const std::multiset<Key> expected = Keys(set);
    std::vector<CurGroup*> groups = GroupAll(set, PAXIS_PZ, kTol);
    ASSERT_EQ(groups.size(), 1u);
    const CurGroup& g = *groups[0];
    ExpectBoundedAndClosed(g);
    ASSERT_EQ(g.oloops.curs.count, 1);
    ASSERT_EQ(g.iloops.curs.count, 1);
    EXPECT_EQ(Keys(g.oloops), expected);
    EXPECT_EQ(Keys(g.iloops), expected);
    ExpectClosedLoop(*g.oloops.curs.items[0], *g.oloops.pnts);
    delete groups[0];
    if (HasFailure()) break;
  }
}

}  // namespace
