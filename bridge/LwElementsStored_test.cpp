// The mirror's NURBS curves and surfaces: CUR2, QCUR and QSUR polygons read
// into elements and written back, on the headless host's scene.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bridge/BridgeTests_testutil.h"
#include "bridge/HostEditFixture_testutil.h"
#include "bridge/LWChunkString.h"
#include "bridge/LwElements.h"
#include "bridge/LwNurbs.h"
#include "bridge/LwPol.h"
#include "bridge/PackedNumbers.h"
#include "foundation/containers/GridStorage.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/SketchColors.h"

namespace {

using bridge_test::Packed;
using bridge_test::Put;
using bridge_test::TheWrap;

using P3 = Vec3<double>;

// Gives NurbsSegment its control point indices in array form, and also builds point tables and
// curve lists for the tests.
DynamicArray<int> Ints(std::initializer_list<int> v) {
  DynamicArray<int> a;
  for (int i : v) a.Add(i, static_cast<int>(v.size()));
  return a;
}

DynamicArray<double> Reals(std::initializer_list<double> v) {
  DynamicArray<double> a;
  for (double x : v) a.Add(x, static_cast<int>(v.size()));
  return a;
}

// A scene of one layer: the given point, polygon and vertex-map lines.
std::string Scene(const std::vector<P3>& pts, const std::string& polys, int polyCount,
                  const std::string& vmaps = "vmaps 0\n") {
  // Two surfaces are declared so that a test can tell a kept surface, "Wood", from the default
  // one. Coordinates pass through std::to_string, which writes six decimals, so finer values would
  // not survive. polyCount is written as given and must match the number of poly lines in polys.
  std::string s =
      "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n"
      "surfaces 2\nsurface \"Default\" 0.5 0.5 0.5\nsurface \"Wood\" 0.5 0.3 0.1\nlayers 1\nlayer 1 \"\"\n";
  s += "points " + std::to_string(pts.size()) + "\n";
  for (const P3& p : pts)
    s += "p " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + " 0\n";
  s += "polygons " + std::to_string(polyCount) + "\n" + polys + vmaps + "end\n";
  return s;
}

// "poly" line of type over the corners, with tags given as (code, text).
std::string Poly(const char* type, const std::vector<int>& corners,
                 const std::vector<std::pair<std::string, std::string>>& tags, const char* surface = "Default") {
  std::string s = std::string("poly \"") + type + "\" \"" + surface + "\" 0 " + std::to_string(corners.size());
  for (int c : corners) s += " " + std::to_string(c);
  s += " " + std::to_string(tags.size()) + "\n";
  for (const auto& t : tags) {
    s += "tag \"" + t.first + "\" \"";
    for (char c : t.second) {
      // The text stands between quotes in the scene, so a quote or backslash inside a packed value
      // needs a backslash, or the value would end early or change.
      if (c == '"' || c == '\\') s += '\\';
      s += c;
    }
    s += "\"\n";
  }
  return s;
}

// Two segments compared by what they store: degree, knots, control points
// and weights, and points at the same fractions of their parameter range
// (a reader may normalise the knots).
void ExpectSameSeg(const BaseSegment<double>& a, const BaseSegment<double>& b, double tol = 1e-12) {
  // A failed ASSERT leaves this helper but not the test that called it. It keeps the loop below
  // from asking b for control points it doesn't have.
  ASSERT_EQ(a.Count(), b.Count());
  EXPECT_EQ(a.Degree(), b.Degree());
  for (int j = 0; j < a.Count(); ++j) {
    P3 pa, pb;
    a.CalcCp(pa, j);
    b.CalcCp(pb, j);
    EXPECT_NEAR((pa - pb).Len(), 0.0, tol) << j;
    EXPECT_NEAR(a.Weight(j), b.Weight(j), tol) << j;
  }
  // The same fraction is taken of each segment's own range: 0.5 is t = 1 on a range of 0 to 2 and
  // t = 0.5 on 0 to 1. Evaluated points are compared more loosely than stored values because
  // rounding adds up in the evaluation.
  for (double f : {0.0, 0.3, 0.5, 0.85, 1.0}) {
    P3 pa, pb;
    a.CalcPnt(pa, a.StartT() + f * (a.EndT() - a.StartT()));
    b.CalcPnt(pb, b.StartT() + f * (b.EndT() - b.StartT()));
    EXPECT_NEAR((pa - pb).Len(), 0.0, 1e-9) << f;
  }
}

// The counts must agree before the loop, which indexes both containers by the same s.
void ExpectSameSegs(const Container<BaseSegment<double>>& a, const Container<BaseSegment<double>>& b) {
  ASSERT_EQ(a.count, b.count);
  for (int s = 0; s < a.count; ++s) {
    SCOPED_TRACE(s);
    ExpectSameSeg(*a.items[s], *b.items[s]);
  }
}

class LwStoredTest : public HostEditFixture {
 protected:
  modeler::Layer& L1() { return *host.scene.CurrentObject().FindLayer(1); }

  // A fresh mirror of the layer inside a new edit (the last one ended).
  LwElements& Read() {
    // Loops call this again while the edit of the last case is still open. Asking the host as well
    // as op keeps an edit that Done has already ended from being ended twice.
    if (op && host.OpenEdit()) Done();
    // Replacing the mirror destroys the previous one, so a reference got from an earlier Read or
    // Writer must not be used after this.
    mirror = std::make_unique<LwElements>();
    mirror->AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
    return *mirror;
  }
  // A mirror of an empty layer, ready to write.
  LwElements& Writer() {
    // Loading an empty scene first means that the point and polygon counts checked later come from
    // the writing alone.
    Load(Scene({}, "", 0));
    LwElements& w = Read();
    // Comes after Read, since the mirror needs its layer and open edit before anything can be
    // built in it. The caller ends the edit with Done and can then look at the layer.
    w.BuildBegin(TheWrap());
    return w;
  }

