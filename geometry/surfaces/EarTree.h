#pragma once
// The ear clipping of EarClipping.cpp, its search structures (EarTree): a
// tree of boxes over runs of the ring for plain rings, a grid of the
// corners for bridged rings, and the fans' indexes for the long runs of
// ears that share a corner. Include it from EarClipping.cpp only: its
// contents are that file's own (internal linkage), as if written there.

#include "foundation/threads/ScratchLease.h"
#include "geometry/surfaces/EarSpoilers.h"

namespace {

// The finite corners of a ring still to be clipped, in a tree of boxes over
// runs of the ring (eight corners a leaf, each box the union of its two
// halves), so that an ear is tested only against the corners of the boxes
// that reach into it, the copies of its apex and the corners that are not
// finite: the only corners TriangleIntersectWithRestPolygon can find
// spoiling it. The answer is therefore the same as its walk over the whole
// ring. Neighbours along a ring lie close, so boxes over its runs are tight
// and cost no sorting to build; unlike a uniform grid they stay small where
// corners crowd along a curve, and an ear's long fan edges cross few of
// them. Boxes emptied by clipping are passed over. A ring whose corners
// share points (bridged holes) is searched through a uniform grid instead
// (BridgedSpoiler): its runs jump across the bridges, so their boxes are
// loose, and its ears reach across the gaps between outline and holes.
template <class T>
class EarTree {
 public:
  // An empty box (no finite corner) lies off every ear's box.
  struct Node {
    T x0 = std::numeric_limits<T>::infinity(), y0 = std::numeric_limits<T>::infinity();
    T x1 = -std::numeric_limits<T>::infinity(), y1 = -std::numeric_limits<T>::infinity();
    // A leaf's finite corners still in the ring; an inner node's children
    // that still hold one. Zero exactly when the box holds none; but on a
    // ring of fans over regions (sectors_), whose only search of the tree
    // is a fan's build, which asks each corner whether it is still in the
    // ring, the counts are left as built: a box is then searched as long
    // as it held a corner, and clipping costs no walk up the tree.
    int live = 0;
  };
  // A corner of the grid with its position beside it, so that the scan of
  // a cell reads one run of memory and reaches the corner's node only for
  // corners near the ear.
  struct GridItem {
    T x, y;
    int k;   // position
    int id;  // point index
  };
  // The tree's arrays, kept by the caller between rings so that a ring
  // costs no allocation once the arrays have grown to its size.
  struct Arrays {
    std::vector<BStack<int>*> node;
    std::vector<int> copy, odd, firstOf, lastOf;
    std::vector<std::pair<int, int>> byId;
    std::vector<Node> nodes;
    // The two fans' corners (relative direction, position) and the corners
    // near their centres.
    std::vector<std::pair<double, int>> fanCorners[2];
    std::vector<int> fanNear[2];
    // By position: the build that last put the corner in a fan's chain, and
    // its place in the fan's sorted corners. Builds are numbered on from
    // ring to ring, so the marks need no clearing.
    std::vector<unsigned> fanMark[2];
    std::vector<int> fanAt[2];
    unsigned fanBuilds = 0;
    // The whole fan index's buckets, corners, near corners and work array.
    std::vector<int> fanStart, fanOrder, fanNearWhole, fanBucket;
    // The grid's cells (cell c holds gridItems[gridStart[c] .. gridStart[c + 1])).
    std::vector<int> gridStart, gridCell;
    std::vector<GridItem> gridItems;
  };

