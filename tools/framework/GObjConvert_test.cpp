#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "foundation/math/VectorArray_testutil.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/FSurf.h"
#include "tools/framework/GObj.h"

namespace {

using V3 = Vec3<double>;
using math_test::Pts;
constexpr double kPi = std::numbers::pi;

// The square [lo, hi]^2 at z 0, anticlockwise seen from +z.
VectorArray<V3, double> Square(double lo, double hi) {
  return Pts({{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}});
}

double Area(Polys& p, int i) { return p.CalculatePolygonArea(i); }

// The polygon's corner normal lies along +z.
bool FacesUp(const Polys& p, int i) {
  Vec3<double> n;
  return p.FaceNormal(n, i) && n.z > 0.99;
}

TEST(GObjConvertGroups, RingOfTwoCirclesWithAndWithoutRemoveInner) {
  struct Case {
    const char* name;
    bool removeInner;
    int polys;
    double areas[2];
  };
  // Frozen circles lose a little area; the tolerance covers it.
  const Case cases[] = {
      {"remove inner: the ring alone", true, 1, {3 * kPi, 0}},
      {"keep inner: the ring and the inner disk", false, 2, {3 * kPi, kPi}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadElem e;
    Curs curs;
    curs.AddCircle(2, 3, 2);
    curs.AddCircle(1, 3, 2);
    CGroups groups(curs, PAXIS_PZ, 1e-6);
    ASSERT_EQ(groups.groups.count, 2);
    Polys out(e);
    // Something there before stays.
    out.pols.items = MoveItemToCont(out.pols.items, out.pols.count, out.pols.capacity,
                                    new Pol(out.pnts, Square(10, 11)), 1);
    GObj::CONVERT_Groups_Polys(out, groups, 0.001, c.removeInner, V3{0, 0, 1}, 1e-6, nullptr);
    ASSERT_EQ(out.pols.count, 1 + c.polys);
    EXPECT_NEAR(Area(out, 0), 1, 1e-12);
    for (int i = 0; i < c.polys; ++i) {
      EXPECT_NEAR(Area(out, 1 + i), c.areas[i], 0.05) << i;
      EXPECT_TRUE(FacesUp(out, 1 + i)) << i;
    }

    // The flat-surface form: the ring is a surface with one hole loop.
    Polys nurbs(e);
    GObj::CONVERT_Groups_Nurbs(nurbs, groups, c.removeInner, V3{0, 0, 1}, 1e-6);
    ASSERT_EQ(nurbs.surfs.count, c.polys);
    int holes = 0;
    for (int i = 0; i < nurbs.surfs.count; ++i) {
      holes += nurbs.surfs.items[i]->IhCount() - 1;
      Vec3<double> n;
      ASSERT_TRUE(nurbs.surfs.items[i]->CalcNorm(n));
      EXPECT_GT(n.z, 0.99);
    }
    EXPECT_EQ(holes, 1);
  }
}

TEST(GObjConvertGroups, LoneOpenCurveCutsPolygonsButNotSurfaces) {
  QuadElem e;
  Curs curs;
  curs.AddPolyLine(Square(0, 4), true, -1, 2);
  curs.AddPolyLine(Pts({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}}), false, -1, 2);
  CGroups groups(curs, PAXIS_PZ, 1e-6);
  ASSERT_EQ(groups.groups.count, 2);

  Polys polys(e);
  GObj::CONVERT_Groups_Polys(polys, groups, 0.001, false, V3{0, 0, 1}, 1e-6, nullptr);
  ASSERT_EQ(polys.pols.count, 1);
  // The open curve's triangle (area 2) is a hole of the square.
  EXPECT_NEAR(Area(polys, 0), 16 - 2, 1e-9);

  Polys nurbs(e);
  GObj::CONVERT_Groups_Nurbs(nurbs, groups, false, V3{0, 0, 1}, 1e-6);
  ASSERT_EQ(nurbs.surfs.count, 1);
  EXPECT_EQ(nurbs.surfs.items[0]->IhCount(), 1);

  // An open curve alone makes nothing.
  Curs lone;
  lone.AddPolyLine(Pts({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}}), false, -1, 2);
  CGroups one(lone, PAXIS_PZ, 1e-6);
  Polys none(e);
  GObj::CONVERT_Groups_Polys(none, one, 0.001, true, V3{0, 0, 1}, 1e-6, nullptr);
  GObj::CONVERT_Groups_Nurbs(none, one, true, V3{0, 0, 1}, 1e-6);
  EXPECT_EQ(none.pols.count, 0);
  EXPECT_EQ(none.surfs.count, 0);
}

