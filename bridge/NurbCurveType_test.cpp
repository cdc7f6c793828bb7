/*
 * Drives the curve polygon type through its callbacks against an in-memory modeler scene. Segments
 * described as plain numbers are packed into the three tag texts and added as a polygon, which
 * Show then tests and displays in the host's order, collecting the points drawn. The cases compare
 * those points, the cached entry and the curve from a direct scan. Cache tests depend on the order
 * of calls, since an entry exists only after a display and is emptied only by a mesh test.
 */
#include "bridge/NurbCurveType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "bridge/LWChunkString.h"
#include "bridge/PolygonServer_testutil.h"
#include "bridge/LwPol.h"
#include "bridge/PackedNumbers.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "modeler/PolygonTypes.h"
#include "options/OptLeg.h"

namespace {

// One stored segment: degree, knots and per control point a position and a
// weight.
struct Seg {
  int degree;
  // A readable segment has points + degree + 1 of them.
  std::vector<double> knots;
  // Unweighted positions; the scan multiplies the weights in.
  std::vector<std::array<double, 3>> points;
  std::vector<double> weights;  // empty: all 1
};

// A clamped segment of the given degree through the points, uniform knots.
Seg Clamped(int degree, std::vector<std::array<double, 3>> points) {
  // Knots are degree + 1 zeros, the whole numbers between, then degree + 1 copies of n - degree.
  // Five points of degree 3 give 0 0 0 0 1 2 2 2 2, nine knots. The degree must stay below the
  // point count for a usable segment, which one test breaks on purpose.
  Seg s{degree, {}, std::move(points), {}};
  const int n = static_cast<int>(s.points.size());
  for (int i = 0; i <= degree; ++i) s.knots.push_back(0);
  for (int i = 1; i < n - degree; ++i) s.knots.push_back(i);
  for (int i = 0; i <= degree; ++i) s.knots.push_back(n - degree);
  return s;
}

struct Texts {
  std::string nurb, knot, weight;
};

// Writes the layout the scan consumes: the segment count and point counts in one text, each degree
// followed by its knots in another, and one weight per point in the third. Non-empty weights must
// be at least as many as the points.
Texts Pack(const std::vector<Seg>& segs) {
  LWChunkString n, k, w;
  PackCount(n, static_cast<std::uint32_t>(segs.size()));
  for (const Seg& s : segs) {
    PackCount(n, static_cast<std::uint32_t>(s.points.size()));
    PackCount(k, static_cast<std::uint32_t>(s.degree));
    for (double v : s.knots) PackReal(k, v);
    for (std::size_t i = 0; i < s.points.size(); ++i) PackReal(w, s.weights.empty() ? 1.0 : s.weights[i]);
  }
  return {n.Text(), k.Text(), w.Text()};
}

using bridge_test::Drawn;

class NurbCurveTypeTest : public ::testing::Test {
 protected:
  // The host member is built before this runs and outlives TearDown, so the type data is created
  // and freed while a scene exists.
  void SetUp() override { data = NurbCurve_Alloc(Access()); }
  void TearDown() override { NurbCurve_Free(data); }

  static st_LWPolygonTypeAccess* Access() { return modeler::PolygonTypes::Access(); }

  // A CUR2 polygon of the segments' control points with their tags.
  modeler::Id Add(const std::vector<Seg>& segs) {
    // Each control point becomes a scene point of its own, in segment order, matching the running
    // vertex index of the scan. A joint between two segments is therefore stored twice.
    const Texts t = Pack(segs);
    modeler::Polygon p;
    p.type = kPolyCUR2;
    p.surface = "Nurbs Curve";
    for (const Seg& s : segs)
      for (const auto& pos : s.points) p.points.push_back(host.scene.AddPoint(0, 1, pos.data()).id);
    p.tags[kTagNURB] = t.nurb;
    p.tags[kTagNKNT] = t.knot;
    p.tags[kTagNWGT] = t.weight;
    host.scene.SurfaceNamed(0, "Nurbs Curve");
    return host.scene.AddPolygon(0, 1, p).id;
  }

