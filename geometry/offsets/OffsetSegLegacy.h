#pragma once
// OffsetSegLegacy<T>: the older sideways offset of a chain of segments in the
// XY plane of an optional coordinate system. Every segment gives zero or more
// offset pieces (NURBS segments that remember their source); the pieces are
// joined by bridges and miters, trimmed where they cross and gathered into
// connected runs (chunks).
//
// Conventions (all work is in the +Z view of the local system):
// - Two points are equal when they differ by less than tol in x, y and z.
// - side 0 offsets to the right of travel, (ty, -tx); side 1 to the left,
//   (-ty, tx); a negative offset goes the other way.
// - Bad input never fails loudly: a segment whose control points or offset
//   are not finite, or that collapses onto one point, contributes no piece;
//   pieces that cannot be joined start new chunks.
//
// Ownership: pieces live in Container<OffsetSegLegacy<T>> (a chunk); the
// chunk list owns its chunks. `source` is not owned and must outlive every
// use of the piece that reads it (the connection and the trimming do).

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/curves/NurbsSegment.h"

template <class T>
class CSys;
template <class T>
class CutSegLeg;
template <class T>
class UniCut;

// The offset request for one segment, and of one polygon side in the legacy
// polygon offset (which also reads kind and parameter; the chain offset
// reads neither).
template <class T>
struct NOffsetParam {
  // Signed distance; 0 copies the segment unchanged.
  T offset = T(0);
  // 0: exact iso-sampled offset of free-form segments; otherwise the largest
  // deviation of the approximated offset (NaN counts as not 0). Also the
  // tolerance of the arc test.
  T aproxTol = T(0);
  e_CwAcw side = CwAcw_None;
  // 1: a constant distance on a flat polygon; -1: a parameter on a NURBS
  // surface, and -1 too while the side has no offset yet.
  std::int32_t kind = -1;
  // The iso parameter of the moved side on a NURBS surface (kind -1).
  T parameter = T(0);
};

template <class T>
class OffsetSegLegacy : public NurbsSegment<T> {
 public:
  using Chunk = Container<OffsetSegLegacy<T>>;
  using Chunks = Container<Chunk>;
  using Chain = typename NurbsSegment<T>::Chain;

  // How a piece was made.
  enum : std::int32_t {
    KindNew = -1,        // created, not yet shaped
    KindOffset = 0,      // offset line, arc or curve
    KindBase = 1,        // copy of the source (zero offset)
    KindBridgeIn = 2,    // corner point -> next piece's start
    KindBridgeOut = 3,   // previous piece's end -> corner point
    KindBridgeStep = 4,  // previous piece's end -> next piece's start (parallel tangents)
  };

  const BaseSegment<T>* source = nullptr;
  NOffsetParam<T> param{T(0), T(0), CwAcw_None};
  std::int32_t kind = KindNew;
  // The source parameters the piece was built from; first and last bound the
  // part of the source it covers. Empty for the whole of a closed source.
  DynamicArray<T> srcT;
  // The splits of a shared polygon edge where the piece starts and ends; set
  // and read only by the legacy polygon offset. They read null once the
  // split is gone; a copy of the piece observes the same splits.
  SSlave<UniCut<T>> startCut;
  SSlave<UniCut<T>> endCut;

  explicit OffsetSegLegacy(const BaseSegment<T>& src);
  ~OffsetSegLegacy() override;

  // -1 for a zero or NaN offset or side -1; side for a positive offset; the
  // other side for a negative one.
  static int EffectiveSide(const NOffsetParam<T>& p);
  int EffectiveSide() const { return EffectiveSide(param); }

  // ------------------------------------------------------------ chains

  // Offsets every segment of segs by param, connects the pieces and appends
  // the first chunk's pieces (taken back to world when cs is given, carrying
  // their source's id when that is 0 or more) to out. Pieces of later chunks
  // are dropped. False, with nothing appended, when no chunk passes the
  // final check (a closed chain's offset that does not close or comes
  // nearer to the chain than the distance), or when the crossing searches
  // outrun their bound (see ConnectOSeg).
  static bool OffsetLegacy(bool intersect, Container<BaseSegment<T>>& out, const Container<BaseSegment<T>>& segs,
                           const NOffsetParam<T>& param, bool closed, const CSys<T>* cs, T tol);
  // One request per segment (a null or missing one offsets by 0); every chunk
  // is handed back, its pieces still local to cs. The final check: a piece
  // whose middle comes nearer to a source segment than that segment's
  // offset (less tol) goes, dividing its chunk; for a closed chain only the
  // chunks that close stay.
  static void OffsetNSegToOSegCS(bool intersect, Chunks& chunks, const Container<BaseSegment<T>>& segs,
                                 const Container<NOffsetParam<T>>& params, bool closed, const CSys<T>* cs,
                                 T tol);
  // The first piece's start meets the last piece's end (within tol on x, y
  // and z). False for an empty chunk or one with a piece without points.
  static bool IsClosedChunk(const Chunk& chunk, T tol);

