#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <algorithm>
#include <map>
#include <random>
#include <utility>

#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/mesh/FakeElements_testutil.h"

using mesh_test::FakeElements;

namespace {

using V3 = Vec3<double>;
constexpr double kTol = 1e-6;

// A box from lo to hi, six quads facing out; with elem >= 0 face k carries
// element elem + k (a host polygon), else -1.
void AddBox(Polys& s, V3 lo, V3 hi, int elem = -1) { cuts_test::AddTaggedBox(s, lo, hi, elem); }

Vec2<double> UvAt(const V3& p) { return Vec2<double>(p.x - 0.5 * p.z, 0.25 * p.y + p.z); }

void GiveUvs(Polys& s) { cuts_test::GiveUvs(s, UvAt); }

// The signed volume the polygons enclose (fans from each first corner).
double EnclosedVolume(const Polys& s) {
  double v = 0;
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol* p = s.pols.items[i];
    if (p == nullptr) continue;
    const V3& a = s.pnts.pnt[p->corners[0]].pos;
    for (int k = 1; k + 1 < p->corners.count; ++k) {
      const V3& b = s.pnts.pnt[p->corners[k]].pos;
      const V3& c = s.pnts.pnt[p->corners[k + 1]].pos;
      v += a.Dot(CrossRight(b, c)) / 6.0;
    }
  }
  return v;
}

// Every edge is run exactly once each way: closed and consistently turned.
void ExpectClosed(const Polys& s) {
  std::map<std::pair<int, int>, int> runs;
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol* p = s.pols.items[i];
    if (p == nullptr) continue;
    for (int k = 0; k < p->corners.count; ++k) ++runs[{p->corners[k], p->corners[(k + 1) % p->corners.count]}];
  }
  int bad = 0;
  for (auto [e, n] : runs) {
    auto back = runs.find({e.second, e.first});
    if (n != 1 || back == runs.end() || back->second != 1) ++bad;
  }
  EXPECT_EQ(bad, 0) << "edges not shared by exactly two polygons";
}

// Copies s and the polygons of the volumes not listed in removed into one
// set: what the host holds after the caller deletes and writes.
void HostAfter(Polys& host, const CVolumes& vol, const DynamicArray<int>& removed, const Polys& out) {
  for (int j = 0; j < vol.objects.count; ++j) {
    const CutEdgLeg& o = *vol.objects.items[j];
    DynamicArray<int> keep;
    for (int i = 0; i < o.pols.count; ++i) {
      bool gone = false;
      for (int r : removed) gone = gone || r == o.pols.items[i]->elemI;
      if (!gone) keep.Add(i, 8);
    }
    Polys part{o.elem};
    o.ExportPolysUVslow(part, keep);
    host.AddPolysNurbsUV(part, true, false, false);
  }
  host.AddPolysNurbsUV(out, true, false, false);
}

struct Boolean : ::testing::Test {
  FakeElements e;
  CVolumes vol;
  Polys in{e}, out{e};
  void AddVolume(V3 lo, V3 hi, int elem = 100) {
    Polys v{e};
    AddBox(v, lo, hi, elem);
    vol.AddObject(v, false, 4, nullptr);
  }
  // The cube lo..hi in mode against v holding the box 0..2 (elements 100
  // to 105), into res.
  void CubeAgainstBox(CVolumes& v, Polys& res, DynamicArray<int>* removed, V3 lo, V3 hi, e_RTBOOL mode) {
    Polys box{e}, cube{e};
    AddBox(box, V3(0, 0, 0), V3(2, 2, 2), 100);
    AddBox(cube, lo, hi);
    v.AddObject(box, false, 4, nullptr);
    v.BooleanRT_UV(res, removed, cube, nullptr, mode, kTol);
  }
};

TEST_F(Boolean, OverlappingCubesGiveClosedResultsOfTheExpectedVolume) {
  struct Case {
    e_RTBOOL mode;
    double volume;
  };
  for (const Case c : {Case{RTBOOL_Union, 15}, Case{RTBOOL_Subtract, 7}, Case{RTBOOL_Intersect, 1}}) {
    SCOPED_TRACE(c.mode);
    CVolumes v;
    Polys res{e};
    CubeAgainstBox(v, res, nullptr, V3(1, 1, 1), V3(3, 3, 3), c.mode);
    res.Join(kTol);
    ExpectClosed(res);
    EXPECT_NEAR(EnclosedVolume(res), c.volume, 1e-9);
  }
}

