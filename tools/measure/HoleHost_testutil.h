#pragma once
// The hole capping tests' fixture: meshes made in the headless host's scene
// (one layer), read into the legacy arrays through a mesh edit as the tool
// does, and the checks the stages are judged by (closed meshes, the edges
// still open, degenerate faces).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bridge/LegacySelection.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/OptLeg.h"
#include "tools/measure/CapHole.h"
#include "tools/measure/HoleFind.h"
#include "tools/measure/HoleMerge.h"

class HoleHostTest : public ::testing::Test {
 protected:
  struct Face {
    std::vector<modeler::Id> ids;
    std::vector<Vec3<double>> pos;
    std::string surface;
    std::uint32_t type = 0;
    std::map<std::uint32_t, std::string> tags;
  };

  void SetUp() override {
    savedGlobal = globalm;
    globalm = &modeler::Host::Global;
    options = new OptLeg;
    scene.SurfaceNamed(scene.current, "Default");
    scene.CurrentObject().LayerNumber(1);
  }
  void TearDown() override {
    End();
    FreeState();
    options.ResetObj();
    globalm = savedGlobal;
  }

  // ---- building the scene (layer 1), then Load
  // Starts over with an empty scene (for tables of cases).
  void Fresh() {
    End();
    FreeState();
    mh = st_MH{};
    scene = modeler::Scene();
    scene.SurfaceNamed(scene.current, "Default");
    scene.CurrentObject().LayerNumber(1);
  }
  int P(double x, double y, double z) {
    const double at[3] = {x, y, z};
    scene.AddPoint(scene.current, 1, at);
    return static_cast<int>(Layer(scene).points.size()) - 1;
  }
  void F(const std::vector<int>& pts, const char* surface = "Default") {
    modeler::Polygon pol;
    pol.type = POLY_FACE;
    pol.surface = surface;
    scene.SurfaceNamed(scene.current, surface);
    for (int i : pts) pol.points.push_back(Layer(scene).points[static_cast<std::size_t>(i)].id);
    scene.AddPolygon(scene.current, 1, pol);
  }
  // The unit box's eight corners and its six quads facing out, in the order
  // bottom, top, -y, +x, +y, -x; the faces in `skip` are left out.
  void Box(std::set<int> skip = {}) {
    int c[8];
    for (int k = 0; k < 8; ++k) c[k] = P(k & 1 ? 1 : 0, k & 2 ? 1 : 0, k & 4 ? 1 : 0);
    const std::vector<std::vector<int>> quads = {{c[0], c[2], c[3], c[1]}, {c[4], c[5], c[7], c[6]},
                                                 {c[0], c[1], c[5], c[4]}, {c[1], c[3], c[7], c[5]},
                                                 {c[3], c[2], c[6], c[7]}, {c[2], c[0], c[4], c[6]}};
    for (int f = 0; f < 6; ++f)
      if (!skip.count(f)) F(quads[f]);
  }
  // A closed torus of nu x nv quads facing out (tube radius 1 around a
  // circle of radius 3 in z = 0); the cells (i, j) in `skip` are left out.
  void Torus(int nu, int nv, const std::set<std::pair<int, int>>& skip = {}) {
    std::vector<int> at(static_cast<std::size_t>(nu * nv));
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        const double u = 2 * M_PI * i / nu, v = 2 * M_PI * j / nv;
        at[static_cast<std::size_t>(i * nv + j)] =
            P((3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u), std::sin(v));
      }
    auto id = [&](int i, int j) { return at[static_cast<std::size_t>(((i + nu) % nu) * nv + (j + nv) % nv)]; };
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j)
        if (!skip.count({i, j})) F({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
  }
  // A prism over a closed outline (anticlockwise seen from +z when the top
  // faces up): its top points are the outline, its bottom points the outline
  // moved down by depth; side quads (surface sides[k % size] for the side
  // of edge k) and the bottom face all face out, and the top is left open.
  // Answers the top point indices in outline order.
  std::vector<int> Prism(const std::vector<Vec3<double>>& outline, double depth,
                         const std::vector<const char*>& sides = {"Default"}) {
    const int n = static_cast<int>(outline.size());
    std::vector<int> top(n), bottom(n);
    for (int i = 0; i < n; ++i) top[i] = P(outline[i].x, outline[i].y, outline[i].z);
    for (int i = 0; i < n; ++i) bottom[i] = P(outline[i].x, outline[i].y, outline[i].z - depth);
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      F({bottom[i], bottom[j], top[j], top[i]}, sides[static_cast<std::size_t>(i) % sides.size()]);
    }
    F(std::vector<int>(bottom.rbegin(), bottom.rend()));
    return top;
  }
  void Load() {
    host.ReplaceScene(scene);
    host.SetCurrentSurface("Default");
  }

  // ---- one edit, as a build has it
  void Begin() {
    ASSERT_EQ(editm, nullptr);
    editm = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
    ASSERT_NE(editm, nullptr);
    allocElements(OPLYR_PRIMARY, 0, 0, 1, POLY_FACE);
  }
  void End() {
    freeEdges();
    freeElements();
    if (editm && host.OpenEdit()) editm->done(editm->state, EDERR_NONE, 0);
    editm = nullptr;
  }
  // Begin, find, merge: the hole state as the cap sees it.
  int FindAndMerge() {
    Begin();
    int n = 0;
    mh.holePnts = findHole(&n);
    mh.holePntCount = n;
    return n > 0 ? mergehole(&mh) : 0;
  }
  void FreeState() {
    freeMH(&mh);
    freeHolePoints(mh);
  }

  // ---- reading the result (after End)
  static modeler::Layer& Layer(modeler::Scene& s) { return *s.CurrentObject().FindLayer(1); }
  std::vector<Face> Faces() {
    std::vector<Face> out;
    const modeler::Layer& l = Layer(host.scene);
    for (const modeler::Polygon& p : l.polygons) {
      if (p.removed) continue;
      Face f;
      f.type = p.type;
      f.surface = std::string(p.surface.c_str());
      for (const auto& t : p.tags) f.tags[t.first] = t.second;
      for (modeler::Id v : p.points) {
        f.ids.push_back(v);
        const modeler::Point* q = host.scene.FindPoint(v);
        f.pos.emplace_back(q ? q->pos[0] : NAN, q ? q->pos[1] : NAN, q ? q->pos[2] : NAN);
      }
      out.push_back(f);
    }
    return out;
  }
  int LivePoints() {
    int n = 0;
    for (const modeler::Point& p : Layer(host.scene).points) n += !p.removed;
    return n;
  }
  // Directed edges used other than once each way: 0 for a closed mesh.
  int OpenDirectedEdges() {
    std::map<std::pair<modeler::Id, modeler::Id>, int> uses;
    for (const Face& f : Faces())
      for (std::size_t k = 0; k < f.ids.size(); ++k) ++uses[{f.ids[k], f.ids[(k + 1) % f.ids.size()]}];
    int bad = 0;
    for (const auto& [e, n] : uses) {
      auto back = uses.find({e.second, e.first});
      if (n != 1 || back == uses.end() || back->second != 1) ++bad;
    }
    return bad;
  }
  static double Area(const Face& f) {
    Vec3<double> s{0, 0, 0};
    for (std::size_t k = 0; k < f.pos.size(); ++k) s = s + CrossRight(f.pos[k], f.pos[(k + 1) % f.pos.size()]);
    return 0.5 * s.Len();
  }
  // The area vector (winding normal, not unit) of a face.
  static Vec3<double> AreaVector(const Face& f) {
    Vec3<double> s{0, 0, 0};
    for (std::size_t k = 0; k < f.pos.size(); ++k) s = s + CrossRight(f.pos[k], f.pos[(k + 1) % f.pos.size()]);
    return s * 0.5;
  }
  // Positions of the hole loop the finder answered.
  std::vector<Vec3<double>> HolePositions() const {
    std::vector<Vec3<double>> out;
    for (int i = 0; i < mh.holePntCount; ++i) out.push_back(elements.pntPos[mh.holePnts[i]]);
    return out;
  }

  modeler::Scene scene;
  modeler::Host host;
  st_MH mh{};
  GlobalFunc* savedGlobal = nullptr;
};