  // The ring is the one BStack builds on ring from pointIdx in block: the
  // node at position i > 0 is block[i - 1].
  EarTree(BStack<int>& ring, BStack<int>* block, const DynamicArray<Vec2<T>>& pos, const DynamicArray<int>& pointIdx,
          Arrays& a)
      : pos_(pos), node_(a.node), copy_(a.copy), odd_(a.odd), nodes_(a.nodes), fanStart_(a.fanStart),
        fanOrder_(a.fanOrder), fanNear_(a.fanNearWhole), fanBucket_(a.fanBucket), arrays_(a) {
    for (int side = 0; side < 2; ++side) {
      fans_[side].corners = &a.fanCorners[side];
      fans_[side].nearCorners = &a.fanNear[side];
      if (a.fanMark[side].size() < static_cast<std::size_t>(pointIdx.count)) {
        a.fanMark[side].resize(static_cast<std::size_t>(pointIdx.count), 0u);
        a.fanAt[side].resize(static_cast<std::size_t>(pointIdx.count));
      }
    }
    const int m = pointIdx.count;
    // Each of the m positions is set below, so the slots kept from an
    // earlier ring need no clearing. From the block's order, not along the
    // ring: a walk of the ring waits on each node's link in turn.
    node_.resize(static_cast<std::size_t>(m));
    {
      BStack<int>** const slot = node_.data();
      slot[0] = &ring;
      BStack<int>* n = block;
#pragma GCC unroll 8
      for (int i = 1; i < m; ++i, ++n) slot[i] = n;
    }

    // Copies share a point index: a circular list through each group, in
    // the order of their positions.
    copy_.resize(static_cast<std::size_t>(m));
    odd_.clear();
    // m > 0 here; the plain minimum and maximum, which vectorize.
    int least = pointIdx.items[0], most = least;
    for (int i = 1; i < m; ++i) {
      least = std::min(least, pointIdx.items[i]);
      most = std::max(most, pointIdx.items[i]);
    }
    if (static_cast<long long>(most) - least < 4LL * m + 64) {
      // Point indices in a narrow range (the usual case): each group is
      // chained through its first and last position seen so far.
      const std::size_t span = static_cast<std::size_t>(most - least) + 1;
      a.firstOf.assign(span, -1);
      a.lastOf.resize(span);
      // Every position is set: -1 for the first of its group (which the
      // next copy, if any, then links on), else the group's first.
      for (int i = 0; i < m; ++i) {
        const std::size_t id = static_cast<std::size_t>(pointIdx.items[i] - least);
        if (a.firstOf[id] < 0) {
          a.firstOf[id] = i;
          copy_[static_cast<std::size_t>(i)] = -1;
        } else {
          bridged_ = true;
          copy_[static_cast<std::size_t>(a.lastOf[id])] = i;
          copy_[static_cast<std::size_t>(i)] = a.firstOf[id];
        }
        a.lastOf[id] = i;
      }
    } else {
      std::fill(copy_.begin(), copy_.end(), -1);
      std::vector<std::pair<int, int>>& byId = a.byId;
      byId.resize(static_cast<std::size_t>(m));
      for (int i = 0; i < m; ++i) byId[static_cast<std::size_t>(i)] = {pointIdx.items[i], i};
      std::sort(byId.begin(), byId.end());
      for (int i = 0; i < m;) {
        int j = i;
        while (j < m && byId[static_cast<std::size_t>(j)].first == byId[static_cast<std::size_t>(i)].first) ++j;
        if (j - i > 1) bridged_ = true;
        if (j - i > 1)
          for (int k = i; k < j; ++k)
            copy_[static_cast<std::size_t>(byId[static_cast<std::size_t>(k)].second)] =
                byId[static_cast<std::size_t>(k + 1 < j ? k + 1 : i)].second;
        i = j;
      }
    }

    // Copies mean bridges, and bridges a walk that zigzags between chains.
    sectors_ = m >= kFanSectorsFrom && bridged_ && LongChains(m);

    // A bridged ring is searched through its grid, which needs only the box
    // of all its finite corners; the tree is built only when the grid is
    // not, or for the fans over regions, which search it.
    Node all;
    if (bridged_ && !sectors_) {
      BoxOfFinite(all, m);
    } else {
      BuildTree(m);
    }

    // How far outside an ear a corner may lie and still be found in it: the
    // in-triangle test's 1e-10 band, and the rounding of its sides and
    // distances for corners of coordinates up to scale_. Past the bound on
    // the coordinates the in-triangle test's products could overflow, and
    // the fans are not used.
    const double eps = double(std::numeric_limits<T>::epsilon());
    fansUsable_ = scale_ < (sizeof(T) == sizeof(float) ? 1e15 : 1e100);
    sectors_ = sectors_ && fansUsable_;
    reach_ = 1e-10 * (1 + 1e-6) + 64 * eps * scale_;
    fanNearR_ = 1e5 * reach_;
    if (tree_) {
      if (bridged_ && fansUsable_ && nodes_[1].live > 0) BuildGrid(a, pointIdx, nodes_[1]);
      countLive_ = !(sectors_ && grid_);
    } else if (fansUsable_ && all.live > 0) {
      BuildGrid(a, pointIdx, all);
    } else {
      odd_.clear();
      BuildTree(m);
    }
    anyOdd_ = !odd_.empty();
  }

  // Whether the chains between the bridges of a ring of m corners, whose
  // copies are chained, are long enough for the fans' indexing to pay:
  // always on rings of kFanSectorsAlways corners; else the chains should
  // run about kFanChainFrom corners. A bridge makes two pairs of copies, so
  // a quarter of the corners that have a copy count the bridges. With
  // shorter chains the fans seldom serve enough ears to pay for their
  // indexing, and the grid answers the ears alone.
  [[gnu::noinline]] bool LongChains(int m) const {
    if (m >= kFanSectorsAlways) return true;
    int shared = 0;
    for (const int c : copy_) shared += c >= 0;
    return m >= kFanChainFrom * (static_cast<long long>(shared) / 4 + 1);
  }

  // Finite corner p joins box's live corners and the coordinates' scale.
  void TakeCorner(Node& box, const Vec2<T>& p) {
    box.x0 = p.x < box.x0 ? p.x : box.x0;
    box.y0 = p.y < box.y0 ? p.y : box.y0;
    box.x1 = p.x > box.x1 ? p.x : box.x1;
    box.y1 = p.y > box.y1 ? p.y : box.y1;
    ++box.live;
    const double ax = std::fabs(double(p.x)), ay = std::fabs(double(p.y));
    scale_ = ax > scale_ ? ax : scale_;
    scale_ = ay > scale_ ? ay : scale_;
  }

  // The box of the m corners that are finite (TakeCorner's, each corner in
  // turn), odd_ the others, and scale_.
  [[gnu::noinline]] void BoxOfFinite(Node& all, int m);

