#pragma once
// SfCameraGx: the software camera. It turns eye, target and up into a view
// matrix and builds an OpenGL-style perspective or orthographic projection
// (clip z from -w to w), multiplied into the view-projection matrix that the
// software renderer applies to world-space edges. All its state is
// CameraGx's.
//
// The stored up vector is the given one made perpendicular to the view and
// normalised, unit(d x (up x d)) with d = target - eye. An up vector along
// the view (or eye = target) gives the zero vector, and then the view
// matrix's first two rows are zero: everything maps onto the centre.

#include "ui/gx/CameraGx.h"

class SfCameraGx : public CameraGx {
 public:
  SfCameraGx() = default;
  ~SfCameraGx() override = default;

  // view = SetGLViewLookAt(target, eye, up); the projection of the
  // projection kind; viewProjection = projection x view. Perspective:
  // m0 = 1 / tan(fovX / 2), m5 = 1 / tan(fovY / 2), m10 = -(f + n) / (f - n),
  // m11 = -1, m14 = -2 f n / (f - n). Orthographic (any kind but 0):
  // m0 = 1 / halfWidth, m5 = 1 / halfHeight, m10 = -2 / (f - n),
  // m14 = -(f + n) / (f - n), m15 = 1. Other elements 0.
  void Refresh() override;
  Vec3<float> WorldToScreen(const Vec3<float>& p) const override;
  // Projection kind 0; the half sizes keep their values.
  void SetPerspectiveLookAt(const Vec3<float>& eye, const Vec3<float>& target, const Vec3<float>& up,
                            float zNear, float zFar, float fovX, float fovY) override;
  // Projection kind 1; the angles keep their values.
  void SetOrthoLookAt(const Vec3<float>& eye, const Vec3<float>& target, const Vec3<float>& up, float zNear,
                      float zFar, float halfWidth, float halfHeight) override;
  // Each: projection kind 1 and Refresh; eye, target and up stay, so the
  // three give the same camera.
  void SetOrthoTop() override;
  void SetOrthoLeft() override;
  void SetOrthoFront() override;

 private:
  void StoreLookAt(const Vec3<float>& eye, const Vec3<float>& target, const Vec3<float>& up, float zNear,
                   float zFar);
};
