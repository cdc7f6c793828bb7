#pragma once
// ArcCutUtil ("Arc Cut") and CircCutUtil ("Circle Cut"): the cut utilities
// whose cut curve is drawn with a sketch input, an arc with the ArcTool or
// a circle or ellipse with the CircTool. Their modes follow the options'
// "ArcMode" and "CircMode" and their fix switches the options' "Fix". An
// arc is an open cut (it slices); a circle or ellipse is closed, so it may
// also subtract or intersect. Neither curve is a polyline: "Curve Division"
// sets how finely it is frozen. Made only through the class registry.

#include "tools/modify/CutUtil.h"

class ArcTool;
class CircTool;

class ArcCutUtil : public CutUtilFrame {
  ZARVO_CELL_CLASS(ArcCutUtil, CutUtil)
  ZARVO_CELL_FIELDS()

 public:
  // The fields ("SetSuggest", "ArcT", "Pan"); the tool's mode linked with
  // "ArcMode" with its buttons; its "Fix" with the options' "Fix" and the
  // button "FIX"; the panel; the five cut buttons.
  ArcCutUtil();
  ~ArcCutUtil() override;

  const char* StartNote() const override { return "Arc Cut"; }
  // The base drawing, then the arc's guides (its radius while
  // "ArcShowDim", its angle while "ArcShowAng" is on).
  void Draw(Viewport& vp, Scene& scene) override;
  // The arc of the tool's radius and angle about the origin of the tool's
  // system, from its first axis (a full turn is a circle), in world
  // coordinates; false without a valid arc (radius and angle above 1e-5)
  // or a tool system. The spiral and end radius are not used.
  bool CalcCutCurs(Curs& curs) override;
  bool IsClosedCut() const override { return false; }
  bool IsLinear() const override { return false; }

  ArcTool* ArcT() const;

 protected:
  NumPanel& Declaration() const override;
};

class CircCutUtil : public CutUtilFrame {
  ZARVO_CELL_CLASS(CircCutUtil, CutUtil)
  ZARVO_CELL_FIELDS()

 public:
  // As the arc cut, with "CircT", "CircMode".
  CircCutUtil();
  ~CircCutUtil() override;

  const char* StartNote() const override { return "Circle Cut"; }
  // The base drawing, then the circle's guides (its dimensions while
  // "CircShowDim" is on).
  void Draw(Viewport& vp, Scene& scene) override;
  // Once the tool has begun and its system is known: in "Elps" mode the
  // ellipse of "RadiusA" and "RadiusB" when both are above 0, in every
  // other mode the circle of "RadiusA" when it is above 0, in the tool's
  // plane about its origin, in world coordinates; false otherwise.
  bool CalcCutCurs(Curs& curs) override;
  bool IsClosedCut() const override { return true; }
  bool IsLinear() const override { return false; }

  CircTool* CircT() const;

 protected:
  NumPanel& Declaration() const override;
};

// The static panel declarations the utilities' panels are filled from.
NumPanel& ArcCutUtil_GetNumPanel();
NumPanel& CircCutUtil_GetNumPanel();
// Declare the two panels on `panel`.
void ArcCutUtil_DeclarePanel(NumPanel& panel);
void CircCutUtil_DeclarePanel(NumPanel& panel);
