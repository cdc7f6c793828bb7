/*
 * Exercises Points through GoogleTest, each test building its own small container by hand and
 * comparing the results with exact indices, runs and positions. The in-memory tests go from adding
 * points through references, remapping, UV runs and topology to merging and the box and frame
 * code, and later steps in a test often build on the state left by earlier ones. The record tests
 * write a sample, compare it byte by byte with a hand-built record, read it back, and feed in
 * broken records. The last test checks MergeArr against a plain loop over the pairs of the list.
 */
#include "geometry/mesh/Points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/RecordBytes_test.h"

namespace {

using geom_test::Bytes;
using geom_test::Rec;
using V3 = Vec3<double>;
using Pts = Points<double>;

// Points at the given positions.
void Fill(Pts& pts, std::initializer_list<V3> positions) {
  // The 4 is only the growth step. In an empty container the points get indices 0, 1, 2 and so on
  // in the order given, which the tests rely on when they name points by number.
  for (const V3& p : positions) pts.AddNewPoint(p, 4);
}

// With pnt left at -1 the reference has a cached position but no point, the state that
// RefreshNoPnt fills in and RemapP leaves alone.
PntP<double> RefAt(V3 p, int pnt = -1) {
  PntP<double> r;
  r.AllocCpPnt(p, pnt);
  return r;
}

TEST(Points, AddNewPointDefaults) {
  Pts pts;
  EXPECT_EQ(pts.AddNewPoint(V3(1, 2, 3), 8), 0);
  EXPECT_EQ(pts.AddNewPoint(V3(4, 5, 6), 8), 1);
  const Pnt<double>& p = pts.pnt[0];
  EXPECT_EQ(p.pos, V3(1, 2, 3));
  EXPECT_EQ(p.state, 3);
  EXPECT_EQ(p.host, nullptr);
  EXPECT_EQ(p.topo, Interval(-1, 0));
  EXPECT_EQ(p.uv, Interval(-1, 0));
  EXPECT_EQ(p.link, -1);
  // The first add grows the empty array by the step of 8; the second fits into that room, so the
  // capacity is not 9 or 16.
  EXPECT_EQ(pts.pnt.capacity, 8);
}

TEST(Points, AddingWholeRecordsAndLists) {
  Pts src;
  Fill(src, {V3(1, 0, 0), V3(2, 0, 0)});
  src.pnt[1].state = 1;
  src.pnt[1].link = 7;
  src.pnt[1].uv = Interval(0, 1);
  Pts dst;
  // AddPoint keeps state and link as they are (link stays 7), while AddPntsAsNew below resets both
  // on its copies.
  EXPECT_EQ(dst.AddPoint(src.pnt[1], 2), 0);
  EXPECT_EQ(dst.pnt[0].link, 7);
  dst.AddPntsAsNew(src);
  ASSERT_EQ(dst.pnt.count, 3);
  EXPECT_EQ(dst.pnt[2].state, 3);
  EXPECT_EQ(dst.pnt[2].link, -1);
  EXPECT_EQ(dst.pnt[2].uv, Interval(0, 1));  // kept as in the source
  VectorArray<V3, double> list;
  list.Add(V3(5, 5, 5), 2);
  list.Add(V3(6, 6, 6), 2);
  dst.AddPntPos(list);
  EXPECT_EQ(dst.pnt[4].pos, V3(6, 6, 6));
  // The five points fill a capacity of 5 here, so 10 more gives 15; the UV array had no room yet
  // and gets 3. Counts must not move.
  dst.EnlargeMem(10, 3);
  EXPECT_EQ(dst.pnt.capacity, 15);
  EXPECT_EQ(dst.uv.capacity, 3);
  EXPECT_EQ(dst.pnt.count, 5);
}

TEST(Points, AddingPositionsInAGivenOrder) {
  Pts pts;
  pts.AddNewPoint(V3(0, 0, 0), 1);
  pts.pnt[0].state = 0;
  VectorArray<V3, double> list;
  for (const V3& p : {V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)}) list.Add(p, 3);
  DynamicArray<int> order;
  // The list has positions 0 to 2, so 7 and -1 are skipped. Entry 2 comes twice and gives two
  // separate points, because positions are not compared when adding.
  for (int i : {2, 0, 7, -1, 2}) order.Add(i, 5);
  pts.AddPntPos(list, order);
  ASSERT_EQ(pts.pnt.count, 4);  // the two entries naming no position add nothing
  EXPECT_EQ(pts.pnt[1].pos, V3(3, 0, 0));
  EXPECT_EQ(pts.pnt[2].pos, V3(1, 0, 0));
  EXPECT_EQ(pts.pnt[3].pos, V3(3, 0, 0));
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(pts.pnt[i].state, PntStateNew);
    EXPECT_EQ(pts.pnt[i].link, -1);
  }
  EXPECT_EQ(pts.pnt[0].state, 0);

  // An input point keeps its source; Mul (AritmeticMul) scales every axis.
  EXPECT_EQ(pts.AddElemPoint(V3(1, 2, 3), 42, 1), 4);
  EXPECT_EQ(pts.pnt[4].state, PntStateInput);
  EXPECT_EQ(pts.pnt[4].link, 42);
  EXPECT_EQ(pts.pnt[4].uv, Interval());
  // Component by component: 1 * 2, 2 * -1 and 3 * 0.5. The values are exact in binary, so
  // comparing with equality is sound.
  pts.AritmeticMul(V3(2, -1, 0.5));
  EXPECT_EQ(pts.pnt[4].pos, V3(2, -2, 1.5));
}

