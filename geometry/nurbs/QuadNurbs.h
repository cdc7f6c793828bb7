#pragma once
// The operations on a rectangular grid of picked elements of one NURBS
// object: all quads, or all Bezier and NURBS surfaces, lying side by side.
// QuadNurbs<T> reads the grid into four boundary chains and a map of the
// combined control net; QuadsPatchNurbs<T> replaces a grid of quads by one
// Bezier patch over their corners, or a grid of patches by one quad per
// cell of their nets; QuadUvNurbs<T> copies the picked elements and gives
// their points UV coordinates that follow the grid. Each computes in its
// constructor; none has a cell name of its own.
//
// The pick grid has countU x countV picks (DynamicGrid item (m, l): column
// m, row l); each pick's down edge lies on the grid's edge 0 side. The
// grid's edges run anticlockwise: 0 row 0 along U, 1 the last column along
// V, 2 the last row backwards, 3 column 0 backwards.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/containers/StaticArray.h"
#include "geometry/nurbs/EditNurbs.h"
#include "geometry/nurbs/QuadPick.h"

class QuadsPatchOpt;
template <class T>
class BaseSegment;

template <class T>
class QuadNurbs : public EditNurbs<T> {
 public:
  using Pick = QuadPick<T, Element<T>>;
  using PickGrid = DynamicGrid<Pick>;
  // The point topologies of one control point of the combined net in the
  // picked elements that hold it (one to four).
  using Node = StaticArray<PntTopo, 0, 4>;

  // Per grid edge 0..3, copies of the element edges along it in edge order,
  // each with its length table (tolerance 1e-10).
  Container<BaseSegment<T>> bound[4];
  // One node per control point of the combined net: (points along
  // boundary 0) x (points along boundary 1). Neighbouring elements share
  // the nodes of their common edge.
  ObjectGrid<Node> ctrlMap;

  // Reads the grid of picks over in (kept as the input). A grid without
  // picks, a pick naming no edge of a quad, Bezier or NURBS surface of in,
  // or a map with a node no element reaches (elements of mismatched sizes)
  // leaves the boundaries and the map empty: IsGridValid() is then false.
  QuadNurbs(const Nurbs<T>& in, const PickGrid& picks);
  QuadNurbs(const QuadNurbs&) = delete;
  QuadNurbs& operator=(const QuadNurbs&) = delete;
  ~QuadNurbs() override;

  bool IsGridValid() const { return ctrlMap.nU > 0 && ctrlMap.nV > 0; }

 private:
  void Clear();
};

template <class T>
class QuadsPatchNurbs : public QuadNurbs<T> {
 public:
  using typename QuadNurbs<T>::PickGrid;

  SSlave<Cell> opt;  // the observed QuadsPatchOpt; read by Draw

  // Grid of quads: one Bezier patch over the nodes' points with their UV
  // runs (degree 1, 2 or 3 per direction for 2, 3 or more nodes; closed
  // where the first and last rows of nodes hold the same points). Grid of
  // patches: one quad per cell of the control map. The picked elements
  // become the edit elements, ascending. A grid that mixes quads and
  // patches, or that the base cannot read, makes no element and lists no
  // edit element, so writing it removes nothing.
  QuadsPatchNurbs(const Nurbs<T>& in, const PickGrid& picks, const QuadsPatchOpt& options);
  ~QuadsPatchNurbs() override;

  // With "ShowQuadGSur" set, labels every quad "quad" and every grid
  // surface "patch" at its middle point in colour 1. Nothing once the
  // option cell is gone.
  void Draw(BaseViewport<T>& vp) const override;
};

template <class T>
class QuadUvNurbs : public QuadNurbs<T> {
 public:
  using typename QuadNurbs<T>::PickGrid;

  // Copies the picked elements (with their points and the input's UV set
  // names) and gives every control point a UV in set uvSet, by chord
  // length along the grid's rows and columns. turn: a quarter turn (U
  // along the old V, V along the old U backwards). Per direction, the
  // coordinates run 0..1 (mirrored with flip); without stretch they are
  // then scaled by the longer of the two opposite boundary lengths over
  // size, unless size is not above 0; a row or column without length
  // (collapsed, or through a point that is not a number) keeps 0 along it.
  // A control point inside the picked area (held by four elements) gets
  // its UV on the point, and the set's entries of its references are
  // removed; one on the border gets it on each of its references. The
  // picked elements become the edit elements (columns outer). An
  // unreadable grid or a negative set makes nothing.
  QuadUvNurbs(const Nurbs<T>& in, const PickGrid& picks, int uvSet, bool turn, const Vec2<T>& size,
              Vec2<bool> stretch, Vec2<bool> flip);
  ~QuadUvNurbs() override;
};

extern template class QuadNurbs<double>;
extern template class QuadNurbs<float>;
extern template class QuadsPatchNurbs<double>;
extern template class QuadsPatchNurbs<float>;
extern template class QuadUvNurbs<double>;
extern template class QuadUvNurbs<float>;
