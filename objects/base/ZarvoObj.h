#pragma once
// ZarvoObj: the object whose parameters are a mesh. Its points, polygons, UV
// maps and materials are stored as fields, so a stored tree that holds it
// carries its geometry, and a rebuild reproduces that geometry instead of
// deriving it. The build tree's collapse freezes a node's output into one
// (through the hook RegisterCellsOfParamObjects installs). Made only through
// the class registry.
//
// Bad data: the fields keep what was read, whatever it names. A polygon
// record naming a point outside "Points" builds no polygon, and a UV list
// naming a value outside its map builds an empty list, so storing the
// object again loses nothing and the geometry never indexes outside.

#include "objects/base/LwGObj.h"

class DAV3DCell;
class MaterialsCell;
class NumPanel;
class PolysCell;
class UVMapsCell;

class ZarvoObj : public LwGObj {
  ZARVO_CELL_CLASS(ZarvoObj, GObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest" and "UV").
  enum : int { kPoints = 2, kPolys = 3, kUVMaps = 4, kMaterials = 5, kPan = 6 };

  ZarvoObj();
  ~ZarvoObj() override;

  // Initialised; the panel gets this object as its own root and the options
  // root as a shared one, and is filled from the static declaration.
  void IniObj() override;
  NumPanel* PanelM() override;
  // When dirty: the base refresh, the input detached, the geometry reset and
  // built again from the fields.
  void Refresh() override;
  // The geometry from the fields; the geometry must have been reset.
  void AllocGeom();
  // The fields from the current geometry, through their linked cells; the
  // object itself is not marked. Nothing is compacted or re-indexed.
  void RefreshTagsFromGeom();
  // The polygons (with their UV maps) and surfaces into the element model,
  // then every point marked new.
  void Write() override;
  // The node's placement (true) or, without a live node, the host frame
  // (axes x, z, y) and false.
  bool CalcObjCSys(CSys<double>& cs) override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return false; }

  // The fields' values for change, after every linked cell that is not
  // dirty yet is marked (dead links dropped; the object is not marked).
  // Null when the field is missing.
  MaterialsCell* MaterialsDirtSynap();
  DAV3DCell* PointsDirtSynap();
  PolysCell* PolysDirtSynap();
  UVMapsCell* UVMapsDirtSynap();

  // The fields' values for reading; null when missing.
  const DAV3DCell* Points() const;
  const PolysCell* PolysData() const;
  const UVMapsCell* UVMaps() const;
  const MaterialsCell* Materials() const;
};

// Declares the raw-mesh object's panel on `panel`: one hidden data control
// for each of "Points", "Polys", "UVMaps" and "Materials", nothing visible.
void ZarvoObj_DeclarePanel(NumPanel& panel);
// The static declaration the objects' panels are filled from.
NumPanel& ZarvoObj_GetNumPanel();
// The build tree's hook: RefreshTagsFromGeom for a raw-mesh object, nothing
// for any other.
void ZarvoObj_RefreshTagsFromGeom(GObj& obj);