  // ------------------------------------------------ one segment each
  //
  // Each appends zero or one piece (the curve offset possibly several); n
  // is only a growth step for pieces.

  static void OffsetLineSegCS(Chunk& pieces, const BaseSegment<T>& seg, const NOffsetParam<T>& param,
                              const CSys<T>* cs, int n);
  static void OffsetArcSegCS(Chunk& pieces, const BaseSegment<T>& seg, const NOffsetParam<T>& param,
                             const CSys<T>* cs, int n);
  static void OffsetCurSegCS(Chunk& pieces, const BaseSegment<T>& seg, const NOffsetParam<T>& param,
                             const CSys<T>* cs, T tol, int n);

  // --------------------------------------------- shaping this piece

  // Kind 1: a copy of the source, taken into cs when given.
  void AllocBaseSegCS(const CSys<T>* cs);
  // Kind 0: the line p0 -> p1 (local coordinates).
  void AllocOffsetSegLineCS(const Vec3<T>& p0, const Vec3<T>& p1);
  // Kind 0: the quadratic rational arc over points[0..2] with weights.
  void AllocOffsetSegArcCS(const VectorArray<Vec3<T>, T>& points, const DynamicArray<T>& weights);
  // Kind 0: the least-squares fit of the offset points sampled over t. False
  // when the fit misses aproxTol: refined then holds a denser list (half as
  // many values again, evenly from t's first to its last).
  bool AllocOffsetSegAproxCS(DynamicArray<T>& refined, const DynamicArray<T>& t, const CSys<T>* cs);
  // Kind 0: the iso-sampled offset of the whole source (t null) or of its
  // part between t's first and last value. Without points when that part
  // cannot be cut out.
  void AllocOffsetSegIsoCS(DynamicArray<T>& knotsOut, const DynamicArray<T>* t, const CSys<T>* cs, T tol);
  // True when an inner sample (the ends are skipped) has no closest point on
  // this piece within tolerance, or lies farther than tolerance from it.
  // False for two samples or fewer.
  bool IsOffsetThresholdError(const VectorArray<Vec3<T>, T>& points, const DynamicArray<T>& knots,
                              T tolerance) const;

  // ---------------------------------------------------- connection

  // Takes every piece out of pieces (slots left null) into chunks: joins,
  // then (with intersect or closed) trims crossings and merges chunks, then
  // folds bridges into their neighbours. The curve crossing searches of one
  // call share a bound on their work (8.4 million units, and 8,192 more per
  // piece; a drawing's chain spends a few hundred a piece): past it the
  // crossings cannot all be found, and chunks comes back with nothing from
  // this call, the answer for an offset that cannot be trimmed.
  static void ConnectOSeg(bool intersect, Chunks& chunks, Chunk& pieces, bool closed, const CSys<T>* cs, T tol);
  // Either piece is a base copy, or both offset to the same effective side.
  bool IsSameOffsetSide(const OffsetSegLegacy& other) const;
  // The side two pieces share: b's when they agree or a has none, a's when b
  // has none, otherwise -1.
  static int CheckLeftRightOffsetOrient(const OffsetSegLegacy& a, const OffsetSegLegacy& b);
  // Where a (cutA's segment) and b cross at a crossing whose turn from a to
  // b matches their shared side: a keeps its part before it, b its part
  // after it, and the answer is true. False otherwise, nothing changed.
  static bool DivideLeftRightOSegCS(CutSegLeg<T>& cutA, CutSegLeg<T>& cutB, T tol);
};

// A container copy must clone the piece with its own class (the inherited
// Clone makes a plain NURBS segment).
template <class T>
OffsetSegLegacy<T>* ContainerClone(const OffsetSegLegacy<T>& piece);
