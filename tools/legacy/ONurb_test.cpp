// The NURBS polygon offset: a patch cut along the iso lines of its moved
// sides and along its neighbours' splits into sub-patches that share their
// points with each other and with the neighbours.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "geometry/curves/CGroups.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/Remap.h"
#include "tools/legacy/ONurb.h"
#include "tools/legacy/OPol.h"
#include "tools/legacy/SMesh.h"
#include "tools/legacy/SMesh_testutil.h"

namespace {

using namespace smesh_test;
constexpr double kTol = 1e-6;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The unit patch between two flat squares: L (x -1 .. 0), the patch P
// (0 .. 1) and R (1 .. 2), all facing +z. P's edge 0 runs up x = 0 (shared
// with L), edge 1 along the top, edge 2 down x = 1 (shared with R), edge 3
// back along the bottom.
struct Strip {
  Model md;
  int p[4][2];
  int l, pt, r;
  SMesh mesh{nullptr, md.m};
  mesh_test::FakeElements e;
  Polys out{e};
  Strip() {
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 2; ++y) p[x][y] = md.P(x - 1, y);
    l = md.Flat({p[0][0], p[1][0], p[1][1], p[0][1]});
    pt = md.Patch(p[1][0], p[1][1], p[2][1], p[2][0]);
    r = md.Flat({p[2][0], p[3][0], p[3][1], p[2][1]});
    for (int s = 0; s < 3; ++s) md.m.surfs.items[s]->elemI = 20 + s;
  }
  // Handles {surface, edge, distance}, then the offset in double mode.
  void Run(const std::vector<std::tuple<int, int, double>>& picks) {
    Container<HndParam> hs;
    for (const auto& [s, edg, d] : picks) AddEdgeHandle(hs, s, 0, edg, d);
    Build(mesh, hs);
    mesh.Offset(out, OffsetMode_Both, 0, kTol);
  }
  std::vector<const NurbsSurface<double>*> Pieces() const {
    std::vector<const NurbsSurface<double>*> v;
    for (int i = 0; i < out.surfs.count; ++i)
      if (out.surfs.items[i]->IsNSurf()) v.push_back(static_cast<const NSurf<double>*>(out.surfs.items[i])->surf.Obj());
    return v;
  }
  // The output points of the flat surface standing for model surface s.
  std::vector<V3> FlatPoints(int s, std::vector<int>* idx = nullptr) const {
    std::vector<V3> v;
    for (int i = 0; i < out.surfs.count; ++i) {
      const Surf<double>& g = *out.surfs.items[i];
      if (!g.IsFSurf() || g.elemI != md.m.surfs.items[s]->elemI) continue;
      const NurbsCurve<double>& loop = *static_cast<const FSurf<double>&>(g).loops.items[0];
      for (int k = 0; k < loop.segs.count; ++k) {
        const int q = loop.segs.items[k]->Pnt(0);
        v.push_back(out.pnts.pnt.items[q].pos);
        if (idx) idx->push_back(q);
      }
    }
    return v;
  }
};

// Every corner of every piece: its output point at its own position, one
// output point per position (neighbours share), and the positions found.
std::map<std::pair<double, double>, int> Corners(const Strip& s) {
  std::map<std::pair<double, double>, int> at;
  for (const NurbsSurface<double>* n : s.Pieces()) {
    for (int c = 0; c < 4; ++c) {
      const PntPw<double>& cp = *n->net.Corn(static_cast<e_Corn4>(c));
      const V3 pos = cp.CalcCp();
      EXPECT_GE(cp.pnt, 0);
      if (cp.pnt < 0) continue;
      EXPECT_LT((s.out.pnts.pnt.items[cp.pnt].pos - pos).Len(), 1e-9);
      const std::pair<double, double> key{std::round(pos.x * 1e6) / 1e6, std::round(pos.y * 1e6) / 1e6};
      auto [it, fresh] = at.insert({key, cp.pnt});
      if (!fresh) {
        EXPECT_EQ(it->second, cp.pnt) << pos.x << "," << pos.y;
      }
    }
  }
  return at;
}

