#pragma once
// The profile tool's pieces the framework's profile zone needs: the profile
// vertex (ProfileHPick, a chain vertex with a radius, an angle and one
// handle) and the tool's "Placement" switch. Least forms; the legacy tools
// complete them here.

#include "foundation/ownership/SObject.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/PickChain.h"

class Hnd;
class Snap;
class Zone;

class ProfileHPick : public PosHPick {
  ZARVO_CELL_CLASS(ProfileHPick, PosHPick)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kRadius = 0, kAngle };

  // "Radius" and "Angle" at 0, and a handle at position observed by the
  // zone and its tool. The handle edits "Angle" when valueKind is an angle
  // value type (Type 2) and "Radius" otherwise. Zone and valueKind must
  // outlive the vertex.
  ProfileHPick(Zone& zone, const GeomPick<double>& pick, const Vec3<double>& position, Tag& valueKind);
  ~ProfileHPick() override;

  // A vertex bound to the same zone and value kind, its handle at position.
  PosHPick* CloneRef(const GeomPick<double>& pick, const Vec3<double>& position) const override;
  // "Radius" and "Angle" of another profile vertex; nothing from other kinds.
  void CopyTagValues(const PosHPick& other) override;

  double Radius() const;
  double Angle() const;
  void SetRadius(double r);
  void SetAngle(double a);

  Zone& zone;
  Tag& valueKind;
  SObject<Hnd> hnd;
};

// Which profile vertices get active handles.
using e_ProfHndPlace = int;
inline constexpr e_ProfHndPlace ProfHndPlace_All = 0;
inline constexpr e_ProfHndPlace ProfHndPlace_Corners = 1;
inline constexpr e_ProfHndPlace ProfHndPlace_RailEnds = 2;

class ProfileTool : public EditTool {
  ZARVO_CELL_CLASS(ProfileTool, EditTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kPlacement = kShowHndVal + 1 };

  ProfileTool();
  explicit ProfileTool(Snap& snap);
  ~ProfileTool() override;

  e_ProfHndPlace Placement() const;
  void SetPlacement(e_ProfHndPlace p);
};
