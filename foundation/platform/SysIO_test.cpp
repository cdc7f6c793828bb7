/*
 * Checks the platform service layer against the real file system, environment and child processes,
 * with a small host subclass supplying the names a real host would give. The fixture provides a
 * temporary folder and HOME, and its helpers build paths, write and read files and make shell
 * scripts below it. File contents are often read back through standard streams rather than SysIO,
 * so an error in SysIO cannot hide itself. Environment values and key states belong to the whole
 * process, so tests that change them put them back.
 */
#include "foundation/platform/SysIO.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/platform/TempHome_testutil.h"

namespace fs = std::filesystem;

namespace {

// The host form as the tests need it: names of the host platform, no
// dialogs, a settable plug-in folder.
class TestSysIO : public SysIO {
 public:
  void MessageInfo(const char*, const char*) override {}
  void MessageWarning(const char*, const char*) override {}
  void MessageError(const char*, const char*) override {}
  int MessageOkCancel(const char*, const char*) override { return 0; }
  bool OpenFileDialog(Path<char>&, const char*, e_FileFilter) override { return false; }
  bool SaveFileDialog(Path<char>&, const char*, e_FileFilter) override { return false; }
  bool SelectFolderDialog(Path<char>&, const char*) override { return false; }
  // Answers false and leaves p alone while dllDir is null, so a test can see that the caller
  // empties the path by itself.
  bool PathToCurrentDLLDir(Path<char>& p) override {
    if (!dllDir) return false;
    p.SetString(dllDir);
    return true;
  }
  int PlatfVersion() override { return 2020; }
  const char* PlatfFullName() const override { return "LightWave"; }
  const char* PlatfShortName() const override { return "LW"; }

  // Borrowed, not copied: the text must outlive its use here. Null stands for a host that cannot
  // tell its plug-in folder.
  const char* dllDir = nullptr;
};


// Every test works in a fresh temporary folder, with HOME pointing into it.
class SysIOTest : public testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body. That matters because root is empty
  // when no folder could be made, and Sub("x") would then name /x.
  void SetUp() override { ASSERT_TRUE(temp.Ready()); }

  std::string Sub(const std::string& rel) const { return root + "/" + rel; }
  // Makes the parent folders first, since ofstream creates only the file. The stream is a
  // temporary, so the text is flushed and closed when the statement ends.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories(fs::path(Sub(rel)).parent_path());
    std::ofstream(Sub(rel), std::ios::binary) << text;
  }
  // Gives an empty string for a missing file as well as for an empty one; where the difference
  // counts, ask fs::exists too.
  std::string Read(const std::string& rel) const {
    std::ifstream in(Sub(rel), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Waits (at most five seconds) until a file exists with a complete last line.
  bool WaitForLines(const std::string& rel) const {
    // 500 rounds of 10 ms make the five seconds. The empty check comes first because back() on an
    // empty string is undefined, and a file just opened for writing has no bytes yet.
    for (int i = 0; i < 500; ++i) {
      const std::string s = Read(rel);
      if (!s.empty() && s.back() == '\n') return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // owner_all replaces the mode with 0700, which adds the execute permission that a file written
  // by ofstream lacks.
  void Script(const std::string& rel, const std::string& body) {
    Write(rel, "#!/bin/sh\n" + body + "\n");
    fs::permissions(Sub(rel), fs::perms::owner_all);
  }

  // Members are destroyed in reverse order, so homeEnv first sets HOME to the temporary home it
  // saved, and then temp removes the folder and restores the value from before the test.
  TempHome temp{"sysio", "home"};
  EnvGuard homeEnv{"HOME"};  // tests point HOME elsewhere; put back first
  // home is a sub-folder of root, so a count of the entries in root includes it.
  const std::string root = temp.Root();
  const std::string home = temp.Home();
  TestSysIO sys;
};

// Sorted, because the order in which a directory yields its entries is not specified.
std::vector<std::string> Paths(const Container<QFILE>& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.count; ++i) out.push_back(c.items[i]->path);
  std::sort(out.begin(), out.end());
  return out;
}

// Left in scan order, since one test checks that a folder comes before its sub-folders; callers
// sort when they compare whole lists.
std::vector<std::string> Paths(const Container<QDIR>& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.count; ++i) out.push_back(c.items[i]->path);
  return out;
}

// Records what the folder operations announce.
struct Recorder : SysIOInfoCallback {
  // One line per call: the operation's number, the source or "-" for null, and the target. The
  // target must not be null, as it is appended to a std::string unchecked.
  void Info(int op, const char* source, const char* target) override {
    lines.push_back(std::to_string(op) + " " + (source ? source : "-") + " " + target);
  }
  std::vector<std::string> lines;
};

}  // namespace

