#include "modeler/ObjImport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/platform/TempHome_testutil.h"
#include "modeler/ObjExport.h"
#include "modeler/SceneFile.h"
#include "sdk/MeshEdit.h"

namespace modeler {
namespace {

Polygon Face(std::vector<Id> points, const char* surface) {
  Polygon p;
  p.type = POLY_FACE;
  p.surface = surface;
  p.points = std::move(points);
  return p;
}

// Export to text, then read the text back (the material file through the
// reader's callback).
bool RoundTrip(const Scene& in, Scene& out, std::vector<std::string>& warnings, std::string& error) {
  std::ostringstream obj, mtl;
  WriteObj(in, "x.mtl", obj);
  WriteMtl(in, mtl);
  const std::string mtlText = mtl.str();
  std::istringstream text(obj.str());
  out.currentTexture = in.currentTexture;
  return ReadObj(
      text, [&](const std::string& name, std::string& t) { return name == "x.mtl" && (t = mtlText, true); },
      in.CurrentObject().name, out, warnings, error);
}

// A scene in the form the reader gives back: every point's own UV is the one
// of its first face, values on polygons only where they differ.
Scene Sample() {
  Scene s;
  s.currentTexture = "UV";
  Object& o = s.CurrentObject();
  o.name = "Sample";
  s.SurfaceNamed(0, "A B").color[0] = 0.1;
  s.SurfaceNamed(0, "A_B").color[1] = 0.2;
  s.SurfaceNamed(0, "Default");
  const double pts[6][3] = {{0, 0, 0}, {1, -0.0, 0.1}, {1, 1, 1e-300}, {0, 1, 12345.678901234567},
                            {0.5, 0.5, -2}, {3, 3, 3}};
  std::vector<Id> id;
  for (const auto& p : pts) id.push_back(s.AddPoint(0, 1, p).id);
  const Id quad = s.AddPolygon(0, 1, Face({id[0], id[1], id[2], id[3]}, "A B")).id;
  const Id tri = s.AddPolygon(0, 1, Face({id[0], id[2], id[4]}, "A_B")).id;
  s.AddPolygon(0, 1, Face({id[3], id[4]}, "Default"));  // a line
  s.AddPolygon(0, 1, Face({id[4]}, "Default"));          // a point
  (void)quad;
  VMap uv;
  uv.type = VMAP_TXUV;
  uv.name = "UV";
  uv.dim = 2;
  uv.values[id[0]] = {0, 0};
  uv.values[id[1]] = {1, 0};
  uv.values[id[2]] = {1, 1};
  uv.values[id[3]] = {0, 1};
  uv.values[id[4]] = {0.5f, 0.25f};
  uv.polyValues[{id[0], tri}] = {0.125f, 0.75f};  // a seam: point 0 differs on the triangle
  o.LayerNumber(1).vmaps.push_back(uv);
  const double q[3] = {7, 8, 9};
  s.AddPoint(0, 3, q);  // an unused point in another layer
  o.LayerNumber(3).name = "roof";
  o.foreground = {1};
  s.Reindex();
  return s;
}

TEST(ObjImport, ExportThenImportGivesTheSameScene) {
  const Scene s = Sample();
  Scene back;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(RoundTrip(s, back, warnings, error)) << error;
  EXPECT_TRUE(warnings.empty()) << warnings[0];
  std::string why;
  EXPECT_TRUE(SameScene(s, back, &why)) << why;
  // Bitwise, -0.0 included.
  const Layer& a = *s.CurrentObject().FindLayer(1);
  const Layer& b = *back.CurrentObject().FindLayer(1);
  ASSERT_EQ(a.points.size(), b.points.size());
  for (std::size_t i = 0; i < a.points.size(); ++i)
    EXPECT_EQ(std::memcmp(a.points[i].pos, b.points[i].pos, sizeof a.points[i].pos), 0) << i;
  EXPECT_EQ(back.CurrentObject().surfaces[0].name, "A B");
}

// The cube as an independent reader sees it: a few lines of parsing here, no
// code of the host's. Every face's normal by the right-hand rule points out
// of the cube, and z is mirrored.
TEST(ObjImport, ACubeExportedHasOutwardNormalsForOtherReaders) {
  Scene s;
  std::map<std::array<int, 3>, Id> corner;
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y)
      for (int z = 0; z < 2; ++z) {
        const double p[3] = {double(x), double(y), double(z)};
        corner[{x, y, z}] = s.AddPoint(0, 1, p).id;
      }
  // Faces wound as the host shows them: the cross product of the first two
  // edges points out of the cube in the host's own coordinates.
  const int faces[6][4][3] = {
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
  for (const auto& f : faces) {
    std::vector<Id> ids;
    for (const auto& c : f) ids.push_back(corner[{c[0], c[1], c[2]}]);
    s.AddPolygon(0, 1, Face(ids, "Default"));
  }
  std::ostringstream out;
  WriteObj(s, "", out);

  std::vector<std::array<double, 3>> v;
  std::vector<std::vector<int>> f;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string k;
    words >> k;
    if (k == "v") {
      std::array<double, 3> p;
      words >> p[0] >> p[1] >> p[2];
      v.push_back(p);
    } else if (k == "f") {
      f.emplace_back();
      for (std::string c; words >> c;) f.back().push_back(std::stoi(c.substr(0, c.find('/'))) - 1);
    }
  }
  ASSERT_EQ(v.size(), 8u);
  ASSERT_EQ(f.size(), 6u);
  for (const auto& p : v) EXPECT_TRUE(p[2] == 0 || p[2] == -1);
  const double center[3] = {0.5, 0.5, -0.5};
  for (const auto& face : f) {
    const auto& a = v[face[0]];
    const auto& b = v[face[1]];
    const auto& c = v[face[2]];
    const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    double mid[3] = {0, 0, 0};
    for (int i : face)
      for (int k = 0; k < 3; ++k) mid[k] += v[i][k] / face.size();
    EXPECT_GT(n[0] * (mid[0] - center[0]) + n[1] * (mid[1] - center[1]) + n[2] * (mid[2] - center[2]), 0);
  }
}

// A file as other programs write it: negative indices, v/vt/vn corners,
// groups, a missing material file, a continued line, colours after x y z,
// free-form statements.
TEST(ObjImport, FilesOfOtherProgramsImport) {
  const std::string text =
      "# written elsewhere\n"
      "mtllib missing.mtl\n"
      "v 0 0 0 1\n"
      "v 1 0 0 0.5 0.5 0.5\n"
      "v 1 1 0\n"
      "v 0 1 0\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "vn 0 0 1\nvn 0 0 1\n"
      "s 1\n"
      "g front\n"
      "f -4/-4/-1 -3/-3/-1 -2/-2/-1 -1/-1/-1\n"
      "g back\n"
      "usemtl Brick\n"
      "f 1//1 4//1 3//1 \\\n"
      "  2//1\n"
      "l 1 2 3\n"
      "p 4\n"
      "s off\n"
      "o extra\n"
      "curv 0 1 1 2\n"
      "parm u 0 1\n"
      "end\n";
  Scene s;
  std::istringstream in(text);
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(ReadObj(in, nullptr, "elsewhere", s, warnings, error)) << error;
  const Object& o = s.CurrentObject();
  EXPECT_EQ(o.name, "elsewhere");
  ASSERT_EQ(o.layers.size(), 3u);
  EXPECT_EQ(o.layers[0].name, "front");
  EXPECT_EQ(o.layers[0].points.size(), 4u);
  ASSERT_EQ(o.layers[0].polygons.size(), 1u);
  ASSERT_EQ(o.layers[0].vmaps.size(), 1u);
  EXPECT_EQ(o.layers[0].vmaps[0].values.size(), 4u);
  EXPECT_EQ(o.layers[1].name, "back");
  EXPECT_EQ(o.layers[1].points.size(), 4u);  // copies of what "front" holds
  EXPECT_EQ(o.layers[1].polygons.size(), 4u);  // a face, two line segments, a point
  EXPECT_EQ(o.layers[1].polygons[0].points.size(), 4u);
  EXPECT_EQ(o.layers[1].polygons[1].points.size(), 2u);
  EXPECT_EQ(o.layers[1].polygons[3].points.size(), 1u);
  EXPECT_EQ(o.layers[1].polygons[0].surface, "Brick");
  EXPECT_EQ(o.layers[2].name, "extra");
  ASSERT_EQ(o.surfaces.size(), 2u);
  EXPECT_EQ(o.surfaces[0].name, "Default");
  EXPECT_EQ(o.surfaces[1].name, "Brick");
  // One warning per file that cannot be read and per skipped keyword.
  ASSERT_EQ(warnings.size(), 6u) << warnings[0];
  EXPECT_NE(warnings[0].find("line 2: material file \"missing.mtl\" cannot be read"), std::string::npos);
  EXPECT_NE(warnings[1].find("line 11: \"vn\""), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("line 13: \"s\""), std::string::npos) << warnings[2];
  EXPECT_NE(warnings[3].find("\"curv\""), std::string::npos);
  // The face's corners come back in the host's winding: mirrored z and the
  // order reversed cancel out for a face read from elsewhere as well.
  const Layer& front = o.layers[0];
  EXPECT_EQ(front.polygons[0].points[0], front.points[0].id);
  EXPECT_EQ(front.polygons[0].points[1], front.points[3].id);
}

// Found by the OBJ fuzz target: import, export and import again gave
// another scene. A layer name ending in a backslash made the exported `o`
// line continue into the next layer's comment; a face using a point twice
// with two UVs gave the point a value on the polygon that the export could
// not tell apart from its own.
TEST(ObjImport, RegressionRoundTripsOfOddNamesAndRepeatedCorners) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"backslash", "g a\\ \nv 0 0 0\np 1\ng b\nv 1 1 1\np 2\n"},
      {"repeated corner", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nf 1/1 2/2 2/3 3/3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene first;
    std::vector<std::string> warnings;
    std::string error;
    std::istringstream in(c.text);
    ASSERT_TRUE(ReadObj(in, nullptr, "x", first, warnings, error)) << error;
    first.CurrentObject().name = "x";
    Scene second;
    ASSERT_TRUE(RoundTrip(first, second, warnings, error)) << error;
    std::string why;
    EXPECT_TRUE(SameScene(first, second, &why)) << why;
  }
}

