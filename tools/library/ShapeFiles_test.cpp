// The .s1d and .s2d files: what a written file reads back as, the older
// labelled version, and every way a file can fail to load (with what the
// shape keeps then). Files live in a library root made for each test.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/math/VectorArray.h"
#include "foundation/platform/FileSave.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/library/Shape1D.h"
#include "tools/library/LibraryRoot_testutil.h"
#include "tools/library/Shape2D.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

// A curve shape of either kind behind one face.
struct AnyShape {
  explicit AnyShape(int kind) {
    if (kind == 0) {
      s1 = std::make_unique<Shape1D>(el);
    } else {
      s2 = std::make_unique<Shape2D>(el);
    }
  }
  Shape& S() { return s1 ? static_cast<Shape&>(*s1) : *s2; }
  Curs& C() { return s1 ? s1->curs : s2->curs; }
  bool Load(const LibraryRoot& lib, const std::string& name) {
    root = lib.Root();
    return S().LoadFile(root.c_str(), "F", name.c_str());
  }
  FakeElements el;
  std::unique_ptr<Shape1D> s1;
  std::unique_ptr<Shape2D> s2;
  std::string root;
};

// A cubic segment of four control points with weights.
void AddCubic(Curs& curs, int curve, const V3& at, double w) {
  VectorArray<V3, double> cps;
  DynamicArray<double> ws;
  for (int k = 0; k < 4; ++k) {
    cps.Add(at + V3(k, 0.5 * k * k, 0.1234567 * k), 4);
    ws.Add(k == 1 ? w : 1.0, 4);
  }
  if (curve < 0) {
    curs.AddNCur2(cps, &ws, 3, false, 5, 1);
  } else {
    curs.AddNCur2Seg(curve, cps, &ws, 3, false, 1);
  }
}

int TotalPoints(const Cur& c) {
  int n = 0;
  for (int j = 0; j < c.segs.count; ++j) n += c.segs.items[j]->Count();
  return n;
}

TEST(ShapeFiles, WrittenFilesReadBackAsTheyWere) {
  // Each kind written by SaveFile (version 2), read back into a fresh shape.
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    LibraryRoot lib;
    AnyShape src(kind);
    const int curves = kind == 0 ? 1 : 2;
    for (int c = 0; c < curves; ++c) {
      AddCubic(src.C(), -1, V3(0, c, 0), 2.5);
      AddCubic(src.C(), c, V3(3, c + 4.5, 0), 0.75);
    }
    src.S().shapeType = 1;
    src.S().size = V3(4.25, 2.0000004, 0.5);
    const std::string path = lib.Put(kind, std::string("a") + libDesc[kind].ext, "");
    ASSERT_TRUE(src.S().SaveFile(path.c_str()));
    EXPECT_EQ(LibraryRoot::Read(path).rfind(kind == 0 ? "shape library 1D version 2\n1\n4.250000 2.000000 0.500000\n"
                                                  : "shape library 2D version 2\n1\n4.250000 2.000000 0.500000\n2\n",
                                        0),
              0u);

    AnyShape back(kind);
    ASSERT_TRUE(back.Load(lib, std::string("a") + libDesc[kind].ext));
    EXPECT_TRUE(back.S().isLoaded);
    EXPECT_EQ(back.S().state, 1);
    EXPECT_TRUE(back.S().IsPresetValid());
    EXPECT_EQ(back.S().shapeType, 1);
    EXPECT_DOUBLE_EQ(back.S().size.y, 2.0);
    ASSERT_EQ(back.C().curs.count, curves);
    for (int c = 0; c < curves; ++c) {
      const Cur& a = *src.C().curs.items[c];
      const Cur& b = *back.C().curs.items[c];
      EXPECT_EQ(b.SketchColor(), 5);
      EXPECT_EQ(b.closed, kind == 1);
      ASSERT_EQ(b.segs.count, 2);
      EXPECT_EQ(TotalPoints(b), TotalPoints(a));
      const BaseSegment<double>& s = *b.segs.items[1];
      EXPECT_EQ(s.Degree(), 3);
      EXPECT_DOUBLE_EQ(s.Weight(1), 0.75);
      // Six decimals: 0.1234567 x 2 = 0.2469134 is stored as 0.246913.
      EXPECT_DOUBLE_EQ(s.PC(2).CalcCp().z, 0.246913);
      EXPECT_DOUBLE_EQ(s.PC(2).CalcCp().x, 5.0);
      // The shared joint is one point of the shape again.
      EXPECT_EQ(b.segs.items[0]->Pnt(3), s.Pnt(0));
    }
  }
}

