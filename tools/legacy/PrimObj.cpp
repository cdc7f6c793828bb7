#include "tools/legacy/PrimObj.h"

#include "geometry/curves/Cur.h"

namespace {

// The legacy builder merges only what is coplanar to within a thousandth of
// a radian, finer than the objects' write-back.
constexpr double kReduceAngle = 0.001;

}  // namespace

PrimObj::PrimObj(Elements& elements, bool outlineMode) : GObj(elements), outline(outlineMode) {}

void PrimObj::AllocSliceCurve(const Curs& from, int index) {
  if (index < 0 || index >= from.curs.count || !from.curs.items[index]) return;
  curs.AddCurEx(*curs.pnts, *from.curs.items[index], 4);
}

void PrimObj::Draw(bool boolean, e_RTBOOL mode, double freezeErr, int reduce, GObj* volumesOf,
                   const CSys<double>& workPlane, bool slicePolyLine, double tol, st_UV_OPTIONS* uv) {
  Polys* own = polys.Obj();
  if (!own) return;
  WriteLegacyInto(&own->elem, kReduceAngle, boolean ? mode : RTBOOL_None, outline, freezeErr, reduce, volumesOf,
                  workPlane, slicePolyLine, tol, uv);
}
