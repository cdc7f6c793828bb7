#pragma once
// RailingObj: the railing builder and the base of the railing objects. Its
// one own field is a railing definition ("Railing"); AllocRailing turns
// chains of curve segments (a drawn chain, a stair side, picked edges) into
// railing geometry appended to the object's working geometry: along each
// group of the chain a rail and its sub-rails swept with a profile (or kept
// as curves), posts at segment ends, corners or rail ends, sub-posts spread
// inside or along segments, corner runs or the whole rail, and the filling
// between them. Stair rails, the railing tools and the railing objects all
// build through it: construct it over the element model to write into, then
// AllocRailing once per rebuild (ResetGeom before a rebuild: the builder
// only appends).
//
// Lengths are in the units of the railing coordinate system cs, whose K is
// the railing's up direction and I its reference side direction; heights
// are multiples of K as it is (callers pass a unit K). tol is the caller's
// geometric tolerance, handed unchanged to every operation that takes one.
//
// Faults are values: AllocRailing answers the first one it met (and goes on
// with the other chains and parts), RailingFaultText its message. What a
// fault stops is named with each code; what it stops builds nothing, what
// it does not stop is built.

#include <cstdint>

#include "objects/base/LwGObj.h"

template <class T>
class BaseSegment;
template <class T>
class CSys;
template <class T>
class Container;
template <class T>
class DynamicArray;
class PopupRailingObjOpt;
class RailingOpt;
struct RailPostPivot;

enum e_RailingFault : std::int32_t {
  RailingFault_None = 0,
  // cs not finite or its K zero, or tol not finite or negative: nothing is
  // built. "Railing coordinate system is not valid!"
  RailingFault_Frame = 1,
  // A control point or weight of a chain that is not finite: that chain.
  // "Railing chain is not finite!"
  RailingFault_NotFinite = 2,
  // A segment whose control points all lie within tol of each other (a
  // zero-length segment, coincident points): that chain.
  // "Railing chain has a zero-length segment!"
  RailingFault_ZeroLength = 3,
  // Consecutive segments of a group that turn back on themselves (by more
  // than 179 degrees, in space or in plan): that group.
  // "Railing chain folds back on itself!"
  RailingFault_Folded = 4,
  // The chain offset by "Offset" gives nothing, or (an open chain) does not
  // reach from its first to its last segment: that chain.
  // "Railing chain cannot be offset!"
  RailingFault_Offset = 5,
  // A height, drift, extension, distance or length that is not finite, or a
  // "Rect" or "Circ" profile size that is not positive: that part ("Offset":
  // the whole build). "Railing value is not valid!"
  RailingFault_Value = 6,
  // More than 1,000 sub-rails (all of them), or more than 100,000 sub-posts
  // in one range (that range): "Too many railing parts!"
  RailingFault_Count = 7,
  // A profile path with a segment no longer than tol (a post of zero
  // height, say), or frames along it that have no direction: that sweep.
  // "Railing profile cannot be swept!"
  RailingFault_Sweep = 8,
};

