#include "geometry/surfaces/Loops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Quad.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

DynamicArray<int> Idx(std::initializer_list<int> ids) {
  DynamicArray<int> a;
  for (int i : ids) a.Add(i, 8);
  return a;
}

// An object's points and elements, with the table of element corners at
// every point that the object keeps for its elements.
struct Model {
  Nurbs<double> obj;
  Points<double>& pts = obj.points;
  Container<Element<double>>& elems = obj.elements;

  void AddPoints(std::initializer_list<V3> ps) {
    for (const V3& p : ps) pts.AddNewPoint(p, 8);
  }
  template <class E>
  E* Add(E* e) {
    e->elemI = elems.count;
    elems.items = MoveItemToCont<Element<double>>(elems.items, elems.count, elems.capacity, e, 4);
    return e;
  }
  NurbsCurve<double>* Polyline(std::initializer_list<int> ids, bool closed) {
    return Add(new NurbsCurve<double>(pts, Idx(ids), closed));
  }
  // One closed edge of straight pieces through the points.
  NurbsCurve<double>* ClosedEdge(std::initializer_list<int> ids) {
    DynamicArray<double> w;
    return Add(new NurbsCurve<double>(pts, new NurbsSegment<double>(pts, Idx(ids), w, 1, true), true));
  }
  Quad<double>* AddQuad(int a, int b, int c, int d) {
    return Add(new Quad<double>(pts, nullptr, Vec4<int>(a, b, c, d)));
  }

  void BuildCorners() { obj.AllocPntTopo(); }

  DynamicArray<SurfEdgTopo> AllEdges() const {
    DynamicArray<SurfEdgTopo> out;
    for (int k = 0; k < elems.count; ++k) {
      EdgTopo e{k, 0, 0};
      do {
        out.Add(SurfEdgTopo{k, e.ih, e.edg, -1}, 8);
      } while (elems.items[k]->IterElemEdgFwd(e));
    }
    return out;
  }
};

void BuildSurf(Loops<double>& l, const Model& m, const DynamicArray<SurfEdgTopo>& edges, e_LoopsMode mode) {
  l.elements = &m.elems;
  l.AllocBranchBP(edges);
  l.AllocLoops(mode);
  l.AllocIh();
}

