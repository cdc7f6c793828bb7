#include "library/dxf/DxfImport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "library/dxf/DxfTests_testutil.h"

using dxf_test::Built;
using dxf_test::Cp;
using dxf_test::Drawing;
using dxf_test::ExpectNear;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every point of the curve, sampled along each segment.
std::vector<Vec3<double>> Samples(const Cur& c, int perSeg = 8) {
  std::vector<Vec3<double>> out;
  for (int j = 0; j < c.SegCount(); ++j) {
    const BaseSegment<double>& s = *c.segs.items[j];
    for (int k = 0; k <= perSeg; ++k) {
      Vec3<double> p;
      s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * k / perSeg);
      out.push_back(p);
    }
  }
  return out;
}

Vec3<double> Start(const Cur& c) { return Cp(*c.segs.items[0], 0); }
Vec3<double> End(const Cur& c) {
  const BaseSegment<double>& s = *c.segs.items[c.SegCount() - 1];
  return Cp(s, s.Count() - 1);
}

const char* kTriangleBlock =
    "0 BLOCK\n2 Tri\n70 0\n10 0\n20 0\n30 0\n"
    "0 LWPOLYLINE\n8 0\n90 3\n70 1\n10 0\n20 0\n10 1\n20 0\n10 0\n20 1\n"
    "0 ENDBLK\n";

}  // namespace

TEST(DxfImportLayers, OneObjectPerLayerAndUnknownLayersGoToTheFirst) {
  Built b(Drawing({"0 7", "Walls 1", "Empty 3", "Walls 5"},
                  "0 LINE\n8 Walls\n10 0\n20 0\n30 0\n11 1\n21 0\n31 0\n"
                  "0 LINE\n8 Nowhere\n10 0\n20 0\n30 0\n11 0\n21 1\n31 0\n"));
  ASSERT_EQ(b.objects.count, 4);
  ASSERT_EQ(b.model.layers.count, 4);
  EXPECT_EQ(b.model.layers.items[1]->name, "Walls");
  EXPECT_EQ(b.model.layers.items[1]->sketchColor, 3);  // colour 1: Dark Red
  // The second "Walls" is never chosen; the empty layer keeps its object.
  EXPECT_EQ(b.Curves(1), 1);
  EXPECT_EQ(b.Curves(3), 0);
  EXPECT_EQ(b.Curves(2), 0);
  EXPECT_EQ(b.Polygons(2), 0);
  ASSERT_EQ(b.Curves(0), 1);
  ExpectNear(End(b.Curve(0, 0)), Vec3<double>(0, 1, 0));
  // Entities take the colour of their layer, not their own.
  EXPECT_EQ(b.Curve(1, 0).sketchColor, 3);
  EXPECT_EQ(b.model.CalcLyrIndex("walls"), 0);  // names are case-sensitive
}

TEST(DxfImportLayers, DxfNoLayerTable) {
  // Entities but no LAYER entries: a layer "0" is made on first use, rather
  // than indexing an empty list.
  Built b(Drawing({}, "0 LINE\n8 Walls\n10 0\n20 0\n30 0\n11 2\n21 0\n31 0\n"));
  ASSERT_EQ(b.model.layers.count, 1);
  EXPECT_EQ(b.model.layers.items[0]->name, "0");
  EXPECT_EQ(b.model.layers.items[0]->sketchColor, 12);
  ASSERT_EQ(b.objects.count, 1);
  EXPECT_EQ(b.Curves(0), 1);

  Built empty(Drawing({}, ""));
  EXPECT_EQ(empty.model.layers.count, 0);
  EXPECT_EQ(empty.objects.count, 0);
}

TEST(DxfImportFaces, FourthCornerRepeatingTheThirdMakesATriangle) {
  struct Case {
    const char* fourth;
    int corners;
  } cases[] = {{"13 1\n23 1\n33 0\n", 3}, {"13 0\n23 1\n33 0\n", 4}, {"13 1\n23 1\n33 1e-300\n", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fourth);
    Built b(Drawing({"0 7"}, std::string("0 3DFACE\n8 0\n10 0\n20 0\n30 0\n11 1\n21 0\n31 0\n12 1\n22 1\n32 0\n") +
                                 c.fourth));
    ASSERT_EQ(b.Polygons(0), 1);
    const auto corners = b.Corners(0, 0);
    ASSERT_EQ(static_cast<int>(corners.size()), c.corners);
    ExpectNear(corners[2], Vec3<double>(1, 1, 0));
    EXPECT_EQ(b.Polygon(0, 0).sketchColor, 12);
  }
}

