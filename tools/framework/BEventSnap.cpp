// The scene's snapping pass of the tool event: candidates, ranking, ray
// marks and feedback. Only the scene runs it (Scene::CalcSceneSnap); no
// tool depends on its results.

#include <cmath>

#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/WrapPick.h"

namespace {

constexpr f_SnapMask kConstrainKinds = 0x200000;
constexpr f_SnapMask kOnRay = 4;

}  // namespace

void BEvent::ResetSnap() {
  snapPnts.Reset();
  bestPick.ResetObj();
  primaryRay.ResetObj();
  secondRay.ResetObj();
  thirdRay.ResetObj();
  snapPlane.ResetObj();
  helpPnts.count = 0;
  helpRays.count = 0;
  rayMark1 = 0;
  rayMark2 = 0;
}

bool BEvent::IsPntSnapVpt(const Vec2<double>& v) const {
  return (eventVpt - v).Len() <= PixSize() * SnapOptC().SnapPix();
}

bool BEvent::IsUcsHit(const SSlave<Hnd>& hnd) const {
  if (!hnd.Obj()) return true;
  return SnapOptC().IsUcs();
}

void BEvent::SnapGeomEdgRay(const BRay<double>& r, f_SnapMask kind, const WrapEventPick& edge, const Vec2<double>& a,
                            const Vec2<double>& b, const SSlave<Hnd>& hnd) {
  const CSys<double>* plane = snapPlane.Obj();
  if (!plane) return;
  const e_PAxis axis = PAxis();
  Vec2<double> r0, r1;
  plane->IntersectEventCSysCsFast(r0, BRay<double>(r.origin, ray.dir), axis);
  plane->IntersectEventCSysCsFast(r1, BRay<double>(r.origin + r.dir, ray.dir), axis);
  const Vec2<double> d = r1 - r0;
  if (std::fabs(d.x) < 1e-10 && std::fabs(d.y) < 1e-10) return;
  double g = 0.0;
  if (!Vec2<double>::IntLines(g, a, b, r0, r1) || !(g >= 0.0 && g <= 1.0)) return;
  const Vec2<double> at = a + (b - a) * g;
  Vec3<double> p;
  plane->CalcPntCsToWorld(p, Vec3<double>(at.x, at.y, 0.0));
  WrapPick* pick = nullptr;
  if (const WrapPick* src = edge.wpick.Obj()) {
    pick = src->Clone();
    pick->SetEdgT(-1.0);
  }
  AddSnapPnt(hnd, kind | edge.mask, pick, p, edge.normal);
}

EventPick<double>* BEvent::CalcBestEPick() const {
  WrapEventPick* best = nullptr;
  for (int i = 0; i < snapPnts.count; ++i) {
    auto* p = dynamic_cast<WrapEventPick*>(snapPnts.items[i]);
    if (!p) continue;
    if (!best) {
      best = p;
      continue;
    }
    const auto pk = static_cast<std::uint32_t>(p->mask);
    const auto bk = static_cast<std::uint32_t>(best->mask);
    if (p->camDist != best->camDist && bk < static_cast<std::uint32_t>(kConstrainKinds)) {
      if (p->camDist < best->camDist) best = p;
    } else if (pk > bk || (pk == bk && p->vptDist < best->vptDist)) {
      best = p;
    }
  }
  return best;
}

void BEvent::RefreshSnapOut() {
  const EventPick<double>* best = CalcBestEPick();
  bestPick = best ? best->Clone() : nullptr;
  const auto* w = dynamic_cast<const WrapEventPick*>(best);
  if (!w || (w->mask & kOnRay) == 0) {
    rayMark1 = 0;
    rayMark2 = 0;
    return;
  }
  if (secondRay.Obj() && secondRay->Dist(w->point) > 1e-10) rayMark2 = 0;
  if (thirdRay.Obj() && thirdRay->Dist(w->point) > 1e-10) rayMark1 = 0;
}

EventPick<double>* BEvent::CalcPlatfEPick() {
  const Viewport* v = vpt.Obj();
  const Vec3<double> n = v ? v->CSysC().K : Vec3<double>(0.0, 0.0, 1.0);
  return new WrapEventPick(1, SnapPlatfPnt(), n, 0.0, 0.0, nullptr);
}

void BEvent::Draw(Viewport& vp) const {
  for (int i = 0; i < helpRays.count; ++i) vp.DRAW_HAXIS_SCR(helpRays.items[i], 6);
  for (int i = 0; i < helpPnts.count; ++i) vp.DRAW_PNT(helpPnts.items[i], 1, 6);
  if (const EventPick<double>* b = bestPick.Obj()) b->Draw(vp);
}
