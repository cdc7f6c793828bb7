#include "options/sets/PortAxisOpt.h"

#include "cells/FieldTable.h"

namespace {
constexpr FieldDesc kPortAxisOptFields[] = {
    IntField("PortAxis", 1),
};
}  // namespace

constinit const FieldTable PortAxisOpt::kFields{nullptr, kPortAxisOptFields};

ZARVO_CELL_CREATE(PortAxisOpt)

PortAxisOpt::PortAxisOpt() { AllocTagsOf(kFields); }
