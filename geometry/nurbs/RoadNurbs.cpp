/*
 * Builds a road from picked curves that carry widths: its outline or a filled flat surface, then
 * lane and side-lane lines. Alloc hands over to AllocRoad, which first cuts the selection down to
 * pieces that can be offset, then makes the edges, and last the lines that CalcLaneSel derives
 * from the same widths. Each offset goes through RunOffset with one shared option set, which
 * AllocRoad changes between the edges and the lines, so that order matters. The partial operations
 * stay in members, and Append adds their elements to the result.
 */
#include "geometry/nurbs/RoadNurbs.h"

#include <algorithm>
#include <cmath>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/JoinNurbs.h"
#include "geometry/nurbs/MergeNurbs.h"
#include "geometry/surfaces/Element.h"
#include "options/sets/JoinOpt.h"
#include "options/sets/objects/railings/RoadLanesCell.h"
#include "options/sets/objects/railings/RoadOpt.h"
#include "options/sets/tools/nurbs/OCurOpt.h"

namespace {

// The fields of FlatPatchOpt.
enum : int { kPatchHoles, kPatchAxis };

// A field may hold its integer directly or through an enum cell, and both are tried in turn. A
// field that is missing or holds neither is left alone without any report.
void SetOptInt(HCell& o, int field, int v) {
  BTag* t = o.TagAt(field);
  if (!t || !t->IsTag()) return;
  if (int* p = static_cast<Tag*>(t)->IntM()) {
    *p = v;
  } else if (auto* e = dynamic_cast<EnumICell*>(t->GetM())) {
    *e->IntM() = v;
  }
}

}  // namespace

template <class T>
Cell* RoadNurbs<T>::Create() {
  return new RoadNurbs<T>;
}

template <class T>
RoadNurbs<T>::RoadNurbs() = default;

template <class T>
RoadNurbs<T>::~RoadNurbs() = default;

template <class T>
const RoadOpt* RoadNurbs<T>::Opt() const {
  // Null without options or when the observed cell is of another type, so callers test the result.
  return dynamic_cast<const RoadOpt*>(opt.Obj());
}

template <class T>
SSlave<Cell> RoadNurbs<T>::Processing(const Cell& msg) {
  if (msg.CellSKey() == RoadEtpParamSel<T>::kCellSKey) {
    // Takes a copy because DropUnusablePieces later replaces the selection with a shorter one.
    sel.Copy(msg);
    return SSlave<Cell>();
  }
  if (msg.CellSKey() == RoadOpt::kCellSKey) {
    if (opt.Obj() != &msg) opt = &msg;
    return SSlave<Cell>();
  }
  return EditNurbs<T>::Processing(msg);
}

template <class T>
void RoadNurbs<T>::Alloc() {
  AllocRoad();
}

// The result is always a valid index into the arrays of kColors entries: a missing input or
// element and a colour out of range all give 0.
template <class T>
int RoadNurbs<T>::LaneColor(const SurfEdgTopo& e) const {
  const Nurbs<T>* in = this->In();
  if (!in || e.elem < 0 || e.elem >= in->elements.count || !in->elements.items[e.elem]) return 0;
  const int c = in->elements.items[e.elem]->SketchColor();
  return c >= 0 && c < kColors ? c : 0;
}

template <class T>
void RoadNurbs<T>::CalcLaneSel(DynamicArray<SurfEdgTopo>& centre,
                               std::array<Container<EtpParamSel<T>>, kColors>& lanes,
                               std::array<EtpParamSel<T>, kColors>& sides) const {
  const RoadOpt* o = Opt();
  if (!o) return;
  const bool sideLanes = o->IntAt(RoadOpt::kSLanesBool) != 0;
  const EtpParamSel<T>& s = sel.sel;
  // Edge j belongs to item j, so only the part that both arrays cover is used.
  const int pieces = std::min(s.edges.count, s.items.count);
  for (int j = 0; j < pieces; ++j) {
    const int color = LaneColor(s.edges.items[j]);
    const RoadLane* lane = o->LaneAt(color);
    // A missing lane entry or a negative count means no lines.
    const int c = lane ? std::max(lane->lane, 0) : 0;
    const T b = lane ? T(std::max(lane->sLane, 0.0)) : T(0);
    if (c % 2 == 1) centre.Add(s.edges.items[j], pieces);
    if (c >= 2) {
      Container<EtpParamSel<T>>& pairs = lanes[color];
      // Pieces of one colour share the same lane count, so the pairs are made at the first of them
      // and later pieces join them.
      while (pairs.count < c / 2)
        pairs.items = MoveItemToCont(pairs.items, pairs.count, pairs.capacity, new EtpParamSel<T>, c / 2);
      // The c lines split the road into c + 1 strips of equal width. With c = 3 one line is the
      // curve itself and the pair lies at 2/4 of the width; with c = 4 the pairs lie at 1/5 and
      // 3/5.
      const T d = c % 2 == 1 ? T(2) : T(1);
      for (int k = 0; k < c / 2; ++k) {
        EtpParamSel<T>& pair = *pairs.items[k];
        const int e = pair.AddEtp(s, j);
        if (e < 0) continue;
        // The run just appended, counted in the pair's own parameters, so the scaling below leaves
        // the selection's widths untouched.
        const Interval run = pair.items.items[pair.items.count - 1].intr;
        const T f = (T(2 * k) + d) / T(c + 1);
        for (int i = run.start; i < run.start + run.count; ++i) {
          T& v = pair.params.items[i];
          // The side strip comes off before the scaling: width 5 with a strip of 1 and f = 0.5
          // gives 2. A strip wider than the road gives 0, not a negative offset.
          if (sideLanes) v = std::max(T(0), v - b);
          v *= f;
        }
      }
    }
    // Collected whether or not side lanes are switched on; AllocRoad decides whether they are
    // used.
    if (b > T(0)) {
      EtpParamSel<T>& side = sides[color];
      if (side.AddEtp(s, j) < 0) continue;
      const Interval run = side.items.items[side.items.count - 1].intr;
      for (int i = run.start; i < run.start + run.count; ++i) side.params.items[i] = std::max(T(0), side.params.items[i] - b);
    }
  }
}

