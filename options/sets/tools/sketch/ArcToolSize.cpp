/*
 * Builds the arc size cell from one constant table and resolves its field names through a chain of
 * lookups, each trying its own name before passing the rest to the generation below.
 */
#include "options/sets/tools/sketch/ArcToolSize.h"

#include <string_view>

#include "cells/FieldTable.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(ArcToolSize)

namespace {

constexpr FieldDesc kArcToolSizeFields[] = {
    DblField<DistCell>("Radius", 0.0),
    DblField("Angle", 0.0),
    IntField("Spiral", 0),
    DblField("RadiusEnd", 0.0),
};

}  // namespace

constinit const FieldTable ArcToolSize::kFields{nullptr, kArcToolSizeFields};

ArcToolSize::ArcToolSize() { AllocTagsOf(kFields); }

namespace {

bool Is(const char* name, const char* what) { return name && std::string_view(name) == what; }

}  // namespace

// The end of the chain sets gen before comparing, so a miss from any entry point reports 266 with
// -1.
int ArcToolSize::StatTagFind266(const char* name, int& gen) {
  gen = 266;
  if (Is(name, "Radius")) return 0;
  if (Is(name, "Angle")) return 1;
  return -1;
}

int ArcToolSize::StatTagFind267(const char* name, int& gen) {
  if (Is(name, "Spiral")) {
    gen = 267;
    return 2;
  }
  return StatTagFind266(name, gen);
}

int ArcToolSize::StatTagFind268(const char* name, int& gen) {
  if (Is(name, "RadiusEnd")) {
    gen = 268;
    return 3;
  }
  // For Angle this falls through 267 to 266, which returns 1 with gen 266.
  return StatTagFind267(name, gen);
}
