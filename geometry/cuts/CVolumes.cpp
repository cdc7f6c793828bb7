/*
 * Holds the solid objects and keeps one box tree per object at the same index, so each append,
 * removal or copy has to treat both containers alike. Objects come from grouping connected face
 * elements, from copying a polygon set or from a finished engine, and all of them end in the same
 * append step, which builds the tree. The inside test uses that tree to pick candidate polygons
 * and then counts crossings. Closed flags are filled separately, on request.
 */
#include "geometry/cuts/CVolumes.h"

#include <cmath>
#include <limits>

#include "geometry/mesh/Elements.h"

namespace {

}  // namespace

CVolumes::CVolumes(Elements& e, bool a, bool b) {
  if (a || b) AllocVolumesUV(e, false, false, false);
}

CVolumes::~CVolumes() { FreeVolumes(); }

// Works with an explicit stack, so a large mesh cannot exhaust the call stack. pointMap gives each
// input point its position in points: fresh corners 7, 3, 9 of the first element get 0, 1, 2.
void CVolumes::AddVolPolRecursion(DynamicArray<bool>& used, DynamicArray<int>& elems, DynamicArray<int>& pointMap,
                                  DynamicArray<int>& points, Elements& e, int start) {
  DynamicArray<int> stack;
  stack.Add(start, 16);
  while (stack.count > 0) {
    const int k = stack[--stack.count];
    // Several neighbours can push the same element before it is popped, so used is tested again
    // here.
    if (k < 0 || k >= used.count || used[k]) continue;
    elems.Add(k, 16);
    used[k] = true;
    const IntListView corners = e.inElems[k];
    for (int c = 0; c < corners.count; ++c) {
      const int v = corners[c];
      if (v < 0 || v >= pointMap.count || pointMap[v] != -1) continue;
      pointMap[v] = points.count;
      points.Add(v, 16);
    }
    for (int c = 0; c < corners.count; ++c) {
      const int v = corners[c];
      const IntListView around = e.pntElems[v];
      for (int a = 0; a < around.count; ++a)
        if (around[a] >= 0 && around[a] < used.count && !used[around[a]]) stack.Add(around[a], 16);
    }
  }
}

void CVolumes::AllocVolumesUV(Elements& e, bool readUv, bool, bool) {
  const int n = e.inElems.count;
  if (n == 0) return;
  DynamicArray<bool> used;
  // Elements that are not faces, and faces of two corners or fewer, are marked used in advance, so
  // they neither start a group nor link two.
  for (int k = 0; k < n; ++k)
    used.Add(!e.IsFace(k) || e.inElems.Size(k) <= 2, n);
  DynamicArray<int> pointMap;
  for (int v = 0; v < e.inPnts.count; ++v) pointMap.Add(-1, e.inPnts.count);
  for (int k = 0; k < n; ++k) {
    if (used[k]) continue;
    DynamicArray<int> elems, points;
    AddVolPolRecursion(used, elems, pointMap, points, e, k);
    auto* o = new CutEdgLeg(e);
    // Points go in by their order in points, which is what pointMap recorded, so the mapped corner
    // indices below name the right ones.
    for (int j = 0; j < points.count; ++j) o->pnts.AddElemPoint(e.inPnts[points[j]], points[j], points.count);
    for (int j = 0; j < elems.count; ++j) {
      const IntListView corners = e.inElems[elems[j]];
      DynamicArray<int> idx;
      for (int c = 0; c < corners.count; ++c) idx.Add(pointMap[corners[c]], corners.count);
      // A refused polygon adds no slot; going on would put this element's tag on the polygon added
      // before it.
      if (!o->AddPol(idx, elems.count)) continue;
      o->pols.items[o->pols.count - 1]->SetElemSketchMat(elems[j], e.SketchColor(elems[j]), -1, -1);
    }
    o->ReAllocEdgesMem();
    o->AllocMissing2D();
    o->polTopo.pntPol.Reset();
    o->polTopo.AllocPntPolI();
    o->surfTopo.AllocPntSurfI();
    o->surfTopo.AllocEdges();
    if (readUv) e.ReadUv(*o);
    // Handed over last, because the tree is built from the polygons present at this moment.
    MoveObject(o, 4);
  }
}

// Null slots of other are skipped, so later objects can end up at lower indices than they had
// there.
void CVolumes::Copy(const CVolumes& other, bool asNew) {
  FreeVolumes();
  for (int i = 0; i < other.objects.count; ++i)
    if (other.objects.items[i] != nullptr) AddObject(*other.objects.items[i], asNew, other.objects.count, nullptr);
}

// Builds the tree for the last object, so it must directly follow the append of that object for
// the indices to match.
void CVolumes::AddTree(int step) {
  CutEdgLeg* o = objects.items[objects.count - 1];
  trees.items = MoveItemToCont(trees.items, trees.count, trees.capacity, new BBtree<Pol>(o->pols), step);
}

void CVolumes::AddObject(const Polys& polys, bool asNew, int step, CSys<double>* cs) {
  // A volume is mostly met by few of its polygons: their planar forms are
  // built when a cut or an inside test reaches them.
  MoveObject(new CutEdgLeg(polys, asNew, cs, false), step);
}

void CVolumes::MoveObject(CutEdgLeg* engine, int step) {
  if (engine == nullptr) return;
  objects.items = MoveItemToCont(objects.items, objects.count, objects.capacity, engine, step);
  AddTree(step);
}

void CVolumes::FreeVolumes() {
  trees.Reset();
  objects.Reset();
  closed.count = 0;
}

