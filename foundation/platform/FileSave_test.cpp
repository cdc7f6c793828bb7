/*
 * Checks saving, committing in pairs and opening for reading against real files in a temporary
 * root that belongs to the fixture. Test files are set up and read back through plain streams, so
 * the expected bytes don't depend on the code under test. Folder listings compared after a save
 * show whether a temporary or backup file was left behind. Failures come from real conditions such
 * as links in a loop, a read-only file or a folder in the target's place; a full disk may instead
 * be imitated by a process-wide write limit, which lasts as long as its FullDisk object.
 */
#include "foundation/platform/FileSave.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/platform/FullDisk_testutil.h"
#include "foundation/platform/TempHome_testutil.h"

namespace fs = std::filesystem;

namespace {

class FileSaveTest : public testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test builds paths on a root
  // that isn't ready.
  void SetUp() override { ASSERT_TRUE(temp.Ready()); }

  std::string Sub(const std::string& rel) const { return temp.Root() + "/" + rel; }
  // The unnamed stream closes at the end of the statement, so the bytes can be read back as soon
  // as this returns. An existing file is truncated.
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file that can't be opened reads as "", just like an empty one, so a test that cares about
  // existence must check it separately.
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The names in a folder, so a test sees that no temporary file stayed.
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting lets the result be compared with a literal
    // list.
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string Message(const FileSave& s) {
    DynamicString<char> m;
    s.Describe(m);
    return m.Text();
  }

  TempHome temp{"filesave"};
};

TEST_F(FileSaveTest, ReplacesTheFileKeepingItsPermissions) {
  // The old text is longer on purpose: writing over it in place without truncating would leave its
  // tail behind.
  Put(Sub("a.txt"), "old text, longer than the new");
  ::chmod(Sub("a.txt").c_str(), 0640);
  const std::string data = "new";
  EXPECT_EQ(FileSave::SaveWhole(Sub("a.txt").c_str(), data.data(), data.size(), false, nullptr), FILE_OK);
  EXPECT_EQ(Get(Sub("a.txt")), "new");
  struct stat st;
  ASSERT_EQ(::stat(Sub("a.txt").c_str(), &st), 0);
  // The temporary file is created with 0666 less the umask, for example 0644 under 022, so 0640
  // has to come from Begin copying the old mode.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(temp.Root()), std::vector<std::string>{"a.txt"});
}

TEST_F(FileSaveTest, LargeDataInManyWritesArrivesWhole) {
  std::string data;
  // This makes 288,890 bytes: four full 64 KiB buffers flushed by Write, and 26,746 bytes left for
  // Commit to flush.
  for (int i = 0; i < 50000; ++i) data += std::to_string(i) + ",";
  FileSave s;
  ASSERT_EQ(s.Begin(Sub("big").c_str(), false), FILE_OK);
  // 777 doesn't divide the buffer size, so some writes straddle a flush: after 84 writes 268 bytes
  // are free, and the 85th is split into 268 and 509.
  for (std::size_t at = 0; at < data.size(); at += 777)
    ASSERT_TRUE(s.Write(data.data() + at, std::min<std::size_t>(777, data.size() - at)));
  // Nothing reaches the target before the commit.
  EXPECT_FALSE(fs::exists(Sub("big")));
  EXPECT_EQ(s.Commit(), FILE_OK);
  EXPECT_EQ(Get(Sub("big")), data);
}