// ------------------------------------------------------------------- paths

TEST_F(SysIOTest, FolderPathsFollowTheHomeFolder) {
  // This home need not exist: with false as the second argument the paths are only put together,
  // and the last check confirms that nothing was made.
  homeEnv.Set("/Users/ann");
  Path<char> p;
  EXPECT_TRUE(SysIO::PathToUsersQuenmarkDir(p, false));
  EXPECT_STREQ(p.Text(), "/Users/ann/Library/Preferences/Quenmark");
  EXPECT_TRUE(sys.PathToUsersQuenmarkPlatfVerDir(p, false));
  EXPECT_STREQ(p.Text(), "/Users/ann/Library/Preferences/Quenmark/LightWave/ver2020.0");
  EXPECT_TRUE(SysIO::PathToProgramsQuenmarkDir(p, false));
  EXPECT_STREQ(p.Text(), "/Users/ann/Applications/Quenmark");
  EXPECT_TRUE(sys.PathToProgramsQuenmarkPlatfDir(p, false));
  EXPECT_STREQ(p.Text(), "/Users/ann/Applications/Quenmark/LightWave");
  EXPECT_STREQ(SysIO::ZarvoVersionDirName().Text(), "ver2020.0");
  EXPECT_FALSE(fs::exists("/Users/ann/Library/Preferences/Quenmark/LightWave"));
}

TEST_F(SysIOTest, FolderPathsAreCreatedWhenAsked) {
  Path<char> p;
  EXPECT_TRUE(sys.PathToUsersQuenmarkPlatfVerDir(p, true));
  EXPECT_EQ(std::string(p.Text()), home + "/Library/Preferences/Quenmark/LightWave/ver2020.0");
  EXPECT_TRUE(fs::is_directory(p.Text()));
  EXPECT_TRUE(sys.PathToProgramsQuenmarkPlatfDir(p, true));
  EXPECT_TRUE(fs::is_directory(home + "/Applications/Quenmark"));
  EXPECT_FALSE(fs::exists(p.Text()));  // the platform folder is only named

  // A file where the folder should be: the path is named, the answer false.
  Write("home/Applications/Quenmark2", "");
  // HOME itself now names a plain file, so no Applications folder can be created below it.
  homeEnv.Set(Sub("home/Applications/Quenmark2"));
  EXPECT_FALSE(SysIO::PathToProgramsQuenmarkDir(p, true));
}

TEST_F(SysIOTest, LogFilePaths) {
  const std::string log = home + "/Library/Preferences/Quenmark/Log";
  Path<char> p;
  // No create flag here: asking for the log path makes the Log folder as a side effect. The name
  // argument may be null except for LOG_NAMED.
  EXPECT_TRUE(SysIO::PathToLogFile(p, LOG_MAIN, nullptr));
  EXPECT_EQ(std::string(p.Text()), log + "/zarvo.log");
  EXPECT_TRUE(fs::is_directory(log));
  EXPECT_TRUE(SysIO::PathToLogFile(p, LOG_DEBUG, nullptr));
  EXPECT_EQ(std::string(p.Text()), log + "/debug.log");
  EXPECT_TRUE(SysIO::PathToLogFile(p, LOG_NAMED, "trace"));
  EXPECT_EQ(std::string(p.Text()), log + "/trace.log");

  // A bad type or a missing name leaves the path untouched. An unknown home folder is different:
  // it empties the path, as the next test shows.
  p.SetString("as before");
  EXPECT_FALSE(SysIO::PathToLogFile(p, static_cast<e_LogType>(5), "x"));
  EXPECT_STREQ(p.Text(), "as before");
  EXPECT_FALSE(SysIO::PathToLogFile(p, LOG_NAMED, nullptr));
  EXPECT_STREQ(p.Text(), "as before");
}

