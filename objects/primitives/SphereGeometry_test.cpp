// The sphere and ellipsoid geometry of both twins: the legacy builder's
// (PrimObj, facing in) and the sphere object's (facing out).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "cells/values/EnumCells.h"
#include "foundation/math/BRay.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "objects/primitives/SphObj.h"
#include "options/OptLeg.h"
#include "tools/legacy/PrimObj.h"

namespace {

using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;
using mesh_test::FacesOf;
using V3 = Vec3<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One twin through its own member builders.
class Twin {
 public:
  // Exactly one of prim and sph is filled, and obj points at that one. Build picks the twin by
  // testing prim, while the accessors go through obj.
  explicit Twin(bool legacy) {
    if (legacy) {
      prim = std::make_unique<PrimObj>(fake);
      obj = prim.get();
    } else {
      sph = std::make_unique<SphObj>();
      obj = sph.get();
    }
  }
  // Type and mode are stored through IntM(), so a test can hand over any int, such as the unknown
  // type 2. Nothing is cleared first, so a second call adds to the same geometry. The builder gets
  // the member uv itself, so a test can read back what it changed there.
  void Build(int type, int mode, double rA, const double* rB, double depth, int sides, int colour = 5,
             const char* name = nullptr) {
    ec_PolysType t;
    *t.IntM() = type;
    ec_TCirMode m;
    *m.IntM() = mode;
    if (prim)
      prim->AllocSphere(t, m, rA, rB, depth, sides, colour, name, uv);
    else
      sph->AllocSph(t, m, rA, rB, depth, sides, colour, name, uv);
  }
  Polys& Geom() { return *obj->polys; }
  int Points() { return Geom().pnts.pnt.count; }
  V3 Pos(int i) { return Geom().pnts.pnt[i].pos; }

