#include "geometry/surfaces/SurfN.h"

#include "geometry/surfaces/SurfaceKnotOps.h"


namespace {

// The four homogeneous coordinates of a control point, for the one sum that
// serves both kinds of net.
template <class T>
Vec4<T> Homog(const PntPw<T>& p) {
  return p.pw;
}
template <class T>
Vec4<T> Homog(const PntP<T>& p) {
  return {p.cp.x, p.cp.y, p.cp.z, T(1)};
}

// The first active row (column) of a record, or -1 when the record is empty
// or its active lines do not all lie inside a net of n lines.
template <class R>
int FirstActive(const R& r, int count, int n) {
  const int first = r.span - r.degree;
  if (count == 0 || first < 0 || first + count > n) return -1;
  return first;
}

}  // namespace

// --------------------------------------------------------------- SurfN

// A3.5 / A4.3: for l = 0..q, temp_l = sum over k of Nu[k] P[su - p + k][sv - q + l];
// the point is sum over l of Nv[l] temp_l (the inner sum runs over U).
template <class T, class P>
static bool SumPnt(const SurfN<T>& s, const ObjectGrid<P>& net, Vec4<T>& out) {
  const int r0 = FirstActive(s.nu, s.nu.n.count, net.nU);
  const int c0 = FirstActive(s.nv, s.nv.n.count, net.nV);
  out = Vec4<T>();
  if (r0 < 0 || c0 < 0) return false;
  for (int l = 0; l < s.nv.n.count; ++l) {
    Vec4<T> temp;
    for (int k = 0; k < s.nu.n.count; ++k) temp += Homog(net.rows[r0 + k][c0 + l]) * s.nu.n.items[k];
    out += temp * s.nv.n.items[l];
  }
  return true;
}

template <class T>
Vec3<T>& SurfN<T>::CalcPnt(Vec3<T>& out, const ObjectGrid<PntPw<T>>& net) const {
  Vec4<T> s;
  if (!SumPnt(*this, net, s)) return out = Vec3<T>();
  return out = Vec3<T>(s.x / s.w, s.y / s.w, s.z / s.w);
}

template <class T>
Vec3<T>& SurfN<T>::CalcPnt(Vec3<T>& out, const ObjectGrid<PntP<T>>& net) const {
  Vec4<T> s;
  SumPnt(*this, net, s);
  return out = Vec3<T>(s.x, s.y, s.z);
}

// The grid form of SumPnt: the inner U sums of row record a, one per net
// column, are exactly SumPnt's temp values for that column, so the V sums
// over them repeat SumPnt's operations in its order.
template <class T, class P>
static void SumPntGrid(ObjectGrid<PntP<T>>& out, const BKnot<T>& knotU, const DynamicArray<T>& us, bool closedU,
                       const BKnot<T>& knotV, const DynamicArray<T>& vs, bool closedV, const ObjectGrid<P>& net,
                       bool rational) {
  // Scratch per thread, as evaluation runs on several threads at once.
  thread_local DynamicArray<SegN<T>> nvs;
  thread_local DynamicArray<Vec4<T>> rowSum;
  nvs.Reset();
  nvs.ReAllocMem(vs.count);
  for (int b = 0; b < vs.count; ++b) nvs.items[b].Alloc(knotV, vs.items[b], closedV);
  nvs.count = vs.count;
  rowSum.Reset();
  rowSum.ReAllocMem(net.nV);
  for (int a = 0; a < us.count; ++a) {
    SegN<T> ru;
    ru.Alloc(knotU, us.items[a], closedU);
    const int r0 = FirstActive(ru, ru.n.count, net.nU);
    if (r0 >= 0) {
      for (int j = 0; j < net.nV; ++j) {
        Vec4<T> temp;
        for (int k = 0; k < ru.n.count; ++k) temp += Homog(net.rows[r0 + k][j]) * ru.n.items[k];
        rowSum.items[j] = temp;
      }
    }
    for (int b = 0; b < vs.count; ++b) {
      const SegN<T>& rv = nvs.items[b];
      const int c0 = FirstActive(rv, rv.n.count, net.nV);
      if (r0 < 0 || c0 < 0) {
        out.rows[a][b].AllocCp(Vec3<T>());
        continue;
      }
      Vec4<T> s;
      for (int l = 0; l < rv.n.count; ++l) s += rowSum.items[c0 + l] * rv.n.items[l];
      out.rows[a][b].AllocCp(rational ? Vec3<T>(s.x / s.w, s.y / s.w, s.z / s.w) : Vec3<T>(s.x, s.y, s.z));
    }
  }
}

