// The quad record and the walks over a grid of quads.

#include "geometry/mesh/QuadPolygon.h"

#include "geometry/mesh/Points.h"

namespace {

// Walks list from position corners[side] to corners[side + 1] (cyclic).
void WalkSide(DynamicArray<int>& out, const DynamicArray<int>& list, const int* corners, int side, bool reverse) {
  const int n = list.count;
  if (side < 0 || side > 3 || n == 0) return;
  int j = corners[side];
  const int e = corners[(side + 1) % 4];
  // With both positions inside 0..n-1, stepping modulo n is bound to reach e, so the loop below
  // ends.
  if (j < 0 || j >= n || e < 0 || e >= n) return;
  // Marks where this walk's part begins, so the reversal leaves earlier entries of out alone.
  const int first = out.count;
  out.Add(list.items[j], n);
  // The walk wraps at the end of the outline: with six entries and corners {0, 2, 3, 5}, side 3
  // visits positions 5 and 0. Two corners at the same position give one point, not a full turn.
  while (j != e) {
    j = (j + 1) % n;
    out.Add(list.items[j], n);
  }
  if (reverse && side >= 2) {
    for (int a = first, b = out.count - 1; a < b; ++a, --b) {
      const int t = out.items[a];
      out.items[a] = out.items[b];
      out.items[b] = t;
    }
  }
}

// The result points into the set's own array, so it must not be kept while points are added.
template <class T>
const Vec3<T>* PosOf(const Points<T>& pts, int i) {
  return i >= 0 && i < pts.pnt.count ? &pts.pnt.items[i].pos : nullptr;
}

// A missing table, a position outside it and an empty cell all come back as null, so callers need
// one test for the three.
template <class T>
const QuadPolygon<T>* Cell(const Container2D<QuadPolygon<T>>& g, int u, int v) {
  if (!g.items || u < 0 || v < 0 || u >= g.countU || v >= g.countV) return nullptr;
  return g.items[u][v];
}

// The outline point at the corner c of quad q; -1 without one.
template <class T>
int CornerPnt(const QuadPolygon<T>* q, int c) {
  if (!q) return -1;
  // corners holds positions in the outline, not point indices. With corners {0, 2, 3, 5}, corner 1
  // is the point stored at outlinePnts[2].
  const int at = q->corners[c];
  return at >= 0 && at < q->outlinePnts.count ? q->outlinePnts.items[at] : -1;
}

template <class T>
T StraightDist(const Points<T>& pts, int a, int b) {
  const Vec3<T>* p = PosOf(pts, a);
  const Vec3<T>* q = PosOf(pts, b);
  return p && q ? (*q - *p).Len() : T(0);
}

// The lists hold running sums, so the last entry is the whole side's length; a missing or empty
// list counts as 0.
template <class T>
T LastOf(const Container<DynamicArray<T>>& l, int i) {
  const DynamicArray<T>* a = i >= 0 && i < l.count ? l.items[i] : nullptr;
  return a && a->count ? a->items[a->count - 1] : T(0);
}

}  // namespace

template <class T>
QuadPolygon<T>::QuadPolygon(const QuadPolygon& other)
    : polI(other.polI), cornerCount(other.cornerCount), outlinePnts(other.outlinePnts), outlinePos(other.outlinePos) {
  for (int k = 0; k < 4; ++k) corners[k] = other.corners[k];
}

template <class T>
QuadPolygon<T>& QuadPolygon<T>::operator=(const QuadPolygon& other) {
  // Returns early so that the lists are not assigned from themselves.
  if (&other == this) return *this;
  polI = other.polI;
  cornerCount = other.cornerCount;
  for (int k = 0; k < 4; ++k) corners[k] = other.corners[k];
  outlinePnts = other.outlinePnts;
  outlinePos = other.outlinePos;
  return *this;
}

template <class T>
void QuadPolygon<T>::CalcEdgPnts(DynamicArray<int>& out, int side, bool reverse) const {
  WalkSide(out, outlinePnts, corners, side, reverse);
}

// Uses the same corners and the same walk as CalcEdgPnts, so entry i of both results describes the
// same outline entry as long as the two lists are equally long.
template <class T>
void QuadPolygon<T>::CalcEdgPolPntI(DynamicArray<int>& out, int side, bool reverse) const {
  WalkSide(out, outlinePos, corners, side, reverse);
}

