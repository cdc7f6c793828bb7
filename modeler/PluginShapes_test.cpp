// The OBJ export and the click select of the real plug-in's curves and
// surfaces: zarvo_2020 loaded into the headless host, curves drawn with its
// sketch tools, surfaces from a scene the mesh mirror wrote, each exported
// as what the polygon types draw of it and read back by a few lines of
// parsing here.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/platform/FakeOpener_testutil.h"
#include "modeler/Host.h"
#include "modeler/ScriptRunner.h"

namespace modeler {
namespace {

using P3 = std::array<double, 3>;

// An OBJ file as an outside reader sees it: vertices (z negated back into
// the host's axes), texture vertices, and the f, l and p records as
// vertex numbers from 0 (and texture vertex numbers, -1 for none).
struct Obj {
  std::vector<P3> v;
  std::vector<std::array<double, 2>> vt;
  struct Record {
    char kind;
    std::vector<int> v, vt;
  };
  std::vector<Record> records;

  explicit Obj(const std::string& path) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string key;
      words >> key;
      if (key == "v") {
        P3 p;
        words >> p[0] >> p[1] >> p[2];
        p[2] = -p[2];
        v.push_back(p);
      } else if (key == "vt") {
        std::array<double, 2> t;
        words >> t[0] >> t[1];
        vt.push_back(t);
      } else if (key == "f" || key == "l" || key == "p") {
        Record r{key[0], {}, {}};
        for (std::string corner; words >> corner;) {
          const std::size_t slash = corner.find('/');
          r.v.push_back(std::stoi(corner.substr(0, slash)) - 1);
          r.vt.push_back(slash == std::string::npos ? -1 : std::stoi(corner.substr(slash + 1)) - 1);
        }
        records.push_back(r);
      }
    }
  }
  std::vector<const Record*> Of(char kind) const {
    std::vector<const Record*> out;
    for (const Record& r : records)
      if (r.kind == kind) out.push_back(&r);
    return out;
  }
};

double Dist(const P3& a, const P3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

class PluginShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.Ready());
    std::string error;
    ASSERT_TRUE(host.LoadPlugin(ZARVO_PLUGIN, error)) << error;
  }
  void Run(const std::string& line) {
    std::string error;
    EXPECT_TRUE(runner.RunLine(line, error)) << line << ": " << error;
  }
  void RunAll(std::initializer_list<const char*> lines) {
    for (const char* line : lines) Run(line);
  }
  // Exports the scene and reads the file back.
  Obj Export() {
    const std::string path = env.home + "/shapes.obj";
    Run("obj \"" + path + "\"");
    return Obj(path);
  }
  // The points the last display pass of the scene's first polygon drew.
  std::size_t Drawn() {
    host.journal.draws.clear();
    host.PolygonTypeService().Display();
    EXPECT_FALSE(host.journal.draws.empty());
    return host.journal.draws.empty() ? 0 : host.journal.draws[0].ops.size();
  }
  // The polyline of the l records, each a segment of two vertices: every
  // vertex with the segments that reach it.
  static std::map<int, int> Degrees(const Obj& obj) {
    std::map<int, int> degree;
    for (const Obj::Record* r : obj.Of('l')) {
      EXPECT_EQ(r->v.size(), 2u);
      for (int v : r->v) ++degree[v];
    }
    return degree;
  }

  FakeOpenerHome env;
  Host host;
  ScriptRunner runner{host};
};

