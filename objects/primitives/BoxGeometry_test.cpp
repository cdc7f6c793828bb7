// The box and pyramid geometry of both twins: the legacy builder's
// (PrimObj) and the box object's (BoxObj).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cells/values/EnumCells.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/primitives/BoxObj.h"
#include "options/OptLeg.h"
#include "tools/legacy/PrimObj.h"

namespace {

using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;
using mesh_test::FacesOf;
using V3 = Vec3<double>;
using Lists = std::vector<std::vector<int>>;

constexpr double kFlatLimit = 9.999999747378752e-6;

// The builders' output kind and primitive as the cells they take.
struct Kinds {
  Kinds(int t, int p) {
    *type.IntM() = t;
    *prim.IntM() = p;
  }
  ec_PolysType type;
  ec_BoxPrim prim;
};

// One twin behind one face: the builder object and its geometry.
class Twin {
 public:
  explicit Twin(bool legacy) {
    if (legacy) {
      prim = std::make_unique<PrimObj>(fake);
      obj = prim.get();
    } else {
      box = std::make_unique<BoxObj>();
      obj = box.get();
    }
  }
  void AllocBox(int type, int kind, double w, double h, double d, int colour, const char* name, st_UV_OPTIONS& uv) {
    const Kinds k(type, kind);
    if (prim)
      prim->AllocBox(k.type, k.prim, w, h, d, colour, name, uv);
    else
      box->AllocBox(k.type, k.prim, w, h, d, colour, name, uv);
  }
  void AllocBoxNurbs(int kind, double w, double h, double d, int colour) {
    const Kinds k(1, kind);
    if (prim)
      prim->AllocBoxNurbs(k.prim, w, h, d, colour);
    else
      box->AllocBoxNurbs(k.prim, w, h, d, colour);
  }
  Polys& Geom() { return *obj->polys; }
  Lists Polygons() {
    Lists out;
    for (int i = 0; i < Geom().pols.count; ++i) {
      const Pol* p = Geom().pols.items[i];
      out.emplace_back(p->corners.begin(), p->corners.end());
    }
    return out;
  }
  bool Empty() { return Geom().pnts.pnt.count == 0 && Geom().pols.count == 0 && Geom().surfs.count == 0; }

