/*
 * Gathers UV map names and materials from a scene, keeps the user's choices valid against those
 * lists, and brackets the UV writing of a subclass between opening and closing the object.
 * IniScene fills the lists and then checks the choices that depend on them; Refresh repeats the
 * checks for fields that have become dirty. The panel rows reach the same fields through tag
 * paths, and the two buttons carry messages that Processing handles. Modify takes the chosen map
 * name from its field and passes it to ModifyUV, while Draw shows whatever outlines the container
 * holds.
 */
#include "tools/uv/UVUtil.h"

#include <algorithm>

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/ArrayCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/platform/SysIO.h"
#include "geometry/mesh/QuadElem.h"
#include "host/LwSysIO.h"
#include "options/sets/tools/uv/CMaterial.h"
#include "options/sets/tools/uv/MaterialsCell.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Scene.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/Wrap.h"
#include "tools/modify/UtilFrame.h"
#include "ui/panels/NumPanel.h"

namespace {

// The order must match the index enum of the class, because fields are looked up by position.
// Choice's own field takes index 0, so "UvMapPointer" is 1, "Apply" is 3 and "Materials" is 7; an
// entry inserted here shifts those after it.
constexpr FieldDesc kUVUtilFields[] = {
    StringField("UvMapPointer").NoDefault(),
    ValueField<StringContCell>("UvMaps"),
    BoolField("Apply", false),
    BoolField("Only", false),
    ValueField<CMaterial>("ApplyMat"),
    ValueField<CMaterial>("OnlyMat"),
    ValueField<MaterialsCell>("Materials"),
};

// The outlines are drawn in the viewport colour of mapped geometry.
constexpr e_Col kOutlineColour = 2;

Tag* FieldTag(const HCell& cell, int index) {
  BTag* t = cell.TagAt(index);
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// Reads without marking anything. A missing field and a value of another type both give null, so
// callers need only one check.
template <class V>
const V* FieldValue(const HCell& cell, int index) {
  const Tag* t = FieldTag(cell, index);
  return t ? dynamic_cast<const V*>(t->Get()) : nullptr;
}

// Linked fields are notified before the caller gets the pointer, so call this only when a write
// follows or when the notification itself is wanted.
template <class V>
V* DirtSynapOf(HCell& cell, int index) {
  Tag* t = FieldTag(cell, index);
  if (!t) return nullptr;
  // Notifying drops the links whose field is gone.
  if (Synapser* s = t->SynapserP()) s->DirtyPartners();
  return dynamic_cast<V*>(t->GetM());
}

// Orders names by their characters (unsigned bytes); an empty slot first.
bool NameBefore(const DynamicString<char>* a, const DynamicString<char>* b) {
  // Two empty slots compare as equal (false both ways) and an empty slot precedes a filled one,
  // which keeps this a valid ordering for std::stable_sort.
  if (!a || !b) return !a && b;
  return a->Cmp(*b) < 0;
}

bool MaterialBefore(const CMaterial* a, const CMaterial* b) {
  if (!a || !b) return !a && b;
  return a->value.Cmp(b->value) < 0;
}

bool HasName(const StringContCell& list, const DynamicString<char>& name) {
  for (int i = 0; i < list.value.count; ++i) {
    const DynamicString<char>* s = list.value.items[i];
    // A stored text without an end is passed over before the comparison, so it can never count as
    // a match.
    if (s && UvIsTerminatedName(*s) && s->IsEqual(name)) return true;
  }
  return false;
}

void AppendSorted(StringContCell& list, const DynamicString<char>& name) {
  Container<DynamicString<char>>& c = list.value;
  // The list receives its own clone, so the caller keeps its text. The item array may be replaced
  // when it grows; pointers taken from c.items earlier must not be used afterwards.
  c.items = MoveItemToCont(c.items, c.count, c.capacity, name.Clone(), 4);
  std::stable_sort(c.items, c.items + c.count, NameBefore);
}

// Whether the text ends within its buffer (an unset text does).
bool IsTerminated(const DynamicString<char>& s) {
  const DynamicArray<char>& u = s.str;
  if (u.count <= 0) return true;
  if (!u.items) return false;
  // The search stops at count, never reading past the buffer: "zz" with count 3 ends at index 2,
  // but with count 2 no zero is found and the answer is false.
  for (int k = 0; k < u.count; ++k)
    if (u.items[k] == 0) return true;
  return false;
}

// A material of the list that may be offered: present, with a name that
// ends within its buffer.
bool IsUsable(const CMaterial* m) { return m && IsTerminated(m->value); }

// An empty name passes this test, unlike UvIsTerminatedName, so an unnamed material can be the one
// returned.
const CMaterial* FirstUsable(const MaterialsCell& list) {
  for (int i = 0; i < list.value.count; ++i)
    if (IsUsable(list.value.items[i])) return list.value.items[i];
  return nullptr;
}

// One material choice kept a member of the list (the choice's name is
// non-empty and terminated, or the first usable material is taken).
void KeepChoice(UVUtil& util, const MaterialsCell& list, const CMaterial& choice, CMaterial* (UVUtil::*write)()) {
  const CMaterial* take = nullptr;
  if (UvIsTerminatedName(choice.value)) {
    for (int i = 0; i < list.value.count && !take; ++i) {
      const CMaterial* m = list.value.items[i];
      if (IsUsable(m) && m->value.Cmp(choice.value) == 0) take = m;
    }
    // A choice already equal to the listed material returns before the write accessor is called,
    // so linked fields are not notified for nothing.
    if (take && take->IsEqual(choice)) return;
  }
  if (!take) take = FirstUsable(list);
  if (!take) return;
  if (CMaterial* out = (util.*write)()) *out = *take;
}

// ---------------------------------------------------------------- panel

void PathUtil(TagPath& p) {
  // Addresses the utility itself rather than one of its fields; the buttons use it because their
  // messages go to the whole utility.
  p.AddItem(UVUtil::kCellSKey, -1, 0, "");
  p.SetStringPath("UVUtil", UVUtil::kCellSKey);
}

void PathField(TagPath& p, int index, const char* name, unsigned long long valueKey) {
  UtilToolPath(p, UVUtil::kCellSKey, "UVUtil", index, name, valueKey);
}

// These are plain functions of one signature, so that they can serve both as arguments to
// BuiltPath and as template arguments of EnableIfSet.
void PathApply(TagPath& p) { PathField(p, UVUtil::kApply, "Apply", BoolCell::kCellSKey); }
void PathOnly(TagPath& p) { PathField(p, UVUtil::kOnly, "Only", BoolCell::kCellSKey); }
void PathApplyMat(TagPath& p) { PathField(p, UVUtil::kApplyMat, "ApplyMat", CMaterial::kCellSKey); }
void PathOnlyMat(TagPath& p) { PathField(p, UVUtil::kOnlyMat, "OnlyMat", CMaterial::kCellSKey); }
void PathMaterials(TagPath& p) { PathField(p, UVUtil::kMaterials, "Materials", MaterialsCell::kCellSKey); }
void PathUvMapPointer(TagPath& p) { PathField(p, UVUtil::kUvMapPointer, "UvMapPointer", StringCell::kCellSKey); }
void PathUvMaps(TagPath& p) { PathField(p, UVUtil::kUvMaps, "UvMaps", StringContCell::kCellSKey); }

// Enabled while the utility's switch is on; a switch that resolves to no
// boolean (no utility among the roots) disables the row.
template <void (*Path)(TagPath&)>
class EnableIfSet : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfSet; }
  // The path is resolved again at each call, so the row follows the switch as it stands now,
  // without keeping a pointer to the field.
  bool Condition(NumPanel& panel) const override { return ReadBool(panel.TagPathToCell(Path)); }
};

