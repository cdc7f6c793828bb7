#pragma once
// AutoRoofObj: a hip roof of one pitch over every closed outline at the top
// of the object below it in the build tree. The outlines come from the
// floor object's outline finder in ceiling mode; each outer outline keeps
// its holes in a down-facing base and gets one skeleton solve, whose faces
// rise from the outline's edges toward its inside. The older "Auto Roof"
// tool builds through the same driver (AllocAutoRoof) with the selected
// geometry of a layer as the parent.
//
// Bad input builds no roof and loses nothing: a frame whose third axis is no
// principal axis, a parent without geometry in its top plane, or a ground
// viewport folding to 6 or 7 leave the working geometry empty; an outline
// the solver cannot roof (degenerate, self-touching, a pitch of 0 or pi/2,
// edges not longer than tol) keeps its base and gets no faces, and the
// driver answers false.

#include "objects/base/LwGObj.h"

class AutoRoofObjOpt;
class NumPanel;
class RoofOpt;
class ec_PolysType;
class Polys;
template <class T>
class CSys;
template <class T>
class FSurf;

class AutoRoofObj : public LwGObj {
  ZARVO_CELL_CLASS(AutoRoofObj, GObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest" and "UV").
  enum : int { kData = 2, kRoof = 3, kPan = 4 };
  // AutoRoofObjOpt's fields.
  enum : int { kObjPortAxis = 0, kMaxIter = 1 };
  // RoofOpt's field the automatic roof reads.
  static constexpr int kSideSlope = 1;

  // Over the object's own host element model.
  AutoRoofObj();
  // Reading and writing elements, which must outlive the object (the
  // legacy tool's mirror).
  explicit AutoRoofObj(Elements& elements);
  ~AutoRoofObj() override;

  // ------------------------------------------------------ object slots
  // While dirty: the fields refreshed; then, inside the build tree, the
  // roof rebuilt over the parent (nothing without a parent, or for a
  // ground viewport folding to 6 or 7). Curves are frozen with the
  // options' "FreezeErr": at 0 an arc would freeze into some 1e5 edges.
  void Refresh() override;
  const char* StartNote() const override { return "Create Roof"; }
  NumPanel* PanelM() override;
  // Initialised; "Data" linked with the options' "AutoRoof" and "Roof"
  // with "Roof"; the panel given its roots and filled from the static
  // declaration.
  void IniObj() override;
  // The parent's frame, always.
  bool CalcObjCSys(CSys<double>& cs) override;
  bool IsSuggestNecessary() const override { return true; }
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return true; }
  int CSysOwner() const override { return 1; }
  // The "Mode" of the options' "PickAutoParent"; none without options.
  int CalcSuggestSelMethod() const override;
  // With no suggestion method every candidate; otherwise only a live node
  // holding an object.
  bool IsSuggestValid(SSlave<Wrap>& candidate) const override;
  // The object base, then the outer outlines of the last build, in the
  // object's frame.
  void Draw(Viewport& vp, Scene& scene) override;
  // The polygons with their UV maps, then the surfaces, into the elements.
  void Write() override;
  void DefaultTags() override { HCell::DefaultTags(); }

  // ------------------------------------------------------ the driver
  // The roof of parent as this object's working polygons (what they held
  // is dropped by the outline finder): every outer outline at the far end of parent along cs's
  // third axis Z becomes a flat base with its holes, turned to face -Z, and
  // the roof faces of its outer loop at slope (radians) rising along Z,
  // after at most maxIter solver steps; curves are frozen with freezeErr.
  // All of it comes out as polygons (type is not used). Nothing is built
  // when the outline finder finds nothing. True when every outline got its
  // whole roof; false when any did not (also for a slope outside (0, pi/2)
  // and for maxIter <= 0, which build the bases alone) or nothing was
  // found. The outer outlines stay in the object's curves.
  bool AllocAutoRoof(GObj& parent, const ec_PolysType& type, double slope, int maxIter, double freezeErr,
                     double tol, const CSys<double>& cs);

  // The roof of one outline: faces on the first loop of base rising at
  // slope (its holes are not read), solved in at most maxIter steps, their
  // new nodes and faces (flat surfaces) added to polys, over whose points
  // base runs; then base turned to face -Z. Whether the whole roof was
  // made. A first loop without a winding keeps its base and gets no roof.
  static bool RoofOutline(Polys& polys, FSurf<double>& base, double slope, int maxIter, double tol,
                          const CSys<double>& cs);
  // The winding of base's first loop in the plane of cs, from the signed
  // area of its segments' first points (the loops are straight once
  // frozen): 1 anticlockwise, 0 clockwise, -1 without area or with a corner
  // that is not a number. (A loop's own frame is that of its first corner,
  // which points the wrong way at a reflex corner.)
  static int OutlineWinding(const FSurf<double>& base, const CSys<double>& cs);

  // ------------------------------------------------------- fields
  AutoRoofObjOpt* Data() const;
  RoofOpt* Roof() const;
  // "SideSlope" of "Roof" (pi/4 without the field), "MaxIter" of "Data"
  // (10000) and "PortAxis" of its "ObjPortAxis" (1, Top).
  double SideSlope() const;
  int MaxIter() const;
  int PortAxis() const;
};

// Declares the automatic roof's panel on `panel`.
void AutoRoofObj_DeclarePanel(NumPanel& panel);
// The static declaration the objects' panels are filled from.
NumPanel& AutoRoofObj_GetNumPanel();
