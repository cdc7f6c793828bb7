/*
 * Browses shape files on disk through three linked lists: records choose a library type, its
 * folders are scanned, then the chosen folder's files. shapes runs parallel to files, with null
 * slots filled on first request or by the background loader. The selection lives in the current
 * record as DirI and FileI, and a changed type or folder invalidates the lists below it. Methods
 * that rebuild lists on a new selection hold the recursive lock and stop the loader first, because
 * the loader thread walks the same lists.
 */
#include "tools/framework/BShapeLibrary.h"

#include <cstdio>
#include <cstring>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ArrayCells.h"
#include "foundation/math/VectorArray.h"
#include "foundation/sorting/SortArray.h"
#include "geometry/mesh/Curs.h"
#include "host/LwSysIO.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/library/OldLibFile.h"
#include "cells/values/EnumCells.h"
#include "tools/legacy/PrimObj.h"
#include "tools/library/Shape.h"
#include "tools/library/Shape2D.h"
#include "tools/library/Shape3D.h"

namespace {

// Null means that Create builds the plain class. InstallFactory replaces the pointer without
// touching objects already made.
BShapeLibrary::Factory g_factory = nullptr;

constexpr FieldDesc kBShapeLibraryFields[] = {
    IntField("DirIndex", 0),
    IntField("FileIndex", 0),
    ValueField<StringContCell>("FileNames"),
    ValueField<StringContCell>("DirNames"),
    ExField("ExLibType"),
};

// The longest full path a scan record holds.
constexpr int kMaxPath = 260;
// Record buffers are one character longer than these limits, for the terminating zero; CopyText
// relies on that extra byte.
constexpr int kMaxName = 256;

// Holds the store's recursive lock for one operation.
class Hold {
 public:
  // Recursion matters here: ChangeFileIndex_LOCK, for example, takes the lock and then calls
  // ChangeLibIndex_LOCK, which takes it again on the same thread.
  explicit Hold(Mutex& m) : m(m) { m.Lock(); }
  ~Hold() { m.Unlock(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  Mutex& m;
};

SysIO* Io() { return sys.ObjDefer(); }
// With no SysIO object the message is silently dropped, so callers must report failure through
// their return value as well.
void Error(const char* text, const char* text2 = nullptr) {
  if (SysIO* io = Io()) io->MessageError(text, text2);
}
void Info(const char* text, const char* text2 = nullptr) {
  if (SysIO* io = Io()) io->MessageInfo(text, text2);
}

// A typed name that stays inside the folder it is joined to.
bool IsPlainName(const char* name) {
  // Both slash kinds are refused, and so is a double dot at any position: "a..b" fails although it
  // names no parent folder.
  return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

// Copies at most n characters of text into a record's buffer of n + 1.
void CopyText(char* out, int n, const char* text, int len) {
  // Writes up to out[n], so the buffer needs n + 1 bytes. With n = 4 and len = 6, four characters
  // are copied and out[4] becomes the zero. The source needs no terminator at len.
  if (len > n) len = n;
  if (len < 0) len = 0;
  std::memcpy(out, text, static_cast<std::size_t>(len));
  out[len] = 0;
}

// The non-negative remainder of i by n > 0.
int Fold(int i, int n) { return ((i % n) + n) % n; }

// Sorts only the tail from first to the end, leaving earlier items in place. SortCont takes an
// inclusive last index, and a tail of fewer than two items is skipped.
template <class Rec>
void SortFrom(Container<Rec>& list, int first) {
  if (list.count - first > 1) SortCont(list.items, first, list.count - 1);
}

// The range check lets callers pass a file index even when shapes is shorter than files.
void DropSlot(Container<OldLibFile>& shapes, int i) {
  if (i >= 0 && i < shapes.count) DeleteItemInCont(shapes.items, shapes.count, i);
}

}  // namespace

// constinit guarantees initialization before any dynamic initialization runs, so objects built
// during start-up can already use the table.
constinit const FieldTable BShapeLibrary::kFields{nullptr, kBShapeLibraryFields};

ZARVO_CELL_CREATE(BShapeLibrary_ShapeLoaded)

Cell* BShapeLibrary::Create() {
  if (g_factory) {
    // A factory may return null to decline, and the plain class is then built instead.
    if (BShapeLibrary* lib = g_factory()) return lib;
  }
  return new BShapeLibrary;
}

void BShapeLibrary::InstallFactory(Factory f) { g_factory = f; }

// The downcast holds because both paths in Create yield a BShapeLibrary.
BShapeLibrary* BShapeLibrary::New() { return static_cast<BShapeLibrary*>(Create()); }

BShapeLibrary::BShapeLibrary() { AllocTagsOf(kFields); }

BShapeLibrary::~BShapeLibrary() {
  // The loader goes first: its thread reads files and fills shapes, so the lists must outlive it.
  StopLoader();
  shapes.Reset();
  files.Reset();
  folders.Reset();
}

// Releasing the thread object leads to its destructor, which raises finished and waits for Main to
// return. Callers often hold the lock at this point, which is why Main polls for the lock instead
// of blocking on it.
void BShapeLibrary::StopLoader() { loader.ReleaseObj(); }

// ---------------------------------------------------------------- set-up

void BShapeLibrary::IniElemRootPathNotify(Elements* elems, const char* root, SSlave<Cell> target) {
  Hold h(lock);
  notify = target;
  elements = elems;
  // A null root is stored as an empty string, which makes TypeFolder fail until a real root is
  // set. The selection is cleared too, so a record must be chosen again afterwards.
  rootFolder.SetString(root ? root : "");
  current = nullptr;
  recordIndex = -1;
}

// Returns -1 both for no record and for a stored type that IsLibType rejects, so a result of 0 or
// more can index libDesc.
int BShapeLibrary::LibTypeOf() const {
  return current && IsLibType(current->LibType) ? current->LibType : -1;
}

// Without a current record, the reference leads to a shared spare integer. Callers can then read
// and write without a null check, but the value belongs to no record and DirI and FileI overwrite
// each other there.
int& BShapeLibrary::DirI() { return current ? current->DirI : spare; }
int& BShapeLibrary::FileI() { return current ? current->FileI : spare; }

void BShapeLibrary::ChangeLibIndex_LOCK(int index, bool refresh) {
  Hold h(lock);
  const int n = records.count;
  if (n <= 0) return;
  StopLoader();
  folders.Reset();
  files.Reset();
  shapes.Reset();
  // Negative indices select the first record and large ones wrap: with 3 records, -2 gives 0 and 7
  // gives 1.
  recordIndex = (index < 0 ? 0 : index) % n;
  current = records[recordIndex];
  // With refresh false the lists stay empty and the caller does the scanning, as
  // ChangeFileIndex_LOCK does to set its own folder index.
  if (!refresh || !current) return;
  // A library type takes precedence; Primitive is consulted only when LibType is -1. The folder
  // scan must come before the file scan, which reads folders.
  if (current->LibType != -1) {
    RefreshLibDir_LOCK();
    RefreshLibDirFile_LOCK();
  } else if (current->Primitive != -1) {
    RefreshPrimitive_LOCK();
  }
}

// Builds the root plus the type's subfolder. No separator is inserted, so it has to come from the
// root or from the libDesc entry. Returns false, leaving out untouched, for an invalid type or an
// empty root.
bool BShapeLibrary::TypeFolder(Path<char>& out) const {
  const int type = LibTypeOf();
  if (type < 0 || rootFolder.IsEmpty()) return false;
  const int len = static_cast<int>(std::strlen(rootFolder.Text()));
  out.SetString(rootFolder.Text(), len > kMaxPath ? kMaxPath : len);
  out.AddString(libDesc[type].dir);
  return true;
}

void BShapeLibrary::RefreshLibDir_LOCK() {
  Hold h(lock);
  if (!current || current->LibType == -1) return;
  // A stored type outside the table has no folder at all: nothing to read
  // and nothing to ask the user about.
  if (LibTypeOf() < 0) return;
  Path<char> typeFolder;
  // The folder is created if missing, so a fresh root gives an empty list rather than an error.
  // The error path below is reached when the root is empty or the folder cannot be made.
  if (TypeFolder(typeFolder) && SysIO::MakeDirRecur(typeFolder.Text())) {
    folders.Reset();
    SysIO::ScanDirectories(folders, typeFolder.Text(), "*", true);
    SortFrom(folders, 0);
    return;
  }
  Error("Shape Library fails to initialize!", "Please set the Preset path!");
  if (g_opt.Obj()) g_opt->Global().SetUserPresetPath();
  Info("Preset path updated!", "Restart the tool to take effect!");
}

void BShapeLibrary::RefreshLibDirFile_LOCK() {
  Hold h(lock);
  if (LibTypeOf() < 0) return;
  files.Reset();
  shapes.Reset();
  if (folders.count > 0) {
    // d refers to the record's own field, so the correction to 0 is stored and not just used for
    // this scan.
    int& d = DirI();
    if (d < 0 || d >= folders.count) d = 0;
    const char* folder = folders.items[d]->path;
    // The directory's own order is the file system's; each kind is sorted
    // by path so every machine lists a folder alike.
    for (const char* pattern : {"*.s1d", "*.s2d", "*.s3d", "*.psr"}) {
      // Remembering the count before each scan confines the sort to the new files, so the kinds
      // stay grouped in pattern order.
      const int first = files.count;
      SysIO::ScanFiles(files, folder, pattern, true);
      SortFrom(files, first);
    }
  }
  for (int i = 0; i < files.count; ++i)
    shapes.items = MoveItemToCont(shapes.items, shapes.count, shapes.capacity, static_cast<OldLibFile*>(nullptr), 16);
  // Runs once there is a slot for each file, since the filter loads shapes into those slots.
  // Indices used after this refer to the filtered list.
  ApplySubTypeFilter();
}

void BShapeLibrary::RefreshPrimitive_LOCK() {
  Hold h(lock);
  // Shapes are appended without clearing the list; ChangeLibIndex_LOCK empties it before calling
  // here.
  if (!current || !elements) return;
  const int kind = current->Primitive;
  if (kind == 1) {
    auto* shape = new Shape2D(*elements, e_LibType(1));
    shape->shapeType = 1;
    VectorArray<Vec3<double>, double> pts;
    // A square from 0.1 to 0.9 on both axes. The first corner is repeated as the fifth point,
    // which closes the outline.
    for (const Vec3<double>& p : {Vec3<double>(0.1, 0.1, 0), Vec3<double>(0.9, 0.1, 0), Vec3<double>(0.9, 0.9, 0),
                                  Vec3<double>(0.1, 0.9, 0), Vec3<double>(0.1, 0.1, 0)})
      pts.Add(p, 8);
    if (Curs* c = shape->CursM()) c->AddPolyLine(pts, false, -1, 1);
    shapes.items = MoveItemToCont(shapes.items, shapes.count, shapes.capacity, static_cast<OldLibFile*>(shape), 4);
  } else if (kind == 2 || kind == 3) {
    PrimObj box(*elements);
    ec_PolysType type;
    ec_BoxPrim prim;
    *type.IntM() = 0;
    *prim.IntM() = kind == 2 ? 0 : 1;
    st_UV_OPTIONS uv{};
    if (options.Obj()) uv = options->UvLeg;
    box.AllocBox(type, prim, 1.0, 1.0, 1.0, -1, nullptr, uv);
    auto* shape = new Shape3D(*elements, e_LibType(2));
    shape->shapeType = 2;
    // The box's polygons are shifted by half a unit in x and y before they are added to the shape,
    // which is created in either case, even when the box yields no polygons.
    if (Polys* p = box.polys.Obj()) {
      p->Move(Vec3<double>(0.5, 0.5, 0.0));
      shape->polys.AddPolysNurbsUV(*p, true, false, false);
    }
    shapes.items = MoveItemToCont(shapes.items, shapes.count, shapes.capacity, static_cast<OldLibFile*>(shape), 4);
  }
}

void BShapeLibrary::ChangeDirIndex_LOCK(int index) {
  Hold h(lock);
  StopLoader();
  // An index out of range changes nothing in the lists, but the loader has already been stopped.
  if (index < 0 || !current || index >= folders.count) return;
  DirI() = index;
  RefreshLibDirFile_LOCK();
}

// Tries the records of this type in turn, rescanning folders and files for each match on the
// folder name. Returns the index of the record now selected, or -1. A null folder or file matches
// nothing, and a failed search does not restore the earlier selection.
int BShapeLibrary::ChangeFileIndex_LOCK(int libType, const char* folder, const char* file) {
  Hold h(lock);
  StopLoader();
  for (int j = 0; j < records.count; ++j) {
    if (!records[j] || records[j]->LibType != libType) continue;
    ChangeLibIndex_LOCK(j, false);
    RefreshLibDir_LOCK();
    for (int d = 0; d < folders.count; ++d) {
      if (!folder || std::strcmp(folders.items[d]->name, folder) != 0) continue;
      DirI() = d;
      RefreshLibDirFile_LOCK();
      for (int f = 0; f < files.count; ++f) {
        if (file && std::strcmp(files.items[f]->name, file) == 0) {
          FileI() = f;
          return j;
        }
      }
    }
  }
  return -1;
}

bool BShapeLibrary::ChangeFileIndex_LOCK(const char* fullPath) {
  Hold h(lock);
  StopLoader();
  // Saved because the search writes DirI while it scans folder after folder; both indices are put
  // back if no path matches.
  const int oldDir = DirI(), oldFile = FileI();
  for (int d = 0; fullPath && d < folders.count; ++d) {
    DirI() = d;
    RefreshLibDirFile_LOCK();
    for (int f = 0; f < files.count; ++f) {
      if (std::strcmp(files.items[f]->path, fullPath) == 0) {
        FileI() = f;
        return true;
      }
    }
  }
  DirI() = oldDir;
  FileI() = oldFile;
  return false;
}

// ---------------------------------------------------------- folders

bool BShapeLibrary::AddLibDir_LOCK() {
  Hold h(lock);
  StopLoader();
  Path<char> typeFolder;
  if (!current || !TypeFolder(typeFolder)) return false;
  SysIO* io = Io();
  const char* answer = io ? io->GetStringDialog(nullptr) : nullptr;
  // The dialog's buffer is reused by the next dialog: the name is copied.
  const DynamicString<char> name(answer ? answer : "");
  if (!answer || !AddDir(folders, typeFolder.Text(), name.Text())) return false;
  // AddDir appends at the end without sorting, so the last index is the new folder. The next
  // folder scan moves it to its sorted place.
  DirI() = folders.count - 1;
  RefreshLibDirFile_LOCK();
  return true;
}

bool BShapeLibrary::AddDir(Container<QDIR>& list, const char* base, const char* name) {
  if (!name || !*name || !base) return false;
  if (!IsPlainName(name)) {
    Error("Invalid name!");
    return false;
  }
  Path<char> path(base);
  path.AddString("/");
  path.AddString(name);
  const int len = static_cast<int>(std::strlen(path.Text()));
  // Lengths are checked before the directory is made, so a name that is too long leaves nothing on
  // disk, and the copies below are not cut.
  if (len > kMaxPath || static_cast<int>(std::strlen(name)) > kMaxName) return false;
  if (!SysIO::MakeDirRecur(path.Text())) return false;
  QDIR* rec = new QDIR;
  CopyText(rec->path, kMaxPath, path.Text(), len);
  CopyText(rec->name, kMaxName, name, static_cast<int>(std::strlen(name)));
  list.items = MoveItemToCont(list.items, list.count, list.capacity, rec, 16);
  return true;
}

bool BShapeLibrary::DelLibDir_LOCK() {
  Hold h(lock);
  StopLoader();
  if (!current) return false;
  const int d = DirI();
  if (d < 0 || d >= folders.count) return false;
  // The directory goes first and its record only on success, so a refused deletion leaves the list
  // as it was.
  if (!SysIO::DelDir(folders.items[d]->path)) {
    Error("Current library in not empty!");
    return false;
  }
  DeleteItemInCont(folders.items, folders.count, d);
  // Selects the last remaining folder. If none is left the index becomes -1, and the refresh below
  // simply empties the file list.
  DirI() = folders.count - 1;
  RefreshLibDirFile_LOCK();
  return true;
}

// ---------------------------------------------------------- files

bool BShapeLibrary::FileNames(int i, DynamicString<char>& dir, DynamicString<char>& name) const {
  // False means there is no such file record. Without a usable type folder or chosen folder the
  // result is still true, with dir empty.
  if (i < 0 || i >= files.count || !files.items[i]) return false;
  const QFILE& f = *files.items[i];
  name.SetString(f.name);
  dir.Reset();
  // The path below the type folder up to the file's own folder: the chosen
  // folder's name for a file at its top, "folder/sub" for one found deeper.
  Path<char> typeFolder;
  const int d = current ? current->DirI : -1;
  if (TypeFolder(typeFolder) && d >= 0 && d < folders.count) {
    const int base = static_cast<int>(std::strlen(typeFolder.Text()));
    const int len = static_cast<int>(std::strlen(f.path));
    const int own = static_cast<int>(std::strlen(f.name));
    if (std::strncmp(f.path, typeFolder.Text(), static_cast<std::size_t>(base)) == 0 && f.path[base] == '/' &&
        len - own - 1 > base + 1) {
      // With type folder "/r/t" (base 4) and file "/r/t/A/sub/x.s2d" (len 16, own 5), the start is
      // 5 and the length 16 - 5 - 1 - 5 = 5, which gives "A/sub".
      dir.SetString(f.path + base + 1, len - own - 1 - (base + 1));
      return true;
    }
    dir.SetString(folders.items[d]->name);
  }
  return true;
}

// Fills an empty slot on first use. True means that the slot holds an object, not that its file
// was read: LoadFile's result is not checked, and a filled slot is not loaded again.
bool BShapeLibrary::IsPresetValid(int i) {
  const int type = LibTypeOf();
  if (type < 0 || folders.count == 0 || i < 0 || files.count == 0 || i >= shapes.count) return false;
  if (shapes.items[i]) return true;
  if (!elements) return false;
  OldLibFile* obj = OldLibFile::FactoryLibFile(*elements, e_LibType(type));
  if (!obj) return false;
  // The slot takes the object before loading, so the shape stays there whatever the load returns.
  shapes.items[i] = obj;
  DynamicString<char> dir, name;
  if (FileNames(i, dir, name)) obj->LoadFile(rootFolder.Text(), dir.Text(), name.Text());
  return true;
}

OldLibFile* BShapeLibrary::GetPresetMP() {
  if (files.count == 0) return nullptr;
  // Folds a stale index into the current list and stores it back, so 5 in a list of 3 files
  // becomes 2.
  FileI() = Fold(FileI(), files.count);
  if (!IsPresetValid(FileI())) return nullptr;
  return shapes.items[FileI()];
}

OldLibFile* BShapeLibrary::ShapeMP() {
  if (files.count == 0) return nullptr;
  FileI() = Fold(FileI(), files.count);
  IsPresetValid(FileI());
  return FileI() < shapes.count ? shapes.items[FileI()] : nullptr;
}

// Saves a shape under a name the user types and selects it. On success the pointer is kept in
// shapes; on failure it is not stored.
bool BShapeLibrary::movePreset_LOCK(const char* nameHint, OldLibFile* file) {
  Hold h(lock);
  StopLoader();
  if (!file) return false;
  int& d = DirI();
  if (folders.count == 0 || d < 0 || d >= folders.count) {
    d = 0;
    Error("Library is empty!", "Create a new lib folder.");
    return false;
  }
  const Path<char> hint(nameHint ? nameHint : "", true);
  SysIO* io = Io();
  const char* answer = io ? io->GetStringDialog(hint.IsEmpty() ? nullptr : hint.Text()) : nullptr;
  const DynamicString<char> name(answer ? answer : "");
  const int type = current && IsLibType(current->LibType) ? current->LibType : -1;
  const char* ext = type >= 0 ? libDesc[type].ext : file->Ext();
  int replaced = -1;
  QFILE dropped;
  // The file list is changed before the save because AddFile composes the full path. The new
  // record is last, and replaced holds the old record's index, or -1.
  if (!AddFile(files, replaced, folders.items[d]->path, answer ? name.Text() : nullptr, ext, &dropped)) return false;
  if (!file->SaveFile(files.items[files.count - 1]->path)) {
    // The file is not there: its record goes, and the one it would have
    // replaced comes back to its place.
    files.DeleteLast();
    if (replaced >= 0) {
      auto* back = new QFILE(dropped);
      files.items = InsertItemToCont(files.items, files.count, files.capacity, back, replaced, 16);
    }
    return false;
  }
  // Slots change only after a successful save. Overwriting b in a, b, c leaves the files as a, c,
  // b: slot 1 is dropped, two slots remain, and the new shape becomes slot 2.
  if (replaced != -1) DropSlot(shapes, replaced);
  // Slots stay parallel to the files: one per record before the new one.
  while (shapes.count < files.count - 1) shapes.items = MoveItemToCont(shapes.items, shapes.count, shapes.capacity,
                                                                        static_cast<OldLibFile*>(nullptr), 16);
  shapes.items = MoveItemToCont(shapes.items, shapes.count, shapes.capacity, file, 16);
  FileI() = shapes.count - 1;
  return true;
}

bool BShapeLibrary::delPreset_LOCK() {
  Hold h(lock);
  StopLoader();
  // f refers to the stored index, so both the reset to 0 and the later step back change the
  // selection itself.
  int& f = FileI();
  if (files.count == 0 || f < 0 || f >= files.count) {
    f = 0;
    return false;
  }
  if (std::remove(files.items[f]->path) != 0) return false;
  DeleteItemInCont(files.items, files.count, f);
  DropSlot(shapes, f);
  // Must come after both removals, which need the old index. Removing file 2 selects 1, while
  // removing file 0 keeps 0, now the next file.
  if (f > 0) --f;
  return true;
}

// Checks the name, builds a record and appends it, but writes nothing to disk. If an existing name
// is overwritten, its record is copied to dropped so that the caller can undo the change. On false
// the list is unchanged.
bool BShapeLibrary::AddFile(Container<QFILE>& list, int& replaced, const char* folder, const char* name,
                            const char* ext, QFILE* dropped) {
  if (!name || !*name) {
    Error("File name missing!");
    return false;
  }
  if (std::strlen(name) <= 1) {
    Error("File name too short!");
    return false;
  }
  if (!IsPlainName(name)) {
    Error("Invalid name!");
    return false;
  }
  if (!folder) folder = "";
  if (!ext) ext = "";
  const int folderLen = static_cast<int>(std::strlen(folder));
  const int extLen = static_cast<int>(std::strlen(ext));
  int nameLen = static_cast<int>(std::strlen(name));
  // What the full path (folder, "/", name, extension) leaves for the name.
  int room = kMaxPath - folderLen - 1 - extLen;
  // The tighter limit wins: a folder of 100 characters and an extension of 4 leave 260 - 100 - 1 -
  // 4 = 155 for the name, below the 252 allowed by the name buffer.
  if (room > kMaxName - extLen) room = kMaxName - extLen;
  if (room < 1) {
    Error("Name was too long!");
    return false;
  }
  if (nameLen > room) {
    nameLen = room;
    Info("Name was too long!", "It has been reduced.");
  }
  auto* rec = new QFILE;
  CopyText(rec->name, kMaxName, name, nameLen);
  std::memcpy(rec->name + nameLen, ext, static_cast<std::size_t>(extLen));
  rec->name[nameLen + extLen] = 0;
  std::snprintf(rec->path, sizeof rec->path, "%s/%s", folder, rec->name);

  replaced = -1;
  for (int i = 0; i < list.count; ++i) {
    // Compares the final name, shortened and with its extension, so a clash caused by the
    // shortening is found too.
    if (!list.items[i] || std::strcmp(list.items[i]->name, rec->name) != 0) continue;
    SysIO* io = Io();
    if (!io || !io->MessageOkCancel("Save Preset.", "Overwrite existing file?")) {
      delete rec;
      return false;
    }
    if (dropped) *dropped = *list.items[i];
    DeleteItemInCont(list.items, list.count, i);
    // This position is the one before the removal and the append, which is what reinserting the
    // old record or dropping its slot requires.
    replaced = i;
    break;
  }
  list.items = MoveItemToCont(list.items, list.count, list.capacity, rec, 16);
  return true;
}

void BShapeLibrary::ApplySubTypeFilter() {
  // An empty filter keeps all files and avoids loading them. Otherwise each file has to be loaded,
  // because the subtype is known only from the shape.
  if (subTypeFilter.count == 0) return;
  for (int i = 0; i < files.count;) {
    bool keep = false;
    if (IsPresetValid(i) && shapes.items[i]) {
      const int sub = shapes.items[i]->SubType();
      for (int k = 0; k < subTypeFilter.count && !keep; ++k) keep = subTypeFilter[k] == sub;
    }
    if (keep) {
      ++i;
      continue;
    }
    // The index stays put after a removal, since the next file has moved into position i. File and
    // slot go together to keep the lists parallel.
    DeleteItemInCont(files.items, files.count, i);
    DropSlot(shapes, i);
  }
}

// Loads into a temporary object of the current record's type, so the slots are not affected. A
// failed load gives -1.
int BShapeLibrary::LoadShapeSubtype(int, const char* folder, const char* file) {
  const int type = LibTypeOf();
  if (type < 0 || !elements) return -1;
  OldLibFile* obj = OldLibFile::FactoryLibFile(*elements, e_LibType(type));
  if (!obj) return -1;
  const int sub = obj->LoadFile(rootFolder.Text(), folder, file) ? obj->SubType() : -1;
  delete obj;
  return sub;
}

bool BShapeLibrary::CalcShapeValid(int libType, const char* folder, const char* file) {
  const int sub = LoadShapeSubtype(libType, folder, file);
  // With an empty filter this returns false, whereas ApplySubTypeFilter then keeps everything.
  for (int k = 0; k < subTypeFilter.count; ++k)
    if (subTypeFilter[k] == sub) return true;
  return false;
}

void BShapeLibrary::RefreshFromTags() {
  BTag* field = TagAt(kExLibType);
  Tag* bound = field && field->IsExTag() ? static_cast<ExTag*>(field)->Bound() : nullptr;
  // The bound tag's integer is used as a record index, not as a library type. With nothing bound
  // the selection stays as it is.
  if (bound) ChangeLibIndex_LOCK(bound->Int(), true);
}

// ------------------------------------------------------------ thin names

const char* BShapeLibrary::DirName(int i) const {
  return i >= 0 && i < folders.count && folders.items[i] ? folders.items[i]->name : nullptr;
}

const char* BShapeLibrary::FileName(int i) const {
  return i >= 0 && i < files.count && files.items[i] ? files.items[i]->name : nullptr;
}

int BShapeLibrary::DirIndex() const { return TagIntOf(TagAt(kDirIndex)); }

void BShapeLibrary::SetDirIndex(int i) {
  // Writes the field only; the current record's DirI is left alone.
  BTag* t = TagAt(kDirIndex);
  if (int* v = t && t->IsTag() ? static_cast<Tag*>(t)->IntDirt() : nullptr) *v = i;
}

// The record's index takes precedence over the field, which serves only while no record is
// selected.
int BShapeLibrary::CurrentIndex() const { return current ? current->FileI : TagIntOf(TagAt(kFileIndex)); }

void BShapeLibrary::SetCurrentIndex(int i) {
  // Updates both places, so the field agrees with the record after the call.
  if (current) current->FileI = i;
  SetFileField(i);
}

void BShapeLibrary::SetFileField(int i) {
  BTag* t = TagAt(kFileIndex);
  if (int* v = t && t->IsTag() ? static_cast<Tag*>(t)->IntDirt() : nullptr) *v = i;
}

bool BShapeLibrary::WrapCurrentIndex() {
  const int n = FileCount();
  if (n <= 0) return false;
  SetCurrentIndex(Fold(CurrentIndex(), n));
  return true;
}

const Curs* BShapeLibrary::ShapeCurs() {
  // The cast gives null for a missing shape as well as for a library object that is not a Shape,
  // so callers must expect null.
  auto* s = dynamic_cast<Shape*>(ShapeMP());
  return s ? s->CursMP() : nullptr;
}

Vec3<double> BShapeLibrary::ShapeSize() {
  auto* s = dynamic_cast<Shape*>(ShapeMP());
  return s ? s->size : Vec3<double>();
}

void BShapeLibrary::DrawThumbs(const st_LWXPDrawFuncs&, void*, int, int) {}

bool BShapeLibrary::ThumbMouse(int, int, int) { return false; }

// ------------------------------------------------------------ the loader

BShapeLibrary::LoadingPresetsThread::~LoadingPresetsThread() {
  // Must be set before waiting: Main checks it between files and while polling for the lock, and
  // would otherwise work through the whole list first.
  finished = true;
  WaitForEnd();
}

int BShapeLibrary::LoadingPresetsThread::Main() {
  BShapeLibrary& lib = library;
  const int type = lib.LibTypeOf();
  for (int j = 0; j < lib.files.count && !finished; ++j) {
    // A slot asked for already holds its object.
    if (j < lib.shapes.count && lib.shapes.items[j]) continue;
    OldLibFile* obj = type >= 0 && lib.elements ? OldLibFile::FactoryLibFile(*lib.elements, e_LibType(type)) : nullptr;
    if (!obj) continue;
    DynamicString<char> dir, name;
    // Reading the file happens before the lock is taken, so slow disk access does not hold up
    // other users of the library.
    if (lib.FileNames(j, dir, name)) obj->LoadFile(lib.rootFolder.Text(), dir.Text(), name.Text());
    // A blocking Lock could deadlock: StopLoader may be called with the lock held and waits for
    // this thread to end. Polling lets the thread notice finished and leave, deleting the object
    // it has not handed over.
    while (lib.lock.TryLock() != 1) {
      if (finished) {
        delete obj;
        return 0;
      }
      unsigned left = 0;
      Thread::Sleep(1, &left);
    }
    // Checked again under the lock, because the slot may have been filled by a direct request
    // during the load. The copy already there wins.
    if (j < lib.shapes.count && !lib.shapes.items[j]) {
      lib.shapes.items[j] = obj;
    } else {
      delete obj;
    }
    lib.lock.Unlock();
    // Sent after the unlock, so the target handles the message without this thread holding the
    // lock. It carries the file's index.
    if (Cell* target = lib.notify.Obj()) target->Processing(BShapeLibrary_ShapeLoaded(j));
  }
  lib.ApplySubTypeFilter();
  return 0;
}
