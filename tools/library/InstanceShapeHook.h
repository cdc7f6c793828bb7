#pragma once
// The shape the instance polygon type shows: a library shape loaded and
// fitted by the placement read from an SHP3 polygon. The bridge below
// declares the hook (InstanceShapeLoadFn); start-up installs this body.

#include "options/sets/library/OldLibFile.h"

class Polys;
class ShpInst;

// A Shape3D of the kind over out's element model, loaded from folder/file
// below root, written into out by the instance's rule (output mode 0:
// polygons only, nested shapes as polygons). False when the file does not
// load (a name leaving the root included).
bool LoadInstanceShape(const char* root, const char* folder, const char* file, e_LibType kind, const ShpInst& inst,
                       Polys& out);
