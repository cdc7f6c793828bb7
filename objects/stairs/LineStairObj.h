#pragma once
// LineStairObj: the parametric stair along a chain. It keeps its chain
// input ("NetT"), the side and width of the stair on the chain, the guide
// switches and its panel as fields, and builds the stair from the chain on
// every refresh while dirty: after an edit of the chain's "Depth" (the
// stair's total height) the builder keeps that height and derives the step
// height; after any other change it keeps the step height and rewrites the
// height as steps x step height. Made only through the class registry (a
// stored tree that holds one); older trees (up to 5.5103) kept the height
// at the top level, which is forwarded into the chain's "Depth".
//
// No geometry, without a message, for an unphased chain, fewer than two
// distinct points, no tool frame, or a chain the layout refuses (a width
// below the chain's tolerance); the working geometry then stays empty.
//
// LineStairObj_Close and LineStairObj_DeleteLast are the messages that close
// the chain and take back its last point.

#include "objects/stairs/StairObj.h"
#include "ui/panels/LwNumPanel.h"

class BoolCell;
class NetTool;

class LineStairObj : public StairObj {
  ZARVO_CELL_CLASS(LineStairObj, StairObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest", "UV" and "Steps").
  enum : int { kNetT = 3, kForceHeight = 4, kChainSide = 5, kChainWidth = 6, kShowDist = 7, kShowAng = 8, kPan = 9 };

  // The fields at their initial values; the step definition's tool link on
  // the chain.
  LineStairObj();
  ~LineStairObj() override;

  // The panel, "ShowAng", "ShowDist", "ChainWidth", "ChainSide" and the
  // chain back to their defaults, then the stair base's; "ForceHeight" is
  // left as it is.
  void DefaultTags() override;
  // When dirty: "ForceHeight" := whether the chain's "Depth" is dirty (the
  // field left clean), the fields refreshed, the geometry reset and built
  // again, then the fields the build changed refreshed.
  void Refresh() override;
  // LineStairObj_Close closes the chain, LineStairObj_DeleteLast takes back
  // its last point (or only unlocks a locked chain); anything else is
  // ignored and nothing is passed on. Always an empty link.
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsTool() const override { return true; }
  // The stair base's drawing, then the chain's guides: the adjust modifier
  // from Shift at the scene's last event, distances and angles as "ShowDist"
  // and "ShowAng" ask, the segment lines.
  void Draw(Viewport& vp, Scene& scene) override;
  const char* StartNote() const override { return "Create Stairs"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // The stair base's set-up; the side, width and guide switches linked with
  // the options' "Stairs"; the chain in mode 1 with its depth type linked
  // with "HeightType", its side, width and platform bound to the object's
  // fields, step snapping on "Stairs" "Snap" with the object's step depth,
  // and the three side buttons; the panel given its roots (the object, the
  // chain, its work plane, the step definition, the options root) and
  // filled from the static declaration. The chain is set up afresh: its
  // points go.
  void IniObj() override;
  // The object's frame is its chain's.
  int CSysOwner() const override { return 0; }

  // Lays the stair out on the chain (closed back to its first point when
  // locked) in the chain's own coordinates and builds it into the working
  // geometry; false, nothing built, in the cases listed above.
  bool AllocLineStair();

  // The chain input and the "ForceHeight" value; null when missing.
  NetTool* NetT() const;
  BoolCell* ForceHeightCell() const;
};

class LineStairObj_Close : public Cell {
  ZARVO_CELL_CLASS(LineStairObj_Close, Cell)
};

class LineStairObj_DeleteLast : public Cell {
  ZARVO_CELL_CLASS(LineStairObj_DeleteLast, Cell)
};

// The static declaration of the line stair's panel (LineStairObjPanel.cpp):
// the work plane's snapping, the steps with the platform choice, the
// "Stairs" group (side, width, 2D/3D, height), the "Tool" group (the chain
// controls, the guide switches).
class LightWavePanel_LineStairObj : public LwNumPanel {
 public:
  LightWavePanel_LineStairObj();
};

// Declares the line stair's panel on `panel`.
void LineStairObj_DeclarePanel(NumPanel& panel);
// The static declaration the objects' panels are filled from, built on the
// first call.
NumPanel& LineStairObj_GetNumPanel();