std::vector<int> List(const DynamicArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

// (branch id, reversed) of each piece of loop i.
std::vector<std::pair<int, int>> PiecesOf(const Loops<double>& l, int i) {
  std::vector<std::pair<int, int>> out;
  const Loop<double>& lp = l.loops[i];
  for (int k = 0; k < lp.pieceCount; ++k) {
    const Branch<double>& b = l.pieces[lp.firstPiece + k];
    out.emplace_back(b.id, b.reversed);
  }
  return out;
}

// Every piece runs from where the one before it ended.
void ExpectConnected(const Loops<double>& l) {
  for (int i = 0; i < l.loops.count; ++i) {
    const Loop<double>& lp = l.loops[i];
    for (int k = 1; k < lp.pieceCount; ++k)
      EXPECT_EQ(l.pieces[lp.firstPiece + k].startPoint, l.pieces[lp.firstPiece + k - 1].endPoint)
          << "loop " << i << " piece " << k;
  }
}

// ---------------------------------------------------------- closed edges

TEST(Loops, ClosedEdgeGivesTwoOnePieceLoopsForwardThenReversed) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m.ClosedEdge({0, 1, 2, 3});
  m.BuildCorners();
  const CSys<double> cs;
  Loops<double> flat(m.elems, LoopsMode_Remove, cs);
  Loops<double> surf;
  BuildSurf(surf, m, m.AllEdges(), LoopsMode_Remove);
  for (const Loops<double>* l : {&flat, &surf}) {
    ASSERT_EQ(l->branches.count, 1);
    EXPECT_TRUE(l->branches[0].closed);
    EXPECT_EQ(l->branches[0].startPoint, -1);
    EXPECT_EQ(l->branches[0].endPoint, -1);
    EXPECT_EQ(l->branchPoints.count, 0);
    ASSERT_EQ(l->loops.count, 2);
    EXPECT_EQ(PiecesOf(*l, 0), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(PiecesOf(*l, 1), (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_GT(l->branches[0].length, 0);
    for (int i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(l->loops[i].length, l->branches[0].length);
  }
  // In the plane the forward run of an anticlockwise square is the island.
  EXPECT_EQ(List(flat.islandList), std::vector<int>{0});
  EXPECT_EQ(List(flat.holeList), std::vector<int>{1});
  EXPECT_EQ(flat.loops[0].box.min, V2(0, 0));
  EXPECT_EQ(flat.loops[0].box.max, V2(1, 1));
  // On surfaces both runs form one group of equal lengths: the first is the hole.
  EXPECT_EQ(surf.loops[0].group, 0);
  EXPECT_EQ(surf.loops[1].group, 0);
  EXPECT_EQ(List(surf.holeList), std::vector<int>{0});
  EXPECT_EQ(List(surf.islandList), std::vector<int>{1});
}

// ----------------------------------------------------- the three modes

TEST(Loops, OpenChainOfThreeEdgesInEachMode) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
  m.Polyline({0, 1, 2, 3}, false);
  m.BuildCorners();
  const std::vector<std::pair<int, int>> outAndBack = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
  struct Case {
    e_LoopsMode mode;
    int loops;
    bool open;
    std::vector<int> openList, holeList;
  } cases[] = {
      {LoopsMode_Remove, 0, false, {}, {}},
      {LoopsMode_Open, 1, true, {0}, {}},
      {LoopsMode_Keep, 1, false, {}, {0}},
  };
  for (const Case& c : cases) {
    for (const bool plane : {true, false}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << (plane ? " plane" : " surfaces"));
      Loops<double> l;
      if (plane) {
        l.elements = &m.elems;
        l.AllocBranchBPFlat(CSys<double>(), nullptr);
        l.AllocLoops(c.mode);
        l.AllocIhFlat(CSys<double>());
      } else {
        BuildSurf(l, m, m.AllEdges(), c.mode);
      }
      ASSERT_EQ(l.branches.count, 3);
      EXPECT_EQ(l.branchPoints.count, 6);
      ASSERT_EQ(l.loops.count, c.loops);
      EXPECT_EQ(List(l.openList), c.openList);
      EXPECT_EQ(List(l.holeList), c.holeList);
      EXPECT_TRUE(l.islandList.count == 0);
      if (c.loops == 0) {
        EXPECT_EQ(l.pieces.count, 0);
        continue;
      }
      EXPECT_EQ(l.loops[0].open, c.open);
      EXPECT_EQ(PiecesOf(l, 0), outAndBack);
      if (c.open) {
        EXPECT_EQ(l.loops[0].orientation, CwAcw_None);
      }
      ExpectConnected(l);
    }
  }
}

// ------------------------------------------------ surfaces: corners, groups

TEST(Loops, BoundaryOfOneQuadIsOneGroupOfHoleAndIsland) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m.AddQuad(0, 1, 2, 3);
  m.BuildCorners();
  Loops<double> l;
  BuildSurf(l, m, m.AllEdges(), LoopsMode_Remove);
  ASSERT_EQ(l.loops.count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(l.loops[i].pieceCount, 4);
    EXPECT_EQ(l.loops[i].group, 0);
    EXPECT_DOUBLE_EQ(l.loops[i].length, 4);
  }
  // The two loops run the square in opposite senses.
  EXPECT_EQ(l.pieces[l.loops[0].firstPiece].reversed, 1 - l.pieces[l.loops[1].firstPiece].reversed);
  EXPECT_EQ(List(l.holeList), std::vector<int>{0});
  EXPECT_EQ(List(l.islandList), std::vector<int>{1});
  for (int b = 0; b < 4; ++b) EXPECT_EQ(l.branches[b].group, 0);
  ExpectConnected(l);
}

// Two quads sharing an edge: at the two shared points the corners of both
// elements have to be put in order for the walk to go round the pair.
TEST(Loops, OuterEdgesOfTwoQuadsWalkAroundThePair) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}});
  m.AddQuad(0, 1, 4, 5);
  m.AddQuad(1, 2, 3, 4);
  m.BuildCorners();
  DynamicArray<SurfEdgTopo> outer;
  for (const SurfEdgTopo e : {SurfEdgTopo{0, 0, 0, -1}, SurfEdgTopo{1, 0, 0, -1}, SurfEdgTopo{1, 0, 1, -1},
                              SurfEdgTopo{1, 0, 2, -1}, SurfEdgTopo{0, 0, 2, -1}, SurfEdgTopo{0, 0, 3, -1}})
    outer.Add(e, 6);
  Loops<double> l;
  BuildSurf(l, m, outer, LoopsMode_Remove);
  ASSERT_EQ(l.loops.count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(l.loops[i].pieceCount, 6);
    EXPECT_DOUBLE_EQ(l.loops[i].length, 6);
  }
  EXPECT_EQ(l.holeList.count, 1);
  EXPECT_EQ(l.islandList.count, 1);
  ExpectConnected(l);
}

