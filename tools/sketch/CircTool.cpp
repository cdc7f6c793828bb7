#include "tools/sketch/CircTool.h"

#include <cmath>
#include <string_view>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/tools/sketch/CircToolSize.h"
#include "tools/framework/But.h"
#include "tools/framework/Buttons.h"
#include "tools/framework/CsHnd.h"
#include "tools/snap/Constr.h"

namespace {

// Older trees kept the radii in the tool itself.
template <const char* Name>
void ForwardToSize(TagPath& p) {
  p.byName = true;
  p.AddItem(CircTool::kCellSKey, -1, 0, "Size");
  p.AddItem(CircToolSize::kCellSKey, -1, 0, Name);
}

constexpr char kRadiusA[] = "RadiusA";
constexpr char kRadiusB[] = "RadiusB";

constexpr FieldDesc kCircToolFields[] = {
    EnumField<ec_TCirMode>("Mode", 0),
    SubField<CircToolSize>("Size"),
};

// "RadiusC" went to "SizeZ", itself retired later into the base tool's
// depth: the path is read at the layout of 5.2038, where "SizeZ" is still
// a (retired) field, and carries the value on.
constexpr LegacyDesc kCircToolLegacy[] = {
    {DblField<DistCell>("RadiusA", 0.0), 5.2036, 5.2038, &ForwardToSize<kRadiusA>},
    {DblField<DistCell>("RadiusB", 0.0), 5.2036, 5.2038, &ForwardToSize<kRadiusB>},
    {DblField<DistCell>("RadiusC", 0.0), 5.2036, 5.2038,
     [](TagPath& p) {
       p.byName = true;
       p.AddItem(CircTool::kCellSKey, -1, 0, "SizeZ");
     }},
    {DblField<DistCell>("SizeZ", 0.0), 5.5103, 2018.1,
     [](TagPath& p) {
       p.byName = true;
       p.AddItem(CsTool::kCellSKey, -1, 0, "Depth");
     }},
};

// The handle numbers: the moving handle of each mode wins over the centre.
constexpr int kTop = 2147483647;

struct HndSpec {
  int slot;
  int number;
  int pivot;  // slot of the constraint's pivot, -1 none
};

// The handle sets of the modes in creation order; the last entry names the
// active handle.
constexpr HndSpec kRadiusSet[] = {{CircTool::kCentre, 0, -1}, {CircTool::kRadiusA, kTop, CircTool::kCentre}};
constexpr HndSpec kDiameterSet[] = {
    {CircTool::kCentre, 0, -1}, {CircTool::kPnt1, 2, CircTool::kPnt2}, {CircTool::kPnt2, kTop, CircTool::kPnt1}};
constexpr HndSpec k3PntSet[] = {{CircTool::kCentre, 0, -1}, {CircTool::kPnt1, kTop, -1}};
constexpr HndSpec kEllipticSet[] = {{CircTool::kCentre, 0, CircTool::kRadiusA},
                                    {CircTool::kRadiusA, kTop, CircTool::kCentre},
                                    {CircTool::kRadiusB, 2, -1}};

struct ModeSet {
  const HndSpec* set;
  int count;
  int active;
};

constexpr ModeSet kModeSets[] = {
    {kRadiusSet, 2, CircTool::kRadiusA},
    {kDiameterSet, 3, CircTool::kPnt2},
    {k3PntSet, 2, CircTool::kPnt1},
    {kEllipticSet, 3, CircTool::kRadiusA},
};

DblCell* DblCellOf(BTag* t) { return t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr; }

}  // namespace

constinit const FieldTable CircTool::kFields{&CsTool::kFields, kCircToolFields, kCircToolLegacy};

ZARVO_CELL_CREATE(CircTool)

CircTool::CircTool() {
  AllocTagsOf(kFields);
  LinkFieldToOption(kSize, "CircSize");
}

CircTool::~CircTool() {
  // The handles go before the list that observes them.
  for (SObject<Hnd>& s : slots) s.ResetObj();
}

int CircTool::StatTagFind1128(const char* name, int& gen) {
  gen = 1128;
  if (name && std::string_view(name) == "Mode") return kMode;
  int serial = 0;
  return CsTool::StatTagFind(name, &serial);
}

