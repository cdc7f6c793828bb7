// The build tree's geometry from the parent node (volumes and polygons of
// the parent for the objects that sit on it) and the raw-mesh object's
// rebuild from its input.

#include <algorithm>

#include "cells/Crc64.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/mesh/Elements.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WrapBuff.h"

ZarvoObjRefreshTagsFn zarvoObjRefreshTagsFromGeom = nullptr;

namespace {

// A ten-thousandth of the box's diagonal, never below 1e-10; an unset box
// counts as a point.
double ThreshOf(const BBox<double>& b) {
  const double d = b.isSet ? (b.max - b.min).Len() : 0.0;
  return std::max(1e-10, d / 10000.0);
}

// The input elements of an object the parent's edit buffer names; null when
// the buffer names none or the object reads no elements.
const Elements* InputOf(const SSlave<GObj>& src) {
  const GObj* o = src.Obj();
  return o ? o->elements : nullptr;
}

}  // namespace

bool Wrap::CalcParent_nvol(GObj& obj, bool /*flag*/, e_WrapTransf transf, e_WrapExportType source) {
  SSlave<Wrap> ps = ParentSL();
  Wrap* parent = ps.Obj();
  if (!parent || !obj.elements) return false;
  Elements& in = *obj.elements;
  in.ResetIn();
  switch (source) {
    case WrapExportType_PlatfMesh:
      parent->ExportPlatfMeshToElemIn(in);
      break;
    case WrapExportType_GObjSrc:
      if (const Elements* e = InputOf(parent->Buff().SnapGObjSrc())) in.CopyIn(*e, true);
      break;
    case WrapExportType_GObjDefer:
      if (const Elements* e = InputOf(parent->Buff().SnapGObjDefer())) in.CopyIn(*e, true);
      break;
    default:
      return false;
  }
  obj.Alloc(GObj::kAllocVolumes | GObj::kAllocUv);
  if (transf == WrapTransf_Parent) return true;
  const CSys<double> from = parent->GetPlatfObjCSys();
  const CSys<double> to = GetPlatfObjCSys();
  CVolumes& vols = obj.volumes;
  for (int i = 0; i < vols.objects.count; ++i) {
    CutEdgLeg* v = vols.objects.items[i];
    if (!v) continue;
    v->TransfCStoWORLD(from);
    if (transf == WrapTransf_WorldFlipped) {
      v->FlipPolysUV();
      v->polTopo.pntPol.Reset();
      v->polTopo.AllocPntPolI();
    } else if (transf == WrapTransf_This) {
      v->TransfWORLDtoCS(to);
    }
    // Moving or flipping drops the planar forms; a volume is cut and
    // tested in them, so they are built again from the new positions.
    if (!v->planesOnDemand) v->AllocMissing2D();
    vols.RefreshBB(i);
  }
  return true;
}

void Wrap::CalcParentGObjCs_npol(SObject<GObj>& out, bool /*flag*/, double& thresh) {
  SSlave<Wrap> ps = ParentSL();
  Wrap* parent = ps.Obj();
  GObj* own = GObjM();
  // The parent's mesh is read through this node's object's input: without
  // one there is nowhere to put it.
  if (!parent || !own || !own->elements) return;
  thresh = ThreshOf(parent->BoxWorld(nullptr));
  Elements& in = *own->elements;
  in.ResetIn();
  parent->ExportPlatfMeshToElemIn(in);
  GObj* made = new GObj(in);
  out = made;
  made->Alloc(GObj::kAllocPolys | GObj::kAllocUv);
  made->polys->TransfCStoWORLD(parent->GetPlatfObjCSys());
  made->polys->TransfWORLDtoCS(GetPlatfObjCSys());
}

void Wrap::AllocZarvoObjMeshFromInElem() {
  GObj* o = GObjM();
  if (!o || o->CellSKey() != Crc64Const("ZarvoObj")) return;
  o->ResetGeom();
  o->Alloc(GObj::kAllocPolys | GObj::kAllocUv);
  o->ResetInElem();
  if (zarvoObjRefreshTagsFromGeom) zarvoObjRefreshTagsFromGeom(*o);
}
