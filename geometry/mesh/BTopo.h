#pragma once
// BTopo<I>: the polygon topology that outline unification walks, answered
// by the point-to-polygon index of a polygon set and by the triangle index
// of the quad model. SIEP is one incidence record of an edge or a point.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "geometry/surfaces/SIEP.h"

template <class I>
class BTopo {
 public:
  BTopo() = default;
  BTopo(const BTopo&) = delete;
  BTopo& operator=(const BTopo&) = delete;
  virtual ~BTopo() = default;

  virtual I PolCount() const = 0;
  virtual I PolPntCount(I pol) const = 0;
  virtual const I* PolPntArray(I pol) const = 0;
  // The polygons that have a and b as consecutive corners, in either
  // order, appended to out; with pairs, a polygon that runs the edge twice
  // (across a bridge) is left out.
  virtual void TwoPntIncidPolys(I a, I b, DynamicArray<SIEP>& out, bool pairs) const = 0;

  // Appends the first listed polygon's corners to outline and then joins
  // every listed polygon reachable over shared edges, each taken in the
  // outline's turn whichever way it runs; repeated corners and zero-width
  // spikes left by a join are removed. With groups (one id per polygon)
  // only polygons of the first one's group join; a polygon beyond the group
  // list belongs to no group. Polygons touching the
  // outline only at a point stay out; an empty list leaves outline alone,
  // and listed indices outside the topology are passed over.
  void UnifyPolys(DynamicArray<I>& outline, const DynamicArray<I>& polys,
                  const DynamicArray<I>* groups) const;
};