template <class T>
void RoadNurbs<T>::Append(const Nurbs<T>& op, int color) {
  // Taken before adding, so that only the new elements are renumbered to their place in this
  // object. A negative colour keeps the one they came with.
  const int first = this->elements.count;
  this->AddNurbs(op, nullptr);
  for (int i = first; i < this->elements.count; ++i) {
    Element<T>* e = this->elements.items[i];
    if (!e) continue;
    e->elemI = i;
    if (color >= 0) e->sketchColor = color;
  }
}

template <class T>
void RoadNurbs<T>::JoinEdges(OffsetCurNurbs<T>& edges) {
  // The offset gives each side with its end lines as open curves meeting
  // at the picked curve's ends; chained there, every piece is one outline.
  DynamicArray<SurfEdgTopo> all;
  for (int i = 0; i < edges.elements.count; ++i) {
    const auto* c = dynamic_cast<const NurbsCurve<T>*>(edges.elements.items[i]);
    if (!c) continue;
    for (int s = 0; s < c->segs.count; ++s) all.Add(SurfEdgTopo{i, 0, s, -1}, c->segs.count);
  }
  // Without curves there is nothing to chain, and neither the merge nor the join is made.
  if (all.count == 0) return;
  edges.AllocPntTopo();
  merged = new MergeNurbs<T>(edges, all, MergeFlag_Pnt, T(this->tol));
  MergeNurbs<T>& m = *merged.Obj();
  // The merge result is an object of its own and needs its own topology before the join, which
  // also takes the merge's selection, since the indices in all refer to the edges.
  m.AllocPntTopo();
  joined = new JoinEtpNurbs<T>(m, m.outEtps, T(this->tol));
  Append(*joined.Obj(), -1);
}

// Runs with the shared options as they stand at the call. Everything is set before Alloc, and each
// caller stores the new object in a member.
template <class T>
OffsetCurNurbs<T>* RoadNurbs<T>::RunOffset(const EtpParamSel<T>& s) const {
  auto* op = new OffsetCurNurbs<T>;
  op->tol = this->tol;
  op->SetIn(this->In());
  op->Processing(*offsetOpt.Obj());
  op->Processing(s);
  op->Alloc();
  return op;
}

template <class T>
void RoadNurbs<T>::DropUnusablePieces() {
  const Nurbs<T>* in = this->In();
  const EtpParamSel<T>& s = sel.sel;
  EtpParamSel<T> usable;
  const int pieces = std::min(s.edges.count, s.items.count);
  for (int j = 0; j < pieces; ++j) {
    const SurfEdgTopo& e = s.edges.items[j];
    const Element<T>* el = in && e.elem >= 0 && e.elem < in->elements.count ? in->elements.items[e.elem] : nullptr;
    if (!el) continue;
    // An element of no extent (every control point on one spot) has no
    // direction to offset across.
    if (el->box.isSet) {
      const Vec3<T> d = el->box.max - el->box.min;
      // Written as a negated comparison so that a box with NaN in it is dropped too.
      if (!(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) > T(this->tol))) continue;
    }
    const Interval run = s.items.items[j].intr;
    // Subtracting on the right avoids overflow in start + count. With 10 parameters a run of 4 may
    // start at 6 at the latest.
    if (run.count <= 0 || run.start < 0 || run.start > s.params.count - run.count) continue;
    bool finite = true, wide = false;
    for (int i = run.start; i < run.start + run.count; ++i) {
      const T v = s.params.items[i];
      if (!std::isfinite(v) || v < T(0)) finite = false;
      if (v > T(this->tol)) wide = true;
    }
    // Every width must be finite and not negative, and at least one must exceed the tolerance: 0
    // and 3 pass, 0 and 0 do not, nor do -1 and 3.
    if (finite && wide) usable.AddEtp(s, j);
  }
  // Filled separately and copied back at the end, because the loop reads the very selection that
  // is replaced here.
  sel.sel.Copy(usable);
}

