#pragma once
// Choice: something the user can choose and work with in the scene, an
// object or a utility. The scene's focus asks it how it wants a parent
// suggested, whether it takes a proposed parent and whether it is a tool,
// and lets it draw. Only what the focus calls is here; the object base and
// the utilities complete it.

#include "cells/HCell.h"
#include "foundation/math/BBox.h"
#include "foundation/ownership/SMaster.h"

class Scene;
class Viewport;
class Wrap;

class Choice : public HCell {
  ZARVO_CELL_CLASS(Choice, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices. SetSuggest (ec_SetSuggest) is every choice's first field:
  // 1 while the user is asked to pick a parent, 2 for a tool started
  // without one.
  enum : int { kSetSuggest };
  // Answers of CalcSuggestSelMethod (ec_Suggest).
  enum : int { kSuggestNone = 0, kSuggestSelected = 1, kSuggestPicked = 2 };

  Choice();

  // How a parent is proposed: none here.
  virtual int CalcSuggestSelMethod() const;
  // Whether parent is acceptable as this choice's parent: only none is,
  // here (a choice that takes no parent).
  virtual bool IsSuggestValid(SSlave<Wrap>& parent) const;
  virtual bool IsTool() const;
  // The hint shown while nothing is picked yet: none ("" never null).
  virtual const char* StartNote() const;
  virtual void Draw(Viewport& vp, Scene& scene);
  // The box of the choice in the viewport's 2D drawing system; false: none.
  virtual bool CalcVptBox(BBox2D<double>& out, const Viewport& vp) const;

  // The SetSuggest field's value (0 without the field) and its change.
  int SetSuggest() const;
  void SetSetSuggest(int v);
};
