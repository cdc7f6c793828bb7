#include "geometry/offsets/OLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "geometry/surfaces/Element.h"

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Poly = std::vector<V3>;
using Segs = Container<Seg>;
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

// The least distance to the outlines' edges, through a grid of cells of
// size h: a point further than 2 h from every edge reads 2 h.
class OutlineDistance {
 public:
  OutlineDistance(const std::vector<Poly>& ps, double h) : ps_(ps), h_(h) {
    for (std::size_t k = 0; k < ps.size(); ++k)
      for (std::size_t i = 0; i < ps[k].size(); ++i) {
        const V3& a = ps[k][i];
        const V3& b = ps[k][(i + 1) % ps[k].size()];
        for (long x = Cell(std::min(a.x, b.x)); x <= Cell(std::max(a.x, b.x)); ++x)
          for (long y = Cell(std::min(a.y, b.y)); y <= Cell(std::max(a.y, b.y)); ++y)
            cells_[Key(x, y)].push_back({static_cast<int>(k), static_cast<int>(i)});
      }
  }
  double To(const V3& p) const {
    double best = 2 * h_;
    for (long x = Cell(p.x) - 2; x <= Cell(p.x) + 2; ++x)
      for (long y = Cell(p.y) - 2; y <= Cell(p.y) + 2; ++y) {
        const auto it = cells_.find(Key(x, y));
        if (it == cells_.end()) continue;
        for (const auto& [k, i] : it->second) {
          const Poly& q = ps_[k];
          best = std::min(best, SegDist(p, q[i], q[(i + 1) % q.size()]));
        }
      }
    return best;
  }

 private:
  long Cell(double v) const { return static_cast<long>(std::floor(v / h_)); }
  static long long Key(long x, long y) { return (static_cast<long long>(x) << 32) ^ (y & 0xffffffffLL); }
  const std::vector<Poly>& ps_;
  double h_;
  std::unordered_map<long long, std::vector<std::pair<int, int>>> cells_;
};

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

double Size(const std::vector<Poly>& ps);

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
  const double joinTol = 1e-9 * Size(polys);
  const OutlineDistance dist(polys, std::abs(d));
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
    bool joined = true;
    for (std::size_t k = 1; k < ss.size(); ++k) {
      V3 e, f;
      ss[k - 1]->CalcPnt(e, ss[k - 1]->EndT());
      ss[k]->CalcPnt(f, ss[k]->StartT());
      joined = joined && (e - f).Len() < joinTol;
    }
    if ((a - b).Len() < joinTol && joined) {
      ++res.closedChains;
      res.area += ChainArea(ss);
    }
    for (const Seg* s : ss)
      for (int k = 0; k <= 4; ++k) {
        V3 p;
        s->CalcPnt(p, s->StartT() + (s->EndT() - s->StartT()) * k / 4);
        res.least = std::min(res.least, dist.To(p));
      }
  }
  Points<double> pts;
  Container<Element<double>> curves;
  set.ExportCursOut(pts, curves, false, false);
  res.curves = curves.count;
  for (int i = 0; i < curves.count; ++i)
    if (static_cast<const NurbsCurve<double>*>(curves.items[i])->closed) ++res.closedCurves;
  return res;
}


Poly Star(int arms, double r0, double r1, int n) {
  Poly p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    const double arm = kPi / arms;
    const double f = std::fmod(a, 2 * arm) / arm;
    const double along = f <= 1 ? f : 2 - f;
    const double r = r0 + (r1 - r0) * along;
    p.push_back(V3(r * std::cos(a), r * std::sin(a), 0));
  }
  return p;
}

// The polygon of the given corners with about n corners spread along its
// outline (at least the given ones).
Poly Densify(const Poly& c, int n) {
  Poly out;
  double perim = 0;
  for (std::size_t i = 0; i < c.size(); ++i) perim += (c[(i + 1) % c.size()] - c[i]).Len();
  for (std::size_t i = 0; i < c.size(); ++i) {
    const V3 a = c[i], b = c[(i + 1) % c.size()];
    const int k = std::max(1, static_cast<int>(std::lround(n * (b - a).Len() / perim)));
    for (int j = 0; j < k; ++j) out.push_back(a + (b - a) * (static_cast<double>(j) / k));
  }
  return out;
}

