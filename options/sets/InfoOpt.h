#pragma once
// InfoOpt: the display switches of the mesh information tool (member "Info"
// of the options root) and, beside them, the statistics the tool computes
// for display. Only the four switches are fields: the statistics are never
// stored, copied or compared, start empty, and stay empty after a load until
// the tool rebuilds them.

#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"
#include "foundation/text/DynamicString.h"

// A number drawn at a position (a polygon or point index).
struct InfoLabel {
  Vec3<double> pos;
  int index = 0;
};

class InfoOpt : public HCell {
  ZARVO_CELL_CLASS(InfoOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kShowGeom, kShowMat, kShowPolId, kShowPntId };

  InfoOpt();

  // Totals to 0 and every list emptied, as before each rebuild.
  void ResetStats();

  // Totals of the examined mesh.
  int polygonCount = 0;
  int flatSurfaceCount = 0;
  int nurbsSurfaceCount = 0;
  int pointCount = 0;
  // The surface names of the whole mesh, each once: the tool panel's list.
  Container<DynamicString<char>> surfaceNames;
  // One entry per part of the mesh, in part order.
  DynamicArray<int> partPolygons;
  DynamicArray<int> partFlatSurfaces;
  DynamicArray<int> partNurbsSurfaces;
  DynamicArray<int> partPoints;
  Container<Container<DynamicString<char>>> partSurfaceNames;
  // Polygon and point index labels.
  DynamicArray<InfoLabel> polygonLabels;
  DynamicArray<InfoLabel> pointLabels;
};
