// The railing filling: pieces cut along the group between posts, sub-posts
// or segment ends, panels raised between heights, as single surfaces or
// closed slabs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/railings/RailingTestUtil_test.h"

namespace {

using namespace railing_test;
using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;
using mesh_test::FakeElements;
using mesh_test::FacesOf;

const CSys<double> kFrame;

// ------------------------------------------------------------ fixtures

// A group as the builder hands it over: its own segments, arc-length
// tables prepared.
struct Group {
  Chains chains;
  Chain* c = nullptr;
  explicit Group(const std::vector<V3>& pts, bool closed = false) {
    c = &Lines(chains, pts, closed);
    Prepare();
  }
  explicit Group(Seg* s) {
    c = chains.AddEmptyM(1);
    Add(*c, s);
    Prepare();
  }
  void Prepare() {
    for (int j = 0; j < c->count; ++j) c->items[j]->AllocLength(1e-10);
  }
  double Len() const { return Length(*c); }
  // The point at arc length s from the start.
  V3 At(double s) const {
    int i = 0;
    double t = 0;
    Seg::CalcTLength(*c, i, t, s);
    return railing_test::At(*c->items[i], t);
  }
  // The arc lengths of the segment ends: 0, every joint, the length.
  std::vector<double> Ends() const {
    std::vector<double> out{0.0};
    for (int j = 0; j < c->count; ++j) out.push_back(out.back() + c->items[j]->CalcLength());
    return out;
  }
};

// A definition with only the filling on: one surface from 0.1 to 0.9, no
// drifts.
struct FillDef {
  RailingOpt o;
  FillDef(int fillH, double drift, double thickness = 0.0, int fillV = 0) {
    AllOff(o);
    SetI(o, RailingOpt::kFill, 1);
    SetI(o, RailingOpt::kFillH, fillH);
    SetI(o, RailingOpt::kFillV, fillV);
    SetD(o, RailingOpt::kFillStartEndDrift, drift);
    SetD(o, RailingOpt::kFillThickness, thickness);
    SetD(o, RailingOpt::kFillLowDrift, 0.0);
    SetD(o, RailingOpt::kFillHighDrift, 0.0);
    SetD(o, RailingOpt::kLow, 0.1);
    SetD(o, RailingOpt::kHigh, 0.9);
  }
};

struct Positions {
  DynamicArray<double> heights, posts;
  Container<DynamicArray<double>> subPosts;
  void Posts(const std::vector<double>& at) {
    for (double s : at) posts.Add(s, 8);
  }
  void Range(const std::vector<double>& at) {
    DynamicArray<double>& r = *subPosts.AddEmptyM(4);
    for (double s : at) r.Add(s, 8);
  }
  void Heights(const std::vector<double>& at) {
    for (double h : at) heights.Add(h, 8);
  }
};

struct Filled {
  FakeElements e;
  RailingObj o{e};
  e_RailingFault fault = RailingFault_None;
  Filled(const Group& g, const RailingOpt& def, const Positions& at, double tol = 1e-9) {
    fault = o.AllocFill(*g.c, def, kFrame, at.heights, at.posts, at.subPosts, tol);
  }
  Polys& P() { return *o.polys; }
};

// One panel face of a single-surface filling: its lower and upper rows of
// control points, in the direction of the piece.
struct FaceRows {
  std::vector<V3> low, high;
};

std::vector<FaceRows> Faces(const Polys& p) {
  std::vector<FaceRows> out;
  for (int i = 0; i < p.surfs.count; ++i) {
    const Surf<double>* s = p.surfs.items[i];
    FaceRows f;
    if (const auto* fs = dynamic_cast<const FSurf<double>*>(s)) {
      // Corners: lower start, upper start, upper end, lower end.
      const Chain& loop = fs->loops.items[0]->segs;
      EXPECT_EQ(loop.count, 4);
      if (loop.count != 4) continue;
      f.low = {Start(*loop.items[0]), End(*loop.items[2])};
      f.high = {End(*loop.items[0]), End(*loop.items[1])};
    } else if (const auto* ns = dynamic_cast<const NSurf<double>*>(s)) {
      const ObjectGrid<PntPw<double>>& net = ns->surf.Obj()->net;
      EXPECT_EQ(net.nV, 2);
      for (int k = 0; k < net.nU; ++k) {
        const Vec4<double>& a = net.rows[k][0].pw;
        const Vec4<double>& b = net.rows[k][1].pw;
        f.low.push_back(V3(a.x, a.y, a.z) / a.w);
        f.high.push_back(V3(b.x, b.y, b.z) / b.w);
      }
    }
    out.push_back(f);
  }
  return out;
}

// Runs of faces that touch end to start: the panels.
std::vector<std::vector<FaceRows>> Panels(const std::vector<FaceRows>& faces) {
  std::vector<std::vector<FaceRows>> out;
  for (const FaceRows& f : faces) {
    if (out.empty() || (out.back().back().low.back() - f.low.front()).Len() > 1e-9) out.emplace_back();
    out.back().push_back(f);
  }
  return out;
}

// The intervals (arc lengths) a filling by fillH should cover.
std::vector<std::pair<double, double>> Gaps(int fillH, const Group& g, const Positions& at, double s) {
  std::vector<double> list;
  std::vector<std::pair<double, double>> out;
  const auto pairs = [&](const std::vector<double>& v) {
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
      if (v[i + 1] - v[i] > 2 * s + 1e-9) out.push_back({v[i] + s, v[i + 1] - s});
  };
  if (fillH == 0) pairs(g.Ends());
  if (fillH == 1) out.push_back({s, g.Len() - s});
  if (fillH == 2) pairs(std::vector<double>(at.posts.items, at.posts.items + at.posts.count));
  if (fillH == 3)
    for (int r = 0; r < at.subPosts.count; ++r)
      pairs(std::vector<double>(at.subPosts.items[r]->items, at.subPosts.items[r]->items + at.subPosts.items[r]->count));
  if (fillH == 4) {
    for (int i = 0; i < at.posts.count; ++i) list.push_back(at.posts.items[i]);
    for (int r = 0; r < at.subPosts.count; ++r)
      for (int i = 0; i < at.subPosts.items[r]->count; ++i) list.push_back(at.subPosts.items[r]->items[i]);
    std::sort(list.begin(), list.end());
    pairs(list);
  }
  return out;
}

// Posts at the segment ends, and two sub-posts inside every segment (at a
// third and two thirds), as the posts and sub-posts would leave them.
Positions PostsOf(const Group& g) {
  Positions at;
  const std::vector<double> ends = g.Ends();
  at.Posts(ends);
  for (std::size_t j = 0; j + 1 < ends.size(); ++j) {
    const double d = ends[j + 1] - ends[j];
    at.Range({ends[j] + d / 3, ends[j] + 2 * d / 3});
  }
  return at;
}

struct GroupCase {
  const char* name;
  std::function<Group*()> make;
};

const GroupCase kGroups[] = {
    {"straight run", [] { return new Group({V3(0, 0, 0), V3(2, 0, 0)}); }},
    {"L", [] { return new Group({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1.5, 0)}); }},
    {"closed rectangle", [] { return new Group({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)}, true); }},
    {"cubic", [] { return new Group(Cubic({V3(0, 0, 0), V3(1, 0.4, 0), V3(2, 0.4, 0), V3(3, 0, 0)})); }},
};

