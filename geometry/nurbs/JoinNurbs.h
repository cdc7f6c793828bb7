#pragma once
// The Join and Edge Join operations. JoinEtpNurbs<T> chains curves whose
// ends meet into single curves; JoinNurbs<T> runs up to three stages, each
// on the result of the one before, as its options say: the intersect
// (IntersectNurbs), the merge (MergeNurbs) and the join proper. Its output
// is the last stage's result; the tools remove the input elements the first
// stage replaces (FirstStage()->editElemI, copied into editElemI) and write
// OutNurbs().

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/containers/Pair.h"
#include "foundation/ownership/SObject.h"
#include "geometry/nurbs/EtpNurbs.h"

class JoinOpt;
template <class T>
class IntersectNurbs;
template <class T>
class MergeNurbs;

// Chains curves end to end: from each curve not yet used, first onward from
// its end, then onward from its start, through every point where exactly
// two curve ends meet. A closed curve stays alone. Each chain becomes one
// new curve (closed when its ends meet) running opposite to the curve it
// was started from; surfaces are copied. The input needs its point
// topology (AllocPntTopo).
template <class T>
class JoinEtpNurbs : public EtpNurbs<T> {
 public:
  DynamicArray<int> joined;  // result index of each curve built, in order

  // editOnly: join and copy only the edit elements, every other element
  // counting as used (the stage that runs first, whose result the tools
  // write beside the elements they keep). The tolerance is stored only.
  JoinEtpNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges, T tol, bool editOnly = false);
  ~JoinEtpNurbs() override;

  void AllocJoin(const Nurbs<T>& in, bool editOnly);
  // Appends to chain the unused curve that continues it at its last end,
  // when exactly two curve ends meet there; marks it used. False when the
  // chain stops.
  bool AddNextJoinCurIOrder(DynamicArray<Pair<int, e_FwdRev>>& chain, DynamicArray<bool>& used,
                            const Nurbs<T>& in) const;
  // The unselected segments of the touched curves, dotted.
  void Draw(BaseViewport<T>& vp) const override;
};

template <class T>
struct JoinNurbsCellName;
template <>
struct JoinNurbsCellName<double> {
  static constexpr const char* kName = "JOINNURBD";
};
template <>
struct JoinNurbsCellName<float> {
  static constexpr const char* kName = "JOINNURBF";
};

template <class T>
class JoinNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(JoinNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return Cell::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return Cell::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return JoinNurbsCellName<T>::kName; }

  SSlave<Cell> opt;                       // the observed JoinOpt; must outlive computing and drawing
  DynamicArray<SurfEdgTopo> msgEdges;     // edges received as an "EtpsCell" message
  SObject<IntersectNurbs<T>> intersect;   // null when not run
  SObject<MergeNurbs<T>> merge;
  SObject<JoinEtpNurbs<T>> join;
  SSlave<Cell> first;                     // the first stage that ran
  SSlave<Cell> current;                   // the input, then each stage's result

  JoinNurbs();
  // Join: every edge of the curves ("JoinCur") and surfaces ("JoinSur").
  JoinNurbs(const Nurbs<T>& in, const JoinOpt& options);
  // Edge Join: the given edges.
  JoinNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges, const JoinOpt& options);
  ~JoinNurbs() override;

  const JoinOpt* Opt() const;
  // The first stage that ran; null when none did (nothing to change).
  const EtpNurbs<T>* FirstStage() const;

  // The pipeline over in. Builds the point topology of in and of each
  // stage's input when theirs is empty (a cache of the elements, which it
  // does not change).
  void Alloc(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges, const JoinOpt& options, T tol);
  // The replay: the pipeline over the received input, edges and options
  // with this operation's tolerance (the options' threshold while it is not
  // above 0); nothing without an input or options.
  void Alloc() override;
  // The object to write: the last stage's result, the input when no stage
  // ran, this (empty) operation before any run.
  const Nurbs<T>* OutNurbs() const override;
  // An "EtpsCell" (exact class) sets the edges, a JoinOpt (exact class)
  // the options; anything else goes to EditNurbs. Nothing is computed.
  SSlave<Cell> Processing(const Cell& msg) override;
  // The stages that ran, in order.
  void Draw(BaseViewport<T>& vp) const override;
  // Null when no stage ran.
  VaultObj* Vault() const override;
};

extern template class JoinEtpNurbs<double>;
extern template class JoinEtpNurbs<float>;
extern template class JoinNurbs<double>;
extern template class JoinNurbs<float>;
