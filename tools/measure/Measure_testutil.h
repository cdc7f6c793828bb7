#pragma once
// The dimension tools in the headless host for their tests: one tool
// activated in-process through the host's tool session (the work-plane
// tools' fixture), faces laid into the scene first, and the dimension
// polygons the builds leave in layer 1 read back with their points and tags.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "modeler/Scene.h"
#include "modeler/SceneFile.h"
#include "tools/measure/Dimension.h"
#include "tools/snap/UcsTool_testutil.h"

class MeasureFixture : public UcsToolFixture {
 protected:
  // One dimension polygon as the scene holds it.
  struct Dim {
    std::string surface;
    std::vector<V3> pts;
    modeler::PolygonTags tags;
    bool selected = false;
    bool Has(unsigned int code) const { return tags.count(code) != 0; }
    std::string Tag(unsigned int code) const { return Has(code) ? tags.at(code) : std::string("<none>"); }
  };

  // Every live QDIM polygon of layer 1, in order.
  std::vector<Dim> Dims() const {
    std::vector<Dim> out;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
    if (!l) return out;
    for (const modeler::Polygon& p : l->polygons) {
      if (p.removed || p.type != kDimType) continue;
      Dim d;
      d.surface = p.surface;
      d.tags = p.tags;
      d.selected = p.selected;
      for (modeler::Id id : p.points) d.pts.push_back(PointAt(id));
      out.push_back(d);
    }
    return out;
  }
  int PointCount() const {
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
    return l ? static_cast<int>(l->points.size()) : 0;
  }
  // A field of the legacy block as its file holds it (-99 without a file).
  static int SavedInt(std::int32_t OptLeg::*member) {
    SObject<OptLeg> leg;
    SObject<Opt> opt;
    leg = new OptLeg;
    opt = new Opt;
    return LoadOptions(leg, opt) ? (*leg).*member : -99;
  }
  // The error messages the host showed, in order.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const modeler::Message& m : host.journal.messages)
      if (m.kind == "error") out.push_back(m.line1);
    return out;
  }

  // A click (down and up) at a world position of the current view.
  void Click(const V3& at, int flags = 0) {
    Down(at, flags);
    session->Up(flags);
  }
  void Top() {
    host.settings.view = modeler::View{};
    host.settings.view.axis = 2;
  }

  // The total area of a dimension's triangles, and the volume they close
  // (the divergence theorem: the sum of a . (b x c) / 6, sign by winding).
  static double TriangleArea(const Dim& d) {
    double sum = 0;
    for (std::size_t k = 0; k + 2 < d.pts.size(); k += 3)
      sum += CrossRight(d.pts[k + 1] - d.pts[k], d.pts[k + 2] - d.pts[k]).Len() / 2;
    return sum;
  }
  static double TriangleVolume(const Dim& d) {
    double sum = 0;
    for (std::size_t k = 0; k + 2 < d.pts.size(); k += 3)
      sum += d.pts[k].Dot(CrossRight(d.pts[k + 1], d.pts[k + 2])) / 6;
    return sum;
  }

  // The closed unit cube of six quads facing out (selected), or without
  // its top.
  void UnitCube(bool withTop = true, const V3& at = V3(0, 0, 0)) {
    const V3 c[8] = {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0),
                     V3(0, 0, 1), V3(1, 0, 1), V3(0, 1, 1), V3(1, 1, 1)};
    const int faces[6][4] = {{0, 2, 3, 1}, {0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}, {4, 5, 7, 6}};
    std::vector<modeler::Id> ids;
    for (const V3& p : c) {
      const double pos[3] = {p.x + at.x, p.y + at.y, p.z + at.z};
      ids.push_back(host.scene.AddPoint(host.scene.current, 1, pos).id);
    }
    host.scene.SurfaceNamed(host.scene.current, "Default");
    for (int f = 0; f < (withTop ? 6 : 5); ++f) {
      modeler::Polygon p;
      p.type = POLY_FACE;
      p.surface = "Default";
      p.selected = true;
      for (int k : faces[f]) p.points.push_back(ids[k]);
      host.scene.AddPolygon(host.scene.current, 1, p);
    }
  }
  // Straight selected curves (CUR2 polygons of one line segment) from each
  // start to each end.
  void Lines(const std::vector<std::pair<V3, V3>>& lines) {
    std::ostringstream s;
    s.precision(17);
    s << "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n"
         "surfaces 1\n  surface \"Nurbs Curve\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\n  points "
      << 2 * lines.size() << "\n";
    for (const auto& l : lines)
      s << "    p " << l.first.x << " " << l.first.y << " " << l.first.z << " 1\n    p " << l.second.x << " "
        << l.second.y << " " << l.second.z << " 1\n";
    s << "  polygons " << lines.size() << "\n";
    for (std::size_t k = 0; k < lines.size(); ++k)
      s << "    poly \"CUR2\" \"Nurbs Curve\" 1 2 " << 2 * k << " " << 2 * k + 1
        << " 3\n      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n";
    s << "  vmaps 0\nend\n";
    std::istringstream in(s.str());
    modeler::Scene next;
    std::string error;
    ASSERT_TRUE(modeler::LoadScene(in, next, error)) << error;
    host.ReplaceScene(next);
  }

  // A dimension polygon already in the scene over the points ids.
  void OldDim(const std::vector<modeler::Id>& ids, unsigned int tag, bool selected = true) {
    modeler::Polygon p;
    p.type = kDimType;
    p.surface = kDimSurface;
    p.selected = selected;
    for (modeler::Id id : ids) p.points.push_back(id);
    p.tags[tag] = "true";
    host.scene.SurfaceNamed(host.scene.current, kDimSurface);
    host.scene.AddPolygon(host.scene.current, 1, p);
  }
};
