#pragma once
// UVUtil: the base of the UV utilities, which write one named UV map of the
// object they are applied to. It keeps the target map's name with the names
// of the maps found in the scene's wraps, the material that mapped polygons
// receive ("Apply") and the one that limits them ("Only") with the list to
// choose them from, the panel rows for all of these, the outlines of the
// polygons mapped (drawn in the viewports), and the edit bracket inside which
// a subclass writes its coordinates (Modify around ModifyUV).
//
// Made only through the class registry. No server of this host creates a UV
// utility: its owner hands it the scene (IniScene) before the first Modify
// and calls Refresh after changing fields.
//
// Bad input: a wrap that cannot be edited is refused with a message shown
// once per choice; a wrap whose object cannot be opened changes nothing; an
// empty or unterminated map or material name in the scene is skipped when
// the lists are rebuilt.

#include "foundation/containers/Container.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/SMaster.h"
#include "tools/framework/Util.h"
#include "tools/framework/WrapBuff.h"
#include "ui/panels/NumPanel.h"

class CMaterial;
class GObj;
class MaterialsCell;
class StringCell;
class StringContCell;

class UVUtil : public Util {
  ZARVO_CELL_CLASS(UVUtil, Util)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after the choice's "SetSuggest"); subclasses append
  // theirs after kMaterials.
  enum : int { kUvMapPointer = 1, kUvMaps, kApply, kOnly, kApplyMat, kOnlyMat, kMaterials };

  // The fields, then "UvMapPointer", "Apply", "Only", "ApplyMat" and
  // "OnlyMat" linked with the options' "UtilUV" (a new utility starts with
  // the last values used, and changes flow back).
  UVUtil();
  ~UVUtil() override;

  // The scene observer follows s; then the map list, the map choice, the
  // material list and the material choices are brought up to date, each
  // write marking the option twins.
  void IniScene(SSlave<Scene> s) override;
  // Nothing while clean. A dirty "UvMaps" refreshes the map list, a dirty
  // "UvMapPointer" the map choice (a typed name joins the list), a dirty
  // material choice both choices; then the fields and children.
  void Refresh() override;
  // UVUtil_RescanMaterials rebuilds the material list; UVUtil_NewUvMap asks
  // for a map name and stores it (empty when cancelled or refused, so the
  // next refresh falls back to the first map). Both are consumed; other
  // messages go to the choice.
  SSlave<Cell> Processing(const Cell& message) override;
  // The base drawing, then every outline as a closed polyline in colour 2.
  void Draw(Viewport& vp, Scene& scene) override;
  using Util::Modify;
  // The edit bracket: a wrap that is neither an editable mesh (kind 2) nor
  // an object of this system (kind 4) shows "Mesh is not editable!" once
  // per choice and is left alone. Otherwise the object is opened with
  // ModifyFlag; when it opens, an empty map name becomes "1" and ModifyUV
  // writes. The bracket is closed in every case.
  void Modify(Wrap& wrap, int index, Scene& scene) override;

  // Writes the UVs of the opened object into the map uvMapName.
  virtual void ModifyUV(SSlave<GObj> obj, Wrap& wrap, const char* uvMapName) = 0;
  // What the object's geometry is prepared with (GObj::Alloc bits).
  virtual ObjAllocFlag ModifyFlag() const = 0;

  // Adds the scene's map names missing from "UvMaps" (empty and
  // unterminated names skipped), keeping it sorted; never removes one.
  // Nothing without a scene.
  void RefreshUvMaps();
  // Keeps "UvMapPointer" a name of "UvMaps": a typed name joins the list;
  // an empty one takes the first name of the list, when there is one.
  void RefreshUvPointer();
  // The material list emptied, filled by the scene and sorted by name.
  void RefreshMaterials();
  // Keeps "ApplyMat" and "OnlyMat" members of the list: a name found takes
  // the listed colour, an empty or unknown one the first material. With an
  // empty list both lose their names (the colours stay).
  void RefreshMatPointers();

  // Mutable values of the fields after marking every linked field (the
  // option twin) changed; dead links are dropped. Null when missing.
  StringContCell* UvMapsDirtSynap();
  StringCell* UvMapPointerDirtSynap();
  MaterialsCell* MaterialsDirtSynap();
  CMaterial* ApplyMatDirtSynap();
  CMaterial* OnlyMatDirtSynap();

  // Read access to the fields; null when missing.
  const StringCell* UvMapPointer() const;
  const StringContCell* UvMaps() const;
  const CMaterial* ApplyMat() const;
  const CMaterial* OnlyMat() const;
  const MaterialsCell* Materials() const;
  bool IsApply() const;
  bool IsOnly() const;

  // Declares the map and material rows (paths from the utility: UVUtil/...);
  // with prefer, the "Prefer" row of the material filter, else the filter's
  // fields as hidden data.
  static void AddUvMatPanel(NumPanel& panel, s_PanGenHelper& gen, bool prefer);
  // One number row of a UV utility's panel: default 0, range lo to hi,
  // enabled by rule (always without one; the row takes it).
  static void AddDblRow(NumPanel& panel, s_PanGenHelper& gen, void (*path)(TagPath&), e_UnitType unit, double lo,
                        double hi, const char* label, ConditionBase* rule);

  // Closed world-space outlines of the polygons mapped, drawn by Draw.
  Container<VectorArray<Vec3<double>, double>> outlines;
};

// The message of the "Rescan Materials" button.
class UVUtil_RescanMaterials : public Cell {
  ZARVO_CELL_CLASS(UVUtil_RescanMaterials, Cell)
};

// The message of the "Create UV Map" button.
class UVUtil_NewUvMap : public Cell {
  ZARVO_CELL_CLASS(UVUtil_NewUvMap, Cell)
};

// Whether a stored text counts as a name: not empty, and terminated within
// its buffer (a text read from elsewhere may be neither).
bool UvIsTerminatedName(const DynamicString<char>& s);
