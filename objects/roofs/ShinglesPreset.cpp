/*
 * Loads and saves the shingle preset as text, and moves the same settings between the preset and
 * the named fields of a cell. LoadFile reads the parts in the order SaveFile writes them: version,
 * tool list, flags, values. Flags and values are parsed into locals and stored only once
 * everything has been read. Export and Import match by position, so the field table, the index
 * enum and the values array must keep the same order.
 */
#include "objects/roofs/ShinglesPreset.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "foundation/platform/TextFileSave.h"
#include "foundation/text/BFile.h"
#include "foundation/text/QFormat.h"
#include "options/DistCell.h"

namespace {

constexpr e_LibType kShinglePresetType = e_LibType(10);

// True when a tool-list name, joined below the library root, stays there.
bool StaysBelowRoot(const DynamicString<char>& name) {
  const char* s = name.Text();
  // A missing or empty name adds nothing to the path, so it passes.
  if (!s || !*s) return true;
  if (s[0] == '/' || s[0] == '\\') return false;
  const char* part = s;
  // Runs onto the terminating zero so that the last part is tested too: "a/.." is refused, while
  // "..a" passes because that part is three characters long.
  for (const char* c = s;; ++c) {
    if (*c == '/' || *c == '\\' || *c == '\0') {
      if (c - part == 2 && part[0] == '.' && part[1] == '.') return false;
      if (*c == '\0') break;
      part = c + 1;
    }
  }
  return true;
}

}  // namespace

// ========================================================== ShinglesPreset

ShinglesPreset::ShinglesPreset() {
  id.type = kShinglePresetType;
  SetSelIndex(-1);
}

ParamPreset* MakeShinglesPreset() { return new ShinglesPreset; }

void ShinglesPreset::Reset() {
  ResetToolList();
  flags = 0;
  for (double& v : values) v = 0;
}

void ShinglesPreset::Copy(ParamPreset* other) {
  if (!other || other == this) return;
  CopyToolList(*other);
  if (const auto* o = dynamic_cast<const ShinglesPreset*>(other)) {
    flags = o->flags;
    std::memcpy(values, o->values, sizeof values);
  }
}

bool ShinglesPreset::LoadFile(const char* rootFolder, const char* folder, const char* file) {
  std::FILE* fp = OpenForLoad(rootFolder, folder, file);
  if (!fp) return false;
  BFile f{fp};
  int version = 0;
  // Checked before anything in the preset changes, so a file of the wrong kind leaves it intact.
  if (QFScanf(fp, "version %d\n", &version) != 1 || (version != 1 && version != 2)) {
    std::fclose(fp);
    return false;
  }
  // Fills the preset's own list directly, which is why a failure from here on ends in Reset.
  bool ok = LoadToolList(f, version);
  for (int i = 0; ok && i < toolList.count; ++i) {
    const PFile* e = toolList.items[i];
    ok = e && StaysBelowRoot(e->dir) && StaysBelowRoot(e->file);
  }
  // A version 1 file has no flags line, so the flags held at this point stay.
  std::int32_t readFlags = flags;
  if (ok && version == 2) ok = QFScanf(fp, "%d\n", &readFlags) == 1;
  double read[kValueCount] = {};
  for (int i = 0; ok && i < kValueCount; ++i) ok = QFScanf(fp, "%lf\n", &read[i]) == 1 && std::isfinite(read[i]);
  std::fclose(fp);
  if (!ok) {
    Reset();
    return false;
  }
  flags = readFlags;
  std::memcpy(values, read, sizeof values);
  isLoaded = true;
  state = 1;
  return true;
}

bool ShinglesPreset::SaveFile(const char* path) {
  TextFileSave save;
  BFile f{save.File()};
  if (!f.file) return false;
  // The version is fixed at 2, so a loaded version 1 file is converted when saved.
  QFPrintf(f.file, "version %d\n", 2);
  SaveToolList(f);
  QFPrintf(f.file, "%d\n", flags);
  for (double v : values) QFPrintf(f.file, "%lf\n", v);
  return save.Commit(path);
}

// ====================================================== ShinglesPresetCell

ZARVO_CELL_CREATE(ShinglesPresetCell)

namespace {

// A field's index is its position here. DriftX is a plain DblCell because it is a factor.
constexpr FieldDesc kShinglesPresetFields[] = {
    BoolField("Scaling", false),
    BoolField("OverlayYFix", false),
    DblField<DistCell>("OverlayX", 0.0),
    DblField("DriftX", 0.0),
    DblField<DistCell>("OverhangX", 0.0),
    DblField<DistCell>("OverlayY", 0.0),
    DblField<DistCell>("OverhangY", 0.0),
    DblField<DistCell>("OverlayTop", 0.0),
    DblField<DistCell>("OverhangTop", 0.0),
    DblField<DistCell>("OffsetTop", 0.0),
    DblField<DistCell>("OverlaySlope", 0.0),
    DblField<DistCell>("OffsetSlope", 0.0),
    DblField<DistCell>("OverlayBarge", 0.0),
    DblField<DistCell>("OverhangBarge", 0.0),
    DblField<DistCell>("OffsetBarge", 0.0),
    DblField<DistCell>("InnerOffset", 0.0),
};

}  // namespace

constinit const FieldTable ShinglesPresetCell::kFields{nullptr, kShinglesPresetFields};

ShinglesPresetCell::ShinglesPresetCell() { AllocTagsOf(kFields); }

bool ShinglesPresetCell::Bool(int index) const {
  const BTag* t = TagAt(index);
  const auto* b = t ? dynamic_cast<const BoolCell*>(t->Get()) : nullptr;
  return b && b->value;
}

double ShinglesPresetCell::Value(int index) const {
  const BTag* t = TagAt(index);
  // Zero also stands for a missing field or one of another class.
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

void ShinglesPresetCell::Export(ShinglesPreset& preset) const {
  // Both switches on give 3. The flags are replaced as a whole, so other bits are dropped.
  preset.flags = (Bool(kScaling) ? ShinglesPreset::kScalingBit : 0) |
                 (Bool(kOverlayYFix) ? ShinglesPreset::kOverlayYFixBit : 0);
  // Value 0 comes from field 2, and value 13 from field 15.
  for (int i = 0; i < ShinglesPreset::kValueCount; ++i) preset.values[i] = Value(kOverlayX + i);
}

void ShinglesPresetCell::Import(const ShinglesPreset& preset) {
  const auto setBool = [&](int index, bool v) {
    BTag* t = TagAt(index);
    // GetDirt, not Get, is what marks the field as changed.
    if (auto* b = t ? dynamic_cast<BoolCell*>(t->GetDirt()) : nullptr) b->value = v;
  };
  setBool(kScaling, preset.Scaling());
  setBool(kOverlayYFix, preset.OverlayYFix());
  for (int i = 0; i < ShinglesPreset::kValueCount; ++i) {
    BTag* t = TagAt(kOverlayX + i);
    Cell* c = t ? t->GetDirt() : nullptr;
    if (!c) continue;
    // Tested before the DblCell cast, which would accept a distance cell too and set just its
    // number.
    if (c->CellSKey() == DistCell::kCellSKey) {
      c->Copy(DistCell(preset.values[i]));
    } else if (auto* d = dynamic_cast<DblCell*>(c)) {
      d->value = preset.values[i];
    }
  }
}
