/*
 * Implements what interactive tools share: handle bookkeeping, in-viewport buttons, the gizmo cage
 * and the answers given to the host. Handles are reached through observers that can go null at any
 * time, so the loops over them test each one before use. The box of the live handles feeds the
 * distance tolerance, while a separate projection gives their extent in viewport coordinates.
 * Drawing shows the buttons at once but holds back the cage and handles until the tool is phased,
 * and mouse events go straight to the button groups.
 */
#include "tools/framework/BTool.h"

#include <climits>
#include <cmath>
#include <string_view>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "geometry/mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Choice.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"

namespace {

constexpr FieldDesc kBToolFields[] = {
    IntField("Fix", 0),
};

constexpr double kThreshFloor = 1e-10;
constexpr e_Col kCageCol = 0;
constexpr e_Col kPivotCol = 5;
constexpr e_BrushSize kPivotBrush = 3;

// A field of the global options, or an empty observer without the options.
SSlave<Tag> GlobalTag(int index) {
  SSlave<Tag> out;
  if (const Opt* opt = g_opt.Obj()) {
    // The IsTag test must come before the downcast, since TagAt returns only the base type.
    BTag* t = opt->Global().TagAt(index);
    if (t && t->IsTag()) out = static_cast<Tag*>(t);
  }
  return out;
}

SSlave<BTool> Self(BTool* t) {
  SSlave<BTool> s;
  s = t;
  return s;
}

}  // namespace

constinit const FieldTable BTool::kFields{nullptr, kBToolFields};

ZARVO_CELL_NO_FACTORY(BTool)

BTool::BTool()
    : buttons(Self(this), GlobalTag(GlobalOpt::kButtonsEnabled), GlobalTag(GlobalOpt::kButtonSizePix)) {
  // Base fields are allocated first, so "Fix" has index 0 and the fields a derived constructor
  // allocates follow it.
  AllocTagsOf(kFields);
}

BTool::~BTool() = default;

int BTool::Fix() const {
  const BTag* t = TagAt(kFix);
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : 0;
}

void BTool::Reset() {
  gizmoStarts.count = 0;
  gizmoEnds.count = 0;
  // Only the handle list is compacted, so indices into hnds may shift here; activeHnd is left as
  // it is.
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
}

bool BTool::CalcVptBoxDefer(BBox2D<double>&, const Viewport&) { return false; }

const Choice* BTool::ParentChoiceC() const {
  // Goes up two levels: the parent is the tag holding the tool, and that tag's owner is the
  // candidate choice. A null at either step gives null.
  const auto* tag = dynamic_cast<const BTag*>(Parent());
  return tag ? dynamic_cast<const Choice*>(tag->Owner()) : nullptr;
}

Choice* BTool::ParentChoiceM() { return const_cast<Choice*>(ParentChoiceC()); }

BBox<double> BTool::CalcBox() const {
  BBox<double> box;
  for (int i = 0; i < hnds.count; ++i) {
    const Hnd* h = hnds.items[i] ? hnds.items[i]->Obj() : nullptr;
    if (!h) continue;
    // The first live handle sets both corners; extending an unset box would mix in corners that
    // mean nothing.
    if (!box.isSet) {
      box.Set2Pnt(h->pos, h->pos);
    } else {
      box.AddPnt(h->pos);
    }
  }
  return box;
}

double BTool::CalcThresh() const {
  const BBox<double> box = CalcBox();
  if (!box.isSet) return kThreshFloor;
  const Vec3<double> d = box.max - box.min;
  // Handles at (2,2,2) and (5,6,2) span a diagonal of 5, giving 0.0005.
  const double t = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / 10000.0;
  // Coincident handles give 0 and so fall back to the floor, as does a NaN, which fails the
  // comparison.
  return t > kThreshFloor ? t : kThreshFloor;
}

bool BTool::CalcToolCSysPlatf(CSys<double>& out) {
  const bool ok = CalcToolCSys(out);
  // The axis is flipped even when CalcToolCSys fails, so out changes whatever the result.
  out.K = out.K * -1.0;
  return ok;
}

SSlave<UcsBut> BTool::AddBToolButton(int row, int column, e_ButSize size, e_ButType type, int index,
                                     const char* label, Tag& tag) {
  SSlave<Tag> plane;
  BTag* t = TagAt(kWorkUcsField);
  // Index 3 may hold some other field in a given tool, so the name is checked before it is taken
  // as the work plane.
  if (t && t->IsTag() && std::string_view(t->Name().Text()) == "WorkUcs") plane = static_cast<Tag*>(t);
  auto* b = new UcsBut(row, column, size, type, index, label, tag, plane, ButtonBoxC());
  b->shown = true;
  Container<UcsBut>& c = toolButtons.buttons;
  c.items = MoveItemToCont(c.items, c.count, c.capacity, b, 16);
  SSlave<UcsBut> out;
  out = b;
  return out;
}

