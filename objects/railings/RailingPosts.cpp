// Posts and sub-posts of the railing builder: where they stand along a chain
// group, the arc lengths handed on to the filling, and their sweeps.
#include <cmath>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "objects/railings/RailPostPivot.h"
#include "objects/railings/RailingBuild.h"
#include "objects/railings/RailingObj.h"
#include "options/sets/objects/railings/RailingOpt.h"

namespace {

using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
using V3 = Vec3<double>;
using railing_detail::kOneDeg;


// The unit perpendicular unit(up x tangent) at t.
V3 PerpAt(const Seg& s, double t, const V3& up) {
  BRay<double> r;
  s.CalcPerp(r, t, up, CwAcw_Cw);
  return r.dir;
}

// The placements' common walk: a post at the start of segment 0, one at the
// start of every later segment whose joint `interior` accepts (mitred with
// the perpendicular at the end of the segment before), and the end post of
// an open group (or, closed, the first post mitred with the last segment).
template <class Accept>
void WalkPosts(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots, bool step, const V3& up,
               const Chain& group, bool closed, Accept interior) {
  const int n = group.count;
  if (n == 0 || !group.items[0] || !group.items[n - 1]) return;
  RailPostPivot p;
  p.SetPost(*group.items[0], group.items[0]->StartT(), up, step);
  pivots.Add(p, n + 1);
  positions.Add(0.0, n + 1);
  double along = 0.0;
  for (int j = 1; j < n; ++j) {
    const Seg* prev = group.items[j - 1];
    const Seg* s = group.items[j];
    if (!prev || !s) continue;
    along += prev->CalcLength();
    if (!interior(*prev, *s)) continue;
    p.SetPost(*s, s->StartT(), up, false);
    p.sideDir.MeanVecScale(p.perpDir, PerpAt(*prev, prev->EndT(), up));
    pivots.Add(p, n + 1);
    positions.Add(along, n + 1);
  }
  const Seg& last = *group.items[n - 1];
  along += last.CalcLength();
  if (closed) {
    RailPostPivot& first = pivots.items[0];
    first.sideDir.MeanVecScale(first.sideDir, PerpAt(last, last.EndT(), up));
  } else {
    p.SetPost(last, last.EndT(), up, step);
    pivots.Add(p, n + 1);
  }
  positions.Add(along, n + 1);
}

// One column per record, from basePos + low K up to pos + high K, swept
// with one span per piece and perpDir as its reference. With a foot the
// column starts with a piece from the chain: the rail runs "Offset" to the
// right of the chain and the foot direction (sideDir for posts, mitred at
// corners so that it ends on the chain's corner; perpDir for sub-posts)
// points left, so the foot runs from b + offset dir to b.
e_RailingFault SweepColumns(RailingObj& obj, const DynamicArray<RailPostPivot>& pivots, const V3& k, double low,
                            double high, bool foot, bool footAlongSide, double offset, int profile, double size,
                            double tol) {
  railing_detail::Faults faults;
  for (int i = 0; i < pivots.count; ++i) {
    const RailPostPivot& r = pivots.items[i];
    const V3 b = r.basePos + k * low;
    const V3 t = r.pos + k * high;
    Chain path;
    if (foot) {
      const V3& dir = footAlongSide ? r.sideDir : r.perpDir;
      railing_detail::Append(path, new LineSegment<double>(b + dir * offset, b));
    }
    railing_detail::Append(path, new LineSegment<double>(b, t));
    faults.Keep(obj.AddProfile(path, false, 1, r.perpDir, V3(), profile, size, tol));
  }
  return faults.first;
}

// The arc lengths of one range's sub-posts from the range's start; false
// when there are more than the bound (out then holds nothing).
bool SubPostLengths(DynamicArray<double>& out, bool inside, bool byCount, int count, double distance, double length,
                    double drift) {
  const double free = length - 2.0 * drift;
  // Start, spacing and number; a single sub-post of the "Along" cases stands
  // at the range's start, without the drift.
  double start = drift, spacing = 0.0, n = 0.0;
  if (byCount) {
    const double c = count;
    if (inside) {
      n = count <= 0 ? 1.0 : c;
      spacing = free / (n + 1.0);
      start = drift + spacing;
    } else if (count == 1) {
      n = 1.0;
      start = 0.0;
    } else {
      n = count <= 0 ? 2.0 : c;
      spacing = free / (n - 1.0);
    }
  } else {
    const double k = std::floor(free / distance + 0.5);
    if (inside) {
      n = k > 0.0 ? k - 1.0 : 0.0;
      spacing = k > 0.0 ? free / k : 0.0;
      start = drift + spacing;
    } else if (k > 0.0) {
      n = k + 1.0;
      spacing = free / k;
    } else {
      n = 1.0;
      start = 0.0;
    }
  }
  // A drift that leaves no length: no sub-post inside, one at the start
  // along.
  if (!(free > 0.0)) {
    if (inside) return true;
    n = 1.0;
    start = 0.0;
  }
  if (!(n <= RailingObj::kMaxSubPostsPerRange)) return false;
  const int m = static_cast<int>(n);
  out.ReAllocMem(m);
  for (int i = 0; i < m; ++i) out.Add(start + i * spacing, m);
  return true;
}

}  // namespace

