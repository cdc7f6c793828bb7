#pragma once
// RectCutUtil ("Rect Cut"): the cut utility whose cut curve is the
// rectangle drawn with its RectTool, one closed polyline, so it may
// slice, subtract or intersect. The rectangle's mode follows the options'
// "RectMode", its size the options' "RectSize" and the tool's fix switch
// the options' "Fix", so a new cut starts as the last one ended. Made only
// through the class registry.

#include "tools/modify/CutUtil.h"

class PopupRectToolSize;
class RectTool;

class RectCutUtil : public CutUtilFrame {
  ZARVO_CELL_CLASS(RectCutUtil, CutUtil)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kRectT = 1, kSize = 2, kPan = 3 };

  // The fields ("SetSuggest", "RectT", "Size", "Pan"); "Size" linked with
  // the options' "RectSize"; the tool's mode linked with "RectMode" and its
  // buttons "Cent", "Corn", "Rot" (row 1); its size on "Size"; its "Fix"
  // linked with the options' "Fix" and the button "FIX"; the panel; the
  // five cut buttons.
  RectCutUtil();
  ~RectCutUtil() override;

  // The index of a field name (-1 when unknown): "Pan" 3, "Size" 2,
  // "RectT" 1, "SetSuggest" 0; serial gets 1222 plus the index (1222 for
  // an unknown name).
  static int StatTagFind1225(const char* name, int& serial);

  const char* StartNote() const override { return "Rect Cut"; }
  // The base drawing, then the rectangle's guides (its dimensions while
  // "RectShowDim" is on).
  void Draw(Viewport& vp, Scene& scene) override;
  // One closed polyline through the rectangle's four corners, without
  // sketch colour; false while the tool has no rectangle.
  bool CalcCutCurs(Curs& curs) override;
  bool IsClosedCut() const override { return true; }

  RectTool* RectT() const;
  PopupRectToolSize* Size() const;

 protected:
  NumPanel& Declaration() const override;
};

// The static panel declaration the utility's panel is filled from.
NumPanel& RectCutUtil_GetNumPanel();
// Declares the rectangle cut's panel on `panel`.
void RectCutUtil_DeclarePanel(NumPanel& panel);
