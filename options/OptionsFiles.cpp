#include "options/OptionsFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cells/Tag.h"
#include "foundation/streams/MemBlock.h"
#include "host/LwSysIO.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/SnapOpt.h"
#include "options/sets/library/Lib.h"

namespace {

// A tree file larger than this is no options file of ours; it is left
// unread rather than loaded into memory whole.
constexpr unsigned long long kMaxTreeFileSize = 64ull << 20;

// The legacy file's path (folders made when asked); empty without a home
// folder.
Path<char> LegacyPath(bool create) {
  Path<char> p;
  sys.ObjDefer()->PathToOptionsCfg(p, create);
  return p;
}

// Opens an options file for reading. A path that is there but is no
// regular file (a folder, a FIFO, a device) is not read, and the user is
// told, since the options then stay at what they were and cannot be saved.
std::FILE* OpenOptionsFile(const Path<char>& path, FileError& why) {
  why = FileError{};
  if (path.Count() == 0) return nullptr;
  std::FILE* f = OpenRegularFile(path.Text(), &why);
  if (!f && why.code == FILE_NOT_REGULAR) {
    if (SysIO* services = sys.ObjDefer())
      services->MessageWarning("ZARVO options file is not a regular file; it was not read.", path.Text());
  }
  return f;
}

// Reads the legacy file into the block: true when all 3,000 bytes were read.
bool ReadLegacy(const Path<char>& path, OptLeg& leg) {
  FileError why;
  std::FILE* f = OpenOptionsFile(path, why);
  if (!f) {
    LegacyFromFileBytes(leg, nullptr, 0);
    return false;
  }
  std::uint8_t bytes[OptLeg::kSize];
  const std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  return LegacyFromFileBytes(leg, bytes, n);
}

// Values a stored tree may hold that would make their readers divide by zero
// or index past a table take their declared defaults: the drag sensitivity
// of the snapping options and every viewport-axis choice.
void RepairLoaded(HCell& cell) {
  if (cell.CellSKey() == PortAxisOpt::kCellSKey) {
    const int i = PortAxisOpt::StatTagFind("PortAxis");
    const auto* t = static_cast<const Tag*>(cell.TagAt(i));
    if (t && t->IsTag() && (t->Int() < 0 || t->Int() > 5)) cell.TagDefault(i);
  } else if (cell.CellSKey() == SnapOpt::kCellSKey) {
    const auto* t = static_cast<const Tag*>(cell.TagAt(SnapOpt::kDeltaSens));
    if (t && t->IsTag() && t->Int() <= 0) cell.TagDefault(SnapOpt::kDeltaSens);
  }
  for (int i = 0; i < cell.TagCount(); ++i) {
    BTag* t = cell.TagAt(i);
    if (t && t->IsTag())
      if (auto* h = dynamic_cast<HCell*>(t->GetM())) RepairLoaded(*h);
  }
}

// The tree file into the root. Answers 0 when the file was read (imported,
// or replaced by a fresh root when it could not be imported), 1 when there
// is nothing to read (missing, empty, unreadable, implausibly large), 2 when
// the path names no regular file.
int ReadTree(const Path<char>& path, SObject<Opt>& opt, bool keepRoot, bool& damaged) {
  FileError why;
  std::FILE* f = OpenOptionsFile(path, why);
  if (!f) return why.code == FILE_NOT_REGULAR ? 2 : 1;
  unsigned long long size = 0;
  if (SysIO::FileSize(path.Text(), size) != 0) {
    std::fclose(f);
    return 2;
  }
  if (size == 0 || size > kMaxTreeFileSize) {
    std::fclose(f);
    return 1;
  }
  std::vector<std::uint8_t> bytes(size);
  const bool read = std::fread(bytes.data(), 1, size, f) == size;
  std::fclose(f);
  if (!read) return 1;

  if (keepRoot) {
    // Tried on a scratch root first: a payload that cannot be imported must
    // not leave the live root half-changed.
    SObject<Opt> trial;
    trial = new Opt;
    MemBlock block;
    block.SetData(bytes.data(), bytes.size());
    MemBlockR r(block);
    if (!trial->Import(r, 0.0)) {
      damaged = true;
      return 1;
    }
  }
  ImportOptionsTree(opt, bytes.data(), bytes.size());
  return 0;
}

unsigned loadCount = 0;

bool Load(SObject<OptLeg>& leg, SObject<Opt>& opt, bool keepRoot, bool& damaged) {
  damaged = false;
  if (!leg.Obj() || !opt.Obj()) return false;
  ++loadCount;
  const Path<char> legacyPath = LegacyPath(false);
  bool whole = ReadLegacy(legacyPath, *leg);

  if (legacyPath.Count() > 0) {
    Path<char> treePath(legacyPath);
    treePath.AddString("g");
    const int tree = ReadTree(treePath, opt, keepRoot, damaged);
    if (tree == 2) return whole;
    if (tree == 0) whole = true;
  }

  opt->Refresh();
  // The library tree follows the preset folder of the options just loaded.
  g_lib = new Lib(opt->Global().PresetPathTag());
  return whole;
}

// Writes bytes as the whole file through FileSave: 0, 4 when it cannot be
// written there (read-only included), 6 when the write failed, 7 when the
// path is no regular file.
int WriteWhole(const char* path, const void* bytes, std::uint64_t n) {
  if (n > SIZE_MAX) return FILE_WRITE_FAILED;
  return FileSave::SaveWhole(path, bytes, static_cast<std::size_t>(n), false, nullptr);
}

}  // namespace

