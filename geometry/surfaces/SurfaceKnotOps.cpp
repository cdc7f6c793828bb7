#include "geometry/surfaces/SurfaceKnotOps.h"

#include <cmath>
#include <type_traits>

#include "foundation/containers/ArrayGrowth.h"
#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/GridEdit.h"
#include "foundation/containers/GridStorage.h"
#include "geometry/curves/BasisFuns.h"
#include "geometry/curves/CpCoords.h"
#include "geometry/curves/CurveKnotOps.h"
#include "geometry/curves/DegreeElevateSeg.h"

namespace {

// A direction of a net: index i runs along it, c across it.
struct DirU {
  template <class G>
  static auto& At(G& g, int i, int c) {
    return g.rows[i][c];
  }
  template <class G>
  static int Along(const G& g) {
    return g.nU;
  }
  template <class G>
  static int Across(const G& g) {
    return g.nV;
  }
};

struct DirV {
  template <class G>
  static auto& At(G& g, int i, int c) {
    return g.rows[c][i];
  }
  template <class G>
  static int Along(const G& g) {
    return g.nV;
  }
  template <class G>
  static int Across(const G& g) {
    return g.nU;
  }
};

template <class D>
struct DirOf;
template <>
struct DirOf<GP> {
  using type = DirU;
};
template <>
struct DirOf<GPR> {
  using type = DirV;
};

// The net's item type.
template <class G>
using Item = std::remove_cvref_t<decltype(**std::declval<G&>().rows)>;

// A fresh net of nu x nv items; references without a point in object grids.
template <class P>
void AllocNet(ObjectGrid<P>& g, int nu, int nv) {
  AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, nu, nv);
}
template <class V>
void AllocNet(DynamicGrid<V>& g, int nu, int nv) {
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, nu, nv);
}

template <class Dir, class G>
void AllocNetDir(G& g, int along, int across) {
  if constexpr (std::is_same_v<Dir, DirU>)
    AllocNet(g, along, across);
  else
    AllocNet(g, across, along);
}

// A line of the net (one index fixed) as an indexable array.
template <class Dir, class G>
struct Line {
  G& g;
  int c;
  auto& operator[](int i) const { return Dir::At(g, i, c); }
};

// The published knot refinement (A5.4 on every line of the direction).
template <class Dir, class T, class G>
bool Refine(G& Q, BKnot<T>& Ubar, const G& P, const BKnot<T>& U, const DynamicArray<T>& X) {
  if (X.count <= 0) {
    Ubar = U;
    Q = P;
    return false;
  }
  const int p = U.degree;
  const int K = U.count;
  const int r = X.count - 1;
  const int n = Dir::Along(P) - 1;
  const int across = Dir::Across(P);
  const T* kn = U.items;
  const T* x = X.items;

  Ubar.Reset();
  Ubar.ReAlloc(K + r + 1);
  Ubar.degree = p;
  T* ub = Ubar.items;
  AllocNetDir<Dir>(Q, n + r + 2, across);
  const auto copyLine = [&](int to, const G& from, int fromLine) {
    for (int c = 0; c < across; ++c) Dir::At(Q, to, c) = Dir::At(from, fromLine, c);
  };

  const int a = U.FindSpan(x[0]);
  const int b = U.FindSpan(x[r]) + 1;
  for (int j = 0; j <= a - p; ++j) copyLine(j, P, j);
  for (int j = b - 1; j <= n; ++j) copyLine(j + r + 1, P, j);
  for (int j = 0; j <= a; ++j) ub[j] = kn[j];
  for (int j = b + p; j < K; ++j) ub[j + r + 1] = kn[j];

  int i = b + p - 1;
  int k = b + p + r;
  for (int j = r; j >= 0; --j) {
    while (x[j] <= kn[i] && i > a) {
      copyLine(k - p - 1, P, i - p - 1);
      ub[k] = kn[i];
      --k;
      --i;
    }
    copyLine(k - p - 1, Q, k - p);
    for (int l = 1; l <= p; ++l) {
      const int ind = k - p + l;
      T alpha = ub[k + l] - x[j];
      if (alpha == T(0)) {
        copyLine(ind - 1, Q, ind);
      } else {
        alpha = alpha / (ub[k + l] - kn[i - p + l]);
        for (int c = 0; c < across; ++c) {
          auto& q = Dir::At(Q, ind - 1, c);
          SetCpCoords(q, CpCoords(q) * alpha + CpCoords(Dir::At(Q, ind, c)) * (T(1) - alpha));
        }
      }
    }
    ub[k] = x[j];
    --k;
  }
  return true;
}

