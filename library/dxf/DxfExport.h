#pragma once
// DXF export: an AutoCAD 2000 (AC1015) drawing of a mesh model's polygons
// and curves, written through dxflib's writer. Polygons go out as
// triangular 3DFACEs (a triangle's fourth corner repeats its third), curve
// segments as LINEs (two control points) or SPLINEs (with their knots and
// each control point's weight), all on the layer "mainlayer" with the DXF
// colour of their sketch colour. The header, the tables (line types, the
// layers "0" and "mainlayer", styles, views, work planes, application ids,
// dimension styles, block records) and the empty blocks are a fixed set.
//
// The file is written beside the target and renamed over it only when it is
// complete (FileSave): a failed export leaves the old file as it was.
// Polygons of fewer than three corners, polygons that give no triangle and
// faces or segments with a coordinate that is not finite are not written.

#include "foundation/platform/FileSave.h"

class Curs;
class Polys;

// Sketch colour -> DXF colour number: the inverse of the import's fixed map;
// 13 (BYBLOCK on import), 14 and 15 give 0.
extern const int sketchCOLORdxf[16];
// The table's entry; 256 (BYLAYER) for a sketch colour outside 0..15 (-1,
// no colour, among them).
int DxfColorOfSketch(int sketchColour);

// Writes the drawing of polys (may be null: no polygons) and curs to path.
// Every polygon slot present before the call that has four or more corners
// is first replaced by triangles in place (Polys::TriplePolygonUV). FILE_OK,
// or the failure's code with its description in error when given.
int ExportDxf(const char* path, Polys* polys, const Curs& curs, FileError* error);