  // Declared ahead of prim so that it is destroyed after the builder that was constructed on it.
  mesh_test::FakeElements fake;
  std::unique_ptr<PrimObj> prim;
  std::unique_ptr<SphObj> sph;
  GObj* obj = nullptr;
  st_UV_OPTIONS uv;
};

const NurbsSurface<double>& Patch(Polys& g, int i) {
  return *static_cast<NSurf<double>*>(g.surfs.items[i])->surf;
}

// Gives 0 on the surface, a negative value inside and a positive one outside. It is not a
// distance: with all semi-axes 1, the point (2, 0, 0) gives 3. No semi-axis may be 0, but their
// signs drop out in the squares.
double OnEllipsoid(const V3& p, double rx, double ry, double rz) {
  return (p.x / rx) * (p.x / rx) + (p.y / ry) * (p.y / ry) + (p.z / rz) * (p.z / rz) - 1;
}

TEST(SphereGeometry, PolygonsOfEveryTwinModeSidesAndDepth) {
  const double rA = 1.5, rB = -2;
  for (const bool legacy : {true, false})
    for (const int mode : {0, 3})
      for (const int sides : {1, 2, 4})
        for (const double depth : {0.0, -3.0, 2.0}) {
          SCOPED_TRACE(testing::Message() << (legacy ? "legacy" : "object") << " mode " << mode << " sides "
                                          << sides << " depth " << depth);
          Twin t(legacy);
          if (legacy) t.prim->outline = true;
          t.Build(0, mode, rA, &rB, depth, sides);
          const int n = sides;
          // Only mode 3 uses radius B, by its size, and a depth of 0 gives the third axis the
          // second one's length. So mode 3 has semi-axes 1.5, 2, 2 at depth 0 and 1.5, 2, 3 at
          // depth -3.
          const double rx = rA, ry = mode == 3 ? 2 : rA, rz = depth != 0 ? std::fabs(depth) : ry;
          // Two poles plus 4n meridians of 2n - 1 points each. For n = 2 that is 2 + 8 * 3 = 26
          // points, and for n = 1 just 6.
          ASSERT_EQ(t.Points(), 2 + 4 * n * (2 * n - 1));
          int triangles = 0, quads = 0;
          for (int i = 0; i < t.Geom().pols.count; ++i) {
            const Pol& p = *t.Geom().pols.items[i];
            triangles += p.corners.count == 3;
            quads += p.corners.count == 4;
            EXPECT_EQ(p.freezeMark, 1);
            EXPECT_EQ(p.sketchColor, 5);
          }
          // Each gap between meridians holds a triangle at either pole and 2n - 2 quads between
          // them. For n = 2 that makes 16 triangles and 16 quads; for n = 1 there are 8 triangles
          // and no quads.
          EXPECT_EQ(triangles, 8 * n);
          EXPECT_EQ(quads, 4 * n * (2 * n - 2));
          EXPECT_EQ(t.Pos(0), V3(0, 0, -rz));
          EXPECT_EQ(t.Pos(1), V3(0, 0, rz));
          // The first meridian lies at angle 0 (the U seam), climbing.
          EXPECT_NEAR(t.Pos(2).y, 0, 1e-15);
          EXPECT_GT(t.Pos(2).x, 0);
          for (int i = 0; i < t.Points(); ++i) EXPECT_NEAR(OnEllipsoid(t.Pos(i), rx, ry, rz), 0, 1e-12) << i;
          if (legacy) {
            EXPECT_FALSE(t.prim->outline);
          }
          // Closed and wound one way; the legacy builder's faces point in,
          // the object's out, each enclosing a little less than the
          // ellipsoid.
          const auto faces = FacesOf(t.Geom());
          EXPECT_TRUE(EdgesOnceEachWay(faces));
          // A signed volume means something only on a closed, evenly wound mesh, which the edge
          // check covers. Faces pointing in give a negative volume, hence the sign change for the
          // legacy twin.
          const double volume = EnclosedVolume(faces) * (legacy ? -1 : 1);
          const double exact = 4.0 / 3 * kPi * rx * ry * rz;
          EXPECT_GT(volume, 0);
          EXPECT_LT(volume, exact);
          if (sides == 4) {
            EXPECT_GT(volume, 0.9 * exact);
          }
        }
}

TEST(SphereGeometry, VolumeApproachesTheEllipsoidFromBelow) {
  double last = 0;
  for (const int sides : {1, 2, 4, 8, 16}) {
    Twin t(false);
    const double rB = 2;
    t.Build(0, 3, 1, &rB, 3, sides);
    const double v = EnclosedVolume(FacesOf(t.Geom()));
    EXPECT_GT(v, last) << sides;
    // The semi-axes are 1, 2 and 3, so the exact volume is 4/3 * pi * 6 = 8 pi, about 25.13. The
    // corners lie on the surface and the flat faces cut inside it, so no side count may reach
    // that.
    EXPECT_LT(v, 8 * kPi) << sides;
    last = v;
  }
  EXPECT_NEAR(last, 8 * kPi, 8 * kPi * 0.01);
}

TEST(SphereGeometry, TheObjectTwinIsTheLegacyTwinReversed) {
  Twin legacy(true), object(false);
  legacy.Build(0, 0, 1, nullptr, 0, 2);
  object.Build(0, 0, 1, nullptr, 0, 2);
  ASSERT_EQ(legacy.Geom().pols.count, object.Geom().pols.count);
  // Polygon i of one twin is held against polygon i of the other, so both must keep the same
  // order. In a quad, corners 0, 1, 2, 3 pair with 0, 3, 2, 1; the remainder turns index 4,
  // reached at k = 0, back to 0.
  for (int i = 0; i < legacy.Geom().pols.count; ++i) {
    const Pol& a = *legacy.Geom().pols.items[i];
    const Pol& b = *object.Geom().pols.items[i];
    ASSERT_EQ(a.corners.count, b.corners.count);
    // Reversed with the first corner kept.
    for (int k = 0; k < a.corners.count; ++k)
      EXPECT_EQ(a.corners.items[k], b.corners.items[(a.corners.count - k) % a.corners.count]) << i;
  }
}

TEST(SphereGeometry, RadiusBIsReadOnlyWhenElliptic) {
  Twin t(false);
  // A radius B pointer that must not be followed outside mode 3.
  t.Build(0, 1, 1, nullptr, 0, 1);
  EXPECT_EQ(t.Points(), 6);
  Twin elliptic(false);
  elliptic.Build(0, 3, 1, nullptr, 0, 1);
  EXPECT_EQ(elliptic.Points(), 0);
}

TEST(SphereGeometry, UvMapAndStretchMode) {
  for (const bool legacy : {true, false}) {
    Twin t(legacy);
    t.uv.Active = 1;
    // Set to 0 so that the 2 read back below must have come from the builder, which writes into
    // the caller's options.
    t.uv.StretchMode = 0;
    t.Build(0, 0, 1, nullptr, 0, 2);
    ASSERT_EQ(t.Geom().uvMaps.count, 1);
    EXPECT_STREQ(t.Geom().uvMaps.items[0]->name.Text(), "1");
    EXPECT_EQ(t.uv.StretchMode, 2);
    Twin named(legacy);
    named.uv.Active = 1;
    named.Build(0, 0, 1, nullptr, 0, 2, 5, "Texture");
    EXPECT_STREQ(named.Geom().uvMaps.items[0]->name.Text(), "Texture");
    Twin none(legacy);
    none.Build(0, 0, 1, nullptr, 0, 2);
    EXPECT_EQ(none.Geom().uvMaps.count, 0);

    // The U seam on the meridian at angle 0: its points take u 0 in the
    // first column's polygons and u 1 in the last column's, every polygon
    // keeping its values with its corners through the object's reversal.
    const UVMap<Polys, Pol, double>& map = *t.Geom().uvMaps.items[0];
    // With 2 sides there are 8 columns, each of a triangle, two quads and a triangle, stored
    // column after column. Polygon 31 therefore falls in column 31 / 4 = 7, the last.
    const int perColumn = 4, columns = 8;
    int seamCorners = 0;
    for (int i = 0; i < t.Geom().pols.count; ++i) {
      const Pol& p = *t.Geom().pols.items[i];
      const int column = i / perColumn;
      for (int k = 0; k < p.corners.count; ++k) {
        Vec2<double> uv;
        ASSERT_TRUE(map.CornerUv(uv, i, k)) << i << " " << k;
        EXPECT_GE(uv.x, -1e-12);
        EXPECT_LE(uv.x, 1 + 1e-12);
        const V3 at = t.Pos(p.corners.items[k]);
        // Keeps only corners on the meridian at angle 0. The poles fail the test on x, which is 0
        // there, and so does the opposite meridian, where x is negative.
        if (std::fabs(at.y) > 1e-12 || !(at.x > 1e-12)) continue;
        ++seamCorners;
        if (column == 0) {
          EXPECT_NEAR(uv.x, 0, 1e-12) << i;
        } else {
          EXPECT_EQ(column, columns - 1) << i;
          EXPECT_NEAR(uv.x, 1, 1e-12) << i;
        }
      }
    }
    // Three seam points, each in two polygons of either column.
    EXPECT_EQ(seamCorners, 2 * 3 * 2);
  }
}

// What builds nothing: no points, no polygons, no surfaces, no colour, and
// the legacy flat flag untouched.
TEST(SphereGeometry, BadInputBuildsNothing) {
  const double rB = 1, nanB = kNaN;
  const struct {
    const char* what;
    int type, mode;
    double rA;
    const double* rB;
    double depth;
    int sides;
  } cases[] = {
      {"radius A below 1e-5", 0, 0, 9e-6, nullptr, 0, 4},
      {"radius A below 1e-5, NURBS", 1, 0, 9e-6, nullptr, 0, 4},
      {"negative radius A", 0, 0, -1, nullptr, 0, 4},
      {"NaN radius A", 0, 0, kNaN, nullptr, 0, 4},
      {"infinite radius A", 1, 0, kInf, nullptr, 0, 4},
      {"NaN radius B", 0, 3, 1, &nanB, 0, 4},
      {"NaN depth", 0, 0, 1, &rB, kNaN, 4},
      {"NaN depth, NURBS", 1, 0, 1, &rB, kNaN, 4},
      {"infinite depth", 0, 0, 1, &rB, -kInf, 4},
      {"no sides", 0, 0, 1, &rB, 0, 0},
      {"negative sides", 0, 0, 1, &rB, 0, -3},
      {"sides past the point limit", 0, 0, 1, &rB, 0, 725},
      {"sides at int's end", 0, 0, 1, &rB, 0, std::numeric_limits<int>::max()},
      {"unknown output kind", 2, 0, 1, &rB, 0, 4},
  };
  for (const bool legacy : {true, false})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (legacy ? "legacy " : "object ") << c.what);
      Twin t(legacy);
      if (legacy) t.prim->outline = true;
      t.Build(c.type, c.mode, c.rA, c.rB, c.depth, c.sides);
      EXPECT_EQ(t.Points(), 0);
      EXPECT_EQ(t.Geom().pols.count, 0);
      EXPECT_EQ(t.Geom().surfs.count, 0);
      // The flag is checked for the rows with a bad radius A or depth only. Written as a negated
      // >=, the first test also takes in a NaN, for which >= is false.
      if (legacy && (!(c.rA >= 1e-5) || !std::isfinite(c.rA) || !std::isfinite(c.depth))) {
        EXPECT_TRUE(t.prim->outline);
      }
    }
  // The last side count under the limit still builds.
  EXPECT_LE(SpherePointCount(724), kPrimMaxPoints);
  // By the point formula of the first test, 724 sides need 2 + 2896 * 1447 = 4190514 points and
  // 725 need 4202102, so the limit is at least the first number and below the second.
  EXPECT_GT(SpherePointCount(725), kPrimMaxPoints);
}

