#include "tools/snap/SnapNurbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/math/BBox.h"
#include "foundation/math/BBubble.h"
#include "foundation/threads/TrEvalClass.h"
#include "geometry/EventPick.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/nurbs/NurbsGridObjects_test.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Quad.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::AddSheet;
using nurbs_test::N;
using V3 = Vec3<double>;

// A view straight down -Z at (x, y): one pixel is one world unit, the
// camera 100 above the plane, and the bounding test answers whether the
// cursor lies over the widened box.
class DownEvent : public Event<double> {
 public:
  V3 at;
  DownEvent(double x, double y) : at(x, y, 0) {}
  void CalcPntVpt(V3& v, const V3& p) const override { v = V3(p.x, p.y, 0); }
  V3 CamPnt() const override { return V3(at.x, at.y, 100); }
  e_PAxis PAxis() const override { return PAXIS_PZ; }
  double PixSize() const override { return 1; }
  V3 EventVpt() const override { return at; }
  BRay<double> EventRay() const override { return BRay<double>(V3(at.x, at.y, 100), V3(0, 0, -1)); }
  bool IsIntersectBox2D(const BBox2D<double>& b, double t) const override {
    return b.min.x - t <= at.x && at.x <= b.max.x + t && b.min.y - t <= at.y && at.y <= b.max.y + t;
  }
};

// The same view taken as a free one: the bounding test measures the
// cursor ray against each element's sphere.
class FreeEvent : public DownEvent {
 public:
  using DownEvent::DownEvent;
  e_PAxis PAxis() const override { return PAXIS_FREE; }
  bool IsIntersectBubble(const BBubble<double>& b, double t2) const override {
    const BRay<double> r = EventRay();
    const V3 off = b.centre - r.origin;
    const V3 across = off - r.dir * off.Dot(r.dir);
    return across.Len() <= b.radius + std::sqrt(t2);
  }
};

void RefreshBoxes(N& n) {
  for (int k = 0; k < n.elements.count; ++k)
    if (n.elements.items[k]) n.elements.items[k]->RefreshBox();
}

// A unit quad at height z over [x, x+1] x [0, 1], anticlockwise seen from
// above (facing up) or clockwise (facing down).
int AddQuadAt(N& n, double x, double z, bool up) {
  const int b = n.points.pnt.count;
  for (const V3& p : {V3(x, 0, z), V3(x + 1, 0, z), V3(x + 1, 1, z), V3(x, 1, z)}) n.points.AddNewPoint(p, 4);
  AddElem(n, up ? new Quad<double>(n.points, nullptr, Vec4<int>(b, b + 1, b + 2, b + 3))
                : new Quad<double>(n.points, nullptr, Vec4<int>(b, b + 3, b + 2, b + 1)));
  n.elements.items[n.elements.count - 1]->RefreshBox();
  return n.elements.count - 1;
}

// The items of a container, for range loops.
template <class X>
std::vector<X*> Items(const Container<X>& c) {
  return std::vector<X*>(c.items, c.items + c.count);
}

// (item, loop, edge) of each pick, in order.
using Key = std::tuple<int, int, int>;
std::vector<Key> Keys(const Container<GeomPick<double>>& c) {
  std::vector<Key> out;
  for (const GeomPick<double>* g : Items(c)) out.emplace_back(g->ItemI(), g->Ih(), g->EdgI());
  return out;
}

std::vector<std::pair<int, double>> ItemsAndDepths(const Container<EventPick<double>>& c) {
  std::vector<std::pair<int, double>> out;
  for (const EventPick<double>* p : Items(c)) out.emplace_back(p->GPick()->ItemI(), p->Depth());
  return out;
}

// Event picks made by hand: a geometry pick with a normal and depth.
void AddEventPick(Container<EventPick<double>>& c, GeomPick<double>* g, const V3& normal = V3(0, 0, 1),
                  double depth = 100) {
  auto* e = new GeomEventPick<double>();
  e->pick = g;
  e->normal = normal;
  e->camDist = depth;
  c.items = MoveItemToCont(c.items, c.count, c.capacity, e, 4);
}

TEST(SnapNurbs, FindsTheFacesUnderTheCursorOnly) {
  N n;
  AddSheet(n, 3, 1);
  RefreshBoxes(n);
  DownEvent ev(1.5, 0.5);  // over the middle quad
  SnapNurbs<double> s(n, ev, 0x1000, 0);
  // The boxes of the quads beside it touch the cursor's column only at
  // their edges at x = 1 and 2, which reach 0 does not cross.
  EXPECT_EQ(s.candidates.count, 1);
  ASSERT_EQ(s.picks.count, 1);
  EXPECT_EQ(s.picks.items[0]->GPick()->ItemI(), 1);
  EXPECT_TRUE(s.picks.items[0]->GPick()->IsPolPick());
  EXPECT_DOUBLE_EQ(s.picks.items[0]->Depth(), 100);
  Container<GeomPick<double>> out;
  s.ExportGPick(out);
  ASSERT_EQ(out.count, 1);
  EXPECT_NE(out.items[0], s.picks.items[0]->GPick());
  EXPECT_EQ(out.items[0]->ItemI(), 1);
}