  // Owned by the fixture so that the references handed out by Read and Writer outlive those calls.
  std::unique_ptr<LwElements> mirror;
};

// ------------------------------------------------------------------ CUR2

// A closed curve of two cubic halves sharing both ends.
std::unique_ptr<Cur> ClosedTwoHalves(Points<double>& pts) {
  // Six points serve two segments: 0, 1, 2, 3 with degree 3 and 3, 4, 5, 0 with degree 2. The
  // joint at 3 and the closing point 0 are shared by index, not just by position, and the
  // differing degrees show whether each segment keeps its own.
  const P3 at[6] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {2, -1, 1}, {1, -1, 1}};
  for (const P3& p : at) pts.AddNewPoint(p, 6);
  auto cur = std::make_unique<Cur>(pts);
  cur->MoveSegBB(new NurbsSegment<double>(pts, Ints({0, 1, 2, 3}), Reals({1, 0.5, 2, 1}), 3, false), 2);
  cur->MoveSegBB(new NurbsSegment<double>(pts, Ints({3, 4, 5, 0}), Reals({1, 1.5, 1, 1}), 2, false), 2);
  // Run after both segments are in place, because being closed depends on the last segment ending
  // where the first one starts.
  cur->RefreshClosed();
  cur->sketchColor = 4;
  return cur;
}

TEST_F(LwStoredTest, AClosedCurveWritesSharedPointsTwiceAndReadsThemBackShared) {
  LwElements& w = Writer();
  Points<double> pts;
  std::unique_ptr<Cur> in = ClosedTwoHalves(pts);
  ASSERT_TRUE(in->closed);
  st_GCorePolygon* pol = w.DrawNCur2(pts, *in);
  ASSERT_NE(pol, nullptr);
  Done();

  ASSERT_EQ(L1().polygons.size(), 1u);
  const modeler::Polygon& p = L1().polygons[0];
  EXPECT_EQ(p.type, kPolyCUR2);
  EXPECT_EQ(p.surface, "Nurbs Curve");
  EXPECT_EQ(L1().points.size(), 6u);  // each point reaches the host once
  // Two segments of four control points give 8 corners over 6 points. Corners 3 and 4 are the
  // joint, and corners 0 and 7 the closing point.
  ASSERT_EQ(p.points.size(), 8u);
  EXPECT_EQ(p.points[3], p.points[4]);
  EXPECT_EQ(p.points[0], p.points[7]);
  // The packed counts are the number of segments, then the control points of each one.
  EXPECT_EQ(p.tags.at(kTagNURB), Packed({2, 4, 4}));
  EXPECT_EQ(p.tags.at(kTagCOLR), sketchCOLOR[4]);

  LwElements& r = Read();
  ASSERT_TRUE(r.IsNurbsCurve2(0));
  Points<double> back;
  DynamicArray<int> table;
  std::unique_ptr<Cur> out(r.AcquireNCur2(back, 0, table));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->srcElem, 0);
  EXPECT_EQ(out->SketchColor(), 4);
  EXPECT_TRUE(out->closed);
  EXPECT_EQ(back.pnt.count, 6);
  ASSERT_EQ(out->SegCount(), 2);
  const BaseSegment<double>& a = *out->Seg().items[0];
  const BaseSegment<double>& b = *out->Seg().items[1];
  // The repeated corners must come back as one point index, not as two points at the same
  // position.
  EXPECT_EQ(a.Pnt(3), b.Pnt(0));
  EXPECT_EQ(b.Pnt(3), a.Pnt(0));
  for (int i = 0; i < back.pnt.count; ++i) {
    EXPECT_EQ(back.pnt.items[i].state, PntStateInput);
    // The link of a point names its host point and the table leads back from there, so the two
    // must be inverse to each other. The table was passed in empty; the reader sized it.
    EXPECT_EQ(table.items[back.pnt.items[i].link], i);
  }
  ExpectSameSegs(in->Seg(), out->Seg());

  // The layer reader reads the same curve.
  LwNurbs layer(op, &modeler::Host::Global, OPLYR_PRIMARY, false);
  // This reader works on the same open edit, so it sees the very polygon that the mirror has just
  // read.
  ASSERT_EQ(layer.elements.count, 1);
  const auto* c = dynamic_cast<const NurbsCurve<double>*>(layer.elements.items[0]);
  ASSERT_NE(c, nullptr);
  ExpectSameSegs(in->Seg(), c->Seg());
}

