/*
 * Measures angles, projects points, intersects 2D lines, fingerprints and streams the fixed-size
 * vectors. The angle methods divide a dot product by the two lengths, answer -1 for a zero product
 * and clamp the cosine before acos. The edge and line methods share one pattern: find a parameter
 * along the direction, treating a zero length as a case of its own, then clamp or measure.
 * Fingerprints and stream forms both take the components in declaration order, so that order is
 * part of their result.
 */
#include "foundation/math/Vec.h"

#include <algorithm>
#include <bit>

#include "foundation/streams/MemBlock.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Parallel test of the 2D line intersections, in double also for float.
constexpr double kParallelTol = 1e-10;

// Rounding can make the quotient for parallel vectors slightly larger than 1, where acos would
// return not-a-number.
template <class T>
T ClampCos(T c) {
  return std::clamp(c, T(-1), T(1));
}

// A determinant that is not a number fails both comparisons and so counts as not parallel.
template <class T>
bool IsParallelDet(T det) {
  const double d = static_cast<double>(det);
  return d > -kParallelTol && d < kParallelTol;
}

}  // namespace

// The arithmetic wraps modulo 2^32, which unsigned integers guarantee. Changing a shift or the
// order of the steps changes every fingerprint built on it.
std::uint32_t WangMix32(std::uint32_t k) {
  k += ~(k << 15);
  k ^= k >> 10;
  k *= 9;
  k ^= k >> 6;
  k += ~(k << 11);
  k ^= k >> 16;
  return k;
}

namespace {

// One fold of WangSumF32: sum = rotl(sum, 1) + mix(bits of (float)c).
template <class T>
void WangFold(std::uint32_t& sum, T c) {
  // The rotation makes the order of components count; with a plain sum (1, 2, 3) and (3, 2, 1)
  // would give the same result. Values are narrowed to float first, so doubles that round to the
  // same float fold alike, while 0.0 and -0.0 compare equal but differ in their bits.
  const std::uint32_t h = (sum << 1) | (sum >> 31);
  sum = h + WangMix32(std::bit_cast<std::uint32_t>(static_cast<float>(c)));
}

}  // namespace

// ---------------------------------------------------------------- Vec2

template <class T>
T Vec2<T>::Angle() const {
  const T len = Len();
  if (len == T(0)) return T(-1);
  return std::acos(ClampCos(x / len));
}

// Angle() cannot tell above from below the x axis, so the sign of y picks the half: (0, -1) gives
// 2 pi - pi / 2 = 3 pi / 2. With y = 0 the answer comes from the sign of x alone, which also keeps
// the -1 of Angle() for a zero vector from getting out.
template <class T>
T Vec2<T>::AngleAcw() const {
  if (y > T(0)) return Angle();
  if (y < T(0)) return T(2 * kPi) - Angle();
  return x < T(0) ? T(kPi) : T(0);
}

template <class T>
T Vec2<T>::AngleCos(const Vec2& a, const Vec2& b) {
  const T p = a.Len() * b.Len();
  if (p == T(0)) return T(-1);
  return ClampCos(a.Dot(b) / p);
}

template <class T>
T Vec2<T>::Angle(const Vec2& b) const {
  const T p = Len() * b.Len();
  if (p == T(0)) return T(-1);
  return std::acos(ClampCos(Dot(b) / p));
}

template <class T>
void Vec2<T>::ProjEdge(Vec2& p, const Vec2& a, const Vec2& b) const {
  const Vec2 dir = b - a;
  const T dd = dir.Dot(dir);
  // For the point (3, 5) and the segment (0, 0)-(2, 0), t = 6 / 4 = 1.5, so the end b is taken.
  // The ends are copied rather than computed, which keeps them free of rounding.
  const T t = dd != T(0) ? (*this - a).Dot(dir) / dd : T(0);
  if (t <= T(0))
    p = a;
  else if (t >= T(1))
    p = b;
  else
    p = a + dir * t;
}

