/*
 * Joins a NURBS object in up to three stages, each switched by an option: cutting crossing curves,
 * merging close points, and chaining curves end to end. JoinNurbs runs them in this order, and
 * each stage reads the result and the output edges of the one before. It keeps the stages for
 * drawing and for the vault record, and its own result is that of the last stage run, or the input
 * when none ran. JoinEtpNurbs is the chaining stage; it follows curves through the point topology,
 * so that table must exist before it starts.
 */
#include "geometry/nurbs/JoinNurbs.h"

#include "cells/Tag.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/IntersectNurbs.h"
#include "geometry/nurbs/MergeNurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Remap.h"
#include "options/sets/JoinOpt.h"

namespace {

// A missing tag, or one that is not a plain value tag, counts as switched off.
bool OptOn(const JoinOpt& o, int field) {
  const BTag* tag = o.TagAt(field);
  return tag && tag->IsTag() && static_cast<const Tag*>(tag)->Int() != 0;
}

// Returns null for an index out of range, an empty slot or an element that is not a curve, so
// callers can test all of these at once.
template <class T>
const BaseCurve<T>* CurveAt(const Nurbs<T>& n, int i) {
  const Element<T>* e = i >= 0 && i < n.elements.count ? n.elements.items[i] : nullptr;
  return e && e->Type() == ElemType_Curve ? static_cast<const BaseCurve<T>*>(e) : nullptr;
}

// The point at the curve's far end walked in direction d: the end of its
// last segment forward, the start of its first one reversed; -1 for none.
template <class T>
int LastPnt(const BaseCurve<T>& c, e_FwdRev d) {
  const Container<BaseSegment<T>>& segs = c.Seg();
  if (segs.count == 0) return -1;
  const BaseSegment<T>* s = segs.items[d == e_Fwd ? segs.count - 1 : 0];
  if (!s || s->Count() <= 0) return -1;
  return s->Pnt(d == e_Fwd ? s->Count() - 1 : 0);
}

// The point-topology table is a cache derived from the elements: building
// it where it is missing changes nothing the object holds.
template <class T>
void EnsureTopo(const Nurbs<T>& n) {
  if (n.points.topo.count == 0 && n.elements.count > 0) const_cast<Nurbs<T>&>(n).AllocPntTopo();
}

}  // namespace

// ----------------------------------------------------------- JoinEtpNurbs

template <class T>
JoinEtpNurbs<T>::JoinEtpNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges, T tol, bool editOnly)
    : EtpNurbs<T>(in, edges) {
  // Set first for later readers; the chaining itself compares point indices and no distances.
  this->tol = tol;
  AllocJoin(in, editOnly);
}

template <class T>
JoinEtpNurbs<T>::~JoinEtpNurbs() = default;

// Adds the one unused curve that meets the chain's far end and returns true, or returns false and
// leaves the chain as it was. The loops in AllocJoin call it until it fails.
template <class T>
bool JoinEtpNurbs<T>::AddNextJoinCurIOrder(DynamicArray<Pair<int, e_FwdRev>>& chain, DynamicArray<bool>& used,
                                           const Nurbs<T>& in) const {
  if (chain.count == 0) return false;
  const Pair<int, e_FwdRev>& last = chain.items[chain.count - 1];
  const BaseCurve<T>* c = CurveAt(in, last.key);
  if (!c) return false;
  const int p = LastPnt(*c, last.value);
  const Points<T>& pts = in.points;
  if (p < 0 || p >= pts.pnt.count) return false;
  const Interval run = pts.pnt.items[p].topo;
  // Written as a subtraction so that start + count cannot overflow on a damaged run.
  if (run.count <= 0 || run.start < 0 || run.start > pts.topo.count - run.count) return false;
  int ends = 0;
  int q = -1;
  for (int k = run.start; k < run.start + run.count; ++k) {
    const int e = pts.topo.items[k].elem;
    // Surfaces at the point are passed over; they neither block a joint nor take part in it.
    if (!CurveAt(in, e)) continue;
    ++ends;
    // Used curves still count as ends, but cannot be picked. In a ring of joined curves the last
    // one meets the first again: ends is 2 and q stays -1, so the walk stops.
    if (e < used.count && !used.items[e]) q = e;
  }
  // Exactly two curve ends have to meet. Where three curves share a point the continuation is
  // ambiguous, and the chain ends there.
  if (ends != 2 || q < 0) return false;
  const BaseCurve<T>& next = *CurveAt(in, q);
  e_FwdRev dir;
  // If the next curve starts at p it is walked forward; if it ends there, backward. When p is
  // neither end, the curve cannot continue the chain.
  if (LastPnt(next, e_Rev) == p)
    dir = e_Fwd;
  else if (LastPnt(next, e_Fwd) == p)
    dir = e_Rev;
  else
    return false;
  chain.Add(Pair<int, e_FwdRev>{q, dir}, 8);
  // Marked at once, so that a curve enters one chain only.
  used.items[q] = true;
  return true;
}

