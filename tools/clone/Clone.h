#pragma once
// Clone: the clone engine. A parametric object that writes copies into the
// host mesh through its element model: copies of its own elements (scene
// copies) or of the current shape of a shape library (library copies),
// along a vector, in a three-axis array, around an axis, along a rail, at
// random points of a disc or of picked polygons, or mirrored across a
// plane. The random points come from BRand (platform-independent draws).
//
// Source of the copies: the library's current record names a library
// type; -1 (or no library or record at all) means scene copies. Library
// copies need a usable current file: the file index is folded into the file
// count first, and nothing is placed without files or when the file does
// not load as a shape.
//
// Every placement writes nothing when its input leaves nothing to place:
// no handles, a count below 1, a zero angle, a mode or area kind outside
// the listed values, no element points for scene copies, no usable file for
// library copies. The size and gap answers live in storage shared by all
// calls, overwritten by the next call.
//
// Not registered: it answers with the names of GObj.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/SObject.h"
#include "tools/framework/GObj.h"

class BShapeLibrary;
class Cur;
class Hnd;
class Shape;
class Ucs;
class Viewport;
template <class T>
class CurPick;
template <class T>
class GeomPick;

// Where a spray places: 0 a disc around the centre, 1 the picked polygon,
// 2 the picked polygon and every polygon connected to it.
enum e_CloneArea : std::int32_t { CLONEAREA_DISC = 0, CLONEAREA_POL = 1, CLONEAREA_CONNECTED = 2 };

class Clone : public GObj {
 public:
  // Spacing modes: the vector or size is the pitch between neighbours
  // ("Segment") or the whole extent the copies fill, their own size
  // included ("Full").
  enum : int { kSegment = 0, kFull = 1 };

  // Reads and writes elements, which must outlive it. No library, no clone
  // surface.
  explicit Clone(Elements& elements);
  ~Clone() override;

  // GObj's reset, then the clone surface dropped (stored area -1).
  void ResetGeom() override;

  // Library copies with a usable file: the shape's size. Otherwise the
  // extents of the element points' box in cs; (0, 0, 0) without points.
  const Vec3<double>& GetObjDimensions(const CSys<double>& cs);

  // One copy of the elements moved by offset (three values), or carried
  // from the source system into the target one. Vertex order is kept.
  void CloneSceneObj(const double* offset);
  void CloneSceneObj(const CSys<double>& target, const CSys<double>& source);
  // One copy of the current shape placed at cs, its axes scaled by the
  // shape's size; turn non-zero turns it a quarter about cs's Z (the
  // origin moved by the size y along X); the shape shifted by -offset in
  // its own x and y. Curves for 1D and 2D shapes, polygons for 3D ones.
  void CloneLibObj(const CSys<double>& cs, int turn, const Vec2<double>& offset);

  // count copies from the start handle towards the end handle: pitch end -
  // start (Segment) or spread so that the last copy ends at the end handle
  // (Full, the object's x or, with useY, y size taken off). Scene copies
  // start on the source itself; library copies at cs moved to each point.
  void CloneVector(SObject<Hnd>& start, SObject<Hnd>& end, int useY, int count, int mode, const Vec2<double>& offset,
                   const CSys<double>& cs);
  // The free gap between the copies of that vector; null without both
  // handles, for a count below 1 or another mode.
  const double* GetVectorGap(SObject<Hnd>& start, SObject<Hnd>& end, int useY, int count, int mode,
                             const CSys<double>& cs);
  // The vector from the start handle, along the line, that gives the gap;
  // null under the same conditions.
  const Vec3<double>* SetVectorGap(SObject<Hnd>& start, SObject<Hnd>& end, int useY, double gap, int count, int mode,
                                   const CSys<double>& cs);