TEST_F(LwStoredTest, CurvesSharingHostPointsShareThemThroughTheTable) {
  LwElements& w = Writer();
  Points<double> pts;
  for (const P3& p : {P3{0, 0, 0}, P3{1, 0, 0}, P3{2, 1, 0}, P3{3, 3, 0}}) pts.AddNewPoint(p, 4);
  Container<Cur> curs;
  Put(curs, new Cur(pts, new NurbsSegment<double>(pts, 0, 1), -1), 3);
  Put(curs, nullptr, 3);  // an empty slot is skipped
  Put(curs, new Cur(pts, new NurbsSegment<double>(pts, Ints({1, 2, 3}), Reals({1, 1, 1}), 2, false), -1), 3);
  // A null list means that the whole container is written. The curves have 2 and 3 corners, but
  // point 1 is in both, hence 4 host points.
  w.WriteCurs(curs, pts, nullptr);
  Done();
  ASSERT_EQ(L1().polygons.size(), 2u);
  EXPECT_EQ(L1().points.size(), 4u);
  EXPECT_EQ(L1().polygons[0].tags.count(kTagCOLR), 0u);  // no sketch colour, no tag

  // Only the listed curve is written.
  LwElements& w2 = Writer();
  Points<double> pts2;
  for (const P3& p : {P3{0, 0, 0}, P3{1, 0, 0}, P3{2, 1, 0}, P3{3, 3, 0}}) pts2.AddNewPoint(p, 4);
  Container<Cur> two;
  Put(two, new Cur(pts2, new NurbsSegment<double>(pts2, 0, 1), -1), 2);
  Put(two, new Cur(pts2, new NurbsSegment<double>(pts2, 2, 3), -1), 2);
  // Index 1 names a curve; 7 and -1 lie outside the container of two and are passed over. Just the
  // two points of that curve reach the host, not all four of the set.
  DynamicArray<int> list = Ints({1, 7, -1});
  w2.WriteCurs(two, pts2, &list);
  Done();
  ASSERT_EQ(L1().polygons.size(), 1u);
  EXPECT_EQ(L1().points.size(), 2u);

  // Read through the curve set: one point per host point.
  Load(Scene({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, [] {
         // Knot text for a line: the degree 1 comes first, then 2 + 1 + 1 = 4 knots. Both CUR2
         // polygons can use it, as they have the same degree and point count.
         LWChunkString k;
         PackCount(k, 1);
         for (double v : {0.0, 0.0, 1.0, 1.0}) PackReal(k, v);
         const std::string line = k.Text();
         return Poly("CUR2", {0, 1}, {{"NURB", Packed({1, 2})}, {"NKNT", line}, {"NWGT", "!!"}}) +
                Poly("CUR2", {1, 2}, {{"NURB", Packed({1, 2})}, {"NKNT", line}, {"NWGT", "!!"}}) +
                Poly("FACE", {0, 1, 2}, {}) + Poly("QCUR", {2, 0, 1}, {}) + Poly("QCUR", {2}, {});
       }(),
       5));
  LwElements& r = Read();
  Curs set;
  set.AllocCurs(r);
  // Both CUR2 curves and the QCUR of three points; the face and the QCUR of
  // one point are passed over.
  ASSERT_EQ(set.curs.count, 3);
  EXPECT_EQ(set.pnts->pnt.count, 3);
  // The first curve ends at host point 1, where the second starts, so both must hold the same
  // index in the set.
  EXPECT_EQ(set.curs.items[0]->Seg().items[0]->Pnt(1), set.curs.items[1]->Seg().items[0]->Pnt(0));
  const BaseSegment<double>& legacy = *set.curs.items[2]->Seg().items[0];
  ASSERT_EQ(legacy.Count(), 3);
  // The QCUR lists its corners as 2, 0, 1. Its corner 1 is therefore host point 0, the start of
  // the first curve, and its corner 0 is host point 2, the end of the second.
  EXPECT_EQ(legacy.Pnt(1), set.curs.items[0]->Seg().items[0]->Pnt(0));
  EXPECT_EQ(legacy.Pnt(0), set.curs.items[1]->Seg().items[0]->Pnt(1));
  EXPECT_EQ(legacy.Degree(), 2);  // a cubic lowered to its points
}

TEST_F(LwStoredTest, UnreadableCurvesGiveNothingAndAddNoPoint) {
  // A valid cubic knot text: the degree, then 4 + 3 + 1 = 8 knots. The cases below reuse it, so
  // that a refusal comes from the part that was changed.
  LWChunkString cubicKnots;
  PackCount(cubicKnots, 3);
  for (double v : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) PackReal(cubicKnots, v);
  const std::string knots = cubicKnots.Text();
  // Non-finite numbers are packed by the same routine as ordinary ones. The text itself is well
  // formed, and it is the value that has to be refused.
  const std::string nan = [] {
    LWChunkString t;
    PackReal(t, std::nan(""));
    return std::string(t.Text());
  }();
  const std::string inf = [] {
    LWChunkString t;
    PackReal(t, HUGE_VAL);
    return std::string(t.Text());
  }();
  // One defect per row. A text of "-" leaves the tag out altogether, which differs from a tag that
  // is present but malformed. The degree cases replace just the first character of the knot text
  // and keep the knots behind it.
  struct Case {
    const char* why;
    std::string nurb, knot, weight;
    int corners;
  } cases[] = {
      {"segment count 0", Packed({0, 4}), knots, "!!!!", 4},
      {"no NURB", "-", knots, "!!!!", 4},
      {"no NKNT", Packed({1, 4}), "-", "!!!!", 4},
      {"no NWGT", Packed({1, 4}), knots, "-", 4},
      {"one corner", Packed({1, 1}), knots, "!", 1},
      {"more points than corners", Packed({1, 5}), knots, "!!!!!", 4},
      {"more segments than corners", Packed({3, 4}), knots, "!!!!", 4},
      {"degree 4", Packed({1, 4}), "D" + knots.substr(1), "!!!!", 4},
      {"degree 0", Packed({1, 4}), "@" + knots.substr(1), "!!!!", 4},
      {"knots run short", Packed({1, 4}), knots.substr(0, 8), "!!!!", 4},
      {"decreasing knots", Packed({1, 4}), "C   !  !!!", "!!!!", 4},
      {"weights run short", Packed({1, 4}), knots, "!!!", 4},
      {"NaN weight", Packed({1, 4}), knots, "!!!" + nan, 4},
      {"infinite weight", Packed({1, 4}), knots, "!!!" + inf, 4},
      {"zero weight", Packed({1, 4}), knots, "!! !", 4},
      {"bad character", Packed({1, 4}), knots, "!!\x01!", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::pair<std::string, std::string>> tags;
    if (c.nurb != "-") tags.push_back({"NURB", c.nurb});
    if (c.knot != "-") tags.push_back({"NKNT", c.knot});
    if (c.weight != "-") tags.push_back({"NWGT", c.weight});
    std::vector<int> corners;
    for (int i = 0; i < c.corners; ++i) corners.push_back(i);
    Load(Scene({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, Poly("CUR2", corners, tags), 1));
    LwElements& r = Read();
    Points<double> pts;
    // The set starts with one unrelated point and the table with four entries of -1, meaning no
    // point yet. A failed read must leave both as they were, otherwise a later curve read into the
    // same set would find table entries for points that were never completed.
    pts.AddNewPoint({9, 9, 9}, 1);
    DynamicArray<int> table = Ints({-1, -1, -1, -1});
    EXPECT_EQ(r.AcquireNCur2(pts, 0, table), nullptr);
    EXPECT_EQ(pts.pnt.count, 1);
    for (int t : table) EXPECT_EQ(t, -1);
  }
  // Outside the input.
  LwElements& r = Read();
  Points<double> pts;
  DynamicArray<int> table;
  EXPECT_EQ(r.AcquireNCur2(pts, 1, table), nullptr);
  EXPECT_EQ(r.AcquireNCur2(pts, -1, table), nullptr);
  EXPECT_EQ(r.AcquireNCurlegacy(pts, 5, table), nullptr);
}

TEST_F(LwStoredTest, WritingNeedsTwoControlPointsAndAnEdit) {
  Points<double> pts;
  pts.AddNewPoint({0, 0, 0}, 1);
  // A curve without segments, and so without the two control points that writing needs.
  Cur empty(pts);
  LwElements none;
  EXPECT_EQ(none.DrawNCur2(pts, empty), nullptr);
  LwElements& w = Writer();
  EXPECT_EQ(w.DrawNCur2(pts, empty), nullptr);
  // A control point naming no point cannot be written.
  Cur stray(pts, new NurbsSegment<double>(pts, 0, 0), -1);
  // The set holds one point, so index 12 is past its end. The writer has to find this before it
  // adds a polygon, as the layer is expected to be empty at the end.
  stray.Seg().items[0]->PM(1).pnt = 12;
  EXPECT_EQ(w.DrawNCur2(pts, stray), nullptr);
  Done();
  EXPECT_TRUE(L1().polygons.empty());
}

// ------------------------------------------------------------------ QCUR

// A QCUR polygon over the points with "NURBS Weight" values (NaN: none).
std::string LegacyScene(const std::vector<double>& weights) {
  // Point i lies at x = i and corner i names point i, so a link read back is at once the position
  // in the weight list.
  std::vector<P3> pts;
  std::vector<int> corners;
  std::string values;
  int n = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    pts.push_back({static_cast<double>(i), static_cast<double>(i % 2), 0});
    corners.push_back(static_cast<int>(i));
    // A NaN entry writes no value line and is not counted in n. The point is then missing from the
    // map, which is different from having weight 0.
    if (std::isnan(weights[i])) continue;
    values += "v " + std::to_string(i) + " " + std::to_string(weights[i]) + "\n";
    ++n;
  }
  return Scene(pts, Poly("QCUR", corners, {{"COLR", sketchCOLOR[2]}}), 1,
               "vmaps 1\nvmap \"WGHT\" \"NURBS Weight\" 1 " + std::to_string(n) + " 0\n" + values);
}

TEST_F(LwStoredTest, ANegativeWeightEndsOneLegacySegmentAndStartsTheNext) {
  // Corner 3 with weight -0.5 ends the first segment and also starts the second. Seven corners
  // thus give 0 to 3 and 3 to 6, four control points each, while the point set still holds 7
  // points.
  Load(LegacyScene({1, 2, 1, -0.5, 1, 0, 1}));
  LwElements& r = Read();
  ASSERT_TRUE(r.IsNurbsCurve(0));
  Points<double> pts;
  DynamicArray<int> table;
  std::unique_ptr<Cur> c(r.AcquireNCurlegacy(pts, 0, table));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->srcElem, 0);
  EXPECT_EQ(c->SketchColor(), 2);
  EXPECT_EQ(pts.pnt.count, 7);
  ASSERT_EQ(c->SegCount(), 2);
  const BaseSegment<double>& a = *c->Seg().items[0];
  const BaseSegment<double>& b = *c->Seg().items[1];
  ASSERT_EQ(a.Count(), 4);
  ASSERT_EQ(b.Count(), 4);
  EXPECT_EQ(a.Degree(), 3);
  EXPECT_EQ(b.Degree(), 3);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(pts.pnt.items[a.Pnt(j)].link, j);
    // The second segment begins at host point 3, so its control point j is host point 3 + j.
    EXPECT_EQ(pts.pnt.items[b.Pnt(j)].link, 3 + j);
  }
  EXPECT_EQ(a.Pnt(3), b.Pnt(0));
  EXPECT_DOUBLE_EQ(a.Weight(1), 2.0);
  EXPECT_DOUBLE_EQ(a.Weight(3), 0.5);  // its absolute value
  EXPECT_DOUBLE_EQ(b.Weight(0), 0.5);
  // Corner 5 has weight 0 in the map and is read as the small positive value 0.0001.
  EXPECT_DOUBLE_EQ(b.Weight(2), 0.0001);
  EXPECT_FALSE(c->closed);
}

