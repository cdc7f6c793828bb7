#include "modeler/PluginModule.h"

#include <gtest/gtest.h>

#include "modeler/Host.h"

namespace modeler {
namespace {

TEST(PluginModule, ListsTheTestPluginsServers) {
  PluginModule m;
  std::string error;
  ASSERT_TRUE(m.Load(ZARVO_TEST_PLUGIN, error)) << error;
  EXPECT_EQ(m.Version(), 3u);
  EXPECT_EQ(m.Machine(), 0x400u);
  ASSERT_EQ(m.Servers().size(), 5u);
  const ServerInfo* quad = m.Find("TEST_AddQuad");
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->className, "CommandSequence");
  EXPECT_EQ(quad->userName, "Add Quad");
  EXPECT_EQ(quad->buttonName, "Add Quad");
  EXPECT_EQ(quad->group, "TEST_Group");
  EXPECT_FALSE(quad->hasEnable);
  const ServerInfo* remove = m.Find("TEST_Remove");
  ASSERT_NE(remove, nullptr);
  EXPECT_TRUE(remove->hasEnable);
  EXPECT_EQ(remove->enable, "pol");
  EXPECT_EQ(m.Find("TEST_Box")->className, "MeshEditTool");
  EXPECT_EQ(m.Find("TEST_Type")->className, "PolygonHandler");
  EXPECT_EQ(m.Find("TEST_Type")->group, "");
  EXPECT_EQ(m.Find("missing"), nullptr);

  const std::string table = ServerTableText(m);
  EXPECT_NE(table.find("5 servers"), std::string::npos) << table;
  EXPECT_NE(table.find("CommandSequence  \"TEST_Remove\"  user \"Remove\"  group TEST_Group  "
                       "enable \"pol\""),
            std::string::npos)
      << table;
  m.Unload();
  EXPECT_FALSE(m.Loaded());
  EXPECT_TRUE(m.Servers().empty());
}

TEST(PluginModule, TheRealPluginLoadsWithItsTable) {
  PluginModule m;
  std::string error;
  ASSERT_TRUE(m.Load(ZARVO_PLUGIN, error)) << error;
  EXPECT_EQ(m.Version(), 3u);
  EXPECT_EQ(m.Machine(), 0x400u);
  // The servers built so far: the options, forum and support commands, the
  // Snap Panel, the three work-plane commands and the two work-plane
  // tools, the NURBS curve and surface and the shape instance polygon
  // types, the point, rectangle, line, polygon, arc and circle sketch tools,
  // the box and pipe tools, the DXF import and export commands, the Explode and Join
  // tools with their commands, the Cap Hole tool, the NURBS file commands,
  // the box and pipe tools, the DXF import and export commands, the Explode
  // and Join tools with their commands, the Cap Hole tool, the NURBS file
  // commands, the Valut tool, Drag & Weight, the road, road line and
  // crosswalk tools, the Explode Edge and Join Edge tools, the two refine
  // tools, Round Corner and Round Edge, Reduce and Freeze Nurbs Legacy, the
  // Floor tool, the Line Stair tool, Move, Rotate, Scale and Mirror snap,
  // the Jitter Tool and Line Magnet, Vector, Radial and Array Clone, the
  // Cylinder, Sphere and Arc Section tools, the Distance, Angle, Area and
  // Volume tools, the AreaVolume and Length commands, Analyze and Mesh
  // Info, the Auto Roof and NGon Roof tools, the Knife, Trim, Extend, Bool
  // and Extrude tools, Offset Legacy, Uv Random, Material Picker and
  // Rectangle UV, the Fence tool, and the one-shot commands Flip, Make
  // Triple, Make Quad, Make Convex, Fix Polygons, Surf To Curvs and Connect
  // Curves.
  EXPECT_EQ(m.Servers().size(), 83u);
  EXPECT_NE(ServerTableText(m).find("83 servers"), std::string::npos);
}

TEST(PluginModule, RestartStartsTheLoadedFileAgain) {
  PluginModule m;
  std::string error;
  EXPECT_FALSE(m.Restart(error));
  EXPECT_EQ(error, "no plug-in is loaded");
  ASSERT_TRUE(m.Load(ZARVO_PLUGIN, error)) << error;
  const size_t servers = m.Servers().size();
  EXPECT_TRUE(m.Restart(error)) << error;
  EXPECT_TRUE(m.Restart(error)) << error;
  EXPECT_TRUE(m.Loaded());
  EXPECT_EQ(m.Servers().size(), servers);
  m.Unload();
  EXPECT_FALSE(m.Loaded());
}

TEST(PluginModule, RefusesFilesThatAreNotPlugins) {
  struct Case {
    const char* path;
    const char* message;
  } cases[] = {
      {ZARVO_MODELER_SOURCE_DIR "/SCENE_FORMAT.md", "cannot load"},
      {ZARVO_MODELER_SOURCE_DIR "/no such file.so", "cannot load"},
      {ZARVO_BAD_SYNC_PLUGIN, "bad sync word 0x12345678 (expected 0x04121994)"},
      {ZARVO_BAD_VERSION_PLUGIN, "descriptor version 2, this host reads 3"},
      {ZARVO_NO_DESCRIPTOR_PLUGIN, "exports no module descriptor _mod_descrip"},
      {ZARVO_NO_START_PLUGIN, "refused to start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PluginModule m;
    std::string error;
    EXPECT_FALSE(m.Load(c.path, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(m.Loaded());
  }
}

TEST(PluginModule, HostNotesARefusalAndKeepsWorking) {
  Host host;
  std::string error;
  EXPECT_FALSE(host.LoadPlugin(ZARVO_BAD_SYNC_PLUGIN, error));
  EXPECT_NE(host.journal.lines.back().find("refused"), std::string::npos);
  EXPECT_TRUE(host.LoadPlugin(ZARVO_TEST_PLUGIN, error)) << error;
  EXPECT_EQ(host.Plugin().Servers().size(), 5u);
}

}  // namespace
}  // namespace modeler