const char* const kFillH[] = {"Along Segment", "Along Rail", "Between Posts", "Between Sub-Posts",
                              "Between Posts & Sub-Posts"};

// -------------------------------------------------------------- invariants

TEST(RailingFillInvariants, EveryPanelSpansItsGapLessTheDriftAndLiesBetweenItsHeights) {
  for (const GroupCase& gc : kGroups) {
    SCOPED_TRACE(gc.name);
    std::unique_ptr<Group> g(gc.make());
    const Positions at = PostsOf(*g);
    for (int fillH = 0; fillH < 5; ++fillH) {
      SCOPED_TRACE(kFillH[fillH]);
      const double s = 0.05;
      FillDef def(fillH, s);
      Filled f(*g, def.o, at);
      ASSERT_EQ(f.fault, RailingFault_None);
      const auto panels = Panels(Faces(f.P()));
      const auto gaps = Gaps(fillH, *g, at, s);
      ASSERT_EQ(panels.size(), gaps.size());
      for (std::size_t i = 0; i < gaps.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& panel = panels[i];
        EXPECT_LT((panel.front().low.front() - (g->At(gaps[i].first) + V3(0, 0, 0.1))).Len(), 1e-9);
        EXPECT_LT((panel.back().low.back() - (g->At(gaps[i].second) + V3(0, 0, 0.1))).Len(), 1e-9);
        double low = 0;
        for (const FaceRows& face : panel) {
          for (std::size_t k = 0; k < face.low.size(); ++k) {
            // Each upper point straight above its lower one, both over the
            // chain.
            EXPECT_NEAR(face.low[k].z, 0.1, 1e-12);
            EXPECT_LT((face.high[k] - face.low[k] - V3(0, 0, 0.8)).Len(), 1e-12);
          }
          EXPECT_LT(DistToChain(*g->c, face.low.front() - V3(0, 0, 0.1)), 1e-9);
          EXPECT_LT(DistToChain(*g->c, face.low.back() - V3(0, 0, 0.1)), 1e-9);
          low += face.low.size() == 2 ? (face.low[1] - face.low[0]).Len() : 0;
        }
        // Straight faces add up to the gap; a curved face is the chain's
        // own piece (its ends checked above).
        if (panel.front().low.size() == 2) {
          EXPECT_NEAR(low, gaps[i].second - gaps[i].first, 1e-9);
        }
      }
    }
  }
}

