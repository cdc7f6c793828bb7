#include "geometry/offsets/OLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/Element.h"

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Poly = std::vector<V3>;
constexpr double kPi = 3.141592653589793;

struct Rng {
  std::uint64_t s;
  double U() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

Poly NoisyCircle(int n, double noise, std::uint64_t seed) {
  Rng r{seed};
  Poly p;
  const double spacing = 2 * kPi * 10 / n;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    const double rad = 10 + (r.U() - 0.5) * 2 * noise * spacing;
    p.push_back(V3(rad * std::cos(a), rad * std::sin(a), 0));
  }
  return p;
}

struct Result {
  int chains = 0, closedChains = 0;
  double least = 1e300;
  double area = 0;
  int curves = 0, closedCurves = 0;
  double curveArea = 0;
};

double SegDist(const V3& p, const V3& a, const V3& b) {
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double l2 = ex * ex + ey * ey;
  double t = l2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

double PolyDist(const V3& p, const std::vector<Poly>& ps) {
  double best = 1e300;
  for (const Poly& q : ps)
    for (std::size_t i = 0; i < q.size(); ++i) best = std::min(best, SegDist(p, q[i], q[(i + 1) % q.size()]));
  return best;
}

// Area of a segment chain by sampling.
double ChainArea(const std::vector<const Seg*>& segs) {
  double a = 0;
  for (const Seg* s : segs) {
    const int k = s->Count() == 2 ? 1 : 16;
    V3 p0;
    s->CalcPnt(p0, s->StartT());
    for (int j = 1; j <= k; ++j) {
      V3 p1;
      s->CalcPnt(p1, s->StartT() + (s->EndT() - s->StartT()) * j / k);
      a += (p0.x * p1.y - p1.x * p0.y) * 0.5;
      p0 = p1;
    }
  }
  return a;
}

Result OffsetPolys(const std::vector<Poly>& polys, double d, double tol, const std::vector<double>* per = nullptr) {
  OLoops<double> set;
  for (const Poly& P : polys) {
    OffsetLoop<double>* loop = set.loops.AddEmptyM(1);
    loop->closed = true;
    set.data.segs.ReAllocMem(set.data.segs.count + 2 * static_cast<int>(P.size()));
    set.data.isos.ReAllocMem(set.data.isos.count + 2 * static_cast<int>(P.size()));
    int prev = -1;
    for (std::size_t k = 0; k < P.size(); ++k) {
      const int r = prev < 0 ? OSeg<double>::AddFastEmpty(set.data.osegs)
                             : OSeg<double>::AddRightFastEmpty(set.data.osegs, prev);
      if (prev < 0) loop->first = r;
      OSeg<double>& rec = set.data.osegs[r];
      rec.AllocBaseSeg(set.data.segs, new NurbsSegment<double>(P[k], P[(k + 1) % P.size()]), e_Fwd, loop->cs);
      rec.AllocOIsoVal(set.data.isos, set.data.segs, per ? (*per)[k] : d);
      rec.AllocOffset(set.data.segs, set.data.isos, false, tol);
      prev = r;
    }
    set.data.osegs[prev].next = loop->first;
    set.data.osegs[loop->first].prev = prev;
  }
  NewPntCnt cnt;
  set.DivideInvOSeg(false, tol);
  set.ConnectOSeg(cnt, OSegExtend_StretchLine, tol);
  Result res;
  DynamicArray<IhSegIntr> chains;
  Container<Seg> out;
  for (int j = 0; j < set.loops.count; ++j) set.loops[j].ExportSegOutFast(chains, out, set.data, j);
  res.chains = chains.count;
  for (int c = 0; c < chains.count; ++c) {
    std::vector<const Seg*> ss;
    for (int k = 0; k < chains[c].count; ++k) ss.push_back(out.items[chains[c].first + k]);
    V3 a, b;
    ss.front()->CalcPnt(a, ss.front()->StartT());
    ss.back()->CalcPnt(b, ss.back()->EndT());
    if (getenv("DIAG")) std::printf(" chain %d n %zu (%g %g) -> (%g %g)\n", c, ss.size(), a.x, a.y, b.x, b.y);
    if ((a - b).Len() < 1e-9) {
      ++res.closedChains;
      res.area += ChainArea(ss);
      if (getenv("DIAG")) std::printf("  chain %d segs %zu area %.9f\n", c, ss.size(), ChainArea(ss));
      if (getenv("DIAG") && ss.size() < 5)
        for (const Seg* s : ss) {
          V3 p0, p1;
          s->CalcPnt(p0, s->StartT());
          s->CalcPnt(p1, s->EndT());
          std::printf("    id %d (%.9f %.9f)[%d,%d] -> (%.9f %.9f)[%d,%d]\n", s->id, p0.x, p0.y, s->PC(0).pnt, s->PC(0).state, p1.x, p1.y, s->PC(s->Count()-1).pnt, s->PC(s->Count()-1).state);
        }
    }
    for (const Seg* s : ss)
      for (int k = 0; k <= 4; ++k) {
        V3 p;
        s->CalcPnt(p, s->StartT() + (s->EndT() - s->StartT()) * k / 4);
        res.least = std::min(res.least, PolyDist(p, polys));
      }
  }
  Points<double> pts;
  Container<Element<double>> curves;
  set.ExportCursOut(pts, curves, false, false);
  res.curves = curves.count;
  return res;
}

TEST(OLoopsDiag, NoisyCircle) {
  for (double noise : {0.1, 0.01}) {
    const Result r = OffsetPolys({NoisyCircle(1000, noise, 7)}, 0.5, 1e-6);
    std::printf("noise %g: chains %d closed %d least %.6f area %.6f curves %d\n", noise, r.chains, r.closedChains,
                r.least, r.area, r.curves);
  }
}

}  // namespace

namespace {
TEST(OLoopsDiag, Triangle) {
  const std::vector<double> per = {0.2, 0, 0};
  const Result r = OffsetPolys({{V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}}, 0.2, 1e-6, &per);
  std::printf("tri: chains %d closed %d least %.6f area %.6f curves %d\n", r.chains, r.closedChains, r.least, r.area, r.curves);
}
}  // namespace
