#pragma once
// The shape library root of the library file targets: a temporary folder
// made when a target starts and removed at exit, with a folder "F" below the
// folder of every library type.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "options/sets/library/OldLibFile.h"

// The root; empty when it could not be made.
inline const std::string& FuzzLibraryRoot() {
  static const std::string root = [] {
    std::string pattern = "/tmp/zarvo-library-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    std::error_code ec;
    for (const st_LibDesc& d : libDesc) std::filesystem::create_directories(pattern + d.dir + "/F", ec);
    if (ec) {
      std::filesystem::remove_all(pattern, ec);
      return std::string();
    }
    return pattern;
  }();
  static const bool removed = [] {
    std::atexit([] {
      std::error_code ec;
      if (!root.empty()) std::filesystem::remove_all(root, ec);
    });
    return true;
  }();
  (void)removed;
  return root;
}
