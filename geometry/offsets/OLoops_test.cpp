#include "geometry/offsets/OLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/containers/ElementPool.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/cuts/SegCutEdg.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Loops.h"

namespace {

// The side option as the option cell carries it: 0 one side, 1 both.
const ec_OSide& SideOption(int v) {
  struct Sides {
    ec_OSide one, both;
    Sides() {
      *one.IntM() = 0;
      *both.IntM() = 1;
    }
  };
  static const Sides sides;
  return v == 0 ? sides.one : sides.both;
}

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Loops = OLoops<double>;
using Rec = OSeg<double>;

void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

V3 Pos(const PRef<double>& r) { return r.CalcCp(); }

std::vector<int> Chain(const Loops& set, int loop) {
  std::vector<int> out;
  const int first = set.loops[loop].first;
  for (int i = first; i >= 0;) {
    out.push_back(i);
    i = set.data.osegs[i].next;
    if (i == first || out.size() > 1000) break;
  }
  return out;
}

// Gives the ends of each record's offset the point numbers names lists, as
// the crossing pass numbers the points it joins.
void NameEnds(Loops& set, const std::vector<int>& recs, const std::vector<std::pair<int, int>>& names) {
  for (std::size_t k = 0; k < recs.size() && k < names.size(); ++k) {
    Seg& s = *set.data.segs.items[set.data.osegs[recs[k]].offsetSeg];
    s.PM(0).pnt = names[k].first;
    s.PM(1).pnt = names[k].second;
    s.PM(0).state = s.PM(1).state = 3;
  }
}

// A loop of records over the given segments, segment k offset by
// values[k]: the fixture the edge-loop and surface builders produce.
void AddLoop(Loops& set, std::vector<Seg*> segs, const std::vector<double>& values, bool closed) {
  OffsetLoop<double>* loop = set.loops.AddEmptyM(1);
  loop->closed = closed;
  int prev = -1;
  for (std::size_t k = 0; k < segs.size(); ++k) {
    const int r = prev < 0 ? Rec::AddFastEmpty(set.data.osegs) : Rec::AddRightFastEmpty(set.data.osegs, prev);
    if (prev < 0) loop->first = r;
    Rec& rec = set.data.osegs[r];
    rec.AllocBaseSeg(set.data.segs, segs[k], e_Fwd, loop->cs);
    rec.AllocOIsoVal(set.data.isos, set.data.segs, values[k]);
    rec.AllocOffset(set.data.segs, set.data.isos, false, 1e-6);
    prev = r;
  }
  if (closed) {
    set.data.osegs[prev].next = loop->first;
    set.data.osegs[loop->first].prev = prev;
  }
}

// Every segment offset by value.
void AddLoop(Loops& set, std::vector<Seg*> segs, double value, bool closed) {
  const std::vector<double> values(segs.size(), value);
  AddLoop(set, std::move(segs), values, closed);
}

Seg* Line(V3 a, V3 b) { return new LineSegment<double>(a, b); }

const Seg& OffsetOf(const Loops& set, int r) { return *set.data.segs.items[set.data.osegs[r].offsetSeg]; }

TEST(OLoops, TwoLinesStretchToTheirCorner) {
  NewPntCnt cnt;
  LineSegment<double> a(V3(0, 0, 0), V3(1, 0, 0)), b(V3(1, 0, 0), V3(1, 1, 0));
  Loops set(cnt, a, b, -0.1, -0.1, 1e-6, CSys<double>());
  ASSERT_EQ(set.loops.count, 1);
  const std::vector<int> recs = Chain(set, 0);
  ASSERT_EQ(recs.size(), 2u);
  const Seg& l = OffsetOf(set, recs[0]);
  const Seg& k = OffsetOf(set, recs[1]);
  ExpectNear(Pos(l.PC(0)), V3(0, -0.1, 0), 1e-12);
  ExpectNear(Pos(l.PC(1)), V3(1.1, -0.1, 0), 1e-12);
  ExpectNear(Pos(k.PC(0)), V3(1.1, -0.1, 0), 1e-12);
  ExpectNear(Pos(k.PC(1)), V3(1.1, 1, 0), 1e-12);
  EXPECT_EQ(l.PC(1).pnt, k.PC(0).pnt);
  EXPECT_EQ(l.PC(1).state, 3);
  EXPECT_EQ(cnt.count, 1);  // one new point, no crossing
}

TEST(OLoops, LineModeAddsExtensionRecords) {
  NewPntCnt cnt;
  LineSegment<double> a(V3(0, 0, 0), V3(1, 0, 0)), b(V3(1, 0, 0), V3(1, 1, 0));
  Loops set;
  set.AllocFrom2Seg(a, b, -0.1, -0.1, 1e-6, CSys<double>());
  set.DivideInvOSeg(false, 1e-6);
  set.ConnectOSeg(cnt, OSegExtend_Line, 1e-6);
  const std::vector<int> recs = Chain(set, 0);
  ASSERT_EQ(recs.size(), 4u);
  std::vector<int> types;
  for (int r : recs) types.push_back(set.data.osegs[r].type);
  EXPECT_EQ(types, (std::vector<int>{OSegType_Offset, OSegType_ExtNext, OSegType_ExtPrev, OSegType_Offset}));
  // The offsets keep their ends; the two lines meet them and each other.
  ExpectNear(Pos(OffsetOf(set, recs[0]).PC(1)), V3(1, -0.1, 0), 1e-12);
  ExpectNear(Pos(OffsetOf(set, recs[1]).PC(1)), V3(1.1, -0.1, 0), 1e-12);
  ExpectNear(Pos(OffsetOf(set, recs[2]).PC(0)), V3(1.1, -0.1, 0), 1e-12);
  ExpectNear(Pos(OffsetOf(set, recs[3]).PC(0)), V3(1.1, 0, 0), 1e-12);
  for (size_t k = 0; k + 1 < recs.size(); ++k) {
    const Seg& s = OffsetOf(set, recs[k]);
    const Seg& t = OffsetOf(set, recs[k + 1]);
    EXPECT_GE(s.PC(1).pnt, 0);
    EXPECT_EQ(s.PC(1).pnt, t.PC(0).pnt) << k;
  }
  // Exported as one open chain of four pieces.
  DynamicArray<IhSegIntr> chains;
  Container<Seg> out;
  set.loops[0].ExportSegOutFast(chains, out, set.data, 0);
  ASSERT_EQ(chains.count, 1);
  EXPECT_EQ(chains[0].count, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(out.items[k]->id, recs[k]);
}

TEST(OLoops, ParallelEndsAreBridged) {
  // Two collinear-parallel lines offset apart: the tangents run on, so a
  // bridge line joins the ends.
  NewPntCnt cnt;
  LineSegment<double> a(V3(0, 0, 0), V3(1, 0, 0)), b(V3(1, 0, 0), V3(2, 0, 0));
  Loops set;
  set.AllocFrom2Seg(a, b, 0.1, 0.3, 1e-6, CSys<double>());
  set.ConnectOSeg(cnt, OSegExtend_StretchLine, 1e-6);
  const std::vector<int> recs = Chain(set, 0);
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(set.data.osegs[recs[1]].type, OSegType_Bridge);
  const Seg& br = OffsetOf(set, recs[1]);
  ExpectNear(Pos(br.PC(0)), V3(1, 0.1, 0), 1e-12);
  ExpectNear(Pos(br.PC(1)), V3(1, 0.3, 0), 1e-12);
  EXPECT_EQ(br.PC(0).pnt, OffsetOf(set, recs[0]).PC(1).pnt);
  EXPECT_EQ(br.PC(1).pnt, OffsetOf(set, recs[2]).PC(0).pnt);
}

TEST(OLoops, InwardSquareIsTrimmedAtItsCorners) {
  Loops set;
  AddLoop(set,
          {Line({0, 0, 0}, {1, 0, 0}), Line({1, 0, 0}, {1, 1, 0}), Line({1, 1, 0}, {0, 1, 0}),
           Line({0, 1, 0}, {0, 0, 0})},
          0.2, true);
  NewPntCnt cnt;
  set.DivideInvOSeg(false, 1e-6);
  set.ConnectOSeg(cnt, OSegExtend_StretchLine, 1e-6);
  Points<double> pts;
  Container<Element<double>> out;
  set.ExportCursOut(pts, out, false, true);
  ASSERT_EQ(out.count, 1);
  const auto& c = static_cast<const NurbsCurve<double>&>(*out.items[0]);
  EXPECT_TRUE(c.closed);
  ASSERT_EQ(c.SegCount(), 4);
  const V3 corners[] = {{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.8, 0.8, 0}, {0.2, 0.8, 0}};
  for (int k = 0; k < 4; ++k) {
    const Seg& s = *c.Seg().items[k];
    ExpectNear(Pos(s.PC(0)), corners[k], 1e-9);
    ExpectNear(Pos(s.PC(s.Count() - 1)), corners[(k + 1) % 4], 1e-9);
  }
}

// The trimming divides a record's offset at its cuts in the order of their
// parameters, whatever order its list holds them in: a zigzag ring offset
// inwards by twice its spacing, each offset crossing several others,
// trimmed with every list reversed,
// keeps the pieces the lists in order give.
TEST(OLoops, TrimmingDividesAtTheCutsInTheirParametersOrder) {
  std::vector<V3> ring;
  for (int i = 0; i < 60; ++i) {
    const double a = 2 * M_PI * i / 60, r = i % 2 ? 10.4 : 9.6;
    ring.push_back(V3(r * std::cos(a), r * std::sin(a), 0));
  }
  auto trim = [&](bool reversed, int& divided) {
    Loops set;
    std::vector<Seg*> segs;
    for (std::size_t i = 0; i < ring.size(); ++i) segs.push_back(Line(ring[i], ring[(i + 1) % ring.size()]));
    AddLoop(set, segs, 2.0, true);
    NewPntCnt cnt;
    set.DivideInvOSeg(false, 1e-6);
    set.loops[0].ConnectOSeg(cnt, set.data, OSegExtend_StretchLine, 1e-6);
    set.loops[0].IntersectOSeg(cnt, set.data, 1e-6);
    divided = 0;
    for (int c = 0; c < set.data.cuts.count; ++c) {
      auto& cuts = set.data.cuts.items[c]->cuts;
      divided += cuts.count >= 2;
      if (reversed) std::reverse(cuts.items, cuts.items + cuts.count);
    }
    set.loops[0].TrimOSeg(set.data, 1e-6);
    DynamicArray<IhSegIntr> chains;
    Container<Seg> out;
    set.loops[0].ExportSegOutFast(chains, out, set.data, 0);
    std::vector<V3> ends;
    for (int k = 0; k < out.count; ++k) {
      ends.push_back(Pos(out.items[k]->PC(0)));
      ends.push_back(Pos(out.items[k]->PC(out.items[k]->Count() - 1)));
    }
    return ends;
  };
  int dividedInOrder = 0, dividedReversed = 0;
  const std::vector<V3> inOrder = trim(false, dividedInOrder), reversed = trim(true, dividedReversed);
  ASSERT_GT(dividedInOrder, 0);
  EXPECT_FALSE(inOrder.empty());
  EXPECT_EQ(reversed, inOrder);
}

// Offsets that lie on one another leave one line per place: of two the
// same way the second goes, and two opposite ones enclose nothing and both
// go. Offset by 0, the pieces are the bases, named as the crossing pass
// names shared points.
TEST(OLoops, WeldingDropsOffsetsLyingOnOneAnother) {
  const V3 a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), d(0, 1, 0);
  struct Row {
    std::vector<std::pair<V3, V3>> lines;
    std::vector<std::pair<int, int>> names;
    bool closed;
    int kept;
  };
  const Row rows[] = {
      {{{a, b}, {b, a}, {a, d}}, {{0, 1}, {1, 0}, {0, 3}}, false, 1},
      {{{a, b}, {a, b}, {b, c}}, {{0, 1}, {0, 1}, {1, 2}}, false, 2},
      {{{a, b}, {b, c}}, {{0, 1}, {1, 2}}, false, 2},
      {{{a, b}, {b, c}, {c, b}, {b, d}}, {{0, 1}, {1, 2}, {2, 1}, {1, 3}}, false, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lines.size());
    Loops set;
    std::vector<Seg*> segs;
    for (const auto& [p, q] : row.lines) segs.push_back(Line(p, q));
    AddLoop(set, segs, 0.0, row.closed);
    NameEnds(set, Chain(set, 0), row.names);
    NewPntCnt cnt;
    set.loops[0].IntersectOSeg(cnt, set.data, 1e-6);
    set.loops[0].TrimOSeg(set.data, 1e-6);
    DynamicArray<IhSegIntr> chains;
    Container<Seg> out;
    set.loops[0].ExportSegOutFast(chains, out, set.data, 0);
    EXPECT_EQ(out.count, row.kept);
  }
}

// The set's teardown hands its segments back by kind (lines, NURBS
// segments with their two arrays, anything else one by one): every slot it
// took comes back, none twice. Under AddressSanitizer the objects come from
// the heap, and the arrays still from the pools. The first run leaves the
// thread's kept work arrays behind, so the count is taken after it.
TEST(OLoops, TeardownGivesBackEverySegmentOfEachKind) {
  PntP<double> a, b;
  a.cp = V3(1, 1, 0);
  b.cp = V3(0, 1, 0);
  const auto run = [&](std::size_t live0) {
    Loops set;
    {
      // As the set's own builders make them: the arrays from the pools.
      ElementPool::ArrayScope pooled;
      AddLoop(set,
              {new NurbsSegment<double>(V3(0, 0, 0), V3(1, 0, 0)), Line({1, 0, 0}, {1, 1, 0}),
               new BezierSegment<double>(a, b), new NurbsSegment<double>(V3(0, 1, 0), V3(0, 0, 0))},
              0.2, true);
    }
    NewPntCnt cnt;
    set.DivideInvOSeg(false, 1e-6);
    set.ConnectOSeg(cnt, OSegExtend_StretchLine, 1e-6);
    DynamicArray<IhSegIntr> chains;
    Container<Seg> out;
    set.loops[0].ExportSegOutFast(chains, out, set.data, 0);
    ASSERT_EQ(out.count, 4);
    ExpectNear(Pos(out.items[0]->PC(0)), V3(0.2, 0.2, 0), 1e-9);
    EXPECT_GT(ElementPool::LiveCount(), live0);
  };
  run(0);
  const std::size_t live0 = ElementPool::LiveCount();
  run(live0);
  EXPECT_EQ(ElementPool::LiveCount(), live0);
}

TEST(OLoops, OpenExportConnectsTheBaseEnds) {
  Loops set;
  AddLoop(set, {Line({0, 0, 0}, {1, 0, 0}), Line({1, 0, 0}, {2, 0.5, 0})}, 0.1, false);
  NewPntCnt cnt;
  set.ConnectOSeg(cnt, OSegExtend_StretchLine, 1e-6);
  Points<double> pts;
  Container<Element<double>> out;
  set.ExportCursOut(pts, out, true, true);
  // The line from the base's start chains on; the one from the base's end
  // runs towards the offset's end and starts a curve of its own.
  ASSERT_EQ(out.count, 2);
  const auto& c0 = static_cast<const NurbsCurve<double>&>(*out.items[0]);
  const auto& c1 = static_cast<const NurbsCurve<double>&>(*out.items[1]);
  EXPECT_EQ(c0.SegCount(), 3);
  EXPECT_EQ(c1.SegCount(), 1);
  ExpectNear(Pos(c0.Seg().items[0]->PC(0)), V3(0, 0, 0), 1e-12);
  ExpectNear(Pos(c0.Seg().items[0]->PC(1)), V3(0, 0.1, 0), 1e-12);
  ExpectNear(Pos(c1.Seg().items[0]->PC(0)), V3(2, 0.5, 0), 1e-12);
}

// Where more than two pieces meet at one point, the export goes on by the
// sharpest turn to the side most records' offsets lie on, whichever piece
// was filed there first. A bow-tie of two triangles named to meet at the
// origin, walked from the right triangle: turning right there it closes
// that triangle (then the left one on its own), turning left it runs on
// through the left one and closes as one chain of six.
TEST(OLoops, ExportTakesTheSharpestTurnWhereFourPiecesMeet) {
  const V3 o(0, 0, 0), a(2, 1, 0), b(2, -1, 0), c(-2, -1, 0), d(-2, 1, 0);
  struct Row {
    int side;
    std::vector<int> chainCounts;
  };
  for (const Row& row : {Row{0, {3, 3}}, Row{1, {6}}}) {
    SCOPED_TRACE(row.side);
    Loops set;
    AddLoop(set, {Line(a, b), Line(b, o), Line(o, c), Line(c, d), Line(d, o), Line(o, a)}, 0.0, true);
    // Point numbers: a 0, b 1, o 2, c 3, d 4.
    const std::vector<int> recs = Chain(set, 0);
    ASSERT_EQ(recs.size(), 6u);
    NameEnds(set, recs, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 2}, {2, 0}});
    for (int k : recs) set.data.osegs[k].side = row.side;
    DynamicArray<IhSegIntr> chains;
    Container<Seg> out;
    set.loops[0].ExportSegOutFast(chains, out, set.data, 0);
    std::vector<int> counts;
    for (int i = 0; i < chains.count; ++i) counts.push_back(chains[i].count);
    EXPECT_EQ(counts, row.chainCounts);
    // Every chain runs on from each piece's end to the next one's start.
    for (int i = 0; i < chains.count; ++i)
      for (int k = 0; k < chains[i].count; ++k) {
        const Seg& s = *out.items[chains[i].first + k];
        const Seg& n = *out.items[chains[i].first + (k + 1) % chains[i].count];
        ExpectNear(Pos(s.PC(1)), Pos(n.PC(0)), 0);
      }
  }
}

