// The 3D library shape and its .s3d files: what version 4 keeps, what the
// older versions read, and how a bad file fails.

#include "tools/library/Shape3D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/platform/FileSave.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/library/LibraryRoot_testutil.h"
#include "tools/library/ParamPreset.h"
#include "tools/library/TestPreset_testutil.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

// The array pointer returned by MoveItemToCont is stored back, because appending may move the
// array.
void AddMaterial(Elements& el, const char* name, const V3& colour) {
  auto* m = new CMaterial;
  m->value.SetString(name);
  m->color = colour;
  el.materials.items = MoveItemToCont(el.materials.items, el.materials.count, el.materials.capacity, m, 4);
}

// The corners are indices into the shape's own point list. A material of -1 means none, and aux
// ends up in freezeMark, the second number of the polygon's line in version 4.
Pol* AddPol(Shape3D& s, std::initializer_list<int> corners, int colour, int material, int aux) {
  const std::vector<int> c(corners);
  auto* p = new Pol(s.polys.pnts, c.data(), static_cast<int>(c.size()));
  p->sketchColor = colour;
  p->material = material;
  p->freezeMark = aux;
  s.polys.pols.items = MoveItemToCont(s.polys.pols.items, s.polys.pols.count, s.polys.pols.capacity, p, 4);
  return p;
}

// A shape that uses every part of the format: two quads and a triangle over
// six points, materials 5 and 2 of the element model (one named with
// blanks), a map with lists for two polygons, two nested instances, outline,
// pivots, marked intervals on two axes and a pattern range.
void Fill(Shape3D& s, FakeElements& el) {
  // The red part, 0.1 * k, tells the materials apart: index 2 has 0.2 and index 5 has 0.5. The
  // double blank in the name shows whether text is kept exactly.
  for (int k = 0; k < 6; ++k) AddMaterial(el, k == 5 ? "Oak  wood 2" : "m", V3(0.1 * k, 0.25, 1));
  // The last two points leave the plane z = 0, so the box check after loading has a depth from -1
  // to 0.3 to find.
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0.5, 0.5, -1), V3(0.25, 0.125, 0.3)})
    s.polys.pnts.AddNewPoint(p, 8);
  // Materials 5, -1 and 2 are out of order and have a gap, so saving has to renumber them to 1, -1
  // and 0.
  AddPol(s, {0, 1, 2, 3}, 4, 5, 7);
  AddPol(s, {0, 1, 4}, -1, -1, -1);
  AddPol(s, {2, 3, 4, 5}, 12, 2, 0);
  // The map gets a list for each of the three polygons, but the list of the triangle stays empty.
  // That covers a polygon without UVs inside a map that has some.
  const int mapIndex = s.polys.uvMaps.AddEmptyMap("Wood UV", 3);
  auto& map = *s.polys.uvMaps.items[mapIndex];
  for (const Vec2<double>& v : {Vec2<double>(0, 0), Vec2<double>(1, 0), Vec2<double>(1, 1), Vec2<double>(0.5, 0.25)})
    map.values.Add(v, 4);
  for (int i : {0, 1, 2, 3}) map.pols.items[0]->Add(i, 4);
  // The -1 in the middle is a corner without a UV value. It has to keep its place, or the indices
  // after it would move to the wrong corners.
  for (int i : {2, -1, 3, 0}) map.pols.items[2]->Add(i, 4);
  // A quarter turn about z with K left at its default, so swapped or dropped axes show up in the
  // comparison.
  CSys<double> cs;
  cs.origin = V3(0.5, 0, 0);
  cs.I = V3(0, 1, 0);
  cs.J = V3(-1, 0, 0);
  VectorArray<V3, double> pts;
  pts.Add(V3(0.5, 0.5, 0.5), 1);
  // The first instance has a folder and a point; the second has an empty folder and no points, the
  // two cases where a field is written empty.
  for (auto [type, dir, file] : {std::tuple{8, "Hinges", "hinge a.s3d"}, std::tuple{5, "", "post.s3d"}}) {
    auto* inst = new ShpInst(cs, V3(0.1, 0.2, 0.3), type == 8 ? &pts : nullptr, nullptr, e_LibType(type), dir, file);
    s.polys.insts.items = MoveItemToCont(s.polys.insts.items, s.polys.insts.count, s.polys.insts.capacity, inst, 2);
  }
  // The outline is closed by repeating its first point, so four points describe a triangle.
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 0, 0)}) s.outline.Add(p, 4);
  s.pivots.Add(V3(0.5, 0, 0), 2);
  s.pivots.Add(V3(0.5, 1, 0), 2);
  // Axis 1 gets no interval, which puts an empty block between two filled ones.
  s.intervals[0].Add(Range<double>(0.1, 0.2), 2);
  s.intervals[0].Add(Range<double>(0.8, 0.9), 2);
  s.intervals[2].Add(Range<double>(0, 0.5), 2);
  // These fractions are exact in binary and in six decimals, so the test can compare them with
  // EXPECT_EQ after the round trip.
  s.patternRange = Range<double>(0.25, 0.75);
  s.size = V3(2.5, 1.25, 0.125);
  s.shapeType = 1;
  s.subType = 3;
}

