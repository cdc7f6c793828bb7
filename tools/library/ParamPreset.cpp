/*
 * Keeps an ordered list of library shapes and the index of the selected one, fills the list from
 * file records or from the text block of a preset file, and turns an entry into a loaded 3D shape.
 * Folder, file name and type together identify an entry; the root folder is not stored, so loading
 * a shape needs it again. The selection is held apart from the list, so reading a block can leave
 * it out of range until FixListIndex runs. Slots of the list may be null and are tested before
 * use.
 */
#include "tools/library/ParamPreset.h"

#include "cells/values/ScalarCells.h"
#include "cells/values/ValueCellSupport.h"
#include "foundation/platform/SysIO.h"
#include "foundation/streams/ContStream.h"
#include "foundation/text/BFile.h"
#include "foundation/text/Path.h"
#include "foundation/text/QFormat.h"
#include "tools/library/Shape3D.h"

namespace {

// The characters a string holds, its terminating zero not counted.
int TextLen(const DynamicString<char>& s) { return s.Count() > 0 ? s.Count() - 1 : 0; }

// The components of the record's full path.
void PathParts(const QFILE& file, Container<DynamicString<char>>& parts) {
  const Path<char> path(file.path);
  path.DecomposePath(parts);
}

}  // namespace

// ==================================================================== PFile

PFile::PFile() = default;

PFile::PFile(const char* folder, const char* name, e_LibType t) : type(t) {
  dir.SetString(folder);
  file.SetString(name);
}

// A cell of another class fails the cast and compares unequal, so no caller has to check the class
// first.
bool PFile::IsEqual(const Cell& other) const {
  const auto* o = dynamic_cast<const PFile*>(&other);
  return o && o->type == type && o->dir.IsEqual(dir) && o->file.IsEqual(file);
}

// Code that must keep the names and the type sets the three fields itself, as CopyToolList does.
PFile* ContainerClone(const PFile& item) {
  auto* copy = new PFile;
  copy->HCell::Copy(item);
  return copy;
}

// ============================================================== ParamPreset

ParamPreset::ParamPreset() : OldLibFile(e_LibType(-1)), selected(this, "", new IdxCell) {}

ParamPreset::~ParamPreset() = default;

// The cast is unchecked: it relies on the constructor having put an IdxCell into the field, so a
// cell of another class must not be stored there.
int ParamPreset::SelIndex() const { return static_cast<const IdxCell*>(selected.Get())->index.value; }

void ParamPreset::SetSelIndex(int i) { static_cast<IdxCell*>(selected.GetM())->index.value = i; }

// For "/p/ShapeLibShingle/Roofs/a.s3d" the entry becomes folder "Roofs", file "a.s3d". The entry
// is allocated before the duplicate test, so a refusal has to delete it.
bool ParamPreset::AddListFile_unsafe(QFILE& file, e_LibType type, bool unique) {
  Container<DynamicString<char>> parts;
  PathParts(file, parts);
  if (parts.count < 3) return false;
  auto* entry = new PFile(parts.items[parts.count - 2]->Text(), parts.items[parts.count - 1]->Text(), type);
  if (unique && FindListFile(*entry) != -1) {
    delete entry;
    return false;
  }
  // From here the list owns the entry, and as it went in last, count - 1 is its index.
  toolList.items = MoveItemToCont(toolList.items, toolList.count, toolList.capacity, entry, 16);
  SetSelIndex(toolList.count - 1);
  return true;
}

// The duplicate test covers the selected entry too, so with unique, replacing an entry by its
// equal returns false. Both tests come before the first write, so a refusal leaves the list as it
// was.
bool ParamPreset::ReplaceListFile_unsafe(QFILE& file, e_LibType type, bool unique) {
  Container<DynamicString<char>> parts;
  PathParts(file, parts);
  if (parts.count < 3) return false;
  const int sel = SelIndex();
  if (sel < 0 || sel >= toolList.count || !toolList.items[sel]) return false;
  const PFile candidate(parts.items[parts.count - 2]->Text(), parts.items[parts.count - 1]->Text(), type);
  if (unique && FindListFile(candidate) != -1) return false;
  // Written in place: the entry keeps its position, and count and selection stay valid.
  PFile& entry = *toolList.items[sel];
  entry.dir.SetString(candidate.dir);
  entry.file.SetString(candidate.file);
  entry.type = candidate.type;
  return true;
}

int ParamPreset::FindListFile(const PFile& f) const {
  for (int i = 0; i < toolList.count; ++i)
    if (toolList.items[i] && toolList.items[i]->IsEqual(f)) return i;
  return -1;
}

// With two entries, 5 and -1 both become 0 while 1 stays.
void ParamPreset::FixListIndex() {
  if (toolList.count == 0) {
    SetSelIndex(-1);
  } else if (SelIndex() < 0 || SelIndex() >= toolList.count) {
    SetSelIndex(0);
  }
}

