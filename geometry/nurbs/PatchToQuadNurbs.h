#pragma once
// PatchToQuadNurbs<T> and QuadToPatchNurbs<T>: one-shot conversions over a
// whole NURBS object. The first replaces every Bezier and NURBS surface by
// quads, one per cell of its control net; the second replaces every quad,
// and every flat surface whose outline is a quadrilateral, by a bilinear
// Bezier patch over the same corners. Elements of other kinds are neither
// copied nor replaced. Each result lists, per produced element in order,
// the input element it replaces.

#include "geometry/nurbs/EditNurbs.h"

template <class T>
struct PatchToQuadNurbsCellName;
template <>
struct PatchToQuadNurbsCellName<double> {
  static constexpr const char* kName = "PATCHQUADD";
};
template <>
struct PatchToQuadNurbsCellName<float> {
  static constexpr const char* kName = "PATCHQUADF";
};

template <class T>
struct QuadToPatchNurbsCellName;
template <>
struct QuadToPatchNurbsCellName<double> {
  static constexpr const char* kName = "QUADPATCHD";
};
template <>
struct QuadToPatchNurbsCellName<float> {
  static constexpr const char* kName = "QUADPATCHF";
};

template <class T>
class PatchToQuadNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(PatchToQuadNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EditNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EditNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return PatchToQuadNurbsCellName<T>::kName; }

  PatchToQuadNurbs() = default;
  // Keeps in as the input and converts at once.
  explicit PatchToQuadNurbs(const Nurbs<T>& in);
  ~PatchToQuadNurbs() override;

  // One quad per cell of every grid surface's net. A closed direction also
  // gets the cells between its last and first distinct row (column), so a
  // closed patch becomes a closed band of quads. Any earlier result is
  // dropped; nothing without an input.
  void Alloc() override;
  void Draw(BaseViewport<T>&) const override {}
};

template <class T>
class QuadToPatchNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(QuadToPatchNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EditNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EditNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return QuadToPatchNurbsCellName<T>::kName; }

  QuadToPatchNurbs() = default;
  explicit QuadToPatchNurbs(const Nurbs<T>& in);
  ~QuadToPatchNurbs() override;

  // A degree 1 x 1 patch per quad and per flat surface of one loop of four
  // two-point segments. Any earlier result is dropped; nothing without an
  // input.
  void Alloc() override;
  void Draw(BaseViewport<T>&) const override {}
};

extern template class PatchToQuadNurbs<double>;
extern template class PatchToQuadNurbs<float>;
extern template class QuadToPatchNurbs<double>;
extern template class QuadToPatchNurbs<float>;
