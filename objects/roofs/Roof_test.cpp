// The drawn roofs' builder: the n-gon pyramid and the rectangle roof over
// tables of cases, each body checked to close, to face out, to hold the
// analytic volume, to rise at its pitch and to carry its UVs from eave to
// ridge; and the inputs it refuses.

#include "objects/roofs/Roof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/UVMaps.h"
#include "options/OptLeg.h"
#include "options/sets/objects/roofs/RoofOpt.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

constexpr double kPi = std::numbers::pi;
const V3 kUp(0, 0, 1);

V3 Newell(const Polys& p, const Pol& pol) {
  V3 n(0, 0, 0);
  for (int k = 0; k < pol.corners.count; ++k)
    n += CrossRight(p.pnts.pnt[pol.corners[k]].pos, p.pnts.pnt[pol.corners[(k + 1) % pol.corners.count]].pos);
  return n;
}

// The first broken invariant of a closed body: every edge once each way;
// and its volume (the polygons' signed tetrahedra from the origin).
std::string Closed(const Polys& p, double& volume) {
  std::map<std::pair<int, int>, int> edges;
  volume = 0;
  for (int i = 0; i < p.pols.count; ++i) {
    const Pol* pol = p.pols.items[i];
    if (!pol) continue;
    const int m = pol->corners.count;
    for (int k = 0; k < m; ++k) ++edges[{pol->corners[k], pol->corners[(k + 1) % m]}];
    const V3& a = p.pnts.pnt[pol->corners[0]].pos;
    for (int k = 1; k + 1 < m; ++k)
      volume += a.Dot(CrossRight(p.pnts.pnt[pol->corners[k]].pos, p.pnts.pnt[pol->corners[k + 1]].pos)) / 6;
  }
  for (const auto& [e, n] : edges) {
    const auto back = edges.find({e.second, e.first});
    if (n != 1 || back == edges.end() || back->second != 1)
      return "edge " + std::to_string(e.first) + "-" + std::to_string(e.second) + " used " + std::to_string(n);
  }
  return "";
}

// The angle of polygon i's plane with the base plane.
double Pitch(const Polys& p, int i, const V3& up = kUp) {
  const V3 n = Newell(p, *p.pols.items[i]);
  return std::acos(std::fabs(n.Dot(up)) / n.Len());
}

// The range of one UV coordinate over polygon i's corners; empty (lo > hi)
// when a corner has no value.
std::pair<double, double> UvRange(const UVMap<Polys, Pol, double>& map, const Polys& p, int i, int axis) {
  std::pair<double, double> r{1e300, -1e300};
  for (int k = 0; k < p.pols.items[i]->corners.count; ++k) {
    Vec2<double> uv;
    if (!map.CornerUv(uv, i, k)) return {1, 0};
    const double v = axis == 0 ? uv.x : uv.y;
    r.first = std::min(r.first, v);
    r.second = std::max(r.second, v);
  }
  return r;
}

void SetRoof(RoofOpt& opt, int type, double side, int custom = 0, double front = kPi / 4, double back = kPi / 4) {
  *static_cast<Tag*>(opt.TagAt(0))->IntM() = type;
  dynamic_cast<DblCell*>(static_cast<Tag*>(opt.TagAt(1))->GetM())->value = side;
  *static_cast<Tag*>(opt.TagAt(2))->IntM() = custom;
  dynamic_cast<DblCell*>(static_cast<Tag*>(opt.TagAt(3))->GetM())->value = front;
  dynamic_cast<DblCell*>(static_cast<Tag*>(opt.TagAt(4))->GetM())->value = back;
}

