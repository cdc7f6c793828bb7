#pragma once
// The geometric value cells: 2D, 3D and 4D vectors, a ray, a coordinate
// system, and the widget toolkit's float box FltBox2. They follow the scalar
// value cells (cells/values/ScalarCells.h): a public value member that
// neither Ini nor Reset marks dirty, Copy from a cell of the same class,
// Processing of messages whose class is-a the cell's own, IsEqual by class
// key and components (numerically: a NaN component is never equal, 0 equals
// -0), Export of the components little-endian in order, Import that fails
// when the stream ends first and then leaves the value as it was. The version
// is not used.
//
// Values after Create: zeros, except Vec4DCell (0, 0, 0, 1). RayDCell and
// CSysDCell start with all components 0 ("not set": their owners set them
// before reading). Reset gives zeros everywhere.
//
// Fields of the vector cells declare their value with the helpers at the
// end of this file, for example Vec3DField("Pivot", 0.5, 0.5, 0).

#include "cells/Cell.h"
#include "cells/FieldTable.h"
#include "cells/values/BBox2DCell.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Vec.h"

// Payload x, y as signed 32-bit (8 bytes).
class Vec2ICell : public Cell {
  ZARVO_CELL_CLASS(Vec2ICell, Cell)

 public:
  Vec2<int> value;

  virtual void Ini(const Vec2<int>& v) { value = v; }
  virtual void Reset() { value = {}; }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

// Payload x, y as IEEE single (8 bytes).
class Vec2FCell : public Cell {
  ZARVO_CELL_CLASS(Vec2FCell, Cell)

 public:
  Vec2<float> value;

  virtual void Ini(const Vec2<float>& v) { value = v; }
  virtual void Reset() { value = {}; }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

// Payload x, y as doubles (16 bytes).
class Vec2DCell : public Cell {
  ZARVO_CELL_CLASS(Vec2DCell, Cell)

 public:
  Vec2<double> value;

  virtual void Ini(const Vec2<double>& v) { value = v; }
  virtual void Reset() { value = {}; }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

// Payload x, y, z as doubles (24 bytes).
class Vec3DCell : public Cell {
  ZARVO_CELL_CLASS(Vec3DCell, Cell)

 public:
  Vec3<double> value;

  virtual void Ini(const Vec3<double>& v) { value = v; }
  virtual void Reset() { value = {}; }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

// Payload x, y, z, w as doubles (32 bytes). A new cell holds (0, 0, 0, 1),
// a reset one (0, 0, 0, 0).
class Vec4DCell : public Cell {
  ZARVO_CELL_CLASS(Vec4DCell, Cell)

 public:
  Vec4<double> value{0, 0, 0, 1};

  virtual void Ini(const Vec4<double>& v) { value = v; }
  virtual void Reset() { value = {}; }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

// Payload origin x, y, z, then direction x, y, z as doubles (48 bytes).
class RayDCell : public Cell {
  ZARVO_CELL_CLASS(RayDCell, Cell)

 public:
  BRay<double> value;

  virtual void Ini(const BRay<double>& v) { value = v; }
  virtual void Reset() { value = BRay<double>(); }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

// Payload I, J, K, origin, each x, y, z as doubles (96 bytes).
class CSysDCell : public Cell {
  ZARVO_CELL_CLASS(CSysDCell, Cell)

 public:
  CSys<double> value;

  CSysDCell();
  virtual void Ini(const CSys<double>& v) { value = v; }
  virtual void Reset();
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

// The widget toolkit's rectangle (17-byte payload, cells/values/BBox2DCell.h). It
// adds only its class identity: copying into it changes nothing, messages
// are ignored and any two FltBox2 cells are equal, whatever their boxes.
class FltBox2 : public BBox2DCell<float> {
  ZARVO_CELL_CLASS(FltBox2, Cell)
};

// ------------------------------------------------------------------ fields

// Give a vector cell the components of a descriptor (d[0] to d[3]).
void AssignVec2IField(Cell& value, const FieldDesc& desc);
void AssignVec2FField(Cell& value, const FieldDesc& desc);
void AssignVec2DField(Cell& value, const FieldDesc& desc);
void AssignVec3DField(Cell& value, const FieldDesc& desc);
void AssignVec4DField(Cell& value, const FieldDesc& desc);

template <class C = Vec2ICell>
constexpr FieldDesc Vec2IField(const char* name, int x, int y) {
  FieldDesc f{name, C::kCellSKey, &MakeCellOf<C>, &AssignVec2IField};
  f.d[0] = x;
  f.d[1] = y;
  return f;
}
template <class C = Vec2FCell>
constexpr FieldDesc Vec2FField(const char* name, float x, float y) {
  FieldDesc f{name, C::kCellSKey, &MakeCellOf<C>, &AssignVec2FField};
  f.d[0] = x;
  f.d[1] = y;
  return f;
}
template <class C = Vec2DCell>
constexpr FieldDesc Vec2DField(const char* name, double x, double y) {
  FieldDesc f{name, C::kCellSKey, &MakeCellOf<C>, &AssignVec2DField};
  f.d[0] = x;
  f.d[1] = y;
  return f;
}
template <class C = Vec3DCell>
constexpr FieldDesc Vec3DField(const char* name, double x, double y, double z) {
  FieldDesc f{name, C::kCellSKey, &MakeCellOf<C>, &AssignVec3DField};
  f.d[0] = x;
  f.d[1] = y;
  f.d[2] = z;
  return f;
}
template <class C = Vec4DCell>
constexpr FieldDesc Vec4DField(const char* name, double x, double y, double z, double w) {
  FieldDesc f{name, C::kCellSKey, &MakeCellOf<C>, &AssignVec4DField};
  f.d[0] = x;
  f.d[1] = y;
  f.d[2] = z;
  f.d[3] = w;
  return f;
}
