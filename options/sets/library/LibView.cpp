/*
 * Turns a user's actions on a library into changes on disk and in the bound choice. An action
 * writes a name into the choice and marks it through MarkChange; the indexes and node observers
 * keep their old values until Refresh has the tree work them out again from the names. The choice
 * is reached through the bound pointer and the tree through an observer, so either can be absent
 * and is checked before use.
 */
#include "options/sets/library/LibView.h"

#include <cstring>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "foundation/platform/SysIO.h"
#include "host/LwSysIO.h"
#include "options/sets/library/Lib.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibTree.h"
#include "options/sets/library/OldLibFile.h"

ZARVO_CELL_NO_FACTORY(LibView)

namespace {

constexpr FieldDesc kLibViewFields[] = {
    IntField("OptI", 0),
    IntField("SubType", -1),
    IntField("SubType2", -1),
    ExField("Pointer"),
};

// A name that stays inside the folder it is joined to: no separator of
// either build and no "..". Typed names and stored choices both pass here.
bool StaysInside(const char* name) {
  // The test is strict: "Arch" passes, "../Arch" does not, and neither does "my..shapes". An empty
  // name passes, so callers that need a name check for that themselves.
  return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

}  // namespace

constinit const FieldTable LibView::kFields{nullptr, kLibViewFields};

LibView::LibView() {
  AllocTagsOf(kFields);
  lib = g_lib.Obj();
}

void LibView::SetPointer(Tag& tag) {
  BTag* field = TagAt(kPointer);
  if (!field || !field->IsExTag()) return;
  auto* ex = static_cast<ExTag*>(field);
  ex->Unbind();
  ex->SetTag(tag);
}

LibOpt* LibView::Choice() const {
  BTag* field = TagAt(kPointer);
  return field && field->IsExTag() ? dynamic_cast<LibOpt*>(field->GetM()) : nullptr;
}

int LibView::SubTypeValue() const { return TagIntOf(TagAt(kSubType)); }

int LibView::SubType2Value() const { return TagIntOf(TagAt(kSubType2)); }

Lib* LibView::Tree() const { return lib.Obj(); }

void LibView::Refresh() {
  if (!IsDirty()) return;
  BTag* field = TagAt(kPointer);
  Tag* target = field && field->IsExTag() ? static_cast<ExTag*>(field)->Bound() : nullptr;
  // The tree is scanned only when the choice itself is marked; a view that is dirty for another
  // reason keeps its selection. The choice is refreshed before the tree writes its result into it,
  // and the view's own refresh comes last.
  if (target && target->IsDirty()) {
    target->Refresh();
    if (Lib* tree = lib.Obj()) {
      tree->RefreshLibView(*this, true, true);
    } else if (LibOpt* opt = Choice()) {
      // Without a tree no list stands behind the old indexes, so nothing is shown as selected.
      opt->dirI = -1;
      opt->fileI = -1;
    }
  }
  HCell::Refresh();
}

void LibView::MarkChange(BTag* field) {
  if (field) field->Dirty();
  BTag* pointer = TagAt(kPointer);
  // Marking the field alone is not relied on: Refresh looks at the bound tag to decide whether to
  // scan.
  if (Tag* target = pointer && pointer->IsExTag() ? static_cast<ExTag*>(pointer)->Bound() : nullptr) target->Dirty();
}

bool LibView::TypeFolder(const LibOpt& opt, Path<char>& out) const {
  const Lib* tree = lib.Obj();
  // A tree without a path would put the folders at the root of the disk.
  if (!tree || tree->path.IsEmpty() || !IsLibType(opt.LType())) return false;
  out.SetString(tree->path);
  out.JoinPath(libDesc[opt.LType()].dir);
  return true;
}

void LibView::ChangeDirI(int i) {
  LibOpt* opt = Choice();
  // Picking the entry already selected marks nothing and so causes no new scan.
  if (!opt || i == opt->dirI) return;
  const LibDir* root = opt->rootDir.Obj();
  if (!root || i < 0 || i >= root->dirs.count || !root->dirs.items[i]) return;
  // Only the name changes here; dirI and curDir follow when the next refresh looks the name up.
  opt->SetDir(root->dirs.items[i]->name.Text());
  MarkChange(opt->DirTag());
}

void LibView::ChangeFileI(int i) {
  LibOpt* opt = Choice();
  if (!opt || i == opt->fileI) return;
  // The index counts through the folder's whole file list, including files that the sub-type
  // filters would pass over.
  const LibDir* dir = opt->curDir.Obj();
  if (!dir || i < 0 || i >= dir->files.count || !dir->files.items[i]) return;
  opt->SetFile(dir->files.items[i]->name.Text());
  MarkChange(opt->FileTag());
}

bool LibView::NewDir(const char* name) {
  LibOpt* opt = Choice();
  Path<char> folder;
  if (!opt || !name || !*name || !StaysInside(name) || !TypeFolder(*opt, folder)) return false;
  folder.JoinPath(name);
  if (!SysIO::MakeDirRecur(folder.Text())) return false;
  // The name is set only once the folder exists, so that the next scan can find it.
  opt->SetDir(name);
  MarkChange(opt->DirTag());
  return true;
}

bool LibView::DelDir() {
  LibOpt* opt = Choice();
  Path<char> folder;
  // IsDir is asked first because StaysInside lets an empty name through, and the path could then
  // be the type's own folder with everything in it.
  if (!opt || !opt->IsDir() || !StaysInside(opt->Dir().Text()) || !TypeFolder(*opt, folder)) return false;
  folder.JoinPath(opt->Dir().Text());
  if (!SysIO::DelDir(folder.Text())) return false;
  const LibDir* root = opt->rootDir.Obj();
  // The tree still lists the deleted folder, so the old index remains usable: deleting entry 2
  // selects entry 1. Deleting entry 0 gives -1 and clears the name.
  const int before = opt->dirI - 1;
  if (root && before >= 0 && before < root->dirs.count && root->dirs.items[before]) {
    opt->SetDir(root->dirs.items[before]->name.Text());
  } else {
    opt->SetDir("");
  }
  MarkChange(opt->DirTag());
  return true;
}

bool LibView::SaveFile(OldLibFile& file) {
  LibOpt* opt = Choice();
  Path<char> path;
  if (!opt || !StaysInside(opt->Dir().Text()) || !TypeFolder(*opt, path)) return false;
  SysIO* io = sys.ObjDefer();
  const char* answer = io ? io->GetStringDialog(opt->File().Text()) : nullptr;
  if (!answer || !*answer || !StaysInside(answer)) return false;
  // The dialog's buffer is reused by the next dialog: the name is copied.
  // It holds no separator, so its extension starts at its last dot.
  DynamicString<char> name(answer);
  // Whatever follows the last dot is replaced by the file's own extension: "arch.v2.old" keeps
  // "arch.v2", but "arch.v2" keeps only "arch". A name such as ".old" becomes empty and is
  // refused.
  if (const char* dot = std::strrchr(answer, '.')) name.SetString(answer, static_cast<int>(dot - answer));
  if (name.IsEmpty()) return false;
  name.AddString(file.Ext());
  path.JoinPath(opt->Dir().Text());
  path.JoinPath(name.Text());
  // The question comes after the extension is added, so it concerns the file that will really be
  // written. io cannot be null here, since the answer came from it.
  if (SysIO::IsFile(path.Text()) && !io->MessageOkCancel("File already exists!", "Do you want to overwrite?"))
    return false;
  if (!file.SaveFile(path.Text())) return false;
  opt->SetFile(name.Text());
  MarkChange(opt->FileTag());
  return true;
}

bool LibView::DelFile() {
  LibOpt* opt = Choice();
  Path<char> path;
  if (!opt || !opt->IsFile() || !StaysInside(opt->Dir().Text()) || !StaysInside(opt->File().Text()) ||
      !TypeFolder(*opt, path))
    return false;
  path.JoinPath(opt->Dir().Text());
  path.JoinPath(opt->File().Text());
  if (!SysIO::DelFile(path.Text())) return false;
  // The choice keeps the deleted file's name. Marking the folder brings a new scan, which no
  // longer finds that name and can settle on another file.
  MarkChange(opt->DirTag());
  return true;
}

OldLibFile* LibView::ShapeP() const {
  const LibOpt* opt = Choice();
  const LibFile* f = opt ? opt->curFile.Obj() : nullptr;
  return f ? f->ShapeP() : nullptr;
}

OldLibFile* LibView::PresetP() const {
  const LibOpt* opt = Choice();
  const LibFile* f = opt ? opt->curFile.Obj() : nullptr;
  return f ? f->PresetP() : nullptr;
}

OldLibFile* LibView::ShapeDeferMP() {
  LibOpt* opt = Choice();
  LibFile* f = opt ? opt->curFile.Obj() : nullptr;
  Lib* tree = lib.Obj();
  if (!f || !tree) return nullptr;
  // The node comes from curFile but the names come from the choice; they agree once a refresh has
  // followed the last change.
  return f->ShapeDeferMP(tree->path.Text(), opt->Dir().Text(), opt->File().Text());
}

OldLibFile* LibView::PresetDeferMP() {
  LibOpt* opt = Choice();
  LibFile* f = opt ? opt->curFile.Obj() : nullptr;
  Lib* tree = lib.Obj();
  if (!f || !tree) return nullptr;
  // Presets load from the tree's preset path text, whereas shapes load from its path.
  return f->PresetDeferMP(tree->PresetPathText(), opt->Dir().Text(), opt->File().Text());
}
