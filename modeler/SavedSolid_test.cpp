// The check the script tests run on a scene a tool saved: the file named by
// ZARVO_SAVED_SCENE holds, in its first layer, one closed solid (every edge
// run once each way) of the volume ZARVO_SAVED_VOLUME. Skipped when the
// script tests do not name a scene. With ZARVO_SAVED_SURFACE, the solid is
// the polygons on that surface, and ZARVO_SAVED_BOX ("X0 Y0 Z0 X1 Y1 Z1")
// holds every point of the others.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "modeler/SavedSolid_testutil.h"

namespace modeler {
namespace {

TEST(SavedSolid, IsOneClosedSolidOfTheNamedVolume) {
  const char* path = std::getenv("ZARVO_SAVED_SCENE");
  const char* volume = std::getenv("ZARVO_SAVED_VOLUME");
  if (!path || !volume) GTEST_SKIP() << "no saved scene named";
  const char* surface = std::getenv("ZARVO_SAVED_SURFACE");
  Saved s;
  std::string error;
  ASSERT_TRUE(ReadSaved(path, s, error, surface ? surface : "")) << error;
  EXPECT_TRUE(EdgesOnceEachWay(s));
  EXPECT_NEAR(Volume(s), std::strtod(volume, nullptr), 1e-9);
}

TEST(SavedSolid, TheOtherSurfacesLieInTheNamedBox) {
  const char* path = std::getenv("ZARVO_SAVED_SCENE");
  const char* surface = std::getenv("ZARVO_SAVED_SURFACE");
  const char* box = std::getenv("ZARVO_SAVED_BOX");
  if (!path || !surface || !box) GTEST_SKIP() << "no box named";
  std::istringstream in(box);
  P3 lo{}, hi{};
  ASSERT_TRUE(in >> lo[0] >> lo[1] >> lo[2] >> hi[0] >> hi[1] >> hi[2]) << box;
  Saved s;
  std::string error;
  ASSERT_TRUE(ReadSaved(path, s, error, surface, false)) << error;
  ASSERT_FALSE(s.faces.empty());
  for (const auto& f : s.faces)
    for (const P3& p : f)
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(p[k], lo[k] - 1e-9) << k;
        EXPECT_LE(p[k], hi[k] + 1e-9) << k;
      }
}

}  // namespace
}  // namespace modeler
