// UVs over quad grids, for the maps of the mesh model's polygon set.

#include <cmath>

#include "foundation/containers/Container2D.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadPolygon.h"
#include "options/OptLeg.h"

namespace {

// The limit below which a UV size counts as none (single precision 1e-5).
constexpr double kMinSize = 9.999999747378752e-6;

const Pol* PolAt(const Polys& s, int i) { return i >= 0 && i < s.pols.count ? s.pols.items[i] : nullptr; }

// The polygon using all four points: through the topology when it is
// current, otherwise by a scan; -1 for none.
int PolOfPoints(const Polys& s, const DynamicArray<int>& four) {
  if (s.IsPolTopoCurrent()) return s.polTopo.FindNPntSharedPol(four);
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol* p = s.pols.items[i];
    if (!p) continue;
    bool all = true;
    for (int m = 0; m < four.count && all; ++m) {
      // Order does not matter and extra corners are allowed: corners {7, 3, 9, 4, 8} match the
      // points {3, 4, 7, 8}.
      bool has = false;
      for (int k = 0; k < p->corners.count && !has; ++k) has = p->corners.items[k] == four.items[m];
      all = has;
    }
    if (all) return i;
  }
  return -1;
}

}  // namespace

// Runs in two phases. The first appends one value per node, row by row, so node (j, k) has index
// base + j * cols + k; the second finds each cell's polygon and points its corners at those
// indices. The loop order of the first is therefore part of the lookup in the second.
template <class P, class PL, class T>
void UVMap<P, PL, T>::MapQuadGrid(const DynamicGrid<int>& points, const DynamicGrid<Vec2<T>>& distances,
                                  const Container2D<QuadPolygon<T>>* quads, P& polys,
                                  const st_UV_OPTIONS& options) {
  const int rows = points.nU, cols = points.nV;
  if (rows <= 0 || cols <= 0) return;
  const bool steps = !options.RealWorld && options.StretchMode == 1;
  // Checked before a value is added, so a refused call leaves the map unchanged. Step mode reads
  // no distances.
  if (!steps && (distances.nU < rows || distances.nV < cols)) return;

  // Node values.
  const int base = values.count;
  if (steps) {
    for (int j = 0; j < rows; ++j)
      for (int k = 0; k < cols; ++k) values.Add(Uv(T(j), T(k)), rows * cols);
  } else {
    // e is the column with the greatest last x, d the row with the greatest last y; on a tie the
    // first is kept. They set the scale and stand in for lines of zero length.
    int e = 0, d = 0;
    for (int k = 1; k < cols; ++k)
      if (distances(rows - 1, k).x > distances(rows - 1, e).x) e = k;
    for (int j = 1; j < rows; ++j)
      if (distances(j, cols - 1).y > distances(d, cols - 1).y) d = j;
    T f = T(1), g = T(1);
    const int mode = options.StretchMode;
    // A column reaches u = f at its last row. With a longest column of 4 and SizeU 2, f is 2, and
    // shorter columns of nonzero length end at 2 as well.
    if (options.RealWorld) {
      if (mode != 3 && mode != 5 && options.SizeU > kMinSize) f = T(distances(rows - 1, e).x / options.SizeU);
      if (mode != 4 && mode != 5 && options.SizeV > kMinSize) g = T(distances(d, cols - 1).y / options.SizeV);
    }
    // A ratio over a zero (or unusable) length reads as 0.
    auto ratio = [](T a, T b) { return b != T(0) && std::isfinite(a / b) ? a / b : T(0); };
    for (int j = 0; j < rows; ++j)
      for (int k = 0; k < cols; ++k) {
        const T du = distances(rows - 1, k).x;
        const T dv = distances(j, cols - 1).y;
        // At distance 2 down a column of length 5, u is 0.4 * f. A column shrunk to a point has no
        // ratios of its own and borrows column e's in the same row.
        const T u = du != T(0) ? ratio(distances(j, k).x * f, du) : ratio(distances(j, e).x * f, distances(rows - 1, e).x);
        const T v = dv != T(0) ? ratio(distances(j, k).y * g, dv) : ratio(distances(d, k).y * g, distances(d, cols - 1).y);
        values.Add(Uv(u, v), rows * cols);
      }
  }

  // Assignment.
  const int nPol = UvPolCount(polys);
  while (pols.count < nPol) AddEmptyUVPol(0, nPol);
  DynamicArray<int> four(4);
  for (int j = 0; j + 1 < rows; ++j) {
    for (int k = 0; k + 1 < cols; ++k) {
      const int nodes[4][2] = {{j, k}, {j, k + 1}, {j + 1, k}, {j + 1, k + 1}};
      int pol = -1;
      if (quads) {
        const QuadPolygon<T>* q =
            quads->items && j < quads->countU && k < quads->countV ? quads->items[j][k] : nullptr;
        pol = q ? q->polI : -1;
      } else {
        for (int m = 0; m < 4; ++m) four.items[m] = points(nodes[m][0], nodes[m][1]);
        pol = PolOfPoints(polys, four);
      }
      const Pol* p = PolAt(polys, pol);
      DynamicArray<int>* list = List(pol);
      if (!p || !list) continue;
      // A list that fits keeps its entries for corners on no node. A remade one has -1 there,
      // which InterpolateQuadGrid can fill.
      if (list->count != p->corners.count) {
        list->count = 0;
        for (int c = 0; c < p->corners.count; ++c) list->Add(-1, p->corners.count);
      }
      for (int m = 0; m < 4; ++m) {
        const int pnt = points(nodes[m][0], nodes[m][1]);
        // Cells around a node share its value, so the mapping runs on across them: with base 100
        // and cols 4, node (2, 3) has value 111. The value goes by node, not by point, so a point
        // that returns in the last column of a closed grid gets that column's value there.
        const int value = base + nodes[m][0] * cols + nodes[m][1];
        for (int c = 0; c < p->corners.count; ++c)
          if (p->corners.items[c] == pnt) list->items[c] = value;
      }
    }
  }
}

