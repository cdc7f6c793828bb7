/*
 * Builds the terrain patch in one go inside the constructor: box, flat control grid, projection,
 * fit, then new points for the finished surface. The projection jobs fill the shared feet array,
 * which the fit then consumes and Draw later shows. The two modes differ in what a foot lacks at
 * first: with points the target is known and the parameters are sought, with object surfaces it is
 * the other way round. The surface must still be flat while the feet are found, so the fit comes
 * last.
 */
#include "geometry/nurbs/DoradedIrozaNurbs.h"

#include <limits>

#include "cells/Tag.h"
#include "foundation/containers/ArrayReorder.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/BBox.h"
#include "foundation/math/PAxis.h"
#include "foundation/threads/TrEvalClass.h"
#include "geometry/BaseViewport.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/Element.h"
#include "options/sets/JoinOpt.h"

namespace {

// The fields of TerPatchOpt, by position.
enum { kMode, kCountU, kCountV, kShowPnt, kShowIso };

// Reads by position, so the enum above has to follow the tag order of TerPatchOpt.
int OptInt(const TerPatchOpt& o, int field) {
  return TagIntOf(o.TagAt(field));
}

}  // namespace

template <class T>
void TerrainProjPointsTR<T>::PrepareTR(int) {
  const int n = CountTR();
  feet.ReAlloc(n > 0 ? n : 0);
  // Clears results left by an earlier run, since ReAlloc alone is not relied on to do so.
  for (auto& f : feet) f = SurFoot<T, Vec3<T>>();
}

template <class T>
void TerrainProjPointsTR<T>::EvalTR(Interval chunk) {
  const T nan = std::numeric_limits<T>::quiet_NaN();
  for (int i = chunk.start; i < chunk.start + chunk.count && i < feet.count; ++i) {
    const Vec3<T>& p = pnts.pnt.items[i].pos;
    SurFoot<T, Vec3<T>> hit;
    SurFoot<T, Vec3<T>>& f = feet.items[i];
    // The ray starts at the point itself, which works because the grid lies on the far side of the
    // box, in the direction of dir.
    if (surf.IterateRay(hit, BRay<T>(p, dir), tol))
      f.uv = hit.uv;
    else
      f.uv = Vec2<T>(nan, nan);
    f.pos = p;
  }
}

template <class T>
void TerrainProjObjectTR<T>::EvalTR(Interval chunk) {
  const int n = CountTR();
  for (int i = chunk.start; i < chunk.start + chunk.count && i < n; ++i) {
    SurFoot<T, Vec3<T>>& f = feet.items[i];
    for (int k = 0; k < nurbs.elements.count; ++k) {
      const Element<T>* e = nurbs.elements.items[k];
      // The range test depends on the order of the element type constants, and it also guards the
      // cast to Surface below.
      if (!e || e->Type() < ElemType_Triangle || e->Type() > ElemType_NurbsSurface) continue;
      SurFoot<T, Vec3<T>> hit;
      if (!static_cast<const Surface<T>*>(e)->IterateRay(hit, rays.items[i], tol)) continue;
      // An unhit foot has the largest finite distance, so the first hit wins and later ones must
      // be nearer.
      if (hit.dist < f.dist) {
        f.dist = hit.dist;
        f.pos = hit.pos;
      }
    }
  }
}

template <class T>
int DoradedIrozaNurbs<T>::Fit(GridSurface<T>& s, DynamicArray<SurFoot<T, Vec3<T>>>& feet, T tol, int maxPasses) {
  if (feet.count <= 0) return 0;
  int passes = 0;
  while (passes < maxPasses) {
    ++passes;
    T sum = 0;
    for (SurFoot<T, Vec3<T>>& f : feet) sum += s.ReposFP(f);
    // The negated comparison also ends the loop when the average is NaN. Two feet at one parameter
    // with targets at z 1 and -1 never agree, so they use up maxPasses.
    if (!(sum / T(feet.count) >= tol)) break;
  }
  return passes;
}