  static st_GCorePolygon* H(modeler::Id id) {
    // The scene's id serves directly as the polygon handle, and so also as the cache key.
    return reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(id));
  }
  // Refers to the polygon in the scene, so a tag edited through it is seen by the next callback.
  // The id must exist.
  modeler::Polygon& Pol(modeler::Id id) { return *host.scene.FindPolygon(id); }

  // What the host does per polygon in a display pass.
  Drawn Show(modeler::Id id) {
    Drawn d = bridge_test::DrawWire(&NurbCurve_TstMesh, &NurbCurve_Display, data, H(id), Access());
    // A curve is one connected stroke; an unreadable one makes no move at all.
    EXPECT_LE(d.moves, 1);
    return d;
  }

  st_NurbCurveInstance2& Instance() { return *static_cast<st_NurbCurveInstance2*>(data); }
  const NurbsCurvePolygonDesc* Desc(modeler::Id id) {
    // Looks the entry up without creating it, so null shows that the polygon was never displayed.
    auto* pair = Instance().table.FindP(H(id));
    return pair ? &pair->value : nullptr;
  }

  modeler::Host host;
  void* data = nullptr;
};

// The last two points leave the z = 0 plane, so the end checks cover z as well.
const std::vector<std::array<double, 3>> kArc = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}, {5, 1, 1}};

TEST_F(NurbCurveTypeTest, AClampedCubicIsStoredAsTheWorkedExample) {
  const Texts t = Pack({Clamped(3, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}})});
  // One segment of 4 points; below, degree 3 is followed by four knots of 0 and four of 1.
  EXPECT_EQ(t.nurb, "AD");
  EXPECT_EQ(t.knot, "C    !!!!");
  EXPECT_EQ(t.weight, "!!!!");
}

TEST_F(NurbCurveTypeTest, OpenSegmentsDrawTheirIsoPointsJointsOnce) {
  const struct {
    int points;
    int degree;
  } cases[] = {{3, 2}, {4, 3}, {5, 3}, {5, 1}, {7, 2}};
  // The expected count follows the control-point intervals, not the knot spans: 5 points of degree
  // 3 have two spans but still give 4 * 16 + 1 = 65 points.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points, degree " << c.degree);
    // Takes at most the five points of kArc; the case of 7 is filled up with x = 11 and x = 12.
    std::vector<std::array<double, 3>> pts(kArc.begin(), kArc.begin() + std::min<int>(c.points, 5));
    while (static_cast<int>(pts.size()) < c.points) pts.push_back({6.0 + pts.size(), 0, 0});
    const modeler::Id id = Add({Clamped(c.degree, pts)});
    const Drawn d = Show(id);
    ASSERT_EQ(static_cast<int>(d.points.size()), (c.points - 1) * 16 + 1);
    // A clamped curve starts and ends at its end control points.
    EXPECT_FLOAT_EQ(d.points.front()[0], static_cast<float>(pts.front()[0]));
    EXPECT_FLOAT_EQ(d.points.back()[0], static_cast<float>(pts.back()[0]));
    EXPECT_FLOAT_EQ(d.points.back()[2], static_cast<float>(pts.back()[2]));
  }
  // A straight segment of two control points: its ends only.
  const Drawn line = Show(Add({Clamped(1, {{0, 0, 0}, {2, 0, 0}})}));
  EXPECT_EQ(line.points.size(), 2u);
  // Two segments: the first without its end point, then all of the second.
  const modeler::Id two = Add({Clamped(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}),
                               Clamped(3, {{2, 0, 0}, {3, -1, 0}, {4, -1, 0}, {5, 0, 0}})});
  const Drawn d = Show(two);
  // The first segment gives 32 points and the second 49, 81 in all, so the shared joint appears
  // once, at index 32.
  ASSERT_EQ(d.points.size(), 2u * 16 + 3u * 16 + 1u);
  EXPECT_FLOAT_EQ(d.points[32][0], 2.0f);  // the second segment's start
  EXPECT_FLOAT_EQ(d.points.back()[0], 5.0f);
}