TEST_F(LwStoredTest, LegacyWeightsOfZeroOrNoneAndShortCurves) {
  const double none = std::nan("");
  // A negative weight splits only between two corners: the first has no segment to end and the
  // last has none to start. For {1, -1, -1, 1} the segments are 0-1, 1-2 and 2-3, with two control
  // points each. A single corner still gives a curve object, but one without segments, where a
  // CUR2 polygon of one corner gives null.
  struct Case {
    const char* why;
    std::vector<double> weights;
    std::vector<int> counts;  // control points per segment
    std::vector<double> firstWeights;
  } cases[] = {
      {"weight 0", {0, 1, 1}, {3}, {0.0001, 1, 1}},
      {"no value: weight 1", {none, 2, none}, {3}, {1, 2, 1}},
      {"a negative first weight ends nothing", {-3, 1, 1, 1}, {4}, {3, 1, 1, 1}},
      {"a negative last weight", {1, 1, -1}, {3}, {1, 1, 1}},
      {"two points: a line", {1, -2}, {2}, {1, 2}},
      {"one point: no segment", {1}, {}, {}},
      {"negative in turn", {1, -1, -1, 1}, {2, 2, 2}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Load(LegacyScene(c.weights));
    LwElements& r = Read();
    Points<double> pts;
    DynamicArray<int> table;
    std::unique_ptr<Cur> cur(r.AcquireNCurlegacy(pts, 0, table));
    ASSERT_TRUE(cur);
    ASSERT_EQ(cur->SegCount(), static_cast<int>(c.counts.size()));
    for (std::size_t s = 0; s < c.counts.size(); ++s) EXPECT_EQ(cur->Seg().items[s]->Count(), c.counts[s]) << s;
    // The row without segments also has no first weights, so this loop does not run there and
    // items[0] is not touched.
    for (std::size_t j = 0; j < c.firstWeights.size(); ++j)
      EXPECT_DOUBLE_EQ(cur->Seg().items[0]->Weight(static_cast<int>(j)), c.firstWeights[j]) << j;
  }
}

// ------------------------------------------------------------------ QSUR

// A 4 x 3 grid (cubic in U, quadratic in V) of new points with one weight
// other than 1.
std::unique_ptr<NSurf<double>> Grid(Points<double>& pts) {
  // Knot counts follow from control points + degree + 1: 4 + 3 + 1 = 8 in U and 3 + 2 + 1 = 6 in
  // V. Counts and degrees differ between the directions, so a reader that swaps U and V is caught.
  // The U knots end at 2, which shows whether they are kept or rescaled.
  auto* s = new NurbsSurface<double>(pts);
  s->knotU.ReAlloc(8);
  s->knotU.degree = 3;
  const double ku[8] = {0, 0, 0, 0, 2, 2, 2, 2};
  const double kv[6] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 8; ++i) s->knotU.items[i] = ku[i];
  s->knotV.ReAlloc(6);
  s->knotV.degree = 2;
  for (int i = 0; i < 6; ++i) s->knotV.items[i] = kv[i];
  ObjectGrid<PntPw<double>>& net = s->net;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 4, 3);
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 3; ++b) {
      const P3 p{static_cast<double>(a), static_cast<double>(b), 0.25 * a * b};
      // Each grid node gets both its position and the index of the new point, so that writing can
      // find the host point behind it.
      net(a, b).AllocCpPnt(p, pts.AddNewPoint(p, 12));
      if (a == 1 && b == 1) net(a, b).ChangeWeight(2.5);
    }
  // Box, closed flags and edges are brought up to date last, once the knots and the whole net have
  // been filled in.
  s->RefreshBox();
  s->RefreshClosed();
  s->AllocEdg();
  auto g = std::make_unique<NSurf<double>>(pts, s);
  return g;
}

