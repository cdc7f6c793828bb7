// The cylinder, cone and tube geometry of both twins: the legacy builder's
// (PrimObj, reaching to +H) and the objects' (reaching to -H).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "cells/values/EnumCells.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "options/OptLeg.h"
#include "tools/legacy/PrimObj.h"

namespace {

using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;
using mesh_test::FacesOf;
using V3 = Vec3<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr PrimTwin kObject{0.0, nullptr, true};

// One twin: the builder object, its flat flag and its geometry.
struct Twin {
  explicit Twin(bool legacy) : obj(fake, false), legacy(legacy) {}
  void Build(int type, int prim, int mode, double rA, const double* rB, double H, double offset, int sides,
             int colour = 5, const char* name = nullptr) {
    if (legacy)
      AllocCylinderGeom(obj, PrimTwin{0.0, &obj.outline, false}, type, prim, mode, rA, rB, H, offset, sides, colour,
                        name, uv);
    else
      AllocCylinderGeom(obj, kObject, type, prim, mode, rA, rB, H, offset, sides, colour, name, uv);
  }
  Polys& Geom() { return *obj.polys; }
  int Count(std::int32_t mark) {
    int n = 0;
    for (int i = 0; i < Geom().pols.count; ++i) n += Geom().pols.items[i]->freezeMark == mark;
    return n;
  }
  double LowZ() {
    double z = 0;
    for (int i = 0; i < Geom().pnts.pnt.count; ++i) z = std::min(z, Geom().pnts.pnt[i].pos.z);
    return z;
  }
  double HighZ() {
    double z = 0;
    for (int i = 0; i < Geom().pnts.pnt.count; ++i) z = std::max(z, Geom().pnts.pnt[i].pos.z);
    return z;
  }