TEST(Points, RefreshNoPntGivesReferencesTheirPoints) {
  Pts pts;
  PntP<double> one = RefAt(V3(1, 1, 1));
  pts.RefreshNoPnt(one, 4);
  EXPECT_EQ(one.pnt, 0);
  pts.RefreshNoPnt(one, 4);  // has a point now: nothing
  EXPECT_EQ(pts.pnt.count, 1);

  // A periodic quadratic: the last two references repeat the first two.
  ObjectArray<PntPw<double>> refs;
  for (int i = 0; i < 5; ++i) refs.AddEmptyM(5)->AllocCp(V3(i, 0, 0));
  refs[1].pnt = 0;  // already has one
  // With 5 references and a wrap of 2, the first three are handled first: reference 0 gets new
  // point 1, reference 1 keeps point 0, reference 2 gets new point 2. Then 3 mod 3 = 0 takes point
  // 1 and 4 mod 3 = 1 takes point 0.
  pts.RefreshNoPnt(refs, 2);
  EXPECT_EQ(pts.pnt.count, 1 + 2);
  const int want[] = {1, 0, 2, 1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(refs[i].pnt, want[i]) << i;
  EXPECT_EQ(pts.pnt[2].pos, V3(2, 0, 0));
}

TEST(Points, RefreshNoPntOnANetCopiesTheClosingRowsAndColumns) {
  ObjectGrid<PntP<double>> net;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 3, 3);
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 3; ++v) net(u, v).AllocCp(V3(u, v, 0));
  // An index that names no point, to show that the closing corner is replaced and its old index is
  // not followed.
  net(2, 2).pnt = 99;
  Pts pts;
  // One closing row and one closing column leave an inner 2 x 2 block, hence four new points; the
  // other five references become copies.
  pts.RefreshNoPnt(net, 1, 1);
  EXPECT_EQ(pts.pnt.count, 4);
  EXPECT_EQ(net(0, 2).pnt, net(0, 0).pnt);
  EXPECT_EQ(net(0, 2).cp, net(0, 0).cp);  // whole references
  EXPECT_EQ(net(2, 1).pnt, net(0, 1).pnt);
  EXPECT_EQ(net(2, 2).pnt, net(0, 0).pnt);  // overwritten, point or not
}

