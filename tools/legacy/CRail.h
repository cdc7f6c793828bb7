#pragma once
// CRail: sweeps a two-dimensional cross-section along a curve as polygons.
// A rail lays a frame on every station of the curve (K along the rail, I
// and J carrying the section's x and y), with a mitre vector at every
// corner; it then gives every station a size and a turn for the section,
// and finally places the section at every station, joins consecutive rings
// by quads and, when asked, closes both ends with caps and their planar UV
// frames. The pipe builder sweeps a square or a circle with it, the older
// profile tool a profile curve with per-handle sizes and turns.
//
// A rail is a plain value made on the caller's stack for one build: frames
// once (AllocCoordSys), sizes once (SetDimAll or SetDimAngleFromHnd), one
// extrusion (ExtrudeShapePnts).
//
// Stations: a closed curve of n segments has n, station i at the start of
// segment i; an open one n + 1, the last at the end of the last segment.
// Finished frames are orthonormal and right-handed (I = J x K, by the
// right-hand rule) except on a rail of fewer than two stations, whose I and
// J stay zero, and at a station whose tangents cancel (a rail folded back
// on itself), which has no direction.
//
// Tolerances: one degree (0.017453292519943295 rad) for straight stations,
// seeds and frame turns; 1e-10 per coordinate for a handle on a station;
// a mitre is zero where sin(theta / 2) is below 1e-6 (theta the angle
// between the reversed incoming and the outgoing tangent).

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

class Cur;
class Polys;
template <class T>
class DynamicGrid;
template <class T>
struct PlanarUVCS;

class CRail {
 public:
  // The most points one extrusion makes (stations x section points): a
  // larger sweep makes nothing.
  static constexpr std::int64_t kMaxPoints = std::int64_t{1} << 22;

  // 1 when the rail curve is closed.
  int closed = 0;
  // Per station: origin on the curve, K the unit direction of the rail, I
  // and J the section's x and y.
  DynamicArray<CSys<double>> coordSys;
  // Per station: zero at a straight station (within one degree) and at
  // both ends of an open rail; at a corner the unit vector along (outgoing
  // - incoming tangent) times 1 / sin(theta / 2), whose length stretches
  // the section into the corner's mitre plane (sqrt 2 at a right angle).
  DynamicArray<Vec3<double>> mitres;
  // Per station: the factors of the section's x and y.
  VectorArray<Vec2<double>, double> dims;
  // Per station: the section's turn in radians, anticlockwise from I
  // towards J.
  DynamicArray<double> angles;

  // The frames and mitres of curve (the arrays made anew), up the axis the
  // cross-section's J is seeded from (with side for a rail along it); flat
  // drops the up component of every tangent, so that J stays up wherever
  // the rail does not run along it (the profile tool's flat sweep).
  // Without flat one station is seeded, the corner whose bend plane stands
  // most upright (station 0 of a straight rail), and every other frame is
  // carried to it from its neighbour turning as little as possible: the
  // frames of a straight run do not twist.
  // False, and no stations, for an up axis outside 0..5 (the tables have
  // no side for the free views), a curve without segments or with an
  // empty segment slot, or a station whose point or tangent is not finite.
  bool AllocCoordSys(const Cur& curve, e_PAxis up, bool flat);
  // Every station gets the dimensions dim and the angle 0.
  void SetDimAll(Vec2<double>& dim);
  // Dimensions and angles from the handles that lie on stations (within
  // 1e-10 per coordinate), blended linearly between them; handles[0..
  // handleCount) index the three handle arrays. mode 1: the first handle,
  // and on an open rail also the last (with two or more); mode 0: every
  // handle in the given order; other modes nothing. One handle gives every
  // station its values. Several are matched in order along the stations:
  // a handle on no station, or an index outside any of the handle arrays,
  // stops the matching there (it and those after it are not used). On a
  // closed rail whose handles all matched, the stations after the last one
  // blend back to the first handle's values. Stations no handle reaches
  // keep their values; stations that had none start at (1, 1) and 0.
  void SetDimAngleFromHnd(int mode, const VectorArray<Vec3<double>, double>& handlePos,
                          const VectorArray<Vec2<double>, double>& handleDim, const DynamicArray<double>& handleAngle,
                          const int* handles, int handleCount);
  // The section (shape - pivot, scaled and turned per station, stretched
  // by the mitre) placed at every station as new points of polys; grid
  // gets their indices: a row per station (and on a closed rail one more
  // repeating row 0), a column per section point (and for a closed shape
  // one more repeating column 0). Quads join consecutive rows, row by row
  // and in column order, wound as the shape runs (anticlockwise or not),
  // with map attribute 8 when smooth, else 1. With caps, an open rail and
  // a closed shape, capUV gets exactly two entries and the ends get cap
  // polygons (map attribute 1) facing out of the rail, each with its
  // planar UV frame: the station's w x h rectangle about its origin along
  // its unit I and J (the station's angle is not taken into account). A
  // cap that cannot be made leaves its entry's polygon -1.
  // Nothing at all without stations, when the dimensions do not match the
  // stations, or beyond kMaxPoints; an empty shape makes no points, no
  // quads and no caps (grid rows x 0).
  void ExtrudeShapePnts(Polys& polys, DynamicGrid<int>& grid, DynamicArray<PlanarUVCS<double>>& capUV,
                        VectorArray<Vec2<double>, double>& shape, bool shapeClosed, const Vec2<double>& pivot,
                        bool caps, bool smooth);

  int StationCount() const { return coordSys.count; }
};