// With the shared edge taken as well, three branches meet at each of its
// ends: only the corners' rotational order sends the walks round each quad
// and once round the outline.
TEST(Loops, SharedEdgeSplitsTheOutlineIntoTwoQuadLoops) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}});
  m.AddQuad(0, 1, 4, 5);
  m.AddQuad(1, 2, 3, 4);
  m.BuildCorners();
  DynamicArray<SurfEdgTopo> edges;
  for (const SurfEdgTopo e : {SurfEdgTopo{0, 0, 0, -1}, SurfEdgTopo{0, 0, 1, -1}, SurfEdgTopo{1, 0, 0, -1},
                              SurfEdgTopo{1, 0, 1, -1}, SurfEdgTopo{1, 0, 2, -1}, SurfEdgTopo{0, 0, 2, -1},
                              SurfEdgTopo{0, 0, 3, -1}})
    edges.Add(e, 7);
  Loops<double> l;
  BuildSurf(l, m, edges, LoopsMode_Remove);
  ASSERT_EQ(l.loops.count, 3);
  std::vector<int> counts;
  for (int i = 0; i < 3; ++i) counts.push_back(l.loops[i].pieceCount);
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<int>{4, 4, 6}));
  // The outline is the longest loop of the one group: the hole.
  ASSERT_EQ(l.holeList.count, 1);
  EXPECT_EQ(l.loops[l.holeList[0]].pieceCount, 6);
  EXPECT_EQ(l.islandList.count, 2);
  // Each quad loop runs the shared edge (branch 1), in opposite senses.
  std::vector<int> sharedSense;
  for (const int i : List(l.islandList))
    for (const auto& [id, rev] : PiecesOf(l, i))
      if (id == 1) sharedSense.push_back(rev);
  std::sort(sharedSense.begin(), sharedSense.end());
  EXPECT_EQ(sharedSense, (std::vector<int>{0, 1}));
  ExpectConnected(l);
}

TEST(Loops, SeparateQuadsFormGroupsInOrder) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 0, 0}, {7, 0, 0}, {7, 2, 0}, {5, 2, 0}});
  m.AddQuad(0, 1, 2, 3);
  m.AddQuad(4, 5, 6, 7);
  m.BuildCorners();
  Loops<double> l;
  BuildSurf(l, m, m.AllEdges(), LoopsMode_Remove);
  ASSERT_EQ(l.loops.count, 4);
  std::vector<int> groups;
  for (int i = 0; i < 4; ++i) groups.push_back(l.loops[i].group);
  EXPECT_EQ(groups, (std::vector<int>{0, 0, 1, 1}));
  // One hole and one island per group; the chain visits group by group.
  // A loop sharing no branch with a grouped one is found from the end of
  // what is left: loop 3 opens group 1, so it comes first there and is the
  // group's hole.
  EXPECT_EQ(l.loops[0].next, 1);
  EXPECT_EQ(l.loops[1].next, 3);
  EXPECT_EQ(l.loops[3].next, 2);
  EXPECT_EQ(l.loops[2].next, -1);
  EXPECT_EQ(List(l.holeList), (std::vector<int>{0, 3}));
  EXPECT_EQ(List(l.islandList), (std::vector<int>{1, 2}));
}

