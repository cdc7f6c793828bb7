/*
 * Exports small meshes and curves to temporary DXF files and checks what arrives. Mesh collects
 * the input, and its Export runs ExportDxf and expects a clean Audit before it returns the path. A
 * test then reads that file through a Recorder, which keeps the entities as dxflib reports them,
 * through Built, which holds the importer's rebuilt objects, or as plain text. The failure test
 * calls ExportDxf directly, since Export expects success.
 */
#include "library/dxf/DxfExport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "library/dxf/DxfTests_testutil.h"

using dxf_test::Audit;
using dxf_test::Built;
using dxf_test::Cp;
using dxf_test::ExpectNear;
using dxf_test::Recorder;

namespace {

std::string TempFile(const std::string& name) { return ::testing::TempDir() + "dxf_export_" + name + ".dxf"; }

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the line ends as they are in the file, which the text comparisons below rely
  // on.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A polygon set of the mesh tests' fake with polygons given as positions.
struct Mesh {
  // Declared before polys, which is constructed from it: members are initialised in this order and
  // destroyed in reverse.
  mesh_test::FakeElements elements;
  Polys polys{elements};
  Curs curs;

  void Polygon(std::vector<Vec3<double>> corners, int colour) {
    DynamicArray<int> idx;
    for (const Vec3<double>& p : corners) idx.Add(polys.pnts.AddNewPoint(p, 8), 8);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(polys.AddPol(idx, 8));
    polys.pols.items[polys.pols.count - 1]->sketchColor = colour;
  }
  Cur& Curve(int colour) {
    const int i = curs.AddEmptyCur(colour, -1, 4);
    return *curs.curs.items[i];
  }
  // Exported to a file of that name, audited clean.
  std::string Export(const std::string& name) {
    const std::string path = TempFile(name);
    FileError error;
    EXPECT_EQ(ExportDxf(path.c_str(), &polys, curs, &error), FILE_OK);
    // Searching backwards from position 0 can match only there, so this tests that the report
    // starts with the clean line.
    EXPECT_EQ(Audit(path).rfind("errors 0 fixes 0\n", 0), 0u) << Audit(path);
    return path;
  }
};

Recorder Record(const std::string& path) {
  Recorder r;
  EXPECT_TRUE(ReadDxfFile(path.c_str(), r));
  return r;
}

// The cubic of the tests: five control points, an inner knot at 0.25 and
// weights that are not all 1.
NurbsSegment<double>* Cubic() {
  VectorArray<Vec3<double>, double> pts;
  for (const Vec3<double>& p : {Vec3<double>(1, 0, 0), Vec3<double>(2, 1, 0), Vec3<double>(3, 1, 0.5),
                                Vec3<double>(4, 0, 0), Vec3<double>(5, -1e-300, 0)})
    pts.Add(p, 5);
  DynamicArray<double> w;
  for (double x : {1.0, 2.0, 0.5, 1.0, 1.0}) w.Add(x, 5);
  // The caller owns the result: the curve test hands one to a curve and deletes another itself.
  auto* s = new NurbsSegment<double>();
  s->AllocSeg(pts, &w, 3, false);
  BKnot<double> k;
  k.degree = 3;
  // Five control points of degree 3 need 5 + 3 + 1 = 9 knots. Four equal ones at each end pass the
  // importer's IsClampedSound, so the read-back keeps them instead of taking default knots.
  for (double x : {0.0, 0.0, 0.0, 0.0, 0.25, 1.0, 1.0, 1.0, 1.0}) k.Add(x, 9);
  EXPECT_TRUE(s->SetKnot(k));
  return s;
}

}  // namespace

