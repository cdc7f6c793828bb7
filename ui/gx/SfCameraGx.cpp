/*
 * Each setter stores its projection kind and values in the inherited fields and ends in Refresh,
 * which rebuilds the view, the projection and their product from them. WorldToScreen reads only
 * that product, so a field changed directly has no effect there until Refresh runs.
 */
#include "ui/gx/SfCameraGx.h"

#include <cmath>

void SfCameraGx::StoreLookAt(const Vec3<float>& e, const Vec3<float>& t, const Vec3<float>& u, float n,
                             float f) {
  const Vec3<float> d = t - e;
  // Read u before eye and target change: the caller may pass the members.
  const Vec3<float> perp = CrossRight(d, CrossRight(u, d)).Unit();
  eye = e;
  target = t;
  up = perp;
  zNear = n;
  zFar = f;
}

void SfCameraGx::SetPerspectiveLookAt(const Vec3<float>& e, const Vec3<float>& t, const Vec3<float>& u, float n,
                                      float f, float fx, float fy) {
  projKind = 0;
  StoreLookAt(e, t, u, n, f);
  fovX = fx;
  fovY = fy;
  Refresh();
}

void SfCameraGx::SetOrthoLookAt(const Vec3<float>& e, const Vec3<float>& t, const Vec3<float>& u, float n, float f,
                                float hw, float hh) {
  projKind = 1;
  StoreLookAt(e, t, u, n, f);
  halfWidth = hw;
  halfHeight = hh;
  Refresh();
}

void SfCameraGx::SetOrthoTop() {
  projKind = 1;
  Refresh();
}

void SfCameraGx::SetOrthoLeft() {
  projKind = 1;
  Refresh();
}

void SfCameraGx::SetOrthoFront() {
  projKind = 1;
  Refresh();
}

void SfCameraGx::Refresh() {
  view.SetGLViewLookAt(target, eye, up);
  Mat4<float> p;
  const float depth = zFar - zNear;
  if (projKind == 0) {
    p.m[0] = 1.0f / std::tan(fovX / 2);
    p.m[5] = 1.0f / std::tan(fovY / 2);
    p.m[10] = -(zFar + zNear) / depth;
    // Makes w the distance ahead of the eye, as view z is negative there.
    p.m[11] = -1.0f;
    p.m[14] = -2.0f * zFar * zNear / depth;
  } else {
    p.m[0] = 1.0f / halfWidth;
    p.m[5] = 1.0f / halfHeight;
    // With near 1 and far 20, m10 is -2/19 and m14 is -21/19, so view z -1 gives -1 and view z -20
    // gives 1.
    p.m[10] = -2.0f / depth;
    p.m[14] = -(zFar + zNear) / depth;
    p.m[15] = 1.0f;
  }
  projection = p;
  viewProjection = projection * view;
}

Vec3<float> SfCameraGx::WorldToScreen(const Vec3<float>& p) const {
  const Vec4<float> c = viewProjection.Transform(Vec4<float>(p.x, p.y, p.z, 1.0f));
  return {c.x, c.y, c.z};
}