TEST_F(SysIOTest, WithoutHOMEThePasswordEntryOrNothing) {
  homeEnv.Unset();
  // The expected answer depends on the machine: an account may have no entry or no home folder, so
  // both outcomes are covered below.
  passwd* pw = getpwuid(getuid());
  const std::string entry = (pw && pw->pw_dir && *pw->pw_dir) ? pw->pw_dir : "";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "unset" : "empty");
    Path<char> p("before");
    const bool ok = SysIO::PathToUsersQuenmarkDir(p, false);
    if (entry.empty()) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(p.Count(), 0);  // never a path at the root
      Path<char> log("before");
      EXPECT_FALSE(SysIO::PathToLogFile(log, LOG_MAIN, nullptr));
      EXPECT_EQ(log.Count(), 0);
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(std::string(p.Text()), entry + "/Library/Preferences/Quenmark");
    }
    // Prepares the second pass: an empty HOME must be treated like an unset one, or the path would
    // begin at "/Library".
    homeEnv.Set("");
  }
}

TEST_F(SysIOTest, ParamMapFileNeedsThePluginFolder) {
  Path<char> p("before");
  EXPECT_FALSE(sys.PathToParamMapFile(p));
  EXPECT_EQ(p.Count(), 0);
  // The folder is given with its closing slash, and the result must hold just one slash before the
  // file name.
  sys.dllDir = "/opt/zarvo/";
  EXPECT_TRUE(sys.PathToParamMapFile(p));
  EXPECT_STREQ(p.Text(), "/opt/zarvo/param_map.zarvo");
}

