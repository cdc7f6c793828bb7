#pragma once
// CameraGx: the abstract camera of the graphics layer, an eye, a target and
// an up vector with a perspective or orthographic projection, and the view,
// projection and view-projection matrices built from them (OpenGL layout:
// column-major, the camera looking down its -Z axis). The software camera
// that builds the matrices is SfCameraGx (ui/gx/SfCameraGx.h).
//
// A new camera stands at the origin looking along +Y with +Z up; its
// matrices are the identity until the first look-at or Refresh.

#include <cstdint>

#include "foundation/math/CSys.h"
#include "foundation/math/Mat.h"
#include "foundation/math/Vec.h"
#include "foundation/ownership/SMaster.h"

class CameraGx {
 public:
  // The platform's camera, owned by the caller: null on this host unless
  // the software switch is on (ui/gx/GxSoftwareSwitch.h), then an
  // SfCameraGx.
  static CameraGx* MakeNew();

  CameraGx();
  CameraGx(const CameraGx&) = delete;
  CameraGx& operator=(const CameraGx&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<CameraGx>* ThisSMC() const { return &master; }
  virtual const SSlave<CameraGx>* ThisSLC() const { return &master; }
  virtual SMaster<CameraGx>* ThisSM() { return &master; }
  virtual SSlave<CameraGx>* ThisSL() { return &master; }
  virtual ~CameraGx();

  virtual void Refresh() = 0;
  // The view-projection matrix times (p, 1): x, y and z, not divided by w.
  virtual Vec3<float> WorldToScreen(const Vec3<float>& p) const = 0;
  virtual void SetPerspectiveLookAt(const Vec3<float>& eye, const Vec3<float>& target, const Vec3<float>& up,
                                    float zNear, float zFar, float fovX, float fovY) = 0;
  virtual void SetOrthoLookAt(const Vec3<float>& eye, const Vec3<float>& target, const Vec3<float>& up,
                              float zNear, float zFar, float halfWidth, float halfHeight) = 0;
  virtual void SetOrthoTop() = 0;
  virtual void SetOrthoLeft() = 0;
  virtual void SetOrthoFront() = 0;

  // Turns the camera to look along -K of cs with I as its up vector, from
  // where the eye is (the origin of cs is not used), then rebuilds it with
  // its stored near, far, angles or half sizes. A projection kind other
  // than 0 and 1 changes nothing.
  void SetCSYS(const CSys<double>& cs);
  // The axes of the view: d = unit(target - eye), I = unit(up x d),
  // J = unit(I x d), K = -d (mathematical cross products; a vector of
  // length zero stays zero, so eye = target gives zero axes). The origin
  // is the eye.
  CSys<double> GetCSYS() const;

 private:
  SMaster<CameraGx> master;

 public:
  Mat4<float> view = Mat4<float>::Identity();
  Mat4<float> projection = Mat4<float>::Identity();
  // projection x view, made by Refresh.
  Mat4<float> viewProjection = Mat4<float>::Identity();
  // 0 perspective, 1 orthographic.
  std::int32_t projKind = 0;
  Vec3<float> eye{0, 0, 0};
  Vec3<float> target{0, 1, 0};
  Vec3<float> up{0, 0, 1};
  float zNear = 0.1f;
  float zFar = 1000.0f;
  // Radians; 1.57075 (just below pi / 2) when made.
  float fovX = 1.57075f;
  float fovY = 1.57075f;
  float halfWidth = 1.0f;
  float halfHeight = 1.0f;
};
