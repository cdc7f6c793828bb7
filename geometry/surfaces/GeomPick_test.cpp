/*
 * Checks the field tests, equality tests, copying and cloning of the pick kinds on small
 * hand-built picks. Most cases fix a pick's indices, leave one unset and ask which tests still
 * answer true. The polygon cases pin down where that kind departs from the others: its fixed edge
 * point answer, its ignored setter and its loop-blind edge comparison.
 */
#include "geometry/surfaces/GeomPick.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Pick = GeomPick<double>;
// The value the parameter tests compare against, so passing it builds a pick without a parameter.
constexpr double kUnset = Pick::kUnsetT;

TEST(GeomPick, CurPickEdgeEnds) {
  CurPick<double> p(1, 2, 3, kUnset);
  // Point 3 is the last of an edge of 4 points, as 4 - 1 = 3; the same pick is not at the end of a
  // 3-point edge.
  EXPECT_TRUE(p.IsEdgEndPntI(4));
  EXPECT_FALSE(p.IsEdgEndPntI(3));
  EXPECT_FALSE(p.IsEdgStartPntI());
  EXPECT_FALSE(p.IsEdgT());
  EXPECT_TRUE(p.IsCurSegPntI());
  EXPECT_EQ(p.Ih(), 0);
  p.SetEdgT(0.25);
  EXPECT_TRUE(p.IsCurSegT());
}

TEST(GeomPick, ItemsOfDifferentKindsAreNotEqual) {
  CurPick<double> c(5, 0, 0, kUnset);
  ESurPick<double> e(5, 0, 0, 0, kUnset);
  PolPick<double> p(5, 0, 0, 0, kUnset);
  EXPECT_FALSE(c.IsEqualItem(e));
  EXPECT_FALSE(e.IsEqualItem(c));
  EXPECT_FALSE(p.IsEqualItem(e));
  CurPick<double> c2(5, 1, 0, kUnset);
  EXPECT_TRUE(c.IsEqualItem(c2));
  EXPECT_FALSE(c.IsEqualItemEdg(c2));
}

TEST(GeomPick, SurfaceFieldTests) {
  // Edge 2, point 1 and t 0.5 are all given, but the unset island makes every surface edge test
  // false until ih is filled in.
  ESurPick<double> e(3, -1, 2, 1, 0.5);
  EXPECT_FALSE(e.IsSurfEdgT());
  EXPECT_FALSE(e.IsSurfEdgPntI());
  e.ih = 0;
  EXPECT_TRUE(e.IsSurfEdgT());
  EXPECT_TRUE(e.IsEdgT());
  FSurPick<double> f;
  EXPECT_FALSE(f.IsSurfFoot());
  f.foot = Vec3<double>(1, 2, 3);
  EXPECT_TRUE(f.IsSurfFoot());
  EXPECT_TRUE(f.IsESurfPick());
  // Clone hands over ownership, hence the unique_ptr; the copy keeps its derived kind through the
  // base pointer.
  std::unique_ptr<Pick> fc(f.Clone());
  EXPECT_TRUE(fc->IsFSurfPick());
  EXPECT_TRUE(fc->IsSurfFoot());
  GSurPick<double> g;
  EXPECT_FALSE(g.IsSurfCP());
  g.cpU = 1;
  g.cpV = 2;
  EXPECT_TRUE(g.IsSurfCP());
  EXPECT_TRUE(g.IsGSurfPick());
  EXPECT_FALSE(g.IsSurfFoot());
  // One parameter alone does not make a surface point.
  g.u = 0.5;
  EXPECT_FALSE(g.IsSurfFoot());
  g.v = 0.25;
  EXPECT_TRUE(g.IsSurfFoot());
  EXPECT_FALSE(g.IsEqualType(f));
  EXPECT_FALSE(f.IsEqualType(g));
  // The type test is not symmetric: a grid pick is also an edge pick, so e accepts g, while g asks
  // for a grid pick.
  EXPECT_TRUE(e.IsEqualType(g));
  PolPick<double> p(1, 0, 2, -1, 0.3);
  EXPECT_TRUE(p.IsEdgI());
  EXPECT_FALSE(p.IsEdgPntI());
  EXPECT_TRUE(p.IsEdgT());
}

TEST(GeomPick, CopyTakesTheCommonFields) {
  ESurPick<double> e(4, 1, 2, 3, 0.75);
  CurPick<double> c;
  // The island has no counterpart in a curve pick, whose Ih stays 0.
  c.Copy(e);
  EXPECT_EQ(c.item, 4);
  EXPECT_EQ(c.edg, 2);
  EXPECT_EQ(c.edgPnt, 3);
  EXPECT_EQ(c.edgT, 0.75);
}

TEST(PolPick, FaceAndEdgePicksOfALinearSurface) {
  PolPick<double> face(2, -1, -1, -1, kUnset);
  EXPECT_TRUE(face.IsPolPick());
  EXPECT_FALSE(face.IsPolEdgI());
  EXPECT_FALSE(face.IsEdgT());
  // The accessor answers 0 although the field is -1, so only the field tests tell a corner from a
  // face.
  EXPECT_EQ(face.EdgPntI(), 0);

  PolPick<double> edge(2, 0, 1, -1, 0.25);
  EXPECT_TRUE(edge.IsPolEdgT());
  EXPECT_EQ(edge.EdgT(), 0.25);
  edge.SetEdgPntI(1);  // the edge point of a linear surface cannot be set
  EXPECT_EQ(edge.edgPnt, -1);
  EXPECT_FALSE(edge.IsPolEdgPntI());
  EXPECT_FALSE(edge.IsEdgStartPntI());
  EXPECT_FALSE(edge.IsEdgEndPntI(2));
}

TEST(PolPick, SameEdgeIgnoresTheLoopForPolygonPicksOnly) {
  PolPick<double> a(3, 0, 2, -1, kUnset), b(3, 1, 2, -1, kUnset);
  EXPECT_TRUE(a.IsEqualItemEdg(b));
  ESurPick<double> c(3, 0, 2, -1, kUnset), d(3, 1, 2, -1, kUnset);
  EXPECT_FALSE(c.IsEqualItemEdg(d));
  EXPECT_FALSE(a.IsEqualItemEdg(c));
  ESurPick<double> end(3, 0, 2, 3, kUnset);
  EXPECT_TRUE(end.IsEdgEndPntI(4));
  EXPECT_FALSE(end.IsEdgStartPntI());
}

// Copying an edge pick through EdgPntI (which answers 0) made it a corner.
TEST(PolPick, CopyOfAnEdgePickStaysAnEdgePick) {
  PolPick<double> src(4, 0, 1, -1, 0.5);
  src.foot = Vec3<double>(1, 2, 3);
  PolPick<double> dst;
  dst.Copy(src);
  EXPECT_EQ(dst.edgPnt, -1);
  EXPECT_FALSE(dst.IsPolEdgPntI());
  EXPECT_EQ(dst.edgT, 0.5);
  EXPECT_EQ(dst.foot, Vec3<double>(1, 2, 3));
  std::unique_ptr<Pick> clone(src.Clone());
  EXPECT_TRUE(clone->IsPolEdgT());
  // From another kind: what its interface answers.
  ESurPick<double> e(5, 1, 2, 3, 0.75);
  dst.Copy(e);
  EXPECT_EQ(dst.item, 5);
  EXPECT_EQ(dst.edgPnt, 3);
  EXPECT_EQ(dst.edgT, 0.75);
}

}  // namespace