  // The tree over the m corners (and odd_ and scale_ with it).
  void BuildTree(int m);

  // The in-triangle test's band with the rounding of its side and distance
  // at coordinates up to scale, per unit of an edge's |dx| + |dy| (FarSide).
  static double FarBand(double scale) { return 1e-10 + 1e4 * double(std::numeric_limits<T>::epsilon()) * scale; }

  // A corner that lies beyond one of the ear's edge lines (the outer side,
  // as the in-triangle test's SideOfEdge has it) by far more than that
  // test's 1e-10 band plus the rounding of the side and of the distance to
  // the edge, at the largest coordinate of the ring (the band times the
  // edge's length or more): the in-triangle test
  // answers "outside" for it, so the full corner test can be skipped. A box
  // is beyond the line when its corner least far beyond is: the side is
  // linear in the point, and the margin dwarfs the rounding at any corner
  // of a box of ring corners.
  struct FarSide {
    Vec2<T> u[3];
    T ex[3], ey[3];
    double limit[3];
    double outer;
    FarSide(const EarTriangle<T>& ear, bool acw, double scale) : outer(acw ? -1.0 : 1.0) {
      const Vec2<T>* corner[3] = {&ear.a, &ear.apex, &ear.c};
      const double band = FarBand(scale);
      for (int i = 0; i < 3; ++i) {
        u[i] = *corner[i];
        ex[i] = corner[(i + 1) % 3]->x - u[i].x;
        ey[i] = corner[(i + 1) % 3]->y - u[i].y;
        // |ex| + |ey| bounds the edge's length from above: a wider margin
        // (by at most a factor of the square root of two), and no root.
        limit[i] = band * (std::fabs(double(ex[i])) + std::fabs(double(ey[i])));
      }
    }
    // The part of the ear's box beyond an edge is a right triangle with the
    // edge's extents as legs: the edges are asked largest part first, so
    // that a corner of the box outside the ear is mostly told so by the
    // first. The answers are an "any", whatever the order.
    void LargestFirst() {
      const auto part = [&](int i) { return std::fabs(double(ex[i]) * double(ey[i])); };
      const auto swap = [&](int i, int j) {
        std::swap(u[i], u[j]);
        std::swap(ex[i], ex[j]);
        std::swap(ey[i], ey[j]);
        std::swap(limit[i], limit[j]);
      };
      if (part(1) > part(0)) swap(0, 1);
      if (part(2) > part(0)) swap(0, 2);
      if (part(2) > part(1)) swap(1, 2);
    }
    bool Outside(const Vec2<T>& p) const {
      for (int i = 0; i < 3; ++i) {
        const T side = (p.y - u[i].y) * ex[i] - (p.x - u[i].x) * ey[i];
        if (double(side) * outer > limit[i]) return true;
      }
      return false;
    }
    bool BoxOutside(T x0, T y0, T x1, T y1) const {
      for (int i = 0; i < 3; ++i) {
        // side * outer grows with y along ex * outer and with x along
        // -ey * outer: the least of it lies at the corner against those.
        const T y = ex[i] * outer > 0 ? y0 : y1;
        const T x = ey[i] * outer > 0 ? x1 : x0;
        const T side = (y - u[i].y) * ex[i] - (x - u[i].x) * ey[i];
        if (double(side) * outer > limit[i]) return true;
      }
      return false;
    }
  };

  // A cell's column or row: monotone in the coordinate (a difference and a
  // product by a positive number round monotonically), so every corner
  // within [lo, hi] lies in the cells from ColumnOf(lo) to ColumnOf(hi).
  // (A product that is not a number, from an infinite scale, gives 0.)
  int ColumnOf(double x) const {
    const double c = (x - x0_) * perX_;
    return !(c >= 1) ? 0 : (c >= lastX_ ? gx_ - 1 : static_cast<int>(c));
  }
  int RowOf(double y) const {
    const double r = (y - y0_) * perY_;
    return !(r >= 1) ? 0 : (r >= lastY_ ? gy_ - 1 : static_cast<int>(r));
  }

  void CellOf(double x, double y, int& col, int& row) const {
    col = ColumnOf(x);
    row = RowOf(y);
  }

  void ColumnsOf(double a, double b, int& ca, int& cb) const {
    ca = ColumnOf(a);
    cb = ColumnOf(b);
  }

  // The nearest T at or below (RoundDown) or above (RoundUp) x.
  static T RoundDown(double x) {
    const T r = static_cast<T>(x);
    return double(r) > x ? std::nextafter(r, -std::numeric_limits<T>::infinity()) : r;
  }
  static T RoundUp(double x) {
    const T r = static_cast<T>(x);
    return double(r) < x ? std::nextafter(r, std::numeric_limits<T>::infinity()) : r;
  }

  // A uniform grid over the finite corners, a cell for about one: in a
  // bridged ring the walk cuts long thin ears across the gaps between
  // outline and holes, which reach into few cells and far from the ring's
  // runs of corners, whose boxes the tree must visit level by level. The
  // cells are kGridSplit times as tall as wide: a scan pays for each row
  // it visits but reads a row's cells as one run, so narrow cells bound an
  // ear's corners more tightly in x at no cost.
  [[gnu::noinline]] void BuildGrid(Arrays& a, const DynamicArray<int>& pointIdx, const Node& all);

