#pragma once
// The material value cells: a surface name (the StringCell text) and its base
// colour, red, green and blue as doubles, each -1 when the host gave none.
// BMaterial carries the data and the operations; CMaterial is the class that
// material fields and material lists hold. Both answer BMaterial's class key
// and name, and the registry makes neither by key (its factory gives null).
//
// Stored form: the name as a string (int32 count, then one 16-bit unit per
// character), then the colour as three float64. Import fails when the stream
// ends first.

#include "cells/values/ScalarCells.h"
#include "foundation/math/Vec.h"

class BMaterial : public StringCell {
  ZARVO_CELL_CLASS(BMaterial, StringCell)

 public:
  BMaterial() = default;

  // A new CMaterial with the same name and colour, owned by the caller.
  // (Cell::Clone goes through the registry, which makes no materials.)
  virtual BMaterial* Clone() const;
  // Same name (empty texts equal) and exactly the same three colour values.
  virtual bool IsEqual(const BMaterial& other) const;
  // The name; "" when empty.
  virtual const char* NameP() const;

  // Name and colour from a material; only the name from a plain text cell.
  StringCell& operator=(const StringCell& other) override;
  bool operator==(const StringCell& other) const override;
  // Another material: same class key, name and colour.
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;

  Vec3<double> color{-1.0, -1.0, -1.0};
};

class CMaterial : public BMaterial {
 public:
  CMaterial() = default;
};
