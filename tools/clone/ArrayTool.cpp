/*
 * Lets the user place a grid by mouse: the first click sets a pivot, and dragging the handles
 * changes two sizes and the direction. Sizes live in tagged fields, and handle positions are
 * derived from them. MouseMove turns a dragged handle into a dirty field, and Refresh turns dirty
 * fields back into handle positions before the base class refreshes. Both need a valid tool
 * coordinate system. The count buttons are made separately and are tied to the handles during
 * Refresh.
 */
#include "tools/clone/ArrayTool.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "options/DistCell.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/UcsBut.h"
#include "tools/framework/Viewport.h"
#include "tools/snap/Constr.h"

namespace {

// These rows continue the CsTool table and are reached by index through kSizeX, kSizeY and
// kSizeHnd, so their order must agree with those constants.
constexpr FieldDesc kArrayToolFields[] = {
    DblField<DistCell>("SizeX", 0.0),
    DblField<DistCell>("SizeY", 0.0),
    BoolField("SizeHnd", true),
};

// Where a handle lies along an axis from the origin, in units of the
// axis; 0 for a zero axis.
double Along(const Vec3<double>& h, const Vec3<double>& o, const Vec3<double>& axis) {
  // Dividing by the squared length makes this the inverse of origin + axis * size. With origin 0,
  // axis (2,0,0) and handle (3,0,0) it gives 6 / 4 = 1.5.
  const double aa = axis.Dot(axis);
  return aa == 0.0 ? 0.0 : (h - o).Dot(axis) / aa;
}

}  // namespace

constinit const FieldTable ArrayTool::kFields{&CsTool::kFields, kArrayToolFields};

ZARVO_CELL_CREATE(ArrayTool)

ArrayTool::ArrayTool() { AllocTagsOf(kFields); }

ArrayTool::~ArrayTool() { DropHnds(); }