// Quad corners must carry values already, as MapQuadGrid sets them. After a call along the edges,
// a call without alongEdges keeps those edge values, since it fills only entries that are -1.
template <class P, class PL, class T>
void UVMap<P, PL, T>::InterpolateQuadGrid(const Container<DynamicArray<T>>& edgeDistances,
                                          const DynamicGrid<Vec4<int>>& cellEdges,
                                          const Container2D<QuadPolygon<T>>& quads, P& polys, bool alongEdges) {
  if (!quads.items) return;
  DynamicArray<int> pos;
  for (int u = 0; u < quads.countU; ++u) {
    for (int v = 0; v < quads.countV; ++v) {
      const QuadPolygon<T>* q = quads.items[u][v];
      if (!q) continue;
      Pol* p = q->polI >= 0 && q->polI < polys.pols.count ? polys.pols.items[q->polI] : nullptr;
      DynamicArray<int>* list = List(q->polI);
      if (!p || !list || list->count != p->corners.count) continue;
      const int nc = list->count;
      auto valueAt = [&](int position) {
        const int val = position >= 0 && position < nc ? list->items[position] : -1;
        return val >= 0 && val < values.count ? val : -1;
      };

      if (alongEdges) {
        if (u >= cellEdges.nU || v >= cellEdges.nV) continue;
        const Vec4<int>& sides = cellEdges(u, v);
        const int arrays[4] = {sides.x, sides.y, sides.z, sides.w};
        for (int k = 0; k < 4; ++k) {
          pos.count = 0;
          q->CalcEdgPolPntI(pos, k, true);
          const int n = pos.count;
          const int a = arrays[k];
          const DynamicArray<T>* d = a >= 0 && a < edgeDistances.count ? edgeDistances.items[a] : nullptr;
          if (n <= 2 || !d) continue;
          const int vs = valueAt(pos.items[0]), ve = valueAt(pos.items[n - 1]);
          if (vs < 0 || ve < 0) continue;
          // The lengths of the interior points, with or without a leading
          // 0 for the side's first corner, then the side's length.
          const int skip = d->count - (n - 1);
          // For a side of n = 4 points, {1, 3, 4} (skip 0) and {0, 1, 3, 4} (skip 1) both give t =
          // 0.25 and 0.75. As n is above 2 here, passing this test also means the array has a last
          // entry.
          if (skip != 0 && skip != 1) continue;
          const T len = d->items[d->count - 1];
          if (!(len > T(0)) || !std::isfinite(len)) continue;
          // Copied out, because Add below may move the array that references would point into.
          const Uv s = values.items[vs], e = values.items[ve];
          for (int i = 1; i + 1 < n; ++i) {
            const int at = pos.items[i];
            if (at < 0 || at >= nc) continue;
            const T t = d->items[i - 1 + skip] / len;
            list->items[at] = values.count;
            values.Add(s + (e - s) * t, n);
          }
        }
        continue;
      }

      if (!p->Plane()) p->Alloc2d();
      const auto* form = p->Plane();
      // The 2-D outline and the list are both indexed by corner below, so their counts must agree.
      if (!form || form->corners.count != nc) continue;
      int cp[4];
      bool ok = true;
      for (int c = 0; c < 4; ++c) {
        // Two lookups: the quad's corner gives a place in its outline, and the outline gives the
        // corner position in the polygon.
        const int at = q->corners[c];
        cp[c] = at >= 0 && at < q->outlinePos.count ? q->outlinePos.items[at] : -1;
        ok = ok && cp[c] >= 0 && cp[c] < nc;
      }
      if (!ok) continue;
      const int triA[3] = {cp[0], cp[3], cp[2]};
      const int triB[3] = {cp[2], cp[1], cp[0]};
      const Uv ptsA[3] = {form->corners.items[triA[0]], form->corners.items[triA[1]], form->corners.items[triA[2]]};
      const Uv ptsB[3] = {form->corners.items[triB[0]], form->corners.items[triB[1]], form->corners.items[triB[2]]};
      for (int i = 0; i < nc; ++i) {
        if (list->items[i] != -1) continue;
        const Uv& x = form->corners.items[i];
        // Barycentric weights in triangle A; inside whatever way it turns.
        const Uv &t0 = ptsA[0], &t1 = ptsA[1], &t2 = ptsA[2];
        const T det = (t1.y - t2.y) * (t0.x - t2.x) + (t2.x - t1.x) * (t0.y - t2.y);
        bool inA = false;
        if (det != T(0) && std::isfinite(det)) {
          const T l0 = ((t1.y - t2.y) * (x.x - t2.x) + (t2.x - t1.x) * (x.y - t2.y)) / det;
          const T l1 = ((t2.y - t0.y) * (x.x - t2.x) + (t0.x - t2.x) * (x.y - t2.y)) / det;
          // The slack lets points on the diagonal shared with triangle B count as inside despite
          // rounding.
          const T eps = T(1e-10);
          inA = l0 >= -eps && l1 >= -eps && T(1) - l0 - l1 >= -eps;
        }
        Uv out;
        // Points outside A are not tested against B, so a point in neither is extrapolated from B.
        // A flat triangle A sends its points there too.
        const bool got = inA ? InterpolatePolInPnt(out, q->polI, x, triA, ptsA)
                             : InterpolatePolInPnt(out, q->polI, x, triB, ptsB);
        if (!got || !std::isfinite(out.x) || !std::isfinite(out.y)) continue;
        list->items[i] = values.count;
        values.Add(out, nc);
      }
    }
  }
}

// The two members are defined in this source alone, so other code links against these
// instantiations; another scalar type would need its own lines here.
template void UVMap<Polys, Pol, double>::MapQuadGrid(const DynamicGrid<int>&, const DynamicGrid<Vec2<double>>&,
                                                     const Container2D<QuadPolygon<double>>*, Polys&,
                                                     const st_UV_OPTIONS&);
template void UVMap<Polys, Pol, double>::InterpolateQuadGrid(const Container<DynamicArray<double>>&,
                                                             const DynamicGrid<Vec4<int>>&,
                                                             const Container2D<QuadPolygon<double>>&, Polys&, bool);