TEST(SnapNurbs, FreeViewsTestSpheres) {
  N n;
  AddSheet(n, 4, 1);
  RefreshBoxes(n);
  // Quad 1 keeps a sphere wide enough to reach the cursor, which is used
  // as it is; quad 2 a circle of a principal view far away, which says
  // nothing about a free view and is passed over for its box's sphere.
  n.elements.items[1]->bubble.SetBoxPersp(n.elements.items[1]->box);
  n.elements.items[1]->bubble.radius = 5;
  n.elements.items[2]->bubble.axis = PAXIS_PZ;
  n.elements.items[2]->bubble.centre = V3(50, 50, 0);
  n.elements.items[2]->bubble.radius = 0.1;
  FreeEvent ev(2.5, 0.5);
  SnapNurbs<double> s(n, ev, 0x1000, 0);
  EXPECT_EQ(std::vector<int>(s.candidates.begin(), s.candidates.end()), (std::vector<int>{1, 2}));
  ASSERT_EQ(s.picks.count, 1);
  EXPECT_EQ(s.picks.items[0]->GPick()->ItemI(), 2);
  EXPECT_EQ(n.elements.items[2]->bubble.axis, PAXIS_PZ);  // the object is only read
}

TEST(SnapNurbs, NearClippingKeepsTheFrontFacingPicks) {
  // Three stacked quads over the cursor: facing up at z = 0 and z = 1,
  // facing down (away from the viewer) at z = 3, the nearest.
  N n;
  AddQuadAt(n, 0, 0, true);
  AddQuadAt(n, 0, 1, true);
  AddQuadAt(n, 0, 3, false);
  Vec3<double> up;
  ASSERT_TRUE(static_cast<const Surface<double>&>(*n.elements.items[0]).CalcSurfNorm(up));
  ASSERT_GT(up.z, 0.5) << "the fixture's winding must face the viewer";
  DownEvent ev(0.5, 0.5);
  struct Case {
    const char* name;
    e_SnapClippingMode mode;
    double dist;
    std::vector<int> items;
  } cases[] = {
      {"front only", 0, 1e-10, {1}},
      {"as deep as the front", 1, 1e-10, {1}},
      {"as deep within 1", 1, 1.0, {1, 0}},
      {"as deep within 2, facing or not", 1, 2.0, {1, 0, 2}},
      {"other modes keep all", 7, 0, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SnapNurbs<double> s(n, ev, 0x1000, 0);
    ASSERT_EQ(s.picks.count, 3);
    s.NearClipping(c.mode, c.dist);
    std::vector<int> items;
    for (const EventPick<double>* p : Items(s.picks)) items.push_back(p->GPick()->ItemI());
    EXPECT_EQ(items, c.items);
  }
  // Every pick faces away: nothing stays, whatever the mode.
  N away;
  AddQuadAt(away, 0, 0, false);
  AddQuadAt(away, 0, 1, false);
  for (e_SnapClippingMode mode : {0, 1, 5}) {
    SnapNurbs<double> s(away, ev, 0x1000, 0);
    ASSERT_EQ(s.picks.count, 2);
    s.NearClipping(mode, 1e-10);
    EXPECT_EQ(s.picks.count, 0) << mode;
  }
}

TEST(SnapNurbs, NearClippingKeepsCoincidentEdgePicksAtTheFront) {
  // The cursor on the edge two quads share, with a third quad further
  // down: both picks of the shared edge stay, the deeper face goes.
  N n;
  AddSheet(n, 2, 1);
  AddQuadAt(n, 0.5, -3, true);
  RefreshBoxes(n);
  DownEvent ev(1.0, 0.5);
  SnapNurbs<double> s(n, ev, 0x5000, 0);
  std::set<int> before;
  for (const EventPick<double>* p : Items(s.picks)) before.insert(p->GPick()->ItemI());
  ASSERT_EQ(before, (std::set<int>{0, 1, 2}));
  s.NearClipping(1, 1e-10);
  ASSERT_EQ(s.picks.count, 2);
  for (const EventPick<double>* p : Items(s.picks)) {
    EXPECT_TRUE(p->GPick()->IsEdgI());
    EXPECT_DOUBLE_EQ(p->Depth(), 100);
  }
  EXPECT_NE(s.picks.items[0]->GPick()->ItemI(), s.picks.items[1]->GPick()->ItemI());
}

TEST(SnapNurbs, NearClippingTakesNoFrontFromANaNDepth) {
  N n;
  const DownEvent ev(0, 0);
  SnapNurbs<double> s(n, ev, 0x1000, 0);
  AddEventPick(s.picks, new PolPick<double>(0, -1, -1, -1, 0), V3(), std::nan(""));
  AddEventPick(s.picks, new PolPick<double>(1, -1, -1, -1, 0), V3(), 50);
  AddEventPick(s.picks, new PolPick<double>(2, -1, -1, -1, 0), V3(), 50);
  s.NearClipping(1, 0);
  EXPECT_EQ(ItemsAndDepths(s.picks), (std::vector<std::pair<int, double>>{{1, 50}, {2, 50}}));
}

// An object of every kind: a curve of three segments (element 0), a quad
// (1), two NURBS surfaces (2, 3), and an empty slot (4).
struct Mixed {
  grid_test::Obj<double> o;
  Mixed() {
    DynamicArray<int> idx;
    for (int i = 0; i < 4; ++i) idx.Add(o.Pt(V3(i, -2, 0)), 4);
    o.Add(new NurbsCurve<double>(o.n.points, idx, false));
    const int b = o.Pt(V3(0, 0, 0));
    o.Pt(V3(1, 0, 0));
    o.Pt(V3(1, 1, 0));
    o.Pt(V3(0, 1, 0));
    o.Add(new Quad<double>(o.n.points, nullptr, Vec4<int>(b, b + 1, b + 2, b + 3)));
    o.AddGrid(o.Net(4, 4, 3, grid_test::Bump<double>));
    o.AddGrid(o.Net(2, 2, 9, [](int, int) { return 0.0; }));
    o.Add(nullptr);
    o.n.AllocPntTopo();
  }
};

TEST(SnapNurbs, CalcAllPicksFollowsTheMask) {
  Mixed m;
  ASSERT_EQ(m.o.n.elements.items[0]->EdgCount(0), 3);
  struct Case {
    const char* name;
    f_SnapMask mask;
    std::vector<Key> keys;
  } cases[] = {
      {"surface faces only", 0x80, {{2, -1, -1}, {3, -1, -1}}},
      {"Bezier and NURBS faces", 0x100, {{2, -1, -1}, {3, -1, -1}}},
      {"quads", 0x2000, {{1, -1, -1}}},
      {"curve segments", 0x10, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}},
      {"polygon edges", 0x4000, {{1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}}},
      {"surface edges",
       0x400,
       {{2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {2, 0, 3}, {3, 0, 0}, {3, 0, 1}, {3, 0, 2}, {3, 0, 3}}},
      {"faces before edges", 0x1010, {{1, -1, -1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}}},
      {"nothing pickable", 0x8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Container<GeomPick<double>> out;
    SnapNurbs<double>::CalcAllPicks(out, m.o.n, c.mask);
    std::vector<Key> keys = Keys(out);
    // A face pick names its element alone, however its kind spells the rest.
    for (size_t k = 0; k < keys.size(); ++k)
      if (!out.items[k]->IsEdgI()) keys[k] = Key(std::get<0>(keys[k]), -1, -1);
    EXPECT_EQ(keys, c.keys);
    for (const GeomPick<double>* g : Items(out)) {
      EXPECT_FALSE(g->IsEdgT());
      if (g->IsCurPick()) {
        EXPECT_EQ(g->EdgPntI(), -1);
      }
    }
  }
  // Only 0x80: one face pick per surface and none for the curve.
  Container<GeomPick<double>> faces;
  SnapNurbs<double>::CalcAllPicks(faces, m.o.n, 0x80);
  for (const GeomPick<double>* g : Items(faces)) {
    EXPECT_FALSE(g->IsCurPick());
    EXPECT_TRUE(g->IsESurfPick());
  }
}

TEST(SnapNurbs, CtrlPickOfABoundaryEdgeGivesItsLoopOnce) {
  // A 2 x 2 sheet: its boundary is one closed loop of eight quad edges.
  N n;
  AddSheet(n, 2, 2);
  RefreshBoxes(n);
  std::set<Key> boundary;
  for (int e = 0; e < 4; ++e)
    for (int j = 0; j < 4; ++j)
      if (n.IsOpenEdg(e, 0, j)) boundary.insert(Key(e, 0, j));
  ASSERT_EQ(boundary.size(), 8u);
  const Key first = *boundary.begin(), last = *boundary.rbegin();
  // Several picks on the loop, one of them twice.
  Container<EventPick<double>> picks;
  for (const Key& k : {first, last, first})
    AddEventPick(picks, new PolPick<double>(std::get<0>(k), 0, std::get<2>(k), -1, 0.5));
  Container<GeomPick<double>> out;
  SnapNurbs<double>::CalcCtrlPicks(out, n, picks, 0x4000);
  const std::vector<Key> keys = Keys(out);
  EXPECT_EQ(keys.size(), 8u);
  EXPECT_EQ(std::set<Key>(keys.begin(), keys.end()), boundary);
  EXPECT_EQ(keys.front(), first);
}

TEST(SnapNurbs, CtrlPicksOfCurvesFacesAndConnectedElements) {
  N n;
  AddSheet(n, 2, 1);  // quads 0 and 1
  AddQuadAt(n, 5, 0, true);  // quad 2, apart
  DynamicArray<int> idx;
  for (int i = 0; i < 4; ++i) idx.Add(n.points.AddNewPoint(V3(i, -3, 0), 4), 4);
  AddElem(n, new NurbsCurve<double>(n.points, idx, false));  // element 3
  n.AllocPntTopo();
  struct Case {
    const char* name;
    f_SnapMask mask;
    std::vector<GeomPick<double>*> picks;
    std::vector<Key> keys;
  } cases[] = {
      {"every segment of a picked curve, once",
       0x10,
       {new CurPick<double>(3, 1, -1, 0.5), new CurPick<double>(3, 2, -1, 0.5)},
       {{3, 0, 0}, {3, 0, 1}, {3, 0, 2}}},
      {"every edge of a picked face",
       0x4000,
       {new PolPick<double>(2, -1, -1, -1, 0)},
       {{2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {2, 0, 3}}},
      {"connected faces, each once",
       0x1000,
       {new PolPick<double>(1, -1, -1, -1, 0), new PolPick<double>(0, -1, -1, -1, 0)},
       {{1, -1, -1}, {0, -1, -1}}},
      {"a pick naming no element, loop or edge, or a curve pick on a quad",
       0x4410,
       {new PolPick<double>(40, -1, -1, -1, 0), new PolPick<double>(-2, 0, 1, -1, 0),
        new PolPick<double>(2, 0, 9, -1, 0), new CurPick<double>(2, 0, -1, 0.5)},
       {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Container<EventPick<double>> picks;
    for (GeomPick<double>* g : c.picks) AddEventPick(picks, g);
    Container<GeomPick<double>> out;
    SnapNurbs<double>::CalcCtrlPicks(out, n, picks, c.mask);
    std::vector<Key> keys = Keys(out);
    for (size_t k = 0; k < keys.size(); ++k)
      if (!out.items[k]->IsEdgI()) keys[k] = Key(std::get<0>(keys[k]), -1, -1);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(SnapNurbs, WorkersGiveTheSameCandidatesInTheSameOrder) {
  // 100,000 quads in a 400 x 250 sheet: above the bounding pass's
  // threshold. The cursors: inside, and over the very last quads, which a
  // chunk size rounded in single precision can leave out.
  N n;
  n.elements.ReAllocMem(100000);
  AddSheet(n, 400, 250);
  RefreshBoxes(n);
  ASSERT_EQ(n.elements.count, 100000);
  for (const V3& at : {V3(123.5, 77.5, 0), V3(399.5, 249.5, 0)}) {
    SCOPED_TRACE(at.x);
    DownEvent ev(at.x, at.y);
    SnapNurbs<double> one(n, ev, 0x5000, 3, 1);
    SnapNurbs<double> all(n, ev, 0x5000, 3);
    EXPECT_EQ(one.bbWorkers, 1);
    EXPECT_EQ(all.bbWorkers, TrWorkerCount(-1, true));
    EXPECT_GT(one.candidates.count, 15);  // the snap test goes to the workers too
    EXPECT_EQ(all.eventWorkers, TrWorkerCount(-1, true));
    std::vector<int> a(one.candidates.begin(), one.candidates.end());
    std::vector<int> b(all.candidates.begin(), all.candidates.end());
    EXPECT_EQ(a, b);
    EXPECT_TRUE(std::is_sorted(b.begin(), b.end()));
    const int under = static_cast<int>(at.x) + 400 * static_cast<int>(at.y);
    EXPECT_TRUE(std::binary_search(b.begin(), b.end(), under));
    ASSERT_EQ(one.picks.count, all.picks.count);
    for (int k = 0; k < one.picks.count; ++k) {
      const GeomPick<double>& p = *one.picks.items[k]->GPick();
      const GeomPick<double>& q = *all.picks.items[k]->GPick();
      EXPECT_EQ(Key(p.ItemI(), p.Ih(), p.EdgI()), Key(q.ItemI(), q.Ih(), q.EdgI())) << k;
    }
    // Odd worker counts split the elements unevenly; all are still seen.
    SnapNurbs<double> seven(n, ev, 0x5000, 3, 7);
    EXPECT_EQ(std::vector<int>(seven.candidates.begin(), seven.candidates.end()), a);
  }
}

}  // namespace
