/*
 * Keeps two groups of tool buttons in step with the integer fields behind them: a pair of area
 * switches, and minus and plus buttons for a clone count. Each cell finds its tool through the tag
 * that holds it. Refresh does the work when the cell is dirty: it brings the fields up to date
 * first, then adds missing buttons to the tool and shows or hides them, and ends with the base
 * refresh. The query methods change nothing and answer false or 0 when the switch is off.
 */
#include "tools/framework/CsSwitch.h"

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/UcsBut.h"
#include "tools/snap/Ucs.h"

namespace {

constexpr FieldDesc kCsAreaFields[] = {
    IntField("Enabled", 0),
    ExField("Pol"),
    ExField("Obj"),
};

constexpr FieldDesc kCsClonedFields[] = {
    IntField("Enabled", 0),
    IntField("Cloned", 0),
    IntField("Count", 1),
};

// Null when the cell has no tag as parent or the tag's owner is no CsTool, so callers have to
// check the result.
CsTool* OwnerTool(const HCell& c) {
  const auto* tag = dynamic_cast<const BTag*>(c.Parent());
  return tag ? dynamic_cast<CsTool*>(tag->Owner()) : nullptr;
}

// The static_cast relies on the IsExTag check before it. An unbound link gives null, just like a
// missing field.
Tag* Linked(const HCell& c, int index) {
  const BTag* t = c.TagAt(index);
  return t && t->IsExTag() ? static_cast<const ExTag*>(t)->Bound() : nullptr;
}

IntCell* IntOf(BTag* t) { return t ? dynamic_cast<IntCell*>(t->GetM()) : nullptr; }

int IntAt(const HCell& c, int index) { return TagIntOf(c.TagAt(index)); }

// Dirties the tag only on a real change, so repeated refreshes with the same value do not trigger
// further ones. A null tag is ignored.
void SetLinked(Tag* t, int v) {
  if (IntCell* c = IntOf(t); c && c->value != v) {
    c->value = v;
    t->Dirty();
  }
}

// One area handle for every area switch: the buttons hang at it.
Hnd& AreaHnd() {
  // Never deleted, because the buttons keep a plain pointer to it.
  static Hnd* h = new Hnd();
  return *h;
}

}  // namespace

constinit const FieldTable CsArea::kFields{nullptr, kCsAreaFields};
constinit const FieldTable CsCloned::kFields{nullptr, kCsClonedFields};

ZARVO_CELL_CREATE(CsArea)
ZARVO_CELL_CREATE(CsCloned)

void RelinkExTag(BTag* field, Tag& tag) {
  auto* ex = field && field->IsExTag() ? static_cast<ExTag*>(field) : nullptr;
  if (!ex) return;
  // The old tag's synapser must drop this field before the new tag is bound, or it would go on
  // listing a field that no longer belongs to it.
  if (Tag* old = ex->Bound(); old && old->SynapserP()) {
    SSlave<Cell> self;
    self = ex;
    old->SynapserP()->DeleteFast(self);
  }
  ex->SetTag(tag);
}

// ------------------------------------------------------------------ CsArea

CsArea::CsArea() { AllocTagsOf(kFields); }
CsArea::~CsArea() = default;

CsTool* CsArea::Tool() const { return OwnerTool(*this); }

bool CsArea::IsPick() const {
  const CsTool* t = Tool();
  const Ucs* u = t ? t->WorkUcs() : nullptr;
  return u && u->IsPickPol();
}

// A linked value of 1 is not enough: with Enabled at 0, or a work plane that is not picked from a
// polygon, the answer is still false.
bool CsArea::IsPolVal() const {
  const Tag* p = Linked(*this, kPol);
  return IntAt(*this, kEnabled) != 0 && IsPick() && p && TagIntOf(p) != 0;
}

bool CsArea::IsObjVal() const {
  const Tag* o = Linked(*this, kObj);
  return IntAt(*this, kEnabled) != 0 && IsPick() && o && TagIntOf(o) != 0;
}

void CsArea::SetPol(Tag& tag) { RelinkExTag(TagAt(kPol), tag); }
void CsArea::SetObj(Tag& tag) { RelinkExTag(TagAt(kObj), tag); }

