#pragma once
// The frame the move, rotate, scale, mirror and explode utilities share:
// their fields (the choice's "SetSuggest", the input tool, the panel
// "Pan"), the panel roots, the "Node" and "Mesh" buttons, the clone
// buttons and their refresh, the editable check with its message, the edit
// of one wrap with its write-back, the refusal of input that cannot be
// applied, and the node clones.
//
// Arithmetic contract: node mode works in world coordinates on the wrap's
// down coordinate system (its placement when the utility was chosen); mesh
// mode works on the edit object's geometry, which is in that down system,
// so the tool's vector or frame is first converted into it. Every entry
// refuses (changes nothing, tells the user once per run) a value that is
// not finite, so no NaN ever reaches a placement or a written point.

#include "cells/FieldTable.h"
#include "foundation/containers/Container.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/SMaster.h"
#include "tools/framework/Util.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WrapBuff.h"
#include "ui/panels/NumPanel.h"

class BTool;
class But;
class CsTool;
class GObj;
class HCell;
class Polys;
class Scene;
class Tag;

// The indices of the fields after "SetSuggest": the input tool, the panel.
enum : int { kUtilTool = 1, kUtilPan = 2 };

// The panel field every utility declares last.
constexpr FieldDesc UtilPanField() { return FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr}; }

// ------------------------------------------------------------------ options
// The options root's field `name`, the field `name` of its member
// `member` (an option set such as "Modify" or "Cut"), and that of its
// "Modify" member; null without an options root or such a field.
Tag* UtilOptTag(const char* name);
Tag* UtilOptMemberTag(const char* member, const char* name);
Tag* UtilModifyTag(const char* name);
// Their integer values; 0 when missing.
int UtilOptInt(const char* name);
int UtilModifyInt(const char* name);

// ------------------------------------------------------ fields and panel
// The input tool in the utility's field 1 (as a construction-plane tool,
// or as any tool) and its panel in the field "Pan"; null when missing or
// of another class.
CsTool* UtilTool(const HCell& util);
BTool* UtilBTool(const HCell& util);
NumPanel* UtilPanel(const HCell& util);
// The utility's panel gets four roots: the utility, its tool and the tool's
// work plane as its own data, the options root (when there is one) as a
// shared root; then it is filled from the class's static declaration.
// Nothing without a panel.
void UtilIniPanel(HCell& util, NumPanel& declaration);
// The same for a utility whose panel and tool sit in other fields: the
// tool and its work plane are roots only when the tool is a construction-
// plane tool (a plain tool has no work plane).
void UtilIniPanelOf(HCell& util, NumPanel* panel, BTool* tool, NumPanel& declaration);
// The start of every utility's panel declaration: the work-plane and
// snapping section; then, for all but the explode utility, the group
// "Modify" with the control "Edit Mode" ("Node", "Mesh") on the options'
// "UtilMode".
void UtilDeclareSnapPanel(NumPanel& panel, s_PanGenHelper& gen);
void UtilDeclareModifyGroup(NumPanel& panel, s_PanGenHelper& gen);
// The clone section of the move and rotate utilities: group "Clone",
// "Clone <ShiftKey>" and "Clone Count" on the tool's "Clone" ("Cloned",
// "Count"), "Clone Mode" ("Segment", "Full") on "ModifySegFull"; the
// caller's path builders name the tool's fields.
void UtilDeclareCloneGroup(NumPanel& panel, s_PanGenHelper& gen, void (*cloned)(TagPath&),
                           void (*count)(TagPath&));
// Path builders of the declarations: the options' member, the "Modify"
// member's field, a tool's field, a field of the tool's "Clone".
void UtilOptPath(TagPath& p, const char* name, unsigned long long valueKey);
void UtilModifyPath(TagPath& p, const char* name, unsigned long long valueKey);
// Field `name` (at index `field`) of the options' member `member`, whose
// value class is memberKey.
void UtilOptMemberPath(TagPath& p, const char* member, unsigned long long memberKey, int field, const char* name,
                       unsigned long long valueKey);
void UtilToolPath(TagPath& p, unsigned long long toolKey, const char* toolName, int index, const char* name,
                  unsigned long long valueKey);
