#pragma once
// PrimObj: the legacy primitive builder. A scratch GObj over the host
// elements that an older tool makes for one build, fills through one of its
// builders (or with outline curves, as the sketch servers do to cut the
// target's polygons with what the user just drew) and writes once with
// Draw, alone or combined with the layer's volumes. It has no stored form
// and no class key of its own: it is made for one build and discarded.
//
// The primitive builders exist twice, here and on their parametric object,
// and differ only in a few steps; each is written once (PrimObjBox.cpp for
// the box and pyramid, PrimObjPipe.cpp for the pipe) over an object's
// working geometry, the differences passed in a PrimTwin.

#include "geometry/cuts/CVolumes.h"
#include "tools/framework/GObj.h"

#include <cstdint>

class ec_BoxPrim;
class ec_CylPrim;
class ec_TCirMode;
class ec_PipePrim;
class ec_PipeShape;
class ec_PolysType;
struct st_UV_OPTIONS;
template <class T>
class DynamicArray;
template <class V, class S>
class VectorArray;

// What sets the legacy builder's twin of a primitive builder apart from the
// object's.
struct PrimTwin {
  // A width or height whose magnitude is at most this builds nothing: 0 for
  // the legacy builder (exactly zero), 1e-10 for the objects. Sizes that are
  // not finite never build.
  double minSize = 0;
  // The legacy builder's flat flag, set from the depth before building;
  // null for the objects, which have none.
  bool* flat = nullptr;
  // The objects' ending: the polygon builder reverses every polygon with its
  // UVs and the NURBS builder gives no sketch colour (their caller does).
  // Otherwise both builders end by giving the sketch colour.
  bool objectEnd = false;
  // The tolerance of a pipe's rounded corners (polygons): the objects round
  // with their own chain tool's; below 0 (the legacy builder) the caller's
  // threshold.
  double cornerTol = -1;
};

// The box (prim 0) or pyramid (any other prim) over a w x h rectangle
// centred on the origin of the XY plane, reaching from z = 0 to z = d, added
// to geom. Only |w| and |h| shape the points; their signs mirror the UV grids
// of the base and top. A shape is flat below |d| = 1e-5 (the single-precision
// constant 9.999999747378752e-6): one polygon, or one NURBS patch.
//
// type 0 builds polygons, 1 NURBS surfaces, any other value nothing; every
// type then gives all of geom's polygons and surfaces `colour` (also those
// that were there before). A size failing twin.minSize, or any of w, h and d
// not finite, builds nothing and colours nothing.
void AllocBoxGeom(Polys& geom, const PrimTwin& twin, int type, int prim, double w, double h, double d, int colour,
                  const char* mapName, st_UV_OPTIONS& uv);
// The polygon builder: points 0 to 3 (flat), 0 to 7 (box) or 0 to 8 (pyramid,
// whose points 4 to 7 only frame the UVs of its sides), the polygons, the
// point-to-polygon incidence, and with uv.Active a UV map named mapName ("1"
// when null) over quad grids (and planar frames for the pyramid's sides),
// uv.StretchMode set to 1. No size check but finiteness: a size that is not
// finite builds nothing.
void AllocBoxPolysGeom(Polys& geom, const PrimTwin& twin, int prim, double w, double h, double d, int colour,
                       const char* mapName, st_UV_OPTIONS& uv);
// The NURBS builder: a bilinear patch over points 0 to 3 as the bottom; above
// |d| = 1e-5 also the top (a box's points 4 to 7, none for a pyramid, whose
// apex is the one point after the base) and four sides, all facing out of
// the solid. No size check but finiteness, as above.
void AllocBoxNurbsGeom(Polys& geom, const PrimTwin& twin, int prim, double w, double h, double d, int colour);

// The most points a primitive builder makes: a side count from a stored
// tree or a panel may reach 2^31 - 1, which would overflow the point
// indices and ask for gigabytes inside a host callback.
constexpr std::int64_t kPrimMaxPoints = std::int64_t{1} << 22;

