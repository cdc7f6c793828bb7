#include "options/sets/library/Lib.h"

#include <cstring>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/platform/SysIO.h"
#include "foundation/sorting/SortArray.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibTree.h"
#include "options/sets/library/LibView.h"
#include "options/sets/library/OldLibFile.h"

SObject<Lib> g_lib;

namespace {
constexpr FieldDesc kLibFields[] = {
    ExField("PresetPath"),
};

// The text of a text or path value; null for any other value.
const char* TextOf(const Cell* v) {
  if (const auto* s = dynamic_cast<const StringCell*>(v)) return s->value.Text();
  if (const auto* p = dynamic_cast<const PathCell*>(v)) return p->value.Text();
  return nullptr;
}

// A scan list and a node list hold the same names in the same order (a
// node without a name never matches).
template <class Item, class Rec>
bool SameNames(const Container<Item>& items, const Container<Rec>& scan) {
  if (items.count != scan.count) return false;
  for (int i = 0; i < items.count; ++i) {
    const Item* it = items.items[i];
    const Rec* s = scan.items[i];
    if (!it || !s || it->name.IsEmpty() || std::strcmp(it->name.Text(), s->name) != 0) return false;
  }
  return true;
}

template <class Rec>
void SortScan(Container<Rec>& scan) {
  if (scan.count > 1) SortCont(scan.items, 0, scan.count - 1);
}

}  // namespace

constinit const FieldTable Lib::kFields{nullptr, kLibFields};

ZARVO_CELL_CREATE(Lib)

Lib::Lib() { AllocTagsOf(kFields); }

Lib::Lib(Tag& presetPathTag) : Lib() {
  SetPresetPath(presetPathTag);
  Alloc();
}

Lib::~Lib() { dirs.Reset(); }

void Lib::SetPresetPath(Tag& tag) {
  BTag* field = TagAt(0);
  if (!field || !field->IsExTag()) return;
  auto* ex = static_cast<ExTag*>(field);
  ex->Unbind();
  ex->SetTag(tag);
}

const char* Lib::PresetPathText() const {
  const BTag* field = TagAt(0);
  const char* text = field ? TextOf(field->Get()) : nullptr;
  return text ? text : "";
}

void Lib::Alloc() {
  const char* text = PresetPathText();
  if (!*text) return;
  path.SetString(text);
  for (int t = 0; t < kLibTypeCount; ++t) {
    auto* root = new LibDir(t, libDesc[t].dir);
    Path<char> folder(path);
    folder.JoinPath(libDesc[t].dir);
    SysIO::MakeDirRecur(folder.Text());
    dirs.items = MoveItemToCont(dirs.items, dirs.count, dirs.capacity, root, kLibTypeCount);
  }
}

bool Lib::IsPath() const {
  if (path.IsEmpty()) return false;
  const BTag* field = TagAt(0);
  const auto* ex = field && field->IsExTag() ? static_cast<const ExTag*>(field) : nullptr;
  if (!ex || !ex->Bound()) return false;
  const char* text = TextOf(ex->Get());
  return text && std::strcmp(text, path.Text()) == 0;
}

void Lib::Refresh() {
  if (IsPath() && dirs.count > 0) return;
  path.Reset();
  dirs.Reset();
  Alloc();
  HCell::Refresh();
}

LibDir* Lib::Root(int libType) const {
  if (!IsLibType(libType) || libType >= dirs.count) return nullptr;
  return dirs.items[libType];
}

bool Lib::RefreshLibView(LibOpt& opt, int subType, int subType2, bool findDir, bool findFile) {
  if (!IsPath()) return false;
  const int t = opt.LType();
  LibDir* root = Root(t);
  if (!root) return false;
  opt.Reset();
  opt.rootDir = root;

  Path<char> rootFolder(path);
  rootFolder.JoinPath(root->name.Text());
  {
    Container<QDIR> scan;
    SysIO::ScanDirectories(scan, rootFolder.Text(), "*", false);
    SortScan(scan);
    if (!SameNames(root->dirs, scan)) root->SyncItems(root->dirs, scan);
  }
  if (!findDir || root->dirs.count == 0) {
    opt.SetDir("");
    opt.SetFile("");
    return true;
  }
  if (!root->FindDir(opt)) {
    opt.curDir = root->dirs.items[0];
    opt.dirI = 0;
    opt.SetDir(root->dirs.items[0]->name.Text());
  }
  LibDir* dir = opt.curDir.Obj();

  Path<char> folder(rootFolder);
  folder.JoinPath(dir->name.Text());
  {
    DynamicString<char> pattern("*");
    pattern.AddString(libDesc[t].ext);
    Container<QFILE> scan;
    SysIO::ScanFiles(scan, folder.Text(), pattern.Text(), false);
    SortScan(scan);
    if (!SameNames(dir->files, scan)) dir->SyncItems(dir->files, scan);
  }
  // The sub-type filter needs every shape of the folder.
  if ((subType & subType2) != -1) dir->RefreshShapes(path.Text(), opt);
  if (!findFile || !dir->FindFileFix(opt, subType, subType2)) opt.SetFile("");
  return true;
}

bool Lib::RefreshLibView(LibView& view, bool findDir, bool findFile) {
  LibOpt* opt = view.Choice();
  if (!opt) return false;
  return RefreshLibView(*opt, view.SubTypeValue(), view.SubType2Value(), findDir, findFile);
}

bool Lib::FindFileItem(LibOpt& opt, int, int) {
  LibDir* root = Root(opt.LType());
  if (!root) return false;
  opt.rootDir = root;
  if (!root->FindDir(opt)) return false;
  LibDir* dir = opt.curDir.Obj();
  return dir && dir->FindFile(opt);
}

bool Lib::FindShapeDefer(LibOpt& opt, int subType, int subType2) {
  if (FindFileItem(opt, subType, subType2)) {
    LibFile* f = opt.curFile.Obj();
    if (f && f->ShapeDeferMP(path.Text(), opt.Dir().Text(), opt.File().Text())) return true;
  }
  RefreshLibView(opt, subType, subType2, true, true);
  LibFile* f = opt.curFile.Obj();
  return f && f->ShapeDeferMP(path.Text(), opt.Dir().Text(), opt.File().Text()) != nullptr;
}
