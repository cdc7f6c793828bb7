/*
 * Converts between control-net surfaces and quads by building new elements beside the input, which
 * stays unchanged. Both Alloc methods run the same course: clear the old result, walk the input's
 * elements, and append each replacement together with the index of the element it came from. While
 * the loop runs, the replacements are built from references into the input's points. FinishResult
 * therefore has to come last, when it remaps the gathered elements onto the operation's own
 * points.
 */
#include "geometry/nurbs/PatchToQuadNurbs.h"

#include "foundation/containers/StaticArray.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Remap.h"

namespace {

// Points and elements are cleared together because elements name points by index. Alloc calls this
// before it looks for an input, so a run without one leaves an empty result, not the previous one.
template <class T>
void ResetResult(EditNurbs<T>& op) {
  op.elements.Reset();
  op.editElemI.Reset();
  op.uvNames.Reset();
  op.points.pnt.Reset();
  op.points.topo.Reset();
  op.points.uv.Reset();
}

// The produced elements' points moved out of the input's container into the
// operation's own; the input's UV set names taken over.
template <class T>
void FinishResult(EditNurbs<T>& op, const Nurbs<T>& in) {
  // Copied before the early return, so a result without elements still carries the input's UV set
  // names.
  op.uvNames = in.uvNames;
  if (op.elements.count == 0) return;
  Remap<T> remap(op.points, in.points, 2);
  remap.AllocRemapFast(op.elements, 0, in.elements, in.uvNames.count);
}

}  // namespace

template <class T>
Cell* PatchToQuadNurbs<T>::Create() {
  return new PatchToQuadNurbs<T>;
}

template <class T>
PatchToQuadNurbs<T>::PatchToQuadNurbs(const Nurbs<T>& in) : EditNurbs<T>(in) {
  // During construction this virtual call runs this class's own Alloc, even if a further derived
  // class overrides it.
  Alloc();
}

template <class T>
PatchToQuadNurbs<T>::~PatchToQuadNurbs() = default;

template <class T>
void PatchToQuadNurbs<T>::Alloc() {
  ResetResult(*this);
  const Nurbs<T>* in = this->In();
  if (!in) return;
  const int count = in->elements.count;
  for (int e = 0; e < count; ++e) {
    const Element<T>* el = in->elements.items[e];
    // The type test must precede the cast to GridSurface. Skipped and null slots still advance e,
    // so recorded indices remain input positions.
    if (!el || (el->Type() != ElemType_BezierSurface && el->Type() != ElemType_NurbsSurface)) continue;
    const auto& g = static_cast<const GridSurface<T>&>(*el);
    const int cu = g.TpCountU(), cv = g.TpCountV();
    if (cu < 1 || cv < 1 || g.CountU() < cu || g.CountV() < cv) continue;
    // A closed direction wraps: its cells run up to the first repeat row,
    // which names the points of row 0 again.
    const int cellsU = g.closedU && g.CountU() > cu ? cu : cu - 1;
    // With 4 distinct columns, a closed grid holding 5 or more gives 4 cells, the last joining
    // columns 3 and 4. An open grid gives 3, and so does a closed one without a repeat column,
    // where j + 1 would otherwise leave the grid.
    const int cellsV = g.closedV && g.CountV() > cv ? cv : cv - 1;
    const int step = count * cu * cv;
    for (int i = 0; i < cellsU; ++i) {
      for (int j = 0; j < cellsV; ++j) {
        // The corners run around the cell's border; row-by-row order would make the quad cross
        // itself.
        auto* q = new Quad<T>(this->points, el->pol, g.GridPC(i, j), g.GridPC(i, j + 1), g.GridPC(i + 1, j + 1),
                              g.GridPC(i + 1, j));
        q->DirtyOldPnt();
        this->MoveEditElem(q, e, step);
      }
    }
  }
  FinishResult(*this, *in);
}

template <class T>
Cell* QuadToPatchNurbs<T>::Create() {
  return new QuadToPatchNurbs<T>;
}

template <class T>
QuadToPatchNurbs<T>::QuadToPatchNurbs(const Nurbs<T>& in) : EditNurbs<T>(in) {
  Alloc();
}

template <class T>
QuadToPatchNurbs<T>::~QuadToPatchNurbs() = default;

template <class T>
void QuadToPatchNurbs<T>::Alloc() {
  ResetResult(*this);
  const Nurbs<T>* in = this->In();
  if (!in) return;
  const int count = in->elements.count;
  for (int e = 0; e < count; ++e) {
    const Element<T>* el = in->elements.items[e];
    if (!el) continue;
    BezierSurface<T>* patch = nullptr;
    if (el->Type() == ElemType_Quad) {
      const auto& q = static_cast<const Quad<T>&>(*el);
      patch = new BezierSurface<T>(this->points, el->pol);
      patch->AllocFromQuad(q.corners);
    } else if (el->Type() == ElemType_FlatSurface) {
      const auto& f = static_cast<const FlatSurface<T>&>(*el);
      // A flat surface with a hole has a second loop and is left unreplaced.
      if (f.loops.count != 1 || !f.loops.items[0]) continue;
      const Container<BaseSegment<T>>& segs = f.loops.items[0]->Seg();
      // Four sides are not enough: a side with a third point, or a null segment, also rules the
      // outline out.
      bool quadrilateral = segs.count == 4;
      for (int s = 0; quadrilateral && s < segs.count; ++s)
        quadrilateral = segs.items[s] && segs.items[s]->Count() == 2;
      if (!quadrilateral) continue;
      patch = new BezierSurface<T>(this->points, el->pol);
      if (!patch->AllocFromCur(segs)) {
        // The patch has not been handed to the result yet, so it must be freed here.
        delete patch;
        continue;
      }
    } else {
      continue;
    }
    patch->CopyElem(*el);
    patch->DirtyOldPnt();
    patch->RefreshBox();
    this->MoveEditElem(patch, e, count);
  }
  FinishResult(*this, *in);
}

template class PatchToQuadNurbs<double>;
template class PatchToQuadNurbs<float>;
template class QuadToPatchNurbs<double>;
template class QuadToPatchNurbs<float>;
