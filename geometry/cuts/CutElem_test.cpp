/*
 * Slices small flat elements in the plane z = 0 and compares the pieces with values worked out by
 * hand. Typically Face builds the element, CutElem takes its edges, AllocCSys sets the frame,
 * CutBy adds cuts and CalcQuadTriElem fills a Result, which Corners, Pnts, States and Name read
 * back. The edge lists point into the element, so it must outlive its cutter, and cuts must
 * precede slicing because they add grid lines. One counter serves both steps, so cut points and
 * new grid points share one numbering.
 */
#include "geometry/cuts/CutElem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/math/BRay.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/PRef.h"
#include "geometry/cuts/LineCutEdg.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Cut = CutElem<double, Element<double>>;

// Serves both the plane cuts and the joining of grid lines; it is far below the spacing of the
// coordinates used here, so distinct lines stay apart.
constexpr double kTol = 1e-5;

// Elements over points of the plane z = 0, whose frame coordinates are
// their x and y.
struct Face {
  // Declared before elem because members are destroyed in reverse order: the element goes first,
  // then the points it was built over.
  Points<double> pts;
  std::unique_ptr<Element<double>> elem;

  // The corner count picks the kind: 3 a triangle, 4 a quad, any other number a polygon island.
  // The expected indices below rely on the points being numbered from 0 in corner order.
  Face(std::initializer_list<V2> corners, int elemI) {
    DynamicArray<int> idx;
    for (const V2& c : corners) idx.Add(pts.AddNewPoint(V3(c.x, c.y, 0), 8), 8);
    Element<double>* e = nullptr;
    if (idx.count == 3) {
      e = new Triangle<double>(pts, nullptr, Vec3<int>(idx[0], idx[1], idx[2]));
    } else if (idx.count == 4) {
      e = new Quad<double>(pts, nullptr, Vec4<int>(idx[0], idx[1], idx[2], idx[3]));
    } else {
      Container<PRef<double>> refs;
      for (int p : idx) {
        auto* r = new PntP<double>;
        // Gives the reference the point index along with the position, so that pieces can name the
        // element's points.
        r->AllocCpPnt(pts.pnt[p].pos, p);
        refs.items = MoveItemToCont(refs.items, refs.count, refs.capacity, static_cast<PRef<double>*>(r), 8);
      }
      e = new PolygonIsland<double>(pts, nullptr, refs, CwAcw_Cw);
    }
    e->elemI = elemI;
    elem.reset(e);
  }
};

CSys<double> Plain() { return CSys<double>(); }

// Cuts every edge list of c by the plane through p with normal n.
void CutBy(Cut& c, NewPntCnt& cnt, V3 p, V3 n) {
  // All edges draw numbers from the same counter, so a cut's number depends on the order of the
  // edges and of the CutBy calls.
  for (int e = 0; e < c.edges.count; ++e) c.edges.items[e]->CutWithPlane(cnt, BRay<double>(p, n), kTol);
}

// A piece's attr is an index into names, so the two lists have to be filled by the same calls.
struct Result {
  Container<Element<double>> out;
  Container<DynamicString<char>> names;
};

// The corner positions of a piece (x, y), and their point indices.
std::vector<V2> Corners(const Element<double>& e) {
  std::vector<V2> out;
  // The walk reads a corner before it steps, so the element needs at least one.
  PntTopo pt = e.FreshPT();
  do {
    const V3 p = e.PC(pt).CalcCp();
    out.emplace_back(p.x, p.y);
  } while (e.IterElemP(pt));
  return out;
}

// An index means little without its state: under state 0 it is a point of the element, under state
// 3 a number from the counter.
std::vector<int> Pnts(const Element<double>& e) {
  std::vector<int> out;
  PntTopo pt = e.FreshPT();
  do {
    out.push_back(e.PC(pt).pnt);
  } while (e.IterElemP(pt));
  return out;
}

// Walks in the same order as Pnts, so entry i of both lists describes the same corner.
std::vector<int> States(const Element<double>& e) {
  std::vector<int> out;
  PntTopo pt = e.FreshPT();
  do {
    out.push_back(e.PC(pt).state);
  } while (e.IterElemP(pt));
  return out;
}

std::string Name(const Result& r, const Element<double>& e) {
  // An index out of range yields a text no piece is named, so the comparison fails instead of
  // reading past the list.
  if (e.attr < 0 || e.attr >= r.names.count) return "?";
  return r.names.items[e.attr]->Text();
}

