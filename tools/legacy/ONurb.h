#pragma once
// The offset polygon of a four-sided NURBS patch of the edge mesh. A moved
// side is the iso line at its corner's offset parameter; the patch is cut
// along these iso lines, and along the splits its neighbours made on its
// sides, into a grid of sub-patches that share points with each other and
// with the shared edges' chunks, written as NURBS surfaces.
//
// Only a patch of four corners and no holes is cut: any other NURBS
// polygon makes no surface (and so stays as it was). Cuts on the ends of a knot range, or repeating a cut of
// the same direction within the tolerance, are dropped silently; a side
// without an edge gives no stitching.

#include "foundation/containers/ObjectGrid.h"
#include "foundation/ownership/SObject.h"
#include "foundation/ownership/SPointer.h"
#include "tools/legacy/OPol.h"

template <class T>
class CutSurface;
template <class T>
class NurbsSurface;
template <class T>
class Points;

class ONurb : public OPol {
 public:
  // The patch (the polygon's, not owned) with its cuts per direction.
  SPointer<CutSurface<double>> cutSurf;
  // The sub-patches after Divide: (a, b) the a-th along U, the b-th along
  // V. Owned until DrawExclude hands them over.
  ObjectGrid<SObject<NurbsSurface<double>>> grid;

  ONurb(SPol& polygon, double tol);
  ~ONurb() override;

  void CutSharedEdges(double tol) override;
  void Divide(Remap<double>& remap, double tol) override;
  // The sub-patch at the patch corner at model point point is replaced by
  // the closed curve of segment (from the sub-patch's corner before that
  // corner to the one after it, either way) and the sub-patch's two far
  // sides, appended to curves; false, nothing changed, when point is no
  // corner of the patch, the sub-patch is missing or not there, or segment
  // does not span the corner.
  bool RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves, int point,
                   const BaseSegment<double>& segment) override;
  void DrawExclude(Polys& polys) override;

  // Every sub-patch along a side with an edge takes the edge's chunks'
  // points; neighbouring sub-patches share their common sides.
  void ConnectDivNSur(Points<double>& points);

  // The sub-patch at position k along side (0 to 3, in the side's
  // direction); null outside the grid.
  NurbsSurface<double>* SideCell(int side, int k) const;

 private:
  NurbsSurface<double>* Patch() const;
  void ClearCells();
};
