#include <gtest/gtest.h>

#include "geometry/mesh/PolysTestUtil_test.h"

using mesh_test::FakeElements;
using namespace polys_test;

namespace {

// Two squares over points 0..3 (z = 0) and 4..7 (z = 1), each with UVs.
void TwoSquares(Polys& s) {
  AddPolAt(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddXyUv(s, 0);
  AddPolAt(s, {V3(0, 0, 1), V3(1, 0, 1), V3(1, 1, 1), V3(0, 1, 1)});
  AddXyUv(s, 1);
}

VectorArray<Vec3<double>, double> Dirs(int n, const V3& d) {
  VectorArray<Vec3<double>, double> a;
  for (int i = 0; i < n; ++i) a.Add(d, n);
  return a;
}

}  // namespace

TEST(PolysOffset, CopiesListedPolygonsOntoMovedPoints) {
  FakeElements e;
  Polys s(e);
  TwoSquares(s);
  s.pols.items[1]->elemI = 4;
  s.pols.items[1]->material = 2;
  s.pols.items[1]->freezeMark = 0;
  s.polTopo.AllocPntPolI();
  DynamicArray<int> sel;
  sel.Add(1, 1);
  DynamicArray<int> made;
  s.OffsetPolysUV(made, &sel, 2, Dirs(8, V3(0, 0, 1)));
  ASSERT_EQ(s.pnts.pnt.count, 16);
  for (int j = 0; j < 8; ++j) {
    const V3 d = s.pnts.pnt.items[j + 8].pos - s.pnts.pnt.items[j].pos;
    EXPECT_EQ(d.z, 2);
  }
  ASSERT_EQ(made.count, 1);
  EXPECT_EQ(made.items[0], 2);
  EXPECT_EQ(Corners(s, 2), (std::vector<int>{12, 13, 14, 15}));
  EXPECT_EQ(s.pols.items[2]->elemI, 4);
  EXPECT_EQ(s.pols.items[2]->material, 2);
  EXPECT_EQ(s.pols.items[2]->freezeMark, 0);
  // The UV list is copied (the values of the original corners).
  const UVMap<Polys, Pol, double>& m = *s.uvMaps.items[0];
  ASSERT_NE(m.List(2), nullptr);
  EXPECT_EQ(m.List(2)->count, 4);
  // The topology stayed current and knows the copy.
  EXPECT_TRUE(s.IsPolTopoCurrent());
  DynamicArray<int> incid;
  s.polTopo.PolEdgIncidPolys(PE{2, 0}, incid);
  EXPECT_EQ(incid.count, 1);
}

TEST(PolysOffset, AllPolygonsAndBadInput) {
  FakeElements e;
  Polys s(e);
  TwoSquares(s);
  DynamicArray<int> made;
  // Too few directions: nothing happens.
  s.OffsetPolysUV(made, nullptr, 1, Dirs(7, V3(1, 0, 0)));
  EXPECT_EQ(s.pnts.pnt.count, 8);
  EXPECT_EQ(made.count, 0);
  // All polygons; a listed index naming no polygon keeps made parallel.
  s.OffsetPolysUV(made, nullptr, 1, Dirs(8, V3(1, 0, 0)));
  EXPECT_EQ(made.count, 2);
  EXPECT_EQ(s.pols.count, 4);
  DynamicArray<int> sel;
  sel.Add(9, 2);
  sel.Add(0, 2);
  made.count = 0;
  s.OffsetPolysUV(made, &sel, 1, Dirs(16, V3(1, 0, 0)));
  ASSERT_EQ(made.count, 2);
  EXPECT_EQ(made.items[0], -1);
  EXPECT_EQ(Corners(s, made.items[1]), (std::vector<int>{16, 17, 18, 19}));
}
