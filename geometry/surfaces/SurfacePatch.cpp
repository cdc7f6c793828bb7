#include "geometry/surfaces/SurfacePatch.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "foundation/containers/GridStorage.h"
#include "geometry/curves/CpCoords.h"
#include "geometry/surfaces/SurfaceKnotOps.h"

namespace {

template <class T>
bool IsClampedStart(const BKnot<T>& k) {
  return k.items[0] == k.items[k.degree];
}

// What a family of segments shares, read from its first segment.
template <class T>
struct Family {
  const Container<BaseSegment<T>>* segs = nullptr;
  BKnot<T> knot;
  int count = 0;     // control points, closing repeats included
  int distinct = 0;  // TpCount: without the closing repeats
  bool closed = false;

  const BaseSegment<T>& operator[](int i) const { return *segs->items[i]; }
  const BaseSegment<T>& First() const { return *segs->items[0]; }
  const BaseSegment<T>& Last() const { return *segs->items[segs->count - 1]; }
  int Size() const { return segs->count; }

  // False for fewer than two segments, a null one, a knot vector that does
  // not fit the first segment's control points, or a segment whose degree
  // or control-point count differs from the first one's.
  bool Read(const Container<BaseSegment<T>>& s) {
    segs = &s;
    if (s.count < 2) return false;
    for (int i = 0; i < s.count; ++i) {
      if (!s.items[i]) return false;
    }
    s.items[0]->CalcKnot(knot);
    if (!knot.IsValid() || knot.degree < 1) return false;
    count = s.items[0]->Count();
    if (count != knot.count - knot.degree - 1) return false;
    closed = !IsClampedStart(knot);
    distinct = count - (closed ? knot.degree : 0);
    if (distinct < 1) return false;
    for (int i = 1; i < s.count; ++i) {
      if (s.items[i]->Degree() != knot.degree || s.items[i]->Count() != count) return false;
    }
    return true;
  }
};

// A segment's control point as a working-grid item: the position, or the
// homogeneous coordinates.
template <class T>
void FromRef(Vec3<T>& out, const PRef<T>& r) {
  r.CalcCp(out);
}
template <class T>
void FromRef(Vec4<T>& out, const PRef<T>& r) {
  out = r.CalcPw4();
}

template <class T>
bool IsUsable(const Vec3<T>& v) {
  return v.IsFinite();
}
// A weight that is not finite and positive would put the surface at
// infinity or make it undefined.
template <class T>
bool IsUsable(const Vec4<T>& v) {
  return Vec3<T>(v.x, v.y, v.z).IsFinite() && std::isfinite(v.w) && v.w > T(0);
}

template <class T, class V>
V Combine(const V& a, const V& b, const V& c) {
  return (a + b) - c;
}

// Grid A: control point i of U segment j at [i][j] (distinct ones only).
template <class T, class V>
void SkinDataU(DynamicGrid<V>& a, const Family<T>& u) {
  AllocGridFnc(a.rows, a.nU, a.nV, a.capU, a.capV, u.distinct, u.Size());
  for (int j = 0; j < u.Size(); ++j) {
    for (int i = 0; i < u.distinct; ++i) FromRef(a.rows[i][j], u[j].PC(i));
  }
}

// Grid B: control point k of V segment i at [i][k].
template <class T, class V>
void SkinDataV(DynamicGrid<V>& b, const Family<T>& v) {
  AllocGridFnc(b.rows, b.nU, b.nV, b.capU, b.capV, v.Size(), v.distinct);
  for (int i = 0; i < v.Size(); ++i) {
    for (int k = 0; k < v.distinct; ++k) FromRef(b.rows[i][k], v[i].PC(k));
  }
}

// A net with its two knot vectors, for the compatibility steps.
template <class T, class P>
struct Surf {
  ObjectGrid<P> g;
  BKnot<T> ku;
  BKnot<T> kv;

  // g := an interpolated grid, item by item.
  template <class V>
  void Take(const DynamicGrid<V>& in) {
    AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, in.nU, in.nV);
    for (int i = 0; i < in.nU; ++i) {
      for (int j = 0; j < in.nV; ++j) SetCpCoords(g.rows[i][j], in.rows[i][j]);
    }
  }

