#include "geometry/mesh/Polys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/surfaces/FSurf.h"

using mesh_test::FakeElements;

namespace {

std::vector<int> Corners(const Pol* p) {
  if (!p) return {-99};
  return std::vector<int>(p->corners.begin(), p->corners.end());
}

std::vector<int> Uv(const Polys& s, int map, int pol) {
  const DynamicArray<int>* l = s.uvMaps.items[map]->List(pol);
  if (!l) return {-99};
  return std::vector<int>(l->begin(), l->end());
}

// Points 0..4 and two triangles sharing the edge 0-2, then a one-point
// element and a quad with a repeated corner.
void Model(FakeElements& e) {
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0),
                         Vec3<double>(0, 1, 0), Vec3<double>(2, 2, 2)})
    e.AddPnt(p);
  e.AddElem({0, 1, 2});
  e.AddElem({0, 2, 3});
  e.AddElem({4});
  e.AddElem({1, 4, 4, 2});
  e.sketch = {5, -1, -1, 7};
  e.mat = {1, 2, -1, -1};
}

// A set of n triangles over fresh points, each with a UV list in map "uv".
void Triangles(Polys& s, int n) {
  if (s.uvMaps.FindMap("uv") < 0) s.uvMaps.AddEmptyMap("uv", s.pols.count);
  for (int k = 0; k < n; ++k) {
    const int b = s.pnts.AddNewPoint({double(k), 0, 0}, 3);
    s.pnts.AddNewPoint({double(k) + 1, 0, 0}, 3);
    s.pnts.AddNewPoint({double(k), 1, 0}, 3);
    const int idx[] = {b, b + 1, b + 2};
    ASSERT_TRUE(s.AddPol(idx, 3, 4));
    UVMap<Polys, Pol, double>& m = *s.uvMaps.items[0];
    DynamicArray<int>* l = m.pols.AddEmptyM(4);
    for (int c = 0; c < 3; ++c) {
      l->Add(m.values.count, 3);
      m.values.Add(Vec2<double>(k, c), 3);
    }
  }
}

}  // namespace