// ------------------------------------------------------- plane: angles

TEST(Loops, SquareWithDiagonalGivesTwoTriangleIslandsAndTheOutlineAsHole) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m.Polyline({0, 1, 2, 3}, true);
  m.Polyline({0, 2}, false);
  m.BuildCorners();
  Loops<double> l(m.elems, LoopsMode_Remove, CSys<double>());
  ASSERT_EQ(l.branches.count, 5);
  ASSERT_EQ(l.loops.count, 3);
  ASSERT_EQ(l.islandList.count, 2);
  ASSERT_EQ(l.holeList.count, 1);
  for (const int i : List(l.islandList)) EXPECT_EQ(l.loops[i].pieceCount, 3);
  const Loop<double>& outline = l.loops[l.holeList[0]];
  EXPECT_EQ(outline.pieceCount, 4);
  EXPECT_EQ(outline.box.min, V2(0, 0));
  EXPECT_EQ(outline.box.max, V2(1, 1));
  EXPECT_EQ(outline.lowestLevel, 0);
  EXPECT_EQ(outline.highestLevel, 0);
  ExpectConnected(l);
  // Each triangle lies inside the outline, its boundary on the outline's.
  for (const int i : List(l.islandList)) {
    EXPECT_TRUE(outline.IsLoopInsideBB(l.positions, l.loops[i], true, 1e-9));
    EXPECT_FALSE(outline.IsLoopInsideBB(l.positions, l.loops[i], false, 1e-9));
  }
}

// A spur hanging off a corner of a square is run out and back by the
// outline: mode 0 drops it, the other modes keep it in the closed loop.
TEST(Loops, SpurOnASquareIsScratchedOnlyInModeZero) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}});
  m.Polyline({0, 1, 2, 3}, true);
  m.Polyline({2, 4}, false);
  m.BuildCorners();
  struct Case {
    e_LoopsMode mode;
    int outlinePieces;
  } cases[] = {{LoopsMode_Remove, 4}, {LoopsMode_Open, 6}, {LoopsMode_Keep, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Loops<double> l(m.elems, c.mode, CSys<double>());
    ASSERT_EQ(l.loops.count, 2);
    EXPECT_EQ(l.openList.count, 0);
    ASSERT_EQ(l.islandList.count, 1);
    ASSERT_EQ(l.holeList.count, 1);
    EXPECT_EQ(l.loops[l.islandList[0]].pieceCount, 4);
    EXPECT_EQ(l.loops[l.holeList[0]].pieceCount, c.outlinePieces);
    ExpectConnected(l);
    // The outline's box reaches the spur's end only while the spur is kept.
    EXPECT_EQ(l.loops[l.holeList[0]].box.max, c.outlinePieces == 6 ? V2(2, 2) : V2(1, 1));
  }
}

// Seen from below (the plane's second axis flipped) the same square winds
// the other way: the walk and the winding follow the plane, not the world.
TEST(Loops, FlippedPlaneSwapsIslandAndHole) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m.Polyline({0, 1, 2, 3}, true);
  m.BuildCorners();
  CSys<double> up;
  CSys<double> down;
  down.J = V3(0, -1, 0);
  down.K = V3(0, 0, -1);
  Loops<double> a(m.elems, LoopsMode_Remove, up);
  Loops<double> b(m.elems, LoopsMode_Remove, down);
  ASSERT_EQ(a.loops.count, 2);
  ASSERT_EQ(b.loops.count, 2);
  ASSERT_EQ(a.islandList.count, 1);
  ASSERT_EQ(b.islandList.count, 1);
  // The island of one view runs the square in the sense of the other's hole.
  const Loop<double>& ia = a.loops[a.islandList[0]];
  const Loop<double>& ib = b.loops[b.islandList[0]];
  EXPECT_NE(a.pieces[ia.firstPiece].reversed, b.pieces[ib.firstPiece].reversed);
  EXPECT_EQ(a.pieces[ia.firstPiece].reversed, 0);  // anticlockwise from above is forward
}

