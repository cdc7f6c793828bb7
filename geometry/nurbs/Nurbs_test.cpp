/*
 * Checks Nurbs through its public calls: the binary record it writes and reads back, its point
 * topology, copying and merging, its boxes and its edge queries. Most record and copy tests start
 * from FillSample and compare whole objects by the bytes that Record returns, so fields without an
 * expectation of their own still count. The edge tests start from SharedDiagonal, which fills an
 * object and then calls AllocPntTopo, because the queries for sharing and incident edges find
 * nothing before that table is built. Elements are handed over as raw pointers through
 * MoveItemToCont and belong to the object from then on.
 */
#include "geometry/nurbs/Nurbs.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/CellRegistry.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using geom_test::Bytes;
using geom_test::Rec;
using V3 = Vec3<double>;
using N = Nurbs<double>;

// Points 0..3 the unit square, 4 an unused point far off; a closed square
// curve over 0..3, a triangle 0 1 2 and two UV set names.
void FillSample(N& n) {
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(5, 5, 5)})
    n.points.AddNewPoint(p, 8);
  // Four indices are enough for four sides: the closed flag joins point 3 back to point 0.
  DynamicArray<int> idx;
  for (int p : {0, 1, 2, 3}) idx.Add(p, 4);
  auto* c = new NurbsCurve<double>(n.points, idx, true);
  c->elemI = 7;  // stale: the reader sets positions
  n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                    static_cast<Element<double>*>(c), 2);
  auto* t = new Triangle<double>(n.points, nullptr, Vec3<int>(0, 1, 2));
  // EdgesBecomeCurvesWithTheElementsSketchColour looks for this 4 on the curves made from the
  // triangle's edges.
  t->sketchColor = 4;
  n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                    static_cast<Element<double>*>(t), 2);
  for (int i = 0; i < n.elements.count; ++i) n.elements.items[i]->RefreshBox();
  for (const char* name : {"Texture", "Decal"})
    n.uvNames.items = MoveItemToCont(n.uvNames.items, n.uvNames.count, n.uvNames.capacity,
                                     new DynamicString<char>(name), 2);
}

// Exports n into a fresh block and returns its bytes. A failed export is reported with EXPECT,
// since gtest's ASSERT macros return without a value and cannot stand in a function that returns
// one.
std::vector<std::uint8_t> Record(const N& n) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(n.Export(w));
  return Bytes(m);
}

TEST(NurbsRecord, EmptyObjectIsTwentyBytesAndReadsBack) {
  N empty;
  const std::vector<std::uint8_t> bytes = Record(empty);
  Rec want;
  // Five 32-bit zeros make the 20 bytes of the test's name.
  want.I(0).I(0).I(0).I(0).I(0);  // points, UV entries, elements, two name lists
  EXPECT_EQ(bytes, want.bytes);
  MemBlock m;
  // The reader gets the bytes built by hand, not the exported ones, so writer and reader are each
  // held to the same layout.
  want.Fill(m);
  MemBlockR r(m);
  N back;
  ASSERT_TRUE(back.Import(r, 2020.0));
  EXPECT_EQ(Record(back), bytes);
}

TEST(NurbsRecord, RoundTripGivesEachElementItsPosition) {
  N n;
  FillSample(n);
  const std::vector<std::uint8_t> bytes = Record(n);
  MemBlock m;
  // Blocks of 7 bytes are no multiple of 4 or 8, so integers and doubles of the record lie across
  // block borders and the reader has to join the pieces.
  m.SetBlockSize(7);
  m.SetData(bytes.data(), bytes.size());
  MemBlockR r(m);
  N back;
  ASSERT_TRUE(back.Import(r, 2020.0));
  ASSERT_EQ(back.elements.count, 2);
  EXPECT_EQ(back.elements.items[0]->Type(), ElemType_Curve);
  EXPECT_EQ(back.elements.items[1]->Type(), ElemType_Triangle);
  // The source curve carried 7 here. The position in the list replaces it, and the byte comparison
  // below still holds, so elemI leaves no trace in the record.
  EXPECT_EQ(back.elements.items[0]->elemI, 0);
  EXPECT_EQ(back.elements.items[1]->elemI, 1);
  // A read element must refer to the points of the object it was read into, not to those of the
  // source.
  EXPECT_EQ(back.elements.items[0]->points, &back.points);
  ASSERT_EQ(back.uvNames.count, 2);
  EXPECT_STREQ(back.uvNames.items[1]->Text(), "Decal");
  EXPECT_EQ(back.surfNames.count, 0);
  EXPECT_EQ(Record(back), bytes);
}

