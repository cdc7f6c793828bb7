#include "objects/roofs/ShinglesObj.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "objects/roofs/ShinglesPreset.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibTypeView.h"
#include "options/sets/objects/base/OptFields.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(ShinglesObj)
ZARVO_CELL_CREATE(ShinglesObj_NewPreset)
ZARVO_CELL_CREATE(ShinglesObj_SavePreset)
ZARVO_CELL_CREATE(ShinglesObj_DeletePreset)
ZARVO_CELL_CREATE(ShinglesObj_NewLib)
ZARVO_CELL_CREATE(ShinglesObj_DeleteLib)
ZARVO_CELL_CREATE(ShinglesObj_AddConnector)
ZARVO_CELL_CREATE(ShinglesObj_DeleteConnector)

namespace {

constexpr FieldDesc kShinglesObjFields[] = {
    SubField<PortAxisOpt>("ObjPortAxis"),
    SubField<LibTypeView>("PresetLib"),
    BoolField("Shingle", false),
    SubField<LibTypeView>("ShingleLib"),
    BoolField("Left", false),
    SubField<LibTypeView>("LeftLib"),
    BoolField("Right", false),
    SubField<LibTypeView>("RightLib"),
    BoolField("Slope", false),
    SubField<LibTypeView>("SlopeLib"),
    BoolField("SlopeEnd", false),
    SubField<LibTypeView>("SlopeEndLib"),
    BoolField("Top", false),
    SubField<LibTypeView>("TopLib"),
    BoolField("TopStart", false),
    SubField<LibTypeView>("TopStartLib"),
    BoolField("TopEnd", false),
    SubField<LibTypeView>("TopEndLib"),
    SubField<LibTypeView>("ConnectorShapeLib"),
    ValueField<LibOptContCell>("ConnectorList"),
    IntField("ConnectorListAct", 0).NoDefault(),
    SubField<ShinglesPresetCell>("Param"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr, false},
};

// Files up to 5.5103 kept each part's switch and shape index under older
// names, and the panel as a cell of the retired panel class; all are read
// and dropped.
constexpr double kRetired = 5.5103;
constexpr LegacyDesc kShinglesObjLegacy[] = {
    {IntField("LeftRightSwitch", 0), kRetired, 0, nullptr},
    {IntField("SlopeSwitch", 0), kRetired, 0, nullptr},
    {IntField("TopSwitch", 0), kRetired, 0, nullptr},
    {IntField("ShingleEnabled", 0), kRetired, 0, nullptr},
    {IntField("ShingleShapeLib", 0), kRetired, 0, nullptr},
    {IntField("LeftEnabled", 0), kRetired, 0, nullptr},
    {IntField("LeftShapeLib", 0), kRetired, 0, nullptr},
    {IntField("RightEnabled", 0), kRetired, 0, nullptr},
    {IntField("RightShapeLib", 0), kRetired, 0, nullptr},
    {IntField("SlopeEnabled", 0), kRetired, 0, nullptr},
    {IntField("SlopeShapeLib", 0), kRetired, 0, nullptr},
    {IntField("SlopeEndEnabled", 0), kRetired, 0, nullptr},
    {IntField("SlopeEndShapeLib", 0), kRetired, 0, nullptr},
    {IntField("TopEnabled", 0), kRetired, 0, nullptr},
    {IntField("TopShapeLib", 0), kRetired, 0, nullptr},
    {IntField("TopStartEnabled", 0), kRetired, 0, nullptr},
    {IntField("TopStartShapeLib", 0), kRetired, 0, nullptr},
    {IntField("TopEndEnabled", 0), kRetired, 0, nullptr},
    {IntField("TopEndShapeLib", 0), kRetired, 0, nullptr},
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, kRetired, 0, nullptr},
};

// The library views with their library kind (7 shingle shapes, 10 shingle
// presets) and the shape sub-types they offer (-1: none).
struct ViewSetup {
  int field, kind, subType, subType2;
};
constexpr ViewSetup kViews[] = {
    {ShinglesObj::kPresetLib, 10, -1, -1},  {ShinglesObj::kShingleLib, 7, 0, -1},
    {ShinglesObj::kLeftLib, 7, 1, 8},       {ShinglesObj::kRightLib, 7, 2, 9},
    {ShinglesObj::kSlopeLib, 7, 6, -1},     {ShinglesObj::kSlopeEndLib, 7, 7, -1},
    {ShinglesObj::kTopLib, 7, 3, -1},       {ShinglesObj::kTopStartLib, 7, 4, -1},
    {ShinglesObj::kTopEndLib, 7, 5, -1},    {ShinglesObj::kConnectorShapeLib, 7, 10, -1},
};

void IniViews(HCell& obj, bool mark) {
  for (const ViewSetup& v : kViews) {
    auto* view = dynamic_cast<LibTypeView*>(SubCellAt(obj, v.field));
    if (!view) continue;
    view->Ini(v.kind, v.subType, v.subType2);
    if (mark) obj.TagAt(v.field)->Dirty();
  }
}

}  // namespace

constinit const FieldTable ShinglesObj::kFields{&GObj::kFields, kShinglesObjFields, kShinglesObjLegacy};

ShinglesObj::ShinglesObj() {
  AllocTagsOf(kFields);
  IniViews(*this, false);
}

ShinglesObj::~ShinglesObj() = default;

void ShinglesObj::AllocTags() { AllocTagsOf(kFields); }

ShinglesPresetCell* ShinglesObj::Param() const { return dynamic_cast<ShinglesPresetCell*>(SubCellAt(
    const_cast<ShinglesObj&>(*this), kParam)); }

void ShinglesObj::DefaultTags() {
  // The views are set up first; their own defaults, which the field table
  // runs next, then clear the sub-types again.
  IniViews(*this, true);
  HCell::DefaultTags();
}
