/*
 * Runs QuadElem through its write and read cycle: polygons go into the out arrays between
 * BuildBegin and BuildEnd, and QuadElemOutToIn then turns that output into the in arrays, which
 * the assertions inspect. Most tests prepare their polygons in an Input and make the first pass
 * with Round. A second build on the same element then shows what is kept or removed. The hook test
 * also uses process-wide state, hookCalls and wrapMeshWillBeModified, so it sets and resets both
 * itself.
 */
#include "geometry/mesh/QuadElem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"

namespace {

using V3 = Vec3<double>;

// A stand-in for the tool framework's wrap: the model only passes it on.
int wrapStandIn = 0;
// Repeated calls give the same address, which is what the hook test compares.
Wrap& TheWrap() { return *reinterpret_cast<Wrap*>(&wrapStandIn); }

// Outlives a single test, so a test that counts calls has to clear it first.
std::vector<Wrap*> hookCalls;
void RecordHook(Wrap& w) { hookCalls.push_back(&w); }

// Polygons over new points, written into the model in one build.
struct Input {
  Points<double> pts;
  Container<Pol> pols;
  PolysUVMaps uv;

  int Point(double x, double y, double z = 0) { return pts.AddNewPoint(V3{x, y, z}, 8); }
  int Polygon(std::vector<int> c) {
    // MoveItemToCont may move the table, so its result has to be stored back. It also raises
    // pols.count, which makes count - 1 the index of the new polygon.
    pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, new Pol(pts, c.data(), static_cast<int>(c.size())), 4);
    return pols.count - 1;
  }
};

// Sorting makes the comparison independent of the corner at which an outline starts and of its
// direction.
std::vector<int> Sorted(IntListView a) {
  std::vector<int> v(a.begin(), a.end());
  std::sort(v.begin(), v.end());
  return v;
}

// The order matters: WritePolys needs an open build, and QuadElemOutToIn reads what the finished
// build left in the out arrays. Afterwards no build is open, so a test can go straight on with its
// own BuildBegin.
void Round(QuadElem& q, Input& s) {
  q.BuildBegin(TheWrap());
  q.WritePolys(s.pols, s.uv, nullptr);
  q.BuildEnd();
  q.QuadElemOutToIn();
}

TEST(QuadElem, SquareComesBackAsOneElementOfTwoTriangles) {
  QuadElem q;
  Input s;
  const int a = s.Point(0, 0), b = s.Point(1, 0), c = s.Point(1, 1), d = s.Point(0, 1);
  s.Polygon({a, b, c, d});
  Round(q, s);

  ASSERT_EQ(q.inPnts.count, 4);
  ASSERT_EQ(q.inElems.count, 1);
  EXPECT_EQ(Sorted(q.inElems[0]), (std::vector<int>{0, 1, 2, 3}));
  ASSERT_EQ(q.inFaces.count, 2);
  ASSERT_EQ(q.elemFaces.items[0]->count, 2);
  int outline = 0, inner = 0;
  for (const PlatfQuad& f : q.inFaces) {
    EXPECT_EQ(f.n, 3);
    EXPECT_EQ(f.elem, 0);
    EXPECT_EQ(f.mat, 0);  // no material becomes material 0
    // Two triangles have 2 * 3 = 6 sides: the square's four, flagged in edg, and the diagonal
    // counted twice with a zero flag.
    for (int k = 0; k < 3; ++k) (f.edg[k] ? outline : inner) += 1;
  }
  EXPECT_EQ(outline, 4);
  EXPECT_EQ(inner, 2);  // the diagonal, once from each side
  // The outline turns like the square: its right-hand normal is +z.
  const IntListView o = q.inElems[0];
  // u leads to the next outline point and w to the previous one. Starting at (0, 0), u = (1, 0)
  // and w = (0, 1) give 1 * 1 - 0 * 0 = 1; the other three starting corners give 1 as well, while
  // a clockwise outline would give -1.
  const V3 u = q.inPnts.items[o.items[1]] - q.inPnts.items[o.items[0]];
  const V3 w = q.inPnts.items[o.items[o.count - 1]] - q.inPnts.items[o.items[0]];
  EXPECT_GT(u.x * w.y - u.y * w.x, 0);
  // Every point knows its element.
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(q.pntElems.Size(p), 1);
  }
}

TEST(QuadElem, NeighbourPolygonsStayApart) {
  QuadElem q;
  Input s;
  const int a = s.Point(0, 0), b = s.Point(1, 0), c = s.Point(1, 1), d = s.Point(0, 1);
  const int e = s.Point(2, 0), f = s.Point(2, 1);
  s.Polygon({a, b, c, d});
  // The first square runs b to c and this one closes from c to b, so both turn the same way.
  s.Polygon({b, e, f, c});
  Round(q, s);
  ASSERT_EQ(q.inElems.count, 2);
  EXPECT_EQ(q.inElems.Size(0), 4);
  EXPECT_EQ(q.inElems.Size(1), 4);
  EXPECT_EQ(q.inPnts.count, 6);  // the shared edge's points once
}

