/*
 * Keeps an arc's mode, size values and handles in step. Radius and angle live in an ArcToolSize,
 * and changes mostly just mark tags dirty. Refresh then works in a fixed order: a new mode
 * replaces the handles and marks radius and angle dirty, the radius step places start, middle and
 * end, and the angle step turns the latter two from the start. The slots hold the handles by role,
 * while hnds lists the same handles for the base tool.
 */
#include "tools/sketch/ArcTool.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/tools/sketch/ArcToolSize.h"
#include "tools/framework/But.h"
#include "tools/framework/Buttons.h"
#include "tools/framework/CsHnd.h"
#include "tools/snap/Constr.h"

namespace {

// Older trees kept the size values in the tool itself.
template <const char* Name>
void ForwardToSize(TagPath& p) {
  // Builds the two-step path that an old value is sent to: "Radius" on the tool becomes "Size",
  // then "Radius" inside it.
  p.byName = true;
  p.AddItem(ArcTool::kCellSKey, -1, 0, "Size");
  p.AddItem(ArcToolSize::kCellSKey, -1, 0, Name);
}

// Named arrays because a string literal cannot be a template argument, which ForwardToSize needs.
constexpr char kRadius[] = "Radius";
constexpr char kAngle[] = "Angle";
constexpr char kSpiral[] = "Spiral";
constexpr char kRadiusEnd[] = "RadiusEnd";

constexpr FieldDesc kArcToolFields[] = {
    EnumField<ec_TArcMode>("Mode", 0),
    SubField<ArcToolSize>("Size"),
};

constexpr LegacyDesc kArcToolLegacy[] = {
    {DblField<DistCell>("Radius", 0.0), 5.2036, 5.2038, &ForwardToSize<kRadius>},
    {DblField("Angle", 0.0), 5.2036, 5.2038, &ForwardToSize<kAngle>},
    {IntField("Spiral", 0), 5.2036, 5.2038, &ForwardToSize<kSpiral>},
    {DblField("RadiusEnd", 0.0), 5.2036, 5.2038, &ForwardToSize<kRadiusEnd>},
};

// The single-precision 1e-5 the arc's thresholds compare with.
constexpr double kEps = static_cast<double>(1e-5f);

struct HndSpec {
  int slot;
  int number;
  // Refers to a slot and not to a position in the table, and may name a handle listed further
  // down.
  int pivot;  // slot of the constraint's pivot, -1 none
};

// The handle sets of the modes in creation order, and the active handle.
constexpr HndSpec k3Point[] = {{ArcTool::kCentre, 0, -1}, {ArcTool::kStart, 3, ArcTool::kEnd},
                               {ArcTool::kEnd, 2, ArcTool::kStart}, {ArcTool::kMid, 1, -1}};
// The two ends pivot on each other, and each tangent handle pivots on its own end. There is no
// middle handle in this mode.
constexpr HndSpec kTangent[] = {{ArcTool::kCentre, 0, -1},      {ArcTool::kStart, 7, ArcTool::kEnd},
                                {ArcTool::kEnd, 6, ArcTool::kStart}, {ArcTool::kStartBackTan, 5, ArcTool::kStart},
                                {ArcTool::kStartTan, 4, ArcTool::kStart}, {ArcTool::kEndTan, 3, ArcTool::kEnd},
                                {ArcTool::kEndBackTan, 2, ArcTool::kEnd}};
// Here the start, end and middle handles all pivot on the centre.
constexpr HndSpec kAngleSet[] = {{ArcTool::kCentre, 0, -1}, {ArcTool::kStart, 4, ArcTool::kCentre},
                                 {ArcTool::kEnd, 3, ArcTool::kCentre}, {ArcTool::kMid, 2, ArcTool::kCentre}};

// Gives 0.0 for a null tag or another cell type, so an arc without size values fails IsValidArc.
double DblOf(const BTag* t) {
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

}  // namespace

// Initialised at compile time, so it is ready for any tool made during static initialisation. The
// first entry chains to the base tool's fields.
constinit const FieldTable ArcTool::kFields{&CsTool::kFields, kArcToolFields, kArcToolLegacy};

ZARVO_CELL_CREATE(ArcTool)

ArcTool::ArcTool() {
  // The tags must exist before the size field can be linked to its option.
  AllocTagsOf(kFields);
  LinkFieldToOption(kSize, "ArcSize");
}

ArcTool::~ArcTool() {
  // The handles go before the list that observes them.
  for (SObject<Hnd>& s : slots) s.ResetObj();
}

int ArcTool::StatTagFind1085(const char* name, int& gen) {
  if (name && std::string_view(name) == "Mode") {
    gen = 1085;
    return kMode;
  }
  const int i = CsTool::StatTagFind(name, &gen);
  // Replaces whatever the base lookup wrote to gen, also when the name was not found.
  gen = 1039;
  return i;
}

// Lookups chain downwards: "Size" is answered here, "Mode" in StatTagFind1085, and any other name
// by CsTool.
int ArcTool::StatTagFind1086(const char* name, int& gen) {
  if (name && std::string_view(name) == "Size") {
    gen = 1086;
    return kSize;
  }
  return StatTagFind1085(name, gen);
}

int ArcTool::Mode() const { return TagInt(kMode); }

ArcToolSize* ArcTool::Size() const {
  BTag* t = TagAt(kSize);
  return t ? dynamic_cast<ArcToolSize*>(t->GetM()) : nullptr;
}

double ArcTool::Radius() const {
  const ArcToolSize* s = Size();
  return s ? DblOf(s->TagAt(0)) : 0.0;
}

// Signed and in radians; the sign gives the direction of the turn.
double ArcTool::Angle() const {
  const ArcToolSize* s = Size();
  return s ? DblOf(s->TagAt(1)) : 0.0;
}

// The value is written in every case and how decides who hears of it: kMarked dirties the tag, so
// the next Refresh moves the handles, while kLinked notifies the partners of the tag's synapser.
// Without a matching cell nothing happens.
void ArcTool::SetSize(int field, double v, e_Write how) {
  ArcToolSize* s = Size();
  BTag* t = s ? s->TagAt(field) : nullptr;
  auto* d = t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr;
  if (!d) return;
  d->value = v;
  if (how == kMarked) {
    t->Dirty();
  } else if (how == kLinked) {
    if (Synapser* syn = t->SynapserP()) {
      ShrinkContEmpty(syn->entries, syn->entries.items, syn->entries.count);
      syn->DirtyPartners();
    }
  }
}

// The test of h keeps an empty slot from matching when no handle is active.
bool ArcTool::IsActive(int s) const {
  const Hnd* h = Slot(s);
  return h && activeHnd.Obj() == h;
}

// An empty slot leaves the previous active handle in place.
void ArcTool::MakeActive(int s) {
  if (Hnd* h = Slot(s)) activeHnd = h;
}

// A negative angle is a valid arc, so only its size is compared; the radius must be positive.
bool ArcTool::IsValidArc() const {
  return TagInt(kPhase) > 0 && Radius() > kEps && std::fabs(Angle()) > kEps;
}

void ArcTool::IniMode(Tag& modeOption, bool addButtons) {
  auto* mode = dynamic_cast<Tag*>(TagAt(kMode));
  if (!mode) return;
  // The connection is made even without buttons, which is how SetupArc calls this.
  mode->ConnectOptRecur(modeOption);
  if (!addButtons) return;
  ButGroup* g = buttons.DefaultGrp();
  if (!g) return;
  g->AddBut(new ChoiceBut("3pnt", *mode, 0, 1, 1));
  g->AddBut(new ChoiceBut("tan", *mode, 1, 2, 1));
  g->AddBut(new ChoiceBut("angle", *mode, 2, 3, 1));
}

// For m = -4: -4 % 3 is -1, plus 3 is 2, and 2 % 3 is 2, the angle mode.
void ArcTool::ChangeMode(int m) {
  if (Mode() != m) {
    // Every integer selects a mode: (m + 3) % 3 overflows at the top of the
    // int range and stays negative below -3, leaving a tool that builds
    // nothing.
    SetTagInt(kMode, ((m % 3) + 3) % 3);
    DirtyRecur();
  }
  // Runs for an unchanged mode too, so other pending changes are settled either way.
  Refresh();
}

// Only stores and marks; the handles follow at the next Refresh.
void ArcTool::ChangeRadius(double r) { SetSize(0, r, kMarked); }

void ArcTool::ResetArcHnd() {
  // The slots let go first, so that the list's entries are empty by the time it is shrunk.
  for (SObject<Hnd>& s : slots) s.ResetObj();
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
}

void ArcTool::Reset() {
  ResetArcHnd();
  CsTool::Reset();
}

void ArcTool::Refresh() {
  if (IsDirty() && IsPhased()) {
    // Must come first: it dirties radius and angle, so the two steps below place the new handles
    // in the same pass.
    RefreshMode();
    RefreshRadius();
    RefreshAngle();
  }
  CsTool::Refresh();
}

void ArcTool::RefreshMode() {
  BTag* modeTag = TagAt(kMode);
  if (!modeTag || !modeTag->IsDirty()) return;
  modeTag->Refresh();
  // The old handles are gone from here on, so an early return below leaves the tool without any.
  ResetArcHnd();
  if (TagInt(kPhase) < 1) {
    if (int* p = static_cast<Tag*>(TagAt(kPhase))->IntM()) *p = 1;
  }
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  const HndSpec* set = nullptr;
  int n = 0;
  int active = kEnd;
  switch (Mode()) {
    case 0:
      set = k3Point;
      n = 4;
      break;
    case 1:
      set = kTangent;
      n = 7;
      break;
    case 2:
      set = kAngleSet;
      n = 4;
      active = kStart;
      break;
    default:
      return;  // an unknown mode has no handles
  }
  // All handles start at the origin; RefreshRadius and RefreshAngle spread them out afterwards.
  for (int i = 0; i < n; ++i) {
    const int flags = set[i].slot == kCentre ? (CsHnd::kPivot | CsHnd::kPlus) : 0;
    auto* h = new CsHnd(cs.origin, *this, flags, set[i].number);
    slots[set[i].slot] = h;
    *hnds.AddEmptyM(8) = h;
  }
  // A second pass, because a pivot may be created after the handle that needs it: the start pivots
  // on the end, which follows it in the table.
  for (int i = 0; i < n; ++i) {
    if (set[i].pivot < 0) continue;
    SSlave<Hnd> pivot;
    pivot = slots[set[i].pivot].Obj();
    slots[set[i].slot]->constraint = new PivConstr(pivot);
  }
  MakeActive(active);
  if (ArcToolSize* s = Size()) {
    s->TagAt(0)->Dirty();
    s->TagAt(1)->Dirty();
  }
}

void ArcTool::RefreshRadius() {
  ArcToolSize* s = Size();
  BTag* t = s ? s->TagAt(0) : nullptr;
  if (!t || !t->IsDirty() || !IsPhased()) return;
  t->Refresh();
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  const double r = Radius();
  const double a = Angle();
  Hnd* start = Slot(kStart);
  if (!start) return;
  start->pos = cs.origin + cs.I.Unit() * r;
  const Vec3<double> c = Slot(kCentre) ? Slot(kCentre)->pos : cs.origin;
  for (const auto& [slot, turn] : {std::pair{kMid, a / 2}, std::pair{kEnd, a}}) {
    Hnd* h = Slot(slot);
    if (!h) continue;
    Vec3<double> p = start->pos;
    cs.RotatePntACW(p, turn);
    // Scales the turned point back to exactly r from the centre handle.
    h->pos = c + (p - c).Unit() * r;
  }
}

void ArcTool::RefreshAngle() {
  ArcToolSize* s = Size();
  BTag* t = s ? s->TagAt(1) : nullptr;
  if (!t || !t->IsDirty() || !IsPhased()) return;
  t->Refresh();
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  const Hnd* start = Slot(kStart);
  if (!start) return;
  const double a = Angle();
  if (Hnd* m = Slot(kMid); m && Mode() != 1) {
    // Turns from the start handle's present position, so the radius is kept and the start does not
    // move.
    m->pos = start->pos;
    cs.RotatePntACW(m->pos, a / 2);
  }
  if (Hnd* e = Slot(kEnd)) {
    e->pos = start->pos;
    cs.RotatePntACW(e->pos, a);
  }
  // Left until last, when the end handle already has its new position.
  if (Mode() == 1) RefreshTangents();
}
