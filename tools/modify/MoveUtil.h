#pragma once
// MoveUtil ("Move Snap"): the utility that moves each node it is applied to
// by the vector from its VectorTool's pivot to its direction handle, as a
// node (the placement moves, copies are node clones) or as a mesh (the
// polygons and surfaces are written again at the offset, copies are new
// geometry), optionally leaving "Count" copies along the vector. Made only
// through the class registry.

#include "tools/modify/UtilFrame.h"

class VectorTool;

class MoveUtil : public UtilFrame {
  ZARVO_CELL_CLASS(MoveUtil, Util)
  ZARVO_CELL_FIELDS()

 public:
  // The fields; the tool in mode 1 (the arrow) with its clone option
  // enabled; the panel; the buttons "Node", "Mesh", "Clone", "-", "+".
  MoveUtil();
  ~MoveUtil() override;

  // When dirty: the base refresh, then the clone buttons for "Cloned".
  void Refresh() override;
  const char* StartNote() const override { return "Move Snap"; }
  // The tool's guides, with the distance while "MoveShowDist" is on.
  void Draw(Viewport& vp, Scene& scene) override;
  using Util::Modify;
  // Moves one node (index: its clone list). Nothing without a down
  // coordinate system. Without a pivot, a direction handle or a distance
  // above 0 the offset is zero. With "Cloned" on, "Count" copies at 1, 2,
  // ... times the offset (in "Full" mode the offset divided by a count of at
  // least 1) and the source stays; otherwise the source goes and is
  // written at the offset. An offset or down system that is not finite is
  // refused ("Move vector is not a number!").
  void Modify(Wrap& wrap, int index, Scene& scene) override;

  VectorTool* VecT() const;

  UtilCloneButs cloneButs;

 protected:
  void IniTool() override;
  NumPanel& Declaration() const override;
};

// The static panel declaration the utility's panel is filled from.
NumPanel& MoveUtil_GetNumPanel();
// Declares the move utility's panel on `panel`.
void MoveUtil_DeclarePanel(NumPanel& panel);
