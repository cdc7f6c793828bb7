#pragma once
// Rounding the edges between surfaces. An EdgRail is one rail of a rounded
// edge: a boundary segment of an output surface running along the edge, with
// what its two ends know about the rail ends on the other side of the edge.
// A SegRef is a side of a rounded patch: a segment the reference does not
// own, walked forwards or against its own sense; the corner builders ask a
// side only for its ends, its end tangents and the outward rays at its
// distinct points.

#include <cstdint>
#include <limits>

#include "foundation/containers/GridIndex.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/Vec.h"
#include "geometry/offsets/OEdge.h"

template <class T>
class BaseSegment;
template <class T>
class BaseViewport;
template <class T>
class Element;
template <class T>
class Points;
template <class T>
class RCorn;
class RoundOpt;
class ec_RoundMode;

template <class T>
struct EdgRail {
  std::int32_t seg = -1;  // index into the edge's rail segments
  SurfEdgTopo surfEdg;    // the output surface edge the rail is
  std::int32_t surfType = -1;
  // Per end (0 start, 1 end): how the end lies against the other side's rail
  // end along the edge: 0 nearer the edge's end, 1 farther, 3 level with it;
  // -1 unset.
  std::int32_t endKind[2] = {-1, -1};
  Vec3<T> endPnt[2];    // the rail segment's first and last control point
  Vec3<T> edgFoot[2];   // the end points projected onto the edge
  Vec3<T> matched[2];   // the point facing the other side's rail end
  T matchedT[2] = {std::numeric_limits<T>::max(), std::numeric_limits<T>::max()};
  // -1 unset; 1 the corner code uses the matched point instead of the end
  // point, 0 the edge's own control point as corner.
  std::int32_t endState[2] = {-1, -1};

  // The two rail points a (from r1) and b (from r2) and the corner between
  // them at one end of the edge segment seg. False, with nothing written,
  // for an end other than 0 and 1 or a segment without control points.
  static bool CalcCorn(Vec3<T>& a, Vec3<T>& corner, Vec3<T>& b, const EdgRail& r1, const EdgRail& r2,
                       const BaseSegment<T>& seg, const e_FwdRev& end);
};

extern template struct EdgRail<double>;
extern template struct EdgRail<float>;

template <class T>
class SegRef {
 public:
  const BaseSegment<T>* segment = nullptr;  // not owned
  std::int32_t reversed = 0;                // 1: the reference runs against the segment

  SegRef() = default;
  SegRef(const BaseSegment<T>* seg, std::int32_t rev) : segment(seg), reversed(rev) {}
  virtual ~SegRef() = default;

  // New references the caller owns; CloneRev walks the other way.
  virtual SegRef* Clone() const;
  virtual SegRef* CloneRev() const;
  // The outward ray at distinct point i of the reference (counted from the
  // segment's far end when reversed). A plain reference knows no surface to
  // leave, so its ray is the default one.
  virtual BRay<T> CalcPerpOut(int i) const;
  virtual bool IsSurfEdg() const { return false; }

  // The first point of the reference (the segment's last control point when
  // reversed); the origin without a segment.
  Vec3<T> StartPnt() const;
  // Unit tangent pointing into the side from its start, and from its end
  // (so minus the running direction there). A tangent of no length, or no
  // segment, gives the zero vector.
  Vec3<T> StartInNorm() const;
  Vec3<T> EndInNorm() const;
};

// A side lying on the boundary of a flat face: the outward ray leaves the
// boundary in the face's plane, away from the face.
template <class T>
class FlatSurEdgRef : public SegRef<T> {
 public:
  Vec3<T> normal;                    // the flat face's normal
  std::int32_t orientation = CwAcw_Cw;  // e_CwAcw of the face's loop

  FlatSurEdgRef() = default;
  FlatSurEdgRef(const BaseSegment<T>* seg, std::int32_t rev, const Vec3<T>& n, std::int32_t orient)
      : SegRef<T>(seg, rev), normal(n), orientation(orient) {}

  SegRef<T>* Clone() const override;
  SegRef<T>* CloneRev() const override;
  BRay<T> CalcPerpOut(int i) const override;
  bool IsSurfEdg() const override { return true; }
};

// A side running along an element's edge (the element's stored edge
// segment): the outward ray is the element's own.
template <class T>
class ElemEdgRef : public SegRef<T> {
 public:
  const Element<T>* element = nullptr;  // not owned
  SurfEdgTopo surfEdg;