  // The countX x countY x countZ array along cs's axes, pitch size
  // (Segment) or size filled (Full); drift shears x by j and y by i.
  // Scene copies skip the source's own place (0, 0, 0); library copies
  // include it.
  void Array(const Vec3<double>& size, const Vec2<double>& drift, int countX, int countY, int countZ, int mode,
             const CSys<double>& cs);
  // The free gaps per axis of that array; null for another mode. An axis
  // whose count is below 2 is not divided.
  const Vec3<double>* GetArrayGap(const Vec3<double>& size, int countX, int countY, int countZ, int mode,
                                  const CSys<double>& cs);
  // size := the array size that gives the gaps; unchanged for another
  // mode, and per axis for a count below 1.
  void SetArrayGap(Vec3<double>& size, const Vec3<double>& gap, int countX, int countY, int countZ, int mode,
                   const CSys<double>& cs);

  // Copies around cs's Z through the angle (Segment: the angle between
  // neighbours; Full: spread over count), radius out along the turned X;
  // spiral grows the radius to radiusEnd and the scale to scaleEnd; depth
  // climbs along Z. Scene copies j = 1 .. count, library copies j = 0 ..
  // count (the unturned place included).
  void RadialClone(double radius, double angle, double depth, bool spiral, double radiusEnd, double scaleEnd,
                   int count, int mode, const Vec2<double>& offset, const CSys<double>& cs);

  // count copies at equal arc-length steps along the rail (a closed rail
  // divided in count, an open one from end to end), carried from `from` to
  // `to` relative to the rail's start; align turns each along the rail's
  // tangent in the view's plane. Scene copies remove the source once, first.
  // Nothing without a rail with segments of finite length.
  void Rail(Cur* rail, const Vec3<double>& from, const Vec2<double>& offset, const Vec3<double>& to, bool align,
            int count, Viewport* viewport);
  // The preview: every element point carried from `from` to `to` (with
  // align, turned onto the rail's start tangent), appended to out. The pick
  // is not read.
  void RailObjPnts(VectorArray<Vec3<double>, double>& out, const Vec3<double>& from, const Vec3<double>& to,
                   bool align, const Cur& rail, const CurPick<double>& pick, Viewport* viewport);

  // count random copies over the disc around centre in the work plane
  // (area 0) or over the clone surface of the picked polygons (areas 1, 2;
  // UpdateCloneSurf), count per unit area when byDensity; each turned and
  // scaled at random when asked. Nothing for a density count that does not
  // fit 32 bits or an area that is not finite.
  void Spray(const Vec3<double>& centre, double radius, int byDensity, int count, int randomTurn, int randomScale,
             double scaleMin, double scaleMax, e_CloneArea area, GObj* surfaceObject, Ucs& ucs);
  // Rebuilds the clone surface (triangles and their running areas) from the
  // work plane's polygon pick on surfaceObject, only when the pick's item or
  // the area kind changed since the last build; nothing without a polygon
  // pick.
  void UpdateCloneSurf(e_CloneArea area, GObj* surfaceObject, Ucs& ucs);

  // A mirrored copy of every point, polygon and NURBS surface of the
  // elements across the plane through a and b that holds the work plane's
  // normal; faces and patches keep their outward side, surfaces are
  // flipped. False, nothing written, when a, b and the normal span no
  // plane (a = b, b - a along the normal, or not finite).
  bool Mirror(const Vec3<double>& a, const Vec3<double>& b, const Ucs& ucs);

  // The store whose current shape library copies place; not owned.
  BShapeLibrary* library = nullptr;
  // The clone surface: the area kind and pick it was built from (-1 and
  // none before), its triangles (indices into the surface object's points)
  // and entry i = the summed area of triangles 0 .. i.
  std::int32_t storedArea = -1;
  SObject<GeomPick<double>> storedPick;
  DynamicArray<Vec3<int>> triangles;
  DynamicArray<double> cumulativeAreas;

 private:
  bool IsLibCopies() const;
  // The current shape when library copies can be placed; else null.
  Shape* UsableShape();
  bool HasElemPnts() const;
};