class RailingObj : public LwGObj {
  ZARVO_CELL_CLASS(RailingObj, GObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field index (after "SetSuggest" and "UV").
  enum : int { kRailing = 2 };
  // The bounds on counts that come from outside.
  static constexpr int kMaxSubRails = 1000;
  static constexpr int kMaxSubPostsPerRange = 100000;

  // Over the object's own host element model.
  RailingObj();
  // Writing into elements, which must outlive the object.
  explicit RailingObj(Elements& elements);
  ~RailingObj() override;

  // ------------------------------------------------------ object slots
  // The GObj refresh, only while the object is dirty.
  void Refresh() override;
  // The object's drawing, then every curve of the curve list (the "Curve"
  // profiles) in the object's frame, colour 1; the curves only when
  // CalcObjCSys gives that frame.
  void Draw(Viewport& vp, Scene& scene) override;
  // Initialised; then every plain field of the object's "Railing" is linked
  // both ways (Tag::ConnectOptRecur) with the first plain field of the same
  // name and value class in the options root's "Railing", taking its value.
  // Without options root only the flag is set.
  void IniObj() override;
  void ResetGeom() override;
  // RailingDefault, then the UV options and the suggestion state.
  void DefaultTags() override;
  // The polygons (with the UV maps) and then the surfaces into the element
  // model; curves are drawn, never written here.
  void Write() override;

  // ------------------------------------------------------- fields
  void MoveToDataItems1221() { AllocTagsOf(kFields); }
  static int StatTagFind1221(const char* name, int& id) { return StatTagFind(name, &id); }
  // The definition back to its defaults.
  void RailingDefault();
  // The "Railing" value; null when the field is missing.
  PopupRailingObjOpt* Railing() const;

  // ----------------------------------------------------- the builder
  // Each chain separately: plan copies in cs, vertical pieces dropped,
  // groups formed (split where pieces were dropped; along the chain offset
  // by "Offset" when that is not 0), then per group the rail, sub-rails,
  // posts, sub-posts and filling. An empty chain, or one whose pieces are
  // all vertical, builds nothing and is no fault.
  e_RailingFault AllocRailing(const Container<Container<BaseSegment<double>>>& chains, const RailingOpt& opt,
                              const CSys<double>& cs, double tol);
  // The rail: the group (lengthened or shortened at both open ends by
  // "RailExtend") raised by "High", swept with "RailProfile".
  e_RailingFault AllocRail(const Container<BaseSegment<double>>& group, const RailingOpt& opt, const CSys<double>& cs,
                           double tol);
  // "SubRailCount" sub-rails from "Low" + "SubRailLowDrift" up in equal
  // steps, the last one step below "High" + "SubRailHighDrift"; their
  // heights appended to heights, lowest first.
  e_RailingFault AllocSubRail(DynamicArray<double>& heights, const Container<BaseSegment<double>>& group,
                              const RailingOpt& opt, const CSys<double>& cs, double tol);
  // Sweeps one profile along path into the working geometry: 1 "Curve" a
  // curve element of copies of the path (none for an empty path), 2 "Rect"
  // a square of side size, 3 "Circ" a circle of diameter size; 0 and other
  // values nothing. divisions spans per path segment (0: as the segment's
  // turn asks); up and side fix the turn of the frames. An open path gets a
  // flat cap at each end.
  e_RailingFault AddProfile(const Container<BaseSegment<double>>& path, bool closed, int divisions,
                            const Vec3<double>& up, const Vec3<double>& side, int profile, double size, double tol);

  // ------------------------------------------- posts (RailingPosts.cpp)
  // Posts by "PostPlace" from "Low" to "High"; positions receives the arc
  // lengths the filling cuts at: 0, every interior post, the total length
  // (also for a closed group, whose end post is its first and is not
  // built); nothing at all for a closed group with "Rail Ends".
  e_RailingFault AllocPost(DynamicArray<double>& positions, const Container<BaseSegment<double>>& group,
                           const RailingOpt& opt, const CSys<double>& cs, double tol);
  // Sub-posts by "SubPostPlace" and "SubPostDivide"; positions receives
  // one array of arc lengths (from the group's start) per placement range,
  // empty for a range that gets none.
  e_RailingFault AllocSubPost(Container<DynamicArray<double>>& positions, const Container<BaseSegment<double>>& group,
                              const RailingOpt& opt, const CSys<double>& cs, double tol);
  // The post records and positions of the three post placements.
  void CalcPostSeg(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots, const RailingOpt& opt,
                   const Vec3<double>& up, const Container<BaseSegment<double>>& group, bool closed) const;
  void CalcPostCorn(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots, const RailingOpt& opt,
                    const Vec3<double>& up, const Container<BaseSegment<double>>& group, bool closed) const;
  void CalcPostRail(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots, const RailingOpt& opt,
                    const Vec3<double>& up, const Container<BaseSegment<double>>& group, bool closed) const;
  // The sub-post records and their ranges' positions. A placement or
  // division outside the listed values, or a distance that is not above 0
  // by distance, makes nothing.
  e_RailingFault CalcSubPost(Container<DynamicArray<double>>& positions, DynamicArray<RailPostPivot>& pivots,
                             const RailingOpt& opt, const Vec3<double>& up,
                             const Container<BaseSegment<double>>& group) const;

  // ------------------------------------------- filling (RailingFill.cpp)
  // The filling panels: the group cut into pieces by "FillH" (each segment,
  // the whole rail, between consecutive posts, between consecutive
  // sub-posts of one range, or between both in one sorted list), each with
  // "FillStartEndDrift" kept free at both ends, then raised by "FillV" from
  // "Low" to "High" or between consecutive sub-rails (heights, lowest
  // first; the band above the top one stays open), each height moved by
  // its fill drift. posts and subPosts are arc lengths from the group's
  // start, as the posts and sub-posts left them. An empty crop, a segment
  // that the drift eats ("Along Segment", a drift of half the segment or
  // more), and values outside the lists give no panel and no fault.
  e_RailingFault AllocFill(const Container<BaseSegment<double>>& group, const RailingOpt& opt, const CSys<double>& cs,
                           const DynamicArray<double>& heights, const DynamicArray<double>& posts,
                           const Container<DynamicArray<double>>& subPosts, double tol);
  // One panel over piece from low to high along K of cs: one surface per
  // segment (flat over lines, ruled over curves) for a thickness of 0 or
  // less; otherwise a slab whose side faces lie half the thickness to the
  // right and to the left of the piece (seen from +K), both facing out,
  // closed by walls along the bottom, the top and the two ends (none for a
  // closed piece). The Value fault for heights or a thickness that are not
  // finite or a top not above the bottom by more than tol; the Offset fault
  // when a side cannot be offset along the whole piece.
  e_RailingFault AddFilling(const Container<BaseSegment<double>>& piece, bool closed, double thickness, double low,
                            double high, CSys<double> cs, double tol);
};

// The message of a fault; "" for RailingFault_None and unknown codes.
const char* RailingFaultText(e_RailingFault fault);
