#pragma once
// RectCorn: the corner and edge switches of the rectangle input (its field
// "Corn"). Window objects use it to let the user choose, on the work plane,
// whether the opening is mitred into a wall corner at its left or right end
// and which frame edges exist. It computes no geometry: three switches of
// its own, five links to the owner's edge values, and up to six toggle
// buttons that the owning tool keeps (this cell only observes them).

#include "cells/HCell.h"
#include "foundation/ownership/SMaster.h"

class RectTool;
class Tag;
class UcsBut;

class RectCorn : public HCell {
  ZARVO_CELL_CLASS(RectCorn, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kEnabled = 0, kLeftCorn, kRightCorn, kEdg, kLeftEdg, kRightEdg, kDownEdg, kUpEdg };

  RectCorn();
  // The buttons stay with the tool.
  ~RectCorn() override;

  // The field index of a name (-1 for none); id receives 1149 + index, and
  // 1149 for a miss.
  static int StatTagFind1156(const char* name, int& id) {
    const int i = StatTagFind(name);
    id = 1149 + (i < 0 ? 0 : i);
    return i;
  }

  // Each links one edge field to the owner's value t, first leaving the
  // link list of the value it followed before.
  void SetEdg(Tag& t);
  void SetLeftEdg(Tag& t);
  void SetRightEdg(Tag& t);
  void SetDownEdg(Tag& t);
  void SetUpEdg(Tag& t);

  bool IsLeftCorn() const;
  bool IsRightCorn() const;

  // The buttons on the owning tool's work plane, then the plain cell
  // refresh. An edge whose link is missing gets no button.
  void Refresh() override;

  // The owning rectangle tool: the tool whose field holds this cell.
  RectTool* Tool() const;

  bool leftCornAvailable = false;
  bool rightCornAvailable = false;
  SSlave<UcsBut> leftCornBut;
  SSlave<UcsBut> rightCornBut;
  SSlave<UcsBut> leftEdgBut;
  SSlave<UcsBut> rightEdgBut;
  SSlave<UcsBut> upEdgBut;
  SSlave<UcsBut> downEdgBut;
};