TEST(SysIOBundle, FindAppBundle) {
  struct Case {
    const char* exe;
    bool found;
    const char* bundle;
  } cases[] = {
      {"/Applications/Host/Modeler.app/Contents/MacOS/Modeler", true, "/Applications/Host/Modeler.app"},
      {"/usr/local/bin/modeler", false, ""},
      {"/a/b.app/", true, "/a/b.app"},
      {"/a/B.APP/x", false, ""},
      {"/a/b.app.d/x", false, ""},
      {"Modeler.app", true, "Modeler.app"},
      {"/", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    Path<char> p(c.exe);
    EXPECT_EQ(sysio_detail::FindAppBundle(p), c.found);
    EXPECT_STREQ(p.Text(), c.bundle);
  }
  Path<char> exe("x");
  EXPECT_FALSE(SysIO::PathToCurrentExe(exe));  // the test program lies in no bundle
  EXPECT_STREQ(exe.Text(), "");
}

// ---------------------------------------------------------- files, folders

TEST_F(SysIOTest, MakeDirRecur) {
  const std::string deep = Sub("a/b/c");
  EXPECT_TRUE(SysIO::MakeDirRecur(deep.c_str()));
  EXPECT_TRUE(fs::is_directory(deep));
  // A folder that is already there counts as success, so callers need not check first.
  EXPECT_TRUE(SysIO::MakeDirRecur(deep.c_str()));
  // Doubled and closing slashes are accepted.
  EXPECT_TRUE(SysIO::MakeDirRecur((Sub("a//b/d/")).c_str()));
  EXPECT_TRUE(fs::is_directory(Sub("a/b/d")));
  // Only the owner's bits are compared, because the umask may take away those of group and others.
  EXPECT_EQ(fs::status(deep).permissions() & fs::perms::owner_all, fs::perms::owner_all);
  EXPECT_FALSE(SysIO::MakeDirRecur(""));
  EXPECT_FALSE(SysIO::MakeDirRecur(nullptr));

  Write("plain", "x");
  // Existing is not enough: a plain file at the path, or in the middle of it, makes the call fail
  // and stays a file.
  EXPECT_FALSE(SysIO::MakeDirRecur(Sub("plain").c_str()));
  EXPECT_FALSE(SysIO::MakeDirRecur(Sub("plain/inner").c_str()));
  EXPECT_FALSE(fs::is_directory(Sub("plain")));
}

TEST_F(SysIOTest, StatusQueries) {
  Write("f.txt", "12345");
  const std::string f = Sub("f.txt");
  EXPECT_TRUE(SysIO::IsFile(f.c_str()));
  EXPECT_FALSE(SysIO::IsDir(f.c_str()));
  EXPECT_TRUE(SysIO::IsDir(root.c_str()));
  EXPECT_FALSE(SysIO::IsFile(root.c_str()));
  EXPECT_FALSE(SysIO::IsFile(Sub("none").c_str()));
  EXPECT_FALSE(SysIO::IsDir(nullptr));

  // 7 is a marker: a failing FileSize must leave the caller's value as it was.
  unsigned long long n = 7;
  long t = 0;
  EXPECT_EQ(SysIO::FileSize(f.c_str(), n), 0);
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(SysIO::LastModifTime(f.c_str(), t), 0);
  // Two minutes of tolerance allow for a slow machine or a file system clock that differs a
  // little.
  EXPECT_NEAR(static_cast<double>(t), static_cast<double>(std::time(nullptr)), 120.0);
  n = 7;
  EXPECT_EQ(SysIO::FileSize(root.c_str(), n), 1);  // a folder
  EXPECT_EQ(SysIO::FileSize(Sub("none").c_str(), n), 1);
  // A path that goes through a plain file is reported with 1, like one that does not exist.
  EXPECT_EQ(SysIO::FileSize(Sub("f.txt/inside").c_str(), n), 1);
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(SysIO::LastModifTime(Sub("none").c_str(), t), 1);
  // 5000 characters exceed the system's limit for a single name, so the error is a different one
  // from "not found" and gives 2.
  const std::string tooLong(5000, 'x');
  EXPECT_EQ(SysIO::FileSize(tooLong.c_str(), n), 2);  // the status read fails otherwise
}

TEST_F(SysIOTest, DeleteFilesAndFolders) {
  Write("d/f", "x");
  EXPECT_FALSE(SysIO::DelDir(Sub("d").c_str()));  // not empty
  EXPECT_TRUE(SysIO::DelFile(Sub("d/f").c_str()));
  EXPECT_FALSE(SysIO::DelFile(Sub("d/f").c_str()));
  EXPECT_TRUE(SysIO::DelDir(Sub("d").c_str()));
  EXPECT_FALSE(fs::exists(Sub("d")));
}

TEST_F(SysIOTest, CpyFileReportsTheRealOutcome) {
  Write("src", "new data");
  Write("dst", "old");
  const std::string src = Sub("src"), dst = Sub("dst");
  // With FILE_KEEP an existing target is a success although nothing is copied, so true does not
  // mean that the contents match.
  EXPECT_TRUE(SysIO::CpyFile(src.c_str(), dst.c_str(), FILE_KEEP));
  EXPECT_EQ(Read("dst"), "old");  // kept
  EXPECT_TRUE(SysIO::CpyFile(src.c_str(), dst.c_str(), FILE_OVERWRITE));
  EXPECT_EQ(Read("dst"), "new data");
  EXPECT_TRUE(SysIO::CpyFile(src.c_str(), Sub("fresh").c_str(), FILE_KEEP));
  EXPECT_EQ(Read("fresh"), "new data");

  // Put back to "old" so that the failing copies below can be seen to leave the target alone.
  Write("dst", "old");
  EXPECT_FALSE(SysIO::CpyFile(Sub("missing").c_str(), dst.c_str(), FILE_OVERWRITE));
  EXPECT_EQ(Read("dst"), "old");
  EXPECT_FALSE(SysIO::CpyFile(src.c_str(), Sub("no/such/folder/x").c_str(), FILE_OVERWRITE));
  EXPECT_FALSE(SysIO::CpyFile(src.c_str(), root.c_str(), FILE_OVERWRITE));  // onto a folder
  EXPECT_FALSE(SysIO::CpyFile(root.c_str(), dst.c_str(), FILE_OVERWRITE));  // from a folder
  EXPECT_EQ(Read("dst"), "old");
  // Opening the target for writing before noticing that it is the source would truncate the data
  // to nothing.
  EXPECT_TRUE(SysIO::CpyFile(src.c_str(), src.c_str(), FILE_OVERWRITE));  // onto itself
  EXPECT_EQ(Read("src"), "new data");

  // Long enough to need several rounds with a usual buffer, and with a zero byte in the middle, so
  // a copy that treats data as text would stop at 123456 bytes.
  std::string big(200000, 'q');
  big[123456] = '\0';
  Write("big", big);
  EXPECT_TRUE(SysIO::CpyFile(Sub("big").c_str(), dst.c_str(), FILE_OVERWRITE));
  EXPECT_EQ(Read("dst"), big);
  // The five are home, src, dst, fresh and big; a temporary file left by a failed or finished copy
  // would make six.
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 5);  // no leftovers
}

