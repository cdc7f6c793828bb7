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
#include "modeler/SavedSolid_testutil.h"
#include "modeler/ScriptRunner.h"

namespace modeler {
namespace {

namespace fs = std::filesystem;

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
  EXPECT_TRUE(ReadSaved(saved, out, error)) << error;
  return out;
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
