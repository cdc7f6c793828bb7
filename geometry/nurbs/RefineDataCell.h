#pragma once
// RefineDataCell<T>: the work order of the knot refinement. A list of edge
// runs of a NURBS object, each with the knot parameters to insert into its
// edges and the knot indices to remove from them. The edges of one run
// receive the same knots: a run is one curve segment, one flat-surface edge
// (alone or with the flat edge sharing it), or one row of surface edges
// across a strip of grid surfaces, so that refining it keeps the surfaces
// welded.
//
// Knot parameters are in the parameter space of the run's first edge (a
// flat-surface edge read in the edge item's sense: an item whose orientation
// flag is not -1 and differs from its surface's orientation holds mirrored
// parameters); knot indices index the knot vector of the first edge's
// segment.
//
// Record: the run, edge, knot and index lists in that order, each as int32
// count and its items raw (RefineEdg six int32, SurfEdgTopo four int32, a
// knot float64 (float32 in the float instance), an index int32).

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PntTopo.h"

template <class T>
class Nurbs;

// One edge run: consecutive items of the edge list, with its block of the
// knot list and of the index list ({-1, 0} for none).
struct RefineEdg {
  std::int32_t first = -1;  // first item in the edge list
  std::int32_t count = 0;   // items of the run
  Interval knots{-1, 0};    // block of the knot list
  Interval knotI{-1, 0};    // block of the index list
};
static_assert(sizeof(RefineEdg) == 24);

template <class T>
struct RefineDataCellName;
template <>
struct RefineDataCellName<double> {
  static constexpr const char* kName = "REFDATAD";
};
template <>
struct RefineDataCellName<float> {
  static constexpr const char* kName = "REFDATAF";
};

template <class T>
class RefineDataCell : public Cell {
  ZARVO_CELL_CLASS_NAMED(RefineDataCell, RefineDataCellName<T>::kName, Cell)

 public:
  DynamicArray<RefineEdg> runs;
  DynamicArray<SurfEdgTopo> edges;
  DynamicArray<T> knots;  // each run's block ascending
  DynamicArray<int> knotI;

  RefineDataCell() = default;
  ~RefineDataCell() override;

  // The four lists of another RefineDataCell<T>; other cells are ignored.
  void Copy(const Cell& other) override;
  // Same class and equal lists.
  bool IsEqual(const Cell& other) const override;
  bool Export(MemBlockW& w) const override;
  // Reads the lists in order and stops with false at the first that cannot
  // be read (negative count or too few bytes); the lists read before keep
  // what was read. False too when a run's edge run, knot block or index
  // block lies outside its list (a {-1, 0} block stays valid): such a run
  // names items the cell does not have.
  bool Import(MemBlockR& r, double version) override;

  // A new buffer of each capacity per list (none for 0 or less); counts
  // untouched. Only valid on an empty cell: the old buffers are dropped.
  void AllocMem(int runCap, int edgeCap, int knotCap, int indexCap);
  // Appends one run per refinable edge of n: a curve segment alone, and one
  // row of surface edges (Nurbs::CalcSurEtpRow) per row, the other edges of
  // the row taking no run of their own. Triangles, quads, polygon islands
  // and polyline curves take none. The point topology of n must be built.
  void AllocAllEtp(const Nurbs<T>& n);
  // Replaces the knot blocks of every run by knots that bring the control
  // polygons of its edges under maxAngle (radians), spread within their
  // knot spans by ratio (0 where the angle test put them, 1 evenly); every
  // removal is dropped. Runs of no edges, of a straight two-point first
  // edge and lone grid-surface edges get none; an edge item naming an
  // element, loop or edge n lacks is passed over. A run stops collecting
  // once it holds more than 512 times the distinct control points of its
  // first edge, or after 256 passes (a corner no insertion straightens
  // would otherwise add a parameter or two per pass up to that bound). The
  // point topology of n is not read.
  void AllocAdaptiveKnotT(const Nurbs<T>& n, T maxAngle, T ratio, T tol);

  // Whether block b is {-1, 0} or lies inside a list of count items.
  static bool IsBlockIn(const Interval& b, int count);
  // The run's knots and indices as views of the lists; empty for a block
  // outside its list.
  IntrArr<T, DynamicArray<T>> RunKnots(const RefineEdg& run) const;
  IntrArr<int, DynamicArray<int>> RunKnotI(const RefineEdg& run) const;
};

extern template class RefineDataCell<double>;
extern template class RefineDataCell<float>;
