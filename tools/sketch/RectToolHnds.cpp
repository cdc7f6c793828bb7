// The handle sets of the rectangle input, their placement around the
// centre and the refresh that follows changes of mode, size and tool
// coordinate system.

#include <climits>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/CsHnd.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Constr.h"

namespace {

constexpr int kCornFlags = 0x40;
constexpr int kCentreFlags = CsHnd::kPivot | CsHnd::kPlus;

SSlave<Hnd> SL(Hnd* h) {
  SSlave<Hnd> s;
  if (h) s = h;
  return s;
}

// An empty keep equals a null h, so callers test h first.
bool Same(const SSlave<Hnd>& keep, const Hnd* h) { return keep.Obj() == h; }

}  // namespace

bool RectTool::ModeDirtySet() {
  BTag* m = TagAt(kMode);
  if (!m || !m->IsDirty()) return false;
  m->Refresh();
  return true;
}

// The owning slots are emptied before hnds is shrunk, so that the list does not keep entries for
// handles that are gone. The fixed corner is forgotten with them, as its index refers to the old
// set.
void RectTool::ResetRectHnd() {
  FixCornIdx = -1;
  PivHnd.ResetObj();
  for (auto& h : CornHnd) h.ResetObj();
  for (auto& h : EdgHnd) h.ResetObj();
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
}

void RectTool::RefreshMode() {
  if (!ModeDirtySet()) return;
  // The rectangle exists from here on; nothing else reacts to the phase.
  if (BTag* p = TagAt(kPhase)) {
    if (auto* c = dynamic_cast<IntCell*>(p->GetM())) c->value = 1;
  }
  // The old set goes before the checks below, so a tool without a size or a coordinate system ends
  // up with no handles at all.
  ResetRectHnd();
  CSys<double> cs;
  if (!CalcToolCSys(cs) || !SizeP()) return;
  const Vec3<double> o = cs.origin;
  SSlave<Tag> orient;
  if (BTag* t = TagAt(kOrientHV); t && t->IsTag()) orient = static_cast<Tag*>(t);
  // The slot owns the new handle and hnds lists it for the framework. Each starts at the origin
  // and gets its place at the end of this method.
  auto add = [&](SObject<Hnd>& slot, int flags, int number) {
    slot = new CsHnd(o, *this, flags, number);
    *hnds.AddEmptyM(16) = slot.Obj();
  };
  const int mode = Mode();
  if (mode == kModeCentre || mode == kModeCorner) {
    add(CornHnd[0], kCornFlags, 0);
    add(CornHnd[1], kCornFlags, 0);
    add(CornHnd[3], kCornFlags, 0);
    add(CornHnd[2], kCornFlags, 0);
    add(EdgHnd[0], CsHnd::kDblBarX, 0);
    add(EdgHnd[2], CsHnd::kDblBarX, 0);
    add(EdgHnd[3], CsHnd::kDblBarY, 0);
    add(EdgHnd[1], CsHnd::kDblBarY, 0);
    add(PivHnd, kCentreFlags, 0);
    // Runs after all the corners exist, because a corner's pivot may be one with a higher index.
    // ChangeActiveHnd reads this pivot back as the point that sizes are measured from.
    for (int i = 0; i < 4; ++i) {
      Hnd* pivot = mode == kModeCentre ? PivHnd.Obj() : CornHnd[(i + 2) % 4].Obj();
      CornHnd[i]->constraint = new CornUcsConstr(SL(pivot), orient, shapeLib);
    }
  } else if (mode == kModeRotBase) {
    add(CornHnd[0], kCornFlags, 3);
    add(CornHnd[1], kCornFlags, INT_MAX);
    add(EdgHnd[2], CsHnd::kDblBarX, 1);
    add(EdgHnd[3], CsHnd::kDblBarY, 0);
    add(EdgHnd[1], CsHnd::kDblBarY, 0);
    add(EdgHnd[0], CsHnd::kDblBarX, 2);
    add(PivHnd, kCentreFlags, 2);
    // The two base corners turn about each other, so both must be there before either constraint
    // is made.
    CornHnd[0]->constraint = new PivConstr(SL(CornHnd[1].Obj()));
    CornHnd[1]->constraint = new PivConstr(SL(CornHnd[0].Obj()));
  } else {
    return;  // a mode read from elsewhere that no set belongs to
  }
  const SSlave<Hnd> keep = SL(PivHnd.Obj());
  RefreshCornerHndsFromCenterXY(keep);
  RefreshEdgeHnds(keep);
}

