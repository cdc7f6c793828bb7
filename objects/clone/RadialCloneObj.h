#pragma once
// RadialCloneObj: the clone object of "Clone To Radial". The angle input
// ("AngT") gives a centre, a radius and an angle; the rail is an arc (the
// full circle at 2 pi), a helix when the tool rises by its depth, or a
// spiral from the tool radius to "RadiusEnd" times it ("Data", linked with
// the options' "RadialClone", whose "DepthType" and "Depth" the tool
// shares). The clone object places the copies along the rail and its flat
// twin by the rail options ("Rail", linked with "CloneRail"), the count
// included: the options' own "Count" belongs to the "Radial Clone" tool.
//
// Made only by its tool with an element model and a library: the registry's
// factory makes nothing. A radius below 1e-10 or an angle whose size is
// below 1e-10 gives no rail and no copies.

#include "objects/clone/CloneObj.h"

class AngleTool;
class NumPanel;
class RadialCloneOpt;

class RadialCloneObj : public CloneObj {
  ZARVO_CELL_CLASS(RadialCloneObj, CloneObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after the clone object's seven).
  enum : int { kAngT = 7, kData = 8, kPan = 9 };
  // RadialCloneOpt's fields.
  enum : int {
    kCount = 0,
    kDepthType = 1,
    kDepth = 2,
    kSpiral = 3,
    kRadiusEnd = 4,
    kScaleEnd = 5,
    kShowRad = 6,
    kShowAng = 7,
  };

  RadialCloneObj(Elements& elements, BShapeLibrary* library);
  ~RadialCloneObj() override;

  // When dirty: a rail "Count" below 1 becomes 1; the tool's segment count
  // follows the rail "Count" in pivot spacing and is unlinked in bound
  // spacing; then the clone object's refresh.
  void Refresh() override;
  bool IsTool() const override { return true; }
  // The clone object's preview, the angle tool and its guides, the rail.
  void Draw(Viewport& vp, Scene& scene) override;
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // The clone object's set-up; "Data" and "Rail" linked with the options;
  // the tool's mode 1; its "DepthType" and "Depth" linked with the options'.
  void IniObj() override;
  int CSysOwner() const override { return 0; }
  // The base step, the rail curves, then the copies along them.
  void AllocClone(const GObj* scene, double tolerance) override;
  bool IsBoundX() const override;

  // The rail (curve 0, in the tool frame) and its flat twin (curve 1).
  void AllocRadialCurs();
  bool IsGap() const;
  bool IsCounts() const;

  AngleTool* AngT() const;
  RadialCloneOpt* Data() const;
};
