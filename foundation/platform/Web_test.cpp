#include "foundation/platform/Web.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/platform/FakeOpener_testutil.h"

namespace {

using Calls = std::vector<std::string>;

TEST(Web, HandsTheAddressToTheOpenerAsOneArgument) {
  FakeOpenerHome env;
  ASSERT_TRUE(env.Ready());
  // Spaces, shell characters and bytes above 0x7F (UTF-8 "ü") stay inside
  // the one argument: no shell ever sees the text.
  EXPECT_TRUE(Web::OpenWebPage("https://www.quenmark.com/a b;c$(x)/\xC3\xBC"));
  EXPECT_EQ(env.Calls(), (Calls{"1|https://www.quenmark.com/a b;c$(x)/\xC3\xBC"}));
}

TEST(Web, RefusesWhatIsNoWebAddress) {
  FakeOpenerHome env;
  ASSERT_TRUE(env.Ready());
  const std::string file = env.home + "/page.html";
  std::ofstream(file) << "<html/>";
  // The cast gives the list one element type, which nullptr alone would prevent. The last two
  // entries exist on disk and are refused for that.
  for (const char* address :
       {static_cast<const char*>(nullptr), "", "--help", "-x", file.c_str(), env.home.c_str()}) {
    SCOPED_TRACE(address ? address : "(null)");
    EXPECT_FALSE(Web::OpenWebPage(address));
  }
  EXPECT_TRUE(env.Calls().empty());
}

TEST(Web, AFailingOrMissingOpenerIsReported) {
  FakeOpenerHome env;
  ASSERT_TRUE(env.Ready());
  // Truncating keeps the file's mode, so the script stays executable.
  std::ofstream(env.folder + "/bin/xdg-open", std::ios::trunc) << "#!/bin/sh\nexit 3\n";
  EXPECT_FALSE(Web::OpenWebPage(Web::kForumPage));
  std::filesystem::remove(env.folder + "/bin/xdg-open");
  // Limits the search to the emptied folder, so an opener installed on the machine is not found.
  setenv("PATH", (env.folder + "/bin").c_str(), 1);
  EXPECT_FALSE(Web::OpenWebPage(Web::kForumPage));
}

}  // namespace
