#pragma once
// The offset polygon of a flat polygon record: every side moves into the
// polygon by its corner's offset (sides that do not move are copied), in
// the polygon's own plane; the polygon is then divided into the shrunken
// inner surface and the bands between old and new sides. Every surface is
// a flat surface on the output points, its old sides built from the shared
// edges' chunks so that neighbouring polygons meet on the same points.
//
// Failure: a polygon without a plane, an island whose offset comes back in
// more than one chunk, and outlines that are not valid or do not close make
// no surface; the polygon then yields fewer surfaces or none (the caller
// keeps the source polygon when it yields none).

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "geometry/mesh/PolHoles.h"
#include "tools/legacy/OPol.h"

template <class T>
class Points;

// What one segment of the outlines made here stands for: its kind (1 an
// old side or a chunk of one, any other kind moved geometry), and the
// island and corner of the side it came from.
// A pair of offset indices of one island.
struct OSegPairI {
  std::int32_t a = -1;
  std::int32_t b = -1;
};

struct OPolFSurSegIdData {
  std::int32_t kind = -1;
  std::int32_t island = -1;
  std::int32_t corner = -1;
};

class OFlat : public OPol {
 public:
  bool hasPlane = false;
  // How far apart two pieces' ends may lie and still meet: a little above
  // the model tolerance.
  double jointTol;
  CSys<double> plane;  // the polygon's frame; offsets are computed in it
  // Per island, the sides the offsets were made from (copies of those of
  // some length; each id its corner index): the pieces' sources.
  Container<Container<BaseSegment<double>>> bases;
  // Per island, the offset pieces in corner order; empty for an island
  // whose offset failed. After Divide the moved pieces name output points.
  Container<Container<OffsetSegLegacy<double>>> offsets;
  // Per island, its inner outline (null where it could not be made).
  Container<NurbsCurve<double>> inner;
  // The bands, each a list of closed loops, the outer loop first.
  Container<Container<NurbsCurve<double>>> sides;
  // One record per outline segment made; a segment's id indexes it.
  DynamicArray<OPolFSurSegIdData> segIds;
  // Per island: its moved pieces were given the inner outline's output
  // points (and world coordinates).
  DynamicArray<bool> merged;

  // Builds the offsets (the flag is not consulted).
  OFlat(SPol& polygon, int flag, double tol);
  ~OFlat() override;

  void CutSharedEdges(double tol) override;
  void Divide(Remap<double>& remap, double tol) override;
  // The corner at model point point of the inner outline (its two
  // segments meeting there) becomes segment, run the outline's way; false
  // when the outline has no such corner or segment does not span it.
  // curves is not used.
  bool RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves, int point,
                   const BaseSegment<double>& segment) override;
  void DrawExclude(Polys& polys) override;

  void DivideToFSur(Remap<double>& remap, int island);
  void DivideToFSurSide(Remap<double>& remap, int island);

  // Lookups by island and offset index; false, null or -1 outside.
  bool IsOSegShaEdg(int island, int i) const;
  ShaEdg* OSegShaEdg(int island, int i) const;
  SPnt* OSegSPolSPntMP(int island, int i) const;
  int OSegSPolSPntI(int island, int i) const;

  // Pairs (a, b) of offset indices of island: a an unmoved piece followed
  // by a run of moved ones, b the first unmoved one after the run. None
  // when every piece is unmoved or none is.
  void LocateSidePolBoundaryBaseOsegI(DynamicArray<OSegPairI>& pairs, int island) const;
  // The inner outline segment made for kind at position: curve index in
  // curve, segment index in seg; -1 for both when there is none.
  void LocateFSurSegI(int& curve, int& seg, int kind, const IhPntI& position) const;

  // The same rule over a list of piece kinds.
  static void LocatePairs(DynamicArray<OSegPairI>& pairs, const DynamicArray<int>& kinds);

 private:
  const OffsetSegLegacy<double>* OSeg(int island, int i) const;
  // Appends segment (taken over) to curve, its id the index of a new record.
  void Record(NurbsCurve<double>& curve, BaseSegment<double>* segment, int kind, int island, int corner);
  void RecordAll(NurbsCurve<double>& curve, Container<BaseSegment<double>>& chunks, int island, int corner);
  // A copy of a moved piece in world coordinates on the output points it
  // was given (new points for any it lacks), reversed when asked.
  BaseSegment<double>* MovedCopy(const OffsetSegLegacy<double>& piece, Points<double>& pts, bool reversed) const;
  // Closes and refreshes a loop; false (the caller drops it) when it is
  // not a valid curve or a joint of it is open.
  bool CloseLoop(NurbsCurve<double>& loop, Points<double>& pts) const;
};