// Teeth of width 1 and gaps of width 1.5, 8 high, on a bar 2 high; n
// corners spread along the outline (at least the comb's own).
Poly Comb(int teeth, int n) {
  const double w = 1, g = 1.5, h = 8, bar = 2;
  const double len = teeth * w + (teeth - 1) * g;
  Poly c{V3(0, 0, 0), V3(len, 0, 0)};
  for (int t = teeth - 1; t >= 0; --t) {
    const double x0 = t * (w + g);
    c.push_back(V3(x0 + w, bar, 0));
    c.push_back(V3(x0 + w, bar + h, 0));
    c.push_back(V3(x0, bar + h, 0));
    c.push_back(V3(x0, bar, 0));
  }
  return Densify(c, n);
}

Poly Convex(int n, std::uint64_t seed) {
  Rng r{seed};
  Poly p;
  const double ax = 10, ay = 6 + 3 * r.U();
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    p.push_back(V3(ax * std::cos(a), ay * std::sin(a), 0));
  }
  return p;
}

// Reversed and scaled about the origin: a hole.
Poly Hole(Poly p, double scale) {
  std::reverse(p.begin(), p.end());
  for (V3& v : p) v = v * scale;
  return p;
}

double Size(const std::vector<Poly>& ps) {
  double lo = 1e300, hi = -1e300;
  for (const Poly& p : ps)
    for (const V3& v : p) {
      lo = std::min({lo, v.x, v.y});
      hi = std::max({hi, v.x, v.y});
    }
  return hi - lo;
}

struct Case {
  const char* name;
  std::vector<Poly> outline;
};

// Every loop of both exports is closed, no point of them comes nearer to
// the outline than the distance, and both exports give the same loops.
void CheckOffsets(const std::vector<Case>& cases, const std::vector<double>& fractions) {
  for (const Case& c : cases)
    for (double f : fractions)
      for (int side : {1, -1}) {
        const double size = Size(c.outline);
        const double d = side * f * size;
        SCOPED_TRACE(std::string(c.name) + " d " + std::to_string(d));
        const Result r = OffsetPolys(c.outline, d, 1e-10 * size);
        EXPECT_EQ(r.chains, r.closedChains);
        EXPECT_EQ(r.curves, r.closedCurves);
        EXPECT_EQ(r.curves, r.chains);
        if (r.chains > 0) {
          EXPECT_GE(r.least, std::abs(d) - 1e-9 * size);
        }
        // Outwards there is always an offset, and it encloses more.
        if (d < 0) {
          EXPECT_GE(r.chains, 1);
        }
      }
}

TEST(OLoopsProperty, SeededOutlinesGiveClosedLoopsThatKeepTheDistance) {
  std::vector<Case> cases;
  for (int n : {5, 12, 60}) cases.push_back({"convex", {Convex(n, 11 + n)}});
  cases.push_back({"star", {Star(8, 10, 6, 64)}});
  cases.push_back({"comb", {Comb(8, 60)}});
  cases.push_back({"noisy circle", {NoisyCircle(200, 0.1, 3)}});
  cases.push_back({"with a hole", {NoisyCircle(120, 0.05, 5), Hole(Convex(40, 9), 0.4)}});
  CheckOffsets(cases, {0.003, 0.02, 0.15});
}

// The outlines of the faults' report: 10^3 corners, one offset each side.
TEST(OLoopsProperty, DenseOutlinesOfTheReport) {
  std::vector<Case> cases;
  cases.push_back({"circle +-0.1", {NoisyCircle(1000, 0.1, 7)}});
  cases.push_back({"circle +-0.01", {NoisyCircle(1000, 0.01, 7)}});
  cases.push_back({"star 1000", {Star(8, 10, 6, 1000)}});
  cases.push_back({"comb 1000", {Comb(8, 1000)}});
  CheckOffsets(cases, {0.025});
  // Inwards by 0.5 the noisy circle is one loop of about the area of the
  // circle of radius 9.5.
  const Result r = OffsetPolys({NoisyCircle(1000, 0.1, 7)}, 0.5, 1e-6);
  EXPECT_EQ(r.chains, 1);
  EXPECT_NEAR(r.area, kPi * 9.5 * 9.5, 0.5);
}