TEST_F(SysIOTest, OpenFileRecurMakesMissingFolders) {
  const std::string path = Sub("x/y/z.txt");
  std::FILE* f = SysIO::OpenFileRecur(path.c_str(), RW_WRITE);
  ASSERT_NE(f, nullptr);
  std::fputs("hi", f);
  std::fclose(f);
  f = SysIO::OpenFileRecur(path.c_str(), RW_READ);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(SysIO::OpenFileRecur(Sub("none").c_str(), RW_READ), nullptr);
  // x exists but x/q does not: folders are made for writing, not for reading.
  EXPECT_EQ(SysIO::OpenFileRecur(Sub("x/q/none").c_str(), RW_READ), nullptr);
  EXPECT_FALSE(fs::exists(Sub("x/q")));  // reading creates nothing
  EXPECT_EQ(SysIO::OpenFileRecur(path.c_str(), static_cast<e_RW>(7)), nullptr);
  // A plain file blocks the way, so the missing folder cannot be made and the result is null.
  Write("blocker", "");
  EXPECT_EQ(SysIO::OpenFileRecur(Sub("blocker/z.txt").c_str(), RW_WRITE), nullptr);
}

TEST_F(SysIOTest, TextFilesRoundTrip) {
  const std::string path = Sub("t.txt");
  EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR(path.c_str(), DynamicString<char>()), 0);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  DynamicString<char> s("before");
  EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR(path.c_str(), s), 0);
  // Count includes the terminating zero, so a successful read of an empty file gives 1, not 0.
  EXPECT_EQ(s.Count(), 1);

  // The two bytes C3 AF are one UTF-8 letter. They and the line end must reach the disk unchanged,
  // with no mark put in front.
  EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR(path.c_str(), DynamicString<char>("na\xC3\xAFve\n")), 0);
  EXPECT_EQ(Read("t.txt"), "na\xC3\xAFve\n");
  EXPECT_EQ(SysIO::ReadTextUTF8FileToDASTR(path.c_str(), s), 0);
  EXPECT_STREQ(s.Text(), "na\xC3\xAFve\n");

  // The length is passed because the constructor would otherwise stop at the zero. The file holds
  // five bytes, but the read text ends at the zero: two letters and the terminator give a Count of
  // 3.
  Write("nul.txt", std::string("ab\0cd", 5));
  EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR(Sub("nul.txt").c_str(), s), 0);
  EXPECT_STREQ(s.Text(), "ab");
  EXPECT_EQ(s.Count(), 3);
}

TEST_F(SysIOTest, TextFileErrorsLeaveEverythingAsItWas) {
  DynamicString<char> s("keep");
  // Reading reports 1 for a missing file and for a folder, and the string keeps its old text.
  EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR(Sub("none").c_str(), s), 1);
  EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR(root.c_str(), s), 1);
  EXPECT_STREQ(s.Text(), "keep");

  // Unlike OpenFileRecur with RW_WRITE, writing text does not make missing folders; it answers 4.
  EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR(Sub("no/folder/t.txt").c_str(), s), 4);
  EXPECT_FALSE(fs::exists(Sub("no")));  // no folder is made
  fs::create_directory(Sub("dir"));
  EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR(Sub("dir").c_str(), s), 4);
  EXPECT_TRUE(fs::is_directory(Sub("dir")));
  EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR(nullptr, s), 4);
}

