#pragma once
// BBtree<P>: a box hierarchy over the polygons of one polygon container,
// answering which polygons may touch a box, a pick ray or a segment before
// the exact tests run. It keeps polygon indices and copies of their boxes,
// never the container: whoever changes the container rebuilds the tree.
//
// Each node splits its polygons along the longest axis of its box (ties
// choose x, then y, then z) with a band of a tenth of the extent around the
// middle: polygons wholly below the band go to the low group, wholly above
// it to the high group, and the rest to the straddling group. When all of
// them straddle, the next longest axis is tried, then the last. Each group
// of three or more becomes a child branch (low, high, straddling, in that
// order), one or two become leaves; when no axis splits them at all they
// all stay at the node as leaves. Empty slots of the container are passed
// over.
//
// Queries append to their result list (they never clear it), walk the
// children depth first in order and report each qualifying leaf once.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BBubble.h"
#include "foundation/math/BRay.h"
#include "foundation/math/Vec.h"

template <class P>
class BBtree {
 public:
  std::int32_t pol = -1;  // leaf: index into the container; branch (and empty root): -1
  BBox<double> box;
  BBubble<double> bubble;  // the sphere around the box, kind 6 once set
  Container<BBtree<P>> children;

  // An empty root, then InitializeBBtree.
  explicit BBtree(const Container<P>& pols);
  BBtree(const BBtree&) = delete;
  BBtree& operator=(const BBtree&) = delete;
  virtual ~BBtree();

  // Builds the tree below this node; nothing when it has children already
  // (a tree is built once) or when the container holds no polygon.
  void InitializeBBtree(const Container<P>& pols);
  // Fills this node as a branch over the listed polygons, whose boxes make
  // up box; takes the heap-allocated list and deletes it.
  void AllocBranch(const Container<P>& pols, const BBox<double>& box, DynamicArray<int>* indices);

  // Leaves whose boxes overlap box within tol on every axis (a negative
  // tol shrinks the acceptance, so touching boxes are then apart).
  void CalculateOverlapedBBox(DynamicArray<int>& out, const BBox<double>& box, double tol) const;
  // The same on the world axes axisA and axisB only.
  void CalculateOverlapedBBox2D(DynamicArray<int>& out, const BBox<double>& box, int axisA, int axisB,
                                double tol) const;
  // The polygons under the pick ray of the principal view `view` (0..5): the
  // ray origin's two view coordinates within the box widened by tol,
  // wherever the box lies along the view axis. Other views report nothing.
  void CalculateOrthoEvent(DynamicArray<int>& out, const BRay<double>& ray, int view, double tol) const;
  // The polygons whose spheres, seen from eye, reach within the angle of
  // the ray plus the angle tol subtends at the ray origin.
  void CalculatePerspectiveEvent(DynamicArray<int>& out, const BRay<double>& ray, const Vec3<double>& eye,
                                 double tol) const;
  // The polygons whose spheres come within tol of the segment a-b.
  void CalculateOverlapedAbscissa(DynamicArray<int>& out, const Vec3<double>& a, const Vec3<double>& b,
                                  double& tol) const;

 private:
  BBtree() = default;
  void AddLeaf(int index, const BBox<double>& polBox);
  // The branch over idx[0..n): the groups are laid out in idx in order (low,
  // high, straddling) and each child works on its own stretch; scratch has
  // n free entries, so one index list and one scratch serve the whole tree.
  void Branch(const Container<P>& pols, const BBox<double>& box, int* idx, int n, int* scratch);
  void AddGroup(const Container<P>& pols, const BBox<double>& groupBox, int* idx, int n, int* scratch);
};

class Pol;
extern template class BBtree<Pol>;
