#include "options/sets/library/LibView.h"

#include "cells/FieldTable.h"

ZARVO_CELL_NO_FACTORY(LibView)

namespace {

constexpr FieldDesc kLibViewFields[] = {
    IntField("OptI", 0),
    IntField("SubType", -1),
    IntField("SubType2", -1),
    ExField("Pointer"),
};

}  // namespace

constinit const FieldTable LibView::kFields{nullptr, kLibViewFields};

LibView::LibView() { AllocTagsOf(kFields); }
