#include "options/sets/VaultOpt.h"

#include "cells/FieldTable.h"

namespace {
constexpr FieldDesc kVaultOptFields[] = {
    StringField("Path").NoDefault(),
    IntField("SceneIn", 0).NoDefault(),
    IntField("SceneOut", 0).NoDefault(),
    IntField("WriteTestObj", 0).NoDefault(),
    IntField("DrawTestObj", 0).NoDefault(),
};
}  // namespace

constinit const FieldTable VaultOpt::kFields{nullptr, kVaultOptFields};

ZARVO_CELL_CREATE(VaultOpt)

VaultOpt::VaultOpt() { AllocTagsOf(kFields); }