TEST(NurbsRecord, GridSurfacesTravelByTheirTypeCodes) {
  N n;
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
  // Only corner (1, 1) is lifted, to z = 0.25, so the four points are not coplanar and a mix-up of
  // the grid's corners changes the shape.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) idx(i, j) = n.points.AddNewPoint(V3(i, j, 0.25 * i * j), 4);
  auto* ns = new NurbsSurface<double>(n.points);
  ns->AllocGrid(idx);
  n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                    static_cast<Element<double>*>(ns), 1);
  const std::vector<std::uint8_t> bytes = Record(n);
  MemBlock m;
  m.SetData(bytes.data(), bytes.size());
  MemBlockR r(m);
  N back;
  ASSERT_TRUE(back.Import(r, 2020.0));
  ASSERT_EQ(back.elements.count, 1);
  EXPECT_EQ(back.elements.items[0]->Type(), ElemType_NurbsSurface);
  EXPECT_EQ(Record(back), bytes);
  // The round trip above covers the NURBS surface alone; the Bezier surface is checked just
  // through the factory. The caller owns what CreateElemOfType returns.
  for (const int code : {int(ElemType_BezierSurface), int(ElemType_NurbsSurface)}) {
    std::unique_ptr<Element<double>> e(CreateElemOfType<double>(code, n.points));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Type(), code);
  }
}

// Each case damages the sample record at a known offset. Import must return false, and the
// elements read completely before the damage must still be in the object.
TEST(NurbsRecord, RefusedRecordsKeepTheElementsReadBefore) {
  N n;
  FillSample(n);
  std::vector<std::uint8_t> bytes = Record(n);
  // The points record: 4 + 5 * 32 + 4 bytes, then N.
  const size_t atN = 4 + 5 * 32 + 4;
  N one;
  FillSample(one);
  // The triangle is deleted by hand, so the count drops at once to keep the destructor of one from
  // reaching it again.
  delete one.elements.items[1];
  one.elements.count = 1;
  one.uvNames.Reset();
  // The two empty lists are two 4-byte zeros. Without them the size is the offset at which the
  // second element's type code starts in the full record; the different element count changes a
  // value, not the length.
  const size_t afterFirst = Record(one).size() - 8;  // before the two empty name lists
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // The number of elements expected in the object after the failed import.
    int kept;
  };
  // Keeps the record through the first element and puts another type code where the triangle's
  // stood. The 64 zero bytes keep data available after the code, so the refusal is not merely the
  // end of the input.
  auto withCode = [&](std::int32_t code) {
    std::vector<std::uint8_t> b(bytes.begin(), bytes.begin() + static_cast<long>(afterFirst));
    std::uint8_t c[4];
    std::memcpy(c, &code, 4);
    b.insert(b.end(), c, c + 4);
    b.insert(b.end(), 64, 0);
    return b;
  };
  // Overwrites the element count at offset 4 + 160 + 4 = 168 and leaves the rest of the record as
  // it was.
  auto withCount = [&](std::int32_t count) {
    std::vector<std::uint8_t> b(bytes.begin(), bytes.begin() + static_cast<long>(atN));
    std::uint8_t c[4];
    std::memcpy(c, &count, 4);
    b.insert(b.end(), c, c + 4);
    b.insert(b.end(), bytes.begin() + static_cast<long>(atN + 4), bytes.end());
    return b;
  };
  // The first cut leaves 10 bytes of the triangle, its 4-byte code and 6 more, so the curve alone
  // is kept. The cut in the names comes after both elements, so both stay. The huge count keeps
  // none although a valid curve follows it, so it must be refused before any element is read.
  const Case cases[] = {
      {"type code 8 second", withCode(8), 1},
      {"type code 0 second", withCode(0), 1},
      {"cut in the second element",
       std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(afterFirst + 10)), 1},
      {"cut in the names", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 20), 2},
      {"2^31 - 1 elements", withCount(0x7FFFFFFF), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBlock m;
    m.SetData(c.bytes.data(), c.bytes.size());
    MemBlockR r(m);
    N back;
    EXPECT_FALSE(back.Import(r, 2020.0));
    EXPECT_EQ(back.elements.count, c.kept);
  }
}