void RectTool::RefreshCornerHndsFromCenterXY(const SSlave<Hnd>& keep) {
  CSys<double> cs;
  if (!PivHnd.Obj() || !CalcToolCSys(cs)) return;
  const Vec3<double> p = PivHnd->pos;
  const Vec3<double> hx = cs.I * (SizeOrientX() / 2), hy = cs.J * (SizeOrientY() / 2);
  const Vec3<double> at[4] = {p - hx - hy, p + hx - hy, p + hx + hy, p - hx + hy};
  const bool rot = Mode() == kModeRotBase;
  for (int i = 0; i < 4; ++i) {
    Hnd* h = CornHnd[i].Obj();
    // On a rotated base keep has no effect on corners.
    if (h && (rot || !Same(keep, h))) h->pos = at[i];
  }
}

void RectTool::RefreshEdgeHnds(const SSlave<Hnd>& keep) {
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  Vec3<double> at[4];
  // A rotated base has only corners 0 and 1, so the far edge and the two side edges are derived
  // from the base and the signed height. The other modes need all four corners and move nothing if
  // one is missing.
  if (Mode() == kModeRotBase) {
    if (!CornHnd[0].Obj() || !CornHnd[1].Obj()) return;
    const Vec3<double> c0 = CornHnd[0]->pos, c1 = CornHnd[1]->pos;
    const double sy = SizeOrientY();
    at[0] = (c0 + c1) * 0.5;
    at[2] = at[0] + cs.J * sy;
    at[3] = c0 + cs.J * (sy / 2);
    at[1] = c1 + cs.J * (sy / 2);
  } else {
    for (const auto& c : CornHnd)
      if (!c.Obj()) return;
    const Vec3<double> c0 = CornHnd[0]->pos, c1 = CornHnd[1]->pos, c2 = CornHnd[2]->pos, c3 = CornHnd[3]->pos;
    at[0] = (c0 + c1) * 0.5;
    at[1] = (c1 + c2) * 0.5;
    at[2] = (c3 + c2) * 0.5;
    at[3] = (c0 + c3) * 0.5;
  }
  for (int i = 0; i < 4; ++i) {
    Hnd* h = EdgHnd[i].Obj();
    if (h && !Same(keep, h)) h->pos = at[i];
  }
}

// Answers a size changed from the panel or by the owner: does nothing unless that field is dirty,
// then fits the rectangle to both current sizes.
void RectTool::RefreshSide(int field) {
  RectToolSize* s = SizeP();
  BTag* t = s ? s->TagAt(field) : nullptr;
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  // A zero height from outside leaves the handles alone; a zero width
  // still re-places them.
  if (field == 1 && Y() == 0.0) return;
  CSys<double> cs;
  if (!PivHnd.Obj() || !CalcToolCSys(cs)) return;
  const int f = FixCornIdx;
  // With a fixed corner the centre has to move, while in centre mode, or before a corner is fixed,
  // the rectangle grows around its centre. The old centre tells which way to go from F: with F at
  // (0, 0), the centre at (5, 3) and X changed from 10 to 20, the new origin is (10, 3).
  if (Mode() != kModeCentre && f >= 0 && f < 4 && CornHnd[f].Obj()) {
    const Vec3<double> F = CornHnd[f]->pos;
    const Vec3<double> d = PivHnd->pos - F;
    // Below a right angle (a zero vector counts as such): the same side.
    const double s1 = d.LenSq() == 0 || d.Dot(cs.I) > 0 ? 1.0 : -1.0;
    const double s2 = d.LenSq() == 0 || d.Dot(cs.J) > 0 ? 1.0 : -1.0;
    const Vec3<double> p = F + cs.I * (s1 * X() / 2) + cs.J * (s2 * Y() / 2);
    ToolCSysOriginModif(p);
  }
  // PivHnd still has its own position here; Refresh copies the tool origin to it later when
  // kToolRayBuff is dirty, and places the handles once more.
  const SSlave<Hnd> keep = SL(PivHnd.Obj());
  RefreshCornerHndsFromCenterXY(keep);
  RefreshEdgeHnds(keep);
}