TEST_F(NurbCurveTypeTest, TheDivisionCountComesFromTheLegacyOptionsClamped) {
  const struct {
    int option;
    int perInterval;
  } cases[] = {{4, 4}, {0, 1}, {-3, 1}, {256, 256}, {1000, 256}};
  const std::vector<std::array<double, 3>> pts(kArc.begin(), kArc.begin() + 4);
  EXPECT_EQ(NurbCurveDivisions(), 16);  // no options: the default
  // The options object is global and must be gone again at the end, or later tests would not see
  // the default of 16.
  options = new OptLeg;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    options->NurbsDivisions = c.option;
    EXPECT_EQ(NurbCurveDivisions(), c.perInterval);
    // A new polygon is added for each option, because the cache does not notice a changed division
    // count and an old one would keep its polyline.
    EXPECT_EQ(Show(Add({Clamped(3, pts)})).points.size(), 3u * c.perInterval + 1);
  }
  options.ResetObj();
}

TEST_F(NurbCurveTypeTest, WeightsMakeTheCurveRational) {
  // A quarter circle: corner weight cos 45.
  Seg quarter{2, {0, 0, 0, 1, 1, 1}, {{{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}}, {1, std::sqrt(0.5), 1}};
  const Drawn d = Show(Add({quarter}));
  ASSERT_EQ(d.points.size(), 33u);
  // This fails if the weights are ignored: with equal weights the middle point would be (0.75,
  // 0.75), about 1.06 from the origin.
  for (const auto& p : d.points) EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-5);
}