TEST(NurbsRecord, AnElementNamingAPointPastThePointsIsRefused) {
  N n;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}) n.points.AddNewPoint(p, 3);
  auto* t = new Triangle<double>(n.points, nullptr, Vec3<int>(0, 1, 2));
  n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                    static_cast<Element<double>*>(t), 1);
  std::vector<std::uint8_t> bytes = Record(n);
  // Drop the last point from the record: the triangle's corner 2 dangles.
  N two;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0)}) two.points.AddNewPoint(p, 2);
  std::vector<std::uint8_t> head = Record(two);
  // After the points record of an object without elements come three 4-byte zeros: the element
  // count and the two name lists.
  head.resize(head.size() - 12);  // keep the points record only
  // The offset of the element count in the three-point record, 4 + 96 + 4 = 104. From there on the
  // triangle and the name lists are taken over, so corners 0 and 1 still name points and corner 2
  // does not.
  const size_t points3 = 4 + 3 * 32 + 4;
  head.insert(head.end(), bytes.begin() + static_cast<long>(points3), bytes.end());
  MemBlock m;
  m.SetData(head.data(), head.size());
  MemBlockR r(m);
  N back;
  EXPECT_FALSE(back.Import(r, 2020.0));
  EXPECT_EQ(back.elements.count, 0);
}

TEST(Nurbs, PointTopologyGroupsEachPointsVisits) {
  N n;
  FillSample(n);
  n.AllocPntTopo();
  // The closed square and the triangle visit each corner twice (two edges
  // meet there); point 4 has none.
  const int want[] = {4, 4, 4, 2, 0};
  int total = 0;
  for (int p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    // A point's run is a start and a count into the common table topo, where its visits lie next
    // to each other.
    const Interval run = n.points.pnt[p].topo;
    EXPECT_EQ(run.count, want[p]);
    for (int k = 0; k < run.count; ++k) EXPECT_EQ(n.points.topo[run.start + k].point, p);
    if (run.count > 0) {
      // Within a run the visits follow the order of the elements: the curve's come first, and for
      // points 0 to 2 the triangle's come last. Point 3 lies on the curve alone.
      EXPECT_EQ(n.points.topo[run.start].elem, 0);
      EXPECT_EQ(n.points.topo[run.start + run.count - 1].elem, p < 3 ? 1 : 0);
    }
    total += run.count;
  }
  // The runs add up to 4 + 4 + 4 + 2 = 14, the length of the table, so no entry lies outside them.
  EXPECT_EQ(n.points.topo.count, total);
  EXPECT_TRUE(n.points.IsPntElemIncid(2, 1));
  EXPECT_FALSE(n.points.IsPntElemIncid(3, 1));

  // Points without elements must give an empty table and empty runs.
  N none;
  none.points.AddNewPoint(V3(), 1);
  none.AllocPntTopo();
  EXPECT_EQ(none.points.topo.count, 0);
  EXPECT_EQ(none.points.pnt[0].topo.count, 0);
}

