#include "ui/gx/SfCameraGx.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using V3 = Vec3<float>;

}  // namespace

TEST(SfCameraGx, PerspectiveTargetMapsToTheCentreWithTheStatedMatrix) {
  SfCameraGx cam;
  cam.SetPerspectiveLookAt({1, -4, 2}, {1, 6, 2}, {0, 0.3f, 1}, 0.5f, 200.0f, 1.2f, 0.8f);
  EXPECT_EQ(cam.projKind, 0);
  const V3 c = cam.WorldToScreen(cam.target);
  EXPECT_NEAR(c.x, 0, 1e-5);
  EXPECT_NEAR(c.y, 0, 1e-5);
  // The stored up is the given one made square to the view and unit.
  EXPECT_NEAR(cam.up.x, 0, 1e-6);
  EXPECT_NEAR(cam.up.y, 0, 1e-6);
  EXPECT_NEAR(cam.up.z, 1, 1e-6);
  const float* m = cam.projection.m;
  EXPECT_FLOAT_EQ(m[0], 1 / std::tan(0.6f));
  EXPECT_FLOAT_EQ(m[5], 1 / std::tan(0.4f));
  EXPECT_FLOAT_EQ(m[10], -(200.0f + 0.5f) / 199.5f);
  EXPECT_FLOAT_EQ(m[11], -1);
  EXPECT_FLOAT_EQ(m[14], -2 * 200.0f * 0.5f / 199.5f);
  EXPECT_EQ(m[15], 0);
  // A point 1 to the right at distance 10 lands at m0 / 10 once divided
  // by w; WorldToScreen does not divide, so x = m0 and w (not returned) 10.
  const V3 r = cam.WorldToScreen({2, 6, 2});
  EXPECT_NEAR(r.x, m[0], 1e-5);
  EXPECT_NEAR(r.y, 0, 1e-5);
}

TEST(SfCameraGx, DefaultAnglesGiveJustAboveOne) {
  SfCameraGx cam;
  cam.SetPerspectiveLookAt({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, cam.zNear, cam.zFar, cam.fovX, cam.fovY);
  const float want = 1 / std::tan(0.785375f);
  EXPECT_FLOAT_EQ(cam.projection.m[0], want);
  EXPECT_FLOAT_EQ(cam.projection.m[5], want);
  EXPECT_GT(cam.projection.m[0], 1.0f);
  EXPECT_LT(cam.projection.m[0], 1.0001f);
}

TEST(SfCameraGx, OrthoHalfSizesScaleTheAxes) {
  SfCameraGx cam;
  cam.SetOrthoLookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 1.0f, 20.0f, 2.0f, 1.0f);
  EXPECT_EQ(cam.projKind, 1);
  const V3 right = cam.WorldToScreen({2, 0, 0});
  EXPECT_NEAR(right.x, 1, 1e-6);
  EXPECT_NEAR(right.y, 0, 1e-6);
  const V3 above = cam.WorldToScreen({0, 1, 0});
  EXPECT_NEAR(above.x, 0, 1e-6);
  EXPECT_NEAR(above.y, 1, 1e-6);
  // Depth: the near plane maps to -1, the far one to +1.
  EXPECT_NEAR(cam.WorldToScreen({0, 0, 9}).z, -1, 1e-5);
  EXPECT_NEAR(cam.WorldToScreen({0, 0, -10}).z, 1, 1e-5);
  EXPECT_FLOAT_EQ(cam.projection.m[15], 1);
}

// The three named orthographic views switch the projection only.
TEST(SfCameraGx, OrthoViewsKeepEyeTargetAndUp) {
  using Set = void (SfCameraGx::*)();
  const Set views[] = {&SfCameraGx::SetOrthoTop, &SfCameraGx::SetOrthoLeft, &SfCameraGx::SetOrthoFront};
  for (const Set view : views) {
    SfCameraGx cam;
    cam.SetPerspectiveLookAt({3, 4, 5}, {0, 0, 0}, {0, 0, 1}, 0.1f, 100.0f, 1.0f, 1.0f);
    const V3 eye = cam.eye, target = cam.target, up = cam.up;
    const float hw = cam.halfWidth;
    (cam.*view)();
    EXPECT_EQ(cam.projKind, 1);
    EXPECT_EQ(cam.eye, eye);
    EXPECT_EQ(cam.target, target);
    EXPECT_EQ(cam.up, up);
    EXPECT_FLOAT_EQ(cam.projection.m[0], 1 / hw);
    EXPECT_EQ(cam.projection.m[11], 0);
  }
}

// An up vector along the view leaves no axis to stand on: the up vector and
// the view's first two rows are zero, so everything maps onto the centre.
TEST(SfCameraGx, UpAlongTheViewGivesZeroAxes) {
  SfCameraGx cam;
  cam.SetOrthoLookAt({0, 0, 5}, {0, 0, 0}, {0, 0, 1}, 0.1f, 10.0f, 1.0f, 1.0f);
  EXPECT_EQ(cam.up, V3(0, 0, 0));
  const V3 p = cam.WorldToScreen({3, -2, 1});
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}
