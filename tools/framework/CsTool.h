#pragma once
// CsTool: the base of the click-to-place input tools. Its first click builds
// the work plane ("WorkUcs") and the tool origin on it; the tool keeps its
// own coordinate system on that plane, stored in the plane's coordinates as
// the ray "ToolRayCs" (start = origin, direction = X axis) and rebuilt in
// world coordinates on demand. It owns an origin handle and, for tools with
// a depth, a depth handle, and it drags one handle or, with "Fix" on or when
// the pivot is dragged, the whole construction.
//
// The tool frame is left-handed: Y = X x Z (Vec3::Cross(a, b) is b x a, so
// Y is built as Cross(Z, X)).

#include "foundation/math/BBox.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/SObject.h"
#include "tools/framework/BTool.h"

class CsArea;
class CsCloned;
class DepthHnd;
class OriginHnd;
class BShapeLibrary;
class Scene;
class Ucs;

// A second source of a tool's current shape (an object holding a shape).
// How an object's coordinate system and its input tool are synchronised:
// 0 rebuild the work plane from the system, 1 reconstruct it when set (else
// as 0), 2 allocate it only when not set, 3 take the system's axes when
// set, 4 store the plane with the scene (not reached from here yet).
using e_SyncNodeCSys = int;

class BShapeSource {
 public:
  virtual ~BShapeSource() = default;
  virtual const Cell* ShapeC() const = 0;
};

class CsTool : public BTool {
  ZARVO_CELL_CLASS(CsTool, BTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int {
    kPhase = 1,
    kDef = 2,
    kWorkUcs = 3,
    kToolRayCs = 4,
    kToolRayBuff = 5,
    kDepthType = 6,
    kDepth = 7,
    kDepthButt = 8,
    kOrientHV = 9,
    kArea = 10,
    kClone = 11,
    kStep = 12,
    kStepDist = 13,
    kStepOffset = 14,
  };

  CsTool();
  ~CsTool() override;

  // Phase 0; the tool system, the origin and depth handles go; "Clone" is
  // reset; observers of handles that are gone are dropped.
  void Reset() override;
  bool CalcToolCSys(CSys<double>& out) override;
  bool IsPhased() override { return TagInt(kPhase) > 0; }
  void Draw(Viewport& vp, bool handles, bool unused) override;
  e_MouseResult MouseHover(BEvent& ev) override;
  e_MouseResult MouseDown(BEvent& ev, Scene& scene) override;
  e_MouseResult MouseUp(BEvent& ev, Scene& scene) override;
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;
  const BBox2D<double>* ButtonBoxC() const override { return &buttonBox; }
  void Refresh() override;
  // The retired "But2d" lands in "DepthType" (see CsTool.cpp).
  void AllocLegacyTag(int index, SObject<LegacyTag>& out) override;

  virtual void DirtyToolCsys();
  virtual void WorkUcsOriginModif(const Vec2<double>& d);
  virtual void FirstMouseClick(BEvent& ev, Scene& scene);
  virtual void NextMouseClick(BEvent& ev, Scene& scene);

  // ---------------------------------------------- the tool coordinate system
  // (CsToolCSys.cpp)
  bool RefreshToolCsys();
  void DepthDirtSynap();
  void ToolCSysOriginModif(const Vec3<double>& p);
  void ToolCSysINormModif(const Vec3<double>& dir);
  void ToolCSysOriginIPntModif(const Vec3<double>& origin, const Vec3<double>& inner);
  void RefreshOrigin(bool on);
  // The work plane re-created so that the tool origin falls on c's origin
  // (a tool direction other than exactly the plane's x resets the tool ray
  // instead); snapped to a principal frame it matches.
  void ReconstructUcs(const CSys<double>& c);
  // The work plane synchronised with an object's system c by mode (0
  // rebuild, 1 reconstruct, 2 allocate once, 3 take c's frame, 4 store the
  // plane with scene, the scene owning the tool's object; false for 4
  // without a set plane or a scene); false for any other mode.
  bool SyncPlatfCSys(const CSys<double>& c, e_SyncNodeCSys mode, Scene* scene = nullptr);
  // Null for null; else p (three doubles) in (out of) the work plane's
  // coordinates, in a buffer of each conversion's own that the next call of
  // the same conversion overwrites.
  const double* ConvHndPosLWtoUCS(const double* p);
  const double* ConvHndPosUCStoLW(const double* p);

  // ---------------------------------------------------------------- fields
  int TagInt(int index) const;
  void SetTagInt(int index, int v);
  double Depth() const;
  bool DepthButt() const;
  Ucs* WorkUcs() const;
  BRay<double> ToolRay() const;
  void SetToolRay(const BRay<double>& r);
  CsArea* Area() const;
  CsCloned* Clone() const;

  // "Fix" linked both ways with the option and its FIX button; the DEF
  // button; the links to the owner's step tags and the step button.
  void IniFix(Tag& option);
  void IniDefBut();
  void SetStepSnap(Tag& step, Tag& stepDist, Vec2<int> pos);
  void SetStep(Tag& tag);
  void SetStepDist(Tag& tag);
  void SetStepOffset(Tag& tag);
  // Links field `field` to the global option named `option`, so the tool
  // starts from the option's value and changes reach it; nothing without
  // options or when either is not a plain field.
  void LinkFieldToOption(int field, const char* option);

  // Whether a live handle of the list is the pivot, and that handle.
  // Input tools keep their pivot in a handle of their own; the framework
  // (depth handle, snapping) asks through these.
  virtual bool IsPivot() const { return PivotHnd() != nullptr; }
  virtual Hnd* PivotHnd() const;
  void SetDepthHndActive();
  const Cell* ShapeMP();

  SSlave<UcsBut> but2d;
  SSlave<UcsBut> but3d;
  SSlave<UcsBut> butFix;
  SSlave<UcsBut> butDef;
  SObject<OriginHnd> originHnd;
  SObject<DepthHnd> depthHnd;
  BBox2D<double> buttonBox;
  SObject<Ucs> spareUcs;
  SObject<CSys<double>> toolCs;
  BShapeLibrary* shapeLib = nullptr;
  BShapeSource* shapeSource = nullptr;
};