template <class T>
void SurfN<T>::CalcPntGrid(ObjectGrid<PntP<T>>& out, const BKnot<T>& knotU, const DynamicArray<T>& us,
                           bool closedU, const BKnot<T>& knotV, const DynamicArray<T>& vs, bool closedV,
                           const ObjectGrid<PntPw<T>>& net) {
  SumPntGrid(out, knotU, us, closedU, knotV, vs, closedV, net, true);
}

template <class T>
void SurfN<T>::CalcPntGrid(ObjectGrid<PntP<T>>& out, const BKnot<T>& knotU, const DynamicArray<T>& us,
                           bool closedU, const BKnot<T>& knotV, const DynamicArray<T>& vs, bool closedV,
                           const ObjectGrid<PntP<T>>& net) {
  SumPntGrid(out, knotU, us, closedU, knotV, vs, closedV, net, false);
}

template <class T>
template <class P>
T SurfN<T>::ReposFP(ObjectGrid<P>& net, const Vec3<T>& target) const {
  const int r0 = FirstActive(nu, nu.n.count, net.nU);
  const int c0 = FirstActive(nv, nv.n.count, net.nV);
  if (r0 < 0 || c0 < 0) return T(0);
  Vec3<T> s;
  CalcPnt(s, net);
  const Vec3<T> gap = target - s;
  const T d = gap.Len();
  // Also refuses a gap that is not a number, which no move could close.
  if (!(d >= T(1e-10))) return T(0);
  const Vec3<T> dir = gap / d;
  // Least-norm distribution: the move of point (k, l) is proportional to its
  // basis product b_kl, scaled so that sum b_kl * move_kl = gap, i.e. by
  // d / sum b_kl^2.
  T c = T(0);
  for (int k = 0; k < nu.n.count; ++k) {
    for (int l = 0; l < nv.n.count; ++l) {
      const T b = nu.n.items[k] * nv.n.items[l];
      c += b * b;
    }
  }
  for (int k = 0; k < nu.n.count; ++k) {
    for (int l = 0; l < nv.n.count; ++l) {
      P& cp = net.rows[r0 + k][c0 + l];
      cp.ChangeCp(cp.CalcCp() + dir * (nu.n.items[k] * nv.n.items[l] * d / c));
    }
  }
  return d;
}

template <class T>
T SurfN<T>::CalcReposFP(ObjectGrid<PntP<T>>& net, const Vec3<T>& target) const {
  return ReposFP(net, target);
}

template <class T>
T SurfN<T>::CalcReposFP(ObjectGrid<PntPw<T>>& net, const Vec3<T>& target) const {
  return ReposFP(net, target);
}

template <class T>
template <class P>
T SurfN<T>::ReposIsoPnt(ObjectGrid<P>& net, const Vec3<T>& target, const GP& gp) const {
  Vec3<T> s;
  CalcPnt(s, net);
  const Vec3<T> gap = target - s;
  const T d = gap.Len();
  const Vec3<T> dir = d > T(0) ? gap / d : Vec3<T>();
  const int wu = nu.rangeLimit;
  const int wv = nv.rangeLimit;
  if (nu.n.count == 0 || nv.n.count == 0 || wu <= 0 || wv <= 0) return d;
  if (gp.u < 0 || gp.u >= net.nU || gp.v < 0 || gp.v >= net.nV) return d;
  // The place of gp among the active values; the wrap over the distinct count
  // finds a control point of a closed direction through its overlap copy.
  const int k = ((gp.u + nu.degree + wu - nu.span) % wu + wu) % wu;
  const int l = ((gp.v + nv.degree + wv - nv.span) % wv + wv) % wv;
  if (k >= nu.n.count || l >= nv.n.count) return d;
  const T b = nu.n.items[k] * nv.n.items[l];
  if (!(b > T(0))) return d;
  P& cp = net.rows[gp.u][gp.v];
  cp.ChangeCp(cp.CalcCp() + dir * (d / b));
  return d;
}

