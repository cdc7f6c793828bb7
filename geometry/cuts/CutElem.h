#pragma once
// CutElem<T, E>: slices one planar element (triangle, quad or polygon
// island) along a grid of lines in its own plane and rebuilds it from
// quads, triangles and polygon islands whose corners are the element's
// corners, the points where planes cut its edges and, when cutting across,
// new grid points inside it. The slicing of vertical faces makes one per
// face: it sets the frame, cuts the edge lists by planes and asks for the
// pieces.

#include "foundation/containers/Container.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/SObject.h"
#include "foundation/text/DynamicString.h"
#include "geometry/cuts/CutEdg.h"

template <class T>
class Element;
template <class T>
class Points;

template <class T, class E>
class CutElem {
 public:
  const E* elem = nullptr;    // not owned; outlives the record
  SObject<CSys<T>> csys;      // local x, y of a point = its U, V grid place; null until AllocCSys
  Container<CutEdg<T>> edges;  // one cut list per edge, in forward edge order

  // One cut list per edge of e, walked forward: a curve list over a stored
  // segment, a straight list between the edge's end references otherwise.
  // The lists point into e (references and segments), which must not
  // change while the record lives.
  explicit CutElem(const E& e);
  CutElem(const CutElem&) = delete;
  CutElem& operator=(const CutElem&) = delete;
  ~CutElem() = default;

  // Keeps a copy of c as the slicing frame.
  void AllocCSys(const CSys<T>& c);
  // The number of cuts over all edge lists.
  int CutCount() const;

  // Appends the pieces to out, over points and without host polygon, each
  // named "$vert_pol<element index>_slc<strip>" in names (an equal name is
  // reused, else appended) with that name's index as its surface. Grid
  // lines are the local x (U) and y (V) values of the element's points and
  // of its cut points, those within tol of a line joining it. Each strip
  // between neighbouring U lines gives one piece per run of inside cells,
  // or, with cutAcross, one piece per inside cell, whose free grid points
  // strictly inside the element become new points numbered by cnt.
  // References keep the element's points (remap state 0) and the cuts'
  // numbers (state 3), for a remap into points. Nothing without a frame,
  // without edge lists, for a kind other than triangle, quad and polygon
  // island, or when a position is not finite.
  //
  // The scratch arrays belong to the calling thread, so records may be
  // sliced on several threads at once (each with its own counter).
  void CalcQuadTriElem(const Points<T>& points, NewPntCnt& cnt, Container<Element<T>>& out,
                       Container<DynamicString<char>>& names, bool cutAcross, T tol) const;
};

extern template class CutElem<double, Element<double>>;
extern template class CutElem<float, Element<float>>;
