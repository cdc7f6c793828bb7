#include <gtest/gtest.h>

#include <vector>

#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"

using mesh_test::FakeElements;

namespace {

using V3 = Vec3<double>;

std::vector<int> Ints(const DynamicArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

int Fix(DynamicArray<int>* removed, Points<double>& pts, DynamicArray<int>& idx, double tol) {
  return FixPolygonCrack_angle<int, Points<double>>(removed, pts, idx, tol);
}

TEST(FixPolygonCrackAngle, SpikeTipAndItsBaseGo) {
  // A, B, C, B': C is the tip of a spike out of B and back to B', which lies
  // within tol of B but not on the line A-B.
  const double tol = 0.01;
  Points<double> pts;
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(1, 0.009, 0.006)}) pts.AddNewPoint(p, 4);
  DynamicArray<int> idx;
  for (int i : {0, 1, 2, 3}) idx.Add(i, 4);
  DynamicArray<int> removed;
  EXPECT_EQ(Fix(&removed, pts, idx, tol), 2);
  EXPECT_EQ(Ints(removed), (std::vector<int>{2, 1}));  // C, then B
  EXPECT_EQ(Ints(idx), (std::vector<int>{0, 3}));
}

TEST(FixPolygonCrackAngle, ASquareWithASpikeKeepsTheSquare) {
  Points<double> pts;
  for (V3 p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 0), V3(7, 2, 0), V3(4, 4, 0), V3(0, 4, 0)}) pts.AddNewPoint(p, 6);
  // 0, 1, 2, 3 (tip), 2, 4, 5: the spike runs out to 3 and back to 2.
  DynamicArray<int> idx;
  for (int i : {0, 1, 2, 3, 2, 4, 5}) idx.Add(i, 7);
  EXPECT_EQ(Fix(nullptr, pts, idx, 1e-6), 2);
  EXPECT_EQ(Ints(idx), (std::vector<int>{0, 1, 2, 4, 5}));
  // Nothing more to remove; a triangle stays; bad indices change nothing.
  EXPECT_EQ(Fix(nullptr, pts, idx, 1e-6), 0);
  DynamicArray<int> bad;
  for (int i : {0, 1, 99}) bad.Add(i, 3);
  EXPECT_EQ(Fix(nullptr, pts, bad, 1e-6), 0);
  EXPECT_EQ(bad.count, 3);
}

TEST(PolysFixPolygonCracksUVAngle, UVEntriesFollowAndEmptySlotsAnswerZero) {
  FakeElements e;
  Polys s(e);
  for (V3 p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 0), V3(7, 2, 0), V3(4, 4, 0), V3(0, 4, 0)}) s.pnts.AddNewPoint(p, 6);
  const int idx[] = {0, 1, 2, 3, 2, 4, 5};
  ASSERT_TRUE(s.AddPol(idx, 7, 2));
  s.uvMaps.AddEmptyMap("uv", 0);
  UVMap<Polys, Pol, double>& m = *s.uvMaps.items[0];
  DynamicArray<int>* l = m.pols.AddEmptyM(1);
  for (int c = 0; c < 7; ++c) {
    l->Add(m.values.count, 7);
    m.values.Add(Vec2<double>(c, 0), 7);
  }
  s.polTopo.AllocPntPolI();
  s.pols.items[0]->Alloc2d();
  ASSERT_TRUE(s.IsPolTopoCurrent());
  EXPECT_EQ(s.FixPolygonCracksUV_angle(0, 1e-6), 2);
  EXPECT_EQ(Ints(s.pols.items[0]->corners), (std::vector<int>{0, 1, 2, 4, 5}));
  EXPECT_EQ(Ints(*m.List(0)), (std::vector<int>{0, 1, 4, 5, 6}));  // corners 3 and 2 went
  EXPECT_EQ(s.pols.items[0]->Plane(), nullptr);
  EXPECT_FALSE(s.IsPolTopoCurrent());
  EXPECT_EQ(s.FixPolygonCracksUV_angle(5, 1e-6), 0);
  DynamicArray<int> del;
  del.Add(0, 1);
  s.SetPolNull(del);
  EXPECT_EQ(s.FixPolygonCracksUV_angle(0, 1e-6), 0);
}

TEST(PolysIsCutEdgInsidePolygon, ABridgedPointIsTriedAtEachOfItsCorners) {
  // A 10 x 10 square with a square hole bridged from corner point 0 to hole
  // point 4: point 0 and point 4 are each visited twice.
  FakeElements e;
  Polys s(e);
  for (V3 p : {V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0), V3(4, 4, 0), V3(4, 6, 0), V3(6, 6, 0),
               V3(6, 4, 0)})
    s.pnts.AddNewPoint(p, 8);
  const int idx[] = {0, 1, 2, 3, 0, 4, 5, 6, 7, 4};
  ASSERT_TRUE(s.AddPol(idx, 10, 1));
  s.pols.items[0]->Alloc2d();
  s.polTopo.AllocPntPolI();
  PNTEDGPARAMPARAM p;  // on hole corner point 4, no corner given
  p.pnt = 4;
  p.corner = -1;
  p.pos = V3(4, 4, 0);
  p.edge = -1;
  PNTEDGPARAMPARAM inside;  // a free point inside the face, below the hole
  inside.pos = V3(5, 2, 0);
  PNTEDGPARAMPARAM inHole;  // a free point in the hole
  inHole.pos = V3(5, 5, 0);
  EXPECT_TRUE(s.IsCutEdgInsidePolygon(0, p, inside, 1e-6));
  EXPECT_FALSE(s.IsCutEdgInsidePolygon(0, p, inHole, 1e-6));
  // A free record is decided by the polygon itself; an empty slot or a
  // point the polygon lacks answers false.
  PNTEDGPARAMPARAM onEdge;
  onEdge.pos = V3(5, 0, 0);
  onEdge.edge = 0;
  onEdge.tEdge = 0.5;
  EXPECT_EQ(s.IsCutEdgInsidePolygon(0, inside, onEdge, 1e-6), s.pols.items[0]->IsCutEdgInsidePolygon(inside, onEdge, 1e-6));
  p.pnt = 99;
  EXPECT_FALSE(s.IsCutEdgInsidePolygon(0, p, inside, 1e-6));
  EXPECT_FALSE(s.IsCutEdgInsidePolygon(3, onEdge, inside, 1e-6));
}

}  // namespace
