#pragma once
// The NURBS tools and commands driven through the headless host in-process:
// a scene given as scene-file text, builds the way the host runs them (each
// on the scene of the tool's start, in a fresh edit of the user's
// selection), command records and what layer 1 holds afterwards.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "modeler/MeshEdit.h"
#include "modeler/SceneFile.h"
#include "sdk/Command.h"
#include "tools/sketch/SketchServer_testutil.h"

// The bytes of a file (empty when it cannot be read), and a file made of
// bytes.
using Bytes = std::vector<std::uint8_t>;
inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteBytes(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                              static_cast<std::streamsize>(b.size()));
}

// The head of a scene file of one object, one layer; the layer's points and
// polygons follow, then kNurbsSceneTail.
inline constexpr const char* kNurbsSceneHead =
    "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n"
    "surfaces 2\n  surface \"Nurbs Curve\" 0.5 0.5 0.5\n  surface \"Default\" 0.8 0.8 0.8\n"
    "layers 1\nlayer 1 \"\"\n";
inline constexpr const char* kNurbsSceneTail = "  vmaps 0\nend\n";

// A selected three-segment polyline (0,0,0) (1,0,0) (1,1,0) (2,1,0).
inline constexpr const char* kThreeSegCurve =
    "  points 4\n    p 0 0 0 0\n    p 1 0 0 0\n    p 1 1 0 0\n    p 2 1 0 0\n"
    "  polygons 1\n    poly \"CUR2\" \"Nurbs Curve\" 1 6 0 1 1 2 2 3 3\n"
    "      tag \"NKNT\" \"A  !!A  !!A  !!\"\n      tag \"NURB\" \"CBBB\"\n      tag \"NWGT\" \"!!!!!!\"\n";

// Two selected one-segment curves meeting end to end at (1,0,0), each on a
// point of its own there.
inline constexpr const char* kTwoTouchingCurves =
    "  points 4\n    p 0 0 0 0\n    p 1 0 0 0\n    p 1 0 0 0\n    p 1 1 0 0\n"
    "  polygons 2\n    poly \"CUR2\" \"Nurbs Curve\" 1 2 0 1 3\n"
    "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n"
    "    poly \"CUR2\" \"Nurbs Curve\" 1 2 2 3 3\n"
    "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n";

// The fixture of the sketch servers (the globals, the tool record, host
// events), with the scene and command parts of these tools.
class NurbsToolTest : public SketchHostTest {
 protected:
  void SetUp() override {
    SketchHostTest::SetUp();
    buildSelection = OPSEL_USER;
    command.data = &host;
    command.editBegin = &BeginCommandEdit;
  }
  void TearDown() override {
    // The adapters are static: each test leaves its adapter idle.
    if (record.instance && record.end) record.end(record.instance, 0);
    SketchHostTest::TearDown();
  }

  // Layer 1 of the host's object becomes the points and polygons given in
  // scene-file form (see kThreeSegCurve).
  void Layer(const std::string& body) {
    std::istringstream in(std::string(kNurbsSceneHead) + body + kNurbsSceneTail);
    modeler::Scene next;
    std::string error;
    ASSERT_TRUE(modeler::LoadScene(in, next, error)) << error;
    host.ReplaceScene(next);
  }

  // A tool activation; the scene as it is now is what every build starts
  // from, as the host keeps it.
  int Activate(ActivateFunc* fn, int version = TOOL_INTERFACE_VERSION) {
    host.SyncToScene();
    baseline = host.scene;
    return SketchHostTest::Activate(fn, version);
  }
  // A build as the host runs one: the scene of the tool's start, then a
  // fresh edit of the user's selection, ended kept.
  void Build() {
    host.ReplaceScene(baseline);
    SketchHostTest::Build();
  }
  int Test() { return record.test(record.instance); }
  // A click (down, then up) at (x, y) in the top view.
  void Click(double x, double y) {
    Down(x, y);
    st_LWToolEvent ev = At(x, y);
    funcs.up(record.instance, &ev);
  }
  int Dirty() { return funcs.dirty(record.instance); }

  // A command activation with the host's command record.
  int Run(ActivateFunc* fn, int version = COMMAND_INTERFACE_VERSION) {
    return fn(version, &modeler::Host::Global, &command, nullptr);
  }

  // The live polygons of layer 1 of one host type, each as its corners'
  // positions.
  using Corners = std::vector<std::array<double, 3>>;
  std::vector<Corners> Polygons(unsigned int type) const {
    std::vector<Corners> out;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
    if (!l) return out;
    for (const modeler::Polygon& p : l->polygons) {
      if (p.removed || p.type != type) continue;
      out.emplace_back();
      for (modeler::Id id : p.points) {
        const modeler::Point* q = host.scene.FindPoint(id);
        out.back().push_back(q ? std::array<double, 3>{q->pos[0], q->pos[1], q->pos[2]}
                               : std::array<double, 3>{-99, -99, -99});
      }
    }
    return out;
  }
  std::vector<Corners> CurvePoints() const { return Polygons(lwcode::kCUR2); }
  // "kind: line1 | line2" of every message shown.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const modeler::Message& m : host.journal.messages) out.push_back(m.kind + ": " + m.line1 + " | " + m.line2);
    return out;
  }

  // The mesh edit of a command as the headless host begins it.
  static st_MeshEditOp* BeginCommandEdit(int, int, int selectionMode) {
    ++editBegins;
    modeler::Host* h = modeler::Host::Current();
    return h ? h->BeginEdit(selectionMode, modeler::EditKind::kCommand) : nullptr;
  }
  static inline int editBegins = 0;

  modeler::Scene baseline;
  st_LWModCommand command{};
};
