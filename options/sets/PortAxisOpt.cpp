#include "options/sets/PortAxisOpt.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"

namespace {
constexpr FieldDesc kPortAxisOptFields[] = {
    IntField("PortAxis", 1),
};
}  // namespace

constinit const FieldTable PortAxisOpt::kFields{nullptr, kPortAxisOptFields};

ZARVO_CELL_CREATE(PortAxisOpt)

PortAxisOpt::PortAxisOpt() { AllocTagsOf(kFields); }

SSlave<Cell> PortAxisOpt::Processing(const Cell& message) {
  const auto* from = dynamic_cast<const PortAxisOpt*>(&message);
  if (!from || from == this) return {};
  BTag* src = from->TagAt(0);
  BTag* dst = TagAt(0);
  if (src && dst && src->IsTag() && dst->IsTag())
    if (int* v = static_cast<Tag*>(dst)->IntDirt()) *v = static_cast<Tag*>(src)->Int();
  return {};
}
