/*
 * Tests the selection cells by filling their arrays directly, running one operation and checking
 * counts, runs and stored bytes. Record exports a cell to bytes and Read imports bytes into a
 * cell; together they give round trips and let damaged records be tried. Expected records are
 * spelled out value by value with Rec, so a change of the stored layout shows up as a byte
 * difference.
 */
#include "geometry/nurbs/NurbsSelections.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/values/EnumCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/RecordBytes_test.h"

namespace {

using geom_test::Bytes;
using geom_test::Rec;

// A failed export is reported without leaving the function, since the fatal ASSERT macros cannot
// be used where a value is returned.
std::vector<std::uint8_t> Record(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(c.Export(w));
  return Bytes(m);
}

// Hands back the result of Import unchecked, so that tests can also expect a refusal.
bool Read(Cell& c, const std::vector<std::uint8_t>& bytes) {
  MemBlock m;
  m.SetData(bytes.data(), bytes.size());
  MemBlockR r(m);
  return c.Import(r, 2020.0);
}

TEST(EtpParamSel, AllocEtpNumbersOneItemPerInterval) {
  DynamicArray<SurfEdgTopo> edges;
  for (int i = 0; i < 3; ++i) edges.Add(SurfEdgTopo{i, 0, i, -1}, 3);
  DynamicArray<Interval> runs;
  // The middle run is empty and still has to get its item, or later items would no longer name the
  // edge of the same number.
  const Interval i0(0, 2), i1(2, 0), i2(2, 1);
  for (const Interval& r : {i0, i1, i2}) runs.Add(r, 3);
  DynamicArray<double> params;
  for (double p : {0.25, 0.5, 0.75}) params.Add(p, 3);
  EtpParamSel<double> sel;
  sel.items.Add(IntrEtpI{9, 9, Interval(9, 9)}, 1);  // replaced
  sel.AllocEtp(edges, runs, params);
  ASSERT_EQ(sel.items.count, 3);
  const Interval want[] = {i0, i1, i2};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(sel.items[j].edge, j);
    EXPECT_EQ(sel.items[j].reserved, -1);
    EXPECT_EQ(sel.items[j].intr, want[j]);
  }
  EXPECT_EQ(sel.edges.count, 3);
  EXPECT_EQ(sel.params.count, 3);
}

TEST(EtpParamSel, AddEtpAppendsTheEdgeAndItsRun) {
  EtpParamSel<double> src;
  for (int i = 0; i < 3; ++i) src.edges.Add(SurfEdgTopo{i, 0, i, -1}, 3);
  for (double p : {1.0, 2.0, 3.0}) src.params.Add(p, 3);
  src.items.Add(IntrEtpI{0, -1, Interval(0, 2)}, 3);
  src.items.Add(IntrEtpI{1, -1, Interval(2, 0)}, 3);
  src.items.Add(IntrEtpI{2, -1, Interval(1, 7)}, 3);  // leaves the parameters
  EtpParamSel<double> dst;
  // A parameter already present shifts what is appended: the source run (0, 2) must become (1, 2).
  dst.params.Add(9.0, 1);
  EXPECT_EQ(dst.AddEtp(src, 0), 0);
  ASSERT_EQ(dst.params.count, 3);
  EXPECT_EQ(dst.params[1], 1.0);
  EXPECT_EQ(dst.items[0].intr, Interval(1, 2));
  // An empty run brings nothing, so its item points at the end of the three parameters held.
  EXPECT_EQ(dst.AddEtp(src, 1), 1);
  EXPECT_EQ(dst.items[1].intr, Interval(3, 0));
  EXPECT_EQ(dst.params.count, 3);
  // The run (1, 7) does not fit into three parameters. The edge is added all the same, with an
  // empty run.
  EXPECT_EQ(dst.AddEtp(src, 2), 2);
  EXPECT_EQ(dst.items[2].intr, Interval(3, 0));
  // A stored run whose end overflows an int brings no parameters either.
  src.items[2].intr = Interval(1724907520, 1072749866);
  // The end would be 2797657386, above the largest 32-bit int of 2147483647. Adding the same
  // source edge again is allowed and yields a new index.
  EXPECT_EQ(dst.AddEtp(src, 2), 3);
  EXPECT_EQ(dst.items[3].intr, Interval(3, 0));
  EXPECT_EQ(dst.AddEtp(src, 3), -1);
  EXPECT_EQ(dst.AddEtp(src, -1), -1);
  // Four successful calls, four edges: the two refused ones appended nothing.
  EXPECT_EQ(dst.edges.count, 4);
}