TEST(Nurbs, CopyOwnsItsPointsAndSurvivesTheSource) {
  auto src = std::make_unique<N>();
  FillSample(*src);
  src->AllocPntTopo();
  src->tol = 0.5;
  std::unique_ptr<N> copy(src->Clone());
  // The source goes before the checks, so a pointer still shared with it would now dangle.
  src.reset();
  ASSERT_EQ(copy->elements.count, 2);
  EXPECT_EQ(copy->elements.items[1]->points, &copy->points);
  EXPECT_EQ(copy->points.pnt.count, 5);
  // Neither the topology nor tol is carried over. The runs in the points are emptied together with
  // the table, since a kept run would index into nothing; a copy needs its own AllocPntTopo before
  // edge queries.
  EXPECT_EQ(copy->points.topo.count, 0);
  EXPECT_EQ(copy->points.pnt[0].topo, Interval());
  EXPECT_EQ(copy->tol, 0);
  EXPECT_STREQ(copy->uvNames.items[0]->Text(), "Texture");
  EXPECT_EQ(copy->points.FindPntPtI(0, PntTopo{}), -1);
}

TEST(Nurbs, BoxesOfElementsAndOfPoints) {
  N n;
  BBox<double> box;
  n.CalcBox(box);
  EXPECT_GT(box.min.x, box.max.x);  // the empty box
  FillSample(n);
  // The boxes of the elements, refreshed by FillSample, end at (1, 1, 0). Point 4 at (5, 5, 5)
  // belongs to no element and shows up just in the box of the points.
  n.CalcBox(box);
  EXPECT_EQ(box.max, V3(1, 1, 0));
  n.CalcPntBox(box);
  EXPECT_EQ(box.max, V3(5, 5, 5));
}

TEST(Nurbs, AddNurbsCopiesUsedPointsOnceAndAppendsTheNames) {
  N src;
  FillSample(src);
  N dst;
  // An empty list picks no element, while a null pointer, used further down, picks them all. The
  // names are appended in both cases.
  DynamicArray<int> none;
  dst.AddNurbs(src, &none);
  EXPECT_EQ(dst.elements.count, 0);
  EXPECT_EQ(dst.uvNames.count, 2);

  N all;
  all.AddNurbs(src, nullptr);
  ASSERT_EQ(all.elements.count, 2);
  // The curve uses four points and the triangle three of the same ones; the result has 4 and not
  // 7, as a shared point is copied once.
  EXPECT_EQ(all.points.pnt.count, 4);  // point 4 is not used
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(all.elements.items[i]->points, &all.points);
    EXPECT_EQ(all.elements.items[i]->elemI, i);
  }
  BBox<double> a, b;
  all.CalcBox(a);
  src.CalcBox(b);
  EXPECT_EQ(a.max, b.max);

  N picked;
  DynamicArray<int> list;
  // Position 1 is the triangle; 9 and -1 are outside the list of elements and are passed over.
  for (int i : {1, 9, -1}) list.Add(i, 3);
  picked.AddNurbs(src, &list);
  ASSERT_EQ(picked.elements.count, 1);
  EXPECT_EQ(picked.elements.items[0]->Type(), ElemType_Triangle);
  EXPECT_EQ(picked.points.pnt.count, 3);
}

TEST(Nurbs, EdgesBecomeCurvesWithTheElementsSketchColour) {
  N src;
  FillSample(src);
  N dst;
  DynamicArray<SurfEdgTopo> edges;
  // The fields are element, loop, edge and sense. Two edges of one triangle have a corner in
  // common, so the two curves end up on 3 points, not 4.
  edges.Add(SurfEdgTopo{1, 0, 0, -1}, 2);
  edges.Add(SurfEdgTopo{1, 0, 2, -1}, 2);
  edges.Add(SurfEdgTopo{9, 0, 0, -1}, 2);  // no such element
  dst.AddEdgCurs(src, edges);
  ASSERT_EQ(dst.elements.count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(dst.elements.items[i]->Type(), ElemType_Curve);
    EXPECT_EQ(dst.elements.items[i]->SketchColor(), 4);
  }
  EXPECT_EQ(dst.points.pnt.count, 3);
}

TEST(Nurbs, ClearPlatfMakesEveryPointNew) {
  N n;
  FillSample(n);
  n.points.pnt[1].state = PntStateHost;
  // The address of n merely serves as a non-null value; there is no platform vertex or polygon
  // behind it, so ClearPlatf may drop these pointers but not follow them.
  n.points.pnt[1].host = reinterpret_cast<st_GCoreVertex*>(&n);
  n.elements.items[0]->pol = reinterpret_cast<st_GCorePolygon*>(&n);
  n.ClearPlatf();
  EXPECT_EQ(n.points.pnt[1].state, PntStateNew);
  EXPECT_EQ(n.points.pnt[1].host, nullptr);
  EXPECT_EQ(n.elements.items[0]->pol, nullptr);
}