TEST(Points, RemapCopiesEachSourcePointOnce) {
  Pts src;
  Fill(src, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});
  DynamicArray<int> table;
  table.ReAlloc(3);
  // Each slot has to be -1 before the first remap, since another value is taken as the index of a
  // copy that already exists in the destination.
  for (int& t : table) t = -1;
  Pts dst;
  // A point already in the destination shifts the indices, so a source index left unmapped by
  // mistake would show up.
  Fill(dst, {V3(9, 9, 9)});
  ObjectArray<PntP<double>> refs;
  *refs.AddEmptyM(4) = RefAt(V3(2, 0, 0), 2);
  *refs.AddEmptyM(4) = RefAt(V3(2, 0, 0), 2);
  *refs.AddEmptyM(4) = RefAt(V3(7, 7, 7), -1);
  refs[0].state = 0;
  refs[2].state = 3;
  // The first reference finds slot 2 at -1, copies source point 2 to index 1 and notes that in the
  // table. The second reads the 1 from the slot, so two references add one point.
  dst.RemapP(refs, table, src);
  EXPECT_EQ(dst.pnt.count, 2);
  EXPECT_EQ(refs[0].pnt, 1);
  EXPECT_EQ(refs[1].pnt, 1);
  EXPECT_EQ(refs[0].state, -1);
  EXPECT_EQ(table[2], 1);
  EXPECT_EQ(refs[2].pnt, -1);  // no point: untouched, state included
  EXPECT_EQ(refs[2].state, 3);

  int index = 0;
  // The table carries over from the call above: slot 0 is still -1, so source point 0 is copied
  // now and lands at index 2.
  dst.RemapPntLegacy(index, table, src, 1);
  EXPECT_EQ(index, 2);
  int none = -1;
  dst.RemapPntLegacy(none, table, src, 1);
  EXPECT_EQ(none, -1);
  EXPECT_EQ(dst.pnt.count, 3);
}

TEST(Points, UvEntries) {
  Pts pts;
  Fill(pts, {V3(0, 0, 0)});
  Interval run;
  pts.AddUvToUvIntr(run, Vec2<double>(0.1, 0.2), 5, 2);
  EXPECT_EQ(run, Interval(0, 1));
  pts.AddUvToUvIntr(run, Vec2<double>(0.3, 0.4), 5, 2);  // same set: in place
  EXPECT_EQ(run, Interval(0, 1));
  EXPECT_EQ(pts.uv.count, 1);
  // Set 6 is not in the run, so entry 0 is copied to 1 and the new entry goes to 2, leaving entry
  // 0 unused. The step of 0 must still leave room for both.
  pts.AddUvToUvIntr(run, Vec2<double>(0.5, 0.6), 6, 0);
  EXPECT_EQ(run, Interval(1, 2));  // copied to the end with the new entry
  EXPECT_EQ(pts.uv.count, 3);
  pts.AddUvToUvIntr(run, Vec2<double>(0.7, 0.8), 7, 2);
  EXPECT_EQ(run, Interval(3, 3));
  // A copy of the interval, not a link to it: the removal below shortens the local run to two
  // entries, while the point's run still covers entries 3 to 5.
  pts.pnt[0].uv = run;

  pts.RemoveUvFromUvIntr(run, 5);  // the first of three
  EXPECT_EQ(run, Interval(3, 2));
  EXPECT_EQ(pts.uv[3].map, 7);
  EXPECT_EQ(pts.uv[4].map, 6);
  pts.RemoveUvFromUvIntr(run, 42);
  EXPECT_EQ(run, Interval(3, 2));

  PntP<double> r = RefAt(V3(0, 0, 0), 0);
  // Entries 3 and 4 now hold sets 7 and 6, so the lookup depends on the removed entry of set 5
  // still standing in slot 5, within the point's longer run. Code that clears removed entries
  // would break this.
  EXPECT_EQ(pts.FindP_Pnt_Uv(r, 5).uv, Vec2<double>(0.3, 0.4));  // from the point's run
  r.uv = Interval(4, 1);
  EXPECT_EQ(pts.FindP_Pnt_Uv(r, 6).uv, Vec2<double>(0.5, 0.6));  // the reference's own first
  const PntUv<double> none = pts.FindP_Pnt_Uv(RefAt(V3(0, 0, 0)), 5);
  EXPECT_EQ(none.map, -1);
  EXPECT_EQ(none.uv, Vec2<double>(0, 0));

  // A stored run whose end does not fit an int is cut to the entries there
  // are, not wrapped round.
  r.uv = Interval(4, 0x7fffffff);
  EXPECT_EQ(pts.FindP_Pnt_Uv(r, 6).uv, Vec2<double>(0.5, 0.6));
  // The container has point 0 alone, so a run starting at 1 covers no point; its end, 1 +
  // 0x7fffffff, must not wrap to a negative number either.
  pts.AritmeticMul(V3(1, 1, 1), Interval(1, 0x7fffffff));
}