  void Raise(int degU, int degV) {
    if (ku.degree < degU) {
      ObjectGrid<P> q;
      BKnot<T> k;
      DegreeElevateSurfaceU(q, k, g, ku, degU);
      g = q;
      ku = k;
    }
    if (kv.degree < degV) {
      ObjectGrid<P> q;
      BKnot<T> k;
      DegreeElevateSurfaceV(q, k, g, kv, degV);
      g = q;
      kv = k;
    }
  }

  // Refines to the union of its own knots with those of a and b: an open
  // direction in one pass, a closed one knot by knot, so that its repeated
  // lines and end knots stay periodic.
  void Unite(const Surf& a, const Surf& b) {
    KnotInsert<T> lu;
    lu.AddKnot(ku, a.ku);
    lu.AddKnot(ku, b.ku);
    KnotInsert<T> lv;
    lv.AddKnot(kv, a.kv);
    lv.AddKnot(kv, b.kv);
    Refine<GP>(ku, lu);
    Refine<GPR>(kv, lv);
  }

 private:
  template <class D>
  void Refine(BKnot<T>& k, const DynamicArray<T>& list) {
    if (list.count == 0) return;
    if (!IsClampedStart(k)) {
      for (int i = 0; i < list.count; ++i) InsertSurKnotFnc<D>(g, k, true, list[i], list.count);
      return;
    }
    ObjectGrid<P> q;
    BKnot<T> out;
    if constexpr (std::is_same_v<D, GP>)
      RefineSurKnotU_Legacy(q, out, g, k, list);
    else
      RefineSurKnotV_Legacy(q, out, g, k, list);
    g = q;
    k = out;
  }
};

// The same knot vector up to rounding: degree, count, and every value within
// tol.
template <class T>
bool IsSameKnot(const BKnot<T>& a, const BKnot<T>& b, T tol) {
  if (a.degree != b.degree || a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (!(std::fabs(a.items[i] - b.items[i]) <= tol)) return false;
  }
  return true;
}

// net := l1 + l2 - t with fresh references; false, net untouched, when the
// three differ in size or a sum is not usable.
// G is ObjectGrid<P> or a DynamicGrid of P's coordinates.
template <class T, class P, class G>
bool SumNets(ObjectGrid<P>& net, const G& l1, const G& l2, const G& t) {
  if (l1.nU != t.nU || l2.nU != t.nU || l1.nV != t.nV || l2.nV != t.nV || t.nU < 1 || t.nV < 1) return false;
  for (int i = 0; i < t.nU; ++i) {
    for (int j = 0; j < t.nV; ++j) {
      if (!IsUsable(Combine<T>(CpCoords(l1.rows[i][j]), CpCoords(l2.rows[i][j]), CpCoords(t.rows[i][j]))))
        return false;
    }
  }
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, t.nU, t.nV);
  for (int i = 0; i < t.nU; ++i) {
    for (int j = 0; j < t.nV; ++j) {
      SetCpCoords(net.rows[i][j],
                  Combine<T>(CpCoords(l1.rows[i][j]), CpCoords(l2.rows[i][j]), CpCoords(t.rows[i][j])));
    }
  }
  return true;
}

// Reference k of seg onto net item p, when it has a point.
template <class T, class P>
void TakeRef(P& p, const BaseSegment<T>& seg, int k) {
  if (k < 0 || k >= seg.Count()) return;
  const PRef<T>& r = seg.PC(k);
  if (r.pnt >= 0) p.Copy(r);
}

