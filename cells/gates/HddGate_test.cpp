/*
 * Tests the file gate and its key against real files below the test program's home folder. The
 * gate tests script the file requester through the shared services, save and reload documents, and
 * provoke failed saves to confirm that the old target survives. The key tests cover document
 * numbering, equality, hashing and the stored form. The document counter is process-wide and the
 * order of tests is not fixed, so numbers are compared with each other and not with constants.
 */
#include "cells/gates/HddGate.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "cells/CellRegistry.h"
#include "cells/gates/ClipboardGate.h"
#include "cells/gates/GateTests_testutil.h"
#include "cells/values/ScalarCells.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"

namespace {

// The cast relies on HddGate::Key returning its HddGateKey member.
std::string PathOf(const HddGate& g) { return static_cast<const HddGateKey&>(g.Key()).path.Text(); }

std::string Doc(const char* rel) { return TestHome() + "/docs/" + rel; }

class HddGateTest : public ::testing::Test {
 protected:
  // The scripted services outlive each test, so leftover answers would feed the next requester and
  // old titles would upset the checks by index and count.
  void SetUp() override {
    TestServices().answers.clear();
    TestServices().titles.clear();
    TestServices().filters.clear();
  }
};

TEST(HddGateRules, ExtensionRule) {
  struct Case {
    const char* path;
    bool has;
  };
  // "old.dir/plan" has its dot in the folder and "a.b/" ends in a slash, so neither counts. A
  // leading or a final dot does count, as in ".hidden" and "trailing.".
  const Case cases[] = {
      {"plan", false},       {"plan.rev", true},   {"old.dir/plan", false}, {"old.dir/plan.x", true},
      {"dir/", false},       {"a.b/", false},      {"", false},             {".hidden", true},
      {"/abs/p.zarvo", true}, {"trailing.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(HasFileExtension(c.path), c.has);
  }
}

TEST_F(HddGateTest, AGateWithoutPathAsksAndAppendsTheDocumentExtension) {
  struct Case {
    const char* chosen;
    const char* stored;
  };
  const Case cases[] = {
      {"plan", "plan.zarvo"},
      {"plan.rev", "plan.rev"},
      {"old.dir/plan", "old.dir/plan.zarvo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    TestServices().answers = {Doc(c.chosen)};
    // An explicitly empty path makes the gate ask. The default constructor would draw a document
    // name instead, and the requester would never appear.
    HddGate g{DynamicString<char>()};
    ASSERT_TRUE(g.Open(RW_WRITE));
    EXPECT_EQ(PathOf(g), Doc(c.stored));
    EXPECT_TRUE(g.Close());
    EXPECT_TRUE(SysIO::IsFile(Doc(c.stored).c_str()));
  }
  // Three gates were opened in the loop, and each asked exactly once.
  ASSERT_EQ(TestServices().titles.size(), 3u);
  EXPECT_EQ(TestServices().titles[0], "Save Zarvo file");
  EXPECT_EQ(TestServices().filters[0], FILTER_DOCUMENT);

  // Reading appends the extension too, so the answer "plan" finds the plan.zarvo saved by the
  // first case.
  TestServices().answers = {Doc("plan")};
  HddGate r{DynamicString<char>()};
  ASSERT_TRUE(r.Open(RW_READ));
  EXPECT_EQ(TestServices().titles.back(), "Open Zarvo file");
  EXPECT_EQ(PathOf(r), Doc("plan.zarvo"));
}

TEST_F(HddGateTest, AGivenPathIsUsedAsItIs) {
  HddGate g{DynamicString<char>(Doc("given").c_str())};
  ASSERT_TRUE(g.Open(RW_WRITE));
  EXPECT_TRUE(g.Close());
  EXPECT_TRUE(SysIO::IsFile(Doc("given").c_str()));
  // No title was recorded, so the requester was not used; the file check above shows that a given
  // path gets no extension either.
  EXPECT_TRUE(TestServices().titles.empty());
}

TEST_F(HddGateTest, CancelAndUnopenableFilesLeaveTheGateClosed) {
  HddGate cancelled{DynamicString<char>()};
  // The empty answer stands for a cancel. The key stays empty, so a later Open would ask again.
  TestServices().answers = {""};
  EXPECT_FALSE(cancelled.Open(RW_WRITE));
  EXPECT_FALSE(cancelled.IsOpen());
  EXPECT_EQ(PathOf(cancelled), "");

  // A chosen path that cannot be opened stays in the key.
  HddGate missing{DynamicString<char>()};
  TestServices().answers = {Doc("not/there")};
  // Reading creates no folders, so the missing "not" folder makes this fail, unlike an open for
  // writing.
  EXPECT_FALSE(missing.Open(RW_READ));
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.Mode(), -1);
  EXPECT_EQ(PathOf(missing), Doc("not/there.zarvo"));

}

// Through the host's own services: the headless host's file requester
// answers.
TEST_F(HddGateTest, TheHostsFileRequesterNamesTheDocument) {
  modeler::Host host;
  globalm = &modeler::Host::Global;
  sys = new LwSysIO;
  // The two answers are consumed in order: the save request below gets the path, the load request
  // the cancel.
  host.script.AnswerFile(Doc("hosted/plan"));
  host.script.CancelFile();
  HddGate g{DynamicString<char>()};
  // Both results are kept in variables and checked only after `sys` and `globalm` are put back. An
  // ASSERT failing earlier would return at once and leave `globalm` set for the tests that follow.
  const bool opened = g.Open(RW_WRITE);
  HddGate cancelled{DynamicString<char>()};
  const bool cancelledOpened = cancelled.Open(RW_READ);
  sys = nullptr;
  // With `sys` just cleared, this call installs a new scripted object for the tests that follow.
  TestServices();
  globalm = nullptr;

  ASSERT_TRUE(opened);
  // Works without the host's services, because the path was settled when the gate opened.
  EXPECT_TRUE(g.Close());
  EXPECT_EQ(PathOf(g), Doc("hosted/plan.zarvo"));
  EXPECT_TRUE(SysIO::IsFile(Doc("hosted/plan.zarvo").c_str()));
  EXPECT_FALSE(cancelledOpened);
  // Guards the index two lines down, where size() - 2 would wrap on a shorter journal. The save
  // request is the last line but one, the cancelled load the last.
  ASSERT_GE(host.journal.lines.size(), 2u);
  const std::string& save = host.journal.lines[host.journal.lines.size() - 2];
  EXPECT_NE(save.find("file request save \"Save Zarvo file\""), std::string::npos) << save;
  EXPECT_NE(host.journal.lines.back().find("file request load \"Open Zarvo file\""), std::string::npos);
}

TEST_F(HddGateTest, SavingMakesMissingFoldersAndLoadsBack) {
  const std::string path = TestHome() + "/deep/er/still/doc.zarvo";
  IntCell c;
  c.value = 77;
  HddGate g{DynamicString<char>(path.c_str())};
  ASSERT_TRUE(g.SaveCell(c));
  EXPECT_FALSE(g.IsOpen());
  Container<Chunk> chunks;
  // SaveCell left the gate closed, so the same object can open the file again for reading.
  ASSERT_TRUE(g.LoadChunks(chunks));
  ASSERT_EQ(chunks.count, 1);
  EXPECT_EQ(chunks.items[0]->key, IntCell::kCellSKey);
  EXPECT_EQ(chunks.items[0]->data.GetSize(), 4u);
}

TEST_F(HddGateTest, ModesAreKeptApart) {
  HddGate g{DynamicString<char>(Doc("modes").c_str())};
  char b[4] = {1, 2, 3, 4};
  EXPECT_FALSE(g.Write(b, 4));
  EXPECT_FALSE(g.Read(b, 4));
  ASSERT_TRUE(g.Open(RW_WRITE));
  EXPECT_FALSE(g.Open(RW_WRITE));
  EXPECT_EQ(g.Mode(), RW_WRITE);
  // A write of zero bytes succeeds and adds nothing, which is why Remaining is 4 after reopening.
  EXPECT_TRUE(g.Write(b, 0));
  EXPECT_TRUE(g.Write(b, 4));
  EXPECT_FALSE(g.Read(b, 1));
  EXPECT_TRUE(g.Close());
  EXPECT_TRUE(g.Close());  // harmless when closed
  ASSERT_TRUE(g.Open(RW_READ));
  EXPECT_EQ(g.Remaining(), 4u);
  EXPECT_FALSE(g.Write(b, 1));
  char r[5] = {};
  EXPECT_TRUE(g.Read(r, 0));
  // The file holds 4 bytes, so asking for 5 fails even though 4 could be delivered.
  EXPECT_FALSE(g.Read(r, 5));  // short read
  EXPECT_TRUE(g.Close());
}

TEST_F(HddGateTest, TheDestructorPutsAnOpenWriteInPlace) {
  {
    // The inner block ends the gate's life with the write still open; only the destructor can
    // commit these three bytes.
    HddGate g{DynamicString<char>(Doc("scoped").c_str())};
    ASSERT_TRUE(g.Open(RW_WRITE));
    ASSERT_TRUE(g.Write("abc", 3));
  }
  EXPECT_EQ(FileBytes(Doc("scoped")), (Bytes{'a', 'b', 'c'}));
}

// A save that fails half way, here because the file-size limit stops the
// writes, reports the failure and leaves the old document as it was, with
// no stray file beside it.
TEST_F(HddGateTest, AFailedSaveKeepsTheOldDocument) {
  const std::string path = Doc("kept.zarvo");
  IntCell small;
  small.value = 1;
  HddGate first{DynamicString<char>(path.c_str())};
  ASSERT_TRUE(first.SaveCell(small));
  const Bytes old = FileBytes(path);
  ASSERT_FALSE(old.empty());

  StringCell big;
  // 4000 rounds of ten characters make 40,000, far beyond the 1000-byte limit set below.
  for (int i = 0; i < 4000; ++i) big.value.AddString("0123456789");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that the gate can report.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = saved;
  // Only the soft limit is lowered; the hard limit stays, so the old value can be restored without
  // special rights.
  tight.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  HddGate second{DynamicString<char>(path.c_str())};
  const bool saved2 = second.SaveCell(big);
  // Limit and signal handler are restored before any check, since a failing check writes output
  // and later tests write files of their own.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved2);
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(FileBytes(path), old);
  Container<QFILE> files;
  // The trailing star also matches names that extend the document's own, so a count of 1 means
  // that no such temporary file was left behind.
  SysIO::ScanFiles(files, (TestHome() + "/docs").c_str(), "kept.zarvo*", false);
  EXPECT_EQ(files.count, 1);
}

TEST_F(HddGateTest, ASaveThatCannotTakeTheTargetsPlaceFails) {
  const std::string folder = Doc("a_folder");
  // The subfolder makes the target a folder that is not empty, so losing it would also lose
  // content.
  ASSERT_TRUE(SysIO::MakeDirRecur((folder + "/inside").c_str()));
  IntCell c;
  HddGate g{DynamicString<char>(folder.c_str())};
  EXPECT_FALSE(g.SaveCell(c));
  EXPECT_TRUE(SysIO::IsDir(folder.c_str()));
  Container<QFILE> files;
  SysIO::ScanFiles(files, (TestHome() + "/docs").c_str(), "a_folder*", false);
  // The folder itself is not counted as a file; anything found here would be a leftover of the
  // failed save.
  EXPECT_EQ(files.count, 0);
}

// Documents that are no regular file, or are read-only, are neither read
// (a FIFO would block the reader) nor replaced, and the gate tells why.
TEST_F(HddGateTest, SpecialAndReadOnlyDocumentsAreRefused) {
  // mkfifo creates no parent folders, and this test may run alone, before another one has made
  // "docs".
  ASSERT_TRUE(SysIO::MakeDirRecur((TestHome() + "/docs").c_str()));
  const std::string fifo = Doc("pipe.zarvo"), locked = Doc("locked.zarvo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  IntCell c;
  c.value = 5;
  // Saved while the file is still writable; the mode change after it makes the document read-only
  // for the second attempt.
  ASSERT_TRUE(HddGate{DynamicString<char>(locked.c_str())}.SaveCell(c));
  const Bytes old = FileBytes(locked);
  ::chmod(locked.c_str(), 0444);

  HddGate reader{DynamicString<char>(fifo.c_str())};
  EXPECT_FALSE(reader.Open(RW_READ));
  EXPECT_EQ(reader.LastError().code, FILE_NOT_REGULAR);
  HddGate writer{DynamicString<char>(fifo.c_str())};
  EXPECT_FALSE(writer.Open(RW_WRITE));
  EXPECT_EQ(writer.LastError().code, FILE_NOT_REGULAR);
  HddGate lockedWriter{DynamicString<char>(locked.c_str())};
  IntCell other;
  other.value = 6;
  EXPECT_FALSE(lockedWriter.SaveCell(other));
  EXPECT_EQ(lockedWriter.LastError().code, FILE_CANT_WRITE);
  EXPECT_EQ(FileBytes(locked), old);
  struct stat st;
  // Checks that the path still names the FIFO and was not replaced by a regular file.
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ::unlink(fifo.c_str());
  ::chmod(locked.c_str(), 0644);
}

TEST(HddGateKeys, DefaultKeysNameConsecutiveDocuments) {
  const HddGateKey a;
  const HddGateKey b;
  int na = 0, nb = 0;
  ASSERT_EQ(std::sscanf(a.path.Text(), "document%d.zarvo", &na), 1);
  ASSERT_EQ(std::sscanf(b.path.Text(), "document%d.zarvo", &nb), 1);
  EXPECT_EQ(nb, na + 1);
  // Formats the parsed number again to check the zero padding, which sscanf skips: "07" parses as
  // 7 and must print as document07.zarvo.
  DynamicString<char> expected;
  expected.Printf(32, "document%02i.zarvo", na);
  EXPECT_STREQ(a.path.Text(), expected.Text());
  // Binding roots and copying keys draw no numbers.
  const HddGateKey named(DynamicString<char>("x.zarvo"));
  // CopyKey hands over a new object that the caller deletes. Neither it nor the named key may
  // advance the counter, so `c` must get the number right after `b`.
  delete named.CopyKey();
  const HddGateKey c;
  int nc = 0;
  ASSERT_EQ(std::sscanf(c.path.Text(), "document%d.zarvo", &nc), 1);
  EXPECT_EQ(nc, nb + 1);
}

TEST(HddGateKeys, EqualPathsAreEqualKeysAndHashAlike) {
  const HddGateKey a(DynamicString<char>("same/path.zarvo"));
  const HddGateKey b(DynamicString<char>("same/path.zarvo"));
  const HddGateKey c(DynamicString<char>("other/path.zarvo"));
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_EQ(a.ShortHashKey(), b.ShortHashKey());
  EXPECT_FALSE(a.IsEqual(c));
  EXPECT_NE(a.ShortHashKey(), c.ShortHashKey());
  // A key of another class is unequal whatever its content, because the class keys are compared
  // first.
  EXPECT_FALSE(a.IsEqual(ClipboardGateKey()));
}

TEST(HddGateKeys, HashIsFnv1aOfSignedBytesMixedWithBothClassKeys) {
  const std::uint64_t basis = 0xCBF29CE484222325ull;
  const std::uint64_t prime = 0x100000001B3ull;
  const std::uint64_t classes = HddGate::kCellSKey ^ HddGateKey::kCellSKey;
  // An empty path never enters the hash loop, so the starting value is mixed with the class keys
  // unchanged.
  EXPECT_EQ(HddGateKey(DynamicString<char>("")).ShortHashKey(), basis ^ classes);
  // One round for 'a', 0x61: XOR first, then multiply. Swapping the two steps would give a
  // different hash.
  EXPECT_EQ(HddGateKey(DynamicString<char>("a")).ShortHashKey(), ((basis ^ 0x61) * prime) ^ classes);
  // A byte from 0x80 up is widened with its sign.
  EXPECT_EQ(HddGateKey(DynamicString<char>("\xE9")).ShortHashKey(),
            ((basis ^ 0xFFFFFFFFFFFFFFE9ull) * prime) ^ classes);
}

TEST(HddGateKeys, KeysStoreTheirPathAndCopyIt) {
  const HddGateKey a(DynamicString<char>("k\xE9y.zarvo"));
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(a.Export(w));
  // Nine characters at two bytes each after a four-byte length: 4 + 18 = 22. The byte 0xE9 is one
  // character here.
  EXPECT_EQ(m.GetSize(), 4u + 2 * 9);
  // Starts with another path, so the comparison proves that Import replaces the text and does not
  // append to it.
  HddGateKey b(DynamicString<char>("before"));
  MemBlockR r(m);
  ASSERT_TRUE(b.Import(r, 0.0));
  EXPECT_TRUE(b.IsEqual(a));

  HddGateKey c(DynamicString<char>("c"));
  c.Copy(a);
  EXPECT_TRUE(c.IsEqual(a));
  // The clone belongs to the caller, hence the delete below.
  Cell* clone = a.Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsEqual(a));
  delete clone;
}

TEST(HddGateKeys, TheRegistryMakesAGateWithTheNextDocumentName) {
  Cell* c = CreateByKey(HddGate::kCellSKey);
  auto* g = dynamic_cast<HddGate*>(c);
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->IsOpen());
  // rfind with position 0 tests for a prefix only; the number after "document" depends on how many
  // keys were made before.
  EXPECT_EQ(std::string(static_cast<const HddGateKey&>(g->Key()).path.Text()).rfind("document", 0), 0u);
  // IniKey overwrites the drawn document name, which is how a gate made by the registry gets its
  // real path before it is opened.
  g->IniKey(HddGateKey(DynamicString<char>("given.zarvo")));
  EXPECT_STREQ(static_cast<const HddGateKey&>(g->Key()).path.Text(), "given.zarvo");
  EXPECT_EQ(HddGateKey().GateNameShortKey(), HddGate::kCellSKey);
  delete c;
}

}  // namespace
