#include "geometry/offsets/FOSur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/FlatSurface.h"

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
constexpr double kTol = 1e-6;

// One flat surface whose boundary loops are given as polygons of positions
// (the outer one anticlockwise seen from +z, which the system's normal
// convention calls clockwise), and one offset edge per boundary edge, stored in
// the surface's own sense, with the distance d[k] into the surface (0: the
// edge is not moved). The run's phases for a flat surface follow: offset
// loops, shared cuts, edges divided at their cuts, output.
struct FlatRun {
  Points<double> pts;
  std::unique_ptr<FlatSurface<double>> surf;
  DynamicArray<double> offsets;
  Container<Edge<double>> edges;
  std::unique_ptr<FOSur<double>> fos;
  NewPntCnt cnt;
  Points<double> outPts;
  Container<Element<double>> out;
  std::vector<V3> edgeA, edgeB;  // each edge's ends, in the surface's sense
  std::vector<double> dist;

  FlatRun(const std::vector<std::vector<V3>>& loops, const std::vector<double>& d) : dist(d) {
    surf = std::make_unique<FlatSurface<double>>(pts);
    surf->orientation = CwAcw_Cw;
    for (const auto& loop : loops) {
      DynamicArray<int> idx;
      for (const V3& p : loop) idx.Add(pts.AddNewPoint(p, 8), 8);
      auto* c = new NurbsCurve<double>(pts, idx, true);
      surf->loops.items = MoveItemToCont(surf->loops.items, surf->loops.count, surf->loops.capacity,
                                         static_cast<BaseCurve<double>*>(c), 2);
      for (size_t k = 0; k < loop.size(); ++k) {
        edgeA.push_back(loop[k]);
        edgeB.push_back(loop[(k + 1) % loop.size()]);
      }
    }
    surf->elemI = 0;
    surf->RefreshBox();
    fos = std::make_unique<FOSur<double>>(surf.get());
    for (int k = 0; k < fos->edgMap.count; ++k) {
      const EdgTopo et = surf->CalcElemEdgEtp(k);
      const Seg* s = surf->Seg(et.ih, et.edg);
      auto* e = new OEdge<double>(offsets);
      e->seg = s->Clone();
      const double v = k < static_cast<int>(dist.size()) ? dist[k] : 0.0;
      if (v != 0) {
        // A clockwise surface sees its edges from their reverse side, whose
        // distances the edges keep negative.
        e->revOff = Interval(offsets.count, 2);
        offsets.Add(-v, 8);
        offsets.Add(-v, 8);
      }
      e->index = edges.count;
      edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<double>*>(e), 8);
      fos->edgMap[k] = FwdEdgI{k, 0};
    }
  }

  OEdge<double>& E(int k) { return *static_cast<OEdge<double>*>(edges.items[k]); }

  void Run(bool strips = true) {
    fos->AllocOLoops(cnt, edges, OSegExtend_StretchLine, kTol);
    fos->AllocOLoopsSegOut(cnt);
    fos->AddSharedCuts(cnt, edges, kTol);
    for (int k = 0; k < edges.count; ++k)
      if (E(k).cuts.count > 0) E(k).seg->DivideCuts(E(k).segsOut, E(k).cuts, SegDivMode_All);
    fos->AllocElemEdgSegOut(edges);
    fos->AllocSurOut(outPts, out, edges, strips, 4);
  }

  const FlatSurface<double>& Out(int i) const { return dynamic_cast<const FlatSurface<double>&>(*out.items[i]); }
};

std::vector<V3> Square(double lo, double hi) { return {{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}}; }