// The file holds six decimals, so a coordinate can come back slightly changed; the tolerance
// allows for that rounding.
void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-6);
  EXPECT_NEAR(a.y, b.y, 1e-6);
  EXPECT_NEAR(a.z, b.z, 1e-6);
}

// Saves a full shape, checks parts of the text, loads it over a different element model, compares
// the fields and saves again. The last step catches losses that the single checks miss.
TEST(Shape3DFile, VersionFourKeepsEverything) {
  LibraryRoot lib;
  FakeElements el;
  Shape3D src(el, e_LibType(8));
  Fill(src, el);
  const std::string path = lib.Path(8, "all.s3d");
  ASSERT_TRUE(src.SaveFile(path.c_str()));
  const std::string text = LibraryRoot::Read(path);
  // rfind from position 0 can match only at the start, so this is a prefix test. After the version
  // come type 1, sub type 3, the size, the pattern range and the outline count 4.
  EXPECT_EQ(text.rfind("shape library 3D version 4\n1\n3\n2.500000 1.250000 0.125000\n0.250000 0.750000\n4\n", 0), 0u);
  // The two materials used, index 2 first; the polygons' numbers 1, -1, 0.
  EXPECT_NE(text.find("\n2\n1 m\n0.200000 0.250000 1.000000\n11 Oak  wood 2\n0.500000 0.250000 1.000000\n1 7\n-1 -1\n0 0\n"),
            std::string::npos);

  FakeElements other;  // a fresh element model: the materials are registered again
  // This material takes index 0, so the loaded ones cannot land on the indices 2 and 5 they had in
  // the source model. A reader that kept the old or the file's numbers would fail below.
  AddMaterial(other, "first", V3(1, 1, 1));
  Shape3D back(other, e_LibType(8));
  const std::string root = lib.Root();
  ASSERT_TRUE(back.LoadFile(root.c_str(), "F", "all.s3d"));
  EXPECT_TRUE(back.isLoaded);
  EXPECT_EQ(back.state, 1);
  EXPECT_EQ(back.shapeType, 1);
  EXPECT_EQ(back.subType, 3);
  ExpectNear(back.size, V3(2.5, 1.25, 0.125));
  EXPECT_EQ(back.patternRange.lo, 0.25);
  EXPECT_EQ(back.patternRange.hi, 0.75);
  ASSERT_EQ(back.polys.pnts.pnt.count, 6);
  ExpectNear(back.polys.pnts.pnt.items[5].pos, V3(0.25, 0.125, 0.3));
  ASSERT_EQ(back.polys.pols.count, 3);
  // Expected values by polygon, in the order Fill adds them; a null name stands for no material.
  const int colours[3] = {4, -1, 12}, auxes[3] = {7, -1, 0};
  const char* names[3] = {"Oak  wood 2", nullptr, "m"};
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const Pol& a = *src.polys.pols.items[j];
    const Pol& b = *back.polys.pols.items[j];
    ASSERT_EQ(b.corners.count, a.corners.count);
    for (int c = 0; c < a.corners.count; ++c) EXPECT_EQ(b.corners.items[c], a.corners.items[c]);
    EXPECT_EQ(b.sketchColor, colours[j]);
    EXPECT_EQ(b.freezeMark, auxes[j]);
    if (!names[j]) {
      EXPECT_EQ(b.material, -1);
      continue;
    }
    // Index 0 belongs to "first", so a material from the file has to sit at 1 or above.
    ASSERT_GE(b.material, 1);
    EXPECT_STREQ(other.materials.items[b.material]->value.Text(), names[j]);
    ExpectNear(other.materials.items[b.material]->color, el.materials.items[a.material]->color);
  }
  // "first" plus the two used materials: the four unused ones of the source model never reach the
  // file.
  EXPECT_EQ(other.materials.count, 3);
  ASSERT_EQ(back.polys.uvMaps.count, 1);
  const auto& map = *back.polys.uvMaps.items[0];
  EXPECT_STREQ(map.name.Text(), "Wood UV");
  ASSERT_EQ(map.values.count, 4);
  EXPECT_EQ(map.values.items[3].y, 0.25);
  ASSERT_EQ(map.pols.count, 3);
  // The file has three -1 lines for this triangle, and they come back as an empty list. The next
  // polygon keeps its single -1 because its other corners have values.
  EXPECT_EQ(map.pols.items[1]->count, 0);
  ASSERT_EQ(map.pols.items[2]->count, 4);
  EXPECT_EQ(map.pols.items[2]->items[1], -1);
  EXPECT_EQ(map.pols.items[2]->items[2], 3);
  ASSERT_EQ(back.polys.insts.count, 2);
  const ShpInst& hinge = *back.polys.insts.items[0];
  EXPECT_TRUE(hinge.IsEqual(*src.polys.insts.items[0]));
  EXPECT_STREQ(hinge.libDir.Text(), "Hinges");
  ExpectNear(hinge.placement.J, V3(-1, 0, 0));
  ExpectNear(hinge.size, V3(0.1, 0.2, 0.3));
  ASSERT_EQ(hinge.pnts.count, 1);
  EXPECT_TRUE(back.polys.insts.items[1]->libDir.IsEmpty());
  EXPECT_EQ(back.polys.insts.items[1]->pnts.count, 0);
  ASSERT_EQ(back.outline.count, 4);
  ExpectNear(back.outline.items[2], V3(1, 1, 0));
  ASSERT_EQ(back.pivots.count, 2);
  ExpectNear(back.pivots.items[1], V3(0.5, 1, 0));
  ASSERT_EQ(back.intervals[0].count, 2);
  EXPECT_EQ(back.intervals[0].items[1].hi, 0.9);
  EXPECT_EQ(back.intervals[1].count, 0);
  EXPECT_EQ(back.intervals[2].count, 1);
  // SaveFile writes no box, so loading has to work it out; the corners are the extremes of the six
  // points.
  ExpectNear(back.box.min, V3(0, 0, -1));
  ExpectNear(back.box.max, V3(1, 1, 0.3));
  // Written again, the file is the same to the byte.
  const std::string again = lib.Path(8, "again.s3d");
  // Equal bytes also need the material order to survive: the writer sorts by model index, so "m"
  // must have been registered before "Oak  wood 2".
  ASSERT_TRUE(back.SaveFile(again.c_str()));
  std::string t2 = LibraryRoot::Read(again);
  EXPECT_EQ(t2, text);
}