TEST(PolysAcquire, ElementsSharingPointsShareThemOncePerTable) {
  FakeElements e;
  Model(e);
  Points<double> pts;
  DynamicArray<int> table(5);
  for (int& t : table) t = -1;
  std::unique_ptr<Pol> a(e.AcquirePolygon(pts, 0, table));
  std::unique_ptr<Pol> b(e.AcquirePolygon(pts, 1, table));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(pts.pnt.count, 4);
  EXPECT_EQ(Corners(b.get()), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(pts.pnt.items[3].state, PntStateInput);
  EXPECT_EQ(pts.pnt.items[3].link, 3);
  EXPECT_EQ(a->elemI, 0);
  EXPECT_EQ(a->sketchColor, 5);
  EXPECT_EQ(a->material, 1);
  EXPECT_EQ(a->box.max.x, 1.0);

  // One point: null, nothing copied, the table as it was.
  const std::vector<int> before(table.begin(), table.end());
  EXPECT_EQ(e.AcquirePolygon(pts, 2, table), nullptr);
  EXPECT_EQ(pts.pnt.count, 4);
  EXPECT_EQ(std::vector<int>(table.begin(), table.end()), before);
  EXPECT_EQ(e.AcquirePolygon(pts, 9, table), nullptr);

  // The element as the host holds it: the repeated corner stays.
  std::unique_ptr<Pol> q(e.AcquirePolygon(pts, 3, table));
  EXPECT_EQ(Corners(q.get()), (std::vector<int>{1, 4, 4, 2}));

  // A corner naming no input point is left out; a short table grows.
  e.AddElem({0, 17, 1});
  DynamicArray<int> small;
  Points<double> other;
  std::unique_ptr<Pol> r(e.AcquirePolygon(other, 4, small));
  EXPECT_EQ(Corners(r.get()), (std::vector<int>{0, 1}));
  EXPECT_EQ(small.count, 5);
}

TEST(Polys, ReadingTheElementModelTakesTheFirstAskedKind) {
  FakeElements e;
  Model(e);
  e.kinds[1] = FakeElements::kFace | FakeElements::kNurbsSurface;
  e.makeSurf = [](Points<double>& pts, int elem, DynamicArray<int>&) {
    Surf<double>* s = new FSurf<double>(pts);
    s->elemI = elem;
    return s;
  };
  e.kinds.push_back(FakeElements::kShpInst);
  e.AddElem({0});
  e.kinds.back() = FakeElements::kShpInst;
  e.makeShpInst = [](int elem) {
    ShpInst* s = new ShpInst();
    s->hostIndex = elem;
    return s;
  };
  struct Case {
    bool pol, nurbs, shp;
    int pols, surfs, insts;
  };
  const Case cases[] = {
      {false, false, false, 0, 0, 0},
      {true, false, false, 3, 0, 0},
      {true, true, false, 3, 0, 0},   // both kinds: the element is a polygon
      {false, true, false, 0, 1, 0},  // only surfaces: it is a surface
      {false, false, true, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pol << c.nurbs << c.shp);
    Polys s(e, c.pol, c.nurbs, c.shp);
    EXPECT_EQ(s.pols.count, c.pols);
    EXPECT_EQ(s.surfs.count, c.surfs);
    EXPECT_EQ(s.insts.count, c.insts);
    EXPECT_EQ(e.readUvCalls, 0);  // the constructor never reads UVs
  }
  Polys s(e);
  s.AddFromElem(true, true, false, false);
  EXPECT_EQ(e.readUvCalls, 1);
  EXPECT_EQ(s.pnts.pnt.count, 5);  // shared input points read once
}

TEST(Polys, CopyLeavesSurfacesAndInstancesAndKeepsUvListsAligned) {
  FakeElements e;
  Polys src(e);
  Triangles(src, 3);
  src.surfs.items = MoveItemToCont(src.surfs.items, src.surfs.count, src.surfs.capacity,
                                   static_cast<Surf<double>*>(new FSurf<double>(src.pnts)), 1);
  src.insts.items = MoveItemToCont(src.insts.items, src.insts.count, src.insts.capacity, new ShpInst(), 1);
  src.pols.items[2]->elemI = 4;
  src.pnts.pnt.items[0].state = PntStateHost;
  DynamicArray<int> gone;
  gone.Add(1, 1);
  src.SetPolNull(gone);

  Polys copy(src, false, nullptr);
  EXPECT_EQ(copy.surfs.count, 0);
  EXPECT_EQ(copy.insts.count, 0);
  ASSERT_EQ(copy.pols.count, 2);
  EXPECT_EQ(copy.pnts.pnt.items[0].state, PntStateHost);
  EXPECT_EQ(copy.pols.items[1]->elemI, 4);
  // The removed polygon is gone from the lists too: polygon 1 of the copy
  // (polygon 2 of src) keeps its own UVs.
  ASSERT_EQ(copy.uvMaps.items[0]->pols.count, 2);
  EXPECT_EQ(Uv(copy, 0, 1), Uv(src, 0, 2));
  EXPECT_EQ(copy.pols.items[1]->points, &copy.pnts);

  Polys fresh(src, true, nullptr);
  EXPECT_EQ(fresh.pnts.pnt.items[0].state, PntStateNew);
  EXPECT_EQ(fresh.pols.items[1]->elemI, -1);

  CSys<double> cs;
  cs.origin = {0, 0, 5};
  Polys placed(src, false, &cs);
  EXPECT_EQ(placed.pnts.pnt.items[0].pos.z, 5.0);
  EXPECT_EQ(placed.pols.items[0]->box.min.z, 5.0);
}

TEST(Polys, AppendingAnotherSetShiftsIndicesAndUnifiesMaps) {
  FakeElements e;
  Polys src(e);
  Triangles(src, 2);
  src.insts.items = MoveItemToCont(src.insts.items, src.insts.count, src.insts.capacity, new ShpInst(), 1);

  // Into an empty set nothing shifts.
  Polys a(e);
  a.AddPolysNurbsUV(src, true, true, true);
  EXPECT_EQ(Corners(a.pols.items[1]), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(a.insts.count, 1);
  ASSERT_EQ(a.uvMaps.count, 1);
  EXPECT_EQ(a.uvMaps.items[0]->pols.count, 2);

  // Only the instances: every point still comes along.
  Polys b(e);
  b.AddPolysNurbsUV(src, false, false, true);
  EXPECT_EQ(b.pnts.pnt.count, 6);
  EXPECT_EQ(b.pols.count, 0);
  EXPECT_EQ(b.insts.count, 1);

  // Into a set with a map of another name: maps unified, lists aligned.
  Polys c(e);
  c.pnts.AddNewPoint({0, 0, 0}, 1);
  c.pnts.AddNewPoint({1, 0, 0}, 1);
  const int first[] = {0, 1};
  ASSERT_TRUE(c.AddPol(first, 2, 1));
  c.uvMaps.AddEmptyMap("other", 1);
  c.AddPolysNurbsUV(src, true, false, false);
  ASSERT_EQ(c.pols.count, 3);
  EXPECT_EQ(Corners(c.pols.items[2]), (std::vector<int>{5, 6, 7}));
  ASSERT_EQ(c.uvMaps.count, 2);
  EXPECT_STREQ(c.uvMaps.items[0]->name.Text(), "uv");
  EXPECT_EQ(c.uvMaps.items[0]->pols.count, 3);
  EXPECT_EQ(c.uvMaps.items[1]->pols.count, 3);
  EXPECT_EQ(Uv(c, 0, 0), std::vector<int>{});

  // A removed polygon of src stays an empty slot, its lists with it.
  DynamicArray<int> gone;
  gone.Add(0, 1);
  src.SetPolNull(gone);
  Polys d(e);
  d.AddPolysNurbsUV(src, true, false, false);
  ASSERT_EQ(d.pols.count, 2);
  EXPECT_EQ(d.pols.items[0], nullptr);
  EXPECT_EQ(Uv(d, 0, 0), std::vector<int>{-99});
  EXPECT_TRUE(d.ShrinkPolNull());
  EXPECT_EQ(Uv(d, 0, 0), Uv(src, 0, 1));
}

TEST(Polys, AddingPolygons) {
  FakeElements e;
  Polys s(e);
  for (int k = 0; k < 3; ++k) s.pnts.AddNewPoint({double(k), 0, 0}, 3);
  const int two[] = {0, 1};
  EXPECT_TRUE(s.AddPol(two, 2, 1));
  EXPECT_FALSE(s.AddPol(two, 1, 1));
  const int bad[] = {0, 9};
  EXPECT_FALSE(s.AddPol(bad, 2, 1));
  EXPECT_EQ(s.pols.count, 1);
  EXPECT_TRUE(s.AddPol(*s.pols.items[0], 1));  // a copy; two corners are enough
  EXPECT_EQ(s.pols.count, 2);

  Points<double> from;
  from.AddNewPoint({5, 5, 5}, 1);
  from.AddNewPoint({6, 5, 5}, 1);
  DynamicArray<int> idx;
  idx.Add(1, 2);
  idx.Add(0, 2);
  EXPECT_TRUE(s.AddPol(from, idx, 1));
  EXPECT_EQ(s.pnts.pnt.count, 5);
  EXPECT_EQ(s.pnts.pnt.items[3].pos.x, 6.0);
  EXPECT_EQ(Corners(s.pols.items[2]), (std::vector<int>{3, 4}));
  idx.Add(7, 1);
  EXPECT_FALSE(s.AddPol(from, idx, 1));
  EXPECT_EQ(s.pnts.pnt.count, 5);

  Polys t(e);
  for (int k = 0; k < 3; ++k) t.pnts.AddNewPoint({double(k), 1, 0}, 3);
  DynamicArray<int> sel;
  sel.Add(2, 2);
  sel.Add(0, 2);
  t.AddPolysEqualPntsUV(s, sel);
  EXPECT_EQ(t.pols.count, 2);
  EXPECT_EQ(t.pols.items[0]->points, &t.pnts);
}

TEST(Polys, ShrinkingAndCleanUp) {
  FakeElements e;
  Polys s(e);
  Triangles(s, 3);
  EXPECT_FALSE(s.ShrinkPolNull());
  EXPECT_EQ(s.uvMaps.items[0]->pols.count, 3);

  s.pols.items[0]->elemI = 3;
  s.ClearElem();
  EXPECT_EQ(s.pols.items[0]->elemI, -1);
  s.SetSketchColor(4);
  EXPECT_EQ(s.pols.items[2]->sketchColor, 4);

  s.AllocMissing2D();
  EXPECT_NE(s.pols.items[1]->Plane(), nullptr);
  s.Reset2D();
  EXPECT_EQ(s.pols.items[1]->Plane(), nullptr);

  const int line[] = {0, 1};
  s.AddPol(line, 2, 1);
  s.uvMaps.items[0]->AddEmptyUVPol(2, 1);
  s.FixPOlygons();
  EXPECT_EQ(s.pols.count, 3);
  EXPECT_EQ(s.uvMaps.items[0]->pols.count, 3);

  DynamicArray<int> sel;
  sel.Add(2, 2);
  sel.Add(0, 2);
  DynamicArray<int> elems;
  s.pols.items[2]->elemI = 8;
  s.ExportElemPolys(elems, sel);
  EXPECT_EQ(std::vector<int>(elems.begin(), elems.end()), (std::vector<int>{8, -1}));

  s.Reset();
  EXPECT_EQ(s.pols.count + s.pnts.pnt.count + s.uvMaps.count, 0);
}

TEST(Polys, MaterialsOfARangeAreRegisteredAndRenumbered) {
  FakeElements e;
  e.AddMatNameUniq("stone", {1, 1, 1}, 1);
  Polys s(e);
  Triangles(s, 3);
  s.pols.items[0]->material = 1;
  s.pols.items[1]->material = 0;
  s.pols.items[2]->material = 1;

  s.RemapMat(Interval(0, 3), Container<CMaterial>());
  EXPECT_EQ(s.pols.items[0]->material, 1);  // an empty list changes nothing

  Container<CMaterial> mats;
  CMaterial* wood = mats.AddEmptyM(2);
  wood->value.SetString("wood");
  CMaterial* stone = mats.AddEmptyM(2);
  stone->value.SetString("stone");
  s.RemapMat(Interval(1, 2), mats);
  EXPECT_EQ(e.materials.count, 2);
  EXPECT_EQ(s.pols.items[0]->material, 1);  // outside the range
  EXPECT_EQ(s.pols.items[1]->material, 1);  // wood, appended after stone
  EXPECT_EQ(s.pols.items[2]->material, 0);  // stone, found
}

TEST(Polys, DrawLabelsEveryPointThenDrawsThePolygons) {
  FakeElements e;
  Polys s(e);
  Triangles(s, 1);
  geom_test::RecordingViewport<double> vp;
  CSys<double> cs;
  cs.origin = {0, 0, 1};
  s.Draw(vp, 2, &cs);
  ASSERT_GE(vp.texts.size(), 3u);
  EXPECT_EQ(vp.texts[2].text, "2");
  EXPECT_EQ(vp.texts[2].p.z, 1.0);
  EXPECT_EQ(vp.lines.size(), 4u);  // the normal ray and three edges
  s.Log("set");
}

TEST(Polys, PolygonsOverOtherPointsAreRepointedOntoTheSet) {
  FakeElements e;
  Polys s(e);
  s.pnts.AddNewPoint({7, 7, 7}, 1);
  Points<double> other;
  for (int k = 0; k < 4; ++k) other.AddNewPoint({double(k), 0, 0}, 4);
  const int a[] = {0, 1, 2};
  const int b[] = {2, 3, 0};
  s.pols.items = MoveItemToCont(s.pols.items, s.pols.count, s.pols.capacity, new Pol(other, a, 3), 2);
  s.pols.items = MoveItemToCont(s.pols.items, s.pols.count, s.pols.capacity, new Pol(other, b, 3), 2);
  s.RemapPnt(other);
  EXPECT_EQ(s.pnts.pnt.count, 5);  // each point of other copied once
  EXPECT_EQ(Corners(s.pols.items[0]), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Corners(s.pols.items[1]), (std::vector<int>{3, 4, 1}));
  EXPECT_EQ(s.pols.items[1]->points, &s.pnts);
  EXPECT_EQ(s.pnts.pnt.items[4].pos.x, 3.0);
  s.RemapPnt(other);  // nothing left over other
  EXPECT_EQ(s.pnts.pnt.count, 5);
}

namespace {

// The unit cube: points 0..3 at z = 0, 4..7 at z = 1, six quads wound
// outwards, sharing their points.
void Cube(Polys& s) {
  for (int z = 0; z < 2; ++z)
    for (const Vec3<double>& p : {Vec3<double>(0, 0, z), Vec3<double>(1, 0, z), Vec3<double>(1, 1, z),
                                  Vec3<double>(0, 1, z)})
      s.pnts.AddNewPoint(p, 8);
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (const auto& f : faces) ASSERT_TRUE(s.AddPol(f, 4, 6));
}

TEST(PolysVolume, ClosedCubeIsAVolumeAndEveryMissingFaceOpensIt) {
  FakeElements e;
  Polys empty(e);
  EXPECT_TRUE(empty.IsPolVolumeObj());

  Polys quad(e);
  for (int k = 0; k < 4; ++k) quad.pnts.AddNewPoint({double(k % 2), double(k / 2), 0}, 4);
  const int q[] = {0, 1, 3, 2};
  ASSERT_TRUE(quad.AddPol(q, 4, 1));
  EXPECT_FALSE(quad.IsPolVolumeObj());

  Polys cube(e);
  Cube(cube);
  // Without a current topology the test builds its own; with one it reads it.
  EXPECT_TRUE(cube.IsPolVolumeObj());
  cube.polTopo.AllocPntPolI();
  EXPECT_TRUE(cube.IsPolVolumeObj());
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(cube.IsPolEdgOpen(f, k, false));

  for (int gone = 0; gone < 6; ++gone) {
    SCOPED_TRACE(gone);
    Polys open(e);
    Cube(open);
    DynamicArray<int> sel;
    sel.Add(gone, 1);
    open.SetPolNull(sel);
    EXPECT_FALSE(open.IsPolVolumeObj());
  }
}

// The closed test and the edge table read the corner rings without a
// topology; they must agree with the edge test over a topology built from
// the same polygons on sets that defeat a simple count: polygons running
// an edge twice across a bridge, faces doubled or doubled reversed,
// two-corner polygons, a ring whose last corner repeats its first, empty
// slots, corners naming no point. The cube with random changes, drawn from
// a fixed seed.
TEST(PolysVolume, ClosedTestAgreesWithTheOpenEdgeTestOverATopology) {
  FakeElements e;
  std::uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  int closed = 0, open = 0;
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    Polys s(e);
    Cube(s);
    const int changes = next(4);
    for (int c = 0; c < changes; ++c) {
      switch (next(6)) {
        case 0: {  // a face gone
          DynamicArray<int> sel;
          sel.Add(next(s.pols.count), 1);
          s.SetPolNull(sel);
          break;
        }
        case 1: {  // a face again, as it is or reversed
          const Pol* p = s.pols.items[next(s.pols.count)];
          if (!p) break;
          std::vector<int> v(p->corners.begin(), p->corners.end());
          if (next(2) == 0) std::reverse(v.begin(), v.end());
          s.AddPol(v.data(), static_cast<int>(v.size()), 4);
          break;
        }
        case 2: {  // a ring out and back along the edge a-b and on to c
          const int a = next(8), b = next(8), d = next(8);
          const int v[] = {a, b, d, b};
          s.AddPol(v, 4, 4);
          break;
        }
        case 3: {  // two corners
          const int v[] = {next(8), next(8)};
          s.AddPol(v, 2, 4);
          break;
        }
        case 4: {  // the last corner on the first point
          const int a = next(8);
          const int v[] = {a, next(8), next(8), a};
          s.AddPol(v, 4, 4);
          break;
        }
        default: {  // any three to five points
          const int n = 3 + next(3);
          std::vector<int> v;
          for (int k = 0; k < n; ++k) v.push_back(next(8));
          s.AddPol(v.data(), n, 4);
          break;
        }
      }
    }
    // Now and then a corner naming no point, which the topology passes over.
    if (trial % 9 == 4) {
      for (int i = 0; i < s.pols.count; ++i) {
        Pol* p = s.pols.items[(trial + i) % s.pols.count];
        if (!p) continue;
        p->corners.items[trial % p->corners.count] = trial % 2 ? -1 : s.pnts.pnt.count + 1;
        break;
      }
    }
    s.polTopo.pntPol.Reset();
    s.polTopo.AllocPntPolI();
    // Edge by edge, the table counted from the rings answers as the
    // topology does, edges the set lacks included.
    const PolEdgeRuns table(s);
    // The same rings handed over as one flat list give the same table.
    DynamicArray<int> ringAt, rings;
    ringAt.Add(0, 8);
    for (int i = 0; i < s.pols.count; ++i) {
      if (const Pol* p = s.pols.items[i])
        for (const int k : p->corners) rings.Add(k, 8);
      ringAt.Add(rings.count, 8);
    }
    const PolEdgeRuns flat(ringAt, rings, s.pnts.pnt.count);
    EXPECT_EQ(ringAt.count + rings.count, 0);
    EXPECT_EQ(flat.OpenCount(), table.OpenCount());
    bool anyOpen = false;
    std::vector<std::pair<int, int>> opens;
    for (int i = -1; i <= s.pols.count; ++i) {
      const int n = i >= 0 && i < s.pols.count && s.pols.items[i] ? s.pols.items[i]->corners.count : 0;
      for (int k = -1; k <= n; ++k) {
        const bool open = s.IsPolEdgOpen(i, k, false);
        EXPECT_EQ(table.IsOpen(i, k), open) << "polygon " << i << " edge " << k;
        if (k >= 0 && k < n) {
          EXPECT_EQ(table.OpenFlags(i)[k] != 0, open) << "polygon " << i << " edge " << k;
        }
        EXPECT_EQ(flat.IsOpen(i, k), open) << "polygon " << i << " edge " << k;
        anyOpen = anyOpen || open;
        if (open) opens.emplace_back(i, k);
      }
    }
    // The open edges listed in ring order.
    ASSERT_EQ(table.OpenCount(), static_cast<int>(opens.size()));
    for (int o = 0; o < table.OpenCount(); ++o) {
      int i = -1, k = -1;
      table.OpenEdge(o, i, k);
      EXPECT_EQ(std::make_pair(i, k), opens[o]) << o;
    }
    EXPECT_EQ(table.AnyOpen(), anyOpen);
    EXPECT_EQ(s.IsPolVolumeObj(), !anyOpen);
    ++(anyOpen ? open : closed);
  }
  // The draw reaches both answers.
  EXPECT_GT(closed, 20);
  EXPECT_GT(open, 20);
}

// A point many polygons meet at: a fan of triangles round point 0, some
// of them twice or reversed, some spokes left open. The table answers as
// the topology does for every edge, and keeps each ring as it was built.
TEST(PolysVolume, ManyPolygonsAtOnePointAnswerAsTheTopology) {
  FakeElements e;
  Polys s(e);
  const int rim = 24;
  s.pnts.AddNewPoint(Vec3<double>(0, 0, 0), rim + 1);
  for (int k = 0; k < rim; ++k)
    s.pnts.AddNewPoint(Vec3<double>(std::cos(k * 0.26), std::sin(k * 0.26), 0), rim + 1);
  for (int k = 0; k < rim; ++k) {
    if (k % 7 == 3) continue;  // a gap: two spokes open
    const int t[] = {0, 1 + k, 1 + (k + 1) % rim};
    ASSERT_TRUE(s.AddPol(t, 3, 8));
    if (k % 5 == 0) {
      ASSERT_TRUE(s.AddPol(t, 3, 8));  // the same again
    }
    if (k % 6 == 1) {
      const int r[] = {0, 1 + (k + 1) % rim, 1 + k};
      ASSERT_TRUE(s.AddPol(r, 3, 8));
    }
  }
  s.polTopo.AllocPntPolI();
  const PolEdgeRuns table(s);
  int open = 0;
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol& p = *s.pols.items[i];
    ASSERT_EQ(table.RingCount(i), p.corners.count);
    EXPECT_EQ(std::vector<int>(table.Ring(i), table.Ring(i) + p.corners.count),
              std::vector<int>(p.corners.begin(), p.corners.end()));
    for (int k = 0; k < p.corners.count; ++k) {
      const bool want = s.IsPolEdgOpen(i, k, false);
      EXPECT_EQ(table.IsOpen(i, k), want) << "polygon " << i << " edge " << k;
      open += want;
    }
  }
  EXPECT_GT(open, 0);
  EXPECT_EQ(table.RingCount(-1), 0);
  EXPECT_EQ(table.RingCount(s.pols.count), 0);
}

TEST(PolysVolume, OpenEdgesAndSurfaceEdges) {
  FakeElements e;
  Polys s(e);
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0),
                                Vec3<double>(0, 1, 0)})
    s.pnts.AddNewPoint(p, 4);
  const int a[] = {0, 1, 2};
  const int b[] = {0, 2, 3};
  ASSERT_TRUE(s.AddPol(a, 3, 2));
  ASSERT_TRUE(s.AddPol(b, 3, 2));
  s.polTopo.AllocPntPolI();
  EXPECT_FALSE(s.IsPolEdgOpen(0, 2, false));  // 2 -> 0, run back by b
  EXPECT_TRUE(s.IsPolEdgOpen(0, 0, false));
  EXPECT_TRUE(s.IsPolEdgOpen(0, 0, true));  // no surface topology: no surface edge
  EXPECT_FALSE(s.IsPolEdgOpen(0, 3, false));
  EXPECT_FALSE(s.IsPolEdgOpen(0, -1, false));
  EXPECT_FALSE(s.IsPolEdgOpen(5, 0, false));

  // A flat surface whose loop runs 0 -> 1 closes that edge for withSurfaces.
  DynamicArray<int> ring;
  for (int p : {0, 1, 2, 3}) ring.Add(p, 4);
  NurbsCurve<double> loop(s.pnts, ring, true);
  s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity,
                                 static_cast<Surf<double>*>(new FSurf<double>(s.pnts, loop.segs)), 1);
  s.surfTopo.AllocPntSurfI();
  EXPECT_FALSE(s.IsPolEdgOpen(0, 0, true));
  EXPECT_TRUE(s.IsPolEdgOpen(0, 0, false));
  EXPECT_TRUE(s.IsPolEdgOpen(0, 1, false));
  EXPECT_FALSE(s.IsPolEdgOpen(0, 1, true));  // the surface's 1 -> 2
}

}  // namespace