double ArrayTool::Dbl(int index) const {
  const BTag* t = TagAt(index);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// Writes through GetDirt, so the field counts as changed and the next Refresh moves its handle. A
// missing or differently typed field is skipped.
void ArrayTool::SetDirt(int index, double v) {
  BTag* t = TagAt(index);
  if (auto* d = t ? dynamic_cast<DblCell*>(t->GetDirt()) : nullptr) d->value = v;
}

bool ArrayTool::SizeHnd() const {
  const BTag* t = TagAt(kSizeHnd);
  const auto* b = t ? dynamic_cast<const BoolCell*>(t->Get()) : nullptr;
  return b && b->value;
}

// Slots and list are emptied together, so the list never keeps a handle that its slot has let go.
void ArrayTool::DropHnds() {
  pivotHnd.ResetObj();
  xHnd.ResetObj();
  yHnd.ResetObj();
  dirHnd.ResetObj();
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
}

Hnd* ArrayTool::NewHnd(SObject<Hnd>& slot, const Vec3<double>& p, int flags, int id) {
  Hnd* h = new CsHnd(p, *this, flags, id);
  slot = h;
  *hnds.AddEmptyM(16) = h;
  return h;
}

void ArrayTool::IniHandlesButtons(Tag& countX, Tag& countY, Tag&) {
  // The cells are given column first; the buttons take the row first.
  struct Slot {
    SSlave<UcsBut>* slot;
    int column, row;
    e_ButType type;
    int index;
    const char* label;
    Tag* tag;
  } slots[] = {
      {&countXDecr, -1, 0, BUTTYPE_DECR, 1, " - ", &countX},
      {&countXIncr, -1, 1, BUTTYPE_INCR, 0, " + ", &countX},
      {&countYDecr, -1, -1, BUTTYPE_DECR, 1, " - ", &countY},
      {&countYIncr, 0, -1, BUTTYPE_INCR, 0, " + ", &countY},
  };
  for (const Slot& s : slots) {
    // Only empty slots get a button, so a second call adds no duplicates. Row and column swap
    // places here: countXIncr is listed as -1, 1 and passed as row 1, column -1.
    if (!s.slot->Obj()) *s.slot = AddBToolButton(s.row, s.column, BUTSIZE_S, s.type, s.index, s.label, *s.tag);
  }
  for (const Slot& s : slots) {
    if (UcsBut* b = s.slot->Obj()) b->shown = true;
  }
}

void ArrayTool::FirstMouseClick(BEvent& ev, Scene& scene) {
  CsTool::FirstMouseClick(ev, scene);
  SetTagInt(kPhase, 1);
  const Vec3<double> p = ev.CalcSnapOut();
  DropHnds();
  // All handles start at the clicked point; the size handles move away once Refresh sees a size
  // that is dirty.
  Hnd* pivot = NewHnd(pivotHnd, p, kPivotFlags, 0);
  if (SizeHnd()) {
    NewHnd(xHnd, p, kSizeFlags, 2);
    NewHnd(yHnd, p, kSizeFlags, 2);
    Hnd* dir = NewHnd(dirHnd, p, kDirFlags, 2);
    SSlave<Hnd> piv;
    piv = pivot;
    dir->constraint = new PivConstr(piv);
  }
  // With several handles on one spot, this makes the drag that follows the click move the pivot.
  activeHnd = pivot;
}

void ArrayTool::NextMouseClick(BEvent& ev, Scene& scene) { CsTool::NextMouseClick(ev, scene); }

e_MouseResult ArrayTool::MouseMove(BEvent& ev, Scene& scene) {
  if (CsTool::MouseMove(ev, scene) != MOUSE_NOTHING) return MOUSE_EDIT_DRAG;
  const Hnd* a = activeHnd.Obj();
  CSys<double> cs;
  if (!a || !CalcToolCSys(cs)) return MOUSE_EDIT_DRAG;
  if (a == xHnd.Obj()) {
    // Only the part along the axis counts, so sideways dragging has no effect, and dragging past
    // the origin gives a negative size.
    SetDirt(kSizeX, Along(a->pos, cs.origin, cs.I));
  } else if (a == yHnd.Obj()) {
    SetDirt(kSizeY, Along(a->pos, cs.origin, cs.J));
  } else if (a == dirHnd.Obj()) {
    ToolCSysOriginIPntModif(cs.origin, a->pos);
    // The size handles are put back on the turned axes by the refresh.
    if (BTag* t = TagAt(kSizeX)) t->Dirty();
    if (BTag* t = TagAt(kSizeY)) t->Dirty();
  }
  return MOUSE_EDIT_DRAG;
}

// The dirty state is tested first and CsTool::Refresh comes last, on every path, even when no
// handle could be placed.
void ArrayTool::Refresh() {
  CSys<double> cs;
  if (IsDirty() && IsPhased() && CalcToolCSys(cs)) {
    if (BTag* t = TagAt(kSizeX); t && t->IsDirty()) {
      t->Refresh();
      if (Hnd* x = xHnd.Obj()) x->pos = cs.origin + cs.I * SizeX();
    }
    if (BTag* t = TagAt(kSizeY); t && t->IsDirty()) {
      t->Refresh();
      if (Hnd* y = yHnd.Obj()) y->pos = cs.origin + cs.J * SizeY();
    }
    if (Hnd* d = dirHnd.Obj(); d && xHnd.Obj()) d->pos = cs.origin + cs.I * (SizeX() * 0.5);
    // Each first click makes new handles, so the buttons have to be attached again to the current
    // ones.
    if (countXDecr.Obj() && countXIncr.Obj() && xHnd.Obj()) {
      countXDecr->handle = xHnd.Obj();
      countXIncr->handle = xHnd.Obj();
    }
    if (countYDecr.Obj() && countYIncr.Obj() && yHnd.Obj()) {
      countYDecr->handle = yHnd.Obj();
      countYIncr->handle = yHnd.Obj();
    }
  }
  CsTool::Refresh();
}

void ArrayTool::Reset() {
  DropHnds();
  CsTool::Reset();
}

void ArrayTool::DrawHelpers(Viewport& vp, bool dims) {
  if (!IsPhased()) return;
  const Hnd* p = pivotHnd.Obj();
  const Hnd* x = xHnd.Obj();
  const Hnd* y = yHnd.Obj();
  if (SizeHnd()) {
    if (p && x && x->enabled) {
      vp.DRAW_LINE(p->pos, x->pos, 0);
      vp.DRAW_TEXT_RIGHT(x->pos, 10, "x", 1);
    }
    if (p && y && y->enabled) {
      vp.DRAW_LINE(p->pos, y->pos, 0);
      vp.DRAW_TEXT_UP(y->pos, 10, "y", 1);
    }
  } else {
    // Without size handles there are no lines to show the directions, so the tool's X and Y axes
    // are drawn instead.
    CSys<double> cs;
    if (CalcToolCSys(cs)) vp.DRAW_CSYS_XY(cs, 1, 50);
  }
  // Distances need the pivot and the handle concerned, but unlike the lines they do not depend on
  // the handle being enabled.
  if (!dims || !p) return;
  if (x) vp.DRAW_DISTANCE(p->pos, x->pos, nullptr);
  if (y) vp.DRAW_DISTANCE(p->pos, y->pos, nullptr);
}
