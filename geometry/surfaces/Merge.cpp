/*
 * Gives control points the index of another point that lies at the same place, so that joined
 * geometry shares points. The bulk functions run through all pairs and end in PntIToPw for a
 * surface net or in PntIToSegPntI for a segment, which test and change one reference. Positions
 * are read through the current index, so a change made for one pair already counts for the next.
 * The points themselves are neither moved nor removed.
 */
#include "geometry/surfaces/Merge.h"

#include <cmath>

#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

template <class T>
bool HasPoint(const Points<T>& pts, int i) {
  return i >= 0 && i < pts.pnt.count;
}

// Both bounds are strict, so a tol of zero matches nothing, not even equal positions, and a NaN
// coordinate never matches.
template <class T>
bool Coincide(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// The position a reference stands for: its point's, or its own while it has
// none.
template <class T>
Vec3<T> Where(const Points<T>& pts, const PRef<T>& r) {
  return HasPoint(pts, r.pnt) ? pts.pnt.items[r.pnt].pos : r.CalcCp();
}

}  // namespace

template <class T>
int Merge<T>::PntIToPw(const Points<T>& pts, int i, PntPw<T>& b, T tol) {
  if (b.pnt == i || !HasPoint(pts, i)) return 0;
  const Vec3<T>& p = pts.pnt.items[i].pos;
  if (!Coincide(p, Where(pts, b), tol)) return 0;
  // pw holds coordinates multiplied by the weight: point (1, 2, 3) with weight 2 is stored as (2,
  // 4, 6, 2).
  const T w = b.pw.w;
  b.pw = Vec4<T>(p.x * w, p.y * w, p.z * w, w);
  b.pnt = i;
  b.state = -1;
  b.uv = Interval(-1, 0);
  return 1;
}

template <class T>
int Merge<T>::PwToPw(const Points<T>& pts, const PntPw<T>& a, PntPw<T>& b, T tol) {
  return PntIToPw(pts, a.pnt, b, tol);
}

template <class T>
int Merge<T>::PntIToSegPntI(const Points<T>& pts, int i, BaseSegment<T>& s, int k, T tol) {
  if (k < 0 || k >= s.Count() || !HasPoint(pts, i)) return 0;
  PRef<T>& r = s.PM(k);
  if (r.pnt == i) return 0;
  if (!Coincide(pts.pnt.items[i].pos, Where(pts, r), tol)) return 0;
  r.pnt = i;
  s.RefreshP(pts, k);
  return 1;
}

// When the two roles swap, the indices are already equal and nothing changes. Matches do not
// chain: with tol 0.01 and x at 0, 0.009 and 0.018, the second moves to 0 and the third, still
// 0.018 away, keeps its point.
template <class T>
int Merge<T>::GPwSelf(const Points<T>& pts, ObjectGrid<PntPw<T>>& g, T tol) {
  int n = 0;
  for (int i = 0; i < g.nU; ++i) {
    for (int j = 0; j < g.nV; ++j) {
      for (int k = 0; k < g.nU; ++k) {
        for (int l = 0; l < g.nV; ++l) {
          if (k == i && l == j) continue;
          n += PwToPw(pts, g.rows[i][j], g.rows[k][l], tol);
        }
      }
    }
  }
  return n;
}

template <class T>
int Merge<T>::GPwToGPw(const Points<T>& pts, const ObjectGrid<PntPw<T>>& a, ObjectGrid<PntPw<T>>& b, T tol) {
  int n = 0;
  for (int i = 0; i < a.nU; ++i) {
    for (int j = 0; j < a.nV; ++j) {
      for (int k = 0; k < b.nU; ++k) {
        for (int l = 0; l < b.nV; ++l) n += PwToPw(pts, a.rows[i][j], b.rows[k][l], tol);
      }
    }
  }
  return n;
}

// A net position that matches two listed points in turn ends with the later one and adds 2 to the
// result.
template <class T>
int Merge<T>::DAiToGPw(const Points<T>& pts, const DynamicArray<int>& idx, ObjectGrid<PntPw<T>>& b, T tol) {
  int n = 0;
  for (const int i : idx) {
    for (int k = 0; k < b.nU; ++k) {
      for (int l = 0; l < b.nV; ++l) n += PntIToPw(pts, i, b.rows[k][l], tol);
    }
  }
  return n;
}

template <class T>
int Merge<T>::SegToGPw(const Points<T>& pts, const BaseSegment<T>& s, ObjectGrid<PntPw<T>>& b, T tol) {
  int n = 0;
  for (int c = 0; c < s.Count(); ++c) {
    for (int k = 0; k < b.nU; ++k) {
      for (int l = 0; l < b.nV; ++l) n += PntIToPw(pts, s.Pnt(c), b.rows[k][l], tol);
    }
  }
  return n;
}

template <class T>
int Merge<T>::NSurToSeg(const Points<T>& pts, const NurbsSurface<T>& a, BaseSegment<T>& s, T tol) {
  int n = 0;
  for (int i = 0; i < a.net.nU; ++i) {
    for (int j = 0; j < a.net.nV; ++j) {
      for (int c = 0; c < s.Count(); ++c) n += PntIToSegPntI(pts, a.net.rows[i][j].pnt, s, c, tol);
    }
  }
  return n;
}

template struct Merge<double>;
template struct Merge<float>;
