#pragma once
// PrimObj: the legacy primitive builder. A scratch GObj over the host
// elements that collects the geometry of one build (outline curves or
// polygons) and writes it, alone or combined with a target's volumes. The
// sketch servers use it in outline mode to cut the target's polygons with
// what the user just drew. It has no stored form and no class key of its
// own: it is made for one build and discarded.

#include "geometry/cuts/CVolumes.h"
#include "tools/framework/GObj.h"

struct st_UV_OPTIONS;

class PrimObj : public GObj {
 public:
  // Builds over elements (which must outlive the builder); the outline flag
  // as given.
  explicit PrimObj(Elements& elements, bool outline = false);

  using GObj::Draw;

  // Appends a copy of curve index of curs (on new points of the builder's
  // curve set, keeping its closed flag and sketch colour). An index naming
  // no curve appends nothing.
  void AllocSliceCurve(const Curs& curs, int index);

  // Writes the build into the elements. Mode 0 (off): the builder's
  // polygons and surfaces as new geometry. Any other mode with the outline
  // flag: the outline curves against target's volumes; mode 1 slices the
  // target's polygons along them (onPolygon: along the frozen poly-lines
  // themselves; otherwise with the outlines extruded along the work plane's
  // normal through the volumes), modes 2 to 4 extrude the closed outlines
  // (open ones closed by a straight segment where they can be) and run the
  // volume boolean of the mode. Without the outline flag the builder's
  // polygons are the boolean's operand as they are. The replaced host
  // polygons are removed and the changed ones written. reduce merges
  // coplanar result polygons; the first flag is not consulted. A null target
  // with a mode other than 0, or a mode outside 0 to 4, writes nothing. The
  // builder's geometry is consumed (points made new, curves closed and
  // moved): a builder is drawn once.
  void Draw(bool unused, e_RTBOOL mode, double freezeErr, int reduce, GObj* target, const CSys<double>& workPlane,
            bool onPolygon, double tol, st_UV_OPTIONS* uv);

  bool outline = false;
};