TEST(Nurbs, BothPrecisionsAreRegisteredCells) {
  // The table has to be started and filled before CreateByKey can find a class by the CRC of its
  // name.
  CellTableStart();
  RegisterCellsOfGeometry();
  EXPECT_EQ(N::kCellSKey, Crc64Const("NURBSD"));
  std::unique_ptr<Cell> d(CreateByKey(Crc64Const("NURBSD")));
  std::unique_ptr<Cell> f(CreateByKey(Crc64Const("NURBSF")));
  ASSERT_NE(d, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(d->CellName(), "NURBSD");
  EXPECT_STREQ(f->CellName(), "NURBSF");
  EXPECT_EQ(d->BaseCellSKey(), Cell::kCellSKey);
  EXPECT_TRUE(d->IsThisSM());
  // An SSlave observes without owning: when the cell dies, the observer reads null instead of a
  // dangling address.
  SSlave<Cell> watch;
  watch = d.get();
  d.reset();
  EXPECT_EQ(watch.Obj(), nullptr);
}

}  // namespace

// Points 0..3 the unit square, 4 below it. Triangles 0 1 2 and 0 2 3 meet
// along the diagonal in opposite senses; triangle 2 0 4 runs the diagonal
// in the sense of the first; an open curve 0 2 lies on it too but is no
// surface.
struct SharedDiagonal {
  N n;
  SharedDiagonal() {
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(1, -1, 0)})
      n.points.AddNewPoint(p, 8);
    auto add = [&](Element<double>* e) {
      n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity, e, 2);
    };
    add(new Triangle<double>(n.points, nullptr, Vec3<int>(0, 1, 2)));
    add(new Triangle<double>(n.points, nullptr, Vec3<int>(0, 2, 3)));
    add(new Triangle<double>(n.points, nullptr, Vec3<int>(2, 0, 4)));
    DynamicArray<int> idx;
    for (int p : {0, 2}) idx.Add(p, 2);
    add(new NurbsCurve<double>(n.points, idx, false));
    // The table is built last, since it must cover all four elements.
    n.AllocPntTopo();
  }
  // The edge of element k that runs between points 0 and 2.
  EdgTopo Diagonal(int k) const {
    // Compares the first and last point of each edge with 0 and 2 in both orders, so it finds the
    // diagonal whatever its sense, and for the curve as well as for the triangles.
    const Element<double>* e = n.elements.items[k];
    for (int edg = 0; edg < e->EdgCount(0); ++edg) {
      const EdgTopo t{k, 0, edg};
      PntTopo a, b;
      e->CalcPT(a, k, 0, edg, 0);
      e->CalcPT(b, k, 0, edg, e->EdgPntCount(t) - 1);
      const int pa = e->Pnt(a), pb = e->Pnt(b);
      if ((pa == 0 && pb == 2) || (pa == 2 && pb == 0)) return t;
    }
    ADD_FAILURE() << "element " << k << " has no diagonal";
    return {};
  }
};

TEST(NurbsEdges, SharingHoldsInEitherSenseAndNeedsTheSamePoints) {
  SharedDiagonal f;
  const EdgTopo d0 = f.Diagonal(0), d1 = f.Diagonal(1), d2 = f.Diagonal(2), dc = f.Diagonal(3);
  // Adding 1 modulo 3 gives an edge index that is still valid for a triangle but differs from the
  // diagonal's. Each pair is tested both ways round, as sharing must be symmetric.
  struct Case {
    EdgTopo a, b;
    bool shared;
  } cases[] = {
      {d0, d1, true},                 // reversed order
      {d0, d2, true},                 // same order
      {d0, dc, true},                 // a curve over the same points
      {d0, d0, true},                 // itself
      {d0, {0, 0, (d0.edg + 1) % 3}, false},  // another edge of the same element
      {d0, {1, 0, (d1.edg + 1) % 3}, false},  // same count, other points
      {d0, {9, 0, 0}, false},         // no such element
      {d0, {1, 0, 7}, false},         // no such edge
      {{0, 3, 0}, d1, false},         // no such loop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.elem << "/" << c.a.edg << " " << c.b.elem << "/" << c.b.edg);
    EXPECT_EQ(f.n.IsSharedEdg(c.a, c.b), c.shared);
    EXPECT_EQ(f.n.IsSharedEdg(c.b, c.a), c.shared);
  }
}

