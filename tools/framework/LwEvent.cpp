/*
 * Turns the host's mouse records into the ray, event point and snap output that the tools read.
 * Down opens a drag and fixes its viewport, flags and view axis; Adjust reuses them and renews
 * what depends on the cursor. Both go through RayFrom, which in a free view aims from the
 * viewport's eye through the cursor and so needs a current camera ray.
 */
#include "tools/framework/LwEvent.h"

#include <cmath>
#include <cstdint>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/EnumCells.h"
#include "foundation/platform/SysIO.h"
#include "host/LwSysIO.h"
#include "options/OptLeg.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/LwViewport.h"

namespace {

Vec3<double> V3(const double (&v)[3]) { return Vec3<double>(v[0], v[1], v[2]); }

}  // namespace

void LwEvent::RayFrom(const st_LWToolEvent& ev, const LwViewport& vp) {
  ray.origin = V3(ev.cursor);
  if (ev.portAxis == -1) {
    ray.dir = ray.origin - vp.CamRay().origin;
    ray.dir.Normalize();
  } else {
    // A port axis the host never sends (outside 0..2) gives the degenerate
    // zero direction.
    ray.dir = Vec3<double>();
    if (ev.portAxis >= 0 && ev.portAxis <= 2) ray.dir[ev.portAxis] = 1.0;
  }
  const bool gridLW = options.Obj() && options->Snap.SnapGridMode == 1;
  hostGrid = V3(ev.snapped);
  hasHostGrid = hostGrid.IsFinite();
  snapOut = gridLW && hasHostGrid ? hostGrid : ray.origin;
}

bool LwEvent::HostGridPnt(Vec3<double>& out) const {
  if (!hasHostGrid) return false;
  out = hostGrid;
  return true;
}

void LwEvent::Down(st_LWToolEvent* ev, LwViewport* vp) {
  if (!ev || !vp) return;
  phase = 0;
  vpt = vp;
  // Must come before RayFrom, which reads the camera ray, and before CSysC, whose frame it sets.
  vp->RefreshDown(ev);
  flags = 0;
  if (ev->flags & 1) flags |= kFlagConstrain;
  sys.ObjDefer()->RefreshKeyState();
  if (SysIO::IsKeyPressed(KEY_SHIFT)) flags |= kFlagShift;
  RayFrom(*ev, *vp);
  const CSys<double>& cs = vp->CSysC();
  Vec3<double> hit;
  ray.IntersectRayPlaneFast(hit, cs.origin, cs.K);
  cs.CalcPntWorldToCs(eventVpt, hit);
  downVpt = eventVpt;
  Vec3<double> axis = V3(ev->viewDir);
  axis.Normalize();
  viewAxis = axis.RecognizePAxis(1e-10);
}

void LwEvent::Adjust(st_LWToolEvent* ev) {
  const Viewport* v = vpt.Obj();
  if (!ev || phase < 0 || !v) return;
  phase = 2;
  RayFrom(*ev, static_cast<const LwViewport&>(*v));
  v->CSysC().IntersectEventCSysCsFast(eventVpt, ray, PAxis());
}

void LwEvent::SnapPlatfLenght(double& len) const {
  const SnapOpt& opt = SnapOptC();
  if (!opt.IsUcs()) return;
  const BTag* gridTag = opt.TagAt(SnapOpt::kGrid);
  const auto* grid = gridTag ? dynamic_cast<const BoolCell*>(gridTag->Get()) : nullptr;
  if (!grid || !grid->value) return;
  const BTag* unitTag = opt.TagAt(SnapOpt::kGridUnit);
  const auto* unit = unitTag ? dynamic_cast<const DblCell*>(unitTag->Get()) : nullptr;
  if (!unit) return;
  const double g = unit->value;
  // Written as a negation so that a NaN unit is refused too.
  if (!(g > 0.0) || !std::isfinite(g) || !std::isfinite(len)) return;
  const double h = g / 2.0;
  // Half a unit is added away from zero before cutting: with g = 0.5, a len of 1.25 gives
  // floor(1.5 / 0.5) = 3 and so 1.5, while -1.25 gives ceil(-3) and so -1.5.
  const double q = len > 0.0 ? std::floor((len + h) / g) : std::ceil((len - h) / g);
  // The multiple is taken as a 32-bit integer; beyond that range there is
  // none.
  if (!(q >= static_cast<double>(INT32_MIN) && q <= static_cast<double>(INT32_MAX))) return;
  const double m = static_cast<double>(static_cast<std::int32_t>(q)) * g;
  // Rounding in the division can land one multiple off; a remainder beyond half a unit then moves
  // len to the neighbour.
  const double r = len - m;
  if (r > h)
    len = m + g;
  else if (r < -h)
    len = m - g;
  else
    len = m;
}
