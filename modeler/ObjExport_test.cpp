#include "modeler/ObjExport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/platform/FileSave.h"
#include "foundation/platform/TempHome_testutil.h"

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
            "# z is negated and faces wind the other way: the host's axes are left-handed\n"
            "mtllib out.mtl\n"
            "# layer 1 \"\"\n"
            "o My_Object_layer1\n"
            "v 0 0 -0\n"
            "v 1 0 -0\n"
            "v 0 1 -0\n"
            "usemtl Red_Brick\n"
            "f 1 3 2\n"
            "usemtl Default\n"
            "l 1 2\n"
            "l 2 3\n"
            "l 2 3\n"
            "p 3\n"
            "# layer 2 \"\"\n"
            "o My_Object_layer2\n"
            "v 0.5 0.5 -2\n"
            "usemtl Default\n"
            "p 4\n");
  EXPECT_EQ(mtl.str(),
            "# zarvo-modeler surfaces\n"
            "# surface \"Red Brick\"\n"
            "newmtl Red_Brick\n"
            "Kd 0.5 0.78431372549019607 0.78431372549019607\n"
            "newmtl Default\n"
            "Kd 0.78431372549019607 0.78431372549019607 0.78431372549019607\n");
}

// Names that collide once made safe get numbered suffixes (a name safe as it
// is keeps it), and every surface keeps its own colour; the same surface in
// two objects with the same colour shares a material.
TEST(ObjExport, MaterialNamesAreSafeAndUnique) {
  Scene s;
  s.SurfaceNamed(0, "A B").color[0] = 0.1;
  s.SurfaceNamed(0, "A_B").color[0] = 0.2;
  s.SurfaceNamed(0, "A#B").color[0] = 0.3;
  s.SurfaceNamed(0, "");
  s.objects.emplace_back();
  s.SurfaceNamed(1, "A_B").color[0] = 0.2;  // same as object 0's
  s.SurfaceNamed(1, "Default").color[0] = 0.9;
  const ObjMaterials m(s);
  std::vector<std::string> names;
  for (const auto& e : m.list) names.push_back(e.name + "=" + std::to_string(e.color[0]).substr(0, 3));
  EXPECT_EQ(names, (std::vector<std::string>{"A_B_2=0.1", "A_B=0.2", "A_B_3=0.3", "_=0.7", "Default=0.9"}));
  EXPECT_EQ(m.Name(1, "A_B"), "A_B");
  EXPECT_EQ(m.Name(0, ""), "_");
  EXPECT_EQ(ObjSafeName("a\tb c\xC3\xA9#\\"), "a_b_c____");
}

// The UVs of the current texture map: a point's value on the polygon before
// its own; a face with a corner without any is written with plain vertices.
TEST(ObjExport, UVsOfTheCurrentTextureMap) {
  Scene s;
  s.currentTexture = "UV";
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {1, 1, 0}, d[3] = {0, 1, 0};
  const Id p0 = s.AddPoint(0, 1, a).id, p1 = s.AddPoint(0, 1, b).id, p2 = s.AddPoint(0, 1, c).id,
           p3 = s.AddPoint(0, 1, d).id;
  Polygon quad;
  quad.type = POLY_FACE;
  quad.surface = "Default";
  quad.points = {p0, p1, p2, p3};
  const Id q = s.AddPolygon(0, 1, quad).id;
  Polygon tri = quad;
  tri.points = {p0, p2, p3};
  s.AddPolygon(0, 1, tri);
  VMap uv;
  uv.type = VMAP_TXUV;
  uv.name = "UV";
  uv.dim = 2;
  uv.values[p0] = {0, 0};
  uv.values[p1] = {1, 0};
  uv.values[p2] = {1, 1};
  uv.polyValues[{p3, q}] = {0, 0.5f};  // p3 has a value on the quad only
  VMap other = uv;
  other.name = "Other";
  s.CurrentObject().LayerNumber(1).vmaps = {uv, other};
  std::ostringstream obj;
  WriteObj(s, "", obj);
  const std::string text = obj.str();
  EXPECT_NE(text.find("vt 0 0\nvt 1 0\nvt 1 1\nvt 0 0.5\nusemtl Default\nf 1/1 4/4 3/3 2/2\nf 1 4 3\n"),
            std::string::npos)
      << text;
  s.currentTexture = "";
  std::ostringstream none;
  WriteObj(s, "", none);
  EXPECT_EQ(none.str().find("vt"), std::string::npos);
}