int CircTool::StatTagFind1129(const char* name, int& gen) {
  if (name && std::string_view(name) == "Size") {
    gen = 1129;
    return kSize;
  }
  return StatTagFind1128(name, gen);
}

// ------------------------------------------------------------------ values

int CircTool::Mode() const { return TagInt(kMode); }

CircToolSize* CircTool::Size() const {
  BTag* t = TagAt(kSize);
  return t ? dynamic_cast<CircToolSize*>(t->GetM()) : nullptr;
}

double CircTool::RadiusA() const {
  const CircToolSize* s = Size();
  const DblCell* d = s ? DblCellOf(s->TagAt(0)) : nullptr;
  return d ? d->value : 0.0;
}

double CircTool::RadiusB() const {
  const CircToolSize* s = Size();
  const DblCell* d = s ? DblCellOf(s->TagAt(1)) : nullptr;
  return d ? d->value : 0.0;
}

void CircTool::SetRadius(int field, double v) {
  CircToolSize* s = Size();
  BTag* t = s ? s->TagAt(field) : nullptr;
  DblCell* d = DblCellOf(t);
  if (!d) return;
  d->value = v;
  t->Dirty();
}

void CircTool::MarkRadius(int field) {
  CircToolSize* s = Size();
  if (BTag* t = s ? s->TagAt(field) : nullptr) t->Dirty();
}

bool CircTool::Coincide(const Vec3<double>& a, const Vec3<double>& b) {
  constexpr double kEps = static_cast<double>(1e-5f);
  return std::fabs(a.x - b.x) < kEps && std::fabs(a.y - b.y) < kEps && std::fabs(a.z - b.z) < kEps;
}

bool CircTool::IsActive(int s) const {
  const Hnd* h = Slot(s);
  return h && activeHnd.Obj() == h;
}

void CircTool::MakeActive(int s) {
  if (Hnd* h = Slot(s)) activeHnd = h;
}

Hnd* CircTool::NewHnd(int slot, const Vec3<double>& p, int number, int flags) {
  auto* h = new CsHnd(p, *this, flags, number);
  slots[slot] = h;
  *hnds.AddEmptyM(8) = h;
  return h;
}

// -------------------------------------------------------- panel requests

void CircTool::IniMode(Tag& modeOption, bool addButtons) {
  auto* mode = dynamic_cast<Tag*>(TagAt(kMode));
  if (!mode) return;
  mode->ConnectOptRecur(modeOption);
  if (!addButtons) return;
  ButGroup* g = buttons.DefaultGrp();
  if (!g) return;
  g->AddBut(new ChoiceBut("Rad", *mode, 0, 0, 1));
  g->AddBut(new ChoiceBut("Diam", *mode, 1, 1, 1));
  g->AddBut(new ChoiceBut("3pnt", *mode, 2, 2, 1));
  g->AddBut(new ChoiceBut("Elps", *mode, 3, 3, 1));
}

void CircTool::ChangeMode(int m) {
  if (Mode() != m) {
    // Every integer selects a mode, as the rectangle's does (see ArcTool).
    SetTagInt(kMode, ((m % 4) + 4) % 4);
    if (RadiusB() == 0.0 && RadiusA() != 0.0) SetRadius(1, RadiusA());
    DirtyRecur();
  }
  Refresh();
}

void CircTool::ChangeRadiusA(double r) { SetRadius(0, r); }

void CircTool::ChangeRadiusB(double r) { SetRadius(1, r); }

void CircTool::ChangeRadiusC(double r) {
  BTag* t = TagAt(kDepth);
  DblCell* d = DblCellOf(t);
  if (!d) return;
  d->value = r;
  t->Dirty();
}

double* CircTool::RadiusA_MP() {
  if (!IsPhased()) return nullptr;
  CircToolSize* s = Size();
  DblCell* d = s ? DblCellOf(s->TagAt(0)) : nullptr;
  return d ? &d->value : nullptr;
}

double* CircTool::RadiusB_MP() {
  if (!IsPhased() || Mode() != kModeElliptic) return nullptr;
  CircToolSize* s = Size();
  DblCell* d = s ? DblCellOf(s->TagAt(1)) : nullptr;
  return d ? &d->value : nullptr;
}

double* CircTool::RadiusC_MP() {
  if (!IsPhased() || TagInt(kDepthType) != 1) return nullptr;
  DblCell* d = DblCellOf(TagAt(kDepth));
  return d && d->value != 0.0 ? &d->value : nullptr;
}

