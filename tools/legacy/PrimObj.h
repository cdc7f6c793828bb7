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
// the box and pyramid) over an object's working geometry, the differences
// passed in a PrimTwin.

#include "geometry/cuts/CVolumes.h"
#include "tools/framework/GObj.h"

class ec_BoxPrim;
class ec_PolysType;
struct st_UV_OPTIONS;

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
