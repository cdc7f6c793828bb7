/*
 * Places groups of buttons against a reference box and passes mouse events and drawing down to
 * them. Buttons reads the enabled flag and size at each call, then asks its groups in order; a
 * group computes its box anew through CalcVptBox and hands it to its buttons. That computation
 * also writes the grid origin into the shown buttons, so it has to come before any hit test or
 * drawing of a button. The search stops at the first hit, and hovered and pressed are then set on
 * the button, its group and the holder.
 */
#include "tools/framework/Buttons.h"

#include <climits>

#include "cells/Tag.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/BTool.h"
#include "tools/framework/Choice.h"
#include "tools/framework/Viewport.h"

// -------------------------------------------------------------- ButGroup

ButGroup::ButGroup(e_ButGrpType t, e_Cage9 a, e_Cage9 p, const Vec2<int>& o)
    : master(this), type(t), anchor(a), pivot(p), offset(o) {}

ButGroup::~ButGroup() = default;

// MoveItemToCont returns the array to use from now on, so the result has to be stored back into
// items.
But* ButGroup::AddBut(But* b) {
  items = MoveItemToCont(items, count, capacity, b, 1);
  return b;
}

// Not a pure query: on success it updates the origin of the shown buttons. On failure the origins
// keep their earlier values, and callers must not go on to the buttons.
bool ButGroup::CalcVptBox(BBox2D<double>& box, const Viewport& vp, const SSlave<BTool>& tool, int buttonSize) {
  if (count <= 0) return false;
  const double p = vp.PixSize();
  BBox2D<double> ref;
  switch (type) {
    case BUTGRP_VIEWPORT:
      // A viewport that does not know its box (the host's) places no group.
      if (!vp.IsBox()) return false;
      ref = vp.vptBox;
      break;
    case BUTGRP_TOOL:
      if (!tool.Obj() || !tool->CalcVptBoxDefer(ref, vp)) return false;
      break;
    case BUTGRP_PARENT: {
      const Choice* parent = tool.Obj() ? tool->ParentChoiceC() : nullptr;
      if (!parent || !parent->CalcVptBox(ref, vp)) return false;
      break;
    }
    default:
      return false;
  }
  // Starting from the extremes lets the first shown button set all four bounds; c0 still at
  // INT_MAX afterwards means that none was shown.
  int c0 = INT_MAX, r0 = INT_MAX, c1 = INT_MIN, r1 = INT_MIN;
  for (int i = 0; i < count; ++i) {
    const But* b = items[i];
    if (!b || !b->shown) continue;
    c0 = b->cell.min.x < c0 ? b->cell.min.x : c0;
    r0 = b->cell.min.y < r0 ? b->cell.min.y : r0;
    c1 = b->cell.max.x > c1 ? b->cell.max.x : c1;
    r1 = b->cell.max.y > r1 ? b->cell.max.y : r1;
  }
  if (c0 == INT_MAX) return false;
  // This needs a second pass because the smallest column and row are known only after all buttons
  // were seen.
  for (int i = 0; i < count; ++i) {
    if (But* b = items[i]; b && b->shown) {
      b->originColumn = c0;
      b->originRow = r0;
    }
  }
  // Whole cells are counted here, gaps included; But::CalcBox takes the gap off inside the cell.
  const Vec2<double> groupSize(static_cast<double>(c1 - c0) * buttonSize * p,
                               static_cast<double>(r1 - r0) * buttonSize * p);
  const Vec2<double> a = ref.CalcCagePnt(anchor);
  const Vec2<double> at(a.x + offset.x * p, a.y + offset.y * p);
  // The box starts as a single point and grows around the pivot. For a viewport corner at (4, 0),
  // offset (0, 30), pixel size 0.01 and two 40-pixel columns, the point is (4, 0.3) and a
  // lower-right pivot gives x 3.2 to 4 and y 0.3 to 0.7.
  box.min = box.max = at;
  box.isSet = true;
  box.ExpandPivot(groupSize, pivot);
  return true;
}

// A point inside the group box may still hit nothing, since the gaps and empty cells belong to no
// button. Hidden buttons refuse in CalcBox.
e_MouseResult ButGroup::MouseHover(BEvent& ev, const SSlave<BTool>& tool, int buttonSize) {
  BBox2D<double> box;
  const Viewport* vp = ev.Vpt();
  if (!shown || count <= 0 || !vp || !CalcVptBox(box, *vp, tool, buttonSize) || !IsPntInButBox(box, ev.eventVpt))
    return MOUSE_NOTHING;
  for (int i = 0; i < count; ++i) {
    if (items[i] && items[i]->MouseHover(ev, box)) {
      hovered = true;
      return MOUSE_BUT_HOVER;
    }
  }
  return MOUSE_NOTHING;
}