TEST_F(SysIOTest, TextFileReplacesKeepingModeAndLinks) {
  Write("opts.cfg", "old text that is longer");
  fs::permissions(Sub("opts.cfg"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(Sub("opts.cfg"), Sub("link.cfg"));
  // Writing goes through the link to its target. Simply renaming a new file over link.cfg would
  // replace the link and leave opts.cfg with the old text.
  EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR(Sub("link.cfg").c_str(), DynamicString<char>("new")), 0);
  EXPECT_TRUE(fs::is_symlink(Sub("link.cfg")));
  EXPECT_EQ(Read("opts.cfg"), "new");
  EXPECT_EQ(fs::status(Sub("opts.cfg")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 3);  // home, file, link
}

TEST_F(SysIOTest, ScanFilesAndDirectories) {
  Write("lib/x.s2d", "");
  Write("lib/y.s3d", "");
  // A folder ending in .app is treated as one unit by ScanFiles: z.s2d matches the mask but must
  // not turn up, while ScanDirectories does list the folder itself.
  Write("lib/Sub.app/z.s2d", "");
  Write("lib/sub/w.s2d", "");
  Write("lib/sub/deeper/v.s2d", "");
  const std::string lib = Sub("lib");

  Container<QFILE> files;
  SysIO::ScanFiles(files, lib.c_str(), "*.s2d", true);
  EXPECT_EQ(Paths(files), (std::vector<std::string>{lib + "/sub/deeper/v.s2d", lib + "/sub/w.s2d", lib + "/x.s2d"}));
  Container<QFILE> flat;
  SysIO::ScanFiles(flat, lib.c_str(), "*.s2d", false);
  ASSERT_EQ(flat.count, 1);
  EXPECT_STREQ(flat.items[0]->name, "x.s2d");
  Container<QFILE> slash;
  // ScanFiles adds its own slash to the folder as given, hence the "//" in the result.
  // ScanDirectories below gets the same spelling and returns single slashes.
  SysIO::ScanFiles(slash, (lib + "/").c_str(), "x*", false);
  EXPECT_EQ(Paths(slash), (std::vector<std::string>{lib + "//x.s2d"}));

  Container<QDIR> dirs;
  SysIO::ScanDirectories(dirs, (lib + "/").c_str(), "*", true);
  std::vector<std::string> got = Paths(dirs);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{lib + "/Sub.app", lib + "/sub", lib + "/sub/deeper"}));
  // A folder's own entry comes before what lies in it.
  const std::vector<std::string> order = Paths(dirs);
  EXPECT_LT(std::find(order.begin(), order.end(), lib + "/sub"), std::find(order.begin(), order.end(), lib + "/sub/deeper"));
  Container<QDIR> matching;
  SysIO::ScanDirectories(matching, lib.c_str(), "deep*", true);  // found below a folder that does not match
  ASSERT_EQ(matching.count, 1);
  EXPECT_STREQ(matching.items[0]->name, "deeper");

  Container<QFILE> none;
  SysIO::ScanFiles(none, Sub("missing").c_str(), "*", true);
  // Neither a missing folder nor a name of 300 characters is an error for the caller; the
  // container just stays empty.
  SysIO::ScanFiles(none, std::string(300, 'a').c_str(), "*", true);
  EXPECT_EQ(none.count, 0);
}

TEST_F(SysIOTest, ScanSkipsEntriesWithOverlongPaths) {
  // The loop adds 11 characters at a time and ends with 240 to 250. A root of 23 characters, such
  // as /tmp/zarvo-sysio- and six more, grows by 20 steps to 243.
  std::string folder = root;
  while (folder.size() < 240) folder += "/aaaaaaaaaa";
  fs::create_directories(folder);
  std::ofstream(folder + "/short") << "";
  // The name fills the path to 259 characters whatever the folder's length: 243 + 1 + 15. The file
  // exists on disk, yet the scan leaves it out, while "short" at 249 is found.
  std::ofstream(folder + "/" + std::string(258 - folder.size(), 'n')) << "";  // 259 characters
  Container<QFILE> files;
  SysIO::ScanFiles(files, folder.c_str(), "*", false);
  ASSERT_EQ(files.count, 1);
  EXPECT_STREQ(files.items[0]->name, "short");
}

TEST_F(SysIOTest, DelDirRecursive) {
  Write("t/a.txt", "1");
  Write("t/s/b.txt", "2");
  fs::create_directories(Sub("t/s/empty"));
  Recorder rec;
  EXPECT_TRUE(SysIO::DelDirRecursive(Sub("t").c_str(), &rec));
  EXPECT_FALSE(fs::exists(Sub("t")));
  // The order is part of the check: the files of a folder first, then its sub-folders, and the
  // folder itself last, since only an empty folder can be removed.
  std::vector<std::string> want = {"0 - " + Sub("t/a.txt"), "0 - " + Sub("t/s/b.txt"), "0 - " + Sub("t/s/empty"),
                                   "0 - " + Sub("t/s"), "0 - " + Sub("t")};
  EXPECT_EQ(rec.lines, want);
  EXPECT_FALSE(SysIO::DelDirRecursive(Sub("t").c_str(), nullptr));
}

