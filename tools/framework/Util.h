#pragma once
// Util: a utility, a choice that changes the scene's selected objects
// (move, rotate, cut, map) rather than being an object itself. Only what
// the scene's focus calls is here; the utilities complete it.

#include "tools/framework/Choice.h"

class Util : public Choice {
  ZARVO_CELL_CLASS(Util, Choice)

 public:
  // Applies the utility's change to the scene: nothing here.
  virtual void Modify(Scene& scene);
  // Drops what the utility made for the current choice: nothing here.
  virtual void ResetObj();
};