TEST(ObjImport, BadLinesFailWithTheirNumberAndKeepTheScene) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"f 1 2 5", "line 5: vertex index 5 names none of the 4 read so far"},
      {"f 0 1 2", "vertex index 0"},
      {"f -5 1 2", "vertex index -5"},
      {"f 9474226714783631139 1 2", "vertex index 9474226714783631139 names none"},
      {"f -99999999999999999999999 1 2", "vertex index -99999999999999999999999 names none"},
      {"f 1 2", "\"f\" needs at least 3 vertices"},
      {"l 1", "\"l\" needs at least 2"},
      {"f 1/5 2/1 3/1", "texture vertex index 5 names none of the 1"},
      {"f 1//1 2//1 3//1", "normal index 1 names none of the 0"},
      {"f 1/ 2 3", "bad corner"},
      {"f 1/1/1/1 2 3", "bad corner"},
      {"f x 2 3", "bad vertex index \"x\""},
      {"v 1 2", "\"v\" takes x y z"},
      {"v 1 2 0x3", "not a finite decimal number"},
      {"v 1 2 nan", "not a finite decimal number"},
      {"vt", "\"vt\" takes u"},
      {"usemtl", "\"usemtl\" needs a name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n" + std::string(c.line) + "\nv 1 1 1\nvt 0 0\n";
    // One texture vertex and no normals are read before line 4 only when
    // the case says so; the lines before give three vertices, then a fourth.
    std::string full = text;
    if (std::string(c.line).find("/") != std::string::npos) full = "vt 0 0\n" + text;
    if (std::string(c.line).rfind("f 1 2 5", 0) == 0) full = "v 5 5 5\n" + text;
    Scene s;
    const std::string before = [&] {
      std::ostringstream o;
      SaveScene(s, o);
      return o.str();
    }();
    std::istringstream in(full);
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_FALSE(ReadObj(in, nullptr, "x", s, warnings, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    std::ostringstream after;
    SaveScene(s, after);
    EXPECT_EQ(after.str(), before);
  }
}

// A file of more groups than a scene has layers: the groups past the last
// layer go into it, said once, and the scene saves as a file that loads.
TEST(ObjImport, GroupsPastTheLastLayerGoIntoItAndTheSceneSaves) {
  const int groups = kMaxLayerNumber + 3;
  std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  for (int g = 1; g <= groups; ++g) text += "g group" + std::to_string(g) + "\nf 1 2 3\n";
  text += "g group2\np 1\n";  // a group seen before goes back to its layer
  Scene s;
  std::vector<std::string> warnings;
  std::string error;
  std::istringstream in(text);
  ASSERT_TRUE(ReadObj(in, nullptr, "many", s, warnings, error)) << error;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("group \"group10000\" and the 2 groups after it go into layer 9999"),
            std::string::npos) << warnings[0];
  const Object& o = s.CurrentObject();
  ASSERT_EQ(o.layers.size(), static_cast<std::size_t>(kMaxLayerNumber));
  const Layer& last = o.layers.back();
  EXPECT_EQ(last.number, kMaxLayerNumber);
  EXPECT_EQ(last.name, "group9999");
  EXPECT_EQ(last.polygons.size(), 4u);
  EXPECT_EQ(last.points.size(), 3u);  // the groups merged share their points
  EXPECT_EQ(o.FindLayer(2)->polygons.size(), 2u);
  // The reader counts the points' uses as it makes the polygons: as a full
  // reindex does.
  Scene counted = s;
  counted.Reindex();
  for (std::size_t li = 0; li < o.layers.size(); ++li)
    for (std::size_t i = 0; i < o.layers[li].points.size(); ++i)
      ASSERT_EQ(o.layers[li].points[i].uses, counted.CurrentObject().layers[li].points[i].uses) << li << " " << i;
  EXPECT_EQ(last.points[0].uses, 4);
  ASSERT_NE(s.FindPolygon(last.polygons[3].id), nullptr);

  std::string why;
  ASSERT_TRUE(SceneWritable(s, -1, why)) << why;
  std::stringstream file;
  SaveScene(s, file);
  Scene back;
  ASSERT_TRUE(LoadScene(file, back, error)) << error;
  EXPECT_TRUE(SameScene(s, back, &why)) << why;
}