  ElemEdgRef() = default;
  // Reversed when the edge's orientation is set and differs from the
  // element's.
  ElemEdgRef(const Element<T>* elem, const SurfEdgTopo& e);

  SegRef<T>* Clone() const override;
  SegRef<T>* CloneRev() const override;
  BRay<T> CalcPerpOut(int i) const override;
  bool IsSurfEdg() const override { return true; }
};

// A shared edge of two surfaces rounded into a strip. The edge's points
// become section corners across it; their tangent lengths are the offsets by
// which the two surfaces are trimmed back. The trimmed boundaries along the
// edge are the rails, and the strip is laid between corresponding right and
// left rails through the section rounds.
template <class T>
class REdg : public OEdge<T> {
 public:
  REdg(DynamicArray<T>& offsets, Container<RCorn<T>>& corners);
  ~REdg() override;

  // The section rounds, dotted.
  void Draw(BaseViewport<T>& vp) const override;
  // The edge as an offset edge, then its sections when both sides have an
  // offset surface.
  void Alloc(Container<OSur<T>>& surfs, const Container<Element<T>>& elems, const EdgTopo& etp, int index) override;

  // Corners and offsets of every edge the size table covers (one interval
  // of sizes per edge, one size per section).
  static void AllocIsoRounds(Container<Edge<T>>& edges,
                             const ArrIntrArr<T, DynamicArray<T>, DynamicArray<Interval>>& sizes,
                             const ec_RoundMode& mode, T tol);
  // One corner per section pair, cut with its size, and the tangent
  // lengths as the edge's offsets. capacity: the room the shared corner
  // container and offset array are given when they have none yet.
  void AllocREdgRCornFast(const IntrArr<T, DynamicArray<T>>& sizes, const ec_RoundMode& mode, T tol, int capacity);
  // The rails: the trimmed output surfaces' boundaries along the edge.
  void AllocRails(const Container<Element<T>>& out);
  // Where two rounded edges meet at a corner of a surface, drops the
  // outermost rail of each that the other's rails do not reach.
  static void ConnectRailEndsCorn(Container<Edge<T>>& edges, const Container<OSur<T>>& surfs);
  // End points, edge feet, matched points and end kinds of the outer rails.
  void AllocRailsProjections();
  // The rail ranges the strip spans; false when there is no right rail or
  // the two sides differ in count.
  bool CalcPatchRailsIntr(Interval& right, Interval& left) const;
  // The section rounds of every rail pair.
  void AllocEdgRoundsRefFSurEdg(Container<Element<T>>& out, const RoundOpt& opt);
  // The strip patches of every edge, and of this one (appended to out with
  // the given growth step, welded to each other).
  static void AllocEdgPatch(NewPntCnt& cnt, Container<Element<T>>& out, Points<T>& points,
                            Container<Edge<T>>& edges);
  void AllocEdgPatch(NewPntCnt& cnt, Container<Element<T>>& out, Points<T>& points, int growth);
  // The outer rail at one end of one side, or null.
  EdgRail<T>* FindAcwEdgRailMP(const e_FwdRev& end, const e_CwAcw& side);
  // A new reference (the caller owns it) on the strip's end edge at end,
  // or null without a strip.
  ElemEdgRef<T>* CalcAcwRoundSeg(const Container<Element<T>>& out, const e_FwdRev& end) const;

  Container<BaseSegment<T>> secSegs;  // the sections of both sides
  Interval rightSecs{-1, 0};
  Interval leftSecs{-1, 0};
  Container<RCorn<T>>& corners;  // the operation's, shared by all edges
  Interval cornIntr{-1, 0};
  Container<BaseSegment<T>> railSegs;
  DynamicArray<EdgRail<T>> rightRails;
  DynamicArray<EdgRail<T>> leftRails;
  Interval rightRange{-1, 0};
  Interval leftRange{-1, 0};
  Container<BaseSegment<T>> roundSegs;
  DynamicArray<Interval> roundIntrs;  // one per rail pair
  Interval patchRange{-1, 0};         // the strip's elements in the output
};

extern template class SegRef<double>;
extern template class SegRef<float>;
extern template class FlatSurEdgRef<double>;
extern template class FlatSurEdgRef<float>;
extern template class ElemEdgRef<double>;
extern template class ElemEdgRef<float>;
extern template class REdg<double>;
extern template class REdg<float>;