// Outlines drawn from seeds: the kind, the corner count (5 to a few
// hundred, spread over the scales), the shape's own parameters and the
// distance (0.3 % to 15 % of the size) all come from the seed; both sides.
TEST(OLoopsProperty, RandomOutlinesFromSeeds) {
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    Rng r{seed * 0x9E3779B97F4A7C15ULL};
    r.U();
    const int kind = static_cast<int>(r.U() * 5);
    const int n = 5 + static_cast<int>(std::exp(r.U() * std::log(400.0)));
    std::vector<Poly> outline;
    std::string name;
    switch (kind) {
      case 0:
        outline = {Convex(n, seed)};
        name = "convex";
        break;
      case 1: {
        const int arms = 3 + static_cast<int>(r.U() * 9);
        const double inner = 2 + 7 * r.U();
        outline = {Star(arms, 10, inner, std::max(n, 2 * arms))};
        name = "star";
        break;
      }
      case 2:
        outline = {Comb(2 + static_cast<int>(r.U() * 8), std::max(n, 40))};
        name = "comb";
        break;
      case 3:
        outline = {NoisyCircle(n, 0.5 * r.U(), seed)};
        name = "noisy circle";
        break;
      default:
        outline = {NoisyCircle(std::max(n, 12), 0.3 * r.U(), seed), Hole(Convex(std::max(n / 3, 5), seed + 1), 0.3 + 0.2 * r.U())};
        name = "with a hole";
        break;
    }
    // Log-uniform between 0.3 % and 15 % of the size.
    const double f = 0.003 * std::exp(r.U() * std::log(50.0));
    SCOPED_TRACE("seed " + std::to_string(seed) + " " + name + " n " + std::to_string(n));
    CheckOffsets({{name.c_str(), outline}}, {f});
  }
}

// The remaining outlines of the faults' report: the 182-corner star inwards
// by 0.03 of its size (the exported curves came back empty there), and the
// noisy circle of 3000 corners inwards by 0.5 (no curve and no closed chain
// at all): one closed loop each, in both exports.
TEST(OLoopsProperty, ReportedEmptyOffsetsGiveOneLoop) {
  struct Row {
    const char* name;
    Poly outline;
    double d;
  };
  const std::vector<Row> rows{{"star 182", Star(8, 10, 6, 182), 0.03 * 20},
                              {"circle 3000", NoisyCircle(3000, 0.1, 7), 0.5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Result r = OffsetPolys({row.outline}, row.d, 1e-10 * Size({row.outline}));
    EXPECT_EQ(r.chains, 1);
    EXPECT_EQ(r.closedChains, 1);
    EXPECT_EQ(r.curves, 1);
    EXPECT_EQ(r.closedCurves, 1);
    EXPECT_GE(r.least, row.d - 1e-9 * Size({row.outline}));
    EXPECT_GT(r.area, 0);
  }
  // Whichever corner the loop starts at (so whichever piece the export
  // meets first), the star's offset is the same one closed loop.
  const Poly star = Star(8, 10, 6, 182);
  const double area = OffsetPolys({star}, 0.6, 2e-9).area;
  for (int start : {1, 37, 91, 150, 181}) {
    SCOPED_TRACE(start);
    Poly p = star;
    std::rotate(p.begin(), p.begin() + start, p.end());
    const Result r = OffsetPolys({p}, 0.6, 2e-9);
    EXPECT_EQ(r.chains, 1);
    EXPECT_EQ(r.closedCurves, 1);
    EXPECT_EQ(r.curves, 1);
    EXPECT_NEAR(r.area, area, 1e-9 * area);
  }
}

// Inwards by tens to hundreds of times the corner spacing, the offset
// lines of a noisy circle are stretched far past their bases to meet their
// neighbours', and most of each lies within other corners' reach: those
// lines are cut back before their crossings are searched. The outline
// must still come out whole, whichever corner the loop starts at and
// whichever way it runs: one closed loop that keeps the distance, of one
// area when the outline starts elsewhere or is mirrored.
TEST(OLoopsProperty, StretchedOffsetsOfDenseNoisyCirclesGiveOneLoop) {
  struct Row {
    int n;
    double noise, d;
  };
  for (const Row& row : {Row{3000, 0.1, 0.5}, Row{10000, 0.1, 0.5}, Row{4000, 0.5, 1.5}}) {
    SCOPED_TRACE(std::to_string(row.n) + " corners, noise " + std::to_string(row.noise));
    const Poly p = NoisyCircle(row.n, row.noise, 11);
    const double size = Size({p});
    const Result r = OffsetPolys({p}, row.d, 1e-10 * size);
    EXPECT_EQ(r.chains, 1);
    EXPECT_EQ(r.closedChains, 1);
    EXPECT_EQ(r.curves, 1);
    EXPECT_EQ(r.closedCurves, 1);
    EXPECT_GE(r.least, row.d - 1e-9 * size);
    // Within the offset of the circle through the outmost corners; the
    // mitres at the dents take a few percent off.
    const double outer = 10 + row.noise * 2 * kPi * 10 / row.n - row.d;
    EXPECT_LT(r.area, kPi * outer * outer);
    EXPECT_GT(r.area, 0.8 * kPi * outer * outer);
    Poly rotated = p;
    std::rotate(rotated.begin(), rotated.begin() + row.n / 3, rotated.end());
    Poly mirrored;
    for (auto it = p.rbegin(); it != p.rend(); ++it) mirrored.push_back(V3(-it->x, it->y, 0));
    for (const Poly& q : {rotated, mirrored}) {
      const Result s = OffsetPolys({q}, row.d, 1e-10 * size);
      EXPECT_EQ(s.closedChains, 1);
      EXPECT_NEAR(s.area, r.area, 1e-9 * r.area);
    }
  }
}

// An outline that crosses itself (a dense noisy limacon, whose inner loop
// is wound twice) offset into its loops: the shortcut for a set of one
// ring must give what the general path gives, which a second ring far
// away (a small square that vanishes) forces.
TEST(OLoopsProperty, SelfCrossingOutlineOffsetsAsWithASecondRing) {
  Rng r{5};
  const int n = 3000;
  Poly p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    const double rad = 5 * (1 + 2 * std::cos(a)) + (r.U() - 0.5) * 0.004;
    p.push_back(V3(rad * std::cos(a), rad * std::sin(a), 0));
  }
  const Poly square = {V3(1000, 1000, 0), V3(1000.01, 1000, 0), V3(1000.01, 1000.01, 0), V3(1000, 1000.01, 0)};
  const double size = Size({p});
  for (const double d : {0.3, 1.0}) {
    SCOPED_TRACE(d);
    const Result one = OffsetPolys({p}, d, 1e-10 * size);
    const Result two = OffsetPolys({p, square}, d, 1e-10 * size);
    EXPECT_EQ(one.closedChains, two.closedChains);
    EXPECT_EQ(one.closedCurves, two.closedCurves);
    EXPECT_NEAR(one.area, two.area, 1e-9 * std::abs(two.area) + 1e-12);
  }
}

