// The check the script tests run on a scene a tool saved: the file named by
// ZARVO_SAVED_SCENE holds, in its first layer, one closed solid (every edge
// run once each way) of the volume ZARVO_SAVED_VOLUME. Skipped when the
// script tests do not name a scene.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "modeler/SavedSolid_testutil.h"

namespace modeler {
namespace {

TEST(SavedSolid, IsOneClosedSolidOfTheNamedVolume) {
  const char* path = std::getenv("ZARVO_SAVED_SCENE");
  const char* volume = std::getenv("ZARVO_SAVED_VOLUME");
  if (!path || !volume) GTEST_SKIP() << "no saved scene named";
  Saved s;
  std::string error;
  ASSERT_TRUE(ReadSaved(path, s, error)) << error;
  EXPECT_TRUE(EdgesOnceEachWay(s));
  EXPECT_NEAR(Volume(s), std::strtod(volume, nullptr), 1e-9);
}

}  // namespace
}  // namespace modeler