TEST(Points, TopologyQueries) {
  Pts pts;
  Fill(pts, {V3(0, 0, 0), V3(1, 0, 0)});
  PntTopo a;
  a.elem = 2;
  a.ih = 0;
  a.edg = 1;
  a.pnt = 3;
  // The two entries differ in elem alone, so finding b at index 1 shows that the element takes
  // part in the comparison.
  PntTopo b = a;
  b.elem = 5;
  pts.topo.Add(a, 2);
  pts.topo.Add(b, 2);
  pts.pnt[0].topo = Interval(0, 2);
  EXPECT_EQ(pts.FindPntPtI(0, b), 1);
  b.pnt = 0;
  EXPECT_EQ(pts.FindPntPtI(0, b), -1);
  // Point 1 still has the default run {-1, 0}; its count of 0 must end the search before the start
  // of -1 is used as an index.
  EXPECT_EQ(pts.FindPntPtI(1, a), -1);  // no entries
  EXPECT_TRUE(pts.IsPntElemIncid(0, 5));
  EXPECT_FALSE(pts.IsPntElemIncid(1, 5));
  EXPECT_TRUE(pts.IsPntElemIhEdgIncid(0, 2, 0, 1));
  EXPECT_FALSE(pts.IsPntElemIhEdgIncid(0, 2, 1, 1));
}

TEST(Points, PositionsAndMerging) {
  Pts pts;
  Fill(pts, {V3(0, 0, 0), V3(0.5, 0, 0), V3(1, 0, 0), V3(0, 0, 0)});
  EXPECT_EQ(pts.FindPntPos(V3(0.99, 0, 0), 0.02), 2);
  EXPECT_EQ(pts.FindPntPos(V3(0.98, 0, 0), 0.02), -1);  // exactly tol is no match

  DynamicArray<int> refs;
  refs.Add(0, 1);
  DynamicArray<int> list;
  for (int i : {3, 0, 2}) list.Add(i, 4);
  // Entry 3 lies exactly on point 0 and becomes 0, entry 0 is already that point, and point 2 is 1
  // away and stays.
  EXPECT_TRUE(pts.Merge(refs, list, 1e-9));
  EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{0, 0, 2}));
  EXPECT_FALSE(pts.Merge(refs, list, 1e-9));  // the same index is no change
  EXPECT_FALSE(pts.Merge(DynamicArray<int>(), list, 1));
  EXPECT_FALSE(pts.Merge(refs, list, 1.0));  // point 2 lies 1 away: exactly tol is no match

  DynamicGrid<int> grid;
  AllocGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, 1, 1);
  grid(0, 0) = 1;
  // Point 1 at x = 0.5 is 0.5 from both point 0 and point 2, within 0.6, so the whole list turns
  // into 1.
  EXPECT_TRUE(pts.Merge(grid, list, 0.6));
  EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 1, 1}));

  DynamicArray<int> pairs;
  for (int i : {3, 1, 0, 2}) pairs.Add(i, 4);
  // Points 3 and 0 coincide. The entry earlier in the list wins, not the smaller index, so the
  // later 0 becomes 3.
  EXPECT_TRUE(pts.MergeArr(pairs, 0.1));
  EXPECT_EQ(std::vector<int>(pairs.begin(), pairs.end()), (std::vector<int>{3, 1, 3, 2}));

  pts.AritmeticMul(V3(2, 3, 4), Interval(1, 2));
  EXPECT_EQ(pts.pnt[1].pos, V3(1, 0, 0));
  EXPECT_EQ(pts.pnt[2].pos, V3(2, 0, 0));
  pts.AritmeticSub(V3(1, 1, 1));
  EXPECT_EQ(pts.pnt[0].pos, V3(-1, -1, -1));
  EXPECT_EQ(pts.pnt[2].pos, V3(1, -1, -1));
  pts.AritmeticMul(V3(-1, 1, 1), Interval(3, 9));  // cut to the points there are
  EXPECT_EQ(pts.pnt[3].pos, V3(1, -1, -1));
}

