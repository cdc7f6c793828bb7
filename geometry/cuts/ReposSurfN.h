#pragma once
// ReposSurfN<T>: one control point of a repositioning job on a grid surface:
// the basis values at the iso parameters of control point gp, and where the
// surface point there should go. The offset-surface kernel fills one record
// per control point to move; the surface moves the point until its iso
// point reaches the target. Lives as long as the caller's job.

#include "foundation/math/Vec.h"
#include "geometry/curves/SegN.h"
#include "geometry/surfaces/GP.h"

template <class T>
struct ReposSurfN {
  SegN<T> segNU;  // U basis values at the iso parameter of row gp.u
  SegN<T> segNV;  // V basis values at the iso parameter of column gp.v
  Vec3<T> target;
  GP gp;

  // S is a grid surface (knotU, knotV, isoU, isoV, closedU, closedV,
  // TpCountU, TpCountV). A repeat row or column of a closed direction takes
  // the iso parameter of the row it repeats; a surface without iso
  // parameters there leaves the basis empty (nothing will move).
  template <class S>
  void Alloc(const Vec3<T>& tgt, const S& s, const GP& g) {
    target = tgt;
    gp = g;
    segNU = SegN<T>();
    segNV = SegN<T>();
    const int tu = s.TpCountU(), tv = s.TpCountV();
    if (tu < 1 || tv < 1 || g.u < 0 || g.v < 0) return;
    const int i = g.u % tu, j = g.v % tv;
    if (i >= s.isoU.count || j >= s.isoV.count) return;
    segNU.Alloc(s.knotU, s.isoU[i], s.closedU);
    segNV.Alloc(s.knotV, s.isoV[j], s.closedV);
  }
};
