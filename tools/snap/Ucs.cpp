#include "tools/snap/Ucs.h"

#include <cmath>
#include <limits>

#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/WrapPick.h"

namespace {

int ClampIndex(double k) {
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  return k < lo ? std::numeric_limits<int>::min() : k > hi ? std::numeric_limits<int>::max() : static_cast<int>(k);
}

}  // namespace

ZARVO_CELL_CREATE(Ucs)

void Ucs::ProjectEventToCSys(Vec3<double>& out, const BRay<double>& ray, e_PAxis axis) const {
  if (!IsPrincipalAxis(axis) || axis != pAxis) {
    cs.IntersectEventCSys(out, ray);
    return;
  }
  out = ray.origin;
  const int depth = axis % 3;
  out[depth] = cs.origin[depth];
}

Vec2<int> Ucs::ProjectEventToGridCS(Vec2<double>& out, const BRay<double>& ray, e_PAxis axis) const {
  Vec3<double> w;
  ProjectEventToCSys(w, ray, axis);
  cs.CalcPntWorldToCs(out, w);
  const double unit = BEvent::SnapOptC().GridUnit();
  if (!(unit > 0.0) || !std::isfinite(unit)) return Vec2<int>(0, 0);
  const double kx = std::round(out.x / unit), ky = std::round(out.y / unit);
  if (!std::isfinite(kx) || !std::isfinite(ky)) return Vec2<int>(0, 0);
  out = Vec2<double>(kx * unit, ky * unit);
  return Vec2<int>(ClampIndex(kx), ClampIndex(ky));
}

Vec2<int> Ucs::ProjectEventToGrid(Vec3<double>& out, const BRay<double>& ray, e_PAxis axis) const {
  Vec2<double> g;
  const Vec2<int> k = ProjectEventToGridCS(g, ray, axis);
  cs.CalcPntCsToWorld(out, Vec3<double>(g.x, g.y, 0.0));
  return k;
}

bool Ucs::IsEqualPick(const EventPick<double>& p) const {
  if (pickPol < 0) return false;
  const auto* w = dynamic_cast<const WrapEventPick*>(&p);
  const WrapPick* pick = w ? w->wpick.Obj() : nullptr;
  return pick && pick->IsPolPick() && pick->gpick->ItemI() == pickPol && pick->IsEqualWrap(pickWrap);
}

void Ucs::Alloc(const CSys<double>& c) {
  isSet = true;
  cs = c;
  pAxis = c.RecognizePAxis(1e-10);
  pickWrap = SSlave<Wrap>();
  pickPol = -1;
  Dirty();
}