// "#" starts a comment only where a word starts: material names with one
// (as common modellers write them) stay apart through import, save, load
// and export.
TEST(ObjImport, AHashInsideANameIsKept) {
  const std::string mtlText =
      "newmtl Mat#1 # red\nKd 1 0 0\n#newmtl Mat\nnewmtl Mat#2\nKd 0 0 1 #blue\n";
  const std::string text =
      "mtllib m.mtl\nv 0 0 0 # origin\nv 1 0 0\nv 0 1 0\ng Wall#3\nusemtl Mat#1\nf 1 2 3\n"
      "usemtl Mat#2 #second\nf 1 3 2\nusemtl Bare#\nf 1 2 3\n";
  const MtlReader mtl = [&](const std::string& name, std::string& t) { return name == "m.mtl" && (t = mtlText, true); };
  Scene s;
  std::vector<std::string> warnings;
  std::string error;
  std::istringstream in(text);
  ASSERT_TRUE(ReadObj(in, mtl, "hash", s, warnings, error)) << error;
  EXPECT_TRUE(warnings.empty()) << warnings[0];
  auto check = [](const Scene& scene, const char* stage) {
    SCOPED_TRACE(stage);
    const Object& o = scene.CurrentObject();
    ASSERT_EQ(o.surfaces.size(), 3u);
    EXPECT_EQ(o.surfaces[0].name, "Mat#1");
    EXPECT_EQ(o.surfaces[0].color[0], 1.0);
    EXPECT_EQ(o.surfaces[1].name, "Mat#2");
    EXPECT_EQ(o.surfaces[1].color[2], 1.0);
    EXPECT_EQ(o.surfaces[2].name, "Bare#");
    ASSERT_EQ(o.layers.size(), 1u);
    EXPECT_EQ(o.layers[0].name, "Wall#3");
    ASSERT_EQ(o.layers[0].polygons.size(), 3u);
    EXPECT_EQ(o.layers[0].polygons[0].surface, "Mat#1");
    EXPECT_EQ(o.layers[0].polygons[1].surface, "Mat#2");
    EXPECT_EQ(o.layers[0].polygons[2].surface, "Bare#");
  };
  check(s, "imported");
  std::stringstream file;
  SaveScene(s, file);
  Scene loaded;
  ASSERT_TRUE(LoadScene(file, loaded, error)) << error;
  check(loaded, "saved and loaded");
  Scene again;
  ASSERT_TRUE(RoundTrip(loaded, again, warnings, error)) << error;
  check(again, "exported and imported");
  // Other readers see two materials too.
  std::ostringstream mtlOut;
  WriteMtl(loaded, mtlOut);
  EXPECT_NE(mtlOut.str().find("newmtl Mat_1\n"), std::string::npos) << mtlOut.str();
  EXPECT_NE(mtlOut.str().find("newmtl Mat_2\n"), std::string::npos) << mtlOut.str();
}