// Flat lists that do not bound their rings (no first entry, a first entry
// other than 0, a last one other than the count of rings, a decrease) hold
// no ring at all; a sound list over no points holds its rings but no edge.
TEST(PolysVolume, FlatRingListsThatDoNotBoundTheirRingsHoldNone) {
  struct Case {
    const char* name;
    std::vector<int> ringAt, rings;
    int np;
    int ringCount;  // of ring 0
  };
  const Case cases[] = {
      {"no entry", {}, {0, 1, 2}, 3, 0},
      {"first not 0", {1, 3}, {0, 1, 2}, 3, 0},
      {"last not the count", {0, 2}, {0, 1, 2}, 3, 0},
      {"decreasing", {0, 3, 2, 3}, {0, 1, 2}, 3, 0},
      {"sound", {0, 3}, {0, 1, 2}, 3, 3},
      {"sound, no points", {0, 3}, {0, 1, 2}, 0, 3},
      {"sound, points below zero", {0, 3}, {0, 1, 2}, -4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicArray<int> ringAt, rings;
    for (const int k : c.ringAt) ringAt.Add(k, 4);
    for (const int k : c.rings) rings.Add(k, 4);
    const PolEdgeRuns table(ringAt, rings, c.np);
    EXPECT_EQ(table.RingCount(0), c.ringCount);
    EXPECT_EQ(table.RingCount(1), 0);
    EXPECT_EQ(table.OpenCount(), c.ringCount > 0 && c.np > 0 ? 3 : 0);
    EXPECT_EQ(table.IsOpen(0, 0), c.ringCount > 0 && c.np > 0);
  }
}

// Points but no polygon: the table has no edge runs at all, answers no
// edge, and the set counts as closed.
TEST(PolysVolume, PointsWithoutPolygonsGiveAnEmptyTable) {
  FakeElements e;
  Polys s(e);
  for (int k = 0; k < 3; ++k) s.pnts.AddNewPoint(Vec3<double>(k, 0, 0), 3);
  const PolEdgeRuns table(s);
  EXPECT_EQ(table.RingCount(0), 0);
  EXPECT_FALSE(table.IsOpen(0, 0));
  EXPECT_TRUE(s.IsPolVolumeObj());
}