// The header and the lines every version-2 test file shares: shape type,
// (sub type,) size, outline block, then one triangle over three points.
std::string V2(bool subType, const std::string& outline, const std::string& tail) {
  // The sub type line is optional because only some kinds carry it. The triangle has colour -1,
  // corners 0, 1, 2, an empty material table and material number -1; the tail supplies what
  // differs between tests.
  return "shape library 3D version 2\n0\n" + std::string(subType ? "6\n" : "") + "1 2 3\n" + outline +
         "1\n3\n0 0 0\n1 0 0\n0 1 0\n-1\n3\n0\n1\n2\n" + "0\n-1\n" + tail;
}

TEST(Shape3DFile, VersionTwoShinglesAndOthers) {
  LibraryRoot lib;
  FakeElements el;
  const std::string root = lib.Root();
  // A shingle file carries the sub type line and the pivot block...
  lib.Put(7, "s.s3d", V2(true, "0\n", "0\n0\n0\n0\n1\n0.5 0 0\n0\n"));
  Shape3D shingle(el, e_LibType(7));
  ASSERT_TRUE(shingle.LoadFile(root.c_str(), "F", "s.s3d"));
  EXPECT_EQ(shingle.subType, 6);
  ASSERT_EQ(shingle.pivots.count, 1);
  EXPECT_EQ(shingle.polys.pols.count, 1);
  EXPECT_EQ(shingle.polys.uvMaps.count, 0);
  // The version 2 text has no pattern range line, so the default of 0 to 1 must be in place after
  // loading.
  EXPECT_EQ(shingle.patternRange.hi, 1.0);
  // ...the same file as a window misreads its lines, and a window file has
  // neither.
  lib.Put(3, "s.s3d", V2(true, "0\n", "0\n0\n0\n0\n1\n0.5 0 0\n0\n"));
  Shape3D window(el, e_LibType(3));
  // A new shape already has sub type -1, so another value is set first; otherwise the check below
  // would pass even if loading never touched the field.
  window.subType = 9;
  EXPECT_FALSE(window.LoadFile(root.c_str(), "F", "s.s3d"));
  lib.Put(3, "w.s3d", V2(false, "0\n", "0\n0\n0\n0\n"));
  ASSERT_TRUE(window.LoadFile(root.c_str(), "F", "w.s3d"));
  EXPECT_EQ(window.subType, -1);
  EXPECT_EQ(window.pivots.count, 0);
  EXPECT_EQ(window.polys.pols.items[0]->material, -1);
}

