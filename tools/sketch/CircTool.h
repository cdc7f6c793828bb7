#pragma once
// CircTool: the interactive input of a circle, or of an ellipse whose axes
// are the first two axes of the tool coordinate system, in the work plane.
// The circle is the tool coordinate system (origin at the centre, first axis
// towards the radius A handle or along the diameter) and the two radii of
// the size cell "Size" (a CircToolSize, linked to the option "CircSize");
// the base field "Depth" gives a third extent while "DepthType" is 1.
// Four modes: "Radius" (centre, rim point), "Diameter" (two ends), "3
// points" (three rim points) and "Elliptic" (centre, two semi-axes).
//
// The tool owns its handles (six slots); the framework's handle list only
// observes them. Clicks, drags, the three-point centre and the guides live
// in CircToolMouse.cpp, the panel declaration in CircToolPanel.cpp.

#include "foundation/ownership/SObject.h"
#include "tools/framework/CsTool.h"

class CircToolSize;
class NumPanel;
struct s_PanGenHelper;
class Viewport;

class CircTool : public CsTool {
  ZARVO_CELL_CLASS(CircTool, CsTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kMode = 15, kSize = 16 };
  enum e_CirMode : int { kModeRadius, kModeDiameter, kMode3Pnt, kModeElliptic };
  // The handle slots.
  enum e_Slot : int { kCentre, kRadiusA, kRadiusB, kPnt1, kPnt2, kPnt3, kSlotCount };

  // Not defaulted: the size takes the option "CircSize" when an options root
  // exists, so a new tool starts with the last radii.
  CircTool();
  ~CircTool() override;

  void Refresh() override;
  void Reset() override;
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;
  void FirstMouseClick(BEvent& ev, Scene& scene) override;
  void NextMouseClick(BEvent& ev, Scene& scene) override;

  // "Mode" linked with an option; with addButtons, the "Rad", "Diam",
  // "3pnt" and "Elps" choice buttons in the in-viewport group.
  void IniMode(Tag& modeOption, bool addButtons);
  // When m differs from the mode: Mode := the non-negative remainder of m
  // by 4 (marked; every integer selects a mode), RadiusB := RadiusA when
  // RadiusB is 0, the tool dirtied; then Refresh in every case.
  void ChangeMode(int m);
  // The values the legacy panels type in, marked; a negative radius is
  // stored as typed.
  void ChangeRadiusA(double r);
  void ChangeRadiusB(double r);
  void ChangeRadiusC(double r);
  // The addresses the legacy panels show; null while the control has no
  // value: RadiusA while phased, RadiusB while phased in "Elliptic", "Depth"
  // while phased with "DepthType" 1 and a depth other than 0.
  double* RadiusA_MP();
  double* RadiusB_MP();
  double* RadiusC_MP();
  // Deletes the handles of the six slots and drops their observers.
  void ResetHnds();
  void DrawHelpers(Viewport& vp, bool drawCurve, bool drawDistances);
  void AddCircPanel(NumPanel& panel, s_PanGenHelper& gen, bool withDepth);

  // Field lookups of the panel declarations: 1129 answers "Size", 1128
  // "Mode" and (through the base tool) the base fields; -1 for others.
  static int StatTagFind1128(const char* name, int& gen);
  static int StatTagFind1129(const char* name, int& gen);

  // ---------------------------------------------------------------- values
  int Mode() const;
  double RadiusA() const;
  double RadiusB() const;
  CircToolSize* Size() const;
  Hnd* Slot(int s) const { return s >= 0 && s < kSlotCount ? slots[s].Obj() : nullptr; }
  bool IsActive(int s) const;

  // The centre from the point handles of "3 points" (the circle through
  // three points, the midpoint of two); the tool origin follows it.
  // Three distinct points on one line have no circle: the centre stays
  // where it was (and the drag that put them there sets RadiusA to 0).
  void Refresh3PntCenter();
  // "3 points" with three distinct point handles on one line
  // (IsOnOneLine): no circle passes through them.
  bool IsOnOneLine3Pnt() const;

  // Two handle positions coincide when every coordinate differs by less
  // than the single-precision 1e-5.
  static bool Coincide(const Vec3<double>& a, const Vec3<double>& b);

  SObject<Hnd> slots[kSlotCount];

 private:
  void RefreshMode();
  void RefreshRadiusA();
  void RefreshRadiusB();
  void RefreshBHnd();
  void RefreshDiamCenter();
  void ChangeActiveHnd();
  // A size field written with its mark (0 RadiusA, 1 RadiusB).
  void SetRadius(int field, double v);
  void MarkRadius(int field);
  void MakeActive(int s);
  Hnd* NewHnd(int slot, const Vec3<double>& p, int number, int flags);
};