TEST(RailingFillInvariants, WithoutDriftNeighbouringPanelsShareTheirEdges) {
  for (const GroupCase& gc : kGroups) {
    SCOPED_TRACE(gc.name);
    std::unique_ptr<Group> g(gc.make());
    const Positions at = PostsOf(*g);
    // Sub-posts alone leave the gaps between ranges open; the others run
    // from end to end.
    for (int fillH : {0, 1, 2, 4}) {
      SCOPED_TRACE(kFillH[fillH]);
      FillDef def(fillH, 0.0);
      Filled f(*g, def.o, at);
      const std::vector<FaceRows> faces = Faces(f.P());
      ASSERT_FALSE(faces.empty());
      EXPECT_EQ(Panels(faces).size(), 1u) << "no gap between panels";
      EXPECT_LT((faces.front().low.front() - g->At(0) - V3(0, 0, 0.1)).Len(), 1e-9);
      EXPECT_LT((faces.back().low.back() - g->At(g->Len()) - V3(0, 0, 0.1)).Len(), 1e-9);
      for (std::size_t i = 1; i < faces.size(); ++i)
        EXPECT_LT((faces[i].high.front() - faces[i - 1].high.back()).Len(), 1e-9);
    }
  }
}

// The plan distance from p to the chain.
double PlanDist(const Chain& c, V3 p) {
  p.z = 0;
  return DistToChain(c, p);
}

TEST(RailingFillInvariants, SlabsAreClosedFacingOutHalfTheThicknessEitherSide) {
  const double t = 0.02;
  for (const GroupCase& gc : kGroups) {
    SCOPED_TRACE(gc.name);
    std::unique_ptr<Group> g(gc.make());
    const Positions at = PostsOf(*g);
    const bool curved = g->c->items[0]->Count() > 2;
    for (int fillH = 0; fillH < 5; ++fillH) {
      SCOPED_TRACE(kFillH[fillH]);
      FillDef def(fillH, 0.05, t);
      Filled f(*g, def.o, at);
      ASSERT_EQ(f.fault, RailingFault_None);
      double length = 0;
      for (const auto& gap : Gaps(fillH, *g, at, 0.05)) length += gap.second - gap.first;
      Polys& p = f.P();
      p.SurfToPolys(8);
      p.FSurfToPolys();
      const auto faces = FacesOf(p);
      // Closed and wound one way, enclosing the band of the pieces: every
      // face looks out.
      EXPECT_TRUE(EdgesOnceEachWay(faces));
      // The offset of a free-form piece is exact at its samples and a
      // little wide between them.
      EXPECT_NEAR(EnclosedVolume(faces), t * length * 0.8, curved ? 2e-2 * t * length * 0.8 : 1e-12);
      // No corner inside the band; beside a straight piece every corner
      // at half the thickness (mitres at corners lie further out).
      int onSide = 0, corners = 0;
      for (const auto& face : faces)
        for (const V3& q : face) {
        const double d = PlanDist(*g->c, q);
        EXPECT_GT(d, t / 2 - (curved ? 0.03 * t / 2 : 1e-9));
        onSide += std::abs(d - t / 2) < 1e-9 ? 1 : 0;
        ++corners;
      }
      if (!curved) {
        EXPECT_GE(onSide, corners / 2);
      }
    }
  }
}

