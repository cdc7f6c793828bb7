#pragma once
// The controls every older tool panel carries in its 0x8400 block, one get
// and one set helper each, on the sketch frame's record: "Surface",
// "Geometry Type", "Sides per Seg" (with the tool's own floor), "Polygon
// Boolean" with "Reduce", and the four UV controls over the legacy block's
// UV record. A get answers the value's storage in the record, or null when
// the control does not apply now; a set answers whether it stored the value
// (a refused value changes nothing). The panels end every stored value with
// their common tail.
//
// Values are checked before they are used: a null pointer or a number that
// is not finite is refused, a choice folds by the non-negative remainder of
// its count (so -5 folds into the list, never to an unset -1), and the
// stored-as-given choices ("Polygon Boolean") refuse a value outside their
// list.

#include "tools/sketch/SketchServer.h"

class Tag;
struct st_UV_OPTIONS;

enum : unsigned long {
  kLegacyCtlSurface = 0x8402,
  kLegacyCtlGeomType = 0x8404,
  kLegacyCtlPolBoolean = 0x8407,
  kLegacyCtlReduce = 0x8408,
  kLegacyCtlUvActive = 0x8410,
  kLegacyCtlUvRealWorld = 0x8411,
  kLegacyCtlUvSizeU = 0x8412,
  kLegacyCtlUvSizeV = 0x8413,
};

// The items of "Geometry Type" and "Polygon Boolean", null-ended.
extern const char* const kLegacyGeomTypeChoices[];
extern const char* const kLegacyPolBooleanChoices[];

// (value + n) mod n, never negative; 0 for n <= 0.
int LegacyFold(int value, int n);

// The options' "PolygonsNurbs" (0 polygons, 1 NURBS; 0 when missing).
int LegacyGeomType();
// The boolean options' "BoolMode" and "Reduce" (0 when missing).
int LegacyBoolMode();
int LegacyReduce();
// The legacy block's UV record of the primitive tools; null without it.
st_UV_OPTIONS* LegacyUv();

// "Surface": the position of the host's current surface among the current
// object's surfaces (0 when it is not among them). Set: the surface at that
// position becomes the host's current one; false for a position outside the
// list or a host that cannot change it.
void* LegacyGetSurface(SketchData& r);
bool LegacySetSurface(const void* value);

// "Geometry Type": "PolygonsNurbs"; set folds by 2.
void* LegacyGetGeomType(SketchData& r);
bool LegacySetGeomType(const void* value);

// "Sides per Seg" over the tool's sides field: only for polygon output.
// Set: a value below floor becomes floor, also in the panel's value.
void* LegacyGetSides(SketchData& r, Tag* sides);
bool LegacySetSides(Tag* sides, void* value, int floor);

// "Polygon Boolean": "BoolMode", only for polygon output; set refuses a
// value outside 0 to 3. "Reduce": only while "BoolMode" is not 0.
void* LegacyGetPolBoolean(SketchData& r);
bool LegacySetPolBoolean(const void* value);
void* LegacyGetReduce(SketchData& r);
bool LegacySetReduce(const void* value);

// The four UV controls: "Make UV Map" only for polygon output; "Real-World
// Size" also needs "Make UV Map"; "U Size" and "V Size" also "Real-World
// Size". A set stores "Make UV Map" always, "Real-World Size" while "Make UV
// Map" is on and the sizes while both are on, and is taken (true) either
// way; a negative size becomes 0, also in the panel's value. False only for
// a null or non-finite value.
void* LegacyGetUv(SketchData& r, unsigned long cid);
bool LegacySetUv(unsigned long cid, void* value);
// The same controls over another UV record (the stair tools keep their
// own), answered whatever the output kind.
void* LegacyGetUv(SketchData& r, unsigned long cid, const st_UV_OPTIONS& uv);
bool LegacySetUv(unsigned long cid, void* value, st_UV_OPTIONS& uv);

// The common tail of a handled set of the older panels: the tool
// refreshed, the options saved, the panel's view refreshed (when xpanf and
// panel are given), test 1 and dirty 1; answers 2.
int LegacySetDone(SketchData& r, const st_LWXPanelFuncs* xpanf, st_LWXPanel* panel);
