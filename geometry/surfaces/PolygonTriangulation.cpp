// Splitting planar polygons (PolygonTriangulation.h): islands joined into
// a contour, convex pieces of at most n corners with their scores, and the
// normal of a polygon of the point container. The ear clipping is in
// EarClipping.cpp.
#include "geometry/surfaces/PolygonTriangulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/math/PlanarPredicates.h"
#include "geometry/mesh/Points.h"

// Splits polygon outlines that are held as index lists. The splitter keeps the remaining outline
// as a list of positions and describes each candidate piece as a start and count on that list. It
// scores the candidates by their corner angles, emits the best one and shortens the list, until
// nothing more can be cut. Positions select coordinates, while point indices tell which corners
// are the same point. That difference matters once an island has been joined, because the shared
// point then stands twice in the contour.
void JoinIslandsFnc(DynamicArray<int>& contour, const IntrArr<int, DynamicArray<int>>& island) {
  const int n = island.Count();
  if (contour.count == 0) {
    for (int j = 0; j < n; ++j) contour.Add(island[j], n);
    return;
  }
  for (int j = 0; j < n; ++j) {
    int k = 0;
    while (k < contour.count && contour.items[k] != island[j]) ++k;
    if (k == contour.count) continue;
    DynamicArray<int> joined(RoomFor{contour.count + n});
    for (int i = 0; i < k; ++i) joined.AddFast(contour.items[i]);
    // With contour 1 2 3 4 and island 7 3 8, j is 1 and k is 2: 1 2 is copied, then 3 8 7, then 3
    // 4. Starting the tail at k rather than k + 1 is what repeats the shared point.
    for (int i = 0; i < n; ++i) joined.AddFast(island[(j + i) % n]);
    for (int i = k; i < contour.count; ++i) joined.AddFast(contour.items[i]);
    contour = joined;
    return;
  }
}

namespace {

// The corner angles of a piece: f(angle) for each corner, with its
// neighbours taken within the piece.
template <class T, class F>
void ForPieceAngles(const DynamicArray<Vec2<T>>& pts, const DynamicArray<int>& work,
                    const Interval& piece, F&& f) {
  const int n = piece.count;
  const int nw = work.count;
  const auto at = [&](int i) -> const Vec2<T>& {
    // The inner modulo closes the piece on itself and the outer one wraps it around the work list.
    // For start 3, count 3 and four work entries, i = -1 becomes 2 and reads entry (3 + 2) % 4 =
    // 1.
    return pts.items[work.items[(piece.start + ((i % n) + n) % n) % nw]];
  };
  for (int i = 0; i < n; ++i) f(Angle3pnt2D(at(i - 1), at(i), at(i + 1)));
}

// a beats b by more than rounding noise.
template <class T>
bool Higher(T a, T b) {
  // Against b = 0 any positive finite score wins, so the first such piece beats the initial best
  // of 0. A score that is not a number never wins.
  return a > b && a - b > T(1e-9) * std::fmax(std::fabs(a), std::fabs(b));
}

}  // namespace

template <class T>
T NGonRatioUniform(const DynamicArray<Vec2<T>>& pts, const DynamicArray<int>& work,
                   const Interval& piece) {
  const int n = piece.count;
  if (n <= 0 || work.count <= 0) return std::numeric_limits<T>::max();
  // The interior angle of a regular n-gon: 60 degrees for n = 3, 90 for n = 4.
  const T theta = std::numbers::pi_v<T> - T(2) * std::numbers::pi_v<T> / static_cast<T>(n);
  T sum = T(0);
  ForPieceAngles(pts, work, piece, [&](T a) { sum += std::fabs(a - theta); });
  if (sum == T(0)) return std::numeric_limits<T>::max();
  return static_cast<T>(n) / sum;
}

