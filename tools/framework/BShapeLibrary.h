#pragma once
// BShapeLibrary: the library store of one legacy tool. It knows which
// libraries the tool offers (their records live in the legacy options
// block), which one is current, the folders of the current library on disk,
// the files of the chosen folder and one library file object per file,
// loaded the first time its slot is asked for; a built-in primitive library
// holds its one shape and no files. It makes and deletes library folders,
// saves a new shape or preset into the chosen folder and deletes the chosen
// file. The tools reach the current shape through ShapeM / ShapeMP and the
// panel through the thin names below (folder and file names, thumbnails).
//
// The registry's factory of the class makes the grid subclass that start-up
// installs (tools/library/CShapeLibrary.h); without one a plain store is
// made, which draws no thumbnails.
//
// Faults: names typed into the dialogs that hold "/", "\" or ".." are
// refused ("Invalid name!"), so nothing is written outside the library; a
// save that fails puts the replaced file record back and answers false (the
// caller keeps its file object); a stored file index, negative ones
// included, is taken as its non-negative remainder; a stored library type
// outside the library table is treated as no library.
//
// Operations named *_LOCK hold the store's recursive lock for their whole
// run, so they may call each other; the others run unlocked on the host's
// thread, the only thread that uses a store in this system.

#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"
#include "foundation/ownership/SPointer.h"
#include "foundation/platform/SysIO.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/Path.h"
#include "foundation/threads/Mutex.h"
#include "foundation/threads/Thread.h"
#include "cells/values/ScalarCells.h"
#include "sdk/XPanel.h"

class Curs;
class Elements;
class OldLibFile;
struct st_LIB_OPTIONS;

// The message a loader sends the store's notify target for each file it
// loaded: the file's index (-1 when made by the registry).
class BShapeLibrary_ShapeLoaded : public IdxCell {
  ZARVO_CELL_CLASS(BShapeLibrary_ShapeLoaded, IdxCell)

 public:
  BShapeLibrary_ShapeLoaded() { index.value = -1; }
  explicit BShapeLibrary_ShapeLoaded(int i) { index.value = i; }
};