void CsArea::Refresh() {
  if (!IsDirty()) return;
  // Enabled is read just below to choose the branch, so it has to be current by then.
  if (BTag* e = TagAt(kEnabled); e && e->IsDirty()) e->Refresh();
  CsTool* tool = Tool();
  Ucs* ucs = tool ? tool->WorkUcs() : nullptr;
  if (IntAt(*this, kEnabled) != 0 && ucs && ucs->IsPickPol()) {
    BBox2D<double> box = ucs->CalcAreaBoxCS();
    // The box is widened to take in the tool's buttons: an area up to (2, 2) and buttons up to (3,
    // 1) give the max corner (3, 2), where the handle goes.
    if (tool->buttonBox.isSet) {
      if (box.isSet) {
        box.AddPnt(tool->buttonBox.min);
        box.AddPnt(tool->buttonBox.max);
      } else {
        box = tool->buttonBox;
      }
    }
    Hnd& h = AreaHnd();
    if (box.isSet) ucs->csys.CalcPntCsToWorld(h.pos, box.max.x, box.max.y, 0.0);
    const auto place = [&](SSlave<UcsBut>& but, Tag* linked, int column, const char* label) {
      if (!linked || !linked->Get()) return;
      // The button is added once and reused by later refreshes, which only show it again.
      if (!but.Obj()) but = tool->AddBToolButton(1, column, BUTSIZE_M, BUTTYPE_SWITCH, 0, label, *linked);
      if (UcsBut* b = but.Obj()) {
        b->shown = true;
        b->handle = &h;
      }
    };
    place(butPol, Linked(*this, kPol), 1, "pol");
    place(butObj, Linked(*this, kObj), 3, "obj");
    // The two switches exclude each other: a button that is on clears the other one's linked
    // value.
    if (butPol.Obj() && butObj.Obj()) {
      if (butObj->IsOn()) SetLinked(Linked(*this, kPol), 0);
      if (butPol->IsOn()) SetLinked(Linked(*this, kObj), 0);
    }
  } else {
    // Hidden rather than removed, so the same buttons return when the switch is enabled again.
    if (UcsBut* b = butPol.Obj()) b->shown = false;
    if (UcsBut* b = butObj.Obj()) b->shown = false;
  }
  HCell::Refresh();
}

// ---------------------------------------------------------------- CsCloned

CsCloned::CsCloned() { AllocTagsOf(kFields); }
CsCloned::~CsCloned() = default;

CsTool* CsCloned::Tool() const { return OwnerTool(*this); }

bool CsCloned::IsCloning() const { return IntAt(*this, kEnabled) != 0 && IntAt(*this, kCloned) != 0; }

// A stored count of 3 still gives 0 while cloning is off.
int CsCloned::CalcCloneCount() const { return IsCloning() ? IntAt(*this, kCount) : 0; }

void CsCloned::Refresh() {
  if (!IsDirty()) return;
  if (BTag* e = TagAt(kEnabled); e && e->IsDirty()) e->Refresh();
  if (IntAt(*this, kEnabled) != 0) {
    if (BTag* c = TagAt(kCount); c && c->IsDirty()) {
      c->Refresh();
      // At least one clone remains: 0 or -2 becomes 1, however often the minus button is pressed.
      if (IntCell* v = IntOf(c); v && v->value < 1) v->value = 1;
    }
    if (BTag* c = TagAt(kCloned); c && c->IsDirty()) {
      c->Refresh();
      CsTool* tool = Tool();
      auto* count = dynamic_cast<Tag*>(TagAt(kCount));
      if (tool && count) {
        if (!butMinus.Obj()) butMinus = tool->AddBToolButton(1, 0, BUTSIZE_S, BUTTYPE_DECR, 1, " - ", *count);
        if (!butPlus.Obj()) butPlus = tool->AddBToolButton(1, 1, BUTSIZE_S, BUTTYPE_INCR, 0, " + ", *count);
      }
      // Read after the refresh above, so the buttons follow the new value.
      const bool on = IntAt(*this, kCloned) != 0;
      if (UcsBut* b = butMinus.Obj()) b->shown = on;
      if (UcsBut* b = butPlus.Obj()) b->shown = on;
    }
  }
  HCell::Refresh();
}
