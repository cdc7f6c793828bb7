/*
 * Turns a list of selected edges into per-element edge states, then uses those states to build
 * curves from the unselected edges and to list the result's selected ones. Edges arrive through a
 * constructor, a message or AllocEtp; AllocEtpTopo then marks them and spreads from the corners of
 * surface edges to neighbouring elements. The output steps read etpI and editElemI, so they yield
 * nothing until that state is built.
 */
#include "geometry/nurbs/EtpNurbs.h"

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Remap.h"

namespace {

// A flag with only its two lowest bits set, such as 0x02, misses this mask, so selected edges of
// such an element don't spread to neighbours.
constexpr f_Elem kSurfMask = 0xFC;

template <class T>
const Element<T>* ElemOf(const Nurbs<T>* in, int i) {
  return in && i >= 0 && i < in->elements.count ? in->elements.items[i] : nullptr;
}

}  // namespace

template <class T>
Cell* EtpNurbs<T>::Create() {
  return new EtpNurbs<T>;
}

template <class T>
EtpNurbs<T>::EtpNurbs(const Nurbs<T>& in, f_Elem elemFilter) : EditNurbs<T>(in), filter(elemFilter) {
  AllocEtp();
  if (etps.count > 0) AllocEtpTopo();
}

template <class T>
EtpNurbs<T>::EtpNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges) : EditNurbs<T>(in) {
  etps = edges;
  if (etps.count > 0) AllocEtpTopo();
}

template <class T>
EtpNurbs<T>::~EtpNurbs() = default;

template <class T>
void EtpNurbs<T>::AllocEtp() {
  const Nurbs<T>* in = this->In();
  if (!in) return;
  if (filter == 0)
    EtpNurbs_CalcAllEtpFnc(etps, *in);
  else
    EtpNurbs_CalcAllEtpFnc(etps, *in, filter);
}

// The edge counts of the earlier loops are added to the edge number: with loops of 4 and 3 edges,
// edge 2 of loop 1 gets 4 + 2 = 6.
template <class T>
int EtpNurbs<T>::FlatEdg(const SurfEdgTopo& e) const {
  const Element<T>* el = ElemOf(this->In(), e.elem);
  if (!el || el->CalcPRefCount() <= 0) return -1;
  if (e.ih < 0 || e.ih >= el->IhCount() || e.edg < 0 || e.edg >= el->EdgCount(e.ih)) return -1;
  int k = e.edg;
  for (int l = 0; l < e.ih; ++l) k += el->EdgCount(l);
  return k;
}

template <class T>
void EtpNurbs<T>::AllocElemEdgEtpI(int i) {
  const Nurbs<T>* in = this->In();
  const Element<T>* el = ElemOf(in, i);
  // ElemOf has already turned away a negative i. A filled slot means the element was touched
  // before, and returning here keeps it from being listed twice in editElemI.
  if (!el || i >= etpI.count || etpI.items[i]) return;
  // The default mask -1 inverts to 0, so it lets every element through. An element outside the
  // mask still gets its states below, so it is touched but not edited.
  if ((el->Flag() & ~editMask) == 0) this->editElemI.Add(i, in->elements.count);
  const int n = el->CalcElemEdgCount();
  auto* states = new DynamicArray<EtpI>(n > 0 ? n : 0);
  for (EtpI& s : *states) s = EtpI();
  etpI.items[i] = states;
}

template <class T>
void EtpNurbs<T>::AllocEtpTopo() {
  const Nurbs<T>* in = this->In();
  if (!in) return;
  const Points<T>& pts = in->points;
  cornFlags.ReAlloc(pts.topo.count);
  for (bool& f : cornFlags) f = false;
  etpI.Reset();
  etpI.ReAllocNULL(in->elements.count);
  for (int a = 0; a < etps.count; ++a) {
    const SurfEdgTopo& se = etps.items[a];
    const int flat = FlatEdg(se);
    if (flat < 0) continue;
    AllocElemEdgEtpI(se.elem);
    DynamicArray<EtpI>* states = etpI.items[se.elem];
    if (!states || flat >= states->count) continue;
    // If the same edge is selected twice, the later index replaces the earlier one.
    states->items[flat] = EtpI{a, 1};
    const Element<T>& el = *in->elements.items[se.elem];
    if (!(el.Flag() & kSurfMask)) continue;
    PntTopo c = el.FreshPT();
    el.CalcPT(c, se.elem, se.ih, se.edg, 0);
    do {
      const int p = el.Pnt(c);
      // In a do-while loop, continue jumps to the condition, so the walk still moves on to the
      // next corner.
      if (p < 0 || p >= pts.pnt.count) continue;
      const Interval run = pts.pnt.items[p].topo;
      // Comparing start with the size minus count avoids the overflow that start + count could
      // cause.
      if (run.count <= 0 || run.start < 0 || run.start > pts.topo.count - run.count) continue;
      const int at = pts.FindPntPtI(p, c);
      if (at >= 0 && at < cornFlags.count) cornFlags.items[at] = true;
      // The spread goes by point, not by edge: an element listed at either corner is touched, with
      // its states left at 0 unless its own edges are selected.
      for (int k = run.start; k < run.start + run.count; ++k) AllocElemEdgEtpI(pts.topo.items[k].elem);
    } while (el.IterTpEdgPnt(c));
  }
}

template <class T>
void EtpNurbs<T>::Alloc() {
  if (!this->In()) return;
  // A selection received by message stays: only an operation without one
  // takes every edge.
  if (etps.count == 0) AllocEtp();
  if (etps.count > 0) AllocEtpTopo();
}

