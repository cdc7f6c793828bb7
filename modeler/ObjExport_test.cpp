#include "modeler/ObjExport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/MeshEdit.h"

namespace modeler {
namespace {

TEST(ObjExport, FacesLinesAndPointsWithMaterials) {
  Scene s;
  s.CurrentObject().name = "My Object";
  s.SurfaceNamed(0, "Red Brick").color[0] = 0.5;
  s.SurfaceNamed(0, "Default");
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0}, d[3] = {0.5, 0.5, 2};
  const Id p0 = s.AddPoint(0, 1, a).id, p1 = s.AddPoint(0, 1, b).id, p2 = s.AddPoint(0, 1, c).id;
  auto add = [&](int layer, std::uint32_t type, const char* surface, std::vector<Id> pts) {
    Polygon p;
    p.type = type;
    p.surface = surface;
    p.points = std::move(pts);
    s.AddPolygon(0, layer, p);
  };
  add(1, POLY_FACE, "Red Brick", {p0, p1, p2});
  add(1, SDK_ID4('C', 'U', 'R', '2'), "Default", {p0, p1, p2});
  add(1, POLY_FACE, "Default", {p1, p2});
  add(1, POLY_FACE, "Default", {p2});
  add(1, POLY_FACE, "Default", {});
  const Id q = s.AddPoint(0, 2, d).id;
  add(2, POLY_FACE, "Default", {q});

  std::ostringstream obj, mtl;
  WriteObj(s, "out.mtl", obj);
  WriteMtl(s, mtl);
  EXPECT_EQ(obj.str(),
            "# zarvo-modeler scene\n"
            "mtllib out.mtl\n"
            "o My_Object_layer1\n"
            "v 0 0 0\n"
            "v 1 0 0\n"
            "v 0 1 0\n"
            "usemtl Red_Brick\n"
            "f 1 2 3\n"
            "usemtl Default\n"
            "l 1 2 3\n"
            "l 2 3\n"
            "p 3\n"
            "o My_Object_layer2\n"
            "v 0.5 0.5 2\n"
            "usemtl Default\n"
            "p 4\n");
  EXPECT_EQ(mtl.str(),
            "# zarvo-modeler surfaces\n"
            "newmtl Red_Brick\n"
            "Kd 0.5 0.78431372549019607 0.78431372549019607\n"
            "newmtl Default\n"
            "Kd 0.78431372549019607 0.78431372549019607 0.78431372549019607\n");
}

TEST(ObjExport, WritesTheMaterialFileBeside) {
  Scene s;
  const std::string dir = testing::TempDir();
  std::string error;
  ASSERT_TRUE(ExportObjFile(s, dir + "/export_test.obj", error)) << error;
  EXPECT_FALSE(ExportObjFile(s, dir + "/no such folder/x.obj", error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace modeler