  // The grid's answer for Spoiler, for an ear of finite corners: a corner
  // that spoils lies in the ear's box and within reach_ of the ear, so the
  // rows of cells the box covers are searched only where a band of the
  // ear (each row's heights, widened by reach_ and the rounding of the
  // cells' bounds) reaches, widened by reach_ and by the rounding of the
  // edges' crossings. A clipped corner that a scan meets near an ear is
  // marked off (its y becomes not a number), so that later scans pass it
  // over at once.
  const BStack<int>* GridSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw);

  // The in-triangle test of the grid scan, for a live corner v in the
  // ear's box, not far beyond its closing edge and of none of the ids
  // EarCornerSpoils passes over. Out of line, as few corners come this
  // far: the scan's loop keeps its values in registers.
  [[gnu::noinline]] bool ScanHolds(const GridItem& v, const EarTriangle<T>& ear, bool acw) const {
    return InEarBanded(Vec2<T>(v.x, v.y), ear.c, ear.a, ear.apex, acw, band_);
  }

  // GridSpoiler's scan, with the ear's own corners marked off.
  [[gnu::always_inline]] const BStack<int>* GridScan(const EarTriangle<T>& ear, const BStack<int>* node, bool acw);

  // GridSpoiler's margin: an ear's reach, and the rounding of the cells'
  // bounds and of the edges' crossings for coordinates up to scale_.
  double GridMargin() const {
    const double eps = double(std::numeric_limits<T>::epsilon());
    return reach_ + (64 * std::numeric_limits<double>::epsilon() * scale_ + 16 * eps * scale_);
  }

  // Calls visit(q) for the live corners of the grid that lie within d of
  // the triangle tx, ty (and for some others near it), row by row as
  // GridSpoiler bands an ear, until visit answers true, but for the corners
  // at positions skipFrom to skipTo, passed over first, and those whose
  // items' coordinates within(x, y) turns away (before their nodes are
  // looked up). False, before any visit, when the band reaches across more
  // than kGridRegionMost cells or kGridRegionRows rows, where the tree
  // searches a region for less. d must cover the rounding of the cells'
  // bounds and of the edges' crossings (GridSpoiler's margin).
  template <class Within, class Visit>
  [[gnu::always_inline]] bool GridRegion(const double (&tx)[3], const double (&ty)[3], double d, int skipFrom,
                                         int skipTo, const Within& within, const Visit& visit) {
    const double bx0 = std::min(tx[0], std::min(tx[1], tx[2])) - d, bx1 = std::max(tx[0], std::max(tx[1], tx[2])) + d;
    const double by0 = std::min(ty[0], std::min(ty[1], ty[2])) - d, by1 = std::max(ty[0], std::max(ty[1], ty[2])) + d;
    if (!(std::fabs(bx0) + std::fabs(bx1) + std::fabs(by0) + std::fabs(by1) <= std::numeric_limits<double>::max()))
      return false;
    int c0, r0, c1, r1;
    CellOf(bx0, by0, c0, r0);
    CellOf(bx1, by1, c1, r1);
    if (r1 - r0 + 1 > kGridRegionRows) return false;
    BandEdge edges[3];
    for (int e = 0; e < 3; ++e) {
      const int f = e == 2 ? 0 : e + 1;
      const bool up = ty[e] <= ty[f];
      const int b = up ? e : f, t = up ? f : e;
      const double dy = ty[t] - ty[b];
      edges[e] = {tx[b], ty[b], ty[t], dy > 0 ? (tx[t] - tx[b]) / dy : 0};
    }
    // Each row's cells and corners' x bounds: the triangle's x extent in
    // the row's band, widened as GridSpoiler widens an ear's.
    int from[kGridRegionRows], to[kGridRegionRows];
    double xlo[kGridRegionRows], xhi[kGridRegionRows];
    int cells = 0;
    for (int r = r0; r <= r1; ++r) {
      const int i = r - r0;
      const double lo = y0_ + r * ch_ - d, hi = y0_ + (r + 1) * ch_ + d;
      double xl, xh;
      BandExtent(edges, lo, hi, xl, xh);
      from[i] = 1;
      to[i] = 0;
      if (!(xl <= xh)) continue;
      int cl, ch;
      ColumnsOf(xl - d, xh + d, cl, ch);
      from[i] = std::max(c0, cl);
      to[i] = std::min(c1, ch);
      xlo[i] = xl - 2 * d;
      xhi[i] = xh + 2 * d;
      cells += std::max(0, to[i] - from[i] + 1);
    }
    if (cells > kGridRegionMost) return false;
    GridItem* const items = gridItems_;
    const int* const starts = gridStart_;
    for (int r = r0; r <= r1; ++r) {
      const int i = r - r0;
      if (from[i] > to[i]) continue;
      const int cell = r * gx_;
      GridItem* const end = items + starts[cell + to[i] + 1];
      for (GridItem* it = items + starts[cell + from[i]]; it != end; ++it) {
        GridItem& v = *it;
        if (v.k >= skipFrom && v.k <= skipTo) continue;
        if (!(double(v.y) >= by0 && double(v.y) <= by1 && double(v.x) >= xlo[i] && double(v.x) <= xhi[i])) continue;
        if (!within(double(v.x), double(v.y))) continue;
        const BStack<int>* q = node_[static_cast<std::size_t>(v.k)];
        if (!q) {
          v.y = std::numeric_limits<T>::quiet_NaN();
          continue;
        }
        if (visit(q)) return true;
      }
    }
    return true;
  }