// The full disk: a small mounted file system where the test may mount one,
// else an injected write failure. The old file stays byte for byte.
TEST_F(FileSaveTest, FullDiskKeepsTheOldFileByteForByte) {
  FullDisk disk(64 * 1024);
  ASSERT_TRUE(disk.Ready());
  if (!disk.Mounted()) std::printf("(no small file system could be mounted: injected write failure)\n");
  const std::string target = disk.Folder() + "/scene.txt";
  std::string old(10000, '\0');
  // 7 and 256 share no factor, so the pattern runs through all 256 byte values, NUL and newline
  // included, before it repeats.
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7);
  Put(target, old);
  ASSERT_EQ(Get(target), old);

  const std::string big(256 * 1024, 'x');
  FileError error;
  // Four times the room, so the failure already strikes inside Write. SaveWhole ignores Write's
  // result and gets the kept code from Commit.
  EXPECT_EQ(FileSave::SaveWhole(target.c_str(), big.data(), big.size(), false, &error), FILE_WRITE_FAILED);
  EXPECT_EQ(error.err, ENOSPC);
  EXPECT_EQ(Get(target), old);
  EXPECT_EQ(Names(disk.Folder()), std::vector<std::string>{"scene.txt"});
  DynamicString<char> m;
  error.Describe(target.c_str(), m);
  EXPECT_NE(std::string(m.Text()).find("the old file is kept"), std::string::npos) << m.Text();
}

// Targets that must be refused and left as they are.
TEST_F(FileSaveTest, RefusesWhatIsNoWritableRegularFile) {
  fs::create_directory(Sub("folder"));
  Put(Sub("folder/inside"), "x");
  ASSERT_EQ(::mkfifo(Sub("fifo").c_str(), 0644), 0);
  Put(Sub("readonly.cfg"), "settings");
  ::chmod(Sub("readonly.cfg").c_str(), 0444);
  fs::create_symlink("/dev/null", Sub("to-device"));
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = Sub("sock");
  // strcpy also needs space for the closing NUL, hence strictly less than the array size.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sockPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  struct Case {
    const char* name;
    int code;
    const char* reason;
  } cases[] = {
      {"folder", FILE_NOT_REGULAR, "it is a folder"},
      {"fifo", FILE_NOT_REGULAR, "named pipe"},
      {"readonly.cfg", FILE_CANT_WRITE, "read-only"},
      {"to-device", FILE_NOT_REGULAR, "device"},
      {"sock", FILE_NOT_REGULAR, "socket"},
  };
  // Taken once all the targets exist, so a later difference can only come from the saves. The
  // bound socket's name outlasts its descriptor, so closing it doesn't alter the list.
  const std::vector<std::string> before = Names(temp.Root());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileSave s;
    EXPECT_EQ(s.Begin(Sub(c.name).c_str(), false), c.code);
    // A refused Begin leaves no open descriptor. Write then returns false without touching the
    // error, and Commit repeats the code of the refusal.
    EXPECT_FALSE(s.Write("new", 3));
    EXPECT_EQ(s.Commit(), c.code);
    const std::string m = Message(s);
    // The message names the path given to Begin, so for "to-device" it shows the link and not
    // /dev/null.
    EXPECT_NE(m.find("cannot write \"" + Sub(c.name) + "\""), std::string::npos) << m;
    EXPECT_NE(m.find(c.reason), std::string::npos) << m;
  }
  ::close(sock);
  EXPECT_EQ(Names(temp.Root()), before);
  EXPECT_EQ(Get(Sub("readonly.cfg")), "settings");
  EXPECT_EQ(Get(Sub("folder/inside")), "x");
  EXPECT_TRUE(fs::is_fifo(Sub("fifo")));
  EXPECT_TRUE(fs::is_symlink(Sub("to-device")));
}

