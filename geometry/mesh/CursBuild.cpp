// Curs: filling from the element input and from other sets, copying curves
// and single segments in, segment numbering and the set's box.

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Elements.h"
#include "geometry/surfaces/Remap.h"

namespace {

void Append(Container<Cur>& curs, Cur* c, int step) {
  curs.items = MoveItemToCont(curs.items, curs.count, curs.capacity, c, step);
}

}  // namespace

// ==================================================== construction, filling

Curs::Curs(Curs& other, CSys<double>& cs, double tol) : Curs() {
  // One remap for every copied curve, so points they share stay shared.
  Remap<double> remap(ownPnts, *other.pnts, 0);
  for (int i = 0; i < other.curs.count; ++i) {
    const Cur* c = other.curs.items[i];
    if (c && c->IsCurveOnCS(cs, tol)) AddCurEx(remap, *c, other.curs.count);
  }
}

void Curs::AllocCurs(const Elements& elements) {
  curs.Reset();
  pnts->pnt.Reset();
  pnts->topo.Reset();
  pnts->uv.Reset();
  // Input point -> point of the set, shared by every acquisition.
  DynamicArray<int> table(elements.inPnts.count);
  for (int& t : table) t = -1;
  const int n = elements.inElems.count;
  for (int j = 0; j < n; ++j) {
    if (elements.inElems.Size(j) < 2) continue;
    Cur* c = nullptr;
    if (elements.IsNurbsCurve(j))
      c = elements.AcquireNCurlegacy(*pnts, j, table);
    else if (elements.IsNurbsCurve2(j))
      c = elements.AcquireNCur2(*pnts, j, table);
    if (c) Append(curs, c, n);
  }
}

void Curs::SetId(int id) {
  if (id < 0) return;
  for (int i = 0; i < curs.count; ++i) {
    Cur* c = curs.items[i];
    if (!c) continue;
    for (int j = 0; j < c->segs.count; ++j)
      if (c->segs.items[j]) c->segs.items[j]->id = id;
  }
}

void Curs::SetUniqueSegID(DynamicArray<int>& curveOfSeg) {
  int total = 0;
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) total += curs.items[i]->segs.count;
  curveOfSeg.ReAlloc(total);
  int next = 0;
  for (int i = 0; i < curs.count; ++i) {
    Cur* c = curs.items[i];
    if (!c) continue;
    c->SetSegId123(next);
    for (int j = 0; j < c->segs.count; ++j) curveOfSeg[next + j] = i;
    next += c->segs.count;
  }
}

void Curs::CalcBox(BBox<double>& box) const {
  box.SetEmpty();
  for (int i = 0; i < curs.count; ++i) {
    const Cur* c = curs.items[i];
    // A curve without segments has no box to add.
    if (c && c->box.isSet) box.AddBox(c->box);
  }
}

// ======================================================== copying curves in

int Curs::AddCurEx(Remap<double>& remap, const Cur& cur, int step) {
  Cur* c = cur.Clone(*remap.dst);
  if (!c) return -1;
  c->DirtyOldPnt();
  c->RemapPntLegacy(remap);
  Append(curs, c, step);
  return curs.count - 1;
}

int Curs::AddCurEx(Points<double>& points, const Cur& cur, int step) {
  auto* c = static_cast<Cur*>(cur.CloneNoPnt(points));
  if (!c) return -1;
  c->closed = cur.closed;
  BaseSegment<double>::RefreshNoPntCur(points, c->segs, c->closed);
  Append(curs, c, step);
  return curs.count - 1;
}

void Curs::AddCurs(Points<double>& points, const Curs& other) {
  const int n = other.curs.count;
  if (n == 0) return;
  const int before = points.pnt.count;
  if (&points == other.pnts) {
    // A set added to its own points: copy the block before it grows.
    DynamicArray<Pnt<double>> block(other.pnts->pnt);
    points.pnt.AddArray(block);
  } else {
    points.pnt.AddArray(other.pnts->pnt);
  }
  for (int i = 0; i < n; ++i) {
    const Cur* src = other.curs.items[i];
    if (!src) continue;
    Cur* c = src->Clone(points);
    if (!c) continue;
    if (before > 0) c->PntAddLegacy(before);
    Append(curs, c, n);
  }
}

Cur* Curs::AddEmptyCurM(int step) {
  // The append may move the slots: read them after it.
  const int c = AddEmptyCur(-1, -1, step);
  return curs.items[c];
}

// =================================================== copying single segments

int Curs::AddCurSeg(int dst, const Curs& src, int srcCurve, int seg, bool reverse, int step) {
  Cur* d = CurAt(dst);
  const Cur* from = src.CurAt(srcCurve);
  if (!d || !from || seg < 0 || seg >= from->segs.count || !from->segs.items[seg]) return -1;
  BaseSegment<double>* s = from->segs.items[seg]->Clone();
  if (!s) return -1;
  if (reverse) s->Reverse();
  const int n = s->Count();
  const int chained = ChainedPnt(*d);
  // Source point -> new point, so that a point the segment names twice
  // (the repeats of a periodic segment) stays one point.
  DynamicArray<int> oldIdx(RoomFor{n});
  DynamicArray<int> newIdx(RoomFor{n});
  for (int k = 0; k < n; ++k) {
    const int old = s->Pnt(k);
    int index = -1;
    if (k == 0 && chained >= 0) {
      index = chained;
    } else {
      for (int m = 0; m < oldIdx.count; ++m)
        if (old >= 0 && oldIdx[m] == old) index = newIdx[m];
      if (index < 0) {
        Vec3<double> pos;
        if (old >= 0 && old < src.pnts->pnt.count)
          pos = src.pnts->pnt[old].pos;
        else
          s->CalcCp(pos, k);
        index = pnts->AddNewPoint(pos, n);
      }
    }
    oldIdx.Add(old, n);
    newIdx.Add(index, n);
    s->PM(k).AllocPntUv(index, Interval());
  }
  s->RefreshP(*pnts);
  s->RefreshBox();
  return d->MoveSegBB(s, step);
}

int Curs::AddCurSeg(int dst, int src, int seg, int step) {
  Cur* d = CurAt(dst);
  const Cur* from = CurAt(src);
  if (!d || !from) return -1;
  return d->AddExCurSeg(*from, seg, step);
}
