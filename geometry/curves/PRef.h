#pragma once
// Control-point references: a control point of a segment or surface names a
// point of the shared Points<T> container by index and keeps its own copy of
// the position, so evaluation never looks the point up. PntP holds a plain
// position, PntPw a weighted one in homogeneous form (w x, w y, w z, w),
// PntP2 a 2-D position that only the 2-D line segment uses (every 3-D
// operation leaves it alone).
//
// References are small values: ObjectArray and ObjectGrid store them in
// place and copy them byte for byte, and a Container may own them one by one
// and delete them through the base. So they own nothing and their destructor
// does nothing.
//
// Remap state: -1 nothing pending; 0 an old point of the source container,
// to be remapped; 1 an old point of an overlap (merge) group; 2 an old point
// to be copied with the reference's own, changed position; 3 a new point
// numbered by a new-point counter.

#include <cmath>
#include <cstdint>

#include "foundation/math/Interval.h"
#include "foundation/math/Vec.h"

struct NewPntCnt;

template <class T>
class PRef {
 public:
  std::int32_t state = -1;  // remap state, see above
  std::int32_t pnt = -1;    // index in the shared points; -1 = no point yet
  Interval uv;              // the point's UV entries; {-1, 0} = none

  PRef() = default;
  PRef(const PRef&) = default;
  PRef& operator=(const PRef&) = default;
  virtual ~PRef() {}

  // Point index and UV interval, state -1; the position does not change.
  virtual void AllocPntUv(int index, const Interval& uvRun);
  // Position v (weight 1), state -1, no point, no UV.
  virtual void AllocCp(const Vec3<T>& v) = 0;
  // Position v (weight 1) and point index, state -1, no UV.
  virtual void AllocCpPnt(const Vec3<T>& v, int index) = 0;
  // State, point index and UV interval of r; the kinds with a position also
  // take r's position (PntPw: r's homogeneous coordinates, weight 1 from a
  // PntP).
  virtual void Copy(const PRef& r);
  // State, point index and UV interval of r; the position stays.
  void TakeRef(const PRef& r) {
    state = r.state;
    pnt = r.pnt;
    uv = r.uv;
  }
  // Position v; a weighted reference keeps its weight.
  virtual void ChangeCp(const Vec3<T>& v) = 0;
  // PntPw only: keeps the position, sets the weight.
  virtual void ChangeWeight(T w) = 0;
  // Point index and state of r, and its position; the UV interval stays.
  virtual void ChangeP(const PRef& r);
  // Point index; the kinds with a position also take v.
  virtual void ChangeCpPnt(const Vec3<T>& v, int index);
  // Position += d.
  virtual void MoveCp(const Vec3<T>& d) = 0;
  // As ChangeCp, first marking a reference with a point as merged (state 1).
  virtual void ChangeCpOldMerged(const Vec3<T>& v) = 0;
  // As ChangeCp, first marking a reference with a point as modified (2).
  virtual void ChangeCpOldModif(const Vec3<T>& v) = 0;
  // As MoveCp, first marking a reference with a point as modified (2).
  virtual void MoveCpOldModif(const Vec3<T>& d) = 0;
  // ChangeCp and MoveCp that leave the state alone.
  virtual void ChangeCpLegacy(const Vec3<T>& v) = 0;
  virtual void MoveCpLegacy(const Vec3<T>& d) = 0;
  // The Cartesian position (PntPw: the first three over w).
  virtual void CalcCp(Vec3<T>& out) const = 0;
  virtual Vec3<T> CalcCp() const = 0;
  // The homogeneous coordinates ((x, y, z, 1) for an unweighted point).
  virtual Vec4<T> CalcPw4() const = 0;
  // The weight: 1 except for PntPw.
  virtual T Weight() const { return T(1); }

  // Positions differ by less than tol in x, y and z (each compared alone).
  bool IsEqualCp(const PRef& r, T tol) const;
  // That test on two positions, for a caller that holds them.
  static bool IsEqualPos(const Vec3<T>& a, const Vec3<T>& b, T tol) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
  }
  // Positions exactly equal.
  bool IsEqualCp(const PRef& r) const;

  // Makes a and b use one common point; true when either changed. Already
  // the same point (a point index >= 0, equal index and state): false. One
  // without a point (index -1) takes a copy of the other when that one is an
  // old point (state 0) or in a new-point group (state 3). Two without a
  // point, or two different new-point groups, meet at the midpoint of their
  // positions in a new group numbered by cnt (state 3, the counter grows by
  // one). Any other pair (two different old points, a merged or modified
  // point) is left alone: false. A negative index other than -1 counts as a
  // point.
  static bool WeldNew(NewPntCnt& cnt, PRef& a, PRef& b);
};

// The reference kinds are final: a call on a reference of known kind (every
// segment's own control points) is a plain call, and the setters below
// inline there.
template <class T>
class PntP final : public PRef<T> {
 public:
  Vec3<T> cp;  // the cached position

