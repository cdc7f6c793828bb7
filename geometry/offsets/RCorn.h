#pragma once
// Rounding the corners of curve loops. An RCorn replaces the neighbourhood of
// the point where its in-segment ends and its out-segment begins by a fillet
// (a circular arc tangent to both), a chamfer (a straight cut of a given
// length) or a blend (a tangent Bezier of a given reach along both legs).
// RoundLoop gathers the corners picked on one loop of one element, keeps the
// rounds of neighbouring corners apart on the segment they share and rebuilds
// the loop as one new curve with the rounds in place.
//
// Corners live in the caller's Container<RCorn<T>>, segments in the caller's
// Container<BaseSegment<T>> (shared by all corners; two corners on the ends
// of one edge use one segment object). A corner left without cuts (size below
// tolerance, zero distance, a search that found nothing, an unknown mode) is
// not valid, gets no round and keeps its two segments whole.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/PtParam.h"
#include "foundation/math/Vec.h"
#include "geometry/cuts/SegCut.h"

template <class T>
class BaseSegment;
template <class T>
class BaseViewport;
template <class T>
class BRay;
template <class T>
class CSys;
template <class T>
class Element;
template <class T>
class Nurbs;
template <class T>
class NurbsCurve;
template <class T>
class Points;
class RoundOpt;
class ec_RoundMode;
class ec_RoundLimit;
enum e_SegType : std::int32_t;

template <class T>
class RCorn {
 public:
  using Seg = BaseSegment<T>;
  using Cut = SegCut<T, Vec3<T>>;

  std::int32_t index = 0;  // position in the corner container
  std::int32_t prev = -1;  // previous corner of the same loop, -1 for none
  std::int32_t next = -1;  // next corner of the same loop, -1 for none
  Container<Seg>& segs;    // the shared segments; not owned
  Vec3<T> pnt;             // the corner point
  EdgTopo inEdg{-1, 0, 0};   // the edge that ends at the corner
  EdgTopo outEdg{-1, 0, 0};  // the edge that starts there
  std::int32_t inSeg = -1;   // slots in segs
  std::int32_t outSeg = -1;
  Cut inCut;     // where the round leaves the in-segment
  Cut outCut;    // where it reaches the out-segment
  Cut inLimit;   // when set, replaces inCut (cut back by the previous round)
  Cut outLimit;  // when set, replaces outCut

  explicit RCorn(Container<Seg>& segments) : segs(segments) {}
  RCorn(const RCorn&) = delete;
  RCorn& operator=(const RCorn&) = delete;

  static bool IsSet(const Cut& c);
  const Cut& EffInCut() const { return IsSet(inLimit) ? inLimit : inCut; }
  const Cut& EffOutCut() const { return IsSet(outLimit) ? outLimit : outCut; }
  // The segment in a slot, null for a slot out of range or emptied.
  const Seg* SegAt(int i) const;

  // Corner point, edges and segments from a point of an element's loop; a
  // neighbour already on the same edge lends its segment. False when the
  // element gives no segment for an edge (the corner then keeps none).
  bool AllocSeg(Container<RCorn>& corners, const Element<T>& elem, const PntTopo& pt);
  // Two segments already in the container.
  void AllocSeg(int in, int out);
  // Appends both (the container owns them from then on), then as above.
  void AllocSeg(Seg* in, Seg* out);

  void AllocCuts(const ec_RoundMode& mode, T value, T tol);
  void AllocCuts(int mode, T value, T tol);
  // The whole segments: the in-cut at the in-segment's start, the out-cut at
  // the out-segment's end.
  void AllocCuts();

  // The searches on curved legs in the corner's plane: the fillet's centre
  // lies radius from both legs, the chamfer's line is length long between
  // them. Cuts stay unset when nothing is found.
  void CalcFilletCuts(Cut& in, Cut& out, const CSys<T>& cs, const Seg& segIn, const Seg& segOut, T radius) const;
  void CalcChamferCuts(Cut& in, Cut& out, const CSys<T>& cs, const Seg& segIn, const Seg& segOut, T length) const;

  // Keeps the rounds of a and of its next corner b apart on a's out-segment
  // (b's in-segment): 0 each at most to the segment's middle, 1 an overlap
  // met at the mean of the two parameters; other values change nothing.
  static void AllocLimits(const ec_RoundLimit& limit, RCorn& a, RCorn& b);
  static void AllocLimits(int limit, RCorn& a, RCorn& b);

  // A new round segment of the type between the effective cuts, or null.
  Seg* CalcRoundSeg(const RoundOpt& opt, const e_SegType& type) const;
  Seg* CalcRoundSeg(int mode, T blendScale, const e_SegType& type) const;

  bool IsValid() const;
  void Draw(BaseViewport<T>& vp, const ec_RoundMode& mode) const;

 private:
  void StraightCuts(int mode, T value);
  void BlendCuts(T value, T tol);
  void CurvedCuts(int mode, T value, T tol);
  // The winner of the candidate centres: the one whose foot on the
  // out-segment lies nearest the corner, both feet farther than minDist.
  bool PickCandidate(Cut& in, Cut& out, Vec3<T>& won, const Seg& segIn, const Seg& segOut,
                     const Vec3<T>* cands, int n, T bound, T minDist) const;
};

// The corners picked on one loop (island) of one element.
template <class T>
class RoundLoop {
 public:
  std::int32_t elem = -1;
  std::int32_t ih = -1;
  bool closed = false;
  std::int32_t first = -1;  // the loop's first corner in the corner container

  // Builds one corner per point (all on one element and island, in loop
  // order), cuts them, then limits every pair sharing a segment. False for
  // no points or points that leave the first point's element and island.
  bool Alloc(Container<RCorn<T>>& corners, Container<BaseSegment<T>>& segments, const Element<T>& element,
             const PtParam<T>* pts, int count, const RoundOpt& opt, T tol);
  // The same on the object's element named by the first point; false when
  // the object has no such element.
  bool Alloc(Container<RCorn<T>>& corners, Container<BaseSegment<T>>& segments, const Nurbs<T>& nurbs,
             const PtParam<T>* pts, int count, const RoundOpt& opt, T tol);

  // The loop rebuilt with its rounds as a new curve on pts (the caller owns
  // it), or null when it would hold no segment.
  NurbsCurve<T>* CalcRoundCur(const RoundOpt& opt, const Points<T>& pts, const Element<T>& element,
                              const Container<RCorn<T>>& corners) const;

  // The part of seg between before's effective out-cut and after's
  // effective in-cut (either may be null), or null when nothing is left.
  static BaseSegment<T>* CalcTrimSeg(const RCorn<T>* before, const RCorn<T>* after, const BaseSegment<T>& seg);
};

// The rounding segment from the origin of `from` to the origin of `to`,
// rounding the corner where the rays' lines meet (the midpoint of their
// mutually nearest points) as the options' "Mode" and "BlendScale" say; a
// new segment of `type` the caller owns, or null. Only the lines count:
// reversing or scaling a direction changes nothing. Parallel rays give null
// except for the chamfer, the straight line between the origins; so do rays
// that are not finite. Each thread keeps its own working segments.
template <class T>
BaseSegment<T>* CalcRoundSeg(const RoundOpt& opt, const BRay<T>& from, const BRay<T>& to, const e_SegType& type);

extern template class RCorn<double>;
extern template class RCorn<float>;
extern template class RoundLoop<double>;
extern template class RoundLoop<float>;