template <class T>
void JoinEtpNurbs<T>::AllocJoin(const Nurbs<T>& in, bool editOnly) {
  const int n = in.elements.count;
  DynamicArray<bool> used;
  used.ReAlloc(n);
  // With editOnly every element starts as used and the edited ones are freed below, so the loops
  // pass over the rest as if already done.
  for (bool& u : used) u = editOnly;
  if (editOnly)
    for (int i : this->editElemI)
      if (i >= 0 && i < n) used.items[i] = false;
  DynamicArray<int> curves;
  DynamicArray<int> surfaces;
  for (int i = 0; i < n; ++i) {
    const Element<T>* e = in.elements.items[i];
    if (!e || used.items[i]) continue;
    if (e->Type() < ElemType_Triangle)
      curves.Add(i, n);
    else
      surfaces.Add(i, n);
  }
  DynamicArray<Pair<int, e_FwdRev>> chain;
  for (int c : curves) {
    if (used.items[c]) continue;
    chain.Reset();
    chain.Add(Pair<int, e_FwdRev>{c, e_Fwd}, 8);
    used.items[c] = true;
    const BaseCurve<T>& start = *CurveAt(in, c);
    // A closed curve has no free end, so it forms a chain of its own.
    if (!start.closed) {
      while (AddNextJoinCurIOrder(chain, used, in)) {
      }
      // Turns the chain round so that the same function can extend the other end. A forward, B
      // forward becomes B reversed, A reversed, and the far end is now the start of A. The start
      // curve is therefore walked backward in the joined curve.
      chain.Reverse();
      for (Pair<int, e_FwdRev>& link : chain) link.value = link.value == e_Fwd ? e_Rev : e_Fwd;
      while (AddNextJoinCurIOrder(chain, used, in)) {
      }
    }
    auto* cur = new NurbsCurve<T>(this->points, CurveAt(in, chain.items[0].key)->pol);
    // The joined curve may come from several sources, so it takes over none of their attributes.
    cur->attr = -1;
    cur->sketchColor = -1;
    cur->elemI = -1;
    cur->closed = false;
    for (const Pair<int, e_FwdRev>& link : chain) {
      const Container<BaseSegment<T>>& segs = CurveAt(in, link.key)->Seg();
      for (int s = 0; s < segs.count; ++s) {
        // A reversed link gives its segments from last to first, and each copy is turned as well:
        // 0, 1, 2 become 2, 1, 0, all flipped. Doing only one of the two would break the joints.
        const BaseSegment<T>* src = segs.items[link.value == e_Fwd ? s : segs.count - 1 - s];
        // The segments are cloned, so reversing them leaves the input as it is.
        BaseSegment<T>* seg = src ? src->Clone() : nullptr;
        if (!seg) continue;
        if (link.value == e_Rev) seg->Reverse();
        cur->MoveSegBB(seg, segs.count);
      }
    }
    cur->DirtyOldPnt();
    // Noted before the curve is added, when the count equals the index it is about to get.
    joined.Add(this->elements.count, curves.count);
    this->elements.items = MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity,
                                          static_cast<Element<T>*>(cur), curves.count);
  }
  // Surfaces are copied unchanged after all the curves, so the result lists the curves first.
  for (int s : surfaces) {
    Element<T>* clone = in.elements.items[s]->CloneDirtyPnt(this->points);
    if (!clone) continue;
    this->elements.items =
        MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity, clone, surfaces.count);
  }
  // Until here the elements still refer to the input's points. The remap runs once, after the last
  // element is added, so that curves and surfaces meeting at a point keep sharing it.
  Remap<T> remap(this->points, in.points, 2);
  remap.AllocRemapFast(this->elements, 0, in.elements, in.uvNames.count);
  this->uvNames = in.uvNames;
  this->surfNames.Reset();
}