template <class T>
Vec2<T>& Vec2<T>::SubNorm(const Vec3<T>& a, const Vec3<T>& b) {
  x = a.x - b.x;
  y = a.y - b.y;
  const T len = Len();
  // The z difference plays no part: (4, 3, 7) - (1, -1, 0) leaves (3, 4), which becomes (0.6,
  // 0.8). A length that is not a number fails this test too and gives (0, 0).
  if (static_cast<double>(len) > kParallelTol) {
    x /= len;
    y /= len;
  } else {
    x = y = T(0);
  }
  return *this;
}

template <class T>
bool Vec2<T>::IntSlope(T& t, const Vec2& p, const Vec2& d, const Vec2& q, const Vec2& e) {
  // The determinant tested here is the negative of the divisor below; the bounds are symmetric, so
  // the sign does not matter. The test must come before the division.
  if (IsParallelDet(d.y * e.x - d.x * e.y)) return false;
  t = ((q.x - p.x) * e.y - (q.y - p.y) * e.x) / (d.x * e.y - d.y * e.x);
  return true;
}

template <class T>
bool Vec2<T>::IntSlope(T& t, const Vec2& p, const Vec2& d, T& s, const Vec2& q, const Vec2& e) {
  if (IsParallelDet(d.y * e.x - d.x * e.y)) return false;
  const T den = d.x * e.y - d.y * e.x;
  // Crossing both sides of p + t d = q + s e with e removes s, and crossing with d removes t. For
  // p = (0, 0), d = (1, 0), q = (3, -2), e = (0, 4) the divisor is 4, so t = 12 / 4 = 3 and s = 2
  // / 4 = 0.5.
  t = ((q.x - p.x) * e.y - (q.y - p.y) * e.x) / den;
  s = ((q.x - p.x) * d.y - (q.y - p.y) * d.x) / den;
  return true;
}

template <class T>
bool Vec2<T>::IntLines(T& t, const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2) {
  return IntSlope(t, a1, a2 - a1, b1, b2 - b1);
}

// Finds the crossing of the infinite lines first and then measures how far it lies from each
// segment, so a crossing just past an end still passes within tol. Parallel segments give false
// even when they overlap.
template <class T>
bool Vec2<T>::IntEdges(const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2, T tol) {
  T t;
  if (!IntLines(t, a1, a2, b1, b2)) return false;
  const Vec2 p = a1 + (a2 - a1) * t;
  Vec2 onA, onB;
  p.ProjEdge(onA, a1, a2);
  p.ProjEdge(onB, b1, b2);
  // Written so that a distance that is not a number counts as too far.
  return (p - onA).Len() <= tol && (p - onB).Len() <= tol;
}

template <class T>
bool Vec2<T>::Export(MemBlockW& out) const {
  // The && stops at the first failed write, so later components are not attempted.
  return out.WriteNextRaw(&x, sizeof(T)) && out.WriteNextRaw(&y, sizeof(T));
}

template <class T>
bool Vec2<T>::Import(MemBlockR& in, double /*version*/) {
  return in.ReadNextRaw(&x, sizeof(T)) && in.ReadNextRaw(&y, sizeof(T));
}

// ---------------------------------------------------------------- Vec3

template <class T>
T Vec3<T>::Angle(const Vec3& b) const {
  const T p = Len() * b.Len();
  if (p == T(0)) return T(-1);
  return std::acos(ClampCos(Dot(b) / p));
}

template <class T>
T Vec3<T>::AngleCos(const Vec3& a, const Vec3& b) {
  const T p = a.Len() * b.Len();
  if (p == T(0)) return T(-1);
  return ClampCos(a.Dot(b) / p);
}

