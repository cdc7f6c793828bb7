#include "tools/sketch/ArcGeometry.h"

#include <cmath>

namespace {

// The circle touching the line (a, u) at a and passing through c has its
// tangents meet on that line at h = (|a - c| / 2) / cos(theta) from a, theta
// being the angle between u and c - a; a negative h lies behind a.
bool Apex(const Vec3<double>& a, const Vec3<double>& u, const Vec3<double>& c, Vec3<double>& apex) {
  // The cosine straight from the normalised dot product: cos(acos(0)) is not
  // 0 in doubles, so a right angle would give an apex 1e16 away.
  if (u.LenSq() == 0.0 || (c - a).LenSq() == 0.0) return false;
  const double cosT = Vec3<double>::AngleCos(u, c - a);
  if (cosT == 0.0 || !std::isfinite(cosT)) return false;
  const double h = ((a - c).Len() * 0.5) / cosT;
  const Vec3<double> p = a + u.Unit() * h;
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  apex = p;
  return true;
}

bool AnyEqual(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c) {
  return a == b || a == c || b == c;
}

}  // namespace

bool completeIsoscelesTriangleC_AC(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c,
                                   Vec3<double>& apex) {
  if (AnyEqual(a, b, c)) return false;
  return Apex(a, b - a, c, apex);
}

bool completeIsoscelesTriangleC_CA(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c,
                                   Vec3<double>& apex) {
  if (AnyEqual(a, b, c)) return false;
  return Apex(a, a - b, c, apex);
}

bool IsOnOneLine(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c) {
  const Vec3<double> u = b - a, v = c - a;
  return CrossRight(u, v).Len() <= 1e-12 * u.Len() * v.Len();
}