// The cylinder (prim 0), cone (1) or tube (2) over a circle of radius rA, or
// in mode 3 an ellipse of semi-axes rA (X) and *rB (Y), in the XY plane
// about the origin; the solid reaches to z = -H (the objects) or +H (the
// legacy builder, twin.flat set: its flat flag is set to |H| < 1e-5 first).
// A tube's second boundary is offset from the base by offset (negative:
// inside). sides counts segments per quarter of the base.
//
// type 0 builds polygons, 1 NURBS surfaces, any other value nothing; both
// then give all of obj's polygons and surfaces `colour`. rA below 1e-5, or
// rA, H or offset not finite, builds nothing and colours nothing.
void AllocCylinderGeom(GObj& obj, const PrimTwin& twin, int type, int prim, int mode, double rA, const double* rB,
                       double H, double offset, int sides, int colour, const char* mapName, st_UV_OPTIONS& uv);
// The polygon build: the base ring of 4 x sides points (from angle 0), a
// tube's second ring when |offset| > 1e-5 and min(rA, rB) + offset > 1e-5
// (otherwise a tube is a cylinder), above |H| = 1e-5 the top ring (a cone's
// apex), walls of map attribute 8 and caps of attribute 1 (a cone has no
// top cap; a tube's caps bridge its two rings), else the base cap alone;
// the point-to-polygon incidence; with uv.Active a UV map named mapName
// ("1" when null), the caps planar over the base's box and the walls by
// distance round and along them, the seam at ring point 1, uv.StretchMode
// set to 2. Every polygon ends reversed with its UVs. Nothing for sides
// below 1, more than kPrimMaxPoints points, a mode outside 0..3, mode 3
// without rB, or a size that is not finite.
void AllocCylinderPolysGeom(Polys& geom, const PrimTwin& twin, int prim, int mode, double rA, const double* rB,
                            double H, double offset, int sides, const char* mapName, st_UV_OPTIONS& uv);
// The NURBS build: the base circle (ellipse in mode 3; nothing without rB
// there), a tube's offset curve, the flat patch (a disc or ring) facing +Z;
// H exactly 0 (the objects) or the flat flag (the legacy builder) ends
// there, the patch reversed (objects) or aligned to +Z (legacy). A cone
// gets ruled sides from the patch's outline to the apex (reversed first
// for H < 0, or always by the legacy builder); a cylinder or tube is
// extruded to z = zt.
void AllocCylinderNurbsGeom(GObj& obj, const PrimTwin& twin, int prim, int mode, double rA, const double* rB,
                            double H, double offset);
// Whether a side count gives a build: at least 1, and no more than
// kPrimMaxPoints points (a tube has twice the rings).
bool CylinderSizeOk(int sides, bool tube);

// The arc section: an arc of radius r from angle 0 on +X to angle a
// (anticlockwise for a > 0), closed through the centre (w exactly 0) or
// through a second arc of radius r + w, flat (|d| < 1e-5) or extruded along
// Z by d; sides counts segments per quarter turn. type 0 builds polygons,
// 1 NURBS surfaces, any other value nothing; both then give all of obj's
// polygons and surfaces `colour`. r or |a| below 1e-5, or a size that is
// not finite, builds nothing and colours nothing. flat, when given (the
// legacy builder's flag), is set to |d| < 1e-5 first.
void AllocArcSectionGeom(GObj& obj, bool* flat, int type, double r, double a, double w, double d, int sides,
                         int colour, const char* mapName, st_UV_OPTIONS& uv);
// The polygon build: sides x ceil(|a| / (pi/2)) segments; flat, one face of
// map attribute 1; with depth the two faces (1), the curved sides (8), the
// start (16) and end (32) faces, every face pointing out of the solid and a
// flat face towards +Z once all are reversed at the end (with their UVs);
// with uv.Active a UV map named mapName ("1" when null), the sides and end
// faces as quad grids, the faces planar, uv.StretchMode set to 2. Nothing
// for no segments (ArcSectionSegments) or a size that is not finite.
void AllocArcSectionPolysGeom(Polys& geom, double r, double a, double w, double d, int sides, const char* mapName,
                              st_UV_OPTIONS& uv);
