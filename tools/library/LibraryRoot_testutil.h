#pragma once
// Test support: a shape library root in a fresh temporary folder (HOME
// points at it for the test), with a folder "F" below each library type's
// folder to put files in.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/platform/TempHome_testutil.h"
#include "options/sets/library/OldLibFile.h"

class LibraryRoot {
 public:
  LibraryRoot() : home("library") {}
  const std::string& Root() const { return home.Root(); }
  // The path of file `name` in folder F of library type t (the folder made).
  std::string Path(int t, const std::string& name) const {
    const std::string dir = Root() + libDesc[t].dir + "/F";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
  }
  // Writes text as that file; its path.
  std::string Put(int t, const std::string& name, const std::string& text) const {
    const std::string path = Path(t, name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  TempHome home;
};
