#pragma once
// A sketch server driven through the headless host's callback table, for
// the server tests: the globals a server needs, the activation, host mouse
// events in the top view (0.01 per pixel), panel values, builds on the
// host's mesh and the curve polygons the builds leave in the primary layer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/LwElements.h"
#include "foundation/platform/TempHome_testutil.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sdk/Globals.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/SketchServer.h"

using SketchActivateFn = int (*)(int, GlobalFunc*, void*, void*);

// What one draw callback wrote: the strokes, the points moved to, the texts.
struct SketchPen {
  int moves = 0;
  int lines = 0;
  std::vector<Vec3<double>> at;
  std::vector<std::string> texts;

  static void Move(void* d, const float* p, int) {
    static_cast<SketchPen*>(d)->moves++;
    static_cast<SketchPen*>(d)->at.emplace_back(p[0], p[1], p[2]);
  }
  static void Line(void* d, const float*, int) { static_cast<SketchPen*>(d)->lines++; }
  static void Circle(void*, double, int) {}
  static void Text(void* d, const char* text, int) { static_cast<SketchPen*>(d)->texts.push_back(text ? text : ""); }
};

class SketchHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.Ready());
    savedGlobal = globalm;
    options = new OptLeg;
    g_opt = new Opt;
    lw_scene = new LwScene;
    lw_wrap = new LwWrap(*lw_scene);
    record.tool = &funcs;
  }
  void TearDown() override {
    if (record.instance && funcs.done) funcs.done(record.instance);
    lw_wrap.ResetObj();
    lw_scene.ResetObj();
    options.ResetObj();
    g_opt.ResetObj();
    globalm = savedGlobal;
  }

  int Activate(SketchActivateFn fn, int version = TOOL_INTERFACE_VERSION) {
    return fn(version, &modeler::Host::Global, &record, nullptr);
  }
  template <class R>
  R& Rec() {
    return *static_cast<R*>(record.instance);
  }

  // A host event in the top view, 0.01 per pixel.
  static st_LWToolEvent At(double x, double y, int flags = 0) {
    st_LWToolEvent ev{};
    const double pos[3] = {x, y, 0};
    for (int k = 0; k < 3; ++k) ev.cursor[k] = ev.snapped[k] = pos[k];
    ev.viewDir[2] = ev.pickDir[2] = 1;
    ev.pixelRight[0] = -0.01;
    ev.pixelDown[1] = -0.01;
    ev.portAxis = 2;
    ev.flags = flags;
    return ev;
  }
  // A host event at (x, y, z) in the view along axis, looking along it (-1:
  // a perspective view, looking along an oblique direction).
  static st_LWToolEvent InView(int axis, double x, double y, double z, int flags = 0) {
    st_LWToolEvent ev = At(x, y, flags);
    ev.cursor[2] = ev.snapped[2] = z;
    ev.portAxis = axis;
    const double oblique[3] = {0.48, 0.6, 0.64};
    for (int k = 0; k < 3; ++k) ev.viewDir[k] = ev.pickDir[k] = axis < 0 ? oblique[k] : (k == axis ? 1.0 : 0.0);
    return ev;
  }
  int Down(double x, double y, int flags = 0) {
    st_LWToolEvent ev = At(x, y, flags);
    return funcs.down(record.instance, &ev);
  }
  int Adjust(double x, double y) {
    st_LWToolEvent ev = At(x, y);
    return funcs.adjust(record.instance, &ev, 0);
  }
  // One draw in the top view (Pen: SketchPen or one that records more).
  template <class Pen = SketchPen>
  Pen Draw() {
    Pen pen;
    st_LWWireDrawAccess access{};
    access.data = &pen;
    access.moveTo = &Pen::Move;
    access.lineTo = &Pen::Line;
    access.circle = &Pen::Circle;
    access.text = &Pen::Text;
    access.axis = 2;
    access.pxScale = 0.01;
    funcs.draw(record.instance, &access);
    return pen;
  }
  // A build on the host's mesh over buildSelection; the edit ends kept.
  void Build() {
    st_MeshEditOp* op = host.BeginEdit(buildSelection, modeler::EditKind::kTool);
    ASSERT_NE(op, nullptr);
    record.build(record.instance, op);
    op->done(op->state, 0, 0);
  }
  // The curve polygons of the primary layer.
  std::vector<const modeler::Polygon*> Curves() const {
    std::vector<const modeler::Polygon*> out;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(host.scene.CurrentObject().primary);
    if (!l) return out;
    for (const modeler::Polygon& p : l->polygons)
      if (!p.removed && p.type == lwcode::kCUR2) out.push_back(&p);
    return out;
  }
  // Two unit quads side by side on layer 1, sharing the edge x = 1.
  void TwoQuads() {
    modeler::Scene next;
    std::vector<modeler::Id> ids;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        const double pos[3] = {double(x), double(y), 0};
        ids.push_back(next.AddPoint(next.current, 1, pos).id);
      }
    next.SurfaceNamed(next.current, "Default");
    for (const auto& q : {std::vector<int>{0, 1, 4, 3}, std::vector<int>{1, 2, 5, 4}}) {
      modeler::Polygon p;
      p.type = POLY_FACE;
      p.surface = "Default";
      for (int i : q) p.points.push_back(ids[i]);
      next.AddPolygon(next.current, 1, p);
    }
    host.ReplaceScene(next);
  }
  // A closed box from lo to hi on layer 1, its six quads facing out and
  // every point and polygon selected as a new scene's are.
  void Box(const Vec3<double>& lo, const Vec3<double>& hi) {
    modeler::Scene next;
    std::vector<modeler::Id> ids;
    for (int k = 0; k < 8; ++k) {
      const double pos[3] = {k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
      ids.push_back(next.AddPoint(next.current, 1, pos).id);
    }
    next.SurfaceNamed(next.current, "Default");
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : kFaces) {
      modeler::Polygon p;
      p.type = POLY_FACE;
      p.surface = "Default";
      for (int i : f) p.points.push_back(ids[i]);
      next.AddPolygon(next.current, 1, p);
    }
    host.ReplaceScene(next);
  }
  // The live polygons of layer 1.
  int Polygons() const {
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
    int n = 0;
    if (l)
      for (const modeler::Polygon& p : l->polygons) n += !p.removed;
    return n;
  }
  // The options files written into the home so far.
  int SavedFiles() const {
    int n = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(home.Root()))
      n += f.is_regular_file() && f.path().extension().string().rfind(".cfg", 0) == 0;
    return n;
  }
  const modeler::Layer& Layer1() { return *host.scene.CurrentObject().FindLayer(1); }
  // The live polygons of layer 1, each as its corner positions.
  std::vector<std::vector<Vec3<double>>> Faces() {
    std::vector<std::vector<Vec3<double>>> out;
    const modeler::Layer& l = Layer1();
    for (const modeler::Polygon& p : l.polygons) {
      if (p.removed) continue;
      out.emplace_back();
      for (modeler::Id id : p.points)
        for (const modeler::Point& q : l.points)
          if (q.id == id) out.back().emplace_back(q.pos[0], q.pos[1], q.pos[2]);
    }
    return out;
  }
  int PointCount() const {
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(host.scene.CurrentObject().primary);
    return l ? static_cast<int>(l->points.size()) : 0;
  }

  TempHome home{"sketchhost"};
  modeler::Host host;
  st_LWToolFuncs funcs{};
  LWMeshEditTool record{};
  GlobalFunc* savedGlobal = nullptr;
  int buildSelection = OPSEL_GLOBAL;
};
