/*
 * Draws push buttons in a viewport and turns a press into a change of the bound field. CalcBox
 * yields the rectangle that drawing, hover and press all start from; it depends on the group box
 * passed in and on originColumn and originRow, which the group has to store in the button
 * beforehand. MouseDown tests the point and then calls the virtual Press, where the kinds edit
 * their fields. On or off is worked out from the field when asked, except in PAxisBut, which
 * stores it in Update before drawing.
 */
#include "tools/framework/But.h"

#include <cmath>

#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Viewport.h"

namespace {

constexpr e_Col kColOn = 2;
constexpr e_Col kColOff = 6;
// How much a hovered button's frame grows on every side, in pixels.
constexpr double kHoverGrowPix = 2.1;

// The fallback covers both a missing options root and an entry that is absent or no Tag; the IsTag
// test has to come before the cast.
int GlobalInt(int index, int fallback) {
  const Opt* opt = g_opt.Obj();
  if (!opt) return fallback;
  const BTag* t = opt->Global().TagAt(index);
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : fallback;
}

// The real value of a field whose value is a real cell (a distance too).
DblCell* RealOf(Tag* t) { return t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr; }

// Accepts null, so PAxisBut can hand over its observer's object unchecked. IntDirt is asked for
// only when a write follows, which is why callers compare values first.
void SetInt(Tag* t, int v) {
  if (!t) return;
  if (int* p = t->IntDirt()) *p = v;
}

}  // namespace

bool IsPntInButBox(const BBox2D<double>& box, const Vec2<double>& p) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
}

int ButtonOptEnabled() { return GlobalInt(GlobalOpt::kButtonsEnabled, 1); }
int ButtonOptSizePix() { return GlobalInt(GlobalOpt::kButtonSizePix, 40); }
int ButtonOptGapPix() { return GlobalInt(GlobalOpt::kButtonGapPix, 2); }

// ------------------------------------------------------------------- But

But::But(const char* label, int column, int row) : master(this) {
  name.SetString(label ? label : "");
  cell.min = Vec2<int>(column, row);
  cell.max = Vec2<int>(column + 1, row + 1);
  cell.isSet = true;
}

But::~But() = default;

const char* But::Name() const { return name.Text(); }

// With pixel size 0.01, size 40 and gap 2, a group at x = 3.2 puts its first column at 3.22 to
// 3.58: the cell is 0.4 wide and loses 0.02 on each side.
bool But::CalcBox(BBox2D<double>& out, const BBox2D<double>& groupBox, double p) const {
  if (!shown) return false;
  const double s = ButtonOptSizePix() * p;
  const double g = ButtonOptGapPix() * p;
  out.min = Vec2<double>(groupBox.min.x + (cell.min.x - originColumn) * s + g,
                         groupBox.min.y + (cell.min.y - originRow) * s + g);
  out.max = Vec2<double>(groupBox.min.x + (cell.max.x - originColumn) * s - g,
                         groupBox.min.y + (cell.max.y - originRow) * s - g);
  out.isSet = true;
  return true;
}

void But::Draw(Viewport& vp, const BBox2D<double>& groupBox) {
  const double p = vp.PixSize();
  BBox2D<double> box;
  if (!CalcBox(box, groupBox, p)) return;
  // Only the drawn frame grows. The hit tests call CalcBox again and keep using the smaller box,
  // so hovering does not enlarge the target.
  if (hovered) {
    const double d = kHoverGrowPix * p;
    box.min = Vec2<double>(box.min.x - d, box.min.y - d);
    box.max = Vec2<double>(box.max.x + d, box.max.y + d);
  }
  const e_Col c = CalcState() ? kColOn : kColOff;
  vp.DRAW_FRAME_SCR(box, c);
  const char* label = Name();
  if (!label) return;
  if (label[0] == '%') {
    vp.DRAW_SYMB_SCR(box, label[1], c);
    return;
  }
  Vec3<double> at;
  vp.frame.CalcPntCsToWorld(at, (box.min.x + box.max.x) * 0.5, (box.min.y + box.max.y) * 0.5, 0.0);
  vp.DRAW_TEXT(at, label, c);
}

bool But::MouseHover(BEvent& ev, const BBox2D<double>& groupBox) {
  BBox2D<double> box;
  if (!CalcBox(box, groupBox, ev.PixSize()) || !IsPntInButBox(box, ev.eventVpt)) return false;
  hovered = true;
  return true;
}

// A hit returns true even if Press changes nothing, for example when the field is gone; the click
// still belongs to the button.
bool But::MouseDown(BEvent& ev, const BBox2D<double>& groupBox) {
  BBox2D<double> box;
  if (!CalcBox(box, groupBox, ev.PixSize()) || !IsPntInButBox(box, ev.downVpt)) return false;
  pressed = true;
  Press(ev);
  return true;
}

// ------------------------------------------------------------- the kinds

BoolBut::BoolBut(const char* label, Tag& t, int column, int row) : But(label, column, row) { tag = t; }

