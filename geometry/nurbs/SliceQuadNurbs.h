#pragma once
// SliceQuadNurbs<T>: slices the vertical planar faces (triangles, quads and
// polygon islands whose normal is perpendicular to the up axis, world +Y)
// of a NURBS object into strips along the vertical and horizontal planes
// through their own control points, and names every piece after its face.
// The pieces replace the faces; other elements are neither copied nor
// replaced. Made only through the class registry and replayed: the input
// arrives as a message and Alloc() computes.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/cuts/CutElem.h"
#include "geometry/nurbs/EditNurbs.h"

template <class T>
struct SliceQuadNurbsCellName;
template <>
struct SliceQuadNurbsCellName<double> {
  static constexpr const char* kName = "SLICEQUADD";
};
template <>
struct SliceQuadNurbsCellName<float> {
  static constexpr const char* kName = "SLICEQUADF";
};

template <class T>
class SliceQuadNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(SliceQuadNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EditNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EditNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return SliceQuadNurbsCellName<T>::kName; }

  // Neither is stored: the record is that of the NURBS object.
  double angle = 0.001;   // radians a vertical face's normal may be off horizontal (exclusive)
  bool cutAcross = true;  // also cut by horizontal planes, one piece per grid cell
  // One cut record per vertical face of the last computation, and per input
  // element its index there (-1: not vertical). The records point into the
  // input's elements.
  Container<CutElem<T, Element<T>>> vertFaces;
  DynamicArray<int> vertIdx;

  SliceQuadNurbs() = default;
  SliceQuadNurbs(const SliceQuadNurbs&) = delete;
  SliceQuadNurbs& operator=(const SliceQuadNurbs&) = delete;
  ~SliceQuadNurbs() override;

  // Every message goes to EditNurbs (a NURBS object becomes the input).
  SSlave<Cell> Processing(const Cell& msg) override;
  // Computes the pieces afresh (a earlier result is dropped): the
  // operation's elements become the pieces and the whole copies of vertical
  // faces that got no cut, its surface names the pieces' names, its edit
  // element indices the vertical faces in order. Nothing without an input.
  void Alloc() override;
  // Draws nothing.
  void Draw(BaseViewport<T>&) const override {}
  VaultObj* Vault() const override;
};

extern template class SliceQuadNurbs<double>;
extern template class SliceQuadNurbs<float>;