template <class T>
void JoinEtpNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const Nurbs<T>* in = this->In();
  if (!in) return;
  for (int i = 0; i < in->elements.count; ++i) {
    const DynamicArray<EtpI>* states = this->States(i);
    const BaseCurve<T>* c = CurveAt(*in, i);
    if (!states || !c) continue;
    const Container<BaseSegment<T>>& segs = c->Seg();
    // Puts dots on the segments of a touched curve that are not listed themselves; etpI is
    // negative for these.
    for (int s = 0; s < segs.count && s < states->count; ++s)
      if (states->items[s].etpI < 0 && segs.items[s]) segs.items[s]->DrawDots(vp, 40, 0, 1, nullptr);
  }
}

// -------------------------------------------------------------- JoinNurbs

template <class T>
Cell* JoinNurbs<T>::Create() {
  return new JoinNurbs<T>;
}

template <class T>
JoinNurbs<T>::JoinNurbs() = default;

template <class T>
JoinNurbs<T>::JoinNurbs(const Nurbs<T>& in, const JoinOpt& options) {
  opt = static_cast<const Cell*>(&options);
  // With both options on the filter is 255. Without kJoinSur it is 255 - 252 = 3, without kJoinCur
  // 255 - 3 = 252, and with both off 0, in which case no edge is listed.
  const f_Elem filter = 255 - 252 * !OptOn(options, JoinOpt::kJoinSur) - 3 * !OptOn(options, JoinOpt::kJoinCur);
  DynamicArray<SurfEdgTopo> edges;
  if (filter != 0) EtpNurbs_CalcAllEtpFnc(edges, in, filter);
  Alloc(in, edges, options, static_cast<T>(options.CalcThresh()));
}

// The caller picks the edges here, so the filter of the other constructor does not apply.
template <class T>
JoinNurbs<T>::JoinNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges, const JoinOpt& options) {
  opt = static_cast<const Cell*>(&options);
  Alloc(in, edges, options, static_cast<T>(options.CalcThresh()));
}

template <class T>
JoinNurbs<T>::~JoinNurbs() = default;

// The cast needs no check, because opt is assigned from JoinOpt objects only.
template <class T>
const JoinOpt* JoinNurbs<T>::Opt() const {
  return static_cast<const JoinOpt*>(opt.Obj());
}

// first is set from the three stage classes alone, which is what the cast relies on.
template <class T>
const EtpNurbs<T>* JoinNurbs<T>::FirstStage() const {
  return static_cast<const EtpNurbs<T>*>(first.Obj());
}

template <class T>
void JoinNurbs<T>::Alloc(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges, const JoinOpt& options,
                         T tol) {
  // The edges may be this operation's own message edges: the stages read
  // a copy taken before anything is replaced.
  DynamicArray<SurfEdgTopo> cur = edges;
  if (opt.Obj() != &options) opt = static_cast<const Cell*>(&options);
  // The stages of an earlier run are released before new ones are made, so Draw and Vault never
  // mix two runs.
  first = static_cast<const Cell*>(nullptr);
  join = nullptr;
  merge = nullptr;
  intersect = nullptr;
  this->editElemI.Reset();
  this->tol = tol;
  // Stays the result when no stage is switched on.
  current = static_cast<const Cell*>(&in);
  const Nurbs<T>* res = &in;
  // Counted on the caller's edges and input, before cur is replaced by a stage's output edges.
  int curveEdges = 0;
  for (const SurfEdgTopo& e : cur)
    if (CurveAt(in, e.elem)) ++curveEdges;
  if (OptOn(options, JoinOpt::kIntCur)) {
    EnsureTopo(*res);
    // The following stages use the same pattern: run on the latest result, keep the stage, note it
    // as first if none came before, then pass on its result and edges.
    auto* s = new IntersectNurbs<T>(*res, cur, tol);
    intersect = s;
    if (!first.Obj()) first = static_cast<const Cell*>(s);
    res = s;
    cur = s->outEtps;
  }
  if (OptOn(options, JoinOpt::kMergePnt)) {
    EnsureTopo(*res);
    // Points are always merged in this stage. The segment and surface options only add to that, so
    // they have no effect while kMergePnt is off.
    const std::int32_t mode = MergeFlag_Pnt | (OptOn(options, JoinOpt::kMergeCurSeg) ? MergeFlag_Edg : 0) |
                              (OptOn(options, JoinOpt::kMergeSur) ? MergeFlag_Sur : 0);
    auto* m = new MergeNurbs<T>(*res, cur, mode, tol);
    merge = m;
    if (!first.Obj()) first = static_cast<const Cell*>(m);
    res = m;
    cur = m->outEtps;
  }
  // A selection without any curve skips the chaining, even if the option is on.
  if (OptOn(options, JoinOpt::kJoinCur) && curveEdges > 0) {
    EnsureTopo(*res);
    // As the first stage the join reads the caller's whole object and must keep to the edited
    // elements. After another stage it takes every element of that stage's result.
    auto* j = new JoinEtpNurbs<T>(*res, cur, tol, !first.Obj());
    join = j;
    if (!first.Obj()) first = static_cast<const Cell*>(j);
    res = j;
  }
  current = static_cast<const Cell*>(res);
  // Only the first stage read the caller's object, so its list alone holds indices into it; those
  // of later stages refer to intermediate results.
  if (const EtpNurbs<T>* f = FirstStage()) this->editElemI = f->editElemI;
}