// The planar forms of the volume and of the working copy are built only
// where the boolean reaches them; every untouched polygon written to the
// result (a volume face kept or a face of the new geometry) still carries
// the form a fresh build gives (callers test points against it).
TEST(BooleanPlanes, BuiltOnDemandAndCarriedByEveryUntouchedResultPolygon) {
  for (const e_RTBOOL mode : {RTBOOL_Union, RTBOOL_Subtract, RTBOOL_Intersect}) {
    SCOPED_TRACE(mode);
    FakeElements e;
    CVolumes vol;
    Polys v{e}, in{e}, out{e};
    AddBox(v, V3(0, 0, 0), V3(2, 2, 2), 100);
    AddBox(v, V3(10, 0, 0), V3(12, 2, 2), 200);  // far away: never reached
    vol.AddObject(v, false, 4, nullptr);
    const CutEdgLeg& o = *vol.objects.items[0];
    for (int i = 0; i < o.pols.count; ++i) EXPECT_EQ(o.pols.items[i]->Plane(), nullptr);
    AddBox(in, V3(1, 1, 1), V3(3, 3, 3));
    vol.BooleanRT_UV(out, nullptr, in, nullptr, mode, kTol);
    for (int i = 0; i < o.pols.count; ++i) {
      if (o.pols.items[i]->elemI < 200) continue;
      EXPECT_EQ(o.pols.items[i]->Plane(), nullptr) << i;
    }
    // Untouched faces are the whole 2 x 2 quads; the cut ones are smaller.
    int untouched = 0;
    for (int i = 0; i < out.pols.count; ++i) {
      Pol& p = *out.pols.items[i];
      p.RefreshBox();
      const V3 ext = p.box.max - p.box.min;
      if (p.corners.count != 4 || ext.x + ext.y + ext.z < 4 - kTol) continue;
      ++untouched;
      SCOPED_TRACE(i);
      ASSERT_NE(p.Plane(), nullptr);
      const PolPlane fresh(out.pnts, p.corners, true, true, false, nullptr, false);
      ASSERT_EQ(p.Plane()->corners.count, fresh.corners.count);
      for (int k = 0; k < fresh.corners.count; ++k) {
        EXPECT_EQ(p.Plane()->corners.items[k].x, fresh.corners.items[k].x);
        EXPECT_EQ(p.Plane()->corners.items[k].y, fresh.corners.items[k].y);
      }
      EXPECT_EQ(p.Plane()->orient, fresh.orient);
    }
    // Union: three of each box; subtraction: the volume's three; the
    // intersection cube has no untouched face.
    EXPECT_EQ(untouched, mode == RTBOOL_Union ? 6 : mode == RTBOOL_Subtract ? 3 : 0);
  }
}

TEST_F(Boolean, RemovalListKeepsUntouchedHostPolygonsOutOfTheOutput) {
  struct Case {
    e_RTBOOL mode;
    double volume;
  };
  for (const Case c : {Case{RTBOOL_Union, 15}, Case{RTBOOL_Subtract, 7}, Case{RTBOOL_Intersect, 1}}) {
    SCOPED_TRACE(c.mode);
    CVolumes v;
    Polys res{e};
    DynamicArray<int> removed;
    CubeAgainstBox(v, res, &removed, V3(1, 1, 1), V3(3, 3, 3), c.mode);
    for (int i = 0; i < res.pols.count; ++i) EXPECT_EQ(res.pols.items[i]->elemI, -1) << "host polygon written again";
    // The three faces the cube crosses always go; the others only when
    // the intersection drops them.
    EXPECT_EQ(removed.count, c.mode == RTBOOL_Intersect ? 6 : 3);
    Polys host{e};
    HostAfter(host, v, removed, res);
    host.Join(kTol);
    ExpectClosed(host);
    EXPECT_NEAR(EnclosedVolume(host), c.volume, 1e-9);
  }
}

TEST_F(Boolean, EmptyNewGeometryChangesNothing) {
  AddVolume(V3(0, 0, 0), V3(2, 2, 2));
  DynamicArray<int> removed;
  for (int m = 0; m <= 4; ++m) vol.BooleanRT_UV(out, &removed, in, nullptr, static_cast<e_RTBOOL>(m), kTol);
  EXPECT_EQ(out.pols.count, 0);
  EXPECT_EQ(out.pnts.pnt.count, 0);
  EXPECT_EQ(removed.count, 0);
  EXPECT_EQ(vol.objects.items[0]->CutEdgCount(), 0);
}