  // The nodes by position, null once clipped, for the walk over a ring
  // that has a grid, which keeps the pointer in a value of its own and
  // forgets a clipped node there: none of such a ring's searches asks the
  // tree's live counts (the tree, where built, is the fans' over regions,
  // which keep them as built), so that is all its Remove does.
  BStack<int>** Slots() { return node_.data(); }

  // Call before the node leaves the ring.
  void Remove(const BStack<int>* n) {
    const int i = n->index;
    node_[static_cast<std::size_t>(i)] = nullptr;
    if (!countLive_ || !Finite(i)) return;
    for (int id = leaves_ + i / kLeaf; id >= 1; id /= 2)
      if (--nodes_[static_cast<std::size_t>(id)].live > 0) break;
  }

  // The copies of the apex's point and the corners that are not finite,
  // which no index holds: the first of them that spoils the ear, or null.
  // anyOdd false: odd_ is known empty.
  [[gnu::always_inline]] const BStack<int>* ListedSpoiler(const EarTriangle<T>& ear, bool acw,
                                                          bool anyOdd = true) const {
    const BStack<int>* node = ear.node;
    const auto spoils = [&](const BStack<int>* q) {
      return q && q != node && q != node->previous && q != node->next &&
             EarCornerSpoils(ear, q, pos_, acw) != EarSpoiledNot;
    };
    for (int j = copy_[static_cast<std::size_t>(node->index)]; j >= 0 && j != node->index;
         j = copy_[static_cast<std::size_t>(j)])
      if (spoils(node_[static_cast<std::size_t>(j)])) return node_[static_cast<std::size_t>(j)];
    if (anyOdd)
      for (const int j : odd_)
        if (spoils(node_[static_cast<std::size_t>(j)])) return node_[static_cast<std::size_t>(j)];
    return nullptr;
  }

  // A corner that spoils the ear (at ear.node), or null when none does:
  // null exactly when TriangleIntersectWithRestPolygon(ear.node, pos,
  // nullptr, acw) answers false.
  // Out of line, as the plain rings' ear test has been measured fastest.
  [[gnu::noinline]] const BStack<int>* Spoiler(const EarTriangle<T>& ear, bool acw) {
    const BStack<int>* node = ear.node;
    const BStack<int>* prev = node->previous;
    const BStack<int>* next = node->next;
    if (!odd_.empty() && (!Finite(prev->index) || !Finite(node->index) || !Finite(next->index)))
      return RingSpoiler(ear, pos_, acw);
    if (const BStack<int>* s = ListedSpoiler(ear, acw)) return s;
    int found = -1;
    if (sectors_ ? FanSpoiler(ear, node, acw, found)
                 : fanApex_ == next->index && fanApex_ >= 0 && WholeFanSpoiler(ear, node, acw, found))
      return Noted(node, found >= 0 ? node_[static_cast<std::size_t>(found)] : nullptr);
    return Noted(node, TreeSpoiler(ear, node, acw));
  }

  // Spoiler for a ring that has a grid (Gridded), through the grid: built
  // into the bridged rings' ear test, itself kept out of line, so that the
  // plain rings' ear test keeps its code as it was.
  [[gnu::always_inline]] const BStack<int>* BridgedSpoiler(const EarTriangle<T>& ear, bool acw);

  // The node at position i, null once clipped.
  const BStack<int>* Alive(int i) const { return node_[static_cast<std::size_t>(i)]; }
  bool Sectors() const { return sectors_; }
  bool AllFinite() const { return odd_.empty(); }
  bool Gridded() const { return grid_; }
  // FarSide's band at the ring's scale; set with the grid, and only the
  // ear test of gridded rings asks for it.
  double Band() const { return band_; }

  // The corners by their direction seen from the corner at position apex,
  // for the ears whose next corner it is: after an ear is cut the walk goes
  // back to the previous corner, so one next corner often stays for a long
  // run of ears, each a thin triangle fanning out from it. Those ears are
  // then tested against the few corners within their angle at the apex
  // instead of the tree. live: the corners left in the ring, which sizes
  // the index. False (nothing changes) when the ring is not fit for it: too
  // many corners crowd the apex, or coordinates so large that the
  // in-triangle test's products could overflow.
  [[gnu::noinline]] bool IndexFan(int apex, int live);

 private:
  static constexpr int kLeaf = 8;

  bool Finite(int i) const { return pos_.items[i].IsFinite(); }

