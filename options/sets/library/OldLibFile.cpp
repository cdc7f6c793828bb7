/*
 * Turns a library type, folder and file name into a path below a root and opens that file for
 * reading; two file-level pointers hold the installed makers. OpenForLoad goes through
 * PrepareLoad, which checks the names before RenderAbsPath joins them, so a refused name never
 * reaches the disk. The identifier filled on the way is what IsEqualPresetPath compares later.
 */
#include "options/sets/library/OldLibFile.h"

#include <cstring>

#include "foundation/platform/FileSave.h"

namespace {

OldLibFile::Maker g_maker = nullptr;
const OldLibFile::ElementsMaker* g_elementsMaker = nullptr;

// Whether text holds the part ".." between separators (or its ends).
bool HasDotDotPart(const char* text) {
  const char* part = text;
  // The terminator ends a part just as "/" does, so a trailing ".." is tested before the loop
  // returns. "a/../b" is caught at its second "/", while "x..y" is one part of length 4 and
  // passes.
  for (const char* c = text;; ++c) {
    if (*c == '/' || *c == '\0') {
      if (c - part == 2 && part[0] == '.' && part[1] == '.') return true;
      if (*c == '\0') return false;
      part = c + 1;
    }
  }
}

}  // namespace

void st_FileIdentifier::RenderAbsPath(Path<char>& out, const char* root) const {
  if (root && *root) out.AddString(root);
  if (IsLibType(type)) out.AddString(libDesc[type].dir);
  out.JoinPath(dir.Text());
  out.JoinPath(file.Text());
}

void OldLibFile::InstallMaker(Maker maker) { g_maker = maker; }

OldLibFile::Maker OldLibFile::InstalledMaker() { return g_maker; }

void OldLibFile::InstallElementsMaker(const ElementsMaker* maker) { g_elementsMaker = maker; }

const OldLibFile::ElementsMaker* OldLibFile::InstalledElementsMaker() { return g_elementsMaker; }

OldLibFile* OldLibFile::FactoryLibFile(Elements& elements, e_LibType type) {
  if (!IsLibType(type) || !g_maker) return nullptr;
  return g_maker(elements, type);
}

OldLibFile::OldLibFile(e_LibType type) { id.type = type; }

OldLibFile::~OldLibFile() = default;

bool OldLibFile::IsSafeLibName(const char* folder, const char* file) {
  const char* d = folder ? folder : "";
  const char* f = file ? file : "";
  if (HasDotDotPart(d) || HasDotDotPart(f)) return false;
  // One leading "/" is skipped because JoinPath merges it at the joint: "/a.s3d" passes, "a/b.s3d"
  // and "//a.s3d" do not.
  return std::strchr(f[0] == '/' ? f + 1 : f, '/') == nullptr;
}

bool OldLibFile::PrepareLoad(const char* rootFolder, const char* folder, const char* file, Path<char>& path) {
  root = rootFolder;
  id.dir.SetString(folder);
  id.file.SetString(file);
  path.Reset();
  if (!IsSafeLibName(folder, file)) return false;
  id.RenderAbsPath(path, root);
  return true;
}

std::FILE* OldLibFile::OpenForLoad(const char* rootFolder, const char* folder, const char* file) {
  Path<char> path;
  if (!PrepareLoad(rootFolder, folder, file, path)) return nullptr;
  return OpenRegularFile(path.Text(), nullptr);
}

bool OldLibFile::IsEqualPresetPath(e_LibType type, const char* folder, const char* file) const {
  // The root is not compared, so equal names under different roots match.
  return id.type == type && std::strcmp(id.dir.Text(), folder ? folder : "") == 0 &&
         std::strcmp(id.file.Text(), file ? file : "") == 0;
}
