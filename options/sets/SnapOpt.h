#pragma once
// SnapOpt: the snapping, work-plane and mouse-drag settings of the cell-based
// tools, member "SnapData" of the options root. Readers reach it through the
// options root each time; nothing caches it.
//
// Only some fields steer anything: the pixel radii (SnapPix, SelPix), the drag
// steps (DeltaSens, DeltaWeightPrec, DeltaAnglePrec), the work plane (Mode,
// Corner, UcsRul, Grid, GridUnit) and the angle snapping (AngleCtrl,
// AngleVal, which the snapping engine overwrites from the legacy options
// block at every point snap). The snap-kind switches are stored and restored
// only. No value is range-checked.

#include "cells/HCell.h"
#include "options/sets/tools/snap/SnapMask.h"

class SnapOpt : public HCell {
  ZARVO_CELL_CLASS(SnapOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices, in stored order.
  enum : int {
    kSnapPix,
    kGripPix,
    kSelPix,
    kDeltaSens,
    kDeltaWeightPrec,
    kDeltaAnglePrec,
    kHover,
    kMode,
    kCorner,
    kUcsRul,
    kGrid,
    kGridUnit,
    kAngleCtrl,
    kAngleVal,
    kAngleMode,
    kSurf,
    kEdg,
    kPnt,
    kPerp,
    kTan,
    kInt,
    kPivot,
    kCent,
    kRul,
    kRulDiv,
  };

  // The 25 fields at their defaults; "Corner" is an option field, so the
  // corner chosen in one tool's work plane is the next tool's.
  SnapOpt();

  // The element kinds the snap switches select: 0x10000 for Pivot, 0x1000
  // for Surf, 0x4000 for Edg, 0x8000 for Pnt; no other field contributes.
  f_SnapMask CalcSnapMask() const;
  // Whether the work plane is on: Mode 1 (auto) or 2 (fixed).
  bool IsUcs() const;
  // The snapping options of the options root, or their defaults when there
  // is no options root (never null; the defaults live as long as the
  // loaded module, so callers within it may hold the reference).
  static const SnapOpt& Current();
  // The options root's snapping options for a link or a change; null when
  // there is no options root.
  static SnapOpt* CurrentM();

  // Named readers of the fields the tool framework uses (an integer field
  // reads 0 and a switch false when missing), and the changes of the two
  // fields the scene commands switch; a change marks the field changed.
  int SnapPix() const { return IntOf(kSnapPix); }
  int Mode() const { return IntOf(kMode); }
  int RulDiv() const { return IntOf(kRulDiv); }
  bool Grid() const { return SwitchOf(kGrid); }
  bool Surf() const { return SwitchOf(kSurf); }
  bool Perp() const { return SwitchOf(kPerp); }
  bool Int() const { return SwitchOf(kInt); }
  bool Cent() const { return SwitchOf(kCent); }
  bool Rul() const { return SwitchOf(kRul); }
  double GridUnit() const;
  // The angle snapping as the snapping engine last copied it: the switch
  // the Ctrl state is compared with, and the step in radians (0 when the
  // field is missing).
  bool AngleCtrl() const { return SwitchOf(kAngleCtrl); }
  double AngleVal() const;
  void SetModeDirt(int mode);
  // "Mode" := mode without marking the field changed (the interactive work-
  // plane tools switch it quietly); nothing when the field is missing.
  void SetMode(int mode);
  void SetGridDirt(bool on);
  // "AngleCtrl" and "AngleVal" (radians) as the snapping engine copies them
  // from the legacy settings on every snap; a missing field is skipped.
  void SetAngleDirt(bool ctrl, double angle);
  int IntOf(int index) const;
  bool SwitchOf(int index) const;

  // The static field lookup by exact name: index 0 to 24, or -1; `serial`
  // receives the matched declaration's position (informational).
  static int StatTagFind323(const char* name, int& serial) { return StatTagFind(name, &serial); }
};
