/*
 * Cuts the selected curves of an object at their crossings and builds a result whose pieces share
 * one point per crossing. AllocIntersect copies the touched surfaces, collects cuts for each pair
 * of selected segments whose boxes meet, numbers the crossings and then divides the curves. The
 * crossing numbers are kept apart from the input's point numbers until the division is done, and a
 * remap then brings the remaining input points over. The cuts stay in cutCurs, from which Draw
 * marks them.
 */
#include "geometry/nurbs/IntersectNurbs.h"

#include "geometry/BaseViewport.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Remap.h"

namespace {

// The union of the set segment boxes: the boxes the segment search reads.
template <class T>
BBox<T> CurveBox(const BaseCurve<T>& c) {
  BBox<T> box;
  box.SetEmpty();
  // Stays false when no segment has a set box, and Overlap then rejects the curve whatever the
  // tolerance.
  box.isSet = false;
  const Container<BaseSegment<T>>& segs = c.Seg();
  for (int i = 0; i < segs.count; ++i)
    if (segs.items[i] && segs.items[i]->box.isSet) {
      box.AddBox(segs.items[i]->box);
      box.isSet = true;
    }
  return box;
}

template <class T>
bool Overlap(const BBox<T>& a, const BBox<T>& b, T tol) {
  return a.isSet && b.isSet && a.IsBoxOverlap(b, tol);
}

// Gives the segment number of a state's listed edge, or -1 when the state refers to no entry of
// the list.
inline int SegOf(const DynamicArray<SurfEdgTopo>& etps, const EtpI& item) {
  return item.etpI >= 0 && item.etpI < etps.count ? etps.items[item.etpI].edg : -1;
}

}  // namespace

template <class T>
Cell* IntersectNurbs<T>::Create() {
  return new IntersectNurbs<T>;
}

template <class T>
IntersectNurbs<T>::IntersectNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges, T tol)
    : EtpNurbs<T>(in, edges) {
  // The tolerance has to be in place first, because AllocIntersect reads it from the member.
  this->tol = tol;
  AllocIntersect();
}

template <class T>
IntersectNurbs<T>::~IntersectNurbs() = default;

template <class T>
void IntersectNurbs<T>::Alloc() {
  // Without an input the call returns before anything is cleared.
  if (!this->In()) return;
  // A replay computes once from its messages; a repeated call starts over
  // instead of appending to the previous result.
  this->editElemI.Reset();
  this->outEtps.Reset();
  EtpNurbs<T>::Alloc();
  AllocIntersect();
}

