#pragma once
// VectorTool: the click-to-place input of a vector. The first click places
// the pivot, the second the end of the direction; afterwards the pivot, the
// direction end, a centre point or a scale point can be dragged, as the mode
// says. The vector is kept as cells (mode, distance, scale and scaled
// distance) that the embedding utility or object links to its own fields.
//
// Modes: 0 pivot only; 1 the direction end follows the pivot at distance
// Dist (drawn as an arrow); 2 both ends free, Dist their distance; 3 as 2
// with a scale point at Scale x Dist on the vector; 4 as 2 with the
// midpoint as a centre handle. Mouse handling and guides are in
// VectorToolMouse.cpp.

#include "foundation/ownership/SObject.h"
#include "tools/framework/CsTool.h"

class Hnd;
class Viewport;

class VectorTool : public CsTool {
  ZARVO_CELL_CLASS(VectorTool, CsTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int {
    kMode = 15,
    kDist = 16,
    kScale = 17,
    kScaleDist = 18,
  };
  static constexpr int kCentFlags = 0x400020;
  static constexpr int kScaleFlags = 2;

  VectorTool();
  ~VectorTool() override;

  // The lookup of the panel declarations: the index of a field name, -1
  // when absent; level gets the field's position in its declaring table.
  static int StatTagFind1176(const char* name, int& level) { return StatTagFind(name, &level); }

  bool IsPivot() const override { return pivotHnd.Obj() != nullptr; }
  Hnd* PivotHnd() const override { return pivotHnd.Obj(); }

  // False for the current mode; otherwise the mode taken modulo 5 into
  // 0..4 (-1 selects 4), Phase 2, and the handles rebuilt for it.
  bool ChangeMode(int mode);
  // Dist := d, marked.
  void ChangeDist(double d);
  void ChangePivotHnd(const Vec3<double>& p);
  void ChangeDirHnd(const Vec3<double>& p);
  void ChangeCentHnd(const Vec3<double>& c);
  // Swaps the pivot and the direction end; Dist stays.
  void FlipOrientation();
  // Direction end - pivot (the zero vector without both handles), in a
  // buffer of the function's own that the next call overwrites.
  const Vec3<double>& CalcOffsetVec();
  // The same vector, or null unless both handles exist and Dist > 0; the
  // same kind of buffer.
  const Vec3<double>* CalcOffsetVecMP();
  // The scale point's position along the vector as a multiple of it; 0 for
  // a zero vector or without the handles.
  double CalcScale() const;
  // Dist x Scale, or null without the scale handle; the same kind of buffer.
  const double* CalcScaleDistMP();
  void DrawHelpers(Viewport& vp, bool dims);

  void Reset() override;
  void Refresh() override;
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;
  void FirstMouseClick(BEvent& ev, Scene& scene) override;
  void NextMouseClick(BEvent& ev, Scene& scene) override;

  int Mode() const;
  double Dist() const { return Dbl(kDist); }
  double Scale() const { return Dbl(kScale); }
  double ScaleDist() const { return Dbl(kScaleDist); }

  SObject<Hnd> pivotHnd;
  SObject<Hnd> dirHnd;
  SObject<Hnd> centHnd;
  SObject<Hnd> scaleHnd;

 private:
  double Dbl(int index) const;
  void SetQuiet(int index, double v);
  void SetDirt(int index, double v);
  // The value, then every cell linked to the field marked (the field itself
  // is not).
  void SetLinked(int index, double v);
  bool IsTagDirty(int index) const;
  void Accept(int index);
  void DropHnds();
  void IniHnds(const Vec3<double>& p);
  Hnd* NewHnd(SObject<Hnd>& slot, const Vec3<double>& p, bool onPlane, int flags, int number);
  // The line the handles are placed on: through the tool origin along its
  // first axis for a work-plane handle, else through the pivot towards the
  // direction end; false when there is none.
  bool PlacementLine(const Hnd& h, Vec3<double>& base, Vec3<double>& dir);
  void RefreshDirHnd();
  void RefreshCenterHnd();
  void RefreshScaleHnd();
  void RefreshPivotHnd();
  void RefreshMode();
  void RefreshDist();
  void RefreshScale();
  void ChangeActiveHnd();
};