void BTool::AddGizmoCage(const Polys& polys) {
  // Starting from the present count lets repeated calls append. One total serves both arrays
  // because they are filled in pairs and emptied together.
  int total = gizmoStarts.count;
  for (int i = 0; i < polys.pols.count; ++i)
    if (const Pol* pol = polys.pols.items[i]) total += pol->corners.count;
  gizmoStarts.ReAllocMem(total);
  gizmoEnds.ReAllocMem(total);
  for (int i = 0; i < polys.pols.count; ++i) {
    const Pol* pol = polys.pols.items[i];
    if (!pol) continue;
    const int n = pol->corners.count;
    for (int k = 0; k < n; ++k) {
      gizmoStarts.Add(polys.pnts.pnt[pol->corners[k]].pos, 1);
      // The modulo closes the polygon: corners 0, 1, 2 give the edges 0-1, 1-2 and 2-0.
      gizmoEnds.Add(polys.pnts.pnt[pol->corners[(k + 1) % n]].pos, 1);
    }
  }
}

void BTool::IniPAxisBut() {
  const Opt* opt = g_opt.Obj();
  BTag* field = opt ? opt->Global().TagAt(GlobalOpt::kPickPortAxis) : nullptr;
  auto* axisOpt = field ? dynamic_cast<HCell*>(field->GetM()) : nullptr;
  // The option's value is itself a cell with fields, and the button binds to its first one.
  BTag* axis = axisOpt ? axisOpt->TagAt(0) : nullptr;
  ButGroup* g = buttons.AddGrpM(BUTGRP_TOOL, CAGE_CXY0, CAGE_CXY1, Vec2<int>(0, -30));
  if (axis && axis->IsTag()) g->AddBut(new PAxisBut(*static_cast<Tag*>(axis), 0, 0));
}

void BTool::Draw(Viewport& vp, bool handles, bool) {
  for (int i = 0; i < toolButtons.buttons.count; ++i)
    if (UcsBut* b = toolButtons.buttons.items[i]) b->Draw(vp);
  buttons.Draw(vp);
  if (!IsPhased()) return;
  for (int i = 0; i < gizmoStarts.count && i < gizmoEnds.count; ++i)
    vp.DRAW_LINE(gizmoStarts[i], gizmoEnds[i], kCageCol);
  if (!handles) return;
  for (int i = 0; i < hnds.count; ++i)
    if (Hnd* h = hnds.items[i] ? hnds.items[i]->Obj() : nullptr) h->Draw(vp);
  if (const Hnd* a = activeHnd.Obj(); a && a->enabled && a->CanBePivot()) vp.DRAW_PNT(a->pos, kPivotBrush, kPivotCol);
}

e_MouseResult BTool::MouseHover(BEvent& ev) { return buttons.MouseHover(ev); }

e_MouseResult BTool::MouseDown(BEvent& ev, Scene&) { return buttons.MouseDown(ev); }

e_MouseResult BTool::MouseUp(BEvent& ev, Scene&) { return buttons.MouseUp(ev); }

e_MouseResult BTool::MouseMove(BEvent&, Scene&) {
  return buttons.IsEnabled() && buttons.pressed ? MOUSE_BUT_MOVE : MOUSE_NOTHING;
}

int BTool::Handle(BEvent& ev, Vec3<double>& pos, int) {
  const Hnd* a = activeHnd.Obj();
  if (!a) return 0;
  pos = ev.EventRay().origin;
  // The moving handles of the circle input carry the largest number; one
  // more would wrap to a negative id, so the answer stays at the largest.
  return a->priority < INT_MAX ? a->priority + 1 : INT_MAX;
}

int BTool::HndCount() const {
  if (toolButtons.pressed.value != -1 || !activeHnd.Obj()) return 1;
  // Counts observers, so handles already gone are included until Reset drops them.
  return hnds.count;
}

BBox2D<double> BTool::CalcBoxVpt(const Viewport& vp) const {
  BBox2D<double> box;
  const CSys<double>& f = vp.CSysC();
  const Vec3<double> cam = vp.CamRay().origin;
  for (int i = 0; i < hnds.count; ++i) {
    const Hnd* h = hnds.items[i] ? hnds.items[i]->Obj() : nullptr;
    if (!h || h->IsOriginHnd()) continue;
    // The line from the camera through the handle met with the drawing
    // plane (through the frame's origin, normal its K).
    const Vec3<double> d = h->pos - cam;
    const double den = d.x * f.K.x + d.y * f.K.y + d.z * f.K.z;
    // Skips a line of sight parallel to the plane, which has no single intersection; the negated
    // form also rejects NaN.
    if (!(std::fabs(den) > 1e-12)) continue;
    const Vec3<double> o = f.origin - cam;
    // With the camera at (0,0,10), the plane z = 0 and a handle at (1,1,5), den is -5 and the
    // numerator -10, so t = 2 and the point is (2,2,0).
    const double t = (o.x * f.K.x + o.y * f.K.y + o.z * f.K.z) / den;
    Vec2<double> v;
    f.CalcPntWorldToCs(v, cam + d * t);
    if (!box.isSet) {
      box.Set2Pnt(v, v);
    } else {
      box.AddPnt(v);
    }
  }
  return box;
}
