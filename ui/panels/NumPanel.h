#pragma once
// NumPanel: the numeric panel of an object, utility or tool, as its declaring
// code sees it. A described class declares its panel once, in the
// constructor of a class derived from the host panel (LwNumPanel), by calling
// the declaration operations in layout order; every object keeps its own
// panel instance in its field "Pan", registers the cells its paths start
// from (AddTagsRootPath) and fills the instance from the declaration.
//
// On this host the declaration operations add nothing (LwNumPanel), so
// panels stay without controls and no condition is ever evaluated.
//
// Persistence: a panel exports and imports nothing, successfully; a loaded
// object's panel starts empty.

#include <cstdint>

#include "cells/HCell.h"
#include "cells/TagPath.h"
#include "foundation/containers/DynamicArray.h"
#include "ui/panels/PanelCondition.h"

class PanStrItems;
class NumPanelControl;
struct NumPanelEvent;
class Tag;
class IntParamCell;
class DblParamCell;
class Index;
template <class T>
class SObject;

// How a registered root takes part: 0 a cell of the panel's own data (paths
// resolve there, hidden data is gathered from it and controls bind to it);
// 1 a shared root such as the options root of the class (paths resolve
// there only).
enum e_RootPathMode : std::int32_t { e_RootPathMode_Own = 0, e_RootPathMode_Shared = 1 };

// What a floating-point control's number is: 1 a length, 2 an angle, 3 a
// plain factor.
enum e_UnitType : std::int32_t { e_UnitType_None = 0, e_UnitType_Dist = 1, e_UnitType_Angle = 2, e_UnitType_Factor = 3 };

// How a choice control writes its field: 0 the item's position, 1 the
// item's value cell.
enum e_EnumControlType : std::int32_t { e_EnumControlType_Index = 0, e_EnumControlType_Value = 1 };

// One registered root; the link is weak, a root that dies reads as empty
// and is skipped.
struct s_RootPathHCell {
  SSlave<HCell> root;
  e_RootPathMode mode = e_RootPathMode_Own;
};

// The declaration state handed through every declaration call: the cell new
// controls go under (the panel, or an open horizontal row).
struct s_PanGenHelper {
  SSlave<HCell> parent;
};

// The resolver the declaring code calls after each path function; the
// result is not used there. Its empty cell is shared for the life of the
// library.
class TagPathStorage {
 public:
  static Cell& TagPathToCell(void (*build)(TagPath&));
};

// A declaration's path: built by its function on a fresh path (none for a
// null function, as for a group), then handed to the resolver above as every
// declaration does.
class BuiltPath : public TagPath {
 public:
  explicit BuiltPath(void (*build)(TagPath&)) {
    if (build) build(*this);
    TagPathStorage::TagPathToCell(build);
  }
};

class NumPanel : public HCell {
  ZARVO_CELL_CLASS(NumPanel, HCell)

 public:
  NumPanel();
  // Releases the roots, then the cell part.
  ~NumPanel() override;

  // Persistence: nothing is read or written; both succeed.
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;

