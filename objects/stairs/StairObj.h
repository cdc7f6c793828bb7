#pragma once
// StairObj: the base of the parametric stair objects (line, rectangle,
// spiral, arc). It adds the field "Steps", the object's own step
// definition, and what every stair object shares: on IniObj that
// definition is tied field by field to the options' "Steps" and told which
// input tool edits it; Draw draws the working curves in the object's frame;
// Write puts the working polygons and surfaces into the element model. The
// derived objects build a Stair in their refresh and hand its output to
// AddBuilderOutput (StairObjOutput.cpp).
//
// The working geometry stays in the input tool's coordinates: Write writes
// it as it is.

#include "objects/base/LwGObj.h"

class Stair;
class StepsOpt;

class StairObj : public LwGObj {
  ZARVO_CELL_CLASS(StairObj, GObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field index (after "SetSuggest" and "UV").
  enum : int { kSteps = 2 };
  // The range "SidesPerSeg" is taken in when surfaces become polygons.
  static constexpr int kMinSidesPerSeg = 2;
  static constexpr int kMaxSidesPerSeg = 512;

  // Over the object's own host element model.
  StairObj();
  // Over `elements` (which must outlive the object) instead.
  explicit StairObj(Elements& elements);
  ~StairObj() override;

  // "Steps", then "UV", then "SetSuggest" back to their defaults.
  void DefaultTags() override;
  // The initialised flag; every field of "Steps" linked with the first field
  // of the same name of the options' "Steps" when their value classes match
  // (the railing preset's sub-fields with it); the definition's tool link
  // set to ToolM(). Without an options root only the flag and the tool link.
  void IniObj() override;
  // The object base's drawing, then every working curve in the object's
  // frame (colour 1); without a frame only the base's drawing.
  void Draw(Viewport& vp, Scene& scene) override;
  // The working polygons (with their UV maps), then the working surfaces
  // with their points, into the element model the polygons stand on.
  void Write() override;

  // "Steps" back to the step definition's defaults.
  void StepsDefault();
  // The object's step definition; null when the field is missing.
  StepsOpt* Steps() const;

  // The builder's output made the object's working geometry: flat NURBS
  // surfaces made flat (within tol), flat surfaces made polygons, the rest
  // tessellated with "SidesPerSeg" (within kMinSidesPerSeg and
  // kMaxSidesPerSeg) and dropped, the polygons reduced when
  // "Reduce" is set; then the builder's curves and polygons (with their UV
  // maps, no surfaces) appended to the working geometry. The builder's
  // polygon set is changed on the way.
  void AddBuilderOutput(Stair& builder, double tol);
};