template <class T>
T NGonRatioQUADTRI_90DEG(const DynamicArray<Vec2<T>>& pts, const DynamicArray<int>& work,
                         const Interval& piece) {
  const int n = piece.count;
  // A score of 0 never beats the starting best of 0, so mode 2 emits only triangles and quads,
  // even when maxN is larger.
  if ((n != 3 && n != 4) || work.count <= 0) return T(0);
  const T right = std::numbers::pi_v<T> / T(2);
  T sum = T(0);
  T least = std::numeric_limits<T>::max();
  ForPieceAngles(pts, work, piece, [&](T a) {
    const T off = std::fabs(a - right);
    sum += off;
    least = std::fmin(least, off);
  });
  // A triangle can have only one right angle, so its mean could never reach 0; its best corner
  // counts instead. Corners of 45, 90 and 45 degrees give a divisor of 0.
  const T divisor = n == 3 ? least : sum / static_cast<T>(n);
  if (divisor == T(0)) return std::numeric_limits<T>::max();
  return T(1) / divisor;
}

template <class T>
T NGonRatioQUADTRI_90DEG(const DynamicArray<Vec2<T>>& pts) {
  DynamicArray<int> all(RoomFor{pts.count});
  for (int k = 0; k < pts.count; ++k) all.AddFast(k);
  return NGonRatioQUADTRI_90DEG(pts, all, Interval(0, pts.count));
}

template <class T>
void ConvertPolygon2(Container<DynamicArray<int>>& byPoint, Container<DynamicArray<int>>& byPos,
                     const DynamicArray<Vec2<T>>& pts, const DynamicArray<int>& pointIdx, int maxN,
                     int mode, bool acw) {
  const int m = pointIdx.count;
  // Positions run up to m - 1 and index both lists, so fewer points than indices is refused;
  // surplus points are ignored.
  if (m <= 0 || pts.count < m) return;
  DynamicArray<int> work(RoomFor{m});
  for (int k = 0; k < m; ++k) work.AddFast(k);
  // Each round that continues removes at least one corner, so the loop ends after at most m - 2
  // pieces.
  while (work.count > 0) {
    const int nw = work.count;
    int bestS = -1;
    int bestL = 0;
    T bestD = T(0);
    // The cap keeps a piece from naming a corner twice. With fewer than three corners left, or
    // maxN below 3, no length is tried and bestS stays -1.
    const int maxL = maxN < nw ? maxN : nw;
    for (int s = 0; s < nw; ++s) {
      const auto w = [&](int i) { return work.items[(s + i) % nw]; };
      for (int L = 3; L <= maxL; ++L) {
        const Vec2<T>& A = pts.items[w(L - 3)];
        const Vec2<T>& B = pts.items[w(L - 2)];
        const Vec2<T>& C = pts.items[w(L - 1)];
        const Vec2<T>& W = pts.items[w(0)];
        const Vec2<T>& N = pts.items[w(1)];
        const T tB = (B - A).Cross2D(C - B);
        const T tW = (W - C).Cross2D(N - W);
        // Only the turns at B and W are tested here, since the corners between them had their
        // turns tested at shorter lengths. Zero turns pass, so straight corners may belong to a
        // piece.
        bool ok = acw ? (tB >= T(0) && tW >= T(0)) : (tB <= T(0) && tW <= T(0));
        // Successive lengths test a fan of triangles from W: for L = 5 these are corners (0,1,2),
        // (0,2,3) and (0,3,4), so each length needs only its last one. A piece taking the whole
        // outline leaves no corner to test.
        if (ok && L < nw) {
          const bool triAcw = (C - B).Cross2D(W - C) > T(0);
          const int pw = pointIdx.items[w(0)];
          const int pb = pointIdx.items[w(L - 2)];
          const int pc = pointIdx.items[w(L - 1)];
          for (int i = L; i < nw && ok; ++i) {
            const int q = w(i);
            const int pq = pointIdx.items[q];
            // Compared by point index, not position: a bridge's second copy of a triangle corner
            // lies exactly on that corner and must not block the piece.
            if (pq == pw || pq == pb || pq == pc) continue;
            if (IsPntInTriangleFnc(pts.items[q], B, C, W, triAcw)) ok = false;
          }
        }
        if (!ok) break;
        const Interval piece(s, L);
        const T d = mode == 2 ? NGonRatioQUADTRI_90DEG(pts, work, piece) : NGonRatioUniform(pts, work, piece);
        // Mode 0 takes the first passing piece whatever its score, as bestL starts at 0. In a
        // regular hexagon with maxN 4 all six quads tie, so start 0 wins with 0 1 2 3 and leaves 0
        // 3 4 5.
        const bool take = mode == 0 ? (L > bestL || (L == bestL && Higher(d, bestD))) : Higher(d, bestD);
        if (take) {
          bestS = s;
          bestL = L;
          bestD = d;
        }
      }
    }
    if (bestS < 0) break;
    DynamicArray<int>* outPos = byPos.AddEmptyM(4);
    DynamicArray<int>* outPnt = byPoint.AddEmptyM(4);
    outPos->ReAllocMem(bestL);
    outPnt->ReAllocMem(bestL);
    for (int i = 0; i < bestL; ++i) {
      const int q = work.items[(bestS + i) % nw];
      outPos->AddFast(q);
      outPnt->AddFast(pointIdx.items[q]);
    }
    // Nothing but the two end corners would remain, too few for another piece.
    if (bestL == nw) break;
    // The inner corners (1 .. L-2 of the piece) leave the polygon.
    DynamicArray<int> rest(RoomFor{nw});
    for (int i = 0; i < nw; ++i) {
      // Distance from the piece's start around the outline. With nw = 6, bestS = 4 and bestL = 4,
      // entries 5 and 0 get 1 and 2 and are dropped; 4 and 1 stay as the ends of the new edge.
      const int rel = ((i - bestS) % nw + nw) % nw;
      if (rel >= 1 && rel <= bestL - 2) continue;
      rest.AddFast(work.items[i]);
    }
    work = rest;
  }
}

