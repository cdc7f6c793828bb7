#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Edg4.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;
using S = Surf<double>;
using Segs = Container<BaseSegment<double>>;
using Chains = Edg4<Segs>;

constexpr double kTol = 1e-6;

// A point container where each test names its points by position.
struct Patch : testing::Test {
  Points<double> pts;
  Container<S> surfs;
  DynamicArray<int> indices;
  Chains edges;

  int P(const V3& p) {
    for (int i = 0; i < pts.pnt.count; ++i)
      if ((pts.pnt[i].pos - p).Len() < 1e-12) return i;
    return pts.AddNewPoint(p, 16);
  }
  // Lines through the positions, appended to chain e.
  void Lines(int e, std::initializer_list<V3> ps) {
    std::vector<V3> v(ps);
    for (size_t k = 0; k + 1 < v.size(); ++k) Add(e, new LineSegment<double>(pts, P(v[k]), P(v[k + 1])));
  }
  // A quadratic through a, b (its middle control point) and c.
  void Arc(int e, const V3& a, const V3& b, const V3& c) {
    DynamicArray<int> idx;
    for (const V3& p : {a, b, c}) idx.Add(P(p), 3);
    DynamicArray<double> w;
    Add(e, new NurbsSegment<double>(pts, idx, w, 2, false));
  }
  void Add(int e, BaseSegment<double>* s) {
    edges[e].items = MoveItemToCont(edges[e].items, edges[e].count, edges[e].capacity, s, 4);
  }
  void Run() { S::CreatePatch(surfs, pts, indices, edges, kTol); }

  // Every surface uses only points of the container.
  void ExpectOwnPoints() const {
    for (int s = 0; s < surfs.count; ++s) {
      SCOPED_TRACE(s);
      const S& f = *surfs.items[s];
      for (int h = 0; h < f.IhCount(); ++h)
        for (int e = 0; e < f[h].count; ++e)
          for (int k = 0; k < f[h].items[e]->Count(); ++k) {
            EXPECT_GE(f[h].items[e]->Pnt(k), 0);
            EXPECT_LT(f[h].items[e]->Pnt(k), pts.pnt.count);
          }
      if (!f.IsNSurf()) continue;
      const ObjectGrid<PntPw<double>>& g = static_cast<const NSurf<double>&>(f).surf->net;
      for (int i = 0; i < g.nU; ++i)
        for (int j = 0; j < g.nV; ++j) {
          EXPECT_GE(g.rows[i][j].pnt, 0);
          EXPECT_LT(g.rows[i][j].pnt, pts.pnt.count);
        }
    }
  }
  std::vector<int> Indices() const { return std::vector<int>(indices.begin(), indices.end()); }

  // The strip of the tests: edge 0 along y = 0 from x = 0 to 3 in three
  // lines, edge 1 up to (3, 1, h3), edge 2 back along y = 1 in three lines
  // at heights h, edge 3 down to the start.
  void Strip(const double (&h)[4]) {
    Lines(0, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)});
    Lines(1, {V3(3, 0, 0), V3(3, 1, h[3])});
    Lines(2, {V3(3, 1, h[3]), V3(2, 1, h[2]), V3(1, 1, h[1]), V3(0, 1, h[0])});
    Lines(3, {V3(0, 1, h[0]), V3(0, 0, 0)});
  }
};

// The point indices of a boundary side, in order.
std::vector<int> Pnts(const BaseSegment<double>& s) {
  std::vector<int> out;
  for (int k = 0; k < s.Count(); ++k) out.push_back(s.Pnt(k));
  return out;
}

TEST_F(Patch, PlanarRectangleIsOneFlatSurface) {
  Lines(0, {V3(0, 0, 0), V3(2, 0, 0)});
  Lines(1, {V3(2, 0, 0), V3(2, 1, 0)});
  Lines(2, {V3(2, 1, 0), V3(0, 1, 0)});
  Lines(3, {V3(0, 1, 0), V3(0, 0, 0)});
  surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, static_cast<S*>(new FSurf<double>(pts)), 1);
  Run();
  ASSERT_EQ(surfs.count, 2);
  EXPECT_EQ(Indices(), std::vector<int>{1});
  ASSERT_TRUE(surfs.items[1]->IsFSurf());
  const auto& f = static_cast<const FSurf<double>&>(*surfs.items[1]);
  ASSERT_EQ(f.IhCount(), 1);
  ASSERT_EQ(f.EdgCount(0), 4);
  EXPECT_TRUE(f.loops.items[0]->closed);
  for (int e = 0; e < 4; ++e) {
    EXPECT_EQ(f[0].items[e]->Pnt(0), edges[e].items[0]->Pnt(0));
    EXPECT_NE(f[0].items[e], edges[e].items[0]);  // copies
  }
  ExpectOwnPoints();
}