// A NaN depth counts as not zero, so it is the third semi-axis, and that
// axis is refused rather than built as NaN points.
TEST(SphereGeometry, SphereNonFiniteDepth) {
  Twin t(false);
  t.Build(0, 0, 1, nullptr, kNaN, 2);
  EXPECT_EQ(t.Points(), 0);
}

// Points are numbered after the ones there are: a second build without a
// reset adds a second whole sphere and leaves the first as it was.
TEST(SphereGeometry, SphereBuildsOnExistingPoints) {
  for (const int type : {0, 1}) {
    Twin t(false);
    t.Build(type, 0, 1, nullptr, 0, 2);
    const int points = t.Points(), pols = t.Geom().pols.count, surfs = t.Geom().surfs.count;
    const double rB = 3;
    t.Build(type, 3, 2, &rB, 0, 2);
    ASSERT_EQ(t.Points(), 2 * points);
    EXPECT_EQ(t.Geom().pols.count, 2 * pols);
    EXPECT_EQ(t.Geom().surfs.count, 2 * surfs);
    if (type == 1) {
      // The lattice twice, each scaled by its own semi-axes only.
      for (int i = 0; i < 27; ++i) {
        // Undoes the lattice numbering, x slowest and z fastest: i = 14 gives x = 1 - 1 = 0, y = 4
        // % 3 - 1 = 0 and z = 2 - 1 = 1.
        const V3 unit(i / 9 - 1, i / 3 % 3 - 1, i % 3 - 1);
        EXPECT_EQ(t.Pos(i), unit) << i;
        EXPECT_EQ(t.Pos(27 + i), V3(2 * unit.x, 3 * unit.y, 3 * unit.z)) << i;
      }
      // Patches refer to points by index, so those of the second build must start past the first
      // lattice's 27 points, or they would trace the first sphere again.
      for (int s = 8; s < 16; ++s)
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) {
            const GP at{a, b};
            EXPECT_GE(Patch(t.Geom(), s)[at], 27) << s;
          }
    } else {
      for (int i = 0; i < points; ++i) EXPECT_NEAR(OnEllipsoid(t.Pos(i), 1, 1, 1), 0, 1e-12) << i;
      for (int i = points; i < 2 * points; ++i) EXPECT_NEAR(OnEllipsoid(t.Pos(i), 2, 3, 3), 0, 1e-12) << i;
      const auto faces = FacesOf(t.Geom());
      EXPECT_TRUE(EdgesOnceEachWay(std::vector<mesh_test::Face>(faces.begin(), faces.begin() + pols)));
      EXPECT_TRUE(EdgesOnceEachWay(std::vector<mesh_test::Face>(faces.begin() + pols, faces.end())));
      for (int i = pols; i < 2 * pols; ++i)
        for (int k = 0; k < t.Geom().pols.items[i]->corners.count; ++k)
          EXPECT_GE(t.Geom().pols.items[i]->corners.items[k], points);
    }
  }
}

