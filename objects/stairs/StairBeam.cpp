// The beams under a plate stair: lines under the treads, evenly spread
// across the stair, each run of flights between landings its own set, as
// poly-line curves or vertical plates standing on the layout plane.

#include <cmath>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "objects/stairs/Stair.h"
#include "options/sets/objects/stairs/StepsOpt.h"

namespace {

using Seg = BaseSegment<double>;
using V3 = Vec3<double>;
using Pts = VectorArray<V3, double>;

// The point s along line (arc length from its start), carried on along the
// end tangents before its start and past its end.
V3 AlongLine(const Seg& line, double s, double L) {
  V3 p;
  BRay<double> ray;
  if (s < 0) {
    line.CalcTan(ray, line.StartT());
    return ray.origin + ray.dir * s;
  }
  if (s > L) {
    line.CalcTan(ray, line.EndT());
    return ray.origin + ray.dir * (s - L);
  }
  line.CalcPnt(p, line.CalcLengthT(s));
  return p;
}

}  // namespace

void Stair::BuildBeam(double tol) {
  const StepsOpt* def = Steps();
  const CSys<double>* frame = cs.Obj();
  if (!def || !frame || !def->IsBeam()) return;
  const int count = def->IntOf(StepsOpt::kBeamCount);
  // The panels and stored trees hold any integer; each beam keeps a point
  // list per record, so the count is bounded before anything is made.
  if (count < 1 || count > kMaxBeams) return;
  const double o = def->DblOf(StepsOpt::kBeamOffset);
  const double h = std::fabs(def->DblOf(StepsOpt::kStepHeight));
  const double T = def->DblOf(StepsOpt::kThickness);
  if (!std::isfinite(o) || !std::isfinite(h) || !std::isfinite(T)) return;
  const V3 K = frame->K;
  const bool curves = def->IntOf(StepsOpt::kBeam) == 1;
  std::vector<Pts> beams(static_cast<std::size_t>(count));

  for (int i = 0; i < steps.count; ++i) {
    Step* st = steps.items[i];
    if (!st) continue;
    const V3 lift = K * (h * (i + 1) - T);
    if (!st->platform) {
      Seg* line = st->backExt ? st->backExt.get() : st->back.get();
      if (line) {
        if (!line->IsLength()) line->AllocLength(tol);
        const double L = line->CalcLength();
        const double W = o != 0 ? L + 2 * o : L;
        for (int k = 0; k < count; ++k) {
          const double u = count == 1 ? W / 2 : k * W / (count - 1);
          beams[k].Add(AlongLine(*line, u - o, L) + lift, steps.count);
        }
      }
    } else {
      const Seg* end = st->left.count > 0 && st->left.items[st->left.count - 1] ? st->left.items[st->left.count - 1]
                       : st->right.count > 0                                    ? st->right.items[st->right.count - 1]
                                                                                : nullptr;
      if (end) {
        V3 p;
        end->CalcCp(p, end->Count() - 1);
        for (Pts& b : beams) b.Add(p + lift, steps.count);
      }
    }
    if (st->platform || i == steps.count - 1) {
      for (Pts& b : beams) {
        if (b.count >= 2) AddBeam(b, st->platform, curves, steps.count * count, tol);
        b.count = 0;
      }
    }
  }
}

void Stair::AddBeam(const VectorArray<Vec3<double>, double>& pts, bool endsOnPlatform, bool curve, int growth,
                    double tol) {
  const StepsOpt* def = Steps();
  const CSys<double>& frame = *cs.Obj();
  const V3 K = frame.K;
  const double h = std::fabs(def->DblOf(StepsOpt::kStepHeight));
  const double T = def->DblOf(StepsOpt::kThickness);
  const V3* p = pts.items;
  const int n = pts.count;

  // The direction the beam starts in: the first leg, turned by the bend at
  // the second point.
  V3 D = (p[1] - p[0]).Unit();
  if (n >= 3) {
    const double beta = (p[1] - p[2]).Unit().Angle((p[0] - p[1]).Unit());
    Pts three;
    for (int k = 0; k < 3; ++k) three.Add(p[k], 3);
    if (beta > 0) frame.RotateVectorACW(D, frame.CalcAcwWorld(three) == 1 ? -beta : beta);
  }
  Pts line;
  const double c = D.Dot(K) / (K.Len() > 0 ? K.Len() : 1.0);
  const bool rises = T < h && c > 0;
  if (rises) line.Add(p[0] - D * (h / c), n + 2);
  for (int k = 0; k < n; ++k) line.Add(p[k], n + 2);
  if (rises && endsOnPlatform) line.Add(p[n - 1] + D * (h / c), n + 2);

  if (curve) {
    curs.AddPolyLine(line, false, -1, growth);
    return;
  }
  Polys* out = polys.Obj();
  if (!out) return;
  // A plate under the beam line: each consecutive pair of points and their
  // feet on the layout plane; a corner standing on the plane collapses
  // into its foot, a quad standing on it at both ends is left out.
  const V3 o = frame.origin;
  const double kk = K.Dot(K);
  int prevFoot = -1, prevTop = -1;
  for (int k = 0; k < line.count; ++k) {
    const V3 q = line.items[k];
    const double up = kk > 0 ? (q - o).Dot(K) / std::sqrt(kk) : 0.0;
    const V3 foot = kk > 0 ? q - K * ((q - o).Dot(K) / kk) : q;
    const int fi = out->pnts.AddNewPoint(foot, line.count * 2);
    const int ti = std::fabs(up) > tol ? out->pnts.AddNewPoint(q, line.count * 2) : fi;
    if (k > 0) {
      const bool aDown = prevTop == prevFoot, bDown = ti == fi;
      if (!(aDown && bDown)) {
        int loop[4] = {prevFoot, fi, ti, prevTop};
        int m = 0;
        int ring[4];
        for (int j = 0; j < 4; ++j)
          if (m == 0 || ring[m - 1] != loop[j]) ring[m++] = loop[j];
        if (m > 1 && ring[m - 1] == ring[0]) --m;
        if (m >= 3) {
          auto* f = new FSurf<double>(out->pnts);
          NurbsCurve<double>* cur = f->AddEmptyCurM(1);
          for (int j = 0; j < m; ++j) cur->MoveSegBB(new LineSegment<double>(out->pnts, ring[j], ring[(j + 1) % m]), m);
          cur->RefreshClosed();
          V3 facing;
          facing.Cross(line.items[k] - line.items[k - 1], K);
          f->AlignSurf(facing.Unit());
          out->surfs.items = MoveItemToCont(out->surfs.items, out->surfs.count, out->surfs.capacity,
                                            static_cast<Surf<double>*>(f), line.count);
        }
      }
    }
    prevFoot = fi;
    prevTop = ti;
  }
}