TEST(ShapeFiles, VersionsOfEachKind) {
  struct Case {
    int kind;
    const char* text;
    int curves;
    V3 size;
    V3 lastPoint;
    double lastWeight;
    int shapeType;
  } cases[] = {
      // Version 2: x, y, z, weight. Version 1: weight first; its size line
      // sets x and y only (z keeps the constructed 0).
      {0, "shape library 1D version 2\n1\n3 2 1\n4\n1\n2\n0 0 0 1\n1 2 3 4\n", 1, V3(3, 2, 1), V3(1, 2, 3), 4, 1},
      {0,
       "shape library 1D version 1\norigin dim 3 2\nsketch color 4\nsegcount 1\nsegpntcount 2\n1 0 0 0\n1 2 3 4\n",
       1, V3(3, 2, 0), V3(2, 3, 4), 1, 0},
      {1, "shape library 2D version 2\n0\n5 6 0\n2\n1\n1\n2\n0 0 0 1\n1 0 0 1\n2\n1\n2\n0 0 0 1\n1 2 3 4\n", 2,
       V3(5, 6, 0), V3(1, 2, 3), 4, 0},
      {1,
       "shape library 2D version 1\norigin dim 5 6\nsketch color 2\nsegcount 1\nsegpntcount 2\n1 0 0 0\n-2 1 2 3\n",
       1, V3(5, 6, 0), V3(1, 2, 3), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LibraryRoot lib;
    lib.Put(c.kind, "v", c.text);
    AnyShape s(c.kind);
    s.S().shapeType = 7;
    ASSERT_TRUE(s.Load(lib, "v"));
    EXPECT_EQ(s.S().shapeType, c.shapeType);
    EXPECT_EQ(s.S().size, c.size);
    ASSERT_EQ(s.C().curs.count, c.curves);
    const Cur& last = *s.C().curs.items[c.curves - 1];
    ASSERT_EQ(last.segs.count, 1);
    EXPECT_EQ(last.segs.items[0]->PC(1).CalcCp(), c.lastPoint);
    EXPECT_EQ(last.segs.items[0]->Weight(1), c.lastWeight);
    EXPECT_EQ(last.closed, c.kind == 1);
  }
}

TEST(ShapeFiles, LoadFailuresAndWhatStays) {
  struct Case {
    const char* name;
    int kind;
    const char* text;
    int curvesAfter;  // curves the shape holds after the failed load
  } cases[] = {
      {"other version 1D", 0, "shape library 1D version 3\n0\n1 1 0\n-1\n0\n", 1},
      {"other version 2D", 1, "shape library 2D version 0\n", 1},
      {"2D header in a 1D file", 0, "shape library 2D version 2\n0\n1 1 0\n0\n", 1},
      {"no header", 1, "", 1},
      {"text in a count", 0, "shape library 1D version 2\n0\n1 1 0\n-1\nmany\n", 0},
      {"point line cut short", 0, "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2\n0 0 0 1\n1 2\n", 0},
      {"infinite coordinate", 0, "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2\n0 0 0 1\ninf 0 0 1\n", 0},
      {"not a number in the size", 1, "shape library 2D version 2\n0\nnan 1 0\n1\n", 0},
      // The third of three curves cut short: the first two stay.
      {"third curve cut short", 1,
       "shape library 2D version 2\n0\n1 1 0\n3\n-1\n1\n2\n0 0 0 1\n1 0 0 1\n-1\n1\n2\n0 0 0 1\n0 1 0 1\n-1\n1\n2\n0 0 "
       "0 1\n",
       2},
      // A version-1 file adds to what the shape holds, and so a failure
      // keeps it.
      {"version 1 cut short", 0, "shape library 1D version 1\norigin dim 1 1\nsketch color 1\nsegcount 1\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryRoot lib;
    lib.Put(c.kind, "bad", c.text);
    AnyShape s(c.kind);
    s.C().AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 1);  // what the shape held before
    EXPECT_FALSE(s.Load(lib, "bad"));
    EXPECT_FALSE(s.S().isLoaded);
    EXPECT_EQ(s.S().state, 0);
    EXPECT_EQ(s.C().curs.count, c.curvesAfter);
    // The identifier was kept all the same.
    EXPECT_STREQ(s.S().id.file.Text(), "bad");
  }
  // A missing file and a folder in its place fail too.
  LibraryRoot lib;
  std::filesystem::create_directories(lib.Root() + "/ShapeLib1D/F/dir.s1d");
  AnyShape s(0);
  EXPECT_FALSE(s.Load(lib, "missing.s1d"));
  EXPECT_FALSE(s.Load(lib, "dir.s1d"));
}

TEST(ShapeFiles, CurveCountsBelowOne) {
  LibraryRoot lib;
  // A 2D file of no curves loads and is no valid preset; a 1D file of no
  // segments loads one empty curve, which is no valid preset either.
  lib.Put(1, "none", "shape library 2D version 2\n1\n1 1 0\n0\n");
  lib.Put(0, "none", "shape library 1D version 2\n1\n1 1 0\n-1\n-4\n");
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    AnyShape s(kind);
    ASSERT_TRUE(s.Load(lib, "none"));
    EXPECT_TRUE(s.S().isLoaded);
    EXPECT_EQ(s.C().curs.count, kind == 0 ? 1 : 0);
    EXPECT_FALSE(s.S().IsPresetValid());
  }
}