bool LegacyFromFileBytes(OptLeg& leg, const std::uint8_t* bytes, std::size_t n) {
  bool whole = false;
  if (bytes && n >= OptLeg::kSize) {
    leg.FromBytes(bytes, OptLeg::kSize);
    whole = true;
  } else if (bytes && n >= 32) {
    leg.FromBytes(bytes, 32);
    leg.DefaultOptions();
  } else {
    leg.Version = leg.Reserved8 = leg.Reserved16 = 0;
    leg.DefaultOptions();
  }
  // Any other version (a NaN included) carries no usable settings.
  if (!(leg.Version == OptLeg::kVersion)) {
    leg.Version = OptLeg::kVersion;
    leg.DefaultOptions();
  }
  leg.ClampLoaded();
  return whole;
}

void ImportOptionsTree(SObject<Opt>& opt, const std::uint8_t* bytes, std::size_t n) {
  MemBlock block;
  block.SetData(bytes, n);
  MemBlockR r(block);
  // Version 0.0: the root level is matched member by member, so a tree of a
  // build with other members still loads what both know.
  if (!opt->Import(r, 0.0)) {
    opt = new Opt;
  } else {
    RepairLoaded(*opt);
  }
}

bool LoadOptions(SObject<OptLeg>& leg, SObject<Opt>& opt) {
  bool damaged = false;
  return Load(leg, opt, false, damaged);
}

bool LoadOptionsKeepRoot(SObject<OptLeg>& leg, SObject<Opt>& opt, bool& treeDamaged) {
  return Load(leg, opt, true, treeDamaged);
}

unsigned LoadOptionsCount() { return loadCount; }

int SaveOptions(SObject<OptLeg>& leg, SObject<Opt>& opt) {
  if (!leg.Obj() || !opt.Obj()) return 0;
  leg->RefreshBeforeSave();
  opt->Refresh();

  const Path<char> legacyPath = LegacyPath(true);
  if (legacyPath.Count() == 0) return 0;
  std::uint8_t bytes[OptLeg::kSize];
  leg->ToBytes(bytes);
  const int legacy = WriteWhole(legacyPath.Text(), bytes, sizeof bytes);
  // A write that fails half-way (a full disk) stops the save; a file that
  // cannot be made there still lets the tree file try.
  if (legacy == FILE_WRITE_FAILED) return 0;

  Path<char> treePath(legacyPath);
  treePath.AddString("g");
  opt->Refresh();
  MemBlock block;
  MemBlockW w(block);
  if (!opt->Export(w)) return 0;
  std::vector<std::uint8_t> payload;
  payload.reserve(block.GetSize());
  for (const Block* b = block.Head(); b; b = b->next) {
    payload.insert(payload.end(), b->data, b->data + block.BytesIn(b));
  }
  const int tree = WriteWhole(treePath.Text(), payload.data(), payload.size());
  return legacy == 0 && tree == 0 ? 1 : 0;
}
