#pragma once
// PointCloneObj: the clone object of "Clone To Point". One copy of the clone
// source sits at the vector tool's frame ("VecT"): the tool's pivot gives
// its place and, with the rotation handle on, the tool's direction its
// orientation. The copy turns about its Z axis by a uniform angle in
// [-"RandRot", +"RandRot"] and scales by a uniform factor in
// [1 - "RandScale", 1 + "RandScale"] ("Data", linked with the options'
// "PointClone"); no draw is taken for a range of 0, and the base's random
// options are not applied.
//
// Made only by its tool with an element model and a library: the registry's
// factory makes nothing.

#include "objects/clone/CloneObj.h"

class NumPanel;
class PointCloneOpt;
class VectorTool;

class PointCloneObj : public CloneObj {
  ZARVO_CELL_CLASS(PointCloneObj, CloneObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after the clone object's seven).
  enum : int { kVecT = 7, kData = 8, kPan = 9 };
  // PointCloneOpt's fields.
  enum : int { kRotHnd = 0, kRandRot = 1, kRandScale = 2 };

  PointCloneObj(Elements& elements, BShapeLibrary* library);
  ~PointCloneObj() override;

  // When dirty: "RotHnd" switches the tool's mode (on: mode 1 and "RandRot"
  // back to 0; off: mode 0); the two ranges raised to 0; for a scene source
  // the tool's pivot constrained through its origin handle, which moves to
  // the source's pivot; otherwise the pivot's constraint dropped. Then the
  // clone object's refresh.
  void Refresh() override;
  bool IsTool() const override { return true; }
  // The clone object's preview, the tool's guides and its frame.
  void Draw(Viewport& vp, Scene& scene) override;
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // The clone object's set-up; "Data" linked with "PointClone"; the tool's
  // mode set quietly from "RotHnd".
  void IniObj() override;
  int CSysOwner() const override { return 0; }
  // The base step, then one copy at the tool frame (nothing without a
  // source).
  void AllocClone(const GObj* scene, double tolerance) override;

  VectorTool* VecT() const;
  PointCloneOpt* Data() const;
};
