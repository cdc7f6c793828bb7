#pragma once
// RailPostPivot: where one post or sub-post of a railing stands, as the
// railing builder works it out for one chain group: its point on the chain,
// the directions across the railing its sweep and its L-shaped foot take,
// and the point its column stands on.

#include "foundation/math/Vec.h"

template <class T>
class BaseSegment;

struct RailPostPivot {
  // The post's point on the chain group.
  Vec3<double> pos;
  // The horizontal direction of the post's foot: perpDir, or at a corner
  // the mitre of the perpendiculars of the two segments meeting there
  // (length 1 / cos(half the turn)), so that a foot of length d along it
  // ends d away from both.
  Vec3<double> sideDir;
  // unit(up x tangent): across the railing, to the left of the chain's
  // direction of travel seen from up; the zero vector where the tangent runs
  // along up.
  Vec3<double> perpDir;
  // The point the post's column stands on: pos, or the stepped base.
  Vec3<double> basePos;

  // pos = the point of seg at t, sideDir = perpDir = unit(up x tangent at
  // t), basePos = CalcStepPos(up, seg) with step, else pos.
  void SetPost(const BaseSegment<double>& seg, double t, const Vec3<double>& up, bool step);
  // out = pos moved along up to the level of the lower of seg's two end
  // control points (measured along up): a post at the upper end of a sloped
  // segment reaches down to its lower end, one at the lower end stays. A
  // zero up leaves out = pos.
  void CalcStepPos(Vec3<double>& out, const Vec3<double>& up, const BaseSegment<double>& seg) const;
};
