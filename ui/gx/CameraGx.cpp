/*
 * Makes the platform's camera and converts between a coordinate system and the camera's eye,
 * target and up vector. SetCSYS hands a new look-at to the virtual setters, which rebuild the
 * matrices; GetCSYS only reads the members. Vectors are stored as float and computed as double.
 */
#include "ui/gx/CameraGx.h"

#include "ui/gx/GxSoftwareSwitch.h"
#include "ui/gx/SfCameraGx.h"

CameraGx* CameraGx::MakeNew() { return GxSoftwareSwitch() ? new SfCameraGx : nullptr; }

CameraGx::CameraGx() : master(this) {}

CameraGx::~CameraGx() = default;

namespace {

Vec3<float> ToFloat(const Vec3<double>& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

Vec3<double> ToDouble(const Vec3<float>& v) { return {v.x, v.y, v.z}; }

}  // namespace

void CameraGx::SetCSYS(const CSys<double>& cs) {
  // Copies: the look-at calls write the members they read.
  const Vec3<float> e = eye;
  // One unit from the eye against K: eye (0, 0, 5) with K = (0, 0, 1) looks at (0, 0, 4).
  const Vec3<float> t = ToFloat(ToDouble(eye) - cs.K);
  const Vec3<float> u = ToFloat(cs.I);
  if (projKind == 0)
    SetPerspectiveLookAt(e, t, u, zNear, zFar, fovX, fovY);
  else if (projKind == 1)
    SetOrthoLookAt(e, t, u, zNear, zFar, halfWidth, halfHeight);
}

CSys<double> CameraGx::GetCSYS() const {
  const Vec3<double> d = (ToDouble(target) - ToDouble(eye)).Unit();
  CSys<double> cs;
  // Normalised because up need not be perpendicular to d. A new camera, d = +Y and up = +Z, gives
  // I = -X, J = -Z, K = -Y.
  cs.I = CrossRight(ToDouble(up), d).Unit();
  cs.J = CrossRight(cs.I, d).Unit();
  cs.K = -d;
  cs.origin = ToDouble(eye);
  return cs;
}