// An open chain whose pieces come out of order (its second piece first)
// is walked back from that piece to its start and goes out whole, in its
// order.
TEST(OLoops, ExportWalksAnOpenChainBackToItsStart) {
  const V3 a(0, 0, 0), b(1, 0, 0), c(2, 1, 0);
  Loops set;
  AddLoop(set, {Line(b, c), Line(a, b)}, 0.0, false);
  // Point numbers: a 0, b 1, c 2.
  const std::vector<int> recs = Chain(set, 0);
  ASSERT_EQ(recs.size(), 2u);
  NameEnds(set, recs, {{1, 2}, {0, 1}});
  DynamicArray<IhSegIntr> chains;
  Container<Seg> out;
  set.loops[0].ExportSegOutFast(chains, out, set.data, 0);
  ASSERT_EQ(chains.count, 1);
  ASSERT_EQ(chains[0].count, 2);
  ExpectNear(Pos(out.items[chains[0].first]->PC(0)), a, 0);
  ExpectNear(Pos(out.items[chains[0].first]->PC(1)), b, 0);
  ExpectNear(Pos(out.items[chains[0].first + 1]->PC(1)), c, 0);
}

// Pieces that come in their ring's order, each start named once, go out
// as that one closed ring from the first piece on; the same pieces with the
// last one ending elsewhere close nothing, so a ring's export keeps none of
// them and an open loop's keeps them as one open chain, in order.
TEST(OLoops, ExportKeepsARingInItsOrderAndNoChainThatFailsToClose) {
  const V3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  struct Row {
    const char* name;
    bool closed;
    int lastEnd;  // the point number the last piece ends at (0 closes the ring)
    std::vector<int> chainCounts;
    bool chainClosed;
  };
  for (const Row& row : {Row{"ring", true, 0, {4}, true}, Row{"ring with a gap", true, 7, {}, false},
                         Row{"open chain", false, 7, {4}, false}}) {
    SCOPED_TRACE(row.name);
    Loops set;
    AddLoop(set, {Line(a, b), Line(b, c), Line(c, d), Line(d, a)}, 0.0, row.closed);
    const std::vector<int> recs = Chain(set, 0);
    ASSERT_EQ(recs.size(), 4u);
    NameEnds(set, recs, {{0, 1}, {1, 2}, {2, 3}, {3, row.lastEnd}});
    DynamicArray<IhSegIntr> chains;
    Container<Seg> out;
    set.loops[0].ExportSegOutFast(chains, out, set.data, 0);
    std::vector<int> counts;
    for (int i = 0; i < chains.count; ++i) counts.push_back(chains[i].count);
    ASSERT_EQ(counts, row.chainCounts);
    for (int i = 0; i < chains.count; ++i) {
      // From the first record's piece on, in the records' order.
      for (int k = 0; k < chains[i].count; ++k) EXPECT_EQ(out.items[chains[i].first + k]->id, recs[k]);
      const Seg& last = *out.items[chains[i].first + chains[i].count - 1];
      EXPECT_EQ(last.PC(1).pnt == out.items[chains[i].first]->PC(0).pnt, row.chainClosed);
    }
  }
}