void RailingObj::CalcPostSeg(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                             const RailingOpt& opt, const V3& up, const Chain& group, bool closed) const {
  WalkPosts(positions, pivots, opt.IntAt(RailingOpt::kPostStep) != 0, up, group, closed,
            [](const Seg&, const Seg&) { return true; });
}

void RailingObj::CalcPostCorn(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                              const RailingOpt& opt, const V3& up, const Chain& group, bool closed) const {
  // A joint of one degree or less is straight: no post.
  WalkPosts(positions, pivots, opt.IntAt(RailingOpt::kPostStep) != 0, up, group, closed,
            [](const Seg& a, const Seg& b) { return Seg::CalcConnectAngle(a, b) > kOneDeg; });
}

void RailingObj::CalcPostRail(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                              const RailingOpt& opt, const V3& up, const Chain& group, bool closed) const {
  const int n = group.count;
  if (closed || n == 0 || !group.items[0] || !group.items[n - 1]) return;
  const bool step = opt.IntAt(RailingOpt::kPostStep) != 0;
  RailPostPivot p;
  p.SetPost(*group.items[0], group.items[0]->StartT(), up, step);
  pivots.Add(p, 2);
  p.SetPost(*group.items[n - 1], group.items[n - 1]->EndT(), up, step);
  pivots.Add(p, 2);
  positions.Add(0.0, 2);
  positions.Add(railing_detail::ChainLength(group), 2);
}

e_RailingFault RailingObj::AllocPost(DynamicArray<double>& positions, const Chain& group, const RailingOpt& opt,
                                     const CSys<double>& cs, double tol) {
  const double low = opt.DistAt(RailingOpt::kLow);
  const double high = opt.DistAt(RailingOpt::kHigh);
  const double offset = opt.DistAt(RailingOpt::kOffset);
  if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(offset)) return RailingFault_Value;
  const bool closed = Seg::IsClosedLocked(group, tol);
  const V3& k = cs.K;
  DynamicArray<RailPostPivot> pivots;
  switch (opt.IntAt(RailingOpt::kPostPlace)) {
    case 0:
      CalcPostSeg(positions, pivots, opt, k, group, closed);
      break;
    case 1:
      CalcPostCorn(positions, pivots, opt, k, group, closed);
      break;
    case 2:
      CalcPostRail(positions, pivots, opt, k, group, closed);
      break;
    default:
      return RailingFault_None;
  }
  const bool foot = opt.IntAt(RailingOpt::kPostLShape) != 0 && offset != 0.0;
  return SweepColumns(*this, pivots, k, low, high, foot, true, offset, opt.IntAt(RailingOpt::kPost),
                      opt.DistAt(RailingOpt::kPostSize), tol);
}

