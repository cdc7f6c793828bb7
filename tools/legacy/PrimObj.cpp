#include "tools/legacy/PrimObj.h"

#include "geometry/curves/Cur.h"

PrimObj::PrimObj(Elements& elements, bool outlineMode) : GObj(elements), outline(outlineMode) {}

void PrimObj::AllocSliceCurve(const Curs& from, int index) {
  if (index < 0 || index >= from.curs.count || !from.curs.items[index]) return;
  curs.AddCurEx(*curs.pnts, *from.curs.items[index], 4);
}

void PrimObj::Draw(bool, e_RTBOOL mode, double freezeErr, int reduce, GObj* target, const CSys<double>& workPlane,
                   bool onPolygon, double tol, st_UV_OPTIONS* uv) {
  if (mode < RTBOOL_None || mode > RTBOOL_CutOnly) return;
  if (mode == RTBOOL_None) {
    WriteLegacy(RTBOOL_None, false, freezeErr, reduce, target, workPlane, false, tol, uv);
    return;
  }
  if (!target) return;
  // The outlines reach the volumes only through their extrusion (or, on a
  // picked polygon, as poly-lines laid on it).
  WriteLegacy(mode, outline, freezeErr, reduce, target, workPlane, outline && onPolygon, tol, uv);
}