template <class T>
bool CalcPolNormShiftFnc(const Points<T>& points, const DynamicArray<int>& idx, Vec3<T>& out) {
  const int n = idx.count;
  const auto valid = [&](int i) { return i >= 0 && i < points.pnt.count; };
  for (int j = 0; j < n; ++j) {
    const int a = idx.items[j];
    const int b = idx.items[(j + 1) % n];
    // Adding n keeps the index from going negative at j = 0. An empty list never enters the loop,
    // so no modulo by 0 occurs.
    const int c = idx.items[(j + n - 1) % n];
    if (!valid(a) || !valid(b) || !valid(c)) continue;
    if (CalcSurfNormFnc(out, points.pnt.items[a].pos, points.pnt.items[b].pos,
                        points.pnt.items[c].pos, T(0.001)))
      return true;
  }
  return false;
}

// The template bodies are in this source file, so callers elsewhere link against these
// instantiations; another scalar type needs its own line below.
#define ZARVO_POLYGON_TRIANGULATION(T)                                                            \
  template T NGonRatioUniform<T>(const DynamicArray<Vec2<T>>&, const DynamicArray<int>&,          \
                                 const Interval&);                                                \
  template T NGonRatioQUADTRI_90DEG<T>(const DynamicArray<Vec2<T>>&, const DynamicArray<int>&,    \
                                       const Interval&);                                          \
  template T NGonRatioQUADTRI_90DEG<T>(const DynamicArray<Vec2<T>>&);                             \
  template void ConvertPolygon2<T>(Container<DynamicArray<int>>&, Container<DynamicArray<int>>&,  \
                                   const DynamicArray<Vec2<T>>&, const DynamicArray<int>&, int,   \
                                   int, bool);                                                    \
  template bool CalcPolNormShiftFnc<T>(const Points<T>&, const DynamicArray<int>&, Vec3<T>&);

ZARVO_POLYGON_TRIANGULATION(double)
ZARVO_POLYGON_TRIANGULATION(float)