TEST_F(Patch, PlanarBoundaryDropsAZeroLengthSegment) {
  Lines(0, {V3(0, 0, 0), V3(2, 0, 0)});
  // A second point at the corner: a segment of no length between two points.
  Add(0, new LineSegment<double>(pts, P(V3(2, 0, 0)), pts.AddNewPoint(V3(2, 0, 0), 1)));
  Lines(1, {V3(2, 0, 0), V3(2, 1, 0)});
  Lines(2, {V3(2, 1, 0), V3(0, 1, 0)});
  Lines(3, {V3(0, 1, 0), V3(0, 0, 0)});
  Run();
  ASSERT_EQ(surfs.count, 1);
  EXPECT_EQ(Indices(), std::vector<int>{0});
  EXPECT_EQ(surfs.items[0]->EdgCount(0), 4);
}

TEST_F(Patch, StripOfThreeSharesItsCrossSides) {
  for (const bool curvedStart : {false, true}) {
    SCOPED_TRACE(curvedStart);
    pts.pnt.Reset();
    surfs.Reset();
    indices.Reset();
    for (int e = 0; e < 4; ++e) edges[e].Reset();
    const double h[4] = {0, 1, 0, 1};
    Lines(0, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)});
    Lines(1, {V3(3, 0, 0), V3(3, 1, h[3])});
    Lines(2, {V3(3, 1, h[3]), V3(2, 1, h[2]), V3(1, 1, h[1]), V3(0, 1, h[0])});
    if (curvedStart) {
      Arc(3, V3(0, 1, h[0]), V3(-0.5, 0.5, 0), V3(0, 0, 0));
    } else {
      Lines(3, {V3(0, 1, h[0]), V3(0, 0, 0)});
    }
    Run();
    ASSERT_EQ(surfs.count, 3);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2}));
    ExpectOwnPoints();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(surfs.items[i]->IsNSurf());
    // The side between patch i and i + 1 is edge 1 (the end cross) of patch
    // i and edge 3 of patch i + 1, the same curve read the other way.
    for (int i = 0; i + 1 < 3; ++i) {
      SCOPED_TRACE(i);
      const BaseSegment<double>& d = *(*surfs.items[i])[0].items[1];
      const BaseSegment<double>& c = *(*surfs.items[i + 1])[0].items[3];
      std::vector<int> back = Pnts(c);
      std::reverse(back.begin(), back.end());
      EXPECT_EQ(Pnts(d), back);
      // Its ends are the rails' joints.
      EXPECT_EQ(d.Pnt(0), P(V3(i + 1, 0, 0)));
      EXPECT_EQ(d.Pnt(d.Count() - 1), P(V3(i + 1, 1, h[i + 1])));
    }
    // Each patch stands on its rail segments: its corners are theirs.
    for (int i = 0; i < 3; ++i) {
      const NurbsSurface<double>& n = *static_cast<NSurf<double>*>(surfs.items[i])->surf;
      std::vector<int> corners;
      for (int c = 0; c < 4; ++c) corners.push_back(n.net.Corn(static_cast<e_Corn4>(c))->pnt);
      std::sort(corners.begin(), corners.end());
      std::vector<int> want = {P(V3(i, 0, 0)), P(V3(i + 1, 0, 0)), P(V3(i, 1, h[i])), P(V3(i + 1, 1, h[i + 1]))};
      std::sort(want.begin(), want.end());
      EXPECT_EQ(corners, want) << i;
    }
  }
}

