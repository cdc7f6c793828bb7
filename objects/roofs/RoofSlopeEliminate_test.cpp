// Solving whole footprints: the worked examples, the elimination step's
// edge cases, the export of the faces, the invariants of the finished roof
// on many footprints, and what the driver refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "objects/roofs/RoofCheck_testutil.h"
#include "objects/roofs/RoofFixture_test.h"
#include "objects/roofs/RoofFootprints_testutil.h"
#include "objects/roofs/RoofSlope.h"

namespace {

using namespace roof_test;
namespace fp = roof_footprints;

constexpr double kTol = 1e-9;
constexpr double k45 = std::numbers::pi / 4;

// A footprint's points first in a polygon set, and its loop over them.
struct Roofed {
  mesh_test::FakeElements elems;
  Polys polys{elems};
  Container<BaseSegment<double>> loop;
  std::vector<int> outline;
  RoofSkeleton skel;

  explicit Roofed(const fp::Plan& plan) {
    const int n = static_cast<int>(plan.size());
    for (const V2& p : plan) outline.push_back(polys.pnts.AddNewPoint(World(p), n));
    for (int i = 0; i < n; ++i)
      loop.items = MoveItemToCont(loop.items, loop.count, loop.capacity,
                                  static_cast<BaseSegment<double>*>(new LineSegment<double>(polys.pnts, i, (i + 1) % n)), n);
  }
  bool Solve(double pitch, int maxIter, e_CwAcw way = CwAcw_Acw) {
    return skel.Solve(polys, loop, pitch, way, Ground(), kTol, maxIter);
  }
  bool Solve(double pitch = k45) { return Solve(pitch, 4 * loop.count); }
  // Builds on the first call; then calls Eliminate at most calls times:
  // the number it handled.
  int Steps(double pitch, int calls) {
    if (skel.faces.count == 0) skel.Build(loop, pitch, CwAcw_Acw, Ground());
    int done = 0;
    while (done < calls && RoofSlope::Eliminate(skel.slopes, skel.nodes, polys.pnts, Ground(), kTol)) ++done;
    return done;
  }
  // Numbers the solver's nodes as the driver does, so faces can be exported.
  void NumberNodes() {
    for (int i = 0; i < skel.nodes.count; ++i)
      if (RoofPnt* p = skel.nodes.items[i]; p && p->pointIndex < 0) p->pointIndex = polys.pnts.AddNewPoint(p->pos, 8);
  }
  RoofSlope* Slope(int i) const { return skel.slopes.items[i]; }
  RoofSurf* Face(int i) const { return skel.faces.items[i]; }
  // The plan corners of surface s, from its loop's first segment on.
  std::vector<V2> Corners(int s) const {
    std::vector<V2> out;
    const auto* f = dynamic_cast<const FSurf<double>*>(polys.surfs.items[s]);
    for (int k = 0; k < f->loops.items[0]->segs.count; ++k) {
      const V3& p = polys.pnts.pnt[f->loops.items[0]->segs.items[k]->Pnt(0)].pos;
      out.push_back(V2(p.x, p.z));
    }
    return out;
  }
  std::string Check(double pitch) const { return roof_check::CheckRoof(polys, outline, pitch, Ground(), 1e-9); }
};

void ExpectAt(const RoofPnt* p, const V2& at, double h) {
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->pos2.x, at.x, 1e-12);
  EXPECT_NEAR(p->pos2.y, at.y, 1e-12);
  EXPECT_NEAR(p->pos.y, h, 1e-12);
}

