#pragma once
// Test support: a shape library in a fresh temporary folder (HOME points at
// it for the test), the text field a library tree binds to, and helpers that
// make and remove folders and files below the library types' folders.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/platform/TempHome_testutil.h"
#include "options/sets/library/Lib.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibTree.h"
#include "options/sets/library/OldLibFile.h"

class LibFolder {
 public:
  LibFolder() : home("libtree") { SetPreset(home.Root() + "/presets"); }

  // The preset folder the field holds, and the field itself.
  std::string Preset() const { return static_cast<const StringCell*>(tag.Get())->value.Text(); }
  void SetPreset(const std::string& text) { static_cast<StringCell*>(tag.GetM())->value.SetString(text.c_str()); }
  Tag& PresetTag() { return tag; }

  // The folder of library type t, of folder dir in it, of a file there.
  std::string TypeDir(int t) const { return Preset() + libDesc[t].dir; }
  std::string Dir(int t, const std::string& dir) const { return TypeDir(t) + "/" + dir; }
  std::string File(int t, const std::string& dir, const std::string& file) const {
    return Dir(t, dir) + "/" + file;
  }

  void MakeDir(int t, const std::string& dir) const { std::filesystem::create_directories(Dir(t, dir)); }
  // Writes text as the file (its folder made).
  std::string Put(int t, const std::string& dir, const std::string& file, const std::string& text = "x") const {
    MakeDir(t, dir);
    const std::string path = File(t, dir, file);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
  static void Remove(const std::string& path) { std::filesystem::remove_all(path); }
  static void Rename(const std::string& from, const std::string& to) { std::filesystem::rename(from, to); }

  const std::string& Home() const { return home.Root(); }

 private:
  TempHome home;
  Tag tag{nullptr, "PresetPath", new StringCell};
};

// The names of a node list, in order.
template <class Item>
std::vector<std::string> NamesOf(const Container<Item>& items) {
  std::vector<std::string> names;
  for (int i = 0; i < items.count; ++i) names.push_back(items.items[i] ? items.items[i]->name.Text() : "<empty>");
  return names;
}

// A choice of library type t naming dir and file.
inline LibOpt LibChoiceOf(int t, const char* dir, const char* file) { return LibOpt(t, dir, file); }