template <class Dir, class T, class G>
void Elevate(G& Q, BKnot<T>& Uh, const G& P, const BKnot<T>& U, int ph) {
  const int across = Dir::Across(P);
  if (across <= 0) return;
  DynamicArray<Item<G>> line;
  DynamicArray<Item<G>> tmp;
  for (int c = 0; c < across; ++c) {
    if constexpr (std::is_same_v<Dir, DirU>)
      P.CalcMajorArr(line, c);
    else
      P.CalcMinorArr(line, c);
    DegreeElevateSeg(tmp, Uh, line, U, ph);
    if (c == 0) AllocNetDir<Dir>(Q, tmp.count, across);
    for (int i = 0; i < tmp.count; ++i) Dir::At(Q, i, c) = tmp.items[i];
  }
}

}  // namespace

template <class D, class T, class P>
void InsertSurKnotFnc(ObjectGrid<P>& net, BKnot<T>& U, bool closed, const T& u, int growth) {
  using Dir = typename DirOf<D>::type;
  using V = CpVec<P>;
  if (!U.IsValid()) return;
  const int p = U.degree;
  const int K = U.count;
  if (Dir::Along(net) != K - p - 1) return;
  const T lo = U.items[p];
  const T hi = U.items[K - 1 - p];
  if (closed ? !(u >= lo && u <= hi) : !(u > lo && u < hi)) return;
  const int k = U.FindBinTreeSpan(u);

  // One more line, the lines from k on moving one place towards the end.
  if constexpr (std::is_same_v<Dir, DirU>) {
    if (net.nU >= net.capU) ReAllocGridMemU(net.rows, net.nU, net.nV, net.capU, net.capV, net.nU + growth);
    ReAllocObjGridU(net.rows, net.nU, net.nV, net.capU, net.capV, net.nU + 1);
    ShiftGridRightEndU(net, k, 1);
  } else {
    if (net.nV >= net.capV) ReAllocGridMemV(net.rows, net.nU, net.nV, net.capU, net.capV, net.nV + growth);
    ReAllocObjGridV(net.rows, net.nU, net.nV, net.capU, net.capV, net.nV + 1);
    ShiftGridUpEndV(net, k, 1);
  }

  const T* kn = U.items;
  T alpha[3];
  for (int j = 0; j < p; ++j) {
    const int i = k - p + 1 + j;
    alpha[j] = (u - kn[i]) / (kn[i + p] - kn[i]);
  }
  const int across = Dir::Across(net);
  for (int c = 0; c < across; ++c) {
    V q[3];
    for (int j = 0; j < p; ++j) {
      const int i = k - p + 1 + j;
      q[j] = CpCoords(Dir::At(net, i - 1, c)) * (T(1) - alpha[j]) + CpCoords(Dir::At(net, i, c)) * alpha[j];
    }
    for (int j = 0; j < p; ++j) SetCpCoords(Dir::At(net, k - p + 1 + j, c), q[j]);
  }

  U.items = InsertItemToArray(U.items, U.count, U.capacity, k + 1, u, growth);

  if (!closed) return;
  const int M = Dir::Along(net);
  for (int c = 0; c < across; ++c) {
    Line<Dir, ObjectGrid<P>> line{net, c};
    WrapClosedCopies(line, k - p + 1, k, p, M);
  }
  if (TouchesPeriodicEnds(k - p, p, U.count)) RefreshPeriodicKnots(U);
}

template <class T, class G>
bool RefineSurKnotU_Legacy(G& Q, BKnot<T>& Ubar, const G& P, const BKnot<T>& U, const DynamicArray<T>& X) {
  return Refine<DirU>(Q, Ubar, P, U, X);
}

template <class T, class G>
bool RefineSurKnotV_Legacy(G& Q, BKnot<T>& Ubar, const G& P, const BKnot<T>& U, const DynamicArray<T>& X) {
  return Refine<DirV>(Q, Ubar, P, U, X);
}

template <class T, class G>
void DegreeElevateSurfaceU(G& Q, BKnot<T>& Uh, const G& P, const BKnot<T>& U, int ph) {
  Elevate<DirU>(Q, Uh, P, U, ph);
}

template <class T, class G>
void DegreeElevateSurfaceV(G& Q, BKnot<T>& Uh, const G& P, const BKnot<T>& U, int ph) {
  Elevate<DirV>(Q, Uh, P, U, ph);
}

template <class T, class P>
void RemoveSurKnotFnc(ObjectGrid<P>& net, BKnot<T>& U, bool vDir, int r) {
  if (vDir) {
    for (int j = 0; j < net.nU; ++j) {
      GridMArrayV<P, ObjectGrid<P>> row(net, j);
      RemoveCurvKnotFnc(row, U, r, 1, 1, j == net.nU - 1 ? RemKnotPoints | RemKnotKnots : RemKnotPoints);
    }
    if (net.nV > 0) ReAllocObjGridV(net.rows, net.nU, net.nV, net.capU, net.capV, net.nV - 1);
  } else {
    for (int j = 0; j < net.nV; ++j) {
      GridMArrayU<P, ObjectGrid<P>> column(net, j);
      RemoveCurvKnotFnc(column, U, r, 1, 1, j == net.nV - 1 ? RemKnotPoints | RemKnotKnots : RemKnotPoints);
    }
    if (net.nU > 0) ReAllocObjGridU(net.rows, net.nU, net.nV, net.capU, net.capV, net.nU - 1);
  }
}

