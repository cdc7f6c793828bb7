#pragma once
// PToolBase: what a library panel asks of the object behind a tool with a
// shape list (a preset's tool list with one loaded shape per entry): to
// select an entry and to hand out the selected entry's shape.

class Shape3D;

class PToolBase {
 public:
  virtual ~PToolBase() = default;

  // The selected entry becomes i modulo the list's count; false, nothing
  // changed, for an empty list.
  virtual bool SetListIndex(int i) = 0;
  // The loaded shape of the selected entry; null when nothing is selected.
  virtual Shape3D* GetSelListShapeP() = 0;
};