// A bar 10 by 1 of collinear corners: inwards by less than half its width
// the offset is the bar shrunk by d on every side (the collinear pieces
// become one line each way); by more, nothing is left, and nothing open
// comes out of either export.
TEST(OLoopsProperty, BarOfCollinearCornersShrinksOrVanishes) {
  struct Row {
    double d;
    int chains;
    double area;
  };
  // Small bars take the short way for rings whose offsets all keep clear of
  // the other bases; once the far side comes within the distance (0.6
  // across a bar 1 thick) the trimming must still happen.
  for (const int corners : {24, 100, 250, 400}) {
    const Poly bar = Densify({V3(0, 0, 0), V3(10, 0, 0), V3(10, 1, 0), V3(0, 1, 0)}, corners);
    for (const Row& row :
         {Row{0.1, 1, 9.8 * 0.8}, Row{0.4, 1, 9.2 * 0.2}, Row{0.49, 1, 9.02 * 0.02}, Row{0.6, 0, 0}, Row{3, 0, 0}}) {
      SCOPED_TRACE(testing::Message() << corners << " corners, d " << row.d);
      const Result r = OffsetPolys({bar}, row.d, 1e-9);
      EXPECT_EQ(r.chains, row.chains);
      EXPECT_EQ(r.closedChains, row.chains);
      EXPECT_EQ(r.curves, row.chains);
      EXPECT_NEAR(r.area, row.area, 1e-9);
      if (r.chains > 0) {
        EXPECT_GE(r.least, row.d - 1e-9);
      }
    }
  }
}

// Up to 10^4 corners: minutes under the sanitizers, so run on request
// (--gtest_also_run_disabled_tests).
TEST(OLoopsProperty, DISABLED_LargeOutlines) {
  std::vector<Case> cases;
  for (int n : {3000, 10000}) {
    cases.push_back({"circle +-0.1", {NoisyCircle(n, 0.1, 7)}});
    cases.push_back({"star", {Star(8, 10, 6, n)}});
    cases.push_back({"comb", {Comb(8, n)}});
  }
  CheckOffsets(cases, {0.003, 0.025, 0.15});
}

Segs LineChain(const Poly& pts) {
  Segs s;
  for (std::size_t i = 0; i < pts.size(); ++i)
    s.items = MoveItemToCont(s.items, s.count, s.capacity,
                             static_cast<Seg*>(new NurbsSegment<double>(pts[i], pts[(i + 1) % pts.size()])), 64);
  return s;
}