template <class T>
void IntersectNurbs<T>::AllocIntersect() {
  intersections.Reset();
  cutCurs.Reset();
  this->elements.Reset();
  this->points.pnt.Reset();
  this->points.uv.Reset();
  this->points.topo.Reset();
  const Nurbs<T>* in = this->In();
  if (!in) return;
  const T tol = static_cast<T>(this->tol);
  const Container<Element<T>>& elems = in->elements;
  // One empty slot per input element, so that an index into cutCurs is also an index into the
  // input and into States.
  for (int j = 0; j < elems.count; ++j)
    cutCurs.items = MoveItemToCont(cutCurs.items, cutCurs.count, cutCurs.capacity,
                                   static_cast<CutCurve<T>*>(nullptr), elems.count);
  // Passed below as the step for adding elements; it is at least 1 even when no element is listed
  // as edited.
  const int step = this->editElemI.count > 0 ? this->editElemI.count : 1;
  for (int j = 0; j < elems.count; ++j) {
    const Element<T>* el = elems.items[j];
    if (!el || !this->States(j)) continue;
    if (el->Type() == ElemType_Curve) {
      // Curves are not copied here, their pieces are added after the division. In the result the
      // surfaces therefore come before the curves.
      cutCurs.items[j] = new CutCurve<T>(*static_cast<const BaseCurve<T>*>(el));
      continue;
    }
    Element<T>* clone = el->CloneDirtyPnt(this->points);
    if (!clone) continue;
    this->elements.items =
        MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity, clone, step);
    // Names the selected edges of the copy under its new element index, which is why the clone is
    // added first.
    this->AddElemOutEtp(this->elements.count - 1, j, step);
  }

  // Every selected segment against every selected segment of every curve
  // (its own included) whose box it meets.
  for (int j = 0; j < cutCurs.count; ++j) {
    CutCurve<T>* a = cutCurs.items[j];
    const DynamicArray<EtpI>* sa = this->States(j);
    if (!a || !sa) continue;
    const BBox<T> boxA = CurveBox(*a->curve);
    // The inner loop starts at 0 again, so curves 0 and 1 are visited as 0-0, 0-1, 1-0 and 1-1;
    // the pairs with equal indices find self-crossings.
    for (int i = 0; i < cutCurs.count; ++i) {
      CutCurve<T>* b = cutCurs.items[i];
      const DynamicArray<EtpI>* sb = this->States(i);
      if (!b || !sb) continue;
      const BBox<T> boxB = CurveBox(*b->curve);
      // The boxes are tested from coarse to fine: curve against curve, then segment against curve,
      // then segment against segment, so that the costly search runs on few pairs.
      if (!Overlap(boxA, boxB, tol)) continue;
      for (int k = 0; k < sa->count; ++k) {
        if (sa->items[k].state != 1) continue;
        const int ka = SegOf(this->etps, sa->items[k]);
        CutSegLeg<T>* la = a->CutSegDefer(ka);
        if (!la || !Overlap(la->seg->box, boxB, tol)) continue;
        for (int l = 0; l < sb->count; ++l) {
          if (sb->items[l].state != 1) continue;
          const int lb = SegOf(this->etps, sb->items[l]);
          CutSegLeg<T>* lbl = b->CutSegDefer(lb);
          if (!lbl || !Overlap(la->seg->box, lbl->seg->box, tol)) continue;
          // i == j tells the search that both segments lie on one curve.
          la->IntersectSeg(intersections, *lbl, i == j, static_cast<e_PAxis>(6), tol);
          // Both segments are reduced together with their neighbours on the same curve, since a
          // cut at a joint can show up on either side of it.
          la->ReduceDupliciteStartEndCuts(a->PrevNCutSegP(ka), a->NextNCutSegP(ka));
          lbl->ReduceDupliciteStartEndCuts(b->PrevNCutSegP(lb), b->NextNCutSegP(lb));
        }
      }
    }
  }

  // One new point per crossing, at its first cut inside a segment, so the
  // pieces of every curve cut there end on the same point. A cut on a
  // segment's end keeps the end's own point (the division uses it), so a
  // crossing met only at ends makes no point. The division marks the
  // pieces' references as input points: the crossings are numbered past
  // the input's points and moved back onto the result's own points below.
  const int inCount = in->points.pnt.count;
  for (int j = 0; j < cutCurs.count; ++j) {
    const CutCurve<T>* c = cutCurs.items[j];
    if (!c) continue;
    for (int s = 0; s < c->segCuts.count; ++s) {
      const CutSegLeg<T>* l = c->segCuts.items[s];
      if (!l || !l->seg) continue;
      for (int k = 0; k < l->cuts.count; ++k) {
        const SegCutLeg<T>* cut = l->cuts.items[k];
        Index* idx = cut ? cut->link.Obj() : nullptr;
        // A negative value means the crossing has no point yet. The index record is shared by the
        // cuts of one crossing, so a later cut finds it numbered and makes no second point.
        if (!idx || idx->value >= 0) continue;
        if (!(cut->t > l->seg->StartT() && cut->t < l->seg->EndT())) continue;
        // The position stored with the cut is preferred; the segment is evaluated when there is
        // none.
        Vec3<T> at;
        if (cut->pos.Obj())
          at = *cut->pos;
        else
          l->seg->CalcPnt(at, cut->t);
        // With two crossing lines the input has 4 points and the new one gets index 0 in the
        // result, so the record holds 4 + 0 = 4.
        idx->value = inCount + this->points.AddNewPoint(at, intersections.count);
      }
    }
  }

  this->outEtps.ReAllocMem(this->outEtps.count + this->etps.count + intersections.count);
  for (int j = 0; j < cutCurs.count; ++j) {
    CutCurve<T>* c = cutCurs.items[j];
    const DynamicArray<EtpI>* states = this->States(j);
    if (!c || !states) continue;
    Container<BaseCurve<T>> out;
    // CutCurFlag_SegId makes each piece carry the number of its source segment in id, which is
    // read below to find that segment's state.
    c->Divide(this->points, out, CutCurFlag_SegId, tol);
    for (int k = 0; k < out.count; ++k) {
      BaseCurve<T>* cur = out.items[k];
      if (!cur) continue;
      // The curve passes to the result's elements, so the slot is emptied to leave it with one
      // owner.
      out.items[k] = nullptr;
      const int at = this->elements.count;
      const Container<BaseSegment<T>>& segs = cur->Seg();
      for (int l = 0; l < segs.count; ++l) {
        const int src = segs.items[l] ? segs.items[l]->id : -1;
        // A selected segment that was cut once is named twice, by both its pieces.
        if (src >= 0 && src < states->count && states->items[src].state == 1)
          this->outEtps.Add(SurfEdgTopo{at, 0, l, -1}, segs.count);
      }
      this->elements.items = MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity,
                                            static_cast<Element<T>*>(cur), out.count);
    }
  }

  const int crossings = this->points.pnt.count;
  for (int e = 0; e < this->elements.count; ++e) {
    Element<T>* el = this->elements.items[e];
    if (!el || el->Type() != ElemType_Curve || el->CalcPRefCount() <= 0) continue;
    bool moved = false;
    PntTopo c = el->FreshPT();
    do {
      PRef<T>& r = el->PM(c);
      const int k = r.pnt - inCount;
      // Numbers below inCount are real input points and are left to the remap.
      if (r.pnt < inCount || k >= crossings) continue;
      // Undoes the shift, 4 - 4 = 0 in the example above, and takes the input mark off the
      // reference. This must precede the remap, as the shifted numbers lie past the end of the
      // input's points.
      r.pnt = k;
      r.state = -1;
      r.ChangeCpLegacy(this->points.pnt.items[k].pos);
      moved = true;
    } while (el->IterElemP(c));
    // The control points were set to the crossing's position, so the boxes have to follow.
    if (moved) static_cast<BaseCurve<T>*>(el)->RefreshBoxRecur();
  }

  Remap<T> remap(this->points, in->points, 2);
  remap.AllocRemapFast(this->elements, 0, in->elements, in->uvNames.count);
  for (int i = 0; i < this->elements.count; ++i)
    if (this->elements.items[i]) this->elements.items[i]->AllocIso(1);
  for (int i = 0; i < this->elements.count; ++i)
    if (this->elements.items[i]) this->elements.items[i]->AllocEdg();
  this->uvNames = in->uvNames;
}

template <class T>
void IntersectNurbs<T>::Draw(BaseViewport<T>& vp) const {
  // Reads the cuts kept from the last run, so before a run nothing is drawn. A crossing inside two
  // curves is marked once for each of them.
  for (int j = 0; j < cutCurs.count; ++j) {
    const CutCurve<T>* c = cutCurs.items[j];
    if (!c) continue;
    for (int s = 0; s < c->segCuts.count; ++s) {
      const CutSegLeg<T>* l = c->segCuts.items[s];
      if (!l || !l->seg) continue;
      const T t0 = l->seg->StartT();
      const T t1 = l->seg->EndT();
      for (int k = 0; k < l->cuts.count; ++k) {
        const SegCutLeg<T>* cut = l->cuts.items[k];
        if (!cut || cut->t == t0 || cut->t == t1) continue;
        Vec3<T> at;
        if (cut->pos.Obj())
          at = *cut->pos;
        else
          l->seg->CalcPnt(at, cut->t);
        vp.DRAW_CROSS(at, 6, 1);
      }
    }
  }
}

// The members are defined in this source file, so the two number types in use are instantiated
// here.
template class IntersectNurbs<double>;
template class IntersectNurbs<float>;
