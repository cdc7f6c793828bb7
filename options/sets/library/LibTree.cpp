/*
 * Keeps the folder and file nodes in step with sorted disk scans, points a choice at one of them
 * and loads shapes and presets on demand. The Find methods read only the lists that SyncItems has
 * filled and never the disk; they pass their result on through the LibOpt, as a node and its
 * index. File objects are made by a factory on top of an element model, so the model has to exist
 * before either kind of object can be made.
 */
#include "options/sets/library/LibTree.h"

#include <cstring>

#include "foundation/platform/SysIO.h"
#include "options/sets/library/LibOpt.h"

ZARVO_CELL_CREATE(LibItem)
ZARVO_CELL_CREATE(LibDir)
ZARVO_CELL_CREATE(LibFile)

LibItem::LibItem(int libType, const char* itemName) : type(libType) { name.SetString(itemName); }

OldLibFile* LibItem::ShapeDeferMP(const char*, const char*, const char*) { return nullptr; }

OldLibFile* LibItem::PresetDeferMP(const char*, const char*, const char*) { return nullptr; }

template <class Item, class Rec>
void LibItem::SyncItems(Container<Item>& items, const Container<Rec>& scan) const {
  // Scanned position j is settled before j moves on. With items a, c, d and scan a, b, d: a stays,
  // b is inserted at 1 and pushes c to 2, c sorts before d and is deleted, and d, now at 2, stays
  // with its loaded shape.
  int j = 0;
  while (j < scan.count) {
    const char* s = scan.items[j] ? scan.items[j]->name : "";
    if (j < items.count) {
      const Item* item = items.items[j];
      const char* n = item ? item->name.Text() : "";
      const int order = std::strcmp(n, s);
      if (item && !item->name.IsEmpty() && order == 0) {
        ++j;
        continue;
      }
      // A null item compares as an empty name, so it ends up here too. j stays put because the
      // deletion moves the next item into this position; each pass shortens the list or advances
      // j, so the loop ends.
      if (order <= 0) {
        // Gone from disk (or never named): the next item is looked at here.
        DeleteItemInCont(items.items, items.count, j);
        continue;
      }
      // The item here sorts after the scanned name, so that name is new. The item moves up one
      // place and is compared with the next record.
      items.items = InsertItemToCont(items.items, items.count, items.capacity, new Item(type, s), j, 8);
    } else {
      items.items = MoveItemToCont(items.items, items.count, items.capacity, new Item(type, s), 8);
    }
    ++j;
  }
  while (items.count > scan.count) DeleteItemInCont(items.items, items.count, items.count - 1);
}

// The template body is in this source file, so other files can link only against the pairs
// instantiated here.
template void LibItem::SyncItems<LibDir, QDIR>(Container<LibDir>&, const Container<QDIR>&) const;
template void LibItem::SyncItems<LibFile, QFILE>(Container<LibFile>&, const Container<QFILE>&) const;

// ------------------------------------------------------------------ LibDir

LibDir::~LibDir() {
  files.Reset();
  dirs.Reset();
}

bool LibDir::FindDir(LibOpt& opt) const {
  const char* wanted = opt.Dir().Text();
  for (int i = 0; i < dirs.count; ++i) {
    LibDir* d = dirs.items[i];
    if (d && std::strcmp(d->name.Text(), wanted) == 0) {
      opt.curDir = d;
      opt.dirI = i;
      return true;
    }
  }
  opt.dirI = -1;
  return false;
}

bool LibDir::FindFile(LibOpt& opt) const {
  opt.fileI = -1;
  const char* wanted = opt.File().Text();
  for (int i = 0; i < files.count; ++i) {
    LibFile* f = files.items[i];
    if (f && std::strcmp(f->name.Text(), wanted) == 0) {
      opt.curFile = f;
      opt.fileI = i;
      return true;
    }
  }
  opt.curFile = static_cast<const LibFile*>(nullptr);
  return false;
}