  // The search of the tree for the boxes `keep` lets through and the
  // corners in their leaves (`corner`, which stops the search with a
  // non-null answer), for a region that holds the corners at positions
  // at[0], at[1], at[2]. The tree is covered by the leaves of those
  // corners, the boxes on the paths up from them (which hold a corner of
  // the region, so none can be passed over), and the boxes beside those
  // paths: each of those is searched from the top down. Starting at the
  // leaves spares visiting the paths' boxes, which thin regions reaching
  // across the ring make long. Two paths from leaves u and v run side by
  // side at the level of the highest bit of u ^ v (counted up from the
  // leaves) and are one above it.
  template <class Keep, class Corner>
  const BStack<int>* Search(const int (&at)[3], const Keep& keep, const Corner& corner) const {
    // The boxes to search from, pushed last first onto the one stack of the
    // search so that each is searched whole before the next: path 0's leaf
    // and the boxes beside it from the bottom up, then path 1's, then path
    // 2's. Below the starts the stack holds at most two nodes a level.
    int stack[3 * 32 + 64];
    int top = 0;
    const int leaf[3] = {leaves_ + at[0] / kLeaf, leaves_ + at[1] / kLeaf, leaves_ + at[2] / kLeaf};
    const auto meet = [](int u, int v) { return std::bit_width(static_cast<unsigned>(u ^ v)) - 1; };
    const int h01 = meet(leaf[0], leaf[1]), h02 = meet(leaf[0], leaf[2]), h12 = meet(leaf[1], leaf[2]);
    // Per path: the levels still its own, and the two where it runs beside
    // another path (whose box there is that path's, not one beside it).
    const int own[3] = {depth_, std::min(depth_, h01 + 1), std::min({depth_, h02 + 1, h12 + 1})};
    const int besideA[3] = {h01, h01, h02}, besideB[3] = {h02, h12, h12};
    const auto push = [&](int id) {
      if (nodes_[static_cast<std::size_t>(id)].live > 0) stack[top++] = id;
    };
    for (int i = 2; i >= 0; --i) {
      if (own[i] <= 0) continue;  // the same leaf as an earlier path
      for (int h = own[i] - 1; h >= 0; --h)
        if (h != besideA[i] && h != besideB[i]) push((leaf[i] >> h) ^ 1);
      push(leaf[i]);
    }
    const int m = static_cast<int>(node_.size());
    while (top > 0) {
      const int id = stack[--top];
      if (!keep(nodes_[static_cast<std::size_t>(id)], id)) continue;
      if (id < leaves_) {
        // Children without a finite corner left are not visited.
        if (nodes_[static_cast<std::size_t>(2 * id + 1)].live > 0) stack[top++] = 2 * id + 1;
        if (nodes_[static_cast<std::size_t>(2 * id)].live > 0) stack[top++] = 2 * id;
        continue;
      }
      const int first = (id - leaves_) * kLeaf;
      const int last = first + kLeaf < m ? first + kLeaf : m;
      for (int k = first; k < last; ++k)
        if (const BStack<int>* q = node_[static_cast<std::size_t>(k)])
          if (const BStack<int>* s = corner(k, q)) return s;
    }
    return nullptr;
  }