// Each segment adds one point, its first. Two segments give 2 points and an open outline. Three
// segments that return to the start give three points and a closing copy of the first, 4 in all;
// the middle point of the last segment adds none.
TEST(Shape3DFile, VersionTwoOutlineSegments) {
  LibraryRoot lib;
  FakeElements el;
  const std::string root = lib.Root();
  struct Case {
    std::string segments;
    int points;
    bool closed;
  } cases[] = {
      {"2\n2\n0 0 0 1\n1 0 0 1\n2\n1 0 0 1\n1 1 0 1\n", 2, false},
      {"3\n2\n0 0 0 1\n1 0 0 1\n2\n1 0 0 1\n1 1 0 1\n3\n1 1 0 1\n0.5 2 0 1\n0 0 0 1\n", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    lib.Put(5, "o.s3d", V2(false, "1\n99\n" + c.segments, "0\n0\n0\n0\n"));
    Shape3D s(el, e_LibType(5));
    ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "o.s3d"));
    ASSERT_EQ(s.outline.count, c.points);
    ExpectNear(s.outline.items[1], V3(1, 0, 0));
    // An exact comparison is enough here, since both ends come from the same text "0 0 0".
    EXPECT_EQ(s.outline.items[c.points - 1] == s.outline.items[0], c.closed);
  }
}

// Version 1 puts a label before many of its values and turns the z axis round: the file's "0 0 1"
// becomes z = -1 and "1 0 -2" becomes z = 2.
TEST(Shape3DFile, VersionOneLabelled) {
  LibraryRoot lib;
  FakeElements el;
  AddMaterial(el, "Glass", V3(0, 0, 1));
  lib.Put(4, "old.s3d",
          "shape library 3D version 1\norigin dim 1 2 3\nsketch color 5\nsegcount 1\nsegpntcount 2\n1 0 0 0\n1 1 0 "
          "0\npol count 2\npnt count 3\n0 0 1\n1 0 -2\n0 1 0\nsketch color 3\npolpnt count 3\n0 \n1 \n2 \nsketch color "
          "-1\npolpnt count 2\n2 \n0 \nsurf count 2\n5 Glass\n0.5 0.5 0.5\n4 Wood\n1 0 0\n1\n-1\n");
  Shape3D s(el, e_LibType(4));
  const std::string root = lib.Root();
  ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "old.s3d"));
  // The text has no shape type or sub type line, so both values come from the reader.
  EXPECT_EQ(s.shapeType, 2);
  EXPECT_EQ(s.subType, -1);
  ExpectNear(s.size, V3(1, 2, 3));
  ASSERT_EQ(s.outline.count, 2);  // the segment's first point, closed once
  ExpectNear(s.polys.pnts.pnt.items[0].pos, V3(0, 0, -1));
  ExpectNear(s.polys.pnts.pnt.items[1].pos, V3(1, 0, 2));
  ASSERT_EQ(s.polys.pols.count, 2);
  EXPECT_EQ(s.polys.pols.items[0]->sketchColor, 3);
  // Surface 1 ("Wood") is new to the model; "Glass" takes the file's colour.
  ASSERT_EQ(el.materials.count, 2);
  EXPECT_EQ(s.polys.pols.items[0]->material, 1);
  // The number -1 in the file stays "no material" and is not looked up in the table.
  EXPECT_EQ(s.polys.pols.items[1]->material, -1);
  ExpectNear(el.materials.items[0]->color, V3(0.5, 0.5, 0.5));
}