TEST(DxfImportFaces, APolyfaceMeshIsOnePolygonThroughItsVertices) {
  // dxflib reports the vertices of a polyface mesh, not its face records.
  Built b(Drawing({"0 7"},
                  "0 POLYLINE\n8 0\n66 1\n70 64\n71 4\n72 1\n"
                  "0 VERTEX\n8 0\n10 0\n20 0\n30 0\n70 192\n"
                  "0 VERTEX\n8 0\n10 2\n20 0\n30 0\n70 192\n"
                  "0 VERTEX\n8 0\n10 2\n20 2\n30 0\n70 192\n"
                  "0 VERTEX\n8 0\n10 0\n20 2\n30 0\n70 192\n"
                  "0 VERTEX\n8 0\n10 0\n20 0\n30 0\n70 128\n71 1\n72 2\n73 3\n74 4\n"
                  "0 SEQEND\n"));
  ASSERT_EQ(b.Polygons(0), 1);
  const auto corners = b.Corners(0, 0);
  ASSERT_EQ(corners.size(), 4u);
  ExpectNear(corners[2], Vec3<double>(2, 2, 0));
}

TEST(DxfImportPolylines, ClosedLwPolylineGetsItsClosingSegment) {
  Built b(Drawing({"0 7"}, "0 LWPOLYLINE\n8 0\n90 3\n70 1\n10 0\n20 0\n10 4\n20 0\n10 4\n20 3\n"));
  ASSERT_EQ(b.Curves(0), 1);
  const Cur& c = b.Curve(0, 0);
  ASSERT_EQ(c.SegCount(), 3);
  ExpectNear(Cp(*c.segs.items[0], 0), Vec3<double>(0, 0, 0));
  ExpectNear(Cp(*c.segs.items[1], 1), Vec3<double>(4, 3, 0));
  ExpectNear(Cp(*c.segs.items[2], 0), Vec3<double>(4, 3, 0));
  ExpectNear(Cp(*c.segs.items[2], 1), Vec3<double>(0, 0, 0));

  // Open, with a repeated vertex (no zero-length segment) and a closed one
  // whose last vertex repeats its first (no second closing segment).
  Built open(Drawing({"0 7"}, "0 LWPOLYLINE\n8 0\n90 3\n70 0\n10 0\n20 0\n10 0\n20 0\n10 1\n20 0\n"
                              "0 LWPOLYLINE\n8 0\n90 4\n70 1\n10 0\n20 0\n10 1\n20 0\n10 1\n20 1\n10 0\n20 0\n"
                              "0 LWPOLYLINE\n8 0\n90 1\n70 0\n10 5\n20 5\n"));
  ASSERT_EQ(open.Curves(0), 2);  // the one-vertex polyline is no curve
  EXPECT_EQ(open.Curve(0, 0).SegCount(), 1);
  EXPECT_EQ(open.Curve(0, 1).SegCount(), 3);
}

TEST(DxfImportPolylines, OtherKindsAreSkippedWithTheirVertices) {
  Built b(Drawing({"0 7"}, "0 LWPOLYLINE\n8 0\n90 3\n70 129\n10 0\n20 0\n10 1\n20 0\n10 1\n20 1\n"
                           "0 POLYLINE\n8 0\n66 1\n70 16\n0 VERTEX\n8 0\n10 0\n20 0\n30 0\n0 SEQEND\n"));
  EXPECT_EQ(b.Curves(0), 0);
  EXPECT_EQ(b.Polygons(0), 0);
  EXPECT_EQ(b.model.entities.count, 0);
}

TEST(DxfImportPolylines, DxfVertexAfterSkippedPolyline) {
  // The vertices of a skipped polyline used to join the entity before it,
  // here a LINE, which then grew segments.
  Built b(Drawing({"0 7"}, "0 POLYLINE\n8 0\n66 1\n70 1\n"
                           "0 VERTEX\n8 0\n10 0\n20 0\n30 0\n0 VERTEX\n8 0\n10 1\n20 0\n30 0\n0 SEQEND\n"
                           "0 LINE\n8 0\n10 0\n20 5\n30 0\n11 1\n21 5\n31 0\n"
                           "0 POLYLINE\n8 0\n66 1\n70 2\n"
                           "0 VERTEX\n8 0\n10 9\n20 9\n30 0\n0 VERTEX\n8 0\n10 8\n20 8\n30 0\n0 SEQEND\n"));
  ASSERT_EQ(b.Curves(0), 2);
  EXPECT_EQ(b.Curve(0, 0).SegCount(), 2);  // the closed two-vertex polyline
  EXPECT_EQ(b.Curve(0, 1).SegCount(), 1);  // the line, alone
  ExpectNear(End(b.Curve(0, 1)), Vec3<double>(1, 5, 0));
}

