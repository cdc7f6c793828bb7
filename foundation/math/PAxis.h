#pragma once
// The principal view axes and the tables that map a view to the world
// components it shows and their signs.

#include <cstdint>

// View direction of a viewport: 0 +X, 1 +Y, 2 +Z, 3 -X, 4 -Y, 5 -Z, 6 a free
// (perspective) view. 7 is treated as 6 everywhere.
enum e_PAxis : std::int32_t {
  PAXIS_PX = 0,
  PAXIS_PY = 1,
  PAXIS_PZ = 2,
  PAXIS_NX = 3,
  PAXIS_NY = 4,
  PAXIS_NZ = 5,
  PAXIS_FREE = 6,
};

// The first two tables also answer the free views 6 and 7 with the X
// component for both, so a box test in "the view plane" of a free view
// compares X extents only; zpaxis and zpsign answer them with no normal
// (axis 0, sign 0); the other signs are indexed by 0..5 only.
// The signed axes of view a are exactly the I, J, K of CSys::AllocPAxisLeft(a):
// I = xpsign[a] * e(xpaxis[a]), J = ypsign[a] * e(ypaxis[a]),
// K = zpsign[a] * e(zpaxis[a]).
inline constexpr int xpaxis[8] = {2, 0, 0, 2, 0, 0, 0, 0};  // horizontal 2D axis
inline constexpr int ypaxis[8] = {1, 2, 1, 1, 2, 1, 0, 0};  // vertical 2D axis
inline constexpr int zpaxis[8] = {0, 1, 2, 0, 1, 2, 0, 0};  // along the view
inline constexpr int xpsign[6] = {1, 1, -1, -1, 1, 1};
inline constexpr int ypsign[6] = {1, 1, 1, 1, -1, 1};
// The free views 6 and 7 have no principal normal: their sign is 0.
inline constexpr int zpsign[8] = {1, 1, 1, -1, -1, -1, 0, 0};

// The same tables under the names the searches of the geometry code use.
inline constexpr const int (&xaxis)[8] = xpaxis;
inline constexpr const int (&yaxis)[8] = ypaxis;
inline constexpr const int (&zaxis)[8] = zpaxis;

// True for 0..5, the values the tables may be indexed with.
constexpr bool IsPrincipalAxis(int axis) { return axis >= 0 && axis <= 5; }
// True for the free views 6 and 7.
constexpr bool IsFreeAxis(int axis) { return axis == 6 || axis == 7; }

// The principal axis a plane with normal (kx, ky, kz) is seen along when
// curves on it are cut: that of the normal's largest component in
// magnitude; on equal magnitudes Y wins over X and Z over both. A normal
// that is not a number falls to Z (no comparison holds).
inline e_PAxis CrossingAxis(double kx, double ky, double kz) {
  const double x = kx < 0 ? -kx : kx, y = ky < 0 ? -ky : ky, z = kz < 0 ? -kz : kz;
  if (x > y && x > z) return PAXIS_PX;
  if (y >= x && y > z) return PAXIS_PY;
  return PAXIS_PZ;
}
