#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/math/VectorArray_testutil.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/framework/GObj.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;
using math_test::Pts;
constexpr double kTol = 1e-6;

// A frame with the given third axis (the other axes do not matter to the
// cuts).
CSys<double> PlaneK(const V3& k) {
  CSys<double> cs;
  cs.K = k;
  return cs;
}

struct Piece {
  V3 a, b;
};

// Every straight segment of every curve, from its first control point to
// its last.
std::vector<Piece> Segments(const Curs& c) {
  std::vector<Piece> out;
  for (int i = 0; i < c.curs.count; ++i) {
    const Cur* cur = c.curs.items[i];
    if (!cur) continue;
    for (int s = 0; s < cur->segs.count; ++s) {
      const BaseSegment<double>* seg = cur->segs.items[s];
      if (!seg) continue;
      Piece p;
      seg->CalcCp(p.a, 0);
      seg->CalcCp(p.b, seg->Count() - 1);
      out.push_back(p);
    }
  }
  return out;
}

double Length(const Curs& c) {
  double l = 0;
  for (const Piece& p : Segments(c)) l += (p.b - p.a).Len();
  return l;
}

double DistToSegment(const V3& p, const V3& a, const V3& b) {
  const V3 d = b - a;
  const double dd = d.Dot(d);
  double t = dd > 0 ? (p - a).Dot(d) / dd : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return (p - (a + d * t)).Len();
}

// Both ends and the middle of every segment lie on the closed outline.
bool OnOutline(const Curs& c, const std::vector<V3>& outline) {
  auto on = [&](const V3& p) {
    for (std::size_t i = 0; i < outline.size(); ++i)
      if (DistToSegment(p, outline[i], outline[(i + 1) % outline.size()]) < 1e-9) return true;
    return false;
  };
  for (const Piece& s : Segments(c))
    if (!on(s.a) || !on(s.b) || !on((s.a + s.b) * 0.5)) return false;
  return true;
}