  mesh_test::FakeElements fake;
  std::unique_ptr<PrimObj> prim;
  std::unique_ptr<BoxObj> box;
  GObj* obj = nullptr;
};

// The polygon lists of the legacy builder; the object's twin keeps each
// list's first point and reverses the others.
Lists LegacyPolygons(int kind, double d) {
  if (std::fabs(d) < kFlatLimit) return {{0, 2, 3, 1}};
  if (kind == 0 && d > 0) return {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {1, 5, 7, 3}, {3, 7, 6, 2}, {2, 6, 4, 0}};
  if (kind == 0) return {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
  if (d > 0) return {{0, 1, 3, 2}, {0, 8, 1}, {1, 8, 3}, {3, 8, 2}, {2, 8, 0}};
  return {{0, 2, 3, 1}, {0, 1, 8}, {1, 3, 8}, {3, 2, 8}, {2, 0, 8}};
}

Lists Reversed(Lists l) {
  for (auto& p : l) std::reverse(p.begin() + 1, p.end());
  return l;
}

// The point table, with W = |w| / 2, H = |h| / 2.
V3 TablePoint(int i, double w, double h, double d) {
  const double W = std::fabs(w) / 2, H = std::fabs(h) / 2;
  if (i == 8) return V3(0, 0, d);
  return V3(i & 1 ? W : -W, i & 2 ? H : -H, i & 4 ? d : 0);
}

TEST(BoxGeometry, PolygonsOfEveryTwinShapeDepthAndSign) {
  const double depths[] = {2, -2, 1e-6, kFlatLimit};
  for (const bool legacy : {true, false})
    for (const int kind : {0, 1})
      for (const double d : depths)
        for (const double w : {3.0, -3.0})
          for (const double h : {0.5, -0.5}) {
            SCOPED_TRACE(testing::Message() << (legacy ? "legacy" : "object") << " prim " << kind << " d " << d
                                            << " w " << w << " h " << h);
            Twin t(legacy);
            st_UV_OPTIONS uv;
            t.AllocBox(0, kind, w, h, d, 4, nullptr, uv);
            const bool flat = std::fabs(d) < kFlatLimit;
            const int points = flat ? 4 : kind ? 9 : 8;
            ASSERT_EQ(t.Geom().pnts.pnt.count, points);
            for (int i = 0; i < points; ++i) EXPECT_EQ(t.Geom().pnts.pnt[i].pos, TablePoint(i, w, h, d)) << i;
            const Lists lists = LegacyPolygons(kind, d);
            EXPECT_EQ(t.Polygons(), legacy ? lists : Reversed(lists));
            EXPECT_EQ(t.Geom().surfs.count, 0);
            for (int i = 0; i < t.Geom().pols.count; ++i) EXPECT_EQ(t.Geom().pols.items[i]->sketchColor, 4);
            if (legacy) {
              EXPECT_EQ(t.prim->outline, flat);
            }
            if (flat) continue;
            // Closed, wound one way, enclosing w h |d| (a third of it for the
            // pyramid); the object's twin faces out, the legacy one in.
            const auto faces = FacesOf(t.Geom());
            EXPECT_TRUE(EdgesOnceEachWay(faces));
            const double volume = std::fabs(w * h * d) / (kind ? 3 : 1);
            EXPECT_NEAR(EnclosedVolume(faces), legacy ? -volume : volume, 1e-12);
          }
}

// The NURBS builder: a bottom patch, and above |d| = 1e-5 the top (a box's)
// and four sides. The patches face as the legacy builder's polygons do:
// into a solid, and down for a flat shape.
TEST(BoxGeometry, NurbsPatchesOfEveryTwinShapeAndDepth) {
  const double depths[] = {2, -2, 1e-6, kFlatLimit};
  for (const bool legacy : {true, false})
    for (const int kind : {0, 1})
      for (const double d : depths) {
        SCOPED_TRACE(testing::Message() << (legacy ? "legacy" : "object") << " prim " << kind << " d " << d);
        Twin t(legacy);
        st_UV_OPTIONS uv;
        uv.Active = 1;
        t.AllocBox(1, kind, -3, 2, d, 4, nullptr, uv);
        // The exact single-precision limit builds a full box of polygons
        // but only the flat patch.
        const bool solid = std::fabs(d) > kFlatLimit;
        EXPECT_EQ(t.Geom().surfs.count, !solid ? 1 : kind ? 5 : 6);
        EXPECT_EQ(t.Geom().pnts.pnt.count, !solid ? 4 : kind ? 5 : 8);
        EXPECT_EQ(t.Geom().pols.count, 0);
        EXPECT_EQ(t.Geom().uvMaps.count, 0);
        EXPECT_EQ(uv.StretchMode, -1);
        for (int i = 0; i < t.Geom().surfs.count; ++i) {
          const Surf<double>& s = *t.Geom().surfs.items[i];
          EXPECT_EQ(s.sketchColor, 4);
          V3 n;
          ASSERT_TRUE(s.CalcNorm(n)) << i;
          const BBox<double> box = s.Box();
          if (solid)
            EXPECT_LT(n.Dot((box.min + box.max) * 0.5 - V3(0, 0, d / 2)), 0) << i;
          else
            EXPECT_LT(n.z, 0);
        }
      }
}

TEST(BoxGeometry, OnlyTheLegacyBuilderColoursItsNurbs) {
  for (const bool legacy : {true, false}) {
    SCOPED_TRACE(legacy);
    Twin t(legacy);
    t.AllocBoxNurbs(0, 1, 1, 1, 7);
    ASSERT_EQ(t.Geom().surfs.count, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.Geom().surfs.items[i]->sketchColor, legacy ? 7 : -1);
  }
}

// UVs of the base, top and flat faces follow the signed size: node (j, k)
// of the grid (0, 2), (1, 3) maps to (j, k), its rows taken in reverse for a
// negative width and each row reversed for a negative height.
TEST(BoxGeometry, SignsOfTheSizeMirrorOnlyTheUvGridsOfBaseAndTop) {
  for (const bool legacy : {true, false})
    for (const int kind : {0, 1})
      for (const double d : {1.5, 0.0})
        for (const double w : {2.0, -2.0})
          for (const double h : {1.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << (legacy ? "legacy" : "object") << " prim " << kind << " d " << d
                                            << " w " << w << " h " << h);
            Twin t(legacy);
            st_UV_OPTIONS uv;
            uv.Active = 1;
            t.AllocBox(0, kind, w, h, d, -1, nullptr, uv);
            EXPECT_EQ(uv.StretchMode, 1);
            Polys& g = t.Geom();
            ASSERT_EQ(g.uvMaps.count, 1);
            const auto& map = *g.uvMaps.items[0];
            EXPECT_STREQ(map.name.Text(), "1");
            for (int i = 0; i < g.pols.count; ++i) {
              const Pol& p = *g.pols.items[i];
              double zMin = 9, zMax = -9;
              for (int k = 0; k < p.corners.count; ++k) {
                zMin = std::min(zMin, g.pnts.pnt[p.corners[k]].pos.z);
                zMax = std::max(zMax, g.pnts.pnt[p.corners[k]].pos.z);
              }
              for (int k = 0; k < p.corners.count; ++k) {
                SCOPED_TRACE(testing::Message() << "polygon " << i << " corner " << k);
                const V3 q = g.pnts.pnt[p.corners[k]].pos;
                Vec2<double> at;
                ASSERT_TRUE(map.CornerUv(at, i, k));
                if (zMin == zMax) {
                  EXPECT_EQ(at.x, w * q.x > 0 ? 1 : 0);
                  EXPECT_EQ(at.y, h * q.y > 0 ? 1 : 0);
                } else if (kind == 0) {
                  // The sides run once round from (-W, -H), whatever the signs.
                  EXPECT_EQ(at.y, q.z == 0 ? 0 : 1);
                } else if (q.z != 0) {
                  // A pyramid's apex in its side's planar frame.
                  EXPECT_NEAR(at.x, 0.5, 1e-12);
                  EXPECT_NEAR(at.y, 1, 1e-12);
                }
              }
            }
          }
}

TEST(BoxGeometry, SideUvsRunRoundTheBoxAndCloseOnAFifthRow) {
  Twin t(true);
  st_UV_OPTIONS uv;
  uv.Active = 1;
  t.AllocBox(0, 0, 2, 2, 1, -1, "Box UV", uv);
  const auto& map = *t.Geom().uvMaps.items[0];
  EXPECT_STREQ(map.name.Text(), "Box UV");
  // Sides 2 to 5 (0, 4, 5, 1), (1, 5, 7, 3), (3, 7, 6, 2), (2, 6, 4, 0) span
  // u = s .. s + 1; the last ends on u = 4 where it meets the first side.
  for (int s = 0; s < 4; ++s) {
    double lo = 9, hi = -9;
    for (int k = 0; k < 4; ++k) {
      Vec2<double> at;
      ASSERT_TRUE(map.CornerUv(at, 2 + s, k));
      lo = std::min(lo, at.x);
      hi = std::max(hi, at.x);
    }
    EXPECT_EQ(lo, s);
    EXPECT_EQ(hi, s + 1);
  }
}

TEST(BoxGeometry, TheTwinsSizeTestsDiffer) {
  for (const bool legacy : {true, false}) {
    SCOPED_TRACE(legacy);
    for (const double tiny : {1e-11, -1e-11}) {
      Twin wide(legacy), high(legacy);
      st_UV_OPTIONS uv;
      wide.AllocBox(0, 0, tiny, 1, 1, -1, nullptr, uv);
      high.AllocBox(1, 0, 1, tiny, 1, -1, nullptr, uv);
      EXPECT_EQ(wide.Empty(), !legacy);
      EXPECT_EQ(high.Empty(), !legacy);
    }
    Twin zero(legacy);
    st_UV_OPTIONS uv;
    zero.AllocBox(0, 0, 0, 1, 1, -1, nullptr, uv);
    EXPECT_TRUE(zero.Empty());
  }
}

// Output kind 2 builds nothing but still colours what the geometry holds.
TEST(BoxGeometry, UnknownOutputKindOnlyColoursTheGeometryThere) {
  for (const bool legacy : {true, false}) {
    SCOPED_TRACE(legacy);
    Twin t(legacy);
    st_UV_OPTIONS uv;
    t.AllocBox(0, 0, 1, 1, 1, 2, nullptr, uv);
    ASSERT_EQ(t.Geom().pols.count, 6);
    t.AllocBox(2, 1, 5, 5, 5, 9, nullptr, uv);
    EXPECT_EQ(t.Geom().pols.count, 6);
    EXPECT_EQ(t.Geom().pnts.pnt.count, 8);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.Geom().pols.items[i]->sketchColor, 9);
  }
}

// Regression: taken literally, NaN passes both size tests (and the flat
// test), so NaN points reached the host; infinite sizes made points no host
// holds. Neither twin builds, sets its flat flag or colours anything.
TEST(BoxGeometry, BoxNonFiniteSize) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double sizes[][3] = {{nan, 1, 1}, {1, nan, 1}, {1, 1, nan}, {inf, 1, 1}, {1, -inf, 1}, {1, 1, inf}};
  for (const bool legacy : {true, false})
    for (const int type : {0, 1})
      for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << (legacy ? "legacy" : "object") << " type " << type << " " << s[0] << " "
                                        << s[1] << " " << s[2]);
        Twin t(legacy);
        if (legacy) t.prim->outline = true;
        st_UV_OPTIONS uv;
        uv.Active = 1;
        t.AllocBox(type, 0, s[0], s[1], s[2], 3, nullptr, uv);
        EXPECT_TRUE(t.Empty());
        EXPECT_EQ(t.Geom().uvMaps.count, 0);
        if (legacy) {
          EXPECT_TRUE(t.prim->outline);
        }
        // The builders behind the size test refuse them too.
        const Kinds pyramid(0, 1);
        if (legacy) {
          t.prim->AllocBoxPolys(pyramid.prim, s[0], s[1], s[2], 3, nullptr, uv);
        } else {
          t.box->AllocBoxPolys(pyramid.prim, s[0], s[1], s[2], 3, nullptr, uv);
        }
        t.AllocBoxNurbs(1, s[0], s[1], s[2], 3);
        EXPECT_TRUE(t.Empty());
      }
}

}  // namespace
