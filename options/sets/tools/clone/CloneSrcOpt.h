#pragma once
// What a clone object copies (CloneSrcOpt: scene selection or library shape,
// source view, pivot inside the source box, scale, instances, NURBS
// divisions of the clone area) and how each copy varies at random
// (CloneRandOpt: half-ranges of offset, rotation and scale). Clone objects
// hold them as "Src" and "Rand", the options as "CloneSrc" and "CloneRand".

#include "cells/HCell.h"

// "Type" ec_SceneLib 0, "Axis" 0, "Pivot" (0.5, 0.5, 0), "Scale" 1.0,
// "Instance" 0 (kept on reset), "NurbsDiv" 16.
class CloneSrcOpt : public HCell {
  ZARVO_CELL_CLASS(CloneSrcOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  CloneSrcOpt();
};

// "Enabled" 0, "Pos" (0, 0, 0) (kept on reset), "Rot" 0.0, "Scale" 0.0.
class CloneRandOpt : public HCell {
  ZARVO_CELL_CLASS(CloneRandOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  CloneRandOpt();
};