// Unit() turns a zero-length leg into the zero vector, for which AngleCos gives -1 and acos gives
// pi. The -1 that Angle() uses as a mark therefore does not appear here.
template <class T>
T Vec3<T>::AngleFwd(const Vec3& a, const Vec3& b, const Vec3& c) {
  return std::acos(AngleCos((b - a).Unit(), (c - b).Unit()));
}

// Both legs point away from b, so a straight path gives pi where AngleFwd gives 0.
template <class T>
T Vec3<T>::Angle3pnt(const Vec3& a, const Vec3& b, const Vec3& c) {
  return std::acos(AngleCos((a - b).Unit(), (c - b).Unit()));
}

template <class T>
T Vec3<T>::Angle2D(const Vec3& b, int i, int j) const {
  const Vec2<T> u((*this)[i], (*this)[j]);
  return u.Angle(Vec2<T>(b[i], b[j]));
}

// One component near 1 or -1 is enough only because the others of a unit vector must then be near
// 0. On other input the first match wins: (1, 5, 5) answers PAXIS_PX.
template <class T>
e_PAxis Vec3<T>::RecognizePAxis(T tol) const {
  const auto near = [tol](T c, T target) { return c > target - tol && c < target + tol; };
  if (near(x, T(1))) return PAXIS_PX;
  if (near(x, T(-1))) return PAXIS_NX;
  if (near(y, T(1))) return PAXIS_PY;
  if (near(y, T(-1))) return PAXIS_NY;
  if (near(z, T(1))) return PAXIS_PZ;
  if (near(z, T(-1))) return PAXIS_NZ;
  return PAXIS_FREE;
}

template <class T>
bool Vec3<T>::IsEqualAxis(const Vec3& b, e_PAxis axis) const {
  // This test has to precede the lookups below, which use the axis as a table index.
  if (!IsPrincipalAxis(axis)) return *this == b;
  const int i = xpaxis[axis];
  const int j = ypaxis[axis];
  return (*this)[i] == b[i] && (*this)[j] == b[j];
}

template <class T>
bool Vec3<T>::Align(const Vec3& ref) {
  // A perpendicular ref has cosine 0 and leaves this vector as it is.
  if (AngleCos(*this, ref) < T(0)) {
    *this = -*this;
    return true;
  }
  return false;
}

template <class T>
Vec3<T>& Vec3<T>::MeanVecScale(const Vec3& a, const Vec3& b) {
  // For (1, 0, 0) and (0, 1, 0) the half angle is 45 degrees, so the unit vector (0.707, 0.707, 0)
  // is divided by 0.707 and gives (1, 1, 0).
  const T half = std::acos(AngleCos(a, b)) * T(0.5);
  *this = (a + b).Unit() / std::cos(half);
  return *this;
}

template <class T>
T Vec3<T>::ProjSlope(Vec3& dir, const Vec3& a, const Vec3& b) const {
  // dir is written before a and this point are read again, so it must not be the same object as
  // either.
  dir = b - a;
  const T dd = dir.Dot(dir);
  return dd != T(0) ? (*this - a).Dot(dir) / dd : T(0);
}

template <class T>
void Vec3<T>::ProjEdge(Vec3& p, const Vec3& a, const Vec3& b) const {
  Vec3 dir;
  const T t = ProjSlope(dir, a, b);
  if (t <= T(0))
    p = a;
  else if (t >= T(1))
    p = b;
  else
    p = a + dir * t;
}

template <class T>
T Vec3<T>::DistEdg(const Vec3& a, const Vec3& b) const {
  Vec3 p;
  ProjEdge(p, a, b);
  return (*this - p).Len();
}

template <class T>
T Vec3<T>::DistLine(const Vec3& a, const Vec3& b) const {
  const Vec3 d = b - a;
  const T len = d.Len();
  if (len == T(0)) return (*this - a).Len();
  // The cross product is the area of the parallelogram over d; dividing by its base leaves the
  // height. For (7, 3, 4) and the line (0, 0, 0)-(2, 0, 0) that is 10 / 2 = 5.
  return CrossRight(d, a - *this).Len() / len;
}

