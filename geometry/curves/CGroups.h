#pragma once
// CGroups: the curves of one curve set sorted into groups lying in one view
// plane (an open chain, or an outline with the loops of the regions inside
// it), and the whole-set operations over them: the mass offset of all
// outlines and holes at once, the hole picked by one of its edges, and the
// export of the outline and hole loops.
//
// Contracts:
// - Grouping renumbers the segment ids of the grouped set 0, 1, 2 ... in
//   curve and segment order; per-segment distances are indexed by those
//   ids, and an id outside the distance array reads as distance 0.
// - The set is not owned and must outlive the groups; the groups hold
//   copies of the curves, so the set may change after grouping.
// - Nothing is reported: axis -1 gives no groups, a group whose curves give
//   no offset adds nothing.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/PAxis.h"
#include "geometry/cuts/CurGroup.h"

template <class T>
class GeomPick;

// How MassOffset moves the loops: 0 outlines by the positive distances and
// holes by the negative ones, each to its outer side; 1 every loop by the
// magnitude, outlines to side 0 and holes to side 1 (an open chain to both
// sides).
enum OffsetMode : int {
  OffsetMode_Signed = 0,
  OffsetMode_Both = 1,
};

class CGroups {
 public:
  Curs* set = nullptr;              // the grouped set; not owned
  DynamicArray<int> curveOfSeg;     // segment id -> curve of the set
  Container<CurGroup> groups;       // owned

  CGroups() = default;
  CGroups(Curs& s, e_PAxis axis, double tol);
  CGroups(const CGroups&) = delete;
  CGroups& operator=(const CGroups&) = delete;
  ~CGroups() = default;

  // Groups every curve of the set in the view axis (6 and 7, the free
  // views, are replaced by the set's thinnest axis). Nothing for axis -1.
  void Alloc(e_PAxis axis, double tol);
  // The same over the runs of segments whose distance is not 0.
  void AllocOffset(DynamicArray<double>& dist, e_PAxis axis, double tol);
  // Offsets every group into out (curves and points appended). With mode 1
  // and kept: the indices of the set's curves that had a non-zero distance,
  // and a copy in out of each of their segments whose distance lies within
  // tol of 0, so the segments not offset stay in the result.
  void MassOffset(Curs& out, DynamicArray<int>* kept, OffsetMode mode, bool capEnds, DynamicArray<double>& dist,
                  double arcTol, double tol);
  // One pick per segment of every hole loop holding the picked segment;
  // false for a null pick or one naming no curve segment.
  bool CalculateHoleLoop(Container<GeomPick<double>>& out, GeomPick<double>* pick);
  // Copies of every group's outline (hole) loops appended to out.
  void ExportOloops(Curs& out);
  void ExportIloops(Curs& out);

 private:
  void Build(Container<Cur>& curves, e_PAxis axis, double tol, int step);
};