// The first path is the field that receives the choice, the second the field its entries come
// from. A null rule leaves the row enabled.
void Combo(NumPanel& panel, s_PanGenHelper& gen, void (*value)(TagPath&), void (*list)(TagPath&), const char* label,
           ConditionBase* rule) {
  const BuiltPath path(value);
  const BuiltPath items(list);
  const ConditionWrapper c(rule);
  panel.AddComboControl(gen, path, items, label, c);
}

void Button(NumPanel& panel, s_PanGenHelper& gen, Cell* message, const char* label) {
  const BuiltPath path(PathUtil);
  SObject<Cell> action;
  action = message;
  const ConditionWrapper always;
  panel.AddBtnControl(gen, path, action, label, always);
}

void Hidden(NumPanel& panel, s_PanGenHelper& gen, void (*value)(TagPath&)) {
  const BuiltPath path(value);
  panel.AddHiddenDataControl(gen, path);
}

}  // namespace

// Choice's table comes first, which is why this class's indices start at 1.
constinit const FieldTable UVUtil::kFields{&Choice::kFields, kUVUtilFields};

// The class has pure virtual methods and cannot be made by key; it is still registered, so that
// its subclasses can name it as their base.
ZARVO_CELL_NO_FACTORY(UVUtil)
ZARVO_CELL_CREATE(UVUtil_RescanMaterials)
ZARVO_CELL_CREATE(UVUtil_NewUvMap)