TEST(EtpParamSel, RecordInBothPrecisions) {
  EtpParamSel<double> d;
  d.edges.Add(SurfEdgTopo{1, 2, 3, 0}, 1);
  d.items.Add(IntrEtpI{0, -1, Interval(0, 1)}, 1);
  d.params.Add(0.5, 1);
  Rec want;
  // In order: one edge with its four ints, one item (edge, reserved, first, count), one parameter.
  // That makes 4 + 16 + 4 + 16 + 4 + 8 = 52 bytes.
  want.I(1).I(1).I(2).I(3).I(0).I(1).I(0).I(-1).I(0).I(1).I(1).D(0.5);
  EXPECT_EQ(Record(d), want.bytes);
  EtpParamSel<double> back;
  ASSERT_TRUE(Read(back, want.bytes));
  // Exporting the copy again compares every stored field at once.
  EXPECT_EQ(Record(back), want.bytes);

  EtpParamSel<float> f;
  f.params.Add(0.5f, 1);
  Rec wantF;
  // Empty arrays still write their count of 0.
  wantF.I(0).I(0).I(1).F(0.5f);
  EXPECT_EQ(Record(f), wantF.bytes);

  // Counts the stream cannot hold, a negative count, a cut record.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"edge count past the end", Rec().I(5).I(0).I(0).I(0).bytes},
      {"negative item count", Rec().I(0).I(-1).bytes},
      {"parameters missing", Rec().I(0).I(0).bytes},
      {"empty", {}},
  };
  // The first case announces 5 edges, 80 bytes, with only 12 bytes left. The third ends where the
  // parameter count should begin.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EtpParamSel<double> s;
    EXPECT_FALSE(Read(s, c.bytes));
  }
}

TEST(RoadEtpParamSel, IsNeverStored) {
  RoadEtpParamSel<double> road;
  road.sel.edges.Add(SurfEdgTopo{1, 0, 0, -1}, 1);
  EXPECT_TRUE(Record(road).empty());
  RoadEtpParamSel<double> back;
  // An empty stream is accepted because this cell reads nothing, whereas an EtpParamSel refuses
  // it. Copy, in contrast, does carry the selection over.
  EXPECT_TRUE(Read(back, {}));
  EXPECT_EQ(back.sel.edges.count, 0);
  back.Copy(road);
  EXPECT_EQ(back.sel.edges.count, 1);
}

PtParam<double> P(int e, int l, int p) {
  PtParam<double> r;
  r.element = e;
  r.island = l;
  r.point = p;
  return r;
}

TEST(Pt0ParamSel, GroupsOfElementAndLoop) {
  Pt0ParamSel<double> sel;
  // Sorted records forming the groups (2, 0) with two records, (2, 1) and (3, 0). The last step
  // shows that a rising element starts a group even as the loop index falls.
  for (const PtParam<double>& r : {P(2, 0, 5), P(2, 0, 7), P(2, 1, 0), P(3, 0, 1)}) sel.list.Add(r, 4);
  EXPECT_EQ(sel.CalcElemIhCnt(), 3);
  Interval out;
  ASSERT_TRUE(sel.CalcElemIhIntr(out, 0));
  EXPECT_EQ(out, Interval(0, 2));
  ASSERT_TRUE(sel.CalcElemIhIntr(out, 2));
  EXPECT_EQ(out, Interval(2, 1));
  ASSERT_TRUE(sel.CalcElemIhIntr(out, 3));
  EXPECT_EQ(out, Interval(3, 1));
  // An odd value in the output shows that a refused index leaves it untouched.
  Interval keep(7, 7);
  EXPECT_FALSE(sel.CalcElemIhIntr(keep, 4));
  EXPECT_FALSE(sel.CalcElemIhIntr(keep, -1));
  EXPECT_EQ(keep, Interval(7, 7));
  EXPECT_EQ(Pt0ParamSel<double>().CalcElemIhCnt(), 0);
}

