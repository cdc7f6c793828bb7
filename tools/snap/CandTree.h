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
  // within reach of the eye ray: reachBound(p, h) is at least the snap
  // radius at any point within h of p, dist(p) the distance from the eye
  // ray.
  // The eye ray is the line through o along dir.
  template <class Dist, class Reach>
  void Free(std::vector<int>& out, const Vec3<double>& o, const Vec3<double>& dir, Dist dist, Reach reachBound) const {
    const std::size_t from = out.size();
    line_ = {o, dir};
    if (!nodes_.empty()) FreeNode(out, 0, dist, reachBound);
    out.insert(out.end(), loose_.begin(), loose_.end());
    Sort(out, from);
  }

 private:
  struct Node {
    BBox<double> box;             // of the items' boxes
    Vec3<double> cmin, cmax;      // of the items' sphere centres
    Vec3<double> mid;             // the middle of that box
    double half = 0;              // half its diagonal
    double rmax = 0;              // the largest sphere
    int first = 0, count = 0;     // leaf: its items in filed_[first, first + count)
    int low = -1, high = -1;      // branch: its children
  };
  int Make(std::vector<int>& idx, int first, int count, const std::vector<Item>& items);
  void OrthoNode(std::vector<int>& out, int n, const Vec3<double>& at, double r, int a, int b) const;
  template <class Dist, class Reach>
  void FreeNode(std::vector<int>& out, int n, Dist& dist, Reach& reachBound) const {
    const Node& node = nodes_[static_cast<std::size_t>(n)];
    // Every centre c lies within h of the node's middle m, so the reach at
    // c is at most the bound over that ball, and an item passes only where
    // the line comes within rmax + that reach of its centre: within the
    // centres' box grown by as much on every axis. The small margin covers
    // the rounding of these sums.
    const double reach = reachBound(node.mid, node.half);
    const double grow = (node.rmax + reach) * (1 + 1e-9) + 1e-9 * (node.mid.Len() + node.half);
    if (!LineMeetsBox(node.cmin, node.cmax, grow)) return;
    if (node.low < 0) {
      // The sphere of each item against the line (h = 0).
      for (int k = node.first; k < node.first + node.count; ++k) {
        const Filed& f = filed_[static_cast<std::size_t>(k)];
        const double itemReach = reachBound(f.centre, 0.0);
        const double itemGap = dist(f.centre) - f.radius;
        if (!(itemGap > itemReach + 1e-9 * (std::fabs(itemGap) + itemReach + f.radius))) out.push_back(f.item);
      }
      return;
    }
    FreeNode(out, node.low, dist, reachBound);
    FreeNode(out, node.high, dist, reachBound);
  }
  static void Sort(std::vector<int>& out, std::size_t from);
  // The line of the current free query passes through the box lo..hi grown
  // by g on every axis.
  bool LineMeetsBox(const Vec3<double>& lo, const Vec3<double>& hi, double g) const;

  struct Line {
    Vec3<double> o, dir;
  };
  mutable Line line_;  // of the free query running

  // A filed item as the leaves test it.
  struct Filed {
    BBox<double> box;
    Vec3<double> centre;
    double radius;
    int item;
  };
  std::vector<Node> nodes_;
  std::vector<Filed> filed_;  // the filed items, leaf by leaf
  std::vector<int> loose_;  // the items not filed, tried always
  int count_ = 0;
};
