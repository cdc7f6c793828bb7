#pragma once
// MergeNurbs<T>: makes coincident pieces of a NURBS object one. Points of
// the selected edges that coincide become one point, curve segments that
// run over the same points as another selected segment or a surface edge
// are dropped, and of surfaces over the same points only the first stays.
// It is an operation on picked edges that runs at once in its constructor;
// the Join and Flat Patch operations build it.
//
// Coincidence is Points<T>::Within: every coordinate differs by strictly
// less than the tolerance. Groups (of points, selected edges, surfaces)
// share one rule: a group is made by its first pair, its first member is
// the one that survives, a member never joins a second group, and the
// members of a group stay contiguous, so a pair that would extend a group
// other than the last one made is left apart.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "geometry/nurbs/EtpNurbs.h"

// What a merge makes one.
enum f_MergeFlag : std::int32_t {
  MergeFlag_None = 0,
  MergeFlag_Pnt = 1,  // coincident points
  MergeFlag_Edg = 2,  // duplicate curve segments and surface edges
  MergeFlag_Sur = 4,  // surfaces over the same points
};

// How two edges compare: 0 over the same places through merged points (to
// merge), 1 over the very same points, 2 different.
enum e_MergeEdgRes : std::int32_t {
  MergeEdgRes_Merge = 0,
  MergeEdgRes_Same = 1,
  MergeEdgRes_Different = 2,
};

// The point groups of a merge.
template <class T>
class MergePnts {
 public:
  DynamicArray<Interval> groups;  // per group: its run in members
  DynamicArray<int> members;      // point indices, group after group; first = survivor
  DynamicArray<int> pntGroup;     // per input point: its group, -1 none

  // b joins a's group (a gets a new one when it has none) when a and b are
  // different points that coincide and b has no group yet. False, nothing
  // changed, otherwise, and when a's group is not the last one made.
  bool Merge2Pnt(const Points<T>& pts, int a, int b, T tol);
  // The groups over the points along the selected edges (state 1) of the
  // edit elements: for each edit element A in order, its own candidate
  // points and those of the later edit elements whose point boxes overlap
  // A's within tol (each point listed once, grouped points left out); each
  // own candidate without a group is tried, in list order, against every
  // later candidate. states is indexed by input element. Indices naming no
  // element or point are passed over.
  void Alloc(const Points<T>& pts, const Container<Element<T>>& elems, const DynamicArray<int>& edit,
             const Container<DynamicArray<EtpI>>& states, T tol);
  // Merge2Pnt of every own candidate (the first own of cand) that has no
  // group, in list order, with every later candidate in list order; pairs
  // that cannot coincide are skipped through a sort by x. cand names
  // points of pts.
  void TryPairs(const Points<T>& pts, const DynamicArray<int>& cand, int own, T tol);
  // The group of point p; -1 for none or an index outside the table.
  int Group(int p) const { return p >= 0 && p < pntGroup.count ? pntGroup.items[p] : -1; }
  // The survivor of p's group; p itself when it has none.
  int First(int p) const;
};

template <class T>
class MergeNurbs : public EtpNurbs<T> {
 public:
  std::int32_t flags = 0;          // f_MergeFlag
  MergePnts<T> pnts;
  DynamicArray<int> edgGroup;      // per selected edge: its edge group, -1 none
  DynamicArray<int> edgMembers;    // selected-edge indices, group after group
  DynamicArray<Interval> edgGroups;
  DynamicArray<int> surGroup;      // per input element: its surface group, -1 none
  DynamicArray<int> surMembers;    // input element indices, group after group
  DynamicArray<Interval> surGroups;

  // The input needs its point topology (AllocPntTopo). Both run at once:
  // the listed edges, or every edge of the elements of the mask's kinds.
  MergeNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges, std::int32_t mergeFlags, T tol);
  MergeNurbs(const Nurbs<T>& in, f_Elem mask, std::int32_t mergeFlags, T tol);
  ~MergeNurbs() override;

  using EtpNurbs<T>::Alloc;
  // Groups what the flags ask for, then builds the result: curves rebuilt
  // without their dropped segments, surfaces cloned (a surface that is not
  // the first of its surface group is left out with MergeFlag_Sur), every
  // reference to a grouped point moved onto its group's survivor, the
  // points copied in. Nothing without an input.
  void Alloc(T tol);

  // Compares the point lists of two edges of equal length position by
  // position (a and b match when equal or in one point group): forward,
  // for a closed edge from the place in b that matches a's first point,
  // then backward. Lists of different lengths are different.
  e_MergeEdgRes Is2EdgMerged(const DynamicArray<int>& a, const DynamicArray<int>& b, bool closed) const;
  // Selected edge b joins a's edge group, unless b has a group, the edges
  // differ, or both lie on surfaces over the very same points (such a
  // surface edge is one already).
  void MergeEdgeBtoA(int a, f_Elem flagA, int b, f_Elem flagB, e_MergeEdgRes res);
  void MergeEdges(T tol);
  // A selected curve segment the merge drops: it lies in an edge group with
  // a surface edge, or is not the first of its group.
  bool IsEtpMergedDel(const EtpI& item) const;
  // Groups the surfaces among the edit elements whose points are the same
  // (through point groups), each compared with the later ones whose boxes
  // overlap its own within tol.
  void MergeSur(T tol);
  // Every old reference of the result to a grouped point names the group's
  // survivor, at its position.
  void MergeMergedP();

  // Every point group: its survivor, with the member count above it when
  // more than one; every edge group of several members: its first edge with
  // the count; every surface group of several: the count at its first
  // surface's middle. Nothing without the input.
  void Draw(BaseViewport<T>& vp) const override;

 private:
  void Run(T tol);
  f_Elem FlagOfEtp(int e) const;
};

extern template class MergePnts<double>;
extern template class MergePnts<float>;
extern template class MergeNurbs<double>;
extern template class MergeNurbs<float>;
