#pragma once
// SurfTopo<T, S, B>: for every point of a polygon set the surface boundary
// control points that use it, and one list of the distinct boundary edges
// of all its surfaces with, per point, the edges that start or end there.
// It answers which surfaces share an edge, which edges are open, and how to
// walk from edge to edge around a surface loop or a group of surfaces. It
// owns none of the surfaces, points or segments it refers to: the edge list
// points into the surfaces' loops and is valid while they are unchanged.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/ownership/SObject.h"
#include "geometry/curves/IdxItem.h"
#include "geometry/mesh/BTopo.h"
#include "geometry/mesh/PntLists.h"

template <class T>
class Points;
template <class T>
class BRay;
template <class K, class V>
struct Pair;

// A use of an edge: surface, loop, edge position in the loop, and the
// direction the loop runs it against the stored edge (0 along, 1 against,
// -1 none).
struct SIEO {
  std::int32_t surf = -1;
  std::int32_t ih = -1;
  std::int32_t edg = -1;
  std::int32_t dir = -1;

  bool IsSet() const { return surf >= 0 && ih >= 0 && edg >= 0 && dir >= 0; }
};

// An edge-list index with the direction it is met in; {-1, -1} for none.
using EdgIdx = IdxItem<e_FwdRev>;
inline EdgIdx NoEdg() { return EdgIdx{-1, static_cast<e_FwdRev>(-1)}; }

template <class T, class S, class B>
class SurfTopo {
 public:
  Container<S>* surfs;                  // not owned
  Points<T>* points;                    // not owned
  PntLists<SIEP> pntSurf;  // per point {surface, loop, edge, place}
  PntLists<int> pntEdg;    // per point, edges starting or ending there
  DynamicArray<B*> edges;               // segments of the surfaces' loops

  SurfTopo(Container<S>& surfaces, Points<T>& pts) : surfs(&surfaces), points(&pts) {}
  SurfTopo(const SurfTopo&) = delete;
  SurfTopo& operator=(const SurfTopo&) = delete;
  virtual ~SurfTopo() = default;

  // One empty list per point, then every filled surface slot entered; the
  // builders do nothing on an empty point container.
  void AllocPntSurfI();
  // Each control point of each taking-part edge but the edge's last (the
  // next edge's first); a periodic segment enters each distinct control
  // point once, leaving out only its Degree() closing repeats.
  void AddSurfPntSurfI(int surf);
  void AllocEdges();
  // Each taking-part edge of more than one control point, not collapsed to
  // a point and not known yet, joins the edge list.
  void AddSurfEdges(int surf);

  // The stored edge with the control points of seg in order ({i, 0}) or, on
  // an edge starting elsewhere, in reverse ({i, 1}); NoEdg() when none.
  EdgIdx FindEdg(const B& seg) const;
  // Fewer than two surface uses.
  bool IsOpenEdg(const B& seg) const;
  // A copy of the first use's segment, turned to start at the edge's first
  // control point (direction 0) or its last (1); out unchanged without a use.
  void ExportEdgNSeg(SObject<B>& out, const EdgIdx& e) const;
  // One flag per stored edge, set for the edges of the listed surfaces.
  void ExportEdgSel(DynamicArray<bool>& out, const DynamicArray<int>& surfList) const;
  // A boundary control point of the surface is also used by another one.
  bool IsTopoSurf(int surf) const;
  // The edges running from a to b (dir 0) or b to a (dir 1) in a loop; for
  // a = b every use of the point.
  void TwoPntIncidNurbs(int a, int b, DynamicArray<SIEO>& out) const;
  // The point's entries, the first per surface not in out yet.
  void PntIncidUniqueNurbs(int pnt, DynamicArray<SIEP>& out) const;
  // The stored edges at pnt but excluded (an index of the edge list, -1 for
  // none), in list order, each forward when its segment starts at pnt and
  // reverse otherwise; out is emptied first. Whether any was found.
  bool PntIncidEdg(DynamicArray<EdgIdx>& out, int pnt, int excluded) const;
  // Every surface use of the edge: uses starting at its first point with
  // the same control points ({.., 0}), then, when its last point is another
  // one, uses starting there with them reversed ({.., 1}). Nothing when the
  // point lists do not match the points or out is not empty.
  void EdgPntIncidNurbs(DynamicArray<SIEO>& out, const B& edge) const;
  // The other surfaces' uses of the edge at (surf, ih, edg): nothing unless
  // that edge takes part in the boundary and is stored; uses of surf itself
  // are dropped (the last use moving into the place of each). With
  // consistentOnly only neighbours whose loop turns like surf's along the
  // edge stay: one running the edge the same way must have the other
  // orientation, one running it the other way the same orientation.
  void SurfEdgIncidNurbs(DynamicArray<SIEO>& out, int surf, int ih, int edg, bool consistentOnly) const;
  // The listed surfaces (a repeat listed again), then breadth first every
  // surface sharing a boundary control point with one listed before, once
  // each; appended to out.
  void SurfConnectNurbs(DynamicArray<int>& out, const DynamicArray<int>& starts) const;
  // Appends every distinct boundary segment leaving pnt, turned to start
  // there: clones of the edges starting at pnt and reversed clones of the
  // edges before them in their loops, none collapsed to one point and none
  // with the point indices of one segs holds already in that order. The
  // caller owns the clones through segs.
  void PntIncidEdgSeg(int pnt, Container<B>& segs) const;
  // The neighbour of `use` in its loop: the next edge when cur runs like
  // the use, else the previous one. next becomes its stored edge as walked;
  // the answer names it in the loop (direction -1, next unchanged, when it
  // does not take part).
  SIEO CalcNextSurfEdgI(EdgIdx& next, EdgIdx cur, const SIEO& use) const;
  // Walks the boundary of a group of surfaces from cur: uses holds per
  // stored edge the chosen use of each boundary edge (unset for inner
  // edges), group the group of each surface. Steps over inner edges onto
  // the neighbouring surface of the same group and answers the first
  // boundary edge met; NoEdg() when the walk finds none within as many
  // steps as there are edges, or cannot go on.
  EdgIdx CalcNextGrEdg(const EdgIdx& cur, const Container<SIEO>& uses,
                       const DynamicArray<int>& group) const;
  // The direction that moves every surface using a point by the same
  // distance. uses: per surface use of the point, a ray from the point
  // along the surface normal there. Directions within 1e-10 rad of an
  // earlier one count once; with none, out stays as it was. Otherwise out
  // starts at the first use's point and runs: along the one direction; for
  // two, unit(a + b) / cos(angle(b, unit(a + b))); for three, to the common
  // point of the planes square to each unit direction at its tip; for more
  // (or three planes without a common point), the mean m over
  // cos(mean angle between m and the directions). A direction that would
  // not be finite leaves out's direction as it was. (SurfTopoNormal.cpp)
  void CalcPntObjNorm(BRay<T>& out, const Container<Pair<SIEP, BRay<T>>>& uses, int unused) const;

 private:
  const S* SurfAt(int s) const { return s >= 0 && s < surfs->count ? surfs->items[s] : nullptr; }
  const B* SegAt(int s, int ih, int edg) const;
  bool Matches(const B& a, const B& b, bool reversed) const;
};