TEST(NurbsEdges, SharingSurfaceEdgesAreCountedAndTheFirstTwoKept) {
  SharedDiagonal f;
  const EdgTopo d0 = f.Diagonal(0), d1 = f.Diagonal(1);
  Vec2<EdgTopo> out;
  // The three triangles share the diagonal; the curve is no surface.
  EXPECT_EQ(f.n.CalcEdgShaEtpsMax2(out, d1), 3);
  // The count goes on to 3 though out has room for two. The edges come in element order, so d0
  // stands first even though the search started from d1.
  EXPECT_EQ(out[0], d0);
  EXPECT_EQ(out[1], d1);
  // An outer edge is shared only with itself.
  const EdgTopo outer{0, 0, (d0.edg + 1) % 3};
  // Marker values show which entries are written: with one sharing edge the second entry keeps its
  // 6s.
  Vec2<EdgTopo> one{EdgTopo{5, 5, 5}, EdgTopo{6, 6, 6}};
  EXPECT_EQ(f.n.CalcEdgShaEtpsMax2(one, outer), 1);
  EXPECT_EQ(one[0], outer);
  EXPECT_EQ(one[1], (EdgTopo{6, 6, 6}));
  EXPECT_EQ(f.n.CalcEdgShaEtpsMax2(one, EdgTopo{8, 0, 0}), 0);

  // Before the topology table exists nothing is found.
  N bare;
  bare.points.AddNewPoint(V3(), 1);
  bare.points.AddNewPoint(V3(1, 0, 0), 1);
  bare.points.AddNewPoint(V3(0, 1, 0), 1);
  bare.elements.items = MoveItemToCont(bare.elements.items, bare.elements.count, bare.elements.capacity,
                                       static_cast<Element<double>*>(new Triangle<double>(
                                           bare.points, nullptr, Vec3<int>(0, 1, 2))),
                                       1);
  EXPECT_EQ(bare.CalcEdgShaEtpsMax2(out, EdgTopo{0, 0, 0}), 0);
}

TEST(NurbsEdges, IncidentEdgeIsTheFirstOtherSurfaceAndCarriesItsSense) {
  SharedDiagonal f;
  const EdgTopo d0 = f.Diagonal(0), d1 = f.Diagonal(1), d2 = f.Diagonal(2);
  // The 42s make sure that a successful call fills all four fields. A sense of -1 asks for none
  // and comes back as -1.
  SurfEdgTopo out{42, 42, 42, 42};
  // From the second triangle the first one comes first in the table.
  ASSERT_TRUE(f.n.CalcEdgIncidSEtp(out, SurfEdgTopo{d1.elem, d1.ih, d1.edg, -1}));
  EXPECT_EQ(out, (SurfEdgTopo{d0.elem, d0.ih, d0.edg, -1}));
  // From the first it is the second, never itself.
  ASSERT_TRUE(f.n.CalcEdgIncidSEtp(out, SurfEdgTopo{d0.elem, d0.ih, d0.edg, -1}));
  EXPECT_EQ(out.elem, 1);

  // With a sense asked for: the element's own orientation where its edge
  // starts at e's first point, the other one where it ends there.
  const SurfEdgTopo from2{d2.elem, d2.ih, d2.edg, 0};
  ASSERT_TRUE(f.n.CalcEdgIncidSEtp(out, from2));
  // Triangles 0 and 1 both share this diagonal with triangle 2; the first in the list is returned.
  EXPECT_EQ(out.elem, 0);
  const Element<double>* e0 = f.n.elements.items[0];
  PntTopo c;
  e0->CalcPT(c, 0, d0.ih, d0.edg, 0);
  const int o = static_cast<int>(e0->Orient());
  // Triangle 2 0 4 starts its diagonal at point 2.
  const int want = e0->Pnt(c) == 2 ? o : (o == 0 ? 1 : o == 1 ? 0 : o);
  EXPECT_EQ(out.dir, want);

  // An outer edge has no partner: out stays as it was.
  SurfEdgTopo keep{7, 7, 7, 7};
  EXPECT_FALSE(f.n.CalcEdgIncidSEtp(keep, SurfEdgTopo{0, 0, (d0.edg + 1) % 3, 0}));
  EXPECT_EQ(keep, (SurfEdgTopo{7, 7, 7, 7}));
  EXPECT_FALSE(f.n.CalcEdgIncidSEtp(keep, SurfEdgTopo{-3, 0, 0, 0}));
}

