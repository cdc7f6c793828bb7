#pragma once
// The two switches every construction-plane tool carries in its fields:
// CsArea ("Area") limits an object to the polygon (or the object) the tool's
// work plane was picked on, with its "pol" and "obj" tool buttons; CsCloned
// ("Clone") is the clone switch, turned on by a Shift-click when the object
// offers cloning, with its "-" and "+" count buttons. Both find their tool as
// the owner of the field that holds them.

#include "cells/HCell.h"
#include "foundation/ownership/SMaster.h"

class CsTool;
class Tag;
class UcsBut;

class CsArea : public HCell {
  ZARVO_CELL_CLASS(CsArea, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kEnabled = 0, kPol = 1, kObj = 2 };
  CsArea();
  ~CsArea() override;

  bool IsPick() const;
  bool IsPolVal() const;
  bool IsObjVal() const;
  // Links "Pol" (or "Obj") to tag, leaving the partner list of the tag it
  // linked before.
  void SetPol(Tag& tag);
  void SetObj(Tag& tag);
  void Refresh() override;

  // The tool whose field holds this cell, or null.
  CsTool* Tool() const;

  SSlave<UcsBut> butPol;
  SSlave<UcsBut> butObj;
};

class CsCloned : public HCell {
  ZARVO_CELL_CLASS(CsCloned, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kEnabled = 0, kCloned = 1, kCount = 2 };
  CsCloned();
  ~CsCloned() override;

  // The lookup of the panel declarations: the index of a field name, -1
  // when absent; level gets the field's position.
  static int StatTagFind1015(const char* name, int& level) { return StatTagFind(name, &level); }

  bool IsCloning() const;
  int CalcCloneCount() const;
  void Reset() {}
  void Refresh() override;
  CsTool* Tool() const;

  SSlave<UcsBut> butPlus;
  SSlave<UcsBut> butMinus;
};

// Points the field ex (an ExTag) at tag, first leaving the partner list of
// the tag it linked before.
void RelinkExTag(BTag* ex, Tag& tag);
