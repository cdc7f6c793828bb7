#include "options/OptionsFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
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
// damage: what is wrong with a file that is there but cannot give its
// settings (empty when nothing is).
bool ReadLegacy(const Path<char>& path, OptLeg& leg, std::string& damage) {
  damage.clear();
  FileError why;
  std::FILE* f = OpenOptionsFile(path, why);
  if (!f) {
    LegacyFromFileBytes(leg, nullptr, 0);
    return false;
  }
  std::uint8_t bytes[OptLeg::kSize];
  const std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  const bool whole = LegacyFromFileBytes(leg, bytes, n);
  if (!whole) {
    damage = "only " + std::to_string(n) + " of " + std::to_string(OptLeg::kSize) + " bytes";
  } else {
    OptLeg read;
    read.FromBytes(bytes, OptLeg::kSize);
    if (!(read.Version == OptLeg::kVersion)) damage = "a version this build does not read";
  }
  return whole;
}

// The integer fields that stand for a panel choice or switch: a stored
// value outside the items is no setting (a Line "Mode" of 9 leaves no line
// to draw in every later run), so it takes the field's default.
struct ChoiceRange {
  const char* set;
  const char* field;
  int lo, hi;
};
constexpr ChoiceRange kChoiceRanges[] = {
    {"Opt", "SketchColor", 0, 12},        {"Opt", "AutoLock", 0, 1},
    {"SnapOpt", "DeltaWeightPrec", 0, 3}, {"SnapOpt", "DeltaAnglePrec", 0, 2},
    {"PrimOpt", "CurPolBoolean", 0, 1},   {"PrimOpt", "CurBoolean", 0, 4},
    {"PrimOpt", "CurUcsPol", 0, 1},       {"LineObjOpt", "Mode", 0, 2},
    {"LineObjOpt", "LegacySpline", 0, 1}, {"LineObjOpt", "Degree", 2, 3},
    {"LineObjOpt", "ShowDist", 0, 1},     {"LineObjOpt", "ShowAng", 0, 1},
    {"LineObjOpt", "ShowWi", 0, 1},       {"LineObjOpt", "ShowId", 0, 1},
    {"RectObjOpt", "Prim", 0, 2},         {"RectObjOpt", "ShowDim", 0, 1},
    {"ArcObjOpt", "ShowDim", 0, 1},       {"ArcObjOpt", "ShowAng", 0, 1},
    {"ArcToolSize", "Spiral", 0, 1},      {"PolObjOpt", "Join", 0, 1},
    {"PolObjOpt", "Align", 0, 1},         {"PolObjOpt", "ShowDist", 0, 1},
    {"PolObjOpt", "ShowAng", 0, 1},       {"PolObjOpt", "ShowId", 0, 1},
    {"CylObjOpt", "ShowDim", 0, 1},
};

// What a repair found: how many values, the first of them as "set field
// value".
struct Repairs {
  int count = 0;
  std::string first;
  void Note(const HCell& cell, const BTag& t, int v) {
    if (count++ == 0) first = std::string(cell.CellName()) + " " + t.Name().Text() + " " + std::to_string(v);
  }
};

// Values a stored tree may hold that would make their readers divide by zero
// or index past a table take their declared defaults: the drag sensitivity
// of the snapping options, every viewport-axis choice, every enumeration
// outside its values (-1, "none", is one of them) and the integer choices
// and switches of kChoiceRanges.
void RepairLoaded(HCell& cell, Repairs& found) {
  const auto reset = [&](int i) {
    const auto* t = static_cast<const Tag*>(cell.TagAt(i));
    found.Note(cell, *t, t->Int());
    cell.TagDefault(i);
  };
  if (cell.CellSKey() == PortAxisOpt::kCellSKey) {
    const int i = PortAxisOpt::StatTagFind("PortAxis");
    const auto* t = static_cast<const Tag*>(cell.TagAt(i));
    if (t && t->IsTag() && (t->Int() < 0 || t->Int() > 5)) reset(i);
  } else if (cell.CellSKey() == SnapOpt::kCellSKey) {
    const auto* t = static_cast<const Tag*>(cell.TagAt(SnapOpt::kDeltaSens));
    if (t && t->IsTag() && t->Int() <= 0) reset(SnapOpt::kDeltaSens);
  }
  for (const ChoiceRange& c : kChoiceRanges) {
    if (std::strcmp(cell.CellName(), c.set) != 0) continue;
    const int i = cell.FindTag(c.field);
    const BTag* t = i >= 0 ? cell.TagAt(i) : nullptr;
    if (!t || !t->IsTag() || !dynamic_cast<const IntCell*>(t->Get())) continue;
    const int v = static_cast<const Tag*>(t)->Int();
    if (v < c.lo || v > c.hi) reset(i);
  }
  for (int i = 0; i < cell.TagCount(); ++i) {
    BTag* t = cell.TagAt(i);
    if (!t || !t->IsTag()) continue;
    if (const auto* e = dynamic_cast<const EnumICell*>(t->Get()); e && (e->Int() < -1 || e->Int() >= e->Count())) {
      reset(i);
    } else if (auto* h = dynamic_cast<HCell*>(t->GetM())) {
      RepairLoaded(*h, found);
    }
  }
}

