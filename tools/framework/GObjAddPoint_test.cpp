// GObj::AddPoint on the mesh tests' fake elements: a lone point without
// picks, picked curves cut at the point and rewritten once, polygons on a
// shared edge both taking the point in place of the old ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/PRef.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/GObj.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;
using Line = std::vector<V3>;
constexpr double kTol = 1e-6;

void AddPick(Container<GeomPick<double>>& picks, GeomPick<double>* p) {
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, p, 4);
}

// One curve through pts (closed when asked), element 10.
void OneCurve(GObj& o, const Line& pts, bool closed) {
  VectorArray<V3, double> a;
  for (const V3& p : pts) a.Add(p, 4);
  const int i = o.curs.AddPolyLine(a, closed, -1, 4);
  o.curs.curs.items[i]->srcElem = 10;
}

// Also keeps, per written curve, the point index of every control point.
class RefElements : public FakeElements {
 public:
  std::vector<std::vector<int>> refs;
  void WriteCurs(Container<Cur>& curs, Points<double>& pts, DynamicArray<int>* subset) override {
    for (int i = 0; i < curs.count; ++i) {
      std::vector<int> r;
      const Cur& c = *curs.items[i];
      for (int s = 0; s < c.segs.count; ++s)
        for (int j = 0; j < c.segs.items[s]->Count(); ++j) r.push_back(c.segs.items[s]->PC(j).pnt);
      refs.push_back(r);
    }
    FakeElements::WriteCurs(curs, pts, subset);
  }
};

std::vector<const FakeElements::Call*> CallsOf(const FakeElements& e, char kind) {
  std::vector<const FakeElements::Call*> out;
  for (const FakeElements::Call& c : e.calls)
    if (c.kind == kind) out.push_back(&c);
  return out;
}

std::vector<Line> Sorted(std::vector<Line> lines) {
  auto less = [](const V3& a, const V3& b) {
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
  };
  std::sort(lines.begin(), lines.end(), [&](const Line& a, const Line& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
  });
  return lines;
}

TEST(GObjAddPoint, WithoutPicksWritesOneLonePoint) {
  FakeElements e;
  GObj o(e);
  OneCurve(o, {V3(0, 0, 0), V3(2, 0, 0)}, false);
  Container<GeomPick<double>> none;
  o.AddPoint(V3(3, 2, 0), none, kTol);
  ASSERT_EQ(e.writtenPnts.size(), 1u);
  EXPECT_EQ(e.writtenPnts[0], V3(3, 2, 0));
  EXPECT_TRUE(e.calls.empty());
}

TEST(GObjAddPoint, PositionThatIsNotFiniteWritesNothing) {
  FakeElements e;
  GObj o(e);
  OneCurve(o, {V3(0, 0, 0), V3(2, 0, 0)}, false);
  Container<GeomPick<double>> picks;
  AddPick(picks, new CurPick<double>(0, 0, -1, 0.5));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const V3& bad : {V3(nan, 0, 0), V3(0, std::numeric_limits<double>::infinity(), 0)}) {
    o.AddPoint(bad, picks, kTol);
    Container<GeomPick<double>> none;
    o.AddPoint(bad, none, kTol);
  }
  EXPECT_TRUE(e.writtenPnts.empty());
  EXPECT_TRUE(e.calls.empty());
}

