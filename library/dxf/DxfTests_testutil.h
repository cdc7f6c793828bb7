#pragma once
// What the DXF tests share: DXF texts written compactly, the drawing model
// read from a text and built over the mesh tests' element model, a receiver
// that records the entities dxflib reports, and ezdxf's audit of a file.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <dxflib/dl_creationadapter.h>

#include "foundation/containers/Container.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "library/dxf/DxfImport.h"
#include "tools/framework/GObj.h"

namespace dxf_test {

// Lines "CODE VALUE" (the value is everything after the first blank, and
// may be empty) become the DXF text of those groups.
inline std::string DxfText(const std::string& lines) {
  std::string out;
  std::size_t i = 0;
  while (i < lines.size()) {
    std::size_t end = lines.find('\n', i);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(i, end - i);
    i = end + 1;
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line = line.substr(first);
    const std::size_t blank = line.find(' ');
    out += line.substr(0, blank) + "\n" + (blank == std::string::npos ? "" : line.substr(blank + 1)) + "\n";
  }
  return out;
}

// An ENTITIES section around body, with a LAYER table of the given
// "name colour" entries before it when there are any.
inline std::string Drawing(const std::vector<std::string>& layers, const std::string& body,
                           const std::string& blocks = "") {
  std::string t;
  if (!layers.empty()) {
    t += "0 SECTION\n2 TABLES\n0 TABLE\n2 LAYER\n70 " + std::to_string(layers.size()) + "\n";
    for (const std::string& l : layers) {
      const std::size_t blank = l.rfind(' ');
      t += "0 LAYER\n2 " + l.substr(0, blank) + "\n70 0\n62 " + l.substr(blank + 1) + "\n6 CONTINUOUS\n";
    }
    t += "0 ENDTAB\n0 ENDSEC\n";
  }
  if (!blocks.empty()) t += "0 SECTION\n2 BLOCKS\n" + blocks + "0 ENDSEC\n";
  t += "0 SECTION\n2 ENTITIES\n" + body + "0 ENDSEC\n0 EOF\n";
  return DxfText(t);
}

// A drawing read and built: one object per layer over a fake element model.
struct Built {
  mesh_test::FakeElements elements;
  CdxfBObj model{elements};
  Container<GObj> objects;

  explicit Built(const std::string& text) {
    EXPECT_TRUE(ReadDxfText(text, model));
    model.Build(elements, objects);
  }
  GObj& Obj(int layer) { return *objects.items[layer]; }
  int Curves(int layer) { return Obj(layer).curs.curs.count; }
  int Polygons(int layer) { return Obj(layer).polys->pols.count; }
  Cur& Curve(int layer, int i) { return *Obj(layer).curs.curs.items[i]; }
  Pol& Polygon(int layer, int i) { return *Obj(layer).polys->pols.items[i]; }
  // The positions of polygon i's corners.
  std::vector<Vec3<double>> Corners(int layer, int i) {
    std::vector<Vec3<double>> out;
    Pol& p = Polygon(layer, i);
    for (int k = 0; k < p.corners.count; ++k) out.push_back(p.points->pnt.items[p.corners.items[k]].pos);
    return out;
  }
};

inline Vec3<double> Cp(const BaseSegment<double>& s, int k) {
  Vec3<double> v;
  s.CalcCp(v, k);
  return v;
}

inline void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The entities dxflib reports, with their colour numbers.
struct Recorder : DL_CreationAdapter {
  struct Spline {
    DL_SplineData data{0, 0, 0, 0, 0};
    std::vector<double> knots;
    std::vector<DL_ControlPointData> cps;
    int colour = 0;
  };
  std::vector<std::string> layers;
  std::vector<DL_3dFaceData> faces;
  std::vector<int> faceColours;
  std::vector<DL_LineData> lines;
  std::vector<int> lineColours;
  std::vector<Spline> splines;
  std::vector<std::string> entityLayers;

  void addLayer(const DL_LayerData& d) override { layers.push_back(d.name); }
  void add3dFace(const DL_3dFaceData& d) override {
    faces.push_back(d);
    faceColours.push_back(attributes.getColor());
    entityLayers.push_back(attributes.getLayer());
  }
  void addLine(const DL_LineData& d) override {
    lines.push_back(d);
    lineColours.push_back(attributes.getColor());
    entityLayers.push_back(attributes.getLayer());
  }
  void addSpline(const DL_SplineData& d) override {
    splines.push_back(Spline{d, {}, {}, attributes.getColor()});
    entityLayers.push_back(attributes.getLayer());
  }
  void addKnot(const DL_KnotData& d) override {
    if (!splines.empty()) splines.back().knots.push_back(d.k);
  }
  void addControlPoint(const DL_ControlPointData& d) override {
    if (!splines.empty()) splines.back().cps.push_back(d);
  }
};

// ezdxf's audit of a file: "errors N fixes M" and the entity types of the
// model space, or the reader's complaint.
inline std::string Audit(const std::string& path) {
  const std::string command = "/usr/bin/python3 " ZARVO_SOURCE_DIR "/scripts/dxf-audit '" + path + "' 2>&1";
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return "cannot run the audit";
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
  const int status = pclose(p);
  if (status != 0) out += "(status " + std::to_string(status) + ")";
  return out;
}

}  // namespace dxf_test