void UtilClonePath(TagPath& p, unsigned long long toolKey, const char* toolName, int cloneIndex, const char* name);
// Single declarations: a group without path (first flag `first`, second
// flag true); a number control from 0 (or the most negative double) to the
// largest double; a switch.
void UtilAddGroup(NumPanel& panel, s_PanGenHelper& gen, const char* label, bool first = false);
void UtilAddDbl(NumPanel& panel, s_PanGenHelper& gen, void (*path)(TagPath&), e_UnitType unit, bool negative,
                const char* label);
void UtilAddBool(NumPanel& panel, s_PanGenHelper& gen, void (*path)(TagPath&), const char* label);

// The tool's clone option "Enabled" set, so a Shift-click starts copies.
void UtilEnableClone(CsTool& tool);

// ------------------------------------------------------------------ buttons
// "Node" (value 0) at grid cell (1, 1) and "Mesh" (1) at (2, 1) on the
// options' "UtilMode", in the tool's default group; none without options.
void UtilAddModeButtons(BTool& tool);

// The clone buttons of the move and rotate utilities, on the tool's
// "Clone": the switch "Clone" on "Cloned" at (2, 2), "-" on "Count" at
// (1, 2) down to 1 (where it switches "Cloned" off), "+" at (2, 2) up to
// 2147483647. Refresh shows "Clone" only while "Cloned" is 0, the other two
// only while it is not; Add leaves them so.
struct UtilCloneButs {
  void Add(CsTool& tool);
  void Refresh(const CsTool* tool);

  SSlave<But> clone;
  SSlave<But> minus;
  SSlave<But> plus;
};

// ---------------------------------------------------------------- the edit
// Kinds 2 (an editable mesh) and 4 (a raw-mesh object) may be edited.
bool UtilIsEditable(const Wrap& wrap);
// Shows the error of a mesh edit on a wrap that cannot be edited, or of a
// refused input (text, text2), when the platform service's message-shown
// flag is clear, and sets it.
void UtilMessageOnce(const char* text, const char* text2);
void UtilNotEditable();

// The flag the modify utilities ask their edit object for: polygons with
// UV maps.
constexpr ObjAllocFlag kUtilEditFlag = 0x04 | 0x10;

// The mesh edit of one wrap: the buffer's edit object (made for `flag`) for
// the lifetime of the value, closed by the destructor.
class UtilEdit {
 public:
  explicit UtilEdit(Wrap& wrap, ObjAllocFlag flag = kUtilEditFlag);
  UtilEdit(const UtilEdit&) = delete;
  UtilEdit& operator=(const UtilEdit&) = delete;
  ~UtilEdit();

  // The edit object, null when the buffer could make none.
  GObj* Obj() const { return obj.Obj(); }
  // The edit object's polygon set, null when there is no edit object or it
  // holds no element model.
  Polys* PolysM() const;
  // No polygon and no surface to change.
  bool IsEmpty() const;
  // Every polygon and every surface of the edit object removed from the
  // element model, by its element index (elements without one are skipped
  // by the model).
  void RemoveAll();
  // The polygons with their UV maps (all of them), then the surfaces on
  // the set's points, written through the element model.
  void WriteBack();

 private:
  Wrap& wrap;
  SSlave<GObj> obj;
};

// Runs the mesh part of a utility on one wrap when `mesh` is set: an
// editable wrap gets its edit and `work` runs on it; an edit without
// geometry shows "No polygons in scene!" and changes nothing; a wrap that
// cannot be edited shows "Mesh is not editable!". Either message only once
// per run.
template <class Work>
void UtilMeshPart(Wrap& wrap, bool mesh, Work work) {
  if (!mesh) return;
  if (!UtilIsEditable(wrap)) {
    UtilNotEditable();
    return;
  }
  UtilEdit edit(wrap);
  if (edit.IsEmpty()) {
    UtilMessageOnce("No polygons in scene!", "Nothing was changed.");
    return;
  }
  work(edit);
}

// Refuses an input that cannot be applied: shows text (with "Nothing was
// changed.") once per run and answers false; true when ok.
bool UtilAccept(bool ok, const char* text);
bool IsFiniteCSys(const CSys<double>& cs);