// Every face of a built body: closed and facing out (the bottom faces down
// in the host's sense: its right-handed normal points up, into the body);
// mapped faces run 0 ... 1 in U and V.
// Faces out in the host's sense: in a host frame (the chain's work plane)
// the right-handed volume is positive; the n-gon and rectangle are built in
// a right-handed local frame and placed with a flip
// (Polys::TransfRightCStoPlatfCS), so there it is negative (local true).
void ExpectBody(const Polys& p, double volume, const std::vector<double>& pitches, const std::vector<bool>& mapped,
                const V3& up = kUp, bool local = true) {
  double v = 0;
  EXPECT_EQ(Closed(p, v), "");
  EXPECT_NEAR(local ? -v : v, volume, 1e-12 * volume);
  ASSERT_EQ(static_cast<int>(pitches.size()), p.pols.count);
  for (int i = 0; i < p.pols.count; ++i) {
    SCOPED_TRACE("polygon " + std::to_string(i));
    if (pitches[i] >= 0) {
      EXPECT_NEAR(Pitch(p, i, up), pitches[i], 1e-9);
    }
  }
  if (mapped.empty()) {
    EXPECT_EQ(p.uvMaps.count, 0);
    return;
  }
  ASSERT_EQ(p.uvMaps.count, 1);
  const auto& map = *p.uvMaps.items[0];
  for (int i = 0; i < p.pols.count; ++i) {
    SCOPED_TRACE("uv of polygon " + std::to_string(i));
    for (int axis = 0; axis < 2; ++axis) {
      const auto r = UvRange(map, p, i, axis);
      if (mapped[i]) {
        EXPECT_NEAR(r.first, 0, 1e-12);
        EXPECT_NEAR(r.second, 1, 1e-12);
      } else {
        EXPECT_GT(r.first, r.second);  // every corner -1
      }
    }
  }
}

double RegularArea(int n, double r) { return n / 2.0 * r * r * std::sin(2 * kPi / n); }

