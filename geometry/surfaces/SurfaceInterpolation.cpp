/*
 * Fits B-spline surface control nets to a grid of points, one parameter direction at a time.
 * Parameters are averaged over the grid lines first, knot vectors are built from them, then
 * InterpolateRu solves along U and InterpolatePwFromRu solves its rows along V;
 * InterpolatePwFromRv is the mirrored step that solves along U. A solve along one direction has
 * the same matrix for each line, so LineSystem factors it once and only right-hand sides change.
 * Closed directions are solved for the distinct control points, and the overlap copies are
 * appended afterwards. The interpolation functions build their results in locals, so a false
 * return leaves the outputs untouched.
 */
#include "geometry/surfaces/SurfaceInterpolation.h"

#include <cmath>

#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/GridStorage.h"
#include "foundation/math/CurveInterpolation.h"
#include "foundation/math/LinearEqSolver.h"
#include "foundation/math/RoundSurface.h"
#include "geometry/curves/BasisFuns.h"

namespace {

// ------------------------------------------------- vector components

template <class T>
constexpr int Dim(const Vec3<T>*) {
  return 3;
}
template <class T>
constexpr int Dim(const Vec4<T>*) {
  return 4;
}
// The null pointer only selects the Dim overload by its type and is never dereferenced, so this is
// a compile-time constant: 3 for Vec3, 4 for Vec4.
template <class V>
constexpr int kDim = Dim(static_cast<const V*>(nullptr));

template <class T>
T Comp(const Vec3<T>& v, int i) {
  return v[i];
}
// Indices 0, 1 and 2 give x, y and z; anything else falls through to w, so callers must stay
// within 0 to 3.
template <class T>
T Comp(const Vec4<T>& v, int i) {
  return i == 0 ? v.x : (i == 1 ? v.y : (i == 2 ? v.z : v.w));
}
template <class T>
void SetComp(Vec3<T>& v, int i, T x) {
  v[i] = x;
}
// The conditional chain is an lvalue, since its arms are members of the same type, so the
// assignment writes into v itself.
template <class T>
void SetComp(Vec4<T>& v, int i, T x) {
  (i == 0 ? v.x : (i == 1 ? v.y : (i == 2 ? v.z : v.w))) = x;
}

// A leg (a difference of control points) as a grid item: weight component 0.
template <class T>
void FromLeg(Vec3<T>& out, const Vec3<T>& leg) {
  out = leg;
}
// With 0 on the right-hand side, the leg equation -P0 + P1 = leg forces the two neighbouring
// weights to be equal.
template <class T>
void FromLeg(Vec4<T>& out, const Vec3<T>& leg) {
  out = {leg.x, leg.y, leg.z, T(0)};
}

// A data point as a result item: weight 1.
template <class T>
void FromPoint(Vec3<T>& out, const Vec3<T>& p) {
  out = p;
}
template <class T>
void FromPoint(Vec4<T>& out, const Vec3<T>& p) {
  out = {p.x, p.y, p.z, T(1)};
}

// Knots do not decrease, so equal knots at 0 and p mean that the first p + 1 are all equal. Only
// the start is tested, and callers here treat an unclamped start as a closed direction. The vector
// must already have passed IsValid, because items is read without a count check.
template <class T>
bool IsClampedStart(const BKnot<T>& k) {
  return k.items[0] == k.items[k.degree];
}

// The distinct control-point count of a valid vector: K - p - 1, less p
// when it is unclamped (closed).
template <class T>
int DistinctCount(const BKnot<T>& k) {
  return k.count - k.degree - 1 - (IsClampedStart(k) ? 0 : k.degree);
}

// ------------------------------------------------- the line system

// The interpolation matrix of one direction, factored once and solved for
// every line and coordinate. Equation j holds the p + 1 basis values of the
// next parameter from column span - p on (A9.1), or a leg equation; a
// closed direction adds its last p columns onto the first p, because control
// point n + i is control point i.
template <class T>
class LineSystem {
 public:
  // n equations; legs replace equation 1 (start) and n - 2 (end). False when
  // a parameter is missing or lands outside the n + p columns, or the
  // matrix is singular.
  bool Build(int n, const DynamicArray<T>& params, const BKnot<T>& knot, bool closed, bool startLeg,
             bool endLeg) {
    const int p = knot.degree;
    n_ = n;
    // The p extra columns hold the basis values of spans that run past the last distinct control
    // point, until they are folded back below.
    AllocGridFnc(a_.rows, a_.nU, a_.nV, a_.capU, a_.capV, n, n + p);
    a_.Set(T(0));
    // Counts the parameters used, not the equations: a leg equation takes none. With n = 5 and
    // both legs, equations 0, 2 and 4 use parameters 0, 1 and 2, while 1 and 3 are legs.
    int next = 0;
    // Room for p + 1 values, which holds for degrees up to 3.
    T basis[4];
    for (int j = 0; j < n; ++j) {
      T* row = a_.rows[j];
      if (startLeg && j == 1) {
        row[0] = T(-1);
        row[1] = T(1);
      } else if (endLeg && j == n - 2) {
        row[n - 2] = T(-1);
        row[n - 1] = T(1);
      } else {
        if (next >= params.count) return false;
        const T t = params[next++];
        const int span = knot.FindSpan(t);
        // Columns span - p to span are written next, so both ends must lie within the n + p
        // columns of the row.
        if (span < p || span >= n + p) return false;
        BasisFuns(basis, span, t, knot);
        for (int i = 0; i <= p; ++i) row[span - p + i] = basis[i];
      }
      if (closed) {
        // For n = 4, p = 3 and span 5, the basis values sit in columns 2 to 5; columns 4 and 5 are
        // added onto 0 and 1, leaving a system in the 4 distinct points.
        for (int i = 0; i < p; ++i) row[i] += row[i + n];
      }
    }
    AllocGridFnc(l_.rows, l_.nU, l_.nV, l_.capU, l_.capV, n, n);
    // The row swaps of the factorisation, recorded on the row numbers.
    perm_.ReAlloc(n);
    // Starts as the identity, so that after the factorisation entry j names the equation that
    // ended up in row j. The numbers are stored as T and cast back to int in Solve.
    for (int j = 0; j < n; ++j) perm_[j] = T(j);
    return CalculateLUDecomposition(a_, l_, nullptr, &perm_);
  }