// The array is allocated even when the walk finds nothing, so the caller gets an empty array
// rather than null. With reverse, sides 2 and 3 are measured from their other end.
template <class T>
DynamicArray<T>* QuadPolygon<T>::CalcEdgDist(const Points<T>& points, int side, bool reverse) const {
  DynamicArray<int> idx;
  CalcEdgPnts(idx, side, reverse);
  DynamicArray<T>* out = new DynamicArray<T>();
  DistPolyLine(*out, points, idx);
  return out;
}

template <class T>
void DistPolyLine(DynamicArray<T>& out, const Points<T>& points, const DynamicArray<int>& indices) {
  T sum = T(0);
  const Vec3<T>* prev = nullptr;
  for (int i = 0; i < indices.count; ++i) {
    const Vec3<T>* p = PosOf(points, indices.items[i]);
    if (i > 0 && p && prev) sum += (*p - *prev).Len();
    // prev advances only at a known point, so the next step is measured straight from the last
    // one. For (0, 0, 0), an unknown index and (3, 4, 12), the sums are 0, 0 and 13.
    if (p) prev = p;
    out.Add(sum, indices.count);
  }
}

template <class T>
void CalculatePntGridFromQuadGrid(DynamicGrid<int>& out, const Container2D<QuadPolygon<T>>& quads) {
  const int nU = quads.items ? quads.countU : 0;
  const int nV = quads.items ? quads.countV : 0;
  if (nU <= 0 || nV <= 0) {
    // Resizes to nothing, so a grid filled by an earlier call does not keep its old nodes.
    AllocGridFnc(out.rows, out.nU, out.nV, out.capU, out.capV, 0, 0);
    return;
  }
  // An inner node is read from one quad alone, the one whose corner 0 it is. If that cell is empty
  // the node becomes -1, even when a neighbouring quad has the point.
  AllocGridFnc(out.rows, out.nU, out.nV, out.capU, out.capV, nU + 1, nV + 1);
  for (int u = 0; u < nU; ++u)
    for (int v = 0; v < nV; ++v) out(u, v) = CornerPnt(Cell(quads, u, v), 0);
  for (int u = 0; u < nU; ++u) out(u, nV) = CornerPnt(Cell(quads, u, nV - 1), 3);
  for (int v = 0; v < nV; ++v) out(nU, v) = CornerPnt(Cell(quads, nU - 1, v), 1);
  out(nU, nV) = CornerPnt(Cell(quads, nU - 1, nV - 1), 2);
}

