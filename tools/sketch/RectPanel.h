#pragma once
// The controls the panels over a rectangle input share (the rectangle
// sketch server's and the box tool's): the library's "Shape", "Library" and
// "preview rows", "Base Mode", "Size Preset", "Width" and "Height". Both
// panels give them the same ids.

#include "foundation/ownership/SMaster.h"

class BShapeLibrary;
class PopupRectToolSize;
class RectTool;
struct SketchData;

enum : unsigned long {
  kRectPanelShape = 0x8512,
  kRectPanelLibrary = 0x8520,
  kRectPanelRows = 0x8530,
  kRectPanelMode = 0x8011,
  kRectPanelPreset = 0x8900,
  kRectPanelWidth = 0x8013,
  kRectPanelHeight = 0x8014,
};

// handled says whether cid is one of them. The value's storage in r, or
// null where it does not apply: no library record ("Shape", "Library"), a
// record without a library ("preview rows"), no size. "Size Preset" always
// answers -1: the popup runs a command and shows no choice.
void* RectPanelGet(SketchData& r, const RectTool& tool, BShapeLibrary* lib, unsigned long cid, bool& handled);
// handled as above; true when the value was taken. "Shape" takes 0 <= value
// < file count into the record and the library's file field (a negative one
// is refused, a larger one taken without a change); "Library" changes the
// folder; "preview rows" is at least 1; "Size Preset" hands the choice to
// the preset manager of the size that size observes; "Width" and "Height"
// refuse a negative or non-finite value. value must not be null.
bool RectPanelSet(RectTool& tool, BShapeLibrary* lib, const SSlave<PopupRectToolSize>& size, unsigned long cid,
                  void* value, bool& handled);