// The circle of radius 1 of the Circle tool comes out round: a closed
// polyline of as many vertices as the display draws, every one at the
// radius from the centre (to the float precision in which the polygon type
// hands them over), not the square of its control points.
TEST_F(PluginShapes, ACircleExportsAsItsClosedDrawnPolyline) {
  RunAll({"tool Circle", "view 2 0.01", "down 0 0 0", "drag 0 1 0", "up", "end keep"});
  const std::size_t drawn = Drawn();
  const Obj obj = Export();
  ASSERT_GT(drawn, 16u);
  // A move and a line to each point, the last one back at the start.
  EXPECT_EQ(obj.v.size(), drawn - 1);
  EXPECT_EQ(obj.Of('l').size(), drawn - 1);
  EXPECT_TRUE(obj.Of('f').empty());
  for (const P3& p : obj.v) EXPECT_NEAR(Dist(p, {0, 0, 0}), 1.0, 2e-7);
  // Closed: every vertex ends two segments.
  const std::map<int, int> degree = Degrees(obj);
  EXPECT_EQ(degree.size(), obj.v.size());
  for (const auto& [v, n] : degree) EXPECT_EQ(n, 2) << v;

  // Read back, it is one two-point polygon per segment.
  Run("scene load \"" + env.home + "/shapes.obj\"");
  const Layer& l = host.scene.CurrentObject().layers.at(0);
  EXPECT_EQ(l.points.size(), drawn - 1);
  EXPECT_EQ(l.polygons.size(), drawn - 1);
}

// The half circle of the Arc tool's three points: an open polyline from
// (0,0,0) to (2,0,0) over (1,1,0), every vertex 1 from (1,0,0).
TEST_F(PluginShapes, AnArcExportsAsItsOpenDrawnPolyline) {
  RunAll({"tool Arc", "view 2 0.01", "down 0 0 0", "drag 2 0 0", "up", "down 1 1 0", "up", "end keep"});
  const std::size_t drawn = Drawn();
  const Obj obj = Export();
  EXPECT_EQ(obj.v.size(), drawn);
  EXPECT_EQ(obj.Of('l').size(), drawn - 1);
  double highest = -1;
  for (const P3& p : obj.v) {
    EXPECT_NEAR(Dist(p, {1, 0, 0}), 1.0, 2e-7);
    EXPECT_GE(p[1], -2e-7);
    highest = std::max(highest, p[1]);
  }
  EXPECT_NEAR(highest, 1.0, 1e-6);
  // Open: two ends of one segment each, at the clicked points.
  std::vector<int> ends;
  for (const auto& [v, n] : Degrees(obj)) {
    EXPECT_LE(n, 2);
    if (n == 1) ends.push_back(v);
  }
  ASSERT_EQ(ends.size(), 2u);
  std::set<std::pair<double, double>> at;
  for (int v : ends) at.insert({std::round(obj.v[static_cast<std::size_t>(v)][0] * 1e6) / 1e6,
                                std::round(obj.v[static_cast<std::size_t>(v)][1] * 1e6) / 1e6});
  EXPECT_EQ(at, (std::set<std::pair<double, double>>{{0, 0}, {2, 0}}));
}