TEST(ONurb, OneMovedSideSplitsThePatchAndItsNeighboursAtTheIsoLine) {
  struct Case {
    const char* name;
    double d;
    size_t pieces;
  } cases[] = {{"a quarter", 0.25, 2}, {"zero", 0, 1}, {"not a number", kNaN, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strip s;
    s.Run({{s.pt, 3, c.d}});
    ASSERT_EQ(s.Pieces().size(), c.pieces);
    for (const Surf<double>* g : {s.out.surfs.items[0], s.out.surfs.items[s.out.surfs.count - 1]})
      EXPECT_EQ(g->material, -1);
    const auto corners = Corners(s);
    std::vector<int> li, ri;
    const std::vector<V3> lp = s.FlatPoints(s.l, &li), rp = s.FlatPoints(s.r, &ri);
    if (c.pieces == 1) {
      EXPECT_EQ(corners.size(), 4u);
      EXPECT_EQ(lp.size(), 4u);
      EXPECT_EQ(rp.size(), 4u);
      continue;
    }
    // Split at the iso line a quarter up, which lies at that distance from
    // the moved side (the patch is flat and its v runs with arc length).
    EXPECT_EQ(corners.size(), 6u);
    ASSERT_TRUE(corners.count({0, 0.25}));
    ASSERT_TRUE(corners.count({1, 0.25}));
    // The neighbours across the crossed sides are split at the same points.
    ASSERT_EQ(lp.size(), 5u);
    ASSERT_EQ(rp.size(), 5u);
    EXPECT_TRUE(std::set<int>(li.begin(), li.end()).count(corners.at({0, 0.25})));
    EXPECT_TRUE(std::set<int>(ri.begin(), ri.end()).count(corners.at({1, 0.25})));
    for (const Surf<double>* g : {s.out.surfs.items[0]}) EXPECT_EQ(g->elemI, 20);
  }
}

TEST(ONurb, TwoAdjacentMovedSidesGiveFourPieces) {
  Strip s;
  s.Run({{s.pt, 3, 0.25}, {s.pt, 2, 0.25}});
  ASSERT_EQ(s.Pieces().size(), 4u);
  const auto corners = Corners(s);
  EXPECT_EQ(corners.size(), 9u);
  for (double x : {0.0, 0.75, 1.0})
    for (double y : {0.0, 0.25, 1.0}) EXPECT_TRUE(corners.count({x, y})) << x << "," << y;
  // Each patch piece comes from the patch.
  for (int i = 0; i < s.out.surfs.count; ++i)
    if (s.out.surfs.items[i]->IsNSurf()) {
      EXPECT_EQ(s.out.surfs.items[i]->elemI, 21);
    }
}

TEST(ONurb, AFlatNeighboursSplitCutsThePatchAlongItsIsoLine) {
  Strip s;
  // R's bottom moves up: R's offset cuts its side x = 1, which the patch
  // shares, and the patch carries the split over to L.
  s.Run({{s.r, 0, 0.25}});
  ASSERT_EQ(s.Pieces().size(), 2u);
  const auto corners = Corners(s);
  ASSERT_TRUE(corners.count({1, 0.25}));
  ASSERT_TRUE(corners.count({0, 0.25}));
  std::vector<int> li, ri;
  s.FlatPoints(s.l, &li);
  s.FlatPoints(s.r, &ri);
  EXPECT_TRUE(std::set<int>(ri.begin(), ri.end()).count(corners.at({1, 0.25})));
  EXPECT_TRUE(std::set<int>(li.begin(), li.end()).count(corners.at({0, 0.25})));
  EXPECT_EQ(li.size(), 5u);
}

// ---------------------------------------------------------------- round

struct RoundPlan {
  int modelPoint = -1;
  int how = 0;  // 0 from the corner before to the one after, 1 reversed, 2 unmatched
  bool result = false;
  int curves = 0;
};
RoundPlan* roundPlan = nullptr;

class RoundingONurb : public ONurb {
 public:
  using ONurb::ONurb;
  void Divide(Remap<double>& remap, double tol) override {
    ONurb::Divide(remap, tol);
    if (!roundPlan || grid.nU < 1) return;
    const NurbsSurface<double>& cell = *grid.rows[0][0].Obj();
    const int before = cell.net.Corn(e_Corn4VEnd)->pnt, after = cell.net.Corn(e_Corn4UEnd)->pnt;
    const int a = roundPlan->how == 1 ? after : before;
    const int b = roundPlan->how == 1 ? before : roundPlan->how == 2 ? a : after;
    LineSegment<double> line(*remap.dst, a, b);
    Container<NurbsCurve<double>> curves;
    roundPlan->result = RoundCorner(remap, curves, roundPlan->modelPoint, line);
    roundPlan->curves = curves.count;
    if (curves.count == 1) {
      const NurbsCurve<double>& c = *curves.items[0];
      EXPECT_TRUE(c.closed);
      ASSERT_EQ(c.segs.count, 3);
      for (int k = 0; k < 3; ++k) {
        const BaseSegment<double>& x = *c.segs.items[k];
        const BaseSegment<double>& y = *c.segs.items[(k + 1) % 3];
        EXPECT_EQ(x.Pnt(x.Count() - 1), y.Pnt(0)) << k;
      }
    }
  }
};

OPol* MakeRounding(SPol& p, int flag, double tol) {
  if (!p.surf->IsFSurf()) return new RoundingONurb(p, tol);
  return OPol::Create(p, flag, tol);
}

TEST(ONurb, RoundCornerTakesTheCornerPieceOutAsACurve) {
  struct Case {
    const char* name;
    int how;
    bool rounded;
  } cases[] = {{"matching", 0, true}, {"reversed", 1, true}, {"unmatched", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strip s;
    RoundPlan plan;
    plan.modelPoint = s.p[1][0];  // the patch's corner 0
    plan.how = c.how;
    roundPlan = &plan;
    Container<HndParam> hs;
    AddEdgeHandle(hs, s.pt, 0, 3, 0.25);
    Build(s.mesh, hs);
    s.mesh.Offset(s.out, OffsetMode_Both, 0, kTol, &MakeRounding);
    roundPlan = nullptr;
    EXPECT_EQ(plan.result, c.rounded);
    EXPECT_EQ(plan.curves, c.rounded ? 1 : 0);
    EXPECT_EQ(s.Pieces().size(), c.rounded ? 1u : 2u);
  }
}

}  // namespace
