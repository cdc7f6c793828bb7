// GObj's routines of the click tools: the cut plane of a click, the knife
// through curves and volumes, the trim of a picked curve, and the booleans
// of a picked curve or volume with the rest of the object.

#include <cmath>
#include <memory>

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/Cur.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Scene.h"
#include "tools/framework/Viewport.h"

namespace {

bool Finite(const Vec3<double>& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool FinitePlane(const CSys<double>& cs) { return Finite(cs.origin) && Finite(cs.K); }

// The curve a curve pick names in c, or null.
const Cur* PickedCur(const Curs& c, const GeomPick<double>& pick) {
  if (!pick.IsCurPick()) return nullptr;
  const int i = pick.ItemI();
  return i >= 0 && i < c.curs.count ? c.curs.items[i] : nullptr;
}

// The knife lines from their end pairs, as straight curves of their own.
void AddKnifeLines(Curs& out, const VectorArray<Vec3<double>, double>& ends) {
  for (int i = 0; i + 1 < ends.count; i += 2) out.AddLine(ends[i], ends[i + 1], -1, ends.count / 2);
}

}  // namespace

CSys<double> GObj::CutPlane(const Scene* scene) {
  CSys<double> plane;
  plane.AllocPAxisLeft(PAXIS_PZ);
  if (!scene) return plane;
  const e_PAxis axis = scene->event.PAxis();
  if (IsPrincipalAxis(axis)) {
    if (const Viewport* vp = scene->event.Vpt()) plane = vp->CSysC();
  } else if (IsFreeAxis(axis)) {
    if (const Ucs* ucs = scene->prevUcs.Obj()) plane = ucs->csys;
  }
  return plane;
}

e_PAxis GObj::CrossingAxis(const CSys<double>& plane) { return ::CrossingAxis(plane.K.x, plane.K.y, plane.K.z); }

void GObj::KnifeLineEnds(VectorArray<Vec3<double>, double>& ends, const Vec3<double>& a, const Vec3<double>& b,
                         int n, double d, const Vec3<double>& normal) {
  const Vec3<double> u = (a - b).Unit();
  const Vec3<double> s = CrossRight(normal, u).Unit();
  const int count = n > 0 ? n : 0;
  ends.Add(a, 2 + 4 * count);
  ends.Add(b, 2 + 4 * count);
  for (int j = 1; j <= count; ++j) {
    const Vec3<double> off = s * (j * d);
    ends.Add(a + off, 4);
    ends.Add(b + off, 4);
    ends.Add(a - off, 4);
    ends.Add(b - off, 4);
  }
}

void GObj::Knife(const Vec3<double>& a, const Vec3<double>& b, int n, double d, double tol,
                 const CSys<double>& plane) {
  if (!elements || !Finite(a) || !Finite(b) || !FinitePlane(plane)) return;
  // A line of no length has no direction to cut along.
  if (!((a - b).Len() > tol)) return;
  const Vec3<double> N = plane.K.Unit();
  if (n < 0) n = 0;
  if (n > kMaxKnifeBlades) n = kMaxKnifeBlades;
  // Blades closer than the tolerance would cut along the drawn line again;
  // a spacing that is not a number cuts nothing.
  if (!(d >= tol) || !std::isfinite(d)) n = 0;

  VectorArray<Vec3<double>, double> ends;
  KnifeLineEnds(ends, a, b, n, d, N);
  Curs lines;
  AddKnifeLines(lines, ends);
  Curs none;
  AddCurs(none, lines, RTBOOL_CutOnly, plane, 0, tol, nullptr);

  for (int v = 0; v < volumes.objects.count; ++v) {
    CutEdgLeg* vol = volumes.objects.items[v];
    BBtree<Pol>* tree = v < volumes.trees.count ? volumes.trees.items[v] : nullptr;
    if (!vol || !tree || !tree->box.isSet) continue;
    vol->ReAllocEdgesMem();
    const BBox<double>& box = tree->box;
    const Vec3<double> c = (box.min + box.max) * 0.5;
    const double r = (box.max - box.min).Len() * 0.5;
    // The blade starts r below the level of the box centre and is 2r tall,
    // so it spans the volume's bounding sphere whatever its direction.
    const double h = std::fabs(N.Dot(c - plane.origin)) * plane.CheckPlaneSide(c);
    const double L = h - r;
    auto onPlane = [&](const Vec3<double>& p) { return p - N * N.Dot(p - plane.origin) + N * L; };
    VectorArray<Vec3<double>, double> bladeEnds;
    KnifeLineEnds(bladeEnds, onPlane(a), onPlane(b), n, d, N);
    Curs bladeLines;
    AddKnifeLines(bladeLines, bladeEnds);
    GObj blade(*elements);
    blade.extrudeCurs_Polys(bladeLines, 1.0, N * (2 * r));
    CutEdgLeg knife(*blade.polys, false, nullptr);
    BBox<double> bladeBox;
    knife.CalcBox(bladeBox);
    if (!bladeBox.isSet || !bladeBox.IsBoxOverlap(box, tol)) continue;
    Polys pieces(*elements);
    DynamicArray<int> split;
    if (!CutVolumeWith(*vol, *tree, knife, pieces, split, tol)) continue;
    // The pieces stand on the split polygons' host points: they go in
    // first, so the removal keeps the points they use.
    elements->WritePolys(pieces.pols, pieces.uvMaps, nullptr);
    for (const int j : split)
      if (vol->pols.items[j]) elements->Remove(vol->pols.items[j]->elemI);
  }
}

bool GObj::TrimCurve(const GeomPick<double>& pick, const CSys<double>& plane, double tol) {
  const Cur* picked = PickedCur(curs, pick);
  if (!picked) return false;
  const int host = picked->srcElem;
  Curs out;
  curs.Trim(out, static_cast<const CurPick<double>&>(pick), CrossingAxis(plane), tol);
  if (elements) {
    elements->WriteCurs(out.curs, *out.pnts, nullptr);
    elements->Remove(host);
  }
  return true;
}

bool GObj::BoolCurs(const GeomPick<double>& pick, e_RTBOOL code, double tol, const CSys<double>& plane,
                    e_PAxis viewAxis) {
  const Cur* picked = PickedCur(curs, pick);
  if (!picked || !elements) return false;
  const e_PAxis groupAxis = IsPrincipalAxis(viewAxis) ? viewAxis : CrossingAxis(plane);
  const int host = picked->srcElem;
  Curs cutter;
  cutter.AddCurEx(*cutter.pnts, *picked, 1);
  const int at = pick.ItemI();
  delete curs.curs.items[at];
  curs.curs.items[at] = nullptr;

  GObj targets(*elements);
  curs.ExportCursOnCS(targets.curs, plane, tol);
  // The copies name the host curves they stand for, so the consumed ones
  // can be removed (the export keeps the order of the curves it takes).
  for (int i = 0, k = 0; i < curs.curs.count && k < targets.curs.curs.count; ++i)
    if (const Cur* c = curs.curs.items[i]; c && c->IsCurveOnCS(plane, tol)) {
      if (Cur* copy = targets.curs.curs.items[k++]) copy->srcElem = c->srcElem;
    }
  Curs grouped(targets.curs);
  CGroups loops(grouped, groupAxis, tol);
  // The region loops of every group: each closed region once (an outline
  // is only the union of its regions, and counted as well it would make
  // the inside of every region an even depth).
  Curs loopSet;
  loops.ExportIloops(loopSet);
  targets.AddCurs(loopSet, cutter, code, plane, 0, tol, nullptr);
  // The result may stand on the cutter's host points: it is written first.
  elements->Remove(host);
  return true;
}

void GObj::BoolVolumes(int volume, e_RTBOOL code, bool keepCut, double tol) {
  if (!elements || volume < 0 || volume >= volumes.objects.count || !volumes.objects.items[volume]) return;
  // The cutter leaves the volumes: the boolean combines the others with it.
  std::unique_ptr<CutEdgLeg> cutter(volumes.objects.items[volume]);
  volumes.objects.items[volume] = nullptr;
  if (volume < volumes.trees.count) {
    delete volumes.trees.items[volume];
    volumes.trees.items[volume] = nullptr;
  }
  DynamicArray<int> own;
  for (int i = 0; i < cutter->pols.count; ++i)
    if (const Pol* p = cutter->pols.items[i]) own.Add(p->elemI, cutter->pols.count);
  if (own.count == 0) return;

  Polys result(*elements);
  DynamicArray<int> consumed;
  volumes.BooleanRT_UV(result, &consumed, *cutter, nullptr, code, tol);
  // What replaces goes in before what it replaces goes out, so the host
  // keeps the points both share.
  elements->WritePolys(result.pols, result.uvMaps, nullptr);
  elements->WriteSurfaces(result.surfs, result.pnts);
  if (code == RTBOOL_Subtract && keepCut) {
    for (int i = 0; i < cutter->pnts.pnt.count; ++i) {
      Pnt<double>& p = cutter->pnts.pnt.items[i];
      p.state = PntStateNew;
      p.host = nullptr;
      p.link = -1;
    }
    elements->WritePolys(cutter->pols, cutter->uvMaps, nullptr);
  }
  elements->Remove(consumed);
  elements->Remove(own);
}