template <class T>
void JoinNurbs<T>::Alloc() {
  const Nurbs<T>* in = this->In();
  const JoinOpt* o = Opt();
  if (!in || !o) return;
  // A tolerance already set, such as one restored from a record, goes before the threshold of the
  // options.
  const T tol = this->tol > 0 ? static_cast<T>(this->tol) : static_cast<T>(o->CalcThresh());
  Alloc(*in, msgEdges, *o, tol);
}

template <class T>
const Nurbs<T>* JoinNurbs<T>::OutNurbs() const {
  const Nurbs<T>* out = static_cast<const Nurbs<T>*>(current.Obj());
  // Before a run there is no current result, and the operation itself stands in as an empty one.
  return out ? out : this;
}

// Stores the selection or the options and computes nothing; that waits for Alloc. Other messages
// go to the base class.
template <class T>
SSlave<Cell> JoinNurbs<T>::Processing(const Cell& msg) {
  if (msg.CellSKey() == EtpsCell::kCellSKey) {
    if (const auto* sel = dynamic_cast<const EtpsCell*>(&msg)) msgEdges = sel->edges;
    return SSlave<Cell>();
  }
  if (msg.CellSKey() == JoinOpt::kCellSKey) {
    if (const auto* o = dynamic_cast<const JoinOpt*>(&msg))
      if (opt.Obj() != o) opt = static_cast<const Cell*>(o);
    return SSlave<Cell>();
  }
  return EditNurbs<T>::Processing(msg);
}

template <class T>
void JoinNurbs<T>::Draw(BaseViewport<T>& vp) const {
  // A stage that did not run is null and is skipped.
  if (intersect.Obj()) intersect->Draw(vp);
  if (merge.Obj()) merge->Draw(vp);
  if (join.Obj()) join->Draw(vp);
}

template <class T>
VaultObj* JoinNurbs<T>::Vault() const {
  const EtpNurbs<T>* f = FirstStage();
  // No stage ran, so there is nothing to record.
  if (!f) return nullptr;
  const JoinOpt* o = Opt();
  auto* sel = new EtpsCell;
  // The first stage's edges refer to the same object as its input, so these two belong together in
  // the record.
  sel->Ini(f->etps);
  const Nurbs<T>* in = f->In();
  // The options are copied as their own class, which needs no registry.
  JoinOpt* options = nullptr;
  if (o) {
    options = new JoinOpt;
    options->Copy(*o);
  }
  // Input and output are copied, the output as a plain Nurbs without the operation's own state, so
  // the record does not change with a later run.
  return new VaultObj(this->tol, kCellSKey, options, sel, nullptr, in ? in->Clone() : nullptr,
                      new Nurbs<T>(*OutNurbs()));
}

// The templates are defined in this source file, so both classes are instantiated here for double
// and float.
template class JoinEtpNurbs<double>;
template class JoinEtpNurbs<float>;
template class JoinNurbs<double>;
template class JoinNurbs<float>;
