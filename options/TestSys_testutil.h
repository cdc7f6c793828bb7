#pragma once
// A platform-service object for the options tests: it answers the plug-in
// folder and the folder dialog as a test sets them and records the messages
// it is asked to show. Installed in `sys` by SysScope for one test.

#include <optional>
#include <string>
#include <vector>

#include "host/LwSysIO.h"

class TestSys : public LwSysIO {
 public:
  std::optional<std::string> pluginFolder;
  std::optional<std::string> chosenFolder;
  std::vector<std::string> infos;
  std::vector<std::string> errors;
  int folderDialogs = 0;

  bool PathToCurrentDLLDir(Path<char>& path) override {
    if (!pluginFolder) return false;
    path.SetString(pluginFolder->c_str());
    return true;
  }
  bool SelectFolderDialog(Path<char>& path, const char*) override {
    ++folderDialogs;
    if (!chosenFolder) return false;
    path.SetString(chosenFolder->c_str());
    return true;
  }
  void MessageInfo(const char* text, const char* text2) override { infos.push_back(Join(text, text2)); }
  void MessageError(const char* text, const char* text2) override { errors.push_back(Join(text, text2)); }

 private:
  static std::string Join(const char* a, const char* b) {
    std::string s = a ? a : "";
    if (b) s += std::string("|") + b;
    return s;
  }
};

// Puts a fresh TestSys into `sys` and removes it again.
class SysScope {
 public:
  SysScope() : test(new TestSys) { sys = test; }
  ~SysScope() { sys.ResetObj(); }
  TestSys* operator->() const { return test; }
  TestSys* test;
};
