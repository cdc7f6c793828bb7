/*
 * The constructor makes tags from the table of four switches; the statistics are plain members
 * outside that table, so ResetStats clears them one by one.
 */
#include "options/sets/InfoOpt.h"

#include "cells/FieldTable.h"

namespace {
constexpr FieldDesc kInfoOptFields[] = {
    IntField("ShowGeom", 1),
    IntField("ShowMat", 1),
    IntField("ShowPolId", 0),
    IntField("ShowPntId", 0),
};
}  // namespace

constinit const FieldTable InfoOpt::kFields{nullptr, kInfoOptFields};

ZARVO_CELL_CREATE(InfoOpt)

InfoOpt::InfoOpt() { AllocTagsOf(kFields); }

// A statistic added to the class needs its own line here, or its old value survives into the next
// rebuild.
void InfoOpt::ResetStats() {
  polygonCount = 0;
  flatSurfaceCount = 0;
  nurbsSurfaceCount = 0;
  pointCount = 0;
  surfaceNames.Reset();
  partPolygons.Reset();
  partFlatSurfaces.Reset();
  partNurbsSurfaces.Reset();
  partPoints.Reset();
  partSurfaceNames.Reset();
  polygonLabels.Reset();
  pointLabels.Reset();
}
