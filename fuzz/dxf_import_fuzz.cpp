// The DXF import on arbitrary bytes: dxflib reads them from memory into the
// drawing model, which is built over the mesh tests' element model, and the
// curves get their points as the command writes them.
//
// Beyond "no crash, no leak, no undefined behaviour" (of our code: dxflib's
// static library is not instrumented): whatever the bytes, the objects hold
// only curves of pieces with at least two control points and finite
// positions, and polygons of at least three finite corners.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/containers/Container.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "library/dxf/DxfImport.h"
#include "tools/framework/GObj.h"

namespace {

void CheckCurves(Curs& curs) {
  for (int i = 0; i < curs.curs.count; ++i) {
    const Cur* c = curs.curs.items[i];
    if (!c || c->segs.count == 0) std::abort();
    for (int j = 0; j < c->segs.count; ++j) {
      const BaseSegment<double>* s = c->segs.items[j];
      if (!s || s->Count() < 2) std::abort();
      for (int k = 0; k < s->Count(); ++k) {
        Vec3<double> p;
        s->CalcCp(p, k);
        if (!p.IsFinite()) std::abort();
      }
    }
  }
  RefreshDxfCurvePoints(curs);
  for (const Pnt<double>& p : curs.pnts->pnt)
    if (!p.pos.IsFinite()) std::abort();
}

void CheckPolygons(const Polys& polys) {
  for (int i = 0; i < polys.pols.count; ++i) {
    const Pol* p = polys.pols.items[i];
    if (!p || p->corners.count < 3) std::abort();
    for (int k = 0; k < p->corners.count; ++k) {
      const int j = p->corners.items[k];
      if (j < 0 || j >= polys.pnts.pnt.count || !polys.pnts.pnt.items[j].pos.IsFinite()) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mesh_test::FakeElements elements;
  CdxfBObj drawing(elements);
  ReadDxfText(std::string(reinterpret_cast<const char*>(data), size), drawing);
  Container<GObj> objects;
  drawing.Build(elements, objects);
  if (objects.count != drawing.layers.count) std::abort();
  for (int i = 0; i < objects.count; ++i) {
    CheckCurves(objects.items[i]->curs);
    CheckPolygons(*objects.items[i]->polys);
  }
  return 0;
}