TEST(GObjConvertGroups, NoGroupsNothing) {
  QuadElem e;
  Curs curs;
  CGroups groups(curs, PAXIS_PZ, 1e-6);
  Polys out(e);
  DynamicArray<int> masks;
  GObj::CONVERT_Groups_Polys(out, groups, 0.001, true, V3{0, 0, 1}, 1e-6, &masks);
  GObj::CONVERT_Groups_Nurbs(out, groups, true, V3{0, 0, 1}, 1e-6);
  EXPECT_EQ(out.pols.count + out.surfs.count + out.pnts.pnt.count + masks.count, 0);
}

TEST(GObjConvertPolyLines, MasksAndDroppedPolygons) {
  struct Case {
    const char* name;
    VectorArray<V3, double> pts;
    bool closed;
    std::initializer_list<int> ids;    // per segment
    std::initializer_list<int> masks;  // per vertex
    int polys;
  };
  const Case cases[] = {
      {"open, ids 1 and 4 meet at the middle vertex", Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false, {1, 4},
       {1, 5, 4}, 1},
      {"closed triangle wraps round", Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), true, {1, 2, 8}, {9, 3, 10}, 1},
      {"segments without id", Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), true, {-1, 2, -1}, {0, 2, 2}, 1},
      {"three coincident vertices: no polygon, still masks", Pts({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), false, {2, 2},
       {2, 2, 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadElem e;
    Curs curs;
    curs.AddPolyLine(c.pts, c.closed, 5, 2);
    Cur& cur = *curs.curs.items[0];
    ASSERT_EQ(cur.SegCount(), int(c.ids.size()));
    int k = 0;
    for (const int id : c.ids) cur.segs.items[k++]->id = id;
    curs.AddEmptyCur(-1, -1, 2);  // a curve without segments is passed over
    Polys out(e);
    DynamicArray<int> masks;
    masks.Add(77, 1);
    GObj::CONVERT_PolyLines_Polys(out, curs, 1e-6, &masks);
    ASSERT_EQ(masks.count, 1 + int(c.masks.size()));
    k = 1;
    for (const int m : c.masks) EXPECT_EQ(masks.items[k++], m);
    ASSERT_EQ(out.pols.count, c.polys);
    if (c.polys) {
      EXPECT_EQ(out.pols.items[0]->corners.count, 3);
      EXPECT_EQ(out.pols.items[0]->sketchColor, 5);
    }
  }
}

TEST(GObjConvertPolys, EveryEdgeBecomesACurveAndTheCurvesJoin) {
  QuadElem e;
  Polys polys(e);
  // A 4 x 4 square with a 2 x 2 hole, as a polygon of two loops.
  for (const V3& p : Square(0, 4)) polys.pnts.AddNewPoint(p, 8);
  for (const V3& p : Square(1, 3)) polys.pnts.AddNewPoint(p, 8);
  Container<DynamicArray<int>> loops;
  DynamicArray<int>* outer = loops.AddEmptyM(2);
  DynamicArray<int>* hole = loops.AddEmptyM(2);
  for (const int i : {0, 1, 2, 3}) outer->Add(i, 4);
  for (const int i : {7, 6, 5, 4}) hole->Add(i, 4);
  polys.pols.items = MoveItemToCont(polys.pols.items, polys.pols.count, polys.pols.capacity,
                                    new Pol(polys.pnts, loops, 1e-9), 1);
  ASSERT_GT(polys.pols.items[0]->corners.count, 8);  // bridged
  // A unit square surface apart from it.
  DynamicArray<int> idx;
  for (const V3& p : Square(10, 11)) idx.Add(polys.pnts.AddNewPoint(p, 8), 4);
  NurbsCurve<double> loop(polys.pnts, idx, true);
  polys.surfs.items = MoveItemToCont(polys.surfs.items, polys.surfs.count, polys.surfs.capacity,
                                     static_cast<Surf<double>*>(new FSurf<double>(polys.pnts, loop.segs)), 1);

  Curs out;
  out.AddLine(V3{20, 0, 0}, V3{21, 0, 0}, -1, 1);  // kept
  GObj::CONVERT_Polys_Curs(out, polys);
  // The kept line, the surface's outline, the outline and the hole of the
  // polygon, each a closed chain of four straight segments.
  ASSERT_EQ(out.curs.count, 4);
  double lengths = 0;
  int closed = 0;
  for (int i = 0; i < out.curs.count; ++i) {
    const Cur& c = *out.curs.items[i];
    closed += c.closed;
    EXPECT_EQ(c.SegCount(), c.closed ? 4 : 1) << i;
    for (int k = 0; k < c.SegCount(); ++k) {
      const BaseSegment<double>& s = *c.segs.items[k];
      ASSERT_EQ(s.Count(), 2);
      V3 a, b;
      s.CalcCp(a, 0);
      s.CalcCp(b, 1);
      lengths += (b - a).Len();
    }
  }
  EXPECT_EQ(closed, 3);
  // Bridges are no edges: 1 + 4 + 16 + 8.
  EXPECT_NEAR(lengths, 29, 1e-12);
  EXPECT_EQ(polys.pols.count, 1);  // the source stays
}

TEST(GObjConvertCurs, ClosedCurvesBecomeFlatSurfaces) {
  QuadElem e;
  Curs curs;
  curs.AddPolyLine(Square(0, 1), true, 4, 2);
  curs.AddPolyLine(Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false, 4, 2);
  curs.AddCircle(1, 7, 2);
  curs.AddEmptyCur(-1, -1, 2);
  Polys out(e);
  out.pnts.AddNewPoint(V3{9, 9, 9}, 1);
  GObj::CONVERT_Curs_Nurbs(out, curs, 0);
  ASSERT_EQ(out.surfs.count, 2);
  EXPECT_EQ(out.surfs.items[0]->sketchColor, 4);
  EXPECT_EQ(out.surfs.items[1]->sketchColor, 7);
  EXPECT_TRUE(out.surfs.items[0]->IsFSurf());
  // Points of their own after the one that was there.
  EXPECT_GT(out.pnts.pnt.count, 1 + 4);
  EXPECT_EQ(out.pnts.pnt.items[0].pos, (V3{9, 9, 9}));
  DynamicArray<int> loop;
  out.surfs.items[0]->ExportPnt(loop, 0);
  for (const int i : loop) EXPECT_GE(i, 1);
}

}  // namespace

