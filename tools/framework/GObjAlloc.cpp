// GObj's geometry allocation: the working geometry read from the elements.

#include "geometry/mesh/Elements.h"
#include "tools/framework/GObj.h"

namespace {

// Groups the curves on the principal axis they lie flat on.
void AllocGroups(GObj& o) { o.groups.Alloc(o.curs.CheckAxis(), 1e-10); }

}  // namespace

// Does nothing without elements. Groups and topology are refinements: kAllocGroups counts only
// along with kAllocCurs, and kAllocTopo only along with kAllocPolys.
void GObj::Alloc(ObjAllocFlag flags) {
  if (!elements) return;
  GeomChanged();
  if (flags & kAllocCurs) {
    curs.AllocCurs(*elements);
    // Must follow AllocCurs, since the groups are computed from the curves just read.
    if (flags & kAllocGroups) AllocGroups(*this);
  }
  Polys* p = polys.Obj();
  if ((flags & kAllocPolys) && p) {
    p->AddFromElem((flags & kAllocUv) != 0, true, true, true);
    if (flags & kAllocTopo) {
      p->polTopo.AllocPntPolI();
      p->surfTopo.AllocPntSurfI();
    }
  }
  if (flags & kAllocVolumes) volumes.AllocVolumesUV(*elements, (flags & kAllocUv) != 0, true, true);
}

// Unlike the flag form, topology here also resets what was there before and builds the surface
// edges.
void GObj::Alloc(bool curves, bool groupsToo, bool polygons, bool uv, bool topology, bool vols) {
  if (!elements) return;
  GeomChanged();
  if (curves) {
    curs.AllocCurs(*elements);
    if (groupsToo) AllocGroups(*this);
  }
  Polys* p = polys.Obj();
  if (polygons && p) {
    p->AddFromElem(uv, true, true, true);
    if (topology) {
      p->ResetTopo();
      p->polTopo.AllocPntPolI();
      p->surfTopo.AllocPntSurfI();
      p->surfTopo.AllocEdges();
    }
  }
  if (vols) volumes.AllocVolumesUV(*elements, uv, true, true);
}

// Reads curves and polygons with full topology, but no groups or volumes; returns true even when
// there are no elements.
bool GObj::AllocObjectTopo(bool uv) {
  Alloc(true, false, true, uv, true, false);
  return true;
}

// True does not mean that anything was read: without elements it returns early with the same
// value.
bool GObj::AllocVolumesUV(bool uv, bool curves) {
  if (!elements) return true;
  GeomChanged();
  if (curves) curs.AllocCurs(*elements);
  volumes.AllocVolumesUV(*elements, uv, true, true);
  return true;
}

// The polygons are cleared even when there are no elements to reset.
void GObj::ResetInElem() {
  if (Polys* p = polys.Obj()) p->ClearElem();
  if (elements) elements->ResetIn();
}