template <class T>
void Vec3<T>::MoveOnLine(const Vec3& a, const Vec3& b, T dist) {
  *this += (b - a).Unit() * dist;
}

template <class T>
void Vec3<T>::WangSumF32(std::uint32_t& sum) const {
  WangFold(sum, x);
  WangFold(sum, y);
  WangFold(sum, z);
}

template <class T>
bool Vec3<T>::Export(MemBlockW& out) const {
  return out.WriteNextRaw(&x, sizeof(T)) && out.WriteNextRaw(&y, sizeof(T)) &&
         out.WriteNextRaw(&z, sizeof(T));
}

template <class T>
bool Vec3<T>::Import(MemBlockR& in, double /*version*/) {
  return in.ReadNextRaw(&x, sizeof(T)) && in.ReadNextRaw(&y, sizeof(T)) &&
         in.ReadNextRaw(&z, sizeof(T));
}

// ---------------------------------------------------------------- Vec4

template <class T>
void Vec4<T>::WangSumF32(std::uint32_t& sum) const {
  WangFold(sum, x);
  WangFold(sum, y);
  WangFold(sum, z);
  WangFold(sum, w);
}

template <class T>
bool Vec4<T>::Export(MemBlockW& out) const {
  return out.WriteNextRaw(&x, sizeof(T)) && out.WriteNextRaw(&y, sizeof(T)) &&
         out.WriteNextRaw(&z, sizeof(T)) && out.WriteNextRaw(&w, sizeof(T));
}

template <class T>
bool Vec4<T>::Import(MemBlockR& in, double /*version*/) {
  return in.ReadNextRaw(&x, sizeof(T)) && in.ReadNextRaw(&y, sizeof(T)) &&
         in.ReadNextRaw(&z, sizeof(T)) && in.ReadNextRaw(&w, sizeof(T));
}

// ---------------------------------------------------------------- free functions

template <class T, class V>
T NormalizeVector3PntFwd(V& dir, const V& a, const V& b, const V& c) {
  // The legs are held in locals before dir is written, so dir may be one of the three points. A
  // right-angle turn gives 1 / cos(45 degrees) = 1.414.
  const V u = (b - a).Unit();
  const V v = (c - b).Unit();
  dir = (u + v).Unit();
  return T(1) / std::cos(u.Angle(v) * T(0.5));
}

template <class T>
T DistPntLineNorm(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& dir) {
  const T len = dir.Len();
  if (len == T(0)) return (a - p).Len();
  return CrossRight(a - p, dir).Len() / len;
}

// The template bodies above are visible only here, so other sources can link just the element
// types instantiated below. The int vectors get their stream members alone; a new element type
// needs its own lines.
template struct Vec2<double>;
template struct Vec2<float>;
template struct Vec3<double>;
template struct Vec3<float>;
template struct Vec4<double>;
template struct Vec4<float>;

template bool Vec2<int>::Export(MemBlockW&) const;
template bool Vec2<int>::Import(MemBlockR&, double);
template bool Vec3<int>::Export(MemBlockW&) const;
template bool Vec3<int>::Import(MemBlockR&, double);
template bool Vec4<int>::Export(MemBlockW&) const;
template bool Vec4<int>::Import(MemBlockR&, double);

template double NormalizeVector3PntFwd<double, Vec3<double>>(Vec3<double>&, const Vec3<double>&,
                                                             const Vec3<double>&,
                                                             const Vec3<double>&);
template float NormalizeVector3PntFwd<float, Vec3<float>>(Vec3<float>&, const Vec3<float>&,
                                                          const Vec3<float>&, const Vec3<float>&);
template double DistPntLineNorm<double>(const Vec3<double>&, const Vec3<double>&,
                                        const Vec3<double>&);
template float DistPntLineNorm<float>(const Vec3<float>&, const Vec3<float>&, const Vec3<float>&);
