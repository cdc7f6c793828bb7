#include "cells/gates/Arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/gates/GateTests_testutil.h"

namespace {

// The cells as text: class name and what it read, ';' between.
std::string Describe(const Arguments& args) {
  std::string s;
  for (int i = 0; i < args.count; ++i) {
    const Arg* a = args.items[i];
    if (!s.empty()) s += ";";
    s += a->CellName();
    if (const auto* w = dynamic_cast<const WindowPosArg*>(a)) {
      s += "(" + std::to_string(w->x) + "," + std::to_string(w->y) + ")";
    } else if (const auto* v = dynamic_cast<const ZarvoVerArg*>(a)) {
      s += std::string("(") + v->version.Text() + ")";
    } else if (const auto* ad = dynamic_cast<const AdminServiceArg*>(a)) {
      s += std::string("(") + ad->text.Text() + "," + std::to_string(ad->number) + ")";
    } else if (const auto* p = dynamic_cast<const PlatfArg*>(a)) {
      s += std::string("(") + p->names[0].Text() + "," + p->names[1].Text() + "," + p->names[2].Text() + ")";
    } else if (const auto* pa = dynamic_cast<const PathArg*>(a)) {
      s += std::string("(") + pa->path.Text() + ")";
    }
  }
  return s;
}

std::string Exported(const Arguments& args) {
  DynamicString<char> t;
  args.Export(t);
  return t.Text();
}

Arguments Parse(const std::string& line) {
  Arguments a;
  a.Ini(DynamicString<char>(line.c_str()));
  return a;
}

TEST(Arguments, CommandLinesBecomeCellsAndBackAgain) {
  struct Case {
    const char* line;
    const char* cells;
    const char* exported;
  };
  const Case cases[] = {
      {"-drop -window_pos 100 200", "DropArg;WindowPosArg(100,200)", "-drop -window_pos 100 200"},
      {"-window_pos 100", "", ""},
      {"-window_pos x -7", "WindowPosArg(0,-7)", "-window_pos 0 -7"},
      {"-zarvo_ver 2020_201", "ZarvoVerArg(2020_1)", "-zarvo_ver 2020__1"},
      {"-zarvo_ver 2020 2", "ZarvoVerArg(2020)", "-zarvo_ver 2020"},
      {"-zarvo_ver a__b", "ZarvoVerArg(a_b)", "-zarvo_ver a__b"},
      {"-debug -debug", "DebugArg;DebugArg", "-debug -debug"},
      {"foo -drop bar -cell_list", "DropArg;CellListArg", "-drop -cell_list"},
      {"-admin_service my_20text 42", "AdminServiceArg(my text,42)", "-admin_service my_20text 42"},
      {"-admin_service bad_-x no", "AdminServiceArg(bad_-x,0)", "-admin_service bad__-x 0"},
      {"-admin_service t", "", ""},
      {"-platf Mac_20OS x86 LW", "PlatfArg(Mac OS,x86,LW)", "-platf Mac_20OS x86 LW"},
      {"-platf a b", "", ""},
      {"   -drop    -debug  ", "DropArg;DebugArg", "-drop -debug"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Arguments a = Parse(c.line);
    EXPECT_EQ(Describe(a), c.cells);
    EXPECT_EQ(Exported(a), c.exported);
    EXPECT_EQ(Describe(Parse(Exported(a))), c.cells);
  }
}

TEST(Arguments, PathsQualifyByExistingFileAndExtension) {
  const std::string folder = TestHome() + "/my plans";
  ASSERT_TRUE(SysIO::MakeDirRecur(folder.c_str()));
  WriteFileBytes(folder + "/a.zarvo", {1});
  WriteFileBytes(folder + "/B.ZARVO", {1});
  WriteFileBytes(folder + "/c.zarvo_cfg", {1});
  WriteFileBytes(folder + "/d.txt", {1});
  struct Case {
    std::string line;
    std::string cells;
  };
  const Case cases[] = {
      {"\"" + folder + "/a.zarvo\"", "ScenePathArg(" + folder + "/a.zarvo)"},
      {"\"" + folder + "/B.ZARVO\" -drop", "ScenePathArg(" + folder + "/B.ZARVO);DropArg"},
      {"\"" + folder + "/c.zarvo_cfg\"", "ConfigPathArg(" + folder + "/c.zarvo_cfg)"},
      {"\"" + folder + "/d.txt\"", ""},
      {"\"" + folder + "/none.zarvo\"", ""},
      {"\"" + folder + "\"", ""},
      {folder + "/a.zarvo", ""},  // unquoted, the space splits it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Describe(Parse(c.line)), c.cells);
  }
}

TEST(Arguments, ArgvIsJoinedWithTheProgramFirst) {
  const char* argv[] = {"/usr/bin/modeler", "-drop", "-window_pos", "3", "4", "x y"};
  const Arguments a(6, argv);
  EXPECT_EQ(Describe(a), "DropArg;WindowPosArg(3,4)");

  const std::string scene = TestHome() + "/argv.zarvo";
  WriteFileBytes(scene, {1});
  const char* asScene[] = {scene.c_str(), "-debug"};
  EXPECT_EQ(Describe(Arguments(2, asScene)), "ScenePathArg(" + scene + ");DebugArg");
  EXPECT_EQ(Describe(Arguments(0, static_cast<const char**>(nullptr))), "");
}

TEST(Arguments, WideCommandLines) {
  const Arguments a(0, L"-drop -window_pos 5 6");
  EXPECT_EQ(Describe(a), "DropArg;WindowPosArg(5,6)");
}

TEST(Arguments, ArgumentClassesAreRegisteredWithoutFactory) {
  const unsigned long long keys[] = {Arg::kCellSKey,          AdminServiceArg::kCellSKey, CellListArg::kCellSKey,
                                     DebugArg::kCellSKey,     DropArg::kCellSKey,         ZarvoVerArg::kCellSKey,
                                     PlatfArg::kCellSKey,     WindowPosArg::kCellSKey,    PathArg::kCellSKey,
                                     ConfigPathArg::kCellSKey, ScenePathArg::kCellSKey};
  for (unsigned long long k : keys) {
    EXPECT_NE(FindCellDesc(k), nullptr);
    EXPECT_EQ(CreateByKey(k), nullptr);
    EXPECT_TRUE(IsInheritedKey(k, Arg::kCellSKey));
  }
  EXPECT_TRUE(IsInheritedKey(ScenePathArg::kCellSKey, PathArg::kCellSKey));
}

}  // namespace
