#pragma once
// ArcTool: the interactive input of a circular arc in the work plane. The arc
// is the tool coordinate system (origin at the centre, first axis towards the
// start point), the radius and the signed sweep angle of the size cell
// "Size" (an ArcToolSize, linked to the option "ArcSize"). Three modes: "3
// point" (start, end, a point of the arc), "Tangent" (start, end, the tangent
// at the end) and "Angle" (centre, start, end angle).
//
// The tool owns its handles (eight slots); the framework's handle list only
// observes them. Construction geometry lives in ArcToolGeom.cpp, clicks,
// drags and guides in ArcToolMouse.cpp.

#include "foundation/ownership/SObject.h"
#include "tools/framework/CsTool.h"

class ArcToolSize;
class NumPanel;
struct s_PanGenHelper;
class Viewport;

class ArcTool : public CsTool {
  ZARVO_CELL_CLASS(ArcTool, CsTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kMode = 15, kSize = 16 };
  // The handle slots.
  enum e_Slot : int {
    kCentre,
    kStart,
    kEnd,
    kMid,
    kStartBackTan,
    kStartTan,
    kEndBackTan,
    kEndTan,
    kSlotCount
  };

  // Not defaulted: the size takes the option "ArcSize" when an options root
  // exists.
  ArcTool();
  ~ArcTool() override;

  void Refresh() override;
  void Reset() override;
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;
  void FirstMouseClick(BEvent& ev, Scene& scene) override;
  void NextMouseClick(BEvent& ev, Scene& scene) override;

  // "Mode" linked with an option; with addButtons, the "3pnt", "tan" and
  // "angle" choice buttons in the in-viewport group.
  void IniMode(Tag& modeOption, bool addButtons);
  // Mode := the non-negative remainder of m by 3 when it differs (marked,
  // the tool dirtied), so every integer, INT_MAX and -5 included, selects a
  // mode; then Refresh in every case.
  void ChangeMode(int m);
  void ChangeRadius(double r);
  void ResetArcHnd();
  // Phased, Radius and |Angle| above the single-precision 1e-5.
  bool IsValidArc() const;
  // "3 point" with start, mid and end distinct and on one line
  // (IsOnOneLine): no arc passes through them.
  bool IsOnOneLine3Pnt() const;
  void DrawHelpers(Viewport& vp, bool drawArc, bool drawRadius, bool drawAngle);
  void AddArcPanel(NumPanel& panel, s_PanGenHelper& gen, bool withDepth);

  static int StatTagFind1085(const char* name, int& gen);
  static int StatTagFind1086(const char* name, int& gen);

  // ------------------------------------------- construction (ArcToolGeom.cpp)
  // The centre handle to the circle through start, mid and end ("3 point",
  // "Angle") or to the meeting of the end normals ("Tangent", apex read
  // only). Without a centre the handle is disabled and keeps its place.
  void CenterFromHandles(Vec3<double>& apex);
  // Signed sweep from start through mid to end about centre, in (-2 pi,
  // 2 pi), positive anticlockwise about the work plane; 0 when undefined.
  double AngleFrom3Pnt(const Vec3<double>& centre, const Vec3<double>& start, const Vec3<double>& mid,
                       const Vec3<double>& end) const;
  // The tangent handles but the one in slot `moved` from the apex; dir, when
  // given, the direction towards the middle of the arc.
  void RefreshTangents(int moved, const Vec3<double>& apex, Vec3<double>* dir);
  // The four tangent handles from the tool system and Angle.
  void RefreshTangents();

  // ---------------------------------------------------------------- values
  int Mode() const;
  double Radius() const;
  double Angle() const;
  ArcToolSize* Size() const;
  Hnd* Slot(int s) const { return s >= 0 && s < kSlotCount ? slots[s].Obj() : nullptr; }
  bool IsActive(int s) const;

  SObject<Hnd> slots[kSlotCount];

 private:
  void RefreshMode();
  void RefreshRadius();
  void RefreshAngle();
  void ChangeActiveHnd();
  // The value of a size field: marked, silent or linked.
  enum e_Write { kMarked, kSilent, kLinked };
  void SetSize(int field, double v, e_Write how);
  void MakeActive(int s);
};
