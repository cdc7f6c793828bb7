#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/FOSur.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/OLoops.h"
#include "geometry/offsets/OSur.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using V3 = Vec3<double>;

// Triangle 0 1 2 with one offset edge per side; edge 0 (bottom) carries the
// distance d on the side the triangle sees, the others carry none.
struct FlatTriangle {
  Points<double> pts;
  std::unique_ptr<Triangle<double>> tri;
  DynamicArray<double> offsets;
  Container<Edge<double>> edges;
  DynamicArray<FwdEdgI> refs;
  CSys<double> frame;  // the surface's own, in which its loops are offset

  FlatTriangle(double d, bool bottomStoredBackwards) {
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}) pts.AddNewPoint(p, 4);
    tri = std::make_unique<Triangle<double>>(pts, nullptr, Vec3<int>(0, 1, 2));
    const bool acw = tri->Orient() != CwAcw_Cw;
    tri->CalcSurfCSys(frame);
    // Walked in the surface's own sense.
    std::vector<std::pair<V3, V3>> sides = {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}};
    for (int k = 0; k < 3; ++k) {
      auto* e = new OEdge<double>(offsets);
      const bool back = k == 0 && bottomStoredBackwards;
      // On the surface's own points, as the edges of a model are.
      const int ia = k, ib = (k + 1) % 3;
      e->seg = back ? new LineSegment<double>(pts, ib, ia) : new LineSegment<double>(pts, ia, ib);
      const int at = offsets.count;
      // As the edges keep them: the forward side's distances positive, the
      // reverse side's negative.
      const bool seenForward = acw != back;
      const double v = k == 0 ? (seenForward ? d : -d) : 0;
      offsets.Add(v, 8);
      offsets.Add(v, 8);
      (seenForward ? e->fwdOff : e->revOff) = Interval(at, 2);
      edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<double>*>(e), 4);
      refs.Add(FwdEdgI{k, back ? 1 : 0}, 4);
    }
  }
};

// The offset of the bottom edge, whichever way it is stored, lies 0.2
// inside the triangle (offset in the surface's frame) and runs with the
// loop.
TEST(OLoopsFromFlat, EdgeOffsetGoesIntoTheSurfaceWhicheverWayItIsStored) {
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards);
    FlatTriangle f(0.2, backwards);
    OLoops<double> set;
    set.AllocFromFOsurOEdg(*f.tri, f.refs, f.edges, false, 1e-6, f.frame);
    ASSERT_EQ(set.loops.count, 1);
    const OffsetLoop<double>& l = set.loops[0];
    EXPECT_TRUE(l.closed);
    ASSERT_GE(l.first, 0);
    EXPECT_EQ(set.CaclOloopsOSegCount(), 3);
    const OSeg<double>& r = set.data.osegs[l.first];
    ASSERT_GE(r.offsetSeg, 0);
    const BaseSegment<double>& off = *set.data.segs.items[r.offsetSeg];
    V3 a, b;
    f.frame.CalcPntCsToWorld(a, off.PC(0).CalcCp());
    f.frame.CalcPntCsToWorld(b, off.PC(off.Count() - 1).CalcCp());
    EXPECT_NEAR(a.y, 0.2, 1e-9);
    EXPECT_NEAR(b.y, 0.2, 1e-9);
    EXPECT_LT(a.x, b.x);  // the loop's sense, not the stored one
    // The base segment's id is its place among the surface's references.
    EXPECT_EQ(set.data.segs.items[r.base]->id, 0);

    // Joined and trimmed it closes into one curve.
    NewPntCnt cnt;
    set.DivideInvOSeg(false, 1e-6);
    set.ConnectOSeg(cnt, OSegExtend_StretchLine, 1e-6);
    Points<double> outPts;
    Container<Element<double>> out;
    set.ExportCursOut(outPts, out, false, false);
    ASSERT_EQ(out.count, 1);
    EXPECT_TRUE(static_cast<const NurbsCurve<double>&>(*out.items[0]).closed);
  }
}