// A square with a triangular hole, the square of two segments (a cubic
// and a polyline line), the hole of three lines.
std::unique_ptr<FSurf<double>> Flat(Points<double>& pts) {
  // Points 0 to 4 belong to the outer loop and 5 to 7 to the hole. The two loops have no point in
  // common.
  const P3 at[8] = {{0, 0, 0}, {2, -1, 0}, {4, 1, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}};
  for (const P3& p : at) pts.AddNewPoint(p, 8);
  auto s = std::make_unique<FSurf<double>>(pts);
  NurbsCurve<double>* outer = s->AddEmptyCurM(2);
  outer->MoveSegBB(new NurbsSegment<double>(pts, Ints({0, 1, 2, 3}), Reals({1, 3, 1, 1}), 3, false), 3);
  // A single segment of degree 1 over three points runs 3, 4, 0 and closes the loop that the cubic
  // began at point 0.
  outer->MoveSegBB(new NurbsSegment<double>(pts, Ints({3, 4, 0}), Reals({1, 1, 1}), 1, false), 3);
  outer->RefreshClosed();
  NurbsCurve<double>* hole = s->AddEmptyCurM(2);
  hole->MoveSegBB(new NurbsSegment<double>(pts, 5, 6), 3);
  hole->MoveSegBB(new NurbsSegment<double>(pts, 6, 7), 3);
  hole->MoveSegBB(new NurbsSegment<double>(pts, 7, 5), 3);
  hole->RefreshClosed();
  return s;
}