TEST(QuadElem, RemovedElementVanishesKeptPointsSurvive) {
  QuadElem q;
  Input s;
  const int a = s.Point(0, 0), b = s.Point(1, 0), c = s.Point(1, 1), d = s.Point(0, 1);
  const int e = s.Point(2, 0), f = s.Point(2, 1);
  s.Polygon({a, b, c, d});
  s.Polygon({b, e, f, c});
  Round(q, s);
  ASSERT_EQ(q.inElems.count, 2);

  q.BuildBegin(TheWrap());
  // Points a and d belong to element 0 alone and go with it; b, c, e and f are left.
  q.Remove(0);
  q.BuildEnd();
  EXPECT_EQ(q.outPnts.count, 4);   // the two shared points survive
  EXPECT_EQ(q.outFaces.count, 2);  // only the kept element's triangles
  EXPECT_TRUE(q.IsOutBoxValid());
  // With a and d gone, the smallest x is that of b and c.
  EXPECT_EQ(q.OutBox()->min.x, 1.0);
  // Brings the reduced output back to the in side, so the next build starts from one element.
  q.QuadElemOutToIn();
  ASSERT_EQ(q.inElems.count, 1);
  EXPECT_EQ(q.inElems.Size(0), 4);

  q.BuildBegin(TheWrap());
  q.RemoveAll();
  q.BuildEnd();
  EXPECT_EQ(q.outPnts.count, 0);
  EXPECT_EQ(q.outFaces.count, 0);
}