// These loads stop at the path or the header line, before the old contents are cleared. Only the
// file name in the id changes, as the last check in the loop shows.
TEST(Shape3DFile, RefusedFilesLeaveTheShapeUnchanged) {
  LibraryRoot lib;
  FakeElements el;
  const std::string root = lib.Root();
  // A full set of lines follows the header, so the version number alone is the reason for the
  // refusal.
  lib.Put(2, "v5.s3d", "shape library 3D version 5\n0\n0\n1 1 1\n0 1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
  lib.Put(2, "v0.s3d", "shape library 3D version 0\n");
  lib.Put(2, "none.s3d", "shape library 2D version 2\n");
  Shape3D s(el, e_LibType(2));
  // The shape is filled first, because an empty one could not show that its contents were kept.
  Fill(s, el);
  for (const char* name : {"v5.s3d", "v0.s3d", "none.s3d", "missing.s3d"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(s.LoadFile(root.c_str(), "F", name));
    EXPECT_EQ(s.polys.pols.count, 3);
    EXPECT_EQ(s.subType, 3);
    EXPECT_EQ(s.outline.count, 4);
    EXPECT_STREQ(s.id.file.Text(), name);
  }
  // A name that leaves the library root opens nothing.
  lib.Put(2, "../../x.s3d", "shape library 3D version 4\n");
  EXPECT_FALSE(s.LoadFile(root.c_str(), "../..", "x.s3d"));
  EXPECT_EQ(s.polys.pols.count, 3);
}

// Once the header is accepted the old contents are gone, so a fault further down must leave an
// empty shape and not a half-read one. This is the opposite outcome to a refused header.
TEST(Shape3DFile, BadLinesResetTheShape) {
  LibraryRoot lib;
  FakeElements el;
  const std::string root = lib.Root();
  // Version 3: type, sub type, size, range, outline, polygons over points,
  // instances, materials, numbers, maps, intervals, pivots.
  const std::string head = "shape library 3D version 3\n0\n0\n1 1 1\n0 1\n0\n";
  // The bodies continue after the empty outline. The first has corners 0, 1, 3 over three points,
  // where 3 is the lowest index out of range. The material case uses number 1 with a table of one
  // entry, whose only valid number is 0. The last case has the eight zero counts up to the third
  // interval axis and then ends where the pivot count belongs.
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"S3dVertexOutOfRange", "1\n3\n0 0 0\n1 0 0\n0 1 0\n-1\n3\n0\n1\n3\n0\n0\n-1\n0\n0\n0\n0\n0\n"},
      {"negative vertex", "1\n3\n0 0 0\n1 0 0\n0 1 0\n-1\n3\n0\n-1\n2\n0\n0\n-1\n0\n0\n0\n0\n0\n"},
      {"material outside the table", "1\n3\n0 0 0\n1 0 0\n0 1 0\n-1\n3\n0\n1\n2\n0\n1\n1 a\n1 1 1\n1\n0\n0\n0\n0\n0\n"},
      {"UV index outside the values",
       "1\n3\n0 0 0\n1 0 0\n0 1 0\n-1\n3\n0\n1\n2\n0\n0\n-1\n1\n1 u\n1\n0 0\n0\n1\n0\n0\n0\n0\n0\n"},
      {"UV list cut short", "1\n3\n0 0 0\n1 0 0\n0 1 0\n-1\n3\n0\n1\n2\n0\n0\n-1\n1\n1 u\n1\n0 0\n0\n0\n"},
      {"not a number", "1\n3\n0 0 0\nnan 0 0\n0 1 0\n-1\n3\n0\n1\n2\n0\n0\n-1\n0\n0\n0\n0\n0\n"},
      {"instance cut short", "0\n0\n1\n2\n3 Dir\n"},
      {"pivots missing", "0\n0\n0\n0\n0\n0\n0\n0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lib.Put(2, "bad.s3d", head + c.body);
    Shape3D s(el, e_LibType(2));
    // Old contents and a set flag make the reset visible; on a new shape the checks below would
    // hold without any reset.
    Fill(s, el);
    s.isLoaded = true;
    EXPECT_FALSE(s.LoadFile(root.c_str(), "F", "bad.s3d"));
    EXPECT_EQ(s.polys.pols.count, 0);
    EXPECT_EQ(s.polys.pnts.pnt.count, 0);
    EXPECT_EQ(s.polys.uvMaps.count, 0);
    EXPECT_EQ(s.polys.insts.count, 0);
    EXPECT_EQ(s.outline.count, 0);
    EXPECT_FALSE(s.isLoaded);
  }
  // The same file with good indices loads: the cases fail where they say.
  lib.Put(2, "good.s3d", head + "1\n3\n0 0 0\n1 0 0\n0 1 0\n-1\n3\n0\n1\n2\n0\n1\n1 a\n1 1 1\n0\n1\n1 u\n1\n0 0\n0\n-1\n0\n0\n0\n0\n0\n");
  Shape3D s(el, e_LibType(2));
  ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "good.s3d"));
  // The index lines are 0, -1, 0, so the list has one entry for each corner, the -1 included.
  ASSERT_EQ(s.polys.uvMaps.items[0]->pols.items[0]->count, 3);
}