template <class T>
void EtpNurbs<T>::AddElemOutEtp(int resIdx, int inIdx, int step) {
  const DynamicArray<EtpI>* states = States(inIdx);
  if (!states) return;
  for (const EtpI& s : *states) {
    // The index is checked again because a message can replace etps after the states were built.
    if (s.state != 1 || s.etpI < 0 || s.etpI >= etps.count) continue;
    const SurfEdgTopo& se = etps.items[s.etpI];
    // Only the element index changes; loop and edge numbers are carried over, so the result
    // element must keep the input's edge numbering.
    outEtps.Add(SurfEdgTopo{resIdx, se.ih, se.edg, -1}, step);
  }
}

template <class T>
void EtpNurbs<T>::AddRemUnSelEtpCurs() {
  const Nurbs<T>* in = this->In();
  if (!in) return;
  const int m = this->elements.count;
  const int step = this->editElemI.count;
  for (int j = 0; j < this->editElemI.count; ++j) {
    const int i = this->editElemI.items[j];
    const DynamicArray<EtpI>* states = States(i);
    const Element<T>* el = ElemOf(in, i);
    if (!states || !el) continue;
    for (int k = 0; k < states->count; ++k) {
      if (states->items[k].state != 0) continue;
      EdgTopo e = el->CalcElemEdgEtp(k);
      e.elem = i;
      BaseSegment<T>* seg = el->CalcEdgSeg(e);
      if (!seg) continue;
      seg->DirtyOldPnt();
      auto* cur = new NurbsCurve<T>(this->points, seg, false);
      cur->pol = el->pol;
      this->elements.items =
          MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity,
                         static_cast<Element<T>*>(cur), step);
    }
  }
  // The new curves start at m, so the remap begins there and leaves earlier results out. It runs
  // once, after the loop, to bring in the input points these curves use.
  if (this->elements.count > m) {
    Remap<T> remap(this->points, in->points, 2);
    remap.AllocRemapFast(this->elements, m, in->elements, in->uvNames.count);
  }
}

template <class T>
void EtpNurbs<T>::CalcUnSelEtpCurSegOutNurbs(Container<Element<T>>& out, const Points<T>& points) const {
  const Nurbs<T>* in = this->In();
  if (!in) return;
  const int step = etps.count > 0 ? etps.count : 1;
  for (int i = 0; i < in->elements.count; ++i) {
    const DynamicArray<EtpI>* states = States(i);
    const Element<T>* el = in->elements.items[i];
    // The cast to BaseCurve below relies on this type check.
    if (!states || !el || el->Type() >= ElemType_Triangle) continue;
    const auto& segs = static_cast<const BaseCurve<T>*>(el)->Seg();
    NurbsCurve<T>* run = nullptr;
    auto finish = [&] {
      if (!run) return;
      out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Element<T>*>(run), step);
      run = nullptr;
    };
    for (int s = 0; s < segs.count && s < states->count; ++s) {
      // A selected or empty segment ends the current run. With five segments and segment 2
      // selected, segments 0 and 1 form one curve, 3 and 4 another.
      if (states->items[s].etpI >= 0 || !segs.items[s]) {
        finish();
        continue;
      }
      BaseSegment<T>* seg = segs.items[s]->Clone();
      if (!seg) continue;
      seg->DirtyOldPnt();
      if (!run) run = new NurbsCurve<T>(points);
      run->MoveSegBB(seg, segs.count);
    }
    // A run that reaches the last segment has nothing after it to end it, so it is handed over
    // here.
    finish();
  }
}

template <class T>
void EtpNurbs<T>::ImportSelEtpParam(const EtpParamSel<T>& sel) {
  etps = sel.edges;
  etpIntr.ReAlloc(etps.count);
  for (Interval& r : etpIntr) r = Interval();
  for (const IntrEtpI& it : sel.items) {
    if (it.edge < 0 || it.edge >= etps.count) continue;
    const Interval& r = it.intr;
    // With 3 parameters, run (0, 2) passes since 0 is not above 3 - 2, while (2, 5) fails since 2
    // is above 3 - 5. An empty run passes with any start.
    if (r.count < 0 || (r.count > 0 && (r.start < 0 || r.start > sel.params.count - r.count))) continue;
    etpIntr.items[it.edge] = r;
  }
  params = sel.params;
}

template <class T>
EtpParamSel<T>* EtpNurbs<T>::ExportEtpParamSel() const {
  auto* sel = new EtpParamSel<T>;
  sel->AllocEtp(etps, etpIntr, params);
  return sel;
}

template <class T>
SSlave<Cell> EtpNurbs<T>::Processing(const Cell& msg) {
  if (msg.CellSKey() == EtpParamSel<T>::kCellSKey) {
    if (const auto* sel = dynamic_cast<const EtpParamSel<T>*>(&msg)) ImportSelEtpParam(*sel);
    return SSlave<Cell>();
  }
  if (msg.CellSKey() == EtpsCell::kCellSKey) {
    // Runs and parameters from an earlier message stay, so etpIntr may then differ in length from
    // etps.
    if (const auto* sel = dynamic_cast<const EtpsCell*>(&msg)) etps = sel->edges;
    return SSlave<Cell>();
  }
  return EditNurbs<T>::Processing(msg);
}

template class EtpNurbs<double>;
template class EtpNurbs<float>;
