// The flat polygon offset: moved sides keep their distance, the inner
// surface and the bands cover the source polygon without gaps, and they
// meet the neighbours on the points of the shared edges' splits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "geometry/curves/CGroups.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/Remap.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "tools/legacy/OFlat.h"
#include "tools/legacy/OPol.h"
#include "tools/legacy/SMesh.h"
#include "tools/legacy/SMesh_testutil.h"

namespace {

using namespace smesh_test;
constexpr double kTol = 1e-6;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const FSurf<double>& Flat(const Polys& out, int i) { return *static_cast<const FSurf<double>*>(out.surfs.items[i]); }

std::vector<const BaseSegment<double>*> Segs(const NurbsCurve<double>& c) {
  return std::vector<const BaseSegment<double>*>(c.segs.items, c.segs.items + c.segs.count);
}

// The signed area of a loop of lines in the XY plane.
double LoopArea(const NurbsCurve<double>& loop) {
  double a = 0;
  for (int s = 0; s < loop.segs.count; ++s) {
    V3 p, q;
    const BaseSegment<double>& g = *loop.segs.items[s];
    g.CalcPnt(p, g.StartT());
    g.CalcPnt(q, g.EndT());
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// A flat surface's area: its outline's less its holes'.
double Area(const FSurf<double>& f) {
  double a = 0;
  for (int i = 0; i < f.loops.count; ++i) a += (i == 0 ? 1 : -1) * std::abs(LoopArea(*f.loops.items[i]));
  return a;
}

double TotalArea(const Polys& out) {
  double a = 0;
  for (int i = 0; i < out.surfs.count; ++i) a += Area(Flat(out, i));
  return a;
}

// Every loop is closed and each of its segments starts on the point the
// one before ends on.
void ExpectClosedLoops(const Polys& out) {
  for (int i = 0; i < out.surfs.count; ++i) {
    const FSurf<double>& f = Flat(out, i);
    EXPECT_TRUE(f.IsValid()) << "surface " << i;
    for (int l = 0; l < f.loops.count; ++l) {
      const NurbsCurve<double>& c = *f.loops.items[l];
      EXPECT_TRUE(c.closed);
      const int n = c.segs.count;
      for (int s = 0; s < n; ++s) {
        const BaseSegment<double>& a = *c.segs.items[s];
        const BaseSegment<double>& b = *c.segs.items[(s + 1) % n];
        EXPECT_GE(a.Pnt(a.Count() - 1), 0);
        EXPECT_EQ(a.Pnt(a.Count() - 1), b.Pnt(0)) << "surface " << i << " loop " << l << " joint " << s;
      }
    }
  }
}

// The output's open edges (point pairs that no other loop runs the other
// way): for a seamless division they lie on the outline of the source.
std::vector<std::pair<int, int>> OpenEdges(const Polys& out) {
  std::multiset<std::pair<int, int>> all;
  for (int i = 0; i < out.surfs.count; ++i) {
    const FSurf<double>& f = Flat(out, i);
    for (int l = 0; l < f.loops.count; ++l)
      for (const BaseSegment<double>* s : Segs(*f.loops.items[l])) all.insert({s->Pnt(0), s->Pnt(s->Count() - 1)});
  }
  std::vector<std::pair<int, int>> open;
  for (const auto& e : all)
    if (!all.count({e.second, e.first})) open.push_back(e);
  return open;
}

double OpenLength(const Polys& out) {
  double len = 0;
  for (const auto& [p, q] : OpenEdges(out)) len += (out.pnts.pnt.items[p].pos - out.pnts.pnt.items[q].pos).Len();
  return len;
}

// The distance from point p to the line through a and b.
double LineDist(const V3& p, const V3& a, const V3& b) {
  V3 d = b - a;
  V3 x;
  x.Cross(d, p - a);
  return x.Len() / d.Len();
}

// The mesh of the handles over a model, offset into out.
struct Offsetting {
  SMesh mesh;
  mesh_test::FakeElements e;
  Polys out{e};
  Offsetting(Model& md, Container<HndParam>& hs, OffsetMode mode = OffsetMode_Both,
             OPol* (*create)(SPol&, int, double) = &OPol::Create)
      : mesh(nullptr, md.m) {
    Build(mesh, hs);
    mesh.Offset(out, mode, 0, kTol, create);
  }
};

// Two unit squares side by side, the shared edge at x = 1, and what the
// offset of one picked side of the first makes.
struct Pair {
  Model md;
  int p[3][2];
  int a, b;
  SMesh mesh{nullptr, md.m};
  mesh_test::FakeElements e;
  Polys out{e};
  Pair() {
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 2; ++y) p[x][y] = md.P(x, y);
    a = md.Flat({p[0][0], p[1][0], p[1][1], p[0][1]});
    b = md.Flat({p[1][0], p[2][0], p[2][1], p[1][1]});
  }
  void Run(std::vector<std::pair<int, double>> edges, OffsetMode mode = OffsetMode_Both) {
    Container<HndParam> hs;
    for (const auto& [edg, d] : edges) AddEdgeHandle(hs, a, 0, edg, d);
    Build(mesh, hs);
    mesh.Offset(out, mode, 0, kTol);
  }
  // The output surfaces standing in for model surface s.
  std::vector<const FSurf<double>*> Of(int s) const {
    std::vector<const FSurf<double>*> r;
    for (int i = 0; i < out.surfs.count; ++i)
      if (out.surfs.items[i]->elemI == md.m.surfs.items[s]->elemI) r.push_back(&Flat(out, i));
    return r;
  }
};

// ------------------------------------------------------------ the offset

TEST(OFlat, NoSideMovedRebuildsThePolygonFromTheChunks) {
  struct Case {
    const char* name;
    double d;
    OffsetMode mode;
  } cases[] = {{"distance 0", 0, OffsetMode_Both},
               {"not a number", kNaN, OffsetMode_Both},
               {"single mode, the other sign", -0.2, OffsetMode_Signed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair s;
    s.md.m.surfs.items[s.a]->elemI = 10;
    s.md.m.surfs.items[s.b]->elemI = 11;
    s.Run({{0, c.d}}, c.mode);
    ASSERT_EQ(s.out.surfs.count, 2);
    for (int i = 0; i < 2; ++i) {
      const FSurf<double>& f = Flat(s.out, i);
      ASSERT_EQ(f.loops.count, 1);
      EXPECT_EQ(f.loops.items[0]->segs.count, 4);
      EXPECT_NEAR(Area(f), 1, 1e-12);
    }
    ExpectClosedLoops(s.out);
    // The two squares share their edge's two points, and only those.
    EXPECT_EQ(s.out.pnts.pnt.count, 6);
    EXPECT_NEAR(OpenLength(s.out), 6, 1e-12);
    DynamicArray<int> replaced;
    s.mesh.ExportReplacedSurfI(replaced);
    EXPECT_EQ(replaced.count, 2);
  }
}

TEST(OFlat, OneMovedSideGivesTheShrunkenSquareAndABandThatMeetsTheNeighbour) {
  struct Case {
    const char* name;
    int edge;
    double d;
    size_t bParts;  // the shared side moves into both squares
  } cases[] = {{"bottom", 0, 0.2, 1}, {"bottom, a negative distance", 0, -0.2, 1}, {"the shared side", 1, 0.3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair s;
    s.md.m.surfs.items[s.a]->elemI = 10;
    s.md.m.surfs.items[s.b]->elemI = 11;
    s.Run({{c.edge, c.d}});
    const double d = std::abs(c.d);
    const std::vector<const FSurf<double>*> onA = s.Of(s.a), onB = s.Of(s.b);
    ASSERT_EQ(onA.size(), 2u);
    ASSERT_EQ(onB.size(), c.bParts);
    // The inner square first, then the band.
    EXPECT_NEAR(Area(*onA[0]), 1 - d, 1e-12);
    EXPECT_NEAR(Area(*onA[1]), d, 1e-12);
    EXPECT_NEAR(Area(*onB[0]) + (c.bParts > 1 ? Area(*onB[1]) : 0), 1, 1e-12);
    ExpectClosedLoops(s.out);
    // Seamless: the only open edges run round the two squares' outline.
    EXPECT_NEAR(OpenLength(s.out), 6, 1e-12);
    for (const auto& [p, q] : OpenEdges(s.out)) {
      const V3 &P = s.out.pnts.pnt.items[p].pos, &Q = s.out.pnts.pnt.items[q].pos;
      const bool onOutline = (P.y == Q.y && (P.y == 0 || P.y == 1)) || (P.x == Q.x && (P.x == 0 || P.x == 2));
      EXPECT_TRUE(onOutline) << P.x << "," << P.y << " - " << Q.x << "," << Q.y;
    }
    // The moved side keeps its distance from the side it came from.
    const V3 from = s.md.At(s.p[c.edge][0]), to = s.md.At(s.p[1][1]);
    const V3 sa = c.edge == 0 ? s.md.At(s.p[0][0]) : from;
    const V3 sb = c.edge == 0 ? s.md.At(s.p[1][0]) : to;
    int moved = 0;
    for (int l = 0; l < onA[0]->loops.count; ++l)
      for (const BaseSegment<double>* g : Segs(*onA[0]->loops.items[l])) {
        V3 m;
        g->CalcPnt(m, g->MidT());
        if (std::abs(LineDist(m, sa, sb) - d) < 1e-12) ++moved;
      }
    EXPECT_EQ(moved, 1);
    if (c.edge == 0) {
      // The band ends on the splits of the two neighbouring sides; the
      // right-hand one is the point the neighbour square now goes through.
      const FSurf<double>& band = *onA[1];
      std::set<int> bandPts, bPts;
      for (const BaseSegment<double>* g : Segs(*band.loops.items[0])) bandPts.insert(g->Pnt(0));
      for (const BaseSegment<double>* g : Segs(*onB[0]->loops.items[0])) bPts.insert(g->Pnt(0));
      int split = -1;
      for (int q : bPts)
        if ((s.out.pnts.pnt.items[q].pos - V3(1, d, 0)).Len() < 1e-12) split = q;
      ASSERT_GE(split, 0);
      EXPECT_TRUE(bandPts.count(split));
      EXPECT_EQ(onB[0]->loops.items[0]->segs.count, 5);
    }
  }
}

TEST(OFlat, AMovedHoleGivesABandOutlinedByTheMovedHole) {
  Model md;
  const int o = md.Flat({md.P(0, 0), md.P(3, 0), md.P(3, 3), md.P(0, 3)},
                        {{md.P(1, 1), md.P(1, 2), md.P(2, 2), md.P(2, 1)}});
  Container<HndParam> hs;
  for (int e = 0; e < 4; ++e) AddEdgeHandle(hs, o, 1, e, 0.25);
  Offsetting run(md, hs);
  const Polys& out = run.out;
  ASSERT_EQ(out.surfs.count, 2);
  ExpectClosedLoops(out);
  // The inner surface: the outline with the grown hole.
  const FSurf<double>& in = Flat(out, 0);
  ASSERT_EQ(in.loops.count, 2);
  EXPECT_NEAR(Area(in), 9 - 1.5 * 1.5, 1e-12);
  // The band: the moved hole outline round the old hole.
  const FSurf<double>& band = Flat(out, 1);
  ASSERT_EQ(band.loops.count, 2);
  EXPECT_NEAR(Area(band), 1.5 * 1.5 - 1, 1e-12);
  for (const BaseSegment<double>* g : Segs(*band.loops.items[0])) {
    V3 p;
    g->CalcPnt(p, g->StartT());
    EXPECT_TRUE(std::abs(p.x - 0.75) < 1e-12 || std::abs(p.x - 2.25) < 1e-12) << p.x;
    EXPECT_TRUE(std::abs(p.y - 0.75) < 1e-12 || std::abs(p.y - 2.25) < 1e-12) << p.y;
  }
  // The moved outline is one set of points for both surfaces.
  EXPECT_NEAR(OpenLength(out), 12 + 4, 1e-12);
}

TEST(OFlat, AZeroLengthSideIsPassedOver) {
  // The square's second corner is given twice: its side of no length has
  // no edge and no offset.
  Model md;
  const int q = md.P(1, 0);
  const int f = md.Flat({md.P(0, 0), q, q, md.P(1, 1), md.P(0, 1)});
  Container<HndParam> hs;
  AddEdgeHandle(hs, f, 0, 0, 0.25);
  Offsetting run(md, hs);
  const Polys& out = run.out;
  ASSERT_EQ(out.surfs.count, 2);
  ExpectClosedLoops(out);
  EXPECT_NEAR(TotalArea(out), 1, 1e-12);
  EXPECT_NEAR(Area(Flat(out, 1)), 0.25, 1e-12);
}

// Regression: a polygon whose offset makes no surface used to be removed
// with the others; it now stands as it was.
TEST(OFlat, OffsetFailedPolygonStays) {
  Pair s;
  // Every side of the first square moves by more than half its width: its
  // offset collapses.
  s.Run({{0, 0.6}, {1, 0.6}, {2, 0.6}, {3, 0.6}});
  DynamicArray<int> replaced;
  s.mesh.ExportReplacedSurfI(replaced);
  ASSERT_EQ(replaced.count, 1);
  EXPECT_EQ(replaced.items[0], s.b);
  EXPECT_TRUE(s.Of(s.a).empty() || s.md.m.surfs.items[s.a]->elemI == s.md.m.surfs.items[s.b]->elemI);
  // The neighbour is rebuilt whole.
  EXPECT_NEAR(TotalArea(s.out), 1, 1e-12);
}

TEST(OFlat, EverySurfaceTakesTheSourceElementAndColourAndFacesItsNormal) {
  struct Case {
    const char* name;
    bool clockwise;
  } cases[] = {{"facing +z", false}, {"facing -z", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model md;
    std::vector<int> ring = {md.P(0, 0), md.P(2, 0), md.P(2, 1), md.P(0, 1)};
    if (c.clockwise) std::reverse(ring.begin(), ring.end());
    const int f = md.Flat(ring);
    Surf<double>& src = *md.m.surfs.items[f];
    src.SetElemSketchMat(7, 3, 5);
    V3 want;
    ASSERT_TRUE(src.CalcNorm(want));
    Container<HndParam> hs;
    AddEdgeHandle(hs, f, 0, 0, 0.25);
    AddEdgeHandle(hs, f, 0, 1, 0.25);
    Offsetting run(md, hs);
    const Polys& out = run.out;
    ASSERT_EQ(out.surfs.count, 2);
    for (int i = 0; i < out.surfs.count; ++i) {
      const Surf<double>& g = *out.surfs.items[i];
      EXPECT_EQ(g.elemI, 7);
      EXPECT_EQ(g.sketchColor, 3);
      EXPECT_EQ(g.material, -1);
      V3 n;
      ASSERT_TRUE(g.CalcNorm(n));
      EXPECT_GT(n.Dot(want), 0.99) << i;
    }
    EXPECT_NEAR(TotalArea(out), 2, 1e-12);
    EXPECT_NEAR(Area(Flat(out, 0)), 1.75 * 0.75, 1e-12);
  }
}

// ---------------------------------------------------------- pairs' rule

TEST(OFlat, PairsRunFromTheUnmovedPieceBeforeEachRunToTheOneAfterIt) {
  struct Case {
    const char* name;
    std::vector<int> kinds;
    std::vector<std::pair<int, int>> pairs;
  } cases[] = {
      {"all unmoved", {1, 1, 1, 1}, {}},
      {"all moved", {0, 2, 0, 0}, {}},
      {"empty", {}, {}},
      {"one run", {1, 0, 1, 1}, {{0, 2}}},
      {"a run over the end", {0, 1, 1, 0}, {{2, 1}}},
      {"two runs", {1, 0, 4, 1, 0, 1}, {{0, 3}, {3, 5}}},
      {"one unmoved piece", {0, 0, 1, 0}, {{2, 2}}},
      {"a bridge counts as moved", {1, 3, 1}, {{0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicArray<int> kinds;
    for (int k : c.kinds) kinds.Add(k, 8);
    DynamicArray<OSegPairI> pairs;
    OFlat::LocatePairs(pairs, kinds);
    std::vector<std::pair<int, int>> got;
    for (const OSegPairI& p : pairs) got.push_back({p.a, p.b});
    std::sort(got.begin(), got.end());
    std::vector<std::pair<int, int>> want = c.pairs;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

// ---------------------------------------------------------------- round

// An OFlat that rounds one corner of its inner outline after dividing, with
// a line between the corner's neighbours: as given, reversed, or one that
// spans nothing.
struct RoundPlan {
  int modelPoint = -1;
  int how = 0;  // 0 from the point before to the one after, 1 reversed, 2 unmatched
  bool result = false;
  bool called = false;
};
RoundPlan* roundPlan = nullptr;

class RoundingOFlat : public OFlat {
 public:
  using OFlat::OFlat;
  void Divide(Remap<double>& remap, double tol) override {
    OFlat::Divide(remap, tol);
    if (!roundPlan || !inner.count || !inner.items[0]) return;
    roundPlan->called = true;
    const int p = remap.table.items[roundPlan->modelPoint];
    const Container<BaseSegment<double>>& segs = inner.items[0]->segs;
    const int n = segs.count;
    int before = -1, after = -1;
    for (int k = 0; k < n; ++k)
      if (segs.items[k]->Pnt(0) == p) {
        before = segs.items[(k + n - 1) % n]->Pnt(0);
        after = segs.items[k]->Pnt(segs.items[k]->Count() - 1);
      }
    if (before < 0) return;
    if (roundPlan->how == 2) after = p;
    LineSegment<double> line(*remap.dst, roundPlan->how == 1 ? after : before, roundPlan->how == 1 ? before : after);
    Container<NurbsCurve<double>> unused;
    roundPlan->result = RoundCorner(remap, unused, roundPlan->modelPoint, line);
  }
};

OPol* MakeRounding(SPol& p, int flag, double tol) {
  if (p.surf->IsFSurf()) return new RoundingOFlat(p, flag, tol);
  return OPol::Create(p, flag, tol);
}

TEST(OFlat, RoundCornerReplacesTheTwoSidesAtTheCorner) {
  struct Case {
    const char* name;
    int how;
    bool rounded;
  } cases[] = {{"matching", 0, true}, {"reversed", 1, true}, {"unmatched", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model md;
    const int far = md.P(1, 1);
    const int f = md.Flat({md.P(0, 0), md.P(1, 0), far, md.P(0, 1)});
    Container<HndParam> hs;
    AddEdgeHandle(hs, f, 0, 0, 0.25);
    RoundPlan plan;
    plan.modelPoint = far;
    plan.how = c.how;
    roundPlan = &plan;
    Offsetting run(md, hs, OffsetMode_Both, &MakeRounding);
    const Polys& out = run.out;
    roundPlan = nullptr;
    ASSERT_TRUE(plan.called);
    EXPECT_EQ(plan.result, c.rounded);
    ASSERT_EQ(out.surfs.count, 2);
    ExpectClosedLoops(out);
    const FSurf<double>& in = Flat(out, 0);
    // The corner at (1, 1) is cut off by the chord from (1, 0.25) to (0, 1).
    EXPECT_EQ(in.loops.items[0]->segs.count, c.rounded ? 3 : 4);
    EXPECT_NEAR(Area(in), c.rounded ? 0.75 / 2 : 0.75, 1e-12);
  }
}

}  // namespace
