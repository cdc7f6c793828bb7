#pragma once
// ArrayTool: the click-to-place input of a rectangular array. The first
// click places the pivot (the tool origin) on the work plane; with
// "SizeHnd" on, two size handles on the tool's X and Y axes set the
// spacings "SizeX" and "SizeY" and a direction handle halfway along the X
// spacing turns the X axis within the plane. Four tool buttons step two
// integer counts that the owner hands in. With "SizeHnd" off the tool is a
// plain clicked coordinate system.
//
// Handles are owned here (their observers sit in the tool's handle list);
// the buttons belong to the tool's button list and survive Reset.

#include "foundation/ownership/SObject.h"
#include "tools/framework/CsTool.h"

class Hnd;
class Tag;
class UcsBut;
class Viewport;

class ArrayTool : public CsTool {
  ZARVO_CELL_CLASS(ArrayTool, CsTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kSizeX = 15, kSizeY = 16, kSizeHnd = 17 };
  // The kind words of the handles: the pivot (a plus that is the pivot),
  // the size handles (plus) and the direction handle (double bar).
  static constexpr int kPivotFlags = 0x400020;
  static constexpr int kSizeFlags = 0x20;
  static constexpr int kDirFlags = 8;

  ArrayTool();
  ~ArrayTool() override;

  // Creates the count buttons for the owner's integer fields countX and
  // countY (decrement and increment each), those not yet alive; third is
  // accepted and not used. Every live one of the four is then shown.
  void IniHandlesButtons(Tag& countX, Tag& countY, Tag& third);
  // Nothing before the first click. With "SizeHnd": the lines pivot to X
  // and Y handles (colour 0) labelled "x" and "y" (colour 1); without: the
  // tool's X and Y axes. Then, with dims, the distances pivot to handles.
  void DrawHelpers(Viewport& vp, bool dims);

  bool IsPivot() const override { return pivotHnd.Obj() != nullptr; }
  Hnd* PivotHnd() const override { return pivotHnd.Obj(); }
  // When dirty, phased and placed: dirty sizes put their handles back on
  // the axes, the direction handle halfway along X, the buttons beside the
  // size handles; then the base refresh.
  void Refresh() override;
  // The four handles deleted, then the base reset; the buttons stay.
  void Reset() override;
  // The base move, then the active handle's position read back into
  // "SizeX" / "SizeY" or the tool's direction. MOUSE_EDIT_DRAG always.
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;
  // The base click, Phase 1, the pivot at the snapped point and, with
  // "SizeHnd", the X, Y and direction handles there too; the pivot active.
  void FirstMouseClick(BEvent& ev, Scene& scene) override;
  void NextMouseClick(BEvent& ev, Scene& scene) override;

  double SizeX() const { return Dbl(kSizeX); }
  double SizeY() const { return Dbl(kSizeY); }
  bool SizeHnd() const;

  // Count X decrement and increment, count Y decrement and increment.
  SSlave<UcsBut> countXDecr, countXIncr, countYDecr, countYIncr;
  SObject<Hnd> pivotHnd, xHnd, yHnd, dirHnd;

 private:
  double Dbl(int index) const;
  void SetDirt(int index, double v);
  void DropHnds();
  Hnd* NewHnd(SObject<Hnd>& slot, const Vec3<double>& p, int flags, int id);
};
