#pragma once
// The offset surface of a grid surface (type codes 6 and 7). It takes part
// in the runs as a grid surface, so that rows of grid surfaces are
// gathered and the phases call it at their fixed points, but it builds no
// output yet: every step below leaves the surface and the output as they
// are.

#include "foundation/containers/Container.h"
#include "foundation/math/PntTopo.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OSur.h"

template <class T>
class BKnot;
template <class T>
class BaseSegment;
template <class T>
class Points;

template <class T>
class GOSur : public OSur<T> {
 public:
  using OSur<T>::OSur;
  bool IsGridOSur() const override { return true; }

  void AllocIsoCutsFromOffset(NewPntCnt& cnt, const Container<Edge<T>>& edges, T tol);
  void AddSharedCuts(NewPntCnt& cnt, Container<Edge<T>>& edges, T tol);
  bool AllocISoCutsFromOEdg(NewPntCnt& cnt, const Container<Edge<T>>& edges);
  void AllocCutSeg();
  // False while no divided iso segments exist: the run then builds no
  // output surface for this one.
  bool AllocDivCutSeg(NewPntCnt& cnt, T tol);
  void AllocSurOut(NewPntCnt& cnt, const Points<T>& pnts, Container<Element<T>>& out,
                   const Container<Edge<T>>& edges, int growth);
  bool WeldSurOutInnerEdg(NewPntCnt& cnt, Container<Element<T>>& out);

  void ExportRowSurfOutKnots(Container<BKnot<T>>& knots, const Container<Element<T>>& out, const FwdEdgI& f,
                             int s) const;
  void ImportRowSurfOutKnotRefine(Container<Element<T>>& out, const BKnot<T>& knot, const FwdEdgI& f, int s);
  void WeldSurOutOuterEdg(NewPntCnt& cnt, Container<Element<T>>& out, const Container<OSur<T>>& surfs,
                          const SurfEdgTopo& left, const SurfEdgTopo& right);
  void RefreshNoPntSurOutOuterEdg(NewPntCnt& cnt, Container<Element<T>>& out, const SurfEdgTopo& side);
  void ExportSurfOutOuterEdg(Container<BaseSegment<T>>& segs, const Container<Element<T>>& out,
                             const SurfEdgTopo& side) const;

  // Round edge: drops the cells between this surface's rounded edges and
  // their rails, which the round patches replace.
  void RemoveSideSurf(Container<Element<T>>& out, const Container<Edge<T>>& edges);
  // The same for every grid offset surface of the run.
  static void RemoveSideSurf(Container<Element<T>>& out, Container<OSur<T>>& surfs,
                             const Container<Edge<T>>& edges);
};

extern template class GOSur<double>;
extern template class GOSur<float>;
