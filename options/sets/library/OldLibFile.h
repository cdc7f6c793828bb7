#pragma once
// OldLibFile: one file of the user's shape library (a 1D, 2D or 3D shape or
// a preset), the library table that gives every library type its kind,
// folder and extension, and the identifier that turns a type, folder and
// file name into the file's path below the library root.
//
// The file classes live in the tools layer (they draw into viewports and
// are made from objects); this layer only knows the abstract file. The
// factory therefore answers through a maker that start-up installs, and
// answers none until then.

#include <cstdint>
#include <cstdio>

#include "cells/Cell.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/Path.h"

class Elements;

// The library type: the row of libDesc, 0 to 10.
enum e_LibType : std::int32_t {};
constexpr int kLibTypeCount = 11;

// One row of the library table. kind: 0 1D shape, 1 2D shape, 2 3D shape,
// 3 preset. The folder begins with the path separator and is appended to
// the library root as it is.
struct st_LibDesc {
  int kind;
  const char* dir;
  const char* ext;
};

inline constexpr st_LibDesc libDesc[kLibTypeCount] = {
    {0, "/ShapeLib1D", ".s1d"},       {1, "/ShapeLib2D", ".s2d"},         {2, "/ShapeLib3D", ".s3d"},
    {2, "/ShapeLibWindow", ".s3d"},   {2, "/ShapeLibDoor", ".s3d"},       {2, "/ShapeLibFence", ".s3d"},
    {2, "/ShapeLibColumn", ".s3d"},   {2, "/ShapeLibShingle", ".s3d"},    {2, "/ShapeLibElement", ".s3d"},
    {2, "/ShapeLibFurniture", ".s3d"}, {3, "/ShingleRoof", ".psr"},
};

// True for the types the table has a row for.
constexpr bool IsLibType(int type) { return type >= 0 && type < kLibTypeCount; }

// The names of the sub types 3D shapes carry: windows and doors, shingles,
// furniture.
struct st_SubTypeDesc {
  int id;
  const char* name;
};

inline constexpr st_SubTypeDesc windoorDesc[] = {{0, "Front Wall"}, {1, "Front-Back Wall"}};
inline constexpr st_SubTypeDesc shingDesc[] = {
    {0, "Shingle"},  {1, "ShingleLeft"}, {2, "ShingleRight"}, {3, "Top"},        {4, "TopStart"}, {5, "TopEnd"},
    {6, "Slope"},    {7, "SlopeEnd"},    {8, "BargeLeft"},    {9, "BargeRight"}, {10, "Connect"},
};
inline constexpr st_SubTypeDesc furnitureDesc[] = {{0, "Floor Base"}, {1, "Wall Base"}};

// Which file of a library: its type, the folder below the type's folder
// (may be a nested relative path) and the file name with its extension.
struct st_FileIdentifier {
  e_LibType type = e_LibType(0);
  DynamicString<char> dir;
  DynamicString<char> file;

  // Appends to out the root, then at once the type's folder, then the
  // folder and the file name, each joined by Path::JoinPath (one "/" at a
  // joint, an empty part adds nothing). A null root counts as empty; a type
  // outside the table adds no type folder. The plain join: it does not
  // check the names (OldLibFile::PrepareLoad does).
  void RenderAbsPath(Path<char>& out, const char* root) const;
};

class OldLibFile : public Cell {
 public:
  // Makes the empty file object of a type (any kind it knows), owned by the
  // caller; null for a kind it does not know.
  using Maker = OldLibFile* (*)(Elements& elements, e_LibType type);
  // The maker FactoryLibFile uses from then on; null: none.
  static void InstallMaker(Maker maker);
  static Maker InstalledMaker();
  // A new, empty file of the type's kind, owned by the caller; null for a
  // type outside 0..10, before a maker is installed, and for a kind the
  // maker does not know.
  static OldLibFile* FactoryLibFile(Elements& elements, e_LibType type);

  // The element model a file of the library tree is loaded into: the host's,
  // made, emptied (materials too) and deleted by the maker start-up installs
  // beside the file maker, since this layer only declares Elements. A file
  // keeps the maker it was made with, so it can free its model after the
  // maker has been taken away again.
  struct ElementsMaker {
    Elements* (*make)();
    void (*reset)(Elements& elements);
    void (*free)(Elements* elements);
  };
  // The maker the library tree uses from then on (not owned; it must live as
  // long as the files made with it); null: none, and the tree loads nothing.
  static void InstallElementsMaker(const ElementsMaker* maker);
  static const ElementsMaker* InstalledElementsMaker();

  explicit OldLibFile(e_LibType type);
  ~OldLibFile() override;

  // State 2 only; no operation of the system sets it.
  bool IsDirty() const override { return state == 2; }

  // Reads the file folder/file below root's folder of the identifier's
  // type. root must outlive the object (it belongs to the library store).
  virtual bool LoadFile(const char* root, const char* folder, const char* file) = 0;
  // Writes the file at the absolute path; false leaves an existing file as
  // it was.
  virtual bool SaveFile(const char* path) = 0;
  virtual bool IsGeometry() const { return false; }
  // The sub type a library view filters by (a 3D shape's); -1 for none.
  virtual int SubType() const { return -1; }
  virtual bool IsPresetValid() const = 0;
  virtual const char* Ext() const = 0;

  // The start every LoadFile makes: keeps root, stores the folder and file
  // names in the identifier (whatever follows), and renders the path into
  // path (emptied first). False, nothing opened, when a name could leave the
  // library root: a ".." part in either, or a separator in the file name
  // other than a leading one. Names come from stored choices and preset
  // files, so they are not trusted.
  bool PrepareLoad(const char* rootFolder, const char* folder, const char* file, Path<char>& path);
  // PrepareLoad, then the file opened for reading (a regular file only);
  // null when either fails. The caller closes it.
  std::FILE* OpenForLoad(const char* rootFolder, const char* folder, const char* file);
  // Whether this is the file of that type, folder and file name (a loaded
  // shape found again by what an instance names); null and empty names are
  // equal.
  bool IsEqualPresetPath(e_LibType type, const char* folder, const char* file) const;
  // The name rule of PrepareLoad on its own.
  static bool IsSafeLibName(const char* folder, const char* file);

  bool isLoaded = false;        // geometry created or read
  const char* root = nullptr;   // the root last given to LoadFile; not owned
  st_FileIdentifier id;
  int state = 0;                // 1 after a successful load
};
