// GObj::Jitter: the randomising of the "Jitter Tool". It lives with the
// modify tools that use it; GObj declares it.

#include <algorithm>

#include "foundation/math/CSys.h"
#include "foundation/math/Rand.h"
#include "foundation/math/VectorArray.h"
#include "geometry/cuts/CutEdgLeg.h"
#include "geometry/mesh/Elements.h"
#include "tools/framework/GObj.h"

namespace {

// max when the range is empty (nothing drawn, so a zero range leaves the
// sequence of the other values alone); else min + a draw over the range.
double Jittered(double min, double max) {
  const double range = max - min;
  if (!(range > 1e-10)) return max;
  return min + range * Rand::ValT<double>();
}

Vec3<double> Jittered(const Vec3<double>& min, const Vec3<double>& max) {
  const double x = Jittered(min.x, max.x);
  const double y = Jittered(min.y, max.y);
  const double z = Jittered(min.z, max.z);
  return Vec3<double>(x, y, z);
}

// d along the system's axes, and a point in them (the origin at 0).
Vec3<double> Along(const CSys<double>& cs, const Vec3<double>& d) {
  return Vec3<double>(d.Dot(cs.I), d.Dot(cs.J), d.Dot(cs.K));
}
Vec3<double> ToLocal(const CSys<double>& cs, const Vec3<double>& p) { return Along(cs, p - cs.origin); }
Vec3<double> ToWorld(const CSys<double>& cs, const Vec3<double>& l) {
  return cs.origin + cs.I * l.x + cs.J * l.y + cs.K * l.z;
}

void JitterPoints(Elements& e, const GObj::JitterSettings& s, const CSys<double>& cs) {
  VectorArray<Vec3<double>, double>& pts = e.inPnts;
  for (int j = 0; j < pts.count; ++j) {
    const Vec3<double> d = s.randMode == 1 ? s.moveMax : Jittered(s.moveMin, s.moveMax);
    Vec3<double> to = pts.items[j] + cs.I * d.x + cs.J * d.y + cs.K * d.z;
    e.MovePnt(j, to);
  }
}

// One volume moved, turned and scaled about its pivot; the moved pivot is
// appended to pivots.
void JitterVolume(Elements& e, const Points<double>& vol, const GObj::JitterSettings& s, const CSys<double>& cs,
                  VectorArray<Vec3<double>, double>& pivots) {
  const bool uniform = s.randMode == 1;
  // The draws go move, angles, factor: a stored seed gives the same result
  // only while that order holds.
  const Vec3<double> move = uniform ? s.moveMax : Jittered(s.moveMin, s.moveMax);
  Vec3<double> angles = uniform ? s.rotMax : Jittered(s.rotMin, s.rotMax);
  const double factor = uniform ? s.scaleMax : Jittered(s.scaleMin, s.scaleMax);

  const auto at = [&](int k) { return e.inPnts.items[vol.pnt[k].link]; };
  Vec3<double> lo = ToLocal(cs, at(0)), hi = lo;
  for (int k = 1; k < vol.pnt.count; ++k) {
    const Vec3<double> l = ToLocal(cs, at(k));
    lo = Vec3<double>(std::min(lo.x, l.x), std::min(lo.y, l.y), std::min(lo.z, l.z));
    hi = Vec3<double>(std::max(hi.x, l.x), std::max(hi.y, l.y), std::max(hi.z, l.z));
  }
  const double z = s.pivot == 0 ? lo.z : s.pivot == 1 ? (lo.z + hi.z) * 0.5 : hi.z;
  const Vec3<double> local((lo.x + hi.x) * 0.5, (lo.y + hi.y) * 0.5, z);
  const Vec3<double> pivot = ToWorld(cs, local);

  CSys<double> turned = cs;
  cs.RotateCSysXYZ(turned, angles);
  Vec3<double>* axes[3] = {&turned.I, &turned.J, &turned.K};
  for (int a = 0; a < 3; ++a)
    if (!s.scaleRestrict || a == s.axis) *axes[a] = *axes[a] * factor;

  const Vec3<double> moved = ToWorld(cs, local + move);
  pivots.Add(moved, 64);
  for (int k = 0; k < vol.pnt.count; ++k) {
    const int j = vol.pnt[k].link;
    const Vec3<double> v = Along(cs, e.inPnts.items[j] - pivot);
    Vec3<double> to = moved + turned.I * v.x + turned.J * v.y + turned.K * v.z;
    e.MovePnt(j, to);
  }
}

}  // namespace

void GObj::Jitter(const JitterSettings& s, const CSys<double>& system, VectorArray<Vec3<double>, double>& pivots) {
  pivots.Reset();
  Rand::m_lcr_value = static_cast<std::uint64_t>(static_cast<std::int64_t>(s.seed));
  if (!elements) return;
  if (s.geomMode == 0) {
    JitterPoints(*elements, s, system);
  } else if (s.geomMode == 1) {
    for (int i = 0; i < volumes.objects.count; ++i) {
      const CutEdgLeg* vol = volumes.objects.items[i];
      if (vol && vol->pnts.pnt.count > 0) JitterVolume(*elements, vol->pnts, s, system, pivots);
    }
  }
}
