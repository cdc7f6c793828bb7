#include <gtest/gtest.h>

#include <memory>

#include "foundation/math/CSys.h"
#include "ui/gx/CameraGx.h"
#include "ui/gx/DrawGx.h"
#include "ui/gx/GxSoftwareSwitch.h"
#include "ui/gx/MeshGx.h"
#include "ui/gx/SfCameraGx.h"
#include "ui/gx/SfDrawGx.h"
#include "ui/gx/SfMeshGx.h"
#include "ui/gx/SfTextureGx.h"
#include "ui/gx/TextureGx.h"
#include "ui/gx/ViewportGx.h"

namespace {

// A set box (cells are not copied, so the box is made in place).
struct Box : FltBox2 {
  Box(float x0, float y0, float x1, float y1) {
    value.min = {x0, y0};
    value.max = {x1, y1};
    value.isSet = true;
  }
};

void ExpectVec(const Vec3<double>& v, double x, double y, double z) {
  EXPECT_NEAR(v.x, x, 1e-6);
  EXPECT_NEAR(v.y, y, 1e-6);
  EXPECT_NEAR(v.z, z, 1e-6);
}

}  // namespace

// On this host only materials exist; the switch brings the software
// classes, and turning it off again brings back the host's answers.
TEST(GxFactories, NullOnThisHostAndSoftwareClassesWithTheSwitch) {
  ASSERT_FALSE(GxSoftwareSwitch());
  EXPECT_EQ(std::unique_ptr<DrawGx>(DrawGx::MakeNew()), nullptr);
  EXPECT_EQ(std::unique_ptr<ViewportGx>(ViewportGx::MakeNew()), nullptr);
  EXPECT_EQ(std::unique_ptr<CameraGx>(CameraGx::MakeNew()), nullptr);
  EXPECT_EQ(std::unique_ptr<TextureGx>(TextureGx::MakeNew()), nullptr);
  EXPECT_EQ(std::unique_ptr<RenderTargetGx>(RenderTargetGx::MakeNew()), nullptr);
  EXPECT_EQ(std::unique_ptr<MeshGx>(MeshGx::MakeNew()), nullptr);
  std::unique_ptr<MaterialGx> material(MaterialGx::MakeNew());
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->texture, nullptr);
  {
    ScopedGxSoftwareSwitch on;
    EXPECT_TRUE(GxSoftwareSwitch());
    std::unique_ptr<DrawGx> draw(DrawGx::MakeNew());
    std::unique_ptr<ViewportGx> viewport(ViewportGx::MakeNew());
    std::unique_ptr<CameraGx> camera(CameraGx::MakeNew());
    std::unique_ptr<TextureGx> texture(TextureGx::MakeNew());
    std::unique_ptr<RenderTargetGx> target(RenderTargetGx::MakeNew());
    std::unique_ptr<MeshGx> mesh(MeshGx::MakeNew());
    EXPECT_NE(dynamic_cast<SfDrawGx*>(draw.get()), nullptr);
    EXPECT_NE(dynamic_cast<SfViewportGx*>(viewport.get()), nullptr);
    EXPECT_NE(dynamic_cast<SfCameraGx*>(camera.get()), nullptr);
    EXPECT_NE(dynamic_cast<SfTextureGx*>(texture.get()), nullptr);
    EXPECT_NE(dynamic_cast<SfRenderTargetGx*>(target.get()), nullptr);
    EXPECT_NE(dynamic_cast<SfMeshGx*>(mesh.get()), nullptr);
  }
  EXPECT_FALSE(GxSoftwareSwitch());
  EXPECT_EQ(std::unique_ptr<MeshGx>(MeshGx::MakeNew()), nullptr);
}

// The values a camera, viewport, target and renderer start from.
TEST(GxObjects, StartValues) {
  SfCameraGx cam;
  EXPECT_EQ(cam.projKind, 0);
  EXPECT_EQ(cam.up, Vec3<float>(0, 0, 1));
  EXPECT_FLOAT_EQ(cam.zNear, 0.1f);
  EXPECT_FLOAT_EQ(cam.zFar, 1000.0f);
  EXPECT_FLOAT_EQ(cam.fovX, 1.57075f);
  EXPECT_FLOAT_EQ(cam.fovY, 1.57075f);
  EXPECT_FLOAT_EQ(cam.halfWidth, 1.0f);
  EXPECT_FLOAT_EQ(cam.halfHeight, 1.0f);
  for (int i = 0; i < 16; ++i) {
    const float one = i % 5 == 0 ? 1.0f : 0.0f;
    EXPECT_EQ(cam.view.m[i], one);
    EXPECT_EQ(cam.projection.m[i], one);
    EXPECT_EQ(cam.viewProjection.m[i], one);
  }
  SfViewportGx vp;
  EXPECT_EQ(vp.x0, 0);
  EXPECT_EQ(vp.y0, 0);
  EXPECT_EQ(vp.x1, 1);
  EXPECT_EQ(vp.y1, 1);
  SfRenderTargetGx target;
  EXPECT_EQ(target.width, -1);
  EXPECT_FALSE(target.IsInitialized());
  SfMeshGx mesh;
  EXPECT_EQ(mesh.material, nullptr);
}

// Every graphics object embeds its own master: an observer reads it while
// it lives and null once it is deleted.
TEST(GxObjects, ObserversReadNullOnceTheObjectIsGone) {
  SSlave<RenderTargetGx> t;
  SSlave<MeshGx> m;
  SSlave<CameraGx> c;
  {
    SfRenderTargetGx target;
    SfMeshGx mesh;
    SfCameraGx camera;
    t = &target;
    m = &mesh;
    c = &camera;
    EXPECT_EQ(t.Obj(), &target);
    EXPECT_EQ(m.Obj(), &mesh);
    EXPECT_EQ(c.Obj(), &camera);
  }
  EXPECT_EQ(t.Obj(), nullptr);
  EXPECT_EQ(m.Obj(), nullptr);
  EXPECT_EQ(c.Obj(), nullptr);
}