e_RailingFault RailingObj::CalcSubPost(Container<DynamicArray<double>>& positions, DynamicArray<RailPostPivot>& pivots,
                                       const RailingOpt& opt, const V3& up, const Chain& group) const {
  const int place = opt.IntAt(RailingOpt::kSubPostPlace);
  const int divide = opt.IntAt(RailingOpt::kSubPostDivide);
  const double distance = opt.DistAt(RailingOpt::kSubPostDistance);
  if (place < 0 || place > 5 || (divide != 0 && divide != 1)) return RailingFault_None;
  if (divide == 0 && std::isnan(distance)) return RailingFault_Value;
  if (divide == 0 && !(distance > 0.0)) return RailingFault_None;
  const int n = group.count;
  for (int j = 0; j < n; ++j)
    if (!group.items[j]) return RailingFault_None;
  const double drift = opt.DistAt(RailingOpt::kSubPostStartEndDrift);
  const bool inside = place < 3;
  const bool step = opt.IntAt(RailingOpt::kSubPostStep) != 0;
  railing_detail::Faults faults;
  for (int first = 0; first < n;) {
    // The range [first, end): the whole group, one segment, or a run of
    // segments whose joints turn by less than one degree.
    int end = first + 1;
    if (place == 2 || place == 5)
      end = n;
    else if (place == 1 || place == 4)
      while (end < n && Seg::CalcConnectAngle(*group.items[end - 1], *group.items[end]) < kOneDeg) ++end;
    double length = 0.0;
    for (int j = first; j < end; ++j) length += group.items[j]->CalcLength();
    DynamicArray<double>& out = *positions.AddEmptyM(4);
    DynamicArray<double> lengths;
    if (!std::isfinite(length) || !std::isfinite(drift)) {
      faults.Keep(RailingFault_Value);
    } else if (!SubPostLengths(lengths, inside, divide == 1, opt.IntAt(RailingOpt::kSubPostCount), distance, length,
                               drift)) {
      faults.Keep(RailingFault_Count);
    }
    out.ReAllocMem(lengths.count);
    for (int i = 0; i < lengths.count; ++i) {
      // The segment holding s, and s from that segment's start; a length
      // beyond the range stays on its last segment.
      int j = first;
      double rest = lengths.items[i];
      if (rest > 0.0)
        while (j + 1 < end && !(rest < group.items[j]->CalcLength())) rest -= group.items[j++]->CalcLength();
      const Seg& s = *group.items[j];
      const double t = s.CalcLimitT(s.CalcLengthT(rest));
      RailPostPivot p;
      p.SetPost(s, t, up, step);
      pivots.Add(p, lengths.count);
      out.Add(Seg::CalcLength(group, j, t), lengths.count);
    }
    first = end;
  }
  return faults.first;
}

e_RailingFault RailingObj::AllocSubPost(Container<DynamicArray<double>>& positions, const Chain& group,
                                        const RailingOpt& opt, const CSys<double>& cs, double tol) {
  if (opt.IntAt(RailingOpt::kSubPostPlace) >= 6) return RailingFault_None;
  const double low = opt.DistAt(RailingOpt::kLow) + opt.DistAt(RailingOpt::kSubPostLowDrift);
  const double high = opt.DistAt(RailingOpt::kHigh) + opt.DistAt(RailingOpt::kSubPostHighDrift);
  const double offset = opt.DistAt(RailingOpt::kOffset);
  if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(offset)) return RailingFault_Value;
  const V3& k = cs.K;
  DynamicArray<RailPostPivot> pivots;
  railing_detail::Faults faults;
  faults.Keep(CalcSubPost(positions, pivots, opt, k, group));
  const bool foot = opt.IntAt(RailingOpt::kSubPostLShape) != 0 && offset != 0.0;
  faults.Keep(SweepColumns(*this, pivots, k, low, high, foot, false, offset, opt.IntAt(RailingOpt::kSubPost),
                           opt.DistAt(RailingOpt::kSubPostSize), tol));
  return faults.first;
}
