#pragma once
// DoradedIrozaNurbs<T>: the terrain patch. One Bezier surface is fitted over
// a NURBS object seen along a principal axis: a control grid of the chosen
// size is laid over the object's box on its far side, targets are found by
// projecting along the axis (the object's points onto the grid, or rays
// from the viewer's side of the box onto the object's surfaces), and the
// control points are moved pass after pass until the surface passes through
// the targets within the tolerance, at most 64 passes.
//
// The projections run through TrEvalClass: above 15 items they are split
// over the hardware threads, each worker writing only the feet of its own
// interval. The feet are sized before the split and any shuffle runs on the
// caller's thread before it.
//
// No element is made for a flat box (not strictly positive in x, y and z),
// for an axis outside 0..5 or for a count below 2.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/Interval.h"
#include "foundation/math/Vec.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/nurbs/EditNurbs.h"
#include "geometry/surfaces/SurFoot.h"

class TerPatchOpt;
template <class T>
class GridSurface;

// Mode 0: each input point's ray along the projection direction meets the
// flat grid surface; the foot takes the (u, v) found there and the point
// itself as its target. A point whose ray misses gets no parameters (NaN),
// which the fit's correction passes over.
template <class T>
struct TerrainProjPointsTR {
  const GridSurface<T>& surf;
  const Points<T>& pnts;
  Vec3<T> dir;
  T tol;
  DynamicArray<SurFoot<T, Vec3<T>>>& feet;

  int CountTR() const { return pnts.pnt.count; }
  bool IsParallelTR() const { return CountTR() > 15; }
  // One foot per input point, before the split.
  void PrepareTR(int workers);
  void EvalTR(Interval chunk);
};

// Mode 1: foot k's ray is rays[k]; every triangle, quad, polygon island,
// flat, Bezier and NURBS surface of the object is tried, and the nearest
// hit below the foot's distance becomes its target and distance. A foot
// without a hit keeps its point.
template <class T>
struct TerrainProjObjectTR {
  const DynamicArray<BRay<T>>& rays;
  const Nurbs<T>& nurbs;
  T tol;
  DynamicArray<SurFoot<T, Vec3<T>>>& feet;

  int CountTR() const { return feet.count < rays.count ? feet.count : rays.count; }
  bool IsParallelTR() const { return CountTR() > 15; }
  void EvalTR(Interval chunk);
};

template <class T>
class DoradedIrozaNurbs : public EditNurbs<T> {
 public:
  SSlave<Cell> opt;                         // the observed TerPatchOpt
  DynamicArray<SurFoot<T, Vec3<T>>> feet;   // the targets of the fit

  // Computes everything; afterwards the operation holds the fitted surface
  // or no element.
  DoradedIrozaNurbs(const Nurbs<T>& in, int axis, const TerPatchOpt& options, T tolerance);
  ~DoradedIrozaNurbs() override;

  const TerPatchOpt* Opt() const;
  // The work is done in the constructor.
  void Alloc() override {}
  // With "ShowPnt" the targets, with "ShowIso" the surface's iso-curves;
  // nothing once the option cell is gone.
  void Draw(BaseViewport<T>& vp) const override;

  // The passes of the fit: each pass moves the surface onto every foot in
  // order; they repeat while the average distance measured before the moves
  // is at least tol, at most maxPasses times. Answers the number of passes
  // run.
  static int Fit(GridSurface<T>& s, DynamicArray<SurFoot<T, Vec3<T>>>& feet, T tol, int maxPasses = 64);
};

extern template struct TerrainProjPointsTR<double>;
extern template struct TerrainProjPointsTR<float>;
extern template struct TerrainProjObjectTR<double>;
extern template struct TerrainProjObjectTR<float>;
extern template class DoradedIrozaNurbs<double>;
extern template class DoradedIrozaNurbs<float>;
