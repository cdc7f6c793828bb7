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
  // The one-line text dialog: what it was prefilled with, each time, and
  // what it answers (none: cancelled).
  std::vector<std::string> prefills;
  std::optional<std::string> typedName;
  // The OK/Cancel questions asked, and the answer given (non-zero: OK).
  std::vector<std::string> questions;
  int okCancel = 1;

  const char* GetStringDialog(const char* initial) override {
    prefills.push_back(initial ? initial : "");
    if (!typedName) return nullptr;
    answer = *typedName;
    return answer.c_str();
  }
  int MessageOkCancel(const char* text, const char* text2) override {
    questions.push_back(Join(text, text2));
    return okCancel;
  }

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
  std::string answer;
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
