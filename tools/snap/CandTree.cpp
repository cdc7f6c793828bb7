/*
 * Builds a binary tree over item boxes and sphere centres and answers queries with item numbers in
 * ascending order. Build splits the filable items by their centres, then stores them in the order
 * the split left, so a leaf is one run of filed_. The remaining items go to loose_, which a query
 * appends after its walk and before the final sort. LineMeetsBox reads line_, which Free must have
 * set first.
 */
#include "tools/snap/CandTree.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>

namespace {

constexpr int kLeafSize = 8;

bool Finite(const Vec3<double>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A NaN centre would give nth_element in Make no consistent order to work with.
bool Filable(const CandTree::Item& it) {
  return it.box.isSet && Finite(it.box.min) && Finite(it.box.max) && Finite(it.centre) && std::isfinite(it.radius);
}

}  // namespace

void CandTree::Clear() {
  nodes_.clear();
  filed_.clear();
  loose_.clear();
  count_ = 0;
}

void CandTree::Build(const std::vector<Item>& items) {
  Clear();
  count_ = static_cast<int>(items.size());
  std::vector<int> idx;
  idx.reserve(items.size());
  for (int i = 0; i < count_; ++i) (Filable(items[static_cast<std::size_t>(i)]) ? idx : loose_).push_back(i);
  if (idx.empty()) return;
  nodes_.reserve(2 * idx.size() / kLeafSize + 2);
  // Make reorders idx, so filed_ is filled after it: a leaf's first and count then index filed_
  // directly.
  Make(idx, 0, static_cast<int>(idx.size()), items);
  filed_.reserve(idx.size());
  for (const int i : idx) {
    const Item& it = items[static_cast<std::size_t>(i)];
    filed_.push_back({it.box, it.centre, it.radius, i});
  }
}

int CandTree::Make(std::vector<int>& idx, int first, int count, const std::vector<Item>& items) {
  const int n = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  Node node;
  node.first = first;
  node.count = count;
  node.box.SetEmpty();
  // Seeded from a real centre, so count must be at least 1; Build returns early on an empty list,
  // and halving more than 8 items leaves neither half empty.
  node.cmin = node.cmax = items[static_cast<std::size_t>(idx[static_cast<std::size_t>(first)])].centre;
  for (int k = first; k < first + count; ++k) {
    const Item& it = items[static_cast<std::size_t>(idx[static_cast<std::size_t>(k)])];
    node.box.AddBox(it.box);
    for (int c = 0; c < 3; ++c) {
      node.cmin[c] = std::min(node.cmin[c], it.centre[c]);
      node.cmax[c] = std::max(node.cmax[c], it.centre[c]);
    }
    node.rmax = std::max(node.rmax, it.radius);
  }
  node.mid = (node.cmin + node.cmax) * 0.5;
  node.half = (node.cmax - node.cmin).Len() * 0.5;
  if (count > kLeafSize) {
    // Halves by the centres along the longest extent of the centres.
    const Vec3<double> e = node.cmax - node.cmin;
    const int axis = e.x >= e.y && e.x >= e.z ? 0 : (e.y >= e.z ? 1 : 2);
    auto* begin = idx.data() + first;
    // Partitions without a full sort. Splitting by count ends the recursion even when all centres
    // coincide: 9 items give 4 and 5.
    std::nth_element(begin, begin + count / 2, begin + count, [&](int p, int q) {
      return items[static_cast<std::size_t>(p)].centre[axis] < items[static_cast<std::size_t>(q)].centre[axis];
    });
    node.low = Make(idx, first, count / 2, items);
    node.high = Make(idx, first + count / 2, count - count / 2, items);
  }
  // Stored last and by index: the recursive calls add to nodes_ and may move its storage, so a
  // reference held across them could dangle.
  nodes_[static_cast<std::size_t>(n)] = node;
  return n;
}

void CandTree::Ortho(std::vector<int>& out, const Vec3<double>& at, double r, int a, int b) const {
  const std::size_t from = out.size();
  if (!nodes_.empty()) OrthoNode(out, 0, at, r, a, b);
  out.insert(out.end(), loose_.begin(), loose_.end());
  Sort(out, from);
}

void CandTree::OrthoNode(std::vector<int>& out, int n, const Vec3<double>& at, double r, int a, int b) const {
  // With at 0 and r 2, a box starting at 5 is out (3 > 2) and one starting at 4 stays (2 > 2
  // fails): touching counts as meeting.
  const Node& node = nodes_[static_cast<std::size_t>(n)];
  // The near pass's rejection on the node's box: an item's box lies inside
  // it, so an item the node fails fails too.
  for (const int k : {a, b})
    if (node.box.min[k] - r > at[k] + r || at[k] - r - r > node.box.max[k]) return;
  if (node.low < 0) {
    for (int i = node.first; i < node.first + node.count; ++i) {
      const Filed& f = filed_[static_cast<std::size_t>(i)];
      bool meets = true;
      for (const int k : {a, b})
        if (f.box.min[k] - r > at[k] + r || at[k] - r - r > f.box.max[k]) meets = false;
      if (meets) out.push_back(f.item);
    }
    return;
  }
  OrthoNode(out, node.low, at, r, a, b);
  OrthoNode(out, node.high, at, r, a, b);
}

// Intersects the line's parameter ranges over the three slabs; negative parameters count too. If x
// allows 1..2 and y allows 3..4, t0 becomes 3, t1 stays 2, and the box is missed.
bool CandTree::LineMeetsBox(const Vec3<double>& lo, const Vec3<double>& hi, double g) const {
  double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
  for (int k = 0; k < 3; ++k) {
    const double o = line_.o[k], d = line_.dir[k], a = lo[k] - g, b = hi[k] + g;
    // Parallel to this slab, where dividing could give 0/0, so the origin alone decides.
    if (d == 0) {
      if (o < a || o > b) return false;
      continue;
    }
    double s0 = (a - o) / d, s1 = (b - o) / d;
    if (s0 > s1) std::swap(s0, s1);
    t0 = std::max(t0, s0);
    t1 = std::min(t1, s1);
    if (t0 > t1) return false;
  }
  return true;
}

void CandTree::Sort(std::vector<int>& out, std::size_t from) {
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
}
