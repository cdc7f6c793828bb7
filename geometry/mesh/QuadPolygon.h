#pragma once
// QuadPolygon<T>: one polygon of a mesh read as a four-sided cell of a quad
// grid (four of its outline points are its corners, the outline between two
// corners is a side), and the walks over a grid of such quads that the UV
// mapping reads: the corner-point grid, the accumulated side lengths and the
// distance grid.
//
// Grid orientation: the quad at column u and row v has corner 0 at node
// (u, v), corner 1 at (u + 1, v), corner 2 at (u + 1, v + 1) and corner 3 at
// (u, v + 1); side k runs from corner k to corner k + 1, so sides 0 and 2 lie
// along U and sides 1 and 3 along V. Walked "with reverse", sides 2 and 3 are
// turned so that every side runs towards growing u or v.
//
// Bad records never reach memory: a side walk over an empty outline or a
// corner position outside it appends nothing, an outline point naming no
// point of the set counts as lying at the previous one (no length), and an
// empty cell of a grid gives -1 points and zero lengths.

#include "foundation/containers/Container.h"
#include "foundation/containers/Container2D.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/Vec.h"

template <class T>
class Points;

template <class T>
class QuadPolygon {
 public:
  int polI = -1;          // polygon index in the mapped set; -1 in a fresh record
  int cornerCount = 4;    // always 4
  int corners[4] = {0, 0, 0, 0};  // per side k: the outline position where it begins
  DynamicArray<int> outlinePnts;  // point indices of the outer outline, in outline order
  DynamicArray<int> outlinePos;   // per outline entry: its position in the polygon's corner list

  QuadPolygon() = default;
  QuadPolygon(const QuadPolygon& other);
  QuadPolygon& operator=(const QuadPolygon& other);
  virtual ~QuadPolygon() = default;

  // A heap copy, owned by the caller.
  QuadPolygon* Clone() const { return new QuadPolygon(*this); }

  // Appends the outline points of side (0..3) from its first corner to its
  // last, both included; with reverse, sides 2 and 3 come out reversed (only
  // the appended part). Nothing for another side, an empty outline or a
  // corner outside it.
  void CalcEdgPnts(DynamicArray<int>& out, int side, bool reverse) const;
  // The same walk over the outline's positions in the polygon's corner list.
  void CalcEdgPolPntI(DynamicArray<int>& out, int side, bool reverse) const;
  // A new array owned by the caller: the accumulated lengths along the
  // side's points (CalcEdgPnts with the same side and reverse).
  DynamicArray<T>* CalcEdgDist(const Points<T>& points, int side, bool reverse) const;
};

// Appends one accumulated length per index: 0, then each step's 3-D length
// added to the one before. An index naming no point adds no length.
template <class T>
void DistPolyLine(DynamicArray<T>& out, const Points<T>& points, const DynamicArray<int>& indices);

// The corner-point grid of a quad grid: (countU + 1) x (countV + 1) nodes,
// node (u, v) the point of corner 0 of quad (u, v), the last column and row
// taken from corners 1, 3 and 2 of the last quads. Empty for an empty grid.
template <class T>
void CalculatePntGridFromQuadGrid(DynamicGrid<int>& out, const Container2D<QuadPolygon<T>>& quads);

// Measures every distinct grid side once (reverse walks, appended to
// sideDists in the order: per quad (u, v), u outer, side 0 when v = 0, side
// 2, side 3 when u = 0, side 1) and records per quad the positions of its
// four sides' arrays in sideIdx (x side 0, y side 1, z side 2, w side 3).
// dist gets (countU + 1) x (countV + 1) nodes: x the length travelled along
// U to the node on its row line, y along V on its column line; a segment's
// length is the length along the outline (alongOutline non-zero) or the
// straight distance between the side's corners. Nothing for an empty grid.
template <class T>
void CalculateDistancesFromQuadGrid(DynamicGrid<Vec2<T>>& dist, Container<DynamicArray<T>>& sideDists,
                                    DynamicGrid<Vec4<int>>& sideIdx, const Points<T>& points,
                                    const Container2D<QuadPolygon<T>>& quads, int alongOutline, int unused1,
                                    int unused2);

// Appends every present cell's polygon index, row by row (the table's rows
// are its first index: for each u, v from 0).
template <class T>
void ExportPolIfromQuadGrid(DynamicArray<int>& out, const Container2D<QuadPolygon<T>>& grid);