// The NURBS build: the arc, with a width its offset joined to it into one
// loop, else (an open arc) closed through the centre; its flat patch facing
// +Z extruded by (0, 0, d).
void AllocArcSectionNurbsGeom(GObj& obj, double r, double a, double w, double d);
// The segment count of an arc of angle a with sides per quarter, computed
// in floating point; -1 for sides below 1, an angle that is not finite, or
// more points than kPrimMaxPoints.
std::int64_t ArcSectionSegments(double angle, int sides);
// The sphere or ellipsoid about the origin, polar axis Z, of semi-axes rX
// = rA, rY = |*rB| in mode 3 (rA otherwise, rB then not read) and rZ =
// |depth| when depth is not 0, else |rY|. sides counts segments per quarter
// circle (polygons only).
//
// type 0 builds polygons, 1 NURBS surfaces, any other value nothing; both
// then give all of geom's polygons and surfaces `colour`. rA below 1e-5, or
// rA, the read rB or depth not finite, builds nothing and colours nothing.
// The legacy builder's flat flag is cleared once rA passes.
void AllocSphereGeom(Polys& geom, const PrimTwin& twin, int type, int mode, double rA, const double* rB, double depth,
                     int sides, int colour, const char* mapName, st_UV_OPTIONS& uv);
// The latitude-longitude mesh: the two poles, then 2n - 1 points per
// meridian from south to north, meridian by meridian from angle 0; a
// triangle fan at each pole and quads between, all of map attribute 1,
// facing in (the legacy builder, whose host frame mirrors them) or out (the
// objects: every polygon reversed with its UVs); the point-to-polygon
// incidence; with uv.Active a UV map named mapName ("1" when null) over the
// grid, seam at angle 0, uv.StretchMode set to 2. Points are numbered after
// those geom already holds. Nothing for sides below 1, more than
// kPrimMaxPoints points, or the semi-axes' faults above.
void AllocSpherePolysGeom(Polys& geom, const PrimTwin& twin, int mode, double rA, const double* rB, double depth,
                          int sides, const char* mapName, st_UV_OPTIONS& uv);
// Eight rational biquadratic octant patches on the 27 points of the unit
// cube lattice scaled by the semi-axes (only the points added here), the
// objects' reversed.
void AllocSphereNurbsGeom(Polys& geom, const PrimTwin& twin, int mode, double rA, const double* rB, double depth);
// The points of a sphere of n sides per quarter, 2 + 4n (2n - 1), counted
// in 64 bits (the largest value far past the limit); 0 below one side.
std::int64_t SpherePointCount(int sides);

// Why a pipe built nothing (PipeFaultText gives the message). A fault
// changes nothing in the geometry, its sketch colour included.
enum e_PipeFault : std::int32_t {
  PipeFault_None = 0,
  // Width below 1e-5 (the single-precision constant): "Pipe width is too small!"
  PipeFault_Width = 1,
  // Fewer than two chain points: "Pipe chain needs at least two points!"
  PipeFault_FewPoints = 2,
  // The width, a chain point or a value the path reads is not finite:
  // "Pipe chain or width is not finite!"
  PipeFault_NotFinite = 3,
  // The threshold (or the objects' corner tolerance) is not finite or is
  // negative: "Pipe tolerance is not valid!"
  PipeFault_Tolerance = 4,
  // An output type outside 0..1 or a path kind outside 0..2:
  // "Pipe output or path kind is not valid!"
  PipeFault_Kind = 5,
  // A Curve or Round path with fewer values than points:
  // "Pipe chain has fewer values than points!"
  PipeFault_Values = 6,
  // A shape outside 0..1, or a round section of fewer than one side per
  // quarter: "Pipe cross-section is empty!"
  PipeFault_Section = 7,
  // A segment of the swept path no longer than the threshold (coincident
  // chain points): "Pipe path has a zero-length segment!"
  PipeFault_ZeroLength = 8,
  // A joint of the swept path turning back by more than 179 degrees, or a
  // closed chain of two points: "Pipe path folds back on itself!"
  PipeFault_Folded = 9,
  // More than CRail::kMaxPoints points (stations x section points, or the
  // control points of the NURBS sweep), counted before anything is made:
  // "Too many pipe points!"
  PipeFault_Count = 10,
  // A path the sweep cannot lay frames along: "Pipe cannot be swept!"
  PipeFault_Sweep = 11,
};

