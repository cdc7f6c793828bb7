#pragma once
// SoftNurbs<T>: makes the surfaces on either side of picked shared edges
// meet with one common tangent plane along each edge, by moving the control
// points on and next to those edges. Every input element that touches a
// picked edge is cloned; only the clones on a flagged side of some edge are
// bent. The operation is its own result: the clones, on its own points,
// with the input elements they replace as edit elements.
//
// Only Bezier and NURBS surface clones are bent: the first phase would pull
// the boundary of a flat surface out of its plane, and the second reads a
// control grid. A flag on another kind of side only decides which normals
// are the fixed ones.
//
// The input must carry its point topology (Nurbs::AllocPntTopo): the clones
// are found through it. The operation is computed in its constructor; the
// option cell is only observed and must outlive the drawing.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/Vec.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/nurbs/EditNurbs.h"

class SoftOpt;
template <class T>
class GridSurface;

// One picked shared edge: the flags say which side may be bent; both edge
// records name the same points, seen from the element on each side.
template <class T>
struct ShEdg {
  bool adjust0 = false;
  bool adjust1 = false;
  EdgTopo edge0;
  EdgTopo edge1;
};

// The shared normal of one input point on a picked edge. Sides that stay
// dictate the tangent plane; without them the bent sides meet at their
// average. The normal is not made unit: its length only sizes the arrow
// Draw shows.
template <class T>
struct ShPntNorm {
  std::int32_t pnt = -1;
  std::int32_t adjCount = 0;
  std::int32_t fixCount = 0;
  Vec3<T> adjSum;
  Vec3<T> fixSum;
  Vec3<T> norm;

  // norm: zero when no bent side added a normal; else the fixed average
  // when there is one, else the bent average.
  void Eval();
};

// One clone: whether it may be bent, the input element and its slot here.
struct SoftElem {
  bool soft = false;
  std::int32_t src = -1;
  std::int32_t elem = -1;
};

template <class T>
class SoftNurbs : public EditNurbs<T> {
 public:
  SSlave<Cell> opt;                   // the observed SoftOpt
  DynamicArray<ShEdg<T>> shEdgs;      // the picked edges
  DynamicArray<int> normI;            // per input point: its normal record, -1 none
  DynamicArray<ShPntNorm<T>> norms;   // per point on a picked edge
  DynamicArray<int> newElemI;         // per input element: its clone, -1 none
  DynamicArray<SoftElem> softElems;   // per clone, in clone order

  // Computes everything: the clones bent, their points copied into the
  // operation's own. Edges naming elements or edges the input lacks are
  // passed over.
  SoftNurbs(const Nurbs<T>& in, const DynamicArray<ShEdg<T>>& edges, const SoftOpt& options);
  ~SoftNurbs() override;

  const SoftOpt* Opt() const;
  // The four steps, then the remap and the UV set names; nothing without
  // an input or options.
  void Alloc() override;
  // Shared normals (with "ShowNorm"), every bent clone's edges and middle,
  // the tangents of the flagged grid sides (with "ShowTan") and every
  // weight (with "ShowWght"); nothing once the option cell is gone.
  void Draw(BaseViewport<T>& vp) const override;

  void AllocNormals();
  void AllocNewElem();
  // The picked edges' own control points: the inner ones next to the ends
  // go into the tangent planes at the ends.
  void SoftenPhase1();
  // The row of control points next to each edge of a bent clone, placed on
  // the guide rays of their neighbours with shared normals.
  void SoftenPhase2();

  // A grid corner seen from an edge of the other direction is taken on the
  // neighbouring edge parallel to the preferred one (position 0 becomes the
  // last point of the previous edge, the last point position 0 of the
  // next); other points stay.
  static void AlignGridPntToPrefferedEdg(int& edge, int& pos, const GridSurface<T>& s, int preferred);
};

extern template struct ShPntNorm<double>;
extern template struct ShPntNorm<float>;
extern template class SoftNurbs<double>;
extern template class SoftNurbs<float>;