TEST(Points, FrameCodeReachesThePoints) {
  Pts pts;
  Fill(pts, {V3(1, 2, 3), V3(4, 5, 6)});
  CSys<double> cs;
  cs.origin = V3(1, 1, 1);
  Pts local;
  // The destination is sized and filled through the PointCount, PointPosition and PointsReAlloc
  // hooks, so its points carry the defaults of a new point. With the origin at (1, 1, 1), (4, 5,
  // 6) becomes (3, 4, 5).
  cs.CalcPntsWorldToCs(local, pts);
  ASSERT_EQ(local.pnt.count, 2);
  EXPECT_EQ(local.pnt[1].pos, V3(3, 4, 5));
  EXPECT_EQ(local.pnt[1].state, 3);
  cs.MirrorPnts(pts, V3(0, 0, 0), V3(0, 1, 0));  // across the plane x = 0
  EXPECT_EQ(pts.pnt[0].pos, V3(-1, 2, 3));
  EXPECT_EQ(pts.pnt[0].state, 2);
}

TEST(Points, BoxOverReferencedPoints) {
  Pts pts;
  Fill(pts, {V3(0, 0, 0), V3(5, 1, 2), V3(-1, 3, 0)});
  ObjectArray<PntPw<double>> refs;
  refs.AddEmptyM(2)->pnt = 1;
  refs.AddEmptyM(2)->pnt = 2;
  BBox<double> box;
  // Point 0 is not referenced and must not count: with it the least y would be 0 instead of 1.
  box.Set(pts, refs);
  EXPECT_EQ(box.min, V3(-1, 1, 0));
  EXPECT_EQ(box.max, V3(5, 3, 2));
}

// ------------------------------------------------------------------ record

template <class T>
void FillSample(Points<T>& pts) {
  // The coordinates and UV values are exact in float as well as double, so both instantiations can
  // be compared without a tolerance.
  pts.AddNewPoint(Vec3<T>(1, 2, 3), 2);
  pts.AddNewPoint(Vec3<T>(-4, 5.5, 0), 2);
  Interval run;
  pts.AddUvToUvIntr(run, Vec2<T>(0.25, 0.75), 3, 1);
  pts.pnt[1].uv = run;
  pts.pnt[1].state = 1;  // not stored
  pts.pnt[1].link = 8;   // not stored
}

TEST(PointsRecord, DoubleBytes) {
  Pts pts;
  FillSample(pts);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(pts.Export(w));
  Rec want;
  // Point 0 has no UV and stores the empty run -1, 0; point 1 stores 0, 1. Its state 1 and link 8
  // must leave no trace in the bytes.
  want.I(2).D(1).D(2).D(3).I(-1).I(0).D(-4).D(5.5).D(0).I(0).I(1);
  want.I(1).D(0.25).D(0.75).I(3);
  EXPECT_EQ(Bytes(m), want.bytes);
  EXPECT_EQ(want.bytes.size(), 4u + 2 * 32 + 4 + 20);
}