TEST(BranchP, OrderByFirstAngleThenSecondWithinTolerance) {
  struct Case {
    double a1, a2, b1, b2;
    bool less;
  } cases[] = {
      {0.1, 5.0, 0.2, 0.0, true},          // first angles decide
      {0.2, 0.0, 0.1, 5.0, false},
      {1.0, 0.3, 1.0 + 5e-11, 0.2, false},  // within 1e-10: the second angles decide
      {1.0 + 5e-11, 0.2, 1.0, 0.3, true},
      {1.0, 0.3, 1.0, 0.3, false},          // equal
  };
  for (const Case& c : cases) {
    BranchP<double> a, b;
    a.angle1 = c.a1;
    a.angle2 = c.a2;
    b.angle1 = c.b1;
    b.angle2 = c.b2;
    EXPECT_EQ(a < b, c.less) << c.a1 << " " << c.a2 << " / " << c.b1 << " " << c.b2;
  }
}

// Two branches leave point 0 along the same line; their second control
// points tell which comes first anticlockwise.
TEST(Loops, EqualTangentsAreOrderedBySecondLevel) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, -1, 0}});
  DynamicArray<double> w;
  m.Add(new NurbsCurve<double>(m.pts, new NurbsSegment<double>(m.pts, Idx({0, 1, 3}), w, 2, false), false));
  m.Add(new NurbsCurve<double>(m.pts, new NurbsSegment<double>(m.pts, Idx({0, 1, 2}), w, 2, false), false));
  m.BuildCorners();
  Loops<double> l;
  l.elements = &m.elems;
  l.AllocBranchBPFlat(CSys<double>(), nullptr);
  // Point 0 is the first point built: its two entries come first.
  ASSERT_GE(l.branchPoints.count, 2);
  EXPECT_EQ(l.branchPoints[0].branch, 1);  // bends up: about 27 degrees
  EXPECT_EQ(l.branchPoints[1].branch, 0);  // bends down: about 333 degrees
  EXPECT_DOUBLE_EQ(l.branchPoints[0].angle1, 0);
  EXPECT_DOUBLE_EQ(l.branchPoints[1].angle1, 0);
}

// ------------------------------------------------------ empty and bad input

TEST(Loops, EmptyInputGivesNothing) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}});
  m.Polyline({0, 1}, false);
  m.BuildCorners();
  DynamicArray<SurfEdgTopo> none;
  Loops<double> surf;
  BuildSurf(surf, m, none, LoopsMode_Remove);
  Loops<double> flat;
  flat.elements = &m.elems;
  flat.AllocBranchBPFlat(CSys<double>(), &none);
  flat.AllocLoops(LoopsMode_Remove);
  flat.AllocIhFlat(CSys<double>());
  Container<Element<double>> noElements;
  Loops<double> bare(noElements, LoopsMode_Open, CSys<double>());
  for (const Loops<double>* l : {&surf, &flat, &bare}) {
    EXPECT_EQ(l->branches.count, 0);
    EXPECT_EQ(l->loops.count, 0);
    EXPECT_EQ(l->openList.count + l->islandList.count + l->holeList.count, 0);
  }
}

