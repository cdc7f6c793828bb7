#pragma once
// Quad-grid zones: a full rectangular grid of four-sided surfaces (quads,
// Bezier and NURBS surfaces) picked side by side, each cell knowing which
// of its edges faces lower v. A new pick is taken only when the rectangle
// spanned by the grid and the pick is wholly covered by surfaces connected
// to the grid; the surfaces in between come along. QuadSurfTool is the edit
// tool over a NURBS object; it keeps at most one zone.

#include "foundation/containers/DynamicGrid.h"
#include "geometry/nurbs/QuadPick.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/Zone.h"

template <class T>
class Element;

using QuadCell = QuadPick<double, Element<double>>;

class QuadZone : public Zone {
 public:
  // An empty grid, then AddPick(pick).
  QuadZone(EditTool& tool, const GeomPick<double>& pick);
  ~QuadZone() override;

  // 0 when pick was taken into the grid, -1 when refused: not a quad,
  // Bezier or NURBS surface of the object, not connected to the grid, or
  // the spanned rectangle not fully covered (the grid then stays as it was).
  int AddPick(const GeomPick<double>& pick) override;
  // Removing any surface drops the whole grid: 0 when pick's surface is a
  // cell (the grid is emptied), else -1.
  int RemPick(const GeomPick<double>& pick) override;
  // InZone when pick's surface is a cell; else Free.
  e_PickUsability CalcPickUsability(const GeomPick<double>& pick, e_Bool& verdict) override;
  // The surface pick of every cell, row by row; true.
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  // The loop points of every cell's surface, row by row; true.
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  // Every cell's surface in colour 1.
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) override;

  // The down edge of a first pick: edge 0 of loop 0 with the surface's
  // orientation; while the tool's stroke is seen in a free view (6, 7), the
  // existing edge whose end points' higher viewport y is lowest (the first
  // of equals).
  SurfEdgTopo CalcPickSurfDownEdgETP(const GeomPick<double>& pick) const;
  // Whether the grid holds element elem.
  bool HasElem(int elem) const;

  DynamicGrid<QuadCell> grid;  // one row per u, one column per v
};

class QuadSurfTool : public EditTool {
  ZARVO_CELL_CLASS(QuadSurfTool, EditTool)

 public:
  QuadSurfTool();
  explicit QuadSurfTool(Nurbs<double>& nurbs);
  ~QuadSurfTool() override;

  f_SnapMask PickMask() override { return pickMask; }
  // With lock kind, the first pick's element fixes the mask (Bezier and
  // NURBS surfaces, or quads) for the rest. The pick goes to the one zone,
  // or makes it.
  int AddPickToZones(const GeomPick<double>& pick, e_Bool& verdict, int pickCount) override;

  bool lockKind = false;
  f_SnapMask pickMask = 0x2100;
};