TEST(RoofWorkedExamples, RectangleClosesTwoCornersAtATimeAndTheRidgeWithTheSecond) {
  const double pitch = 0.6;
  const double h = std::tan(pitch);
  Roofed r(fp::Rect());
  ASSERT_EQ(r.Steps(pitch, 1), 1);
  // The corner slopes at (4, 0) and (4, 2) meet at a new node, and a level
  // ridge leaves it westwards between the long faces.
  ASSERT_EQ(r.skel.nodes.count, 5);
  const RoofPnt* east = r.skel.nodes.items[4];
  ExpectAt(east, {3, 1}, h);
  EXPECT_EQ(r.Slope(0)->end.Obj(), east);
  EXPECT_EQ(r.Slope(1)->end.Obj(), east);
  ASSERT_EQ(r.skel.slopes.count, 5);
  const RoofSlope* ridge = r.Slope(4);
  EXPECT_EQ(ridge->start.Obj(), east);
  EXPECT_TRUE(ridge->IsOpen());
  EXPECT_EQ(ridge->kind, 2);
  EXPECT_NEAR(ridge->ray.dir.x, -1, 1e-12);
  EXPECT_NEAR(ridge->ray.dir.y, 0, 1e-12);
  EXPECT_EQ(ridge->acwSurf.Obj(), r.Face(0));
  EXPECT_EQ(ridge->cwSurf.Obj(), r.Face(2));
  ExpectConsistent(r.skel);
  // The other two corners close at (1, 1), and the ridge with them.
  ASSERT_EQ(r.Steps(pitch, 1), 1);
  const RoofPnt* west = r.skel.nodes.items[5];
  ExpectAt(west, {1, 1}, h);
  for (int i : {2, 3, 4}) EXPECT_EQ(r.Slope(i)->end.Obj(), west) << i;
  EXPECT_FALSE(RoofSlope::Eliminate(r.skel.slopes, r.skel.nodes, r.polys.pnts, Ground(), kTol));
  ExpectConsistent(r.skel);
}

TEST(RoofWorkedExamples, RectangleAndSquareExportTrapezoidsAndTriangles) {
  Roofed rect(fp::Rect());
  ASSERT_TRUE(rect.Solve());
  EXPECT_EQ(rect.skel.calls, 2);
  ASSERT_EQ(rect.polys.surfs.count, 4);
  const std::vector<std::vector<V2>> want = {
      {{0, 0}, {4, 0}, {3, 1}, {1, 1}}, {{4, 0}, {4, 2}, {3, 1}}, {{4, 2}, {0, 2}, {1, 1}, {3, 1}}, {{0, 2}, {0, 0}, {1, 1}}};
  for (int s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    const std::vector<V2> c = rect.Corners(s);
    // Turned to face up, the loop runs the other way round; where it starts
    // is AlignSurf's.
    std::vector<V2> w(want[s].rbegin(), want[s].rend());
    ASSERT_EQ(c.size(), w.size());
    const auto at = std::find_if(w.begin(), w.end(), [&](const V2& p) { return (p - c[0]).Len() < 1e-12; });
    ASSERT_NE(at, w.end());
    std::rotate(w.begin(), at, w.end());
    for (size_t k = 0; k < c.size(); ++k) EXPECT_NEAR((c[k] - w[k]).Len(), 0, 1e-12) << k;
  }
  EXPECT_EQ(rect.Check(k45), "");

  // The square: the second step meets the first node, takes down the ridge
  // built from it and opens nothing.
  Roofed sq(fp::Square2());
  ASSERT_EQ(sq.Steps(k45, 1), 1);
  const SSlave<RoofSlope> ridge = RoofSl(*sq.Slope(4));
  ASSERT_EQ(sq.Steps(k45, 9), 1);
  EXPECT_EQ(ridge.Obj(), nullptr);
  EXPECT_EQ(sq.skel.slopes.count, 5);
  ASSERT_EQ(sq.skel.nodes.count, 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sq.Slope(i)->end.Obj(), sq.skel.nodes.items[4]) << i;
  ExpectConsistent(sq.skel);
  Roofed square(fp::Square2());
  ASSERT_TRUE(square.Solve());
  ASSERT_EQ(square.polys.surfs.count, 4);
  for (int s = 0; s < 4; ++s) {
    const std::vector<V2> c = square.Corners(s);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(std::count_if(c.begin(), c.end(), [](const V2& p) { return (p - V2(1, 1)).Len() < 1e-12; }), 1) << s;
  }
  EXPECT_EQ(square.Check(k45), "");
}