// Files from other programs in UTF-16 would read as a scene of nothing but
// skipped keywords: they are refused, naming the encoding, from a text and
// from a file alike; a UTF-16 material file only warns.
TEST(ObjImport, Utf16IsRefusedNamingTheEncoding) {
  auto utf16 = [](const std::string& ascii, bool little, bool mark) {
    std::string out;
    if (mark) out += little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  const std::string obj = "v 0 0 0\nv 1 0 0\nl 1 2\n";
  struct Case {
    bool little, mark;
    const char* encoding;
  } cases[] = {{true, true, "UTF-16 (little-endian, with a byte order mark)"},
               {false, true, "UTF-16 (big-endian, with a byte order mark)"},
               {true, false, "UTF-16 (little-endian)"},
               {false, false, "UTF-16 (big-endian)"}};
  TempHome temp("objutf16");
  ASSERT_TRUE(temp.Ready());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    Scene s;
    const Id before = s.NextId();
    std::istringstream in(utf16(obj, c.little, c.mark));
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_FALSE(ReadObj(in, nullptr, "x", s, warnings, error));
    EXPECT_EQ(error, std::string("the file is ") + c.encoding + " text, which is not read: save it as ASCII or UTF-8");
    EXPECT_EQ(s.NextId(), before);
    const std::string path = temp.Root() + "/wide.obj";
    std::ofstream(path, std::ios::binary) << utf16(obj, c.little, c.mark);
    EXPECT_FALSE(ImportObjFile(path, s, warnings, error));
    EXPECT_EQ(error, path + ": the file is " + c.encoding + " text, which is not read: save it as ASCII or UTF-8");
  }
  Scene s;
  std::istringstream in("mtllib wide.mtl\nusemtl Brick\nv 0 0 0\np 1\n");
  std::vector<std::string> warnings;
  std::string error;
  const std::string mtl = utf16("newmtl Brick\nKd 1 0 0\n", true, true);
  ASSERT_TRUE(ReadObj(
      in, [&](const std::string&, std::string& text) { return text = mtl, true; }, "x", s, warnings, error))
      << error;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "line 1: material file \"wide.mtl\": the file is UTF-16 (little-endian, with a byte order mark) text, "
            "which is not read: save it as ASCII or UTF-8; its materials get the default colour");
  EXPECT_EQ(s.CurrentObject().surfaces[0].color[0], Surface().color[0]);
}