bool UvIsTerminatedName(const DynamicString<char>& s) {
  // The count and the pointer are tested before the first character is read, so an unset text is
  // refused without touching its buffer.
  return s.str.count > 0 && s.str.items && s.str.items[0] != 0 && IsTerminated(s);
}

UVUtil::UVUtil() {
  AllocTagsOf(kFields);
  // The tags must exist before they can be linked. "UvMaps" and "Materials" are not in this set:
  // they are filled from the scene, not remembered as options.
  for (int i : {kUvMapPointer, kApply, kOnly, kApplyMat, kOnlyMat}) {
    Tag* field = FieldTag(*this, i);
    Tag* option = field ? UtilOptMemberTag("UtilUV", field->Name().Text()) : nullptr;
    if (option) field->ConnectOptRecur(*option);
  }
}

UVUtil::~UVUtil() { outlines.Reset(); }

// ------------------------------------------------------------- fields

StringContCell* UVUtil::UvMapsDirtSynap() { return DirtSynapOf<StringContCell>(*this, kUvMaps); }
StringCell* UVUtil::UvMapPointerDirtSynap() { return DirtSynapOf<StringCell>(*this, kUvMapPointer); }
MaterialsCell* UVUtil::MaterialsDirtSynap() { return DirtSynapOf<MaterialsCell>(*this, kMaterials); }
CMaterial* UVUtil::ApplyMatDirtSynap() { return DirtSynapOf<CMaterial>(*this, kApplyMat); }
CMaterial* UVUtil::OnlyMatDirtSynap() { return DirtSynapOf<CMaterial>(*this, kOnlyMat); }

const StringCell* UVUtil::UvMapPointer() const { return FieldValue<StringCell>(*this, kUvMapPointer); }
const StringContCell* UVUtil::UvMaps() const { return FieldValue<StringContCell>(*this, kUvMaps); }
const CMaterial* UVUtil::ApplyMat() const { return FieldValue<CMaterial>(*this, kApplyMat); }
const CMaterial* UVUtil::OnlyMat() const { return FieldValue<CMaterial>(*this, kOnlyMat); }
const MaterialsCell* UVUtil::Materials() const { return FieldValue<MaterialsCell>(*this, kMaterials); }

bool UVUtil::IsApply() const {
  const auto* b = FieldValue<BoolCell>(*this, kApply);
  return b && b->value;
}

bool UVUtil::IsOnly() const {
  const auto* b = FieldValue<BoolCell>(*this, kOnly);
  return b && b->value;
}

// ---------------------------------------------------------------- lists

void UVUtil::IniScene(SSlave<Scene> s) {
  // The base goes first because the refresh methods read the scene it sets. Below, each list is
  // rebuilt before the choice checked against it.
  Util::IniScene(s);
  RefreshUvMaps();
  // The result is dropped on purpose: the call is made for its notification, which goes out even
  // when the refresh changed nothing.
  UvMapsDirtSynap();
  RefreshUvPointer();
  UvMapPointerDirtSynap();
  RefreshMaterials();
  MaterialsDirtSynap();
  RefreshMatPointers();
  ApplyMatDirtSynap();
  OnlyMatDirtSynap();
}

