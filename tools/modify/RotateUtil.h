#pragma once
// RotateUtil ("Rotate Snap"): the utility that turns each node it is
// applied to anticlockwise about the Z axis of its AngleTool's frame by the
// tool's angle, as a node (the placement turns, copies are node clones) or
// as a mesh (the polygons and surfaces are written again turned, copies are
// new geometry), optionally leaving "Count" copies at multiples of the
// angle. Made only through the class registry.

#include "tools/modify/UtilFrame.h"

class AngleTool;

class RotateUtil : public UtilFrame {
  ZARVO_CELL_CLASS(RotateUtil, Util)
  ZARVO_CELL_FIELDS()

 public:
  // The fields; the tool in mode 0 with its clone option enabled; the
  // panel; the buttons "Node", "Mesh", "Clone", "-", "+".
  RotateUtil();
  ~RotateUtil() override;

  // When dirty: the base refresh, then the clone buttons for "Cloned".
  void Refresh() override;
  const char* StartNote() const override { return "Rotate Snap"; }
  // The tool's guides, with the angle while "RotShowAng" is on.
  void Draw(Viewport& vp, Scene& scene) override;
  using Util::Modify;
  // Turns one node (index: its clone list) about the tool frame's Z axis.
  // Nothing without a down coordinate system or a tool frame. With
  // "Cloned" on, "Count" copies at 1, 2, ... times the angle (in "Full"
  // mode the angle divided by a count of at least 1) and the source stays;
  // otherwise the source goes and is written turned. An angle or frame
  // that is not finite is refused ("Rotation angle is not a number!").
  void Modify(Wrap& wrap, int index, Scene& scene) override;

  AngleTool* AngT() const;

  UtilCloneButs cloneButs;

 protected:
  void IniTool() override;
  NumPanel& Declaration() const override;
};

// The static panel declaration the utility's panel is filled from.
NumPanel& RotateUtil_GetNumPanel();
// Declares the rotate utility's panel on `panel`.
void RotateUtil_DeclarePanel(NumPanel& panel);
