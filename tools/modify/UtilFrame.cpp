/*
 * Looks up option, tool and panel fields, declares and fills panels, adds viewport buttons and
 * runs the mesh edit of one wrap for the modify utilities. Field lookups answer null when a link
 * is missing, and the code that uses them then skips its step. Panel controls are declared as
 * paths, and UtilIniPanelOf supplies the root objects from which those paths are resolved. A mesh
 * edit begins in UtilEdit's constructor, passes through changes to the polygon set and WriteBack,
 * and ends in the destructor.
 */
#include "tools/modify/UtilFrame.h"

#include <cmath>
#include <limits>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "host/LwSysIO.h"
#include "options/Opt.h"
#include "options/sets/tools/modify/ModifyOpt.h"
#include "tools/framework/BTool.h"
#include "tools/framework/But.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/WrapBuff.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/PanStrItems.h"

namespace {

// The header spells the flag as plain numbers because it only forward-declares GObj; the build
// stops here if GObj's bits differ from them.
static_assert(kUtilEditFlag == (GObj::kAllocPolys | GObj::kAllocUv));

constexpr int kKindEditableMesh = 2;

// A BTag need not be a Tag, so IsTag guards the downcast. An unknown name relies on TagAt giving
// null for the index FindTag returns.
Tag* TagOf(const HCell* cell, const char* name) {
  if (!cell) return nullptr;
  BTag* t = cell->TagAt(cell->FindTag(name));
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

SSlave<But> Observe(But* b) {
  SSlave<But> s;
  s = b;
  return s;
}

// BuiltPath takes a plain function pointer, so each option name is fixed in a small function of
// its own.
void PathUtilMode(TagPath& p) { UtilOptPath(p, "UtilMode", ec_UtilMode::kCellSKey); }
void PathSegFull(TagPath& p) { UtilOptPath(p, "ModifySegFull", ec_SegFull::kCellSKey); }

}  // namespace

// ------------------------------------------------------------------ options

Tag* UtilOptTag(const char* name) { return TagOf(g_opt.Obj(), name); }

// Two steps: the member's value must itself be a cell with fields. If the cast fails, TagOf
// receives null and the result is null too.
Tag* UtilOptMemberTag(const char* member, const char* name) {
  const Tag* t = UtilOptTag(member);
  const auto* set = t ? dynamic_cast<const HCell*>(t->Get()) : nullptr;
  return TagOf(set, name);
}

Tag* UtilModifyTag(const char* name) { return UtilOptMemberTag("Modify", name); }

int UtilOptInt(const char* name) { return TagIntOf(UtilOptTag(name)); }
int UtilModifyInt(const char* name) { return TagIntOf(UtilModifyTag(name)); }

// ------------------------------------------------------ fields and panel

CsTool* UtilTool(const HCell& util) {
  BTag* t = util.TagAt(kUtilTool);
  return t ? dynamic_cast<CsTool*>(t->GetM()) : nullptr;
}

BTool* UtilBTool(const HCell& util) {
  BTag* t = util.TagAt(kUtilTool);
  return t ? dynamic_cast<BTool*>(t->GetM()) : nullptr;
}

// Found by name and not by kUtilPan, so a panel at another index is found as well.
NumPanel* UtilPanel(const HCell& util) {
  BTag* t = util.TagAt(util.FindTag("Pan"));
  return t ? dynamic_cast<NumPanel*>(t->GetM()) : nullptr;
}

void UtilIniPanel(HCell& util, NumPanel& declaration) {
  UtilIniPanelOf(util, UtilPanel(util), UtilTool(util), declaration);
}

void UtilIniPanelOf(HCell& util, NumPanel* panel, BTool* btool, NumPanel& declaration) {
  if (!panel) return;
  panel->AddTagsRootPath(util, e_RootPathMode_Own);
  // The cast of a null tool gives null, so a utility without a tool just goes without these two
  // roots.
  if (auto* tool = dynamic_cast<CsTool*>(btool)) {
    panel->AddTagsRootPath(*tool, e_RootPathMode_Own);
    if (Ucs* ucs = tool->WorkUcs()) panel->AddTagsRootPath(*ucs, e_RootPathMode_Own);
  }
  if (Opt* opt = g_opt.Obj()) panel->AddTagsRootPath(*opt, e_RootPathMode_Shared);
  panel->Ini_DynNumPan_from_StatNumPan(declaration);
}

// The target is stored twice, by field index with class keys and as a string path of names. The
// serial is an output of the lookup that is not needed here.
void UtilOptPath(TagPath& p, const char* name, unsigned long long valueKey) {
  int serial = 0;
  p.AddItem(Opt::kCellSKey, Opt::StatTagFind980(name, serial), valueKey, name);
  p.finalName = name;
  p.SetStringPath("Opt", Opt::kCellSKey, name, valueKey);
}

void UtilModifyPath(TagPath& p, const char* name, unsigned long long valueKey) {
  int serial = 0;
  UtilOptMemberPath(p, "Modify", ModifyOpt::kCellSKey, ModifyOpt::StatTagFind789(name, serial), name, valueKey);
}

// Each item holds the class it starts from, the field index and the class it reaches, so memberKey
// ends the first item and begins the second. For "ScaleType" the chain runs from Opt to "Modify"
// to the value.
void UtilOptMemberPath(TagPath& p, const char* member, unsigned long long memberKey, int field, const char* name,
                       unsigned long long valueKey) {
  int serial = 0;
  p.AddItem(Opt::kCellSKey, Opt::StatTagFind980(member, serial), memberKey, member);
  p.AddItem(memberKey, field, valueKey, name);
  p.finalName = name;
  p.SetStringPath("Opt", Opt::kCellSKey, member, memberKey, name, valueKey);
}

void UtilToolPath(TagPath& p, unsigned long long toolKey, const char* toolName, int index, const char* name,
                  unsigned long long valueKey) {
  p.AddItem(toolKey, index, valueKey, name);
  p.finalName = name;
  p.SetStringPath(toolName, toolKey, name, valueKey);
}

// The value class is fixed to IntCell, so this suits integer fields of the clone set such as
// "Cloned" and "Count".
void UtilClonePath(TagPath& p, unsigned long long toolKey, const char* toolName, int cloneIndex, const char* name) {
  int level = 0;
  p.AddItem(toolKey, cloneIndex, CsCloned::kCellSKey, "Clone");
  p.AddItem(CsCloned::kCellSKey, CsCloned::StatTagFind1015(name, level), IntCell::kCellSKey, name);
  p.finalName = name;
  p.SetStringPath(toolName, toolKey, "Clone", CsCloned::kCellSKey, name, IntCell::kCellSKey);
}

void UtilAddGroup(NumPanel& panel, s_PanGenHelper& gen, const char* label, bool first) {
  BuiltPath none(nullptr);
  panel.AddGroup(gen, none, first, label, true);
}

void UtilAddDbl(NumPanel& panel, s_PanGenHelper& gen, void (*path)(TagPath&), e_UnitType unit, bool negative,
                const char* label) {
  // The lower limit is formed as -top because numeric_limits<double>::min() is the smallest
  // positive normal number, not the most negative one.
  const double top = std::numeric_limits<double>::max();
  BuiltPath p(path);
  DblParamCell limits(0.0, negative ? -top : 0.0, top);
  panel.AddDblControl(gen, p, unit, limits, label, ConditionWrapper());
}

void UtilAddBool(NumPanel& panel, s_PanGenHelper& gen, void (*path)(TagPath&), const char* label) {
  BuiltPath p(path);
  panel.AddBoolControl(gen, p, label, ConditionWrapper());
}

void UtilDeclareSnapPanel(NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }

void UtilDeclareModifyGroup(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  UtilAddGroup(panel, gen, "Modify", true);
  BuiltPath p(PathUtilMode);
  // The control works by index, so the order of the labels is the stored value: "Node" must stay 0
  // and "Mesh" 1 to agree with Util's mode constants.
  PanStrItems items(2, "Node", "Mesh");
  panel.AddEnumControl(gen, p, e_EnumControlType_Index, items, "Edit Mode", always);
}

void UtilDeclareCloneGroup(NumPanel& panel, s_PanGenHelper& gen, void (*cloned)(TagPath&),
                           void (*count)(TagPath&)) {
  const ConditionWrapper always;
  UtilAddGroup(panel, gen, "Clone");
  UtilAddBool(panel, gen, cloned, "Clone <ShiftKey>");
  {
    BuiltPath p(count);
    // The same range as the "-" and "+" buttons keep: 1 to the largest int.
    IntParamCell limits(1, 1, std::numeric_limits<int>::max());
    panel.AddIntControl(gen, p, limits, "Clone Count", always);
  }
  BuiltPath p(PathSegFull);
  PanStrItems items(2, "Segment", "Full");
  panel.AddEnumControl(gen, p, e_EnumControlType_Index, items, "Clone Mode", always);
}

void UtilEnableClone(CsTool& tool) {
  CsCloned* c = tool.Clone();
  BTag* t = c ? c->TagAt(CsCloned::kEnabled) : nullptr;
  // Writes through the pointer to the stored integer. A missing clone set, field or integer value
  // leaves everything as it was.
  if (int* on = t && t->IsTag() ? static_cast<Tag*>(t)->IntM() : nullptr) *on = 1;
}

// ------------------------------------------------------------------ buttons

void UtilAddModeButtons(BTool& tool) {
  Tag* mode = UtilOptTag("UtilMode");
  ButGroup* group = tool.buttons.DefaultGrp();
  // Both conditions are checked before the first button is added, so the pair is never half made.
  if (!mode || !group) return;
  group->AddBut(new ChoiceBut("Node", *mode, Util::kUtilModeNode, 1, 1));
  group->AddBut(new ChoiceBut("Mesh", *mode, Util::kUtilModeMesh, 2, 1));
}

void UtilCloneButs::Add(CsTool& tool) {
  CsCloned* c = tool.Clone();
  ButGroup* group = tool.buttons.DefaultGrp();
  auto* cloned = c ? dynamic_cast<Tag*>(c->TagAt(CsCloned::kCloned)) : nullptr;
  auto* count = c ? dynamic_cast<Tag*>(c->TagAt(CsCloned::kCount)) : nullptr;
  // Every field is needed by some button, so one missing field means no clone buttons at all and
  // the three observers stay empty.
  if (!group || !cloned || !count) return;
  SSlave<Tag> off;
  // "-" gets the "Cloned" field as its off switch. From a count of 2 the first press gives 1; the
  // next leaves 1 and sets "Cloned" to 0.
  off = cloned;
  clone = Observe(group->AddBut(new BoolBut("Clone", *cloned, 2, 2)));
  minus = Observe(group->AddBut(new DecrBut("-", *count, off, 1, 1, 2)));
  // Shares cell (2, 2) with "Clone"; this works because Refresh shows one of the two at a time.
  plus = Observe(group->AddBut(new IncrBut("+", *count, std::numeric_limits<int>::max(), 2, 2)));
  Refresh(&tool);
}

// A null tool or a tool without a clone set counts as not cloned, so "Clone" is shown. The
// observers are tested one by one because they are empty until Add has succeeded.
void UtilCloneButs::Refresh(const CsTool* tool) {
  const CsCloned* c = tool ? tool->Clone() : nullptr;
  const bool on = c && TagIntOf(c->TagAt(CsCloned::kCloned)) != 0;
  if (But* b = clone.Obj()) b->shown = !on;
  if (But* b = minus.Obj()) b->shown = on;
  if (But* b = plus.Obj()) b->shown = on;
}

// ---------------------------------------------------------------- the edit

bool UtilIsEditable(const Wrap& wrap) {
  return wrap.Kind() == kKindEditableMesh || wrap.Kind() == Wrap::kKindGObjChild;
}

void UtilMessageOnce(const char* text, const char* text2) {
  LwSysIO* io = sys.ObjDefer();
  if (io->messageShown) return;
  // One flag serves all texts, so after one message a different one is also held back until the
  // flag is cleared. It is set before the call, so a nested request returns at once.
  io->messageShown = true;
  io->MessageError(text, text2);
}

void UtilNotEditable() {
  UtilMessageOnce("Mesh is not editable!", "Mesh mode works only with Editable Mesh or ZARVO Objects!");
}

bool UtilAccept(bool ok, const char* text) {
  if (!ok) UtilMessageOnce(text, "Nothing was changed.");
  return ok;
}

// Tests for NaN and infinity alone: a zero or skewed axis passes.
bool IsFiniteCSys(const CSys<double>& cs) {
  return cs.I.IsFinite() && cs.J.IsFinite() && cs.K.IsFinite() && cs.origin.IsFinite();
}

UtilEdit::UtilEdit(Wrap& w, ObjAllocFlag flag) : wrap(w), obj(w.Buff().BeginEditByUtil(flag)) {}

// Runs on early exits too, such as UtilMeshPart returning on an empty mesh, so each begun edit is
// ended.
UtilEdit::~UtilEdit() { wrap.Buff().EndEditByUtil(); }

Polys* UtilEdit::PolysM() const {
  GObj* o = obj.Obj();
  return o && o->elements ? o->polys.Obj() : nullptr;
}

// A missing polygon set counts as empty. UtilMeshPart relies on this: once IsEmpty is false, its
// work may dereference PolysM().
bool UtilEdit::IsEmpty() const {
  const Polys* p = PolysM();
  return !p || (p->pols.count == 0 && p->surfs.count == 0);
}

// Removes from the element model but leaves the pols and surfs lists filled, since the change and
// WriteBack that follow still work on them.
void UtilEdit::RemoveAll() {
  Polys* p = PolysM();
  if (!p) return;
  for (int i = 0; i < p->pols.count; ++i)
    if (const Pol* pol = p->pols.items[i]) p->elem.Remove(pol->elemI);
  for (int i = 0; i < p->surfs.count; ++i)
    if (const Surf<double>* s = p->surfs.items[i]) p->elem.Remove(s->elemI);
}

// When replacing, RemoveAll has to come first, or the written elements would be added beside the
// old ones. When copying, this runs once per round.
void UtilEdit::WriteBack() {
  Polys* p = PolysM();
  if (!p) return;
  p->elem.WritePolys(p->pols, p->uvMaps, nullptr);
  p->elem.WriteSurfaces(p->surfs, p->pnts);
}

// -------------------------------------------------------------- node clones

Container<SSlave<Wrap>>* UtilCloneList(Util& util, int index) {
  if (index < 0) return nullptr;
  // Grows the table just far enough: with one entry and index 3 it is resized to 4.
  if (index >= util.clones.count) util.clones.ReAlloc(index + 1);
  return util.clones.GetDeferM(index);
}

void UtilDropClones(Util& util, Wrap& wrap, int index, Scene& scene) {
  // Unlike UtilCloneList this never grows the table: an index without an entry has no clones to
  // drop.
  if (index >= 0 && index < util.clones.count) util.RefreshWrapClones(wrap, index, 0, scene);
}
