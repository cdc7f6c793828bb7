#pragma once
// What the custom polygon types (CUR2 curves, QSUR surfaces, SHP3
// instances) share: reading a polygon's stored texts and segments through
// the host's polygon-type access in the single precision of the display,
// the options they display by, and the handler's activation and record.
// Each type keeps its own cache and callbacks.
//
// Stored tags are outside input: every count is checked against the
// vertices and the text still left before anything is sized or looped.

#include <cstdint>

#include "bridge/LWChunkString.h"
#include "foundation/math/Vec.h"
#include "sdk/Module.h"
#include "sdk/PolygonType.h"

template <class T>
class NurbsCurve;

// Whether access offers vertex count, vertex at an index and position.
bool HasVertexAccess(const st_LWPolygonTypeAccess* access);

// The homogeneous control point (x w, y w, z w, w) of vertex index of the
// polygon, computed in single precision (the checksums are defined in it).
Vec4<float> WeightedVertex(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, int index, double weight);

// The NURB, NKNT and NWGT texts of a polygon (plain tags or chains), each
// read from its start.
struct PolygonTypeTexts {
  LWChunkString nurb, knot, weight;

  // False when a tag is missing as plain tag and as chain; withKnots false
  // leaves NKNT unread (the validity tests do not compare knots).
  bool Read(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, bool withKnots = true);
};

// Appends to curve one stored segment: its control-point count from NURB,
// degree (1 to 3, below the count) and knots (finite, non-decreasing, end
// spans not empty) from NKNT, and per control point its weight from NWGT
// and the vertex at the running index vertex (below vertices; moved past
// the points). expected is the growth step of the curve's segments. False,
// the curve as it was, on any rule broken.
template <class T>
bool ScanPolygonSeg(NurbsCurve<T>& curve, PolygonTypeTexts& t, st_LWPolygonTypeAccess* access,
                    st_GCorePolygon* polygon, int vertices, int& vertex, int expected);

// The NURBS division count the display meshes use: the legacy options'
// (1 to 256), 16 without options.
int NurbsDisplayDivisions();

// The options loaded for the first polygon shown, unless a tool has loaded
// them already (so that the division count and the library root are the
// user's); a tree file that cannot be read is not tried again before
// another load of the options (a tool's activation).
void LoadOptionsForDisplay();

// Activation of a polygon handler: version 5 only (otherwise 1, nothing
// installed); fills local's instance functions after priv with funcs' (when
// local is given), keeps global in globalm, answers 0.
int ActivatePolygonHandler(int version, GlobalFunc* global, void* local, const st_LWInstanceFuncs& funcs);

// A new handler record, zero-filled, then given type, flags and callbacks
// from values; null when memory runs out.
void* NewPolygonHandler(const st_LWPolygonHandler& values);