TEST(ObjExport, WritesTheMaterialFileBeside) {
  Scene s;
  const std::string dir = testing::TempDir();
  std::string error;
  ASSERT_TRUE(ExportObjFile(s, dir + "/export_test.obj", error)) << error;
  EXPECT_FALSE(ExportObjFile(s, dir + "/no such folder/x.obj", error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

// A failed export leaves neither file: nothing is written for a scene OBJ
// cannot hold, and a material file that cannot be written keeps the OBJ
// file from being written too (an old pair stays as it was).
TEST(ObjExport, AFailedExportLeavesNeitherFile) {
  TempHome temp("objexport");
  ASSERT_TRUE(temp.Ready());
  const std::string dir = temp.Root();
  auto exists = [](const std::string& p) { return std::filesystem::exists(p); };
  auto read = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };

  Scene bad;
  const double a[3] = {0, 0, 0}, b[3] = {1, std::nan(""), 0};
  bad.AddPoint(0, 3, a);
  bad.AddPoint(0, 3, b);
  std::string error;
  EXPECT_FALSE(ExportObjFile(bad, dir + "/bad.obj", error));
  EXPECT_NE(error.find("point 1 of layer 3 of object \"Unnamed\" has a coordinate that is not finite"),
            std::string::npos) << error;
  EXPECT_FALSE(exists(dir + "/bad.obj"));
  EXPECT_FALSE(exists(dir + "/bad.mtl"));

  Scene good;
  good.AddPoint(0, 1, a);
  std::filesystem::create_directories(dir + "/folder.mtl/inside");
  EXPECT_FALSE(ExportObjFile(good, dir + "/folder.obj", error));
  EXPECT_NE(error.find("folder.mtl\": it is a folder"), std::string::npos) << error;
  EXPECT_FALSE(exists(dir + "/folder.obj"));

  std::ofstream(dir + "/old.obj") << "old obj";
  std::ofstream(dir + "/old.mtl") << "old mtl";
  FileSave::InjectWriteFailure(8);  // the disk fills after 8 bytes
  EXPECT_FALSE(ExportObjFile(good, dir + "/old.obj", error));
  FileSave::InjectWriteFailure(-1);
  EXPECT_NE(error.find("No space left"), std::string::npos) << error;
  EXPECT_EQ(read(dir + "/old.obj"), "old obj");
  EXPECT_EQ(read(dir + "/old.mtl"), "old mtl");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 3);

  // An OBJ name that leads to its own material file (or the reverse, or
  // both to a third file) would lose one of the two: refused before
  // anything is written.
  struct Link {
    const char* name;
    const char* target;
  } links[] = {{"q.obj", "q.mtl"}, {"r.mtl", "r.obj"}, {"s.obj", "t"}, {"s.mtl", "t"}};
  for (const Link& l : links) {
    std::ofstream(dir + "/" + l.target) << "old " << l.target;
    std::filesystem::create_symlink(l.target, dir + "/" + l.name);
  }
  for (const char* obj : {"q.obj", "r.obj", "s.obj"}) {
    SCOPED_TRACE(obj);
    EXPECT_FALSE(ExportObjFile(good, dir + "/" + obj, error));
    EXPECT_NE(error.find("lead to the same file"), std::string::npos) << error;
  }
  EXPECT_EQ(read(dir + "/q.mtl"), "old q.mtl");
  EXPECT_EQ(read(dir + "/r.obj"), "old r.obj");
  EXPECT_EQ(read(dir + "/t"), "old t");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 10);
}

// Points no polygon uses are written as `p` records after a comment the
// host's reader knows, so that other readers keep them and the host reads
// them back as points without a polygon; longer polylines go as one
// two-point `l` record per segment.
TEST(ObjExport, LonePointsAndOneSegmentPerLineRecord) {
  Scene s;
  const double pts[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {7, 7, 7}, {8, 8, 8}};
  std::vector<Id> id;
  for (const auto& p : pts) id.push_back(s.AddPoint(0, 1, p).id);
  Polygon line;
  line.type = SDK_ID4('L', 'I', 'N', 'E');
  line.surface = "Default";
  line.points = {id[0], id[1], id[2], id[0]};
  s.AddPolygon(0, 1, line);
  std::ostringstream obj;
  WriteObj(s, "", obj);
  const std::string text = obj.str();
  EXPECT_NE(text.find("usemtl Default\nl 1 2\nl 2 3\nl 3 1\n# points no polygon uses\np 4\np 5\n"),
            std::string::npos)
      << text;
}

// A polygon the shape function draws is written as its shape, with points
// of its own: a polyline closed on its first point, faces wound back with
// their UVs. The points only it uses are left out.
TEST(ObjExport, DrawnShapesTakeThePlaceOfVertexLists) {
  Scene s;
  const double pts[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::vector<Id> id;
  for (const auto& p : pts) id.push_back(s.AddPoint(0, 1, p).id);
  Polygon curve, surface, face;
  curve.type = SDK_ID4('C', 'U', 'R', '2');
  surface.type = SDK_ID4('Q', 'S', 'U', 'R');
  face.type = POLY_FACE;
  for (Polygon* p : {&curve, &surface, &face}) p->surface = "Default";
  curve.points = {id[0], id[1]};
  surface.points = {id[1], id[2], id[3]};
  face.points = {id[0], id[2], id[3]};
  const Id curveId = s.AddPolygon(0, 1, curve).id;
  s.AddPolygon(0, 1, surface);
  s.AddPolygon(0, 1, face);
  const ObjShapeFunc shapes = [&](const Polygon& p, PolygonShape& out) {
    out.Clear();
    if (p.type == POLY_FACE) return false;
    if (p.id == curveId) {
      for (const double* q : {pts[0], pts[1], pts[2], pts[0]}) out.LineTo(q);
    } else {
      out.points = {{0, 0, 5}, {2, 0, 5}, {2, 2, 5}};
      out.vertsPerFace = 3;
      out.faces = {0, 1, 2};
      out.uvs = {{0, 0}, {1, 0}, {1, 1}};
    }
    return true;
  };
  std::ostringstream obj;
  WriteObj(s, "", obj, shapes);
  EXPECT_EQ(obj.str().substr(obj.str().find("o Unnamed_layer1\n")),
            "o Unnamed_layer1\n"
            "v 0 0 -0\n"
            "v 1 1 -0\n"
            "v 0 1 -0\n"
            "usemtl Default\n"
            "v 0 0 -0\n"
            "v 1 0 -0\n"
            "v 1 1 -0\n"
            "l 4 5\n"
            "l 5 6\n"
            "l 6 4\n"
            "v 0 0 -5\n"
            "v 2 0 -5\n"
            "v 2 2 -5\n"
            "vt 0 0\n"
            "vt 1 0\n"
            "vt 1 1\n"
            "f 7/1 9/3 8/2\n"
            "f 1 3 2\n");
}

}  // namespace
}  // namespace modeler
