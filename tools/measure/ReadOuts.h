#pragma once
// The read-out commands "AreaVolume" and "Length" (command group
// "ZARVO2018_Dimensions"): one-shot measures of the selection shown in a
// host information message, formatted in the options' unit system and
// digits; the mesh is not changed. Neither looks at the layer selection.

#include "sdk/Module.h"

class CVolumes;
class Curs;

// What AreaVolume reports.
struct AreaVolumeSums {
  double area = 0;    // of every triangle of every group
  double volume = 0;  // signed: the triangles' orientation decides
  bool open = false;  // some group has an open edge: its volume is no volume
};

// The sums over the connected polygon groups of volumes (built by
// CVolumes::AllocVolumesUV). Each group is first checked for open edges,
// then its polygons are triangulated in the group itself (the groups are
// the command's own copy; the mesh keeps its polygons). For the triangles
// p0 p1 p2: area 0.5 |(p0 - p1) x (p2 - p1)|, volume
// ((x0 y1 - x1 y0) + (x1 y2 - x2 y1) + (x2 y0 - x0 y2)) (z0 + z1 + z2) / 6,
// the divergence theorem with the z component. Entries of other than three
// corners (a polygon no triangle could be made of) count nothing. Costs one
// pass over the corners of every group and one triangulation per polygon.
AreaVolumeSums CalcAreaVolume(CVolumes& volumes);
// The total arc length of every segment of every curve of c (each curve's
// length data refreshed first); 0 for no curves.
double CalcCurvesLength(Curs& c);

// A version other than 3 answers 1; otherwise 0. Before start-up, or when
// the host gives no mesh edit, nothing is shown.
int Activate_q_AreaVolume(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_Length(int version, GlobalFunc* global, void* local, void* serverData);