template <class T>
void RoadNurbs<T>::AllocRoad() {
  const RoadOpt* o = Opt();
  const Nurbs<T>* in = this->In();
  // A set offsetOpt marks the road as built, so a second call adds nothing twice.
  if (!o || !in || offsetOpt.Obj()) return;
  const int axis = o->IntAt(RoadOpt::kAxis);
  // The ground viewport is 0 .. 5 when set through the panel; a stored
  // value outside names no plane to build in.
  if (axis < 0 || axis > 5) return;
  const int geom = o->IntAt(RoadOpt::kGeomType);
  DropUnusablePieces();

  offsetOpt = new OCurOpt;
  SetOptInt(*offsetOpt.Obj(), OCurOpt::kAxis, axis);
  SetOptInt(*offsetOpt.Obj(), OCurOpt::kSide, 1);

  // Type 1 gives outlines and type 2 a filled surface; with other values only the lines below are
  // made.
  if (geom == 1 || geom == 2) {
    roadEdges = RunOffset(sel.sel);
    OffsetCurNurbs<T>& edges = *roadEdges.Obj();
    // The picked curves go only when edges replace them.
    this->editElemI.Reset();
    if (edges.elements.count > 0)
      for (int i = 0; i < edges.editElemI.count; ++i)
        this->editElemI.Add(edges.editElemI.items[i], edges.editElemI.count);
    if (geom == 1) {
      JoinEdges(edges);
    } else if (edges.elements.count > 0) {
      patchOpt = new FlatPatchOpt;
      SetOptInt(*patchOpt.Obj(), kPatchAxis, axis);
      SetOptInt(*patchOpt.Obj(), kPatchHoles, 1);
      edges.AllocPntTopo();
      roadSurface = new FlatPatchNurbs<T>;
      FlatPatchNurbs<T>& patch = *roadSurface.Obj();
      patch.tol = this->tol;
      // The patch works on the road edges, whose topology must be built by now; both stay in
      // members.
      patch.SetIn(&edges);
      patch.Processing(*patchOpt.Obj());
      patch.AllocEtp();
      patch.Alloc();
      Append(patch, -1);
    }
  }

  // Lane and side-lane lines are open pairs. They replace nothing either:
  // the road edges alone decide what goes, and a lane run that deleted
  // would bring back the unpicked parts of the curves a second time.
  SetOptInt(*offsetOpt.Obj(), OCurOpt::kConnectDouble, 0);
  SetOptInt(*offsetOpt.Obj(), OCurOpt::kDeleteDouble, 0);

  DynamicArray<SurfEdgTopo> centre;
  std::array<Container<EtpParamSel<T>>, kColors> lanes;
  std::array<EtpParamSel<T>, kColors> sides;
  CalcLaneSel(centre, lanes, sides);

  if (o->IntAt(RoadOpt::kLanesBool) != 0) {
    // With an odd count the middle line is the picked edge itself, without an offset.
    if (centre.count > 0) {
      Nurbs<T> centreCurs;
      centreCurs.AddEdgCurs(*in, centre);
      Append(centreCurs, -1);
    }
    for (int s = 0; s < kColors; ++s) {
      const int n = lanes[s].count;
      if (n == 0) continue;
      laneLines[s].Reset();
      for (int k = 0; k < n; ++k) {
        OffsetCurNurbs<T>* op = RunOffset(*lanes[s].items[k]);
        laneLines[s].items = MoveItemToCont(laneLines[s].items, laneLines[s].count, laneLines[s].capacity,
                                            op, n);
        // The lines take the colour index of the curves they came from.
        Append(*op, s);
      }
    }
  }
  if (o->IntAt(RoadOpt::kSLanesBool) != 0) {
    for (int s = 0; s < kColors; ++s) {
      if (sides[s].edges.count == 0) continue;
      sideLanes[s] = RunOffset(sides[s]);
      Append(*sideLanes[s].Obj(), s);
    }
  }
}

// The member functions are defined in this source file, so only these two instances can be linked
// from elsewhere.
template class RoadNurbs<double>;
template class RoadNurbs<float>;