// A quad's fourth point belongs to it like the other three.
TEST(QuadElem, RemovingAQuadRemovesItsFourthPoint) {
  QuadElem q;
  const V3 p[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // The out arrays are filled by hand here because WritePolys, as the first test shows, splits a
  // square into triangles, and this test needs a face with n = 4.
  for (const V3& v : p) q.outPnts.Add(v, 4);
  PlatfQuad quad;
  quad.n = 4;
  for (int k = 0; k < 4; ++k) {
    quad.p[k] = k;
    quad.edg[k] = 1;
  }
  q.outFaces.Add(quad, 1);
  q.QuadElemOutToIn();
  ASSERT_EQ(q.inElems.count, 1);
  EXPECT_EQ(Sorted(q.inElems[0]), (std::vector<int>{0, 1, 2, 3}));

  q.BuildBegin(TheWrap());
  q.Remove(0);
  q.BuildEnd();
  EXPECT_EQ(q.outPnts.count, 0);
  EXPECT_EQ(q.outFaces.count, 0);
}

TEST(QuadElem, BuildBeginTellsTheUndoWhenItListens) {
  QuadElem q;
  hookCalls.clear();
  wrapMeshWillBeModified = nullptr;
  q.BuildBegin(TheWrap());
  // With a null hook, BuildBegin has to run without calling anything.
  EXPECT_TRUE(hookCalls.empty());
  wrapMeshWillBeModified = &RecordHook;
  q.BuildBegin(TheWrap());
  // Reset before the assertion, because a failing ASSERT_EQ leaves the test at once and later
  // tests would still call RecordHook.
  wrapMeshWillBeModified = nullptr;
  ASSERT_EQ(hookCalls.size(), 1u);
  EXPECT_EQ(hookCalls[0], &TheWrap());
}

TEST(QuadElem, UvsTravelWithTheFaces) {
  QuadElem q;
  Input s;
  const int a = s.Point(0, 0), b = s.Point(1, 0), c = s.Point(1, 1), d = s.Point(0, 1);
  s.Polygon({a, b, c, d});
  const int mi = s.uv.AddEmptyMap("Tex", 1);
  auto& um = *s.uv.items[mi];
  // Each UV is half its point's position, so the check at the end can derive the expected value
  // from the position, whatever corner the rebuilt polygon starts at.
  const Vec2<double> uvs[] = {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
  for (int k = 0; k < 4; ++k) {
    um.values.Add(uvs[k], 4);
    um.pols.items[0]->Add(k, 4);
  }
  Round(q, s);
  ASSERT_EQ(q.inMaps.count, 1);
  EXPECT_STREQ(q.inMaps.items[0]->name.Text(), "Tex");
  ASSERT_EQ(q.inMaps.items[0]->quads.count, 2);

  // Kept faces carry their UVs into the next output.
  q.BuildBegin(TheWrap());
  // Nothing is written or removed in this build, so both triangles and their UVs have to come
  // through unchanged.
  q.BuildEnd();
  ASSERT_EQ(q.outMaps.count, 1);
  ASSERT_EQ(q.outMaps.items[0]->quads.count, 2);
  q.QuadElemOutToIn();

  // And back into a polygon set: every corner gets the UV of its point.
  Polys polys(q);
  DynamicArray<int> table;
  Pol* pol = q.AcquirePolygon(polys.pnts, 0, table);
  ASSERT_NE(pol, nullptr);
  // The polygon joins the set as index 0, the polygon index that CornerUv is asked for below.
  polys.pols.items = MoveItemToCont(polys.pols.items, polys.pols.count, polys.pols.capacity, pol, 1);
  q.ReadUv(polys);
  const int m = polys.uvMaps.FindMap("Tex");
  ASSERT_GE(m, 0);
  for (int k = 0; k < pol->corners.count; ++k) {
    Vec2<double> got;
    ASSERT_TRUE(polys.uvMaps.items[m]->CornerUv(got, 0, k));
    const V3 at = polys.pnts.pnt.items[pol->corners.items[k]].pos;
    EXPECT_NEAR(got.x, at.x / 2, 1e-12);
    EXPECT_NEAR(got.y, at.y / 2, 1e-12);
  }
}

TEST(QuadElem, MaterialsAndNeutralAnswers) {
  QuadElem q;
  Input s;
  const int a = s.Point(0, 0), b = s.Point(1, 0), c = s.Point(1, 1);
  s.Polygon({a, b, c});
  s.pols.items[0]->material = 2;
  q.AddMatRGB(DynamicString<char>("m0"), V3{0, 0, 0}, 4);
  q.AddMatRGB(DynamicString<char>("m1"), V3{0, 0, 0}, 4);
  q.AddMatRGB(DynamicString<char>("m2"), V3{0, 0, 0}, 4);
  q.BuildBegin(TheWrap());
  q.WritePolys(s.pols, s.uv, nullptr);
  DynamicArray<int> used, map;
  EXPECT_FALSE(q.CalcReducedMat(used, map));
  // used has one entry per material: -1 for an unused one, otherwise its place in the reduced
  // list. map leads back, so used[2] = 0 and map[0] = 2 describe the same pair.
  EXPECT_EQ(used.count, 3);
  EXPECT_EQ(used.items[0], -1);
  EXPECT_EQ(used.items[2], 0);
  ASSERT_EQ(map.count, 1);
  EXPECT_EQ(map.items[0], 2);
  q.BuildEnd();
  q.QuadElemOutToIn();
  EXPECT_EQ(q.MatI(0), 2);
  // The single triangle makes one face, so 5 is out of range.
  EXPECT_EQ(q.MatI(5), -1);
  DynamicArray<int> mats, attrs;
  q.ReadMat(mats, attrs);
  ASSERT_EQ(mats.count, 1);
  EXPECT_EQ(mats.items[0], 2);
  EXPECT_EQ(attrs.items[0], 0);

  EXPECT_EQ(q.SketchColor(0), -1);
  EXPECT_FALSE(q.IsFace(0));
  EXPECT_FALSE(q.IsElemSel(0));
  EXPECT_EQ(q.acquireShpInst(0), nullptr);
  EXPECT_TRUE(q.IsOutQuadValid());
}

TEST(QuadElem, QMapsUnifyPadsNewMaps) {
  QMaps<double> maps;
  DynamicArray<int> map;
  maps.Unify(map, "A", 3, 2);
  maps.items[0]->AddEmptyQuads(5);
  maps.Unify(map, "B", 7, 2);
  // The name A already exists, so no third map appears; its entry in map changes from 3 to 1. B
  // was new when the first map had five quads and was filled up to five, which keeps quad indices
  // equal across the maps.
  maps.Unify(map, "A", 1, 2);
  ASSERT_EQ(maps.count, 2);
  EXPECT_EQ(maps.items[1]->quads.count, 5);
  ASSERT_EQ(map.count, 2);
  EXPECT_EQ(map.items[0], 1);
  EXPECT_EQ(map.items[1], 7);
  EXPECT_EQ(maps.FindMap("B"), 1);
  EXPECT_EQ(maps.FindMap("C"), -1);
  QuadMap<double>* copy = maps.items[1]->Clone();
  EXPECT_EQ(copy->quads.count, 5);
  delete copy;
}

TEST(QuadElem, CopyInTakesTheFacesAlong) {
  QuadElem q;
  Input s;
  const int a = s.Point(0, 0), b = s.Point(1, 0), c = s.Point(1, 1), d = s.Point(0, 1);
  s.Polygon({a, b, c, d});
  Round(q, s);
  QuadElem r;
  // r has had no build of its own, so its faces and elements can come from this copy alone. The
  // removal below then relies on the copied element lists.
  r.CopyIn(q, false);
  EXPECT_EQ(r.inFaces.count, 2);
  EXPECT_EQ(r.inElems.count, 1);
  EXPECT_EQ(r.elemFaces.count, 1);
  r.BuildBegin(TheWrap());
  r.Remove(0);
  r.BuildEnd();
  EXPECT_EQ(r.outPnts.count, 0);
}

}  // namespace
