#pragma once
// The evaluation records of one surface parameter pair (u, v): SurfN<T> holds
// the non-zero B-spline basis values of both directions and turns them into
// a point, or moves control points so that the point reaches a target;
// SurfDerN<T, N> holds the basis derivatives of both directions up to order
// N - 1 and turns them into partial derivatives. The NURBS Book (Piegl and
// Tiller, 2nd ed.): A3.5 SurfacePoint, A4.3 for the rational point, A3.6
// SurfaceDerivsAlg1 and A4.4 RatSurfaceDerivs.
//
// Both are built on the stack for one evaluation: fixed tables of four
// values per direction (degrees 1 to 3), nothing allocated, nothing cached.
// Nets are indexed [i][j], i along U (rows), j along V (columns); value k of
// the U record applies to row spanU - p + k and value l of the V record to
// column spanV - q + l. There is no index wrap: a closed direction stores
// its first p rows (columns) again at its end, and the net must hold them.
//
// A record whose knot vector was not valid (no basis values) evaluates to the
// origin and moves nothing. Zero-length spans and zero weights are not tested
// and give values that are not numbers.

#include "foundation/containers/ObjectGrid.h"
#include "foundation/containers/StaticGrid.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BasisFuns.h"
#include "geometry/curves/PRef.h"
#include "geometry/curves/SegN.h"
#include "geometry/surfaces/GP.h"

// Binomial coefficients: Bin[k][i] = C(k, i) for 0 <= i <= k <= 3, zero above
// the diagonal; the one table of the basis code, under the surface name.
inline constexpr const int (&Bin)[4][4] = kBin;

template <class T>
struct SurfN {
  SegN<T> nu;  // the U part: set up with nu.Alloc(knotU, u, closedU)
  SegN<T> nv;  // the V part: set up with nv.Alloc(knotV, v, closedV)

  // The rational point: the homogeneous double sum, divided by its weight.
  Vec3<T>& CalcPnt(Vec3<T>& out, const ObjectGrid<PntPw<T>>& net) const;
  // The non-rational point: sum over l of Nv[l] (sum over k of Nu[k] P).
  Vec3<T>& CalcPnt(Vec3<T>& out, const ObjectGrid<PntP<T>>& net) const;

  // Moves the (p + 1) x (q + 1) active control points along the gap D from
  // the surface point S to target, each by Nu[k] Nv[l] |D| / c with c the sum
  // of the squared products: on a plain net the least-norm move that puts
  // the point exactly on the target; on a weighted net (weights kept) the
  // point only approaches it, and callers repeat. Returns |D| before the
  // move; 0, moving nothing, when |D| < 1e-10 or the record is empty. The
  // overlap copies of a closed direction are the caller's to refresh.
  T CalcReposFP(ObjectGrid<PntP<T>>& net, const Vec3<T>& target) const;
  T CalcReposFP(ObjectGrid<PntPw<T>>& net, const Vec3<T>& target) const;

  // Moves control point gp alone so far that the surface point reaches the
  // target: by D / (Nu[k] Nv[l]), k and l its place among the active values,
  // wrapped over the distinct count of a closed direction. Meant for a record
  // set up at the iso parameters of gp itself. Returns |D| before the move;
  // moves nothing when gp is not among the active control points or its
  // basis product is not above 0 (a move would not be finite).
  T CalcReposIsoPnt(ObjectGrid<PntP<T>>& net, const Vec3<T>& target, const GP& gp) const;
  T CalcReposIsoPnt(ObjectGrid<PntPw<T>>& net, const Vec3<T>& target, const GP& gp) const;

  // The points of a whole parameter grid: out.rows[a][b] gets (AllocCp) the
  // point at (us[a], vs[b]), bit for bit what CalcPnt gives with records set
  // up at that pair. The basis values of each distinct u and v are computed
  // once, and each u's sums over its active rows once for every column of
  // the net, then shared by all v. out must hold us.count x vs.count items.
  static void CalcPntGrid(ObjectGrid<PntP<T>>& out, const BKnot<T>& knotU, const DynamicArray<T>& us, bool closedU,
                          const BKnot<T>& knotV, const DynamicArray<T>& vs, bool closedV,
                          const ObjectGrid<PntPw<T>>& net);
  static void CalcPntGrid(ObjectGrid<PntP<T>>& out, const BKnot<T>& knotU, const DynamicArray<T>& us, bool closedU,
                          const BKnot<T>& knotV, const DynamicArray<T>& vs, bool closedV,
                          const ObjectGrid<PntP<T>>& net);

 private:
  template <class P>
  T ReposFP(ObjectGrid<P>& net, const Vec3<T>& target) const;
  template <class P>
  T ReposIsoPnt(ObjectGrid<P>& net, const Vec3<T>& target, const GP& gp) const;
};

template <class T, int N>
struct SurfDerN {
  static_assert(N == 2 || N == 3, "derivatives up to the second");

  SegDerN<T, N> du;  // U basis derivatives, rows 0 .. N - 1
  SegDerN<T, N> dv;  // V basis derivatives

  SurfDerN(const BKnot<T>& knotU, const BKnot<T>& knotV, T u, T v);

  // skl[k][l] = the derivative k times in u and l times in v (skl[0][0] the
  // point), for every k, l < N; entries beyond a direction's degree are 0.
  // Unlike the book's loop (k + l <= N - 1) the mixed pairs are all filled.
  void CalcDerivP(StaticGrid<Vec3<T>, N, N>& skl, const ObjectGrid<PntP<T>>& net) const;
  // The derivatives of the rational surface from those of its homogeneous
  // form (RatSurfaceDerivs); only the entries with k + l <= N - 1 are
  // written (N = 2: S, Su, Sv; N = 3: also Suu, Suv, Svv).
  void CalcDerivPw(StaticGrid<Vec3<T>, N, N>& skl, const ObjectGrid<PntPw<T>>& net) const;
};

// What an ordered walk over one surface keeps from one evaluation to the
// next (NurbsSurface's forms with a hint): the knot spans of the previous
// parameters, tried before the span search, and the basis records of the
// previous u, used again while u stays the same (a grid walked row by row).
// Fresh (as constructed) for every walk; a walk covers one unchanged
// surface.
template <class T>
struct SurfHint {
  int spanU = -1, spanV = -1;
  bool haveN = false, haveDer = false;
  T nT = T(0), derT = T(0);  // the u of the kept records
  SegN<T> nu;
  SegDerN<T, 2> du;
};
