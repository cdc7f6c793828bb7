#pragma once
// CandTree: a box tree over one kind of snap candidate (curves, polygons or
// surfaces), kept by the engine between events so that collecting the
// candidates near the cursor costs about the candidates near it, not every
// element of the scene. It answers a superset of the elements that pass
// the engine's own near tests (box against the pick box in orthographic
// views, sphere against the eye ray in free ones); the engine then runs
// those tests on what it answers, so the candidates are the very ones a
// full scan finds.
//
// Items whose box or sphere is not finite are not filed: every query
// answers them, as a scan would try them.

#include <cmath>
#include <vector>

#include "foundation/math/BBox.h"
#include "foundation/math/Vec.h"

class CandTree {
 public:
  // One element as the tree files it: its box and its sphere.
  struct Item {
    BBox<double> box;
    Vec3<double> centre;
    double radius = 0;
  };

  // Files the items (copied); item i answers as i.
  void Build(const std::vector<Item>& items);
  void Clear();
  bool Empty() const { return count_ == 0; }

  // Appends to out, in ascending order, every item whose box widened by r
  // may meet the pick box (at +- r) on the view axes a and b: the test of
  // the orthographic near pass, made on the nodes' boxes.
  void Ortho(std::vector<int>& out, const Vec3<double>& at, double r, int a, int b) const;
  // Appends to out, in ascending order, every item whose sphere may come
  // within reach of the eye ray: reach(p) is the snap radius at p, bounded
  // over a ball around p of radius h by reachBound(p, h). dist(p) is the
  // distance from the eye ray.
  template <class Dist, class Reach>
  void Free(std::vector<int>& out, Dist dist, Reach reachBound) const {
    const std::size_t from = out.size();
    if (!nodes_.empty()) FreeNode(out, 0, dist, reachBound);
    out.insert(out.end(), loose_.begin(), loose_.end());
    Sort(out, from);
  }

 private:
  struct Node {
    BBox<double> box;             // of the items' boxes
    Vec3<double> cmin, cmax;      // of the items' sphere centres
    double rmax = 0;              // the largest sphere
    int first = 0, count = 0;     // leaf: its items in order_[first, first + count)
    int low = -1, high = -1;      // branch: its children
  };
  int Make(std::vector<int>& idx, int first, int count, const std::vector<Item>& items);
  void OrthoNode(std::vector<int>& out, int n, const Vec3<double>& at, double r, int a, int b) const;
  template <class Dist, class Reach>
  void FreeNode(std::vector<int>& out, int n, Dist& dist, Reach& reachBound) const {
    const Node& node = nodes_[static_cast<std::size_t>(n)];
    const Vec3<double> m = (node.cmin + node.cmax) * 0.5;
    const double h = (node.cmax - node.cmin).Len() * 0.5;
    // Every centre c lies within h of m: dist(c) >= dist(m) - h and the
    // reach at c is at most the bound over that ball. The small margin
    // covers the rounding of these sums.
    const double reach = reachBound(m, h);
    const double gap = dist(m) - h - node.rmax;
    if (gap > reach + 1e-9 * (std::fabs(gap) + reach + h + node.rmax)) return;
    if (node.low < 0) {
      out.insert(out.end(), order_.begin() + node.first, order_.begin() + node.first + node.count);
      return;
    }
    FreeNode(out, node.low, dist, reachBound);
    FreeNode(out, node.high, dist, reachBound);
  }
  static void Sort(std::vector<int>& out, std::size_t from);

  std::vector<Node> nodes_;
  std::vector<int> order_;  // the filed items, leaf by leaf
  std::vector<int> loose_;  // the items not filed, tried always
  int count_ = 0;
};