TEST(ShapeFiles, ShapeFileHugeCount) {
  // Counts of 2^31 - 1 in files of 50 bytes or less: each fails at once, before anything
  // is sized by it (under the address sanitizer an allocation of that many
  // slots would abort the test).
  struct Case {
    int kind;
    std::string text;
  } cases[] = {
      {0, "shape library 1D version 2\n0\n1 1 0\n-1\n2147483647\n"},
      {0, "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2147483647\n0 0 0 1\n"},
      {1, "shape library 2D version 2\n0\n1 1 0\n2147483647\n-1\n"},
      {1, "shape library 2D version 1\norigin dim 1 1\nsketch color 0\nsegcount 2147483647\n"},
  };
  ASSERT_EQ(cases[0].text.size(), 49u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LibraryRoot lib;
    lib.Put(c.kind, "huge", c.text);
    AnyShape s(c.kind);
    EXPECT_FALSE(s.Load(lib, "huge"));
  }
}

TEST(ShapeFiles, ShapeFileDotDot) {
  // A loadable file one folder above the type folder: the name "../x" would
  // reach it. It is refused before anything is opened.
  LibraryRoot lib;
  const std::string good = "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2\n0 0 0 1\n1 0 0 1\n";
  std::filesystem::create_directories(lib.Root() + "/x");
  std::ofstream(lib.Root() + "/x/p.s1d") << good;
  lib.Put(0, "p.s1d", good);
  AnyShape s(0);
  const std::string root = lib.Root();
  for (auto [dir, file] : {std::pair{"../x", "p.s1d"}, std::pair{"F/../../x", "p.s1d"}, std::pair{"", "../x/p.s1d"},
                           std::pair{"F", "sub/p.s1d"}}) {
    SCOPED_TRACE(std::string(dir) + " " + file);
    EXPECT_FALSE(s.S().LoadFile(root.c_str(), dir, file));
    EXPECT_EQ(s.C().curs.count, 0);
    EXPECT_STREQ(s.S().id.dir.Text(), dir);
  }
  EXPECT_TRUE(s.S().LoadFile(root.c_str(), "F", "/p.s1d"));
}

TEST(ShapeFiles, RefusedAndFailedSavesKeepTheOldFile) {
  LibraryRoot lib;
  const std::string path = lib.Put(0, "keep.s1d", "old content\n");
  // A 1D shape of two curves (or none) is refused.
  FakeElements el;
  Shape1D two(el);
  EXPECT_FALSE(two.SaveFile(path.c_str()));
  two.curs.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 1);
  two.curs.AddLine(V3(0, 1, 0), V3(1, 1, 0), -1, 1);
  EXPECT_FALSE(two.SaveFile(path.c_str()));
  EXPECT_EQ(LibraryRoot::Read(path), "old content\n");
  // A write that fails on the disk answers false for either kind.
  AnyShape one(1);
  one.C().AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 1);
  FileSave::InjectWriteFailure(10);
  EXPECT_FALSE(one.S().SaveFile(path.c_str()));
  FileSave::InjectWriteFailure(-1);
  EXPECT_EQ(LibraryRoot::Read(path), "old content\n");
  // A folder that does not exist is no place for a file.
  EXPECT_FALSE(one.S().SaveFile((lib.Root() + "/no/such/a.s2d").c_str()));
}

}  // namespace
