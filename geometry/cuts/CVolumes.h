#pragma once
// CVolumes: the solid objects other geometry is cut against. Each volume is
// a cut engine with a box tree over its polygons (same index) and a flag
// telling whether it is closed, computed when first asked for.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "geometry/cuts/BBtree.h"
#include "geometry/cuts/CutEdgLeg.h"

class Elements;

// The modes of CVolumes::BooleanRT_UV.
enum e_RTBOOL : std::int32_t {
  RTBOOL_None = 0,       // the new geometry added unchanged
  RTBOOL_Union = 1,
  RTBOOL_Subtract = 2,   // the volumes minus the new geometry
  RTBOOL_Intersect = 3,
  RTBOOL_CutOnly = 4,    // the volume polygons crossed are reported, nothing is added
};

// The mode of a stored boolean choice (-1 unset, 0 to 3, or the curve
// tools' 4): its non-negative remainder by 5, so an unset choice cuts.
inline e_RTBOOL RtBoolOfStoredMode(int mode) { return static_cast<e_RTBOOL>(((mode % 5) + 5) % 5); }

class CVolumes {
 public:
  DynamicArray<bool> closed;          // per object; valid when the counts agree
  Container<CutEdgLeg> objects;       // owned
  Container<BBtree<Pol>> trees;       // owned, one per object

  CVolumes() = default;
  // Empty; with a or b set, the volumes of e's faces are built at once.
  CVolumes(Elements& e, bool a, bool b);
  CVolumes(const CVolumes&) = delete;
  CVolumes& operator=(const CVolumes&) = delete;
  ~CVolumes();

  // One volume per group of face elements joined through shared points
  // (a face of two corners or fewer joins none); the engine's points are
  // the group's input points in the order met. The last two flags are not
  // read.
  void AllocVolumesUV(Elements& e, bool readUv, bool, bool);
  // Depth first from start: the unused elements reachable through shared
  // points into elems, their points (first met first) into points.
  void AddVolPolRecursion(DynamicArray<bool>& used, DynamicArray<int>& elems, DynamicArray<int>& pointMap,
                          DynamicArray<int>& points, Elements& e, int start);
  // Clears, then holds a copy of every object of other.
  void Copy(const CVolumes& other, bool asNew);
  // A copy of polys (CutEdgLeg(polys, asNew, cs)) appended with its tree.
  void AddObject(const Polys& polys, bool asNew, int step, CSys<double>* cs);
  // Takes an engine built by the caller (owned from now on) and builds its
  // tree.
  void MoveObject(CutEdgLeg* engine, int step);
  void FreeVolumes();
  // Drops every object that holds cut edges; the last ones move into the
  // freed slots.
  void FreeVolumesWithCuts();
  void RefreshBB(int i);
  // Union of the root boxes; no objects leave box alone.
  void CalcBox(BBox<double>& box) const;
  // Computes the closed flags when their count differs from the objects'.
  void CalculateVolumes_bool();
  bool IsObjVolume(int i) const { return i >= 0 && i < closed.count && closed[i]; }
  // The first polygon over objects and polygons carrying element elem;
  // -1, -1 and false when none does.
  bool LocateElemPol(int& obj, int& pol, int elem) const;
  // Whether p lies inside object i: the crossings of a segment from p to a
  // point beyond the object's box are counted. A crossing that only grazes
  // an edge or corner of a polygon is not trusted: the test is repeated
  // towards another far point, and the first segment whose crossings all
  // lie strictly inside polygons decides.
  bool CalcPointInside(int i, const Vec3<double>& p, double tol) const;

  // (CVolumesBoolean.cpp) Combines the new geometry in (taken from cs into
  // world when cs is given) with the volumes: appends to out the polygons
  // to write, with their points and UV maps, and, when removed is given,
  // appends the element indices of the host polygons to delete (the volume
  // polygons that were split or dropped); without it, the untouched volume
  // polygons next to a kept piece are written to out as well. Pieces of
  // the new geometry are decided only against closed volumes. The volumes
  // keep their polygons; their cut bookkeeping stays filled (see
  // FreeVolumesWithCuts). Everything appended to out is shifted by out's
  // point count on entry.
  // Mode None, an unknown mode, CutOnly without volumes, and new geometry
  // or a volume holding a coordinate that is not a number all add in
  // unchanged (no frame applied) and remove nothing. Empty new geometry
  // changes nothing. Cuts and tests use tol.
  void BooleanRT_UV(Polys& out, DynamicArray<int>* removed, const Polys& in, CSys<double>* cs, e_RTBOOL mode,
                    double tol);

 private:
  void AddTree(int step);
};
