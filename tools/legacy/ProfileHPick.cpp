/*
 * Stores a profile vertex's radius and angle, and the tool's placement choice, in tag cells that
 * the constructors allocate from the field tables. The vertex constructor binds one handle to
 * either number cell and registers it with the zone. The vertex's accessors look the cell up on
 * each call, reading 0 or writing nothing when it holds no double. A clone starts with zeroed
 * values; CopyTagValues brings them over as a separate step.
 */
#include "tools/legacy/ProfileHPick.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/ValType.h"
#include "tools/framework/Zone.h"

namespace {

// The order must match kRadius and kAngle, which index these entries through TagAt.
constexpr FieldDesc kProfileHPickFields[] = {
    DblField("Radius", 0.0),
    DblField("Angle", 0.0),
};
constexpr FieldDesc kProfileToolFields[] = {
    EnumField<ec_ProfHndPlace>("Placement", 0),
};

// Returns a pointer into the live cell, so writing through it changes the value in place; null
// when the slot is empty, is not a plain Tag or holds another cell type.
double* DblOf(const HCell& c, int field) {
  BTag* t = c.TagAt(field);
  auto* d = t && t->IsTag() ? dynamic_cast<DblCell*>(static_cast<Tag*>(t)->GetM()) : nullptr;
  return d ? &d->value : nullptr;
}

}  // namespace

// ---------------------------------------------------------- ProfileHPick

constinit const FieldTable ProfileHPick::kFields{nullptr, kProfileHPickFields};
ZARVO_CELL_NO_FACTORY(ProfileHPick)

ProfileHPick::ProfileHPick(Zone& z, const GeomPick<double>& p, const Vec3<double>& position, Tag& kind)
    : PosHPick(p, position), zone(z), valueKind(kind) {
  // Must come before TagAt below, whose result is dereferenced without a check.
  AllocTagsOf(kFields);
  // A kind that holds no ValType leaves vt null, and the handle then edits the radius.
  const auto* vt = dynamic_cast<const ValType*>(kind.Get());
  const int field = vt && vt->Type() == ValType::kAngle ? kAngle : kRadius;
  hnd = new Hnd(position, *static_cast<Tag*>(TagAt(field)), kind);
  zone.AddHnd(*hnd);
}

ProfileHPick::~ProfileHPick() = default;

PosHPick* ProfileHPick::CloneRef(const GeomPick<double>& p, const Vec3<double>& position) const {
  return new ProfileHPick(zone, p, position, valueKind);
}

// Writes into the existing cells, so the handle stays bound to the same tag.
void ProfileHPick::CopyTagValues(const PosHPick& other) {
  const auto* o = dynamic_cast<const ProfileHPick*>(&other);
  if (!o) return;
  SetRadius(o->Radius());
  SetAngle(o->Angle());
}

double ProfileHPick::Radius() const {
  const double* v = DblOf(*this, kRadius);
  return v ? *v : 0.0;
}

double ProfileHPick::Angle() const {
  const double* v = DblOf(*this, kAngle);
  return v ? *v : 0.0;
}

void ProfileHPick::SetRadius(double r) {
  if (double* v = DblOf(*this, kRadius)) *v = r;
}

void ProfileHPick::SetAngle(double a) {
  if (double* v = DblOf(*this, kAngle)) *v = a;
}

// ----------------------------------------------------------- ProfileTool

constinit const FieldTable ProfileTool::kFields{&EditTool::kFields, kProfileToolFields};
ZARVO_CELL_CREATE(ProfileTool)

ProfileTool::ProfileTool() { AllocTagsOf(kFields); }

ProfileTool::ProfileTool(Snap& s) : EditTool(s) { AllocTagsOf(kFields); }

// Releases the zones while this tool's base part, cells included, still exists.
ProfileTool::~ProfileTool() { zones.Reset(); }

e_ProfHndPlace ProfileTool::Placement() const {
  return TagIntOf(TagAt(kPlacement));
}

// Stores p as given, with no check against the three named placements.
void ProfileTool::SetPlacement(e_ProfHndPlace p) {
  BTag* t = TagAt(kPlacement);
  if (int* v = t && t->IsTag() ? static_cast<Tag*>(t)->IntM() : nullptr) *v = p;
}