// The object's curves hold the 2 x 2 square at the origin (its loop also
// the region), the new curve the 2 x 2 square moved by (1, 1).
struct SquareOverSquare : ::testing::Test {
  FakeElements e;
  GObj o{e};
  Curs regions, fresh;
  void SetUp() override {
    const auto old = Pts({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    o.curs.AddPolyLine(old, true, 1, 4);
    o.curs.curs.items[0]->srcElem = 7;
    regions.AddPolyLine(old, true, 1, 4);
    fresh.AddPolyLine(Pts({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}), true, 2, 4);
  }
};

TEST_F(SquareOverSquare, AddLeavesTheUnionsOutlineAndSubTheDifferences) {
  struct Case {
    e_RTBOOL mode;
    double length;
    std::vector<V3> outline;
  };
  const Case cases[] = {
      {RTBOOL_Union, 12, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}, {1, 2, 0}, {0, 2, 0}}},
      {RTBOOL_Subtract, 8, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    o.curs.curs.Reset();
    o.curs.ownPnts.pnt.count = 0;
    regions.curs.Reset();
    regions.ownPnts.pnt.count = 0;
    fresh.curs.Reset();
    fresh.ownPnts.pnt.count = 0;
    SetUp();
    Curs out;
    DynamicArray<int> cut;
    o.RT_CURS_bool(out, &cut, regions, fresh, c.mode, kTol, PlaneK({0, 0, 1}), nullptr);
    EXPECT_NEAR(Length(out), c.length, 1e-9);
    EXPECT_TRUE(OnOutline(out, c.outline));
    ASSERT_EQ(cut.count, 1);
    EXPECT_EQ(cut[0], 0);
    // The object's own curve keeps its geometry.
    EXPECT_NEAR(Length(o.curs), 8, 1e-9);
  }
}

TEST_F(SquareOverSquare, OnlyOneClosedNewCurveRemovesWhatItEncloses) {
  // The same square as two open halves: nothing of the old square goes.
  Curs halves;
  halves.AddPolyLine(Pts({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}}), false, 2, 4);
  halves.AddPolyLine(Pts({{3, 3, 0}, {1, 3, 0}, {1, 1, 0}}), false, 2, 4);
  Curs none;  // no regions: no new piece is dropped either
  struct Case {
    const char* name;
    Curs* y;
    double length;
  };
  const Case cases[] = {{"one closed curve", &fresh, 6 + 8}, {"two open curves", &halves, 8 + 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curs out;
    DynamicArray<int> cut;
    o.RT_CURS_bool(out, &cut, none, *c.y, RTBOOL_Union, kTol, PlaneK({0, 0, 1}), nullptr);
    EXPECT_NEAR(Length(out), c.length, 1e-9);
  }
}

TEST_F(SquareOverSquare, CutSplitsTheOldCurvesAndIntKeepsBoth) {
  Curs line;
  line.AddPolyLine(Pts({{1, -1, 0}, {1, 3, 0}}), false, 2, 4);
  struct Case {
    e_RTBOOL mode;
    int pieces;
    double length;
  };
  const Case cases[] = {{RTBOOL_CutOnly, 2, 8}, {RTBOOL_Intersect, 5, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Curs out;
    DynamicArray<int> cut;
    VectorArray<V3, double> at;
    at.Add(V3(9, 9, 9), 1);  // emptied first
    o.RT_CURS_bool(out, &cut, regions, line, c.mode, kTol, PlaneK({0, 0, 1}), &at);
    EXPECT_EQ(out.curs.count, c.pieces);
    EXPECT_NEAR(Length(out), c.length, 1e-9);
    ASSERT_EQ(cut.count, 1);
    ASSERT_EQ(at.count, 2);
    for (int i = 0; i < at.count; ++i) EXPECT_NEAR(at[i].x, 1, 1e-9);
    if (c.mode == RTBOOL_CutOnly) {
      // No new curve: every piece lies on the old square.
      EXPECT_TRUE(OnOutline(out, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}));
    }
  }
}

TEST(GObjCurveBool, ProjectionFollowsTheWorkPlanesLargestAxis) {
  // A square standing in the x-z plane and a line 5 above it along y: they
  // meet only seen along y.
  struct Case {
    V3 k;
    int pieces;
  };
  const Case cases[] = {{{1, 1, 0}, 2}, {{0, 1, 0}, 2}, {{1, 0.9, 0}, 0}, {{0, 1, 1}, 0}, {{0, -1, 0}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k.x << " " << c.k.y << " " << c.k.z);
    FakeElements e;
    GObj o(e);
    o.curs.AddPolyLine(Pts({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}), true, 1, 4);
    Curs line, none, out;
    line.AddPolyLine(Pts({{1, 5, -1}, {1, 5, 3}}), false, 2, 4);
    o.RT_CURS_bool(out, nullptr, none, line, RTBOOL_CutOnly, kTol, PlaneK(c.k), nullptr);
    EXPECT_EQ(out.curs.count, c.pieces);
  }
}

TEST_F(SquareOverSquare, OffAndUnknownModesDoNothing) {
  for (const int mode : {0, 5, -1}) {
    Curs out;
    DynamicArray<int> cut;
    o.RT_CURS_bool(out, &cut, regions, fresh, static_cast<e_RTBOOL>(mode), kTol, PlaneK({0, 0, 1}), nullptr);
    EXPECT_EQ(out.curs.count, 0);
    EXPECT_EQ(cut.count, 0);
  }
}

TEST_F(SquareOverSquare, AddCursWritesOffAsIsAndTheUnionAsOneCurveBeforeRemovingTheOld) {
  o.AddCurs(regions, fresh, RTBOOL_None, PlaneK({0, 0, 1}), 0, kTol, nullptr);
  ASSERT_EQ(e.calls.size(), 1u);
  EXPECT_EQ(e.calls[0].kind, 'C');
  ASSERT_EQ(e.calls[0].items.size(), 1u);
  EXPECT_EQ(e.calls[0].items[0].size(), 5u);  // the closed square, its start repeated
  EXPECT_EQ(e.calls[0].items[0][0].x, 1);

  e.calls.clear();
  o.AddCurs(regions, fresh, RTBOOL_Union, PlaneK({0, 0, 1}), 0, kTol, nullptr);
  // The pieces keep the old curve's points: they go in before it goes out.
  ASSERT_EQ(e.calls.size(), 2u);
  EXPECT_EQ(e.calls[0].kind, 'C');
  EXPECT_EQ(e.calls[1].kind, 'R');
  EXPECT_EQ(e.calls[1].elem, 7);
  ASSERT_EQ(e.calls[0].items.size(), 1u) << "the union's outline is one curve";
  double length = 0;
  for (const auto& cps : e.calls[0].items)
    for (std::size_t i = 1; i < cps.size(); ++i) length += (cps[i] - cps[i - 1]).Len();
  EXPECT_NEAR(length, 12, 1e-9);
}

TEST(GObjCurveBool, AddSwallowsAnOldLoopTheNewOneEnclosesWithoutCuttingIt) {
  FakeElements e;
  GObj o(e);
  const auto small = Pts({{1.5, 1.5, 0}, {1.8, 1.5, 0}, {1.8, 1.8, 0}, {1.5, 1.8, 0}});
  o.curs.AddPolyLine(small, true, 1, 4);
  o.curs.curs.items[0]->srcElem = 9;
  o.curs.AddPolyLine(Pts({{5, 5, 0}, {6, 5, 0}}), false, 1, 4);  // far away: stays
  o.curs.curs.items[1]->srcElem = 10;
  Curs regions, fresh;
  regions.AddPolyLine(small, true, 1, 4);
  fresh.AddPolyLine(Pts({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}), true, 2, 4);
  o.AddCurs(regions, fresh, RTBOOL_Union, PlaneK({0, 0, 1}), 0, kTol, nullptr);
  ASSERT_EQ(e.calls.size(), 2u);
  EXPECT_EQ(e.calls[0].kind, 'C');
  ASSERT_EQ(e.calls[0].items.size(), 1u);
  EXPECT_EQ(e.calls[0].items[0].size(), 5u);  // the new square alone
  EXPECT_EQ(e.calls[1].kind, 'R');
  EXPECT_EQ(e.calls[1].elem, 9);
}

// Every boolean mode gives the same pieces and replaces the same curves
// whether or not the layer holds 10^4 squares the new outline does not
// touch, a fifth of them just beside it (their boxes apart from the
// outline's by 10 tol); the squares go before or after the touched curves.
TEST(GObjCurveBool, UntouchedSquaresChangeNoResult) {
  struct Sorted {
    std::vector<std::array<double, 6>> pieces;
    std::vector<int> cutElems;
    std::vector<std::array<double, 3>> cutPoints;
  };
  auto square = [](double x, double y, double s) {
    return Pts({{x, y, 0}, {x + s, y, 0}, {x + s, y + s, 0}, {x, y + s, 0}});
  };
  auto run = [&](e_RTBOOL mode, int padding, bool before) {
    GObj o;
    Curs regions, fresh;
    o.curs.pnts->pnt.ReAllocMem(4 * (padding + 8));
    regions.pnts->pnt.ReAllocMem(4 * (padding + 8));
    auto add = [&](const VectorArray<V3, double>& p, int elem, bool region) {
      // Room for every curve at once: growing by a few slots at a time
      // would copy the point arrays over and over.
      const int room = 4 * (padding + 8);
      const int i = o.curs.AddPolyLine(p, true, 1, room);
      o.curs.curs.items[i]->srcElem = elem;
      if (region) regions.AddPolyLine(p, true, 1, room);
    };
    auto pad = [&] {
      const int side = static_cast<int>(std::ceil(std::sqrt(double(padding))));
      for (int k = 0; k < padding; ++k) {
        // A lattice of unit squares from x = 10 on, and every fifth one
        // close beside the outline (right of x = 3 + 10 tol).
        const double x = k % 5 == 0 ? 3 + 10 * kTol + 0.001 * (k % 97) : 10 + 2.0 * (k % side);
        const double y = k % 5 == 0 ? 0.5 + 0.001 * (k % 89) : 2.0 * (k / side);
        add(square(x, y, k % 5 == 0 ? 0.5 : 1.0), 1000 + k, k % 2 == 0);
      }
    };
    if (before) pad();
    add(square(0, 0, 2), 7, true);        // crossed by the new outline
    add(square(2.5, 2.5, 0.3), 8, true);  // inside it, not crossed
    add(Pts({{2.2, 2, 0}, {2.2, 3.5, 0}}), 9, false);  // an open curve across its edge
    if (!before) pad();
    fresh.AddPolyLine(Pts({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}), true, 2, 4);
    Curs out;
    DynamicArray<int> cut;
    VectorArray<V3, double> at;
    o.RT_CURS_bool(out, &cut, regions, fresh, mode, kTol, PlaneK({0, 0, 1}), &at);
    Sorted r;
    for (const Piece& p : Segments(out)) r.pieces.push_back({p.a.x, p.a.y, p.a.z, p.b.x, p.b.y, p.b.z});
    for (const int i : cut) r.cutElems.push_back(o.curs.curs.items[i]->srcElem);
    for (int i = 0; i < at.count; ++i) r.cutPoints.push_back({at[i].x, at[i].y, at[i].z});
    std::sort(r.pieces.begin(), r.pieces.end());
    std::sort(r.cutElems.begin(), r.cutElems.end());
    std::sort(r.cutPoints.begin(), r.cutPoints.end());
    return r;
  };
  for (const e_RTBOOL mode : {RTBOOL_Union, RTBOOL_Subtract, RTBOOL_Intersect, RTBOOL_CutOnly}) {
    SCOPED_TRACE(mode);
    const Sorted alone = run(mode, 0, false);
    ASSERT_FALSE(alone.pieces.empty());
    ASSERT_FALSE(alone.cutElems.empty());
    for (const bool before : {false, true}) {
      SCOPED_TRACE(before ? "squares first" : "squares last");
      const Sorted padded = run(mode, 10000, before);
      EXPECT_EQ(padded.pieces, alone.pieces);
      EXPECT_EQ(padded.cutElems, alone.cutElems);
      EXPECT_EQ(padded.cutPoints, alone.cutPoints);
    }
  }
}

TEST(GObjCurveBool, AddCursWithoutElementsWritesNothing) {
  GObj o;
  Curs none, fresh;
  fresh.AddPolyLine(Pts({{0, 0, 0}, {1, 0, 0}}), false, 1, 4);
  o.AddCurs(none, fresh, RTBOOL_Union, PlaneK({0, 0, 1}), 0, kTol, nullptr);
  o.AddCurs(none, fresh, RTBOOL_None, PlaneK({0, 0, 1}), 0, kTol, nullptr);
  SUCCEED();
}

// ------------------------------------------------------------ slicing

// The unit cube as one volume of host faces (face f is element 100 + f:
// 0 bottom, 1 top, 2 y = 0, 3 y = 1, 4 x = 0, 5 x = 1).
struct CubeVolume : ::testing::Test {
  FakeElements e;
  GObj o{e};
  void SetUp() override {
    Polys cube(e);
    cuts_test::AddTaggedBox(cube, V3(0, 0, 0), V3(1, 1, 1), 100);
    o.volumes.AddObject(cube, false, 4, nullptr);
  }
};

TEST_F(CubeVolume, PolyLineOnTheTopFaceSlicesItAndOneAboveDoesNot) {
  // A closed square inside the top face: the face splits into the inner
  // square and the ring around it, and no other face is touched.
  struct Case {
    const char* name;
    double lift;
    int mode;
    std::vector<std::size_t> written;  // polygons per write, in order
  };
  const Case cases[] = {
      {"on the face, one piece", 0, 1, {2}},
      {"on the face, connected pieces", 0, 2, {1, 1}},
      {"half the tolerance above", 0.5 * kTol, 1, {2}},
      {"twice the tolerance above", 2 * kTol, 1, {}},
      {"mode off", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.calls.clear();
    const double z = 1 + c.lift;
    Curs loop;
    loop.AddPolyLine(Pts({{0.25, 0.25, z}, {0.75, 0.25, z}, {0.75, 0.75, z}, {0.25, 0.75, z}}), true, 1, 4);
    o.SlicePolyLine(loop, c.mode, 0.01, kTol);
    if (c.written.empty()) {
      EXPECT_TRUE(e.calls.empty());
      continue;
    }
    ASSERT_EQ(e.calls.size(), 1 + c.written.size());
    EXPECT_EQ(e.calls[0].kind, 'R');
    EXPECT_EQ(e.calls[0].elem, 101);
    int inner = 0;
    for (std::size_t k = 0; k < c.written.size(); ++k) {
      const auto& w = e.calls[1 + k];
      EXPECT_EQ(w.kind, 'P');
      ASSERT_EQ(w.items.size(), c.written[k]);
      for (const auto& corners : w.items) {
        bool in = true;
        for (const V3& p : corners) {
          EXPECT_NEAR(p.z, 1, kTol);
          in = in && p.x > 0.2 && p.x < 0.8 && p.y > 0.2 && p.y < 0.8;
        }
        inner += in;
      }
    }
    EXPECT_EQ(inner, 1);
    // The volume is cut afresh by the next loop.
    o.volumes.FreeVolumes();
    SetUp();
  }
}

TEST(GObjSlice, VolumeTheCuttersMissIsWrittenOnlyForItsNewPolygons) {
  struct Case {
    const char* name;
    int hostFaces;  // faces 0 .. hostFaces - 1 are in the mesh already
    std::size_t written;
  };
  const Case cases[] = {{"all new", 0, 6}, {"mixed", 4, 2}, {"all in the mesh", 6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    GObj o(e);
    Polys cube(e);
    cuts_test::AddBox(cube, V3(0, 0, 0), V3(1, 1, 1));
    for (int f = 0; f < c.hostFaces; ++f) cube.pols.items[f]->elemI = 100 + f;
    o.volumes.AddObject(cube, false, 4, nullptr);
    Polys far(e);
    cuts_test::AddBox(far, V3(10, 10, 10), V3(11, 11, 11));
    o.SliceWithPolygons(far, kTol);
    if (c.written == 0) {
      EXPECT_TRUE(e.calls.empty());
      continue;
    }
    ASSERT_EQ(e.calls.size(), 1u);
    EXPECT_EQ(e.calls[0].kind, 'P');
    EXPECT_EQ(e.calls[0].items.size(), c.written);
    for (const int elem : e.calls[0].elems) EXPECT_EQ(elem, -1);
  }
}

TEST_F(CubeVolume, CuttingPolygonsReplaceTheCutFacesByTheirPieces) {
  Polys knife(e);
  const int base = knife.pnts.pnt.count;
  for (const V3& p : {V3(-1, -1, 0.5), V3(2, -1, 0.5), V3(2, 2, 0.5), V3(-1, 2, 0.5)}) knife.pnts.AddNewPoint(p, 4);
  const int q[] = {base, base + 1, base + 2, base + 3};
  knife.AddPol(q, 4, 4);
  o.SliceWithPolygons(knife, kTol);
  std::vector<int> removed;
  std::size_t k = 0;
  for (; k < e.calls.size() && e.calls[k].kind == 'R'; ++k) removed.push_back(e.calls[k].elem);
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<int>{102, 103, 104, 105}));
  ASSERT_EQ(e.calls.size(), k + 1);
  EXPECT_EQ(e.calls[k].kind, 'P');
  EXPECT_EQ(e.calls[k].items.size(), 8u);

  e.calls.clear();
  Polys empty(e);
  o.SliceWithPolygons(empty, kTol);
  EXPECT_TRUE(e.calls.empty());
}

}  // namespace