TEST_F(FileSaveTest, SavesWhereSymbolicLinksLeadAndKeepsThem) {
  fs::create_directory(Sub("real"));
  Put(Sub("real/opts.cfg"), "old");
  fs::create_symlink("real/opts.cfg", Sub("hop2"));  // relative to the link's folder
  fs::create_symlink(Sub("hop2"), Sub("hop1"));
  // Following links stops without error at a name that doesn't exist, so the save creates
  // real/new.cfg.
  fs::create_symlink("real/new.cfg", Sub("dangling"));
  EXPECT_EQ(FileSave::SaveWhole(Sub("hop1").c_str(), "new", 3, false, nullptr), FILE_OK);
  EXPECT_EQ(FileSave::SaveWhole(Sub("dangling").c_str(), "made", 4, false, nullptr), FILE_OK);
  EXPECT_TRUE(fs::is_symlink(Sub("hop1")));
  EXPECT_TRUE(fs::is_symlink(Sub("hop2")));
  EXPECT_TRUE(fs::is_symlink(Sub("dangling")));
  EXPECT_EQ(Get(Sub("real/opts.cfg")), "new");
  EXPECT_EQ(Get(Sub("real/new.cfg")), "made");
  // Temporary files are made beside the final target, so this is the folder where one would be
  // left.
  EXPECT_EQ(Names(Sub("real")), (std::vector<std::string>{"new.cfg", "opts.cfg"}));

  fs::create_symlink(Sub("loop2"), Sub("loop1"));
  fs::create_symlink(Sub("loop1"), Sub("loop2"));
  FileError error;
  EXPECT_NE(FileSave::SaveWhole(Sub("loop1").c_str(), "x", 1, false, &error), FILE_OK);
  // The two links lead to each other until the hop limit is passed; Begin fails before it opens a
  // temporary file.
  EXPECT_EQ(error.err, ELOOP);
}

TEST_F(FileSaveTest, AbandonedAndFailedSavesLeaveNoTrace) {
  Put(Sub("keep"), "old");
  {
    FileSave s;
    ASSERT_EQ(s.Begin(Sub("keep").c_str(), false), FILE_OK);
    // Four bytes stay in the memory buffer; the destructor drops them and unlinks the still empty
    // temporary file.
    s.Write("half", 4);
  }  // dropped without a commit
  EXPECT_EQ(Get(Sub("keep")), "old");
  EXPECT_EQ(Names(temp.Root()), std::vector<std::string>{"keep"});

  FileError error;
  EXPECT_EQ(FileSave::SaveWhole(Sub("no/folder/f").c_str(), "x", 1, false, &error), FILE_CANT_WRITE);
  EXPECT_EQ(error.err, ENOENT);
  EXPECT_FALSE(fs::exists(Sub("no")));
  EXPECT_EQ(FileSave::SaveWhole(Sub("made/folder/f").c_str(), "x", 1, true, nullptr), FILE_OK);
  EXPECT_EQ(Get(Sub("made/folder/f")), "x");
  EXPECT_EQ(FileSave::SaveWhole("", "x", 1, false, nullptr), FILE_CANT_WRITE);

  FileSave twice;
  ASSERT_EQ(twice.Begin(Sub("keep").c_str(), false), FILE_OK);
  // The refusal comes before the stored paths change, so Abandon still removes the temporary file
  // of the first Begin.
  EXPECT_NE(twice.Begin(Sub("other").c_str(), false), FILE_OK);
  twice.Abandon();
  EXPECT_FALSE(fs::exists(Sub("other")));
}

