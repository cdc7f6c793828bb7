#pragma once
// LineCutUtil ("Line Cut"): the cut utility whose cut curve is the chain
// drawn with its NetTool: a polyline through the chain points, a cubic
// NURBS curve with the points as control points and their handles'
// weights, or a cubic through the points, as the options' "LineMode"
// ("Line", "Cur", "Spl") asks. A locked chain is a closed cut; the cut is
// flat while a work plane is on ("Auto" or "Fix"). Made only through the
// class registry.

#include "tools/modify/CutUtil.h"

class NetTool;

class LineCutUtil : public CutUtilFrame {
  ZARVO_CELL_CLASS(LineCutUtil, CutUtil)
  ZARVO_CELL_FIELDS()

 public:
  // The fields ("SetSuggest", "NetT", "Pan"); the chain in mode 0 with its
  // lock button and the buttons "Line" (column 1, row 1), "Cur" (1, 2) and
  // "Spl" (1, 3) on "LineMode"; the panel; the five cut buttons; the
  // chain's value kind for the current "LineMode".
  LineCutUtil();
  ~LineCutUtil() override;

  // When "LineMode" changed since the last refresh: the chain handles
  // carry weights in "Cur" mode and no value otherwise. Then the base
  // refresh.
  void Refresh() override;
  const char* StartNote() const override { return "Line Cut"; }
  // The base drawing, then the chain's guides with the switches
  // "LineShowDist", "LineShowAng" and, in "Cur" mode, "LineShowWght".
  void Draw(Viewport& vp, Scene& scene) override;

  // One curve in the sketch colour from the exported chain (no
  // consecutive repeats); false when the chain cannot be exported (fewer
  // than two points, or the tool not in its input). A "LineMode" outside 0
  // to 2 appends nothing and still answers true.
  bool CalcCutCurs(Curs& curs) override;
  // The chain is locked.
  bool IsClosedCut() const override;
  // "LineMode" is "Line".
  bool IsLinear() const override;
  // The snapping options use a work plane.
  bool IsFlat() const override;

  NetTool* NetT() const;

 protected:
  void IniTool() override;
  NumPanel& Declaration() const override;

 private:
  // The chain's value kind from "LineMode".
  void RefreshValType();
  int valTypeMode = -1;  // the "LineMode" the value kind was last set for
};

// The static panel declaration the utility's panel is filled from.
NumPanel& LineCutUtil_GetNumPanel();
// Declares the line cut's panel on `panel`.
void LineCutUtil_DeclarePanel(NumPanel& panel);
