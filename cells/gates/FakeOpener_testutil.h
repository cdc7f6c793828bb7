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
#include <optional>
#include <string>
#include <vector>

class FakeOpenerHome {
 public:
  FakeOpenerHome() {
    if (const char* h = std::getenv("HOME")) oldHome = h;
    if (const char* p = std::getenv("PATH")) oldPath = p;
    char tmpl[] = "/tmp/zarvo-web-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    folder = tmpl;
    home = folder + "/home";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(folder + "/bin");
    // One line per call: the argument count, then each argument after '|'.
    const std::string opener = folder + "/bin/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nline=\"$#\"\nfor a in \"$@\"; do line=\"$line|$a\"; done\n"
                          << "printf '%s\\n' \"$line\" >> '" << folder << "/opened.txt'\n";
    ::chmod(opener.c_str(), 0755);
    setenv("HOME", home.c_str(), 1);
    setenv("PATH", (folder + "/bin:" + oldPath.value_or("/usr/bin:/bin")).c_str(), 1);
  }
  ~FakeOpenerHome() {
    Restore("HOME", oldHome);
    Restore("PATH", oldPath);
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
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

  std::string folder;
  std::string home;

 private:
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

  std::optional<std::string> oldHome;
  std::optional<std::string> oldPath;
};
