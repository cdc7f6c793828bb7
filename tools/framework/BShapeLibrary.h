#pragma once
// BShapeLibrary: what the tools ask of a shape library: its records (the
// view settings of one library each, kept in the legacy options block), the
// folders and files of the current record, whether a file is a valid preset,
// the current shape with its curves and size, and the panel's folder and
// shape names and thumbnails. The library itself (a subclass of a higher
// layer) implements it and installs its factory at start-up; until then a
// plain BShapeLibrary has no folders and no files, so every shape look-up
// finds nothing.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"
#include "foundation/text/DynamicString.h"
#include "sdk/XPanel.h"

class Cell;
class Curs;
class Elements;
struct st_LIB_OPTIONS;

class BShapeLibrary {
 public:
  using Factory = BShapeLibrary* (*)();
  // The factory Create uses from then on; null goes back to the plain
  // library.
  static void InstallFactory(Factory f);
  // A new library of the installed kind, owned by the caller.
  static BShapeLibrary* Create();

  virtual ~BShapeLibrary() = default;

  // ---------------------------------------------------------------- set-up
  // The elements shapes are written to and the root folder of the
  // libraries (copied); notify (may be null) is told of changes the
  // library makes on its own.
  virtual void IniElemRootPathNotify(Elements* elements, const char* root, void* notify);
  // Selects record index (a negative one selects 0; taken modulo the
  // record count; none without records) and drops loaded files; with
  // rescan the record's folders and files are read again.
  virtual void ChangeLibIndex_LOCK(int index, bool rescan);
  // Changes the current folder of the current record.
  virtual void ChangeDirIndex_LOCK(int folder) { (void)folder; }
  // The current record; null without one.
  st_LIB_OPTIONS* CurRecord() const;

  // ------------------------------------------------- folders and files
  virtual int DirCount() const { return 0; }
  // Folder i's name; null for an index out of range.
  virtual const char* DirName(int i) const {
    (void)i;
    return nullptr;
  }
  // The current folder's file count and the name of file i (null out of
  // range).
  virtual int FileCount() const { return 0; }
  virtual const char* FileName(int i) const {
    (void)i;
    return nullptr;
  }
  // The library's own folder and shape fields (the panel's choices).
  virtual int DirIndex() const { return dirIndex; }
  virtual void SetDirIndex(int i) { dirIndex = i; }
  virtual int CurrentIndex() const { return shapeIndex; }
  virtual void SetCurrentIndex(int i) { shapeIndex = i; }
  // True when file i of the current folder exists and loads.
  virtual bool IsPresetValid(int i) const {
    (void)i;
    return false;
  }

  // --------------------------------------------------- the current shape
  // The current file (its index modulo the file count), loaded; null
  // without one.
  virtual const Cell* ShapeM() { return nullptr; }
  // The current shape's curves in the shape's own coordinates; null
  // without a shape.
  virtual const Curs* ShapeCurs() { return nullptr; }
  // The current shape's extent along its x, y and z.
  virtual Vec3<double> ShapeSize() { return Vec3<double>(); }

  // ---------------------------------------------------------- the panel
  // Draws the thumbnails of the current folder into a drawing control's
  // region of width x height pixels.
  virtual void DrawThumbs(const st_LWXPDrawFuncs& draw, void* region, int width, int height) {
    (void)draw, (void)region, (void)width, (void)height;
  }
  // A mouse event at (x, y) of the thumbnails; true when it changed what
  // the panel shows.
  virtual bool ThumbMouse(int x, int y, int clicks) {
    (void)x, (void)y, (void)clicks;
    return false;
  }

  // With at least one file: the current index brought into 0 .. files - 1
  // (negative ones too, which a plain remainder leaves negative), stored
  // back, and true. False, nothing changed, without files.
  bool WrapCurrentIndex() {
    const int n = FileCount();
    if (n <= 0) return false;
    SetCurrentIndex(((CurrentIndex() % n) + n) % n);
    return true;
  }

  // The records, appended by the library's owner; not owned (they live in
  // the legacy options block, which never moves).
  DynamicArray<st_LIB_OPTIONS*> records;
  int recordIndex = -1;
  Elements* elements = nullptr;
  DynamicString<char> rootFolder;

 protected:
  int dirIndex = 0;
  int shapeIndex = 0;
};