  // x = the solution for the right-hand side b (n values, in equation
  // order). False when it is not finite.
  bool Solve(const DynamicArray<T>& b, DynamicArray<T>& x) {
    pb_.ReAlloc(n_);
    // The right-hand side must follow the row swaps of the matrix. If perm_ is 0, 2, 1, the solver
    // gets b[0], b[2], b[1].
    for (int j = 0; j < n_; ++j) pb_[j] = b[static_cast<int>(perm_[j])];
    ForwardSolver(l_, y_, pb_);
    if (!BackwardSolver(a_, x, y_)) return false;
    // A nearly singular matrix can pass the factorisation and still give infinities or NaN, which
    // must not reach the control net.
    for (int j = 0; j < n_; ++j) {
      if (!std::isfinite(x[j])) return false;
    }
    return true;
  }

 private:
  int n_ = 0;
  DynamicGrid<T> a_;  // the matrix, then U
  DynamicGrid<T> l_;
  DynamicArray<T> perm_;
  // Scratch for Solve, kept as members to be reused between calls. Solve therefore changes the
  // object, and one LineSystem must not be used by two threads at once.
  DynamicArray<T> pb_;
  DynamicArray<T> y_;
};

// Solves sys for the grid items rhs[0 .. n-1], coordinate by coordinate;
// out[0 .. n-1] = the solution items.
template <class T, class V>
bool SolveItems(LineSystem<T>& sys, const DynamicArray<V>& rhs, V* out, int dims) {
  DynamicArray<T> b;
  DynamicArray<T> x;
  b.ReAlloc(rhs.count);
  for (int c = 0; c < dims; ++c) {
    for (int j = 0; j < rhs.count; ++j) b[j] = Comp(rhs[j], c);
    // Coordinates already solved stay in out when a later one fails, so callers pass a scratch
    // array rather than the final grid.
    if (!sys.Solve(b, x)) return false;
    for (int j = 0; j < rhs.count; ++j) SetComp(out[j], c, x[j]);
  }
  return true;
}

// InterpolatePwFromRu (alongU false: data lines are rows, interpolated along
// V) and InterpolatePwFromRv (alongU true: columns along U).
template <class T, class V>
bool InterpolateLines(DynamicGrid<V>& net, const DynamicArray<T>& params, const BKnot<T>& knotU,
                      const BKnot<T>& knotV, const DynamicGrid<V>& data, const LegArray<T>* startLegs,
                      const LegArray<T>* endLegs, bool alongU) {
  if (!knotU.IsValid() || !knotV.IsValid()) return false;
  const BKnot<T>& along = alongU ? knotU : knotV;
  const BKnot<T>& across = alongU ? knotV : knotU;
  const int p = along.degree;
  const int q = across.degree;
  const bool closed = !IsClampedStart(along);
  const bool closedAcross = !IsClampedStart(across);
  const int lines = alongU ? data.nV : data.nU;
  const int items = alongU ? data.nU : data.nV;
  const int outAlong = along.count - p - 1;
  const int outAcross = across.count - q - 1;
  // The number of unknowns per line. A closed line has one per data item; an open line has one per
  // control point, which the legs allow to exceed the data items.
  const int n = closed ? items : outAlong;
  const int legs = (startLegs ? 1 : 0) + (endLegs ? 1 : 0);
  // Each leg supplies one equation, so it replaces one parameter in the count needed.
  if (n < 1 || params.count + legs < n) return false;
  // The data must match the knot vectors, or the lines would be read past
  // their ends or written past the net's.
  if (items < n - legs || (closed && outAlong != n + p)) return false;
  // Across the lines only distinct ones are expected, as InterpolateRu delivers them. With 7
  // control points across, closed and q = 3, there must be 4 data lines; the other 3 are copied at
  // the end.
  if (lines != (closedAcross ? outAcross - q : outAcross)) return false;
  if ((startLegs && startLegs->count < lines) || (endLegs && endLegs->count < lines)) return false;

  LineSystem<T> sys;
  if (!sys.Build(n, params, along, closed, startLegs != nullptr, endLegs != nullptr)) return false;

  DynamicGrid<V> out;
  if (alongU) {
    AllocGridFnc(out.rows, out.nU, out.nV, out.capU, out.capV, outAlong, outAcross);
  } else {
    AllocGridFnc(out.rows, out.nU, out.nV, out.capU, out.capV, outAcross, outAlong);
  }
  // Addresses the result by line and position along it, so the code below is the same for both
  // directions.
  auto at = [&](int line, int k) -> V& { return alongU ? out.rows[k][line] : out.rows[line][k]; };
  DynamicArray<V> rhs;
  DynamicArray<V> sol;
  rhs.ReAlloc(n);
  sol.ReAlloc(n);
  for (int r = 0; r < lines; ++r) {
    int next = 0;
    // This must place legs and data in the same equations as LineSystem::Build does, with the same
    // precedence of the start leg, or the right-hand side no longer belongs to the matrix.
    for (int j = 0; j < n; ++j) {
      if (startLegs && j == 1) {
        FromLeg(rhs[j], (*startLegs)[r]);
      } else if (endLegs && j == n - 2) {
        FromLeg(rhs[j], (*endLegs)[r]);
      } else {
        rhs[j] = alongU ? data.rows[next][r] : data.rows[r][next];
        ++next;
      }
    }
    if (!SolveItems(sys, rhs, sol.items, kDim<V>)) return false;
    for (int j = 0; j < n; ++j) at(r, j) = sol[j];
    // Control point n + i is the same point as i, so the solved values are repeated rather than
    // solved again.
    if (closed) {
      for (int i = 0; i < p; ++i) at(r, n + i) = at(r, i);
    }
  }
  if (closedAcross) {
    // Runs over outAlong, not n, so the copied lines bring their own overlap items along. When
    // both directions are closed, this also fills the corner block. It has to come after the loop
    // over the lines.
    for (int i = 0; i < q; ++i) {
      for (int k = 0; k < outAlong; ++k) at(lines + i, k) = at(i, k);
    }
  }
  // Assigned only after the last read of data, so the caller may pass the same grid as input and
  // result.
  net = out;
  return true;
}

// Line is the view that presents grid line c as an array, while alongU only chooses how many lines
// there are, so the two must agree. An empty params on return means that no line gave parameters.
template <class T, class V, class Line>
void AverageParams(DynamicArray<T>& params, const DynamicGrid<V>& grid, bool closed, bool alongU) {
  params.ReAlloc(0);
  DynamicArray<T> one;
  int found = 0;
  const int lines = alongU ? grid.nV : grid.nU;
  for (int c = 0; c < lines; ++c) {
    // A line without usable parameters is left out of the mean instead of failing the whole grid.
    // If two lines give 0, 0.4, 1 and 0, 0.6, 1 and a third fails, the sums are divided by 2 and
    // the result is 0, 0.5, 1.
    if (!CalcParamUkEq95(one, Line(grid, c), closed)) continue;
    if (found == 0) {
      params.ReAlloc(one.count);
      for (int k = 0; k < one.count; ++k) params[k] = T(0);
    }
    ++found;
    for (int k = 0; k < one.count && k < params.count; ++k) params[k] += one[k];
  }
  if (found == 0) return;
  const T inv = T(1) / T(found);
  for (int k = 0; k < params.count; ++k) params[k] *= inv;
}

}  // namespace