class BShapeLibrary : public HCell {
  ZARVO_CELL_CLASS(BShapeLibrary, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // "DirIndex", "FileIndex" (IntCell, 0), "FileNames", "DirNames"
  // (StringContCell, empty; held and stored, read by nothing here),
  // "ExLibType" (a link to a library-type value held elsewhere, unbound).
  enum : int { kDirIndex = 0, kFileIndex, kFileNames, kDirNames, kExLibType };

  // The background loader of one store. Nothing in this system starts one;
  // its body loads every file not yet loaded, puts each into its slot under
  // the store's lock (polled, so a stop request is seen while waiting) and
  // tells the notify target, then applies the sub-type filter.
  class LoadingPresetsThread : public BThread {
   public:
    explicit LoadingPresetsThread(BShapeLibrary& library) : library(library) {}
    // Asks a running body to stop and waits for it.
    ~LoadingPresetsThread() override;
    int Main() override;

   private:
    BShapeLibrary& library;
  };

  using Factory = BShapeLibrary* (*)();
  // The maker the registry's factory uses from then on; null goes back to
  // the plain store.
  static void InstallFactory(Factory f);
  // A new store of the installed kind, owned by the caller (never null).
  static BShapeLibrary* New();

  BShapeLibrary();
  // Stops the loader, then frees the objects, files, folders and records
  // array (the records themselves belong to the options block).
  ~BShapeLibrary() override;

  // ---------------------------------------------------------------- set-up
  // Under the lock: the notify target replaced, the element model (not
  // owned; file objects are made over it) and the root (copied; null is
  // empty) set, the current library cleared.
  virtual void IniElemRootPathNotify(Elements* elements, const char* root, SSlave<Cell> target);
  // Nothing without records. Otherwise the loader stops, folders, files and
  // shapes are emptied and records[max(index, 0) mod count] becomes current;
  // with refresh a library re-reads its folders and the chosen folder's
  // files, a primitive library builds its shape.
  virtual void ChangeLibIndex_LOCK(int index, bool refresh);
  // A library (type not -1): its type folder made with its parents, then
  // its folders read (recursively). When the folder cannot be made, the
  // user is told ("Shape Library fails to initialize!" / "Please set the
  // Preset path!"), asked for the preset path and told "Preset path
  // updated!" / "Restart the tool to take effect!".
  void RefreshLibDir_LOCK();
  // A library: files and shapes emptied; with folders the folder index is
  // brought into the list (0 when outside), and the chosen folder's files
  // read recursively, ".s1d", ".s2d", ".s3d" then ".psr" whatever the type;
  // one empty shape slot per file; the sub-type filter applied.
  void RefreshLibDirFile_LOCK();
  // A primitive library's one shape: kind 1 the square profile (a Shape2D
  // through (0.1, 0.1)..(0.9, 0.9)), 2 and 3 the unit box of the first and
  // second kind standing on the XY plane (a Shape3D); other kinds nothing.
  void RefreshPrimitive_LOCK();
  // Does nothing.
  void RefreshPresets_LOCK() {}
  // Folder index when 0 <= index < folder count with a current library,
  // then its files read; the loader stops in any case.
  virtual void ChangeDirIndex_LOCK(int index);
  // Searches every library of the type, every folder of that name and every
  // file of that name; the first found becomes current and its library's
  // index is answered. -1 when none (the last state of the search stays).
  int ChangeFileIndex_LOCK(int libType, const char* folder, const char* file);
  // The file of that full path, looked for in every folder in turn; true
  // when found (it becomes the chosen file), else both indices restored.
  bool ChangeFileIndex_LOCK(const char* fullPath);

  // ------------------------------------------------- folders on disk
  // A folder named by the user made in the type folder and chosen; false
  // without a current library, on Cancel or for a name AddDir refuses.
  bool AddLibDir_LOCK();
  // base + "/" + name made with its parents and appended to folders. False
  // for an absent or empty name, one holding "/", "\" or ".." ("Invalid
  // name!"), a path past 260 characters or a folder that cannot be made.
  static bool AddDir(Container<QDIR>& folders, const char* base, const char* name);
  // The chosen folder removed from disk when it is empty; then the last
  // folder becomes the chosen one: true. A folder that is not removed says
  // "Current library in not empty!" and answers false, as do no current
  // library and no chosen folder.
  bool DelLibDir_LOCK();

  // ------------------------------------------------------ files, shapes
  // Slot i's object, made and loaded on first use: false without a current
  // library (or a primitive one), folders, files, for i outside the slots
  // and when no object of the type can be made. True once made, whether or
  // not it loaded: a file that failed keeps an object without geometry and
  // is not read again.
  virtual bool IsPresetValid(int i);
  // The chosen file's object when it is valid; null without files. The file
  // index becomes its non-negative remainder by the file count.
  OldLibFile* GetPresetMP();
  // The same index fold, IsPresetValid, and whatever the slot holds (an
  // object whose load failed included). One operation under two names.
  virtual OldLibFile* ShapeMP();
  OldLibFile* ShapeM() { return ShapeMP(); }
  // Saves file into the chosen folder under a name the user types (hint's
  // name without its extension offered): "Library is empty!" / "Create a
  // new lib folder." without a chosen folder. On success the store owns
  // file, it is the chosen one and the answer is true; on any failure the
  // caller keeps it (a failed save puts back the record it replaced).
  bool movePreset_LOCK(const char* nameHint, OldLibFile* file);
  // Deletes the chosen file from disk, then drops it (the file index moves
  // back by one when above 0): true. A failed removal changes nothing and
  // answers false; without a chosen file the file index becomes 0 (false).
  bool delPreset_LOCK();
  // Appends the record folder/name+ext. Refused (false) without a name
  // ("File name missing!"), for one of a single character ("File name too
  // short!"), one holding "/", "\" or ".." ("Invalid name!") and when the
  // folder path leaves no room for a name ("Name was too long!"). A name
  // that would take the path past 260 characters is shortened ("Name was
  // too long!" / "It has been reduced."). A record of the same name is
  // replaced only when the user answers OK to "Save Preset." / "Overwrite
  // existing file?" (Cancel: false): it leaves the list, replaced = its
  // index (else -1), and dropped (when given) receives it.
  static bool AddFile(Container<QFILE>& files, int& replaced, const char* folder, const char* name, const char* ext,
                      QFILE* dropped = nullptr);
  // With a filter: every file whose object's sub type is outside it leaves
  // files and shapes.
  void ApplySubTypeFilter();
  // A temporary object of the current library's type (the type argument is
  // not read) loaded from root, folder and file: its sub type (-1 when the
  // load fails), or whether that sub type passes the filter.
  int LoadShapeSubtype(int libType, const char* folder, const char* file);
  bool CalcShapeValid(int libType, const char* folder, const char* file);
  // With "ExLibType" bound to a live value: ChangeLibIndex_LOCK(value, true).
  void RefreshFromTags();
  // The loader released (its destructor stops and waits for it).
  void StopLoader();

  // ------------------------------------------------ the tools' thin names
  st_LIB_OPTIONS* CurRecord() const { return current; }
  virtual int DirCount() const { return folders.count; }
  // Folder i's / file i's name; null outside the lists.
  virtual const char* DirName(int i) const;
  virtual int FileCount() const { return files.count; }
  virtual const char* FileName(int i) const;
  // The "DirIndex" field.
  int DirIndex() const;
  void SetDirIndex(int i);
  // The current record's file index ("FileIndex" without a record), and
  // both set together; SetFileField sets the field alone.
  int CurrentIndex() const;
  void SetCurrentIndex(int i);
  void SetFileField(int i);
  // The current file's curves (a curve shape's) and its source size; null
  // and (0, 0, 0) without a shape.
  virtual const Curs* ShapeCurs();
  virtual Vec3<double> ShapeSize();
  // The thumbnails of the chosen folder into a drawing control, and a click
  // on them (true when the panel must be redrawn); the grid subclass draws,
  // a plain store fills nothing and takes no click.
  virtual void DrawThumbs(const st_LWXPDrawFuncs& draw, void* region, int width, int height);
  virtual bool ThumbMouse(int x, int y, int clicks);
  // With at least one file: the current index brought into 0 .. files - 1
  // (negative ones too), stored back, and true. False, nothing changed,
  // without files.
  bool WrapCurrentIndex();
  // The type folder of the current library: root (cut to 260 characters)
  // and the table's folder; false for a primitive library, an empty root
  // or a type outside the table.
  bool TypeFolder(Path<char>& out) const;

  // The records, appended by the owner; not owned (they live in the legacy
  // options block, which never moves).
  DynamicArray<st_LIB_OPTIONS*> records;
  // The index of the current record; -1 for none.
  int recordIndex = -1;
  Elements* elements = nullptr;
  DynamicString<char> rootFolder;
  Container<QDIR> folders;
  Container<QFILE> files;
  // Parallel to files (for a primitive library: its one shape); owned.
  Container<OldLibFile> shapes;
  Mutex lock;
  SSlave<Cell> notify;
  // Wanted sub types; empty: every file.
  DynamicArray<int> subTypeFilter;
  SPointer<LoadingPresetsThread> loader;

 protected:
  // The current record's library type when it is one of the table; -1
  // otherwise (none, a primitive library or a stored type out of range).
  int LibTypeOf() const;
  // The current record's folder and file index (0 without one), for change.
  int& DirI();
  int& FileI();
  // The folder below the type folder and the file name that load file i
  // (a file found in a sub-folder keeps its folder path); false when i
  // names no file.
  bool FileNames(int i, DynamicString<char>& dir, DynamicString<char>& name) const;

 private:
  st_LIB_OPTIONS* current = nullptr;
  int spare = 0;  // the indices without a record
};