  // The tree's answer for Spoiler, for an ear of finite corners: boxes
  // wholly off the ear's box (EarCornerSpoils passes over every corner of
  // them) or beyond an edge line hold no spoiling corner.
  const BStack<int>* TreeSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw) const;

  // A clean ear's previous and next corner, and how many clean ears in a
  // row have shared each. After a cut the walk's next ear shares its next
  // corner with the cut one whatever the ring, so a fan around a next
  // corner is seen only from its second ear on. Only the fans over regions
  // read them.
  const BStack<int>* Noted(const BStack<int>* node, const BStack<int>* spoiler);

  // Columns of the grid's cells for each square block of them.
  static constexpr int kGridSplit = 12;
  // Corners from which the grid's blocks hold about ten corners each.
  static constexpr int kGridCoarseFrom = 256;

  // Corners a bridged ring needs for the fans over regions to pay (and
  // LongChains).
  static constexpr int kFanSectorsFrom = 512;
  static constexpr int kFanSectorsAlways = 4096;
  static constexpr int kFanChainFrom = 100;
  // The most cells and rows a fan's region may reach for the grid to
  // search it, and the largest look of such a fan.
  static constexpr int kGridRegionMost = 512;
  static constexpr int kGridRegionRows = 32;
  static constexpr int kFanGridLookMost = 128;
  // Corners of the chain a fan's first index looks ahead, and most.
  static constexpr int kFanLookFrom = 8;
  static constexpr int kFanLookMost = 256;
  // Most corners in a fan's region besides its chain, beyond the chain's
  // own count.
  static constexpr std::size_t kFanOthersMost = 32;
  // The widest sector of directions a fan index covers (a quarter turn).
  static constexpr double kFanSpanMost = 1.0;
  // The angle (in pseudo-angle units, which never grow faster than the
  // angle) a corner farther than fanNearR_ from a centre may lie outside an
  // ear at that centre and still be within reach of it; asin(x) < 1.0001 x
  // for x at most 1e-5, and the pseudo-angles of the legs and of the corner
  // are each off by less than 1e-14 (with the turn to the fan's base, by
  // less than 1e-13).
  static constexpr double kFanDelta = 1.01e-5 + 1e-12;

  // A stand-in for the direction of (x, y), in [0, 4], growing with the
  // angle anticlockwise from the positive x axis (4 only where rounding
  // lifts an angle just below a full turn) and never faster than it.
  static double Pseudo(double x, double y) {
    const double r = y / (std::fabs(x) + std::fabs(y));
    return x >= 0 ? (y >= 0 ? r : 4 + r) : 2 - r;
  }

  // The relative direction r - base taken into [-2, 2] (a half turn either
  // way).
  static double Turn(double r) { return r < -2 ? r + 4 : (r > 2 ? r - 4 : r); }

  // A direction of pseudo-angle p (any value within a turn of [0, 4)).
  static void Direction(double p, double& x, double& y) {
    p = p < 0 ? p + 4 : (p >= 4 ? p - 4 : p);
    if (p < 1) {
      x = 1 - p, y = p;
    } else if (p < 2) {
      x = 1 - p, y = 2 - p;
    } else if (p < 3) {
      x = p - 3, y = 2 - p;
    } else {
      x = p - 3, y = p - 4;
    }
  }

  // Fan corner k spoils the ear at node: not one of the ear's corners nor a
  // copy of its point, inside the ear's box, and inside the ear.
  bool FanCornerSpoils(int k, const EarTriangle<T>& ear, const BStack<int>* node, bool acw) const;

  // The ear's spoiler among the corners of the fan index (found its
  // position, or -1 for none): true when the index could answer. An ear
  // corner that spoils lies within reach_ of the ear; the ear's legs from
  // the apex are longer than fanNearR_ and its angle there (at most a
  // radian) wide enough that every point within reach of it and farther
  // than fanNearR_ from the apex lies within kFanDelta of its angle (the
  // region within reach behind the apex lies within reach / sin(angle / 2)
  // of it), and the index holds every live finite corner but the apex,
  // those nearer than fanNearR_ in a list of their own. Copies of the apex
  // and corners that are not finite are the caller's.
  bool WholeFanSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw, int& found) const;

  // A fan: after an ear is cut the walk goes back to the previous corner,
  // so one corner often stays the previous or the next corner of a run of
  // ears, each a thin triangle reaching from it to a chain of the ring
  // (between two chains the walk zigzags: one corner stays for a run of
  // ears, then one across). The fan index holds the corners that can spoil
  // the ears to the chain ahead, those of the region that the chain spans
  // seen from the centre, sorted by their direction from it: an ear of the
  // fan is tested against the few of them within its angle at the centre.
  struct Fan {
    const BStack<int>* center = nullptr;   // the centre's node; null: no index
    const BStack<int>* refused = nullptr;  // a centre whose index could not be built
    int look = 0;           // corners of the chain the index looked ahead
    bool more = false;      // the chain ran on past its look (a longer look may reach farther)
    double cx = 0, cy = 0;
    double base = 0;        // the pseudo-angle relative directions start from
    double lo = 0, hi = 0;  // ears with legs within these relative directions,
    double r2 = 0;          // squared lengths up to r2,
    double nx = 0, ny = 0, off = 0;  // and reaching no farther than off along (nx, ny) may use the index
    unsigned serial = 0;    // the build's number (Arrays::fanBuilds)
    std::vector<std::pair<double, int>>* corners = nullptr;  // (relative direction, position), sorted
    std::vector<int>* nearCorners = nullptr;                 // within fanNearR_ of the centre
    // The built index's corners and near corners, for the queries.
    const std::pair<double, int>* items = nullptr;
    std::ptrdiff_t count = 0;
    const int* nearItems = nullptr;
    const int* nearEnd = nullptr;
    // Arrays::fanMark and fanAt of the fan's side, for the queries.
    const unsigned* marks = nullptr;
    const int* places = nullptr;
  };

  enum class FanAnswer { Answered, Outside, Unfit };

  // The ear's spoiler through a fan index whose centre is the ear's
  // previous (side 0) or next (side 1) corner (found its position, or -1
  // for none), when the fan can answer. An ear corner that spoils lies
  // within reach_ of the ear. When the ear's legs from the centre are
  // longer than fanNearR_ and its angle there (at most a radian) wide
  // enough, every point within reach of it and farther than fanNearR_ from
  // the centre lies within kFanDelta of that angle (the region within reach
  // behind the centre lies within reach / sin(angle / 2) of it). With its
  // legs within the fan's region the index holds every such corner that is
  // live and finite but the centre, those near the centre in a list of
  // their own. Copies of the apex and corners that are not finite are the
  // caller's; copies of the centre share a point with an ear corner and
  // spoil nothing.
  // kChainLegs: answers only an ear whose legs both end at corners of the
  // chain, and any other Unfit without asking.
  template <bool kChainLegs = false>
  FanAnswer FanQuery(const Fan& f, int side, const EarTriangle<T>& ear, const BStack<int>* node, bool acw,
                     int& found) const;

  // The order of a fan's corners: by relative direction, then position.
  // The directions are never NaN (a fan's corners lie beyond fanNearR_
  // from its centre), where this is the pairs' own order, in plain
  // comparisons.
  struct ByDirectionLess {
    bool operator()(const std::pair<double, int>& a, const std::pair<double, int>& b) const {
      return a.first < b.first || (a.first == b.first && a.second < b.second);
    }
  };
  static constexpr ByDirectionLess ByDirection{};

  // Indexes the fan around `center` (side 0: the ears' previous corner, its
  // chain running on along the ring; side 1: their next corner, its chain
  // running back) over the region that the chain's first `look` corners
  // span from it: the sector of their directions, cut off by their
  // distance and by a line beyond them. The chain runs up to a corner that
  // is not finite or near the centre, a jump in position (a bridge), or a
  // sector wider than kFanSpanMost; its positions run one way, so its
  // corners are all the live corners of their run of positions, which the
  // search of the region passes over. False when the centre is not fit for
  // it: not finite, crowded by near corners, a chain of fewer than two
  // corners, or more corners in the region than the chain promises.
  [[gnu::noinline]] bool BuildFan(int side, const BStack<int>* center, int look);

  // The ear's spoiler through a fan around its previous or its next corner
  // (found its position, or -1): true when a fan answered. An ear that
  // shares that corner with the last clean ear continues a run: its fan is
  // indexed, or indexed anew looking twice as far when the ear left the
  // fan's region.
  [[gnu::noinline]] bool FanSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw, int& found);

  // FanSpoiler's answer where the fan around the ear's previous corner is
  // indexed and the ear's legs end at corners of its chain (most ears of a
  // fan): that fan's query, in line in the ear test, as a call of
  // FanSpoiler costs the saving and restoring of its many values. False
  // leaves the ear to FanSpoiler, whose query of that fan then answers the
  // same way, before it tries anything else.
  [[gnu::always_inline]] bool QuickFanSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw,
                                              int& found) const {
    const Fan& f = fans_[0];
    return f.center == node->previous && FanQuery<true>(f, 0, ear, node, acw, found) == FanAnswer::Answered;
  }

  // Whether FanSpoiler may answer the ear at node: a fan is indexed
  // around one of its centres, or the ear continues a run around one.
  bool MayFan(const BStack<int>* node) const;

  // Most corners a fan's centre may have near it (within fanNearR_ and the
  // fan's reach) for the fan to be indexed.
  static constexpr std::size_t kFanNearMost = 16;

  const DynamicArray<Vec2<T>>& pos_;
  std::vector<BStack<int>*>& node_;  // by position; null once clipped
  std::vector<int>& copy_;           // the next corner of the same point, -1 for none
  std::vector<int>& odd_;            // corners that are not finite
  bool anyOdd_ = false;              // odd_ is not empty (set with it)
  bool gridCoarse_ = false;          // the grid's blocks hold about ten corners
  bool tree_ = false;                // the tree below is built
  bool countLive_ = false;           // Remove keeps the tree's live counts
  int leaves_ = 1;                   // a power of two
  int depth_ = 0;                    // the leaves' level below the root
  std::vector<Node>& nodes_;         // nodes_[1] the root
  double scale_ = 0;                 // the largest coordinate of a finite corner
  bool fansUsable_ = false;
  // A long ring whose corners share points (holes bridged in): the walk
  // zigzags between chains, and the fans of previous and next corners are
  // indexed over their regions (FanSpoiler). Otherwise the walk makes long
  // runs around one next corner, each indexed over the whole ring
  // (IndexFan), and short rings gain little from either.
  bool sectors_ = false;
  bool bridged_ = false;  // some corners share a point
  // The whole fan index (IndexFan): corners by direction from the corner at
  // fanApex_ (-1: none), fanBuckets_ buckets over the pseudo-angles.
  std::vector<int>& fanStart_;   // bucket b holds fanOrder_[fanStart_[b] .. fanStart_[b + 1])
  std::vector<int>& fanOrder_;
  std::vector<int>& fanNear_;    // corners within fanNearR_ of the apex
  std::vector<int>& fanBucket_;  // work array of the build: position, bucket
  int fanApex_ = -1;
  int fanBuckets_ = 0;
  Arrays& arrays_;
  double reach_ = 0;     // how far outside an ear a corner may be found in it
  double band_ = 0;      // FarSide's band, for the grid's InEarBanded
  double fanNearR_ = 0;  // corners this near a fan's centre (in x and y) are listed apart
  Fan fans_[2];          // around the ears' previous corners, and around their next ones
  // The grid over the finite corners of a bridged ring (GridSpoiler): gx_ by
  // gy_ cells of width cw_ and height ch_ from (x0_, y0_).
  bool grid_ = false;
  int gx_ = 0, gy_ = 0;
  double lastX_ = 0, lastY_ = 0;  // gx_ - 1 and gy_ - 1
  double x0_ = 0, y0_ = 0, cw_ = 0, ch_ = 0, perX_ = 0, perY_ = 0;
  const int* gridStart_ = nullptr;
  GridItem* gridItems_ = nullptr;
  const int* gridSlot_ = nullptr;  // by position: its place among the grid's items, -1 for none
  const BStack<int>* cleanAt_[2] = {nullptr, nullptr};  // the last clean ear's previous and next corner
  int cleanRun_[2] = {0, 0};   // clean ears in a row that shared them
};

}  // namespace

#include "geometry/surfaces/EarTreeGrid.h"
#include "geometry/surfaces/EarTreeFans.h"
