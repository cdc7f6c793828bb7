#pragma once
// WindowOpt: the definition of a parametric window (kind of output, sides
// per curved segment, glass and frame materials, outline, inner and outer
// frames, sill, glass). The window presets are the same definition with a
// preset popup (PopupWindowOpt).

#include "cells/HCell.h"
#include "foundation/math/Vec.h"

template <class T>
class DynamicArray;

class WindowOpt : public HCell {
  ZARVO_CELL_CLASS(WindowOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  WindowOpt();

  // Field indices, in stored order.
  enum : int {
    kGeomType = 0, kSides, kMaterials, kGlassMat, kFrameMat, kWindowShape, kInFrame, kInFrameSize,
    kInFrameDepth, kOutFrame, kOutFrameLeft, kOutFrameRight, kOutFrameDown, kOutFrameUp, kOutFrameSize,
    kOutFrameDepth, kOutFrameDepthFrom, kSill, kSillWall, kSillHeight, kSillDepth, kSillExtend, kSillDepthFrom,
    kGlass, kGlassThick,
  };

  // The name a new window preset is offered under: appends "Window1".
  bool PopupIniName(DynamicString<char>& text) const override;

  // What the window's frames and sill take from the drawn opening, as
  // (left, bottom, right, top): the left and bottom edges move inward by
  // their positive values, the right and top by their negative ones. The
  // outer frame counts only while "OutFrame" is on, each side by its flag;
  // the sill adds its height to the bottom.
  Vec4<double> CalcDrifts() const;
  // "OutFrame" on with at least one framed side.
  bool IsOutFrame() const;
  // Whether an outline segment of that side code (1 left, 2 bottom, 3
  // right, 4 top; +4 on the outer-frame loop) carries the outer frame: its
  // side's flag, whatever "OutFrame" says. Every other code is unframed.
  bool IsOutSegFrame(int sideCode) const;
  // Per position j of codes: j when that code is framed, else -1; out is
  // emptied first and ends as long as codes.
  void CalcOutFrameSegI(DynamicArray<int>& out, const DynamicArray<int>& codes) const;
  // The window's thickness across the wall: the largest of the glass, the
  // inner frame and an outer frame measured from the window (one measured
  // from the wall does not count); 0 when none is on.
  double CalcMaxThick() const;
  // The depth where the outer frame starts: in front of the wall face by
  // its depth when measured from the wall (offset is not used then),
  // otherwise centred on the window's thickness shifted by offset.
  double CalcOutFrameDrift(double offset) const;

 private:
  int IntAt(int index) const;
  double DblAt(int index) const;
};