TEST(OLoops, FoldedRecordIsDividedAndItsPiecesNeverBridged) {
  VectorArray<V3, double> p;
  for (V3 v : {V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0)}) p.Add(v, 4);
  auto* q = new NurbsSegment<double>();
  q->AllocSeg(p, nullptr, 2, false);
  Loops set;
  AddLoop(set, {q}, -1.5, false);
  EXPECT_EQ(set.CalcInvOSegDivCnt(), 2);
  set.DivideInvOSeg(false, 1e-6);
  EXPECT_EQ(set.CalcInvOSegDivCnt(), 0);
  const std::vector<int> pieces = Chain(set, 0);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(set.loops[0].first, pieces[0]);
  for (int r : pieces) {
    EXPECT_EQ(set.data.osegs[r].parent, 0);
    EXPECT_GE(set.data.osegs[r].offsetSeg, 0);
  }
  NewPntCnt cnt;
  set.ConnectOSeg(cnt, OSegExtend_StretchLine, 1e-6);
  for (int r : Chain(set, 0)) EXPECT_NE(set.data.osegs[r].type, OSegType_Bridge);
}

TEST(OLoops, DivisionEndsWhenNothingCanBeDivided) {
  // A record marked failed whose iso records give no validity change:
  // it cannot be divided and must not keep the pass running.
  Loops set;
  AddLoop(set, {Line({0, 0, 0}, {1, 0, 0})}, 0.1, false);
  Rec& r = set.data.osegs[0];
  r.type = OSegType_Failed;
  r.parts = 3;
  set.DivideInvOSeg(false, 1e-6);
  EXPECT_EQ(set.CalcInvOSegDivCnt(), 0);
  EXPECT_NE(set.data.osegs[0].type, OSegType_Failed);
}