TEST_F(SysIOTest, CpyDirContentAndDelDirContentBySrc) {
  Write("src/a.txt", "A");
  Write("src/s/b.txt", "B");
  Write("dst/a.txt", "old A");
  Write("dst/own.txt", "mine");
  Recorder rec;
  EXPECT_TRUE(SysIO::CpyDirContent(Sub("src").c_str(), Sub("dst").c_str(), FILE_KEEP, &rec));
  EXPECT_EQ(Read("dst/a.txt"), "old A");
  EXPECT_EQ(Read("dst/s/b.txt"), "B");
  // Here a folder is announced before its contents, as it must exist first, and with a null
  // source. a.txt is announced although FILE_KEEP left the old one in place.
  std::vector<std::string> want = {"1 " + Sub("src/a.txt") + " " + Sub("dst/a.txt"), "1 - " + Sub("dst/s"),
                                   "1 " + Sub("src/s/b.txt") + " " + Sub("dst/s/b.txt")};
  EXPECT_EQ(rec.lines, want);
  EXPECT_TRUE(SysIO::CpyDirContent(Sub("src").c_str(), Sub("dst").c_str(), FILE_OVERWRITE, nullptr));
  EXPECT_EQ(Read("dst/a.txt"), "A");

  // A file standing where a sub-folder should go stops the copy.
  Write("dst2/s", "file");
  EXPECT_FALSE(SysIO::CpyDirContent(Sub("src").c_str(), Sub("dst2").c_str(), FILE_OVERWRITE, nullptr));

  rec.lines.clear();
  // The source serves as the list of names to remove from the target. own.txt has no counterpart
  // there and stays, and s goes once b.txt is out of it.
  EXPECT_TRUE(SysIO::DelDirContentBySrc(Sub("src").c_str(), Sub("dst").c_str(), true, &rec));
  EXPECT_FALSE(fs::exists(Sub("dst/a.txt")));
  EXPECT_FALSE(fs::exists(Sub("dst/s")));
  EXPECT_EQ(Read("dst/own.txt"), "mine");
  want = {"0 - " + Sub("dst/a.txt"), "0 - " + Sub("dst/s/b.txt"), "0 - " + Sub("dst/s")};
  EXPECT_EQ(rec.lines, want);
}

// ------------------------------------------------------ processes and keys

TEST_F(SysIOTest, ExecuteStartsAProgramWithItsWords) {
  // The script writes each argument it receives on a line of its own, so wrong splitting or
  // quoting shows up in the file.
  Script("bin/prog", "printf '%s\\n' \"$@\" > \"" + Sub("args.txt") + "\"");
  const Path<char> prog(Sub("bin/prog").c_str());
  DynamicString<char> value("a b;c");
  // Replaces characters that would split or upset a command line by "_" and their hex code: the
  // space becomes _20 and the semicolon _3b, so the value stays one word.
  value.EncodeCmdLine();
  // The doubled space must not produce an empty argument, and the closing one separates the value
  // added next.
  DynamicString<char> args("-drop  -window_pos 10 20 ");
  args.AddString(value);
  EXPECT_TRUE(SysIO::Execute(prog, args, false));
  // The started program may still be running when Execute returns, so the file is waited for.
  ASSERT_TRUE(WaitForLines("args.txt"));
  EXPECT_EQ(Read("args.txt"), "-drop\n-window_pos\n10\n20\na_20b_3bc\n");
}

TEST_F(SysIOTest, ExecuteHandsDocumentsAndFoldersToTheOpener) {
  EnvGuard path("PATH");
  // With PATH reduced to this folder, the fake xdg-open is found and never a real one on the test
  // machine.
  path.Set(Sub("bin"));
  Script("bin/xdg-open", "printf '%s\\n' \"$@\" >> \"" + Sub("opened.txt") + "\"");
  Write("doc.txt", "x");
  EXPECT_TRUE(SysIO::OpenFolder(Path<char>(root.c_str())));
  EXPECT_TRUE(SysIO::Execute(Path<char>(Sub("doc.txt").c_str()), DynamicString<char>(), false));
  // Read without waiting: the calls must not return before the opener has finished.
  EXPECT_EQ(Read("opened.txt"), root + "\n" + Sub("doc.txt") + "\n");
  // The opener cannot pass arguments to a document's program.
  EXPECT_FALSE(SysIO::Execute(Path<char>(Sub("doc.txt").c_str()), DynamicString<char>("-x"), false));
  EXPECT_FALSE(SysIO::Execute(Path<char>(), DynamicString<char>(), false));

  // First an opener that runs but reports failure, then none at all; both must come back as false.
  Script("bin/xdg-open", "exit 2");
  EXPECT_FALSE(SysIO::OpenFolder(Path<char>(root.c_str())));
  fs::remove(Sub("bin/xdg-open"));
  EXPECT_FALSE(SysIO::OpenFolder(Path<char>(root.c_str())));
}