TEST(DxfImportArcs, ArcFrom350To10SweepsTwentyDegreesCounterClockwise) {
  Built b(Drawing({"0 7"}, "0 ARC\n8 0\n10 0\n20 0\n30 0\n40 2\n50 350\n51 10\n"));
  ASSERT_EQ(b.Curves(0), 1);
  const Cur& c = b.Curve(0, 0);
  const double a = 10 * M_PI / 180;
  ExpectNear(Start(c), Vec3<double>(2 * std::cos(a), -2 * std::sin(a), 0), 1e-12);
  ExpectNear(End(c), Vec3<double>(2 * std::cos(a), 2 * std::sin(a), 0), 1e-12);
  // On the circle, through 0 degrees, never beyond the two ends.
  for (const Vec3<double>& p : Samples(c)) {
    EXPECT_NEAR(p.Len(), 2.0, 1e-12);
    EXPECT_GT(p.x, 2 * std::cos(a) - 1e-12);
  }
}

TEST(DxfImportArcs, CentresAreCarriedIntoWorldByTheObjectSystem) {
  // Extrusion -Z: the arbitrary-axis rule turns X round, so the centre (2,
  // 0, 0) of the object system lies at (-2, 0, 0) in world.
  Built b(Drawing({"0 7"}, "0 CIRCLE\n8 0\n10 2\n20 0\n30 0\n40 1\n210 0\n220 0\n230 -1\n"
                           "0 CIRCLE\n8 0\n10 2\n20 0\n30 3\n40 1\n"));
  ASSERT_EQ(b.Curves(0), 2);
  for (const Vec3<double>& p : Samples(b.Curve(0, 0))) {
    EXPECT_NEAR((p - Vec3<double>(-2, 0, 0)).Len(), 1.0, 1e-12);
    EXPECT_NEAR(p.z, 0.0, 1e-12);
  }
  for (const Vec3<double>& p : Samples(b.Curve(0, 1))) EXPECT_NEAR((p - Vec3<double>(2, 0, 3)).Len(), 1.0, 1e-12);
  // A full circle ends where it starts.
  ExpectNear(Start(b.Curve(0, 1)), End(b.Curve(0, 1)));

  CSys<double> cs;
  CdxfBObj::CalcOCS(cs, Vec3<double>(0, 0, 1));
  ExpectNear(cs.I, Vec3<double>(1, 0, 0));
  ExpectNear(cs.J, Vec3<double>(0, 1, 0));
  CdxfBObj::CalcOCS(cs, Vec3<double>(1, 0, 0));
  ExpectNear(cs.I, Vec3<double>(0, 1, 0));
  ExpectNear(cs.J, Vec3<double>(0, 0, 1));
  ExpectNear(cs.K, Vec3<double>(1, 0, 0));
}

TEST(DxfImportArcs, EllipseLiesAlongItsMajorAxis) {
  // Centre and major axis in world; the minor axis is ratio times as long.
  Built b(Drawing({"0 7"}, "0 ELLIPSE\n8 0\n10 1\n20 1\n30 0\n11 0\n21 3\n31 0\n40 0.5\n41 0\n42 1\n"
                           "0 ELLIPSE\n8 0\n10 1\n20 1\n30 0\n11 0\n21 0\n31 0\n40 0.5\n"
                           "0 ELLIPSE\n8 0\n10 1\n20 1\n30 0\n11 1\n21 0\n31 0\n40 0\n"));
  ASSERT_EQ(b.Curves(0), 1);  // the ones without an axis are dropped
  double maxY = 0, maxX = 0;
  for (const Vec3<double>& p : Samples(b.Curve(0, 0), 32)) {
    const Vec3<double> d = p - Vec3<double>(1, 1, 0);
    EXPECT_NEAR(d.x * d.x / 2.25 + d.y * d.y / 9.0, 1.0, 1e-9);
    maxY = std::max(maxY, std::fabs(d.y));
    maxX = std::max(maxX, std::fabs(d.x));
  }
  EXPECT_NEAR(maxY, 3.0, 1e-9);
  EXPECT_NEAR(maxX, 1.5, 1e-3);
}