TEST(Pt0ParamSel, RecordKeepsEveryByteOfEachCorner) {
  Pt0ParamSel<double> sel;
  PtParam<double> r = P(1, 0, 2);
  r.value = 0.125;
  // Bytes outside the named fields must survive the round trip too.
  r.rest[3] = 77;
  sel.list.Add(r, 1);
  const std::vector<std::uint8_t> bytes = Record(sel);
  ASSERT_EQ(bytes.size(), 4u + 40u);
  Pt0ParamSel<double> back;
  ASSERT_TRUE(Read(back, bytes));
  ASSERT_EQ(back.list.count, 1);
  EXPECT_EQ(back.list[0].value, 0.125);
  EXPECT_EQ(back.list[0].rest[3], 77);
  Pt0ParamSel<float> f;
  f.list.Add(PtParam<float>(), 1);
  EXPECT_EQ(Record(f).size(), 4u + 32u);
  Pt0ParamSel<double> cut;
  // One byte short of the 44 is enough for a refusal.
  EXPECT_FALSE(Read(cut, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)));
}

TEST(EtpsCell, EqualityLeavesTheOrientationOut) {
  EtpsCell a, b;
  a.edges.Add(SurfEdgTopo{1, 0, 2, 0}, 1);
  // Differs from the first edge in the orientation alone.
  b.edges.Add(SurfEdgTopo{1, 0, 2, 1}, 1);
  EXPECT_TRUE(a.IsEqual(b));
  b.edges[0].edg = 3;
  EXPECT_FALSE(a.IsEqual(b));
  EtpParamSel<double> other;
  EXPECT_FALSE(a.IsEqual(other));
  b.Reset();
  EXPECT_EQ(b.edges.count, 0);
  EXPECT_FALSE(a.IsEqual(b));
}

TEST(EtpsCell, TakesTheEdgesOfAnEtpsCellMessage) {
  // Processing checks the message's class through the registered base chain, so the registration
  // has to come first.
  CellTableStart();
  RegisterCellsOfGeometry();
  EtpsCell a, msg;
  msg.edges.Add(SurfEdgTopo{4, 0, 1, -1}, 1);
  EtpParamSel<double> notOne;
  notOne.edges.Add(SurfEdgTopo{9, 9, 9, 9}, 1);
  // This message also carries an edge, but it is no EtpsCell and must change nothing.
  a.Processing(notOne);
  EXPECT_EQ(a.edges.count, 0);
  a.Processing(msg);
  ASSERT_EQ(a.edges.count, 1);
  EXPECT_EQ(a.edges[0].elem, 4);
  const std::vector<std::uint8_t> bytes = Record(a);
  // The orientation, -1 here, is stored although IsEqual ignores it.
  EXPECT_EQ(bytes, Rec().I(1).I(4).I(0).I(1).I(-1).bytes);
  std::unique_ptr<Cell> clone(a.Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsEqual(a));
}

TEST(SelectionEnums, ShortStreamsAreRefused) {
  ec_ExplCurTo mode;
  ec_RefMode ref;
  EXPECT_EQ(mode.Int(), -1);
  EXPECT_EQ(mode.Count(), 4);
  EXPECT_EQ(ref.Count(), 2);
  // Three bytes cannot hold the 32-bit value; the four bytes 2, 0, 0, 0 below read as 2, lowest
  // byte first.
  EXPECT_FALSE(Read(mode, {1, 0, 0}));
  EXPECT_FALSE(Read(ref, {1, 0, 0}));
  EXPECT_TRUE(Read(mode, {2, 0, 0, 0}));
  EXPECT_EQ(mode.Int(), 2);
}

}  // namespace
