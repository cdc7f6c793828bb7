#pragma once
// CutSurface<T>: cuts collected on the four boundary edges of a NURBS
// surface, and the division of the surface at them into a grid of
// sub-surfaces. Each cut stands for a whole iso curve, so a cut on one
// edge splits the opposite edge too.
//
// Edges are numbered as the surface's edge functions number them, with
// [u0, u1] and [v0, v1] the knot ranges and t the edge parameter: 0 runs
// (t, v0), 1 (u1, t), 2 (u1 + u0 - t, v1), 3 (u0, v1 + v0 - t). Cuts are
// kept per direction in the increasing sense: edgeCuts[0] the U cuts of
// edges 0 and 2, edgeCuts[1] the V cuts of edges 1 and 3.

#include "foundation/containers/Container.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/ownership/SObject.h"
#include "geometry/cuts/UniCut.h"

template <class T>
class NurbsSurface;
template <class T>
class Points;

template <class T>
class CutSurface {
 public:
  NurbsSurface<T>* surface = nullptr;  // not owned; outlives the record
  Container<UniCut<T>> edgeCuts[2];      // owned

  explicit CutSurface(NurbsSurface<T>* s) : surface(s) {}
  CutSurface(const CutSurface&) = delete;
  CutSurface& operator=(const CutSurface&) = delete;
  // Deletes the cuts; the surface is not touched.
  virtual ~CutSurface();

  // Takes over cut, made at edge parameter cut->t of edge, and keeps it
  // (true) or deletes it (false). Rejected: no surface, an edge outside
  // 0..3, a parameter not within [lo + 1e-10, hi - 1e-10] of the edge's
  // knot range (a parameter that is not a number included), or a surface
  // point there closer than tol (in space) to that of a stored cut of the
  // same direction. Kept cuts of edges 2 and 3 are stored mirrored,
  // lo + hi - t.
  bool MoveEdgSegUCutUnique(UniCut<T>* cut, int edge, T tol);
  // A new cut, owned by the caller, for cut i of edge's direction as seen
  // from edge (mirrored for edges 2 and 3), with copies of its sources;
  // null without a surface or for an edge or index out of range.
  UniCut<T>* ExportEdgUCut(int edge, int i) const;
  // Replaces out's contents (the objects it held are deleted) with the
  // pieces of the surface cut at every stored cut, out(a, b) the a-th piece
  // along U and the b-th along V, each cloned onto points. Without cuts, or
  // when the surface cannot be split at them, out is 1 x 1 holding a clone
  // of the whole surface, so the surface is never lost; without a surface
  // (or when no clone can be made) out stays empty. S is GridSurface<T> or
  // NurbsSurface<T>.
  template <class S>
  void Divide(const Points<T>& points, ObjectGrid<SObject<S>>& out) const;
};

extern template class CutSurface<double>;
extern template class CutSurface<float>;
