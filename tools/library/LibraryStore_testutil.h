#pragma once
// Test support for the library store and its grid: a library root in a
// fresh temporary home (LibraryRoot) with the platform services of the
// options tests (dialog answers and recorded messages), the shape files the
// store lists written by the shapes' own writers, and the file maker
// start-up installs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/math/VectorArray.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "options/OptLeg.h"
#include "options/TestSys_testutil.h"
#include "options/sets/library/OldLibFile.h"
#include "tools/library/LibFileFactory.h"
#include "tools/library/LibraryRoot_testutil.h"
#include "tools/library/Shape1D.h"
#include "tools/library/Shape2D.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild_testutil.h"

namespace store_test {

using V3 = Vec3<double>;

// A closed polyline through the points, in shape space.
inline void AddLoop(Curs& c, std::initializer_list<V3> pts, bool closed = true) {
  VectorArray<V3, double> v;
  for (const V3& p : pts) v.Add(p, 8);
  c.AddPolyLine(v, closed, 0, 4);
}

// Library files as their writers save them, in folder F of a type.
inline std::string PutSquare2D(const LibraryRoot& lib, const std::string& name, int type = 1,
                               const V3& size = V3(1, 1, 0)) {
  mesh_test::FakeElements el;
  Shape2D s(el);
  s.size = size;
  AddLoop(s.curs, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  const std::string path = lib.Path(type, name);
  EXPECT_TRUE(s.SaveFile(path.c_str()));
  return path;
}
inline std::string PutProfile1D(const LibraryRoot& lib, const std::string& name, int type = 0) {
  mesh_test::FakeElements el;
  Shape1D s(el);
  AddLoop(s.curs, {V3(0, 0, 0), V3(0.5, 1, 0), V3(1, 0, 0)}, false);
  const std::string path = lib.Path(type, name);
  EXPECT_TRUE(s.SaveFile(path.c_str()));
  return path;
}
inline std::string PutBox3D(const LibraryRoot& lib, const std::string& name, int type = 2, int subType = -1) {
  mesh_test::FakeElements el;
  Shape3D s(el, e_LibType(type));
  s.subType = subType;
  shape_test::AddBox(s.polys, V3(0, 0, 0), V3(1, 1, 1));
  shape_test::Finish(s);
  const std::string path = lib.Path(type, name);
  EXPECT_TRUE(s.SaveFile(path.c_str()));
  return path;
}

// The home, the services, the element model and the file maker of one
// test; records of every library type and primitive kind to hand a store.
class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    before = OldLibFile::InstalledMaker();
    OldLibFile::InstallMaker(&MakeLibFile);
    ASSERT_FALSE(lib.Root().empty());
  }
  void TearDown() override { OldLibFile::InstallMaker(before); }

  // A record of a library type (or -1 with a primitive kind).
  static st_LIB_OPTIONS Record(int type, int primitive = -1, int rows = 2) {
    st_LIB_OPTIONS r;
    r.LibType = type;
    r.Primitive = primitive;
    r.Rows = rows;
    return r;
  }

  LibraryRoot lib;
  SysScope sysScope;
  mesh_test::FakeElements elements;
  OldLibFile::Maker before = nullptr;
};

}  // namespace store_test