TEST_F(LwStoredTest, AFlatSurfaceReadsBackEqualThroughBothReaders) {
  LwElements& w = Writer();
  Points<double> pts;
  std::unique_ptr<FSurf<double>> in = Flat(pts);
  in->sketchColor = 7;
  in->material = -1;
  Container<Surf<double>> surfs;
  // The container takes the surface over here, so the input is reached through surfs from now on.
  // It has to live until the end of the test, where both readers are compared with it.
  Put(surfs, in.release(), 2);
  Put(surfs, nullptr, 2);
  w.WriteSurfaces(surfs, pts);
  Done();
  const auto& in0 = static_cast<const FSurf<double>&>(*surfs.items[0]);
  EXPECT_EQ(in0.elemI, -1);  // not changed by writing

  ASSERT_EQ(L1().polygons.size(), 1u);
  const modeler::Polygon& p = L1().polygons[0];
  EXPECT_EQ(p.type, kPolyQSUR);
  EXPECT_EQ(p.surface, "Default");  // the current surface for a new surface
  // The outer loop gives 4 + 3 corners and the hole 2 + 2 + 2, together 13. Joints and closing
  // points repeat, which leaves 8 host points.
  EXPECT_EQ(p.points.size(), 13u);
  EXPECT_EQ(L1().points.size(), 8u);
  // Read in order: 1 for a flat surface, 2 loops, then per loop its segment count followed by
  // their sizes. That is 2 segments of 4 and 3, then 3 segments of 2 each. The CHCK tag repeats
  // the corner total.
  EXPECT_EQ(p.tags.at(kTagNURB), Packed({1, 2, 2, 4, 3, 3, 2, 2, 2}));
  EXPECT_EQ(p.tags.at(kTagCHCK), Packed({13}));
  EXPECT_EQ(p.tags.at(kTagCOLR), sketchCOLOR[7]);

  LwElements& r = Read();
  ASSERT_TRUE(r.IsNurbsSurface(0));
  Points<double> back;
  DynamicArray<int> table;
  std::unique_ptr<Surf<double>> out(r.AcquireSurf(back, 0, table));
  ASSERT_TRUE(out);
  ASSERT_TRUE(out->IsFSurf());
  EXPECT_EQ(out->elemI, 0);
  EXPECT_EQ(out->sketchColor, 7);
  EXPECT_EQ(out->material, -1);
  EXPECT_EQ(back.pnt.count, 8);
  const auto& f = static_cast<const FSurf<double>&>(*out);
  ASSERT_EQ(f.loops.count, 2);
  for (int l = 0; l < 2; ++l) {
    SCOPED_TRACE(l);
    ExpectSameSegs(in0.loops.items[l]->Seg(), f.loops.items[l]->Seg());
    EXPECT_TRUE(f.loops.items[l]->closed);
  }

  // The layer reader builds other classes from the same polygon, so it is compared with the
  // written input and not with the mirror's result.
  LwNurbs layer(op, &modeler::Host::Global, OPLYR_PRIMARY, false);
  ASSERT_EQ(layer.elements.count, 1);
  const auto* fl = dynamic_cast<const FlatSurface<double>*>(layer.elements.items[0]);
  ASSERT_NE(fl, nullptr);
  ASSERT_EQ(fl->loops.count, 2);
  for (int l = 0; l < 2; ++l) ExpectSameSegs(in0.loops.items[l]->Seg(), fl->loops.items[l]->Seg());
}

TEST_F(LwStoredTest, AGridSurfaceReadsBackEqualThroughBothReaders) {
  LwElements& w = Writer();
  Points<double> pts;
  std::unique_ptr<NSurf<double>> in = Grid(pts);
  in->material = 0;  // a material past the mirror's list names no surface
  ASSERT_NE(w.WriteNSurf(pts, *in), nullptr);
  Done();
  ASSERT_EQ(L1().polygons.size(), 1u);
  const modeler::Polygon& p = L1().polygons[0];
  EXPECT_EQ(p.points.size(), 12u);
  // The leading 0 marks a grid, followed by its counts in U and V; 4 x 3 gives the 12 corners.
  EXPECT_EQ(p.tags.at(kTagNURB), Packed({0, 4, 3}));
  EXPECT_EQ(p.tags.at(kTagCHCK), Packed({12}));
  EXPECT_EQ(p.tags.count(kTagCOLR), 0u);

  LwElements& r = Read();
  Points<double> back;
  DynamicArray<int> table;
  std::unique_ptr<Surf<double>> out(r.AcquireSurf(back, 0, table));
  ASSERT_TRUE(out);
  ASSERT_TRUE(out->IsNSurf());
  ASSERT_TRUE(out->IsValid());
  const NurbsSurface<double>& a = *in->surf.Obj();
  const NurbsSurface<double>& b = *static_cast<const NSurf<double>&>(*out).surf.Obj();
  ASSERT_EQ(b.CountU(), 4);
  ASSERT_EQ(b.CountV(), 3);
  EXPECT_EQ(b.DegU(), 3);
  EXPECT_EQ(b.DegV(), 2);
  EXPECT_FALSE(b.closedU);
  EXPECT_FALSE(b.closedV);
  // The end of the U range is still 2, so the mirror keeps these knots as stored.
  EXPECT_EQ(b.knotU.items[4], 2.0);
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 3; ++v) {
      EXPECT_EQ(b.GridPC(u, v).CalcCp(), a.GridPC(u, v).CalcCp());
      EXPECT_EQ(b.GridPC(u, v).Weight(), a.GridPC(u, v).Weight());
      // Corners run through V first: node (u, v) is corner u * 3 + v, so (2, 1) is corner 7. Every
      // node has its own point here, which makes the corner number equal to the host point.
      EXPECT_EQ(back.pnt.items[b.GridPC(u, v).pnt].link, u * 3 + v);
    }
  EXPECT_EQ(b.edgSegs.count, 4);  // edges built

  LwNurbs layer(op, &modeler::Host::Global, OPLYR_PRIMARY, false);
  ASSERT_EQ(layer.elements.count, 1);
  const auto* g = dynamic_cast<const GridSurface<double>*>(layer.elements.items[0]);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->CountU(), 4);
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 3; ++v) {
      EXPECT_EQ(g->GridPC(u, v).CalcCp(), a.GridPC(u, v).CalcCp());
      EXPECT_EQ(g->GridPC(u, v).Weight(), a.GridPC(u, v).Weight());
    }
}

