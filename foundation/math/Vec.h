#pragma once
// Fixed-size vectors, the value types of every geometric computation: Vec2,
// Vec3, Vec4 and ColorVec. Arithmetic is inline; angles, projections and the
// stream form are compiled once, for float and double (stream form also int).
//
// Conventions every caller relies on:
// - Vec3::Cross(a, b) stores b x a by the right-hand formula, so that the
//   frames of CSys satisfy Cross(I, J) = K. CrossRight(a, b) is a x b.
// - Angles are in radians; an angle involving a zero-length vector is -1.
// - Unit() of a zero-length (or not-a-number) vector is the zero vector.

#include <cmath>
#include <cstdint>

#include "foundation/math/PAxis.h"

class MemBlockW;
class MemBlockR;

template <class T>
struct Vec3;

template <class T>
struct Vec2 {
  T x{};
  T y{};

  constexpr Vec2() = default;
  constexpr Vec2(T x_, T y_) : x(x_), y(y_) {}

  constexpr T& operator[](int i) { return i == 0 ? x : y; }
  constexpr const T& operator[](int i) const { return i == 0 ? x : y; }

  constexpr Vec2 operator+(const Vec2& b) const { return {x + b.x, y + b.y}; }
  constexpr Vec2 operator-(const Vec2& b) const { return {x - b.x, y - b.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(T s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(T s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(const Vec2& b) { x += b.x; y += b.y; return *this; }
  constexpr Vec2& operator-=(const Vec2& b) { x -= b.x; y -= b.y; return *this; }
  constexpr Vec2& operator*=(T s) { x *= s; y *= s; return *this; }
  constexpr Vec2& operator/=(T s) { x /= s; y /= s; return *this; }
  constexpr bool operator==(const Vec2& b) const { return x == b.x && y == b.y; }
  constexpr bool operator!=(const Vec2& b) const { return !(*this == b); }

  constexpr T Dot(const Vec2& b) const { return x * b.x + y * b.y; }
  // The 2D cross product x * b.y - y * b.x (positive when b lies anticlockwise).
  constexpr T Cross2D(const Vec2& b) const { return x * b.y - y * b.x; }
  constexpr T LenSq() const { return x * x + y * y; }
  // False when either coordinate is infinite or not a number.
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }
  T Len() const { return std::sqrt(x * x + y * y); }
  Vec2 Unit() const {
    const T len = Len();
    return len > T(0) ? Vec2(x / len, y / len) : Vec2();
  }

  // Angle from +x in [0, pi]; -1 for the zero vector.
  T Angle() const;
  // Anticlockwise angle from +x in [0, 2 pi); the zero vector gives 0.
  T AngleAcw() const;
  // Angle between this and b in [0, pi]; -1 when either has zero length.
  T Angle(const Vec2& b) const;
  // Cosine of the angle, clamped to [-1, 1]; -1 when either has zero length.
  static T AngleCos(const Vec2& a, const Vec2& b);

  // p = the point of segment a-b nearest to this point (the ends for
  // parameters outside [0, 1]; a for a zero-length segment).
  void ProjEdge(Vec2& p, const Vec2& a, const Vec2& b) const;

  // This = the x, y part of a - b, made unit when its 2D length is above
  // 1e-10, otherwise (0, 0).
  Vec2& SubNorm(const Vec3<T>& a, const Vec3<T>& b);

  // Intersections of 2D lines. Lines count as parallel when the determinant
  // lies strictly within (-1e-10, 1e-10), compared in double precision also
  // for float; parallel lines give false and leave t (and s) unwritten.
  // Solves p + t d = q + s e.
  static bool IntSlope(T& t, const Vec2& p, const Vec2& d, const Vec2& q, const Vec2& e);
  static bool IntSlope(T& t, const Vec2& p, const Vec2& d, T& s, const Vec2& q, const Vec2& e);
  // t on the line a1-a2 (0 at a1, 1 at a2) where it meets the line b1-b2.
  static bool IntLines(T& t, const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2);
  // True when the crossing of the two lines lies within tol of both segments.
  static bool IntEdges(const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2, T tol);

  // x, y as raw little-endian values (16 bytes for double, 8 for float/int).
  bool Export(MemBlockW& out) const;
  // Stops at the first component that cannot be read whole (false); the
  // components read before it keep their new values. Version unused.
  bool Import(MemBlockR& in, double version);
};

template <class T>
struct Vec3 {
  T x{};
  T y{};
  T z{};

  constexpr Vec3() = default;
  constexpr Vec3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

  constexpr T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr const T& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr Vec3 operator+(const Vec3& b) const { return {x + b.x, y + b.y, z + b.z}; }
  constexpr Vec3 operator-(const Vec3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(T s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(T s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(const Vec3& b) { x += b.x; y += b.y; z += b.z; return *this; }
  constexpr Vec3& operator-=(const Vec3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
  constexpr Vec3& operator*=(T s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vec3& operator/=(T s) { x /= s; y /= s; z /= s; return *this; }
  constexpr bool operator==(const Vec3& b) const { return x == b.x && y == b.y && z == b.z; }
  constexpr bool operator!=(const Vec3& b) const { return !(*this == b); }

  constexpr T Dot(const Vec3& b) const { return x * b.x + y * b.y + z * b.z; }
  constexpr T LenSq() const { return x * x + y * y + z * z; }
  // False when any coordinate is infinite or not a number.
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
  T Len() const { return std::sqrt(x * x + y * y + z * z); }
  // A unit copy; the zero vector when the length is not above 0.
  Vec3 Unit() const {
    Vec3 u = *this;
    u.Normalize();
    return u;
  }

  // Scales to unit length. False, and the zero vector, when the length is not
  // above 0 (zero or not a number).
  bool Normalize() {
    const T len = Len();
    if (len > T(0)) {
      x /= len;
      y /= len;
      z /= len;
      return true;
    }
    x = y = z = T(0);
    return false;
  }

  // This = b x a by the right-hand formula (the negative of a x b), the fixed
  // convention of the whole system: Cross((1,0,0), (0,1,0)) = (0,0,-1).
  constexpr Vec3& Cross(const Vec3& a, const Vec3& b) {
    const T cx = a.z * b.y - a.y * b.z;
    const T cy = a.x * b.z - a.z * b.x;
    const T cz = a.y * b.x - a.x * b.y;
    x = cx;
    y = cy;
    z = cz;
    return *this;
  }
  // The same operation under its second name.
  constexpr Vec3& CrossPort(const Vec3& a, const Vec3& b) { return Cross(a, b); }

  // Angle between this and b in [0, pi]; -1 when |this| |b| is 0.
  T Angle(const Vec3& b) const;
  // Cosine of the angle clamped to [-1, 1]; -1 when |a| |b| is 0.
  static T AngleCos(const Vec3& a, const Vec3& b);
  // Turning angle at b of the path a-b-c; a zero-length leg gives pi.
  static T AngleFwd(const Vec3& a, const Vec3& b, const Vec3& c);
  // Angle at b between the legs to a and to c; a zero-length leg gives pi.
  static T Angle3pnt(const Vec3& a, const Vec3& b, const Vec3& c);
  // Angle between the 2D vectors of components i and j; -1 for a zero one.
  T Angle2D(const Vec3& b, int i, int j) const;

  // For unit vectors: the principal axis this vector lies along within tol,
  // testing x, then y, then z, each alone, with strict bounds; else 6.
  e_PAxis RecognizePAxis(T tol) const;
  // Free view (6, 7, or any value outside 0..5): all three components equal
  // exactly; principal view: the two components the view shows equal exactly.
  bool IsEqualAxis(const Vec3& b, e_PAxis axis) const;

  // Turns this to the side of ref: negated (true) when their cosine is below
  // 0. A zero ref has cosine -1 and so flips a non-zero vector.
  bool Align(const Vec3& ref);
  // For unit face normals a, b: the mitre vector whose projection on each is
  // 1, unit(a + b) / cos(angle / 2). Opposite inputs give the zero vector.
  Vec3& MeanVecScale(const Vec3& a, const Vec3& b);

  // dir = b - a; returns the parameter of this point's foot on the line,
  // ((this - a).dir) / (dir.dir), or 0 for a zero-length segment.
  T ProjSlope(Vec3& dir, const Vec3& a, const Vec3& b) const;
  // p = the point of segment a-b nearest to this point.
  void ProjEdge(Vec3& p, const Vec3& a, const Vec3& b) const;
  // Distance to segment a-b.
  T DistEdg(const Vec3& a, const Vec3& b) const;
  // Distance to the infinite line through a and b; to a when a == b.
  T DistLine(const Vec3& a, const Vec3& b) const;

  // This = a + t (b - a).
  constexpr void EvalOnEdge(const Vec3& a, const Vec3& b, T t) { *this = a + (b - a) * t; }
  // This += dist * unit(b - a); nothing moves when a == b.
  void MoveOnLine(const Vec3& a, const Vec3& b, T dist);

  // Folds x, y, z (each as a float) into a running 32-bit fingerprint.
  void WangSumF32(std::uint32_t& sum) const;

  // x, y, z as raw little-endian values (24 bytes for double, 12 for float).
  bool Export(MemBlockW& out) const;
  // Stops at the first component that cannot be read whole (false).
  bool Import(MemBlockR& in, double version);
};

template <class T>
struct Vec4 {
  T x{};
  T y{};
  T z{};
  T w{};

  constexpr Vec4() = default;
  constexpr Vec4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

  constexpr Vec4 operator+(const Vec4& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
  constexpr Vec4 operator-(const Vec4& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
  constexpr Vec4 operator*(T s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr Vec4 operator/(T s) const { return {x / s, y / s, z / s, w / s}; }
  constexpr Vec4& operator+=(const Vec4& b) { x += b.x; y += b.y; z += b.z; w += b.w; return *this; }
  constexpr bool operator==(const Vec4& b) const {
    return x == b.x && y == b.y && z == b.z && w == b.w;
  }
  constexpr bool operator!=(const Vec4& b) const { return !(*this == b); }

  // As Vec3::WangSumF32, over x, y, z, w.
  void WangSumF32(std::uint32_t& sum) const;

  // x, y, z, w as raw little-endian values (32 bytes for double).
  bool Export(MemBlockW& out) const;
  bool Import(MemBlockR& in, double version);
};

// A colour: red, green, blue and a fourth channel that gradients interpolate
// with the others. Polymorphic only for its destructor.
template <class T>
struct ColorVec : Vec4<T> {
  constexpr ColorVec() = default;
  constexpr ColorVec(T r, T g, T b, T a) : Vec4<T>(r, g, b, a) {}
  ColorVec(const ColorVec&) = default;
  ColorVec& operator=(const ColorVec&) = default;
  virtual ~ColorVec() = default;
};

template <class T>
constexpr Vec2<T> operator*(T s, const Vec2<T>& v) { return v * s; }
template <class T>
constexpr Vec3<T> operator*(T s, const Vec3<T>& v) { return v * s; }

// a x b by the right-hand formula (the mathematical cross product).
template <class T>
constexpr Vec3<T> CrossRight(const Vec3<T>& a, const Vec3<T>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Thomas Wang's 32-bit integer mix, the step of WangSumF32.
std::uint32_t WangMix32(std::uint32_t k);

// For the corner b of the path a-b-c: dir = the unit mitre direction
// unit(unit(b - a) + unit(c - b)); returns 1 / cos(half the turning angle),
// the factor by which an offset distance grows along dir at b.
template <class T, class V>
T NormalizeVector3PntFwd(V& dir, const V& a, const V& b, const V& c);

// Distance of p from the line through a along dir (dir need not be unit);
// the distance to a for a zero dir.
template <class T>
T DistPntLineNorm(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& dir);
