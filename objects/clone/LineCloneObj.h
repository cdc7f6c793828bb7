#pragma once
// LineCloneObj: the clone object of "Clone To Line". The chain input
// ("NetT") gives the rail, a polyline, a degree-3 NURBS curve weighted by
// the chain's values, or a degree-3 curve through the points ("Mode" of
// "Data", linked with the options' "LineClone"); a picked curve segment
// becomes the chain, keeping its knots while they fit the rebuilt curve.
// The clone object places the copies along the rail and its flat twin in
// the tool plane by the rail options ("Rail", linked with "CloneRail"),
// the last copy scaled by "ScaleEnd".
//
// Made only by its tool with an element model and a library: the registry's
// factory makes nothing. A chain of fewer than two points, or no tool
// frame, gives no rail and no copies.

#include "objects/clone/CloneObj.h"

class LineCloneOpt;
class NetTool;
class NumPanel;

class LineCloneObj : public CloneObj {
  ZARVO_CELL_CLASS(LineCloneObj, CloneObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after the clone object's seven).
  enum : int { kNetT = 7, kData = 8, kPan = 9 };
  // LineCloneOpt's fields.
  enum : int { kMode = 0, kScaleEnd = 1 };

  // The fields; "Data" and "Rail" linked with the options; "Mode" told of
  // every change of the chain's points; the chain mode 0 and the "Line",
  // "Cur" and "Spl" buttons in column 2.
  LineCloneObj(Elements& elements, BShapeLibrary* library);
  ~LineCloneObj() override;

  // When dirty: a rail "Count" below 1 becomes 1; a changed "Mode" gives
  // the chain's values their kind (weights for "Curve", none otherwise);
  // then the clone object's refresh.
  void Refresh() override;
  bool IsTool() const override { return true; }
  // A first press on a curve segment takes it as the chain (7); otherwise
  // the tool's handling.
  int Mouse(Scene& scene) override;
  // The clone object's preview, the chain and its guides, the rail.
  void Draw(Viewport& vp, Scene& scene) override;
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  int CSysOwner() const override { return 0; }
  // The base step, the rail curves, then the copies along them.
  void AllocClone(const GObj* scene, double tolerance) override;
  bool IsBoundX() const override;

  // The rail (curve 0, in the tool frame) and its flat twin (curve 1) from
  // the chain; none for fewer than two points.
  void AllocLineCurs();
  // The panel's gap control: "Bound" spacing with "Spacing" priority.
  bool IsGap() const;
  // The panel's count control: "Count" priority or "Pivot" spacing.
  bool IsCounts() const;

  NetTool* NetT() const;
  LineCloneOpt* Data() const;
};
