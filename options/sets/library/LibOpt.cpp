#include "options/sets/library/LibOpt.h"

#include "cells/ContainerFunctions.h"
#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ValueCellSupport.h"
#include "foundation/streams/ContStream.h"
#include "foundation/streams/MemBlock.h"
#include "options/sets/library/LibTree.h"

ZARVO_CELL_CREATE(LibOpt)
ZARVO_CELL_CREATE(LibOptContCell)

namespace {

constexpr FieldDesc kLibOptFields[] = {
    EnumField<ec_LibType>("LType", -1).NoDefault(),
    PathField("Dir").NoDefault(),
    PathField("File").NoDefault(),
};

PathCell* PathAt(const HCell& cell, int index) {
  BTag* t = cell.TagAt(index);
  return t ? dynamic_cast<PathCell*>(t->GetM()) : nullptr;
}

const Path<char>& NoPath() {
  static const Path<char> kNone;
  return kNone;
}

}  // namespace

constinit const FieldTable LibOpt::kFields{nullptr, kLibOptFields};

LibOpt::LibOpt() { AllocTagsOf(kFields); }

LibOpt::LibOpt(int libType, const DynamicString<char>& dir, const DynamicString<char>& file) : LibOpt() {
  if (auto* kind = TagAt(kLType) ? dynamic_cast<EnumICell*>(TagAt(kLType)->GetM()) : nullptr) *kind->IntM() = libType;
  SetDir(dir.Text());
  SetFile(file.Text());
}

LibOpt::LibOpt(const LibOpt& other) : LibOpt() { Copy(other); }

void LibOpt::Copy(const LibOpt& other) {
  if (&other == this) return;
  for (int i = kLType; i <= kFile; ++i) {
    BTag* to = TagAt(i);
    const BTag* from = other.TagAt(i);
    Cell* v = to ? to->GetM() : nullptr;
    const Cell* w = from ? from->Get() : nullptr;
    // The value cell's own copy: no field is marked.
    if (v && w) v->Copy(*w);
  }
  dirI = other.dirI;
  fileI = other.fileI;
  rootDir = other.rootDir;
  curDir = other.curDir;
  curFile = other.curFile;
}

LibOpt* LibOpt::Clone() const { return new LibOpt(*this); }

void LibOpt::Reset() {
  dirI = -1;
  fileI = -1;
  rootDir = static_cast<const LibDir*>(nullptr);
  curDir = static_cast<const LibDir*>(nullptr);
  curFile = static_cast<const LibFile*>(nullptr);
}

int LibOpt::LType() const { return TagIntOf(TagAt(kLType)); }

const Path<char>& LibOpt::Dir() const {
  const PathCell* p = PathAt(*this, kDir);
  return p ? p->value : NoPath();
}

const Path<char>& LibOpt::File() const {
  const PathCell* p = PathAt(*this, kFile);
  return p ? p->value : NoPath();
}

void LibOpt::SetDir(const char* text) {
  if (PathCell* p = PathAt(*this, kDir)) p->value.SetString(text ? text : "");
}

void LibOpt::SetFile(const char* text) {
  if (PathCell* p = PathAt(*this, kFile)) p->value.SetString(text ? text : "");
}

bool LibOpt::IsDir() const { return LType() != -1 && !Dir().IsEmpty(); }

bool LibOpt::IsFile() const { return IsDir() && !File().IsEmpty(); }

// ----------------------------------------------------------- LibOptContCell

const char* LibOptContCell::Name(int i) const {
  if (i < 0 || i >= value.count || !value.items[i]) return "";
  return value.items[i]->File().Text();
}

void LibOptContCell::Ini(const Container<LibOpt>& src) {
  if (&src == &value) return;
  value.Reset();
  value.ReAllocMem(src.count);
  for (int i = 0; i < src.count; ++i) {
    LibOpt* copy = src.items[i] ? src.items[i]->Clone() : nullptr;
    value.items = MoveItemToCont(value.items, value.count, value.capacity, copy, 1);
  }
}

void LibOptContCell::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const LibOptContCell*>(&other)) Ini(o->value);
}

SSlave<Cell> LibOptContCell::Processing(const Cell& message) {
  if (const auto* m = Adoptable<LibOptContCell>(message)) Ini(m->value);
  return {};
}

bool LibOptContCell::IsEqual(const Cell& other) const {
  const LibOptContCell* o = SameClass(*this, other);
  return o && IsEqualOpArray(value.items, value.count, o->value.items, o->value.count);
}

bool LibOptContCell::Import(MemBlockR& r, double version) { return ContImport(value, r, version); }

bool LibOptContCell::Export(MemBlockW& w) const { return ContExport(value, w); }