TEST(RoofNGon, PyramidsOverRegularPolygons) {
  struct Case {
    const char* name;
    int mode, tipEdge, sides;
    double radius, radiusY, slope;
  };
  const Case cases[] = {
      {"tip, 3 sides", 0, 0, 3, 1, 0, kPi / 4},    {"edge, 3 sides", 0, 1, 3, 1, 0, kPi / 4},
      {"tip, 4 sides", 0, 0, 4, 1, 0, kPi / 4},    {"edge, 4 sides", 0, 1, 4, 1, 0, kPi / 4},
      {"tip, 8 sides", 1, 0, 8, 2, 0, kPi / 6},    {"edge, 8 sides", 2, 1, 8, 2, 0, kPi / 3},
      {"elliptic, 6 sides", 3, 0, 6, 2, 1, kPi / 4},  {"tip, 5 sides, flat", 0, 0, 5, 1.5, 0, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Polys p(e);
    st_UV_OPTIONS uv;
    uv.Active = 1;
    ASSERT_TRUE(AllocCircRoofGeom(p, c.slope, c.mode, c.tipEdge, c.radius, &c.radiusY, c.sides, 3, nullptr, uv));
    EXPECT_EQ(uv.StretchMode, 1);
    EXPECT_EQ(p.pnts.pnt.count, c.sides + 1);
    ASSERT_EQ(p.pols.count, c.sides + 1);
    const double h = std::tan(c.slope) * c.radius;
    EXPECT_NEAR(p.pnts.pnt[c.sides].pos.z, h, 1e-12);
    const double circum = c.radius / (c.tipEdge ? std::cos(kPi / c.sides) : 1);
    double area = RegularArea(c.sides, circum);
    if (c.mode == 3) area *= c.radiusY / c.radius;
    // The pitch of a face is that of its eave: the slope on the edge's own
    // circle (Edge), steeper over the corners' circle (Tip).
    std::vector<double> pitches(c.sides, c.tipEdge ? c.slope : std::atan(std::tan(c.slope) / std::cos(kPi / c.sides)));
    if (c.mode == 3) pitches.assign(c.sides, -1);
    pitches.push_back(0);
    std::vector<bool> mapped(c.sides, c.mode != 3);
    mapped.push_back(false);
    if (c.mode == 3) {
      // The stretched triangles' frames are not square: their V runs past
      // 0 ... 1 at the corners; only the bottom is left without values.
      double v = 0;
      EXPECT_EQ(Closed(p, v), "");
      EXPECT_NEAR(-v, area * h / 3, 1e-12 * area * h);
      continue;
    }
    ExpectBody(p, area * h / 3, pitches, mapped);
    for (const Pol* pol : {p.pols.items[0], p.pols.items[c.sides]}) EXPECT_EQ(pol->sketchColor, 3);
  }
}

TEST(RoofNGon, RealWorldSizesDivideTheUvs) {
  FakeElements e;
  Polys p(e);
  st_UV_OPTIONS uv;
  uv.Active = 1;
  uv.RealWorld = 1;
  uv.SizeU = 0.5;
  uv.SizeV = 2;
  ASSERT_TRUE(AllocCircRoofGeom(p, kPi / 4, 0, 1, 1, nullptr, 4, -1, "Roof", uv));
  ASSERT_EQ(p.uvMaps.count, 1);
  EXPECT_STREQ(p.uvMaps.items[0]->name.Text(), "Roof");
  // Edge mode, 4 sides: eaves 2 long, the slant height sqrt 2.
  const auto u = UvRange(*p.uvMaps.items[0], p, 0, 0);
  const auto v = UvRange(*p.uvMaps.items[0], p, 0, 1);
  EXPECT_NEAR(u.second - u.first, 2 / 0.5, 1e-12);
  EXPECT_NEAR(v.second - v.first, std::sqrt(2.0) / 2, 1e-12);
}

// What the n-gon refuses leaves the set as it was: NGonTooManySides (more
// corners than memory holds), RoofSlopeVertical (a rise of some 1.6e16
// times the radius at pi/2).
TEST(RoofNGon, RefusedInputsLeaveThePolygonsUntouched) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double two = 2;
  const double zero = 0;
  struct Case {
    const char* name;
    int mode, sides;
    double radius, slope;
    const double* radiusY;
  };
  const Case cases[] = {
      {"a radius of 0", 0, 8, 0, kPi / 4, nullptr},
      {"a negative radius", 0, 8, -1, kPi / 4, nullptr},
      {"elliptic with a second radius of 0", 3, 8, 1, kPi / 4, &zero},
      {"a radius that is not a number", 0, 8, nan, kPi / 4, nullptr},
      {"2 sides", 0, 2, 1, kPi / 4, nullptr},
      {"NGonTooManySides", 0, kRoofMaxSides + 1, 1, kPi / 4, nullptr},
      {"mode 4", 4, 8, 1, kPi / 4, &two},
      {"elliptic without a second radius", 3, 8, 1, kPi / 4, nullptr},
      {"elliptic with a second radius that is not a number", 3, 8, 1, kPi / 4, &nan},
      {"RoofSlopeVertical", 0, 8, 1, kPi / 2, nullptr},
      {"a slope that is not a number", 0, 8, 1, nan, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Roof roof(e);
    roof.polys->pnts.AddNewPoint(V3(5, 5, 5), 1);
    RoofOpt opt;
    SetRoof(opt, 0, c.slope);
    st_UV_OPTIONS uv;
    uv.Active = 1;
    EXPECT_TRUE(roof.outline);
    roof.AllocCircRoofUV(opt, c.mode, 0, c.radius, c.radiusY, c.sides, 1, nullptr, uv);
    EXPECT_FALSE(roof.outline);
    EXPECT_EQ(roof.polys->pnts.pnt.count, 1);
    EXPECT_EQ(roof.polys->pols.count, 0);
    EXPECT_EQ(roof.polys->uvMaps.count, 0);
    EXPECT_EQ(uv.StretchMode, -1);
  }
}

// ------------------------------------------------------------ rectangle

TEST(RoofRect, RoofsOverRectangles) {
  const double s45 = kPi / 4, s30 = kPi / 6;
  struct Case {
    const char* name;
    int type, custom, mode, orient;
    double sizeX, sizeY, side, front, back;
    int points;
    double volume;
    std::vector<double> pitches;  // per polygon, -1 not checked
    std::vector<bool> mapped;
  };
  const double t30 = std::tan(s30);
  const Case cases[] = {
      // Ridge along X at height 1 over the 6 x 2 rectangle; vertical gable
      // ends.
      {"gabled 6 x 2", 0, 0, 0, 0, 6, 2, s45, s45, s45, 6, 6 * 2 * 1 / 2.0,
       {s45, kPi / 2, s45, kPi / 2, 0}, {true, false, true, false, false}},
      // h W (3L - W) / 6 with the ridge from x = -2 to 2.
      {"hipped 6 x 2", 1, 0, 0, 0, 6, 2, s45, s45, s45, 6, 1 * 2 * (18 - 2) / 6.0, {s45, s45, s45, s45, 0},
       {true, true, true, true, false}},
      // The ridge ends meet in the middle: a pyramid of five points.
      {"hipped square 4 x 4", 1, 0, 0, 0, 4, 4, s45, s45, s45, 5, 16 * 2 / 3.0, {s45, s45, s45, s45, 0},
       {true, true, true, true, false}},
      {"hipped, orient set", 1, 0, 0, 1, 2, 6, s45, s45, s45, 6, 1 * 2 * (18 - 2) / 6.0, {s45, s45, s45, s45, 0},
       {true, true, true, true, false}},
      {"gabled, the rotate mode", 0, 0, 2, 0, 2, 6, s30, s45, s45, 6, 6 * 2 * t30 / 2, {s30, kPi / 2, s30, kPi / 2, 0},
       {true, false, true, false, false}},
      // One slope over the whole span, the high edge over +Y or -Y.
      // The frames of a one-sided roof's faces do not lie in the high
      // wall: its UVs are not checked (built without a map).
      {"one-sided, positive span", 2, 0, 0, 0, 4, 3, s30, s45, s45, 6, 4 * 3 * 3 * t30 / 2,
       {s30, kPi / 2, kPi / 2, kPi / 2, 0}, {}},
      {"one-sided, negative span", 2, 0, 0, 0, 4, -3, s30, s45, s45, 6, 4 * 3 * 3 * t30 / 2,
       {kPi / 2, kPi / 2, s30, kPi / 2, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Polys p(e);
    RoofOpt opt;
    SetRoof(opt, c.type, c.side, c.custom, c.front, c.back);
    st_UV_OPTIONS uv;
    uv.Active = c.mapped.empty() ? 0 : 1;
    ASSERT_TRUE(AllocRectRoofGeom(p, opt, c.mode, c.orient, c.sizeX, c.sizeY, 2, nullptr, uv));
    int used = 0;
    std::vector<bool> seen(p.pnts.pnt.count, false);
    for (int i = 0; i < p.pols.count; ++i)
      for (int k = 0; k < p.pols.items[i]->corners.count; ++k)
        if (!seen[p.pols.items[i]->corners[k]]) seen[p.pols.items[i]->corners[k]] = true, ++used;
    EXPECT_EQ(used, c.points);
    // The footprint stays sizeX along X and sizeY along Y.
    double xs = 0, ys = 0;
    for (int i = 0; i < p.pnts.pnt.count; ++i) {
      xs = std::max(xs, std::fabs(p.pnts.pnt[i].pos.x));
      ys = std::max(ys, std::fabs(p.pnts.pnt[i].pos.y));
    }
    EXPECT_NEAR(2 * xs, std::fabs(c.sizeX), 1e-12);
    EXPECT_NEAR(2 * ys, std::fabs(c.sizeY), 1e-12);
    ExpectBody(p, c.volume, c.pitches, c.mapped);
  }
}

// With its own front and back pitches off, a roof overwrites the stored
// front and back slopes with the side slope.
TEST(RoofRect, FrontAndBackFollowTheSideUnlessTheyAreTheirOwn) {
  for (int custom : {0, 1}) {
    SCOPED_TRACE(custom);
    FakeElements e;
    Polys p(e);
    RoofOpt opt;
    SetRoof(opt, 1, kPi / 4, custom, kPi / 3, kPi / 6);
    st_UV_OPTIONS uv;
    ASSERT_TRUE(AllocRectRoofGeom(p, opt, 0, 0, 8, 2, -1, nullptr, uv));
    const double front = dynamic_cast<const DblCell*>(static_cast<Tag*>(opt.TagAt(3))->Get())->value;
    const double back = dynamic_cast<const DblCell*>(static_cast<Tag*>(opt.TagAt(4))->Get())->value;
    EXPECT_EQ(front, custom ? kPi / 3 : kPi / 4);
    EXPECT_EQ(back, custom ? kPi / 6 : kPi / 4);
    // End faces at their own pitches.
    EXPECT_NEAR(Pitch(p, 1), custom ? kPi / 6 : kPi / 4, 1e-9);
    EXPECT_NEAR(Pitch(p, 3), custom ? kPi / 3 : kPi / 4, 1e-9);
    EXPECT_EQ(p.uvMaps.count, 0);
    EXPECT_EQ(uv.StretchMode, -1);
    double v = 0;
    EXPECT_EQ(Closed(p, v), "");
  }
}

// RoofInsetFlatFront: a hipped end of pitch 0 has an infinite inset (0 / 0
// when the side is flat too): the ridge end goes to the centre, no point
// is lost to a value that is not a number.
TEST(RoofRect, RoofInsetFlatFront) {
  struct Case {
    const char* name;
    double side;
  };
  for (const Case& c : {Case{"a sloped side", kPi / 4}, Case{"a flat side", 0}}) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Polys p(e);
    RoofOpt opt;
    SetRoof(opt, 1, c.side, 1, 0, c.side);
    st_UV_OPTIONS uv;
    ASSERT_TRUE(AllocRectRoofGeom(p, opt, 0, 0, 6, 2, -1, nullptr, uv));
    for (int i = 0; i < p.pnts.pnt.count; ++i) EXPECT_TRUE(p.pnts.pnt[i].pos.IsFinite()) << i;
    double v = 0;
    if (c.side > 0) {
      EXPECT_EQ(Closed(p, v), "");
    }
  }
}

TEST(RoofRect, RefusedInputsLeaveThePolygonsUntouched) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double sizeX, sizeY, side;
  };
  const Case cases[] = {
      {"a size that is not a number", nan, 2, kPi / 4},
      {"an infinite size", 4, std::numeric_limits<double>::infinity(), kPi / 4},
      {"RoofSlopeVertical", 4, 2, kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Roof roof(e);
    roof.polys->pnts.AddNewPoint(V3(5, 5, 5), 1);
    RoofOpt opt;
    SetRoof(opt, 1, c.side);
    st_UV_OPTIONS uv;
    roof.AllocRectRoofUV(opt, 0, 0, c.sizeX, c.sizeY, 1, nullptr, uv);
    EXPECT_FALSE(roof.outline);
    EXPECT_EQ(roof.polys->pnts.pnt.count, 1);
    EXPECT_EQ(roof.polys->pols.count, 0);
  }
}

// ------------------------------------------------------------ chain

VectorArray<V3, double> Chain(std::initializer_list<V3> pts) {
  VectorArray<V3, double> c;
  for (const V3& p : pts) c.Add(p, static_cast<int>(pts.size()));
  return c;
}

// The host's ground frame (left-handed): plan points (x, y) at world
// (x, 0, y), the roof rising along world y.
CSys<double> Plane() {
  CSys<double> cs;
  cs.AllocPAxisLeft(PAXIS_PY);
  return cs;
}

TEST(RoofLine, RoofsAlongChains) {
  const double s45 = kPi / 4;
  const double v = kPi / 2;
  struct Case {
    const char* name;
    int type, side;
    VectorArray<V3, double> chain;
    double width;
    int points, polygons;
    double volume;
    std::vector<double> pitches;
    std::vector<bool> mapped;
  };
  const V3 a(0, 0, 0), b(10, 0, 0), c10(10, 0, 10), a10(0, 0, 10), l8(10, 0, 8);
  const Case cases[] = {
      // Left line at +2, right at -2, the ridge 2 above the chain.
      {"gabled, centred", 0, 2, Chain({a, b}), 4, 6, 5, 10 * 4 * 2 / 2.0, {s45, s45, v, v, 0},
       {true, true, false, false, false}},
      // The ridge ends move in by 2: hips at the pitch, mapped.
      {"hipped, centred", 1, 2, Chain({a, b}), 4, 6, 5, 2 * 4 * (30 - 4) / 6.0, {s45, s45, s45, s45, 0},
       {true, true, true, true, false}},
      // One slope over the band, the high edge over the chain: a vertical
      // face of height 4 along it.
      {"one-sided, left", 2, 0, Chain({a, b}), 4, 6, 5, 10 * 4 * 4 / 2.0, {v, s45, v, v, 0}, {}},
      {"one-sided, right", 2, 1, Chain({a, b}), 4, 6, 5, 10 * 4 * 4 / 2.0, {s45, v, v, v, 0}, {}},
      // Mitred corners: a gabled band of cross-section 1 round a
      // centre line 40 long; no end faces, no point twice.
      {"closed square, gabled", 0, 2, Chain({a, b, c10, a10, a}), 2, 12, 9, 40,
       {s45, s45, s45, s45, s45, s45, s45, s45, 0}, {}},
      // A centre line 18 long of cross-section 1, less the two hips'
      // corners (1/3 each), over a mitred corner. (The mitred faces run
      // past 0 ... 1 along their eaves: their UVs are not checked.)
      {"an L, hipped", 1, 2, Chain({a, b, l8}), 2, 9, 7, 18 - 2 / 3.0, {s45, s45, s45, s45, s45, s45, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Polys p(e);
    RoofOpt opt;
    SetRoof(opt, c.type, s45);
    st_UV_OPTIONS uv;
    uv.Active = c.mapped.empty() ? 0 : 1;
    ASSERT_TRUE(AllocLineRoofGeom(p, opt, c.chain, c.side, c.width, 4, Plane(), nullptr, uv));
    EXPECT_EQ(p.pnts.pnt.count, c.points);
    EXPECT_EQ(p.pols.count, c.polygons);
    ExpectBody(p, c.volume, c.pitches, c.mapped, Plane().K, false);
  }
}

// A hipped chain shorter than its two insets: the ridge ends cross and
// stay crossed, as far in as the insets say.
TEST(RoofLine, InsetsLongerThanTheChainCrossTheRidge) {
  FakeElements e;
  Polys p(e);
  RoofOpt opt;
  SetRoof(opt, 1, kPi / 4);
  st_UV_OPTIONS uv;
  ASSERT_TRUE(AllocLineRoofGeom(p, opt, Chain({V3(0, 0, 0), V3(3, 0, 0)}), 2, 4, -1, Plane(), nullptr, uv));
  // Insets of 2 from each end of a ridge 3 long.
  EXPECT_NEAR(p.pnts.pnt[4].pos.x, 2, 1e-12);
  EXPECT_NEAR(p.pnts.pnt[5].pos.x, 1, 1e-12);
}

// RoofInsetFlatFront: on a chain an inset of a flat end has no finite
// value: nothing is built. Fewer than two points leave even the flat flag.
TEST(RoofLine, RefusedInputsLeaveThePolygonsUntouched) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    VectorArray<V3, double> chain;
    double width, side, front;
    int custom;
    bool flatKept;
  };
  const Case cases[] = {
      {"one point", Chain({V3(0, 0, 0)}), 4, kPi / 4, kPi / 4, 0, true},
      {"a point that is not a number", Chain({V3(0, 0, 0), V3(nan, 1, 0)}), 4, kPi / 4, kPi / 4, 0, false},
      {"a width that is not a number", Chain({V3(0, 0, 0), V3(5, 0, 0)}), nan, kPi / 4, kPi / 4, 0, false},
      {"RoofSlopeVertical", Chain({V3(0, 0, 0), V3(5, 0, 0)}), 4, kPi / 2, kPi / 4, 0, false},
      {"RoofInsetFlatFront", Chain({V3(0, 0, 0), V3(5, 0, 0)}), 4, kPi / 4, 0, 1, false},
      {"RoofInsetFlatFront, flat side", Chain({V3(0, 0, 0), V3(5, 0, 0)}), 4, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Roof roof(e);
    roof.polys->pnts.AddNewPoint(V3(5, 5, 5), 1);
    RoofOpt opt;
    SetRoof(opt, 1, c.side, c.custom, c.front, kPi / 4);
    st_UV_OPTIONS uv;
    VectorArray<V3, double> chain = c.chain;
    CSys<double> cs;
    roof.AllocLineRoofUV(opt, chain, 2, c.width, 1, cs, nullptr, uv);
    EXPECT_EQ(roof.outline, c.flatKept);
    EXPECT_EQ(roof.polys->pnts.pnt.count, 1);
    EXPECT_EQ(roof.polys->pols.count, 0);
  }
}

}  // namespace