// The message of a fault; "" for PipeFault_None and unknown codes.
const char* PipeFaultText(e_PipeFault fault);

// The pipe: a square (shape 0, side width) or round (shape 1, diameter
// width, 4 x sides points round) cross-section swept along the chain
// points, the path between them straight (prim 0 Line), a degree-3 NURBS
// curve with values as weights (1 Curve) or a poly-line whose corners are
// rounded with values as radii (2 Round; the corner at point i takes
// values[i], a radius not above 0 leaves it sharp; Line reads no values).
// Curve and Round paths are frozen into poly-lines of railDiv steps per
// span (below 1 counting as 1) before the sweep; the NURBS build lays
// railDiv frames per segment (0: as its turn asks; below 0 counting as 1).
//
// type 0 builds polygons, 1 NURBS surfaces; then all of geom's polygons and
// surfaces get `colour`. threshold is the geometric tolerance of the
// rounding, the NURBS construction and the zero-length test. With
// twin.flat the builder's flat flag is cleared once the pipe is built.
e_PipeFault AllocPipeGeom(Polys& geom, const PrimTwin& twin, int type, int shape, double width, int sides, int prim,
                          int railDiv, const VectorArray<Vec3<double>, double>& points,
                          const DynamicArray<double>& values, bool closed, int colour, const char* mapName,
                          st_UV_OPTIONS& uv, double threshold);
// The polygon build: a ring of points per station of the frozen path
// (CRail, up +Y), side quads of map attribute 1 (square) or 8 (round), on an
// open chain a cap at each end (attribute 1), the point-to-polygon
// incidence, and with uv.Active a UV map named mapName ("1" when null):
// the sides by distance along and around the pipe, the caps planar;
// uv.StretchMode is set to 2.
e_PipeFault AllocPipePolysGeom(Polys& geom, const PrimTwin& twin, int shape, double width, int sides, int prim,
                               int railDiv, const VectorArray<Vec3<double>, double>& points,
                               const DynamicArray<double>& values, bool closed, const char* mapName,
                               st_UV_OPTIONS& uv, double threshold);
// The NURBS build: the section lofted along rail frames (up +Y, side +X)
// of the unfrozen path, Round's corners arcs of their radii; no caps.
e_PipeFault AllocPipeNurbsGeom(Polys& geom, int shape, double width, int prim, int railDiv,
                               const VectorArray<Vec3<double>, double>& points, const DynamicArray<double>& values,
                               bool closed, double threshold);

class PrimObj : public GObj {
 public:
  // Builds over elements (which must outlive the builder); the outline flag
  // as given.
  explicit PrimObj(Elements& elements, bool outline = false);

  using GObj::Draw;