// Two files as one: when the second cannot be put in place, the first gets
// its old file back (or goes when it had none).
TEST_F(FileSaveTest, CommitTogetherWritesBothOrNeither) {
  for (const bool firstExisted : {true, false}) {
    SCOPED_TRACE(firstExisted ? "first file existed" : "first file is new");
    fs::remove_all(Sub("t"));
    fs::create_directory(Sub("t"));
    if (firstExisted) Put(Sub("t/a.obj"), "old obj");
    Put(Sub("t/a.mtl"), "old mtl");
    FileSave obj, mtl;
    ASSERT_EQ(obj.Begin(Sub("t/a.obj").c_str(), false), FILE_OK);
    // Both saves must begin before the folder takes a.mtl's place, or Begin itself would refuse it
    // as not a regular file.
    ASSERT_EQ(mtl.Begin(Sub("t/a.mtl").c_str(), false), FILE_OK);
    obj.Write("new obj", 7);
    mtl.Write("new mtl", 7);
    // A folder with something in it takes the second target's place, so its
    // rename fails after the first file is already in place.
    fs::remove(Sub("t/a.mtl"));
    fs::create_directory(Sub("t/a.mtl"));
    Put(Sub("t/a.mtl/x"), "");
    FileSave* both[] = {&obj, &mtl};
    // With an old a.obj, its hard-linked backup is renamed back over the new file. Without one the
    // link fails, no backup is recorded, and the new a.obj is unlinked.
    EXPECT_EQ(CommitTogether(both, 2), FILE_CANT_WRITE);
    if (firstExisted) {
      EXPECT_EQ(Get(Sub("t/a.obj")), "old obj");
      EXPECT_EQ(Names(Sub("t")), (std::vector<std::string>{"a.mtl", "a.obj"}));
    } else {
      EXPECT_EQ(Names(Sub("t")), std::vector<std::string>{"a.mtl"});
    }
  }

  Put(Sub("t2.obj"), "old obj");
  FileSave obj, mtl;
  ASSERT_EQ(obj.Begin(Sub("t2.obj").c_str(), false), FILE_OK);
  ASSERT_EQ(mtl.Begin(Sub("t2.mtl").c_str(), false), FILE_OK);
  obj.Write("new obj", 7);
  mtl.Write("new mtl", 7);
  FileSave* both[] = {&obj, &mtl};
  EXPECT_EQ(CommitTogether(both, 2), FILE_OK);
  EXPECT_EQ(Get(Sub("t2.obj")), "new obj");
  EXPECT_EQ(Get(Sub("t2.mtl")), "new mtl");
}

TEST_F(FileSaveTest, CommitTogetherOnAFullDiskWritesNeither) {
  FullDisk disk(64 * 1024);
  ASSERT_TRUE(disk.Ready());
  const std::string a = disk.Folder() + "/a.obj", b = disk.Folder() + "/a.mtl";
  Put(a, "old obj");
  FileSave obj, mtl;
  ASSERT_EQ(obj.Begin(a.c_str(), false), FILE_OK);
  ASSERT_EQ(mtl.Begin(b.c_str(), false), FILE_OK);
  const std::string big(256 * 1024, 'v');
  obj.Write("small", 5);
  mtl.Write(big.data(), big.size());
  FileSave* both[] = {&obj, &mtl};
  // The injected limit counts per save, so obj finishes and mtl fails. On a mounted disk obj's 5
  // bytes are still buffered while mtl fills it, so obj may fail first. The code is the same, and
  // no rename has happened yet.
  EXPECT_EQ(CommitTogether(both, 2), FILE_WRITE_FAILED);
  EXPECT_EQ(Get(a), "old obj");
  EXPECT_EQ(Names(disk.Folder()), std::vector<std::string>{"a.obj"});
}

TEST_F(FileSaveTest, ReadingOpensRegularFilesOnly) {
  Put(Sub("file"), "text");
  fs::create_symlink(Sub("file"), Sub("link"));
  fs::create_directory(Sub("folder"));
  // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(Sub("fifo").c_str(), 0644), 0);
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"file", FILE_OK}, {"link", FILE_OK}, {"folder", FILE_NOT_REGULAR},
               {"fifo", FILE_NOT_REGULAR}, {"missing", FILE_MISSING}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileError error;
    std::FILE* f = OpenRegularFile(Sub(c.name).c_str(), &error);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(f != nullptr, c.code == FILE_OK);
    if (f) {
      char buf[8] = {};
      // The buffer is zeroed and larger than the text, so the four bytes read stay NUL-terminated
      // for the string comparison.
      EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 4u);
      EXPECT_STREQ(buf, "text");
      std::fclose(f);
    } else {
      DynamicString<char> m;
      error.Describe(Sub(c.name).c_str(), m);
      // rfind with position 0 can match only at the start, so this tests for a prefix.
      EXPECT_EQ(std::string(m.Text()).rfind("cannot read \"" + Sub(c.name) + "\": ", 0), 0u) << m.Text();
    }
  }
  EXPECT_EQ(OpenRegularFile("/dev/zero", nullptr), nullptr);
}

}  // namespace