TEST_F(LwStoredTest, SurfacesKeepTheSurfaceOfTheirInputPolygon) {
  // A grid read from a polygon of surface "Wood" and written again.
  LwElements& w = Writer();
  Points<double> pts;
  std::unique_ptr<NSurf<double>> g = Grid(pts);
  w.WriteNSurf(pts, *g);
  Done();
  // Changed directly on the host polygon after the edit has ended, so the next Read is the first
  // to see the new name.
  L1().polygons[0].surface = "Wood";
  LwElements& r = Read();
  Points<double> back;
  DynamicArray<int> table;
  std::unique_ptr<Surf<double>> s(r.AcquireSurf(back, 0, table));
  ASSERT_TRUE(s);
  s->sketchColor = 1;
  // The mirror that read the surface also writes it, as it knows which input polygon the surface
  // came from. Writing adds a second polygon and leaves the first in place.
  r.BuildBegin(TheWrap());
  ASSERT_NE(r.WriteNSurf(back, static_cast<NSurf<double>&>(*s)), nullptr);
  Done();
  ASSERT_EQ(L1().polygons.size(), 2u);
  EXPECT_EQ(L1().polygons[1].surface, "Wood");
  EXPECT_EQ(L1().polygons[1].tags.at(kTagCOLR), sketchCOLOR[1]);
  EXPECT_EQ(L1().points.size(), 12u);  // the input points are reused
}

TEST_F(LwStoredTest, ThePolygonSetTakesSurfacesSharingTheirHostPoints) {
  // A flat triangle and a bilinear grid written over one shared point.
  LwElements& w = Writer();
  Points<double> pts;
  for (const P3& p : {P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 0}, P3{-1, 0, 0}, P3{0, -1, 0}, P3{-1, -1, 0}}) pts.AddNewPoint(p, 6);
  FSurf<double> tri(pts);
  NurbsCurve<double>* loop = tri.AddEmptyCurM(1);
  // The modulo closes the triangle: 0-1, 1-2, 2-0.
  for (int k = 0; k < 3; ++k) loop->MoveSegBB(new NurbsSegment<double>(pts, k, (k + 1) % 3), 3);
  auto* g = new NurbsSurface<double>(pts);
  for (BKnot<double>* k : {&g->knotU, &g->knotV}) {
    // Two control points of degree 1 need 2 + 1 + 1 = 4 knots, the same in both directions.
    k->ReAlloc(4);
    k->degree = 1;
    const double v[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) k->items[i] = v[i];
  }
  AllocObjGridFnc(g->net.rows, g->net.nU, g->net.nV, g->net.capU, g->net.capV, 2, 2);
  // Node (i / 2, i % 2) takes point at[i], so (0, 0) is point 0, which is also the triangle's
  // first corner. The other three nodes use points of their own.
  const int at[4] = {0, 3, 4, 5};
  for (int i = 0; i < 4; ++i) g->net(i / 2, i % 2).AllocCpPnt(pts.pnt.items[at[i]].pos, at[i]);
  NSurf<double> grid(pts, g);
  Container<Surf<double>> surfs;
  Put(surfs, &tri, 2);
  Put(surfs, &grid, 2);
  w.WriteSurfaces(surfs, pts);
  // The container was given the addresses of tri and grid, which are locals. The slots must be
  // cleared before it goes out of scope, and no assertion that returns early may come between the
  // Put calls and this line.
  surfs.items[0] = surfs.items[1] = nullptr;  // not owned here
  Done();
  ASSERT_EQ(L1().polygons.size(), 2u);
  // Three points of the triangle and four of the grid, with point 0 in both, make 6.
  EXPECT_EQ(L1().points.size(), 6u);

  LwElements& r = Read();
  Polys polys(r, false, true, false);
  ASSERT_EQ(polys.surfs.count, 2);
  EXPECT_EQ(polys.pnts.pnt.count, 6);
  const auto& f = static_cast<const FSurf<double>&>(*polys.surfs.items[0]);
  const auto& n = *static_cast<const NSurf<double>&>(*polys.surfs.items[1]).surf.Obj();
  EXPECT_EQ(f.loops.items[0]->Seg().items[0]->Pnt(0), n.GridPC(0, 0).pnt);
}