// Surfaces come out as their render meshes' faces: the flat square with a
// square hole covers the square less the hole, no more; the grid surface's
// face carries the UVs of its corners. The flat surface's mesh follows no
// vertex the handler names, so it has no UVs (rather than wrong ones).
TEST_F(PluginShapes, SurfacesExportAsRenderMeshFacesWithTheirUVs) {
  Run(std::string("scene load ") + ZARVO_MODELER_SOURCE_DIR + "/testscripts/qsur_surfaces.scene");
  const Obj obj = Export();
  double flatArea = 0;
  std::size_t gridFaces = 0;
  for (const Obj::Record* f : obj.Of('f')) {
    std::vector<P3> c;
    for (int v : f->v) c.push_back(obj.v[static_cast<std::size_t>(v)]);
    // The area of the face (Newell's vector of its corners), and which
    // way it faces: OBJ's winding (right-handed) with z mirrored.
    P3 n{0, 0, 0};
    for (std::size_t i = 0; i < c.size(); ++i) {
      const P3& a = c[i];
      const P3& b = c[(i + 1) % c.size()];
      n[0] += (a[1] - b[1]) * (a[2] + b[2]);
      n[1] += (a[2] - b[2]) * (a[0] + b[0]);
      n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    const double area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
    const bool flat = std::all_of(c.begin(), c.end(), [](const P3& p) { return p[2] == 0; }) &&
                      std::any_of(c.begin(), c.end(), [](const P3& p) { return p[0] > 1 || p[1] > 1; });
    if (flat) {
      flatArea += area;
      for (int t : f->vt) EXPECT_EQ(t, -1);
      continue;
    }
    ++gridFaces;
    for (std::size_t i = 0; i < c.size(); ++i) {
      ASSERT_GE(f->vt[i], 0);
      const auto& uv = obj.vt[static_cast<std::size_t>(f->vt[i])];
      EXPECT_EQ(uv[0], c[i][0]);
      EXPECT_EQ(uv[1], c[i][1]);
    }
  }
  EXPECT_NEAR(flatArea, 16.0 - 1.0, 1e-9);
  EXPECT_EQ(gridFaces, 1u);
  EXPECT_TRUE(obj.Of('l').empty());
  EXPECT_EQ(obj.v.size(), 4u + 8u);
}

// What draws nothing keeps its vertex list, and the journal says so: a
// curve without its weights, a polygon of a type no handler serves. A
// point no polygon uses is a `p` record. The host's own spline curve is
// drawn by the host, 16 steps a span.
TEST_F(PluginShapes, WhatDrawsNothingKeepsItsVertexListAndSaysSo) {
  Run(std::string("scene load ") + ZARVO_MODELER_SOURCE_DIR + "/testscripts/nurbs_curves.scene");
  Run("tag remove 1 0 NWGT");
  Layer& l = host.scene.CurrentObject().layers[0];
  l.polygons[1].type = SDK_ID4('Q', 'C', 'U', 'R');
  Polygon spline;
  spline.type = POLY_CURV;
  spline.surface = "Nurbs Curve";
  spline.points = {l.points[0].id, l.points[1].id, l.points[2].id};
  host.scene.AddPolygon(0, 1, spline);
  const double lone[3] = {9, 9, 9};
  host.scene.AddPoint(0, 1, lone);
  const Obj obj = Export();
  const std::vector<std::string>& lines = host.journal.lines;
  const std::size_t n = lines.size();
  ASSERT_GE(n, 3u);
  EXPECT_EQ(lines[n - 3], "warning: 2 CUR2 polygons drew nothing; exported as their vertex lists");
  EXPECT_EQ(lines[n - 2], "warning: no polygon handler serves type QCUR; 1 polygon is exported as its vertex list");
  // The cubic's 4 points and the QCUR's 3 as 3 + 2 segments, the polygon
  // of one vertex a point; the spline's 2 spans of 16 steps.
  EXPECT_EQ(obj.Of('l').size(), 3u + 2u + 32u);
  for (const Obj::Record* r : obj.Of('l')) EXPECT_EQ(r->v.size(), 2u);
  const auto points = obj.Of('p');
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(obj.v[static_cast<std::size_t>(points[1]->v[0])], (P3{9, 9, 9}));
}

// The click select picks a curve on the line its display draws: near the
// circle, far from its control square's corners.
TEST_F(PluginShapes, AClickPicksACurveWhereItIsDrawn) {
  RunAll({"tool Circle", "view 2 0.01", "down 0 0 0", "drag 0 1 0", "up", "end keep"});
  const double r = std::sqrt(0.5);
  const std::string error = [&] {
    std::string e;
    runner.RunLine("select polygon at 1 1 0", e);  // the control square's corner
    return e;
  }();
  EXPECT_NE(error.find("no polygon"), std::string::npos) << error;
  char at[96];
  std::snprintf(at, sizeof at, "select polygon at %.17g %.17g 0", r + 0.03, r);
  Run(at);
  EXPECT_EQ(host.journal.lines.back(), "selected 0 points, 1 polygon");
}

}  // namespace
}  // namespace modeler