// The boundary references: columns 0 and last from the first and last U
// segments where V is clamped, rows 0 and last from the first and last V
// segments where U is clamped. Every point when the boundary has as many as
// the segment (always, when matchAlways), else only the two corners, and
// those only where the segment's own direction is clamped too: the end
// points of a closed direction lie on no corner, and taking over their
// positions would move the surface.
template <class T, class P>
void TakeBoundaryRefs(ObjectGrid<P>& net, const BKnot<T>& knotU, const BKnot<T>& knotV, const Family<T>& u,
                      const Family<T>& v, bool matchAlways) {
  const int lastRow = net.nU - 1;
  const int lastCol = net.nV - 1;
  if (IsClampedStart(knotV)) {
    const BaseSegment<T>* ends[2] = {&u.First(), &u.Last()};
    const int cols[2] = {0, lastCol};
    for (int e = 0; e < 2; ++e) {
      const BaseSegment<T>& s = *ends[e];
      if (matchAlways || net.nU == s.Count()) {
        for (int i = 0; i < net.nU; ++i) TakeRef(net.rows[i][cols[e]], s, i);
      } else if (IsClampedStart(knotU)) {
        TakeRef(net.rows[0][cols[e]], s, 0);
        TakeRef(net.rows[lastRow][cols[e]], s, s.Count() - 1);
      }
    }
  }
  if (IsClampedStart(knotU)) {
    const BaseSegment<T>* ends[2] = {&v.First(), &v.Last()};
    const int rows[2] = {0, lastRow};
    for (int e = 0; e < 2; ++e) {
      const BaseSegment<T>& s = *ends[e];
      if (matchAlways || net.nV == s.Count()) {
        for (int j = 0; j < net.nV; ++j) TakeRef(net.rows[rows[e]][j], s, j);
      } else if (IsClampedStart(knotV)) {
        TakeRef(net.rows[rows[e]][0], s, 0);
        TakeRef(net.rows[rows[e]][lastCol], s, s.Count() - 1);
      }
    }
  }
}

// Parameters and knots across a family's curves: the other family's own
// knots and quantized iso parameters when it has one distinct control point
// per curve, else averaged chord-length parameters of the data lines and
// knots by averaging for the requested degree.
template <class T, class V>
bool AcrossKnots(DynamicArray<T>& params, BKnot<T>& knot, const Family<T>& other, int curves,
                 const DynamicGrid<V>& data, bool alongU) {
  if (other.distinct == curves) {
    knot = other.knot;
    KnotIso<T> iso;
    iso.AllocQuantize(knot, other.closed, IsoRangeEndIfOpen);
    params = iso;
    return params.count > 0;
  }
  if (alongU)
    CalcParamAverageUkEq95(params, data, other.closed);
  else
    CalcParamAverageVkEq95(params, data, other.closed);
  if (params.count == 0) return false;
  knot.AllocKnotEq98(params, curves, other.knot.degree, other.closed, false, false);
  return knot.IsValid();
}

}  // namespace