// Signed area in the XY plane of a closed curve of lines (control points).
double Area(const BaseCurve<double>& c) {
  double a = 0;
  const auto& segs = c.Seg();
  for (int i = 0; i < segs.count; ++i) {
    const V3 p = segs.items[i]->PC(0).CalcCp(), q = segs.items[i]->PC(segs.items[i]->Count() - 1).CalcCp();
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// The area a flat surface covers: its outer loop less its holes.
double Area(const FlatSurface<double>& s) {
  double a = 0;
  for (int j = 0; j < s.loops.count; ++j) a += (j == 0 ? 1 : -1) * std::abs(Area(*s.loops.items[j]));
  return a;
}

double DistToLine(const V3& p, const V3& a, const V3& b) {
  const V3 u = (b - a).Unit();
  const V3 w = p - a;
  return (w - u * w.Dot(u)).Len();
}

// Every loop closes on shared points: each segment ends on the point the
// next one starts on.
void ExpectClosedOnPoints(const FlatSurface<double>& s) {
  for (int j = 0; j < s.loops.count; ++j) {
    const auto& segs = s.loops.items[j]->Seg();
    ASSERT_GT(segs.count, 0);
    EXPECT_TRUE(Seg::IsConnectedPnt(segs, false)) << "loop " << j;
    EXPECT_TRUE(Seg::IsClosedLocked(segs)) << "loop " << j;
  }
}

// Every boundary segment of the output that came from an offset lies at its
// edge's distance from that edge; every other one lies on an edge.
void ExpectSegmentsWhereTheyBelong(const FlatRun& r, const FlatSurface<double>& s) {
  const auto& osegs = r.fos->oloops.data.osegs;
  for (int j = 0; j < s.loops.count; ++j) {
    const auto& segs = s.loops.items[j]->Seg();
    for (int i = 0; i < segs.count; ++i) {
      const Seg& g = *segs.items[i];
      if (g.id < 0) {
        // A piece of an edge the strip took as it is: it lies on some edge.
        bool onEdge = false;
        for (size_t e = 0; e < r.edgeA.size() && !onEdge; ++e) {
          bool all = true;
          for (int k = 0; k < g.Count(); ++k)
            all = all && DistToLine(g.PC(k).CalcCp(), r.edgeA[e], r.edgeB[e]) < 1e-9;
          onEdge = all;
        }
        EXPECT_TRUE(onEdge) << "loop " << j << " segment " << i;
        continue;
      }
      ASSERT_LT(g.id, osegs.count);
      const OSeg<double>& rec = osegs[g.id];
      const int edge = r.fos->oloops.data.segs.items[rec.base]->id;
      const double want = rec.type == OSegType_Offset ? r.dist[edge] : 0.0;
      for (int k = 0; k < g.Count(); ++k)
        EXPECT_NEAR(DistToLine(g.PC(k).CalcCp(), r.edgeA[edge], r.edgeB[edge]), want, 1e-9)
            << "loop " << j << " segment " << i << " point " << k;
    }
  }
}

std::set<int> PointsOf(const FlatSurface<double>& s) {
  std::set<int> p;
  for (int j = 0; j < s.loops.count; ++j) {
    const auto& segs = s.loops.items[j]->Seg();
    for (int i = 0; i < segs.count; ++i)
      for (int k = 0; k < segs.items[i]->Count(); ++k) p.insert(segs.items[i]->PC(k).pnt);
  }
  return p;
}

// One edge moved by 0.2 on a unit square whose other edges stay: the loop
// surface is the square shortened by 0.2, the strip the 0.2-wide band, and
// both share the offset line's points, which are the cuts on the unmoved
// side edges that the neighbours across them see as well.
TEST(FOSurOut, OneMovedEdgeGivesTheShortenedSurfaceAndTheBand) {
  FlatRun r({Square(0, 1)}, {0.2, 0, 0, 0});
  int host = 0;
  r.surf->pol = reinterpret_cast<st_GCorePolygon*>(&host);
  r.Run();
  ASSERT_EQ(r.out.count, 2);
  ASSERT_EQ(r.fos->oloopsSurOut.count, 1);
  EXPECT_EQ(r.fos->oloopsSurOut[0], (EIH{0, 0}));
  EXPECT_EQ(r.fos->outerRange, Interval(0, 1));
  EXPECT_EQ(r.fos->holeRange, Interval(-1, 0));
  ASSERT_EQ(r.fos->stripSurOut.count, 1);
  EXPECT_EQ(r.fos->stripSurOut[0], 1);

  const FlatSurface<double>& loop = r.Out(0);
  const FlatSurface<double>& strip = r.Out(1);
  for (const FlatSurface<double>* s : {&loop, &strip}) {
    EXPECT_EQ(s->Orient(), r.surf->Orient());
    EXPECT_EQ(s->pol, r.surf->pol);
    ASSERT_EQ(s->loops.count, 1);
    ExpectClosedOnPoints(*s);
    ExpectSegmentsWhereTheyBelong(r, *s);
  }
  EXPECT_NEAR(Area(loop), 0.8, 1e-9);
  EXPECT_NEAR(Area(strip), 0.2, 1e-9);

  // The side edges were cut where the offset line meets them; the cut
  // points are the ones both output surfaces use.
  for (int k : {1, 3}) {
    ASSERT_EQ(r.E(k).cuts.count, 1) << k;
    const int p = r.E(k).cuts[0].pnt;
    ASSERT_GE(p, 0);
    EXPECT_TRUE(PointsOf(loop).count(p)) << k;
    EXPECT_TRUE(PointsOf(strip).count(p)) << k;
  }
  EXPECT_EQ(r.E(0).cuts.count, 0);
  EXPECT_EQ(r.E(2).cuts.count, 0);
}

// Without any offset the loop surface takes every edge piece: the surface
// itself comes back, and nothing is left for a strip.
TEST(FOSurOut, NoOffsetGivesOneLoopSurfaceAndNoStrip) {
  FlatRun r({Square(0, 1)}, {0, 0, 0, 0});
  r.Run();
  ASSERT_EQ(r.out.count, 1);
  EXPECT_EQ(r.fos->stripSurOut.count, 0);
  const FlatSurface<double>& s = r.Out(0);
  ExpectClosedOnPoints(s);
  EXPECT_NEAR(Area(s), 1.0, 1e-12);
  EXPECT_EQ(PointsOf(s), (std::set<int>{0, 1, 2, 3}));
  for (int i = 0; i < r.fos->oloopsSegOut.count; ++i) EXPECT_EQ(r.fos->oloopsSegOut.items[i], nullptr) << i;
}

// Every edge moved: the inset square, and a strip between the boundary and
// it, which the inset square's outline bounds as a hole.
TEST(FOSurOut, AllEdgesMovedGiveAnInsetSquareAndAFrame) {
  FlatRun r({Square(0, 1)}, {0.1, 0.1, 0.1, 0.1});
  r.Run();
  ASSERT_EQ(r.out.count, 2);
  const FlatSurface<double>& inset = r.Out(0);
  const FlatSurface<double>& frame = r.Out(1);
  ASSERT_EQ(inset.loops.count, 1);
  ASSERT_EQ(frame.loops.count, 2);
  EXPECT_NEAR(Area(inset), 0.64, 1e-9);
  EXPECT_NEAR(Area(frame), 0.36, 1e-9);
  ExpectSegmentsWhereTheyBelong(r, inset);
  ExpectClosedOnPoints(frame);
  // The frame's hole runs against its outer loop, and on the inset's points.
  EXPECT_LT(Area(*frame.loops.items[0]) * Area(*frame.loops.items[1]), 0);
  EXPECT_EQ(PointsOf(*static_cast<const FlatSurface<double>*>(&inset)), [&] {
    std::set<int> p;
    const auto& segs = frame.loops.items[1]->Seg();
    for (int i = 0; i < segs.count; ++i)
      for (int k = 0; k < segs.items[i]->Count(); ++k) p.insert(segs.items[i]->PC(k).pnt);
    return p;
  }());
}

// A hole whose edges all move: the loop surface is the outer square with
// the grown hole, the strip a ring between the grown hole (its outer loop)
// and the hole itself.
TEST(FOSurOut, MovedHoleGivesARing) {
  std::vector<V3> hole = {{1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}};  // clockwise, as holes run
  FlatRun r({Square(0, 3), hole}, {0, 0, 0, 0, 0.25, 0.25, 0.25, 0.25});
  r.Run();
  ASSERT_EQ(r.out.count, 2);
  ASSERT_EQ(r.fos->oloopsSurOut.count, 2);
  EXPECT_EQ(r.fos->oloopsSurOut[1], (EIH{0, 1}));
  EXPECT_EQ(r.fos->holeRange, Interval(1, 1));
  const FlatSurface<double>& loop = r.Out(0);
  const FlatSurface<double>& ring = r.Out(1);
  ASSERT_EQ(loop.loops.count, 2);
  ASSERT_EQ(ring.loops.count, 2);
  EXPECT_NEAR(Area(loop), 9 - 1.5 * 1.5, 1e-9);
  EXPECT_NEAR(Area(ring), 1.5 * 1.5 - 1, 1e-9);
  ExpectSegmentsWhereTheyBelong(r, loop);
  ExpectClosedOnPoints(ring);
  // The ring's inner loop is the hole itself.
  EXPECT_NEAR(std::abs(Area(*ring.loops.items[1])), 1.0, 1e-12);
}

// The round-edge run writes no strips.
TEST(FOSurOut, WithoutStripsOnlyLoopSurfacesAreWritten) {
  FlatRun r({Square(0, 1)}, {0.2, 0, 0, 0});
  r.Run(false);
  EXPECT_EQ(r.out.count, 1);
  EXPECT_EQ(r.fos->stripSurOut.count, 0);
}

// Degenerate input writes nothing it cannot close and never crashes: a
// surface without loops and an offset that is not a number write nothing,
// a zero-length edge next to the moved one still gives both surfaces (the
// stray chain the joining leaves at it gives its edge piece back).
TEST(FOSurOut, DegenerateInputIsAnsweredSoundly) {
  {
    FlatRun r({}, {});
    r.Run();
    EXPECT_EQ(r.out.count, 0);
  }
  {
    FlatRun r({{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, {0.2, 0, 0, 0, 0});
    r.Run();
    // The zero-length edge leaves the loop surface and the band whole.
    ASSERT_EQ(r.out.count, 2);
    EXPECT_NEAR(Area(r.Out(0)), 0.8, 1e-9);
    EXPECT_NEAR(Area(r.Out(1)), 0.2, 1e-9);
    for (int i = 0; i < r.out.count; ++i) {
      ExpectClosedOnPoints(r.Out(i));
      EXPECT_GT(Area(r.Out(i)), 0);
    }
  }
  {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    FlatRun r({Square(0, 1)}, {nan, 0, 0, 0});
    r.Run();
    EXPECT_EQ(r.out.count, 0);
    EXPECT_EQ(r.fos->oloops.loops.count, 0);
    EXPECT_EQ(r.fos->stripSurOut.count, 0);
  }
}

// A chain whose unmoved segment finds no edge piece is not written, and
// keeps every segment in place, so the pieces it did find stay for others.
TEST(FOSurOut, AChainMissingAPieceIsLeftUntouched) {
  FlatRun r({Square(0, 1)}, {0.2, 0, 0, 0});
  r.fos->AllocOLoops(r.cnt, r.edges, OSegExtend_StretchLine, kTol);
  r.fos->AllocOLoopsSegOut(r.cnt);
  r.fos->AddSharedCuts(r.cnt, r.edges, kTol);
  for (int k = 0; k < r.edges.count; ++k)
    if (r.E(k).cuts.count > 0) r.E(k).seg->DivideCuts(r.E(k).segsOut, r.E(k).cuts, SegDivMode_All);
  r.fos->AllocElemEdgSegOut(r.edges);
  // The top edge's piece is gone.
  const IhSegIntr top = r.fos->elemEdgSegOut[2];
  ASSERT_EQ(top.count, 1);
  r.fos->oloopsSegOut.Replace(nullptr, top.first);
  std::vector<const Seg*> before(r.fos->oloopsSegOut.items, r.fos->oloopsSegOut.items + r.fos->oloopsSegOut.count);
  r.fos->AllocSurOutOloop(r.outPts, r.out, r.edges, 0, 4);
  EXPECT_EQ(r.out.count, 0);
  EXPECT_EQ(r.fos->oloopsSurOut.count, 0);
  std::vector<const Seg*> after(r.fos->oloopsSegOut.items, r.fos->oloopsSegOut.items + r.fos->oloopsSegOut.count);
  EXPECT_EQ(before, after);
  // Out-of-range chains write nothing either.
  r.fos->AllocSurOutOloop(r.outPts, r.out, r.edges, -1, 4);
  r.fos->AllocSurOutOloop(r.outPts, r.out, r.edges, 7, 4);
  EXPECT_EQ(r.out.count, 0);
}

// The runs of present segments, taken around the end of the buffer.
TEST(FOSurOut, ChunksOfTheSegmentBuffer) {
  struct Case {
    const char* slots;  // x present, . empty
    std::vector<Interval> runs;
  };
  const Case cases[] = {
      {"", {}},
      {"...", {}},
      {"xxx", {{0, 3}}},
      {"x.x", {{2, 2}}},
      {".xx.x", {{1, 2}, {4, 1}}},
      {"xx..x", {{4, 3}}},
      {"..x..", {{2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slots);
    Container<Seg> segs;
    for (const char* p = c.slots; *p; ++p)
      segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity,
                                  *p == 'x' ? static_cast<Seg*>(new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0)))
                                            : nullptr,
                                  4);
    DynamicArray<Interval> runs;
    runs.Add(Interval(9, 9), 1);  // stale content goes
    FOSur<double>::CalcChunksOfSegBuff(runs, segs);
    EXPECT_EQ(std::vector<Interval>(runs.begin(), runs.end()), c.runs);
  }
}

// The path along an offset loop between two points, around the loop's
// start when needed; both ends must lie on one loop.
TEST(FOSurOut, OffsetLoopPathStaysOnOneChain) {
  FOSur<double> f;
  // Two chains of lines over points: 0-1-2-3-0 and 10-11-12-10.
  auto add = [&](int a, int b) {
    f.oloopsSegOut.items = MoveItemToCont(f.oloopsSegOut.items, f.oloopsSegOut.count, f.oloopsSegOut.capacity,
                                          static_cast<Seg*>(new LineSegment<double>(V3(a, 0, 0), V3(b, 0, 0), a, b, 0)),
                                          8);
  };
  for (int p : {0, 1, 2, 3}) add(p, (p + 1) % 4);
  for (int p : {10, 11, 12}) add(p, p == 12 ? 10 : p + 1);
  f.oloopsChains.Add(IhSegIntr{0, 0, 4}, 2);
  f.oloopsChains.Add(IhSegIntr{1, 4, 3}, 2);
  PntP<double> a, b;
  a.state = b.state = -1;
  DynamicArray<int> idx;
  a.pnt = 3;
  b.pnt = 2;
  ASSERT_TRUE(f.CalcOloopsOutChunk(idx, a, b));
  EXPECT_EQ(std::vector<int>(idx.begin(), idx.end()), (std::vector<int>{3, 0, 1}));
  a.pnt = 11;
  b.pnt = 10;
  ASSERT_TRUE(f.CalcOloopsOutChunk(idx, a, b));
  EXPECT_EQ(std::vector<int>(idx.begin(), idx.end()), (std::vector<int>{5, 6}));
  // One end on each chain: no path, whatever positions they have.
  a.pnt = 1;
  b.pnt = 12;
  EXPECT_FALSE(f.CalcOloopsOutChunk(idx, a, b));
  EXPECT_EQ(idx.count, 0);
  // Another state is another point.
  a.pnt = 3;
  b.pnt = 2;
  a.state = 3;
  EXPECT_FALSE(f.CalcOloopsOutChunk(idx, a, b));
  // An emptied slot on the way is stepped over.
  a.state = -1;
  f.oloopsSegOut.Replace(nullptr, 0);
  ASSERT_TRUE(f.CalcOloopsOutChunk(idx, a, b));
  EXPECT_EQ(std::vector<int>(idx.begin(), idx.end()), (std::vector<int>{3, 1}));
}

// The scratch buffers come back empty with the room asked for.
TEST(FOSurOut, ScratchBuffersComeBackEmpty) {
  {
    auto b = FOSur<double>::SegBuffM_ReAllocMemReset(3);
    b->items = MoveItemToCont(b->items, b->count, b->capacity,
                              static_cast<Seg*>(new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0))), 1);
  }
  {
    auto b = FOSur<double>::SegBuffM_ReAllocMemReset(10);
    EXPECT_EQ(b->count, 0);
    EXPECT_GE(b->capacity, 10);
  }
  auto c = FOSur<double>::ChunkBuffM_ReAllocMemReset(5);
  EXPECT_EQ(c->count, 0);
  EXPECT_GE(c->capacity, 5);
  {
    auto i = FOSur<double>::IhSegIntrBuffM_ReAllocMemReset(2);
    i->Add(IhSegIntr{}, 1);
  }
  auto i = FOSur<double>::IhSegIntrBuffM_ReAllocMemReset(6);
  EXPECT_EQ(i->count, 0);
  EXPECT_GE(i->capacity, 6);
  auto v = FOSur<double>::IntrBuffM_ReAllocMemReset(7);
  EXPECT_EQ(v->count, 0);
  EXPECT_GE(v->capacity, 7);
}

// Cross segments of a round edge: one per distinct point of the edge,
// perpendicular to it in the surface's plane and as long as the surface's
// box diagonal; the right side's run back to the edge.
TEST(FOSurOut, RoundEdgeCrossSegments) {
  FlatRun r({Square(0, 1)}, {0, 0, 0, 0});
  const LineSegment<double> edge(V3(0, 0, 0), V3(1, 0, 0));
  for (int dir : {0, 1}) {
    SCOPED_TRACE(dir);
    const SurfEdgTopo side{0, 0, 0, dir};
    Container<Seg> left, right;
    const Interval l = r.fos->CalcREdgIsoSegLeft(left, side, edge);
    const Interval rr = r.fos->CalcREdgIsoSegRight(right, side, edge);
    ASSERT_EQ(l, Interval(0, 2));
    ASSERT_EQ(rr, Interval(0, 2));
    for (int i = 0; i < 2; ++i) {
      const V3 p = left.items[i]->PC(0).CalcCp(), q = left.items[i]->PC(1).CalcCp();
      EXPECT_NEAR(p.y, 0, 1e-12);
      EXPECT_NEAR((q - p).Len(), std::sqrt(2.0), 1e-12);
      EXPECT_NEAR(q.x, p.x, 1e-12);  // perpendicular to the edge
      EXPECT_NEAR(q.z, 0, 1e-12);
      EXPECT_EQ(right.items[i]->PC(0).CalcCp(), q);
      EXPECT_EQ(right.items[i]->PC(1).CalcCp(), p);
    }
    // Seen with the surface's orientation the stations run along the edge;
    // against it, from its far end.
    const double x0 = left.items[0]->PC(0).CalcCp().x;
    EXPECT_NEAR(x0, dir == r.surf->Orient() ? 0.0 : 1.0, 1e-12);
    // The two senses point to opposite sides of the edge.
    const double side0 = left.items[0]->PC(1).CalcCp().y;
    EXPECT_NEAR(std::abs(side0), std::sqrt(2.0), 1e-12);
  }
  // Without a surface nothing is appended.
  FOSur<double> none;
  Container<Seg> out;
  EXPECT_EQ(none.CalcREdgIsoSegLeft(out, SurfEdgTopo{0, 0, 0, 1}, edge), Interval(0, 0));
}

// The rails of a round edge are the offset segments of its edge in the loop
// surface; seen from the other side they come reversed and in reverse
// order, each rail keeping its own segment.
TEST(FOSurOut, RailsAreTheOffsetSegmentsOfTheEdge) {
  FlatRun r({Square(0, 1)}, {0.2, 0, 0, 0});
  r.Run(false);
  for (int dir : {1, 0}) {
    SCOPED_TRACE(dir);
    Container<Seg> segs;
    DynamicArray<EdgRail<double>> rails;
    ASSERT_TRUE(r.fos->CalcRailSeg(segs, rails, r.out, SurfEdgTopo{0, 0, 0, dir}));
    ASSERT_GE(rails.count, 1);
    ASSERT_EQ(segs.count, rails.count);
    for (int i = 0; i < rails.count; ++i) {
      EXPECT_EQ(rails[i].seg, i);
      EXPECT_EQ(rails[i].surfType, ElemType_FlatSurface);
      EXPECT_EQ(rails[i].surfEdg.elem, 0);
      EXPECT_EQ(rails[i].surfEdg.dir, dir);
      const Seg& own = *r.Out(0).Seg(rails[i].surfEdg.ih, rails[i].surfEdg.edg);
      const Seg& s = *segs.items[i];
      const V3 a = s.PC(0).CalcCp(), b = s.PC(s.Count() - 1).CalcCp();
      EXPECT_NEAR(a.y, 0.2, 1e-9);
      EXPECT_NEAR(b.y, 0.2, 1e-9);
      const V3 oa = own.PC(0).CalcCp(), ob = own.PC(own.Count() - 1).CalcCp();
      if (dir == r.surf->Orient()) {
        EXPECT_EQ(a, oa);
        EXPECT_EQ(b, ob);
      } else {
        EXPECT_EQ(a, ob);
        EXPECT_EQ(b, oa);
      }
    }
    // An unmoved edge has no rail; an island that has no loop surface none
    // either.
    Container<Seg> none;
    DynamicArray<EdgRail<double>> noRails;
    EXPECT_TRUE(r.fos->CalcRailSeg(none, noRails, r.out, SurfEdgTopo{0, 0, 2, dir}));
    EXPECT_EQ(noRails.count, 0);
    EXPECT_FALSE(r.fos->CalcRailSeg(none, noRails, r.out, SurfEdgTopo{0, 1, 0, dir}));
  }
}

// Aligning turns every output surface to face as the input does.
TEST(FOSurOut, AlignTurnsTheOutputToTheInputNormal) {
  FlatRun r({Square(0, 1)}, {0.2, 0, 0, 0});
  r.Run();
  ASSERT_EQ(r.out.count, 2);
  V3 n;
  ASSERT_TRUE(r.surf->CalcSurfNorm(n));
  for (int i = 0; i < r.out.count; ++i) static_cast<Surface<double>*>(r.out.items[i])->FlipNorm();
  r.fos->AlignSurfOut(r.out);
  for (int i = 0; i < r.out.count; ++i) {
    V3 m;
    ASSERT_TRUE(static_cast<Surface<double>*>(r.out.items[i])->CalcSurfNorm(m));
    EXPECT_GT(m.Dot(n), 0.5) << i;
  }
}

// The preview draws the offset iso lines only when asked: from each iso
// point of an edge to its offset.
TEST(FOSurOut, DrawShowsTheOffsetIsoLinesWhenAsked) {
  FlatRun r({Square(0, 1)}, {0.2, 0, 0, 0});
  r.Run();
  geom_test::RecordingViewport<double> vp;
  r.fos->Draw(vp, false);
  EXPECT_TRUE(vp.lines.empty());
  r.fos->Draw(vp, true);
  // The unmoved edges' iso lines have no length; the moved edge's run from
  // the edge to its offset.
  int moved = 0;
  for (const auto& l : vp.lines) {
    if ((l.b - l.a).Len() < 1e-12) continue;
    ++moved;
    EXPECT_NEAR((l.b - l.a).Len(), 0.2, 1e-9);
    EXPECT_NEAR(l.a.y, 0, 1e-9);
    EXPECT_NEAR(l.b.y, 0.2, 1e-9);
  }
  EXPECT_GE(moved, 2);
  FOSur<double> none;
  geom_test::RecordingViewport<double> empty;
  none.Draw(empty, true);
  EXPECT_TRUE(empty.lines.empty());
}

}  // namespace