// ------------------------------------------------------------- the cases

TEST(RailingFill, OnePanelBetweenTwoPosts) {
  Group g({V3(0, 0, 0), V3(2, 0, 0)});
  FillDef def(2, 0.05);
  Positions at;
  at.Posts({0, 2});
  Filled f(g, def.o, at);
  ASSERT_EQ(f.P().surfs.count, 1);
  ASSERT_TRUE(f.P().surfs.items[0]->IsFSurf());
  const FaceRows face = Faces(f.P())[0];
  EXPECT_LT((face.low[0] - V3(0.05, 0, 0.1)).Len(), 1e-12);
  EXPECT_LT((face.high[0] - V3(0.05, 0, 0.9)).Len(), 1e-12);
  EXPECT_LT((face.high[1] - V3(1.95, 0, 0.9)).Len(), 1e-12);
  EXPECT_LT((face.low[1] - V3(1.95, 0, 0.1)).Len(), 1e-12);
}

TEST(RailingFill, TheSamePanelAsASlab) {
  Group g({V3(0, 0, 0), V3(2, 0, 0)});
  FillDef def(2, 0.05, 0.02);
  Positions at;
  at.Posts({0, 2});
  Filled f(g, def.o, at);
  Polys& p = f.P();
  // Two side faces, the bottom, the top and the two ends.
  ASSERT_EQ(p.surfs.count, 6);
  EXPECT_EQ(CountFSurf(p), 6);
  double ys[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    Vec3<double> n;
    ASSERT_TRUE(p.surfs.items[i]->CalcNorm(n));
    const auto* fs = static_cast<const FSurf<double>*>(p.surfs.items[i]);
    ys[i] = Start(*fs->loops.items[0]->segs.items[0]).y;
    // Each faces away from the chain, on its own side.
    EXPECT_GT(n.y * ys[i], 0.99 * std::abs(ys[i]));
  }
  // The first face to the right of the travel (+x seen from +z), the
  // second to the left.
  EXPECT_NEAR(ys[0], -0.01, 1e-12);
  EXPECT_NEAR(ys[1], 0.01, 1e-12);
  p.FSurfToPolys();
  const auto faces = FacesOf(p);
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  EXPECT_NEAR(EnclosedVolume(faces), 0.02 * 1.9 * 0.8, 1e-12);
}