// A damaged options file is said (which file, what is wrong) and kept beside
// as "<name>.damaged" before the options written next replace it.
void ReportDamaged(const Path<char>& path, const std::string& what) {
  const std::string copy = std::string(path.Text()) + ".damaged";
  std::string where = std::string(path.Text()) + " (kept as " + copy + ")";
  const auto slurp = [](const char* name, std::vector<std::uint8_t>& out) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return false;
    std::uint8_t buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
  };
  std::vector<std::uint8_t> bytes, kept;
  if (slurp(path.Text(), bytes)) {
    // The same damage kept already was said when it was kept: every load
    // until the next save would say it again.
    if (slurp(copy.c_str(), kept) && kept == bytes) return;
    if (FileSave::SaveWhole(copy.c_str(), bytes.data(), bytes.size(), false, nullptr) != 0)
      where = std::string(path.Text()) + " (no copy could be kept)";
  }
  if (SysIO* services = sys.ObjDefer())
    services->MessageWarning(("ZARVO options file damaged (" + what + "); fresh options replace it.").c_str(),
                             where.c_str());
}

// The tree payload into the root (a fresh root when it cannot be
// imported), its values repaired; what was wrong, empty when nothing was.
std::string ImportTree(SObject<Opt>& opt, const std::uint8_t* bytes, std::size_t n) {
  MemBlock block;
  block.SetData(bytes, n);
  MemBlockR r(block);
  // Version 0.0: the root level is matched member by member, so a tree of a
  // build with other members still loads what both know.
  if (!opt->Import(r, 0.0)) {
    opt = new Opt;
    return "not readable as options";
  }
  Repairs found;
  RepairLoaded(*opt, found);
  if (found.count == 0) return std::string();
  std::string what = found.first + " out of range";
  if (found.count > 1) what += " and " + std::to_string(found.count - 1) + " more";
  return what;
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
    ImportOptionsTree(opt, bytes.data(), bytes.size());
    return 0;
  }
  const std::string what = ImportTree(opt, bytes.data(), bytes.size());
  if (!what.empty()) {
    damaged = true;
    ReportDamaged(path, what);
  }
  return 0;
}

unsigned loadCount = 0;

bool Load(SObject<OptLeg>& leg, SObject<Opt>& opt, bool keepRoot, bool& damaged) {
  damaged = false;
  if (!leg.Obj() || !opt.Obj()) return false;
  ++loadCount;
  const Path<char> legacyPath = LegacyPath(false);
  std::string legacyDamage;
  bool whole = ReadLegacy(legacyPath, *leg, legacyDamage);
  // A load that may not replace the live root leaves the files alone too;
  // any other one keeps a damaged file beside before the next save
  // replaces it.
  if (!keepRoot && !legacyDamage.empty()) ReportDamaged(legacyPath, legacyDamage);

  bool treeDamaged = false;
  if (legacyPath.Count() > 0) {
    Path<char> treePath(legacyPath);
    treePath.AddString("g");
    const int tree = ReadTree(treePath, opt, keepRoot, treeDamaged);
    if (keepRoot) damaged = treeDamaged;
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

void ImportOptionsTree(SObject<Opt>& opt, const std::uint8_t* bytes, std::size_t n) { ImportTree(opt, bytes, n); }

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