TEST(DrawGxScissor, PushIntersectPopReset) {
  SfDrawGx draw;
  EXPECT_EQ(draw.TopScissor(), nullptr);
  // Popping an empty stack does nothing.
  draw.PopScissor();
  EXPECT_EQ(draw.scissors.count, 0);

  // On an empty stack the box goes in as it is, flag included.
  Box loose(0, 0, 10, 8);
  loose.value.isSet = false;
  draw.PushIntScissor(loose);
  ASSERT_EQ(draw.scissors.count, 1);
  EXPECT_FALSE(draw.TopScissor()->value.isSet);
  EXPECT_EQ(draw.TopScissor()->value.max, Vec2<float>(10, 8));

  draw.PushIntScissor(Box(5, -3, 20, 6));
  ASSERT_EQ(draw.scissors.count, 2);
  const BBox2D<float>& cut = draw.TopScissor()->value;
  EXPECT_EQ(cut.min, Vec2<float>(5, 0));
  EXPECT_EQ(cut.max, Vec2<float>(10, 6));
  EXPECT_TRUE(cut.isSet);

  // A box missing the top one: still pushed valid, minimum above maximum.
  draw.PushIntScissor(Box(30, 30, 40, 40));
  ASSERT_EQ(draw.scissors.count, 3);
  const BBox2D<float>& none = draw.TopScissor()->value;
  EXPECT_TRUE(none.isSet);
  EXPECT_GT(none.min.x, none.max.x);
  EXPECT_GT(none.min.y, none.max.y);

  // PushScissor ignores the top box.
  draw.PushScissor(Box(-1, -1, 100, 100));
  EXPECT_EQ(draw.TopScissor()->value.max, Vec2<float>(100, 100));
  draw.PopScissor();
  EXPECT_EQ(draw.scissors.count, 3);
  EXPECT_EQ(draw.TopScissor()->value.min, Vec2<float>(30, 30));
  draw.ResetScissor();
  EXPECT_EQ(draw.scissors.count, 0);
}

// SetCSYS keeps the eye, looks along -K with I up, and keeps the
// projection's own values; GetCSYS reads the axes back by its own rule.
TEST(CameraGxCSys, SetLooksAlongMinusKWithIUp) {
  SfCameraGx cam;
  cam.SetOrthoLookAt({1, 2, 3}, {1, 2, 0}, {0, 1, 0}, 0.5f, 50.0f, 4.0f, 2.0f);
  cam.SetCSYS(CSys<double>());
  EXPECT_EQ(cam.projKind, 1);
  EXPECT_EQ(cam.eye, Vec3<float>(1, 2, 3));
  EXPECT_EQ(cam.target, Vec3<float>(1, 2, 2));
  EXPECT_EQ(cam.up, Vec3<float>(1, 0, 0));
  EXPECT_FLOAT_EQ(cam.zNear, 0.5f);
  EXPECT_FLOAT_EQ(cam.halfWidth, 4.0f);
  // A point ahead maps to the centre, one along +X (the up) to +y only.
  const Vec3<float> ahead = cam.WorldToScreen({1, 2, -5});
  EXPECT_NEAR(ahead.x, 0, 1e-6);
  EXPECT_NEAR(ahead.y, 0, 1e-6);
  const Vec3<float> above = cam.WorldToScreen({2, 2, -5});
  EXPECT_NEAR(above.x, 0, 1e-6);
  EXPECT_NEAR(above.y, 0.5, 1e-6);

  // Perspective keeps its angles.
  SfCameraGx persp;
  persp.SetPerspectiveLookAt({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.1f, 10.0f, 1.0f, 0.5f);
  persp.SetCSYS(CSys<double>());
  EXPECT_EQ(persp.projKind, 0);
  EXPECT_EQ(persp.target, Vec3<float>(0, 0, -1));
  EXPECT_EQ(persp.up, Vec3<float>(1, 0, 0));
  EXPECT_FLOAT_EQ(persp.fovX, 1.0f);
  EXPECT_FLOAT_EQ(persp.fovY, 0.5f);

  // Another kind changes nothing.
  SfCameraGx odd;
  odd.projKind = 7;
  odd.SetCSYS(CSys<double>());
  EXPECT_EQ(odd.target, Vec3<float>(0, 1, 0));
  EXPECT_EQ(odd.up, Vec3<float>(0, 0, 1));
}

TEST(CameraGxCSys, GetGivesTheViewAxesAndZeroForEyeOnTarget) {
  SfCameraGx cam;
  cam.SetPerspectiveLookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0}, 0.1f, 100.0f, 1.0f, 1.0f);
  const CSys<double> cs = cam.GetCSYS();
  // d = (0, 0, -1): I = up x d, J = I x d, K = -d.
  ExpectVec(cs.I, -1, 0, 0);
  ExpectVec(cs.J, 0, -1, 0);
  ExpectVec(cs.K, 0, 0, 1);
  ExpectVec(cs.origin, 0, 0, 5);

  SfCameraGx same;
  same.eye = same.target = {1, 1, 1};
  const CSys<double> zero = same.GetCSYS();
  ExpectVec(zero.I, 0, 0, 0);
  ExpectVec(zero.J, 0, 0, 0);
  ExpectVec(zero.K, 0, 0, 0);
}
