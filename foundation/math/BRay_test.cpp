#include "foundation/math/BRay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "foundation/containers/DynamicArray.h"
#include "foundation/streams/MemBlock.h"

namespace {

using V3 = Vec3<double>;
using Ray = BRay<double>;
constexpr double kMax = std::numeric_limits<double>::max();

void ExpectNear(const V3& got, const V3& want, double tol = 1e-12) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(BRay, Building) {
  Ray r;
  r.AllocLineNorm(V3(1, 1, 1), V3(1, 1, 1));
  EXPECT_EQ(r.origin, V3(1, 1, 1));
  EXPECT_EQ(r.dir, V3());
  r.AllocLineNorm(V3(1, 1, 1), V3(1, 1, 4));
  EXPECT_EQ(r.dir, V3(0, 0, 1));

  const V3 a(0, 0, 0), b(4, 0, 0);
  struct Case {
    int pos;
    V3 origin, dir;
  } cases[] = {
      {0, a, {1, 0, 0}},   {1, a, {1, 0, 0}}, {2, a, {-1, 0, 0}}, {3, {2, 0, 0}, {1, 0, 0}},
      {4, b, {1, 0, 0}},   {5, b, {-1, 0, 0}}, {6, b, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    Ray t;
    t.AlocEdgeTan(a, b, e_TanPos(c.pos));
    EXPECT_EQ(t.origin, c.origin);
    EXPECT_EQ(t.dir, c.dir);
  }
  Ray keep(V3(9, 9, 9), V3(0, 1, 0));
  keep.AlocEdgeTan(a, b, e_TanPos(7));
  EXPECT_TRUE(keep.IsEqual(Ray(V3(9, 9, 9), V3(0, 1, 0))));
  EXPECT_FALSE(keep.IsEqual(Ray(V3(9, 9, 9), V3(0, -1, 0))));
}

// The arrays copy items byte for byte and assign into fresh, unconstructed
// slots: a ray with a virtual table there would be undefined behaviour.
TEST(BRay, IsAPlainValueForTheByteCopiedArrays) {
  EXPECT_FALSE(std::is_polymorphic_v<Ray>);
  EXPECT_TRUE(std::is_trivially_copyable_v<Ray>);
  EXPECT_FALSE(std::is_polymorphic_v<BRay<float>>);
  EXPECT_TRUE(std::is_trivially_copyable_v<BRay<float>>);

  DynamicArray<Ray> rays(3);
  for (int i = 0; i < 3; ++i) rays.items[i] = Ray(V3(i, 0, 0), V3(0, 0, 1));
  rays.Add(Ray(V3(0, 5, 0), V3(1, 0, 0)), 4);
  const DynamicArray<Ray> copy(rays);
  ASSERT_EQ(copy.count, 4);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(copy.items[i].IsEqual(Ray(V3(i, 0, 0), V3(0, 0, 1))));
  EXPECT_TRUE(copy.items[3].IsEqual(Ray(V3(0, 5, 0), V3(1, 0, 0))));
}

TEST(BRay, ImportReadsOriginThenDirection) {
  MemBlock m;
  MemBlockW w(m);
  V3(1, 2, 3).Export(w);
  V3(0, 0, 1).Export(w);
  EXPECT_EQ(m.GetSize(), 48u);
  MemBlockR r(m);
  Ray ray;
  EXPECT_TRUE(ray.Import(r, 0));
  EXPECT_TRUE(ray.IsEqual(Ray(V3(1, 2, 3), V3(0, 0, 1))));

  MemBlock shortStream;
  shortStream.SetData(m.Head()->data, 30);
  MemBlockR rs(shortStream);
  Ray part(V3(), V3(5, 5, 5));
  EXPECT_FALSE(part.Import(rs, 0));
  EXPECT_EQ(part.origin, V3(1, 2, 3));
}

TEST(BRay, PointQueries) {
  const Ray r(V3(1, 0, 0), V3(2, 0, 0));  // not unit: parameters in units of dir
  V3 foot;
  EXPECT_DOUBLE_EQ(r.ProjPntToRayNorm(foot, V3(5, 3, 4)), 2);
  EXPECT_EQ(foot, V3(5, 0, 0));
  EXPECT_DOUBLE_EQ(r.Dist(V3(5, 3, 4)), 5);

  const Ray slanted(V3(0, 0, 0), V3(1, 0, 1));
  // In the +Z view (x, y) the direction is (1, 0); in 3D it is (1, 0, 1).
  EXPECT_DOUBLE_EQ(slanted.ProjPntToRayNorm(V3(3, 7, 0), PAXIS_PZ), 3);
  EXPECT_DOUBLE_EQ(slanted.ProjPntToRayNorm(V3(3, 7, 0), PAXIS_FREE), 1.5);
  EXPECT_DOUBLE_EQ(slanted.ProjPntToRayNorm(V3(3, 7, 0), e_PAxis(7)), 1.5);
  // Distance in x, y only: the foot (3, 0, 3) lies 7 away in y.
  EXPECT_DOUBLE_EQ(slanted.DistXY(V3(3, 7, 0), 0, 1), 7);
}

TEST(BRay, DistEdgeClampsToTheSegment) {
  const Ray r(V3(0, 0, 0), V3(0, 0, 1));  // the z axis
  EXPECT_DOUBLE_EQ(r.DistEdge(V3(-1, 2, 5), V3(1, 2, 5)), 2);
  EXPECT_DOUBLE_EQ(r.DistEdge(V3(1, 0, 0), V3(3, 0, 0)), 1);   // nearest end a
  EXPECT_DOUBLE_EQ(r.DistEdge(V3(-3, 0, 0), V3(-2, 0, 0)), 2); // nearest end b
  EXPECT_DOUBLE_EQ(r.DistEdge(V3(4, 0, 0), V3(4, 0, 9)), 4);   // parallel: Dist(b)
}

TEST(BRay, ClosestPointsOfLines) {
  const Ray xAxis(V3(0, 0, 0), V3(1, 0, 0));
  EXPECT_DOUBLE_EQ(xAxis.ProjectRayToRay(Ray(V3(0, 1, 3), V3(0, 0, 1))), 0);
  EXPECT_DOUBLE_EQ(xAxis.ProjectRayToRay(Ray(V3(4, 1, 3), V3(0, 0, 1))), 4);
  EXPECT_EQ(xAxis.ProjectRayToRay(Ray(V3(0, 1, 0), V3(-2, 0, 0))), kMax);
  EXPECT_EQ(BRay<float>(Vec3<float>(), Vec3<float>(1, 0, 0))
                .ProjectRayToRay(BRay<float>(Vec3<float>(0, 1, 0), Vec3<float>(1, 0, 0))),
            std::numeric_limits<float>::max());

  V3 out;
  EXPECT_TRUE(xAxis.ProjectRayToRay(out, Ray(V3(4, 0.5, 3), V3(0, 0, 1)), 0.6));
  EXPECT_EQ(out, V3(4, 0, 0));
  EXPECT_FALSE(xAxis.ProjectRayToRay(out, Ray(V3(4, 0.5, 3), V3(0, 0, 1)), 0.5));

  ExpectNear(Ray::ProjectRayToRay(xAxis, Ray(V3(4, 2, 3), V3(0, 0, 1))), V3(4, 1, 0));

  // Edge line a + s (b - a): the z axis meets the edge (-1,5,2)-(3,5,2) at s = 0.25.
  const Ray zAxis(V3(0, 0, 0), V3(0, 0, 1));
  EXPECT_DOUBLE_EQ(zAxis.ProjectRayToEdge(V3(-1, 5, 2), V3(3, 5, 2)), 0.25);
  EXPECT_EQ(zAxis.ProjectRayToEdge(V3(1, 0, 0), V3(1, 0, 4)), kMax);
}

TEST(BRay, IsParallelBoundsTheProjectionParameter) {
  const Ray r1(V3(0, 0, 0), V3(1, 0, 0));
  EXPECT_TRUE(Ray::IsParallel(r1, Ray(V3(-5, 1, 0), V3(1, 0, 0)), 1, 0.01));
  // Ahead of r1's origin by 5: the parameter 5 is not below 1.
  EXPECT_FALSE(Ray::IsParallel(r1, Ray(V3(5, 1, 0), V3(1, 0, 0)), 1, 0.01));
  EXPECT_FALSE(Ray::IsParallel(r1, Ray(V3(-5, 1, 0), V3(1, 1, 0)), 1, 0.01));
}

TEST(BRay, ViewPlaneIntersections) {
  const Ray r(V3(0, 0, 0), V3(1, 0, 0));
  double t1 = 0, t2 = 0;
  EXPECT_TRUE(r.IntersectRayEdgAxis(t1, t2, V3(2, -1, 0), V3(2, 1, 0), PAXIS_PZ));
  EXPECT_DOUBLE_EQ(t1, 2);
  EXPECT_DOUBLE_EQ(t2, 0.5);
  // Along the view the edge is a point: parallel.
  EXPECT_FALSE(r.IntersectRayEdgAxis(t1, t2, V3(2, -1, 0), V3(2, 1, 0), PAXIS_PY));
  EXPECT_FALSE(r.IntersectRayEdgAxis(t1, t2, V3(2, 0, -1), V3(2, 0, 1), PAXIS_PZ));
  EXPECT_FALSE(r.IntersectRayEdgAxis(t1, t2, V3(2, -1, 0), V3(2, 1, 0), PAXIS_FREE));

  // Skew lines in 3D that cross in the +Z view at x = 3.
  const Ray other(V3(3, -2, 7), V3(0, 2, 1));
  EXPECT_TRUE(Ray::IntersectRayRayAxis(t1, t2, r, other, PAXIS_NZ));
  EXPECT_DOUBLE_EQ(t1, 3);
  EXPECT_DOUBLE_EQ(t2, 1);
  V3 out;
  EXPECT_TRUE(other.IntersectRayRayAxis(out, r, PAXIS_PZ));
  EXPECT_EQ(out, V3(3, 0, 8));  // the point on `other`, its z kept
  EXPECT_FALSE(r.IntersectRayRayAxis(out, Ray(V3(0, 1, 0), V3(2, 0, 5)), PAXIS_PZ));
  EXPECT_FALSE(Ray::IntersectRayRayAxis(t1, t2, r, other, e_PAxis(7)));
}

// The solve in two world components, which the axis form is made of and
// the offset's joints call with the plan's components: in every principal
// view the two points it answers meet in that view's components, and a
// pair parallel in the view (|det| < 1e-10) answers false, nothing written.
TEST(BRay, ComponentPlaneSolveMeetsInItsComponents) {
  const Ray rays[][2] = {
      {Ray(V3(0.1, -0.3, 0.7), V3(0.6, 0.8, 0)), Ray(V3(2.5, 1.25, -3), V3(-0.28, 0.96, 0))},
      {Ray(V3(1, 2, 3), V3(1, 0, 0)), Ray(V3(3, -2, 7), V3(0, 2, 1))},
      {Ray(V3(-1e3, 7, 1e-3), V3(0.36, 0.48, 0.8)), Ray(V3(5, 5, 5), V3(0, 0.6, -0.8))},
      // Parallel seen along y and along z, crossing seen along x.
      {Ray(V3(0, 0, 0), V3(1, 0, 0)), Ray(V3(0, 1, 0), V3(2, 0, 5))},
  };
  for (const auto& pair : rays)
    for (int axis = 0; axis < 6; ++axis) {
      SCOPED_TRACE(axis);
      const int i = xpaxis[axis], j = ypaxis[axis];
      const V3& d1 = pair[0].dir;
      const V3& d2 = pair[1].dir;
      const bool parallel = std::abs(d2[i] * d1[j] - d1[i] * d2[j]) < 1e-10;
      double t1 = -7, t2 = -7;
      ASSERT_EQ(Ray::IntersectRayRayIJ(t1, t2, pair[0], pair[1], i, j), !parallel);
      double a1 = -7, a2 = -7;
      EXPECT_EQ(Ray::IntersectRayRayAxis(a1, a2, pair[0], pair[1], e_PAxis(axis)), !parallel);
      if (parallel) {
        EXPECT_EQ(t1, -7);
        EXPECT_EQ(t2, -7);
        continue;
      }
      const V3 p = pair[0].origin + d1 * t1, q = pair[1].origin + d2 * t2;
      EXPECT_NEAR(p[i], q[i], 1e-9 * (1 + std::abs(p[i])));
      EXPECT_NEAR(p[j], q[j], 1e-9 * (1 + std::abs(p[j])));
      EXPECT_EQ(a1, t1);
      EXPECT_EQ(a2, t2);
    }
  EXPECT_TRUE(Ray::IsParallelDet(-9.9e-11));
  EXPECT_FALSE(Ray::IsParallelDet(1e-10));
  EXPECT_FALSE(Ray::IsParallelDet(std::numeric_limits<double>::quiet_NaN()));
}

TEST(BRay, Planes) {
  const Ray r(V3(0, 0, 0), V3(1, 0, 0));
  V3 out(9, 9, 9);
  EXPECT_TRUE(r.IntersectRayPlane(out, V3(5, 0, 0), V3(1, 0, 0)));
  EXPECT_EQ(out, V3(5, 0, 0));
  out = V3(9, 9, 9);
  EXPECT_FALSE(r.IntersectRayPlane(out, V3(5, 0, 0), V3(0, 1, 0)));
  EXPECT_EQ(out, V3(9, 9, 9));
  r.IntersectRayPlaneFast(out, V3(-2, 4, 4), V3(1, 1, 0).Unit());
  ExpectNear(out, V3(2, 0, 0));

  EXPECT_DOUBLE_EQ(r.IntersectRayPlane(Ray(V3(5, 0, 0), V3(2, 0, 0))), 5);
  EXPECT_EQ(r.IntersectRayPlane(Ray(V3(5, 0, 0), V3(0, 0, 1))), 0);

  // Parallel to the plane: the point closest to the fallback ray.
  r.ProjectRayToPlaneOrRay(out, Ray(V3(0, 0, 1), V3(0, 0, 1)), Ray(V3(7, 3, 0), V3(0, 1, 0)));
  EXPECT_EQ(out, V3(7, 0, 0));
  r.ProjectRayToPlaneOrRay(out, Ray(V3(2, 0, 0), V3(1, 0, 0)), Ray(V3(7, 3, 0), V3(0, 1, 0)));
  EXPECT_EQ(out, V3(2, 0, 0));
}

TEST(BRay, PlaneIntersections) {
  Ray line;
  // z = 2 and x = 1 meet in the line x = 1, z = 2, along Cross(n1, n2) =
  // n2 x n1 = (1,0,0) x (0,0,1) = (0,-1,0).
  EXPECT_TRUE(line.Intersect2Plane(Ray(V3(0, 0, 2), V3(0, 0, 1)), Ray(V3(1, 0, 0), V3(1, 0, 0))));
  EXPECT_EQ(line.dir, V3(0, -1, 0));
  EXPECT_NEAR(line.origin.x, 1, 1e-15);
  EXPECT_NEAR(line.origin.z, 2, 1e-15);

  Ray keep(V3(4, 4, 4), V3(1, 0, 0));
  EXPECT_FALSE(keep.Intersect2Plane(Ray(V3(0, 0, 2), V3(0, 0, 1)), Ray(V3(0, 0, 5), V3(0, 0, -3))));
  EXPECT_EQ(keep.origin, V3(4, 4, 4));

  V3 p;
  const V3 q(1, 2, 3);
  EXPECT_TRUE(Ray::Intersect3Plane(p, Ray(q, V3(1, 0, 0)), Ray(q, V3(0, 1, 0)), Ray(q, V3(0, 0, 1))));
  ExpectNear(p, q);
  EXPECT_TRUE(Ray::Intersect3Plane(p, Ray(q, V3(1, 1, 0)), Ray(q, V3(0, 2, 1)), Ray(q, V3(3, 0, 1))));
  ExpectNear(p, q, 1e-12);
  // Normals in one plane: no single common point.
  EXPECT_FALSE(Ray::Intersect3Plane(p, Ray(q, V3(1, 0, 0)), Ray(q, V3(0, 1, 0)), Ray(q, V3(1, 1, 0))));
}

}  // namespace
