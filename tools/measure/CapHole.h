#pragma once
// Hole capping: the state one hole carries through the three stages (find,
// merge and repair, cap) and the record of the Cap Hole tool that owns it.
// Plain records in the style of the older tools: zero-filled at activation,
// lists are malloc'ed C arrays owned by the record and freed by the stage
// that rebuilds them (freeMH, HoleMerge.h) or by freeHolePoints.
//
// Point numbers: the hole points are indices into the legacy point arrays
// of the layer (`elements`, geometry/mesh/PolygonRepair.h); the hole
// polygons' points are indices into the merged points, whose host ids and
// positions the hole state holds itself.

#include "foundation/math/Vec.h"
#include "sdk/MeshEdit.h"

// Room of the two surface names, terminator included.
constexpr int kCapSurfaceRoom = 256;

struct st_MH {
  char surface[kCapSurfaceRoom];          // surface of the cap polygons
  int holePntCount;                       // the loop the finder answered
  int* holePnts;                          // layer point indices, loop order
  double refLength;                       // longest loop edge, closing edge included
  char majoritySurface[kCapSurfaceRoom];  // most used by the re-added neighbours
  double relDist;                         // weld distance as a share of refLength
  double absDist;                         // weld distance as a length
  double relDistClick;                    // relDist at the last click
  int unpairedCount;                      // hole points minus the hole polygons' points
  int mergedCount;
  st_GCoreVertex** mergedIds;             // host ids of the welded hole's points
  Vec3<double>* mergedPos;
  int holePolCount;
  int* holePolSize;                       // per hole polygon its point count
  int** holePolPnts;                      // indices into the merged points, cap orientation
  Vec3<double>** holePolEdgeNrm;          // per edge k (point k to k + 1): the normal of
                                          // the mesh polygon across it, zero when none
};

// The record of one activation of the tool.
struct st_CapHoleTool {
  int test;         // answer of the host's test callback
  int active;       // 1 while the tool is active
  int redraw;       // non-zero while the viewports must be redrawn
  double pxScale;   // pixel scale of the last draw
  int ended;        // 1 after the end callback, 0 during a build
  int clickMod;     // 1 or 2: the constrain bit of the last click + 1
  double maxAngle;  // "Maximum Angle" at the last click
  st_MH* mh;        // owned
  // Whether the build since the last click changed the mesh: the next
  // click then keeps that result and caps the next hole.
  int capped;
};

// Surface "Default", both distances 0.
void resetMH(st_MH& mh);
// Frees the hole points; their count becomes 0.
void freeHolePoints(st_MH& mh);
// Copies text into a surface field, cut to fit (null gives "").
void setMHSurface(char (&field)[kCapSurfaceRoom], const char* text);