TEST_F(NurbCurveTypeTest, UnreadablePolygonsDrawNothing) {
  const Seg cubic = Clamped(3, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  const Texts good = Pack({cubic});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row spoils one tag of an otherwise good cubic, so the failure can be put down to that
  // tag. For instance "AC" announces 3 points while the knot text still says degree 3.
  const struct {
    const char* why;
    std::uint32_t tag;
    std::string text;  // "-" removes the tag
  } cases[] = {
      {"no NURB", kTagNURB, "-"},
      {"no NKNT", kTagNKNT, "-"},
      {"no NWGT", kTagNWGT, "-"},
      {"segment count 0", kTagNURB, "@D"},
      {"degree 0", kTagNKNT, "@" + good.knot.substr(1)},
      {"degree not below the points", kTagNURB, "AC"},
      {"more points than vertices", kTagNURB, "AE"},
      {"more segments than vertices", kTagNURB, std::string("\x22\x40\x41") + "D"},
      {"knots run short", kTagNKNT, "C    !!!"},
      {"decreasing knots", kTagNKNT, "C  ! !!!!"},
      {"empty end span", kTagNKNT, "C     !!!"},
      {"weights run short", kTagNWGT, "!!!"},
      {"NaN weight", kTagNWGT, "!!!" + [&] {
         LWChunkString t;
         PackReal(t, nan);
         return std::string(t.Text());
       }()},
      {"bad character", kTagNWGT, "!!\x01!"},
      {"count too long", kTagNURB, std::string("\x27") + std::string(7, '@')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh polygon per case, so no polyline cached for an earlier one can be drawn.
    const modeler::Id id = Add({cubic});
    if (c.text == "-")
      Pol(id).tags.erase(c.tag);
    else
      Pol(id).tags[c.tag] = c.text;
    const Drawn d = Show(id);
    EXPECT_TRUE(d.points.empty());
    Points<float> points;
    NurbsCurve<float> curve(points);
    // Scanned directly too, since an empty drawing alone would not show whether a partial curve
    // was left behind.
    EXPECT_FALSE(ScanPolygonNCUR2(curve, H(id), Access()));
    EXPECT_EQ(curve.SegCount(), 0);
  }
}

TEST_F(NurbCurveTypeTest, OneBadSegmentDropsTheWholeCurve) {
  // Degree 4 is below the 5 points, so the limit of 3 is what rejects it.
  const modeler::Id quartic = Add({Clamped(4, kArc)});
  EXPECT_EQ(Pol(quartic).tags[kTagNKNT].substr(0, 1), "D");
  EXPECT_TRUE(Show(quartic).points.empty());
  // The first segment is sound and already appended when the second fails, which makes the reset
  // of the whole curve visible.
  const modeler::Id id = Add({Clamped(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}),
                              Clamped(3, {{2, 0, 0}, {3, -1, 0}, {4, -1, 0}})});  // degree 3, 3 points
  EXPECT_TRUE(Show(id).points.empty());
  Points<float> points;
  NurbsCurve<float> curve(points);
  EXPECT_FALSE(ScanPolygonNCUR2(curve, H(id), Access()));
  EXPECT_EQ(curve.SegCount(), 0);
}

TEST_F(NurbCurveTypeTest, TheReaderBuildsHomogeneousPointsAndTheStoredKnots) {
  // Four points of degree 2 take 4 + 2 + 1 = 7 knots. The weights differ, so a mixed-up order
  // would show.
  Seg s{2, {0, 0, 0, 0.5, 1, 1, 1}, {{{1, 2, 3}}, {{4, 5, 6}}, {{7, 8, 9}}, {{1, 1, 1}}}, {2, 0.5, 1, 3}};
  const modeler::Id id = Add({s});
  Points<double> points;
  NurbsCurve<double> curve(points);
  ASSERT_TRUE(ScanPolygonNCUR2(curve, H(id), Access()));
  ASSERT_EQ(curve.SegCount(), 1);
  const auto* seg = static_cast<const NurbsSegment<double>*>(curve.Seg().items[0]);
  EXPECT_EQ(seg->knot.degree, 2);
  ASSERT_EQ(seg->knot.count, 7);
  EXPECT_EQ(seg->knot.items[3], 0.5);
  ASSERT_EQ(seg->cp.count, 4);
  // Positions come back multiplied by their weight: 1 * 2 = 2 here, 5 * 0.5 = 2.5 for the second
  // point's y, while w keeps the weight itself.
  EXPECT_EQ(seg->cp.items[0].pw.x, 2.0);
  EXPECT_EQ(seg->cp.items[1].pw.y, 2.5);
  EXPECT_EQ(seg->cp.items[3].pw.w, 3.0);
  EXPECT_FALSE(seg->closed);
}

TEST_F(NurbCurveTypeTest, APolygonOfOneVertexDrawsNothingAndStaysValid) {
  modeler::Polygon p;
  p.type = kPolyCUR2;
  p.surface = "Nurbs Curve";
  const double at[3] = {1, 2, 3};
  p.points.push_back(host.scene.AddPoint(0, 1, at).id);
  host.scene.SurfaceNamed(0, "Nurbs Curve");
  const modeler::Id id = host.scene.AddPolygon(0, 1, p).id;  // and no tags at all
  EXPECT_TRUE(Show(id).points.empty());
  // The display inserted an entry although there was nothing to draw; its mesh is empty.
  ASSERT_NE(Desc(id), nullptr);
  // The vertex count decides before the missing tags could make it invalid.
  EXPECT_TRUE(Instance().IsValid(*Desc(id), Access(), H(id)));
  EXPECT_FALSE(Instance().CheckAndMarkForRefresh(Access(), H(id)));
}

TEST_F(NurbCurveTypeTest, AMovedVertexRebuildsTheCacheAKnotChangeDoesNot) {
  const modeler::Id id = Add({Clamped(3, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}})});
  EXPECT_TRUE(Instance().CheckAndMarkForRefresh(Access(), H(id)));  // no entry yet
  const Drawn first = Show(id);
  // Three intervals of 16 divisions and the end point.
  ASSERT_EQ(first.points.size(), 49u);
  ASSERT_NE(Desc(id), nullptr);
  EXPECT_NE(Desc(id)->checksum, 0u);
  EXPECT_FALSE(Instance().CheckAndMarkForRefresh(Access(), H(id)));

  // Degree and knots alone: the cached polyline stays.
  Pol(id).tags[kTagNKNT] = "B   !\"\"\"";
  // The validity test does not read the knot text, so replacing it with degree 2 and seven knots
  // goes unnoticed until something else empties the mesh.
  EXPECT_FALSE(Instance().CheckAndMarkForRefresh(Access(), H(id)));
  EXPECT_EQ(Show(id).points, first.points);

  // A moved control point empties the cache; the next display shows it.
  host.scene.FindPoint(Pol(id).points[3])->pos[1] = 5;
  EXPECT_TRUE(Instance().CheckAndMarkForRefresh(Access(), H(id)));
  // The entry itself survives; only its polyline is gone.
  EXPECT_EQ(Desc(id)->mesh.count, 0);
  const Drawn moved = Show(id);
  ASSERT_EQ(moved.points.size(), 49u);
  EXPECT_FLOAT_EQ(moved.points.back()[1], 5.0f);
  // The mesh now follows the changed degree and knots too.
  EXPECT_NE(moved.points[24], first.points[24]);

  // A changed weight invalidates as well; a NaN weight makes it never valid.
  Pol(id).tags[kTagNWGT] = "!!\"!";
  EXPECT_TRUE(Instance().CheckAndMarkForRefresh(Access(), H(id)));
  // Displayed again so that the entry matches the new weight, and the next mismatch comes from the
  // NaN alone.
  Show(id);
  LWChunkString nan;
  PackReal(nan, std::numeric_limits<double>::quiet_NaN());
  Pol(id).tags[kTagNWGT] = std::string("!!!") + nan.Text();
  EXPECT_TRUE(Instance().CheckAndMarkForRefresh(Access(), H(id)));
  EXPECT_TRUE(Show(id).points.empty());
  // Still true after the redraw: the weight cannot be read, so the test fails before any checksums
  // are compared.
  EXPECT_TRUE(Instance().CheckAndMarkForRefresh(Access(), H(id)));
}

