#pragma once
// AngleTool: the click-to-place input of an angle about a pivot in the work
// plane. The first click sets the pivot, the second the radius and the
// reference direction (angle 0), the third the end of the angle, which keeps
// counting past a full turn while dragged. An embedding object may divide
// the angle into equal segments by linking "SegCount" to a count of its own,
// and mode 2 adds a handle for the ratio of an inner radius to the radius.
//
// Values live in the tool coordinate system: origin at the pivot, first axis
// towards the radius handle, angles in radians anticlockwise about the third
// axis. Mouse handling and the guides are in AngleToolMouse.cpp.

#include "foundation/ownership/SObject.h"
#include "tools/framework/CsTool.h"

class CsHnd;
class Hnd;
class Tag;
class UcsBut;
class Viewport;

class AngleTool : public CsTool {
  ZARVO_CELL_CLASS(AngleTool, CsTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int {
    kMode = 15,
    kRadius = 16,
    kAngle = 17,
    kAngleSeg = 18,
    kScale = 19,
    kSegCount = 20,
  };
  // Handle numbers and style flags.
  static constexpr int kPivotFlags = 0x400020;
  static constexpr int kRadiusFlags = 0x100;
  static constexpr int kScaleFlags = 2;

  AngleTool();
  ~AngleTool() override;

  // The lookups of the panel declarations: "SegCount" here, the tool's other
  // names down the chain to the base's; level gets the answering level.
  static int StatTagFind1082(const char* name, int& level);
  static int StatTagFind1081(const char* name, int& level);
  static int StatTagFind1080(const char* name, int& level);
  static int StatTagFind1079(const char* name, int& level);
  static int StatTagFind1078(const char* name, int& level);
  static int StatTagFind1077(const char* name, int& level);

  // "SegCount" linked to a field holding a value above 1.
  bool IsAngleSeg() const;
  // Links "SegCount" to count (an integer field of the embedding object),
  // dropping the earlier link first.
  void SetSegCount(Tag& count);
  // Radius := r, marked; "Angle" marked too, so that the next refresh puts
  // the radius, angle and segment handles on the new circle.
  void ChangeRadius(double r);
  // Deletes the five handles and drops their emptied observers.
  void ResetAngHnd();

  void Reset() override;
  void Refresh() override;
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;
  void FirstMouseClick(BEvent& ev, Scene& scene) override;
  void NextMouseClick(BEvent& ev, Scene& scene) override;
  // The pivot handle of this tool (the base's answer would take any handle
  // that counts as a pivot).
  bool IsPivot() const override { return pivotHnd.Obj() != nullptr; }
  Hnd* PivotHnd() const override;

  // Construction guides; called by the embedding code from its drawing.
  void DrawHelpers(Viewport& vp, bool drawRadius, bool drawAngle);

  // ---------------------------------------------------------------- values
  int Mode() const;
  double Radius() const { return Dbl(kRadius); }
  double Angle() const { return Dbl(kAngle); }
  double AngleSeg() const { return Dbl(kAngleSeg); }
  double Scale() const { return Dbl(kScale); }
  // The value of the linked count, 0 while unlinked or without value.
  int SegCount() const;
  // The step label's count for the current values, false when none can be
  // shown (step off, a zero middle radius or step, or a count beyond int).
  bool StepLabel(int& k) const;

  SObject<CsHnd> pivotHnd;
  SObject<CsHnd> radiusHnd;
  SObject<CsHnd> angleHnd;
  SObject<CsHnd> segHnd;
  SObject<CsHnd> scaleHnd;
  // In-viewport buttons this tool never shows.
  SSlave<UcsBut> butA;
  SSlave<UcsBut> butB;

 private:
  double Dbl(int index) const;
  // Value only.
  void SetQuiet(int index, double v);
  // Value, and the field marked so that its refresh step runs.
  void SetDirt(int index, double v);
  void MarkDirty(int index);
  void ClearMark(int index);
  bool IsTagDirty(int index) const;
  CsHnd* NewHnd(SObject<CsHnd>& slot, const Vec3<double>& p, int flags, int number);
  // The step option and its length; false when no step is to be taken.
  bool StepOn(double& s) const;
  // Radius, Angle and AngleSeg made numbers again where a typed value is not.
  void KeepFinite(const CSys<double>* cs);
  void RefreshRadius(const CSys<double>* cs);
  void RefreshAngle(const CSys<double>* cs);
  void RefreshAngleSeg(const CSys<double>* cs);
  void RefreshScale(const CSys<double>* cs);
  // The dragged angle rounded to whole steps along the middle arc.
  void RoundAngleToStep(const CSys<double>& cs);
};