// Runs from the end so that the object moved into a freed slot has already been examined. With
// four objects where 1 and 3 hold cuts, 3 is dropped first, then 2 moves into slot 1, leaving the
// old 0 and 2.
void CVolumes::FreeVolumesWithCuts() {
  for (int i = objects.count - 1; i >= 0; --i) {
    CutEdgLeg* o = objects.items[i];
    if (o == nullptr || o->CutEdgCount() == 0) continue;
    const int last = objects.count - 1;
    delete objects.items[i];
    delete trees.items[i];
    objects.items[i] = objects.items[last];
    trees.items[i] = trees.items[last];
    // The old last slot is cleared so that no pointer is held twice, nor a deleted one kept when i
    // is itself the last.
    objects.items[last] = nullptr;
    trees.items[last] = nullptr;
    --objects.count;
    --trees.count;
    // Flags move along only if they reach the last object.
    if (closed.count > last) {
      closed[i] = closed[last];
      closed.count = last;
    }
  }
}

void CVolumes::RefreshBB(int i) {
  if (i < 0 || i >= objects.count || objects.items[i] == nullptr) return;
  trees.Replace(new BBtree<Pol>(objects.items[i]->pols), i);
}

void CVolumes::CalcBox(BBox<double>& box) const {
  for (int i = 0; i < trees.count; ++i) {
    const BBtree<Pol>* t = trees.items[i];
    // A root with neither a polygon nor children is an empty tree, and its box must not enter the
    // union.
    if (t == nullptr || (t->pol == -1 && t->children.count == 0)) continue;
    box.AddBox(t->box);
    box.isSet = true;
  }
}

// Only the counts are compared, so changing an object's polygons does not renew its flag. Null
// objects get false to keep the flags aligned with the indices.
void CVolumes::CalculateVolumes_bool() {
  if (closed.count == objects.count) return;
  closed.count = 0;
  for (int i = 0; i < objects.count; ++i)
    closed.Add(objects.items[i] != nullptr && objects.items[i]->IsPolVolumeObj(), objects.count);
}

bool CVolumes::LocateElemPol(int& obj, int& pol, int elem) const {
  for (int i = 0; i < objects.count; ++i) {
    const CutEdgLeg* o = objects.items[i];
    if (o == nullptr) continue;
    for (int j = 0; j < o->pols.count; ++j) {
      if (o->pols.items[j] != nullptr && o->pols.items[j]->elemI == elem) {
        obj = i;
        pol = j;
        return true;
      }
    }
  }
  obj = -1;
  pol = -1;
  return false;
}

// An odd number of distinct crossings means inside: from the centre of a box the segment leaves
// once, while a segment passing right through from outside crosses twice. The closed flag is not
// consulted here.
bool CVolumes::CalcPointInside(int i, const Vec3<double>& p, double tol) const {
  if (i < 0 || i >= objects.count || objects.items[i] == nullptr || trees.items[i] == nullptr) return false;
  const CutEdgLeg& o = *objects.items[i];
  const BBtree<Pol>& tree = *trees.items[i];
  if (o.pols.count == 0 || !p.IsFinite() || !tree.box.min.IsFinite() || !tree.box.max.IsFinite()) return false;
  const Vec3<double> ext = tree.box.max - tree.box.min;
  // The first far point is the plain one; the others lean away from it
  // by unequal amounts per axis so that a grazed edge or corner is missed.
  const double skew[][3] = {{2.0, 2.0, 2.0}, {2.37, 2.0, 2.71}, {2.0, 2.83, 2.29},
                            {3.13, 2.57, 2.0}, {2.61, 3.41, 2.93}, {3.77, 2.19, 3.29}};
  // A box without extent would put the far point on its own corner; the pad moves it at least two
  // units away. For a box from 0 to 2 the first far point is 2 + 2 * 2 = 6 on each axis.
  const double pad = ext.x + ext.y + ext.z > 0.0 ? 0.0 : 1.0;
  bool inside = false;
  for (const auto& k : skew) {
    const Vec3<double> far(tree.box.max.x + k[0] * ext.x + pad * k[0], tree.box.max.y + k[1] * ext.y + pad * k[1],
                           tree.box.max.z + k[2] * ext.z + pad * k[2]);
    DynamicArray<int> cand;
    double t = tol;
    tree.CalculateOverlapedAbscissa(cand, p, far, t);
    if (cand.count == 0) return false;
    DynamicArray<Vec3<double>> hits;
    bool grazed = false;
    for (int c = 0; c < cand.count; ++c) {
      const Pol* q = o.pols.items[cand[c]];
      if (q == nullptr) continue;
      o.EnsurePlane(cand[c]);
      // Starting from NaN shows whether a refused intersection still wrote a point: h stays not
      // finite if it did not.
      const double nan = std::numeric_limits<double>::quiet_NaN();
      Vec3<double> h(nan, nan, nan);
      if (!q->intersectPolygonAbscissa(h, p, far, tol)) {
        // A meeting exactly on the outline may be refused by every polygon
        // around it; it leaves the count in doubt all the same.
        if (h.IsFinite() && h.DistEdg(p, far) < tol && q->IsPntOnEdgePolygon(h, tol)) grazed = true;
        continue;
      }
      // Neighbouring polygons can report the same point on their shared edge; counting it twice
      // would turn the parity round.
      bool seen = false;
      for (int s = 0; s < hits.count && !seen; ++s)
        seen = std::fabs(hits[s].x - h.x) < tol && std::fabs(hits[s].y - h.y) < tol &&
               std::fabs(hits[s].z - h.z) < tol;
      if (seen) continue;
      if (q->IsPntOnEdgePolygon(h, tol)) grazed = true;
      hits.Add(h, 8);
    }
    inside = (hits.count & 1) != 0;
    // If all the directions graze, the parity found with the last one stands.
    if (!grazed) break;
  }
  return inside;
}
