// The object write-back driven end to end in the headless host: the probe
// plug-in's write-back tool clicked at the centre of a unit cube, its
// panel set, the tool ended and the scene saved and read back.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "modeler/Host.h"
#include "modeler/SceneFile.h"
#include "modeler/ScriptRunner.h"

namespace modeler {
namespace {

namespace fs = std::filesystem;
using P3 = std::array<double, 3>;

struct Saved {
  std::vector<std::vector<P3>> faces;         // corner positions
  std::vector<std::vector<std::uint64_t>> ids;  // corner point ids
};

// Runs the script lines on the cube scene and reads the saved scene back.
Saved RunOnCube(const std::vector<std::string>& lines, const std::string& name) {
  Saved out;
  const fs::path dir = fs::path(testing::TempDir()) / "probe_write_back";
  fs::create_directories(dir);
  const std::string saved = (dir / name).string();
  Host host;
  std::string error;
  EXPECT_TRUE(host.LoadPlugin(ZARVO_PROBE_PLUGIN, error)) << error;
  EXPECT_TRUE(host.LoadScene(std::string(ZARVO_MODELER_SOURCE_DIR) + "/testscripts/probe_cube.scene", error)) << error;
  ScriptRunner runner(host);
  for (const std::string& line : lines) EXPECT_TRUE(runner.RunLine(line, error)) << line << ": " << error;
  EXPECT_TRUE(runner.RunLine("scene save " + saved, error)) << error;
  host.UnloadPlugin();
  Scene scene;
  EXPECT_TRUE(LoadSceneFile(saved, scene, error)) << error;
  if (scene.objects.empty() || scene.objects[0].layers.empty()) return out;
  const Layer& layer = scene.objects[0].layers[0];
  std::map<std::uint64_t, P3> at;
  for (const Point& p : layer.points) at[p.id] = {p.pos[0], p.pos[1], p.pos[2]};
  for (const Polygon& pol : layer.polygons) {
    out.faces.emplace_back();
    out.ids.emplace_back();
    for (const std::uint64_t id : pol.points) {
      out.faces.back().push_back(at[id]);
      out.ids.back().push_back(id);
    }
  }
  return out;
}

double Volume(const Saved& s) {
  double v = 0;
  for (const auto& f : s.faces)
    for (std::size_t k = 1; k + 1 < f.size(); ++k) {
      const P3 &a = f[0], &b = f[k], &c = f[k + 1];
      v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
  return v / 6;
}

// Every edge joins two points and is run once each way.
bool EdgesOnceEachWay(const Saved& s) {
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> runs;
  for (const auto& f : s.ids)
    for (std::size_t k = 0; k < f.size(); ++k) ++runs[{f[k], f[(k + 1) % f.size()]}];
  for (const auto& [e, n] : runs) {
    if (e.first == e.second) return false;
    const auto back = runs.find({e.second, e.first});
    if (back == runs.end() || back->second != n) return false;
  }
  return !runs.empty();
}

const std::vector<std::string> kStart = {"view 1 0.01", "tool ProbeWriteBack"};

TEST(ProbeWriteBack, SubtractingTheExtrudedSquareBoresAHoleThroughTheCube) {
  for (const char* reduce : {"0", "1"}) {
    SCOPED_TRACE(reduce);
    std::vector<std::string> lines = kStart;
    for (const char* l : {"panel set Mode 2", "panel set Extrude 1"}) lines.push_back(l);
    lines.push_back(std::string("panel set Reduce ") + reduce);
    for (const char* l : {"down 0 0 0", "up", "end keep"}) lines.push_back(l);
    const Saved s = RunOnCube(lines, std::string("hole") + reduce + ".scene");
    EXPECT_TRUE(EdgesOnceEachWay(s));
    EXPECT_NEAR(Volume(s), 0.75, 1e-9);
    // The four walls of the hole stand at +-0.25.
    int walls = 0;
    for (const auto& f : s.faces) {
      bool inner = f.size() == 4;
      for (const P3& p : f) inner = inner && std::fabs(p[0]) <= 0.25 + 1e-9 && std::fabs(p[2]) <= 0.25 + 1e-9;
      walls += inner && std::fabs(f[0][1] - f[2][1]) > 0.5;
    }
    EXPECT_EQ(walls, 4);
  }
}

TEST(ProbeWriteBack, ModeOffLeavesTheCubeAndAddsTheSquare) {
  std::vector<std::string> lines = kStart;
  for (const char* l : {"panel set Mode 0", "panel set Extrude 1", "down 0 0 0", "up", "end keep"})
    lines.push_back(l);
  const Saved s = RunOnCube(lines, "off.scene");
  ASSERT_EQ(s.faces.size(), 7u);
  // The cube's six faces as they were (volume 1), the square on the ground.
  Saved cube = s;
  cube.faces.pop_back();
  cube.ids.pop_back();
  EXPECT_TRUE(EdgesOnceEachWay(cube));
  EXPECT_NEAR(Volume(cube), 1, 1e-12);
  const auto& square = s.faces.back();
  ASSERT_EQ(square.size(), 4u);
  for (const P3& p : square) {
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(std::fabs(p[0]), 0.25);
    EXPECT_EQ(std::fabs(p[2]), 0.25);
  }
  // On points of its own: the cube's eight and the square's four.
  std::map<std::uint64_t, int> points;
  for (const auto& f : s.ids)
    for (const auto id : f) ++points[id];
  EXPECT_EQ(points.size(), 12u);
}

}  // namespace
}  // namespace modeler