// Two offset lines whose tangent lines cross behind K's start and just
// past L's end: the nearest points are K's start (found from L's ray) and
// L's end (found from K's ray), each as far from the other end as the other,
// a tie. The previous offset L is then cut (at its end) and the next one, K,
// is extended back to L's end; on the other choice L would run on to K's
// start at (0.06, 0.1).
TEST(OLoops, OnATieTheNearestPointOnThePreviousOffsetWins) {
  Loops set;
  // Offsets by -0.1 move a line to its right: L runs (-1, 0) to (0, 0), K
  // (0.06, 0.1) up to (0.06, 1).
  AddLoop(set, {Line({-1, 0.1, 0}, {0, 0.1, 0}), Line({-0.04, 0.1, 0}, {-0.04, 1, 0})}, -0.1, false);
  ASSERT_EQ(Chain(set, 0).size(), 2u);
  ExpectNear(Pos(OffsetOf(set, 0).PC(1)), V3(0, 0, 0), 1e-12);
  ExpectNear(Pos(OffsetOf(set, 1).PC(0)), V3(0.06, 0.1, 0), 1e-12);
  NewPntCnt cnt;
  set.ConnectOSeg(cnt, OSegExtend_StretchLine, 0.1);
  const std::vector<int> recs = Chain(set, 0);
  ASSERT_GE(recs.size(), 2u);
  const Seg& l = OffsetOf(set, recs[0]);
  const Seg& k = OffsetOf(set, recs[1]);
  ExpectNear(Pos(l.PC(l.Count() - 1)), V3(0, 0, 0), 1e-12);
  ExpectNear(Pos(k.PC(0)), V3(0, 0, 0), 1e-12);
  EXPECT_GE(l.PC(l.Count() - 1).pnt, 0);
  EXPECT_EQ(l.PC(l.Count() - 1).pnt, k.PC(0).pnt);
  // K still reaches its own end.
  const Seg& last = OffsetOf(set, recs.back());
  ExpectNear(Pos(last.PC(last.Count() - 1)), V3(0.06, 1, 0), 1e-12);
}