Shape3D* ParamPreset::AllocShapeFromList(int i, const char* rootFolder, Elements* elements) const {
  if (!elements || i < 0 || i >= toolList.count || !toolList.items[i]) return nullptr;
  const PFile& e = *toolList.items[i];
  auto* shape = new Shape3D(*elements, e.type);
  shape->LoadFile(rootFolder, e.dir.Text(), e.file.Text());
  return shape;
}

void ParamPreset::ResetToolList() {
  toolList.Reset();
  SetSelIndex(-1);
}

// Copies field by field, since cloning the entries would lose names and type. A null source slot
// becomes an empty entry of type -1 here.
void ParamPreset::CopyToolList(ParamPreset& from) {
  if (&from != this) {
    toolList.ReAlloc(from.toolList.count);
    for (int i = 0; i < toolList.count; ++i) {
      // Slots gained by the resize may be null; entries already present are reused and
      // overwritten.
      if (!toolList.items[i]) toolList.items[i] = new PFile;
      const PFile* src = from.toolList.items[i];
      PFile& dst = *toolList.items[i];
      dst.dir.SetString(src ? src->dir : DynamicString<char>());
      dst.file.SetString(src ? src->file : DynamicString<char>());
      dst.type = src ? src->type : e_LibType(-1);
    }
    SetSelIndex(from.SelIndex());
  }
  isLoaded = true;
}

// Entries are appended as they are read, so those completed before a failure are still in the list
// unless the preset's own Reset removes them.
bool ParamPreset::LoadToolList(BFile& f, int version) {
  if (version != 1 && version != 2) return true;
  int n = 0;
  if (QFScanf(f.file, "%d\n", &n) != 1) return false;
  // Every entry takes at least its two string lines.
  if (n > 0 && n > f.BytesLeft()) return false;
  for (int i = 0; i < n; ++i) {
    DynamicString<char> folder, name;
    // The length leaves out the terminating zero: 259 characters pass, 260 fail.
    if (!f.ReadSTR(folder) || TextLen(folder) >= 260) return false;
    if (!f.ReadSTR(name) || TextLen(name) >= 256) return false;
    // Both values are read just to move past their lines; neither reaches the entry.
    if (version == 2) {
      int type = 0;
      double unused = 0;
      if (QFScanf(f.file, "%d\n", &type) != 1 || QFScanf(f.file, "%lf\n", &unused) != 1) {
        Reset();
        return false;
      }
    }
    auto* entry = new PFile;
    entry->dir.SetString(folder);
    entry->file.SetString(name);
    entry->type = e_LibType(7);
    toolList.items = MoveItemToCont(toolList.items, toolList.count, toolList.capacity, entry, 16);
  }
  if (version == 2) {
    int sel = -1;
    if (QFScanf(f.file, "%d\n", &sel) != 1) {
      Reset();
      return false;
    }
    // Stored as read, without a range check: a block with no entries and index 3 leaves 3
    // selected.
    SetSelIndex(sel);
  }
  return true;
}

// Writes the lines in the order LoadToolList reads them for version 2. A null slot still gets its
// four lines, with empty names and type -1, so the count stays true.
void ParamPreset::SaveToolList(BFile& f) const {
  QFPrintf(f.file, "%d\n", toolList.count);
  for (int i = 0; i < toolList.count; ++i) {
    const PFile* e = toolList.items[i];
    f.WriteSTR(e ? e->dir : DynamicString<char>());
    f.WriteSTR(e ? e->file : DynamicString<char>());
    QFPrintf(f.file, "%d\n", e ? static_cast<int>(e->type) : -1);
    QFPrintf(f.file, "%lf\n", 0.0);
  }
  QFPrintf(f.file, "%d\n", SelIndex());
}

// ============================================================ PFileContCell

ZARVO_CELL_CREATE(PFileContCell)

void PFileContCell::Ini(const Container<PFile>& list) {
  // Assigning the list to itself is skipped, which keeps the entries from being replaced by bare
  // copies of themselves.
  if (&list == &value) return;
  value = list;
}

void PFileContCell::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const PFileContCell*>(&other)) Ini(o->value);
}

// A message that can be adopted as this class replaces the list; others change nothing. The answer
// is empty either way.
SSlave<Cell> PFileContCell::Processing(const Cell& message) {
  if (const auto* m = Adoptable<PFileContCell>(message)) Ini(m->value);
  return {};
}

bool PFileContCell::IsEqual(const Cell& other) const {
  const PFileContCell* o = SameClass(*this, other);
  if (!o || o->value.count != value.count) return false;
  for (int i = 0; i < value.count; ++i) {
    const PFile* a = value.items[i];
    const PFile* b = o->value.items[i];
    // Two null slots match, a null and an entry do not, and IsEqual runs only when both exist.
    if (!a || !b ? a != b : !a->IsEqual(*b)) return false;
  }
  return true;
}

bool PFileContCell::Import(MemBlockR& r, double version) { return ContImport(value, r, version); }

bool PFileContCell::Export(MemBlockW& w) const { return ContExport(value, w); }