TEST(NurbsEdges, SurfaceEdgeCountLeavesCurvesAndEmptySlotsOut) {
  SharedDiagonal f;
  // Three triangles of three edges; the curve's edge does not count.
  EXPECT_EQ(f.n.CalcSurEdgCount(), 9);
  // The curve does have edges of its own, so the 9 above comes from leaving it out and not from a
  // count of zero.
  EXPECT_GT(f.n.elements.items[3]->CalcElemEdgCount(), 0);

  // A grid surface adds its four edges; an empty slot adds nothing.
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
  // The grid takes the corners of the unit square, with point 3 opposite point 1. Its four edges
  // raise the sum from 9 to 13, and the null slot appended after it must be skipped without being
  // followed.
  idx(0, 0) = 0, idx(0, 1) = 1, idx(1, 0) = 3, idx(1, 1) = 2;
  auto* s = new NurbsSurface<double>(f.n.points);
  s->AllocGrid(idx);
  f.n.elements.items = MoveItemToCont(f.n.elements.items, f.n.elements.count, f.n.elements.capacity,
                                      static_cast<Element<double>*>(s), 2);
  f.n.elements.items = MoveItemToCont(f.n.elements.items, f.n.elements.count, f.n.elements.capacity,
                                      static_cast<Element<double>*>(nullptr), 2);
  EXPECT_EQ(f.n.CalcSurEdgCount(), 13);
  EXPECT_EQ(N().CalcSurEdgCount(), 0);
}

TEST(Nurbs, PointTopologyPassesOverAGridSurfaceWithoutANet) {
  SharedDiagonal f;
  // Both surfaces are added without AllocGrid, so they have no points to visit. An equal count
  // after the second AllocPntTopo also shows that the table is rebuilt rather than appended to.
  const int before = f.n.points.topo.count;
  f.n.elements.items = MoveItemToCont(f.n.elements.items, f.n.elements.count, f.n.elements.capacity,
                                      static_cast<Element<double>*>(new NurbsSurface<double>(f.n.points)), 2);
  f.n.elements.items = MoveItemToCont(f.n.elements.items, f.n.elements.count, f.n.elements.capacity,
                                      static_cast<Element<double>*>(new BezierSurface<double>(f.n.points)), 2);
  f.n.AllocPntTopo();
  EXPECT_EQ(f.n.points.topo.count, before);
  Vec2<EdgTopo> out;
  // Elements 4 and 5 are the two surfaces without a net. The queries must end with nothing found
  // instead of reading a missing grid.
  EXPECT_EQ(f.n.CalcEdgShaEtpsMax2(out, EdgTopo{4, 0, 0}), 0);
  SurfEdgTopo other;
  EXPECT_FALSE(f.n.CalcEdgIncidSEtp(other, SurfEdgTopo{5, 0, 1, 1}));
  // An edge the element lacks is no edge to search from either.
  EXPECT_EQ(f.n.CalcEdgShaEtpsMax2(out, EdgTopo{0, 0, 5}), 0);
  EXPECT_FALSE(f.n.CalcEdgIncidSEtp(other, SurfEdgTopo{0, 0, -1, 1}));
}