template <class T, class V>
void CalcParamAverageUkEq95(DynamicArray<T>& params, const DynamicGrid<V>& grid, bool closed) {
  AverageParams<T, V, GridArrayU<V, DynamicGrid<V>>>(params, grid, closed, true);
}

template <class T, class V>
void CalcParamAverageVkEq95(DynamicArray<T>& params, const DynamicGrid<V>& grid, bool closed) {
  AverageParams<T, V, GridArrayV<V, DynamicGrid<V>>>(params, grid, closed, false);
}

template <class T, class V>
bool InterpolateRu(DynamicGrid<V>& result, const DynamicArray<T>& paramsU, const BKnot<T>& knotU, int closed,
                   const DynamicGrid<Vec3<T>>& data) {
  const int m = data.nU;
  const int p = knotU.degree;
  if (!knotU.IsValid() || m < 1 || data.nV < 1 || paramsU.count < m) return false;
  // A closed vector must describe m + p control points, the m distinct ones and p overlap copies.
  // For 4 data rows and degree 3 that is 7 control points, or 11 knots.
  if (knotU.count - p - 1 != (closed ? m + p : m)) return false;
  LineSystem<T> sys;
  if (!sys.Build(m, paramsU, knotU, closed != 0, false, false)) return false;
  DynamicGrid<V> out;
  // Only the m distinct rows are stored, even when U is closed. InterpolateLines expects exactly
  // these and adds the overlap rows itself.
  AllocGridFnc(out.rows, out.nU, out.nV, out.capU, out.capV, m, data.nV);
  DynamicArray<Vec3<T>> rhs;
  DynamicArray<Vec3<T>> sol;
  rhs.ReAlloc(m);
  sol.ReAlloc(m);
  for (int j = 0; j < data.nV; ++j) {
    for (int k = 0; k < m; ++k) rhs[k] = data.rows[k][j];
    // Three coordinates are enough even for a Vec4 result: basis values sum to 1 in each equation,
    // so weights of 1 at the data are met by weights of 1 at the control points.
    if (!SolveItems(sys, rhs, sol.items, 3)) return false;
    for (int k = 0; k < m; ++k) FromPoint(out.rows[k][j], sol[k]);
  }
  result = out;
  return true;
}

