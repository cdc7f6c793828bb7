#pragma once
// ShinglesObj: the parametric shingle covering of selected roof faces. This
// file holds its stored side: the fields (the ground viewport, the preset
// library position, an on/off flag and a library view per shingle part, the
// connector list, the parameters and the panel), the retired fields of
// files up to 5.5103, whose values are read and dropped, and the messages
// its panel buttons send.

#include "objects/base/LwGObj.h"
#include "ui/panels/LwNumPanel.h"

class ShinglesPresetCell;

class ShinglesObj : public LwGObj {
  ZARVO_CELL_CLASS(ShinglesObj, GObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest" and "UV").
  enum : int {
    kObjPortAxis = 2,
    kPresetLib = 3,
    kShingle = 4,
    kShingleLib = 5,
    kLeft = 6,
    kLeftLib = 7,
    kRight = 8,
    kRightLib = 9,
    kSlope = 10,
    kSlopeLib = 11,
    kSlopeEnd = 12,
    kSlopeEndLib = 13,
    kTop = 14,
    kTopLib = 15,
    kTopStart = 16,
    kTopStartLib = 17,
    kTopEnd = 18,
    kTopEndLib = 19,
    kConnectorShapeLib = 20,
    kConnectorList = 21,
    kConnectorListAct = 22,
    kParam = 23,
    kPan = 24,
    kFieldCount = 25,
  };

  // All fields, each library view set to its library kind and sub-types.
  ShinglesObj();
  ~ShinglesObj() override;

  // With at most one field, the missing base fields first; with 2 to 24,
  // the object's own fields; with 25 or more, nothing.
  void AllocTags() override;

  // Every field back to its default, the last first: part flags false,
  // library views set up again and then their own defaults (sub-types -1),
  // the viewport and parameters their own defaults; the connector list, its
  // selection and the panel keep their contents.
  void DefaultTags() override;

  // Used by the preset messages and the builder.
  bool preset = true;

  ShinglesPresetCell* Param() const;
};

// The panel declaration, on a panel layer that binds none on this host.
class LightWavePanel_ShinglesObj : public LwNumPanel {
 public:
  LightWavePanel_ShinglesObj();
  ~LightWavePanel_ShinglesObj() override;
};

// Declares the shingles object's panel on `panel`.
void ShinglesObj_DeclarePanel(NumPanel& panel);
// The static declaration the objects' panels are offered, built on the
// first call.
NumPanel& ShinglesObj_GetNumPanel();

// The messages of the panel's buttons; they carry no data.
class ShinglesObj_NewPreset : public Cell {
  ZARVO_CELL_CLASS(ShinglesObj_NewPreset, Cell)
};
class ShinglesObj_SavePreset : public Cell {
  ZARVO_CELL_CLASS(ShinglesObj_SavePreset, Cell)
};
class ShinglesObj_DeletePreset : public Cell {
  ZARVO_CELL_CLASS(ShinglesObj_DeletePreset, Cell)
};
class ShinglesObj_NewLib : public Cell {
  ZARVO_CELL_CLASS(ShinglesObj_NewLib, Cell)
};
class ShinglesObj_DeleteLib : public Cell {
  ZARVO_CELL_CLASS(ShinglesObj_DeleteLib, Cell)
};
class ShinglesObj_AddConnector : public Cell {
  ZARVO_CELL_CLASS(ShinglesObj_AddConnector, Cell)
};
class ShinglesObj_DeleteConnector : public Cell {
  ZARVO_CELL_CLASS(ShinglesObj_DeleteConnector, Cell)
};