  PntP() = default;
  PntP(const PntP&) = default;
  PntP& operator=(const PntP&) = default;

  void AllocCp(const Vec3<T>& v) override { AllocCpPnt(v, -1); }
  void AllocCpPnt(const Vec3<T>& v, int index) override {
    cp = v;
    this->state = -1;
    this->pnt = index;
    this->uv = Interval();
  }
  void Copy(const PRef<T>& r) override;
  void ChangeCp(const Vec3<T>& v) override { cp = v; }
  void ChangeWeight(T) override {}
  void ChangeP(const PRef<T>& r) override;
  void ChangeCpPnt(const Vec3<T>& v, int index) override;
  void MoveCp(const Vec3<T>& d) override { cp += d; }
  void ChangeCpOldMerged(const Vec3<T>& v) override;
  void ChangeCpOldModif(const Vec3<T>& v) override;
  void MoveCpOldModif(const Vec3<T>& d) override;
  void ChangeCpLegacy(const Vec3<T>& v) override { cp = v; }
  void MoveCpLegacy(const Vec3<T>& d) override { cp += d; }
  void CalcCp(Vec3<T>& out) const override { out = cp; }
  Vec3<T> CalcCp() const override { return cp; }
  Vec4<T> CalcPw4() const override { return {cp.x, cp.y, cp.z, T(1)}; }

  // Same state, the same point (never true without one), the same UV
  // interval and exactly the same position (a NaN never matches).
  bool IsEqual(const PntP& o) const;
};

template <class T>
class PntPw final : public PRef<T> {
 public:
  Vec4<T> pw;  // w x, w y, w z, w

  PntPw() = default;
  PntPw(const PntPw&) = default;
  PntPw& operator=(const PntPw&) = default;

  void AllocCp(const Vec3<T>& v) override { AllocCpPnt(v, -1); }
  void AllocCpPnt(const Vec3<T>& v, int index) override {
    pw = {v.x, v.y, v.z, T(1)};
    this->state = -1;
    this->pnt = index;
    this->uv = Interval();
  }
  void Copy(const PRef<T>& r) override;
  void ChangeCp(const Vec3<T>& v) override {
    pw.x = pw.w * v.x;
    pw.y = pw.w * v.y;
    pw.z = pw.w * v.z;
  }
  // w = 0 (or a stored weight of 0) gives coordinates that are not numbers.
  void ChangeWeight(T w) override;
  void ChangeP(const PRef<T>& r) override;
  void ChangeCpPnt(const Vec3<T>& v, int index) override;
  void MoveCp(const Vec3<T>& d) override;
  void ChangeCpOldMerged(const Vec3<T>& v) override;
  void ChangeCpOldModif(const Vec3<T>& v) override;
  void MoveCpOldModif(const Vec3<T>& d) override;
  void ChangeCpLegacy(const Vec3<T>& v) override { ChangeCp(v); }
  void MoveCpLegacy(const Vec3<T>& d) override { MoveCp(d); }
  void CalcCp(Vec3<T>& out) const override { out = CalcCp(); }
  Vec3<T> CalcCp() const override { return {pw.x / pw.w, pw.y / pw.w, pw.z / pw.w}; }
  Vec4<T> CalcPw4() const override { return pw; }
  T Weight() const override { return pw.w; }

  // As PntP::IsEqual over the four homogeneous coordinates.
  bool IsEqual(const PntPw& o) const;
};

template <class T>
class PntP2 final : public PRef<T> {
 public:
  Vec2<T> p2;  // read and written directly by the 2-D line segment

  PntP2() = default;
  PntP2(const PntP2&) = default;
  PntP2& operator=(const PntP2&) = default;

  void AllocCp(const Vec3<T>&) override {}
  void AllocCpPnt(const Vec3<T>&, int) override {}
  void ChangeCp(const Vec3<T>&) override {}
  void ChangeWeight(T) override {}
  void MoveCp(const Vec3<T>&) override {}
  void ChangeCpOldMerged(const Vec3<T>&) override {}
  void ChangeCpOldModif(const Vec3<T>&) override {}
  void MoveCpOldModif(const Vec3<T>&) override {}
  void ChangeCpLegacy(const Vec3<T>&) override {}
  void MoveCpLegacy(const Vec3<T>&) override {}
  // No caller asks a 2-D reference for a 3-D position: the origin, weight 1.
  void CalcCp(Vec3<T>& out) const override { out = Vec3<T>(); }
  Vec3<T> CalcCp() const override { return Vec3<T>(); }
  Vec4<T> CalcPw4() const override { return {T(0), T(0), T(0), T(1)}; }
};

// The point-set hooks of the foundation's box, frame and text code.
template <class T>
int PointIndex(const PRef<T>& r) {
  return r.pnt;
}
template <class T>
const Vec4<T>& PointHomog(const PntPw<T>& r) {
  return r.pw;
}