template <class T>
DoradedIrozaNurbs<T>::DoradedIrozaNurbs(const Nurbs<T>& in, int axis, const TerPatchOpt& options, T tolerance)
    : EditNurbs<T>(in) {
  // Set before the early returns, so the options stay reachable even when no element is made.
  opt = static_cast<const Cell*>(&options);
  this->tol = tolerance;
  const int mode = OptInt(options, kMode);
  const int cu = OptInt(options, kCountU);
  const int cv = OptInt(options, kCountV);
  if (!IsPrincipalAxis(axis) || cu < 2 || cv < 2) return;

  BBox<T> box;
  if (mode == 0)
    in.CalcPntBox(box);
  else
    in.CalcBox(box);
  // Negated so that a NaN extent is rejected along with a flat one.
  for (int c = 0; c < 3; ++c)
    if (!(box.min[c] < box.max[c])) return;

  const int a = zpaxis[axis], x = xpaxis[axis], y = ypaxis[axis];
  // Away from the viewer; rays start on the viewer's side of the box.
  Vec3<T> dir;
  dir[a] = T(-zpsign[axis]);
  const T start = axis <= 2 ? box.max[a] : box.min[a];

  // The grid on the far side of the box, seen with U to the right and V up.
  Vec3<T> origin;
  // For axis 2 over a box with x 0..2, U starts at x = 2 and du is -2, so the grid still covers
  // exactly the box.
  origin[x] = axis == 2 || axis == 3 ? box.max[x] : box.min[x];
  origin[y] = axis == 4 ? box.max[y] : box.min[y];
  origin[a] = axis <= 2 ? box.min[a] : box.max[a];
  Vec3<T> du, dv;
  du[x] = T(xpsign[axis]) * (box.max[x] - box.min[x]);
  dv[y] = T(ypsign[axis]) * (box.max[y] - box.min[y]);
  DynamicGrid<Vec3<T>> nodes;
  nodes.AllocScale(cu, cv, origin, du, dv);

  auto* s = new BezierSurface<T>(this->points);
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, cu, cv);
  for (int i = 0; i < cu; ++i)
    for (int j = 0; j < cv; ++j) idx(i, j) = this->points.AddNewPoint(nodes(i, j), cu * cv);
  // The surface is not yet in elements, so it has to be deleted here, and the temporary points go
  // with it.
  if (!s->AllocGrid(idx)) {
    delete s;
    this->points.pnt.Reset();
    return;
  }
  // The net keeps its positions; its points are made anew after the fit.
  s->ClearPnt();
  this->points.pnt.Reset();
  this->points.topo.Reset();
  this->points.uv.Reset();
  s->AllocIso(1);

  if (mode == 0) {
    // Takes the points from the input, because this->points has just been emptied.
    TerrainProjPointsTR<T> job{*s, in.points, dir, tolerance, feet};
    TrEvalClass(job, -1);
  } else {
    s->CalcIsoFP(feet);
    // Each foot moves the surface in turn, so their order affects the fit. Shuffle before the rays
    // are built, as ray k belongs to foot k.
    RandomizeArray(feet.items, feet.count);
    DynamicArray<BRay<T>> rays;
    rays.ReAlloc(feet.count);
    for (int k = 0; k < feet.count; ++k) {
      Vec3<T> o = feet.items[k].pos;
      // Only the ray's origin is lifted to the viewer's side; the foot keeps its far-side position
      // as the target if nothing is hit.
      o[a] = start;
      rays.items[k] = BRay<T>(o, dir);
    }
    TerrainProjObjectTR<T> job{rays, in, tolerance, feet};
    TrEvalClass(job, -1);
  }

  Fit(*s, feet, tolerance);
  // Gives the fitted net its points in the emptied container, so it must follow the last move of
  // the surface.
  s->RefreshNoPnt(this->points);
  s->RefreshBox();
  s->elemI = 0;
  this->elements.items = MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity,
                                        static_cast<Element<T>*>(s), 1);
}

template <class T>
DoradedIrozaNurbs<T>::~DoradedIrozaNurbs() = default;

template <class T>
const TerPatchOpt* DoradedIrozaNurbs<T>::Opt() const {
  return static_cast<const TerPatchOpt*>(opt.Obj());
}

template <class T>
void DoradedIrozaNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const TerPatchOpt* o = Opt();
  if (!o) return;
  if (OptInt(*o, kShowPnt) != 0)
    for (const auto& f : feet) vp.DRAW_PNT(f.pos, 2, 1);
  if (OptInt(*o, kShowIso) != 0)
    for (int i = 0; i < this->elements.count; ++i) {
      const Element<T>* e = this->elements.items[i];
      // The type test makes the cast to GridSurface valid.
      if (e && (e->Type() == ElemType_BezierSurface || e->Type() == ElemType_NurbsSurface))
        static_cast<const GridSurface<T>*>(e)->DrawIso(vp, 1);
    }
}

// The template bodies live in this source file, so another scalar type needs its own line here and
// in the header's extern list.
template struct TerrainProjPointsTR<double>;
template struct TerrainProjPointsTR<float>;
template struct TerrainProjObjectTR<double>;
template struct TerrainProjObjectTR<float>;
template class DoradedIrozaNurbs<double>;
template class DoradedIrozaNurbs<float>;
