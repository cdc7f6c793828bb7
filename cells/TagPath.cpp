#include "cells/TagPath.h"

#include "cells/CellRegistry.h"
#include "foundation/streams/ContStream.h"
#include "foundation/streams/MemBlock.h"

#include <cstring>

// ------------------------------------------------------------ path steps

s_TagPathItem& s_TagPathItem::operator=(const s_TagPathItem& other) {
  cellKey = other.cellKey;
  index.value = other.index.value;
  valueKey = other.valueKey;
  tagName = other.tagName;
  return *this;
}

bool s_TagPathItem::operator==(const s_TagPathItem& other) const {
  if (index.value != other.index.value || valueKey != other.valueKey) return false;
  return cellKey == other.cellKey || IsInheritedKey(cellKey, other.cellKey) ||
         IsInheritedKey(other.cellKey, cellKey);
}

bool s_TagPathItem::Export(MemBlockW& w) const {
  const std::int32_t i = index.value;
  return w.WriteNext(cellKey) && w.WriteNext(i) && w.WriteNext(valueKey);
}

bool s_TagPathItem::Import(MemBlockR& r, double /*version*/) {
  std::int32_t i = -1;
  if (!r.ReadNext(cellKey) || !r.ReadNext(i) || !r.ReadNext(valueKey)) return false;
  index.value = i;
  return true;
}

// ------------------------------------------------------------------ paths

TagPath::TagPath(const TagPath& other) : Container<s_TagPathItem>() { Copy(other); }

void TagPath::Copy(const TagPath& other) {
  if (&other == this) return;
  finalName = other.finalName;
  text.SetString(other.text);
  items = CopyContToCont(items, count, capacity, other.items, other.count);
}

bool TagPath::operator==(const TagPath& other) const {
  if (count != other.count) return false;
  if (std::strcmp(finalName ? finalName : "", other.finalName ? other.finalName : "") != 0) return false;
  for (int i = 0; i < count; ++i) {
    const s_TagPathItem* a = items[i];
    const s_TagPathItem* b = other.items[i];
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    if (!(*a == *b)) return false;
  }
  return true;
}

void TagPath::AddItem(unsigned long long cellKey, int index, unsigned long long valueKey, const char* tagName) {
  items = MoveItemToCont(items, count, capacity, new s_TagPathItem(cellKey, index, valueKey, tagName), 1);
}

void TagPath::SetStringPath(const char* name0, unsigned long long key0, const char* name1, unsigned long long key1,
                            const char* name2, unsigned long long key2, const char* name3,
                            unsigned long long key3, const char* name4, unsigned long long key4) {
  const char* names[5] = {name0, name1, name2, name3, name4};
  const unsigned long long keys[5] = {key0, key1, key2, key3, key4};
  text.Reset();
  for (int i = 0; i < 5 && names[i]; ++i) {
    if (i > 0) text.AddString("->");
    text.AddString(names[i]);
    // A key takes at most 16 hexadecimal digits and the parentheses.
    text.PrintfAdd(18, "(%llx)", keys[i]);
  }
}

bool TagPath::Export(MemBlockW& w) const { return text.Export(w) && ContExport(*this, w); }

bool TagPath::Import(MemBlockR& r, double version) {
  if (!text.Import(r, version)) return false;
  return ContImport(*this, r, version);
}

// ------------------------------------------------------------ path cells

ZARVO_CELL_CREATE(TagPathCell)

void TagPathCell::Ini(const TagPath& p) {
  if (&p == &path) return;
  path.Reset();
  path.byName = p.byName;
  path.Copy(p);
}

void TagPathCell::Reset() { path.Reset(); }

void TagPathCell::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const TagPathCell*>(&other)) Ini(o->path);
}

SSlave<Cell> TagPathCell::Processing(const Cell& message) {
  if (IsInheritedKey(message.CellSKey(), kCellSKey)) Copy(message);
  return {};
}

bool TagPathCell::IsEqual(const Cell& other) const {
  if (CellSKey() != other.CellSKey()) return false;
  const auto* o = dynamic_cast<const TagPathCell*>(&other);
  return o && path == o->path;
}

bool TagPathCell::Import(MemBlockR& r, double version) { return path.Import(r, version); }

bool TagPathCell::Export(MemBlockW& w) const { return path.Export(w); }