template <class T>
T SurfN<T>::CalcReposIsoPnt(ObjectGrid<PntP<T>>& net, const Vec3<T>& target, const GP& gp) const {
  return ReposIsoPnt(net, target, gp);
}

template <class T>
T SurfN<T>::CalcReposIsoPnt(ObjectGrid<PntPw<T>>& net, const Vec3<T>& target, const GP& gp) const {
  return ReposIsoPnt(net, target, gp);
}

// ------------------------------------------------------------- SurfDerN

template <class T, int N>
SurfDerN<T, N>::SurfDerN(const BKnot<T>& knotU, const BKnot<T>& knotV, T u, T v) {
  du.Alloc(knotU, u);
  dv.Alloc(knotV, v);
}

// A3.6 on the four homogeneous coordinates: for k = 0..min(p, N - 1),
// temp_s = sum over r of DerU[k][r] P[fu + r][fv + s]; then for every
// l = 0..min(q, N - 1), out[k][l] = sum over s of DerV[l][s] temp_s. Every
// other entry is 0. False (all 0) for an empty record.
template <class T, int N, class P>
static bool SumDerivs(const SurfDerN<T, N>& s, const ObjectGrid<P>& net, Vec4<T> (&out)[N][N]) {
  for (int k = 0; k < N; ++k) {
    for (int l = 0; l < N; ++l) out[k][l] = Vec4<T>();
  }
  const int p = s.du.degree;
  const int q = s.dv.degree;
  const int r0 = FirstActive(s.du, s.du.ders[0].count, net.nU);
  const int c0 = FirstActive(s.dv, s.dv.ders[0].count, net.nV);
  if (r0 < 0 || c0 < 0) return false;
  const int topU = p < N - 1 ? p : N - 1;
  const int topV = q < N - 1 ? q : N - 1;
  for (int k = 0; k <= topU; ++k) {
    Vec4<T> temp[4];
    for (int c = 0; c <= q; ++c) {
      for (int r = 0; r <= p; ++r) temp[c] += Homog(net.rows[r0 + r][c0 + c]) * s.du.ders[k].items[r];
    }
    for (int l = 0; l <= topV; ++l) {
      Vec4<T> sum;
      for (int c = 0; c <= q; ++c) sum += temp[c] * s.dv.ders[l].items[c];
      out[k][l] = sum;
    }
  }
  return true;
}

template <class T, int N>
void SurfDerN<T, N>::CalcDerivP(StaticGrid<Vec3<T>, N, N>& skl, const ObjectGrid<PntP<T>>& net) const {
  Vec4<T> h[N][N];
  SumDerivs(*this, net, h);
  skl.nU = skl.nV = N;
  for (int k = 0; k < N; ++k) {
    for (int l = 0; l < N; ++l) skl.items[k][l] = Vec3<T>(h[k][l].x, h[k][l].y, h[k][l].z);
  }
}

template <class T, int N>
void SurfDerN<T, N>::CalcDerivPw(StaticGrid<Vec3<T>, N, N>& skl, const ObjectGrid<PntPw<T>>& net) const {
  Vec4<T> h[N][N];
  skl.nU = skl.nV = N;
  if (!SumDerivs(*this, net, h)) {
    for (int k = 0; k < N; ++k) {
      for (int l = 0; l < N; ++l) skl.items[k][l] = Vec3<T>();
    }
    return;
  }
  Vec3<T> a[N][N];
  T w[N][N];
  const Vec3<T>* aRows[N];
  const T* wRows[N];
  Vec3<T>* sRows[N];
  for (int k = 0; k < N; ++k) {
    for (int l = 0; l < N; ++l) {
      a[k][l] = Vec3<T>(h[k][l].x, h[k][l].y, h[k][l].z);
      w[k][l] = h[k][l].w;
    }
    aRows[k] = a[k];
    wRows[k] = w[k];
    sRows[k] = skl.items[k];
  }
  RatSurfaceDerivs(aRows, wRows, N - 1, sRows);
}

template struct SurfN<double>;
template struct SurfN<float>;
template struct SurfDerN<double, 2>;
template struct SurfDerN<double, 3>;
template struct SurfDerN<float, 2>;
template struct SurfDerN<float, 3>;
