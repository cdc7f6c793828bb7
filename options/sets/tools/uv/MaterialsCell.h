#pragma once
// MaterialsCell: a list of materials (CMaterial), as the UV utilities offer
// them to choose from and as raw-mesh objects store the materials their
// polygons name. An empty slot reads as the empty name.
//
// Stored form: int32 count, then per slot a presence byte (1 material, 0 an
// empty slot) and, for a material, its own record (CMaterial.h). Reading
// empties the list first and fails on a negative count or a count beyond the
// bytes left, before anything is allocated for it.

#include "cells/values/ArrayCells.h"
#include "foundation/containers/Container.h"
#include "options/sets/tools/uv/CMaterial.h"

class MaterialsCell : public ClassContCell {
  ZARVO_CELL_CLASS(MaterialsCell, ClassContCell)

 public:
  Container<CMaterial> value;

  int Count() const override { return value.count; }
  // The name of material i; "" for an empty slot or an index outside the list.
  const char* Name(int i) const override;
  // Empties the list and appends a clone of every material of v (empty
  // slots stay empty).
  virtual void Ini(const Container<CMaterial>& v);
  void Copy(const Cell& other) override;
  // A message that is a MaterialsCell (or derives from one) hands its list
  // over as copies; the message is consumed either way (no reply).
  SSlave<Cell> Processing(const Cell& message) override;
  // Same class, same count, materials pairwise equal (an empty slot equals
  // only an empty slot).
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};
