#pragma once
// DocObj: the diagnostic object. It builds nothing; drawn, it labels the
// geometry of its element model in the viewport (point indices or
// coordinates; curve, polygon, surface, segment and edge numbers; edge
// normals and tangents; knot values; iso points and derivatives), each kind
// switched by a field of the options set "Doctor" (DocObjData) that its field
// "Data" refers to. No tool makes one; it is registered under "DocObj".

#include "tools/framework/GObj.h"

class ExTag;
class Opt;
class Tag;

class DocObj : public GObj {
  ZARVO_CELL_CLASS(DocObj, GObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after GObj's "SetSuggest" and "UV").
  enum : int { kData = 2 };
  // The settings read from "Data", by index in DocObjData.
  enum : int {
    kElemPntIPos = 0,  // ec_OffIdPos: 0 off, 1 index, 2 position
    kCursPntIPos,
    kSurfPntIPos,
    kElemPol,          // not drawn
    kCurs,
    kPolys,
    kCurSegI,
    kSurfEdgI,         // ec_OffIdNormTan: 0 off, 1 index, 2 normal, 3 tangent
    kKnots,
    kIso,              // ec_OffPntDerAcc: 0 off, 1 points, 2 first, 3 second derivative
    kDivCount,
  };

  // Without elements and with "Data" bound to nothing: draws nothing (the
  // registry's object).
  DocObj();
  // Over elements (which must outlive it), "Data" bound to the options
  // field "Doctor"; unbound when the options have no such field.
  DocObj(Elements& elements, Opt& options);

  // Unbinds "Data" from the field it refers to (taking this field out of
  // that field's partner list), then binds it to t.
  void SetData(Tag& t);
  // Draws the labels the settings switch on, in colour 1; nothing while
  // "Data" is unbound.
  void Draw(Viewport& vp, Scene& scene) override;

  // Builds nothing: false.
  using GObj::Build;
  bool Build(double tol);
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return false; }

 private:
  ExTag& Data() const;
};
