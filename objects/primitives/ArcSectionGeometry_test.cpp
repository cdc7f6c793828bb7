// The arc-section geometry: sectors and ring sectors, flat or extruded, as
// polygons or NURBS surfaces, for both signs of the angle and the depth.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

struct Build {
  Build(int type, double r, double a, double w, double d, int sides, int colour = 3) : obj(fake, false) {
    AllocArcSectionGeom(obj, &obj.outline, type, r, a, w, d, sides, colour, nullptr, uv);
  }
  Polys& Geom() { return *obj.polys; }
  int Marked(std::int32_t mark) {
    int n = 0;
    for (int i = 0; i < Geom().pols.count; ++i) n += Geom().pols.items[i]->freezeMark == mark;
    return n;
  }
  mesh_test::FakeElements fake;
  PrimObj obj;
  st_UV_OPTIONS uv;
};

// Newell's normal of a face.
V3 Normal(const mesh_test::Face& f) {
  V3 n;
  for (size_t k = 0; k < f.size(); ++k) {
    const V3& p = f[k];
    const V3& q = f[(k + 1) % f.size()];
    n = n + V3((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y));
  }
  return n;
}

TEST(ArcSectionGeometry, PolygonsOfEveryAngleWidthDepthAndSides) {
  const double r = 1;
  for (const double a : {kPi / 2, 3 * kPi / 4, 2 * kPi, -kPi / 2})
    for (const double w : {0.0, 0.5})
      for (const double d : {0.0, 1e-6, 0.5, -0.5})
        for (const int sides : {1, 4}) {
          SCOPED_TRACE(testing::Message() << "a " << a << " w " << w << " d " << d << " sides " << sides);
          Build b(0, r, a, w, d, sides);
          const int m = sides * static_cast<int>(std::ceil(std::fabs(a) / (kPi / 2)));
          const int n = m + 1;
          const bool ring = w != 0, solid = std::fabs(d) > 1e-5;
          EXPECT_EQ(b.obj.outline, !solid);
          if (sides == 4) {
            EXPECT_EQ(n, a == 2 * kPi ? 17 : a == 3 * kPi / 4 ? 9 : 5);
          }
          for (int i = 0; i < b.Geom().pols.count; ++i) EXPECT_EQ(b.Geom().pols.items[i]->sketchColor, 3);
          const auto faces = FacesOf(b.Geom());
          const double step = std::sin(std::fabs(a) / m);
          const double area = 0.5 * (ring ? (r + w) * (r + w) - r * r : r * r) * step * m;
          if (!solid) {
            ASSERT_EQ(faces.size(), 1u);
            EXPECT_EQ(faces[0].size(), static_cast<size_t>(ring ? 2 * n : n + 1));
            EXPECT_EQ(b.Marked(1), 1);
            // A flat face points towards +Z and has the section's area.
            EXPECT_NEAR(Normal(faces[0]).z / 2, area, 1e-12);
            continue;
          }
          EXPECT_EQ(faces.size(), static_cast<size_t>(ring ? 2 * n + 2 : n + 3));
          EXPECT_EQ(b.Marked(1), 2);
          EXPECT_EQ(b.Marked(8), ring ? 2 * m : m);
          EXPECT_EQ(b.Marked(16), 1);
          EXPECT_EQ(b.Marked(32), 1);
          // Every face points out of the solid: it encloses the face's area
          // times |d|, positive; short of a full turn it is closed.
          EXPECT_NEAR(EnclosedVolume(faces), area * std::fabs(d), 1e-12);
          if (std::fabs(a) < 2 * kPi) {
            EXPECT_TRUE(EdgesOnceEachWay(faces));
          }
        }
}

TEST(ArcSectionGeometry, UvMapAndTheFinalReversal) {
  Build plain(0, 1, kPi / 2, 0, 0.5, 4);
  EXPECT_EQ(plain.Geom().uvMaps.count, 0);
  st_UV_OPTIONS uv;
  uv.Active = 1;
  uv.StretchMode = 0;
  mesh_test::FakeElements fake;
  PrimObj obj(fake, false);
  AllocArcSectionGeom(obj, nullptr, 0, 1, kPi / 2, 0, 0.5, 4, -1, nullptr, uv);
  ASSERT_EQ(obj.polys->uvMaps.count, 1);
  EXPECT_STREQ(obj.polys->uvMaps.items[0]->name.Text(), "1");
  EXPECT_EQ(uv.StretchMode, 2);
  // With or without a map the faces point out.
  EXPECT_EQ(FacesOf(*obj.polys), FacesOf(plain.Geom()));
}

TEST(ArcSectionGeometry, RefusalsBuildNothingAndColourNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    int type;
    double r, a, w, d;
    int sides;
  } cases[] = {
      {"radius below 1e-5", 0, 9e-6, 1, 0, 1, 4},   {"angle below 1e-5", 1, 1, 9e-6, 0, 1, 4},
      {"radius not a number", 0, nan, 1, 0, 1, 4},   {"width not a number", 0, 1, 1, nan, 1, 4},
      {"depth infinite", 1, 1, 1, 0, std::numeric_limits<double>::infinity(), 4},
      {"no sides", 0, 1, 1, 0, 1, 0},                {"an unknown output kind", 2, 1, 1, 0, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Build b(c.type, c.r, c.a, c.w, c.d, c.sides);
    EXPECT_EQ(b.Geom().pols.count, 0);
    EXPECT_EQ(b.Geom().surfs.count, 0);
  }
}

// Regression: the segment count sides x ceil(|a| / (pi/2)) overflowed its
// integer for a stored angle of 1e12 or a side count near 2^31.
TEST(ArcSectionGeometry, ArcSectionHugeAngle) {
  EXPECT_EQ(ArcSectionSegments(kPi / 2, 4), 4);
  EXPECT_EQ(ArcSectionSegments(3 * kPi / 4, 4), 8);
  EXPECT_EQ(ArcSectionSegments(1e12, 4), -1);
  EXPECT_EQ(ArcSectionSegments(kPi, 2147483647), -1);
  Build b(0, 1, 1e12, 0, 0.5, 4);
  EXPECT_EQ(b.Geom().pnts.pnt.count, 0);
}

TEST(ArcSectionGeometry, NurbsSurfaces) {
  // A full turn without a width is a disc (no centre segments), a ring a
  // joined loop with its hole; both extruded by d.
  const struct {
    const char* what;
    double a, w, d;
    int loops;
  } cases[] = {
      {"full disc", 2 * kPi, 0, 0.5, 1},
      {"full ring", 2 * kPi, 0.5, 0.5, 2},
      {"quarter sector", kPi / 2, 0, -0.5, 1},
      {"quarter ring", kPi / 2, 0.5, 0.5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Build b(1, 1, c.a, c.w, c.d, 4);
    ASSERT_GE(b.Geom().surfs.count, 3);
    EXPECT_EQ(b.Geom().pols.count, 0);
    EXPECT_EQ(b.Geom().surfs.items[0]->IhCount(), c.loops);
    double lo = 0, hi = 0;
    for (int i = 0; i < b.Geom().pnts.pnt.count; ++i) {
      lo = std::min(lo, b.Geom().pnts.pnt[i].pos.z);
      hi = std::max(hi, b.Geom().pnts.pnt[i].pos.z);
    }
    EXPECT_DOUBLE_EQ(c.d > 0 ? hi : lo, c.d);
    // A closed arc takes no centre: the disc's outline is the arc alone.
    if (c.w == 0 && c.a == 2 * kPi) {
      EXPECT_EQ(b.obj.curs.curs.items[0]->segs.count, 4);
    }
  }
}

}  // namespace