  // --------------------------------------------------- declaration
  virtual void AddGroup(s_PanGenHelper& state, const TagPath& path, bool first, const char* label,
                        bool second) = 0;
  virtual void AddSeparator(s_PanGenHelper& state) = 0;
  virtual void AddIntControl(s_PanGenHelper& state, const TagPath& path, const IntParamCell& limits,
                             const char* label, const ConditionWrapper& condition) = 0;
  virtual void AddDblControl(s_PanGenHelper& state, const TagPath& path, e_UnitType unit,
                             const DblParamCell& limits, const char* label, const ConditionWrapper& condition) = 0;
  virtual void AddStringControl(s_PanGenHelper& state, const TagPath& path, const char* label,
                                const ConditionWrapper& condition) = 0;
  virtual void AddBoolControl(s_PanGenHelper& state, const TagPath& path, const char* label,
                              const ConditionWrapper& condition) = 0;
  virtual void AddEnumControl(s_PanGenHelper& state, const TagPath& path, e_EnumControlType kind,
                              const PanStrItems& items, const char* label, const ConditionWrapper& condition) = 0;
  virtual void AddComboControl(s_PanGenHelper& state, const TagPath& path, const PanStrItems& items,
                               const char* label, const ConditionWrapper& condition) = 0;
  virtual void AddComboControl(s_PanGenHelper& state, const TagPath& path, const TagPath& itemsPath,
                               const char* label, const ConditionWrapper& condition) = 0;
  virtual void AddPopupCellControl(s_PanGenHelper& state, const TagPath& path, const char* label,
                                   const ConditionWrapper& condition) = 0;
  virtual void AddLibViewControl(s_PanGenHelper& state, const TagPath& path, const char* label,
                                 const ConditionWrapper& condition) = 0;
  // `action` passes to the callee, which may leave it empty.
  virtual void AddBtnControl(s_PanGenHelper& state, const TagPath& path, SObject<Cell>& action, const char* label,
                             const ConditionWrapper& condition) = 0;
  virtual void AddGxControl(s_PanGenHelper& state, const TagPath& path, const char* label,
                            const ConditionWrapper& condition) = 0;
  virtual void AddHiddenDataControl(s_PanGenHelper& state, const TagPath& path) = 0;
  virtual void AddHiddenDataControlDyn(s_PanGenHelper& state, const TagPath& path) = 0;
  virtual void AddStaticTextControl(s_PanGenHelper& state, const char* label, const ConditionWrapper& condition) = 0;
  virtual void BeginHGroup(s_PanGenHelper& state) = 0;
  virtual void EndHGroup(s_PanGenHelper& state) = 0;
  // Fills this instance from a declaration panel (NumPanelInstance.cpp):
  // its controls are replaced by clones of the declaration's, the panel
  // word is taken, every control binds to every live root, and hidden data
  // ties the unshown fields of the own-data roots. The host panel replaces
  // it by nothing.
  virtual void Ini_DynNumPan_from_StatNumPan(NumPanel& declaration);
  virtual void IniHiddenTagsPlatf() = 0;
  // Sets the enabled flag, marks every control dirty, then
  // RefreshControlsEnable().
  virtual void Enable(bool on);
  virtual bool IsPlatfPanelActive() const = 0;
  virtual void ForceExportToParamMap() = 0;

  // ------------------------------------------------------- roots
  // Registers `root` for path resolution; a cell registered already keeps
  // its record and first mode.
  void AddTagsRootPath(HCell& root, e_RootPathMode mode);
  // The cell holding the value the path that `build` produces addresses,
  // from the first live root that resolves it (registration order): a path
  // naming a cell gives that cell, a plain field its value cell, an extended
  // field the cell that holds it. No root resolves it: the shared empty
  // Cell. Never null.
  Cell& TagPathToCell(void (*build)(TagPath&));
  // HCell::EvalTagPath on `root` at version -1.
  static bool EvalPath(SSlave<HCell>& holder, Index& index, const TagPath& path, HCell& root);
  // The shared empty cell unresolved paths give.
  static Cell& EmptyCell();

  // ------------------------------------ instance (NumPanelInstance.cpp)
  // When dirty: the dirty mark cleared, fields and controls refreshed.
  // Then, dirty or not, RefreshControlsEnable().
  void Refresh() override;
  // RefreshControlsEnable of every child that is a control, in order.
  void RefreshControlsEnable();
  // Removes every control and every root.
  void Reset();
  // Clones from's children into `into`, depth first, giving each control
  // this panel. A child the registry cannot clone (no factory, as for every
  // control class on this host) is skipped together with its subtree.
  void IniPanelRecur(HCell& into, HCell& from);
  // A hidden-data control for every leaf field of the own-data roots that
  // no control shows (a panel-valued field is not entered), then
  // IniHiddenTagsPlatf(). A path for which AddHiddenDataControlDyn does
  // not add exactly one control binds nothing.
  void IniHiddenTags();
  // Collects below `field` the paths of leaf fields not yet seen and shown
  // by no control; `path` ends at `field`.
  void IniHiddenTagsRecur(Container<TagPath>& paths, DynamicArray<const Tag*>& seen, const Tag& field,
                          const TagPath& path);
  // The control whose item range [n, n + WindowIdCount()) holds `item`,
  // searched depth first, skipping NumPanelSwitch subtrees; empty for none.
  SSlave<NumPanelControl> FindControlByPanelItemId(int item);
  // Type 1 or 2: the item's control handles it (false when no control
  // holds the item). Type 0 opens a step of the owner's undo when none is
  // open, type 3 closes an open one; both answer true, with or without an
  // undo to reach. Any other type: false.
  bool ProcessPanelEvent(NumPanelEvent& event);

  std::uint64_t panelWord = 0;
  bool enabled = true;
  Container<s_RootPathHCell> roots;
};
