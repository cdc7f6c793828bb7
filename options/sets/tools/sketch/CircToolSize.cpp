/*
 * Builds the circle size cell from one constant table and resolves its two field names through
 * chained lookups.
 */
#include "options/sets/tools/sketch/CircToolSize.h"

#include <string_view>

#include "cells/FieldTable.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(CircToolSize)

namespace {

constexpr FieldDesc kCircToolSizeFields[] = {
    DblField<DistCell>("RadiusA", 0.0),
    DblField<DistCell>("RadiusB", 0.0),
};

}  // namespace

constinit const FieldTable CircToolSize::kFields{nullptr, kCircToolSizeFields};

CircToolSize::CircToolSize() { AllocTagsOf(kFields); }

namespace {

// The null test must come first, since a string_view cannot be built from a null pointer.
bool Is(const char* name, const char* what) { return name && std::string_view(name) == what; }

}  // namespace

int CircToolSize::StatTagFind271(const char* name, int& gen) {
  gen = 271;
  return Is(name, "RadiusA") ? 0 : -1;
}

int CircToolSize::StatTagFind272(const char* name, int& gen) {
  if (Is(name, "RadiusB")) {
    gen = 272;
    return 1;
  }
  // RadiusA is answered one step down, with index 0 and gen 271; an unknown name also leaves gen
  // at 271 but returns -1.
  return StatTagFind271(name, gen);
}