void UVUtil::RefreshUvMaps() {
  SSlave<Scene> hold = scene;
  Scene* s = hold.Obj();
  if (!s || !UvMaps()) return;
  for (int w = 0; w < s->allWraps.count; ++w) {
    Wrap* wrap = s->allWraps.items[w] ? s->allWraps.items[w]->Obj() : nullptr;
    const QuadElem* elems = wrap ? wrap->Buff().ElemInDefer() : nullptr;
    if (!elems) continue;
    for (int m = 0; m < elems->inMaps.count; ++m) {
      const QuadMap<double>* map = elems->inMaps.items[m];
      // The list is read afresh for each map, so a name added a moment ago already counts: two
      // wraps that both carry "a" add it once.
      if (!map || !UvIsTerminatedName(map->name) || HasName(*UvMaps(), map->name)) continue;
      if (StringContCell* list = UvMapsDirtSynap()) AppendSorted(*list, map->name);
    }
  }
}

void UVUtil::RefreshUvPointer() {
  const StringCell* pointer = UvMapPointer();
  const StringContCell* list = UvMaps();
  if (!pointer || !list) return;
  if (UvIsTerminatedName(pointer->value)) {
    if (HasName(*list, pointer->value)) return;
    // The name is copied before the list is opened for writing, so the text being added does not
    // depend on the field while links are notified.
    const DynamicString<char> typed = pointer->value;
    if (StringContCell* maps = UvMapsDirtSynap()) AppendSorted(*maps, typed);
    return;
  }
  for (int i = 0; i < list->value.count; ++i) {
    const DynamicString<char>* first = list->value.items[i];
    if (!first || !UvIsTerminatedName(*first)) continue;
    const DynamicString<char> name = *first;
    if (StringCell* out = UvMapPointerDirtSynap()) out->value.SetString(name);
    return;
  }
}

void UVUtil::RefreshMaterials() {
  SSlave<Scene> hold = scene;
  Scene* s = hold.Obj();
  // Without a scene the list stays as it was loaded.
  if (!s) return;
  MaterialsCell* list = MaterialsDirtSynap();
  if (!list) return;
  // Emptied before the scan so that a repeated scan neither doubles entries nor keeps materials
  // the scene no longer has.
  list->value.Reset();
  s->ScanMaterials(*list);
  if (list->value.count >= 2)
    std::stable_sort(list->value.items, list->value.items + list->value.count, MaterialBefore);
}

void UVUtil::RefreshMatPointers() {
  const MaterialsCell* list = Materials();
  const CMaterial* apply = ApplyMat();
  const CMaterial* only = OnlyMat();
  if (!list || !apply || !only) return;
  if (!FirstUsable(*list)) {
    // A name that is already empty is left alone, which spares the linked fields a notification.
    if (!apply->value.IsEmpty())
      if (CMaterial* m = ApplyMatDirtSynap()) m->value.Reset();
    if (!only->value.IsEmpty())
      if (CMaterial* m = OnlyMatDirtSynap()) m->value.Reset();
    return;
  }
  KeepChoice(*this, *list, *apply, &UVUtil::ApplyMatDirtSynap);
  KeepChoice(*this, *list, *only, &UVUtil::OnlyMatDirtSynap);
}

void UVUtil::Refresh() {
  if (!IsDirty()) return;
  // Maps are handled before the pointer, so the pointer is checked against the updated list. The
  // base call comes last, after these steps have made their own changes.
  if (Tag* t = FieldTag(*this, kUvMaps); t && t->IsDirty()) {
    t->Refresh();
    RefreshUvMaps();
  }
  if (Tag* t = FieldTag(*this, kUvMapPointer); t && t->IsDirty()) {
    t->Refresh();
    RefreshUvPointer();
  }
  Tag* apply = FieldTag(*this, kApplyMat);
  Tag* only = FieldTag(*this, kOnlyMat);
  // One dirty choice refreshes both fields, because RefreshMatPointers reads and corrects the pair
  // together.
  if ((apply && apply->IsDirty()) || (only && only->IsDirty())) {
    if (apply) apply->Refresh();
    if (only) only->Refresh();
    RefreshMatPointers();
  }
  Util::Refresh();
}

