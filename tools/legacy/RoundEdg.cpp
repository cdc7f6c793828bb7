// The edge rounding's side offsets: how far each face of a rounded edge is
// trimmed back, from the round surface solvers.

#include <cmath>
#include <numbers>

#include "cells/values/EnumCells.h"
#include "foundation/math/BRay.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "tools/legacy/HndParam.h"
#include "tools/legacy/RoundSurface.h"
#include "tools/legacy/SMesh.h"

namespace {

enum : int { kFillet = 0, kChamfer = 1, kBlend = 2 };

const NurbsSurface<double>* PatchOf(const SPol& p) {
  return p.surf && p.surf->IsNSurf() ? static_cast<const NSurf<double>*>(p.surf)->surf.Obj() : nullptr;
}

}  // namespace

// Hands each of the edge's two points the offset for its own face, by one of three routes: both
// faces flat, one flat, or both NURBS. An early return leaves both points without a parameter.
void SEdg::InitializeOffsetParams(const ec_RoundMode& mode, double precision) {
  SPnt* ca = pnts[0].Obj();
  SPnt* cb = pnts[1].Obj();
  const SPol* pa = pols[0].Obj();
  const SPol* pb = pols[1].Obj();
  if (!ca || !cb || !pa || !pb || !pa->surf || !pb->surf || !hnd.Obj()) return;
  const double R = hnd->value;
  // The flat formulas below have no radius check of their own, so a radius under the precision has
  // to stop here.
  if (!std::isfinite(R) || !std::isfinite(precision) || precision > R) return;
  const int m = mode.Int();
  const bool flatA = pa->surf->IsFSurf(), flatB = pb->surf->IsFSurf();

  if (flatA && flatB) {
    Vec3<double> na, nb;
    if (!pa->surf->CalcNorm(na) || !pb->surf->CalcNorm(nb)) return;
    const double a = na.Angle(nb);
    // Blend keeps this value: each flat face is cut back by R itself.
    double d = R;
    if (m == kFillet) d = RoundSurface<double>::CalculateFilletFlat(na, nb, R);
    // Half the chord over the sine of half the angle between the faces. For R = 0.2 at 90 degrees
    // that is 0.1 / sin(45 degrees) = 0.141. Coplanar faces need the explicit 0, since the formula
    // would tend to R / 2.
    if (m == kChamfer) d = a < 0.001 ? 0 : (R / 2) / std::sin(std::numbers::pi / 2 - a / 2);
    ca->InitializeOffsetParam(d, nullptr, precision);
    cb->InitializeOffsetParam(d, nullptr, precision);
    return;
  }

  if (flatA != flatB) {
    // The flat face F and the NURBS face N, whichever side each is on.
    SPnt* cf = flatA ? ca : cb;
    SPnt* cn = flatA ? cb : ca;
    const SPol& pf = flatA ? *pa : *pb;
    const NurbsSurface<double>* ns = PatchOf(flatA ? *pb : *pa);
    const BaseSegment<double>* flatEdge = cf->Seg();
    BRay<double> plane;
    // The flat point's segment is the line the solvers measure the flat face's distance from.
    if (!ns || !flatEdge || !pf.CalculatePlane(plane)) return;
    const int e = cn->pos.corner;
    double param = 0, dist = 0;
    Vec2<double> uv;
    Vec3<double> centre;
    if (m == kBlend) {
      param = RoundSurface<double>::CalculateBlend(*ns, e, R);
      dist = R;
    } else if (m == kChamfer ? RoundSurface<double>::CalculateChamferIsoFlat(uv, dist, *ns, e, plane, *flatEdge, R,
                                                                              precision)
                             : RoundSurface<double>::CalculateFilletIsoFlat(centre, uv, dist, *ns, e, plane, R,
                                                                             precision, *flatEdge)) {
      // The cut is counted along the neighbouring edge, which crosses e; the modulo wraps edge 3
      // round to edge 0.
      param = ns->CalcSurCutUV_EdgT((e + 1) % 4, uv);
    } else {
      // A failed solve still sets both points, with zeros here, whereas the route with two NURBS
      // faces sets neither.
      param = 0, dist = 0;
    }
    cn->InitializeOffsetParam(R, &param, precision);
    cf->InitializeOffsetParam(dist, nullptr, precision);
    return;
  }

  const NurbsSurface<double>* sa = PatchOf(*pa);
  const NurbsSurface<double>* sb = PatchOf(*pb);
  // Also ends the case of a face that is neither flat nor NURBS.
  if (!sa || !sb) return;
  const int ea = ca->pos.corner, eb = cb->pos.corner;
  double ta = 0, tb = 0;
  if (m == kBlend) {
    ta = RoundSurface<double>::CalculateBlend(*sa, ea, R);
    tb = RoundSurface<double>::CalculateBlend(*sb, eb, R);
  } else {
    Vec2<double> uva, uvb;
    bool solved = false;
    // Each solve finds the touching point on its first surface only, so the fillet runs twice with
    // the faces swapped, and both must succeed. The chamfer gets both chord ends from one solve.
    if (m == kFillet)
      solved = RoundSurface<double>::CalculateFilletIsoNurbs(uva, *sa, ea, *sb, R, precision) &&
               RoundSurface<double>::CalculateFilletIsoNurbs(uvb, *sb, eb, *sa, R, precision);
    if (m == kChamfer) solved = RoundSurface<double>::CalculateChamferIsoNurbs(uva, uvb, *sa, *sb, ea, eb, R, precision);
    if (!solved) return;
    ta = sa->CalcSurCutUV_EdgT((ea + 1) % 4, uva);
    tb = sb->CalcSurCutUV_EdgT((eb + 1) % 4, uvb);
  }
  ca->InitializeOffsetParam(R, &ta, precision);
  cb->InitializeOffsetParam(R, &tb, precision);
}
