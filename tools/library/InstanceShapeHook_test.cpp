// The shape behind an instance polygon: loaded from the library below the
// root and written fitted to the instance; and the fixture library the
// headless host's instance scripts read, which must be the writer's own.

#include "tools/library/InstanceShapeHook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/library/LibraryRoot_testutil.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild_testutil.h"

namespace {

using mesh_test::FakeElements;
using namespace shape_test;

// The checkout comes from CTest's environment.
std::string Fixture() {
  const char* src = std::getenv("ZARVO_SOURCE_DIR");
  return std::string(src ? src : "") + "/modeler/testscripts/library";
}

// The fixture's two shapes as the add-to-library tools would save them.
void SaveFixtureShapes(const std::string& folder) {
  FakeElements el;
  Shape3D quad(el, e_LibType(2)), cube(el, e_LibType(2));
  AddFace(quad.polys, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  quad.shapeType = 2;
  AddBox(cube.polys, V3(0, 0, 0), V3(1, 1, 1));
  Finish(quad);
  Finish(cube);
  ASSERT_TRUE(quad.SaveFile((folder + "/quad.s3d").c_str()));
  ASSERT_TRUE(cube.SaveFile((folder + "/cube.s3d").c_str()));
}

TEST(InstanceShapeHook, TheFixtureLibraryIsWhatTheWriterWrites) {
  LibraryRoot lib;
  const std::string folder = lib.Path(2, "");
  SaveFixtureShapes(folder);
  for (const char* name : {"quad.s3d", "cube.s3d"}) {
    SCOPED_TRACE(name);
    const std::string fixture = LibraryRoot::Read(Fixture() + "/ShapeLib3D/Fixture/" + name);
    EXPECT_FALSE(fixture.empty()) << "set ZARVO_SOURCE_DIR to the checkout";
    EXPECT_EQ(fixture, LibraryRoot::Read(folder + name));
  }
}

TEST(InstanceShapeHook, TheShapeIsFittedToTheInstance) {
  FakeElements el;
  const std::string root = Fixture();
  Polys out(el);
  CSys<double> cs;
  cs.origin = V3(1, 2, 3);
  const ShpInst inst(cs, V3(2, 3, 4), nullptr, nullptr, e_LibType(2), "Fixture", "cube.s3d");
  ASSERT_TRUE(LoadInstanceShape(root.c_str(), "Fixture", "cube.s3d", e_LibType(2), inst, out));
  ASSERT_EQ(out.pols.count, 6);
  ExpectBox(PolBox(out), V3(1, 2, 3), V3(3, 5, 7));
  EXPECT_EQ(out.insts.count, 0);
  // A file the library does not hold, or a name leaving the root, loads
  // nothing and writes nothing.
  for (const char* file : {"gone.s3d", "../Fixture/cube.s3d"}) {
    Polys none(el);
    EXPECT_FALSE(LoadInstanceShape(root.c_str(), "Fixture", file, e_LibType(2), inst, none));
    EXPECT_EQ(none.pols.count, 0);
  }
}

}  // namespace
