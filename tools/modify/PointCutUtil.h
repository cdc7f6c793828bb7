#pragma once
// PointCutUtil: the cut utility around the point input (PointTool, a plain
// tool without a work plane). It carries the cut panel and buttons and
// marks the tool's point, but defines no cut: its Modify begins and ends
// the edit and changes nothing. Made only through the class registry.

#include "tools/modify/CutUtil.h"

class PointTool;

class PointCutUtil : public CutUtilFrame {
  ZARVO_CELL_CLASS(PointCutUtil, CutUtil)
  ZARVO_CELL_FIELDS()

 public:
  // The fields ("SetSuggest", "PointT", "Pan"); the panel (roots: the
  // utility and the options, the tool having no work plane); the five cut
  // buttons in the point tool's group.
  PointCutUtil();
  ~PointCutUtil() override;

  // The base drawing, then a screen cross of 6 pixels in colour 1 at the
  // tool's active handle.
  void Draw(Viewport& vp, Scene& scene) override;
  // No cut: nothing appended, false.
  bool CalcCutCurs(Curs&) override { return false; }
  bool IsClosedCut() const override { return false; }

  PointTool* PointT() const;

 protected:
  NumPanel& Declaration() const override;
};

// The static panel declaration the utility's panel is filled from.
NumPanel& PointCutUtil_GetNumPanel();
// Declares the point cut's panel on `panel`: the snapping and cutting
// sections.
void PointCutUtil_DeclarePanel(NumPanel& panel);
