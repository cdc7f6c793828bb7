/*
 * Checks the surface, UV map, layer and sketch-colour queries against an in-memory host scene,
 * then the answers they give with no host. A fixture test fills host.scene, calls the free
 * functions, which reach the host through globalm, and compares the results. The last test stands
 * outside the fixture and clears globalm itself.
 */
#include "host/SurfaceQueries.h"

#include <gtest/gtest.h>

#include "host/ModuleGlobals.h"
#include "host/SketchColors.h"
#include "modeler/Host.h"

namespace {

// The headless host answers the queries; globalm points at it as an
// activation would leave it.
class SurfaceQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override { globalm = &modeler::Host::Global; }
  void TearDown() override { globalm = nullptr; }
  modeler::Object& Object() { return host.scene.CurrentObject(); }

  modeler::Host host;
};

TEST_F(SurfaceQueriesTest, AnObjectWithoutSurfacesListsDefault) {
  // An object with no surfaces still counts as one, so a loop from 0 to the count meets the name
  // Default.
  EXPECT_EQ(get_surfcount(nullptr), 1);
  EXPECT_STREQ(get_surfname(nullptr, 0), "Default");
  EXPECT_STREQ(get_surfname(nullptr, -1), "Default");
  EXPECT_EQ(*get_surfindex("Default"), 0);
}

TEST_F(SurfaceQueriesTest, SurfacesByPositionAndName) {
  for (const char* name : {"Wood", "Glass", "Stone"}) host.scene.SurfaceNamed(0, name);
  EXPECT_EQ(get_surfcount(nullptr), 3);
  EXPECT_STREQ(get_surfname(nullptr, 1), "Glass");
  // Three surfaces fill positions 0 to 2, so 3 is the first past the end.
  EXPECT_STREQ(get_surfname(nullptr, 3), "Default");
  int* index = get_surfindex("Stone");
  EXPECT_EQ(*index, 2);
  EXPECT_EQ(get_surfindex("Marble"), index);  // the same static int
  // The Marble lookup overwrote the 2 with 0, so a caller must copy the value before asking again.
  EXPECT_EQ(*index, 0);
  EXPECT_EQ(*get_surfindex(nullptr), 0);
}

TEST_F(SurfaceQueriesTest, CurrentSurfaceAndUVMap) {
  host.SetCurrentSurface("Brick");
  EXPECT_STREQ(get_active_surface_name(), "Brick");
  EXPECT_EQ(get_active_UVmap_name(), nullptr);
  host.scene.currentTexture = "Texture";
  EXPECT_STREQ(get_active_UVmap_name(), "Texture");
}

TEST_F(SurfaceQueriesTest, OneForegroundLayer) {
  EXPECT_TRUE(isPrimaryLyrOnlySelcted());
  Object().foreground = {1, 2};
  EXPECT_FALSE(isPrimaryLyrOnlySelcted());
  EXPECT_FALSE(isPrimaryLyrOnlySelcted_LEGACY());
  // One foreground layer is enough, even when it is not layer 1, and background layers do not
  // count.
  Object().foreground = {2};
  Object().background = {1, 3};
  EXPECT_TRUE(isPrimaryLyrOnlySelcted());
}

TEST_F(SurfaceQueriesTest, SketchSurfacesGetTheirColours) {
  modeler::Surface& red = host.scene.SurfaceNamed(0, "Red");
  modeler::Surface& blue = host.scene.SurfaceNamed(0, "Dark Blue");
  modeler::Surface& other = host.scene.SurfaceNamed(0, "Wood");
  red.color[0] = blue.color[0] = other.color[0] = 0.5;
  setSketchSurfacesColor();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(red.color[k], sketchCOLORrgb[9][k]);
    EXPECT_EQ(blue.color[k], sketchCOLORrgb[1][k]);
  }
  // Wood is no sketch colour name, so it keeps the 0.5 set above.
  EXPECT_EQ(other.color[0], 0.5);
  EXPECT_EQ(Object().surfaces.size(), 3u);  // no surface was made
}

TEST(SurfaceQueriesWithoutHost, FallBackWhenServicesAreMissing) {
  globalm = nullptr;
  EXPECT_EQ(get_active_surface_name(), nullptr);
  EXPECT_EQ(get_active_UVmap_name(), nullptr);
  EXPECT_EQ(get_surfcount(nullptr), 1);
  EXPECT_STREQ(get_surfname(nullptr, 0), "Default");
  EXPECT_EQ(*get_surfindex("x"), 0);
  EXPECT_TRUE(isPrimaryLyrOnlySelcted());
  // Nothing to compare: the call only has to return.
  setSketchSurfacesColor();
}

}  // namespace
