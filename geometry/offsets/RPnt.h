#pragma once
// The vertices of a Round Edge run. Where rounded edges end, the gap at the
// vertex has to be closed: an RPnt is one end point of a rounded edge with
// the run's edges that meet there in anticlockwise order. It makes the rails
// of neighbouring edges meet, lays a boundary round into a flat face between
// two rounded edges, and finally covers the vertex with a three- or
// four-sided corner patch, welds two edge strips, or trims the corner of the
// surfaces when only one of the edges is rounded.
//
// The vertices live in a Container<RPnt<T>> with one slot per point of the
// object; a slot holds a vertex only where a rounded edge ends. A vertex
// owns its boundary round and its corner segments and nothing else: edges,
// surfaces and output elements belong to the run.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/Vec.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OSur.h"

template <class T>
class BaseSegment;
template <class T>
class BaseViewport;
template <class T>
class Element;
template <class T>
class Nurbs;
template <class T>
class Points;
class RoundOpt;

template <class T>
class RPnt {
 public:
  std::int32_t point = -1;      // the vertex's point in the object's points
  DynamicArray<FwdEdgI> incid;  // the run's edges here, anticlockwise; rev: 1 when the edge ends here
  BaseSegment<T>* boundRound = nullptr;  // owned; null when none
  std::int32_t boundPair = -1;  // position in incid of the second edge of the round's pair
  Vec3<T> normal;               // the flat face's normal
  std::int32_t flatElem = -1;   // the flat output surface whose loop takes the round
  std::int32_t flatIh = -1;
  std::int32_t meetPnt = -1;    // where the two rails of the pair met
  std::int32_t cornPatch = -1;  // the corner patch's slot in the output elements
  Container<BaseSegment<T>> cornSegs;  // owned: the patch's inner sections, for drawing

  RPnt() = default;
  // The vertex at point p with its incident edges (AllocIncidREdg).
  RPnt(const Container<Edge<T>>& edges, const Container<OSur<T>>& surfs, const Nurbs<T>& nurbs, int p);
  RPnt(const RPnt&) = delete;
  RPnt& operator=(const RPnt&) = delete;
  ~RPnt();

  // One slot per point of nurbs; a vertex at each end of every edge whose
  // curve is neither locked nor closed. Ends naming no point of nurbs are
  // passed over.
  static void CreateRPnt(Container<RPnt>& pnts, const Container<Edge<T>>& edges, const Container<OSur<T>>& surfs,
                         const Nurbs<T>& nurbs);
  // The run's edges at the vertex's point in anticlockwise order, each once,
  // taken from the element corners there that have an offset surface.
  void AllocIncidREdg(const Container<Edge<T>>& edges, const Container<OSur<T>>& surfs, const Nurbs<T>& nurbs);

  // Where an unrounded edge lies between two rounded ones, the two rails
  // beside it are made to end on one point; the surface that had an edge
  // between the two ends gets an edit removing it.
  static void MergeRailSegEndP_ShaEdg(DynamicArray<RemEdgTopo>& edits, Container<Edge<T>>& edges,
                                      const Container<Element<T>>& out, const Container<RPnt>& pnts);
  // End states of the rails at each vertex, and the boundary round in the
  // flat face between two rounded edges of a three-edge vertex.
  static void AllocBoundAndCornRound(NewPntCnt& cnt, Container<Edge<T>>& edges, Container<RPnt>& pnts,
                                     const RoundOpt& opt);
  // The corner patch (or weld, or trimmed corner) of every vertex, one
  // vertex after another.
  static void AllocCornPatch(Container<RPnt>& pnts, NewPntCnt& cnt, DynamicArray<RemEdgTopo>& edits,
                             Container<Element<T>>& out, Points<T>& points, const Container<Edge<T>>& edges,
                             const RoundOpt& opt);
  void AllocCornPatch(NewPntCnt& cnt, DynamicArray<RemEdgTopo>& edits, Container<Element<T>>& out,
                      Points<T>& points, const Container<Edge<T>>& edges, const RoundOpt& opt, int growth);

  // Puts a copy of the boundary round into the flat loop where the two
  // rails meet (the first such place only). Answers the round's segment
  // number in the loop, -1 when it found no place.
  int InsertCornSeg(Container<Element<T>>& out) const;

  // Every corner segment, colour 1.
  void DrawIso(BaseViewport<T>& vp) const;

  // A boundary round with its pair, a flat loop and a meeting point.
  bool HasBoundRound() const;
};

extern template class RPnt<double>;
extern template class RPnt<float>;