TEST_F(Patch, APlanarPatchOfTheStripIsFlat) {
  // Patch 0 lies in z = 0 and patch 2 in z = y; patch 1 is twisted.
  const double h[4] = {0, 0, 1, 1};
  Strip(h);
  Run();
  ASSERT_EQ(surfs.count, 3);
  EXPECT_TRUE(surfs.items[0]->IsFSurf());
  EXPECT_TRUE(surfs.items[1]->IsNSurf());
  EXPECT_TRUE(surfs.items[2]->IsFSurf());
  ExpectOwnPoints();
  // The flat patches run a, d, b, c around themselves, closing up.
  const FSurf<double>& f = static_cast<const FSurf<double>&>(*surfs.items[0]);
  ASSERT_EQ(f.EdgCount(0), 4);
  for (int e = 0; e < 4; ++e) {
    const BaseSegment<double>& s = *f[0].items[e];
    const BaseSegment<double>& t = *f[0].items[(e + 1) % 4];
    EXPECT_EQ(s.Pnt(s.Count() - 1), t.Pnt(0)) << e;
  }
  EXPECT_EQ(f[0].items[0]->Pnt(0), P(V3(0, 0, 0)));
  // Patch 0's end cross is patch 1's start cross, read the other way.
  const BaseSegment<double>& d = *f[0].items[1];
  const BaseSegment<double>& c = *(*surfs.items[1])[0].items[3];
  EXPECT_EQ(d.Pnt(0), c.Pnt(c.Count() - 1));
  EXPECT_EQ(d.Pnt(d.Count() - 1), c.Pnt(0));
}

TEST_F(Patch, WithoutARailThePatchesFanFromTheStartOfEdge3) {
  // The middle segment bulges out of the plane of the others.
  Lines(0, {V3(0, 0, 0), V3(1, 0, 0)});
  Arc(0, V3(1, 0, 0), V3(1.5, 0, 1), V3(2, 0, 0));
  Lines(0, {V3(2, 0, 0), V3(3, 0, 0)});
  Lines(1, {V3(3, 0, 0), V3(1.5, 2, 0)});
  Lines(3, {V3(1.5, 2, 0), V3(0, 0, 0)});
  Run();
  ASSERT_EQ(surfs.count, 3);
  ExpectOwnPoints();
  const int apex = P(V3(1.5, 2, 0));
  int nurbs = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const S& s = *surfs.items[i];
    bool touches = false;
    for (int e = 0; e < s[0].count; ++e)
      for (int k = 0; k < s[0].items[e]->Count(); ++k) touches = touches || s[0].items[e]->Pnt(k) == apex;
    EXPECT_TRUE(touches);
    if (!s.IsNSurf()) continue;
    ++nurbs;
    // Its b side is collapsed onto the apex.
    const BaseSegment<double>& b = *s[0].items[2];
    EXPECT_TRUE(b.IsSingularPnt());
    EXPECT_EQ(b.Pnt(0), apex);
  }
  EXPECT_GE(nurbs, 1);
}

TEST_F(Patch, OtherLayoutsAddNothing) {
  struct Case {
    const char* what;
    void (*fill)(Patch&);
  };
  const Case cases[] = {
      {"two segments on every edge",
       [](Patch& t) {
         t.Lines(0, {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 0)});
         t.Lines(1, {V3(2, 0, 0), V3(2, 1, 1), V3(2, 2, 0)});
         t.Lines(2, {V3(2, 2, 0), V3(1, 2, 1), V3(0, 2, 0)});
         t.Lines(3, {V3(0, 2, 0), V3(0, 1, 1), V3(0, 0, 0)});
       }},
      {"rails of three and two segments",
       [](Patch& t) {
         t.Lines(0, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)});
         t.Lines(1, {V3(3, 0, 0), V3(3, 1, 1)});
         t.Lines(2, {V3(3, 1, 1), V3(1, 1, 0), V3(0, 1, 1)});
         t.Lines(3, {V3(0, 1, 1), V3(0, 0, 0)});
       }},
      {"no segments at all", [](Patch&) {}},
      {"a segment naming no point",
       [](Patch& t) {
         t.Lines(0, {V3(0, 0, 0), V3(1, 0, 1)});
         t.Add(1, new LineSegment<double>(V3(1, 0, 1), V3(1, 1, 0)));
         t.Lines(2, {V3(1, 1, 0), V3(0, 1, 1)});
         t.Lines(3, {V3(0, 1, 1), V3(0, 0, 0)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pts.pnt.Reset();
    for (int e = 0; e < 4; ++e) edges[e].Reset();
    c.fill(*this);
    Run();
    EXPECT_EQ(surfs.count, 0);
    EXPECT_EQ(indices.count, 0);
  }
}

}  // namespace