namespace {

// Degenerate input: a curve through a point that is not a number, and one
// of zero length. Nothing may crash; what is made stays within its kind.
TEST(GObjConvertDegenerate, NotANumberAndZeroLengthCurves) {
  const VectorArray<V3, double> lines[] = {
      Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}),  // its middle point made NaN below
      Pts({{2, 2, 2}, {2, 2, 2}}),
  };
  for (const auto& l : lines) {
    for (const bool closed : {false, true}) {
      SCOPED_TRACE(closed);
      QuadElem e;
      Curs curs;
      curs.AddPolyLine(l, closed, -1, 2);
      ASSERT_EQ(curs.curs.count, 1);
      if (l.count == 3) {
        curs.pnts->pnt.items[1].pos.x = NAN;
        curs.RefreshP();
      }
      Polys out(e);
      DynamicArray<int> masks;
      GObj::CONVERT_PolyLines_Polys(out, curs, 1e-6, &masks);
      // One mask per vertex of the curve as it was made (none without
      // segments).
      const Cur* c = curs.curs.count > 0 ? curs.curs.items[0] : nullptr;
      const int segs = c ? c->SegCount() : 0;
      EXPECT_EQ(masks.count, segs == 0 ? 0 : segs + (c->closed ? 0 : 1));
      GObj::CONVERT_Curs_Nurbs(out, curs, 0);
      CGroups groups(curs, PAXIS_PZ, 1e-6);
      GObj::CONVERT_Groups_Polys(out, groups, 0.01, true, V3{0, 0, 1}, 1e-6, nullptr);
      GObj::CONVERT_Groups_Nurbs(out, groups, true, V3{0, 0, 1}, 1e-6);
      for (int i = 0; i < out.pols.count; ++i)
        if (out.pols.items[i]) {
          EXPECT_GE(out.pols.items[i]->corners.count, 3);
        }
      Curs back;
      GObj::CONVERT_Polys_Curs(back, out);
    }
  }
}

}  // namespace