template <class T, class P>
bool Patch_SegU_SegV(ObjectGrid<P>& net, BKnot<T>& knotU, BKnot<T>& knotV, const Container<BaseSegment<T>>& segU,
                     const Container<BaseSegment<T>>& segV, const DynamicGrid<Vec3<T>>& cross, T tolerance,
                     bool keepRefs) {
  using V = CpVec<P>;
  Family<T> fu;
  Family<T> fv;
  if (!fu.Read(segU) || !fv.Read(segV)) return false;
  const int nU = fu.Size();
  const int nV = fv.Size();
  if (cross.nU != nV || cross.nV != nU) return false;

  // L1, the skin through the U segments: U knots their own, V across them.
  Surf<T, P> l1;
  DynamicGrid<V> a;
  DynamicGrid<V> sol;
  SkinDataU(a, fu);
  l1.ku = fu.knot;
  DynamicArray<T> paramsV;
  if (!AcrossKnots(paramsV, l1.kv, fv, nU, a, false)) return false;
  if (!InterpolatePwFromRu(sol, paramsV, l1.ku, l1.kv, a, nullptr, nullptr)) return false;
  l1.Take(sol);

  // L2, the skin through the V segments.
  Surf<T, P> l2;
  DynamicGrid<V> b;
  SkinDataV(b, fv);
  l2.kv = fv.knot;
  DynamicArray<T> paramsU;
  if (!AcrossKnots(paramsU, l2.ku, fu, nV, b, true)) return false;
  if (!InterpolatePwFromRv(sol, paramsU, l2.ku, l2.kv, b, nullptr, nullptr)) return false;
  l2.Take(sol);

  // T, the interpolant of the crossing points, over L2's U and L1's V knots.
  Surf<T, P> t;
  t.ku = l2.ku;
  t.kv = l1.kv;
  DynamicGrid<V> r;
  if (!InterpolateRu(r, paramsU, t.ku, fu.closed ? 1 : 0, cross)) return false;
  if (!InterpolatePwFromRu(sol, paramsV, t.ku, t.kv, r, nullptr, nullptr)) return false;
  t.Take(sol);

  // Knots that differ from the interpolant's by rounding become equal, so
  // the union below has no near-duplicates.
  if (tolerance > T(0)) {
    l1.ku.RoundNumErr(t.ku, tolerance);
    l2.ku.RoundNumErr(t.ku, tolerance);
    l1.kv.RoundNumErr(t.kv, tolerance);
    l2.kv.RoundNumErr(t.kv, tolerance);
  }

  // Compatibility: each direction at the highest degree of the three (the
  // segments' degree, or an interpolating degree above it when a family of
  // degree 1 has three or more members), then the union of the knots.
  const int degU = std::max({l1.ku.degree, l2.ku.degree, t.ku.degree});
  const int degV = std::max({l1.kv.degree, l2.kv.degree, t.kv.degree});
  t.Raise(degU, degV);
  l1.Raise(degU, degV);
  l2.Raise(degU, degV);
  const Surf<T, P> t0 = t;
  const Surf<T, P> l10 = l1;
  t.Unite(l1, l2);
  l1.Unite(t0, l2);
  l2.Unite(t0, l10);
  // The sum is only the Gordon surface when the three share their knots:
  // not so when, say, a closed direction had to be raised (elevation leaves
  // it clamped) or the families cover different parameter ranges.
  const T eps = T(1e-12) + (tolerance > T(0) ? tolerance : T(0));
  if (!IsSameKnot(l1.ku, t.ku, eps) || !IsSameKnot(l2.ku, t.ku, eps) || !IsSameKnot(l1.kv, t.kv, eps) ||
      !IsSameKnot(l2.kv, t.kv, eps))
    return false;

  ObjectGrid<P> out;
  if (!SumNets<T>(out, l1.g, l2.g, t.g)) return false;
  if (keepRefs) TakeBoundaryRefs(out, t.ku, t.kv, fu, fv, false);
  net = out;
  knotU = t.ku;
  knotV = t.kv;
  return true;
}

template <class T, class P>
bool Patch_SegU_SegV_isoQ(ObjectGrid<P>& net, BKnot<T>& knotU, BKnot<T>& knotV,
                          const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
                          const DynamicGrid<Vec3<T>>& cross) {
  using V = CpVec<P>;
  Family<T> fu;
  Family<T> fv;
  if (!fu.Read(segU) || !fv.Read(segV)) return false;
  const int nU = fu.Size();
  const int nV = fv.Size();
  if (cross.nU != nV || cross.nV != nU) return false;
  const BKnot<T>& ku = fu.knot;
  const BKnot<T>& kv = fv.knot;
  // The network must match the knot vectors.
  if (fv.distinct != nU || fu.distinct != nV) return false;

  DynamicArray<T> paramsU;
  DynamicArray<T> paramsV;
  ku.CalcIsoT(paramsU, 1, fu.closed, IsoRangeEndIfOpen);
  kv.CalcIsoT(paramsV, 1, fv.closed, IsoRangeEndIfOpen);

  DynamicGrid<V> a;
  DynamicGrid<V> b;
  SkinDataU(a, fu);
  SkinDataV(b, fv);
  DynamicGrid<V> l1;
  DynamicGrid<V> l2;
  DynamicGrid<V> r;
  DynamicGrid<V> t;
  if (!InterpolatePwFromRu(l1, paramsV, ku, kv, a, nullptr, nullptr)) return false;
  if (!InterpolatePwFromRv(l2, paramsU, ku, kv, b, nullptr, nullptr)) return false;
  if (!InterpolateRu(r, paramsU, ku, fu.closed ? 1 : 0, cross)) return false;
  if (!InterpolatePwFromRu(t, paramsV, ku, kv, r, nullptr, nullptr)) return false;

  ObjectGrid<P> out;
  if (!SumNets<T>(out, l1, l2, t)) return false;
  TakeBoundaryRefs(out, ku, kv, fu, fv, true);
  net = out;
  knotU = ku;
  knotV = kv;
  return true;
}

