#pragma once
// A temporary folder of a fuzz target, "/tmp/zarvo-<tag>-XXXXXX", made when
// the object is and removed with all it holds when it goes (a function-static
// one at exit). A folder that cannot be made ends the run: the target would
// test nothing.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

struct FuzzTempFolder {
  explicit FuzzTempFolder(const char* tag) {
    std::string pattern = std::string("/tmp/zarvo-") + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~FuzzTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  FuzzTempFolder(const FuzzTempFolder&) = delete;
  FuzzTempFolder& operator=(const FuzzTempFolder&) = delete;

  std::string path;
};