// The least distance from p to the line from a to b, in the XY plane.
double DistToLine(const V3& p, const V3& a, const V3& b) {
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double l2 = ex * ex + ey * ey;
  const double f = l2 > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + f * ex), p.y - (a.y + f * ey));
}

// The undivided record a record comes from.
int RootOf(const Loops& set, int r) {
  while (set.data.osegs[r].parent >= 0) r = set.data.osegs[r].parent;
  return r;
}

// Straight bases, each with its own offset.
struct OwnDistanceCase {
  const char* name;
  std::vector<V3> corners;  // the bases run from corner to corner (back to the first on a ring)
  std::vector<double> offs;  // one per base, signed (left positive)
  bool closed;
  std::vector<V3> outline;  // the offset's corners in order (a ring's not repeated)
};

// The case's offset comes out as one chain through its outline's corners,
// and no point of it comes nearer to a base than the smaller of that base's
// offset and its own record's.
void ExpectOwnDistanceKept(const OwnDistanceCase& c) {
  const int n = static_cast<int>(c.offs.size());
  auto base = [&](int j) { return std::pair(c.corners[j], c.corners[(j + 1) % c.corners.size()]); };
  NewPntCnt cnt;
  Loops set;
  if (c.closed) {
    std::vector<Seg*> segs;
    for (int j = 0; j < n; ++j) segs.push_back(Line(base(j).first, base(j).second));
    AddLoop(set, segs, c.offs, true);
  } else {
    // The two-segment set, as the round corner builds it.
    LineSegment<double> a(c.corners[0], c.corners[1]), b(c.corners[1], c.corners[2]);
    set.AllocFrom2Seg(a, b, c.offs[0], c.offs[1], 1e-6, CSys<double>());
  }
  set.DivideInvOSeg(false, 1e-6);
  set.ConnectOSeg(cnt, OSegExtend_StretchLine, 1e-6);
  ASSERT_EQ(set.loops.count, 1);
  DynamicArray<IhSegIntr> chains;
  Container<Seg> out;
  set.loops[0].ExportSegOutFast(chains, out, set.data, 0);
  ASSERT_EQ(chains.count, 1);
  // The pieces chain end to end through the outline's corners, sampled
  // against every base.
  std::vector<V3> got;
  for (int k = 0; k < chains[0].count; ++k) {
    const Seg& s = *out.items[chains[0].first + k];
    const V3 p0 = Pos(s.PC(0)), p1 = Pos(s.PC(s.Count() - 1));
    if (k == 0) got.push_back(p0);
    ExpectNear(p0, got.back(), 1e-9);
    got.push_back(p1);
    const int root = RootOf(set, s.id);
    ASSERT_LT(root, n);  // no joining line of its own: the lines are stretched
    const double own = std::abs(c.offs[static_cast<std::size_t>(root)]);
    for (int j = 0; j < n; ++j) {
      const double need = std::min(own, std::abs(c.offs[static_cast<std::size_t>(j)]));
      for (int q = 0; q <= 32; ++q) {
        V3 p;
        s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * q / 32.0);
        EXPECT_GE(DistToLine(p, base(j).first, base(j).second), need - 1e-9) << "piece " << k << " base " << j;
      }
    }
  }
  if (c.closed) {
    const Seg& first = *out.items[chains[0].first];
    const Seg& last = *out.items[chains[0].first + chains[0].count - 1];
    EXPECT_GE(first.PC(0).pnt, 0);
    EXPECT_EQ(last.PC(last.Count() - 1).pnt, first.PC(0).pnt);
    got.pop_back();  // back at the start
  }
  // Collinear pieces may split a side: the corners are the points where
  // the direction turns.
  std::vector<V3> turns;
  const int m = static_cast<int>(got.size());
  for (int k = 0; k < m; ++k) {
    const bool end = !c.closed && (k == 0 || k == m - 1);
    const V3& p = got[(k + m - 1) % m];
    const V3& q = got[k];
    const V3& r = got[(k + 1) % m];
    const double cross = (q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x);
    if (end || std::abs(cross) > 1e-9) turns.push_back(q);
  }
  ASSERT_EQ(turns.size(), c.outline.size());
  // A ring may start at any corner.
  std::size_t shift = 0;
  while (shift < turns.size() && std::hypot(turns[shift].x - c.outline[0].x, turns[shift].y - c.outline[0].y) > 1e-9)
    ++shift;
  ASSERT_LT(shift, turns.size());
  for (std::size_t k = 0; k < turns.size(); ++k) ExpectNear(turns[(k + shift) % turns.size()], c.outline[k], 1e-9);
}