template <class T>
void CalculateDistancesFromQuadGrid(DynamicGrid<Vec2<T>>& dist, Container<DynamicArray<T>>& sideDists,
                                    DynamicGrid<Vec4<int>>& sideIdx, const Points<T>& points,
                                    const Container2D<QuadPolygon<T>>& quads, int alongOutline, int, int) {
  const int nU = quads.items ? quads.countU : 0;
  const int nV = quads.items ? quads.countV : 0;
  // An empty grid leaves the output arguments as they were, unlike the corner-point grid, which is
  // emptied.
  if (nU <= 0 || nV <= 0) return;
  // An empty cell still adds an empty array, so the returned index stays valid and LastOf reads
  // its length as 0.
  auto add = [&](int u, int v, int side) {
    const QuadPolygon<T>* q = Cell(quads, u, v);
    DynamicArray<T>* a = q ? q->CalcEdgDist(points, side, true) : new DynamicArray<T>();
    // The size passed is the number of distinct sides: a 2 x 2 grid gives 2 * 2 * 2 + 2 + 2 = 12.
    sideDists.items = MoveItemToCont(sideDists.items, sideDists.count, sideDists.capacity, a, nU * nV * 2 + nU + nV);
    return sideDists.count - 1;
  };
  AllocGridFnc(sideIdx.rows, sideIdx.nU, sideIdx.nV, sideIdx.capU, sideIdx.capV, nU, nV);
  // Both shared sides come from quads visited earlier, (u, v - 1) and (u - 1, v), so this loop
  // order must hold. Starting from an empty sideDists, quad (0, 0) gets x 0, z 1, w 2, y 3, and
  // quad (0, 1) reuses 1 as its x and adds 4, 5 and 6.
  for (int u = 0; u < nU; ++u) {
    for (int v = 0; v < nV; ++v) {
      Vec4<int>& s = sideIdx(u, v);
      s.x = v == 0 ? add(u, 0, 0) : sideIdx(u, v - 1).z;
      s.z = add(u, v, 2);
      s.w = u == 0 ? add(0, v, 3) : sideIdx(u - 1, v).y;
      s.y = add(u, v, 1);
    }
  }

  // Grid segment lengths: along the outline, or straight between the side's
  // corner points.
  auto lenU = [&](int u, int v) -> T {  // node (u - 1, v) to (u, v)
    // The line v = 0 is measured on side 0 of the first quads; each later line uses side 2 of the
    // quads before it, which also covers v = nV, where no quad begins.
    if (v == 0) {
      if (alongOutline) return LastOf(sideDists, sideIdx(u - 1, 0).x);
      const QuadPolygon<T>* q = Cell(quads, u - 1, 0);
      return StraightDist(points, CornerPnt(q, 0), CornerPnt(q, 1));
    }
    if (alongOutline) return LastOf(sideDists, sideIdx(u - 1, v - 1).z);
    const QuadPolygon<T>* q = Cell(quads, u - 1, v - 1);
    return StraightDist(points, CornerPnt(q, 3), CornerPnt(q, 2));
  };
  auto lenV = [&](int u, int v) -> T {  // node (u, v - 1) to (u, v)
    // The same split along V: side 3 for the line u = 0, otherwise side 1 of the quad at u - 1.
    if (u == 0) {
      if (alongOutline) return LastOf(sideDists, sideIdx(0, v - 1).w);
      const QuadPolygon<T>* q = Cell(quads, 0, v - 1);
      return StraightDist(points, CornerPnt(q, 0), CornerPnt(q, 3));
    }
    if (alongOutline) return LastOf(sideDists, sideIdx(u - 1, v - 1).y);
    const QuadPolygon<T>* q = Cell(quads, u - 1, v - 1);
    return StraightDist(points, CornerPnt(q, 1), CornerPnt(q, 2));
  };
  AllocGridFnc(dist.rows, dist.nU, dist.nV, dist.capU, dist.capV, nU + 1, nV + 1);
  for (int u = 0; u <= nU; ++u) {
    for (int v = 0; v <= nV; ++v) {
      Vec2<T>& d = dist(u, v);
      // Both sums build on nodes already filled, the previous u for x and the previous v for y.
      // The two axes are independent, so x at one node may differ between lines v when opposite
      // sides differ in length.
      d.x = u == 0 ? T(0) : dist(u - 1, v).x + lenU(u, v);
      d.y = v == 0 ? T(0) : dist(u, v - 1).y + lenV(u, v);
    }
  }
}

template <class T>
void ExportPolIfromQuadGrid(DynamicArray<int>& out, const Container2D<QuadPolygon<T>>& grid) {
  // Empty cells are skipped, so a position in out does not tell u and v once the grid has a gap.
  if (!grid.items) return;
  for (int u = 0; u < grid.countU; ++u)
    for (int v = 0; v < grid.countV; ++v)
      if (const QuadPolygon<T>* q = grid.items[u][v]) out.Add(q->polI, grid.countU * grid.countV);
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here; another scalar type needs its own line below.
#define ZARVO_QUADPOLYGON(T)                                                                                 \
  template class QuadPolygon<T>;                                                                             \
  template void DistPolyLine<T>(DynamicArray<T>&, const Points<T>&, const DynamicArray<int>&);               \
  template void CalculatePntGridFromQuadGrid<T>(DynamicGrid<int>&, const Container2D<QuadPolygon<T>>&);      \
  template void CalculateDistancesFromQuadGrid<T>(DynamicGrid<Vec2<T>>&, Container<DynamicArray<T>>&,        \
                                                  DynamicGrid<Vec4<int>>&, const Points<T>&,                 \
                                                  const Container2D<QuadPolygon<T>>&, int, int, int);        \
  template void ExportPolIfromQuadGrid<T>(DynamicArray<int>&, const Container2D<QuadPolygon<T>>&);
ZARVO_QUADPOLYGON(double)
ZARVO_QUADPOLYGON(float)
#undef ZARVO_QUADPOLYGON