bool BoolBut::CalcState() const { return shown && tag.Obj() && tag->Int() != 0; }

void BoolBut::Press(BEvent&) {
  if (Tag* t = tag.Obj()) SetInt(t, t->Int() == 0 ? 1 : 0);
}

DblBoolBut::DblBoolBut(const char* label, Tag& t, int column, int row) : But(label, column, row) { tag = t; }

bool DblBoolBut::CalcState() const {
  const DblCell* v = RealOf(tag.Obj());
  return shown && v && v->value != 0.0;
}

// The type is checked before GetDirt, so a field that holds no real cell is neither cast nor
// touched. NaN differs from 0 and therefore goes to 0.
void DblBoolBut::Press(BEvent&) {
  Tag* t = tag.Obj();
  if (!RealOf(t)) return;
  auto* v = static_cast<DblCell*>(t->GetDirt());
  v->value = v->value != 0.0 ? 0.0 : 1.0;
}

ChoiceBut::ChoiceBut(const char* label, Tag& t, int c, int column, int row) : But(label, column, row), choice(c) {
  tag = t;
}

bool ChoiceBut::CalcState() const { return shown && tag.Obj() && tag->Int() == choice; }

// A field that already holds the choice is not written, so its dirty access is not requested for
// nothing.
void ChoiceBut::Press(BEvent&) {
  Tag* t = tag.Obj();
  if (t && t->Int() != choice) SetInt(t, choice);
}

PopChoiceBut::PopChoiceBut(Tag& t, int column, int row) : But("", column, row) { tag = t; }

const char* PopChoiceBut::Name() const {
  const Tag* t = tag.Obj();
  const auto* e = t ? dynamic_cast<const EnumICell*>(t->Get()) : nullptr;
  return e ? e->ChoiceName() : nullptr;
}

// The count is tested first because it is the divisor below. With 4 choices, 3 steps to 0, and -7
// gives -6 % 4 = -2, then 2. The sum is taken in long long so that the largest int does not
// overflow.
void PopChoiceBut::Press(BEvent&) {
  Tag* t = tag.Obj();
  const auto* e = t ? dynamic_cast<const EnumICell*>(t->Get()) : nullptr;
  const int n = e ? e->Count() : 0;
  if (n <= 0) return;
  // A value below -1 (a field never set) still lands on a valid choice.
  const long long next = ((static_cast<long long>(t->Int()) + 1) % n + n) % n;
  SetInt(t, static_cast<int>(next));
}

IncrBut::IncrBut(const char* label, Tag& t, int l, int column, int row) : But(label, column, row), limit(l) {
  tag = t;
}

bool IncrBut::CalcState() const { return shown && tag.Obj() && tag->Int() >= limit; }

void IncrBut::Press(BEvent&) {
  Tag* t = tag.Obj();
  if (t && t->Int() < limit) SetInt(t, t->Int() + 1);
}

DecrBut::DecrBut(const char* label, Tag& t, SSlave<Tag> s, int l, int column, int row)
    : But(label, column, row), second(s), limit(l) {
  tag = t;
}

bool DecrBut::CalcState() const { return shown && tag.Obj() && limit >= tag->Int(); }

// A value below the limit matches neither branch and stays. At the limit without a second field
// the first test fails and v > limit is false, so nothing changes either.
void DecrBut::Press(BEvent&) {
  Tag* t = tag.Obj();
  if (!t) return;
  const int v = t->Int();
  if (Tag* s = second.Obj(); s && v == limit) {
    SetInt(s, 0);
  } else if (v > limit) {
    SetInt(t, v - 1);
  }
}

PAxisBut::PAxisBut(Tag& t, int column, int row) : But("", column, row) { tag = t; }

void PAxisBut::Update(int axis) {
  static const char* const kNames[6] = {"Right", "Top", "Front", "Left", "Bottom", "Back"};
  // The C remainder leaves b negative for values below -8: such a value
  // names no axis.
  const long long b = tag.Obj() ? (static_cast<long long>(tag->Int()) + 8) % 8 : -1;
  // Axes three apart are the two directions of one line, hence the comparison modulo 3. The b >= 0
  // test also guards the table: -11 gives b = -3, which would match axis 0 and index before
  // kNames. A b of 6 or 7 can be on but has no name, so it reads "Set".
  state = b >= 0 && b % 3 == axis % 3;
  name.SetString(state && b <= 5 ? kNames[b] : "Set");
}

// Update has to run before But::Draw, which reads the label and state it stores.
void PAxisBut::Draw(Viewport& vp, const BBox2D<double>& groupBox) {
  const int axis = vp.PAxis();
  if (axis < 0 || axis > 5) return;
  Update(axis);
  But::Draw(vp, groupBox);
}

void PAxisBut::Press(BEvent& ev) {
  const int axis = ev.PAxis();
  if (axis < 0 || axis > 5) return;
  SetInt(tag.Obj(), axis);
}