// ------------------------------------------------------------ life cycle

void CircTool::ResetHnds() {
  for (SObject<Hnd>& s : slots) s.ResetObj();
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
}

void CircTool::Reset() {
  ResetHnds();
  CsTool::Reset();
}

void CircTool::Refresh() {
  if (IsDirty() && IsPhased()) {
    RefreshMode();
    RefreshRadiusA();
    RefreshRadiusB();
    // The tool system moved or turned: the centre goes with its origin and
    // the rim handles are placed again about it.
    if (BTag* buff = TagAt(kToolRayBuff); buff && buff->IsDirty()) {
      buff->Refresh();
      CSys<double> cs;
      Hnd* c = Slot(kCentre);
      if (c && CalcToolCSys(cs)) c->pos = c->downPos = cs.origin;
      MarkRadius(0);
      RefreshRadiusA();
      MarkRadius(1);
      RefreshRadiusB();
    }
  }
  CsTool::Refresh();
}

void CircTool::RefreshMode() {
  BTag* modeTag = TagAt(kMode);
  if (!modeTag || !modeTag->IsDirty()) return;
  modeTag->Refresh();
  ResetHnds();
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  const int mode = Mode();
  // A mode outside the four (a negative remainder) has no handles.
  if (mode < 0 || mode >= 4) return;
  const ModeSet& m = kModeSets[mode];
  for (int i = 0; i < m.count; ++i) {
    const int slot = m.set[i].slot;
    const int flags = slot == kCentre ? (CsHnd::kPivot | CsHnd::kPlus) : slot == kRadiusB ? CsHnd::kDblBarX : 0;
    NewHnd(slot, cs.origin, m.set[i].number, flags);
  }
  for (int i = 0; i < m.count; ++i) {
    if (m.set[i].pivot < 0) continue;
    SSlave<Hnd> pivot;
    pivot = slots[m.set[i].pivot].Obj();
    slots[m.set[i].slot]->constraint = new PivConstr(pivot);
  }
  MakeActive(m.active);
  // A new ellipse starts as the circle.
  if (mode == kModeElliptic && RadiusA() != 0.0 && RadiusB() == 0.0) SetRadius(1, RadiusA());
  MarkRadius(0);
  MarkRadius(1);
  RefreshRadiusA();
  RefreshRadiusB();
}

void CircTool::RefreshRadiusA() {
  CircToolSize* s = Size();
  BTag* t = s ? s->TagAt(0) : nullptr;
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  const Hnd* centre = Slot(kCentre);
  CSys<double> cs;
  if (!centre || !CalcToolCSys(cs)) return;
  const Vec3<double> c = centre->pos;
  const double r = RadiusA();
  const Vec3<double> x = cs.I.Unit();
  switch (Mode()) {
    case kModeRadius:
    case kModeElliptic:
      if (Hnd* a = Slot(kRadiusA)) a->pos = c + x * r;
      break;
    case kModeDiameter:
      if (Hnd* p1 = Slot(kPnt1)) p1->pos = c + x * r;
      if (Hnd* p2 = Slot(kPnt2)) p2->pos = c - x * r;
      break;
    case kMode3Pnt: {
      // Points on one line leave no circle (radius 0): they stay where they
      // were put, so a drag off the line finds them again.
      if (IsOnOneLine3Pnt()) break;
      // A point on the centre has no direction of its own: each takes a
      // fixed one of the tool axes.
      const Vec3<double> fallback[3] = {x, cs.J.Unit(), x * -1.0};
      for (int i = 0; i < 3; ++i) {
        Hnd* p = Slot(kPnt1 + i);
        if (!p) continue;
        p->pos = c + (Coincide(p->pos, c) ? fallback[i] : (p->pos - c).Unit()) * r;
      }
      break;
    }
    default:
      break;
  }
}

void CircTool::RefreshRadiusB() {
  CircToolSize* s = Size();
  BTag* t = s ? s->TagAt(1) : nullptr;
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  RefreshBHnd();
}

void CircTool::RefreshBHnd() {
  Hnd* b = Slot(kRadiusB);
  CSys<double> cs;
  if (!b || !CalcToolCSys(cs)) return;
  b->pos = b->downPos = cs.origin + cs.J.Unit() * RadiusB();
}