TEST(Shape3DFile, RepeatedVerticesKeepTheirUvs) {
  // A vertex repeating the one before it is dropped, as the mesh model drops
  // it, together with its UV index; a polygon left with one corner has none.
  LibraryRoot lib;
  // The first polygon has corners 0 1 1 2 and UV indices 0 1 2 3. Dropping the second 1 also drops
  // UV index 2, which leaves corners 0 1 2 and UVs 0 1 3. The second polygon, 2 2, shrinks to one
  // corner and ends up with none. The file still has an index line for each corner it listed, so
  // the reader must go by the file's corner count, not the reduced one.
  FakeElements el;
  lib.Put(2, "r.s3d",
          "shape library 3D version 4\n0\n0\n1 1 1\n0 1\n0\n2\n3\n0 0 0\n1 0 0\n0 1 0\n-1\n4\n0\n1\n1\n2\n-1\n2\n2\n2\n"
          "0\n0\n-1 -1\n-1 -1\n1\n1 u\n4\n0 0\n1 0\n1 1\n0 1\n0\n1\n2\n3\n1\n2\n0\n0\n0\n0\n");
  Shape3D s(el, e_LibType(2));
  const std::string root = lib.Root();
  ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "r.s3d"));
  ASSERT_EQ(s.polys.pols.items[0]->corners.count, 3);
  EXPECT_EQ(s.polys.pols.items[0]->corners.items[2], 2);
  EXPECT_EQ(s.polys.pols.items[1]->corners.count, 0);
  const auto& map = *s.polys.uvMaps.items[0];
  ASSERT_EQ(map.pols.items[0]->count, 3);
  EXPECT_EQ(map.pols.items[0]->items[1], 1);
  EXPECT_EQ(map.pols.items[0]->items[2], 3);
  EXPECT_EQ(map.pols.items[1]->count, 0);
}

