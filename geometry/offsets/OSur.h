#pragma once
// The edges of an edge offset. Every boundary edge of a surface that takes
// part is one Edge, seen from the surface on either side of it; the surfaces
// map their own edge numbers to the operation's edges through FwdEdgI
// entries. Surfaces and edges refer to each other by index and raw pointer;
// the operation owns both.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/math/PntTopo.h"

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"

template <class T>
class Element;
template <class T>
class Surface;
template <class T>
class BaseViewport;
template <class T>
class Nurbs;
template <class T>
class Loops;
template <class T>
class Points;
template <class T>
class BaseSegment;
template <class T>
class FlatSurface;
template <class T>
class GridSurface;
template <class T>
class Edge;
template <class T>
struct EdgRail;
struct NewPntCnt;
class RoundOpt;
enum e_OSegExtend : std::int32_t;

// One entry of a surface's edge map: the operation's edge (-1 none) and 1
// when the edge's stored direction runs against the surface's own.
struct FwdEdgI {
  std::int32_t edge = -1;
  std::int32_t rev = 0;

  bool operator==(const FwdEdgI&) const = default;
};
static_assert(sizeof(FwdEdgI) == 8);

// A surface of the input wrapped for one run: the surface itself (never
// changed through the wrapper) and the map from its edge numbers, over all
// islands, to the operation's edges.
template <class T>
class ESur {
 public:
  explicit ESur(const Surface<T>* s = nullptr);
  ESur(const ESur&) = delete;
  ESur& operator=(const ESur&) = delete;
  virtual ~ESur() = default;
  virtual bool IsFlatOSur() const { return false; }
  virtual bool IsGridOSur() const { return false; }

  // n unset entries; none (and no storage) when n <= 0.
  void AllocESur(int n);

  const Surface<T>* surf = nullptr;  // not owned
  DynamicArray<FwdEdgI> edgMap;
};

template <class T>
class OSur : public ESur<T> {
 public:
  using ESur<T>::ESur;

  // The flat or grid offset surface of s; null for other kinds and null s.
  // The caller owns it.
  static OSur* CreateOSur(const Surface<T>* s);
  // One offset surface per element the run touches, in the element's slot
  // (others stay null): both surfaces at every edge of the loops, the whole
  // grid rows through the grid ones, and the edge neighbours of all of
  // these. touched lists the elements in the order they were taken.
  static void CreateOSurFromLoops(Container<OSur>& surfs, DynamicArray<int>& touched, const Nurbs<T>& nurbs,
                                  const Loops<T>& loops);
  // Runs the offset surfaces and edges of one run through their phases, in
  // a fixed order that lets cuts pass from the surfaces to the edges, be
  // settled there and come back: the offsets of every surface, the edges'
  // cuts unified (with rowsFlag also along rows of grid surfaces), every
  // edge divided at its cuts, the grid cells, common knots along grid rows,
  // and finally the flat output surfaces (with the strips between the
  // boundary and the offset loops when flatStrips). Output surfaces are
  // appended to out, which grows by the number of surface slots.
  static void CreateSurfOutFromOSurOEdg(NewPntCnt& cnt, Points<T>& pnts, Container<Element<T>>& out,
                                        Container<OSur>& surfs, Container<Edge<T>>& edges, e_OSegExtend extend,
                                        bool flatStrips, bool rowsFlag, T tol);

  // Round edge: one cross-section round per station of the first rail's
  // output edge, between the output surfaces the two rails lie on (whichever
  // comes first is "L"); the surfaces must agree on the edge's point counts.
  // Flat surfaces take the rail's points; a flat surface next to a grid one
  // takes the rail segment as its edge. Answers {rounds' count on entry,
  // number appended}; nothing for rails that name no output surface.
  static Interval CalcREdgRoundSegRefFSurEdg(Container<BaseSegment<T>>& rounds, Container<Element<T>>& out,
                                             const Container<BaseSegment<T>>& railSegs, const EdgRail<T>& railL,
                                             const EdgRail<T>& railR, const BaseSegment<T>& edgeSeg,
                                             const RoundOpt& opt);
  // Round edge: puts the round cornSeg of corner point p into the output of
  // a (only when b is the same surface): a flat output surface whose
  // boundary passes p takes it (edits gets the segment to remove later), a
  // grid cell at p is replaced by the flat rest of the cell, and where
  // neither fits a new flat triangle-like surface between the round and p
  // is appended. Nothing for p outside pnts.
  static void CalcCornRoundElemOut(DynamicArray<RemEdgTopo>& edits, Container<Element<T>>& out, Points<T>& pnts,
                                   const OSur* a, const OSur* b, const BaseSegment<T>& cornSeg, int p);
  // The segment of s that ends at input point p and whose run with its
  // successor spans cornSeg becomes (a copy of) cornSeg; edit names the
  // successor, now redundant, for removal. False, s unchanged, when no
  // segment fits.
  static bool CalcCornRoundFSUR(RemEdgTopo& edit, FlatSurface<T>& s, int idx, const BaseSegment<T>& cornSeg,
                                int p);
  // The flat part of grid cell g left when cornSeg cuts off its corner at
  // input point p (the caller owns it), or null when no corner of g is p or
  // cornSeg does not join the two far edges.
  static FlatSurface<T>* CalcCornRoundGSUR(const GridSurface<T>& g, int idx, const BaseSegment<T>& cornSeg,
                                           int p);