// Listed edges that name no element or no edge keep their place among the
// branches but take part in no loop.
TEST(Loops, EdgesThatNameNothingTakeNoPart) {
  Model m;
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m.AddQuad(0, 1, 2, 3);
  m.BuildCorners();
  DynamicArray<SurfEdgTopo> edges = m.AllEdges();
  edges.Add(SurfEdgTopo{7, 0, 0, -1}, 2);
  edges.Add(SurfEdgTopo{0, 0, 9, -1}, 2);
  edges.Add(SurfEdgTopo{0, 3, 0, -1}, 2);
  for (const bool plane : {true, false}) {
    Loops<double> l;
    if (plane) {
      l.elements = &m.elems;
      l.AllocBranchBPFlat(CSys<double>(), &edges);
      l.AllocLoops(LoopsMode_Remove);
      l.AllocIhFlat(CSys<double>());
    } else {
      BuildSurf(l, m, edges, LoopsMode_Remove);
    }
    ASSERT_EQ(l.branches.count, 7);
    for (int j = 4; j < 7; ++j) {
      EXPECT_EQ(l.branches[j].id, j);
      EXPECT_EQ(l.branches[j].startPoint, -1);
      EXPECT_FALSE(l.branches[j].closed);
    }
    EXPECT_EQ(l.loops.count, 2);
  }
}

// ------------------------------------------------------- loop operations

TEST(Loop, RemScratchesAndConvertToOpenLoop) {
  auto pieces = [](std::initializer_list<int> ids) {
    DynamicArray<Branch<double>> a;
    for (int id : ids) {
      Branch<double> b;
      b.id = id;
      a.Add(b, 8);
    }
    return a;
  };
  auto ids = [](const DynamicArray<Branch<double>>& a, const Loop<double>& l) {
    std::vector<int> v;
    for (int k = 0; k < l.pieceCount; ++k) v.push_back(a[l.firstPiece + k].id);
    return v;
  };
  struct Case {
    std::vector<int> in;
    std::vector<int> scratched;  // after RemScratches
    std::vector<int> converted;  // after ConvertToOpenLoop
    bool open;
  } cases[] = {
      {{0, 1, 2, 2, 1, 0}, {}, {0, 1, 2, 2, 1, 0}, true},
      {{1, 2, 2, 1, 0, 0}, {}, {2, 1, 0, 0, 1, 2}, true},  // rotated to the first turn-back
      {{5, 5}, {}, {5, 5}, true},
      {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, false},
      {{0, 1, 1, 2, 3}, {0, 2, 3}, {0, 1, 1, 2, 3}, false},  // odd count
      {{0, 1, 1, 2, 2, 3}, {0, 3}, {0, 1, 1, 2, 2, 3}, false},  // turn-backs not half the loop apart
      {{0, 0, 1, 1, 2, 2}, {}, {0, 0, 1, 1, 2, 2}, false},      // three turn-backs
      {{7}, {7}, {7}, false},                             // one piece is no scratch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    for (const bool convert : {false, true}) {
      // A piece of another loop before this one must stay untouched.
      DynamicArray<Branch<double>> a = pieces({99});
      Loop<double> l;
      l.firstPiece = 1;
      l.pieceCount = static_cast<int>(c.in.size());
      for (int id : c.in) {
        Branch<double> b;
        b.id = id;
        a.Add(b, 8);
      }
      if (convert) {
        l.ConvertToOpenLoop(a);
        EXPECT_EQ(ids(a, l), c.converted);
        EXPECT_EQ(l.open, c.open);
      } else {
        l.RemScratches(a);
        EXPECT_EQ(ids(a, l), c.scratched);
        EXPECT_EQ(a.count, 1 + l.pieceCount);
      }
      EXPECT_EQ(a[0].id, 99);
    }
  }
}