TEST(DxfExportFaces, AQuadGivesTwoFacesAndATriangleOne) {
  Mesh m;
  m.Polygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, 3);
  m.Polygon({{5, 5, 1}, {6, 5, 1}, {5, 6, 1}}, 12);
  const std::string path = m.Export("faces");
  const Recorder r = Record(path);
  ASSERT_EQ(r.faces.size(), 3u);
  for (const DL_3dFaceData& f : r.faces) {
    EXPECT_EQ(f.x[3], f.x[2]);
    EXPECT_EQ(f.y[3], f.y[2]);
    EXPECT_EQ(f.z[3], f.z[2]);
  }
  // Sketch colour 12 goes out as 7 and 3 as 1.
  EXPECT_EQ(r.faceColours, (std::vector<int>{7, 1, 1}));  // the triangle, then the quad's halves
  for (const std::string& l : r.entityLayers) EXPECT_EQ(l, "mainlayer");

  // Read back: the same faces, covering the quad's area.
  Built b(ReadAll(path));
  ASSERT_EQ(b.objects.count, 2);  // "0" and "mainlayer"
  // Build makes one object per layer, used or not, so the faces are in object 1.
  ASSERT_EQ(b.Polygons(1), 3);
  double area = 0;
  // Polygon 0 is the triangle. The two halves of the 2 by 1 quad must add up to 2, each area being
  // half the cross product of two edges.
  for (int i = 1; i < 3; ++i) {
    const auto c = b.Corners(1, i);
    ASSERT_EQ(c.size(), 3u);
    area += 0.5 * std::fabs((c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y));
    for (const Vec3<double>& p : c) EXPECT_TRUE((p.x == 0 || p.x == 2) && (p.y == 0 || p.y == 1) && p.z == 0);
  }
  EXPECT_DOUBLE_EQ(area, 2.0);
  const auto tri = b.Corners(1, 0);
  ExpectNear(tri[2], Vec3<double>(5, 6, 1), 0);
}

TEST(DxfExportCurves, ALineAndACubicGiveOneLineAndOneSpline) {
  Mesh m;
  Cur& c = m.Curve(4);
  // Two control points go out as a LINE, the five of the cubic as a SPLINE.
  c.MoveSegBB(new NurbsSegment<double>(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0)), 2);
  c.MoveSegBB(Cubic(), 2);
  const std::string path = m.Export("curves");
  const Recorder r = Record(path);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].x2, 1.0);
  EXPECT_EQ(r.lineColours[0], 4);
  ASSERT_EQ(r.splines.size(), 1u);
  const Recorder::Spline& s = r.splines[0];
  EXPECT_EQ(s.data.degree, 3u);
  EXPECT_EQ(s.data.flags, 4);
  EXPECT_EQ(s.data.nKnots, 9u);
  EXPECT_EQ(s.data.nControl, 5u);
  EXPECT_EQ(s.knots, (std::vector<double>{0, 0, 0, 0, 0.25, 1, 1, 1, 1}));
  ASSERT_EQ(s.cps.size(), 5u);
  EXPECT_EQ(s.cps[1].w, 2.0);
  EXPECT_EQ(s.cps[2].w, 0.5);
  EXPECT_EQ(s.cps[2].z, 0.5);
  // Reals keep every bit, the smallest too.
  EXPECT_EQ(s.cps[4].y, -1e-300);

  // Read back: a curve per entity with the same control points, weights and
  // knots, so the same shape.
  Built b(ReadAll(path));
  ASSERT_EQ(b.Curves(1), 2);
  const BaseSegment<double>& back = *b.Curve(1, 1).segs.items[0];
  // The exported cubic was handed to the mesh's curve, so an equal one is made to compare with.
  const NurbsSegment<double>* cubic = Cubic();
  ASSERT_EQ(back.Count(), 5);
  for (int k = 0; k < 5; ++k) {
    ExpectNear(Cp(back, k), Cp(*cubic, k), 0);
    EXPECT_EQ(back.Weight(k), cubic->Weight(k));
  }
  EXPECT_TRUE(back.Knot()->IsEqualKnot(cubic->knot));
  Vec3<double> p, q;
  back.CalcPnt(p, 0.6);
  cubic->CalcPnt(q, 0.6);
  ExpectNear(p, q, 0);
  delete cubic;
}