TEST_F(LwStoredTest, InvalidOrTooSmallSurfacesWriteNothing) {
  LwElements& w = Writer();
  Points<double> pts;
  // Built without a NurbsSurface, so there is no grid to write and IsValid is false.
  NSurf<double> empty(pts);
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(w.WriteNSurf(pts, empty), nullptr);
  FSurf<double> noLoops(pts);
  EXPECT_EQ(w.WriteFSurf(pts, noLoops), nullptr);
  pts.AddNewPoint({0, 0, 0}, 2);
  pts.AddNewPoint({1, 0, 0}, 2);
  FSurf<double> line(pts);
  line.AddEmptyCurM(1)->MoveSegBB(new NurbsSegment<double>(pts, 0, 1), 1);
  EXPECT_EQ(w.WriteFSurf(pts, line), nullptr);  // two control points
  Done();
  EXPECT_TRUE(L1().polygons.empty());
}

TEST_F(LwStoredTest, SurfacePolygonsThatDoNotReadGiveNothing) {
  // The grid of Grid(), stored by hand so that single tags can be broken.
  LwElements& w = Writer();
  Points<double> pts;
  std::unique_ptr<NSurf<double>> g = Grid(pts);
  w.WriteNSurf(pts, *g);
  Done();
  // A copy, not a reference: each case starts again from it, so that defects don't pile up from
  // one case to the next.
  const modeler::Polygon good = L1().polygons[0];
  const std::string knots = good.tags.at(kTagNKNT);
  // One defect per row, as a tag text to put in place of the good one or corners to drop. The
  // pairs with a huge count multiply to 0, so comparing the product with the corner count would
  // let them pass; the counts have to be judged singly. A flat loop of 12 fits the corners but not
  // the grid's knots.
  struct Case {
    const char* why;
    std::uint32_t tag;
    std::string text;  // "-" removes the tag
    int dropCorners = 0;
  } cases[] = {
      {"CHCK P (16) with 15 vertices", kTagCHCK, "P", 0},
      {"CHCK against a deleted vertex", kTagCHCK, Packed({12}), 1},
      {"malformed CHCK", kTagCHCK, "", 0},
      {"no NURB", kTagNURB, "-", 0},
      {"no NKNT", kTagNKNT, "-", 0},
      {"no NWGT", kTagNWGT, "-", 0},
      {"grid past the corners", kTagNURB, Packed({0, 5, 3}), 0},
      {"a huge U count over no V", kTagNURB, Packed({0, 0x7FFFFFFFu, 0}), 0},
      {"no U over a huge V count", kTagNURB, Packed({0, 0, 0x7FFFFFFFu}), 0},
      {"U degree 4", kTagNKNT, "D" + knots.substr(1), 0},
      {"U degree 0", kTagNKNT, "@" + knots.substr(1), 0},
      {"knots run short", kTagNKNT, knots.substr(0, 10), 0},
      {"weights run short", kTagNWGT, good.tags.at(kTagNWGT).substr(1), 0},
      {"no loop of a flat surface", kTagNURB, Packed({1, 1}), 0},
      {"a flat loop past the corners", kTagNURB, Packed({1, 1, 1, 13}), 0},
      {"a flat loop over the grid's knots", kTagNURB, Packed({1, 1, 1, 12}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    modeler::Polygon& p = L1().polygons[0];
    p = good;
    if (c.text == "-")
      p.tags.erase(c.tag);
    else
      p.tags[c.tag] = c.text;
    // This step is switched on by the wording of the case, so renaming that case would silently
    // turn it off. The three added corners all repeat the first point.
    if (std::string(c.why).find("15 vertices") != std::string::npos) p.points.resize(15, p.points[0]);
    p.points.resize(p.points.size() - c.dropCorners);
    LwElements& r = Read();
    Points<double> back;
    DynamicArray<int> table;
    EXPECT_EQ(r.AcquireSurf(back, 0, table), nullptr);
    // The surface is refused as a whole: no point may stay behind in the set, even where the
    // defect shows up late, as with short weights.
    EXPECT_EQ(back.pnt.count, 0);
  }
}

TEST_F(LwStoredTest, SurfaceReadingEdgesThatStillGiveASurface) {
  LwElements& w = Writer();
  Points<double> pts;
  std::unique_ptr<NSurf<double>> g = Grid(pts);
  w.WriteNSurf(pts, *g);
  Done();
  const modeler::Polygon good = L1().polygons[0];
  // Odd but accepted input. A missing CHCK is allowed, while a malformed or wrong one is refused
  // in the test above. Kind 7 is read as a grid just like kind 0, and a flat surface may have no
  // loops or loops with no segments.
  struct Case {
    const char* why;
    std::uint32_t tag;
    std::string text;
    bool flat;
    int loops;
  } cases[] = {
      {"no CHCK", kTagCHCK, "-", false, 0},
      {"kind 7 is a grid", kTagNURB, Packed({7, 4, 3}), false, 0},
      {"a flat surface without loops", kTagNURB, Packed({1, 0}), true, 0},
      {"a loop without segments", kTagNURB, Packed({1, 2, 0, 0}), true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    modeler::Polygon& p = L1().polygons[0];
    p = good;
    if (c.text == "-")
      p.tags.erase(c.tag);
    else
      p.tags[c.tag] = c.text;
    LwElements& r = Read();
    Points<double> back;
    DynamicArray<int> table;
    std::unique_ptr<Surf<double>> s(r.AcquireSurf(back, 0, table));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->IsFSurf(), c.flat);
    // The cast to FSurf holds for flat results only, so the loop count is not looked at for grids.
    if (c.flat) {
      EXPECT_EQ(static_cast<FSurf<double>&>(*s).loops.count, c.loops);
    }
  }
}

}  // namespace
