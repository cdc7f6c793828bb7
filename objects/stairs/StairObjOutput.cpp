// The stair objects' share of the builder's output: the stair as polygons,
// plus the builder's curves, in the object's working geometry.

#include <algorithm>

#include "cells/Tag.h"
#include "objects/stairs/Stair.h"
#include "objects/stairs/StairObj.h"
#include "options/sets/objects/stairs/StepsOpt.h"

void StairObj::AddBuilderOutput(Stair& builder, double tol) {
  const StepsOpt* def = Steps();
  Polys* out = builder.polys.Obj();
  Polys* mine = polys.Obj();
  if (!def || !out || !mine) return;
  out->NSurfToFSurf(tol);
  out->FSurfToPolys();
  // The tessellation shares the points of common edges through the surface
  // topology, which the conversions above left out of date.
  out->surfTopo.AllocPntSurfI();
  out->surfTopo.AllocEdges();
  // A stored count is read unchecked; it is kept within the divisions the
  // stair tools allow, so a corrupt or huge one cannot make the
  // tessellation run away.
  out->SurfToPolys(std::clamp(def->IntOf(StepsOpt::kSidesPerSeg), kMinSidesPerSeg, kMaxSidesPerSeg));
  out->ResetNurbs();
  if (def->IntOf(StepsOpt::kReduce) != 0) out->ReducePolysUV(true, true, 0.001);
  if (curs.pnts) curs.AddCurs(*curs.pnts, builder.curs);
  mine->AddPolysNurbsUV(*out, true, false, false);
}