TEST(DxfImportSplines, ControlPointsWeightsAndKnots) {
  // Degree 2 over three weighted control points with the file's knots.
  Built b(Drawing({"0 7"}, "0 SPLINE\n8 0\n70 4\n71 2\n72 6\n73 3\n74 0\n"
                           "40 0\n40 0\n40 0\n40 2\n40 2\n40 2\n"
                           "10 0\n20 0\n30 0\n41 1\n10 1\n20 1\n30 0\n41 0.5\n10 2\n20 0\n30 0\n41 1\n"
                           // degree 9 over two points: a line
                           "0 SPLINE\n8 0\n70 0\n71 9\n72 0\n73 2\n74 0\n10 0\n20 3\n30 0\n10 1\n20 3\n30 0\n"
                           // one control point: no curve
                           "0 SPLINE\n8 0\n70 0\n71 3\n72 0\n73 1\n74 0\n10 0\n20 0\n30 0\n"));
  ASSERT_EQ(b.Curves(0), 2);
  const BaseSegment<double>& s = *b.Curve(0, 0).segs.items[0];
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Degree(), 2);
  EXPECT_DOUBLE_EQ(s.Weight(1), 0.5);
  ExpectNear(Cp(s, 1), Vec3<double>(1, 1, 0));
  ASSERT_NE(s.Knot(), nullptr);
  EXPECT_DOUBLE_EQ(s.Knot()->items[5], 2.0);
  const BaseSegment<double>& line = *b.Curve(0, 1).segs.items[0];
  EXPECT_EQ(line.Degree(), 1);
  EXPECT_EQ(line.Knot()->count, 4);

  // Knots that do not fit the points give the default vector.
  Built bad(Drawing({"0 7"}, "0 SPLINE\n8 0\n70 0\n71 2\n72 3\n73 3\n74 0\n40 0\n40 5\n40 1\n"
                             "10 0\n20 0\n30 0\n10 1\n20 1\n30 0\n10 2\n20 0\n30 0\n"));
  ASSERT_EQ(bad.Curves(0), 1);
  const BKnot<double>& k = *bad.Curve(0, 0).segs.items[0]->Knot();
  ASSERT_EQ(k.count, 6);
  EXPECT_DOUBLE_EQ(k.items[0], 0.0);
  EXPECT_DOUBLE_EQ(k.items[5], 1.0);
}

