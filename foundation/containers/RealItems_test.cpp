// The container paths that serve the math types, run on the real types now
// that they exist (the stand-in tests cover the shapes of later types).

#include <gtest/gtest.h>

#include <new>

#include "foundation/containers/ArrayGrowth.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/Bubble2Pnt.h"
#include "foundation/math/Vec.h"

namespace {

TEST(RealItems, ShrinkArrayNotActiveOnCurvePieces) {
  DynamicArray<Bubble2Pnt<double>> a;
  for (int i = 0; i < 4; ++i) {
    EnlargeArray(a, a.count, 4);
    Bubble2Pnt<double>* b = ::new (static_cast<void*>(&a[a.count - 1])) Bubble2Pnt<double>();
    b->t0 = i;
    if (i % 2 == 0) b->Set2Pnt(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), static_cast<e_PAxis>(6));
  }
  EXPECT_TRUE(ShrinkArrayNotActive(a));
  ASSERT_EQ(a.count, 2);
  EXPECT_EQ(a[0].t0, 0);
  EXPECT_EQ(a[1].t0, 2);
  EXPECT_EQ(a[1].axis, 6);
}

TEST(RealItems, AllocScaleOnVec3AndItemsOfVec2) {
  DynamicGrid<Vec3<double>> g;
  g.AllocScale(3, 2, Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), Vec3<double>(0, 1, 0));
  EXPECT_EQ(g(1, 1), Vec3<double>(1, 1, 0));
  EXPECT_EQ(*g.EdgPnt(e_Edg4VEnd, 0), Vec3<double>(2, 1, 0));

  DynamicArray<Vec2<double>> uv;
  AddItemsToArray(uv, Vec2<double>(0, 0), Vec2<double>(1, 0), Vec2<double>(1, 1), Vec2<double>(0, 1));
  EXPECT_EQ(uv.count, 4);
  EXPECT_EQ(uv.capacity, 4);
  EXPECT_EQ(uv[2], Vec2<double>(1, 1));
}

}  // namespace