TEST(RailingFill, BetweenSubRailsTheBandsBetweenConsecutiveOnes) {
  struct Case {
    const char* what;
    int profile;
    int count;
    std::vector<std::pair<double, double>> bands;
  };
  // Sub-rails from "Low" + 0.3 = 0.1 (Low -0.2) up in steps of a third of
  // the range to "High" 1.0; the fill drifts narrow every band.
  const Case cases[] = {
      {"three sub-rails", 1, 3, {{0.12, 0.38}, {0.42, 0.68}}},
      {"one sub-rail", 1, 1, {}},
      {"sub-rails off", 0, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chains chains;
    Lines(chains, {V3(0, 0, 0), V3(2, 0, 0)});
    FillDef def(1, 0.0, 0.0, 1);
    SetD(def.o, RailingOpt::kLow, -0.2);
    SetD(def.o, RailingOpt::kHigh, 1.0);
    SetD(def.o, RailingOpt::kFillLowDrift, 0.02);
    SetD(def.o, RailingOpt::kFillHighDrift, -0.02);
    SetI(def.o, RailingOpt::kSubRailProfile, c.profile);
    SetI(def.o, RailingOpt::kSubRailCount, c.count);
    FakeElements e;
    RailingObj o(e);
    ASSERT_EQ(o.AllocRailing(chains, def.o, kFrame, 1e-9), RailingFault_None);
    const auto faces = Faces(*o.polys);
    ASSERT_EQ(faces.size(), c.bands.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
      EXPECT_NEAR(faces[i].low[0].z, c.bands[i].first, 1e-12);
      EXPECT_NEAR(faces[i].high[0].z, c.bands[i].second, 1e-12);
    }
  }
}

TEST(RailingFill, PostsAndSubPostsCutTheGapsTheyMake) {
  struct Case {
    const char* what;
    int fillH;
    std::vector<double> posts;
    std::vector<std::vector<double>> ranges;
    std::vector<std::pair<double, double>> panels;
  };
  const Case cases[] = {
      // A sub-post on a post: a zero gap, no panel there.
      {"sub-post on a post", 4, {0, 1, 2}, {{1.0, 1.5}}, {{0, 1}, {1, 1.5}, {1.5, 2}}},
      // Each range between its own sub-posts; the gap between the ranges
      // stays open.
      {"two sub-post ranges", 3, {0, 2}, {{0.2, 0.6}, {1.2, 1.5, 1.8}}, {{0.2, 0.6}, {1.2, 1.5}, {1.5, 1.8}}},
      {"one position", 2, {1}, {}, {}},
      {"no posts", 2, {}, {}, {}},
      {"another FillH", 9, {0, 2}, {{0.5, 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Group g({V3(0, 0, 0), V3(2, 0, 0)});
    FillDef def(c.fillH, 0.0);
    Positions at;
    at.Posts(c.posts);
    for (const auto& r : c.ranges) at.Range(r);
    Filled f(g, def.o, at);
    EXPECT_EQ(f.fault, RailingFault_None);
    const auto faces = Faces(f.P());
    ASSERT_EQ(faces.size(), c.panels.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
      EXPECT_NEAR(faces[i].low.front().x, c.panels[i].first, 1e-12);
      EXPECT_NEAR(faces[i].low.back().x, c.panels[i].second, 1e-12);
    }
  }
}

TEST(RailingFill, ClosedRectangleAlongSegmentAndAlongRail) {
  Group g({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)}, true);
  const std::vector<V3> corners{V3(0, 0, 0.1), V3(2, 0, 0.1), V3(2, 1, 0.1), V3(0, 1, 0.1)};
  {
    // Four open panels, each ending where its side ends, on points of its
    // own.
    FillDef def(0, 0.0);
    Filled f(g, def.o, Positions());
    ASSERT_EQ(f.P().surfs.count, 4);
    EXPECT_EQ(CountFSurf(f.P()), 4);
    EXPECT_EQ(f.P().pnts.pnt.count, 16);
    const auto faces = Faces(f.P());
    for (int k = 0; k < 4; ++k) {
      EXPECT_LT((faces[k].low.front() - corners[k]).Len(), 1e-12);
      EXPECT_LT((faces[k].low.back() - corners[(k + 1) % 4]).Len(), 1e-12);
    }
  }
  // One closed band: four faces round the rectangle on eight shared
  // points, the last ending on the first one's start.
  FillDef def(1, 0.0);
  Filled f(g, def.o, Positions());
  Polys& p = f.P();
  ASSERT_EQ(p.surfs.count, 4);
  EXPECT_EQ(p.pnts.pnt.count, 8);
  DynamicArray<int> first, last;
  p.surfs.items[0]->ExportPnt(first, 0);
  p.surfs.items[3]->ExportPnt(last, 0);
  // Corners: lower start, upper start, upper end, lower end.
  EXPECT_EQ(last.items[3], first.items[0]);
  EXPECT_EQ(last.items[2], first.items[1]);
  // As a slab it closes with no walls at the corners: sides, tops and
  // bottoms only.
  FillDef slab(1, 0.0, 0.02);
  Filled s(g, slab.o, Positions());
  EXPECT_EQ(s.P().surfs.count, 16);
  s.P().FSurfToPolys();
  const auto faces = FacesOf(s.P());
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  EXPECT_NEAR(EnclosedVolume(faces), 0.02 * 6 * 0.8, 1e-12);
}

TEST(RailingFill, ConnectPosTanJoinsCurvedPiecesOfFourControlPointsOnly) {
  // Two curved pieces meeting at a corner at (1, 0): cubics are made
  // tangent-continuous at their joint, quadratics (three control points)
  // and lines are left as they are.
  struct Case {
    const char* what;
    Seg* a;
    Seg* b;
    bool smoothed;
  };
  const auto quad = [](const std::vector<V3>& pts) {
    VectorArray<V3, double> va;
    for (const V3& q : pts) va.Add(q, 3);
    auto* s = new NurbsSegment<double>();
    s->AllocSeg(va, nullptr, 2, false);
    return s;
  };
  const Case cases[] = {
      {"cubics", Cubic({V3(0, 0, 0), V3(0.3, 0.2, 0), V3(0.7, 0.2, 0), V3(1, 0, 0)}),
       Cubic({V3(1, 0, 0), V3(1.3, 0.5, 0), V3(1.7, 0.8, 0), V3(2, 1, 0)}), true},
      {"quadratics", quad({V3(0, 0, 0), V3(0.5, 0.3, 0), V3(1, 0, 0)}), quad({V3(1, 0, 0), V3(1.3, 0.6, 0), V3(2, 1, 0)}),
       false},
      {"lines", new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0)), new LineSegment<double>(V3(1, 0, 0), V3(2, 1, 0)),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Group g(c.a);
    Add(*g.c, c.b);
    g.Prepare();
    FillDef def(1, 0.0);
    Filled f(g, def.o, Positions());
    const auto faces = Faces(f.P());
    ASSERT_EQ(faces.size(), 2u);
    const std::vector<V3>& l0 = faces[0].low;
    const std::vector<V3>& l1 = faces[1].low;
    EXPECT_LT((l0.back() - l1.front()).Len(), 1e-12);
    V3 into = l0[l0.size() - 1] - l0[l0.size() - 2], out = l1[1] - l1[0];
    into.Normalize();
    out.Normalize();
    EXPECT_EQ((into - out).Len() < 1e-9, c.smoothed);
    // The joint stays at the corner: both ends were there.
    EXPECT_LT((l0.back() - V3(1, 0, 0.1)).Len(), 1e-12);
  }
}

// ---------------------------------------------------------------- faults

TEST(RailingFillFaults, BadValuesAndDegenerateCropsBuildNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<void(RailingOpt&)> set;
    e_RailingFault fault;
  };
  const Case cases[] = {
      {"drift not a number", [&](RailingOpt& o) { SetD(o, RailingOpt::kFillStartEndDrift, nan); }, RailingFault_Value},
      {"thickness not a number", [&](RailingOpt& o) { SetD(o, RailingOpt::kFillThickness, nan); }, RailingFault_Value},
      {"infinite low", [&](RailingOpt& o) { SetD(o, RailingOpt::kLow, -inf); }, RailingFault_Value},
      {"high drift not a number", [&](RailingOpt& o) { SetD(o, RailingOpt::kFillHighDrift, nan); }, RailingFault_Value},
      {"top below the bottom", [&](RailingOpt& o) { SetD(o, RailingOpt::kFillLowDrift, 0.9); }, RailingFault_Value},
      {"top on the bottom", [&](RailingOpt& o) { SetD(o, RailingOpt::kHigh, 0.1); }, RailingFault_Value},
      // Left open by the rules, no fault: the crop parameters would cross.
      {"drift of half the segment", [&](RailingOpt& o) { SetD(o, RailingOpt::kFillStartEndDrift, 1.0); },
       RailingFault_None},
      {"drift past half the segment", [&](RailingOpt& o) { SetD(o, RailingOpt::kFillStartEndDrift, 1.5); },
       RailingFault_None},
      {"another FillV", [&](RailingOpt& o) { SetI(o, RailingOpt::kFillV, 2); }, RailingFault_None},
      {"another FillH", [&](RailingOpt& o) { SetI(o, RailingOpt::kFillH, -1); }, RailingFault_None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Group g({V3(0, 0, 0), V3(2, 0, 0)});
    FillDef def(0, 0.0);
    c.set(def.o);
    Filled f(g, def.o, Positions());
    EXPECT_EQ(f.fault, c.fault);
    EXPECT_EQ(f.P().surfs.count, 0);
    EXPECT_EQ(f.P().pnts.pnt.count, 0);
  }
  // A drift just under half the segment still leaves a sliver.
  Group g({V3(0, 0, 0), V3(2, 0, 0)});
  FillDef def(0, 0.999);
  Filled f(g, def.o, Positions());
  ASSERT_EQ(f.P().surfs.count, 1);
  EXPECT_NEAR(Faces(f.P())[0].low.back().x - Faces(f.P())[0].low.front().x, 0.002, 1e-12);
}

TEST(RailingFillFaults, ASlabWhoseInnerSideLosesASegmentIsRefused) {
  // Half the thickness is wider than a short segment at an inner corner:
  // that side loses it, and the slab would have one face fewer on one side
  // than on the other and stay open. Refused; the same as one surface is
  // built, and a chamfer wide enough closes.
  struct Case {
    const char* what;
    std::vector<V3> pts;
    bool closed;
    e_RailingFault fault;
    int surfaces;  // as one surface
  };
  const Case cases[] = {
      {"open L with a short leg", {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0.005, 0)}, false, RailingFault_Offset, 2},
      {"closed, a short chamfer", {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0.005, 1, 0), V3(0, 0.995, 0)}, true,
       RailingFault_Offset, 5},
      {"closed, a wide chamfer", {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0.05, 1, 0), V3(0, 0.95, 0)}, true,
       RailingFault_None, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Group g(c.pts, c.closed);
    FillDef def(1, 0.0, 0.04);
    Filled f(g, def.o, Positions());
    EXPECT_EQ(f.fault, c.fault);
    if (c.fault == RailingFault_None) {
      f.P().FSurfToPolys();
      EXPECT_TRUE(EdgesOnceEachWay(FacesOf(f.P())));
    } else {
      EXPECT_EQ(f.P().surfs.count, 0);
      EXPECT_EQ(f.P().pnts.pnt.count, 0);
    }
    FillDef flat(1, 0.0, 0.0);
    Filled one(g, flat.o, Positions());
    EXPECT_EQ(one.fault, RailingFault_None);
    EXPECT_EQ(one.P().surfs.count, c.surfaces);
  }
}