bool LibDir::FindFileFix(LibOpt& opt, int subType, int subType2) const {
  // Both -1 exactly when their bits and to -1.
  const bool anyFile = (subType & subType2) == -1;
  // Reads shapes already loaded and loads none, so with a filter set RefreshShapes has to run
  // first or unloaded files are passed over. For filters 4 and -1, 4 & -1 is 4 and filtering is
  // on; the test for -1 keeps a shape without a sub type from matching the unused filter.
  const auto qualifies = [&](const LibFile& f) {
    if (anyFile) return true;
    const OldLibFile* s = f.ShapeP();
    if (!s) return false;
    const int st = s->SubType();
    return st != -1 && (st == subType || st == subType2);
  };
  const char* wanted = opt.File().Text();
  int first = -1;
  for (int i = 0; i < files.count; ++i) {
    const LibFile* f = files.items[i];
    if (!f || !qualifies(*f)) continue;
    if (std::strcmp(f->name.Text(), wanted) == 0) {
      opt.curFile = f;
      opt.fileI = i;
      return true;
    }
    // The search goes on after the first candidate, since the named file may come later in the
    // list.
    if (first < 0) first = i;
  }
  if (first < 0) {
    opt.fileI = -1;
    opt.curFile = static_cast<const LibFile*>(nullptr);
    return false;
  }
  const LibFile* f = files.items[first];
  opt.curFile = f;
  opt.fileI = first;
  opt.SetFile(f->name.Text());
  return true;
}

void LibDir::RefreshShapes(const char* root, const LibOpt& opt) {
  for (int i = 0; i < files.count; ++i) {
    LibFile* f = files.items[i];
    // A file whose load failed still has a shape object and is skipped; one for which no object
    // could be made is tried again on each call.
    if (f && !f->ShapeP()) f->ShapeDeferMP(root, opt.Dir().Text(), f->name.Text());
  }
}

// ----------------------------------------------------------------- LibFile

LibFile::~LibFile() {
  delete preset;
  preset = nullptr;
  delete shape;
  shape = nullptr;
  if (shapeElements && elementsMaker) elementsMaker->free(shapeElements);
  shapeElements = nullptr;
}

bool LibFile::MakeElements() {
  if (shapeElements) return true;
  const OldLibFile::ElementsMaker* maker = OldLibFile::InstalledElementsMaker();
  if (!maker || !maker->make) return false;
  shapeElements = maker->make();
  // The maker is stored only together with a model, so elementsMaker can be used wherever
  // shapeElements is set, and the model goes back to its own maker even if another is installed
  // later.
  if (shapeElements) elementsMaker = maker;
  return shapeElements != nullptr;
}

OldLibFile* LibFile::ShapeDeferMP(const char* root, const char* dir, const char* file) {
  if (!MakeElements()) return nullptr;
  // The arguments count only for the call that makes the shape. This return also has to precede
  // the reset, which would empty the model under a shape that refers to it.
  if (shape) return shape;
  if (elementsMaker->reset) elementsMaker->reset(*shapeElements);
  // A type from a stored tree may be anything: its non-negative remainder.
  const int kind = ((type % kLibTypeCount) + kLibTypeCount) % kLibTypeCount;
  shape = OldLibFile::FactoryLibFile(*shapeElements, e_LibType(kind));
  if (!shape) return nullptr;
  shapeRoot.SetString(root);
  // A file that does not load keeps its empty object: it is not read again.
  shape->LoadFile(shapeRoot.Text(), dir, file);
  return shape;
}

OldLibFile* LibFile::PresetDeferMP(const char* root, const char* dir, const char* file) {
  if (preset) return preset;
  // The factory's signature wants an element model; a preset does not use it.
  if (!MakeElements()) return nullptr;
  preset = OldLibFile::FactoryLibFile(*shapeElements, e_LibType(kLibTypeCount - 1));
  if (!preset) return nullptr;
  presetRoot.SetString(root);
  preset->LoadFile(presetRoot.Text(), dir, file);
  return preset;
}