TEST(DxfExportColours, SketchColoursComeBackThroughTheImportsMap) {
  Mesh m;
  // Colours -1 to 16 make 18 polygons, so the face of colour c is at index c + 1.
  for (int colour = -1; colour <= 16; ++colour) m.Polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, colour);
  const Recorder r = Record(m.Export("colours"));
  ASSERT_EQ(r.faceColours.size(), 18u);
  mesh_test::FakeElements e;
  CdxfBObj map(e);
  // Only 0 to 12 have DXF numbers of their own; 13, 14 and 15 all go out as 0.
  for (int colour = 0; colour <= 12; ++colour) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(r.faceColours[colour + 1], sketchCOLORdxf[colour]);
    EXPECT_EQ(map.CalcSketchColor(r.faceColours[colour + 1], -1), colour);
  }
  // BYBLOCK goes out as 0 and comes back as 13; no colour, and none the
  // table knows, as BYLAYER.
  EXPECT_EQ(r.faceColours[14], 0);
  EXPECT_EQ(map.CalcSketchColor(0, -1), kDxfByBlockSketchColor);
  EXPECT_EQ(r.faceColours[0], 256);
  // Index 17 is colour 16, one past the table's end.
  EXPECT_EQ(r.faceColours[17], 256);
  EXPECT_EQ(DxfColorOfSketch(-7), 256);
}

TEST(DxfExportFile, AnEmptyMeshStillGivesACompleteFile) {
  Mesh m;
  const std::string path = m.Export("empty");
  EXPECT_EQ(Audit(path).substr(0, 26), "errors 0 fixes 0\nentities\n");
  const std::string text = ReadAll(path);
  std::size_t at = 0;
  // Each search starts at the previous hit, so the parts must come in this order. myblock2 is
  // listed twice, once as a block record and once under BLOCKS.
  for (const char* part : {"HEADER", "$ACADVER\n  1\nAC1015", "TABLES", "LTYPE", "DOTX2", "LAYER\n  5\n2\n100\nAcDbSymbolTable\n 70\n2\n",
                           "mainlayer", "APPID", "BLOCK_RECORD", "myblock2", "ENDSEC\n  0\nSECTION\n  2\nBLOCKS",
                           "*Model_Space", "*Paper_Space0", "myblock1", "myblock2",
                           "ENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC", "OBJECTS", "ENDSEC\n  0\nEOF\n"}) {
    SCOPED_TRACE(part);
    const std::size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos);
    at = found;
  }
  const Recorder r = Record(path);
  EXPECT_EQ(r.layers, (std::vector<std::string>{"0", "mainlayer"}));
}

TEST(DxfExportFile, WhatCannotBeWrittenIsLeftOut) {
  Mesh m;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // WriteFaces takes exactly three corners, so this polygon is passed over.
  m.Polygon({{0, 0, 0}, {1, 0, 0}}, 1);
  m.Polygon({{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}}, 1);
  m.Polygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 1);  // no area: no triangle
  m.Polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 2);
  Cur& c = m.Curve(1);
  c.MoveSegBB(new NurbsSegment<double>(Vec3<double>(0, 0, 0), Vec3<double>(nan, 0, 0)), 2);
  const Recorder r = Record(m.Export("left_out"));
  // Only the last polygon is left, its sketch colour 2 written as DXF colour 3.
  EXPECT_EQ(r.faceColours, std::vector<int>{3});
  EXPECT_TRUE(r.lines.empty());
}

TEST(DxfExportFile, AFailedWriteKeepsTheOldFile) {
  Mesh m;
  m.Polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 2);
  const std::string path = TempFile("kept");
  {
    std::ofstream old(path, std::ios::binary);
    old << "the old drawing";
  }
  FileSave::InjectWriteFailure(2000);
  FileError error;
  const int result = ExportDxf(path.c_str(), &m.polys, m.curs, &error);
  // The setting outlives the FileSave inside ExportDxf, so it is reset before the exports below.
  FileSave::InjectWriteFailure(-1);
  EXPECT_EQ(result, FILE_WRITE_FAILED);
  EXPECT_TRUE(error.Failed());
  EXPECT_EQ(ReadAll(path), "the old drawing");

  // The target is a folder here, which gives its own error code.
  EXPECT_EQ(ExportDxf(::testing::TempDir().c_str(), &m.polys, m.curs, &error), FILE_NOT_REGULAR);
  EXPECT_EQ(ExportDxf(path.c_str(), &m.polys, m.curs, &error), FILE_OK);
  EXPECT_NE(ReadAll(path), "the old drawing");
  std::remove(path.c_str());
}
