// GObj's write-back of its geometry into the host mesh, plain or combined
// with the target's volumes by a boolean mode.

#include "foundation/math/CSys.h"
#include "geometry/curves/Cur.h"
#include "tools/framework/GObj.h"

void GObj::WriteLegacy(e_RTBOOL mode, bool extrude, double freezeErr, int reduce, GObj* target,
                       const CSys<double>& plane, bool sliceLines, double tol, st_UV_OPTIONS* uv) {
  WriteLegacyInto(target ? target->elements : nullptr, kWriteLegacyReduceAngle, mode, extrude, freezeErr, reduce,
                  target, plane, sliceLines, tol, uv);
}

void GObj::WriteLegacyInto(Elements* into, double reduceAngle, e_RTBOOL mode, bool extrude, double freezeErr,
                           int reduce, GObj* target, const CSys<double>& plane, bool sliceLines, double tol,
                           st_UV_OPTIONS* uv) {
  Polys* own = polys.Obj();
  if (!own) return;
  if (mode == RTBOOL_None) {
    // Fresh host points for every point, even where the mesh has one at the
    // same place: the write never moves or reuses what is there.
    for (int i = 0; i < own->pnts.pnt.count; ++i) {
      Pnt<double>& p = own->pnts.pnt.items[i];
      p.state = PntStateNew;
      p.host = nullptr;
      p.link = -1;
    }
    own->elem.WritePolys(own->pols, own->uvMaps, nullptr);
    own->elem.WriteSurfaces(own->surfs, own->pnts);
    return;
  }
  // A boolean needs partners, and a mode outside the five has no meaning.
  if (mode < RTBOOL_Union || mode > RTBOOL_CutOnly || !target || !into) return;

  Elements& out = *into;
  Polys result(out);
  DynamicArray<int> removed;
  if (extrude) {
    GObj solid(out);
    if (mode != RTBOOL_Union) {
      // Only closed outlines enclose a solid: open curves are closed by a
      // straight segment where they can be, the others left out.
      Curs closed;
      for (int i = 0; i < curs.curs.count; ++i) {
        Cur* c = curs.curs.items[i];
        if (!c) continue;
        if (c->closed || c->CloseCurve()) closed.AddCurEx(*closed.pnts, *c, curs.curs.count);
      }
      solid.extrudeCursPolysOnUCStoFitVolumes(own, &closed, freezeErr, plane, *target, tol, uv);
      target->volumes.BooleanRT_UV(result, &removed, *solid.polys, nullptr, mode, tol);
    } else if (sliceLines) {
      target->SlicePolyLine(curs, 1, freezeErr, tol);
    } else {
      solid.extrudeCursPolysOnUCStoFitVolumes(own, &curs, freezeErr, plane, *target, tol, uv);
      target->SliceWithPolygons(*solid.polys, tol);
    }
  } else {
    target->volumes.BooleanRT_UV(result, &removed, *own, nullptr, mode, tol);
  }

  result.ResetTopo();
  result.polTopo.AllocPntPolI();
  out.Remove(removed);
  if (reduce != 0) {
    Polys merged(out);
    DynamicArray<int> replaced;
    result.ReducePolysUV(merged, replaced, true, true, reduceAngle);
    result.SetPolNull(replaced);
    result.AddPolysEqualPntsUV(merged);
    out.WritePolys(result.pols, result.uvMaps, nullptr);
    return;
  }
  out.WritePolys(result.pols, result.uvMaps, nullptr);
  out.WriteSurfaces(result.surfs, result.pnts);
}