template <class T>
void RatSurfaceDerivs(const Vec3<T>** aders, const T** wders, int d, Vec3<T>** skl) {
  if (d < 0 || d > 3) return;
  for (int k = 0; k <= d; ++k) {
    for (int l = 0; l <= d - k; ++l) {
      Vec3<T> v = aders[k][l];
      for (int j = 1; j <= l; ++j) v -= skl[k][l - j] * (T(kBin[l][j]) * wders[0][j]);
      for (int i = 1; i <= k; ++i) {
        v -= skl[k - i][l] * (T(kBin[k][i]) * wders[i][0]);
        Vec3<T> v2;
        for (int j = 1; j <= l; ++j) v2 += skl[k - i][l - j] * (T(kBin[l][j]) * wders[i][j]);
        v -= v2 * T(kBin[k][i]);
      }
      skl[k][l] = v / wders[0][0];
    }
  }
}

template <class T, class P>
bool RefineSurfaceDir(ObjectGrid<P>& net, BKnot<T>& knot, const BKnot<T>& x, bool vDir, bool closed) {
  if (!knot.IsValid() || !x.IsValid() || x.degree < 1 || net.nU == 0 || net.nV == 0) return false;
  for (const T& t : x)
    if (!std::isfinite(t)) return false;
  knot.RoundNumErr(x, T(1e-10));
  if (knot.StartT() != x.StartT() || knot.EndT() != x.EndT()) return false;
  if (knot.degree < x.degree) {
    ObjectGrid<P> q;
    BKnot<T> k;
    if (vDir)
      DegreeElevateSurfaceV(q, k, net, knot, x.degree);
    else
      DegreeElevateSurfaceU(q, k, net, knot, x.degree);
    net = q;
    knot = k;
  }
  KnotInsert<T> add;
  if (add.AddKnot(knot, x) == 0) return true;
  if (closed) {
    for (const T& u : add) {
      if (vDir)
        InsertSurKnotFnc<GPR>(net, knot, true, u, add.count);
      else
        InsertSurKnotFnc<GP>(net, knot, true, u, add.count);
    }
    return true;
  }
  ObjectGrid<P> q;
  BKnot<T> k;
  const DynamicArray<T>& xs = add;
  if (!(vDir ? RefineSurKnotV_Legacy(q, k, net, knot, xs) : RefineSurKnotU_Legacy(q, k, net, knot, xs))) return false;
  net = q;
  knot = k;
  return true;
}

#define ZARVO_SURFACE_KNOT_GRID(T, G)                                                                    \
  template bool RefineSurKnotU_Legacy<T, G>(G&, BKnot<T>&, const G&, const BKnot<T>&,                    \
                                            const DynamicArray<T>&);                                     \
  template bool RefineSurKnotV_Legacy<T, G>(G&, BKnot<T>&, const G&, const BKnot<T>&,                    \
                                            const DynamicArray<T>&);                                     \
  template void DegreeElevateSurfaceU<T, G>(G&, BKnot<T>&, const G&, const BKnot<T>&, int);              \
  template void DegreeElevateSurfaceV<T, G>(G&, BKnot<T>&, const G&, const BKnot<T>&, int);

#define ZARVO_SURFACE_KNOT_NET(T, P)                                                                     \
  template void InsertSurKnotFnc<GP, T, P>(ObjectGrid<P>&, BKnot<T>&, bool, const T&, int);              \
  template void InsertSurKnotFnc<GPR, T, P>(ObjectGrid<P>&, BKnot<T>&, bool, const T&, int);             \
  template void RemoveSurKnotFnc<T, P>(ObjectGrid<P>&, BKnot<T>&, bool, int);                            \
  template bool RefineSurfaceDir<T, P>(ObjectGrid<P>&, BKnot<T>&, const BKnot<T>&, bool, bool);           \
  ZARVO_SURFACE_KNOT_GRID(T, ObjectGrid<P>)

#define ZARVO_SURFACE_KNOT_OPS(T)                     \
  ZARVO_SURFACE_KNOT_NET(T, PntP<T>)                  \
  ZARVO_SURFACE_KNOT_NET(T, PntPw<T>)                 \
  ZARVO_SURFACE_KNOT_GRID(T, DynamicGrid<Vec3<T>>)    \
  ZARVO_SURFACE_KNOT_GRID(T, DynamicGrid<Vec4<T>>)    \
  template void RatSurfaceDerivs<T>(const Vec3<T>**, const T**, int, Vec3<T>**);

ZARVO_SURFACE_KNOT_OPS(double)
ZARVO_SURFACE_KNOT_OPS(float)