template <class T, class V>
bool InterpolatePwFromRu(DynamicGrid<V>& net, const DynamicArray<T>& paramsV, const BKnot<T>& knotU,
                         const BKnot<T>& knotV, const DynamicGrid<V>& rows,
                         const LegArray<T>* startLegs, const LegArray<T>* endLegs) {
  // The U vector serves here to check the number of rows and to tell whether overlap rows are
  // needed; the matrix comes from knotV and paramsV alone.
  return InterpolateLines(net, paramsV, knotU, knotV, rows, startLegs, endLegs, false);
}

template <class T, class V>
bool InterpolatePwFromRv(DynamicGrid<V>& net, const DynamicArray<T>& paramsU, const BKnot<T>& knotU,
                         const BKnot<T>& knotV, const DynamicGrid<V>& columns,
                         const LegArray<T>* startLegs, const LegArray<T>* endLegs) {
  return InterpolateLines(net, paramsU, knotU, knotV, columns, startLegs, endLegs, true);
}

template <class T>
bool GlobalSurfInterp(const DynamicGrid<Vec3<T>>& points, int degreeU, int degreeV, bool closedU, bool closedV,
                      BKnot<T>& knotU, BKnot<T>& knotV, ObjectGrid<PntPw<T>>& net) {
  DynamicArray<T> pu;
  DynamicArray<T> pv;
  CalcParamAverageUkEq95(pu, points, closedU);
  CalcParamAverageVkEq95(pv, points, closedV);
  // Happens when no line in one of the directions gave parameters, for which no knot vector can be
  // built.
  if (pu.count == 0 || pv.count == 0) return false;
  BKnot<T> ku;
  BKnot<T> kv;
  ku.AllocKnotEq98(pu, points.nU, degreeU, closedU, false, false);
  kv.AllocKnotEq98(pv, points.nV, degreeV, closedV, false, false);
  DynamicGrid<Vec4<T>> r;
  DynamicGrid<Vec4<T>> pw;
  // For 5 x 4 points, closed in U with degree 3 and open in V, r is 5 x 4 and pw becomes 8 x 4
  // after the V step appends the 3 overlap rows.
  if (!InterpolateRu(r, pu, ku, closedU ? 1 : 0, points)) return false;
  if (!InterpolatePwFromRu(pw, pv, ku, kv, r, nullptr, nullptr)) return false;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, pw.nU, pw.nV);
  // The data are plain points: the interpolated weights are 1 up to
  // rounding, and are stored as exactly 1 so that the net stays plain.
  for (int i = 0; i < pw.nU; ++i) {
    for (int j = 0; j < pw.nV; ++j) {
      const Vec4<T>& h = pw.rows[i][j];
      net.rows[i][j].pw = {h.x, h.y, h.z, T(1)};
    }
  }
  knotU = ku;
  knotV = kv;
  return true;
}