  mesh_test::FakeElements fake;
  PrimObj obj;
  bool legacy;
  st_UV_OPTIONS uv;
};

// The area of a polygon of m points on the ellipse of semi-axes a, b.
double RingArea(double a, double b, int m) { return a * b * m / 2 * std::sin(2 * kPi / m); }

TEST(CylinderGeometry, PolygonsOfEveryTwinKindHeightOffsetAndSides) {
  const double rA = 1, rB = 0.75;
  for (const bool legacy : {true, false})
    for (const int prim : {0, 1, 2})
      for (const double H : {2.0, -2.0, 1e-6, 0.0})
        for (const double offset : {-0.2, 0.2, 1e-6})
          for (const int sides : {1, 4})
            for (const int mode : {0, 3}) {
              SCOPED_TRACE(testing::Message() << (legacy ? "legacy" : "object") << " prim " << prim << " H " << H
                                              << " offset " << offset << " sides " << sides << " mode " << mode);
              Twin t(legacy);
              t.Build(0, prim, mode, rA, &rB, H, offset, sides);
              const int n = 4 * sides;
              const double rb = mode == 3 ? rB : rA;
              const bool solid = std::fabs(H) > 1e-5;
              const bool second = prim == 2 && std::fabs(offset) > 1e-5;
              const int rings = (second ? 2 : 1) * (solid && prim != 1 ? 2 : 1);
              EXPECT_EQ(t.Geom().pnts.pnt.count, rings * n + (solid && prim == 1 ? 1 : 0));
              // The base ring's first points, on the ellipse.
              EXPECT_LT((t.Geom().pnts.pnt[0].pos - V3(rA, 0, 0)).Len(), 1e-15);
              EXPECT_LT((t.Geom().pnts.pnt[sides].pos - V3(0, rb, 0)).Len(), 1e-15);
              for (int i = 0; i < t.Geom().pols.count; ++i) EXPECT_EQ(t.Geom().pols.items[i]->sketchColor, 5);
              if (legacy) {
                EXPECT_EQ(t.obj.outline, !solid);
              }
              if (!solid) {
                ASSERT_EQ(t.Geom().pols.count, 1);
                EXPECT_EQ(t.Count(1), 1);
                continue;
              }
              EXPECT_EQ(t.Count(8), n * (second ? 2 : 1));
              EXPECT_EQ(t.Count(1), prim == 1 ? 1 : 2);
              // The twins reach to opposite sides of the base.
              EXPECT_DOUBLE_EQ(legacy ? t.HighZ() - t.LowZ() : t.LowZ() - t.HighZ(), legacy ? std::fabs(H) : -std::fabs(H));
              EXPECT_EQ(legacy ? H > 0 : H < 0, t.HighZ() > 0);
              // Closed, wound one way for both twins and both signs of H,
              // enclosing the base's area times |H| (a third for the cone,
              // the ring's area for the tube).
              const auto faces = FacesOf(t.Geom());
              EXPECT_TRUE(EdgesOnceEachWay(faces));
              double area = RingArea(rA, rb, n);
              if (second) area = std::fabs(area - RingArea(rA + offset, rb + offset, n));
              const double volume = area * std::fabs(H) / (prim == 1 ? 3 : 1);
              EXPECT_NEAR(EnclosedVolume(faces), volume, 1e-12);
            }
}

TEST(CylinderGeometry, CountsOfTheUnitShapes) {
  const struct {
    const char* what;
    int prim;
    double offset;
    int points, polygons;
  } cases[] = {
      {"cylinder", 0, 0.1, 32, 18},
      {"cone: no top cap", 1, 0.1, 17, 17},
      {"tube: inner walls and two bridged caps", 2, -0.2, 64, 34},
      {"tube with offset within 1e-5: a cylinder", 2, 9e-6, 32, 18},
      {"tube whose offset eats the base: a cylinder", 2, -1.0, 32, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Twin t(false);
    t.Build(0, c.prim, 0, 1, nullptr, 2, c.offset, 4);
    EXPECT_EQ(t.Geom().pnts.pnt.count, c.points);
    EXPECT_EQ(t.Geom().pols.count, c.polygons);
  }
  // A tube that falls back to a cylinder is that cylinder, corner for corner.
  Twin tube(false), cyl(false);
  tube.Build(0, 2, 0, 1, nullptr, 2, 1e-6, 4);
  cyl.Build(0, 0, 0, 1, nullptr, 2, 1e-6, 4);
  EXPECT_EQ(FacesOf(tube.Geom()), FacesOf(cyl.Geom()));
}

TEST(CylinderGeometry, UvMapAndStretchMode) {
  Twin t(false);
  t.uv.Active = 1;
  t.uv.StretchMode = 0;
  t.Build(0, 0, 0, 1, nullptr, 2, 0, 4);
  ASSERT_EQ(t.Geom().uvMaps.count, 1);
  EXPECT_STREQ(t.Geom().uvMaps.items[0]->name.Text(), "1");
  EXPECT_EQ(t.uv.StretchMode, 2);
  Twin named(false);
  named.uv.Active = 1;
  named.Build(0, 0, 0, 1, nullptr, 2, 0, 4, 5, "Texture");
  EXPECT_STREQ(named.Geom().uvMaps.items[0]->name.Text(), "Texture");
}

TEST(CylinderGeometry, RefusalsBuildNothingAndColourNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    int type, mode;
    double rA, H, offset;
    int sides;
    bool withRB;
  } cases[] = {
      {"radius A below 1e-5", 0, 0, 9e-6, 2, 0.1, 4, true},
      {"radius A not a number", 0, 0, nan, 2, 0.1, 4, true},
      {"height not a number", 0, 0, 1, nan, 0.1, 4, true},
      {"offset infinite", 0, 0, 1, 2, std::numeric_limits<double>::infinity(), 4, true},
      {"no sides", 0, 0, 1, 2, 0.1, 0, true},
      {"sides beyond the point limit", 0, 0, 1, 2, 0.1, 2147483647, true},
      {"an unset mode", 0, -1, 1, 2, 0.1, 4, true},
      {"an ellipse without radius B (polygons)", 0, 3, 1, 2, 0.1, 4, false},
      {"an ellipse without radius B (NURBS)", 1, 3, 1, 2, 0.1, 4, false},
      {"an unknown output kind", 2, 0, 1, 2, 0.1, 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Twin t(false);
    // A polygon already there keeps its colour.
    const int p = t.Geom().pnts.AddNewPoint(V3(9, 9, 9), 1);
    t.Geom().pnts.AddNewPoint(V3(10, 9, 9), 1);
    t.Geom().pnts.AddNewPoint(V3(9, 10, 9), 1);
    const int idx[3] = {p, p + 1, p + 2};
    ASSERT_TRUE(t.Geom().AddPol(idx, 3, 1));
    t.Geom().pols.items[0]->sketchColor = 2;
    const double rB = 0.5;
    t.Build(c.type, 0, c.mode, c.rA, c.withRB ? &rB : nullptr, c.H, c.offset, c.sides);
    EXPECT_EQ(t.Geom().pnts.pnt.count, 3);
    EXPECT_EQ(t.Geom().pols.count, 1);
    EXPECT_EQ(t.Geom().surfs.count, 0);
  }
}

TEST(CylinderGeometry, NurbsSurfaces) {
  const struct {
    const char* what;
    bool legacy;
    int prim;
    double H;
    int surfaces;  // at least
  } cases[] = {
      {"flat disc", false, 0, 0, 1},       {"flat ring", false, 2, 0, 1},     {"cylinder", false, 0, 2, 3},
      {"cone: ruled sides", false, 1, 2, 2}, {"tube", false, 2, 2, 4},        {"legacy flat disc", true, 0, 1e-6, 1},
      {"legacy cone", true, 1, -2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Twin t(c.legacy);
    t.Build(1, c.prim, 0, 1, nullptr, c.H, -0.2, 4);
    EXPECT_GE(t.Geom().surfs.count, c.surfaces);
    EXPECT_EQ(t.Geom().pols.count, 0);
    if (c.H == 0 || std::fabs(c.H) < 1e-5) {
      ASSERT_EQ(t.Geom().surfs.count, 1);
      // A disc has its outline only; a ring its hole too.
      EXPECT_EQ(t.Geom().surfs.items[0]->IhCount(), c.prim == 2 ? 2 : 1);
      EXPECT_EQ(t.HighZ(), 0.0);
      EXPECT_EQ(t.LowZ(), 0.0);
    } else {
      EXPECT_DOUBLE_EQ(c.legacy ? (c.H > 0 ? t.HighZ() : -t.LowZ()) : (c.H > 0 ? -t.LowZ() : t.HighZ()),
                       std::fabs(c.H));
    }
  }
  // A height of 1e-7 is extruded by that much (the object tests exactly 0).
  Twin thin(false);
  thin.Build(1, 0, 0, 1, nullptr, 1e-7, 0, 4);
  EXPECT_GT(thin.Geom().surfs.count, 1);
}

// Regressions: an elliptic base without its second radius read through a
// null pointer in the NURBS builder; a side count near 2^31 overflowed the
// point indices at 4 x sides.
TEST(CylinderGeometry, CylinderEllipseNoRadiusB) {
  Twin t(false);
  t.Build(1, 0, 3, 1, nullptr, 2, 0, 4);
  EXPECT_EQ(t.Geom().surfs.count, 0);
  EXPECT_EQ(t.obj.curs.curs.count, 0);
}

TEST(CylinderGeometry, CylinderSidesBeyondLimit) {
  EXPECT_TRUE(CylinderSizeOk(1, true));
  EXPECT_TRUE(CylinderSizeOk(131072, false));   // 2 x 4 x 2^17 + 1 points, just above 2^20
  EXPECT_FALSE(CylinderSizeOk(524288, false));  // 2^22 + 1 points
  EXPECT_FALSE(CylinderSizeOk(2147483647, true));
  Twin t(false);
  t.Build(0, 2, 0, 1, nullptr, 2, -0.2, 2147483647);
  EXPECT_EQ(t.Geom().pnts.pnt.count, 0);
}

}  // namespace