TEST_F(Boolean, PlainAddsCopyTheNewGeometryWithoutTheFrame) {
  AddBox(in, V3(1, 1, 1), V3(3, 3, 3));
  CSys<double> cs;
  cs.origin = V3(10, 0, 0);
  CVolumes none;
  none.BooleanRT_UV(out, nullptr, in, &cs, RTBOOL_CutOnly, kTol);  // no volumes
  AddVolume(V3(0, 0, 0), V3(2, 2, 2));
  DynamicArray<int> removed;
  vol.BooleanRT_UV(out, &removed, in, &cs, RTBOOL_None, kTol);
  ASSERT_EQ(out.pols.count, 12);
  EXPECT_EQ(out.pnts.pnt.count, 16);
  for (int i = 0; i < out.pnts.pnt.count; ++i) EXPECT_LE(out.pnts.pnt[i].pos.x, 3);
  EXPECT_EQ(removed.count, 0);
}

TEST_F(Boolean, CutOnlyReportsCrossedHostPolygonsAndAddsNothing) {
  AddVolume(V3(0, 0, 0), V3(2, 2, 2));
  AddBox(in, V3(1, 1, 1), V3(3, 3, 3));
  DynamicArray<int> removed;
  vol.BooleanRT_UV(out, &removed, in, nullptr, RTBOOL_CutOnly, kTol);
  EXPECT_EQ(out.pols.count, 0);
  ASSERT_EQ(removed.count, 3);
  for (int r : removed) EXPECT_TRUE(r == 101 || r == 103 || r == 105) << r;  // the faces at 2
}

TEST_F(Boolean, GeometryApartOrWhollyInside) {
  struct Case {
    const char* name;
    V3 lo, hi;
    e_RTBOOL mode;
    int pols;  // polygons added
  };
  const Case cases[] = {
      {"apart, union adds it whole", V3(5, 5, 5), V3(6, 6, 6), RTBOOL_Union, 6},
      {"apart, intersection adds nothing", V3(5, 5, 5), V3(6, 6, 6), RTBOOL_Intersect, 0},
      {"apart, subtraction adds nothing", V3(5, 5, 5), V3(6, 6, 6), RTBOOL_Subtract, 0},
      {"inside, union adds nothing", V3(0.5, 0.5, 0.5), V3(1, 1, 1), RTBOOL_Union, 0},
      {"inside, intersection adds it whole", V3(0.5, 0.5, 0.5), V3(1, 1, 1), RTBOOL_Intersect, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVolumes v;
    Polys res{e};
    DynamicArray<int> removed;
    CubeAgainstBox(v, res, &removed, c.lo, c.hi, c.mode);
    EXPECT_EQ(res.pols.count, c.pols);
    EXPECT_EQ(removed.count, 0);
    if (c.pols > 0) {
      EXPECT_NEAR(EnclosedVolume(res), (c.hi.x - c.lo.x) * (c.hi.y - c.lo.y) * (c.hi.z - c.lo.z), 1e-12);
    }
  }
}

TEST_F(Boolean, UnionKeepsOneUvEntryPerCornerAndInterpolatesThem) {
  AddVolume(V3(0, 0, 0), V3(2, 2, 2));
  AddBox(in, V3(1, 1, 1), V3(3, 3, 3));
  GiveUvs(in);
  vol.BooleanRT_UV(out, nullptr, in, nullptr, RTBOOL_Union, kTol);
  ASSERT_EQ(out.uvMaps.count, 1);
  const auto& map = *out.uvMaps.items[0];
  ASSERT_EQ(map.pols.count, out.pols.count);
  int withUv = 0;
  for (int i = 0; i < out.pols.count; ++i) {
    const Pol& p = *out.pols.items[i];
    const DynamicArray<int>* l = map.List(i);
    ASSERT_NE(l, nullptr);
    if (l->count == 0) continue;  // a volume polygon: it had no UVs
    ++withUv;
    ASSERT_EQ(l->count, p.corners.count);
    for (int k = 0; k < p.corners.count; ++k) {
      Vec2<double> uv;
      ASSERT_TRUE(map.CornerUv(uv, i, k));
      const Vec2<double> want = UvAt(out.pnts.pnt[p.corners[k]].pos);
      EXPECT_NEAR(uv.x, want.x, 1e-6);
      EXPECT_NEAR(uv.y, want.y, 1e-6);
    }
  }
  EXPECT_GE(withUv, 6);  // three whole faces of the cube and the three cut ones
}

// Regression: points appended after points the output already held, the
// polygons must name the new ones, not the old.
TEST_F(Boolean, NonEmptyOutputKeepsItsGeometry) {
  AddBox(out, V3(10, 10, 10), V3(11, 11, 11));
  AddVolume(V3(0, 0, 0), V3(2, 2, 2));
  AddBox(in, V3(1, 1, 1), V3(3, 3, 3));
  vol.BooleanRT_UV(out, nullptr, in, nullptr, RTBOOL_Union, kTol);
  out.Join(kTol);
  ExpectClosed(out);
  EXPECT_NEAR(EnclosedVolume(out), 16, 1e-9);
}

TEST_F(Boolean, NotANumberAddsTheNewGeometryUnchanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    bool inVolume;
  };
  for (const Case& c : {Case{"in the new geometry", false}, Case{"in a volume", true}}) {
    SCOPED_TRACE(c.name);
    CVolumes v;
    Polys box{e}, cube{e}, res{e};
    AddBox(box, V3(0, 0, 0), V3(2, 2, 2), 100);
    AddBox(cube, V3(1, 1, 1), V3(3, 3, 3));
    (c.inVolume ? box : cube).pnts.pnt[7].pos.z = nan;
    v.AddObject(box, false, 4, nullptr);
    DynamicArray<int> removed;
    for (int m = 1; m <= 4; ++m) v.BooleanRT_UV(res, &removed, cube, nullptr, static_cast<e_RTBOOL>(m), kTol);
    EXPECT_EQ(res.pols.count, 24);
    EXPECT_EQ(removed.count, 0);
    EXPECT_EQ(v.objects.items[0]->CutEdgCount(), 0);
  }
}

