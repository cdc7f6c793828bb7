#pragma once
// ParamObj: an object whose parameters come from a preset with a tool list
// (the shingle roof of the Shingles tool), with one loaded shape per entry
// of that list. It adds no field and no class key of its own.
//
// The list operations are the ones the library panels call. The base keeps
// the list but cannot load shapes (it knows no library): its Add, Replace
// and Remove refuse, and a tool that offers them overrides them.

#include "foundation/containers/Container.h"
#include "objects/base/PToolBase.h"
#include "options/sets/library/OldLibFile.h"
#include "tools/framework/GObj.h"

class ParamPreset;
struct QFILE;

class ParamObj : public GObj, public PToolBase {
 public:
  // On elements, which must outlive the object; preset is the derived
  // object's preset (not owned; may be null).
  ParamObj(Elements& elements, ParamPreset* preset);
  ~ParamObj() override;

  // A new entry for file of library kind; false here.
  virtual bool AddListFile(QFILE& file, e_LibType kind);
  // The selected entry replaced by file; false here.
  virtual bool ReplaceListFile(QFILE& file, e_LibType kind);
  // The selected entry removed; false here.
  virtual bool RemoveListFile();
  // The preset's selection becomes i modulo its tool list's count.
  bool SetListIndex(int i) override;
  // listShapes' entry at the preset's selection; null outside the list.
  Shape3D* GetSelListShapeP() override;

  ParamPreset* paramPreset = nullptr;  // not owned
  // One shape per tool-list entry, in list order (owned).
  Container<Shape3D> listShapes;
};