// A material without a name is kept under a default one, with a warning;
// the materials around it read as they are.
TEST(ObjImport, ANamelessMaterialGetsADefaultName) {
  const std::string mtl = "newmtl Red\nKd 1 0 0\nnewmtl\nKd 0 1 0\nnewmtl Blue\nKd 0 0 1\n";
  std::istringstream in("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Blue\nf 1 2 3\n");
  Scene s;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(ReadObj(
      in, [&](const std::string&, std::string& text) { return text = mtl, true; }, "x", s, warnings, error))
      << error;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "m.mtl: line 3: \"newmtl\" without a name: it is named \"unnamed\"");
  const Object& o = s.CurrentObject();
  ASSERT_EQ(o.surfaces.size(), 3u);
  EXPECT_EQ(o.surfaces[1].name, "unnamed");
  EXPECT_EQ(o.surfaces[1].color[1], 1.0);
  EXPECT_EQ(o.surfaces[2].name, "Blue");
  EXPECT_EQ(o.layers[0].polygons[0].surface, "Blue");
}

// The file forms: the material file is read beside the OBJ file; a scene
// load of an .obj path imports it.
TEST(ObjImport, FilesAndTheirMaterialsBeside) {
  TempHome temp("objimport");
  ASSERT_TRUE(temp.Ready());
  const std::string path = temp.Root() + "/Sample.OBJ";
  const Scene s = Sample();
  std::string error;
  ASSERT_TRUE(ExportObjFile(s, path, error)) << error;
  EXPECT_TRUE(IsObjPath(path));
  EXPECT_FALSE(IsObjPath(temp.Root() + "/x.obj/scene"));
  Scene back;
  back.currentTexture = "UV";
  std::vector<std::string> warnings;
  ASSERT_TRUE(ImportObjFile(path, back, warnings, error)) << error;
  EXPECT_TRUE(warnings.empty());
  std::string why;
  EXPECT_TRUE(SameScene(s, back, &why)) << why;
  EXPECT_FALSE(ImportObjFile(temp.Root(), back, warnings, error));
  EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
}