// A picked curve is removed once and written again as the pieces between
// the cuts, which meet at the clicked point.
TEST(GObjAddPoint, PickedCurveIsSplitAtThePoint) {
  struct Case {
    const char* name;
    Line curve;
    bool closed;
    std::vector<std::pair<int, double>> picks;  // segment, parameter
    V3 at;
    std::vector<Line> pieces;
  } const cases[] = {
      {"inside a segment",
       {V3(0, 0, 0), V3(2, 0, 0)},
       false,
       {{0, 0.5}},
       V3(1, 0, 0),
       {{V3(0, 0, 0), V3(1, 0, 0)}, {V3(1, 0, 0), V3(2, 0, 0)}}},
      {"at the vertex two segments share (both picked)",
       {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)},
       false,
       {{0, 1.0}, {1, 0.0}},
       V3(1, 0, 0),
       {{V3(0, 0, 0), V3(1, 0, 0)}, {V3(1, 0, 0), V3(2, 0, 0)}}},
      {"twice inside one segment",
       {V3(0, 0, 0), V3(4, 0, 0)},
       false,
       {{0, 0.25}, {0, 0.25}},
       V3(1, 0, 0),
       {{V3(0, 0, 0), V3(1, 0, 0)}, {V3(1, 0, 0), V3(4, 0, 0)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefElements e;
    GObj o(e);
    OneCurve(o, c.curve, c.closed);
    Container<GeomPick<double>> picks;
    for (const auto& [seg, t] : c.picks) AddPick(picks, new CurPick<double>(0, seg, -1, t));
    o.AddPoint(c.at, picks, kTol);
    EXPECT_EQ(e.removed, std::vector<int>{10});
    const auto written = CallsOf(e, 'C');
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(Sorted(written[0]->items), Sorted(c.pieces));
    EXPECT_TRUE(e.writtenPnts.empty());  // no lone point beside the pieces
    // The pieces share one point at the cut, and are in before the old
    // curve goes out.
    ASSERT_EQ(e.refs.size(), 2u);
    const bool firstEndsThere = written[0]->items[0].back() == c.at;
    const int a = firstEndsThere ? e.refs[0].back() : e.refs[0].front();
    const int b = firstEndsThere ? e.refs[1].front() : e.refs[1].back();
    EXPECT_EQ(a, b);
    EXPECT_EQ(e.calls.front().kind, 'C');
  }
}

// The regression of a click at the seam of a closed curve: the snap offers
// the end of the last segment and the start of the first, two picks on one
// curve. The curve must be removed and written once, opened at the seam,
// not once per pick (which left two copies in the mesh).
TEST(GObjAddPoint, AddPointTwoPicksOneCurve) {
  FakeElements e;
  GObj o(e);
  const Line square = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)};
  OneCurve(o, square, true);
  Container<GeomPick<double>> picks;
  AddPick(picks, new CurPick<double>(0, 3, -1, 1.0));
  AddPick(picks, new CurPick<double>(0, 0, -1, 0.0));
  o.AddPoint(V3(0, 0, 0), picks, kTol);
  EXPECT_EQ(e.removed, std::vector<int>{10});
  const auto written = CallsOf(e, 'C');
  ASSERT_EQ(written.size(), 1u);
  ASSERT_EQ(written[0]->items.size(), 1u);
  const Line& piece = written[0]->items[0];
  ASSERT_EQ(piece.size(), 5u);
  EXPECT_EQ(piece.front(), V3(0, 0, 0));
  EXPECT_EQ(piece.back(), V3(0, 0, 0));
}

TEST(GObjAddPoint, PicksThatCannotCutLeaveTheCurveAlone) {
  FakeElements e;
  GObj o(e);
  OneCurve(o, {V3(0, 0, 0), V3(2, 0, 0)}, false);
  Container<GeomPick<double>> picks;
  AddPick(picks, new CurPick<double>(0, 0, -1, GeomPick<double>::kUnsetT));  // no parameter
  AddPick(picks, new CurPick<double>(0, 0, -1, -1.0));                      // "none" the old way
  AddPick(picks, new CurPick<double>(0, 7, -1, 0.5));                       // no such segment
  AddPick(picks, new CurPick<double>(3, 0, -1, 0.5));                       // no such curve
  AddPick(picks, new CurPick<double>(0, -1, -1, 0.5));                      // no segment
  o.AddPoint(V3(1, 0, 0), picks, kTol);
  EXPECT_TRUE(e.calls.empty());
  EXPECT_TRUE(e.writtenPnts.empty());  // there were picks: no lone point either
}

// Two quads sharing the edge x = 1: a click on it puts the point into both,
// which replace the old polygons.
TEST(GObjAddPoint, PointOnSharedEdgeJoinsBothPolygons) {
  FakeElements e;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) e.AddPnt(V3(x, y, 0));
  e.AddElem({0, 1, 4, 3});
  e.AddElem({1, 2, 5, 4});
  GObj o(e);
  o.AllocObjectTopo(false);
  ASSERT_EQ(o.polys->pols.count, 2);
  Container<GeomPick<double>> picks;
  AddPick(picks, new PolPick<double>(0, 0, 1, -1, 0.5));  // corner 1 to 4
  AddPick(picks, new PolPick<double>(1, 0, 3, -1, 0.5));  // corner 4 to 1
  o.AddPoint(V3(1, 0.5, 0), picks, kTol);

  std::vector<int> removed = e.removed;
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<int>{0, 1}));
  const auto written = CallsOf(e, 'P');
  ASSERT_EQ(written.size(), 1u);
  ASSERT_EQ(written[0]->items.size(), 2u);
  for (const Line& corners : written[0]->items) {
    EXPECT_EQ(corners.size(), 5u);
    EXPECT_EQ(std::count(corners.begin(), corners.end(), V3(1, 0.5, 0)), 1);
  }
  EXPECT_TRUE(CallsOf(e, 'C').empty());
  // The new polygons go in before the old ones go out (the host keeps a
  // removed point only while a polygon uses it).
  EXPECT_EQ(e.calls.front().kind, 'P');
}

}  // namespace