// The templates are defined in this source file, so other translation units can link only to the
// instances listed here. A new scalar or item type needs its own entry.
#define ZARVO_SURFACE_INTERPOLATION(T)                                                                       \
  template void CalcParamAverageUkEq95<T, Vec3<T>>(DynamicArray<T>&, const DynamicGrid<Vec3<T>>&, bool);   \
  template void CalcParamAverageUkEq95<T, Vec4<T>>(DynamicArray<T>&, const DynamicGrid<Vec4<T>>&, bool);   \
  template void CalcParamAverageVkEq95<T, Vec3<T>>(DynamicArray<T>&, const DynamicGrid<Vec3<T>>&, bool);   \
  template void CalcParamAverageVkEq95<T, Vec4<T>>(DynamicArray<T>&, const DynamicGrid<Vec4<T>>&, bool);   \
  template bool InterpolateRu<T, Vec3<T>>(DynamicGrid<Vec3<T>>&, const DynamicArray<T>&, const BKnot<T>&,  \
                                          int, const DynamicGrid<Vec3<T>>&);                               \
  template bool InterpolateRu<T, Vec4<T>>(DynamicGrid<Vec4<T>>&, const DynamicArray<T>&, const BKnot<T>&,  \
                                          int, const DynamicGrid<Vec3<T>>&);                               \
  template bool InterpolatePwFromRu<T, Vec3<T>>(DynamicGrid<Vec3<T>>&, const DynamicArray<T>&,              \
                                                const BKnot<T>&, const BKnot<T>&, const DynamicGrid<Vec3<T>>&, \
                                                const LegArray<T>*,                            \
                                                const LegArray<T>*);                           \
  template bool InterpolatePwFromRu<T, Vec4<T>>(DynamicGrid<Vec4<T>>&, const DynamicArray<T>&,              \
                                                const BKnot<T>&, const BKnot<T>&, const DynamicGrid<Vec4<T>>&, \
                                                const LegArray<T>*,                            \
                                                const LegArray<T>*);                           \
  template bool InterpolatePwFromRv<T, Vec3<T>>(DynamicGrid<Vec3<T>>&, const DynamicArray<T>&,              \
                                                const BKnot<T>&, const BKnot<T>&, const DynamicGrid<Vec3<T>>&, \
                                                const LegArray<T>*,                            \
                                                const LegArray<T>*);                           \
  template bool InterpolatePwFromRv<T, Vec4<T>>(DynamicGrid<Vec4<T>>&, const DynamicArray<T>&,              \
                                                const BKnot<T>&, const BKnot<T>&, const DynamicGrid<Vec4<T>>&, \
                                                const LegArray<T>*,                            \
                                                const LegArray<T>*);                           \
  template bool GlobalSurfInterp<T>(const DynamicGrid<Vec3<T>>&, int, int, bool, bool, BKnot<T>&, BKnot<T>&,  \
                                    ObjectGrid<PntPw<T>>&);

ZARVO_SURFACE_INTERPOLATION(double)
ZARVO_SURFACE_INTERPOLATION(float)