// The legacy chain offset on a jagged circle (corners moved by up to a tenth
// of the radius) answers an error, or a closed outline that keeps the
// distance; never a wrong outline.
TEST(OffsetLegacyFinalCheck, JaggedCircleGivesTheOffsetOrAnError) {
  for (double noise : {0.0, 0.01, 0.1}) {
    SCOPED_TRACE(noise);
    Rng r{17};
    Poly p;
    for (int i = 0; i < 1000; ++i) {
      const double a = 2 * kPi * i / 1000;
      const double rad = 10 * (1 + (r.U() - 0.5) * 2 * noise);
      p.push_back(V3(rad * std::cos(a), rad * std::sin(a), 0));
    }
    const Segs segs = LineChain(p);
    NOffsetParam<double> prm;
    prm.offset = 0.5;
    prm.side = CwAcw_Acw;
    Segs out;
    const bool ok = OffsetSegLegacy<double>::OffsetLegacy(true, out, segs, prm, true, nullptr, 1e-6);
    if (noise == 0.0) {
      EXPECT_TRUE(ok);
    }
    if (!ok) {
      EXPECT_EQ(out.count, 0);
      continue;
    }
    ASSERT_GT(out.count, 0);
    V3 a, b;
    out.items[0]->CalcPnt(a, out.items[0]->StartT());
    out.items[out.count - 1]->CalcPnt(b, out.items[out.count - 1]->EndT());
    EXPECT_LT((a - b).Len(), 1e-6);
    const std::vector<Poly> outline{p};
    const OutlineDistance dist(outline, 0.5);
    double least = 1e300;
    std::vector<const Seg*> ss;
    for (int i = 0; i < out.count; ++i) {
      ss.push_back(out.items[i]);
      V3 m;
      out.items[i]->CalcPnt(m, (out.items[i]->StartT() + out.items[i]->EndT()) / 2);
      least = std::min(least, dist.To(m));
    }
    EXPECT_GE(least, 0.5 - 1e-6);
    EXPECT_GT(ChainArea(ss), 1.0);
  }
}

}  // namespace


// A circle of 1,000 corners whose radius wobbles by up to a tenth of their
// spacing, offset inwards by 0.5 (eight times the spacing): every corner's
// neighbours' offsets overlap, and the trimming leaves bridges whose own
// pieces were cut away beside other pieces at a slant. Folding such a
// bridge into its new neighbour cut the corner short, the final check then
// dropped those pieces and the call answered an error. The outline must be
// the loop offset's: the same area, and no point nearer than the distance
// (less what the straight step across joints within 0.001 of parallel
// takes, d (1 - cos 0.001)).
TEST(OffsetLegacyFinalCheck, NoisyCircleGivesTheLoopOffsetsOutline) {
  struct Case {
    std::uint64_t seed;
    bool mustSucceed;
  } cases[] = {{0x9E3779B97F4A7C15ULL, true}, {3, false}, {11, false}, {29, false}};
  const double d = 0.5;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.seed);
    const Poly p = NoisyCircle(1000, 0.1, k.seed);
    const Segs segs = LineChain(p);
    NOffsetParam<double> prm;
    prm.offset = d;
    prm.side = CwAcw_Acw;
    Segs out;
    const bool ok = OffsetSegLegacy<double>::OffsetLegacy(true, out, segs, prm, true, nullptr, 1e-6);
    if (k.mustSucceed) {
      ASSERT_TRUE(ok);
    }
    if (!ok) continue;
    const Result loops = OffsetPolys({p}, d, 2e-9);
    ASSERT_EQ(loops.closedChains, 1);
    const std::vector<Poly> outline{p};
    const OutlineDistance dist(outline, d);
    double least = 1e300;
    std::vector<const Seg*> ss;
    for (int i = 0; i < out.count; ++i) {
      ss.push_back(out.items[i]);
      for (int j = 0; j <= 8; ++j) {
        V3 m;
        out.items[i]->CalcPnt(m, out.items[i]->StartT() + (out.items[i]->EndT() - out.items[i]->StartT()) * j / 8);
        least = std::min(least, dist.To(m));
      }
    }
    EXPECT_GE(least, d - d * (1 - std::cos(0.001)) - 1e-9);
    EXPECT_NEAR(ChainArea(ss), loops.area, 1e-6 * loops.area);
  }
}
