// The cell tree stream: the payload of an HCell and the stored form of its
// fields.
//
//   count   i32   stored fields (Tags; ExTags are neither counted nor written)
//   per field, in list order:
//     name     string   i32 n, n 16-bit units
//     key      u64      class key of the value cell
//     size     u64      bytes from after this field to the end byte included
//     version  string   "2020.010000"
//     value    bytes    the value cell's payload (an HCell nests this table)
//     end      u8       0
//
// Reading at version 2020.01 is strict (the declared fields in order, the
// count must match); any older version, or 0.0 for unknown, is tolerant
// (fields matched by name and value class, retired fields mapped through
// legacy declarations); a newer version is refused. Nested cells read at the
// version text of their own field.

#include <cfloat>
#include <cstring>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "foundation/ownership/Index.h"
#include "foundation/streams/MemBlock.h"

namespace {

constexpr double kCurrentVersion = 2020.01;
constexpr char kCurrentVersionText[] = "2020.010000";
// The smallest stored field: an empty name's count, the key and the size.
constexpr std::uint64_t kMinFieldBytes = 4 + 8 + 8;

// Moves the reader to `target` (a position after a field header plus the
// field's size). A size that runs past the end of the data fails instead of
// leaving the reader where it was, so value bytes are never read as headers.
bool SkipTo(MemBlockR& r, std::uint64_t start, std::uint64_t size) {
  const std::uint64_t end = r.Stream().GetSize();
  if (start > end || size > end - start) return false;
  return r.SetPos(start + size);
}

}  // namespace

bool Tag::ImportTagHeader(MemBlockR& r, double version, DynamicString<char>& name, unsigned long long& valueKey,
                          unsigned long long& size) {
  name.Reset();
  return name.Import(r, version) && r.ReadNext(valueKey) && r.ReadNext(size);
}

bool Tag::ExportTagData(MemBlockW& w) const {
  const Cell* v = Get();
  if (!v) return false;
  const std::uint64_t p = w.GetPos();
  const std::uint64_t placeholder = 0;
  w.WriteNext(placeholder);
  static const DynamicString<char> ver(kCurrentVersionText);
  ver.Export(w);
  if (!v->Export(w)) return false;
  const std::uint8_t end = 0;
  w.WriteNext(end);
  const std::uint64_t size = w.GetPos() - p - 8;
  return w.WriteToPos(size, p);
}

bool Tag::ImportTagData(MemBlockR& r, double /*version*/) {
  Cell* v = GetM();
  if (!v) return false;
  DynamicString<char> ver;
  if (!ver.Import(r, 0.0)) return false;
  // An empty text, or one starting with "0", stands for the oldest stored
  // version.
  if (ver.IsEmpty() || ver.Text()[0] == '0') ver.SetString("5.2036");
  // The current version's text needs no scan (the scan costs more than the
  // rest of a small field).
  const double fieldVersion =
      std::strcmp(ver.Text(), kCurrentVersionText) == 0 ? kCurrentVersion : ver.GetDouble();
  if (!v->Import(r, fieldVersion)) return false;
  std::uint8_t end = 0;
  if (!r.ReadNext(end)) return false;
  Dirty();
  return true;
}

bool HCell::Export(MemBlockW& w) const {
  std::int32_t n = 0;
  for (int i = 0; i < tags.count; ++i) {
    if (tags.items[i] && tags.items[i]->IsTag()) ++n;
  }
  if (!w.WriteNext(n)) return false;
  for (int i = 0; i < tags.count; ++i) {
    const BTag* b = tags.items[i];
    if (!b || !b->IsTag()) continue;
    const auto* t = static_cast<const Tag*>(b);
    const Cell* v = t->Get();
    if (!v) return false;
    const unsigned long long key = v->CellSKey();
    t->Name().Export(w);
    w.WriteNext(key);
    if (!t->ExportTagData(w)) return false;
  }
  return true;
}

bool HCell::Import(MemBlockR& r, double version) {
  if (tags.count == 0) AllocTags();
  if (version > kCurrentVersion) return false;
  std::int32_t n = 0;
  if (!r.ReadNext(n) || n < 0) return false;
  if (static_cast<std::uint64_t>(n) > r.Remaining() / kMinFieldBytes) return false;

  DynamicString<char> name;
  unsigned long long key = 0;
  unsigned long long size = 0;

  if (version == kCurrentVersion) {
    int stored = 0;
    for (int i = 0; i < tags.count; ++i) {
      if (tags.items[i] && tags.items[i]->IsTag()) ++stored;
    }
    if (n != stored) return false;
    for (int i = 0; i < tags.count; ++i) {
      BTag* b = tags.items[i];
      if (!b || !b->IsTag()) continue;
      auto* t = static_cast<Tag*>(b);
      if (!Tag::ImportTagHeader(r, version, name, key, size)) return false;
      const std::uint64_t s = r.GetPos();
      const Cell* v = t->Get();
      if (v && key == v->CellSKey() && std::strcmp(name.Text(), t->Name().Text()) == 0) {
        if (!t->ImportTagData(r, kCurrentVersion)) return false;
      } else if (!SkipTo(r, s, size)) {
        return false;
      }
    }
    Dirty();
    return true;
  }

  for (std::int32_t k = 0; k < n; ++k) {
    if (!Tag::ImportTagHeader(r, version, name, key, size)) return false;
    const std::uint64_t s = r.GetPos();
    const int m = LegacyTagFindByVerNameKey(version, name.Text(), key, DBL_MAX);
    if (m != -1) {
      SObject<LegacyTag> legacy;
      AllocLegacyTag(m, legacy);
      if (!legacy.Obj()) {
        if (!SkipTo(r, s, size)) return false;
        continue;
      }
      if (!legacy->ImportTagData(r, version) && !SkipTo(r, s, size)) return false;
      if (legacy->forward != 0) {
        SSlave<HCell> cell;
        Index index;
        if (!EvalTagPath(cell, index, legacy->path, legacy->forward) || index.value == -1) return false;
        HCell* target = cell.Obj();
        BTag* tb = target ? target->TagAt(index.value) : nullptr;
        if (tb && tb->IsTag()) {
          Cell* tv = tb->GetM();
          const Cell* lv = legacy->Get();
          if (tv && lv) tv->Processing(*lv);
        }
      }
      continue;
    }
    Tag* match = nullptr;
    for (int i = 0; i < tags.count; ++i) {
      BTag* b = tags.items[i];
      if (!b || !b->IsTag()) continue;
      const Cell* v = b->Get();
      if (v && v->CellSKey() == key && std::strcmp(b->Name().Text(), name.Text()) == 0) {
        match = static_cast<Tag*>(b);
        break;
      }
    }
    if (match && match->ImportTagData(r, version)) continue;
    if (!SkipTo(r, s, size)) return false;
  }
  Dirty();
  return true;
}