// -------------------------------------------------------- copy or replace
// The change of one wrap shared by the move, rotate, scale and mirror
// utilities, once the input is accepted. With copies: in mesh mode `count`
// rounds on the edit object, each change(polys, true) on the result of the
// round before and a write-back, so copy k lies k changes away and the
// source stays; the node keeps `down`; node mode gives the clone list
// `count` clones placed at place(1 .. count), mesh mode empties it.
// Without copies: in mesh mode the source removed, change(polys, false) and
// written; the clone list emptied; the node placed at place(1) in node
// mode, at `down` in mesh mode.
template <class Change, class Place>
void UtilCopyOrReplace(Util& util, Wrap& wrap, int index, Scene& scene, const CSys<double>& down, bool copies,
                       int count, Change change, Place place);

// -------------------------------------------------------------- node clones
// The clone list of `index`, made (empty) when the table has none yet;
// null for a negative index.
Container<SSlave<Wrap>>* UtilCloneList(Util& util, int index);
// The clone list of `index` emptied.
void UtilDropClones(Util& util, Wrap& wrap, int index, Scene& scene);
// The clone list of `index` holds n node clones of wrap (none for n <= 0);
// clone k (1, 2, ...) is placed at place(k). Clones the host does not make
// (empty observers) are skipped.
template <class Place>
void UtilPlaceClones(Util& util, Wrap& wrap, int index, int n, Scene& scene, Place place) {
  Container<SSlave<Wrap>>* list = UtilCloneList(util, index);
  if (!list) return;
  util.RefreshWrapClones(wrap, index, n, scene);
  for (int k = 0; k < list->count; ++k) {
    Wrap* clone = list->items[k] ? list->items[k]->Obj() : nullptr;
    if (clone) clone->SetPlatfObjCSys(place(k + 1), true);
  }
}

template <class Change, class Place>
void UtilCopyOrReplace(Util& util, Wrap& wrap, int index, Scene& scene, const CSys<double>& down, bool copies,
                       int count, Change change, Place place) {
  const bool mesh = util.UtilMode() == Util::kUtilModeMesh;
  if (copies) {
    UtilMeshPart(wrap, mesh, [&](UtilEdit& edit) {
      for (int k = 0; k < count; ++k) {
        change(*edit.PolysM(), true);
        edit.WriteBack();
      }
    });
    wrap.SetPlatfObjCSys(down, true);
    if (mesh) {
      UtilDropClones(util, wrap, index, scene);
    } else {
      UtilPlaceClones(util, wrap, index, count, scene, place);
    }
    return;
  }
  UtilMeshPart(wrap, mesh, [&](UtilEdit& edit) {
    edit.RemoveAll();
    change(*edit.PolysM(), false);
    edit.WriteBack();
  });
  UtilDropClones(util, wrap, index, scene);
  wrap.SetPlatfObjCSys(mesh ? down : place(1), true);
}

// ------------------------------------------------------------ the frame
// The common body of the utilities (not a cell class of its own: the
// registry names the base, Util or CutUtil, as theirs): the input tool in
// field 1, the panel in the field "Pan", the panel's roots and declaration,
// and the defaults. A derived class puts its tool into the utility's mode
// in IniTool and names its static panel declaration.
template <class Base>
class UtilFrameOf : public Base {
 public:
  bool IsTool() const override { return true; }
  const BTool* Tool() const override { return UtilBTool(*this); }
  BTool* ToolM() override { return UtilBTool(*this); }
  NumPanel* PanelM() override { return UtilPanel(*this); }
  // UtilIniPanelOf with the class's declaration.
  void IniPanel() override { UtilIniPanelOf(*this, PanelM(), ToolM(), Declaration()); }
  // The defaults of every field, then the tool back in the utility's mode
  // (the tool's own defaults would leave it in another one).
  void DefaultTags() override {
    Base::DefaultTags();
    IniTool();
  }

 protected:
  // Nothing here: a utility whose tool keeps its defaults.
  virtual void IniTool() {}
  virtual NumPanel& Declaration() const = 0;
};

// The frame of the move, rotate, scale, mirror and explode utilities.
using UtilFrame = UtilFrameOf<Util>;