  // The operation's edge `edge` runs along this surface's edge on `side`;
  // it is reversed here when the side sees it against the surface's own
  // orientation. A side edge outside the map is ignored.
  void AllocOEdg(int edge, const SurfEdgTopo& side);
  // The operation's edge at a point of this surface's boundary, with the
  // direction in which it leaves the point; {-1, 0} for an edge the map
  // lacks.
  FwdEdgI CalcOEdgI(const PntTopo& pt) const;

  // The cross segments of a round edge on its left (right) side, appended
  // to out; {out's count on entry, number appended}. The base appends
  // nothing.
  virtual Interval CalcREdgIsoSegLeft(Container<BaseSegment<T>>& out, const SurfEdgTopo& side,
                                      const BaseSegment<T>& edgeSeg) const;
  virtual Interval CalcREdgIsoSegRight(Container<BaseSegment<T>>& out, const SurfEdgTopo& side,
                                       const BaseSegment<T>& edgeSeg) const;
  // The rails of a round edge on this surface's output; the base has none
  // (false).
  virtual bool CalcRailSeg(Container<BaseSegment<T>>& railSegs, DynamicArray<EdgRail<T>>& rails,
                           const Container<Element<T>>& out, const SurfEdgTopo& side) const;
  // Preview of the offset; the base draws nothing.
  virtual void Draw(BaseViewport<T>& vp, bool showIso) const;
  // Turns this surface's output surfaces to face as the input does; the
  // base leaves them.
  virtual void AlignSurfOut(Container<Element<T>>& out) const;

 private:
  int EdgNum(int ih, int edg) const;
};

template <class T>
class Edge {
 public:
  Edge() = default;
  Edge(const Edge&) = delete;
  Edge& operator=(const Edge&) = delete;

  // Plain edges draw nothing; the kinds that carry geometry draw it.
  virtual void Draw(BaseViewport<T>& vp) const;
  virtual ~Edge() = default;

  // Stores the edge's place in the operation's container and both sides:
  // the side the element sees with orientation 1 is the left one, the
  // neighbouring surface across the edge fills the other. An element that
  // is missing or no surface leaves both sides empty.
  void AllocEtp(const Container<Element<T>>& elems, const EdgTopo& etp, int index);

  // The edge across the grid surface on the left (right) of f's edge as
  // the row walks it, with the direction in which the walk meets it; false,
  // f untouched, where no grid offset surface lies on that side or the
  // surface has no edge there.
  bool CalcOpositeEdgLeft(FwdEdgI& f) const;
  bool CalcOpositeEdgRight(FwdEdgI& f) const;
  // The chain of edges opposite each other across grid surfaces through
  // start, from one end to the other; true when the chain closes into a
  // ring. Walks stop after as many steps as there are edges, so a ring
  // whose surfaces disagree still ends.
  static bool CalcEdgGridRow(DynamicArray<FwdEdgI>& row, const Container<Edge>& edges, const FwdEdgI& start);

  std::int32_t index = -1;
  SurfEdgTopo left;   // elem -1: no surface on this side
  SurfEdgTopo right;
  ESur<T>* leftSur = nullptr;   // not owned
  ESur<T>* rightSur = nullptr;  // not owned
};

extern template class ESur<double>;
extern template class ESur<float>;
extern template class OSur<double>;
extern template class OSur<float>;
extern template class Edge<double>;
extern template class Edge<float>;