  // The legacy builder is never a tool: no mouse answer and no coordinate
  // system; it builds geometry of its own and modifies nothing.
  int Mouse(Scene&) override { return 0; }
  bool CalcObjCSys(CSys<double>&) override { return false; }
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return false; }

  // Appends a copy of curve index of curs (on new points of the builder's
  // curve set, keeping its closed flag and sketch colour). An index naming
  // no curve appends nothing.
  void AllocSliceCurve(const Curs& curs, int index);

  // Writes the build into the builder's own elements. With boolean false,
  // or mode 0 (off), whatever the other arguments: the polygons and surfaces
  // as new geometry on new points, even where a point came from the host.
  // Any other mode with the outline flag: the outline curves against
  // volumes' volumes; mode 1 slices the volumes' polygons along them
  // (slicePolyLine: along the frozen poly-lines themselves; otherwise with
  // the outlines and polygons extruded along the work plane's normal
  // through the volumes), modes 2 to 4 extrude the closed outlines (open
  // ones closed by a straight segment where they can be) and run the volume
  // boolean of the mode. Without the outline flag the builder's polygons are
  // the boolean's operand as they are. The replaced host polygons are
  // removed, then the result written; reduce merges neighbours whose normals
  // lie within 0.001 rad and writes polygons only. A null volumes object
  // with a boolean mode, or a mode outside 0 to 4, writes nothing. The
  // builder's geometry is consumed (points made new, curves closed and
  // moved): a builder is drawn once.
  void Draw(bool boolean, e_RTBOOL mode, double freezeErr, int reduce, GObj* volumes, const CSys<double>& workPlane,
            bool slicePolyLine, double tol, st_UV_OPTIONS* uv);

  // The box or pyramid (AllocBoxGeom) into the builder's polygons, setting
  // the outline flag to |d| < 1e-5 first; w or h of exactly 0 builds nothing.
  void AllocBox(const ec_PolysType& type, const ec_BoxPrim& prim, double w, double h, double d, int colour,
                const char* mapName, st_UV_OPTIONS& uv);
  void AllocBoxPolys(const ec_BoxPrim& prim, double w, double h, double d, int colour, const char* mapName,
                     st_UV_OPTIONS& uv);
  void AllocBoxNurbs(const ec_BoxPrim& prim, double w, double h, double d, int colour);

  // The cylinder, cone or tube (AllocCylinderGeom) into the builder's
  // geometry, reaching to +H, the outline flag set to |H| < 1e-5 first.
  void AllocCylinder(const ec_PolysType& type, const ec_CylPrim& prim, const ec_TCirMode& mode, double rA,
                     const double* rB, double H, double offset, int sides, int colour, const char* mapName,
                     st_UV_OPTIONS& uv);

  // The arc section (AllocArcSectionGeom) into the builder's geometry, the
  // outline flag set to |d| < 1e-5 first.
  void AllocArcSection(const ec_PolysType& type, double r, double a, double w, double d, int sides, int colour,
                       const char* mapName, st_UV_OPTIONS& uv);
  // The sphere or ellipsoid (AllocSphereGeom) into the builder's polygons,
  // the outline flag cleared once radius A passes.
  void AllocSphere(const ec_PolysType& type, const ec_TCirMode& mode, double rA, const double* rB, double depth,
                   int sides, int colour, const char* mapName, st_UV_OPTIONS& uv);
  void AllocSpherePolys(const ec_TCirMode& mode, double rA, const double* rB, double depth, int sides,
                        const char* mapName, st_UV_OPTIONS& uv);
  void AllocSphereNurbs(const ec_TCirMode& mode, double rA, const double* rB, double depth);

  // The pipe (AllocPipeGeom) into the builder's polygons, the outline flag
  // cleared once the pipe is built; corners round with threshold.
  e_PipeFault AllocPipe(const ec_PolysType& type, const ec_PipeShape& shape, double width, int sides,
                        const ec_PipePrim& prim, int railDiv, const VectorArray<Vec3<double>, double>& points,
                        const DynamicArray<double>& values, bool closed, int colour, const char* mapName,
                        st_UV_OPTIONS& uv, double threshold);
  e_PipeFault AllocPipePolys(const ec_PipeShape& shape, double width, int sides, const ec_PipePrim& prim, int railDiv,
                             const VectorArray<Vec3<double>, double>& points, const DynamicArray<double>& values,
                             bool closed, const char* mapName, st_UV_OPTIONS& uv, double threshold);
  e_PipeFault AllocPipeNurbs(const ec_PipeShape& shape, double width, const ec_PipePrim& prim, int railDiv,
                             const VectorArray<Vec3<double>, double>& points, const DynamicArray<double>& values,
                             bool closed, double threshold);

  // The flat flag: the build has no depth (outline curves or a flat shape).
  bool outline = false;
  // Set by the builders derived from this one (the stair builder sets 1);
  // the writer does not read it.
  int builderKind = 0;
  // The UV map name and UV settings the callers of a derived builder hand
  // over before building, for their own conversion to polygons; neither is
  // owned, and the builders themselves do not read them.
  const char* uvMapName = nullptr;
  st_UV_OPTIONS* uvOptions = nullptr;
};