TEST_F(Boolean, CoplanarAndTouchingBoxes) {
  struct Case {
    const char* name;
    V3 lo, hi;
    e_RTBOOL mode;
    double volume;
  };
  const Case cases[] = {
      {"sharing the bottom, union", V3(1, 0, 0), V3(3, 2, 2), RTBOOL_Union, 12},
      {"sharing the bottom, subtraction", V3(1, 0, 0), V3(3, 2, 2), RTBOOL_Subtract, 4},
      {"sharing the bottom, intersection", V3(1, 0, 0), V3(3, 2, 2), RTBOOL_Intersect, 4},
      {"stacked on a part of the top, union", V3(1, 0, 2), V3(3, 2, 4), RTBOOL_Union, 16},
      {"stacked on a part of the top, subtraction", V3(1, 0, 2), V3(3, 2, 4), RTBOOL_Subtract, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVolumes v;
    Polys res{e};
    CubeAgainstBox(v, res, nullptr, c.lo, c.hi, c.mode);
    res.Join(kTol);
    ExpectClosed(res);
    EXPECT_NEAR(EnclosedVolume(res), c.volume, 1e-9);
  }
}

TEST_F(Boolean, OpenVolumeDecidesOnlyItsOwnPieces) {
  Polys open{e};
  AddBox(open, V3(0, 0, 0), V3(2, 2, 2), 100);
  DynamicArray<int> top;
  top.Add(1, 1);
  open.SetPolNull(top);
  open.ShrinkNull();
  vol.AddObject(open, false, 4, nullptr);
  AddBox(in, V3(1, 1, 1), V3(3, 3, 3));
  DynamicArray<int> removed;
  vol.BooleanRT_UV(out, &removed, in, nullptr, RTBOOL_Intersect, kTol);
  ASSERT_FALSE(vol.IsObjVolume(0));
  // Only the volume's two unit squares inside the cube: none of the cube.
  double area = 0;
  for (int i = 0; i < out.pols.count; ++i) {
    area += out.CalculatePolygonArea(i);
    for (int c : out.pols.items[i]->corners) {
      const V3& p = out.pnts.pnt[c].pos;
      EXPECT_TRUE(p.x > 1 - kTol && p.x < 2 + kTol && p.y > 1 - kTol && p.y < 2 + kTol && p.z > 1 - kTol &&
                  p.z < 2 + kTol);
    }
  }
  EXPECT_NEAR(area, 2, 1e-9);
  EXPECT_EQ(removed.count, 5);  // the two cut faces and the three untouched outside
}

TEST_F(Boolean, UnionStopsOnceTheNewGeometryIsUsedUp) {
  AddVolume(V3(0, 0, 0), V3(2, 2, 2), 100);
  AddVolume(V3(0.5, 0.5, 0.5), V3(1.5, 1.5, 1.5), 200);
  AddBox(in, V3(0, 0, 0), V3(1, 1, 1));  // inside the first, sharing three of its faces
  DynamicArray<int> removed;
  vol.BooleanRT_UV(out, &removed, in, nullptr, RTBOOL_Union, kTol);
  EXPECT_GT(vol.objects.items[0]->CutEdgCount(), 0);
  EXPECT_EQ(vol.objects.items[1]->CutEdgCount(), 0);  // never visited
  for (int r : removed) EXPECT_LT(r, 200);
  Polys host{e};
  HostAfter(host, vol, removed, out);
  DynamicArray<int> second;
  for (int i = 0; i < host.pols.count; ++i)
    if (host.pols.items[i]->elemI >= 200) second.Add(i, 6);
  host.SetPolNull(second);
  host.ShrinkNull();
  host.Join(kTol);
  ExpectClosed(host);
  EXPECT_NEAR(EnclosedVolume(host), 8, 1e-9);
}

// Pairs of boxes with corners on a grid of unit steps, so faces coincide,
// touch or cross in every combination: the host's geometry after the
// boolean (the volume's polygons not removed, plus the output) is closed
// and encloses the exact volume. A volume apart from the new box is not
// visited, so intersection leaves it where it is.
TEST(BooleanProperty, GridBoxPairsGiveClosedResultsOfExactVolume) {
  std::mt19937 rng(7);
  for (int it = 0; it < 300; ++it) {
    double c[12];
    for (double& x : c) x = static_cast<double>(rng() % 4);
    const V3 a0(std::min(c[0], c[1]), std::min(c[2], c[3]), std::min(c[4], c[5]));
    const V3 a1(std::max(c[0], c[1]), std::max(c[2], c[3]), std::max(c[4], c[5]));
    const V3 b0(std::min(c[6], c[7]), std::min(c[8], c[9]), std::min(c[10], c[11]));
    const V3 b1(std::max(c[6], c[7]), std::max(c[8], c[9]), std::max(c[10], c[11]));
    const V3 da = a1 - a0, db = b1 - b0;
    if (da.x * da.y * da.z == 0 || db.x * db.y * db.z == 0) continue;
    auto overlap = [](double l0, double h0, double l1, double h1) { return std::min(h0, h1) - std::max(l0, l1); };
    const double ox = overlap(a0.x, a1.x, b0.x, b1.x), oy = overlap(a0.y, a1.y, b0.y, b1.y),
                 oz = overlap(a0.z, a1.z, b0.z, b1.z);
    const bool apart = ox < 0 || oy < 0 || oz < 0;
    const double both = apart ? 0 : ox * oy * oz;
    const double va = da.x * da.y * da.z, vb = db.x * db.y * db.z;
    for (e_RTBOOL mode : {RTBOOL_Union, RTBOOL_Subtract, RTBOOL_Intersect}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " volume " << a0.x << a0.y << a0.z << "-" << a1.x << a1.y
                                        << a1.z << " new " << b0.x << b0.y << b0.z << "-" << b1.x << b1.y << b1.z);
      FakeElements e;
      Polys box{e}, cube{e}, out{e}, host{e};
      AddBox(box, a0, a1, 100);
      AddBox(cube, b0, b1);
      CVolumes v;
      v.AddObject(box, false, 4, nullptr);
      DynamicArray<int> removed;
      v.BooleanRT_UV(out, &removed, cube, nullptr, mode, kTol);
      HostAfter(host, v, removed, out);
      host.Join(kTol);
      // Boxes meeting along an edge or at a corner make a union whose
      // shared edges bound four faces: closed, but not two polygons an edge.
      const int contact = (ox == 0) + (oy == 0) + (oz == 0);
      if (!apart && contact >= 2 && mode == RTBOOL_Union)
        EXPECT_TRUE(host.IsPolVolumeObj());
      else
        ExpectClosed(host);
      const double want = mode == RTBOOL_Union      ? va + vb - both
                          : mode == RTBOOL_Subtract ? va - both
                                                    : (apart ? va : both);
      EXPECT_NEAR(EnclosedVolume(host), want, 1e-9);
    }
  }
}

}  // namespace
