/*
 * Follows a text from the scratch stream to its target and checks, after each step, what a reader
 * of the target would see: the old text until Commit succeeds, and still the old text when it
 * fails.
 */
#include "foundation/platform/TextFileSave.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "foundation/platform/TempHome_testutil.h"
#include "foundation/text/QFormat.h"

namespace {

std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TextFileSave, TheTextArrivesOnlyOnCommit) {
  TempHome temp("textsave");
  ASSERT_TRUE(temp.Ready());
  const std::string path = temp.Root() + "/a.txt";
  std::ofstream(path) << "old\n";
  {
    TextFileSave save;
    ASSERT_NE(save.File(), nullptr);
    QFPrintf(save.File(), "line %d\n", 1);
    EXPECT_EQ(Get(path), "old\n");
  }
  // Abandoned by going out of scope: the old text stays.
  EXPECT_EQ(Get(path), "old\n");
  TextFileSave save;
  // %lf prints six decimals, so 0.5 arrives as 0.500000.
  QFPrintf(save.File(), "line %d\n%lf\n", 2, 0.5);
  EXPECT_TRUE(save.Commit(path.c_str()));
  EXPECT_EQ(Get(path), "line 2\n0.500000\n");
  EXPECT_EQ(save.File(), nullptr);
  // Committed once: a second commit has nothing to write.
  FileError why;
  EXPECT_FALSE(save.Commit(path.c_str(), &why));
  EXPECT_TRUE(why.Failed());
  EXPECT_EQ(Get(path), "line 2\n0.500000\n");
}

TEST(TextFileSave, AFailedSaveKeepsTheOldFile) {
  TempHome temp("textsave");
  ASSERT_TRUE(temp.Ready());
  const std::string path = temp.Root() + "/a.txt";
  std::ofstream(path) << "old\n";
  TextFileSave save;
  QFPrintf(save.File(), "%s\n", "a longer new text that does not fit");
  FileSave::InjectWriteFailure(4);
  FileError why;
  EXPECT_FALSE(save.Commit(path.c_str(), &why));
  // The injected failure is set on the class, not on this object, so it is reset before anything
  // else saves.
  FileSave::InjectWriteFailure(-1);
  EXPECT_EQ(why.code, FILE_WRITE_FAILED);
  EXPECT_EQ(Get(path), "old\n");
  TextFileSave elsewhere;
  // Commit makes no missing folders, and the error argument may be left out.
  EXPECT_FALSE(elsewhere.Commit((temp.Root() + "/missing/a.txt").c_str()));
}

}  // namespace
