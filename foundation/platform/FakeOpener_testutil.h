#pragma once
// For tests that open web pages or write options files: HOME at a fresh
// temporary folder, and a stand-in "xdg-open" first on PATH that records
// each call's arguments instead of starting a browser. Both variables are
// restored and the folder removed at the end of the scope.

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/platform/TempHome_testutil.h"

class FakeOpenerHome {
 public:
  FakeOpenerHome() {
    if (!temp.Ready()) return;
    folder = temp.Root();
    home = temp.Home();
    std::filesystem::create_directories(folder + "/bin");
    // One line per call: the argument count, then each argument after '|'.
    const std::string opener = folder + "/bin/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nline=\"$#\"\nfor a in \"$@\"; do line=\"$line|$a\"; done\n"
                          << "printf '%s\\n' \"$line\" >> '" << folder << "/opened.txt'\n";
    ::chmod(opener.c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    path.Set(folder + "/bin:" + (oldPath ? oldPath : "/usr/bin:/bin"));
  }
  FakeOpenerHome(const FakeOpenerHome&) = delete;
  FakeOpenerHome& operator=(const FakeOpenerHome&) = delete;

  bool Ready() const { return !folder.empty(); }

  // Each call of the opener so far as "count|argument|...".
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    std::ifstream in(folder + "/opened.txt");
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    return calls;
  }

 private:
  TempHome temp{"web", "home"};
  EnvGuard path{"PATH"};

 public:
  std::string folder;
  std::string home;
};