TEST(RoofWorkedExamples, TheLimitStopsTheSolverAndLeavesOpenFacesOut) {
  Roofed one(fp::Rect());
  EXPECT_FALSE(one.Solve(k45, 1));
  EXPECT_EQ(one.skel.status, RoofSolve_Incomplete);
  EXPECT_EQ(one.skel.calls, 1);
  ASSERT_EQ(one.polys.surfs.count, 1);
  EXPECT_EQ(one.Corners(0).size(), 3u) << "the triangle of the edge (4, 0)-(4, 2)";
  for (int j = 0; j < 4; ++j) EXPECT_EQ(one.Face(j)->exported, j == 1) << j;
  for (const int limit : {0, -3}) {
    Roofed none(fp::Rect());
    EXPECT_FALSE(none.Solve(k45, limit));
    EXPECT_EQ(none.skel.calls, 0);
    EXPECT_EQ(none.polys.surfs.count, 0);
    EXPECT_EQ(none.skel.nodes.count, 4) << "nothing was solved";
  }
}

// Hand-made states of the rectangle, each of one rule of the step.
struct StepCase {
  const char* name;
  std::function<void(Roofed&)> run;
};

TEST(RoofEliminateStep, EdgeCases) {
  const double h = 1;  // at 45 degrees
  const StepCase cases[] = {
      {"a meeting point behind one slope gives no event",
       [](Roofed& r) {
         r.Slope(1)->ray.dir = -r.Slope(1)->ray.dir;
         SSlave<RoofPnt> p;
         EXPECT_FALSE(RoofSlope::EliminateLeftRight(p, RoofSl(*r.Slope(0)), RoofSl(*r.Slope(1)), r.skel.slopes,
                                                    r.skel.nodes, Ground(), kTol));
         EXPECT_EQ(p.Obj(), nullptr);
         EXPECT_EQ(r.skel.nodes.count, 4);
       }},
      {"a slope without direction never gets an event",
       [](Roofed& r) {
         r.Slope(0)->ray.dir = V2();
         SSlave<RoofPnt> p;
         EXPECT_FALSE(RoofSlope::EliminateLeftRight(p, RoofSl(*r.Slope(0)), RoofSl(*r.Slope(1)), r.skel.slopes,
                                                    r.skel.nodes, Ground(), kTol));
         EXPECT_FALSE(RoofSlope::EliminateLeftRight(p, RoofSl(*r.Slope(3)), RoofSl(*r.Slope(0)), r.skel.slopes,
                                                    r.skel.nodes, Ground(), kTol));
         // The step goes on with the others; the slope stays open.
         ASSERT_TRUE(RoofSlope::Eliminate(r.skel.slopes, r.skel.nodes, r.polys.pnts, Ground(), kTol));
         EXPECT_TRUE(r.Slope(0)->IsOpen());
       }},
      {"a meeting point before the partner's end cuts it short",
       [h](Roofed& r) {
         // Slope 0 was closed too far on, at (2, 2), with work built on.
         RoofPnt* far = new RoofPnt(World({2, 2}, 2 * h), {2, 2}, -1);
         RoofPnt::AddToNodes(r.skel.nodes, far);
         far->ConnectEndPntSlope(RoofSl(*r.Slope(0)));
         auto* beyond = new RoofSlope(r.skel.slopes.count, r.Face(0), r.Face(1), BRay2<double>{{2, 2}, {-1, 0}});
         r.skel.slopes.items = MoveItemToCont(r.skel.slopes.items, r.skel.slopes.count, r.skel.slopes.capacity, beyond, 8);
         far->ConnectStartPntSlope(RoofSl(*beyond));
         Hand::Add(r.Face(0)->rightSlopes, RoofSl(*beyond));
         Hand::Add(r.Face(1)->leftSlopes, RoofSl(*beyond));
         const SSlave<RoofPnt> gone = RoofSl(*far);
         const SSlave<RoofSlope> after = RoofSl(*beyond);
         SSlave<RoofPnt> p;
         ASSERT_TRUE(RoofSlope::EliminateLeftRight(p, RoofSl(*r.Slope(0)), RoofSl(*r.Slope(1)), r.skel.slopes,
                                                   r.skel.nodes, Ground(), kTol));
         EXPECT_EQ(gone.Obj(), nullptr);
         EXPECT_EQ(after.Obj(), nullptr);
         ExpectAt(p.Obj(), {3, 1}, h);
         EXPECT_EQ(ListOf(p->slopes), (std::vector<const RoofSlope*>{r.Slope(0), r.Slope(1)}));
         ExpectConsistent(r.skel);
       }},
      {"a meeting point on the partner's end takes down what was built from there",
       [h](Roofed& r) {
         // Slope 0 closed where it belongs, at (3, 1), with a stray slope
         // built on from there.
         RoofPnt* at = new RoofPnt(World({3, 1}, h), {3, 1}, -1);
         RoofPnt::AddToNodes(r.skel.nodes, at);
         at->ConnectEndPntSlope(RoofSl(*r.Slope(0)));
         auto* stray = new RoofSlope(r.skel.slopes.count, r.Face(0), r.Face(1), BRay2<double>{{3, 1}, {0, -1}});
         r.skel.slopes.items = MoveItemToCont(r.skel.slopes.items, r.skel.slopes.count, r.skel.slopes.capacity, stray, 8);
         at->ConnectStartPntSlope(RoofSl(*stray));
         Hand::Add(r.Face(0)->rightSlopes, RoofSl(*stray));
         Hand::Add(r.Face(1)->leftSlopes, RoofSl(*stray));
         const SSlave<RoofSlope> gone = RoofSl(*stray);
         SSlave<RoofPnt> p;
         ASSERT_TRUE(RoofSlope::EliminateLeftRight(p, RoofSl(*r.Slope(0)), RoofSl(*r.Slope(1)), r.skel.slopes,
                                                   r.skel.nodes, Ground(), kTol));
         EXPECT_EQ(p.Obj(), at);
         EXPECT_EQ(gone.Obj(), nullptr);
         EXPECT_EQ(ListOf(at->slopes), (std::vector<const RoofSlope*>{r.Slope(0), r.Slope(1)}));
         EXPECT_EQ(r.skel.nodes.count, 5);
         ExpectConsistent(r.skel);
       }},
      {"a meeting point beyond the partner's end is rejected",
       [h](Roofed& r) {
         RoofPnt* near = new RoofPnt(World({3.5, 0.5}, 0.5 * h), {3.5, 0.5}, -1);
         RoofPnt::AddToNodes(r.skel.nodes, near);
         near->ConnectEndPntSlope(RoofSl(*r.Slope(0)));
         SSlave<RoofPnt> p;
         EXPECT_FALSE(RoofSlope::EliminateLeftRight(p, RoofSl(*r.Slope(0)), RoofSl(*r.Slope(1)), r.skel.slopes,
                                                    r.skel.nodes, Ground(), kTol));
         EXPECT_EQ(r.Slope(0)->end.Obj(), near);
         EXPECT_EQ(r.skel.nodes.count, 5);
       }},
      {"a new node on a closed slope's span takes down that slope's end",
       [h](Roofed& r) {
         // A closed slope through (3, 1), from (3, 0.5) to (3, 1.5).
         RoofPnt* a = new RoofPnt(World({3, 0.5}, 0.5 * h), {3, 0.5}, -1);
         RoofPnt* b = new RoofPnt(World({3, 1.5}, 0.5 * h), {3, 1.5}, -1);
         RoofPnt::AddToNodes(r.skel.nodes, a);
         RoofPnt::AddToNodes(r.skel.nodes, b);
         auto* c = new RoofSlope(r.skel.slopes.count, r.Face(0), r.Face(2), BRay2<double>{{3, 0.5}, {0, 1}});
         r.skel.slopes.items = MoveItemToCont(r.skel.slopes.items, r.skel.slopes.count, r.skel.slopes.capacity, c, 8);
         a->ConnectStartPntSlope(RoofSl(*c));
         b->ConnectEndPntSlope(RoofSl(*c));
         Hand::Add(r.Face(0)->rightSlopes, RoofSl(*c));
         Hand::Add(r.Face(2)->leftSlopes, RoofSl(*c));
         const SSlave<RoofPnt> gone = RoofSl(*b);
         ASSERT_TRUE(RoofSlope::Eliminate(r.skel.slopes, r.skel.nodes, r.polys.pnts, Ground(), kTol));
         EXPECT_EQ(gone.Obj(), nullptr);
         EXPECT_TRUE(c->IsOpen());
         ExpectAt(r.Slope(0)->end.Obj(), {3, 1}, h);
       }},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    Roofed r(fp::Rect());
    r.Steps(k45, 0);
    c.run(r);
  }
}