TEST(PointsRecord, FloatBytes) {
  Points<float> pts;
  FillSample(pts);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(pts.Export(w));
  Rec want;
  want.I(2).F(1).F(2).F(3).I(-1).I(0).F(-4).F(5.5f).F(0).I(0).I(1);
  want.I(1).F(0.25f).F(0.75f).I(3);
  EXPECT_EQ(Bytes(m), want.bytes);
  EXPECT_EQ(want.bytes.size(), 4u + 2 * 20 + 4 + 12);
}

template <class T>
void ExpectRoundTrip() {
  Points<T> pts;
  FillSample(pts);
  MemBlock m;
  m.SetBlockSize(5);  // fields cross block boundaries
  MemBlockW w(m);
  ASSERT_TRUE(pts.Export(w));
  MemBlockR r(m);
  Points<T> back;
  ASSERT_TRUE(back.Import(r, 2020.0));
  ASSERT_EQ(back.pnt.count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(back.pnt[i].pos, pts.pnt[i].pos);
    EXPECT_EQ(back.pnt[i].uv, pts.pnt[i].uv);
    EXPECT_EQ(back.pnt[i].state, 3);
    EXPECT_EQ(back.pnt[i].link, -1);
    EXPECT_EQ(back.pnt[i].topo, Interval(-1, 0));
  }
  ASSERT_EQ(back.uv.count, 1);
  EXPECT_EQ(back.uv.capacity, 1);
  EXPECT_EQ(back.uv[0].map, 3);
  EXPECT_EQ(back.uv[0].uv, Vec2<T>(0.25, 0.75));
  // Writing the read container again must give the same bytes, which also covers the order of the
  // fields and the counts.
  MemBlock again;
  MemBlockW w2(again);
  back.Export(w2);
  EXPECT_EQ(Bytes(again), Bytes(m));
}

TEST(PointsRecord, RoundTrip) {
  ExpectRoundTrip<double>();
  ExpectRoundTrip<float>();
}

TEST(PointsRecord, NoUvEntries) {
  MemBlock m;
  Rec().I(1).D(1).D(1).D(1).I(-1).I(0).I(0).Fill(m);
  MemBlockR r(m);
  Pts pts;
  ASSERT_TRUE(pts.Import(r, 0));
  EXPECT_EQ(pts.uv.count, 0);
  EXPECT_EQ(pts.uv.capacity, 0);
}

