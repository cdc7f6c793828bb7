// The library table's paths and the name rule that keeps loads inside the
// library root. (The factory is tested with the files it makes, in tools.)

#include "options/sets/library/OldLibFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how a library type, folder and file name become a path, and which names are refused
// before a path is built. The table tests fill st_FileIdentifier values directly and compare the
// rendered text with libDesc or with literal paths. The name tests call the static rule first,
// then go through PrepareLoad on a small concrete subclass, which shows the rule, the stored id
// and the output path working together.
TEST(OldLibFileTable, RenderAbsPathForEveryType) {
  for (int t = 0; t < kLibTypeCount; ++t) {
    SCOPED_TRACE(t);
    // The expected text puts nothing between the root and dir, so each table entry has to bring
    // its own leading slash, as in "/u/p" + "/ShapeLib2D" + "/f.x".
    const std::string dir = libDesc[t].dir;
    st_FileIdentifier id;
    id.type = e_LibType(t);
    id.file.SetString("f.x");
    Path<char> out;
    id.RenderAbsPath(out, "/u/p");
    EXPECT_EQ(std::string(out.Text()), "/u/p" + dir + "/f.x");
    id.dir.SetString("Roofs/Old");
    Path<char> nested;
    nested.SetString("keep:");
    id.RenderAbsPath(nested, "/u/p/");
    // Appended to what the path held; the root's own slash stays before
    // the type folder, which is appended as it is.
    EXPECT_EQ(std::string(nested.Text()), "keep:/u/p/" + dir + "/Roofs/Old/f.x");
  }
}

TEST(OldLibFileTable, RenderAbsPathJoinsEachPartWithOneSlash) {
  struct Case {
    const char* dir;
    const char* file;
    const char* path;
  } cases[] = {
      {"A/", "/b.s2d", "/u/p/ShapeLib2D/A/b.s2d"},
      {"", "/b.s2d", "/u/p/ShapeLib2D/b.s2d"},
      {"/A", "b.s2d", "/u/p/ShapeLib2D/A/b.s2d"},
      {"A", "", "/u/p/ShapeLib2D/A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    st_FileIdentifier id;
    id.type = e_LibType(1);
    id.dir.SetString(c.dir);
    id.file.SetString(c.file);
    Path<char> out;
    id.RenderAbsPath(out, "/u/p");
    EXPECT_STREQ(out.Text(), c.path);
  }
  // No root: the type folder begins the path.
  st_FileIdentifier id;
  id.type = e_LibType(10);
  id.file.SetString("s.psr");
  Path<char> out;
  id.RenderAbsPath(out, nullptr);
  EXPECT_STREQ(out.Text(), "/ShingleRoof/s.psr");
}

TEST(OldLibFileTable, KindsAndExtensions) {
  // Each number here is also an index into exts: type 4 has kind 2 and so must carry ".s3d".
  const int kinds[kLibTypeCount] = {0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3};
  const char* exts[4] = {".s1d", ".s2d", ".s3d", ".psr"};
  for (int t = 0; t < kLibTypeCount; ++t) {
    EXPECT_EQ(libDesc[t].kind, kinds[t]) << t;
    EXPECT_STREQ(libDesc[t].ext, exts[kinds[t]]) << t;
  }
  EXPECT_STREQ(shingDesc[10].name, "Connect");
  EXPECT_STREQ(windoorDesc[1].name, "Front-Back Wall");
  EXPECT_STREQ(furnitureDesc[0].name, "Floor Base");
}

// Two dots are refused only as a whole path component, so "..x" and "a..b.s1d" pass while "x/.."
// fails. A file may begin with one slash but may hold no other, and null names pass.
TEST(OldLibFileNames, OnlyNamesBelowTheRootPass) {
  struct Case {
    const char* dir;
    const char* file;
    bool ok;
  } cases[] = {
      {"Roofs", "a.s3d", true},     {"Roofs/Old", "a.s3d", true}, {"", "/a.s3d", true},
      {nullptr, nullptr, true},     {"..x", "a..b.s1d", true},    {"../x", "a.s1d", false},
      {"x/..", "a.s1d", false},     {"x/../y", "a.s1d", false},   {"..", "a.s1d", false},
      {"x", "..", false},           {"x", "/..", false},          {"x", "a/b.s1d", false},
      {"x", "/a/b.s1d", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dir ? c.dir : "null") + " | " + (c.file ? c.file : "null"));
    EXPECT_EQ(OldLibFile::IsSafeLibName(c.dir, c.file), c.ok);
  }
}

// Stubs the overrides so that the base class can be constructed and its own methods called without
// file access. Type 4 is what leads to ShapeLibDoor in the paths below.
class PlainFile : public OldLibFile {
 public:
  PlainFile() : OldLibFile(e_LibType(4)) {}
  bool LoadFile(const char*, const char*, const char*) override { return false; }
  bool SaveFile(const char*) override { return false; }
  bool IsPresetValid() const override { return false; }
  const char* Ext() const override { return ""; }
};

TEST(OldLibFileNames, PrepareLoadKeepsTheNamesButRefusesAnEscape) {
  PlainFile f;
  EXPECT_FALSE(f.isLoaded);
  EXPECT_EQ(f.state, 0);
  EXPECT_FALSE(f.IsDirty());
  Path<char> path;
  // The old text makes the refused call prove that it empties the path instead of leaving it
  // alone.
  path.SetString("old");
  const char* root = "/r";
  EXPECT_FALSE(f.PrepareLoad(root, "../x", "d.s3d", path));
  EXPECT_EQ(f.root, root);
  EXPECT_STREQ(f.id.dir.Text(), "../x");
  EXPECT_STREQ(f.id.file.Text(), "d.s3d");
  EXPECT_STREQ(path.Text(), "");
  EXPECT_TRUE(f.PrepareLoad(root, "Doors", "d.s3d", path));
  EXPECT_STREQ(path.Text(), "/r/ShapeLibDoor/Doors/d.s3d");
  f.state = 2;
  EXPECT_TRUE(f.IsDirty());
  // Found again by type, folder and file; unset and empty names are equal.
  EXPECT_TRUE(f.IsEqualPresetPath(e_LibType(4), "Doors", "d.s3d"));
  EXPECT_FALSE(f.IsEqualPresetPath(e_LibType(3), "Doors", "d.s3d"));
  EXPECT_FALSE(f.IsEqualPresetPath(e_LibType(4), "Door", "d.s3d"));
  PlainFile fresh;
  EXPECT_TRUE(fresh.IsEqualPresetPath(e_LibType(4), nullptr, ""));
}

}  // namespace
