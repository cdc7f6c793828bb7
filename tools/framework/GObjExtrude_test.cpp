#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "foundation/math/CSys.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/VectorArray_testutil.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/FSurf.h"
#include "options/OptLeg.h"
#include "tools/framework/GObj.h"

namespace {

using V3 = Vec3<double>;
using math_test::Pts;

// A polygon at the given positions, on new points of p; its index.
int AddPolAt(Polys& p, std::initializer_list<V3> corners, int sketch = -1) {
  DynamicArray<int> idx;
  for (const V3& c : corners) idx.Add(p.pnts.AddNewPoint(c, 8), 8);
  p.AddPol(idx, 4);
  p.pols.items[p.pols.count - 1]->sketchColor = sketch;
  return p.pols.count - 1;
}

// Every polygon edge is run once each way: the polygons close a volume and
// are wound alike.
bool IsClosedConsistently(const Polys& p) {
  std::map<std::pair<int, int>, int> runs;
  for (int i = 0; i < p.pols.count; ++i) {
    const Pol* q = p.pols.items[i];
    if (!q) continue;
    const int n = q->corners.count;
    for (int k = 0; k < n; ++k) ++runs[{q->corners.items[k], q->corners.items[(k + 1) % n]}];
  }
  for (const auto& [e, count] : runs) {
    const auto back = runs.find({e.second, e.first});
    if (count != 1 || back == runs.end() || back->second != 1) return false;
  }
  return !runs.empty();
}

// The enclosed volume from fans over the polygons (convex ones here);
// positive when they face out.
double Volume(const Polys& p) {
  double v = 0;
  for (int i = 0; i < p.pols.count; ++i) {
    const Pol* q = p.pols.items[i];
    if (!q) continue;
    const V3& a = p.pnts.pnt.items[q->corners.items[0]].pos;
    for (int k = 1; k + 1 < q->corners.count; ++k) {
      const V3& b = p.pnts.pnt.items[q->corners.items[k]].pos;
      const V3& c = p.pnts.pnt.items[q->corners.items[k + 1]].pos;
      v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
  }
  return v / 6;
}

V3 Normal(const Polys& p, int i) {
  V3 n;
  EXPECT_TRUE(p.FaceNormal(n, i)) << i;
  return n * (1.0 / n.Len());
}

// The polygon's normal points away from c.
bool FacesAwayFrom(const Polys& p, int i, const V3& c) {
  const Pol& q = *p.pols.items[i];
  V3 m{0, 0, 0};
  for (const int k : q.corners) m = m + p.pnts.pnt.items[k].pos;
  m = m * (1.0 / q.corners.count);
  return Normal(p, i).Dot(m - c) > 0;
}

TEST(GObjExtrudeUV, SquareBecomesAClosedBoxWithCapsAndWalls) {
  struct Case {
    const char* name;
    bool asSource, clockwise;
    V3 v;
    double height;  // along the square's normal
  };
  const Case cases[] = {
      {"in the set, up", false, false, {0, 0, 2}, 2},
      {"in the set, wound the other way", false, true, {0, 0, 2}, 2},
      {"in the set, down", false, false, {0, 0, -3}, 3},
      {"as source, up", true, false, {0, 0, 2}, 2},
      {"as source, slanted", true, true, {1, 0.5, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadElem e;
    GObj o(e);
    Polys src(e);
    Polys& base = c.asSource ? src : *o.polys;
    if (c.clockwise)
      AddPolAt(base, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 6);
    else
      AddPolAt(base, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 6);
    o.ExtrudeUV(c.asSource ? &src : nullptr, c.v, 0, 1e-6, nullptr);
    const Polys& p = *o.polys;
    ASSERT_EQ(p.pols.count, 6);
    const V3 n = c.v * (1.0 / c.v.Len());
    // The base against the vector, the top along it; both stay flat.
    EXPECT_LT(Normal(p, 0).Dot(n), 0);
    EXPECT_GT(Normal(p, 1).Dot(n), 0);
    EXPECT_GT(std::fabs(Normal(p, 0).z), 0.99);
    EXPECT_GT(std::fabs(Normal(p, 1).z), 0.99);
    const V3 centre = V3{0.5, 0.5, 0} + c.v * 0.5;
    for (int i = 0; i < 6; ++i) {
      EXPECT_TRUE(FacesAwayFrom(p, i, centre)) << i;
      EXPECT_EQ(p.pols.items[i]->sketchColor, 6) << i;
    }
    EXPECT_TRUE(IsClosedConsistently(p));
    EXPECT_NEAR(Volume(p), c.height, 1e-12);
    // Every new point is a copy without host vertex.
    for (int i = 4; i < p.pnts.pnt.count; ++i) {
      EXPECT_EQ(p.pnts.pnt.items[i].state, PntStateNew);
      EXPECT_EQ(p.pnts.pnt.items[i].host, nullptr);
    }
  }
}

TEST(GObjExtrudeUV, SharedEdgeGetsNoWall) {
  QuadElem e;
  GObj o(e);
  Polys& p = *o.polys;
  // Two unit squares over shared points 1 and 4: 0 1 2 / 3 4 5.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) p.pnts.AddNewPoint(V3{double(x), double(y), 0}, 8);
  const int a[] = {0, 1, 4, 3}, b[] = {1, 2, 5, 4};
  p.AddPol(a, 4, 2);
  p.AddPol(b, 4, 2);
  o.ExtrudeUV(nullptr, V3{0, 0, 1}, 0, 1e-6, nullptr);
  EXPECT_EQ(p.pols.count, 2 + 2 + 6);
  EXPECT_TRUE(IsClosedConsistently(p));
  EXPECT_NEAR(Volume(p), 2, 1e-12);
}

TEST(GObjExtrudeUV, WallUVsStepAlongTheOutlineAndNoneWithoutBase) {
  struct Case {
    const char* name;
    int removeBase;
    bool uvs;
  };
  const Case cases[] = {{"bases kept", 0, true}, {"bases removed", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadElem e;
    GObj o(e);
    Polys& p = *o.polys;
    AddPolAt(p, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    p.uvMaps.AddEmptyMap("uv", p.pols.count);
    st_UV_OPTIONS uv;
    uv.Active = 1;
    uv.StretchMode = 3;
    o.ExtrudeUV(nullptr, V3{0, 0, 5}, c.removeBase, 1e-6, &uv);
    EXPECT_EQ(uv.StretchMode, 1);  // the caller's record is written
    ASSERT_EQ(p.pols.count, 6);
    EXPECT_EQ(p.pols.items[0] == nullptr, c.removeBase != 0);
    const auto& map = *p.uvMaps.items[0];
    for (int w = 2; w < 6; ++w) {
      SCOPED_TRACE(w);
      double uMin = 1e9, uMax = -1e9, vMin = 1e9, vMax = -1e9;
      int valued = 0;
      for (int k = 0; k < 4; ++k) {
        Vec2<double> t;
        if (!map.CornerUv(t, w, k)) continue;
        ++valued;
        uMin = std::min(uMin, t.x), uMax = std::max(uMax, t.x);
        vMin = std::min(vMin, t.y), vMax = std::max(vMax, t.y);
      }
      if (!c.uvs) {
        EXPECT_EQ(valued, 0);
        continue;
      }
      // One unit per edge in u, 0 to 1 in v.
      ASSERT_EQ(valued, 4);
      EXPECT_DOUBLE_EQ(uMax - uMin, 1);
      EXPECT_DOUBLE_EQ(vMin, 0);
      EXPECT_DOUBLE_EQ(vMax, 1);
    }
  }
}

TEST(GObjExtrudeUV, TopsShowTheirBaseUVsEvenWhenAMapLagsBehind) {
  QuadElem e;
  GObj o(e);
  Polys& p = *o.polys;
  AddPolAt(p, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  p.uvMaps.AddEmptyMap("uv", 0);
  auto& map = *p.uvMaps.items[0];
  // The first square has values 0..3; the second was added after the map
  // and has no list yet.
  DynamicArray<int>* l = map.pols.AddEmptyM(1);
  for (int k = 0; k < 4; ++k) {
    map.values.Add(Vec2<double>(k, 10 + k), 4);
    l->Add(k, 4);
  }
  AddPolAt(p, {{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}});
  st_UV_OPTIONS uv;
  uv.Active = 1;
  ASSERT_EQ(map.pols.count, 1);
  // Downwards: the bases face against the vector already and are not
  // turned (a turn would give the second square its list on the way).
  o.ExtrudeUV(nullptr, V3{0, 0, -1}, 0, 1e-6, &uv);
  ASSERT_EQ(p.pols.count, 2 + 2 + 8);
  ASSERT_EQ(map.pols.count, p.pols.count);
  // The top of the first square (slot 2) carries the same values at the
  // same points, read through its corners (it was turned over).
  const Pol& base = *p.pols.items[0];
  const Pol& top = *p.pols.items[2];
  for (int k = 0; k < 4; ++k) {
    Vec2<double> bu, tu;
    ASSERT_TRUE(map.CornerUv(bu, 0, k));
    const int pt = base.corners.items[k] + 8;
    int tk = -1;
    for (int c = 0; c < 4; ++c)
      if (top.corners.items[c] == pt) tk = c;
    ASSERT_GE(tk, 0);
    ASSERT_TRUE(map.CornerUv(tu, 2, tk)) << k;
    EXPECT_EQ(tu, bu) << k;
  }
  // Every wall got its strip values.
  for (int w = 4; w < 12; ++w) {
    Vec2<double> t;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(map.CornerUv(t, w, k)) << w << " " << k;
  }
}

// Upwards, every base is turned, while a map holds a list for the first of
// three squares only: each cap appends its list where a later base looks
// for its own, so turning a base after the caps before it were made would
// turn a cap's list instead (regression: lists 1 and 2 came out turned
// back). In place the caps are turned after the repairs, when the map holds
// a list for the first cap's slot; from a source, at once, when it holds
// none.
TEST(GObjExtrudeUV, AMapLaggingBehindKeepsTheListsAsTheBasesTurnedThem) {
  struct Case {
    const char* name;
    bool asSource;
    std::vector<std::vector<int>> lists;  // the map's first four
  };
  const Case cases[] = {
      {"in place", false, {{0, 3, 2, 1}, {0, 3, 2, 1}, {0, 3, 2, 1}, {0, 1, 2, 3}}},
      {"as source", true, {{0, 3, 2, 1}, {0, 3, 2, 1}, {0, 3, 2, 1}, {0, 3, 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadElem e;
    GObj o(e);
    Polys src(e);
    Polys& p = c.asSource ? src : *o.polys;
    for (int y = 0; y <= 1; ++y)
      for (int x = 0; x <= 3; ++x) p.pnts.AddNewPoint(V3(x, y, 0), 8);
    for (int x = 0; x < 3; ++x) {
      const int q[] = {x, x + 1, x + 5, x + 4};
      ASSERT_TRUE(p.AddPol(q, 4, 4));
    }
    p.uvMaps.AddEmptyMap("uv", 0);
    auto& map = *p.uvMaps.items[0];
    DynamicArray<int>* l = map.pols.AddEmptyM(1);
    for (int k = 0; k < 4; ++k) {
      map.values.Add(Vec2<double>(k, 10 + k), 4);
      l->Add(k, 4);
    }
    o.ExtrudeUV(c.asSource ? &src : nullptr, V3{0, 0, 1}, 0, 1e-6, nullptr);
    const auto& out = *o.polys->uvMaps.items[0];
    ASSERT_EQ(o.polys->pols.count, 3 + 3 + 8);
    ASSERT_EQ(out.pols.count, 4 + 8);
    for (int i = 0; i < 4; ++i) {
      const DynamicArray<int>& got = *out.pols.items[i];
      EXPECT_EQ(std::vector<int>(got.begin(), got.end()), c.lists[i]) << i;
    }
  }
}

TEST(GObjExtrudeUV, ShortOrNonFiniteVectorDoesNothing) {
  const V3 vectors[] = {{0, 0, 1e-7}, {0, 0, NAN}, {INFINITY, 0, 0}, {0, 0, 0}};
  for (const V3& v : vectors) {
    SCOPED_TRACE(v.z);
    QuadElem e;
    GObj o(e);
    AddPolAt(*o.polys, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    Polys src(e);
    AddPolAt(src, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    o.ExtrudeUV(&src, v, 0, 1e-6, nullptr);
    EXPECT_EQ(o.polys->pols.count, 1);
    EXPECT_EQ(o.polys->pnts.pnt.count, 3);
  }
  // An object without polygon set has nowhere to put anything.
  GObj bare;
  bare.ExtrudeUV(nullptr, V3{0, 0, 1}, 0, 0, nullptr);
  EXPECT_EQ(bare.polys.Obj(), nullptr);
}

TEST(GObjExtrudeUV, FlatSurfaceGetsTopAndOutwardRuledWalls) {
  for (const bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise);
    QuadElem e;
    GObj o(e);
    Polys& p = *o.polys;
    DynamicArray<int> idx;
    const V3 sq[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k) idx.Add(p.pnts.AddNewPoint(sq[clockwise ? 3 - k : k], 4), 4);
    NurbsCurve<double> loop(p.pnts, idx, true);
    auto* f = new FSurf<double>(p.pnts, loop.segs);
    f->sketchColor = 2;
    p.surfs.items = MoveItemToCont(p.surfs.items, p.surfs.count, p.surfs.capacity, static_cast<Surf<double>*>(f), 1);
    o.ExtrudeUV(nullptr, V3{0, 0, 1}, 0, 1e-6, nullptr);
    ASSERT_EQ(p.surfs.count, 1 + 1 + 4);
    V3 n;
    ASSERT_TRUE(p.surfs.items[0]->CalcNorm(n));
    EXPECT_LT(n.z, -0.99);
    ASSERT_TRUE(p.surfs.items[1]->CalcNorm(n));
    EXPECT_GT(n.z, 0.99);
    for (int s = 2; s < 6; ++s) {
      const Surf<double>& w = *p.surfs.items[s];
      EXPECT_EQ(w.sketchColor, 2);
      V3 c;
      ASSERT_TRUE(w.CalcCenter(c)) << s;
      ASSERT_TRUE(w.CalcNorm(n)) << s;
      EXPECT_GT(n.Dot(c - V3{0.5, 0.5, 0.5}), 0) << s;
    }
  }
}

TEST(GObjExtrudeCurs, OpenCurveGivesWallsAndClosedOneASolid) {
  struct Case {
    const char* name;
    VectorArray<V3, double> pts;
    bool closed;
    int polys;
    double volume;  // 0: not closed
  };
  const Case cases[] = {
      {"open, three points", Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false, 2, 0},
      {"closed triangle", Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), true, 5, 1.5},
      {"closed triangle, clockwise", Pts({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}}), true, 5, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadElem e;
    GObj o(e);
    Curs curs;
    curs.AddPolyLine(c.pts, c.closed, 9, 2);
    curs.AddEmptyCur(-1, -1, 2);
    o.extrudeCurs_Polys(curs, 0.01, V3{0, 0, 3});
    const Polys& p = *o.polys;
    ASSERT_EQ(p.pols.count, c.polys);
    int quads = 0;
    for (int i = 0; i < p.pols.count; ++i) {
      quads += p.pols.items[i]->corners.count == 4;
      EXPECT_EQ(p.pols.items[i]->sketchColor, 9);
    }
    EXPECT_EQ(quads, c.closed ? 3 : 2);
    if (c.volume == 0) continue;
    EXPECT_TRUE(IsClosedConsistently(p));
    EXPECT_NEAR(Volume(p), c.volume, 1e-12);
  }
}

TEST(GObjExtrudeCurs, RuledStripPerSegmentClosedOnesEndOnTheFirstPoint) {
  struct Case {
    const char* name;
    bool closed;
    int strips;
  };
  const Case cases[] = {{"open", false, 2}, {"closed", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadElem e;
    GObj o(e);
    Curs curs;
    curs.AddPolyLine(Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), c.closed, 3, 2);
    o.ExtrudeOpenCurs_Nurbs(curs, V3{0, 0, 2});
    const Polys& p = *o.polys;
    ASSERT_EQ(p.surfs.count, c.strips);
    // The chain's points once each, and their copies.
    EXPECT_EQ(p.pnts.pnt.count, 2 * 3);
    VectorArray<V3, double> cps;
    p.surfs.items[c.strips - 1]->ExportCP(cps);
    ASSERT_EQ(cps.count, 4);
    bool atStart = false, atStartTop = false;
    for (const V3& q : cps) {
      atStart = atStart || q == V3{0, 0, 0};
      atStartTop = atStartTop || q == V3{0, 0, 2};
    }
    EXPECT_EQ(atStart && atStartTop, c.closed);
    EXPECT_EQ(p.surfs.items[0]->sketchColor, 3);
  }
}

TEST(GObjExtrudeFit, SpansEveryVolumeOnBothSidesOfThePlane) {
  QuadElem e;
  GObj vols(e);
  // Unit cubes above and below the plane z = 0.
  for (const double z : {1.0, -3.0}) {
    Polys cube(e);
    for (int i = 0; i < 8; ++i) cube.pnts.AddNewPoint(V3{double(i & 1), double((i >> 1) & 1), z + ((i >> 2) & 1)}, 8);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) cube.AddPol(f, 4, 6);
    cube.RefreshBB();
    vols.volumes.AddObject(cube, true, 2, nullptr);
  }
  ASSERT_EQ(vols.volumes.objects.count, 2);
  const double r = std::sqrt(3.0) / 2;
  const double lo = -2.5 - r, hi = 1.5 + r;

  CSys<double> plane;  // the XY plane, K = z
  GObj o(e);
  Polys src(e);
  AddPolAt(src, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  Curs curs;
  curs.AddPolyLine(Pts({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}}), true, -1, 2);
  o.extrudeCursPolysOnUCStoFitVolumes(&src, &curs, 0.01, plane, vols, 1e-6, nullptr);
  const Polys& p = *o.polys;
  ASSERT_EQ(p.pols.count, 6 + 5);
  double zMin[2] = {1e9, 1e9}, zMax[2] = {-1e9, -1e9};
  for (int i = 0; i < p.pols.count; ++i)
    for (const int k : p.pols.items[i]->corners) {
      const V3& q = p.pnts.pnt.items[k].pos;
      const int which = q.x > 4;  // the curve's solid
      zMin[which] = std::min(zMin[which], q.z);
      zMax[which] = std::max(zMax[which], q.z);
    }
  for (int w = 0; w < 2; ++w) {
    EXPECT_NEAR(zMin[w], lo, 1e-12) << w;
    EXPECT_NEAR(zMax[w], hi, 1e-12) << w;
  }
  EXPECT_TRUE(IsClosedConsistently(p));
  EXPECT_NEAR(Volume(p), (hi - lo) * 1.5, 1e-9);

  // No volumes: nothing.
  GObj none(e), empty(e);
  Polys again(e);
  AddPolAt(again, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  none.extrudeCursPolysOnUCStoFitVolumes(&again, &curs, 0.01, plane, empty, 1e-6, nullptr);
  EXPECT_EQ(none.polys->pols.count, 0);
}

TEST(GObjExtrudeOrient, TurningOfAnOutline) {
  struct Case {
    const char* name;
    VectorArray<Vec2<double>, double> pts;
    bool acw;
  };
  auto P = [](std::initializer_list<Vec2<double>> l) {
    VectorArray<Vec2<double>, double> a;
    for (const auto& q : l) a.Add(q, 4);
    return a;
  };
  const Case cases[] = {
      {"square", P({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), true},
      {"square reversed", P({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), false},
      {"two points", P({{0, 0}, {1, 0}}), true},
      {"a repeated point does not turn it", P({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CalcAcwOrient2dFnc(c.pts), c.acw);
  }
}

}  // namespace

namespace {

TEST(GObjExtrudeDegenerate, NotANumberAndZeroLengthCurves) {
  const VectorArray<V3, double> lines[] = {
      Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}),  // its middle point made NaN below
      Pts({{2, 2, 2}, {2, 2, 2}}),
  };
  for (const auto& l : lines) {
    for (const bool closed : {false, true}) {
      SCOPED_TRACE(closed);
      QuadElem e;
      GObj o(e);
      Curs curs;
      curs.AddPolyLine(l, closed, -1, 2);
      ASSERT_EQ(curs.curs.count, 1);
      if (l.count == 3) {
        curs.pnts->pnt.items[1].pos.x = NAN;
        curs.RefreshP();
      }
      o.extrudeCurs_Polys(curs, 0.01, V3{0, 0, 1});
      o.ExtrudeOpenCurs_Nurbs(curs, V3{0, 0, 1});
      o.ExtrudeUV(nullptr, V3{0, 0, 1}, 1, 1e-6, nullptr);
      for (int i = 0; i < o.polys->pols.count; ++i)
        if (o.polys->pols.items[i]) {
          EXPECT_GE(o.polys->pols.items[i]->corners.count, 2);
        }
    }
  }
}

}  // namespace

namespace {

// A clean set: a 3 x 2 grid of unit squares, some wound up and some down,
// and a triangle apart, each polygon with its own UV values.
void CleanSetWithUVs(Polys& p) {
  for (int y = 0; y <= 2; ++y)
    for (int x = 0; x <= 3; ++x) p.pnts.AddNewPoint(V3(x, y, 0), 16);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const int a = y * 4 + x, b = a + 1, c = a + 5, d = a + 4;
      const int up[] = {a, b, c, d}, down[] = {a, d, c, b};
      ASSERT_TRUE(p.AddPol((x + y) % 2 == 0 ? up : down, 4, 8));
      p.pols.items[p.pols.count - 1]->sketchColor = x;
    }
  AddPolAt(p, {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, 9);
  p.uvMaps.AddEmptyMap("uv", 0);
  auto& map = *p.uvMaps.items[0];
  for (int i = 0; i < p.pols.count; ++i) {
    DynamicArray<int>* l = map.pols.AddEmptyM(1);
    for (int k = 0; k < p.pols.items[i]->corners.count; ++k) {
      l->Add(map.values.count, 4);
      map.values.Add(Vec2<double>(i, k), 4);
    }
  }
}

}  // namespace

// The same clean set extruded in place and given as the source of an empty
// object (its caps then turned as they are made): the same polygons, corner
// for corner, with the same UVs.
TEST(GObjExtrudeUV, InPlaceAndAsSourceGiveTheSameSolid) {
  QuadElem e;
  Polys src(e);
  CleanSetWithUVs(src);
  for (const V3 v : {V3{0, 0, 2}, V3{0.5, 0, -1}}) {
    SCOPED_TRACE(testing::PrintToString(v.z));
    GObj a(e), b(e);
    CleanSetWithUVs(*a.polys);
    st_UV_OPTIONS uv;
    uv.Active = 1;
    a.ExtrudeUV(nullptr, v, 0, 1e-6, &uv);
    b.ExtrudeUV(&src, v, 0, 1e-6, &uv);
    const Polys& pa = *a.polys;
    const Polys& pb = *b.polys;
    ASSERT_EQ(pa.pols.count, pb.pols.count);
    ASSERT_EQ(pa.pnts.pnt.count, pb.pnts.pnt.count);
    EXPECT_TRUE(IsClosedConsistently(pb));
    for (int i = 0; i < pa.pols.count; ++i) {
      const Pol& qa = *pa.pols.items[i];
      const Pol& qb = *pb.pols.items[i];
      ASSERT_EQ(std::vector<int>(qa.corners.begin(), qa.corners.end()),
                std::vector<int>(qb.corners.begin(), qb.corners.end()))
          << i;
      EXPECT_EQ(qa.sketchColor, qb.sketchColor) << i;
      for (int k = 0; k < qa.corners.count; ++k) {
        Vec2<double> ua, ub;
        const bool ha = pa.uvMaps.items[0]->CornerUv(ua, i, k);
        EXPECT_EQ(ha, pb.uvMaps.items[0]->CornerUv(ub, i, k)) << i << " " << k;
        if (ha) {
          EXPECT_EQ(ua, ub) << i << " " << k;
        }
      }
    }
  }
}