TEST(Shape3DFile, S3dHugeCount) {
  // Counts of 2^31 - 1 in small files fail before anything is sized by them
  // (under the address sanitizer such an allocation would abort the test).
  LibraryRoot lib;
  FakeElements el;
  const std::string root = lib.Root();
  const std::string head = "shape library 3D version 4\n0\n0\n1 1 1\n0 1\n";
  const std::string huge = "2147483647\n";
  // One polygon over three points, ending with an instance count of zero, so what is appended next
  // stands where the material count belongs.
  const std::string tri = "1\n3\n0 0 0\n1 0 0\n0 1 0\n-1\n3\n0\n1\n2\n0\n";
  // The prefixes move the huge number along the file: in the first body it is the outline count,
  // in the last the point count of a nested instance.
  for (const std::string& body : {huge, "0\n" + huge + "0\n", "0\n0\n" + huge, "0\n1\n0 0 0\n-1\n" + huge,
                                  "0\n" + tri + "0\n" + huge, "0\n" + tri + huge,
                                  "0\n0\n0\n1\n2\n0 \n0 \n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n" + huge}) {
    SCOPED_TRACE(body);
    lib.Put(2, "huge.s3d", head + body);
    Shape3D s(el, e_LibType(2));
    EXPECT_FALSE(s.LoadFile(root.c_str(), "F", "huge.s3d"));
  }
  // Version 1 has its own layout, so its segment count is tried separately.
  lib.Put(2, "huge1.s3d", "shape library 3D version 1\norigin dim 1 1 1\nsketch color 0\nsegcount 2147483647\n");
  Shape3D s(el, e_LibType(2));
  EXPECT_FALSE(s.LoadFile(root.c_str(), "F", "huge1.s3d"));
}

// The kind of a nested instance is brought into 0 to 10 by the remainder of 11, made non-negative:
// -1 gives 10, 12 gives 1, and -23 gives -23 + 33 = 10. The plain % operator would leave -1 for
// the first and the last.
TEST(Shape3DFile, NestedKindsTakeTheRemainder) {
  LibraryRoot lib;
  FakeElements el;
  const std::string root = lib.Root();
  // One instance after its kind line: an empty folder, the part "a", origin, three axes, size and
  // no points.
  const std::string inst = "0 \n1 a\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n0\n";
  lib.Put(2, "n.s3d", "shape library 3D version 3\n0\n0\n1 1 1\n0 1\n0\n0\n0\n3\n-1\n" + inst + "12\n" + inst + "-23\n" +
                          inst + "0\n0\n0\n0\n0\n0\n");
  Shape3D s(el, e_LibType(2));
  ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "n.s3d"));
  ASSERT_EQ(s.polys.insts.count, 3);
  EXPECT_EQ(s.polys.insts.items[0]->libType, 10);
  EXPECT_EQ(s.polys.insts.items[1]->libType, 1);
  EXPECT_EQ(s.polys.insts.items[2]->libType, 10);
  // Instances alone make a valid preset.
  EXPECT_TRUE(s.IsPresetValid());
  // Three instances without a polygon do not count as a single object, although they are a valid
  // preset.
  EXPECT_FALSE(s.isShapeSingleObject());
}

// A save that fails must report it and leave the file at the path as it was.
TEST(Shape3DFile, FailedSavesKeepTheOldFile) {
  LibraryRoot lib;
  FakeElements el;
  Shape3D s(el, e_LibType(2));
  Fill(s, el);
  const std::string path = lib.Put(2, "keep.s3d", "old\n");
  FileSave::InjectWriteFailure(50);
  // EXPECT and not ASSERT, so that a failed check still reaches the next line, which turns the
  // injected failure off. The setting is static and would otherwise carry over into later saves.
  EXPECT_FALSE(s.SaveFile(path.c_str()));
  FileSave::InjectWriteFailure(-1);
  EXPECT_EQ(LibraryRoot::Read(path), "old\n");
  // The injection is off by now, so this failure comes from the folder that does not exist.
  EXPECT_FALSE(s.SaveFile((lib.Root() + "/missing/x.s3d").c_str()));
}

