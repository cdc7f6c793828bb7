#pragma once
// StepsOpt: the step definition of a stair (geometry kind, reduction, tread
// depth, rise and form, platforms, side railings and their railing
// definition, beams). The options root keeps the one the stair tools use;
// every stair object holds its own, linked field by field to it.
//
// Besides its fields it observes the input tool that edits the stair (the
// tool link). The queries below read that link by class key only, so this
// layer needs nothing of the tools: a chain input (NetTool) allows
// platforms, any click-to-place tool (CsTool or derived) can be reached by
// the panels.

#include "cells/Crc64.h"
#include "cells/HCell.h"

class DistCell;

class StepsOpt : public HCell {
  ZARVO_CELL_CLASS(StepsOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices, in stored order.
  enum : int {
    kGeometry = 0,
    kReduce = 1,
    kSidesPerSeg = 2,
    kType = 3,
    kPlatf = 4,
    kStepDepth = 5,
    kStepOffset = 6,
    kStepHeight = 7,
    kThickness = 8,
    kRail = 9,
    kLeftRail = 10,
    kRightRail = 11,
    kRailPreset = 12,
    kBeam = 13,
    kBeamCount = 14,
    kBeamOffset = 15,
  };
  // The values of "Type" and "Platf" the stair code tells apart.
  enum : int { kBox = 0, kSlab = 1, kSteps = 2 };
  enum : int { kPlatfNone = 0, kPlatfCorner = 1, kPlatfEven = 2, kPlatfOdd = 3 };

  // The class keys the tool link is compared with: the chain input and the
  // click-to-place tool base.
  static constexpr unsigned long long kNetToolKey = Crc64Const("NetTool");
  static constexpr unsigned long long kCsToolKey = Crc64Const("CsTool");

  StepsOpt();

  // The field's integer (an enumeration's value or an IntCell's), 0 for a
  // field of another kind; the field's double (a distance), 0 likewise.
  int IntOf(int field) const;
  double DblOf(int field) const;
  // Set a distance or integer field without marking anything; the value
  // cell's own class is read, so they work before the registry is filled.
  void SetDbl(int field, double v);
  void SetInt(int field, int v);

  // The rail height and offset apply to "Rail" 1, 2 and 3 (curve, surface,
  // preset), the low rail to 2 and 3; "Children" (4), "None" and values out
  // of range take none of them.
  bool IsRailHigh() const;
  bool IsRailOffset() const;
  bool IsRailLow() const;
  // Beams carry only tread plates: "Beam" not 0 and "Type" 2.
  bool IsBeam() const;
  // Platforms need a chain: the linked tool is exactly a NetTool (a class
  // derived from it does not count) and "Platf" is not 0. False without a
  // tool.
  bool IsPlatform() const;
  // The linked tool is a CsTool or derives from it (through the registered
  // base keys). False without a tool.
  bool IsCsTool() const;
  // The linked tool as a writable T; null when IsCsTool() is false. T is
  // CsTool or a class derived from it that the caller knows the tool to be.
  template <class T>
  T* ToolCastM() const {
    return IsCsTool() ? static_cast<T*>(toolLink.Obj()) : nullptr;
  }
  // Marks dirty every live cell linked to "StepHeight" that is not dirty
  // yet (dead links dropped) and answers the field's writable value cell,
  // the field itself left clean: the stair builder writes a forced step
  // height through it.
  DistCell* StepHeightDirtSynap();

  // The input tool that edits the stair; empty after construction, neither
  // stored nor copied with the fields.
  SSlave<Cell> toolLink;
};