// A file is read a block at a time: lines that cross a block's end, a line
// longer than a block, continued lines and a last line without its newline
// read as they do from one text, through the multi-layer path (a vertex used
// from two groups is copied) and the one-layer path alike.
TEST(ObjImport, LargeFilesReadInBlocksAsFromOneText) {
  TempHome temp("objblocks");
  ASSERT_TRUE(temp.Ready());
  struct Case {
    const char* name;
    bool groups;
  } cases[] = {{"one layer", false}, {"groups sharing vertices", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    const int n = 150000;  // some 3 MB of vertices: several blocks
    for (int i = 0; i < n; ++i)
      text += "v " + std::to_string(i * 0.25) + " " + std::to_string(i % 97) + " -1.5\r\n";
    if (c.groups) text += "g first\n";
    for (int i = 1; i + 2 <= n; i += 3)
      text += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " \\\n  " + std::to_string(i + 2) + "\n";
    if (c.groups) text += "g second\n";
    text += "l";  // one line of every vertex: longer than a block
    for (int i = 1; i <= n; ++i) text += " " + std::to_string(i);
    text += "\np 1 -1";  // no newline at the end
    const std::string path = temp.Root() + "/big.obj";
    std::ofstream(path, std::ios::binary) << text;

    Scene fromFile, fromText;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(ImportObjFile(path, fromFile, warnings, error)) << error;
    std::istringstream in(text);
    ASSERT_TRUE(ReadObj(in, nullptr, "big", fromText, warnings, error)) << error;
    std::string why;
    EXPECT_TRUE(SameScene(fromFile, fromText, &why)) << why;
    const auto& layers = fromFile.CurrentObject().layers;
    ASSERT_EQ(layers.size(), c.groups ? 2u : 1u);
    std::size_t points = 0, polygons = 0;
    for (const Layer& l : layers) points += l.points.size(), polygons += l.polygons.size();
    EXPECT_EQ(points, c.groups ? 2u * n : 1u * n);  // the polyline's layer has its own copies
    EXPECT_EQ(polygons, static_cast<std::size_t>(n / 3 + (n - 1) + 2));
    const Polygon& last = layers.back().polygons.back();
    ASSERT_EQ(last.points.size(), 1u);
    EXPECT_EQ(fromFile.FindPoint(last.points[0])->pos[0], (n - 1) * 0.25);
    // Every handle is found where it lives.
    for (const Layer& l : layers) {
      for (const Point& p : l.points) ASSERT_EQ(fromFile.FindPoint(p.id), &p);
      for (const Polygon& p : l.polygons) ASSERT_EQ(fromFile.FindPolygon(p.id), &p);
    }
  }
}

// Element lines longer than a block are read from a file a piece at a
// time; what they give, and what they are refused for, is as when the whole
// text is read at once.
TEST(ObjImport, LongLinesFromAFileReadAsFromOneText) {
  TempHome temp("objlong");
  ASSERT_TRUE(temp.Ready());
  const int n = 1000, k = 90000;
  std::string vertices;
  for (int i = 0; i < n; ++i) vertices += "v " + std::to_string(i) + " 0 0\n";
  std::string all;  // k corners, zero-padded to make the line over a block
  char corner[32];
  for (int i = 0; i < k; ++i) all.append(corner, std::snprintf(corner, sizeof corner, " %014d", 1 + i % n));
  const std::string blanks(3 << 20, ' ');
  const std::string longName(3 << 20, 'a');
  struct Case {
    const char* name;
    std::string tail;
    std::size_t polygons;
    const char* error;
  } cases[] = {
      {"polyline", "l" + all + "\n", k - 1, nullptr},
      {"comment past a block, continued", "l" + all + " # 1 2 3 \\\n 4 5\n", k - 1, nullptr},
      {"continued past a block", "l" + all + " \\\r\n  1 2", k + 1, nullptr},
      {"face", "f" + all + "\r\n", 1, nullptr},
      {"bad index past a block", "l" + all + " 0\n", 0, "line 1001: vertex index 0 names none"},
      {"too few corners among blanks", "l 1" + blanks + "\n", 0, "line 1001: \"l\" needs at least 2 vertices"},
      {"bad index first", "l x" + blanks + "2\n", 0, "line 1001: bad vertex index \"x\""},
      {"group name past a block", "g " + longName + "\nl 1 2\n", 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = vertices + c.tail;
    const std::string path = temp.Root() + "/long.obj";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    Scene fromFile, fromText;
    std::vector<std::string> warnings;
    std::string fileError, textError;
    const bool fileRead = ImportObjFile(path, fromFile, warnings, fileError);
    std::istringstream in(text);
    const bool textRead = ReadObj(in, nullptr, "long", fromText, warnings, textError);
    if (c.error) {
      EXPECT_FALSE(fileRead);
      EXPECT_FALSE(textRead);
      EXPECT_EQ(textError.rfind(c.error, 0), 0u) << textError;
      EXPECT_EQ(fileError, path + ": " + textError);
      continue;
    }
    ASSERT_TRUE(fileRead) << fileError;
    ASSERT_TRUE(textRead) << textError;
    std::string why;
    EXPECT_TRUE(SameScene(fromFile, fromText, &why)) << why;
    std::size_t polygons = 0;
    bool named = false;
    for (const Layer& l : fromFile.CurrentObject().layers) {
      polygons += l.polygons.size();
      named = named || l.name == longName;
    }
    EXPECT_EQ(polygons, c.polygons);
    EXPECT_EQ(named, c.tail[0] == 'g');
  }
}

// Texture vertices first met after faces without them: the earlier faces
// still have none, the later ones theirs.
TEST(ObjImport, UVsFromAFaceAfterFacesWithout) {
  std::istringstream in(
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0.25 0.5\nvt 0.75 0.5\nvt 0.5 1\n"
      "f 1 2 3\nl 1/1 4/2\nf 2/1 4/2 3/3\n");
  Scene s;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(ReadObj(in, nullptr, "uv", s, warnings, error)) << error;
  const Layer& l = s.CurrentObject().layers.at(0);
  ASSERT_EQ(l.vmaps.size(), 1u);
  const VMap& m = l.vmaps[0];
  EXPECT_EQ(m.values.size(), 3u);
  EXPECT_EQ(m.values.count(l.points[0].id), 0u);  // only the first face uses it
  EXPECT_EQ(m.values.at(l.points[1].id), (std::vector<float>{0.25f, 0.5f}));
  EXPECT_EQ(m.values.at(l.points[3].id), (std::vector<float>{0.75f, 0.5f}));
  EXPECT_EQ(m.values.at(l.points[2].id), (std::vector<float>{0.5f, 1.0f}));
  EXPECT_TRUE(m.polyValues.empty());
}

}  // namespace
}  // namespace modeler