e_MouseResult ButGroup::MouseDown(BEvent& ev, const SSlave<BTool>& tool, int buttonSize) {
  BBox2D<double> box;
  const Viewport* vp = ev.Vpt();
  if (!shown || count <= 0 || !vp || !CalcVptBox(box, *vp, tool, buttonSize) || !IsPntInButBox(box, ev.downVpt))
    return MOUSE_NOTHING;
  for (int i = 0; i < count; ++i) {
    if (items[i] && items[i]->MouseDown(ev, box)) {
      pressed = true;
      return MOUSE_BUT_DOWN;
    }
  }
  return MOUSE_NOTHING;
}

void ButGroup::Draw(Viewport& vp, const SSlave<BTool>& tool, int buttonSize) {
  BBox2D<double> box;
  if (!shown || !CalcVptBox(box, vp, tool, buttonSize)) return;
  for (int i = 0; i < count; ++i)
    if (items[i]) items[i]->Draw(vp, box);
}

// --------------------------------------------------------------- Buttons

Buttons::Buttons(SSlave<BTool> t, SSlave<Tag> e, SSlave<Tag> s) : master(this), tool(t), enabled(e), size(s) {
  defaultGrp = AddGrpM(BUTGRP_VIEWPORT, CAGE_X1Y0, CAGE_X1Y0, Vec2<int>(0, 30));
}

Buttons::~Buttons() = default;

ButGroup* Buttons::AddGrpM(e_ButGrpType type, e_Cage9 anchor, e_Cage9 pivot, const Vec2<int>& offset) {
  auto* g = new ButGroup(type, anchor, pivot, offset);
  groups.items = MoveItemToCont(groups.items, groups.count, groups.capacity, g, 4);
  return g;
}

// A bound field wins over the global option, even when it holds 0; the option is read only when
// the observer is empty.
bool Buttons::IsEnabled() const {
  const Tag* t = enabled.Obj();
  return (t ? t->Int() : ButtonOptEnabled()) != 0;
}

int Buttons::SizePix() const {
  const Tag* t = size.Obj();
  return t ? t->Int() : ButtonOptSizePix();
}

void Buttons::UnHover() {
  hovered = false;
  for (int i = 0; i < groups.count; ++i) {
    ButGroup* g = groups.items[i];
    if (!g) continue;
    g->hovered = false;
    for (int k = 0; k < g->count; ++k)
      if (g->items[k]) g->items[k]->hovered = false;
  }
}

void Buttons::Up() {
  pressed = false;
  for (int i = 0; i < groups.count; ++i) {
    ButGroup* g = groups.items[i];
    if (!g) continue;
    g->pressed = false;
    for (int k = 0; k < g->count; ++k)
      if (g->items[k]) g->items[k]->pressed = false;
  }
}

// The old flags are cleared before the search, so moving from one button to another, or off all of
// them, leaves no earlier button highlighted.
e_MouseResult Buttons::MouseHover(BEvent& ev) {
  if (!IsEnabled()) return MOUSE_NOTHING;
  UnHover();
  const int s = SizePix();
  for (int i = 0; i < groups.count; ++i) {
    if (groups.items[i] && groups.items[i]->MouseHover(ev, tool, s) != MOUSE_NOTHING) {
      hovered = true;
      return MOUSE_BUT_HOVER;
    }
  }
  return MOUSE_NOTHING;
}

// Where groups overlap, the one added first takes the press and later ones are not asked, so one
// click presses at most one button.
e_MouseResult Buttons::MouseDown(BEvent& ev) {
  if (!IsEnabled()) return MOUSE_NOTHING;
  const int s = SizePix();
  for (int i = 0; i < groups.count; ++i) {
    if (groups.items[i] && groups.items[i]->MouseDown(ev, tool, s) != MOUSE_NOTHING) {
      pressed = true;
      return MOUSE_BUT_DOWN;
    }
  }
  return MOUSE_NOTHING;
}

// A release counts only if a press was taken here before; otherwise MOUSE_NOTHING tells the caller
// that the buttons did not use it.
e_MouseResult Buttons::MouseUp(BEvent&) {
  if (!IsEnabled() || !pressed) return MOUSE_NOTHING;
  Up();
  return MOUSE_BUT_UP;
}

void Buttons::Draw(Viewport& vp) {
  if (!IsEnabled()) return;
  const int s = SizePix();
  for (int i = 0; i < groups.count; ++i)
    if (groups.items[i]) groups.items[i]->Draw(vp, tool, s);
}
