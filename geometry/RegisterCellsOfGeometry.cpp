// The cell classes of the geometry kernel: the NURBS object and its
// operations in both precisions (the operations model with the double one
// only), the selection cells the tools send them, the regression case, and
// the raw mesh cells.

#include "geometry/RegisterCellsOfGeometry.h"

#include "cells/CellRegistry.h"
#include "geometry/mesh/RawMeshCells.h"
#include "geometry/nurbs/EditNurbs.h"
#include "geometry/nurbs/EtpNurbs.h"
#include "geometry/nurbs/ExplodeNurbs.h"
#include "geometry/nurbs/FlatPatchNurbs.h"
#include "geometry/nurbs/RoadNurbs.h"
#include "geometry/nurbs/FreezeNurbs.h"
#include "geometry/nurbs/IntersectNurbs.h"
#include "geometry/nurbs/JoinNurbs.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/OffsetCurNurbs.h"
#include "geometry/nurbs/OffsetEdgNurbs.h"
#include "geometry/nurbs/PatchToQuadNurbs.h"
#include "geometry/nurbs/RefineDataCell.h"
#include "geometry/nurbs/RefineNurbs.h"
#include "geometry/nurbs/RoundCornNurbs.h"
#include "geometry/nurbs/RoundEdgNurbs.h"
#include "geometry/nurbs/SliceQuadNurbs.h"
#include "geometry/nurbs/TopologyNurbs.h"
#include "geometry/nurbs/VaultObj.h"

// Hands the whole list over in a single call. Nothing here registers itself during static
// initialisation, so these classes are passed to the registry only when this function runs. A new
// cell class needs its header included above and an entry in the table. Each precision of a
// template is a separate type and needs its own entry, which is why the templates appear in pairs
// and the plain classes once.
void RegisterCellsOfGeometry() {
  // Static, so the descriptors are set up once and stay in place after the function returns; a
  // plain local array would be gone by then, along with any pointer into it. The length comes from
  // the initialiser, so adding or removing an entry needs no count changed elsewhere.
  static const CellClassDesc classes[] = {
      ZARVO_CELL_DESC(Nurbs<double>),
      ZARVO_CELL_DESC(Nurbs<float>),
      ZARVO_CELL_DESC(EditNurbs<double>),
      ZARVO_CELL_DESC(EditNurbs<float>),
      ZARVO_CELL_DESC(EtpNurbs<double>),
      ZARVO_CELL_DESC(EtpNurbs<float>),
      ZARVO_CELL_DESC(ExplodeNurbs<double>),
      ZARVO_CELL_DESC(ExplodeNurbs<float>),
      ZARVO_CELL_DESC(FlatPatchNurbs<double>),
      ZARVO_CELL_DESC(FlatPatchNurbs<float>),
      ZARVO_CELL_DESC(IntersectNurbs<double>),
      ZARVO_CELL_DESC(IntersectNurbs<float>),
      ZARVO_CELL_DESC(JoinNurbs<double>),
      ZARVO_CELL_DESC(JoinNurbs<float>),
      ZARVO_CELL_DESC(SliceQuadNurbs<double>),
      ZARVO_CELL_DESC(SliceQuadNurbs<float>),
      ZARVO_CELL_DESC(PatchToQuadNurbs<double>),
      ZARVO_CELL_DESC(PatchToQuadNurbs<float>),
      ZARVO_CELL_DESC(QuadToPatchNurbs<double>),
      ZARVO_CELL_DESC(QuadToPatchNurbs<float>),
      ZARVO_CELL_DESC(OffsetCurNurbs<double>),
      ZARVO_CELL_DESC(OffsetCurNurbs<float>),
      ZARVO_CELL_DESC(OffsetEdgNurbs<double>),
      ZARVO_CELL_DESC(OffsetEdgNurbs<float>),
      ZARVO_CELL_DESC(RoadNurbs<double>),
      ZARVO_CELL_DESC(RoadNurbs<float>),
      ZARVO_CELL_DESC(RoundCornNurbs<double>),
      ZARVO_CELL_DESC(RoundCornNurbs<float>),
      ZARVO_CELL_DESC(RoundEdgNurbs<double>),
      ZARVO_CELL_DESC(RoundEdgNurbs<float>),
      ZARVO_CELL_DESC(FreezeNurbs<double>),
      ZARVO_CELL_DESC(FreezeNurbs<float>),
      ZARVO_CELL_DESC(RefineNurbs<double>),
      ZARVO_CELL_DESC(RefineNurbs<float>),
      ZARVO_CELL_DESC(RefineDataCell<double>),
      ZARVO_CELL_DESC(RefineDataCell<float>),
      ZARVO_CELL_DESC(TopologyNurbs<double>),
      ZARVO_CELL_DESC(TopologyNurbs<float>),
      ZARVO_CELL_DESC(EtpParamSel<double>),
      ZARVO_CELL_DESC(EtpParamSel<float>),
      ZARVO_CELL_DESC(RoadEtpParamSel<double>),
      ZARVO_CELL_DESC(RoadEtpParamSel<float>),
      ZARVO_CELL_DESC(Pt0ParamSel<double>),
      ZARVO_CELL_DESC(Pt0ParamSel<float>),
      ZARVO_CELL_DESC(EtpsCell),
      ZARVO_CELL_DESC(Xx<double>),
      ZARVO_CELL_DESC(Xx<float>),
      ZARVO_CELL_DESC(VaultObj),
      ZARVO_CELL_DESC(PolysCell),
      ZARVO_CELL_DESC(UVMapsCell),
  };
  // No count is passed and the table has no end marker, so the argument must stay the array
  // itself: a pointer to its first element would carry no length.
  RegisterCells(classes);
}
