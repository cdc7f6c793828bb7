#pragma once
// Cmd: a command cell, the action behind a toolbar button: it says whether
// it can run now and whether its button shows as pressed, and runs on the
// scene. Abstract: the key "Cmd" makes nothing. The tool framework's own
// commands (snapping and options switches, scene edits) join it later.

#include "cells/Cell.h"

class Scene;

class Cmd : public Cell {
  ZARVO_CELL_CLASS(Cmd, Cell)

 public:
  // Whether the command can run now.
  virtual bool IsEnabled() const = 0;
  // Whether its button shows as pressed (a switch that is on).
  virtual bool IsActive() const = 0;
  // Runs the command on the live modelling state.
  virtual void Execute(Scene& scene) = 0;
};