void RectTool::RefreshX() { RefreshSide(0); }
void RectTool::RefreshY() { RefreshSide(1); }

// Order matters: the mode step builds the handles that the later steps place, the default size is
// written before the side refreshes that react to it, and the base refresh comes last, after the
// dirty tests on this tool's fields.
void RectTool::Refresh() {
  if (IsDirty() && TagInt(kPhase) > 0) {
    RefreshMode();
    if (TagInt(kOrientHV) != -1) {
      if (BTag* o = TagAt(kOrientHV); o && o->IsTag()) {
        auto& t = *static_cast<Tag*>(o);
        // Both buttons are made once and set the same field, to 0 or 1; later refreshes only show
        // them again.
        if (!OrientButH.Obj()) OrientButH = AddBToolButton(2, 2, BUTSIZE_S, BUTTYPE_CHOICE, 0, "%-", t);
        if (!OrientButV.Obj()) OrientButV = AddBToolButton(3, 2, BUTSIZE_S, BUTTYPE_CHOICE, 1, "%|", t);
      }
      if (UcsBut* b = OrientButH.Obj()) b->shown = true;
      if (UcsBut* b = OrientButV.Obj()) b->shown = true;
    }
    if (TagInt(kDef) != 0) {
      BTag* def = TagAt(kDef);
      def->Refresh();
      // Cleared so that the request is served once and later refreshes do not overwrite a size the
      // user has set.
      if (auto* c = dynamic_cast<IntCell*>(def->GetM())) c->value = 0;
      // The shape's size comes from the library that supplies the shape.
      if (ShapeMP() && shapeLib) {
        const Vec3<double> sz = shapeLib->ShapeSize();
        // The sides swap with the orientation: a 30 by 10 shape gives X 30, Y 10 for "OrientHV" 0
        // and X 10, Y 30 otherwise. The writes are marked so that RefreshX and RefreshY below act
        // on them.
        const bool alongX = TagInt(kOrientHV) == 0;
        SetSizeVal(0, alongX ? sz.x : sz.y, true);
        SetSizeVal(1, alongX ? sz.y : sz.x, true);
      }
    }
    RefreshX();
    RefreshY();
    BTag* buff = TagAt(kToolRayBuff);
    if (buff && buff->IsDirty() && PivHnd.Obj()) {
      CSys<double> cs;
      if (CalcToolCSys(cs)) {
        // Both positions are set, so a drag that starts from downPos begins at the new centre.
        PivHnd->pos = cs.origin;
        PivHnd->downPos = cs.origin;
      }
      buff->Refresh();
      const SSlave<Hnd> keep = SL(PivHnd.Obj());
      RefreshCornerHndsFromCenterXY(keep);
      RefreshEdgeHnds(keep);
    }
  }
  CsTool::Refresh();
}

SSlave<Hnd> RectTool::LeftEdgHndSL() const { return SL(EdgHnd[SignX() > 0 ? 3 : 1].Obj()); }
SSlave<Hnd> RectTool::RightEdgHndSL() const { return SL(EdgHnd[SignX() > 0 ? 1 : 3].Obj()); }
SSlave<Hnd> RectTool::UpEdgHndSL() const { return SL(EdgHnd[SignY() > 0 ? 2 : 0].Obj()); }
SSlave<Hnd> RectTool::DownEdgHndSL() const { return SL(EdgHnd[SignY() > 0 ? 0 : 2].Obj()); }