TEST(PointsRecord, RefusedRecordsKeepWhatWasRead) {
  struct Case {
    const char* what;
    Rec rec;
    int pointsKept;
  };
  // pointsKept tells how far reading got. A bad point count stops before the first point: two
  // points need 64 bytes where 36 are left. Faults in the UV part come after the points, so a
  // point already read stays. In the interval cases, 0, 2 runs past the single entry and -1, 1
  // starts before it.
  const Case cases[] = {
      {"empty stream", Rec(), 0},
      {"negative point count", Rec().I(-1), 0},
      {"point count beyond the bytes left", Rec().I(2).D(1).D(1).D(1).I(-1).I(0).I(0), 0},
      // Refused before anything is sized for it.
      {"2^31 - 1 points in 12 bytes", Rec().I(0x7FFFFFFF).I(0).I(0), 0},
      {"cut before the UV count", Rec().I(1).D(1).D(1).D(1).I(-1).I(0), 1},
      {"negative UV count", Rec().I(1).D(1).D(1).D(1).I(-1).I(0).I(-3), 1},
      {"UV count beyond the bytes left", Rec().I(0).I(2).D(0).D(0).I(1), 0},
      {"UV interval past the entries", Rec().I(1).D(1).D(1).D(1).I(0).I(2).I(1).D(0).D(0).I(1), 1},
      {"UV interval before the entries", Rec().I(1).D(1).D(1).D(1).I(-1).I(1).I(1).D(0).D(0).I(1), 1},
      {"negative UV interval count", Rec().I(1).D(1).D(1).D(1).I(0).I(-1).I(1).D(0).D(0).I(1), 1},
      {"UV interval without entries", Rec().I(1).D(1).D(1).D(1).I(0).I(1).I(0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBlock m;
    c.rec.Fill(m);
    MemBlockR r(m);
    // A new container for each case, because Import expects an empty one and a refused record
    // leaves its points behind.
    Pts pts;
    EXPECT_FALSE(pts.Import(r, 0));
    EXPECT_EQ(pts.pnt.count, c.pointsKept);
  }
  // An empty run is valid wherever it starts.
  MemBlock m;
  Rec().I(1).D(1).D(1).D(1).I(7).I(0).I(0).Fill(m);
  MemBlockR r(m);
  Pts pts;
  EXPECT_TRUE(pts.Import(r, 0));
}

// The merge over every pair j < k, as the list order decides it: entry k
// takes entry j's point when they differ and lie within tol.
std::vector<int> MergeAllPairs(const Pts& pts, std::vector<int> list, double tol) {
  // Entry j is read after earlier passes may have changed it, so closeness does not spread along a
  // chain. With tol 0.3, points at 0, 0.2, 0.4 in that order merge the second into the first and
  // leave the third; in the order 0.2, 0, 0.4 both later ones become the first.
  for (std::size_t j = 0; j < list.size(); ++j)
    for (std::size_t k = j + 1; k < list.size(); ++k)
      if (list[j] != list[k] && pts.Within(list[j], list[k], tol)) list[k] = list[j];
  return list;
}

// The sweep finds the near entries and merges them as the pass over every
// pair does: point sets with clusters, chains of points each within tol of
// the next, repeated indices and points off every number, in shuffled
// orders, along each axis.
TEST(Points, MergeArrAgreesWithThePassOverEveryPair) {
  // A fixed seed makes a failing round repeat exactly. The generator relies on unsigned wraparound
  // and drops the low 8 bits, which repeat with short periods in a generator of this kind.
  std::uint32_t seed = 7;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  // 0.05 joins steps of 0.04 and neighbouring bands (0.08 to 0.1), which makes chains; 0.3 reaches
  // across several bands; 1e-9 joins just points that practically coincide.
  for (const double tol : {0.05, 0.3, 1e-9}) {
    for (int axis = 0; axis < 3; ++axis) {
      for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << tol << " " << axis << " " << round);
        std::vector<V3> at;
        for (int i = 0; i < 40; ++i) {
          V3 p(0, 0, 0);
          // Clusters along the axis: many points share a coordinate band.
          p[axis] = (next() % 8) * 0.1 + (next() % 3) * 0.04;
          p[(axis + 1) % 3] = (next() % 2) * 0.02;
          at.push_back(p);
        }
        // Comparisons with NaN are false, so this point is within tol of nothing, itself included,
        // and must stay unmerged. It also has to leave the sort intact, as a plain less-than gives
        // no consistent order with NaN among the keys.
        at.push_back(V3(NAN, 0, 0));
        Pts pts;
        for (const V3& p : at) pts.AddNewPoint(p, 64);
        std::vector<int> list;
        // Sixty draws from 41 points guarantee repeated indices, and the NaN point can be drawn
        // too.
        for (int i = 0; i < 60; ++i) list.push_back(static_cast<int>(next() % at.size()));
        DynamicArray<int> merged;
        for (int i : list) merged.Add(i, 64);
        const std::vector<int> want = MergeAllPairs(pts, list, tol);
        EXPECT_EQ(pts.MergeArr(merged, tol), want != list);
        EXPECT_EQ(std::vector<int>(merged.begin(), merged.end()), want);
      }
    }
  }
  // No tolerance, no merge.
  Pts pts;
  Fill(pts, {V3(0, 0, 0), V3(0, 0, 0)});
  DynamicArray<int> two;
  two.Add(0, 2);
  two.Add(1, 2);
  // The two points coincide, yet a difference of 0 is not strictly less than 0, so even equal
  // positions stay apart.
  EXPECT_FALSE(pts.MergeArr(two, 0.0));
  EXPECT_FALSE(pts.MergeArr(two, -1.0));
}

}  // namespace