TEST(Shape3DShape, DefaultsResetAndQueries) {
  FakeElements el;
  Shape3D s(el, e_LibType(9));
  EXPECT_EQ(s.shapeType, 0);
  EXPECT_EQ(s.subType, -1);
  EXPECT_EQ(s.size, V3(1, 1, 1));
  EXPECT_FALSE(s.IsPresetValid());
  EXPECT_TRUE(s.IsSHapeRTBool());
  EXPECT_EQ(s.getShapeID(), 2);
  EXPECT_EQ(s.PolysMP(), &s.polys);
  EXPECT_EQ(s.CursM(), nullptr);
  EXPECT_TRUE(s.isShapeVolume());  // no polygons leave no edge open
  Fill(s, el);
  // True for the new shape above and false once Fill has run.
  EXPECT_FALSE(s.IsSHapeRTBool());
  EXPECT_TRUE(s.IsPresetValid());
  // The two quads and the triangle do not close a body, so some edges belong to one polygon only.
  EXPECT_FALSE(s.isShapeVolume());
  s.isLoaded = true;
  s.patternSorted = true;
  // Reset empties the geometry and the intervals, puts the pattern range back to 0 to 1 and clears
  // both flags. Size and sub type keep the values from Fill, so a caller that wants the defaults
  // has to set them itself.
  s.Reset();
  EXPECT_EQ(s.polys.pols.count, 0);
  EXPECT_EQ(s.outline.count, 0);
  EXPECT_EQ(s.intervals[0].count, 0);
  EXPECT_EQ(s.patternRange.lo, 0.0);
  EXPECT_EQ(s.patternRange.hi, 1.0);
  EXPECT_FALSE(s.isLoaded);
  EXPECT_FALSE(s.patternSorted);
  EXPECT_EQ(s.size, V3(2.5, 1.25, 0.125));
  EXPECT_EQ(s.subType, 3);
  // Both numbers are passed by reference. Kind 9 leaves a at 5, while kind 7 overwrites the pair
  // with 0 and 1.
  int a = 5, b = 6;
  s.thumbXY(a, b);
  EXPECT_EQ(a, 5);
  Shape3D w(el, e_LibType(7));
  w.thumbXY(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);

  // Found again by what an instance names.
  s.id.dir.SetString("Chairs");
  s.id.file.SetString("c.s3d");
  // Kind, folder and file all match the id set above; the next case changes only the kind, which
  // is enough for a mismatch.
  ShpInst inst(CSys<double>(), V3(1, 1, 1), nullptr, nullptr, e_LibType(9), "Chairs", "c.s3d");
  EXPECT_TRUE(s.IsEqualPresetPath(inst));
  inst.libType = e_LibType(8);
  EXPECT_FALSE(s.IsEqualPresetPath(inst));
  // The id of w was never set, so the folder "x" does not match. A null folder counts as empty and
  // does match.
  EXPECT_FALSE(w.IsEqualPresetPath(ShpInst(CSys<double>(), V3(), nullptr, nullptr, e_LibType(7), "x", "")));
  EXPECT_TRUE(w.IsEqualPresetPath(ShpInst(CSys<double>(), V3(), nullptr, nullptr, e_LibType(7), nullptr, "")));
}

// A list entry whose file cannot be loaded still gives a shape, with isLoaded false, so callers
// have to check the flag as well as the pointer. An index past the list or a null element model
// gives null.
TEST(Shape3DShape, ShapesFromAToolList) {
  LibraryRoot lib;
  FakeElements el;
  FakeElements other;
  Shape3D src(other, e_LibType(7));
  Fill(src, other);
  // Only the first of the two listed files is written; "gone.s3d" stays missing on purpose.
  ASSERT_TRUE(src.SaveFile(lib.Path(7, "slate.s3d").c_str()));
  TestPreset p;
  for (const char* file : {"slate.s3d", "gone.s3d"})
    p.toolList.items = MoveItemToCont(p.toolList.items, p.toolList.count, p.toolList.capacity,
                                      new PFile("F", file, e_LibType(7)), 2);
  const std::string root = lib.Root();
  // The caller owns the returned shape, so the unique_ptr deletes it.
  std::unique_ptr<Shape3D> a(p.AllocShapeFromList(0, root.c_str(), &el));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isLoaded);
  EXPECT_EQ(a->polys.pols.count, 3);
  // The shape belongs to the model passed in, not to the one the file was saved from.
  EXPECT_EQ(&a->elements, static_cast<Elements*>(&el));
  std::unique_ptr<Shape3D> b(p.AllocShapeFromList(1, root.c_str(), &el));
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->isLoaded);
  EXPECT_EQ(p.AllocShapeFromList(2, root.c_str(), &el), nullptr);
  EXPECT_EQ(p.AllocShapeFromList(0, root.c_str(), nullptr), nullptr);
}

}  // namespace