TEST(Loop, InsideAndOverlapTests) {
  DynamicArray<V2> pos;
  auto addLoop = [&](std::initializer_list<V2> pts, double lo, double hi) {
    Loop<double> l;
    l.firstPosition = pos.count;
    l.positionCount = static_cast<int>(pts.size());
    l.box.isSet = true;
    if (pts.size() > 0) l.box.min = l.box.max = *pts.begin();
    for (const V2& p : pts) {
      pos.Add(p, 8);
      l.box.AddPnt(p);
    }
    l.lowestLevel = lo;
    l.highestLevel = hi;
    return l;
  };
  const Loop<double> square = addLoop({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0, 1);
  struct Case {
    const char* name;
    Loop<double> other;
    bool inEdgeIn, inEdgeOut, overlap;
  } cases[] = {
      {"inside", addLoop({{1, 1}, {2, 1}, {2, 2}}, 0.5, 0.5), true, true, true},
      {"a point on the boundary", addLoop({{1, 1}, {4, 2}, {2, 3}}, 0, 0), true, false, true},
      {"a point outside", addLoop({{1, 1}, {5, 2}, {2, 3}}, 0, 0), false, false, true},
      {"beside, box apart", addLoop({{6, 0}, {7, 0}, {7, 1}}, 0, 1), false, false, false},
      {"inside but above", addLoop({{1, 1}, {2, 1}, {2, 2}}, 3, 4), true, true, false},
      {"no points", addLoop({}, 0, 0), true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(square.IsLoopInsideBB(pos, c.other, true, 1e-9), c.inEdgeIn);
    EXPECT_EQ(square.IsLoopInsideBB(pos, c.other, false, 1e-9), c.inEdgeOut);
    if (c.other.positionCount > 0) {
      EXPECT_EQ(square.IsLoopOverlapBox(c.other, 1e-9), c.overlap);
    }
  }
}

// Each of the two boxes is widened by the tolerance, so boxes up to twice
// the tolerance apart still overlap; the levels keep a single tolerance.
TEST(Loop, OverlapBoxWidensEachBoxByTheTolerance) {
  auto boxLoop = [](V2 lo, V2 hi, double low, double high) {
    Loop<double> l;
    l.positionCount = 2;
    l.box.isSet = true;
    l.box.min = lo;
    l.box.max = hi;
    l.lowestLevel = low;
    l.highestLevel = high;
    return l;
  };
  const double tol = 0.1;
  const Loop<double> square = boxLoop({0, 0}, {4, 4}, 0, 1);
  struct Case {
    const char* name;
    Loop<double> other;
    bool overlap;
  } cases[] = {
      {"1.5 tol to the right", boxLoop({4.15, 0}, {5, 4}, 0, 1), true},
      {"1.9 tol below", boxLoop({0, -2}, {4, -0.19}, 0, 1), true},
      {"2.5 tol to the right", boxLoop({4.25, 0}, {5, 4}, 0, 1), false},
      {"levels 0.5 tol apart", boxLoop({1, 1}, {2, 2}, 1.05, 2), true},
      {"levels 1.5 tol apart", boxLoop({1, 1}, {2, 2}, 1.15, 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(square.IsLoopOverlapBox(c.other, tol), c.overlap);
    EXPECT_EQ(c.other.IsLoopOverlapBox(square, tol), c.overlap);
  }
}

// ------------------------------------------------------------- threads

// Two threads build loop sets at the same time, each through its own
// tables; both get what one thread alone gets.
TEST(Loops, BuildsOnTwoThreadsAtOnce) {
  Model grid;
  grid.AddPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  grid.Polyline({0, 1, 2, 3}, true);
  grid.Polyline({0, 2}, false);
  grid.BuildCorners();
  Model quads;
  quads.AddPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {9, 9, 0}});
  quads.AddQuad(0, 1, 4, 5);
  quads.AddQuad(1, 2, 3, 4);
  quads.BuildCorners();
  const DynamicArray<SurfEdgTopo> edges = quads.AllEdges();

  auto flatShape = [&] {
    Loops<double> l(grid.elems, LoopsMode_Remove, CSys<double>());
    std::vector<std::vector<std::pair<int, int>>> v;
    for (int i = 0; i < l.loops.count; ++i) v.push_back(PiecesOf(l, i));
    return std::make_pair(v, List(l.islandList));
  };
  auto surfShape = [&] {
    Loops<double> l;
    BuildSurf(l, quads, edges, LoopsMode_Keep);
    std::vector<std::vector<std::pair<int, int>>> v;
    for (int i = 0; i < l.loops.count; ++i) v.push_back(PiecesOf(l, i));
    return std::make_pair(v, List(l.holeList));
  };
  const auto flatWant = flatShape();
  const auto surfWant = surfShape();
  ASSERT_EQ(flatWant.first.size(), 3u);
  ASSERT_FALSE(surfWant.first.empty());
  bool flatSame = true;
  bool surfSame = true;
  std::thread a([&] {
    for (int r = 0; r < 200; ++r) flatSame = flatSame && flatShape() == flatWant;
  });
  std::thread b([&] {
    for (int r = 0; r < 200; ++r) surfSame = surfSame && surfShape() == surfWant;
  });
  a.join();
  b.join();
  EXPECT_TRUE(flatSame);
  EXPECT_TRUE(surfSame);
}

// ---------------------------------------------------------- point drag

TEST(PntDrag, FollowsTheViewAndTheState) {
  const V3 from(1, 2, 3);
  const V3 target(7, 8, 9);
  struct Case {
    int state;
    e_PAxis axis;
    V3 want;
    int stateAfter;
  } cases[] = {
      {PntStateInput, PAXIS_PZ, {7, 8, 3}, PntStateMoved},
      {PntStateInput, PAXIS_NZ, {7, 8, 3}, PntStateMoved},
      {PntStateNew, PAXIS_PX, {1, 8, 9}, PntStateNew},
      {PntStateNew, PAXIS_NY, {7, 2, 9}, PntStateNew},
      {PntStateInput, PAXIS_FREE, {7, 8, 9}, PntStateMoved},
      {PntStateHost, PAXIS_PZ, {1, 2, 3}, PntStateHost},
      {PntStateMoved, PAXIS_FREE, {1, 2, 3}, PntStateMoved},
      {PntStateWritten, PAXIS_PY, {1, 2, 3}, PntStateWritten},
      {PntStateInput, static_cast<e_PAxis>(-1), {1, 2, 3}, PntStateInput},  // no view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " axis " << c.axis);
    Pnt<double> p;
    p.pos = from;
    p.state = c.state;
    p.Drag(target, c.axis);
    EXPECT_EQ(p.pos, c.want);
    EXPECT_EQ(p.state, c.stateAfter);
  }
}

}  // namespace

namespace {

// The float build finds the same island and hole; a point that is not a
// number gives loops without crashing, each still listed once.
TEST(Loops, FloatBuildAndPointsThatAreNotANumber) {
  {
    Nurbs<float> obj;
    for (const Vec3<float> p : {Vec3<float>(0, 0, 0), Vec3<float>(1, 0, 0), Vec3<float>(1, 1, 0), Vec3<float>(0, 1, 0)})
      obj.points.AddNewPoint(p, 4);
    DynamicArray<int> idx;
    for (int i = 0; i < 4; ++i) idx.Add(i, 4);
    obj.elements.items = MoveItemToCont<Element<float>>(obj.elements.items, obj.elements.count,
                                                        obj.elements.capacity,
                                                        new NurbsCurve<float>(obj.points, idx, true), 1);
    obj.AllocPntTopo();
    Loops<float> l(obj.elements, LoopsMode_Remove, CSys<float>());
    ASSERT_EQ(l.loops.count, 2);
    EXPECT_EQ(List(l.islandList), std::vector<int>{0});
    EXPECT_EQ(List(l.holeList), std::vector<int>{1});
  }
  Model m;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  m.AddPoints({{0, 0, 0}, {1, 0, 0}, {nan, nan, 0}, {0, 1, 0}});
  m.Polyline({0, 1, 2, 3}, true);
  m.BuildCorners();
  Loops<double> l(m.elems, LoopsMode_Remove, CSys<double>());
  EXPECT_EQ(l.openList.count + l.islandList.count + l.holeList.count, l.loops.count);
  ExpectConnected(l);
}

}  // namespace