TEST(CutElem, EdgeListsFollowTheElementEdges) {
  Face f({{0, 0}, {10, 0}, {10, 3}, {5, 6}, {0, 3}}, 2);
  Cut c(*f.elem);
  ASSERT_EQ(c.edges.count, 5);
  for (int e = 0; e < 5; ++e) {
    SCOPED_TRACE(e);
    auto* l = dynamic_cast<LineCutEdg<double>*>(c.edges.items[e]);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->orient, -1);
    EXPECT_EQ(l->cuts.count, 0);
    // The 2 is the element index given to Face, and e the edge's place in the walk.
    EXPECT_EQ(l->edgTopo, (EdgTopo{2, 0, e}));
    EXPECT_EQ(l->StartPos(), f.pts.pnt[e].pos);
    // The remainder closes the loop: edge 4 runs from point 4 back to point 0.
    EXPECT_EQ(l->EndPos(), f.pts.pnt[(e + 1) % 5].pos);
  }
  EXPECT_EQ(c.csys.Obj(), nullptr);
}

TEST(CutElem, RectangleWithoutCutsIsOneNamedQuad) {
  Face f({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 7);
  for (bool across : {false, true}) {
    SCOPED_TRACE(across);
    Cut c(*f.elem);
    c.AllocCSys(Plain());
    NewPntCnt cnt;
    Result r;
    c.CalcQuadTriElem(f.pts, cnt, r.out, r.names, across, kTol);
    ASSERT_EQ(r.out.count, 1);
    EXPECT_EQ(r.out.items[0]->Type(), ElemType_Quad);
    EXPECT_EQ(Name(r, *r.out.items[0]), "$vert_pol7_slc0");
    // A piece starts at its lower left corner, goes up its left side and comes back down the
    // right, hence the indices 0, 3, 2, 1.
    EXPECT_EQ(Corners(*r.out.items[0]), (std::vector<V2>{{0, 0}, {0, 3}, {4, 3}, {4, 0}}));
    // The element's own points, marked old for the remap.
    EXPECT_EQ(Pnts(*r.out.items[0]), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(r.out.items[0]->PC(r.out.items[0]->FreshPT()).state, 0);
    EXPECT_EQ(r.out.items[0]->pol, nullptr);
    EXPECT_EQ(cnt.count, 0);
  }
}

TEST(CutElem, GableCutBelowItsApexGivesTwoQuads) {
  Face f({{0, 0}, {10, 0}, {10, 3}, {5, 6}, {0, 3}}, 4);
  Cut c(*f.elem);
  c.AllocCSys(Plain());
  NewPntCnt cnt;
  CutBy(c, cnt, V3(5, 6, 0), V3(1, 0, 0));  // the vertical through the apex
  ASSERT_EQ(c.CutCount(), 1);
  Result r;
  c.CalcQuadTriElem(f.pts, cnt, r.out, r.names, false, kTol);
  ASSERT_EQ(r.out.count, 2);
  EXPECT_EQ(Corners(*r.out.items[0]), (std::vector<V2>{{0, 0}, {0, 3}, {5, 6}, {5, 0}}));
  EXPECT_EQ(Corners(*r.out.items[1]), (std::vector<V2>{{5, 0}, {5, 6}, {10, 3}, {10, 0}}));
  EXPECT_EQ(Name(r, *r.out.items[0]), "$vert_pol4_slc0");
  EXPECT_EQ(Name(r, *r.out.items[1]), "$vert_pol4_slc1");
  // The cut point is new point 0 of the counter, shared by both quads.
  EXPECT_EQ(Pnts(*r.out.items[0]), (std::vector<int>{0, 4, 3, 0}));
  // Index 0 occurs twice in this piece: the first is the element's corner (0, 0), the last the
  // counter's point at (5, 0). Only the state tells them apart.
  EXPECT_EQ(States(*r.out.items[0]), (std::vector<int>{0, 0, 0, 3}));
  EXPECT_EQ(Pnts(*r.out.items[1]), (std::vector<int>{0, 3, 2, 1}));
  EXPECT_EQ(States(*r.out.items[1]), (std::vector<int>{3, 0, 0, 0}));
  EXPECT_EQ(cnt.count, 1);
}

TEST(CutElem, RectangleCutAtTwoHeightsAcrossOrNot) {
  Face f({{0, 0}, {10, 0}, {10, 9}, {0, 9}}, 1);
  struct Case {
    bool across;
    std::vector<int> types;
    std::vector<std::vector<V2>> corners;
  } cases[] = {
      {true,
       {ElemType_Quad, ElemType_Quad, ElemType_Quad},
       {{{0, 0}, {0, 3}, {10, 3}, {10, 0}}, {{0, 3}, {0, 6}, {10, 6}, {10, 3}}, {{0, 6}, {0, 9}, {10, 9}, {10, 6}}}},
      {false,
       {ElemType_PolygonIsland},
       {{{0, 0}, {0, 3}, {0, 6}, {0, 9}, {10, 9}, {10, 6}, {10, 3}, {10, 0}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.across);
    Cut c(*f.elem);
    c.AllocCSys(Plain());
    NewPntCnt cnt;
    CutBy(c, cnt, V3(5, 3, 0), V3(0, 1, 0));
    CutBy(c, cnt, V3(5, 6, 0), V3(0, 1, 0));
    // Each plane cuts the left and the right edge, giving points at heights 3 and 6 on both sides.
    // The U lines stay 0 and 10, so there is a single strip of three cells.
    ASSERT_EQ(c.CutCount(), 4);
    Result r;
    c.CalcQuadTriElem(f.pts, cnt, r.out, r.names, k.across, kTol);
    ASSERT_EQ(r.out.count, static_cast<int>(k.types.size()));
    for (int i = 0; i < r.out.count; ++i) {
      EXPECT_EQ(r.out.items[i]->Type(), k.types[i]);
      EXPECT_EQ(Corners(*r.out.items[i]), k.corners[i]);
      // Names carry the strip and not the cell, so the three stacked quads share one name and one
      // surface.
      EXPECT_EQ(Name(r, *r.out.items[i]), "$vert_pol1_slc0");
    }
    EXPECT_EQ(r.names.count, 1);
    EXPECT_EQ(cnt.count, 4);  // no free grid points inside
  }
}

// A cut on a sloped edge lies on no line of a corner: it takes its own
// lines, and the pieces still cover the triangle.
TEST(CutElem, CutsOnSlopedEdgesTakeGridLinesOfTheirOwn) {
  Face f({{0, 0}, {0, 6}, {10, 0}}, 3);
  for (bool across : {false, true}) {
    SCOPED_TRACE(across);
    Cut c(*f.elem);
    c.AllocCSys(Plain());
    NewPntCnt cnt;
    // The point (5, -1) lies outside the triangle; it only places the plane x = 5, which is
    // unbounded.
    CutBy(c, cnt, V3(5, -1, 0), V3(1, 0, 0));
    ASSERT_EQ(c.CutCount(), 2);  // (5, 0) and (5, 3)
    Result r;
    c.CalcQuadTriElem(f.pts, cnt, r.out, r.names, across, kTol);
    double area = 0;
    for (int i = 0; i < r.out.count; ++i) {
      const std::vector<V2> p = Corners(*r.out.items[i]);
      // The areas are signed and summed before the absolute value is taken, so pieces wound
      // opposite ways would cancel. Here the strips give 22.5 and 7.5, together 30.
      for (size_t k = 0; k < p.size(); ++k) area += 0.5 * p[k].Cross2D(p[(k + 1) % p.size()]);
      // (0, 3) is allowed although no plane cut there: the V line through the cut (5, 3) meets the
      // left edge at that place.
      for (const V2& q : p) EXPECT_TRUE(q == V2(0, 0) || q == V2(0, 6) || q == V2(10, 0) || q == V2(5, 0) ||
                                        q == V2(5, 3) || q == V2(0, 3));
    }
    EXPECT_NEAR(std::abs(area), 30, 1e-12);
    // The left strip has two inside cells, split at y = 3, and the right strip one: three pieces
    // across, or one run per strip otherwise.
    EXPECT_EQ(r.out.count, across ? 3 : 2);
  }
}

// A corner whose reference has no point yet is still a corner: cutting
// across does not put a new grid point in its place.
TEST(CutElem, CornersWithoutPointsStayCorners) {
  Points<double> pts;
  Container<PRef<double>> refs;
  for (const V3& p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 3, 0), V3(0, 3, 0)}) {
    auto* r = new PntP<double>;
    // Only a position is given, no point index, so the pieces report -1 for these corners.
    r->AllocCp(p);
    refs.items = MoveItemToCont(refs.items, refs.count, refs.capacity, static_cast<PRef<double>*>(r), 4);
  }
  PolygonIsland<double> island(pts, nullptr, refs, CwAcw_Cw);
  Cut c(island);
  c.AllocCSys(Plain());
  NewPntCnt cnt;
  Result r;
  c.CalcQuadTriElem(pts, cnt, r.out, r.names, true, kTol);
  ASSERT_EQ(r.out.count, 1);
  EXPECT_EQ(Corners(*r.out.items[0]), (std::vector<V2>{{0, 0}, {0, 3}, {4, 3}, {4, 0}}));
  EXPECT_EQ(Pnts(*r.out.items[0]), (std::vector<int>{-1, -1, -1, -1}));
  // A corner mistaken for a free grid point would have raised the counter.
  EXPECT_EQ(cnt.count, 0);
}

TEST(CutElem, AnExistingNameIsReused) {
  Face f({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 7);
  Cut c(*f.elem);
  c.AllocCSys(Plain());
  NewPntCnt cnt;
  Result r;
  // Takes index 0, so the expected attr of 1 shows a real lookup and not a default of zero.
  r.names.items = MoveItemToCont(r.names.items, r.names.count, r.names.capacity, new DynamicString<char>("wall"), 4);
  c.CalcQuadTriElem(f.pts, cnt, r.out, r.names, false, kTol);
  // The second call appends its piece to out but finds its name already in the list.
  c.CalcQuadTriElem(f.pts, cnt, r.out, r.names, false, kTol);
  ASSERT_EQ(r.out.count, 2);
  EXPECT_EQ(r.names.count, 2);
  EXPECT_EQ(r.out.items[0]->attr, 1);
  EXPECT_EQ(r.out.items[1]->attr, 1);
}

TEST(CutElem, OtherKindsOrNoFrameGiveNothing) {
  Points<double> pts;
  DynamicArray<int> idx;
  for (int i = 0; i < 4; ++i) idx.Add(pts.AddNewPoint(V3(i, i % 2, 0), 4), 4);
  NurbsCurve<double> curve(pts, idx, false);
  BezierSurface<double> grid(pts);
  StaticArray<PntP<double>, 4, 4> quad;
  for (int k = 0; k < 4; ++k) quad[k].AllocCpPnt(pts.pnt[k].pos, k);
  grid.AllocFromQuad(quad);
  Face rect({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 0);
  PolygonIsland<double> empty(pts);
  // Each case lacks one thing slicing needs; the rectangle would give a piece if it had a frame.
  struct Case {
    const char* name;
    const Element<double>* e;
    bool frame;
  } cases[] = {
      {"curve", &curve, true},
      {"grid surface", &grid, true},
      {"no frame", rect.elem.get(), false},
      {"no edges", &empty, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Cut c(*k.e);
    if (k.frame) c.AllocCSys(Plain());
    NewPntCnt cnt;
    Result r;
    // Cutting across is the mode that can create points, so the counter check below covers that as
    // well.
    c.CalcQuadTriElem(pts, cnt, r.out, r.names, true, kTol);
    EXPECT_EQ(r.out.count, 0);
    EXPECT_EQ(r.names.count, 0);
    EXPECT_EQ(cnt.count, 0);
  }
}

// The scratch arrays belong to each thread: faces sliced at once on
// several threads give what they give one after the other.
TEST(CutElem, SlicesOnSeveralThreadsAtOnceAgreeWithOneThread) {
  constexpr int kThreads = 4;
  std::vector<std::unique_ptr<Face>> faces;
  for (int i = 0; i < kThreads; ++i) {
    // Each face has its own size, from 6 by 4 to 9 by 7 below the gable, so data leaking between
    // threads would change the corners.
    const double w = 6 + i, h = 4 + i;
    faces.push_back(
        std::make_unique<Face>(std::initializer_list<V2>{{0, 0}, {w, 0}, {w, h}, {w / 2, h + 3}, {0, h}}, i));
  }
  auto run = [&](int i, std::vector<std::vector<V2>>& out) {
    for (int round = 0; round < 50; ++round) {
      Cut c(*faces[i]->elem);
      c.AllocCSys(Plain());
      // The counter is local to the round, so threads share no numbering.
      NewPntCnt cnt;
      CutBy(c, cnt, V3(1.5, -1, 0), V3(1, 0, 0));
      CutBy(c, cnt, V3(-1, 2.5, 0), V3(0, 1, 0));
      Result r;
      c.CalcQuadTriElem(faces[i]->pts, cnt, r.out, r.names, round % 2 == 0, kTol);
      // Rounds 0 and 1 cover both modes, across and not; the later ones repeat the work without
      // storing it, which gives the threads more time to overlap.
      if (round < 2)
        for (int k = 0; k < r.out.count; ++k) out.push_back(Corners(*r.out.items[k]));
    }
  };
  // Sized before the threads start, so each writes to its own element and no reference is moved by
  // growth.
  std::vector<std::vector<std::vector<V2>>> alone(kThreads), together(kThreads);
  for (int i = 0; i < kThreads; ++i) run(i, alone[i]);
  std::vector<std::thread> threads;
  // A thread copies its arguments, so std::ref is needed for run to fill the caller's list.
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(run, i, std::ref(together[i]));
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    // Two empty results would also compare equal, so this makes sure there was something to
    // compare.
    EXPECT_FALSE(alone[i].empty());
    EXPECT_EQ(together[i], alone[i]) << "face " << i;
  }
}

TEST(CutElem, NonFinitePositionsGiveNothing) {
  Face f({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 0);
  PntTopo pt = f.elem->FreshPT();
  // Changed before the cutter is built, because the element must stay as it is while the edge
  // lists point into it.
  f.elem->PM(pt).ChangeCp(V3(std::nan(""), 0, 0));
  Cut c(*f.elem);
  c.AllocCSys(Plain());
  NewPntCnt cnt;
  Result r;
  c.CalcQuadTriElem(f.pts, cnt, r.out, r.names, true, kTol);
  EXPECT_EQ(r.out.count, 0);
}

}  // namespace