// References to missing edges, to edges that carry no offset, and fewer
// references than the surface has edges give fewer records, never a crash.
TEST(OLoopsFromFlat, BadReferencesGiveNoRecords) {
  FlatTriangle f(0.2, false);
  f.edges.items = MoveItemToCont(f.edges.items, f.edges.count, f.edges.capacity, new Edge<double>(), 4);
  struct Case {
    std::vector<FwdEdgI> refs;
    int records;
  };
  const Case cases[] = {
      {{{0, 0}, {1, 0}, {2, 0}}, 3},
      {{{0, 0}, {7, 0}, {2, 0}}, 2},   // no such edge
      {{{0, 0}, {-1, 0}, {3, 0}}, 1},  // none, and a plain edge
      {{{0, 0}}, 1},                    // too few references
      {{}, 0},
  };
  for (const Case& c : cases) {
    DynamicArray<FwdEdgI> refs;
    for (const FwdEdgI& r : c.refs) refs.Add(r, 4);
    OLoops<double> set;
    set.AllocFromFOsurOEdg(*f.tri, refs, f.edges, false, 1e-6, CSys<double>());
    ASSERT_EQ(set.loops.count, 1);  // the loop keeps the surface's island number
    EXPECT_EQ(set.CaclOloopsOSegCount(), c.records);
  }
}

// The flat offset surface runs the loop offset in its own frame and keeps
// one closed chain per boundary loop, every control point numbered.
TEST(FOSur, OffsetLoopsGiveOneNumberedChainPerBoundaryLoop) {
  FlatTriangle f(0.2, false);
  FOSur<double> s(f.tri.get());
  ASSERT_EQ(s.edgMap.count, 3);
  for (int k = 0; k < 3; ++k) s.edgMap[k] = f.refs[k];
  NewPntCnt cnt;
  s.AllocOLoops(cnt, f.edges, OSegExtend_StretchLine, 1e-6);
  s.AllocOLoopsSegOut(cnt);
  ASSERT_EQ(s.oloopsChains.count, 1);
  const IhSegIntr& c = s.oloopsChains[0];
  EXPECT_EQ(c.island, 0);
  ASSERT_EQ(c.count, s.oloopsSegOut.count);
  ASSERT_GT(c.count, 0);
  bool sawOffset = false;
  for (int i = c.first; i < c.first + c.count; ++i) {
    const BaseSegment<double>& seg = *s.oloopsSegOut.items[i];
    for (int k = 0; k < seg.Count(); ++k) EXPECT_GE(seg.PC(k).pnt, 0);
    const V3 a = seg.PC(0).CalcCp(), b = seg.PC(seg.Count() - 1).CalcCp();
    if (std::abs(a.y - 0.2) < 1e-9 && std::abs(b.y - 0.2) < 1e-9) sawOffset = true;
    // Nothing of the triangle's bottom edge survives: it was moved inwards.
    EXPECT_FALSE(std::abs(a.y) < 1e-9 && std::abs(b.y) < 1e-9);
  }
  EXPECT_TRUE(sawOffset);
}

// Where the moved bottom edge's offset meets the two unmoved edges, each of
// those gets one cut; running it again adds none.
TEST(FOSur, OffsetEndsBecomeCutsOnTheUnmovedEdges) {
  FlatTriangle f(0.2, false);
  FOSur<double> s(f.tri.get());
  for (int k = 0; k < 3; ++k) s.edgMap[k] = f.refs[k];
  NewPntCnt cnt;
  s.AllocOLoops(cnt, f.edges, OSegExtend_StretchLine, 1e-6);
  s.AllocOLoopsSegOut(cnt);
  for (int round = 0; round < 2; ++round) {
    s.AddSharedCuts(cnt, f.edges, 1e-6);
    std::vector<int> cuts;
    for (int k = 0; k < 3; ++k) cuts.push_back(static_cast<OEdge<double>*>(f.edges.items[k])->cuts.count);
    EXPECT_EQ(cuts, (std::vector<int>{0, 1, 1}));
  }
}

// Without a surface the offset surface builds nothing and keeps nothing.
TEST(FOSur, WithoutASurfaceNothingIsBuilt) {
  FOSur<double> s(nullptr);
  NewPntCnt cnt;
  Container<Edge<double>> edges;
  s.AllocOLoops(cnt, edges, OSegExtend_StretchLine, 1e-6);
  s.AllocOLoopsSegOut(cnt);
  EXPECT_EQ(s.oloops.loops.count, 0);
  EXPECT_EQ(s.oloopsChains.count, 0);
  EXPECT_EQ(s.oloopsSegOut.count, 0);
}

}  // namespace