TEST(SphereGeometry, NurbsOctantsLieOnTheEllipsoid) {
  const double rB = 2;
  for (const bool legacy : {true, false})
    for (const int sides : {0, 1, 7}) {
      SCOPED_TRACE(testing::Message() << (legacy ? "legacy" : "object") << " sides " << sides);
      Twin t(legacy);
      // The side count matters to polygons only, so even 0 builds here. The depth of -0.5 becomes
      // the semi-axis 0.5.
      t.Build(1, 3, 1.5, &rB, -0.5, sides);
      ASSERT_EQ(t.Points(), 27);
      ASSERT_EQ(t.Geom().surfs.count, 8);
      // Lattice point (x, y, z) at 9 (x + 1) + 3 (y + 1) + (z + 1).
      EXPECT_EQ(t.Pos(0), V3(-1.5, -2, -0.5));
      EXPECT_EQ(t.Pos(9 * 2 + 3 * 1 + 1), V3(1.5, 0, 0));
      std::set<std::pair<int, int>> seenOctants;
      for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(t.Geom().surfs.items[s]->sketchColor, 5);
        const NurbsSurface<double>& ns = Patch(t.Geom(), s);
        ASSERT_EQ(ns.CountU(), 3);
        ASSERT_EQ(ns.CountV(), 3);
        EXPECT_EQ(ns.DegU(), 2);
        EXPECT_EQ(ns.knotV.degree, 2);
        // A quarter circle as a rational quadratic has the weights 1, cos 45 degrees = sqrt(0.5),
        // 1. The patch is such an arc in both directions, so its weights are products, and the
        // middle one is sqrt(0.5) * sqrt(0.5) = 0.5.
        const double w[3][3] = {{1, std::sqrt(0.5), 1}, {std::sqrt(0.5), 0.5, std::sqrt(0.5)}, {1, std::sqrt(0.5), 1}};
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) {
            const GP at{a, b};
            EXPECT_NEAR(ns.Weight(at), w[a][b], 1e-15);
          }
        const double u0 = ns.knotU.StartT(), u1 = ns.knotU.EndT(), v0 = ns.knotV.StartT(), v1 = ns.knotV.EndT();
        V3 mid;
        ns.CalcPnt(mid, (u0 + u1) / 2, (v0 + v1) / 2);
        // Packs the signs into a pair. The second number is 6, 2, -2 or -6 for the four sign pairs
        // of y and z, so with the sign of x there are 8 distinct keys; y > 0 with z < 0, say,
        // gives 2 - 4 = -2.
        seenOctants.insert({mid.x > 0 ? 1 : -1, (mid.y > 0 ? 2 : -2) + (mid.z > 0 ? 4 : -4)});
        for (int i = 0; i <= 8; ++i)
          for (int j = 0; j <= 8; ++j) {
            V3 p;
            ns.CalcPnt(p, u0 + (u1 - u0) * i / 8, v0 + (v1 - v0) * j / 8);
            EXPECT_NEAR(OnEllipsoid(p, 1.5, 2, 0.5), 0, 1e-12) << s << " " << i << " " << j;
          }
      }
      // One patch per octant.
      EXPECT_EQ(seenOctants.size(), 8u);
    }
}