TEST(RailingFill, ASlabOnASlopedCornerFollowsTheSlopeAndCloses) {
  // A stair-like rise turning a corner: the side chains are offset in plan
  // and keep the heights of the piece, so both sides meet at the mitre.
  Group g({V3(0, 0, 0), V3(2, 0, 1), V3(2, 2, 2)});
  FillDef def(1, 0.0, 0.02);
  Filled f(g, def.o, Positions());
  ASSERT_EQ(f.fault, RailingFault_None);
  Polys& p = f.P();
  EXPECT_EQ(p.surfs.count, 10);
  for (int i = 0; i < p.pnts.pnt.count; ++i) {
    const V3 q = p.pnts.pnt[i].pos;
    // Every corner at the piece's own height beside it (plus 0.1 or 0.9);
    // the mitres at the corner's.
    const bool mitre = std::abs(q.x - 2.0) < 0.011 && std::abs(q.y) < 0.011;
    const double along = mitre ? 1.0 : std::abs(q.x - 2.0) < 0.011 ? 1.0 + q.y / 2.0 : q.x / 2.0;
    const double z = q.z - along;
    EXPECT_TRUE(std::abs(z - 0.1) < 1e-9 || std::abs(z - 0.9) < 1e-9) << q.x << " " << q.y << " " << q.z;
  }
  p.FSurfToPolys();
  EXPECT_TRUE(EdgesOnceEachWay(FacesOf(p)));
}

}  // namespace