TEST_F(SysIOTest, UserName) {
  EnvGuard user("USER");
  user.Set("ann");
  DynamicString<char> s("x");
  SysIO::CurrentUserName(s);
  EXPECT_STREQ(s.Text(), "ann");
  user.Unset();
  // s still holds "ann" from the first call, so this shows that a missing USER clears the string.
  SysIO::CurrentUserName(s);
  EXPECT_EQ(s.Count(), 0);
}

TEST(SysIOKeys, KeysAreWhatTheHostSet) {
  // The key states are static and outlive a test, so this line relies on no other test leaving a
  // key down.
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(SysIO::IsKeyPressed(static_cast<e_Key>(k)));
  SysIO::SetKeyPressed(KEY_CONTROL, true);
  EXPECT_TRUE(SysIO::IsKeyPressed(KEY_CONTROL));
  EXPECT_FALSE(SysIO::IsKeyPressed(KEY_SHIFT));
  // 3 is one past the last key. Setting it has no effect, and asking for it or for -1 answers
  // false.
  SysIO::SetKeyPressed(static_cast<e_Key>(3), true);
  EXPECT_FALSE(SysIO::IsKeyPressed(static_cast<e_Key>(3)));
  EXPECT_FALSE(SysIO::IsKeyPressed(static_cast<e_Key>(-1)));
  SysIO::SetKeyPressed(KEY_CONTROL, false);
  EXPECT_FALSE(SysIO::IsKeyPressed(KEY_CONTROL));
}

TEST(SysIOTime, TicksAndDate) {
  const double a = SysIO::Ticks();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double b = SysIO::Ticks();
  // The ticks are in seconds. One millisecond of slack keeps rounding in the subtraction from
  // failing a true wait of 20 ms.
  EXPECT_GE(b - a, 0.019);
  EXPECT_NEAR(a * 1000.0, std::round(a * 1000.0), 1e-3);  // whole milliseconds
  DynamicString<char> s;
  SysIO::DateUTC(s);
  const std::string d = s.Text();
  ASSERT_EQ(d.size(), 10u) << d;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The date needs 11 bytes; 40 also hold three ints of full width with sign, 36 bytes with dots
  // and terminator. tm_mon counts from 0 and tm_year from 1900, so 0 and 124 print as 01.2024.
  char want[40];
  std::snprintf(want, sizeof want, "%02d.%02d.%04d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
  EXPECT_EQ(d, want);  // (fails only when the day turns between the two reads)
}

TEST(SysIOBase, BaseAnswers) {
  TestSysIO sys;
  struct Case {
    int filter;
    const char* mask;
  } cases[] = {{0, ""}, {1, "txt"}, {2, "s1d"}, {3, "s2d"}, {4, "s3d"}, {5, "zarvo"}, {6, "nurbs"}, {7, ""}, {-1, ""}};
  // TestSysIO does not override these methods, so the base class answers. 7 and -1 lie outside the
  // known filters and give an empty mask, as 0 does.
  for (const auto& c : cases) {
    EXPECT_STREQ(sys.FileFilterToMask(static_cast<e_FileFilter>(c.filter)), c.mask) << c.filter;
    EXPECT_STREQ(sys.FileFilterToName(static_cast<e_FileFilter>(c.filter)), "");
  }
  EXPECT_STREQ(sys.GetStringDialog("x"), "");
  // Without a dialog the colour passed in is not handed back; the answer is all zeros.
  EXPECT_EQ(sys.ColorDialog(ColorVec<float>(1, 1, 1, 1), "t"), ColorVec<float>(0, 0, 0, 0));
  EXPECT_EQ(sys.GetDongle(), 0);
  EXPECT_EQ(SysIO::DetectExeBits("/bin/sh"), -1);
  // Both accessors must refer to the same object, not to copies.
  EXPECT_EQ(&sys.GetWeb(), &sys.GetWebM());
}