TEST_F(NurbCurveTypeTest, TheChecksumIsTheCurvesWeightedPointSum) {
  Seg s = Clamped(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  // The uneven middle weight makes the sum depend on the weighting, not just on the positions.
  s.weights = {1, 2, 1};
  const modeler::Id id = Add({s});
  Show(id);
  // Single precision, like the curve DrawMesh sums; the checksum is taken over those narrowed
  // values.
  Points<float> points;
  NurbsCurve<float> curve(points);
  ASSERT_TRUE(ScanPolygonNCUR2(curve, H(id), Access()));
  std::uint32_t sum = 0;
  curve.WangSumF32_Pw(sum);
  EXPECT_EQ(Desc(id)->checksum, sum);
  // Reaches the same sum by the other path, straight from vertices and weights without a curve.
  EXPECT_TRUE(Instance().IsValid(*Desc(id), Access(), H(id)));
}

TEST_F(NurbCurveTypeTest, ManyPolygonsKeepTheirOwnEntries) {
  std::vector<modeler::Id> ids;
  // More polygons than the 1,024 slots the table starts with, so it has to grow while entries are
  // held. The end point's x is the polygon's number and tells the entries apart.
  for (int i = 0; i < 1500; ++i)
    ids.push_back(Add({Clamped(1, {{0, 0, 0}, {static_cast<double>(i), 1, 0}})}));
  for (modeler::Id id : ids) Show(id);
  EXPECT_EQ(Instance().table.count, 1500);
  EXPECT_GE(Instance().table.slots.count, 2048);
  // Samples every 97th polygon after all are cached; an entry lost or swapped during growth would
  // show a wrong x.
  for (std::size_t i = 0; i < ids.size(); i += 97) {
    const Drawn d = Show(ids[i]);
    ASSERT_EQ(d.points.size(), 2u);
    EXPECT_FLOAT_EQ(d.points[1][0], static_cast<float>(i));
  }
}

TEST(NurbCurveServer, ActivationFillsTheInstanceFunctionsForVersion5Only) {
  // The record the create function is expected to fill in, with the type written out as characters
  // so that a changed constant is caught.
  st_LWPolygonHandler want{};
  want.type = SDK_ID4('C', 'U', 'R', '2');
  want.flags = 4;
  want.display = &NurbCurve_Display;
  want.genMesh = &NurbCurve_GenMesh;
  want.tstMesh = &NurbCurve_TstMesh;
  want.alloc = &NurbCurve_Alloc;
  want.free = &NurbCurve_Free;
  want.update = &NurbCurve_Update;
  bridge_test::ExpectPolygonServer(&Activate_q_NurbCurveType2, "Nurbs curve definition Plugin", want);
  // Freeing null must be harmless, as NurbCurve_Alloc can answer null.
  NurbCurve_Free(nullptr);
  st_LWGPolMeshInfo info{};
  info.pointCount = 7;
  EXPECT_EQ(NurbCurve_GenMesh(nullptr, nullptr, &info, nullptr), 0);
  EXPECT_EQ(info.pointCount, 7);  // left as the host passed it
}

}  // namespace