SSlave<Cell> UVUtil::Processing(const Cell& message) {
  const unsigned long long key = message.CellSKey();
  if (key == UVUtil_RescanMaterials::kCellSKey) {
    RefreshMaterials();
    return SSlave<Cell>();
  }
  if (key == UVUtil_NewUvMap::kCellSKey) {
    const char* answer = sys.ObjDefer()->GetStringDialog(nullptr);
    Tag* t = FieldTag(*this, kUvMapPointer);
    // GetDirt marks the field, and that is what makes the next Refresh run RefreshUvPointer. The
    // new name joins the list there, not here.
    if (auto* pointer = t ? dynamic_cast<StringCell*>(t->GetDirt()) : nullptr) {
      // A cancelled or refused dialog answers nothing: the name is emptied.
      pointer->value.SetString(answer ? answer : "");
    }
    return SSlave<Cell>();
  }
  return Util::Processing(message);
}

// ---------------------------------------------------------------- drawing

void UVUtil::Draw(Viewport& vp, Scene& scene) {
  Util::Draw(vp, scene);
  for (int i = 0; i < outlines.count; ++i) {
    const VectorArray<Vec3<double>, double>* o = outlines.items[i];
    if (!o) continue;
    const int n = o->count;
    for (int k = 0; k < n; ++k) vp.DRAW_LINE(o->items[k], o->items[(k + 1) % n], kOutlineColour);
  }
}

// ------------------------------------------------------------- the edit

void UVUtil::Modify(Wrap& wrap, int, Scene&) {
  // Refusal comes before the object is opened, so this return owes no EndEditByUtil. Any exit
  // added further down would.
  if (!UtilIsEditable(wrap)) {
    UtilMessageOnce("Mesh is not editable!", "UV mapping works only with Editable Mesh or Zarvo Objects!");
    return;
  }
  SSlave<GObj> obj = wrap.Buff().BeginEditByUtil(ModifyFlag());
  if (obj.Obj()) {
    const StringCell* pointer = UvMapPointer();
    if (pointer && !UvIsTerminatedName(pointer->value)) {
      Tag* t = FieldTag(*this, kUvMapPointer);
      if (auto* out = t ? dynamic_cast<StringCell*>(t->GetDirt()) : nullptr) out->value.SetString("1");
    }
    // Read again because the default may just have been stored. If the field is missing, ModifyUV
    // gets an empty name.
    pointer = UvMapPointer();
    const char* name = pointer && UvIsTerminatedName(pointer->value) ? pointer->value.Text() : "";
    ModifyUV(obj, wrap, name);
  }
  wrap.Buff().EndEditByUtil();
}

// ---------------------------------------------------------------- panel

void UVUtil::AddUvMatPanel(NumPanel& panel, s_PanGenHelper& gen, bool prefer) {
  const ConditionWrapper always;
  {
    const BuiltPath none(nullptr);
    panel.AddGroup(gen, none, true, "Materials", true);
  }
  {
    const BuiltPath path(PathApply);
    panel.AddBoolControl(gen, path, "Apply", always);
  }
  Combo(panel, gen, PathApplyMat, PathMaterials, "", new EnableIfSet<PathApply>);
  if (prefer) {
    panel.BeginHGroup(gen);
    {
      const BuiltPath path(PathOnly);
      panel.AddBoolControl(gen, path, "Prefer", always);
    }
    Combo(panel, gen, PathOnlyMat, PathMaterials, "", new EnableIfSet<PathOnly>);
    panel.EndHGroup(gen);
  } else {
    Hidden(panel, gen, PathOnly);
    Hidden(panel, gen, PathOnlyMat);
  }
  Button(panel, gen, new UVUtil_RescanMaterials, "Rescan Materials");
  panel.AddSeparator(gen);
  {
    const BuiltPath none(nullptr);
    panel.AddGroup(gen, none, true, "UV Maps", true);
  }
  Combo(panel, gen, PathUvMapPointer, PathUvMaps, "UV Map", nullptr);
  Button(panel, gen, new UVUtil_NewUvMap, "Create UV Map");
  panel.AddSeparator(gen);
}

void UVUtil::AddDblRow(NumPanel& panel, s_PanGenHelper& gen, void (*path)(TagPath&), e_UnitType unit, double lo,
                       double hi, const char* label, ConditionBase* rule) {
  const BuiltPath p(path);
  const DblParamCell limits(0.0, lo, hi);
  const ConditionWrapper c(rule);
  panel.AddDblControl(gen, p, unit, limits, label, c);
}