template <class T>
bool Loft_NSegU(ObjectGrid<PntPw<T>>& net, BKnot<T>& knotU, BKnot<T>& knotV, const Container<BaseSegment<T>>& sections,
                bool closed, const LegArray<T>* startTangents, const LegArray<T>* endTangents) {
  Family<T> f;
  if (!f.Read(sections)) return false;
  const int n = f.Size();
  const bool closedV = closed && n > 2;

  DynamicGrid<Vec4<T>> data;
  SkinDataU(data, f);
  DynamicArray<T> params;
  CalcParamAverageVkEq95(params, data, closedV);
  if (params.count == 0) return false;
  for (int k = 1; k < params.count; ++k) {
    if (!(params[k] > params[k - 1])) return false;  // decreasing, repeated or not a number
  }

  const int items = n + (startTangents ? 1 : 0) + (endTangents ? 1 : 0);
  const int degree = items == 2 ? 1 : (items == 3 ? 2 : 3);
  BKnot<T> kv;
  kv.AllocKnotEq98(params, n, degree, closedV, startTangents != nullptr, endTangents != nullptr);
  DynamicGrid<Vec4<T>> pw;
  if (!InterpolatePwFromRu(pw, params, f.knot, kv, data, startTangents, endTangents)) return false;
  for (int i = 0; i < pw.nU; ++i) {
    for (int j = 0; j < pw.nV; ++j) {
      if (!IsUsable(pw.rows[i][j])) return false;
    }
  }

  ObjectGrid<PntPw<T>> out;
  AllocObjGridFnc(out.rows, out.nU, out.nV, out.capU, out.capV, pw.nU, pw.nV);
  for (int i = 0; i < pw.nU; ++i) {
    for (int j = 0; j < pw.nV; ++j) out.rows[i][j].pw = pw.rows[i][j];
  }
  if (!closedV) {
    for (int i = 0; i < out.nU && i < f.count; ++i) {
      out.rows[i][0].pnt = f.First().Pnt(i);
      out.rows[i][out.nV - 1].pnt = f.Last().Pnt(i);
    }
  }
  net = out;
  knotU = f.knot;
  knotV = kv;
  return true;
}

#define ZARVO_SURFACE_PATCH(T, P)                                                                              \
  template bool Patch_SegU_SegV<T, P>(ObjectGrid<P>&, BKnot<T>&, BKnot<T>&, const Container<BaseSegment<T>>&, \
                                      const Container<BaseSegment<T>>&, const DynamicGrid<Vec3<T>>&, T, bool); \
  template bool Patch_SegU_SegV_isoQ<T, P>(ObjectGrid<P>&, BKnot<T>&, BKnot<T>&,                              \
                                           const Container<BaseSegment<T>>&,                                  \
                                           const Container<BaseSegment<T>>&, const DynamicGrid<Vec3<T>>&);

ZARVO_SURFACE_PATCH(double, PntP<double>)
ZARVO_SURFACE_PATCH(double, PntPw<double>)
ZARVO_SURFACE_PATCH(float, PntP<float>)
ZARVO_SURFACE_PATCH(float, PntPw<float>)
template bool Loft_NSegU<double>(ObjectGrid<PntPw<double>>&, BKnot<double>&, BKnot<double>&,
                                 const Container<BaseSegment<double>>&, bool, const LegArray<double>*,
                                 const LegArray<double>*);
template bool Loft_NSegU<float>(ObjectGrid<PntPw<float>>&, BKnot<float>&, BKnot<float>&,
                                const Container<BaseSegment<float>>&, bool, const LegArray<float>*,
                                const LegArray<float>*);