// Solves r to the end without exporting and numbers its nodes; the first
// face of a chain of linked faces (null when there is none).
RoofSurf* SolvedChain(Roofed& r) {
  r.Steps(k45, 4 * r.loop.count);
  r.NumberNodes();
  for (int j = 0; j < r.skel.faces.count; ++j)
    if (r.Face(j)->RightNext() && !r.Face(j)->LeftNext()) return r.Face(j);
  return nullptr;
}

// The faces of a triangle run clockwise rise outwards: their planes meet
// below the ground, at the triangle's incentre, ahead of two slopes aimed
// there. Such a point lies outside the faces' edges: no event.
TEST(RoofEliminateStep, APointBelowTheGroundIsNoEvent) {
  Hand h;
  RoofSurf* f1 = h.Face({0, 0}, {0, 4});
  RoofSurf* f2 = h.Face({0, 4}, {4, 0});
  RoofSurf* f3 = h.Face({4, 0}, {0, 0});
  const double r = 4 / (2 + std::sqrt(2.0));
  RoofSlope* s1 = h.Slope(h.Node({0, 4}), f1, f2);
  RoofSlope* s2 = h.Slope(h.Node({4, 0}), f2, f3);
  s1->ray.dir = (V2(r, r) - V2(0, 4)).Unit();
  s2->ray.dir = (V2(r, r) - V2(4, 0)).Unit();
  Vec3<double> x;
  V2 x2;
  ASSERT_TRUE(RoofSlope::CalcIntersectPnt(x, x2, RoofSl(*s1), RoofSl(*s2), Ground(), kTol));
  EXPECT_NEAR(x.y, -r, 1e-12);
  SSlave<RoofPnt> p;
  EXPECT_FALSE(RoofSlope::EliminateLeftRight(p, RoofSl(*s1), RoofSl(*s2), h.slopes, h.nodes, Ground(), kTol));
  EXPECT_EQ(h.nodes.count, 2);
}

