// Shape instance polygons as the plug-in shows them: the real shape loader
// installed by start-up, the library root from the saved options, and the
// fixture library of the headless host's instance script. With
// ZARVO_INSTANCE_LIBRARY set (and HOME the script's), the options saved
// here are the ones that script's run loads.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "bridge/HostEditFixture_testutil.h"
#include "bridge/InstanceType.h"
#include "foundation/platform/TempHome_testutil.h"
#include "modeler/PolygonTypes.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "plugin/Startup.h"

namespace {

const char* const kScene =
    "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n"
    "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 8\n"
    "p 0 0 0 0\np 2 0 0 0\np 0 3 0 0\np 0 0 4 0\np 5 0 0 0\np 6 0 0 0\np 5 1 0 0\np 5 0 1 0\npolygons 2\n"
    "poly \"SHP3\" \"Default\" 0 4 0 1 2 3 3\ntag \"SDIR\" \"Fixture\"\ntag \"PART\" \"cube.s3d\"\ntag \"SLIB\" \"2\"\n"
    "poly \"SHP3\" \"Default\" 0 4 4 5 6 7 3\ntag \"SDIR\" \"Fixture\"\ntag \"PART\" \"gone.s3d\"\ntag \"SLIB\" \"2\"\n"
    "vmaps 0\nend\n";

class InstanceScene : public HostEditFixture {
 protected:
  void SetUp() override {
    HostEditFixture::SetUp();
    token = Startup();
  }
  void TearDown() override {
    Shutdown(token);
    HostEditFixture::TearDown();
  }
  void* token = nullptr;
};

TEST_F(InstanceScene, TheSavedLibraryFolderShowsTheFixtureCube) {
  const char* folder = std::getenv("ZARVO_INSTANCE_LIBRARY");
  std::optional<TempHome> temp;
  std::string fixture;
  if (!folder) {
    temp.emplace("instance-scene");
    ASSERT_TRUE(temp->Ready());
    const char* src = std::getenv("ZARVO_SOURCE_DIR");
    ASSERT_NE(src, nullptr) << "set ZARVO_SOURCE_DIR to the checkout";
    fixture = std::string(src) + "/modeler/testscripts/library";
    folder = fixture.c_str();
  }
  g_opt->Global().SetUserPresetPathText(folder);
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  // A new start-up reads nothing until the first display loads the files.
  Shutdown(token);
  token = Startup();
  ASSERT_FALSE(g_opt->IsLoaded());

  Load(kScene);
  st_LWPolygonTypeAccess* access = modeler::PolygonTypes::Access();
  void* data = Instance_Alloc(access);
  modeler::Layer& layer = *host.scene.CurrentObject().FindLayer(1);
  st_GCorePolygon* cube = reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(layer.polygons[0].id));
  st_GCorePolygon* gone = reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(layer.polygons[1].id));
  st_LWGPolMeshInfo m{};
  Instance_GenMesh(data, cube, &m, access);
  EXPECT_TRUE(g_opt->IsLoaded());
  EXPECT_STREQ(g_opt->Global().PresetPathText(), folder);
  EXPECT_EQ(m.polyCount, 12);
  EXPECT_EQ(m.pointCount, 36);
  float hi[3] = {0, 0, 0};
  for (int i = 0; i < m.pointCount; ++i)
    for (int c = 0; c < 3; ++c) hi[c] = std::max(hi[c], m.points[3 * i + c]);
  EXPECT_EQ(hi[0], 2);
  EXPECT_EQ(hi[1], 3);
  EXPECT_EQ(hi[2], 4);
  Instance_GenMesh(data, gone, &m, access);
  EXPECT_EQ(m.polyCount, 0);
  Instance_Free(data);
}

}  // namespace
