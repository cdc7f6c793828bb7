/*
 * Takes the post's point and across direction from the segment's perpendicular; pos must be set
 * before CalcStepPos, which measures from it.
 */
#include "objects/railings/RailPostPivot.h"

#include <algorithm>

#include "foundation/math/BRay.h"
#include "geometry/curves/BaseSegment.h"

void RailPostPivot::SetPost(const BaseSegment<double>& seg, double t, const Vec3<double>& up, bool step) {
  BRay<double> perp;
  seg.CalcPerp(perp, t, up, CwAcw_Cw);
  pos = perp.origin;
  sideDir = perpDir = perp.dir;
  if (step)
    CalcStepPos(basePos, up, seg);
  else
    basePos = pos;
}

void RailPostPivot::CalcStepPos(Vec3<double>& out, const Vec3<double>& up, const BaseSegment<double>& seg) const {
  const double uu = up.Dot(up);
  const int n = seg.Count();
  // The negated test also catches a NaN up.
  if (!(uu > 0.0) || n < 1) {
    out = pos;
    return;
  }
  Vec3<double> a, b;
  seg.CalcCp(a, 0);
  seg.CalcCp(b, n - 1);
  // Heights count in multiples of up, so up needn't be unit: with up (0,0,2), an end 3 below gives
  // -6/4 = -1.5, and up * -1.5 drops 3.
  const double ha = (a - pos).Dot(up) / uu;
  const double hb = (b - pos).Dot(up) / uu;
  out = pos + up * std::min(ha, hb);
}