TEST(RoofExport, CasesOfOneFaceAndOfLinkedFaces) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"an export called twice writes once",
       [] {
         Roofed r(fp::Rect());
         ASSERT_TRUE(r.Solve());
         r.Face(0)->ExportSurface(r.polys, Ground().K);
         EXPECT_EQ(r.polys.surfs.count, 4);
       }},
      {"a face that still holds an open slope is left out and unmarked",
       [] {
         Roofed r(fp::Rect());
         r.Steps(k45, 1);
         r.NumberNodes();
         r.Face(0)->ExportSurface(r.polys, Ground().K);
         EXPECT_EQ(r.polys.surfs.count, 0);
         EXPECT_FALSE(r.Face(0)->exported);
         r.Face(1)->ExportSurface(r.polys, Ground().K);
         EXPECT_EQ(r.polys.surfs.count, 1);
         EXPECT_TRUE(r.Face(1)->exported);
       }},
      {"linked faces go out as one surface from the first face of their chain",
       [] {
         // The two gaps of a three-tooth comb lie on one line: their faces
         // meet under the middle tooth and are linked there.
         Roofed r(fp::Comb(3));
         RoofSurf* first = SolvedChain(r);
         ASSERT_NE(first, nullptr);
         RoofSurf* second = first->RightNext();
         second->ExportSurface(r.polys, Ground().K);
         ASSERT_EQ(r.polys.surfs.count, 1);
         EXPECT_TRUE(first->exported);
         EXPECT_TRUE(second->exported);
         const auto* f = dynamic_cast<const FSurf<double>*>(r.polys.surfs.items[0]);
         const Container<BaseSegment<double>>& segs = f->loops.items[0]->segs;
         int edges = 0;
         for (int k = 0; k < segs.count; ++k)
           for (const RoofSurf* g : {first, second}) {
             const int a = g->segment->Pnt(0), b = g->segment->Pnt(1);
             edges += (segs.items[k]->Pnt(0) == a && segs.items[k]->Pnt(1) == b) ||
                      (segs.items[k]->Pnt(0) == b && segs.items[k]->Pnt(1) == a);
           }
         EXPECT_EQ(edges, 2);
         first->ExportSurface(r.polys, Ground().K);
         EXPECT_EQ(r.polys.surfs.count, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

struct Shape {
  const char* name;
  fp::Plan plan;
};

std::vector<Shape> Shapes() {
  return {
      {"rectangle", fp::Rect()},
      {"square", fp::Square2()},
      {"L", fp::L()},
      {"L with arms 4 and 1.5 wide", fp::LUneven()},
      {"T", fp::T()},
      {"U", fp::U()},
      {"H", fp::H()},
      {"plus", fp::Plus()},
      {"trapezoid", fp::Trapezoid()},
      {"courtyard's outer loop", fp::Courtyard()},
      {"hexagon", fp::Regular(6, 3)},
      {"32-gon", fp::Regular(32, 5)},
      {"12-point star", fp::Star(12, 5, 3)},
      {"20-point star", fp::Star(20, 5, 2.5)},
      {"comb of 10 teeth", fp::Comb(10)},
      {"collinear corner", fp::RectCollinear()},
      {"1e-7 kink", fp::RectKink()},
      {"random star of 40", fp::RandomStar(40, 3)},
      // Its last region closes on a ridge behind the ridge's start.
      {"random star of 20 closed behind a ridge", fp::RandomStar(20, 103)},
  };
}

// Every node lies on the plane of each face around it: its height is the
// rise times its plan distance to that face's edge line.
void ExpectNodesOnTheirFaces(const RoofSkeleton& k, double pitch) {
  for (int i = 0; i < k.nodes.count; ++i) {
    const RoofPnt* p = k.nodes.items[i];
    if (!p) continue;
    for (int e = 0; e < p->slopes.count; ++e) {
      const RoofSlope* s = p->slopes.items[e]->Obj();
      for (const RoofSurf* f : {s->acwSurf.Obj(), s->cwSurf.Obj()}) {
        const V3 a = f->segment->PC(0).CalcCp();
        const V3 b = f->segment->PC(1).CalcCp();
        const V2 d = V2(b.x - a.x, b.z - a.z).Unit();
        const double dist = d.Cross2D(p->pos2 - V2(a.x, a.z));
        EXPECT_NEAR(p->pos.y, std::tan(pitch) * dist, 1e-9) << "node " << i << ", face " << f->edgeIndex;
      }
    }
  }
}

TEST(RoofSolve, EveryFootprintGetsACompleteRoofThatClosesAndCoversIt) {
  for (const double degrees : {30.0, 45.0, 60.0}) {
    const double pitch = degrees * std::numbers::pi / 180;
    for (const Shape& s : Shapes()) {
      SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(degrees));
      Roofed r(s.plan);
      EXPECT_TRUE(r.Solve(pitch)) << "status " << r.skel.status << " after " << r.skel.calls << " calls";
      EXPECT_EQ(r.skel.status, RoofSolve_Complete);
      EXPECT_EQ(r.Check(pitch), "");
      ExpectNodesOnTheirFaces(r.skel, pitch);
      ExpectConsistent(r.skel);
    }
  }
}

// The solver keeps scratch from solve to solve on a thread; what the thread
// solved before must not change a roof.
TEST(RoofSolve, ARoofDoesNotDependOnWhatTheThreadSolvedBefore) {
  const auto nodes = [](const fp::Plan& plan) {
    Roofed r(plan);
    EXPECT_TRUE(r.Solve());
    std::vector<V3> out;
    for (int i = 0; i < r.skel.nodes.count; ++i)
      out.push_back(r.skel.nodes.items[i] ? r.skel.nodes.items[i]->pos : V3(-1, -1, -1));
    out.push_back(V3(r.skel.calls, r.skel.slopes.count, r.polys.surfs.count));
    return out;
  };
  const fp::Plan plan = fp::RandomStar(300, 5);
  std::vector<V3> fresh;
  std::thread([&] { fresh = nodes(plan); }).join();
  std::vector<V3> after;
  std::thread([&] {
    nodes(fp::RandomStar(600, 11));
    nodes(fp::Comb(40));
    after = nodes(plan);
  }).join();
  ASSERT_EQ(after.size(), fresh.size());
  for (size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ((after[i] - fresh[i]).Len(), 0) << i;
}

TEST(RoofSolve, AClockwiseOutlineGetsTheSameRoof) {
  for (const Shape& s : Shapes()) {
    SCOPED_TRACE(s.name);
    fp::Plan back(s.plan.rbegin(), s.plan.rend());
    Roofed r(back);
    ASSERT_TRUE(r.Solve(k45, 4 * r.loop.count, CwAcw_Cw));
    std::vector<int> acw(r.outline.rbegin(), r.outline.rend());
    EXPECT_EQ(roof_check::CheckRoof(r.polys, acw, k45, Ground(), 1e-9), "");
    // Given as anticlockwise, the same loop is refused.
    Roofed wrong(back);
    EXPECT_FALSE(wrong.Solve());
    EXPECT_EQ(wrong.skel.status, RoofSolve_BadFootprint);
  }
}

TEST(RoofSolve, FootprintsItCannotRoofAreRefusedAndLeaveNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Shape bad[] = {
      {"two corners", {{0, 0}, {4, 0}}},
      {"a corner that is not a number", {{0, 0}, {4, 0}, {4, nan}, {0, 2}}},
      {"an infinite corner", {{0, 0}, {4, 0}, {std::numeric_limits<double>::infinity(), 2}, {0, 2}}},
      {"a zero-length edge", {{0, 0}, {4, 0}, {4, 0}, {4, 2}, {0, 2}}},
      {"an edge shorter than the tolerance", {{0, 0}, {4, 0}, {4, 1e-10}, {4, 2}, {0, 2}}},
      {"an edge that doubles back", {{0, 0}, {4, 0}, {2, 0}, {2, 2}, {0, 2}}},
      {"a bow tie", {{0, 0}, {4, 2}, {4, 0}, {0, 2}}},
      {"a corner on another edge", {{0, 0}, {4, 0}, {4, 2}, {2, 0}, {0, 2}}},
      {"a corner twice", {{0, 0}, {4, 0}, {2, 1}, {4, 2}, {0, 2}, {2, 1}}},
  };
  for (const Shape& s : bad) {
    SCOPED_TRACE(s.name);
    Roofed r(s.plan);
    const int points = r.polys.pnts.pnt.count;
    EXPECT_FALSE(r.Solve());
    EXPECT_EQ(r.skel.status, RoofSolve_BadFootprint);
    EXPECT_EQ(r.skel.faces.count, 0);
    EXPECT_EQ(r.polys.surfs.count, 0);
    EXPECT_EQ(r.polys.pnts.pnt.count, points);
  }
}

TEST(RoofRegression, RoofPitchOutOfRange) {
  for (const double pitch : {0.0, std::numbers::pi / 2, -0.3, 2.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(pitch);
    Roofed r(fp::Rect());
    EXPECT_FALSE(r.Solve(pitch));
    EXPECT_EQ(r.skel.status, RoofSolve_BadPitch);
    EXPECT_EQ(r.skel.faces.count, 0);
    EXPECT_EQ(r.polys.surfs.count, 0);
  }
}

// Two faces of parallel edges that face the same way, bounding a node's
// open wedge: their planes never meet, so no slope leaves the node.
TEST(RoofRegression, RoofNoSlopeOnFailedMeet) {
  Hand h;
  RoofSurf* low = h.Face({0, 0}, {2, 0});
  RoofSurf* high = h.Face({3, 1}, {5, 1});
  RoofSurf* side = h.Face({2, 0}, {3, 1});
  RoofPnt* p = h.Node({2.5, 2});
  RoofSlope* a = h.Slope(h.Node({3, 1}), side, high, p);
  RoofSlope* b = h.Slope(h.Node({2, 0}), low, side, p);
  SSlave<RoofSlope> outA;
  SSlave<RoofSlope> outB;
  ASSERT_TRUE(p->CalcOpenEdges(outA, outB));
  ASSERT_EQ(outA.Obj(), b);
  ASSERT_EQ(outB.Obj(), a);
  RoofSlope s(h.slopes.count, RoofSl(*p), *b, *a, *low, *high, Ground(), kTol);
  EXPECT_EQ(s.start.Obj(), nullptr);
  EXPECT_EQ(ListOf(p->slopes), (std::vector<const RoofSlope*>{a, b}));
  EXPECT_FALSE(Holds(low->rightSlopes, &s));
  EXPECT_FALSE(Holds(high->leftSlopes, &s));
}

// The outer faces of the H's legs face the same way (edges (0, 0)-(2, 0)
// and (2, 2)-(4, 2)); the determinant of their normals and a third is 0,
// but at 30 degrees it came out of the rounding as 1e-17, the two corner
// slopes between them met 1.6e16 away, and the solver went round in circles
// to its limit.
TEST(RoofRegression, RoofHAt30Degrees) {
  const double pitch = std::numbers::pi / 6;
  Roofed r(fp::H());
  ASSERT_TRUE(r.Solve(pitch)) << "status " << r.skel.status << " after " << r.skel.calls << " calls";
  EXPECT_EQ(r.Check(pitch), "");
  for (int i = 0; i < r.skel.nodes.count; ++i)
    if (const RoofPnt* p = r.skel.nodes.items[i]) {
      EXPECT_LT(p->pos2.Len(), 10) << i;
    }
}

// Turned to face up by the normal at its first corner, the face of the
// comb's left side, whose loop starts at a reflex corner, faced down; so did
// the faces of a sliver whose corners are all within the normal's angle
// tolerance of straight, and which therefore have no normal there.
TEST(RoofRegression, RoofCombAndSliverFacesFaceUp) {
  const Shape shapes[] = {
      {"comb", fp::Comb(10)},
      {"sliver", {{-3, -15.9375}, {-15.953125, -15.943359375}, {15.953125, -15.943359375}, {-15.9296875, -15.931640625}}},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    Roofed r(s.plan);
    ASSERT_TRUE(r.Solve(0.858458));
    EXPECT_EQ(r.Check(0.858458), "");
  }
}

// At a pitch of 1.4 degrees the normals of faces whose edges are 2 degrees
// apart differ by less than 0.001 rad: the angle test alone linked them,
// and the chain went out as one flat face 1e-4 off flat. A link now needs
// each face's edge on the other's plane.
TEST(RoofRegression, RoofLowPitchStar) {
  const double pitch = 0.0244;
  Hand h;
  for (const bool collinear : {false, true}) {
    SCOPED_TRACE(collinear ? "collinear" : "two degrees apart");
    RoofSurf* f = h.Face({0, 0}, {4, 0}, pitch);
    const double a = collinear ? 0 : 2 * std::numbers::pi / 180;
    RoofSurf* g = h.Face({4, 0}, {4 + 4 * std::cos(a), 4 * std::sin(a)}, pitch);
    ASSERT_LT(std::acos(Vec3<double>::AngleCos(f->plane.dir, g->plane.dir)), 0.001);
    RoofPnt* p = h.Node({4, 1});
    h.Slope(h.Node({8, 2}), h.Face({8, 0}, {8, 4}, pitch), f, p);
    h.Slope(h.Node({0, 0}), g, h.Face({0, 4}, {0, 0}, pitch), p);
    p->RefreshParallel(kTol);
    EXPECT_EQ(f->LeftNext() == g, collinear);
  }
  // The whole star the fuzz target found is in its corpus; a regular one
  // of as many corners at that pitch stands for it here.
  Roofed r(fp::Regular(48, 5));
  ASSERT_TRUE(r.Solve(pitch));
  EXPECT_EQ(r.Check(pitch), "");
}

// A corner between collinear edges has one plane on both sides: its slope
// met other slopes at any node on that plane (on the rectangle at the
// ridge's end, on a star of the fuzz target's, whose rays hold several
// corners, across the roof), and the roof came out wrong where it was not
// flat. It now runs in the upright plane through its ray, and ends on the
// ridge as the straight skeleton has it.
TEST(RoofRegression, RoofStarWithCollinearCorners) {
  Roofed r(fp::RectCollinear());
  ASSERT_TRUE(r.Solve());
  ExpectAt(r.Slope(0)->end.Obj(), {2, 1}, 1);
  EXPECT_EQ(r.Check(k45), "");
}

// A chain of two linked faces whose second face still holds an open slope:
// nothing is written, and neither face is marked (the first was, before
// the walk came to the second).
TEST(RoofRegression, RoofExportAbandonUnmarks) {
  Roofed r(fp::Comb(3));
  RoofSurf* first = SolvedChain(r);
  ASSERT_NE(first, nullptr);
  RoofSurf* second = first->RightNext();
  RoofSlope* last = second->rightSlopes.items[second->rightSlopes.count - 1]->Obj();
  last->end = SSlave<RoofPnt>();
  first->ExportSurface(r.polys, Ground().K);
  EXPECT_EQ(r.polys.surfs.count, 0);
  EXPECT_FALSE(first->exported);
  EXPECT_FALSE(second->exported);
}

}  // namespace
