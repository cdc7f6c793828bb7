#pragma once
// SegCutEdg<T>: the cut list of a curve-segment edge: intersections with
// other edges' segments (cuts tied by new-point numbers), welding of shared
// points, and the loop sides of a pair of cuts.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/math/Bubble2Pnt.h"
#include "foundation/math/PAxis.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/cuts/CutEdg.h"

template <class T>
class BaseSegment;
template <class T>
class LineSegment;

template <class T>
class SegCutEdg : public CutEdg<T> {
 public:
  using Cut = typename CutEdg<T>::Cut;
  using Pieces = DynamicArray<Bubble2Pnt<T>>;

  BaseSegment<T>* seg = nullptr;  // not owned

  SegCutEdg() = default;
  explicit SegCutEdg(BaseSegment<T>* s) : seg(s) {}

  bool IsEdgOpen() const override;
  PRef<T>* StartP() const override;
  PRef<T>* EndP() const override;
  T StartT() const override;
  T EndT() const override;
  Vec3<T> StartPos() const override;
  Vec3<T> EndPos() const override;

  // Crossings of a's and b's segments; tol steers the search, cutTol is the
  // tolerance of adding the cuts. Two cuts of one crossing share a number:
  // both unnumbered take the counter's next, one takes the other's. chain:
  // the segments belong to one chain (joints are no crossings; a and b the
  // same list searches it against itself). Answers the crossings found.
  static int IntersectSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool chain, e_PAxis axis, T tol,
                          T cutTol);
  static int IntersectLineSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool chain, e_PAxis axis, T tol,
                              T cutTol);
  // A line's ends at its parameters 0 and 1, as its CalcPnt gives them, and
  // whether both are finite: what IntersectLineSeg reads of it first.
  struct LineEnds {
    Vec3<T> p0, p1;
    bool finite = false;
  };
  // Inline (below): the crossing pass asks it of every line of a loop.
  static LineEnds EndsOf(const LineSegment<T>& line);
  // IntersectLineSeg of a and b, both lists of LineSegments, from their
  // ends as EndsOf gave them (a line crossed with several others is read
  // once).
  static int IntersectLineEnds(NewPntCnt& cnt, SegCutEdg& a, const LineEnds& ea, SegCutEdg& b, const LineEnds& eb,
                               bool chain, e_PAxis axis, T tol, T cutTol);
  // IntersectLineEnds past its first answers, for a caller that has told
  // them: a and b are different lists, both ends finite, and (for chain
  // neighbours) the lines share no end.
  static int CrossLineEnds(NewPntCnt& cnt, SegCutEdg& a, const LineEnds& ea, SegCutEdg& b, const LineEnds& eb,
                           e_PAxis axis, T tol, T cutTol);
  static int IntersectCurSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool chain, e_PAxis axis, T tol,
                             T cutTol);
  static int IntersectCurSeg(NewPntCnt& cnt, SegCutEdg& a, int spanA, SegCutEdg& b, int spanB, bool chain,
                             e_PAxis axis, T tol, T cutTol);

  // The piece-list operations on by-value lists (see BubblePieces.h).
  static void InitializeBubles(Pieces& list, T& minRadius, const BaseSegment<T>& s, T a, T b, e_PAxis axis);
  static void DivideBubbles(Pieces& list, T& minRadius, const BaseSegment<T>& s);
  static void ReduceBubbles(Pieces& a, Pieces& b, e_PAxis axis);
  static void SortBubbles(Pieces& list);

  // Cuts of one list at exactly one position with different numbers are
  // given the first one's number, in every list of both sets.
  static void WeldCutsShaPnt(Container<SegCutEdg>& listsA, Container<SegCutEdg>& listsB);
  // For exactly two (list, cut) pairs: the side on which the loop leaves
  // each cut, from the lists' orientations and the cuts' places.
  static void SetCutsOrientLoop(Container<SegCutEdg>& lists, const StaticArray<Vec2<int>, 0, 2>& refs, bool);
  // The same for cut c0 of list l0 and cut c1 of l1, as read from the
  // lists; line0 and line1: whether each list's segment is a line
  // (SegType_Line). Answers whether either cut lies at an end of its
  // list's parameters (StartT or EndT), which a caller asks next.
  static bool SetCutsOrientPair(SegCutEdg& l0, Cut& c0, bool line0, SegCutEdg& l1, Cut& c1, bool line1);
  // The same, its rule for two lines crossing inside both inlined into
  // the caller: defined in SegCutEdgOrient.h, which a caller of it
  // includes.
  [[gnu::always_inline]] static inline bool SetCutsOrientPairInline(SegCutEdg& l0, Cut& c0, bool line0,
                                                                    SegCutEdg& l1, Cut& c1, bool line1);
};

template <class T>
inline typename SegCutEdg<T>::LineEnds SegCutEdg<T>::EndsOf(const LineSegment<T>& line) {
  LineEnds e;
  line.LineSegment<T>::CalcPnt(e.p0, T(0));
  line.LineSegment<T>::CalcPnt(e.p1, T(1));
  // A coordinate times zero is a zero where it is finite and NaN where it
  // is not: the six products add up to zero exactly when both ends are
  // finite, one test for all.
  const T z = T(0);
  e.finite = (e.p0.x * z + e.p0.y * z) + (e.p0.z * z + e.p1.x * z) + (e.p1.y * z + e.p1.z * z) == z;
  return e;
}