// Straight bases offset by different distances, a short base offset by 1
// beside a long one offset by 3, meeting at a convex corner: the short
// base's offset, stretched to the corner, runs within 3 of the long base's
// end all along but never within 1. Each offset keeps from every base the
// smaller of that base's distance and its own, and no more: measured by its
// neighbour's 3 the short base's offset would be dropped, whole or all but
// its far end, and the outline would lose that side. The outlines are
// worked out by hand.
TEST(OLoops, EachRecordKeepsItsOwnDistanceFromBasesOffsetFurther) {
  const OwnDistanceCase cases[] = {
      // To the right of both; the corner is at (13, -1).
      {"short base first", {{8, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {-1, -3}, false,
       {{8, -1, 0}, {13, -1, 0}, {13, 10, 0}}},
      // A base so short that its offset is stretched to seven times its
      // length: such a line is measured against its neighbours' reach before
      // any crossing is sought.
      {"very short base first", {{9.5, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {-1, -3}, false,
       {{9.5, -1, 0}, {13, -1, 0}, {13, 10, 0}}},
      // The same corner walked the other way: the short base comes second.
      {"short base second", {{10, 10, 0}, {10, 0, 0}, {8, 0, 0}}, {3, 1}, false,
       {{13, 10, 0}, {13, -1, 0}, {8, -1, 0}}},
      // A 10 by 2 ring outwards, its long sides by 3 and its short ones by 1:
      // a 12 by 8 rectangle.
      {"ring with short sides", {{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {0, 2, 0}}, {-3, -1, -3, -1}, true,
       {{-1, -3, 0}, {11, -3, 0}, {11, 5, 0}, {-1, 5, 0}}},
  };
  for (const OwnDistanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOwnDistanceKept(c);
  }
}

// The float instances run the same passes: the two-segment set stretches
// to its corner and an inward square is joined and trimmed at its corners,
// as the double ones do.
template <class T>
void ExpectFloatLikeDouble() {
  using V = Vec3<T>;
  const T tol = std::is_same_v<T, float> ? T(1e-5) : T(1e-9);
  {
    NewPntCnt cnt;
    LineSegment<T> a(V(0, 0, 0), V(1, 0, 0)), b(V(1, 0, 0), V(1, 1, 0));
    OLoops<T> set(cnt, a, b, T(-0.1), T(-0.1), T(1e-6), CSys<T>());
    ASSERT_EQ(set.loops.count, 1);
    const int first = set.loops[0].first;
    const int second = set.data.osegs[first].next;
    ASSERT_GE(second, 0);
    const BaseSegment<T>& l = *set.data.segs.items[set.data.osegs[first].offsetSeg];
    const BaseSegment<T>& k = *set.data.segs.items[set.data.osegs[second].offsetSeg];
    const V corner = l.PC(1).CalcCp();
    EXPECT_NEAR(corner.x, T(1.1), tol);
    EXPECT_NEAR(corner.y, T(-0.1), tol);
    EXPECT_EQ(l.PC(1).pnt, k.PC(0).pnt);
  }
  OLoops<T> set;
  OffsetLoop<T>* loop = set.loops.AddEmptyM(1);
  loop->closed = true;
  const V c[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  int prev = -1;
  for (int j = 0; j < 4; ++j) {
    const int r = prev < 0 ? OSeg<T>::AddFastEmpty(set.data.osegs) : OSeg<T>::AddRightFastEmpty(set.data.osegs, prev);
    if (prev < 0) loop->first = r;
    OSeg<T>& rec = set.data.osegs[r];
    rec.AllocBaseSeg(set.data.segs, new LineSegment<T>(c[j], c[(j + 1) % 4]), e_Fwd, loop->cs);
    rec.AllocOIsoVal(set.data.isos, set.data.segs, T(0.2));
    rec.AllocOffset(set.data.segs, set.data.isos, false, T(1e-6));
    prev = r;
  }
  set.data.osegs[prev].next = loop->first;
  set.data.osegs[loop->first].prev = prev;
  NewPntCnt cnt;
  set.DivideInvOSeg(false, T(1e-6));
  set.ConnectOSeg(cnt, OSegExtend_StretchLine, T(1e-6));
  Points<T> pts;
  Container<Element<T>> out;
  set.ExportCursOut(pts, out, false, true);
  ASSERT_EQ(out.count, 1);
  const auto& curve = static_cast<const NurbsCurve<T>&>(*out.items[0]);
  EXPECT_TRUE(curve.closed);
  ASSERT_EQ(curve.SegCount(), 4);
  const T lo = T(0.2), hi = T(0.8);
  const V corners[] = {{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}};
  for (int k = 0; k < 4; ++k) {
    const BaseSegment<T>& s = *curve.Seg().items[k];
    const V a = s.PC(0).CalcCp();
    const V b = s.PC(s.Count() - 1).CalcCp();
    EXPECT_NEAR(a.x, corners[k].x, tol) << k;
    EXPECT_NEAR(a.y, corners[k].y, tol) << k;
    EXPECT_NEAR(b.x, corners[(k + 1) % 4].x, tol) << k;
    EXPECT_NEAR(b.y, corners[(k + 1) % 4].y, tol) << k;
  }
}

TEST(OLoops, FloatInstancesJoinAndTrimAsTheDoubleOnesDo) {
  ExpectFloatLikeDouble<double>();
  ExpectFloatLikeDouble<float>();
}

TEST(OLoops, EmptySetDoesNothing) {
  Loops set;
  NewPntCnt cnt;
  set.DivideInvOSeg(true, 1e-6);
  set.ConnectOSeg(cnt, OSegExtend_Move, 1e-6);
  Points<double> pts;
  Container<Element<double>> out;
  set.ExportCursOut(pts, out, true, true);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(set.CaclOloopsOSegCount(), 0);
  EXPECT_EQ(cnt.count, 0);
}

}  // namespace

namespace {

// Edge loops of curves in the XY plane, each branch offset by its values.
struct EdgeLoops {
  Nurbs<double> obj;
  Points<double>& pts = obj.points;
  Container<Element<double>>& elems = obj.elements;
  std::unique_ptr<::Loops<double>> loops;
  DynamicArray<double> values;
  DynamicArray<Interval> runs;

  void Poly(std::initializer_list<V3> corners, bool closed) {
    DynamicArray<int> idx;
    for (const V3& c : corners) idx.Add(pts.AddNewPoint(c, 8), 8);
    auto* c = new NurbsCurve<double>(pts, idx, closed);
    c->elemI = elems.count;
    elems.items = MoveItemToCont(elems.items, elems.count, elems.capacity, static_cast<Element<double>*>(c), 4);
  }
  void Build(e_LoopsMode mode, double value) {
    obj.AllocPntTopo();
    loops = std::make_unique<::Loops<double>>(elems, mode, CSys<double>());
    for (int b = 0; b < loops->branches.count; ++b) {
      runs.Add(Interval(values.count, loops->branches[b].pointCount), 8);
      for (int k = 0; k < loops->branches[b].pointCount; ++k) values.Add(value, 8);
    }
  }
  ArrIntrArr<double> Values() const { return {values, runs}; }
};

TEST(OLoops, InwardSquareFromEdgeLoops) {
  EdgeLoops e;
  e.Poly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
  e.Build(LoopsMode_Remove, -0.2);
  ASSERT_EQ(e.loops->islandList.count, 1);
  ASSERT_EQ(e.loops->holeList.count, 1);
  Loops set;
  set.AllocFromLoops(*e.loops, e.Values(), SideOption(0), false, 1e-6, CSys<double>());
  ASSERT_EQ(set.loops.count, 2);  // the hole's offset is 0: its records keep their base
  NewPntCnt cnt;
  set.DivideInvOSeg(false, 1e-6);
  set.ConnectOSeg(cnt, OSegExtend_StretchLine, 1e-6);
  Container<Element<double>> out;
  set.ExportCursOut(e.pts, out, false, true);
  ASSERT_EQ(out.count, 1);
  const auto& c = static_cast<const NurbsCurve<double>&>(*out.items[0]);
  EXPECT_TRUE(c.closed);
  ASSERT_EQ(c.SegCount(), 4);
  std::vector<V3> got;
  for (int k = 0; k < 4; ++k) got.push_back(Pos(c.Seg().items[k]->PC(0)));
  const V3 corners[] = {{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.8, 0.8, 0}, {0.2, 0.8, 0}};
  for (const V3& want : corners) {
    bool found = false;
    for (const V3& g : got) found = found || (std::abs(g.x - want.x) < 1e-9 && std::abs(g.y - want.y) < 1e-9);
    EXPECT_TRUE(found) << want.x << " " << want.y;
  }
}

TEST(OLoops, OpenEdgeLoopOffsetsOnBothSides) {
  EdgeLoops e;
  e.Poly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false);
  e.Build(LoopsMode_Open, 0.3);
  ASSERT_EQ(e.loops->openList.count, 1);
  struct Case {
    int side;
    std::vector<double> ys;
  } cases[] = {{0, {0.3}}, {1, {0.3, -0.3}}};
  for (const Case& c : cases) {
    Loops set;
    set.AllocFromLoops(*e.loops, e.Values(), SideOption(c.side), false, 1e-6, CSys<double>());
    ASSERT_EQ(set.loops.count, static_cast<int>(c.ys.size()));
    for (int l = 0; l < set.loops.count; ++l) {
      EXPECT_FALSE(set.loops[l].closed);
      const std::vector<int> recs = Chain(set, l);
      EXPECT_EQ(recs.size(), 2u);  // the outward half only
      for (int r : recs) EXPECT_NEAR(Pos(OffsetOf(set, r).PC(0)).y, c.ys[l], 1e-12);
    }
  }
}

}  // namespace