TEST(DxfImportBlocks, ClosedPolylineInsertedTwiceGivesTwoCurvesOneClosingSegmentEach) {
  Built b(Drawing({"0 7"},
                  "0 INSERT\n8 0\n2 Tri\n10 10\n20 0\n30 0\n"
                  "0 INSERT\n8 0\n2 Tri\n10 0\n20 0\n30 0\n41 2\n42 2\n43 1\n50 90\n",
                  kTriangleBlock));
  ASSERT_EQ(b.Curves(0), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(b.Curve(0, i).SegCount(), 3);
  ExpectNear(Cp(*b.Curve(0, 0).segs.items[0], 1), Vec3<double>(11, 0, 0));
  // Scaled by 2 and turned by 90 degrees: (1, 0) goes to (0, 2).
  ExpectNear(Cp(*b.Curve(0, 1).segs.items[0], 1), Vec3<double>(0, 2, 0), 1e-12);
  // The block's own entity is left as it was.
  EXPECT_EQ(b.model.blocks.items[0]->entities.items[0]->segs->count, 2);
}

TEST(DxfImportBlocks, NestedEntityKeepsItsLayerAndTakesTheTopInsertsColour) {
  Built b(Drawing({"Red 1", "Blue 5"},
                  "0 INSERT\n8 Blue\n2 Outer\n10 0\n20 0\n30 5\n",
                  "0 BLOCK\n2 Inner\n70 0\n10 0\n20 0\n30 0\n0 LINE\n8 Red\n10 0\n20 0\n30 0\n11 1\n21 0\n31 0\n"
                  "0 ENDBLK\n"
                  "0 BLOCK\n2 Outer\n70 0\n10 0\n20 0\n30 0\n0 INSERT\n8 Red\n2 Inner\n10 1\n20 0\n30 0\n0 ENDBLK\n"));
  EXPECT_EQ(b.Curves(1), 0);
  ASSERT_EQ(b.Curves(0), 1);
  EXPECT_EQ(b.Curve(0, 0).sketchColor, 1);  // colour 5 of Blue: Dark Blue
  ExpectNear(End(b.Curve(0, 0)), Vec3<double>(2, 0, 5));
}

TEST(DxfImportBlocks, DxfSelfInsert) {
  // A block inserting itself, directly or through another, used to recurse
  // without end; each is now expanded once along every path.
  Built b(Drawing({"0 7"}, "0 INSERT\n8 0\n2 A\n10 0\n20 0\n30 0\n0 INSERT\n8 0\n2 B\n10 0\n20 0\n30 0\n",
                  "0 BLOCK\n2 A\n70 0\n10 0\n20 0\n30 0\n0 LINE\n8 0\n10 0\n20 0\n30 0\n11 1\n21 0\n31 0\n"
                  "0 INSERT\n8 0\n2 A\n10 0\n20 1\n30 0\n0 ENDBLK\n"
                  "0 BLOCK\n2 B\n70 0\n10 0\n20 0\n30 0\n0 LINE\n8 0\n10 0\n20 0\n30 0\n11 0\n21 1\n31 0\n"
                  "0 INSERT\n8 0\n2 C\n10 1\n20 0\n30 0\n0 ENDBLK\n"
                  "0 BLOCK\n2 C\n70 0\n10 0\n20 0\n30 0\n0 LINE\n8 0\n10 0\n20 0\n30 0\n11 0\n21 0\n31 1\n"
                  "0 INSERT\n8 0\n2 B\n10 0\n20 0\n30 0\n0 ENDBLK\n"));
  // A once; B, then C inside it (B again inside C is skipped).
  EXPECT_EQ(b.Curves(0), 3);
}

TEST(DxfImportBlocks, InsertsNestAtMostSixtyFourDeep) {
  std::string blocks;
  for (int i = 0; i <= 65; ++i) {
    blocks += "0 BLOCK\n2 B" + std::to_string(i) + "\n70 0\n10 0\n20 0\n30 0\n" +
              "0 LINE\n8 0\n10 0\n20 0\n30 0\n11 1\n21 0\n31 0\n" + "0 INSERT\n8 0\n2 B" + std::to_string(i + 1) +
              "\n10 0\n20 0\n30 1\n0 ENDBLK\n";
  }
  Built b(Drawing({"0 7"}, "0 INSERT\n8 0\n2 B0\n10 0\n20 0\n30 0\n0 INSERT\n8 0\n2 Missing\n10 0\n20 0\n30 0\n",
                  blocks));
  ASSERT_EQ(b.Curves(0), kMaxInsertDepth);
  ExpectNear(Start(b.Curve(0, kMaxInsertDepth - 1)), Vec3<double>(0, 0, kMaxInsertDepth - 1));
}

TEST(DxfImportColours, TheMapOverATableOfNumbers) {
  mesh_test::FakeElements e;
  CdxfBObj m(e);
  m.layers.items = MoveItemToCont(m.layers.items, m.layers.count, m.layers.capacity, new DxfLyr{"L", 9}, 1);
  struct Case {
    int colour, layer, sketch;
  } cases[] = {
      {1, -1, 3},   {-1, -1, 3}, {2, -1, 11},    {7, -1, 12},    {250, -1, 0},   {131, -1, 4},  {221, -1, 10},
      {252, -1, 6}, {0, -1, 13}, {5, -1, 1},     {-5, -1, 1},    {30, -1, 9},    {160, -1, 1},  {255, -1, 12},
      {256, 0, 9},  {-256, 0, 9}, {256, -1, 12}, {256, 3, 12},   {257, 0, 12},   {300, -1, 12}, {-300, -1, 12},
      {std::numeric_limits<int>::min(), -1, 12}, {std::numeric_limits<int>::max(), 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colour << " on layer " << c.layer);
    EXPECT_EQ(m.CalcSketchColor(c.colour, c.layer), c.sketch);
  }
}

TEST(DxfImportColours, DxfColour300) {
  // A layer colour outside the ACI table used to be read past its end.
  Built b(Drawing({"Odd 300", "Off -3"}, "0 LINE\n8 Odd\n10 0\n20 0\n30 0\n11 1\n21 0\n31 0\n"));
  EXPECT_EQ(b.model.layers.items[0]->sketchColor, 12);
  EXPECT_EQ(b.model.layers.items[1]->sketchColor, 2);  // switched off: colour 3, Dark Green
  EXPECT_EQ(b.Curve(0, 0).sketchColor, 12);
}

TEST(DxfImportBadInput, EntitiesThatAreNotFiniteAreDropped) {
  mesh_test::FakeElements e;
  CdxfBObj m(e);
  m.setAttributes(DL_Attributes("0", 7, 0, "BYLAYER", 1.0));
  m.addLine(DL_LineData(0, 0, 0, kNaN, 1, 0));
  m.addArc(DL_ArcData(0, 0, 0, 1, 0, kNaN));
  m.addCircle(DL_CircleData(0, 0, 0, std::numeric_limits<double>::infinity()));
  m.addCircle(DL_CircleData(0, 0, 0, -1));
  m.addEllipse(DL_EllipseData(0, 0, 0, 1, 0, 0, kNaN, 0, 0));
  m.add3dFace(DL_3dFaceData(0, 0, 0, 1, 0, 0, 1, kNaN, 0, 1, 1, 0, 0));
  m.addInsert(DL_InsertData("B", 0, 0, 0, 1, kNaN, 1, 0, 1, 1, 0, 0));
  m.addPolyline(DL_PolylineData(2, 0, 0, 0));
  m.addVertex(DL_VertexData(0, 0, 0, 0));
  m.addVertex(DL_VertexData(kNaN, 0, 0, 0));
  m.addVertex(DL_VertexData(1, 1, 0, 0));  // the spoilt polyline is gone: dropped
  m.addSpline(DL_SplineData(2, 0, 2, 0, 0));
  m.addControlPoint(DL_ControlPointData(0, 0, 0, 1));
  m.addControlPoint(DL_ControlPointData(1, 0, 0, kNaN));
  m.addControlPoint(DL_ControlPointData(2, 0, 0, 1));
  m.setExtrusion(0, 0, 0, 0);
  m.addCircle(DL_CircleData(0, 0, 0, 1));  // no extrusion direction: no plane
  EXPECT_EQ(m.entities.count, 0);

  // A control point after a LINE, and a vertex outside any polyline, join
  // nothing.
  m.setExtrusion(0, 0, 1, 0);
  m.addLine(DL_LineData(0, 0, 0, 1, 0, 0));
  m.addControlPoint(DL_ControlPointData(5, 5, 5, 1));
  m.addVertex(DL_VertexData(5, 5, 5, 0));
  ASSERT_EQ(m.entities.count, 1);
  EXPECT_EQ(m.entities.items[0]->segs->items[0]->Count(), 2);
}

TEST(DxfImportCurvePoints, ClosedChainsEndOnTheirFirstPoint) {
  Built b(Drawing({"0 7"}, "0 LWPOLYLINE\n8 0\n90 3\n70 1\n10 0\n20 0\n10 1\n20 0\n10 1\n20 1\n"
                           "0 LINE\n8 0\n10 0\n20 0\n30 0\n11 1\n21 0\n31 0\n"
                           "0 CIRCLE\n8 0\n10 0\n20 0\n30 0\n40 1\n"));
  Curs& curs = b.Obj(0).curs;
  RefreshDxfCurvePoints(curs);
  ASSERT_EQ(curs.curs.count, 3);
  const Cur& tri = *curs.curs.items[0];
  EXPECT_TRUE(tri.closed);
  EXPECT_EQ(tri.segs.items[2]->Pnt(1), tri.segs.items[0]->Pnt(0));
  EXPECT_FALSE(curs.curs.items[1]->closed);
  const Cur& circle = *curs.curs.items[2];
  EXPECT_TRUE(circle.closed);
  EXPECT_EQ(circle.segs.items[circle.SegCount() - 1]->Pnt(2), circle.segs.items[0]->Pnt(0));
  // Three curves: triangle (3 points), line (2), circle (4 quarter joints).
  EXPECT_EQ(curs.pnts->pnt.count, 3 + 2 + 8);
}

TEST(DxfImportFiles, FoldersAndMissingFilesAreRefused) {
  mesh_test::FakeElements e;
  CdxfBObj m(e);
  EXPECT_FALSE(ReadDxfFile(ZARVO_SOURCE_DIR "/library", m));
  EXPECT_FALSE(ReadDxfFile(ZARVO_SOURCE_DIR "/no such file.dxf", m));
  EXPECT_FALSE(ReadDxfFile(nullptr, m));
  EXPECT_TRUE(ReadDxfFile(ZARVO_SOURCE_DIR "/modeler/testscripts/dxf_room.dxf", m));
  EXPECT_EQ(m.layers.count, 2);
  EXPECT_EQ(m.entities.count, 4);
}
