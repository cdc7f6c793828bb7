#pragma once
// Freezing surfaces into plain polygons: one freeze object per surface of
// the object (in the surface's element slot), sampled at the requested
// density, and one FEdge per curved edge that two frozen surfaces share.
// The shared edges are welded before the surfaces number their remaining
// points, so that both sides of a curved edge end up on the same points and
// the frozen mesh stays closed.
//
// A freeze point is a point reference whose state tells what it stands for:
// 0 an existing point of the input (pnt is its index), 3 a new point
// numbered by the run's NewPntCnt, -1 not decided yet.
//
// The freeze objects and edges live in the run's containers; an FEdge points
// to two freeze objects of the same container and owns nothing.

#include "foundation/containers/Container.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/math/PntTopo.h"
#include "geometry/curves/PRef.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OSur.h"

template <class T>
class GridSurface;
template <class T>
class Points;
template <class T>
class FEdge;

template <class T>
class FrezeESur : public ESur<T> {
 public:
  FrezeESur(const Surface<T>* s, int density) : ESur<T>(s), density(density) {}

  // Takes the samples of a freeze object made without them; nothing here.
  // Reads only its surface: freeze objects of one object sample side by
  // side.
  virtual void Sample() {}
  // Numbers the freeze points that are still without a point; nothing here.
  virtual void Merge(NewPntCnt& cnt);
  // An upper bound of the polygons CalcFreezeSurfOut appends.
  virtual int CalcFreezeOutMaxCnt() const = 0;
  // Appends this surface's polygons to out (growth is the container's growth
  // step); the polygons use the freeze points' indices and states.
  virtual void CalcFreezeSurfOut(Container<Element<T>>& out, const Points<T>& pts, int growth) const = 0;
  // The number of freeze points along edge e (numbered over all loops).
  virtual int ElemEdgFPntCount(int e) const = 0;
  // Freeze point k along edge e of loop ih, counted from the edge's far end
  // when dir is reverse. Null when e or k lies outside the edge.
  virtual PRef<T>* ElemEdgFPntPM(int ih, int e, int k, e_FwdRev dir) = 0;

  // One FEdge for every curved edge (3 control points or more, not a seam
  // nor collapsed) that a freeze object shares with another freeze object
  // of surfs, appended to edges; both surfaces' edge maps then name it.
  // Edges whose partner has no freeze object get none. The object's point
  // topology must be built (Nurbs::AllocPntTopo).
  static void CreateFEdge(Container<FEdge<T>>& edges, Container<FrezeESur>& surfs, const Nurbs<T>& nurbs);
  // Sample() on every freeze object of surfs, by up to four threads when
  // there are several (one where no thread can be started), while this
  // thread takes the room of the polygons the freeze objects plan
  // (ReserveFreezeOut then finds it taken). Before CreateFEdge.
  static void SampleAll(Container<FrezeESur>& surfs);
  // Welds the freeze points of every FEdge pairwise, then lets every freeze
  // object number the points still without one. An edge whose sides hold a
  // different number of freeze points (sampled with other knots or another
  // density) is not welded: each side keeps its own points there.
  static void Merge(NewPntCnt& cnt, Container<FrezeESur>& surfs, const Container<FEdge<T>>& edges);
  // The bound of the polygons all of surfs append (their
  // CalcFreezeOutMaxCnt summed), with room for as many quads taken from the
  // system beforehand: made by the hundred thousand, they then come without
  // page faults.
  static long long ReserveFreezeOut(const Container<FrezeESur>& surfs);

  int density = 0;  // divisions per iso span requested by the run
};

// A Bezier or NURBS surface sampled on its iso grid: nU rows along U by nV
// columns along V. A closed direction holds its distinct samples only; the
// cells wrap from the last row (column) back to the first.
template <class T>
class FrezeGridESur : public FrezeESur<T> {
 public:
  // Samples s at density divisions per iso span (one division in a
  // direction of fewer than 3 control rows). The grid stays empty, and the
  // surface freezes to nothing, for a density below 1, a density that would
  // give more than kMaxFreezePnt samples, a surface that cannot be
  // evaluated, or one whose samples are not all finite (a control point or
  // weight that is not a number).
  // With sample false the grid stays empty until Sample (or SampleAll)
  // takes the samples, the same ones.
  FrezeGridESur(const GridSurface<T>& s, int density, bool sample = true);

  // The most samples one surface may take (16.7 million, some 800 MB of
  // freeze points): a larger density is taken for bad input.
  static constexpr long long kMaxFreezePnt = 1LL << 24;

  // The samples, once; nothing after the first call.
  void Sample() override;
  void Merge(NewPntCnt& cnt) override;
  // The cells: what CalcFreezeSurfOut appends, null slots included. Before
  // sampling, the cells the samples will make (from the knots and the
  // density; none for what Sample refuses), so that the polygons' room can
  // be taken while sampling; a surface whose samples then prove not finite
  // makes none.
  int CalcFreezeOutMaxCnt() const override;
  // Row by row, one quad per cell, a triangle where one side of the cell
  // collapses to one point; a cell with more collapsed sides leaves an
  // empty (null) slot.
  void CalcFreezeSurfOut(Container<Element<T>>& out, const Points<T>& pts, int growth) const override;
  // nU for an even edge, nV for an odd one; 0 for a negative edge.
  int ElemEdgFPntCount(int e) const override;
  // On a closed direction, reading an edge against the direction of the
  // grid shifts the samples by (degree - 1) * density, the place where the
  // periodic net's control rows start.
  PRef<T>* ElemEdgFPntPM(int ih, int e, int k, e_FwdRev dir) override;

  ObjectGrid<PntP<T>> grid;  // the freeze grid

 private:
  const GridSurface<T>& Grid() const;

  bool sampled = false;
};

// A curved edge shared by two frozen surfaces. Side A is the side of the
// surface that sees the edge with orientation 1 (Edge's left), side B the
// other surface (Edge's right).
template <class T>
class FEdge : public Edge<T> {
 public:
  // Stores the index, both sides and both freeze objects, and marks the
  // edge in both surfaces' edge maps (reversed where the side's orientation
  // differs from its surface's). A side edge outside its surface's map is
  // not marked.
  void Alloc(const SurfEdgTopo& a, const SurfEdgTopo& b, FrezeESur<T>& sa, FrezeESur<T>& sb, int at);
};

extern template class FrezeESur<double>;
extern template class FrezeESur<float>;
extern template class FrezeGridESur<double>;
extern template class FrezeGridESur<float>;
extern template class FEdge<double>;
extern template class FEdge<float>;
