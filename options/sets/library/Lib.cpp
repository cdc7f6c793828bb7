#include "options/sets/library/Lib.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"

SObject<Lib> g_lib;

namespace {
constexpr FieldDesc kLibFields[] = {
    ExField("PresetPath"),
};
}  // namespace

constinit const FieldTable Lib::kFields{nullptr, kLibFields};

ZARVO_CELL_CREATE(Lib)

Lib::Lib() { AllocTagsOf(kFields); }

Lib::Lib(Tag& presetPathTag) : Lib() {
  auto* field = static_cast<ExTag*>(TagAt(0));
  field->SetTag(presetPathTag);
  if (const auto* text = dynamic_cast<const StringCell*>(presetPathTag.Get())) {
    if (!text->value.IsEmpty()) path.SetString(text->value.Text());
  }
}