TEST(SphereGeometry, TheObjectTwinsPatchesAreReversed) {
  Twin legacy(true), object(false);
  legacy.Build(1, 0, 1, nullptr, 0, 4);
  object.Build(1, 0, 1, nullptr, 0, 4);
  for (int s = 0; s < 8; ++s) {
    BRay<double> a, b;
    const NurbsSurface<double>& pl = Patch(legacy.Geom(), s);
    const NurbsSurface<double>& po = Patch(object.Geom(), s);
    // The same point's normal at each patch's middle, turned round.
    pl.CalcRayNorm(a, (pl.knotU.StartT() + pl.knotU.EndT()) / 2, (pl.knotV.StartT() + pl.knotV.EndT()) / 2);
    // The middle of a parameter range stays put when the direction is reversed, so both patches
    // are sampled at the same place. Equal and opposite normals cancel, which is why the sum is
    // measured below.
    po.CalcRayNorm(b, (po.knotU.StartT() + po.knotU.EndT()) / 2, (po.knotV.StartT() + po.knotV.EndT()) / 2);
    EXPECT_LT((a.origin - b.origin).Len(), 1e-12) << s;
    EXPECT_LT((a.dir + b.dir).Len(), 1e-9) << s;
    // The object's face out of the sphere.
    EXPECT_GT(b.dir.Dot(b.origin), 0) << s;
  }
}

}  // namespace
